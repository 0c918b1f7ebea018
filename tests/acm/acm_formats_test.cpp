// The format table, suggestions and which pairs a stream accepts.
#include "AcmApi.h"
#include "AcmFormatTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{

const WAVEFORMATEX* AsFormat(const AcmFormatChoice& c)
{
    return reinterpret_cast<const WAVEFORMATEX*>(c.format.data());
}

TEST(AcmFormats, TableHoldsTheTagsTheWritersOffer)
{
    std::set<WORD> tags;
    for (const AcmFormatChoice& c : AcmInstalledFormats())
        tags.insert(AsFormat(c)->wFormatTag);
    for (WORD tag : {WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW,
                     WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_MPEG, WAVE_FORMAT_MPEGLAYER3})
        EXPECT_TRUE(tags.count(tag)) << "tag " << tag;
    DWORD largest = 0;
    ASSERT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
    DWORD seen = 0;
    for (const AcmFormatChoice& c : AcmInstalledFormats())
        seen = std::max<DWORD>(seen, static_cast<DWORD>(c.format.size()));
    EXPECT_EQ(largest, seen);
    EXPECT_EQ(largest, 18u + 32u) << "MS ADPCM with its seven coefficient pairs is the largest";
}

// Every installed format is a record of 18 + cbSize bytes that a stream from its suggested PCM
// accepts, and one second of tone through it comes out in whole blocks of about the promised rate.
TEST(AcmFormats, EveryInstalledFormatConverts)
{
    std::vector<short> tone(96000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<short>(6000 * std::sin(i * 0.05));
    for (const AcmFormatChoice& c : AcmInstalledFormats()) {
        const WAVEFORMATEX* dst = AsFormat(c);
        const std::string name = c.tagName + " " + c.details;
        ASSERT_EQ(c.format.size(), AcmFormatBytes(dst)) << name;
        WAVEFORMATEX pcm{};
        pcm.wFormatTag = WAVE_FORMAT_PCM;
        ASSERT_EQ(acmFormatSuggest(nullptr, dst, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG),
                  MMSYSERR_NOERROR)
            << name;
        HACMSTREAM s = nullptr;
        ASSERT_EQ(acmStreamOpen(&s, nullptr, &pcm, dst, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
                  MMSYSERR_NOERROR)
            << name;
        const DWORD srcBytes = pcm.nAvgBytesPerSec; // one second
        std::vector<BYTE> src(srcBytes);
        for (DWORD i = 0; i + 1 < srcBytes; i += 2)
            std::memcpy(&src[i], &tone[(i / 2) % tone.size()], 2);
        std::vector<BYTE> out(dst->nAvgBytesPerSec * 2 + 65536);
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof h;
        h.pbSrc = src.data();
        h.cbSrcLength = srcBytes;
        h.pbDst = out.data();
        h.cbDstLength = static_cast<DWORD>(out.size());
        ASSERT_EQ(acmStreamPrepareHeader(s, &h, 0), MMSYSERR_NOERROR);
        ASSERT_EQ(acmStreamConvert(s, &h, 0), MMSYSERR_NOERROR) << name;
        EXPECT_EQ(h.cbSrcLengthUsed, srcBytes) << name;
        if (dst->nBlockAlign > 1) {
            EXPECT_EQ(h.cbDstLengthUsed % dst->nBlockAlign, 0u) << name;
        }
        // Within 10 % plus two codec frames of a second's worth.
        const double slack = 0.1 * dst->nAvgBytesPerSec +
                             2.0 * 1536 * dst->nAvgBytesPerSec / dst->nSamplesPerSec + dst->nBlockAlign;
        EXPECT_NEAR(double(h.cbDstLengthUsed), double(dst->nAvgBytesPerSec), slack) << name;
        acmStreamUnprepareHeader(s, &h, 0);
        acmStreamClose(s, 0);
    }
}

TEST(AcmFormats, SuggestionsAndRefusedPairs)
{
    const WAVEFORMATEX pcm48 = AcmMakePcm(48000, 16, 2);
    WAVEFORMATEX ima22{};
    for (const AcmFormatChoice& c : AcmInstalledFormats())
        if (AsFormat(c)->wFormatTag == WAVE_FORMAT_IMA_ADPCM && AsFormat(c)->nSamplesPerSec == 22050 &&
            AsFormat(c)->nChannels == 1)
            std::memcpy(&ima22, c.format.data(), sizeof ima22);
    ASSERT_EQ(ima22.wFormatTag, WAVE_FORMAT_IMA_ADPCM);

    WAVEFORMATEX out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    ASSERT_EQ(acmFormatSuggest(nullptr, &ima22, &out, sizeof out, ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    const WAVEFORMATEX expected = AcmMakePcm(22050, 16, 1);
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << "PCM of the codec's rate and channels, 16-bit";

    std::vector<BYTE> mp3(64);
    reinterpret_cast<WAVEFORMATEX*>(mp3.data())->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    ASSERT_EQ(acmFormatSuggest(nullptr, &pcm48, reinterpret_cast<WAVEFORMATEX*>(mp3.data()), 64,
                               ACM_FORMATSUGGESTF_WFORMATTAG),
              MMSYSERR_NOERROR);
    EXPECT_EQ(reinterpret_cast<WAVEFORMATEX*>(mp3.data())->nSamplesPerSec, 48000u);

    struct Refused {
        const char* name;
        WAVEFORMATEX src;
        WAVEFORMATEX dst;
    };
    WAVEFORMATEX pcm24 = AcmMakePcm(48000, 16, 2);
    pcm24.wBitsPerSample = 24;
    pcm24.nBlockAlign = 6;
    WAVEFORMATEX three = AcmMakePcm(48000, 16, 3);
    WAVEFORMATEX unknown = pcm48;
    unknown.wFormatTag = 0x1234;
    WAVEFORMATEX noRate = pcm48;
    noRate.nSamplesPerSec = 0;
    const Refused cases[] = {
        {"24-bit source", pcm24, pcm48},
        {"three channels", three, pcm48},
        {"unknown destination tag", pcm48, unknown},
        {"rate 0", noRate, pcm48},
        {"compressed source", ima22, AcmMakePcm(22050, 16, 1)},
        {"codec at another rate than its source", pcm48, ima22},
    };
    for (const Refused& c : cases) {
        HACMSTREAM s = reinterpret_cast<HACMSTREAM>(1);
        EXPECT_NE(acmStreamOpen(&s, nullptr, &c.src, &c.dst, nullptr, 0, 0, 0), MMSYSERR_NOERROR) << c.name;
        EXPECT_EQ(s, nullptr) << c.name;
    }
}

} // namespace
