// The status boxes: rectangles, colours and texts by state, language and range; the remaining time.
#include "StatusBoxes.h"
#include "VistrelDoc.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

// The inputs for one call to BuildStatus, with the colour and text expected in the state box.
struct StateCase {
    const char* name;
    int state;
    bool anyOutput, extracting, firstPass, japanese;
    BYTE r, g, b;
    const wchar_t* text;
};

class StateBox : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(StateBox, ColourAndTextFollowTheState)
{
    const StateCase& c = GetParam();
    StatusInputs in;
    in.state = c.state;
    in.anyOutput = c.anyOutput;
    in.extracting = c.extracting;
    in.wmvFirstPass = c.firstPass;
    in.japanese = c.japanese;
    // 3 × 3600 + 25 × 60 + 7 = 12307 seconds, which shows as 03:25:07.
    in.timeSeconds = 3 * 3600 + 25 * 60 + 7;
    const StatusPicture p = BuildStatus(in);
    ASSERT_EQ(p.boxes.size(), 2u) << "no range box while the range is off";
    // The time box is always pure green, whatever the state.
    EXPECT_EQ(p.boxes[0].rect, (ViewRect{160, 3, 310, 23}));
    EXPECT_EQ(p.boxes[0].text, L"03:25:07");
    EXPECT_EQ(p.boxes[0].green, 255);
    EXPECT_EQ(p.boxes[0].red + p.boxes[0].blue, 0);
    EXPECT_EQ(p.boxes[1].rect, (ViewRect{10, 3, 150, 23}));
    EXPECT_EQ(p.boxes[1].text, c.text);
    EXPECT_EQ((std::array<int, 3>{p.boxes[1].red, p.boxes[1].green, p.boxes[1].blue}),
              (std::array<int, 3>{c.r, c.g, c.b}));
}

// Running gives [Make] in red when any output is on or extracting is set, and [Play] in yellow
// (255, 255, 0) only when neither is set. The first pass overrides [Make]. A single step shows the
// pause text in magenta, and stopped shows cyan.
INSTANTIATE_TEST_SUITE_P(
    Status, StateBox,
    ::testing::Values(
        StateCase{"Paused", kStatePaused, true, false, false, false, 255, 0, 255, L"[Pause]"},
        StateCase{"PausedJa", kStatePaused, false, false, false, true, 255, 0, 255, L"【一時停止中】"},
        StateCase{"StepShowsPause", kStateStepOne, true, false, false, false, 255, 0, 255, L"[Pause]"},
        StateCase{"Stopped", kStateStopped, true, false, false, false, 0, 255, 255, L"[Stop]"},
        StateCase{"StoppedJa", kStateStopped, false, false, false, true, 0, 255, 255, L"【停止中】"},
        StateCase{"PlayNoOutput", kStateRunning, false, false, false, false, 255, 255, 0, L"[Play]"},
        StateCase{"PlayJa", kStateRunning, false, false, false, true, 255, 255, 0, L"【再生中】"},
        StateCase{"Make", kStateRunning, true, false, false, false, 255, 0, 0, L"[Make]"},
        StateCase{"Extracting", kStateRunning, false, true, false, true, 255, 0, 0, L"【作成中】"},
        StateCase{"FirstPass", kStateRunning, true, false, true, false, 255, 0, 0, L"[1Pass]"},
        StateCase{"FirstPassJa", kStateRunning, true, false, true, true, 255, 0, 0, L"【1パス目】"}),
    [](const auto& info) { return std::string(info.param.name); });

// Range-box inputs: the position and the range bounds in the same units, and the time played so
// far in milliseconds.
struct RangeCase {
    const char* name;
    int state;
    bool japanese;
    std::uint64_t pos, start, end;
    DWORD totalMs;
    const wchar_t* text;
};

class RangeBox : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(RangeBox, TextAndColourOfTheRangeBox)
{
    const RangeCase& c = GetParam();
    StatusInputs in;
    in.state = c.state;
    in.anyOutput = true;
    in.range = true;
    in.japanese = c.japanese;
    // 42 becomes the number that opens every running text.
    in.frameCount = 42;
    in.totalMs = c.totalMs;
    in.pos = c.pos;
    in.rangeStart = c.start;
    in.rangeEnd = c.end;
    const StatusPicture p = BuildStatus(in);
    ASSERT_EQ(p.boxes.size(), 3u);
    // The range box is the third box. It takes the state box's colour rather than one of its own.
    EXPECT_EQ(p.boxes[2].rect, (ViewRect{320, 3, 620, 23}));
    EXPECT_EQ(p.boxes[2].text, c.text);
    EXPECT_EQ(p.boxes[2].red, p.boxes[1].red);
    EXPECT_EQ(p.boxes[2].green, p.boxes[1].green);
    EXPECT_EQ(p.boxes[2].blue, p.boxes[1].blue);
}

// Position 2500 in 1500 to 5500 is 1000 of 4000. The elapsed 61999 ms shows as 00:01:01 with the
// milliseconds dropped. HoursCarry is halfway through 1 to 3, so the remaining time equals the
// elapsed 3723 s, shown as 01:02:03. At the start or past the end the estimate is zero. The
// Japanese text uses a full-width slash.
INSTANTIATE_TEST_SUITE_P(
    Status, RangeBox,
    ::testing::Values(
        RangeCase{"StoppedSelected", kStateStopped, false, 100, 0, 1000, 0, L"[Range Selected]"},
        RangeCase{"StoppedSelectedJa", kStateStopped, true, 100, 0, 1000, 0, L"【範囲指定中】"},
        // 61 s for a quarter of the range: three quarters remain, 183 s.
        RangeCase{"QuarterDone", kStateRunning, false, 2500, 1500, 5500, 61999, L"42 (00:01:01/00:03:03)"},
        RangeCase{"QuarterDoneJa", kStateRunning, true, 2500, 1500, 5500, 61999, L"42 (00:01:01／00:03:03)"},
        RangeCase{"AtStartNoEstimate", kStatePaused, false, 1500, 1500, 5500, 3000,
                  L"42 (00:00:03/00:00:00)"},
        RangeCase{"PastEndNoEstimate", kStateRunning, false, 6000, 1500, 5500, 3000,
                  L"42 (00:00:03/00:00:00)"},
        RangeCase{"HoursCarry", kStateRunning, false, 2, 1, 3, 3723000, L"42 (01:02:03/01:02:03)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The all-ones "no position" gives 0. Units are whole 2048-byte blocks rounded down, so 2047 gives
// 0 and 2048 × 5 + 1 gives 5. Default inputs give slider 0.
TEST(SliderUnits, NoPositionIsZeroAndSectorsCountDown)
{
    EXPECT_EQ(SliderUnits(~0ULL), 0);
    EXPECT_EQ(SliderUnits(0), 0);
    EXPECT_EQ(SliderUnits(2047), 0);
    EXPECT_EQ(SliderUnits(2048 * 5 + 1), 5);
    EXPECT_EQ(BuildStatus(StatusInputs{}).sliderPos, 0);
}

TEST(PlacePreview, ClippedAreaStretchedToOutputTimesZoomFromTheBottomRow)
{
    BITMAPINFOHEADER picture{};
    picture.biWidth = 720;
    picture.biHeight = 480;
    BITMAPINFOHEADER out{};
    out.biWidth = 320;
    out.biHeight = 240;
    // The clip 8,10 to 712,470 gives a source area of 704 × 460 from (8,10). The destination is
    // 320 × 1.5 = 480 wide and 240 × 1.5 = 360 high.
    const PreviewPlacement p = PlacePreview(picture, out, ClipRect{8, 10, 712, 470}, 1.5);
    EXPECT_EQ(p.dest, (ViewRect{10, 25, 490, 385}));
    EXPECT_EQ(p.srcX, 8);
    EXPECT_EQ(p.srcY, 10);
    EXPECT_EQ(p.srcWidth, 704);
    EXPECT_EQ(p.srcHeight, 460);
}

} // namespace
