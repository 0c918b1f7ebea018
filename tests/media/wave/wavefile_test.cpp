// CWaveFileACM end to end: the RIFF layout it writes and what ffprobe reads from it, for PCM and for
// every compressed tag the codec manager offers.
#include "ChooserScript.h"
#include "Probe.h"
#include "TextConv.h"
#include "Tone.h"
#include "wave/WaveFileACM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

struct Chunk {
    std::string id;
    DWORD size;
    std::vector<BYTE> body;
};

struct RiffFile {
    DWORD riffSize = 0;
    std::string form;
    std::vector<Chunk> chunks;
    std::size_t fileSize = 0;
};

DWORD Le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

RiffFile ReadRiff(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    RiffFile f;
    f.fileSize = b.size();
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0)
        return f;
    f.riffSize = Le32(&b[4]);
    f.form.assign(reinterpret_cast<const char*>(&b[8]), 4);
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        Chunk c;
        c.id.assign(reinterpret_cast<const char*>(&b[at]), 4);
        c.size = Le32(&b[at + 4]);
        const std::size_t end = std::min(b.size(), at + 8 + c.size);
        c.body.assign(b.begin() + static_cast<long>(at + 8), b.begin() + static_cast<long>(end));
        f.chunks.push_back(c);
        at += 8 + c.size + (c.size & 1);
    }
    return f;
}

const int kRate = 48000;
const int kChunkFrames = 1152; // what the decoder hands over per audio event

// Writes `frames` of the stereo tone through the writer in decoder-sized chunks.
void WriteTone(CWaveFileACM& wav, int frames)
{
    const std::vector<short> pcm = StereoTone(kRate, frames);
    for (int at = 0; at < frames; at += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - at);
        ASSERT_EQ(wav.Write(reinterpret_cast<const BYTE*>(&pcm[static_cast<std::size_t>(at) * 2]), n * 4),
                  n * 4);
    }
}

struct Conversion {
    const char* name;
    WORD tag;
    DWORD rate;
    WORD channels;
    WORD bits;
    DWORD avgBytes;
    const char* codec;   // as ffprobe names it
    double frameSeconds; // one codec frame: the duration tolerance
};

// 1.5 s of 48 kHz 16-bit stereo into each destination.
const Conversion kConversions[] = {
    {"pcm_same", WAVE_FORMAT_PCM, 48000, 2, 16, 0, "pcm_s16le", 1.0 / 48000},
    {"pcm_rate_width_channels", WAVE_FORMAT_PCM, 22050, 1, 8, 0, "pcm_u8", 1.0 / 22050},
    {"pcm_44100_stereo", WAVE_FORMAT_PCM, 44100, 2, 16, 0, "pcm_s16le", 1.0 / 44100},
    {"ima_adpcm", WAVE_FORMAT_IMA_ADPCM, 48000, 2, 4, 0, "adpcm_ima_wav", 2041.0 / 48000},
    {"ima_adpcm_resampled", WAVE_FORMAT_IMA_ADPCM, 22050, 1, 4, 0, "adpcm_ima_wav", 1017.0 / 22050},
    {"ms_adpcm", WAVE_FORMAT_ADPCM, 48000, 2, 4, 0, "adpcm_ms", 2036.0 / 48000},
    {"alaw", WAVE_FORMAT_ALAW, 8000, 1, 8, 0, "pcm_alaw", 1.0 / 8000},
    {"mulaw", WAVE_FORMAT_MULAW, 48000, 2, 8, 0, "pcm_mulaw", 1.0 / 48000},
    {"mp3", WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 16000, "mp3", 1152.0 / 48000},
    {"mp3_44100", WAVE_FORMAT_MPEGLAYER3, 44100, 2, 0, 16000, "mp3", 1152.0 / 44100},
    {"mp2", WAVE_FORMAT_MPEG, 48000, 2, 0, 24000, "mp2", 1152.0 / 48000},
    {"float", WAVE_FORMAT_IEEE_FLOAT, 48000, 2, 32, 0, "pcm_f32le", 1.0 / 48000},
    {"gsm", WAVE_FORMAT_GSM610, 8000, 1, 0, 0, "gsm_ms", 320.0 / 8000},
    {"ac3", WAVE_FORMAT_DOLBY_AC3, 48000, 2, 0, 24000, "ac3", 1536.0 / 48000},
};

void PrintTo(const Conversion& c, std::ostream* os)
{
    *os << c.name;
}

class WaveConversion : public testing::TestWithParam<Conversion>
{
};

TEST_P(WaveConversion, WritesRiffLayoutThatFfprobeReads)
{
    const Conversion& c = GetParam();
    ScriptedChooser chooser;
    chooser.Want(c.tag, c.rate, c.channels, c.bits, c.avgBytes);
    const std::string path = TestFolder() + "/out.wav";
    const int frames = kRate * 3 / 2;
    {
        CWaveFileACM wav;
        wav.SetInputFormat(kRate, 16, 2);
        ASSERT_TRUE(wav.ChooseFormat(nullptr));
        ASSERT_TRUE(wav.OpenWrite(ToWide(path).c_str()));
        WriteTone(wav, frames);
        wav.Close();
    }
    const RiffFile f = ReadRiff(path);
    ASSERT_EQ(f.form, "WAVE");
    EXPECT_EQ(f.riffSize, f.fileSize - 8);
    ASSERT_EQ(f.chunks.size(), 3u);
    EXPECT_EQ(f.chunks[0].id, "fmt ");
    EXPECT_EQ(f.chunks[1].id, "fact");
    EXPECT_EQ(f.chunks[2].id, "data");
    const auto* fmt = reinterpret_cast<const WAVEFORMATEX*>(f.chunks[0].body.data());
    ASSERT_GE(f.chunks[0].size, 16u);
    EXPECT_EQ(fmt->wFormatTag, c.tag);
    EXPECT_EQ(fmt->nSamplesPerSec, c.rate);
    EXPECT_EQ(fmt->nChannels, c.channels);
    if (c.tag == WAVE_FORMAT_PCM)
        EXPECT_EQ(f.chunks[0].size, 16u);
    else
        EXPECT_EQ(f.chunks[0].size, 18u + fmt->cbSize);
    ASSERT_EQ(f.chunks[1].size, 4u);
    const DWORD fact = Le32(f.chunks[1].body.data());
    EXPECT_EQ(f.chunks[2].size, f.chunks[2].body.size());
    EXPECT_EQ(12 + 8 + f.chunks[0].size + 8 + 4 + 8 + f.chunks[2].size + (f.chunks[2].size & 1), f.fileSize);

    const auto s = ProbeStream(path, "a:0", "codec_name,sample_rate,channels,duration");
    EXPECT_EQ(s.at("codec_name"), c.codec);
    EXPECT_EQ(std::stoul(s.at("sample_rate")), c.rate);
    EXPECT_EQ(std::stoi(s.at("channels")), c.channels);
    const double seconds = frames / double(kRate);
    EXPECT_NEAR(std::stod(s.at("duration")), seconds, c.frameSeconds + 1e-3) << c.name;
    // "fact" counts sample frames at the file's own rate, also when the rate was converted.
    EXPECT_NEAR(double(fact) / c.rate, seconds, c.frameSeconds + 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Tags, WaveConversion, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<Conversion>& i) {
                             return std::string(i.param.name);
                         });

TEST(WaveFile, SameFormatPassesThroughByteForByte)
{
    ScriptedChooser chooser;
    chooser.Want(WAVE_FORMAT_PCM, 48000, 2, 16);
    const std::string path = TestFolder() + "/same.wav";
    const std::vector<short> pcm = StereoTone(kRate, 1000);
    CWaveFileACM wav;
    wav.SetInputFormat(kRate, 16, 2);
    ASSERT_TRUE(wav.ChooseFormat(nullptr));
    EXPECT_EQ(chooser.lastInitial >= 0, true) << "the chooser starts on the input format";
    ASSERT_TRUE(wav.OpenWrite(ToWide(path).c_str()));
    ASSERT_EQ(wav.Write(reinterpret_cast<const BYTE*>(pcm.data()), 4000), 4000);
    wav.Close();
    const RiffFile f = ReadRiff(path);
    ASSERT_EQ(f.chunks.size(), 3u);
    EXPECT_EQ(f.chunks[0].size, 16u);
    EXPECT_EQ(Le32(f.chunks[1].body.data()), 1000u) << "fact = output bytes / 4";
    ASSERT_EQ(f.chunks[2].body.size(), 4000u);
    EXPECT_EQ(std::memcmp(f.chunks[2].body.data(), pcm.data(), 4000), 0);
}

TEST(WaveFile, CloseWithoutWriteLeavesEmptyDataAndZeroFact)
{
    for (WORD tag : {WAVE_FORMAT_PCM, WAVE_FORMAT_IMA_ADPCM}) {
        ScriptedChooser chooser;
        chooser.Want(tag, 48000, 2, tag == WAVE_FORMAT_PCM ? 16 : 4);
        const std::string path = TestFolder() + "/empty" + std::to_string(tag) + ".wav";
        CWaveFileACM wav;
        wav.SetInputFormat(kRate, 16, 2);
        ASSERT_TRUE(wav.ChooseFormat(nullptr));
        ASSERT_TRUE(wav.OpenWrite(ToWide(path).c_str()));
        wav.Close();
        const RiffFile f = ReadRiff(path);
        ASSERT_EQ(f.chunks.size(), 3u) << tag;
        EXPECT_EQ(Le32(f.chunks[1].body.data()), 0u);
        EXPECT_EQ(f.chunks[2].size, 0u);
        EXPECT_EQ(f.riffSize, f.fileSize - 8);
    }
}

// /dev/full takes the open and refuses every byte, as a full disk does.
TEST(WaveFile, AShortWriteIsAFailureNotZeroBytes)
{
    CMMio file;
    ASSERT_TRUE(file.Create(L"/dev/full", 16));
    const std::vector<BYTE> data(1 << 16, 0);
    EXPECT_EQ(file.Write(data.data(), static_cast<int>(data.size())), -1);
    EXPECT_EQ(file.Write(data.data(), 0), 0);
    file.CloseFile();
    EXPECT_EQ(file.Write(data.data(), 4), 0) << "closed: nothing to write to";
}

TEST(WaveFile, CancelledChooserAndRefusedOpens)
{
    ScriptedChooser chooser;
    chooser.Want(0, 0, 0); // cancel
    CWaveFileACM wav;
    wav.SetInputFormat(kRate, 16, 2);
    EXPECT_FALSE(wav.ChooseFormat(nullptr));

    const std::string dir = TestFolder();
    chooser.Want(WAVE_FORMAT_PCM, 48000, 2, 16);
    ASSERT_TRUE(wav.ChooseFormat(nullptr));
    EXPECT_FALSE(wav.OpenWrite(ToWide(dir + "/missing/folder/x.wav").c_str()));
    EXPECT_FALSE(wav.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));

    ASSERT_TRUE(wav.OpenWrite(ToWide(dir + "/a.wav").c_str()));
    EXPECT_FALSE(wav.OpenWrite(ToWide(dir + "/b.wav").c_str())) << "opening while open is refused";
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.wav"));
    wav.Close();
    wav.Close();
    const BYTE byte = 0;
    EXPECT_EQ(wav.Write(&byte, 1), 0) << "writing while closed does nothing";
}

} // namespace
