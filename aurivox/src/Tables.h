// A/52 constant tables and the tables the decoder builds once at initialisation.
#pragma once

#include <cstdint>

namespace aurivox {

// Frame size in 16-bit words by frmsizecod (0-37) and fscod (0-2); rows 38-63 hold 0.
extern const uint16_t kFrameWords[64][3];
extern const uint16_t kBitRate[64];   // kbit/s by frmsizecod, 0 past 37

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
extern const uint8_t kMantissaBits[16];   // bits per mantissa for bap 6-15 (0 below)

extern const double kWindow[256];         // A/52 window, five decimals
extern const float kExponentScale[25];    // 2^-(e+15)

// Built by BuildTables(): group decoders, quantiser levels and transform twiddles.
struct DynamicTables {
    int8_t expDelta[125][3];
    int16_t bap1[27][3];
    int16_t bap2[125][3];
    int16_t bap3[8];
    int16_t bap4[121][2];
    int16_t bap5[16];
    double longCos[128], longSin[128];     // -cos / -sin of 2pi(8k+1)/4096
    double shortCos[64], shortSin[64];     // -cos / -sin of 2pi(8k+1)/2048
    double fftCos[7][64], fftSin[7][64];   // per radix-2 stage s: the 2^s roots of angle pi/2^s
    double window[512];                    // A/52 window over the block, times the sign of each output
    uint8_t rev7[128];
    uint8_t rev6[64];
};

extern DynamicTables gTables;
void BuildTables();

} // namespace aurivox
