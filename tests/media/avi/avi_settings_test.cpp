// Stored AVI settings that are corrupt, foreign or unknown: the writer falls back to its defaults
// and keeps working; a valid compressor state from the configuration dialog reaches the file.
#include "AviTestKit.h"
#include "RegPos.h"
#include "RegValue.h"
#include "VfwDialogs.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

std::string SettingsKey()
{
    return "Software\\" + ReadRegPos() + "\\AviVideoSettings";
}

void StoreBinary(const char* name, const std::vector<BYTE>& bytes)
{
    ASSERT_TRUE(
        RegWriteBinary(HKEY_CURRENT_USER, SettingsKey(), name, bytes.data(), static_cast<int>(bytes.size())));
}

std::vector<BYTE> ReadBinary(const char* name)
{
    int length = 0;
    auto bytes = RegReadBinary(HKEY_CURRENT_USER, SettingsKey(), name, &length);
    return bytes ? std::vector<BYTE>(bytes.get(), bytes.get() + length) : std::vector<BYTE>();
}

std::vector<BYTE> FormatBytes(WORD tag, WORD channels, WORD cbSize, std::size_t stored)
{
    WAVEFORMATEX wfx = AcmMakePcm(48000, 16, channels);
    wfx.wFormatTag = tag;
    wfx.cbSize = cbSize;
    std::vector<BYTE> bytes(stored, 0);
    std::memcpy(bytes.data(), &wfx, std::min(stored, sizeof wfx));
    return bytes;
}

// Writes a short file with PCM audio passed through; the writer must not need any stored choice.
void WriteWithAudio(CEncAVI2& avi, const std::string& path)
{
    const BITMAPINFOHEADER bi = FrameHeader(64, 48);
    ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 250000), 0);
    avi.SetAudioInput(48000, 16, 2);
    ASSERT_EQ(avi.CreateAudioStream(), 0);
    const std::vector<short> pcm = StereoTone(48000, 4800);
    ASSERT_EQ(avi.WriteAudio(reinterpret_cast<const BYTE*>(pcm.data()), 4800 * 4), 0);
    for (int i = 0; i < 5; ++i) {
        const std::vector<BYTE> frame = MakeFrame(bi, i);
        ASSERT_EQ(avi.WriteFrame(frame.data()), 0);
    }
    avi.Close();
    EXPECT_EQ(ProbePacketFlags(path, "v:0").size(), 5u);
}

TEST(AviStoredSettings, CorruptAudioCodecIsForgotten)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"extra bytes cut short", FormatBytes(WAVE_FORMAT_MPEGLAYER3, 2, 200, 30)},
        {"unknown tag", FormatBytes(0x1234, 2, 0, 18)},
        {"five channels", FormatBytes(WAVE_FORMAT_MPEGLAYER3, 5, 12, 30)},
        {"shorter than a format", FormatBytes(WAVE_FORMAT_PCM, 2, 0, 10)},
        {"zero block alignment",
         [] {
             std::vector<BYTE> b = FormatBytes(WAVE_FORMAT_IMA_ADPCM, 2, 2, 20);
             b[12] = b[13] = 0;
             return b;
         }()},
    };
    const std::string path = TestFolder() + "/audio.avi";
    for (const Case& c : cases) {
        StoreBinary("AudioCodec", c.bytes);
        CEncAVI2 avi;
        EXPECT_EQ(avi.GetSetting().GetAudioFormat(), nullptr) << c.name;
        WriteWithAudio(avi, path);
        EXPECT_EQ(ProbeStream(path, "a:0", "codec_name").at("codec_name"), "pcm_s16le") << c.name;
    }
}

TEST(AviStoredSettings, UnknownHandlerFallsBackToUncompressed)
{
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, SettingsKey(), "handler", static_cast<int>(FourCC("ZZZZ"))));
    CEncAVI2 avi;
    EXPECT_EQ(avi.GetSetting().m_fccHandler, FourCC("DIB "));
    avi.GetSetting().ClearAudioFormat();
    const std::string path = TestFolder() + "/dib.avi";
    WriteWithAudio(avi, path);
    EXPECT_EQ(ProbeStream(path, "v:0", "codec_name").at("codec_name"), "rawvideo");
}

// A state block the compressor does not recognise leaves it on its defaults; the block is saved
// back exactly as it was.
TEST(AviStoredSettings, ForeignOrCorruptStateIsKeptButNotUsed)
{
    HIC mjpg = ICOpen(ICTYPE_VIDEO, FourCC("MJPG"), ICMODE_COMPRESS);
    ASSERT_NE(mjpg, nullptr);
    std::vector<BYTE> mjpgState(static_cast<std::size_t>(ICSendMessage(mjpg, ICM_GETSTATE, 0, 0)));
    ASSERT_EQ(ICSendMessage(mjpg, ICM_GETSTATE, reinterpret_cast<std::intptr_t>(mjpgState.data()),
                            static_cast<std::intptr_t>(mjpgState.size())),
              ICERR_OK);
    ICClose(mjpg);
    std::vector<BYTE> outOfRange = mjpgState;
    outOfRange[12] = 9; // a choice the field does not have

    struct Case {
        const char* name;
        FOURCC handler;
        std::vector<BYTE> state;
    };
    const Case cases[] = {
        {"another compressor's block", FourCC("FMP4"), mjpgState},
        {"block of another size", FourCC("MJPG"), {1, 2, 3, 4, 5, 6, 7}},
        {"choice out of range", FourCC("MJPG"), outOfRange},
    };
    const std::string path = TestFolder() + "/state.avi";
    for (const Case& c : cases) {
        ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, SettingsKey(), "handler", static_cast<int>(c.handler)));
        StoreBinary("AviCodec", c.state);
        {
            CEncAVI2 avi;
            ASSERT_EQ(avi.GetSetting().m_fccHandler, c.handler);
            avi.GetSetting().ClearAudioFormat();
            WriteWithAudio(avi, path);
        }
        EXPECT_EQ(ReadBinary("AviCodec"), c.state) << c.name;
        EXPECT_EQ(ProbeStream(path, "v:0", "pix_fmt").at("pix_fmt"),
                  c.handler == FourCC("MJPG") ? "yuvj420p" : "yuv420p")
            << c.name;
    }
}

// The configuration dialog's choice travels as the state block into the next file.
class PickSecondChoice : public IVfwCompressorDialogUi
{
  public:
    PickSecondChoice() { VfwSetCompressorDialogUi(this); }
    ~PickSecondChoice() override { VfwSetCompressorDialogUi(nullptr); }
    bool Configure(void*, const std::string&, std::vector<VfwConfigField>& fields) override
    {
        fields[0].value = 1;
        return true;
    }
    void About(void*, const std::string&, const std::string&) override {}
};

TEST(AviStoredSettings, ConfiguredStateReachesTheFile)
{
    PickSecondChoice dialog;
    HIC hic = ICOpen(ICTYPE_VIDEO, FourCC("MJPG"), ICMODE_COMPRESS);
    ASSERT_NE(hic, nullptr);
    ASSERT_EQ(ICSendMessage(hic, ICM_CONFIGURE, 0, 0), ICERR_OK);
    std::vector<BYTE> state(static_cast<std::size_t>(ICSendMessage(hic, ICM_GETSTATE, 0, 0)));
    ICSendMessage(hic, ICM_GETSTATE, reinterpret_cast<std::intptr_t>(state.data()),
                  static_cast<std::intptr_t>(state.size()));
    ICClose(hic);

    CEncAVI2 avi;
    avi.GetSetting().m_fccHandler = FourCC("MJPG");
    avi.GetSetting().SetState(state.data(), static_cast<int>(state.size()));
    avi.GetSetting().ClearAudioFormat();
    const std::string path = TestFolder() + "/422.avi";
    WriteWithAudio(avi, path);
    EXPECT_EQ(ProbeStream(path, "v:0", "pix_fmt").at("pix_fmt"), "yuvj422p");
}

TEST(AviStoredSettings, JunkSideFilesFallBack)
{
    const std::string dir = TestFolder();
    {
        std::ofstream junk(dir + "/junk.bin", std::ios::binary);
        for (int i = 0; i < 300; ++i)
            junk.put(static_cast<char>(i * 37 + 11));
    }
    CEncAVI2 avi;
    avi.GetSetting().m_fccHandler = FourCC("FMP4");
    ASSERT_TRUE(avi.GetSetting().LoadStateFile(ToWide(dir + "/junk.bin")));
    ASSERT_TRUE(avi.GetSetting().LoadAudioFormatFile(ToWide(dir + "/junk.bin")));
    WriteWithAudio(avi, dir + "/side.avi");
    EXPECT_EQ(ProbeStream(dir + "/side.avi", "a:0", "codec_name").at("codec_name"), "pcm_s16le");
}

} // namespace
