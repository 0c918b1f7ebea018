// The numeric command ids of the frame, the document and the view: the ids of the menus, the
// toolbar, the accelerators and the context menus.
#pragma once

namespace cmd
{
// File
inline constexpr int kOpen = 57601;
inline constexpr int kOpenByList = 32850;
inline constexpr int kCopy = 57634;
inline constexpr int kSaveImage = 57603;
inline constexpr int kSaveProject = 32856;
inline constexpr int kBatEncode = 32855;
inline constexpr int kRecentFirst = 57616; // the recent-file list, 57616 up to 57631
inline constexpr int kRecentLast = 57631;
inline constexpr int kExit = 57665;
// Play
inline constexpr int kPlay = 32791;
inline constexpr int kPause = 32793;
inline constexpr int kNextFrame = 32740;
inline constexpr int kStop = 32792;
inline constexpr int kMoveToStart = 32742;
inline constexpr int kFrontIFrame = 32743;
inline constexpr int kNextIFrame = 32741;
// Output switches and settings
inline constexpr int kOutAVI = 32734;
inline constexpr int kOutWMV = 32735;
inline constexpr int kOutMP4 = 32794;
inline constexpr int kOutJPG = 32732;
inline constexpr int kOutBMP = 32733;
inline constexpr int kOutTIF = 32736;
inline constexpr int kOutPNG = 32737;
inline constexpr int kSetting = 32738;
// Filters
inline constexpr int kInterlaceNo = 32761;
inline constexpr int kInterlaceOdd = 32762;
inline constexpr int kInterlaceEven = 32763;
inline constexpr int kInterlaceDouble = 32764;
inline constexpr int kInterlaceAuto = 32765;
inline constexpr int kInterlaceFields = 32766;
inline constexpr int kInterlaceLast = kInterlaceFields;
inline constexpr int kClipResize = 32731;
inline constexpr int kFps45 = 32862;
inline constexpr int kLuminance = 32860;
// Range
inline constexpr int kRangeOn = 32802;
inline constexpr int kRangeSetStart = 32800;
inline constexpr int kRangeSetEnd = 32801;
inline constexpr int kRangeWhole = 32805;
inline constexpr int kRangeToStart = 32803;
inline constexpr int kRangeToEnd = 32804;
// Preview magnification 25%, 50%, 100%, 150%, 200%, 400%; zoom in and out (Ctrl+Up, Ctrl+Down)
inline constexpr int kZoomFirst = 32771;
inline constexpr int kZoomLast = 32776;
inline constexpr int kZoomFit = 32777;
inline constexpr int kZoomIn = 61450;
inline constexpr int kZoomOut = 61451;
// Audio tracks 1 to 8, no track, extraction
inline constexpr int kTrackFirst = 32818;
inline constexpr int kTrackLast = 32825;
inline constexpr int kTrackNone = 32826;
inline constexpr int kExtractAudio = 32815;
// What the view's own windows send it
inline constexpr int kUnfilteredClosed = 61449;
inline constexpr int kResizeClosed = 61452;
inline constexpr int kInfoTrackChanged = 61453;
inline constexpr int kResizeChanged = 61454;
inline constexpr int kInfoProgrammeChanged = 61455;
inline constexpr int kInfoSubtitleChanged = 61456;
// Other
inline constexpr int kFileInfo = 32750;
inline constexpr int kFormerPicture = 32840;
inline constexpr int kPriorityHigh = 32780;
inline constexpr int kPriorityNormal = 32781;
inline constexpr int kPriorityLow = 32782;
inline constexpr int kPreviewAll = 32811;
inline constexpr int kPreviewThin = 32810;
inline constexpr int kPreviewNo = 32809;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kLookFirst = 40001;
inline constexpr int kLookLast = 40009;
inline constexpr int kCustomize = 124;
// Language: follow the system, Japanese, English (in the order of LangChoice).
inline constexpr int kLangSystem = 32870;
inline constexpr int kLangJapanese = 32871;
inline constexpr int kLangEnglish = 32872;
// Threads of an output run: one per core, then 1, 2, 4 and 8
inline constexpr int kThreadsPerCore = 32873;
inline constexpr int kThreadsFirst = 32874;
inline constexpr int kThreadsLast = 32877;
// Help
inline constexpr int kHelp = 57670;
inline constexpr int kAbout = 57664;
} // namespace cmd
