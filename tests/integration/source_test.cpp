// The source routines: split-VOB continuation, file lists, a missing path, streams without video.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

namespace
{

// Names in a temporary folder, each a link to a fixture VOB.
struct SplitCase {
    // Becomes the test's name through the lambda at the instantiation.
    const char* name;
    std::vector<std::string> present; // file names made in the folder
    // The file, by name in the folder, that is passed to OpenSource.
    std::string open;
    int files;          // files the decoder lists
    std::string second; // the second file listed, when it matters
};

class SplitVob : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitVob, ContinuesOverNumberedNeighbours)
{
    const SplitCase& c = GetParam();
    EngineHarness h;
    const fs::path dir = h.temp / "vob";
    fs::create_directories(dir);
    // Names take the fixture parts in turn by i % 3, so a fourth name links part 1 again. For
    // TheSameCaseFirst the four names link parts 1, 2, 3 and 1.
    const char* parts[] = {"dvd/VTS_01_1.VOB", "dvd/VTS_01_2.VOB", "dvd/VTS_01_3.VOB"};
    for (std::size_t i = 0; i < c.present.size(); ++i)
        fs::create_symlink(Fixture(parts[i % 3]), dir / c.present[i]);
    ASSERT_EQ(h.view->OpenSource((dir / c.open).wstring()), 0);
    EXPECT_EQ(h.view->Decoder().GetFileCount(), c.files);
    EXPECT_EQ(h.doc->m_strSource, (dir / c.open).wstring());
    EXPECT_EQ(h.view->Decoder().GetFileName(0), (dir / c.open).wstring());
    // An empty string skips the check on the second file.
    if (!c.second.empty()) {
        EXPECT_EQ(h.view->Decoder().GetFileName(1), (dir / c.second).wstring());
    }
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_EQ(h.view->OutputHeader().biWidth, 720);
    // Opening sets the range to the whole stream over every file in the list.
    EXPECT_EQ(h.view->Range().end, h.view->Decoder().GetStatus()->streamLength);
}

// StopsAtAGap lists 2 because A_3 is missing, so A_4 is never reached. NineIsLast lists 1 even
// though A_10 exists. StartsInTheMiddle lists A_2 and A_3 only. In TheSameCaseFirst three names
// fit the second place, and the one written like the opened name wins.
INSTANTIATE_TEST_SUITE_P(
    Source, SplitVob,
    ::testing::Values(
        SplitCase{"OneTwoThree", {"A_1.VOB", "A_2.VOB", "A_3.VOB"}, "A_1.VOB", 3, ""},
        SplitCase{"StopsAtAGap", {"A_1.VOB", "A_2.VOB", "A_4.VOB"}, "A_1.VOB", 2, ""},
        SplitCase{"StartsInTheMiddle", {"A_1.VOB", "A_2.VOB", "A_3.VOB"}, "A_2.VOB", 2, ""},
        SplitCase{"NineIsLast", {"A_9.VOB", "A_10.VOB", "A_1.VOB"}, "A_9.VOB", 1, ""},
        SplitCase{"ZeroIsAlone", {"A_0.VOB", "A_1.VOB", "A_2.VOB"}, "A_0.VOB", 1, ""},
        SplitCase{"LetterIsAlone", {"A_X.VOB", "A_1.VOB"}, "A_X.VOB", 1, ""},
        SplitCase{"NextExtensionUpperCase", {"A_1.vob", "A_2.VOB", "A_3.VOB"}, "A_1.vob", 3, ""},
        SplitCase{"LowerCaseSeries", {"vts_01_1.vob", "vts_01_2.vob", "vts_01_3.vob"}, "vts_01_1.vob", 3, ""},
        SplitCase{"AnyCaseOfNameAndExtension",
                  {"vts_01_1.vob", "VTS_01_2.Vob", "Vts_01_3.VOB"},
                  "vts_01_1.vob",
                  3,
                  ""},
        SplitCase{"TheSameCaseFirst", {"A_1.vob", "a_2.vob", "A_2.vob", "A_2.VOB"}, "A_1.vob", 2, "A_2.vob"},
        SplitCase{"ThenUpperCaseExtension", {"A_1.vob", "a_2.vob", "A_2.VOB"}, "A_1.vob", 2, "A_2.VOB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Plays the opened source to its end with a picture written every 1000th (so hardly any); returns
// the number of pictures.
int PicturesToTheEnd(EngineHarness& h)
{
    h.doc->m_bOutBMP = TRUE;
    h.doc->m_info.m_nPerFile = 1000;
    h.Play();
    EXPECT_TRUE(h.host.errorBoxes.empty());
    return h.view->FrameCount();
}

TEST(OpenSource, ALowerCaseSeriesGivesAllItsPictures)
{
    EngineHarness h;
    const fs::path dir = h.temp / "dvd";
    fs::create_directories(dir);
    // The links have lower-case names but point at the upper-case fixture parts.
    for (const char* n : {"1", "2", "3"})
        fs::create_symlink(Fixture(std::string("dvd/VTS_01_") + n + ".VOB"),
                           dir / (std::string("vts_01_") + n + ".vob"));
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const int whole = PicturesToTheEnd(h);
    // The count must be large enough that matching it shows all three parts were decoded, not just
    // the first.
    ASSERT_GT(whole, 150);
    ASSERT_EQ(h.view->OpenSource((dir / "vts_01_1.vob").wstring()), 0);
    EXPECT_EQ(PicturesToTheEnd(h), whole);
}

TEST(OpenSource, AMissingPathLeavesTheOpenSourceAsItWas)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const std::uint64_t length = h.view->Decoder().GetStatus()->streamLength;
    // OpenSource returns 1 for a missing path. The checks below show the document and the decoder
    // still hold whole.vob.
    EXPECT_EQ(h.view->OpenSource((h.temp / "nothing.vob").wstring()), 1);
    EXPECT_EQ(h.doc->m_strSource, WFixture("dvd/whole.vob"));
    EXPECT_EQ(h.view->Decoder().GetFileCount(), 1);
    EXPECT_EQ(h.view->Decoder().GetStatus()->streamLength, length);
    // Moving to the start decodes one picture, which proves the old source is still live.
    h.view->OnMoveToStart();
    EXPECT_EQ(h.view->FrameCount(), 1) << "the source still decodes";
}

class NoVideo : public ::testing::TestWithParam<const char*>
{
};

TEST_P(NoVideo, IsClosedAgainAtOnce)
{
    EngineHarness h;
    // A working source is opened first, so the checks below show that the failed open also closed
    // it.
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    EXPECT_EQ(h.Open(GetParam()), 1);
    EXPECT_FALSE(h.doc->IsSourceOpen());
    EXPECT_EQ(h.view->Decoder().GetFileCount(), 0);
    EXPECT_EQ(h.view->Position(), CVistrelView::kNoPosition);
    EXPECT_EQ(h.host.title, L"Vistrel");
    EXPECT_EQ(h.host.lastSlider.rangeMax, 0);
}

// A .vob file the decoder does not take as MPEG, and an AC3 file with sound only.
INSTANTIATE_TEST_SUITE_P(Source, NoVideo, ::testing::Values("notmpeg.vob", "ac3/stereo_48000.ac3"));

TEST(OpenFileList, ListsInOrderAndAnEmptyListCloses)
{
    EngineHarness h;
    const std::vector<std::wstring> list = {WFixture("dvd/VTS_01_2.VOB"), WFixture("dvd/VTS_01_3.VOB")};
    // The list is kept in the given order. The title is the first file's stem and the document's
    // source is the first entry.
    ASSERT_EQ(h.view->OpenFileList(list), 0);
    EXPECT_EQ(h.view->Decoder().GetFileCount(), 2);
    EXPECT_EQ(h.view->Decoder().GetFileName(1), list[1]);
    EXPECT_EQ(h.host.title, L"VTS_01_2");
    EXPECT_EQ(h.doc->m_strSource, list[0]);

    // An empty list returns -5 and closes the source that was open.
    EXPECT_EQ(h.view->OpenFileList({}), -5);
    EXPECT_FALSE(h.doc->IsSourceOpen());
    EXPECT_EQ(h.host.title, L"Vistrel");

    // A list holding a missing path also returns -5 and leaves nothing open, even though its first
    // entry exists.
    EXPECT_EQ(h.view->OpenFileList({WFixture("noaudio.mpg"), (h.temp / "gone.mpg").wstring()}), -5);
    EXPECT_FALSE(h.doc->IsSourceOpen());
}

TEST(CloseSource, ALargerPictureAfterASmallerOneIsFilteredWithinItsBuffers)
{
    // The work buffers of a 352x240 source must not serve the first picture of a 720x480 one.
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    // Both filters are set on the 352x240 source, so their buffers exist at that size before the
    // larger source opens.
    h.view->Filter().SetLumiParam(50, 10);
    h.view->OnCommand(cmd::kInterlaceNo + 3);
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    // 480 × 720 × 3 = 1,036,800 bytes, one 720x480 picture at three bytes a pixel.
    EXPECT_EQ(h.view->LumiBuffer().GetCount(), 480 * 720 * 3);
    EXPECT_EQ(h.view->InterlaceBuffer().GetCount(), 480 * 720 * 3);
}

} // namespace
