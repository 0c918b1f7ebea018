// Every error number of the AVI writer, each reached the way a run meets it.
#include "AviTestKit.h"
#include "FileSizeLimit.h"
#include "avi/EncAVI_Comp.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

const BITMAPINFOHEADER kFrame = FrameHeader(160, 120);

std::wstring Out(const std::string& name)
{
    return ToWide(TestFolder() + "/" + name);
}

TEST(AviErrors, OpeningFailures)
{
    struct Case {
        const char* name;
        FOURCC handler;
        BITMAPINFOHEADER frame;
        int rate;
        bool missingFolder;
        int expected;
    };
    const Case cases[] = {
        {"file cannot be created", FourCC("DIB "), kFrame, 250000, true, 2001},
        {"video stream cannot be created (rate 0)", FourCC("DIB "), kFrame, 0, false, 2003},
        {"no such compressor", FourCC("ZZZZ"), kFrame, 250000, false, 2004},
        {"compressor refuses the frame size", FourCC("FMP4"), FrameHeader(16385, 16), 250000, false, 2005},
        {"uncompressed 32-bit frames", FourCC("DIB "), FrameHeader(160, 120, 32), 250000, false, 2201},
    };
    for (const Case& c : cases) {
        CEncAVI2 avi;
        avi.GetSetting().m_fccHandler = c.handler;
        const std::wstring path = c.missingFolder ? Out("missing/folder/x.avi") : Out("x.avi");
        EXPECT_EQ(avi.Open(path.c_str(), &c.frame, c.rate), c.expected) << c.name;
        avi.Close();
    }
}

TEST(AviErrors, OwnCompressionWithoutCompressorFailsToStart)
{
    CEncAVI_Comp avi;
    avi.GetSetting().m_fccHandler = FourCC("DIB ");
    EXPECT_EQ(avi.Open(Out("comp.avi").c_str(), &kFrame, 250000), 2201);
}

TEST(AviErrors, CompressorWithoutDataGives2202)
{
    CEncAVI2 avi;
    avi.GetSetting().m_fccHandler = FourCC("MJPG");
    ASSERT_EQ(avi.Open(Out("nodata.avi").c_str(), &kFrame, 250000), 0);
    EXPECT_TRUE(avi.OwnCompression());
    EXPECT_EQ(avi.WriteFrame(nullptr), 2202);
}

TEST(AviErrors, AudioStreamAfterTheFirstFrameGives2003)
{
    CEncAVI2 avi;
    ASSERT_EQ(avi.Open(Out("late.avi").c_str(), &kFrame, 250000), 0);
    const std::vector<BYTE> frame = MakeFrame(kFrame, 0);
    ASSERT_EQ(avi.WriteFrame(frame.data()), 0);
    avi.GetSetting().ClearAudioFormat();
    avi.SetAudioInput(48000, 16, 2);
    EXPECT_EQ(avi.CreateAudioStream(), 2003);
}

TEST(AviErrors, UnconvertibleAudioGives911)
{
    ScriptedChooser chooser;
    chooser.Want(WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 16000);
    CEncAVI2 avi;
    ASSERT_EQ(avi.Open(Out("acm.avi").c_str(), &kFrame, 250000), 0);
    avi.SetAudioInput(48000, 16, 2);
    ASSERT_EQ(avi.ChooseAudioFormat(nullptr), 0);
    avi.SetAudioInput(48000, 24, 2); // no codec takes 24-bit input
    EXPECT_EQ(avi.CreateAudioStream(), 911);
}

TEST(AviErrorsDeathTest, FullDiskGives2006ForVideoAnd2115ForAudio)
{
    const std::wstring video = Out("video.avi");
    const std::wstring audio = Out("audio.avi");
    EXPECT_EXIT(
        {
            const FileSizeLimit limit(1 << 20);
            CEncAVI2 avi;
            avi.GetSetting().m_fccHandler = FourCC("DIB ");
            int r = avi.Open(video.c_str(), &kFrame, 250000);
            const std::vector<BYTE> frame = MakeFrame(kFrame, 0);
            for (int i = 0; i < 200 && r == 0; ++i)
                r = avi.WriteFrame(frame.data());
            std::_Exit(r == 2006 ? 0 : (r > 0 && r < 256 ? r : 1));
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const FileSizeLimit limit(1 << 20);
            CEncAVI2 avi;
            avi.GetSetting().ClearAudioFormat();
            int r = avi.Open(audio.c_str(), &kFrame, 250000);
            avi.SetAudioInput(48000, 16, 2);
            if (r == 0)
                r = avi.CreateAudioStream();
            const std::vector<short> pcm = StereoTone(48000, 48000);
            for (int i = 0; i < 200 && r == 0; ++i)
                r = avi.WriteAudio(reinterpret_cast<const BYTE*>(pcm.data()), 48000 * 4);
            std::_Exit(r == 2115 ? 0 : (r > 0 && r < 256 ? r : 1));
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
