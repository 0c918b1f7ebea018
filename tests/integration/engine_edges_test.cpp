// Edge cases of the engine and the output controller: preview interval, Pause/Step/Stop scripts,
// the range end, the slider without a source, and an error reported once.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

struct PreviewCase {
    int interval;
    int seekPreviews; // previews drawn by a one-picture run
    bool everyNth;    // a play previews pictures n, 2n, ...
};

class PreviewInterval : public ::testing::TestWithParam<PreviewCase>
{
};

TEST_P(PreviewInterval, PreviewsEveryNthPictureOfARun)
{
    const PreviewCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    h.doc->m_nPreviewInterval = c.interval;
    int before = h.host.previewCount;
    h.view->OnMoveToStart();
    EXPECT_EQ(h.view->FrameCount(), 1) << "a run while stopped handles one picture";
    EXPECT_EQ(h.host.previewCount - before, c.seekPreviews);
    before = h.host.previewCount;
    h.Play();
    const int pictures = h.view->FrameCount();
    ASSERT_GT(pictures, 60);
    EXPECT_EQ(h.host.previewCount - before, pictures / c.interval);
}

INSTANTIATE_TEST_SUITE_P(Engine, PreviewInterval,
                         ::testing::Values(PreviewCase{1, 1, true}, PreviewCase{30, 0, true},
                                           PreviewCase{10000, 0, true}));

// Pause at picture pauseAt, then Step `steps` times, then Stop while paused.
struct ScriptCase {
    const char* name;
    int pauseAt;
    int steps;
};

class PauseStepStop : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(PauseStepStop, StepAddsOnePictureAndStopWhilePausedEndsAtOnce)
{
    const ScriptCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    h.doc->m_bOutJPG = TRUE;
    CVistrelView& v = *h.view;
    int stepsDone = 0;
    bool paused = false;
    std::vector<int> pausedAt;
    h.host.onPump = [&] {
        const int state = h.doc->m_nState;
        if (state == kStateRunning && !paused && v.FrameCount() == c.pauseAt) {
            paused = true;
            v.OnCommand(cmd::kPause);
        } else if (state == kStatePaused) {
            if (pausedAt.empty() || pausedAt.back() != v.FrameCount())
                pausedAt.push_back(v.FrameCount());
            CCmdUI ui{cmd::kNextFrame};
            v.OnUpdateCommand(ui);
            EXPECT_TRUE(ui.enabled) << "Step is enabled while paused";
            if (stepsDone < c.steps) {
                ++stepsDone;
                v.OnCommand(cmd::kNextFrame);
            } else {
                v.OnCommand(cmd::kStop);
            }
        }
    };
    h.Play();
    std::vector<int> expected;
    for (int n = 1; n <= c.pauseAt + c.steps; ++n)
        expected.push_back(n);
    EXPECT_EQ(h.ImageNumbers(".jpg"), expected);
    EXPECT_EQ(v.FrameCount(), c.pauseAt + c.steps) << "no picture is handled after Stop";
    std::vector<int> waits;
    for (int n = c.pauseAt; n <= c.pauseAt + c.steps; ++n)
        waits.push_back(n);
    EXPECT_EQ(pausedAt, waits) << "each step shows one picture and waits again";
    EXPECT_TRUE(h.host.questions.empty()) << "Stop with image outputs only asks nothing";
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_FALSE(h.doc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Engine, PauseStepStop,
                         ::testing::Values(ScriptCase{"StopWhilePaused", 5, 0}, ScriptCase{"OneStep", 5, 1},
                                           ScriptCase{"ThreeSteps", 9, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RangeEnd, TheRunEndsAtTheFirstPictureBeyondTheEndWhichIsOutput)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    CVistrelView& v = *h.view;
    std::map<int, std::uint64_t> positions;
    h.host.onPump = [&] { positions[v.FrameCount()] = v.Position(); };
    h.Play();
    ASSERT_GT(positions.size(), 40u);
    const std::uint64_t end = positions[20];
    int last = 0;
    for (const auto& [n, pos] : positions)
        if (pos > end) {
            last = n;
            break;
        }
    ASSERT_GT(last, 20);
    ASSERT_LT(last, static_cast<int>(positions.size()));

    h.host.onPump = nullptr;
    v.SetRange({true, 0, end});
    h.doc->m_bOutJPG = TRUE;
    h.Play();
    std::vector<int> expected;
    for (int n = 1; n <= last; ++n)
        expected.push_back(n);
    EXPECT_EQ(h.ImageNumbers(".jpg"), expected);
    EXPECT_EQ(h.host.lastStatus.boxes.size(), 3u);
}

TEST(Slider, PositionZeroWithoutASource)
{
    EngineHarness h;
    EXPECT_EQ(h.host.lastSlider.rangeMax, 0);
    EXPECT_EQ(h.host.sliderPos, 0);
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    EXPECT_GT(h.host.lastSlider.rangeMax, 10);
    EXPECT_EQ(h.host.lastSlider.tickFrequency, h.host.lastSlider.rangeMax / 10);
    h.view->OnSliderMoved(12); // shows the picture there, which moves the slider to its position
    h.view->DrawStatus();
    EXPECT_GE(h.host.sliderPos, 12);
    EXPECT_EQ(h.host.sliderPos, static_cast<int>(h.view->Position() / 2048));
    h.view->CloseSource();
    EXPECT_EQ(h.host.lastSlider.rangeMax, 0);
    EXPECT_EQ(h.host.sliderPos, 0);
    h.view->DrawStatus();
    EXPECT_EQ(h.host.sliderPos, 0);
    EXPECT_EQ(h.host.lastStatus.sliderPos, 0);
}

struct ErrorCase {
    const char* name;
    bool batch;
    bool avi; // the failure comes from opening the AVI file, before any picture
    const wchar_t* caption;
    int pictures; // pictures handled by the last run (the opening run: 1)
};

class ErrorOnce : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ErrorOnce, AnErrorStopsTheRunAndIsReportedOnce)
{
    const ErrorCase& c = GetParam();
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        EngineHarness h;
        ASSERT_EQ(h.Open("noaudio.mpg"), 0);
        h.view->SetThreads(threads);
        // Folders in the way of the first image and of the AVI file make their writes fail.
        for (const char* name : {"noaudio 0000001.jpg", "Enc_noaudio.avi", "Enc0003_noaudio.avi"})
            fs::create_directories(h.out / name);
        h.doc->m_bOutJPG = TRUE;
        h.doc->m_bOutAVI = c.avi;
        h.doc->m_nAviAudio = 0;
        if (c.batch)
            h.view->SetFirstBatchNumber(3);
        h.Play();
        EXPECT_EQ(h.doc->m_nState, kStateStopped);
        EXPECT_FALSE(h.doc->IsModified());
        if (threads == 1) {
            EXPECT_EQ(h.view->FrameCount(), c.pictures) << "the run ends at the picture after the error";
        } else {
            // The writers learn of the error while the decoder goes on; the run still ends early.
            EXPECT_GE(h.view->FrameCount(), c.pictures);
            EXPECT_LT(h.view->FrameCount(), 20);
        }
        EXPECT_EQ(h.ImageNumbers(".jpg"), std::vector<int>{1})
            << "the folder only: nothing after the failure";
        if (c.batch) {
            EXPECT_TRUE(h.host.errorBoxes.empty());
            ASSERT_EQ(h.host.logLines.size(), 4u);
            EXPECT_EQ(h.host.logLines[0], L"Bat No.0003 ");
            EXPECT_EQ(h.host.logLines[2].rfind(c.caption, 0), 0u);
        } else {
            ASSERT_EQ(h.host.errorBoxes.size(), 1u);
            EXPECT_EQ(h.host.errorBoxes[0].caption, c.caption);
            EXPECT_TRUE(h.host.logLines.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ErrorOnce,
                         ::testing::Values(ErrorCase{"ImageWrite", false, false, L"Error.No.0502", 2},
                                           ErrorCase{"ImageWriteBatch", true, false, L"Error.No.0502", 2},
                                           ErrorCase{"AviOpenNoRun", false, true, L"Error.No.2001", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
