// acmFormatChoose through an installed chooser.
#include "AcmApi.h"
#include "AcmChooser.h"
#include "AcmFormatIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

class Fixed : public IAcmFormatChooserUi
{
  public:
    explicit Fixed(int pick) : m_pick(pick) { AcmSetFormatChooserUi(this); }
    ~Fixed() override { AcmSetFormatChooserUi(nullptr); }
    int Choose(void*, const std::wstring&, const std::vector<AcmFormatChoice>& formats, int initial) override
    {
        lastInitial = initial;
        return m_pick == -2 ? initial : (m_pick < static_cast<int>(formats.size()) ? m_pick : -1);
    }
    int lastInitial = -3;

  private:
    int m_pick;
};

ACMFORMATCHOOSE Request(std::vector<BYTE>& block, DWORD size)
{
    block.assign(size, 0);
    ACMFORMATCHOOSE c{};
    c.cbStruct = sizeof c;
    c.pwfx = reinterpret_cast<WAVEFORMATEX*>(block.data());
    c.cbwfx = size;
    return c;
}

TEST(AcmChooser, StartsOnTheGivenFormatAndReturnsTheChoice)
{
    Fixed keep(-2); // answers with the start format
    std::vector<BYTE> block;
    ACMFORMATCHOOSE c = Request(block, 64);
    *c.pwfx = AcmMakePcm(44100, 8, 1);
    c.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
    ASSERT_EQ(acmFormatChoose(&c), MMSYSERR_NOERROR);
    EXPECT_EQ(keep.lastInitial, IndexOf(WAVE_FORMAT_PCM, 44100, 1, 8));
    EXPECT_EQ(c.pwfx->nSamplesPerSec, 44100u);
    EXPECT_EQ(std::wstring(c.szFormatTag), L"PCM");
    EXPECT_EQ(std::wstring(c.szFormat), L"44100 Hz, 8 Bit, Mono");

    c.fdwStyle = 0;
    ASSERT_EQ(acmFormatChoose(&c), ACMERR_CANCELED)
        << "no start format: the fixed chooser has nothing to keep";
}

TEST(AcmChooser, CancelAndTooSmallBlock)
{
    Fixed cancel(-1);
    std::vector<BYTE> block;
    ACMFORMATCHOOSE c = Request(block, 64);
    EXPECT_EQ(acmFormatChoose(&c), ACMERR_CANCELED);

    int msAdpcm = -1;
    const auto& all = AcmInstalledFormats();
    for (std::size_t i = 0; i < all.size() && msAdpcm < 0; ++i)
        if (reinterpret_cast<const WAVEFORMATEX*>(all[i].format.data())->wFormatTag == WAVE_FORMAT_ADPCM)
            msAdpcm = static_cast<int>(i);
    ASSERT_GE(msAdpcm, 0);
    Fixed pick(msAdpcm);
    c = Request(block, 20); // MS ADPCM needs 50 bytes
    EXPECT_EQ(acmFormatChoose(&c), ACMERR_NOTPOSSIBLE);
    c.cbStruct = 4;
    EXPECT_EQ(acmFormatChoose(&c), MMSYSERR_INVALPARAM);
}

} // namespace
