// An uncompressed AVI past 4 GB: the file goes on in OpenDML extension chunks and every frame is
// still found by a reader nobody here wrote.
#include "AviTestKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/statvfs.h>

namespace
{

constexpr unsigned long long kGiB = 1ull << 30;

TEST(AviLarge, UncompressedFileOverFourGigabytesPlays)
{
    const std::string dir = TestFolder();
    struct statvfs fs;
    ASSERT_EQ(statvfs(dir.c_str(), &fs), 0);
    const unsigned long long freeBytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    if (freeBytes < 10 * kGiB)
        GTEST_SKIP() << "needs 10 GB free in " << dir << ", has " << freeBytes / kGiB << " GB";

    const BITMAPINFOHEADER bi = FrameHeader(720, 480);
    const int frames = 4300; // 4300 x 1036800 bytes: 4.15 GiB of pictures
    const std::string path = dir + "/large.avi";
    {
        CEncAVI2 avi;
        avi.GetSetting().m_fccHandler = FourCC("DIB ");
        ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 299700), 0);
        std::vector<std::vector<BYTE>> pictures;
        for (int i = 0; i < 8; ++i)
            pictures.push_back(MakeFrame(bi, i));
        for (int i = 0; i < frames; ++i)
            ASSERT_EQ(avi.WriteFrame(pictures[static_cast<std::size_t>(i % 8)].data()), 0) << "frame " << i;
        avi.Close();
    }
    EXPECT_GT(std::filesystem::file_size(path), 4 * kGiB);
    const auto v = ProbeStream(path, "v:0", "codec_name,avg_frame_rate");
    EXPECT_EQ(v.at("codec_name"), "rawvideo");
    EXPECT_EQ(v.at("avg_frame_rate"), "30000/1001");
    const std::string count = RunCommand("ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                                         "stream=nb_read_packets -of default=nw=1:nk=1 '" +
                                         path + "'");
    EXPECT_EQ(std::stoi(count), frames);
    std::filesystem::remove(path);
}

} // namespace
