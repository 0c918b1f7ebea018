// Real streams from ffmpeg's AC-3 encoder: a distinct tone in every channel must come out on each side
// at the level of the mix table, with distortion and noise below a bound, for every channel layout
// the encoder takes, at 48, 44.1 and 32 kHz, with coupling on and off; 2/0 streams also match
// ffmpeg's own decoder. The encoder writes neither 1+1 nor 2/2 with LFE; the mixdown suite covers
// those on frames built there.
#include "FrameDriver.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace
{

using namespace aurivox_test;

const std::string& StreamDir()
{
    static std::once_flag once;
    static const std::string dir = AURIVOX_STREAM_DIR;
    std::call_once(once, [] {
        const std::string command = std::string(AURIVOX_STREAM_SCRIPT) + " " + dir;
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("could not make the stream fixtures");
    });
    return dir;
}

const std::map<std::string, double> kToneHz = {{"FL", 1000}, {"FR", 1500}, {"FC", 2000}, {"LFE", 250},
                                               {"BL", 2500}, {"BR", 3000}, {"BC", 2500}};

struct Layout {
    const char* name;
    int acmod;
    int lfeon;
    std::vector<std::string> channels;
};

const Layout kLayouts[] = {
    {"mono", 1, 0, {"FC"}},
    {"stereo", 2, 0, {"FL", "FR"}},
    {"3_0", 3, 0, {"FL", "FR", "FC"}},
    {"2_1back", 4, 0, {"FL", "FR", "BC"}},
    {"4_0", 5, 0, {"FL", "FR", "FC", "BC"}},
    {"quad", 6, 0, {"FL", "FR", "BL", "BR"}},
    {"5_0", 7, 0, {"FL", "FR", "FC", "BL", "BR"}},
    {"mono_lfe", 1, 1, {"FC", "LFE"}},
    {"2_1", 2, 1, {"FL", "FR", "LFE"}},
    {"2_1back_lfe", 4, 1, {"FL", "FR", "LFE", "BC"}},
    {"3_1", 3, 1, {"FL", "FR", "FC", "LFE"}},
    {"4_1", 5, 1, {"FL", "FR", "FC", "LFE", "BC"}},
    {"5_1", 7, 1, {"FL", "FR", "FC", "LFE", "BL", "BR"}},
};

// Left and right gain of a channel, from the mix table and the stream's own mix level codes.
std::pair<double, double> Gains(const std::string& ch, int acmod, const aurivox::Bsi& bsi)
{
    const double k = 0.4143;
    const double centre[4] = {0.2928, 0.2468, 0.2071, 0.2468};
    const double surround[4] = {0.2928, 0.2071, 0.0, 0.2071};
    const double cl = centre[bsi.cmixlev];
    const double sl = surround[bsi.surmixlev];
    if (acmod == 1)
        return ch == "FC" ? std::pair{0.7071, 0.7071} : std::pair{0.0, 0.0};
    if (acmod == 2)
        return ch == "FL" ? std::pair{1.0, 0.0} : ch == "FR" ? std::pair{0.0, 1.0} : std::pair{0.0, 0.0};
    if (ch == "FL")
        return {k, 0.0};
    if (ch == "FR")
        return {0.0, k};
    if (ch == "FC")
        return {cl, cl};
    if (ch == "BC")
        return {sl, sl};
    if (ch == "BL")
        return {sl, 0.0};
    if (ch == "BR")
        return {0.0, sl};
    return acmod == 7 ? std::pair{k, k} : std::pair{0.0, 0.0}; // LFE: only 3/2 mixes it
}

struct Measured {
    std::vector<int16_t> pcm;
    aurivox::Bsi bsi;
    bool coupling;
};

Measured DecodeStream(const std::string& path)
{
    auto d = NewDecoder();
    Measured m;
    m.pcm = DecodeAll(*d, ReadFile(path), 4096);
    m.bsi = d->bsi;
    m.coupling = d->blk.cplinu;
    return m;
}

// Bound on distortion and noise (residual after the expected tones, relative to the side's level).
// Measured worst: -75 dB without a mixed LFE; -46 dB where 3/2 mixes the LFE in, whose coding by
// ffmpeg's encoder is itself only about -42 dB clean (its own decoder shows the same). A wrong table
// entry, a lost block or a misplaced channel lands far above either bound.
double ResidualBound(const Layout& layout)
{
    return layout.acmod == 7 && layout.lfeon ? -40.0 : -65.0;
}

// Checks levels and distortion of one decoded tone stream; returns the worst residual in dB.
double CheckTones(const Measured& m, const Layout& layout, double rate)
{
    EXPECT_EQ(m.bsi.acmod, layout.acmod);
    EXPECT_EQ(m.bsi.lfeon, layout.lfeon);
    const size_t first = static_cast<size_t>(rate / 4);
    const size_t count = static_cast<size_t>(rate / 2);
    double worst = -1000;
    for (int side = 0; side < 2; ++side) {
        const auto x = Side(m.pcm, side, first, count);
        EXPECT_EQ(x.size(), count);
        std::vector<double> present;
        for (const std::string& ch : layout.channels) {
            const auto [gl, gr] = Gains(ch, layout.acmod, m.bsi);
            const double expected = 0.5 * (side == 0 ? gl : gr);
            const double hz = kToneHz.at(ch);
            const double got = MeasureTone(x, hz, rate).amplitude;
            EXPECT_NEAR(got, expected, 0.01 * expected + 2e-4) << ch << " on side " << side;
            if (expected > 0)
                present.push_back(hz);
        }
        if (!present.empty())
            worst = std::max(worst, ResidualDb(x, present, rate));
    }
    return worst;
}

struct StreamCase {
    int layout;
    int rate;
};

class ToneStreams : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P(ToneStreams, EveryChannelAtItsMixLevelWithLowDistortion)
{
    const Layout& layout = kLayouts[GetParam().layout];
    const int rate = GetParam().rate;
    const auto m = DecodeStream(StreamDir() + "/" + layout.name + "_" + std::to_string(rate) + ".ac3");
    const double residual = CheckTones(m, layout, rate);
    RecordProperty("residual_db", std::to_string(residual));
    EXPECT_LT(residual, ResidualBound(layout));
}

std::vector<StreamCase> AllStreams()
{
    std::vector<StreamCase> cases;
    for (int l = 0; l < static_cast<int>(std::size(kLayouts)); ++l)
        for (int rate : {48000, 44100, 32000})
            cases.push_back({l, rate});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToneStreams, ::testing::ValuesIn(AllStreams()), [](const auto& info) {
    return std::string(kLayouts[info.param.layout].name) + "_" + std::to_string(info.param.rate);
});

class Coupling : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};

TEST_P(Coupling, OnAndOffDecodeToTheSameLevels)
{
    const auto [layoutIndex, on] = GetParam();
    const Layout& layout = kLayouts[layoutIndex];
    const auto m = DecodeStream(StreamDir() + "/" + layout.name + "_cpl" + (on ? "1" : "0") + "_48000.ac3");
    EXPECT_EQ(m.coupling, on);
    const double residual = CheckTones(m, layout, 48000);
    RecordProperty("residual_db", std::to_string(residual));
    EXPECT_LT(residual, ResidualBound(layout));
}

INSTANTIATE_TEST_SUITE_P(StereoAnd51, Coupling,
                         ::testing::Combine(::testing::Values(1, 12), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(kLayouts[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) ? "_on" : "_off");
                         });

TEST(FullScale, LeftChannelAloneInThreeTwoGivesTheFrontMixLevel)
{
    const auto m = DecodeStream(StreamDir() + "/5_0_left_full_48000.ac3");
    ASSERT_EQ(m.bsi.acmod, 7);
    const auto left = Side(m.pcm, 0, 12000, 24000);
    const auto right = Side(m.pcm, 1, 12000, 24000);
    const double level = MeasureTone(left, 1000, 48000).amplitude;
    double peak = 0;
    for (double v : left)
        peak = std::max(peak, std::fabs(v));
    const double residual = ResidualDb(left, {1000}, 48000);
    RecordProperty("level", std::to_string(level));
    RecordProperty("peak", std::to_string(peak));
    RecordProperty("residual_db", std::to_string(residual));
    EXPECT_NEAR(level, 0.4143, 0.002);
    EXPECT_NEAR(peak, 0.4143, 0.003);
    EXPECT_LT(MeasureTone(right, 1000, 48000).amplitude, 1e-3);
    EXPECT_LT(residual, -65.0);
}

std::vector<int16_t> FfmpegDecode(const std::string& path)
{
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -i '" + path + "' -f s16le -";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<int16_t> pcm;
    if (!pipe)
        return pcm;
    int16_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, sizeof buffer[0], std::size(buffer), pipe)) > 0)
        pcm.insert(pcm.end(), buffer, buffer + got);
    pclose(pipe);
    return pcm;
}

class AgainstFfmpeg : public ::testing::TestWithParam<std::string>
{
};

TEST_P(AgainstFfmpeg, TwoChannelStreamsMatchAnotherDecoder)
{
    const std::string path =
        GetParam().rfind("ac3/", 0) == 0 ? FixturePath(GetParam()) : StreamDir() + "/" + GetParam();
    const auto ours = DecodeStream(path).pcm;
    const auto theirs = FfmpegDecode(path);
    ASSERT_EQ(ours.size(), theirs.size());
    double signal = 0;
    double error = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        signal += double(theirs[i]) * theirs[i];
        error += double(ours[i] - theirs[i]) * (ours[i] - theirs[i]);
    }
    const double snr = 10 * std::log10(signal / std::max(error, 1.0));
    RecordProperty("snr_db", std::to_string(snr));
    // Measured 74-86 dB: the decoders differ only in float precision and dither.
    EXPECT_GT(snr, 65.0);
}

INSTANTIATE_TEST_SUITE_P(Streams, AgainstFfmpeg,
                         ::testing::Values("ac3/stereo_48000.ac3", "ac3/stereo_44100.ac3",
                                           "ac3/stereo_32000.ac3", "stereo_cpl0_48000.ac3",
                                           "stereo_cpl1_48000.ac3", "stereo_32000.ac3"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
