// A/52 constant tables and the tables the decoder builds once at initialisation.
#pragma once

#include <cstdint>

namespace aurivox
{

// Frame size in 16-bit words by frmsizecod (0-37) and fscod (0-2); rows 38-63 hold 0.
extern const uint16_t kFrameWords[64][3];
extern const uint16_t kBitRate[64]; // kbit/s by frmsizecod, 0 past 37

// Bit allocation.
extern const int16_t kSlowDecay[4];
extern const int16_t kFastDecay[4];
extern const int16_t kSlowGain[4];
extern const int16_t kDbPerBit[4];
extern const int16_t kFloor[8];
extern const int16_t kFastGain[8];
extern const uint8_t kBandStart[50];
extern const uint8_t kBandSize[50];
extern const uint8_t kMaskTab[256];
extern const uint8_t kLogAdd[256];
extern const int16_t kHearingThreshold[3][50];
extern const uint8_t kBapTab[64];
inline constexpr uint8_t kMantissaBits[16] = {0, 0, 0, 0,  0,  0,  5,  6,
                                              7, 8, 9, 10, 11, 12, 14, 16}; // bap 6-15

extern const double kWindow[256];      // A/52 window, five decimals
extern const float kExponentScale[25]; // 2^-(e+15)

// Quantiser levels (Q15) of bap 1-5 in one table: a zero, then per bap the values of every code, a
// grouped code's values in the order they are used. Bap 3 and 5 codes past the last valid one give 0.
constexpr int kLevelsBap1 = 1;                     // 27 codes of 3 values
constexpr int kLevelsBap2 = kLevelsBap1 + 27 * 3;  // 125 codes of 3 values
constexpr int kLevelsBap3 = kLevelsBap2 + 125 * 3; // 8 codes
constexpr int kLevelsBap4 = kLevelsBap3 + 8;       // 121 codes of 2 values
constexpr int kLevelsBap5 = kLevelsBap4 + 121 * 2; // 16 codes
constexpr int kLevelCount = kLevelsBap5 + 16;

// Built by BuildTables(): group decoders, quantiser levels and transform twiddles.
struct DynamicTables {
    int8_t expDelta[125][3];
    int16_t levels[kLevelCount];
    double longCos[128], longSin[128];   // -cos / -sin of 2pi(8k+1)/4096
    double shortCos[64], shortSin[64];   // -cos / -sin of 2pi(8k+1)/2048
    double fftCos[7][64], fftSin[7][64]; // per radix-2 stage s: the 2^s roots of angle pi/2^s
    double window[512];                  // A/52 window over the block, times the sign of each output
    uint8_t rev7[128];
    uint8_t rev6[64];
};

extern DynamicTables gTables;
void BuildTables();

} // namespace aurivox
