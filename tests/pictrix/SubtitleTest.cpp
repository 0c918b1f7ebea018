// DVD subtitle streams: listed in stream-id order, decoded into the picture each one is shown on,
// and handed out as stored for copying.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct Shown {
    int picture = 0;
    PictrixSubtitleImage image{};
    std::vector<std::uint32_t> pixels;
};

struct Copied {
    int picture = 0;
    PictrixSubtitlePacket packet{};
    std::vector<std::uint8_t> data;
};

struct SubtitleLog {
    int pictures = 0;
    std::vector<Shown> shown;
    std::vector<Copied> copied;
};

SubtitleLog* g_subtitles = nullptr;

int OnSubtitleEvent(int event)
{
    if (event != PICTRIX_EVENT_PICTURE)
        return 0;
    SubtitleLog& log = *g_subtitles;
    Shown shown{log.pictures, {}, {}};
    if (Pictrix_GetSubtitleImage(&shown.image) == 0) {
        shown.pixels.assign(shown.image.pixels,
                            shown.image.pixels + static_cast<std::size_t>(shown.image.width) *
                                                     static_cast<std::size_t>(shown.image.height));
        log.shown.push_back(shown);
    }
    for (int i = 0; i < Pictrix_GetSubtitlePacketCount(); ++i) {
        Copied copied{log.pictures, {}, {}};
        EXPECT_EQ(Pictrix_GetSubtitlePacket(i, &copied.packet), 0);
        copied.data.assign(copied.packet.data, copied.packet.data + copied.packet.bytes);
        log.copied.push_back(copied);
    }
    ++log.pictures;
    return 0;
}

SubtitleLog SubtitleRun()
{
    SubtitleLog log;
    g_subtitles = &log;
    Pictrix_SetCallback(&OnSubtitleEvent);
    while (Pictrix_DecodeNext())
        Pictrix_EndStep();
    Pictrix_EndRun(0);
    Pictrix_SetCallback(nullptr);
    g_subtitles = nullptr;
    return log;
}

std::string SubtitleText(int index)
{
    char text[PICTRIX_TEXT_BYTES];
    Pictrix_GetSubtitleText(index, text);
    return text;
}

class PictrixSubtitles : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(OpenSource({Fixture("conf/subtitles.mpg")}), 0); }
    void TearDown() override { Pictrix_SetSubtitle(PICTRIX_SUBTITLE_NONE); }
};

} // namespace

TEST_F(PictrixSubtitles, StreamsAreListedInStreamIdOrder)
{
    EXPECT_EQ(Pictrix_GetSubtitleCount(), 2);
    EXPECT_EQ(SubtitleText(0), "DVD subtitle 0x20");
    EXPECT_EQ(SubtitleText(1), "DVD subtitle 0x21");
    EXPECT_EQ(SubtitleText(2), "");
    EXPECT_EQ(Pictrix_SetSubtitle(-2), 1);
    EXPECT_EQ(Pictrix_SetSubtitle(32), 1);
    EXPECT_EQ(Pictrix_GetSubtitle(), PICTRIX_SUBTITLE_NONE);
    ASSERT_EQ(OpenSource({Fixture("conf/ac3_20.mpg")}), 0);
    EXPECT_EQ(Pictrix_GetSubtitleCount(), 0);
}

// Nothing chosen: no subtitle is read, shown or handed out.
TEST_F(PictrixSubtitles, NoneChosenGivesNothing)
{
    const SubtitleLog log = SubtitleRun();
    EXPECT_EQ(log.pictures, 120);
    EXPECT_TRUE(log.shown.empty());
    EXPECT_TRUE(log.copied.empty());
    EXPECT_STREQ(Pictrix_GetSubtitleHeader(), "");
}

// The fixture's events (make-spu.pl): 0x20 shows a 240x48 box at 160,380 from 0.5 s to 1.5 s and a
// forced one from 2.0 s to 3.0 s; 0x21 one at 200,40 from 1.0 s to 2.5 s. At 29.97 pictures a
// second those are pictures 15-44, 60-89 and 30-74. The box is a white frame (palette entry 7)
// round bars of blue (1) and green (2), every pixel opaque, in the default palette's colours.
TEST_F(PictrixSubtitles, ChosenStreamIsShownOnThePicturesOfItsTime)
{
    const struct {
        int stream;
        int x, y;
        std::vector<std::pair<int, int>> spans; // first and last picture, forced or not
        std::vector<bool> forced;
    } cases[] = {{0, 160, 380, {{15, 44}, {60, 89}}, {false, true}}, {1, 200, 40, {{30, 74}}, {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        ASSERT_EQ(Pictrix_SetSubtitle(c.stream), 0);
        ASSERT_EQ(Pictrix_Seek(0, 0, 2), 0);
        const SubtitleLog log = SubtitleRun();
        std::vector<int> expected;
        for (const auto& span : c.spans)
            for (int p = span.first; p <= span.second; ++p)
                expected.push_back(p);
        std::vector<int> got;
        for (const Shown& s : log.shown) {
            got.push_back(s.picture);
            EXPECT_EQ(s.image.x, c.x);
            EXPECT_EQ(s.image.y, c.y);
            EXPECT_EQ(s.image.width, 240);
            EXPECT_EQ(s.image.height, 48);
            const std::size_t span = s.picture <= c.spans[0].second ? 0 : 1;
            EXPECT_EQ(s.image.forced != 0, c.forced[span]) << s.picture;
            EXPECT_EQ(s.pixels.front(), 0xFFFFFFFFu);                                   // the frame
            EXPECT_NE(s.pixels[static_cast<std::size_t>(10 * 240 + 120)], 0xFFFFFFFFu); // a bar
            EXPECT_TRUE(std::all_of(s.pixels.begin(), s.pixels.end(), [](std::uint32_t p) {
                return p == 0xFFFFFFFFu || p == 0xFF0000FFu || p == 0xFF00FF00u;
            }));
        }
        EXPECT_EQ(got, expected);
    }
}

// Each packet is handed out once, with the picture it begins on, as the stream stores it, and says
// how long it is shown.
TEST_F(PictrixSubtitles, PacketsAreHandedOutWithThePictureTheyBeginOn)
{
    const std::vector<std::uint8_t> stored = ReadFile(Fixture("conf/spu_a.sub"));
    ASSERT_EQ(Pictrix_SetSubtitle(0), 0);
    EXPECT_NE(std::string(Pictrix_GetSubtitleHeader()).find("palette: 000000, 0000ff, 00ff00"),
              std::string::npos);
    const SubtitleLog log = SubtitleRun();
    ASSERT_EQ(log.copied.size(), 2u);
    const int pictures[] = {14, 59}; // 0.5 s and 2.0 s fall inside them, just before 15 and 60
    for (std::size_t i = 0; i < 2; ++i) {
        const Copied& c = log.copied[i];
        EXPECT_EQ(c.picture, pictures[i]);
        EXPECT_GE(c.packet.start, 0);
        EXPECT_LT(c.packet.start, 33367);
        EXPECT_NEAR(static_cast<double>(c.packet.duration), 1e6, 12000); // the SPU counts 1024/90000 s
        EXPECT_NE(std::search(stored.begin(), stored.end(), c.data.begin(), c.data.end()), stored.end());
    }
}
