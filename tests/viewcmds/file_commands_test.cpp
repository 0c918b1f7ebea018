// The file commands through the controller with the headless host: Open and its filter, Open By
// List, dropped files in order, dragged text opened once, Copy as a packed DIB of the output size,
// Save Image with the remembered file type, and the output-settings dialog.
#include "EngineHarness.h"

#include "AppProfile.h"
#include "CommandIds.h"
#include "ErrorText.h"
#include "FileSizeLimit.h"
#include "ProjectFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// The error box names the number and carries its text.
bool Reports(const CHeadlessHost::Message& box, int number)
{
    // The %04d pads the number to four digits, so 502 gives "Error.No.0502" and 6001 gives
    // "Error.No.6001".
    wchar_t head[32];
    std::swprintf(head, 32, L"Error.No.%04d", number);
    // rfind with position 0 only matches at the start, so the head must open the text, while the
    // error's own text may appear anywhere after it.
    return box.text.rfind(head, 0) == 0 &&
           box.text.find(GetErrorText(number).toStdWString()) != std::wstring::npos;
}

TEST(OpenCommand, OffersTheSourceFilterAndOpensTheChosenFile)
{
    EngineHarness h;
    SaveFileRequest asked;
    h.host.openFile = [&](SaveFileRequest& request) {
        asked = request;
        request.fileName = WFixture("lpcm.mpg");
        return true;
    };
    h.view->OnCommand(cmd::kOpen);
    // The filter is description and pattern pairs, each followed by a pipe, so it ends in a pipe.
    // The description lists mixed-case extensions and the pattern lists them in upper case.
    EXPECT_EQ(
        asked.filter,
        L"MPEG-2 (*.VOB;*.mpg;*.mpeg;*.ts;*.m2ts;*.mts;*.m2t)|*.VOB;*.MPG;*.MPEG;*.TS;*.M2TS;*.MTS;*.M2T|all "
        L"(*.*)|*.*|");
    EXPECT_TRUE(asked.defaultExtension.empty());
    // m_strSource holds the full path of the open source, so it is compared with the fixture path
    // the dialog returned.
    EXPECT_EQ(h.doc->m_strSource, WFixture("lpcm.mpg"));
    EXPECT_TRUE(h.host.errorBoxes.empty());
}

TEST(OpenCommand, AFileThatIsNoMpegReportsSixThousandOneAndACancelDoesNothing)
{
    EngineHarness h;
    // A source is opened first so that the cancelled dialog below can be shown to leave it open.
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    // Returning false is how the host reports a cancelled dialog.
    h.host.openFile = [](SaveFileRequest&) { return false; };
    h.view->OnCommand(cmd::kOpen);
    EXPECT_EQ(h.doc->m_strSource, WFixture("lpcm.mpg"));
    EXPECT_TRUE(h.host.errorBoxes.empty());

    h.host.openFile = [](SaveFileRequest& request) {
        request.fileName = WFixture("notmpeg.vob");
        return true;
    };
    h.view->OnCommand(cmd::kOpen);
    // The failed open shows exactly one error box and leaves no source open, not even the one
    // opened before it.
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_TRUE(Reports(h.host.errorBoxes[0], 6001));
    EXPECT_FALSE(h.doc->IsSourceOpen());
}

TEST(OpenByList, ShowsTheDecodersListAndOpensTheEditedOne)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/VTS_01_1.VOB"), 0);
    std::vector<std::wstring> shown;
    // The callback gets the decoder's current file list, records it, and then edits it in place to
    // two files, dropping the first.
    h.host.fileList = [&](std::vector<std::wstring>& list) {
        shown = list;
        list = {WFixture("dvd/VTS_01_2.VOB"), WFixture("dvd/VTS_01_3.VOB")};
        return true;
    };
    h.view->OnCommand(cmd::kOpenByList);
    // Opening VTS_01_1 put all three numbered parts into the decoder's list.
    EXPECT_EQ(shown, (std::vector<std::wstring>{WFixture("dvd/VTS_01_1.VOB"), WFixture("dvd/VTS_01_2.VOB"),
                                                WFixture("dvd/VTS_01_3.VOB")}));
    // After the edit the decoder holds the two remaining files, the first of them becomes the
    // source, and the title is its name without folder or extension.
    ASSERT_EQ(h.view->Decoder().GetFileCount(), 2);
    EXPECT_EQ(h.doc->m_strSource, WFixture("dvd/VTS_01_2.VOB"));
    EXPECT_EQ(h.host.title, L"VTS_01_2");

    // An emptied list closes the source and reports -5.
    h.host.fileList = [](std::vector<std::wstring>& list) { return list.clear(), true; };
    h.view->OnCommand(cmd::kOpenByList);
    EXPECT_FALSE(h.doc->IsSourceOpen());
    // Only the number of boxes is checked here, not which error they name.
    EXPECT_EQ(h.host.errorBoxes.size(), 1u);
}

TEST(Drops, AProjectAndASourceDroppedTogetherOpenInDropOrder)
{
    EngineHarness h;
    // A project with one source and a .wmv destination, written to disk so that dropping it is
    // read back like any saved project.
    CProjectFile project;
    project.sources = {WFixture("noaudio.mpg")};
    project.dstName = (h.out / "x.wmv").wstring();
    project.clip = {0, 0, 352, 240}; // noaudio.mpg's picture, unclipped and unscaled
    project.dstWidth = 352;
    project.dstHeight = 240;
    const std::wstring projectPath = (h.temp / "PROJECT.INI").wstring();
    ASSERT_TRUE(WriteProjectFile(projectPath, project, ProjectWriter::SaveCommand, nullptr));

    // The files are handled in the order they were dropped, so the last one decides which source
    // is left open.
    h.view->OnDropFiles({projectPath, WFixture("lpcm.mpg")});
    EXPECT_EQ(h.doc->m_strSource, WFixture("lpcm.mpg")) << "the source dropped second opens last";
    EXPECT_TRUE(h.host.errorBoxes.empty());

    h.view->OnDropFiles({WFixture("lpcm.mpg"), projectPath});
    EXPECT_EQ(h.doc->m_strSource, WFixture("noaudio.mpg")) << "the project dropped second loads last";
    // Loading the project also turns the WMV output flag on.
    EXPECT_TRUE(h.doc->m_bOutWMV);

    // A dropped file that is not MPEG reports the same number as the Open command.
    h.view->OnDropFiles({WFixture("notmpeg.vob")});
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_TRUE(Reports(h.host.errorBoxes[0], 6001));
}

TEST(Drops, DraggingTheSamePathTextBackAndForthOpensItOnce)
{
    EngineHarness h;
    const std::wstring a = WFixture("lpcm.mpg");
    const std::wstring b = WFixture("noaudio.mpg");
    int previews = 0;
    // Each picture handed to the host counts once, so a rise in the count shows that a source was
    // opened again.
    h.host.onPreview = [&](const BYTE*, const BITMAPINFOHEADER&, const PreviewPlacement&) { ++previews; };
    EXPECT_TRUE(h.view->OnDragText(a));
    EXPECT_EQ(h.doc->m_strSource, a);
    const int opened = previews;
    EXPECT_GT(opened, 0);
    // Dragging the same text again and again is ignored and returns true each time, so the count
    // does not move.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(h.view->OnDragText(a));
    EXPECT_EQ(previews, opened);
    // The text names no file: it returns true without opening anything and does not replace the
    // remembered path, so the next drag of a is still ignored.
    EXPECT_TRUE(h.view->OnDragText(L"/no/such/file.vob"));
    EXPECT_TRUE(h.view->OnDragText(a));
    EXPECT_EQ(previews, opened) << "text naming no file is not handled";
    h.view->OnDragText(b);
    EXPECT_EQ(h.doc->m_strSource, b);
    // The remembered path is now b, so a opens again.
    h.view->OnDragText(a);
    EXPECT_EQ(h.doc->m_strSource, a) << "a path differing from the last one opens again";
}

// The current picture clipped to (8, 8, 344, 232) and resized to 160 x 120.
void ClipAndResize(EngineHarness& h)
{
    // The clip spans 336 x 224 pixels (344 - 8 by 232 - 8), and it is scaled to an output of 160 x
    // 120.
    h.view->SetClipAndOutputSize({8, 8, 344, 232}, 160, 120);
}

TEST(Copy, PutsThePictureClippedAndResizedToTheOutputSizeAsAPackedDib)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    ClipAndResize(h);
    h.view->OnCommand(cmd::kCopy);
    // A packed DIB is the 40-byte header followed directly by the pixels, with no palette at 24
    // bits. Each row is 160 * 3 = 480 bytes, already a multiple of 4, so 120 rows come to 57600
    // bytes.
    ASSERT_EQ(h.host.clipboard.size(), 40u + 480u * 120u);
    BITMAPINFOHEADER header;
    std::memcpy(&header, h.host.clipboard.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 160);
    EXPECT_EQ(header.biHeight, 120);
    EXPECT_EQ(header.biBitCount, 24);

    // The same pixels as Save Image writes, as a lossless BMP.
    h.host.saveFile = [&](SaveFileRequest& request) {
        request.fileName = (h.out / "copy.bmp").wstring();
        // The index is 1-based, so 2 selects the BMP entry of the save filter.
        request.filterIndex = 2;
        return true;
    };
    h.view->OnCommand(cmd::kSaveImage);
    QImage saved(QString::fromStdString((h.out / "copy.bmp").string()));
    ASSERT_EQ(saved.size(), QSize(160, 120));
    // Converting to BGR888 puts the bytes in the blue-green-red order of the DIB, so rows can be
    // compared with memcmp.
    saved = saved.convertToFormat(QImage::Format_BGR888);
    for (int y = 0; y < 120; ++y) {
        // A positive biHeight means the DIB is stored bottom-up, so image row y is DIB row 119 -
        // y.
        const BYTE* row = h.host.clipboard.data() + 40 + static_cast<std::size_t>(119 - y) * 480;
        ASSERT_EQ(std::memcmp(saved.constScanLine(y), row, 480), 0) << "row " << y;
    }
}

TEST(SaveImage, WritesTheChosenTypeAndRemembersItsIndex)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    ClipAndResize(h);
    std::vector<SaveFileRequest> asked;
    std::wstring answer = (h.out / "still.png").wstring();
    // 4 is the fourth filter entry, PNG.
    int index = 4;
    h.host.saveFile = [&](SaveFileRequest& request) {
        asked.push_back(request);
        request.fileName = answer;
        request.filterIndex = index;
        return true;
    };
    h.view->OnCommand(cmd::kSaveImage);
    ASSERT_EQ(asked.size(), 1u);
    // With no index stored yet, the dialog starts on entry 1.
    EXPECT_EQ(asked[0].filterIndex, 1) << "JPG the first time";
    EXPECT_EQ(asked[0].defaultExtension, L"jpg");
    // The suggested name is the output folder plus the source's name without its extension.
    EXPECT_EQ(asked[0].fileName, h.out.wstring() + L"/lpcm");
    EXPECT_EQ(asked[0].filter,
              L"JPG (*.JPG)|*.JPG; *.JPEG|BMP (*.BMP)|*.BMP|TIF (*.TIF)|*.TIF; *.TIFF|PNG (*.PNG)|*.PNG|");
    // ffprobe reads the written file back, confirming it is a PNG of the 160 x 120 output size.
    EXPECT_EQ(RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height "
                         "-of csv=p=0 '" +
                         (h.out / "still.png").string() + "'"),
              "png,160,120\n");
    // The chosen index is stored under the "data" section's "Index" key and is offered by the next
    // dialog.
    EXPECT_EQ(GetProfileInt("data", "Index", 0), 4);
    EXPECT_EQ(h.host.statusFolder, h.out.wstring());

    // A cancel writes nothing and keeps the index; the next dialog starts on PNG.
    h.host.saveFile = [&](SaveFileRequest& request) { return asked.push_back(request), false; };
    h.view->OnCommand(cmd::kSaveImage);
    ASSERT_EQ(asked.size(), 2u);
    // The cancelled dialog was still offered the stored index 4.
    EXPECT_EQ(asked[1].filterIndex, 4);
    EXPECT_EQ(GetProfileInt("data", "Index", 0), 4);

    // A name the image writers do not know reports 502.
    answer = (h.out / "still.xyz").wstring();
    index = 1;
    h.host.saveFile = [&](SaveFileRequest& request) {
        request.fileName = answer;
        request.filterIndex = index;
        return true;
    };
    h.view->OnCommand(cmd::kSaveImage);
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_TRUE(Reports(h.host.errorBoxes[0], 502));
    EXPECT_FALSE(fs::exists(h.out / "still.xyz"));
}

TEST(Setting, TheDialogsFolderReplacesTheSettingsAndAnInvalidOneIsReported)
{
    EngineHarness h;
    const fs::path other = h.temp / "other";
    fs::create_directories(other);
    h.host.outputSettings = [&](CInfo& info) {
        info.m_strHozon = other.wstring();
        info.m_nQuality = 55;
        return true;
    };
    h.view->OnCommand(cmd::kSetting);
    EXPECT_EQ(h.doc->m_info.m_strHozon, other.wstring());
    EXPECT_EQ(h.host.statusFolder, other.wstring());
    EXPECT_EQ(h.host.statusQuality, 55);
    EXPECT_TRUE(h.host.messages.empty());

    // This folder is never created, so the settings are refused.
    h.host.outputSettings = [&](CInfo& info) {
        info.m_strHozon = (h.temp / "missing").wstring();
        return true;
    };
    h.view->OnCommand(cmd::kSetting);
    ASSERT_EQ(h.host.messages.size(), 1u);
    // This is reported in a plain message box, not an error box, and the document keeps the folder
    // it had before.
    EXPECT_EQ(h.host.messages[0].text, L"Save Path is Invalid");
    EXPECT_NE(h.doc->m_info.m_strHozon, (h.temp / "missing").wstring());
    EXPECT_EQ(h.host.statusFolder, h.doc->m_info.m_strHozon);

    // A cancelled dialog shows no new message.
    h.host.outputSettings = [](CInfo&) { return false; };
    h.view->OnCommand(cmd::kSetting);
    EXPECT_EQ(h.host.messages.size(), 1u);
}

TEST(SaveProject, WithBothAviAndWmvOnOnlyAsksForOneOfThem)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    // Both the AVI and the WMV output flags are set before saving.
    h.doc->m_bOutAVI = TRUE;
    h.doc->m_bOutWMV = TRUE;
    int dialogs = 0;
    // Each dialog shown is counted and answered with a cancel.
    h.host.saveFile = [&](SaveFileRequest&) { return ++dialogs, false; };
    // The host turns down the AVI settings.
    h.host.acceptAviSettings = false;
    h.view->OnCommand(cmd::kSaveProject);
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text,
              L"Please put the check on one of [Output Setting]-[Output AVI , when "
              L"playing], [Output WMV, when playing] or [Output MP4/MKV, when playing]");
    // The message comes before any save dialog, and nothing is written to the output folder.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(h.OutputFiles().empty());
}

TEST(SaveProject, AFullDiskReportsTheSaveErrorAndKeepsThePreviousProject)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    h.doc->m_bOutWMV = TRUE;
    const fs::path project = h.temp / "job.ini";
    const std::string previous = "[SRC]\nSRC_NAME000=/v/old.vob\n";
    // A project file with known content is written first, so the failed save can be checked
    // against it.
    std::ofstream(project) << previous;
    h.host.saveFile = [&](SaveFileRequest& request) {
        request.fileName = project.wstring();
        return true;
    };
    {
        // Inside this scope files may grow only 16 bytes past the old content, which the new
        // project is expected to exceed, so the save fails.
        const FileSizeLimit limit(previous.size() + 16);
        h.view->OnCommand(cmd::kSaveProject);
    }
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    // The save failure is reported with the caption for 103.
    EXPECT_EQ(h.host.errorBoxes[0].caption, L"Error.No.0103");
    std::ifstream in(project);
    // Reading the file back byte for byte shows the failed save left the previous project
    // unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), previous);
}

} // namespace
