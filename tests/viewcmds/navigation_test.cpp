// Navigation and view commands on the fixtures: I-frame jumps and their guard, the slider, the range
// commands, zoom from the menu, the keys and the wheel, deinterlacing, 4/5, luminance, the clipping
// and resizing dialog's reports, and which context menu a point gets.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// Runs the view's update handler on a fresh CCmdUI that has only the id set, and returns whether
// the command is enabled.
bool Enabled(CVistrelView& view, int id)
{
    CCmdUI ui;
    ui.id = id;
    view.OnUpdateCommand(ui);
    return ui.enabled;
}

// The same update pass, reading whether the command is checked.
bool Ticked(CVistrelView& view, int id)
{
    CCmdUI ui;
    ui.id = id;
    view.OnUpdateCommand(ui);
    return ui.checked;
}

TEST(IFrames, NextAndFrontMoveBetweenIFrames)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    // Positions are byte offsets into the stream, so each jump forward must give a larger value.
    const std::uint64_t start = h.view->Position();
    h.view->OnCommand(cmd::kNextIFrame);
    const std::uint64_t first = h.view->Position();
    h.view->OnCommand(cmd::kNextIFrame);
    const std::uint64_t second = h.view->Position();
    EXPECT_LT(start, first);
    EXPECT_LT(first, second);
    // Front goes back to the previous I-frame, which is the first one reached above.
    h.view->OnCommand(cmd::kFrontIFrame);
    EXPECT_EQ(h.view->Position(), first);
    EXPECT_TRUE(h.host.errorBoxes.empty());
    // These jumps decode single pictures and do not start a run.
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
}

TEST(IFrames, PressingRightTwiceWhileAJumpDecodesMovesByOneIFrame)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    // The positions after one and after two jumps from the start are the references for the
    // guarded case.
    h.view->OnCommand(cmd::kNextIFrame);
    const std::uint64_t one = h.view->Position();
    h.view->OnCommand(cmd::kNextIFrame);
    const std::uint64_t two = h.view->Position();
    ASSERT_LT(one, two);

    h.view->OnCommand(cmd::kMoveToStart);
    int presses = 0;
    // The pump runs while the jump is decoding, so each press here arrives during that jump, up to
    // three of them.
    h.host.onPump = [&] {
        if (presses < 3) {
            ++presses;
            h.view->OnCommand(cmd::kNextIFrame);
        }
    };
    h.view->OnCommand(cmd::kNextIFrame);
    h.host.onPump = nullptr;
    EXPECT_GE(presses, 1);
    // Only the outer jump counts: the position is one I-frame on, not two.
    EXPECT_EQ(h.view->Position(), one) << "the presses during the jump are dropped";
    h.view->OnCommand(cmd::kNextIFrame);
    EXPECT_EQ(h.view->Position(), two) << "the guard is free again";
}

TEST(Slider, ShowsThePictureAtTheThumbOnlyWhileStopped)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const std::uint64_t length = h.view->Decoder().GetStatus()->streamLength;
    // The slider works in 2048-byte units. For example, a 20,480,000-byte stream has 10000 units,
    // so the middle is 5000.
    const int middle = static_cast<int>(length / 2048 / 2);
    const int previews = h.host.previewCount;
    h.view->OnSliderMoved(middle);
    // The picture shown starts at or after the thumb's byte offset and inside the stream.
    EXPECT_GE(h.view->Position(), static_cast<std::uint64_t>(middle) * 2048);
    EXPECT_LT(h.view->Position(), length);
    EXPECT_EQ(h.host.previewCount, previews + 1);
    const std::uint64_t shown = h.view->Position();

    // While a run is paused the thumb goes back to the picture's position and nothing moves.
    int pumps = 0;
    // The first pump pauses the run. The second tries the slider while paused, then stops.
    h.host.onPump = [&] {
        if (++pumps == 1) {
            h.view->OnPause();
            return;
        }
        const std::uint64_t before = h.view->Position();
        const int count = h.view->FrameCount();
        h.view->OnSliderMoved(1);
        EXPECT_EQ(h.view->Position(), before);
        EXPECT_EQ(h.view->FrameCount(), count);
        // Moving the slider while paused changes neither the position nor the frame count; the
        // thumb is put back on the picture's unit, before / 2048.
        EXPECT_EQ(h.host.sliderPos, static_cast<int>(before / 2048));
        h.view->OnStop();
    };
    h.Play();
    h.host.onPump = nullptr;
    // Exactly two pumps ran: the pause, then the check followed by the stop.
    EXPECT_EQ(pumps, 2);
    // Back in the stopped state the same thumb value lands on the same picture as before.
    h.view->OnSliderMoved(middle);
    EXPECT_EQ(h.view->Position(), shown);
}

TEST(Range, SwitchingOnWithTheStartAfterTheEndResetsItToTheWholeStream)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    const std::uint64_t length = h.view->Decoder().GetStatus()->streamLength;
    // The fields are on, start and end; here the start (40960) lies after the end (2048).
    h.view->SetRange({false, 40960, 2048});
    h.view->OnCommand(cmd::kRangeOn);
    EXPECT_TRUE(h.view->Range().on);
    EXPECT_TRUE(Ticked(*h.view, cmd::kRangeOn));
    EXPECT_EQ(h.view->Range().start, 0u);
    EXPECT_EQ(h.view->Range().end, length);
    // The slider selection ends at the stream length in 2048-byte units.
    EXPECT_EQ(h.host.lastSlider.selEnd, static_cast<int>(length / 2048));

    // The second use of the same command turns the range off again.
    h.view->OnCommand(cmd::kRangeOn);
    EXPECT_FALSE(h.view->Range().on);
    EXPECT_EQ(h.host.lastSlider.selEnd, 0) << "no selection while the range is off";
    // A consistent range is kept when switched on again.
    h.view->SetRange({false, 2048, 40960});
    // With the start before the end, switching on keeps both values.
    h.view->OnCommand(cmd::kRangeOn);
    EXPECT_EQ(h.view->Range().start, 2048u);
    EXPECT_EQ(h.view->Range().end, 40960u);
}

TEST(Range, StartAndEndFramesFollowThePictureShown)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kRangeOn);
    h.view->OnCommand(cmd::kNextIFrame);
    h.view->OnCommand(cmd::kNextIFrame);
    const std::uint64_t end = h.view->Position();
    // The end can be set at the current picture, which lies inside the whole-stream range.
    ASSERT_TRUE(Enabled(*h.view, cmd::kRangeSetEnd));
    h.view->OnCommand(cmd::kRangeSetEnd);
    EXPECT_EQ(h.view->Range().end, end);
    // A start cannot be set at the range's own end.
    EXPECT_FALSE(Enabled(*h.view, cmd::kRangeSetStart)) << "at the range end";

    h.view->OnCommand(cmd::kFrontIFrame);
    const std::uint64_t start = h.view->Position();
    ASSERT_TRUE(Enabled(*h.view, cmd::kRangeSetStart));
    h.view->OnCommand(cmd::kRangeSetStart);
    EXPECT_EQ(h.view->Range().start, start);
    // In the same way an end cannot be set at the start.
    EXPECT_FALSE(Enabled(*h.view, cmd::kRangeSetEnd)) << "at the range start";
    // The slider selection follows both edges in 2048-byte units.
    EXPECT_EQ(h.host.lastSlider.selStart, static_cast<int>(start / 2048));
    EXPECT_EQ(h.host.lastSlider.selEnd, static_cast<int>(end / 2048));

    h.view->OnCommand(cmd::kRangeToEnd);
    EXPECT_EQ(h.view->Position(), end);
    h.view->OnCommand(cmd::kNextIFrame);
    EXPECT_GT(h.view->Position(), end);
    // Setting a start is refused past the end as well as at it.
    EXPECT_FALSE(Enabled(*h.view, cmd::kRangeSetStart)) << "beyond the range end";
    h.view->OnCommand(cmd::kRangeToStart);
    EXPECT_EQ(h.view->Position(), start);

    // Whole resets the range to 0 through the stream length.
    h.view->OnCommand(cmd::kRangeWhole);
    EXPECT_EQ(h.view->Range().start, 0u);
    EXPECT_EQ(h.view->Range().end, h.view->Decoder().GetStatus()->streamLength);
    EXPECT_TRUE(h.host.errorBoxes.empty());
}

TEST(Zoom, WheelMenuAndKeysHaveNoLimit)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    // Three positive wheel notches give 8.0, a value no zoom menu entry has, so none of them is
    // ticked.
    for (int i = 0; i < 3; ++i)
        h.view->OnMouseWheel(120);
    EXPECT_EQ(h.view->Zoom(), 8.0);
    for (int id = cmd::kZoomFirst; id <= cmd::kZoomLast; ++id)
        EXPECT_FALSE(Ticked(*h.view, id)) << id;
    // A zero delta counts as a step down, from 8.0 to 4.0, and that value ticks 32776.
    h.view->OnMouseWheel(0);
    EXPECT_EQ(h.view->Zoom(), 4.0);
    EXPECT_TRUE(Ticked(*h.view, 32776));

    // 32771 sets 0.25, and Zoom Out halves it to 0.125, which has no menu entry either.
    h.view->OnCommand(32771);
    EXPECT_EQ(h.view->Zoom(), 0.25);
    h.view->OnCommand(cmd::kZoomOut);
    EXPECT_EQ(h.view->Zoom(), 0.125);
    h.view->OnCommand(cmd::kZoomIn);
    // Two Zoom Ins double 0.125 to 0.5, which ticks 32772; one notch down brings back 0.25 and
    // ticks 32771.
    h.view->OnCommand(cmd::kZoomIn);
    EXPECT_TRUE(Ticked(*h.view, 32772));
    h.view->OnMouseWheel(-120);
    EXPECT_TRUE(Ticked(*h.view, 32771));

    const int repaints = h.host.invalidateCount;
    // The zoom command asks for exactly one repaint. The drawn size, 704 x 480, is twice the 352 x
    // 240 picture.
    h.view->OnCommand(32775);
    EXPECT_EQ(h.host.invalidateCount, repaints + 1);
    h.view->OnDraw();
    EXPECT_EQ(h.host.lastPreview.dest.right - h.host.lastPreview.dest.left, 704);
    EXPECT_EQ(h.host.lastPreview.dest.bottom - h.host.lastPreview.dest.top, 480);

    // Far beyond what a coordinate holds the preview keeps the largest size instead of wrapping.
    for (int i = 0; i < 40; ++i)
        h.view->OnMouseWheel(120);
    h.view->OnDraw();
    // Forty more notches would push the size past int; the edges stop at the largest int instead
    // of wrapping to negative values.
    EXPECT_EQ(h.host.lastPreview.dest.right, std::numeric_limits<int>::max());
    EXPECT_EQ(h.host.lastPreview.dest.bottom, std::numeric_limits<int>::max());
}

TEST(Filters, DeinterlacingAndLuminanceRefilterAndRedrawTheCurrentPicture)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const BITMAPINFOHEADER picture = h.view->Decoder().GetFrameHeader();
    // Rows are padded to a multiple of 4 bytes: (w * 3 + 3) & ~3. A 720-pixel row is 2160 bytes,
    // already aligned, so the picture takes 2160 * 480 bytes.
    const std::size_t bytes = static_cast<std::size_t>((picture.biWidth * 3 + 3) & ~3) * picture.biHeight;
    const std::vector<BYTE> plain(h.view->PreviewBits(), h.view->PreviewBits() + bytes);

    int previews = h.host.previewCount;
    // The double deinterlace sets mode 3, sends exactly one new preview, and changes the pixels of
    // the same picture.
    h.view->OnCommand(cmd::kInterlaceDouble);
    EXPECT_EQ(h.view->Deinterlace(), 3);
    EXPECT_TRUE(Ticked(*h.view, cmd::kInterlaceDouble));
    EXPECT_EQ(h.host.previewCount, previews + 1);
    EXPECT_NE(std::memcmp(h.view->PreviewBits(), plain.data(), bytes), 0);
    // Mode 0 brings back exactly the unfiltered bytes.
    h.view->OnCommand(cmd::kInterlaceNo);
    EXPECT_EQ(h.view->Deinterlace(), 0);
    EXPECT_EQ(std::memcmp(h.view->PreviewBits(), plain.data(), bytes), 0);

    // The dialog moves the gamma slider to 128 with the offset unchanged.
    h.host.luminance = [](const std::function<void(int, int)>& setLumi) { setLumi(128, 0); };
    previews = h.host.previewCount;
    h.view->OnCommand(cmd::kLuminance);
    // The dialog is shown once; its callback sets the values through the view, which refilters and
    // sends a preview.
    EXPECT_EQ(h.host.luminanceShown, 1);
    EXPECT_EQ(h.view->Filter().GetGamma(), 128);
    EXPECT_EQ(h.view->Filter().GetOffset(), 0);
    EXPECT_EQ(h.host.previewCount, previews + 1);
    EXPECT_NE(std::memcmp(h.view->PreviewBits(), plain.data(), bytes), 0);

    h.view->OnCommand(cmd::kFps45);
    EXPECT_TRUE(h.view->Fps45());
    EXPECT_TRUE(Ticked(*h.view, cmd::kFps45));
    // The 4/5 command toggles, so a second use turns it off.
    h.view->OnCommand(cmd::kFps45);
    EXPECT_FALSE(h.view->Fps45());
}

TEST(ClipResize, TickedExactlyWhenTheOutputDiffersAndClosedByARunWithOutputs)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    h.view->OnCommand(cmd::kClipResize);
    ASSERT_TRUE(h.host.resizeOpen);
    EXPECT_TRUE(h.view->IsResizeOpen());
    // The dialog is handed the view's own output header and clip, so the edits below change them
    // in place.
    ASSERT_EQ(h.host.resizeOut, &h.view->OutputHeader());
    ASSERT_EQ(h.host.resizeClip, &h.view->Clip());
    // Untouched, the output equals the source picture, so the item is not ticked.
    EXPECT_FALSE(Ticked(*h.view, cmd::kClipResize));

    // The dialog edits in place and reports.
    *h.host.resizeClip = {8, 8, 344, 232};
    h.host.resizeOut->biWidth = 336;
    h.host.resizeOut->biHeight = 224;
    const int repaints = h.host.invalidateCount;
    h.view->OnCommand(cmd::kResizeChanged);
    EXPECT_TRUE(Ticked(*h.view, cmd::kClipResize));
    // The reported size is the row bytes times the height: 336 * 3 = 1008, already a multiple of
    // 4, times 224.
    EXPECT_EQ(h.view->OutputHeader().biSizeImage, 1008u * 224u);
    EXPECT_EQ(h.host.invalidateCount, repaints + 1);

    // Back to the whole picture at its own size: not ticked.
    *h.host.resizeClip = {0, 0, 352, 240};
    h.host.resizeOut->biWidth = 352;
    h.host.resizeOut->biHeight = 240;
    h.view->OnCommand(cmd::kResizeChanged);
    EXPECT_FALSE(Ticked(*h.view, cmd::kClipResize));
    // The tick is worked out from the header at update time, so a change that was never reported
    // already shows.
    h.host.resizeOut->biWidth = 320; // size only, not reported
    EXPECT_TRUE(Ticked(*h.view, cmd::kClipResize));

    h.view->OnCommand(cmd::kResizeClosed);
    EXPECT_FALSE(h.host.resizeOpen);
    EXPECT_FALSE(h.view->IsResizeOpen());

    h.view->OnCommand(cmd::kClipResize);
    // JPG output with a per-file count of 1000 gives the run an output, which closes the dialog;
    // the first pump stops the run.
    h.doc->m_bOutJPG = TRUE;
    h.doc->m_info.m_nPerFile = 1000;
    h.host.onPump = [&] { h.view->OnStop(); };
    h.Play();
    EXPECT_FALSE(h.host.resizeOpen) << "a run with outputs closes the dialog";
    EXPECT_FALSE(h.view->IsResizeOpen());

    h.host.onPump = nullptr;
    h.view->OnCommand(cmd::kClipResize);
    h.view->CloseSource();
    EXPECT_FALSE(h.host.resizeOpen) << "closing the source closes the dialog";
}

TEST(ContextMenu, ThePictureAreaGetsTheFirstPopupAndTheSliderBandTheSecond)
{
    EngineHarness h;
    // The locale is saved so that it can be restored after this test changes it.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    setenv("LC_ALL", "C", 1);
    // In a 720 x 500 area, y 469 still belongs to the picture and y 470 to the slider band; a
    // point left of the area (x = -3) also gets the second popup.
    h.view->OnContextMenu(100, 100, 720, 500);
    h.view->OnContextMenu(719, 469, 720, 500);
    h.view->OnContextMenu(100, 470, 720, 500);
    h.view->OnContextMenu(-3, 100, 720, 500);
    // With a Japanese locale the menu id is 140, while the C locale gives 141.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    h.view->OnContextMenu(100, 100, 720, 500);
    // The old LC_ALL is put back, or removed if it was not set, so later tests run in their usual
    // locale.
    if (old)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    // Each pair is the menu id and the popup index, one per call above, in the same order.
    const std::vector<std::pair<int, int>> expected = {{141, 0}, {141, 0}, {141, 1}, {141, 1}, {140, 0}};
    ASSERT_EQ(h.host.contextMenus.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(h.host.contextMenus[i].menuId, expected[i].first) << i;
        EXPECT_EQ(h.host.contextMenus[i].popup, expected[i].second) << i;
    }
}

} // namespace
