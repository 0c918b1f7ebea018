// Stream conversions: whole blocks with the block flag, the final conversion, output that waits
// for room, and the size queries the writers size their blocks with.
#include "AcmApi.h"
#include "AcmFormatTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

std::vector<BYTE> Find(WORD tag, DWORD rate, WORD channels, DWORD avg = 0)
{
    for (const AcmFormatChoice& c : AcmInstalledFormats()) {
        const auto* f = reinterpret_cast<const WAVEFORMATEX*>(c.format.data());
        if (f->wFormatTag == tag && f->nSamplesPerSec == rate && f->nChannels == channels &&
            (!avg || f->nAvgBytesPerSec == avg))
            return c.format;
    }
    return {};
}

struct Stream {
    HACMSTREAM h = nullptr;
    ~Stream()
    {
        if (h)
            acmStreamClose(h, 0);
    }
    // Converts and returns the header afterwards.
    ACMSTREAMHEADER Convert(BYTE* src, DWORD srcLen, BYTE* dst, DWORD dstLen, DWORD flags)
    {
        ACMSTREAMHEADER hdr{};
        hdr.cbStruct = sizeof hdr;
        hdr.pbSrc = src;
        hdr.cbSrcLength = srcLen;
        hdr.pbDst = dst;
        hdr.cbDstLength = dstLen;
        EXPECT_EQ(acmStreamPrepareHeader(h, &hdr, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(acmStreamConvert(h, &hdr, flags), MMSYSERR_NOERROR);
        EXPECT_EQ(acmStreamUnprepareHeader(h, &hdr, 0), MMSYSERR_NOERROR);
        return hdr;
    }
};

const WAVEFORMATEX kPcm48 = AcmMakePcm(48000, 16, 2);

TEST(AcmStream, BlockFlagTakesWholeCodecBlocksAndTheLastConversionPads)
{
    const std::vector<BYTE> ima = Find(WAVE_FORMAT_IMA_ADPCM, 48000, 2);
    ASSERT_FALSE(ima.empty());
    const auto* dst = reinterpret_cast<const WAVEFORMATEX*>(ima.data());
    Stream s;
    ASSERT_EQ(acmStreamOpen(&s.h, nullptr, &kPcm48, dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    const DWORD block = 2041 * 4; // source bytes of one 2048-byte block
    std::vector<BYTE> src(block * 3, 0x11), out(8192);
    ACMSTREAMHEADER h =
        s.Convert(src.data(), block + block / 2, out.data(), 8192, ACM_STREAMCONVERTF_BLOCKALIGN);
    EXPECT_EQ(h.cbSrcLengthUsed, block);
    EXPECT_EQ(h.cbDstLengthUsed, 2048u);
    h = s.Convert(src.data(), block / 2, out.data(), 8192, 0);
    EXPECT_EQ(h.cbSrcLengthUsed, block / 2);
    EXPECT_EQ(h.cbDstLengthUsed, 2048u) << "the half block is padded to a whole one";
    h = s.Convert(src.data(), 0, out.data(), 8192, 0);
    EXPECT_EQ(h.cbDstLengthUsed, 0u);
}

TEST(AcmStream, OutputThatDoesNotFitWaitsForTheNextCall)
{
    const WAVEFORMATEX dst = AcmMakePcm(48000, 8, 1);
    Stream s;
    ASSERT_EQ(acmStreamOpen(&s.h, nullptr, &kPcm48, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<short> src(2000);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<short>((i % 2 ? -1 : 1) * 256 * static_cast<int>(i % 100));
    std::vector<BYTE> out(1000), all;
    ACMSTREAMHEADER h =
        s.Convert(reinterpret_cast<BYTE*>(src.data()), 4000, out.data(), 600, ACM_STREAMCONVERTF_BLOCKALIGN);
    EXPECT_EQ(h.cbSrcLengthUsed, 4000u);
    EXPECT_EQ(h.cbDstLengthUsed, 600u);
    all.insert(all.end(), out.begin(), out.begin() + h.cbDstLengthUsed);
    h = s.Convert(nullptr, 0, out.data(), 600, ACM_STREAMCONVERTF_BLOCKALIGN);
    EXPECT_EQ(h.cbDstLengthUsed, 400u);
    all.insert(all.end(), out.begin(), out.begin() + h.cbDstLengthUsed);
    ASSERT_EQ(all.size(), 1000u);
    // Left and right average into one unsigned 8-bit sample, centred on 128.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i], 128, 1) << i;
}

TEST(AcmStream, SizeQueries)
{
    struct Case {
        const char* name;
        std::vector<BYTE> dst;
        DWORD destBytes;
        DWORD expectedSource;
    };
    const WAVEFORMATEX half = AcmMakePcm(24000, 16, 2);
    std::vector<BYTE> halfBytes(sizeof half);
    std::memcpy(halfBytes.data(), &half, sizeof half);
    const std::vector<BYTE> mp3 = Find(WAVE_FORMAT_MPEGLAYER3, 48000, 2, 16000);
    const Case cases[] = {
        {"IMA ADPCM: whole blocks", Find(WAVE_FORMAT_IMA_ADPCM, 48000, 2), 12288, 6 * 2041 * 4},
        {"A-law: a byte a sample", Find(WAVE_FORMAT_ALAW, 48000, 2), 12288, 12288 * 2},
        {"PCM at half the rate", halfBytes, 12288, 12288 * 2},
        // 12288 bytes of 128 kbit/s are 32 frames of 1152; the encoder's 1105-sample start delay
        // stands for no input.
        {"MP3: frames less the start delay", mp3, 12288, (32 * 1152 - 1105) * 4},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.dst.empty()) << c.name;
        Stream s;
        ASSERT_EQ(acmStreamOpen(&s.h, nullptr, &kPcm48, reinterpret_cast<const WAVEFORMATEX*>(c.dst.data()),
                                nullptr, 0, 0, 0),
                  MMSYSERR_NOERROR)
            << c.name;
        DWORD source = 0;
        ASSERT_EQ(acmStreamSize(s.h, c.destBytes, &source, ACM_STREAMSIZEF_DESTINATION), MMSYSERR_NOERROR);
        EXPECT_EQ(source, c.expectedSource) << c.name;
        DWORD dest = 0;
        ASSERT_EQ(acmStreamSize(s.h, source, &dest, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
        EXPECT_LE(dest, c.destBytes + 1152u) << c.name;
    }
    EXPECT_EQ(acmStreamSize(nullptr, 1, nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST(AcmStream, UnpreparedHeaderIsRefused)
{
    Stream s;
    const WAVEFORMATEX dst = AcmMakePcm(44100, 16, 2);
    ASSERT_EQ(acmStreamOpen(&s.h, nullptr, &kPcm48, &dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
    BYTE src[16] = {}, out[64];
    ACMSTREAMHEADER h{};
    h.cbStruct = sizeof h;
    h.pbSrc = src;
    h.cbSrcLength = sizeof src;
    h.pbDst = out;
    h.cbDstLength = sizeof out;
    EXPECT_EQ(acmStreamConvert(s.h, &h, 0), ACMERR_UNPREPARED);
    EXPECT_EQ(acmStreamUnprepareHeader(s.h, &h, 0), ACMERR_UNPREPARED);
}

} // namespace
