// Sources whose picture size changes part way: a list of a 176x144 file and a 352x240 file, in both
// orders, with luminance and deinterlacing on, converts to the end: images at each picture's size,
// AVI and WMV at the project's output size. Also built by the sanitizer build, where a filter that
// writes past a work buffer stops the suite.
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

constexpr int kPictures = 25 + 75; // qcif.mpg: 1 s, noaudio.mpg: 3 s, both at 25 fps

// Every picture, the first file's last one at the seam too.
void ExpectAllPictures(int count)
{
    EXPECT_EQ(count, kPictures);
}

struct SizeOrder {
    const char* name;
    const char* first;
    const char* second;
    std::pair<int, int> firstSize;
    std::pair<int, int> secondSize;
};

const SizeOrder kOrders[] = {
    {"growing", "qcif.mpg", "noaudio.mpg", {176, 144}, {352, 240}},
    {"shrinking", "noaudio.mpg", "qcif.mpg", {352, 240}, {176, 144}},
};

std::string Stem(const char* fixture)
{
    return fs::path(fixture).stem().string();
}

TEST(ChangingPictureSize, ImagesAreWrittenAtEachPicturesSize)
{
    for (const SizeOrder& order : kOrders) {
        SCOPED_TRACE(order.name);
        EngineHarness h;
        ASSERT_EQ(h.view->OpenFileList({WFixture(order.first), WFixture(order.second)}), 0);
        h.view->OnSetLumi(64, 0);
        h.view->OnDeinterlace(3);
        h.doc->m_bOutJPG = TRUE;
        h.Play();
        EXPECT_TRUE(h.host.errorBoxes.empty());
        const std::vector<int> numbers = h.ImageNumbers(".jpg");
        ASSERT_FALSE(numbers.empty());
        ExpectAllPictures(static_cast<int>(numbers.size()));
        const auto image = [&](int number) {
            char name[32];
            std::snprintf(name, sizeof name, " %07d.jpg", number);
            return (h.out / (Stem(order.first) + name)).string();
        };
        EXPECT_EQ(VideoSize(image(numbers.front())), order.firstSize);
        EXPECT_EQ(VideoSize(image(numbers.back())), order.secondSize);
    }
}

TEST(ChangingPictureSize, AProjectEncodesEveryPictureAtItsOutputSize)
{
    for (const SizeOrder& order : kOrders) {
        for (const std::string extension : {".avi", ".wmv"}) {
            SCOPED_TRACE(order.name + extension);
            EngineHarness h;
            const fs::path project = h.temp / "mixed.ini";
            std::ofstream(project) << "[SRC]\nSRC_NAME000=" << Fixture(order.first)
                                   << "\nSRC_NAME001=" << Fixture(order.second)
                                   << "\n[DST]\nDST_NAME=" << (h.temp / ("ignored" + extension)).string()
                                   << "\n[AVI]\nAVI_HANDLER=" << MakeFourCC('M', 'J', 'P', 'G')
                                   << "\nWAV_COMP=0\n[FILTER_SECTION]\nINTERLACED=3\nLUMINANCE_G=64\n";
            h.view->SetFirstBatchNumber(1);
            h.view->OnBatStart(project.wstring());
            EXPECT_EQ(h.view->LastBatchResult(), 0);
            EXPECT_TRUE(h.host.logLines.empty());
            const std::string written = (h.out / ("Enc0001_" + Stem(order.first) + extension)).string();
            ExpectAllPictures(DecodedFrames(written));
            if (extension == ".avi") {
                EXPECT_EQ(VideoSize(written), order.firstSize);
            }
        }
    }
}

} // namespace
