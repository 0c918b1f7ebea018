#include "AviTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

void UsePrivateSettingsStore()
{
    const std::string dir = std::string(VISTREL_TEST_TMP) + "/config";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
}

BITMAPINFOHEADER FrameHeader(int width, int height, int bits)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = width;
    bi.biHeight = height;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(bits);
    bi.biCompression = BI_RGB;
    bi.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
    return bi;
}

std::vector<BYTE> MakeFrame(const BITMAPINFOHEADER& bi, int number)
{
    std::vector<BYTE> bits(bi.biSizeImage);
    const int stride = static_cast<int>(bi.biSizeImage) / bi.biHeight;
    const int bytes = bi.biBitCount / 8;
    for (int y = 0; y < bi.biHeight; ++y)
        for (int x = 0; x < bi.biWidth; ++x) {
            BYTE* p = &bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytes];
            p[0] = static_cast<BYTE>(x * 2 + number * 7);
            p[1] = static_cast<BYTE>(y * 3 + number * 3);
            p[2] = static_cast<BYTE>(((x / 16 + y / 16 + number) & 1) ? 220 : 30);
        }
    return bits;
}

int WriteAvi(const std::string& path, const AviRun& run)
{
    ScriptedChooser chooser;
    if (run.audio == AudioKind::Mp3)
        chooser.Want(WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 16000);
    else
        chooser.Want(WAVE_FORMAT_PCM, 48000, 2, 16);
    CEncAVI2 avi;
    avi.GetSetting().m_fccHandler = run.handler;
    avi.GetSetting().m_nKeyFrame = run.keyFrame;
    avi.GetSetting().m_nDataRate = run.dataRate;
    const BITMAPINFOHEADER bi = FrameHeader(run.width, run.height);
    int r = avi.Open(ToWide(path).c_str(), &bi, run.rate);
    if (r != 0)
        return r;
    if (run.audio != AudioKind::None) {
        avi.SetAudioInput(48000, 16, 2);
        if ((r = avi.ChooseAudioFormat(nullptr)) != 0 || (r = avi.CreateAudioStream()) != 0)
            return r;
        const int frames = static_cast<int>(run.audioSeconds * 48000);
        const std::vector<short> pcm = StereoTone(48000, frames);
        for (int at = 0; at < frames; at += 1152) {
            const int n = std::min(1152, frames - at);
            if ((r = avi.WriteAudio(reinterpret_cast<const BYTE*>(&pcm[static_cast<std::size_t>(at) * 2]),
                                    n * 4)) != 0)
                return r;
        }
    }
    for (int i = 0; i < run.frames; ++i) {
        const std::vector<BYTE> frame = MakeFrame(bi, i);
        if ((r = avi.WriteFrame(frame.data())) != 0)
            return r;
    }
    avi.Close();
    return 0;
}
