#include "OutputChoices.h"

#include "PrxText.h"
#include "avi/EncAVI2.h"

#include <gtest/gtest.h>

namespace
{

std::wstring WritePrx(const fs::path& path, bool twoPass)
{
    PrxStream video;
    video.bitrate = 600000;
    video.vbrEnabled = twoPass ? 1 : 0;
    video.width = 320;
    video.height = 240;
    PrxStream audio;
    audio.video = false;
    audio.bitrate = 64000;
    audio.sampleRate = 44100;
    EXPECT_TRUE(WriteUtf16File(path.string(), MakePrxText({audio, video})));
    return path.wstring();
}

} // namespace

void UseMjpg(EngineHarness& h)
{
    h.view->Avi().GetSetting().m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
    h.view->Avi().GetSetting().m_nQuality = 80;
}

void UseWmvPrx(EngineHarness& h, bool twoPass)
{
    h.doc->m_bOutWMV = TRUE;
    h.doc->m_info.m_wmv.kind = 3;
    h.doc->m_info.m_wmv.twoPass = twoPass ? 1 : 0;
    h.doc->m_info.m_wmv.prx = WritePrx(h.temp / "test.prx", twoPass);
}
