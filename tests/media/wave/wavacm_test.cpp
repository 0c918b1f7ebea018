// CWavACM on its own: the stage decision, block handling and the sink contract.
#include "ChooserScript.h"
#include "Tone.h"
#include "wave/WavACM.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

struct Collect {
    std::vector<BYTE> bytes;
    int calls = 0;
    bool fail = false;
};

int CollectSink(const BYTE* data, int bytes, void* context)
{
    auto* c = static_cast<Collect*>(context);
    ++c->calls;
    if (c->fail)
        return -1;
    c->bytes.insert(c->bytes.end(), data, data + bytes);
    return bytes;
}

WAVEFORMATEX Pcm(DWORD rate, WORD bits, WORD channels)
{
    return AcmMakePcm(rate, bits, channels);
}

const WAVEFORMATEX* Installed(WORD tag, DWORD rate, WORD channels)
{
    for (const AcmFormatChoice& f : AcmInstalledFormats()) {
        const auto* w = reinterpret_cast<const WAVEFORMATEX*>(f.format.data());
        if (w->wFormatTag == tag && w->nSamplesPerSec == rate && w->nChannels == channels)
            return w;
    }
    return nullptr;
}

struct StageCase {
    const char* name;
    WAVEFORMATEX dest;
    bool keepsDest;
    bool main;
    bool two;
    int chunkSize;
};

TEST(WavACM, StageDecision)
{
    const WAVEFORMATEX* ima48 = Installed(WAVE_FORMAT_IMA_ADPCM, 48000, 2);
    const WAVEFORMATEX* ima22 = Installed(WAVE_FORMAT_IMA_ADPCM, 22050, 1);
    ASSERT_TRUE(ima48 && ima22);
    const StageCase cases[] = {
        {"same pcm: pass-through", Pcm(48000, 16, 2), false, false, false, 16},
        {"pcm other rate: one stage", Pcm(44100, 16, 2), true, true, false, 16},
        {"pcm other width: one stage", Pcm(48000, 8, 2), true, true, false, 16},
        {"codec at input rate: one stage", *ima48, true, true, false, 18 + ima48->cbSize},
        {"codec at other rate: two stages", *ima22, true, true, true, 18 + ima22->cbSize},
    };
    for (const StageCase& c : cases) {
        CWavACM acm;
        acm.SetInputFormat(48000, 16, 2);
        acm.SetDestinationFormat(&c.dest);
        ASSERT_TRUE(acm.Prepare()) << c.name;
        ASSERT_TRUE(acm.OpenStreams()) << c.name;
        EXPECT_EQ(acm.DestinationFormat() != nullptr, c.keepsDest) << c.name;
        EXPECT_EQ(acm.HasMainStream(), c.main) << c.name;
        EXPECT_EQ(acm.TwoStages(), c.two) << c.name;
        EXPECT_EQ(acm.FormatChunkSize(), c.chunkSize) << c.name;
    }
    CWavACM none;
    none.SetInputFormat(48000, 16, 2);
    EXPECT_TRUE(none.Prepare()) << "no destination: PCM passes through";
    EXPECT_EQ(none.OutputFormat(), &none.InputFormat());
}

TEST(WavACM, SmallConvertOnlyFillsTheSourceBlock)
{
    CWavACM acm;
    acm.SetInputFormat(48000, 16, 2);
    acm.SetDestinationFormat(Installed(WAVE_FORMAT_IMA_ADPCM, 48000, 2));
    ASSERT_TRUE(acm.Prepare() && acm.OpenStreams());
    const std::vector<short> pcm = StereoTone(48000, 48000);
    Collect sink;
    EXPECT_EQ(acm.Convert(reinterpret_cast<const BYTE*>(pcm.data()), 400, CollectSink, &sink), 400);
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(acm.Convert(nullptr, 0, CollectSink, &sink), 0) << "a zero-length call changes nothing";
    EXPECT_EQ(acm.InputBytes(), 400);
    // A large call completes whole 12 KiB output blocks, each a whole number of ADPCM blocks.
    EXPECT_EQ(acm.Convert(reinterpret_cast<const BYTE*>(pcm.data()) + 400, 190000, CollectSink, &sink),
              190000);
    EXPECT_GT(sink.calls, 0);
    EXPECT_EQ(sink.bytes.size() % 2048, 0u);
    EXPECT_LE(sink.bytes.size(), 12288u * sink.calls);
    ASSERT_TRUE(acm.Flush(CollectSink, &sink));
    // 190400 bytes = 47600 frames = 23.3 blocks of 2041 frames: 24 blocks in all.
    EXPECT_EQ(sink.bytes.size(), 24u * 2048);
    EXPECT_EQ(acm.OutputBytes(), 24 * 2048);
    EXPECT_EQ(acm.SampleCount(), 24u * 2041);
}

TEST(WavACM, FailingSinkFailsConvertAndFlush)
{
    for (bool codec : {false, true}) {
        CWavACM acm;
        acm.SetInputFormat(48000, 16, 2);
        if (codec)
            acm.SetDestinationFormat(Installed(WAVE_FORMAT_ALAW, 48000, 2));
        ASSERT_TRUE(acm.Prepare() && acm.OpenStreams());
        const std::vector<short> pcm = StereoTone(48000, 20000);
        Collect sink;
        sink.fail = true;
        EXPECT_EQ(acm.Convert(reinterpret_cast<const BYTE*>(pcm.data()), 80000, CollectSink, &sink), -1)
            << codec;
        EXPECT_EQ(acm.OutputBytes(), 0);
        if (codec) {
            ASSERT_EQ(acm.Convert(reinterpret_cast<const BYTE*>(pcm.data()), 400, CollectSink, &sink), 400);
            EXPECT_FALSE(acm.Flush(CollectSink, &sink)) << "the rest cannot be written either";
            EXPECT_EQ(acm.OutputBytes(), 0);
        }
    }
}

TEST(WavACM, DestinationCopiesItsExtraBytesIntoA256ByteBlock)
{
    std::vector<BYTE> big(300, 0xAB);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(big.data());
    *wfx = Pcm(48000, 16, 2);
    wfx->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    wfx->cbSize = 250; // more than a 256-byte block holds: the block is filled, no more
    CWavACM acm;
    acm.SetDestinationFormat(wfx);
    ASSERT_NE(acm.DestinationFormat(), nullptr);
    const BYTE* held = reinterpret_cast<const BYTE*>(acm.DestinationFormat());
    EXPECT_EQ(held[255], 0xAB);
    wfx->cbSize = 2;
    acm.SetDestinationFormat(wfx);
    held = reinterpret_cast<const BYTE*>(acm.DestinationFormat());
    EXPECT_EQ(held[19], 0xAB);
    EXPECT_EQ(held[20], 0) << "bytes beyond 18 + cbSize stay zero";
    acm.SetDestinationFormat(nullptr);
    EXPECT_EQ(acm.DestinationFormat(), nullptr);
}

TEST(WavACM, ChooserTagZeroOrCancelLeavesNoChoice)
{
    ScriptedChooser chooser;
    CWavACM acm;
    acm.SetInputFormat(48000, 16, 2);
    chooser.Want(0, 0, 0);
    EXPECT_FALSE(acm.ChooseFormat(nullptr));
    chooser.Want(WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 16000);
    ASSERT_TRUE(acm.ChooseFormat(nullptr));
    EXPECT_EQ(acm.DestinationFormat()->wFormatTag, WAVE_FORMAT_MPEGLAYER3);
    EXPECT_EQ(acm.DestinationFormat()->cbSize, 12);
}

} // namespace
