// Every command of the view, enabled and ticked, in every state the engine reaches: no source,
// stopped, playing, making outputs, paused and extracting audio. The states are real: a run is on
// the stack while its state is read, from inside the engine's event pump.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Columns: no source, stopped, playing, making JPG images, paused, extracting. 'E' on, '-' off.
constexpr int kStates = 6;
const char* const kStateNames[kStates] = {"no source", "stopped", "playing",
                                          "making",    "paused",  "extracting"};

struct Row {
    int id;
    const char* enabled;
    const char* checked;
};

const Row kRows[] = {
    {cmd::kOpen, "EE----", "------"},
    {cmd::kOpenByList, "EE----", "------"},
    {cmd::kCopy, "-EEEEE", "------"},
    {cmd::kSaveImage, "-EEEEE", "------"},
    {cmd::kSetting, "EEEEEE", "------"},
    {cmd::kSaveProject, "EE----", "------"},
    {cmd::kBatEncode, "EEEE-E", "------"},
    {cmd::kPlay, "-E--E-", "------"},
    {cmd::kPause, "--EEEE", "----E-"},
    {cmd::kNextFrame, "----E-", "------"},
    {cmd::kStop, "--EEEE", "------"},
    {cmd::kMoveToStart, "-E----", "------"},
    {cmd::kFrontIFrame, "-E----", "------"},
    {cmd::kNextIFrame, "-E----", "------"},
    {cmd::kExtractAudio, "-E----", "------"},
    {cmd::kRangeOn, "-E----", "------"},
    {cmd::kRangeSetStart, "------", "------"},
    {cmd::kRangeSetEnd, "------", "------"},
    {cmd::kRangeWhole, "------", "------"},
    {cmd::kRangeToStart, "------", "------"},
    {cmd::kRangeToEnd, "------", "------"},
    {32771, "EEEEEE", "------"},
    {32772, "EEEEEE", "------"},
    {32773, "EEEEEE", "EEEEEE"},
    {32774, "EEEEEE", "------"},
    {32775, "EEEEEE", "------"},
    {32776, "EEEEEE", "------"},
    {cmd::kZoomIn, "EEEEEE", "------"},
    {cmd::kZoomOut, "EEEEEE", "------"},
    {cmd::kZoomFit, "EEEEEE", "------"},
    {cmd::kInterlaceNo, "-EEEEE", "EEEEEE"},
    {cmd::kInterlaceOdd, "-EEEEE", "------"},
    {cmd::kInterlaceEven, "-EEEEE", "------"},
    {cmd::kInterlaceDouble, "-EEEEE", "------"},
    {cmd::kInterlaceAuto, "-EEEEE", "------"},
    {cmd::kInterlaceFields, "-EEEEE", "------"},
    {cmd::kFps45, "-EEEEE", "------"},
    {cmd::kLuminance, "-EE-EE", "------"},
    {cmd::kClipResize, "-EE-EE", "------"},
    {cmd::kFileInfo, "-EEEEE", "------"},
    {cmd::kFormerPicture, "-EEEEE", "------"},
    {32818, "EEEEE-", "EEEEEE"},
    {32819, "EEEEE-", "------"},
    {32820, "EEEEE-", "------"},
    {32821, "EEEEE-", "------"},
    {32822, "EEEEE-", "------"},
    {32823, "EEEEE-", "------"},
    {32824, "EEEEE-", "------"},
    {32825, "EEEEE-", "------"},
    {cmd::kTrackNone, "EEEEE-", "------"},
};

using Snapshot = std::map<int, CCmdUI>;

Snapshot Take(CVistrelView& view)
{
    Snapshot snapshot;
    for (const Row& row : kRows) {
        CCmdUI ui;
        ui.id = row.id;
        EXPECT_TRUE(view.OnUpdateCommand(ui)) << row.id;
        snapshot[row.id] = ui;
    }
    return snapshot;
}

// The snapshot taken at the first event pump of a run started by start, which the run is then
// stopped from. before runs at that pump first (to pause, for instance).
Snapshot DuringRun(EngineHarness& h, const std::function<void()>& start,
                   const std::function<void()>& before = {})
{
    Snapshot snapshot;
    int pumps = 0;
    h.host.onPump = [&] {
        ++pumps;
        if (pumps == 1 && before) {
            before();
            return;
        }
        if (snapshot.empty()) {
            snapshot = Take(*h.view);
            h.view->OnStop();
        }
    };
    start();
    h.host.onPump = nullptr;
    EXPECT_FALSE(snapshot.empty());
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    return snapshot;
}

TEST(CommandStates, EveryCommandInEveryState)
{
    EngineHarness h;
    Snapshot states[kStates];
    states[0] = Take(*h.view);
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    ASSERT_EQ(h.view->Decoder().GetAudioTrack(), 0);
    states[1] = Take(*h.view);
    states[2] = DuringRun(h, [&] { h.Play(); });
    h.doc->m_bOutJPG = TRUE;
    states[3] = DuringRun(h, [&] { h.Play(); });
    h.doc->m_bOutJPG = FALSE;
    states[4] = DuringRun(
        h, [&] { h.Play(); }, [&] { h.view->OnPause(); });
    h.host.extractKind = 0;
    states[5] = DuringRun(h, [&] { h.view->OnExtractAudio(); });

    for (const Row& row : kRows) {
        for (int s = 0; s < kStates; ++s) {
            const CCmdUI& ui = states[s][row.id];
            EXPECT_EQ(ui.enabled, row.enabled[s] == 'E')
                << "command " << row.id << " enabled, " << kStateNames[s];
            EXPECT_EQ(ui.checked, row.checked[s] == 'E')
                << "command " << row.id << " ticked, " << kStateNames[s];
        }
    }
}

TEST(CommandStates, GuardedCommandsDoNothingWhenCalledWhileARunIsOn)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    int asked = 0;
    h.host.openFile = [&](SaveFileRequest&) { return ++asked, false; };
    h.host.fileList = [&](std::vector<std::wstring>&) { return ++asked, false; };
    const std::wstring other = WFixture("noaudio.mpg");
    DuringRun(
        h, [&] { h.Play(); },
        [&] {
            h.view->OnPause();
            h.view->OnOpen();
            h.view->OnOpenByList();
            h.view->OnDropFiles({other});
            h.view->OnDragText(other);
        });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(h.doc->m_strSource, WFixture("lpcm.mpg"));
}

TEST(CommandStates, OpeningIsRefusedInsideAOnePictureRun)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    int asked = 0;
    bool checked = false;
    h.host.openFile = [&](SaveFileRequest&) { return ++asked, false; };
    h.host.onPump = [&] {
        if (checked)
            return;
        checked = true;
        ASSERT_EQ(h.doc->m_nState, kStateStopped) << "a jump runs in the Stopped state";
        for (int id : {cmd::kOpen, cmd::kOpenByList, cmd::kBatEncode}) {
            CCmdUI ui;
            ui.id = id;
            h.view->OnUpdateCommand(ui);
            EXPECT_FALSE(ui.enabled) << id;
        }
        h.view->OnOpen();
        h.view->OnDropFiles({WFixture("lpcm.mpg")});
        h.view->OnDragText(WFixture("lpcm.mpg"));
    };
    h.view->OnCommand(cmd::kNextIFrame);
    h.host.onPump = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(h.doc->m_strSource, WFixture("dvd/whole.vob"));
    CCmdUI ui;
    ui.id = cmd::kOpen;
    h.view->OnUpdateCommand(ui);
    EXPECT_TRUE(ui.enabled) << "free again after the jump";
}

} // namespace
