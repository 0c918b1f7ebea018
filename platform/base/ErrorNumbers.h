// The program's error numbers: what the writers, the decoder paths and the controller return or
// report, and what the error text table (vistrel/control/ErrorText.cpp) gives a text for. 0 and
// kErrorCancelled have no text; every other number here has one.
#pragma once

inline constexpr int kNoError = 0;
inline constexpr int kErrorCancelled = -2; // the user cancelled a chooser or a save dialog

// General
inline constexpr int kErrFrameNotAcquired = -1;
inline constexpr int kErrUnsupportedFileFormat = -3;
inline constexpr int kErrUnknownException = -4; // memory shortage, output file not made, ...
inline constexpr int kErrFileOpen = -5;
inline constexpr int kErrUnsupportedExtension = -6;
inline constexpr int kErrId3Tag = -41;
inline constexpr int kErrBufferOverflow = -42;
inline constexpr int kErrSave = 103; // save error, cancel or a bad output path
inline constexpr int kErrNoMemory = 501;
inline constexpr int kErrOutput = 502;

// Picture input
inline constexpr int kErrPictureOpen = 601;
inline constexpr int kErrNoImageFolder = 602;
inline constexpr int kErrImageFolderEmpty = 603;
inline constexpr int kErrImageFileOpen = 701;
inline constexpr int kErrImageFileInfo = 702;
inline constexpr int kErrImageFileColors = 703;

// Audio: decoding, WMA and WMV audio writing, conversion
inline constexpr int kErrNoPcm = 800; // the decoded audio has no bytes
inline constexpr int kErrWmaInit = 802;
inline constexpr int kErrUnsupportedProfile = 803;
inline constexpr int kErrNoSystemIndex = 806;
inline constexpr int kErrWmaFinish = 807;
inline constexpr int kErrWmaOutput = 808;
inline constexpr int kErrAudioWrite = 809;     // an audio sample cannot be written
inline constexpr int kErrAudioPassBegin = 810; // the audio preprocessing (VBR) pass cannot begin
inline constexpr int kErrAudioVbrWrite = 811;
inline constexpr int kErrWmaProfileFile = 812;
inline constexpr int kErrAudioPassEnd = 813;        // the audio preprocessing pass cannot end
inline constexpr int kErrAudioNeedsTwoPasses = 814; // the writer refused audio: the profile needs two passes
inline constexpr int kErrNegativeAudioBuffer = 815;
inline constexpr int kErrNotMpegAudio = 840;
inline constexpr int kErrMpegAudioDecode = 841;
inline constexpr int kErrAudioOutput = 901;
inline constexpr int kErrAcmOpen = 911; // the audio conversion cannot be set up
inline constexpr int kErrUnsupportedAudioFile = 915;

// AVI reading
inline constexpr int kErrAviOpen = 1002;
inline constexpr int kErrAviFileInfo = 1003;
inline constexpr int kErrAviStream = 1004;
inline constexpr int kErrAviStreamInfo = 1005;
inline constexpr int kErrAviNoVideo = 1006;
inline constexpr int kErrAviStreamRead = 1007;
inline constexpr int kErrAviStreamFormat = 1009;
inline constexpr int kErrAviAudioRead = 1107;
inline constexpr int kErrAviNoAudio = 1201;

// AVI writing
inline constexpr int kErrAviCreate = 2001;
inline constexpr int kErrAviCodecChoice = 2002;
inline constexpr int kErrAviStreamCreate = 2003;
inline constexpr int kErrAviCodecSetting = 2004;
inline constexpr int kErrAviFormat = 2005;
inline constexpr int kErrAviVideoWrite = 2006;
inline constexpr int kErrAviAudioStreamInfo = 2105;
inline constexpr int kErrAviAudioStreamRead = 2107;
inline constexpr int kErrAviAudioStreamSetting = 2109;
inline constexpr int kErrAviAudioWrite = 2115;
inline constexpr int kErrAviCompressorStart = 2201;
inline constexpr int kErrAviNoCompressedFrame = 2202;

// WMV writing
inline constexpr int kErrWmvSystemProfile = 3001;  // the system profile cannot be loaded
inline constexpr int kErrWmvOutput = 3002;         // the writer cannot be created or set up
inline constexpr int kErrWmvHeader = 3003;         // input types cannot be set or writing cannot begin
inline constexpr int kErrWmvProfileFile = 3004;    // the PRX file cannot be read or loaded
inline constexpr int kErrWmvVideoPassBegin = 3005; // the video preprocessing pass cannot begin
inline constexpr int kErrWmvVideoPassEnd = 3007;   // the video preprocessing pass cannot end
inline constexpr int kErrWmvVideoWrite = 3008;     // a video sample cannot be written

// MP4 and Matroska writing
inline constexpr int kErrMp4NoEncoder = 3101;    // FFmpeg's libraries lack libx264 or libx265
inline constexpr int kErrMp4Create = 3102;       // the file or its container cannot be made
inline constexpr int kErrMp4EncoderSetup = 3103; // an encoder or its two-pass statistics cannot be set up
inline constexpr int kErrMp4VideoWrite = 3104;
inline constexpr int kErrMp4AudioWrite = 3105;
inline constexpr int kErrMp4Finish = 3106; // the file cannot be completed

// Plug-in sources
inline constexpr int kErrPlugin = 4001;
inline constexpr int kErrPluginFileInfo = 4002;
inline constexpr int kErrPluginStreamInfo = 4003;
inline constexpr int kErrPluginNoVideo = 4004;

// DirectShow sources
inline constexpr int kErrShowLoad = 5003;
inline constexpr int kErrShowRun = 5004;
inline constexpr int kErrShowConnect = 5006;
inline constexpr int kErrShowRender = 5007;
inline constexpr int kErrShowOther = 5008;

// WAV files
inline constexpr int kErrOpenSource = 6001; // a source or WAV file cannot be opened
inline constexpr int kErrWavRead = 6002;
inline constexpr int kErrNotWav = 6004;
inline constexpr int kErrNotPcm16Stereo = 6005;
inline constexpr int kErrWavCreate = 6006;
inline constexpr int kErrAviHandler = 6100;

// Project files
inline constexpr int kErrProjectValue = 7001; // a value the engine cannot use; reported with its key

// WMV reading and encoding
inline constexpr int kErrNotWmv = 8001;
inline constexpr int kErrWmvReaderOpen = 8201;
inline constexpr int kErrWmvCodecLoad = 8202;
inline constexpr int kErrWmvProcessing = 8203;
inline constexpr int kErrWmvInfoGet = 8204;
inline constexpr int kErrWmvInfoSet = 8205;
inline constexpr int kErrWmvEncInit = 8301;
inline constexpr int kErrWmvFileCreate = 8302;

// FLV conversion
inline constexpr int kErrFlvFileOpen = 9001;
inline constexpr int kErrFlvFileCreate = 9002;
inline constexpr int kErrFlvFileSeek = 9003;
inline constexpr int kErrFlvFileTell = 9004;
inline constexpr int kErrFlvFileRead = 9005;
inline constexpr int kErrFlvAviCreate = 9006;
inline constexpr int kErrFlvHeaderRead = 9010;
inline constexpr int kErrNotFlv = 9011;
inline constexpr int kErrFlvNoStreams = 9012;
inline constexpr int kErrFlvTagRead = 9013;
inline constexpr int kErrFlvContents = 9014;
inline constexpr int kErrFlvAudioSize = 9015;
inline constexpr int kErrFlvVideoSize = 9016;
inline constexpr int kErrFlvHeaderWrite = 9017;
inline constexpr int kErrFlvTagSizeWrite = 9018;
inline constexpr int kErrFlvMetaWrite = 9019;
inline constexpr int kErrFlvTagWrite = 9020;
inline constexpr int kErrFlvFormat = 9021;
inline constexpr int kErrFlvTimestamp = 9022;
inline constexpr int kErrFlvNoVideoTag = 9023;
inline constexpr int kErrFlvNoAudioTag = 9024;
inline constexpr int kErrFlvUnsupported = 9025;
