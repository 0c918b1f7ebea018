#include "Streams.h"

#include "FrameDriver.h"
#include "Tables.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace aurivox_test
{

std::unique_ptr<aurivox::Decoder> NewDecoder()
{
    auto d = std::make_unique<aurivox::Decoder>();
    aurivox::ResetDecoder(*d);
    return d;
}

std::vector<int16_t> DecodeAll(aurivox::Decoder& d, const std::vector<uint8_t>& bytes, size_t chunk)
{
    std::vector<int16_t> pcm;
    const auto take = [&](int32_t end) {
        const int16_t* p = reinterpret_cast<const int16_t*>(d.out);
        pcm.insert(pcm.end(), p, p + end / 2);
    };
    if (chunk == 0)
        chunk = bytes.size() ? bytes.size() : 1;
    for (size_t pos = 0; pos < bytes.size(); pos += chunk) {
        const size_t n = std::min(chunk, bytes.size() - pos);
        take(aurivox::DecodeData(d, bytes.data() + pos, static_cast<int32_t>(n), 0));
    }
    for (int32_t end; (end = aurivox::DecodeData(d, nullptr, 0, 0)) > 0;)
        take(end);
    return pcm;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FixturePath(const std::string& relative)
{
    const char* dir = std::getenv("VISTREL_FIXTURES");
    return std::string(dir ? dir : ".") + "/" + relative;
}

std::vector<std::vector<uint8_t>> SplitFrames(const std::vector<uint8_t>& s)
{
    std::vector<std::vector<uint8_t>> frames;
    size_t pos = 0;
    while (pos + 5 <= s.size() && s[pos] == 0x0B && s[pos + 1] == 0x77) {
        const size_t size = 2u * aurivox::kFrameWords[s[pos + 4] & 0x3F][s[pos + 4] >> 6];
        if (size == 0 || pos + size > s.size())
            break;
        frames.emplace_back(s.begin() + static_cast<long>(pos), s.begin() + static_cast<long>(pos + size));
        pos += size;
    }
    return frames;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<uint8_t> out;
    for (const auto& f : frames)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

std::vector<double> Side(const std::vector<int16_t>& pcm, int side, size_t first, size_t count)
{
    std::vector<double> x;
    for (size_t i = first; i < first + count && 2 * i + 1 < pcm.size(); ++i)
        x.push_back(pcm[2 * i + static_cast<size_t>(side)] / 32768.0);
    return x;
}

Tone MeasureTone(const std::vector<double>& x, double hz, double rate)
{
    double re = 0, im = 0;
    const double w = 2 * M_PI * hz / rate;
    for (size_t n = 0; n < x.size(); ++n) {
        re += x[n] * std::cos(w * static_cast<double>(n));
        im -= x[n] * std::sin(w * static_cast<double>(n));
    }
    const double scale = 2.0 / static_cast<double>(x.size());
    return {std::hypot(re, im) * scale, std::atan2(im, re)};
}

double ResidualDb(const std::vector<double>& x, const std::vector<double>& hz, double rate)
{
    std::vector<double> r = x;
    for (double f : hz) {
        const Tone t = MeasureTone(x, f, rate);
        const double w = 2 * M_PI * f / rate;
        for (size_t n = 0; n < r.size(); ++n)
            r[n] -= t.amplitude * std::cos(w * static_cast<double>(n) + t.phase);
    }
    double sx = 0, sr = 0;
    for (size_t n = 0; n < x.size(); ++n) {
        sx += x[n] * x[n];
        sr += r[n] * r[n];
    }
    return 10 * std::log10((sr + 1e-30) / (sx + 1e-30));
}

} // namespace aurivox_test
