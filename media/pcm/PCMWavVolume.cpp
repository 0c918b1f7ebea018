#include "PCMWavVolume.h"

#include <cstdint>
#include <cstring>

namespace
{

// gain x value + 0.5, truncated toward zero, then saturated; the saturation is decided on the
// double so that no out-of-range value is ever converted to an int.
int ScaleAndClamp(double gain, int value, int low, int high)
{
    const double v = gain * value + 0.5;
    if (v >= high + 1.0)
        return high;
    if (v <= low - 1.0)
        return low;
    return static_cast<int>(v);
}

} // namespace

CPCMWavVolume::~CPCMWavVolume() = default;

void* CPCMWavVolume::Apply(void* pcm, int bytes, int volumePercent, int bitsPerSample)
{
    if (volumePercent == 100 || !pcm || bytes <= 0)
        return pcm;
    const double gain = volumePercent / 100.0;
    const int bytesPerSample = bitsPerSample >> 3;
    auto* data = static_cast<unsigned char*>(pcm);
    if (bytesPerSample == 2) {
        for (int i = 0; i < bytes / 2; ++i) {
            std::int16_t s;
            std::memcpy(&s, data + 2 * i, 2);
            const auto v = static_cast<std::int16_t>(ScaleAndClamp(gain, s, -32768, 32767));
            std::memcpy(data + 2 * i, &v, 2);
        }
    } else if (bytesPerSample == 1) {
        // The centre of 8-bit samples is taken as 127.
        for (int i = 0; i < bytes; ++i) {
            const int v = ScaleAndClamp(gain, data[i] - 127, -127, 128) + 127;
            data[i] = static_cast<unsigned char>(v);
        }
    }
    return pcm;
}
