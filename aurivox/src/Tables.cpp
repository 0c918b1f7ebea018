// A/52 tables (frame sizes, bit allocation, window) and the tables built at initialisation.
#include "Tables.h"

#include <cmath>

namespace aurivox {

// Indexed [frmsizecod][fscod]. Only rows 0-37 are listed, so aggregate initialisation leaves rows
// 38-63 zero and any 6-bit code stays in bounds. Column 0 is twice kBitRate and column 2 three
// times it: row 2 gives 40 kbit/s, then 80 and 120 words. Rows come in pairs that differ only in
// column 1, where the odd row is one word longer (87, then 88).
const uint16_t kFrameWords[64][3] = {
    {64, 69, 96},
    {64, 70, 96},
    {80, 87, 120},
    {80, 88, 120},
    {96, 104, 144},
    {96, 105, 144},
    {112, 121, 168},
    {112, 122, 168},
    {128, 139, 192},
    {128, 140, 192},
    {160, 174, 240},
    {160, 175, 240},
    {192, 208, 288},
    {192, 209, 288},
    {224, 243, 336},
    {224, 244, 336},
    {256, 278, 384},
    {256, 279, 384},
    {320, 348, 480},
    {320, 349, 480},
    {384, 417, 576},
    {384, 418, 576},
    {448, 487, 672},
    {448, 488, 672},
    {512, 557, 768},
    {512, 558, 768},
    {640, 696, 960},
    {640, 697, 960},
    {768, 835, 1152},
    {768, 836, 1152},
    {896, 975, 1344},
    {896, 976, 1344},
    {1024, 1114, 1536},
    {1024, 1115, 1536},
    {1152, 1253, 1728},
    {1152, 1254, 1728},
    {1280, 1393, 1920},
    {1280, 1394, 1920},
};

// Holds 38 listed values, each repeated for a pair of codes. Entries 38-63 are zero-initialised,
// so a 6-bit code never reads past the array. Code 37 gives 640.
const uint16_t kBitRate[64] = {
    32, 32, 40, 40, 48, 48, 56, 56, 64, 64, 80, 80, 96, 96, 112, 112,
    128, 128, 160, 160, 192, 192, 224, 224, 256, 256, 320, 320, 384, 384, 448, 448,
    512, 512, 576, 576, 640, 640,
};

// Has four entries, so a 2-bit code selects one directly. The values rise in equal steps of 2,
// from 0x0f to 0x15.
const int16_t kSlowDecay[4] = {0x0f, 0x11, 0x13, 0x15};
// Also indexed by a 2-bit code; the values rise in equal steps of 0x14.
const int16_t kFastDecay[4] = {0x3f, 0x53, 0x67, 0x7b};
// Indexed by a 2-bit code; the values fall as the code rises, from 0x540 to 0x410.
const int16_t kSlowGain[4] = {0x540, 0x4d8, 0x478, 0x410};
// Code 0 gives zero; the other three rise in steps of 0x200.
const int16_t kDbPerBit[4] = {0x000, 0x700, 0x900, 0xb00};
// The cast is needed because 0xf800 does not fit int16_t and brace initialisation rejects
// narrowing. It stores -2048, the only negative entry. The first seven entries fall from 0x2f0 to
// 0x0f0.
const int16_t kFloor[8] = {0x2f0, 0x2b0, 0x270, 0x230, 0x1f0, 0x170, 0x0f0, static_cast<int16_t>(0xf800)};
// Has eight entries, so a 3-bit code selects one directly. Each entry is (code + 1) x 0x80, so
// code 7 gives 0x400.
const int16_t kFastGain[8] = {0x080, 0x100, 0x180, 0x200, 0x280, 0x300, 0x380, 0x400};

// Each band's start plus its kBandSize gives the next start (28 + 3 = 31, 133 + 24 = 157). The 50
// bands therefore tile bins 0-252 with no gap, and the last band ends at 229 + 24 = 253.
const uint8_t kBandStart[50] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 34, 37,
    40, 43, 46, 49, 55, 61, 67, 73, 79, 85, 97, 109, 121, 133, 157, 181,
    205, 229,
};

// The first 28 bands hold one bin each; after that the sizes step through 3, 6, 12 and 24.
const uint8_t kBandSize[50] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3,
    3, 3, 3, 6, 6, 6, 6, 6, 6, 12, 12, 12, 12, 24, 24, 24,
    24, 24,
};

// Inverse of the band tables: entry b is the band whose range [start, start + size) holds bin b.
// For example, bin 100 lies in band 42, which covers 97 to 108. Bins 253-255 lie past the last
// band and map to 0.
const uint8_t kMaskTab[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 28, 28, 29,
    29, 29, 30, 30, 30, 31, 31, 31, 32, 32, 32, 33, 33, 33, 34, 34,
    34, 35, 35, 35, 35, 35, 35, 36, 36, 36, 36, 36, 36, 37, 37, 37,
    37, 37, 37, 38, 38, 38, 38, 38, 38, 39, 39, 39, 39, 39, 39, 40,
    40, 40, 40, 40, 40, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41,
    41, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 43, 43, 43,
    43, 43, 43, 43, 43, 43, 43, 43, 43, 44, 44, 44, 44, 44, 44, 44,
    44, 44, 44, 44, 44, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45,
    45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 46, 46, 46,
    46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46,
    46, 46, 46, 46, 46, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47,
    47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 48, 48, 48,
    48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48,
    48, 48, 48, 48, 48, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49,
    49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 0, 0, 0,
};

// Written with four hex digits but declared uint8_t; every value fits a byte. Values never rise
// with the index: they start at 0x40 at index 0 and are 0 from index 210 onward.
const uint8_t kLogAdd[256] = {
    0x0040, 0x003f, 0x003e, 0x003d, 0x003c, 0x003b, 0x003a, 0x0039, 0x0038, 0x0037, 0x0036, 0x0035, 0x0034, 0x0034, 0x0033, 0x0032,
    0x0031, 0x0030, 0x002f, 0x002f, 0x002e, 0x002d, 0x002c, 0x002c, 0x002b, 0x002a, 0x0029, 0x0029, 0x0028, 0x0027, 0x0026, 0x0026,
    0x0025, 0x0024, 0x0024, 0x0023, 0x0023, 0x0022, 0x0021, 0x0021, 0x0020, 0x0020, 0x001f, 0x001e, 0x001e, 0x001d, 0x001d, 0x001c,
    0x001c, 0x001b, 0x001b, 0x001a, 0x001a, 0x0019, 0x0019, 0x0018, 0x0018, 0x0017, 0x0017, 0x0016, 0x0016, 0x0015, 0x0015, 0x0015,
    0x0014, 0x0014, 0x0013, 0x0013, 0x0013, 0x0012, 0x0012, 0x0012, 0x0011, 0x0011, 0x0011, 0x0010, 0x0010, 0x0010, 0x000f, 0x000f,
    0x000f, 0x000e, 0x000e, 0x000e, 0x000d, 0x000d, 0x000d, 0x000d, 0x000c, 0x000c, 0x000c, 0x000c, 0x000b, 0x000b, 0x000b, 0x000b,
    0x000a, 0x000a, 0x000a, 0x000a, 0x000a, 0x0009, 0x0009, 0x0009, 0x0009, 0x0009, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008, 0x0008,
    0x0007, 0x0007, 0x0007, 0x0007, 0x0007, 0x0007, 0x0006, 0x0006, 0x0006, 0x0006, 0x0006, 0x0006, 0x0006, 0x0006, 0x0005, 0x0005,
    0x0005, 0x0005, 0x0005, 0x0005, 0x0005, 0x0005, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004, 0x0004,
    0x0004, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0003, 0x0002,
    0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002, 0x0002,
    0x0002, 0x0002, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001,
    0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001,
    0x0001, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};

// Three rows of 50 entries, one entry for each band of kBandStart.
const int16_t kHearingThreshold[3][50] = {
    {0x04d0, 0x04d0, 0x0440, 0x0400, 0x03e0, 0x03c0, 0x03b0, 0x03b0, 0x03a0, 0x03a0,
     0x03a0, 0x03a0, 0x03a0, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0370, 0x0370,
     0x0360, 0x0360, 0x0350, 0x0350, 0x0340, 0x0340, 0x0330, 0x0320, 0x0310, 0x0300,
     0x02f0, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0310, 0x0340, 0x0390, 0x03e0, 0x0420,
     0x0460, 0x0490, 0x04a0, 0x0460, 0x0440, 0x0440, 0x0520, 0x0800, 0x0840, 0x0840},
    {0x04f0, 0x04f0, 0x0460, 0x0410, 0x03e0, 0x03d0, 0x03c0, 0x03b0, 0x03b0, 0x03a0,
     0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0380,
     0x0370, 0x0370, 0x0360, 0x0360, 0x0350, 0x0350, 0x0340, 0x0340, 0x0320, 0x0310,
     0x0300, 0x02f0, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0320, 0x0350, 0x0390, 0x03e0,
     0x0420, 0x0450, 0x04a0, 0x0490, 0x0460, 0x0440, 0x0480, 0x0630, 0x0840, 0x0840},
    {0x0580, 0x0580, 0x04b0, 0x0450, 0x0420, 0x03f0, 0x03e0, 0x03d0, 0x03c0, 0x03b0,
     0x03b0, 0x03b0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0, 0x03a0,
     0x0390, 0x0390, 0x0390, 0x0390, 0x0380, 0x0380, 0x0380, 0x0370, 0x0360, 0x0350,
     0x0340, 0x0330, 0x0320, 0x0310, 0x0300, 0x02f0, 0x02f0, 0x02f0, 0x0300, 0x0310,
     0x0330, 0x0350, 0x03c0, 0x0410, 0x0470, 0x04a0, 0x0460, 0x0440, 0x0450, 0x04e0},
};

// 64 entries that map to bap 0-15 and never decrease, so every result can index kMantissaBits.
const uint8_t kBapTab[64] = {
    0, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9, 10,
    10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 13, 13, 13, 13, 14, 14, 14, 14, 14, 14, 14, 14, 15, 15,
    15, 15, 15, 15, 15, 15, 15,
};

// Bap 0-5 read 0 here. Bap 1-5 take their values from the grouped level tables that BuildTables
// fills, not from a plain bit count.
const uint8_t kMantissaBits[16] = {0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};

// First half of a symmetric window, rising from 0.00014 to 1. BuildTables mirrors it to 512
// points.
const double kWindow[256] = {
    0.00014, 0.00024, 0.00037, 0.00051, 0.00067, 0.00086, 0.00107, 0.00130,
    0.00157, 0.00187, 0.00220, 0.00256, 0.00297, 0.00341, 0.00390, 0.00443,
    0.00501, 0.00564, 0.00632, 0.00706, 0.00785, 0.00871, 0.00962, 0.01061,
    0.01166, 0.01279, 0.01399, 0.01526, 0.01662, 0.01806, 0.01959, 0.02121,
    0.02292, 0.02472, 0.02662, 0.02863, 0.03073, 0.03294, 0.03527, 0.03770,
    0.04025, 0.04292, 0.04571, 0.04862, 0.05165, 0.05481, 0.05810, 0.06153,
    0.06508, 0.06878, 0.07261, 0.07658, 0.08069, 0.08495, 0.08935, 0.09389,
    0.09859, 0.10343, 0.10842, 0.11356, 0.11885, 0.12429, 0.12988, 0.13563,
    0.14152, 0.14757, 0.15376, 0.16011, 0.16661, 0.17325, 0.18005, 0.18699,
    0.19407, 0.20130, 0.20867, 0.21618, 0.22382, 0.23161, 0.23952, 0.24757,
    0.25574, 0.26404, 0.27246, 0.28100, 0.28965, 0.29841, 0.30729, 0.31626,
    0.32533, 0.33450, 0.34376, 0.35311, 0.36253, 0.37204, 0.38161, 0.39126,
    0.40096, 0.41072, 0.42054, 0.43040, 0.44030, 0.45023, 0.46020, 0.47019,
    0.48020, 0.49022, 0.50025, 0.51028, 0.52031, 0.53033, 0.54033, 0.55031,
    0.56026, 0.57019, 0.58007, 0.58991, 0.59970, 0.60944, 0.61912, 0.62873,
    0.63827, 0.64774, 0.65713, 0.66643, 0.67564, 0.68476, 0.69377, 0.70269,
    0.71150, 0.72019, 0.72877, 0.73723, 0.74557, 0.75378, 0.76186, 0.76981,
    0.77762, 0.78530, 0.79283, 0.80022, 0.80747, 0.81457, 0.82151, 0.82831,
    0.83496, 0.84145, 0.84779, 0.85398, 0.86001, 0.86588, 0.87160, 0.87716,
    0.88257, 0.88782, 0.89291, 0.89785, 0.90264, 0.90728, 0.91176, 0.91610,
    0.92028, 0.92432, 0.92822, 0.93197, 0.93558, 0.93906, 0.94240, 0.94560,
    0.94867, 0.95162, 0.95444, 0.95713, 0.95971, 0.96217, 0.96451, 0.96674,
    0.96887, 0.97089, 0.97281, 0.97463, 0.97635, 0.97799, 0.97953, 0.98099,
    0.98236, 0.98366, 0.98488, 0.98602, 0.98710, 0.98811, 0.98905, 0.98994,
    0.99076, 0.99153, 0.99225, 0.99291, 0.99353, 0.99411, 0.99464, 0.99513,
    0.99558, 0.99600, 0.99639, 0.99674, 0.99706, 0.99736, 0.99763, 0.99788,
    0.99811, 0.99831, 0.99850, 0.99867, 0.99882, 0.99895, 0.99908, 0.99919,
    0.99929, 0.99938, 0.99946, 0.99953, 0.99959, 0.99965, 0.99969, 0.99974,
    0.99978, 0.99981, 0.99984, 0.99986, 0.99988, 0.99990, 0.99992, 0.99993,
    0.99994, 0.99995, 0.99996, 0.99997, 0.99998, 0.99998, 0.99998, 0.99999,
    0.99999, 0.99999, 0.99999, 1.00000, 1.00000, 1.00000, 1.00000, 1.00000,
    1.00000, 1.00000, 1.00000, 1.00000, 1.00000, 1.00000, 1.00000, 1.00000,
};

// Entry 16 uses 1u << 31 because 1 << 31 overflows int. Entries 17-24 switch to hex float literals
// because a shift of 32 or more exceeds a 32-bit unsigned; entry 17 is 0x1p-32f.
const float kExponentScale[25] = {
    1.0f / (1 << 15), 1.0f / (1 << 16), 1.0f / (1 << 17), 1.0f / (1 << 18), 1.0f / (1 << 19),
    1.0f / (1 << 20), 1.0f / (1 << 21), 1.0f / (1 << 22), 1.0f / (1 << 23), 1.0f / (1 << 24),
    1.0f / (1 << 25), 1.0f / (1 << 26), 1.0f / (1 << 27), 1.0f / (1 << 28), 1.0f / (1 << 29),
    1.0f / (1 << 30), 1.0f / (1u << 31), 0x1p-32f, 0x1p-33f, 0x1p-34f, 0x1p-35f, 0x1p-36f, 0x1p-37f,
    0x1p-38f, 0x1p-39f,
};

// Has 256 entries, so any byte indexes it. Each value of 0x8000 or more needs the cast, because it
// does not fit int16_t and brace initialisation rejects narrowing. The conversion wraps modulo
// 2^16, so 0x8005 is stored as -32763.
const int16_t kCrcTable[256] = {
    0x0000, static_cast<int16_t>(0x8005), static_cast<int16_t>(0x800f), 0x000a, static_cast<int16_t>(0x801b), 0x001e, 0x0014, static_cast<int16_t>(0x8011),
    static_cast<int16_t>(0x8033), 0x0036, 0x003c, static_cast<int16_t>(0x8039), 0x0028, static_cast<int16_t>(0x802d), static_cast<int16_t>(0x8027), 0x0022,
    static_cast<int16_t>(0x8063), 0x0066, 0x006c, static_cast<int16_t>(0x8069), 0x0078, static_cast<int16_t>(0x807d), static_cast<int16_t>(0x8077), 0x0072,
    0x0050, static_cast<int16_t>(0x8055), static_cast<int16_t>(0x805f), 0x005a, static_cast<int16_t>(0x804b), 0x004e, 0x0044, static_cast<int16_t>(0x8041),
    static_cast<int16_t>(0x80c3), 0x00c6, 0x00cc, static_cast<int16_t>(0x80c9), 0x00d8, static_cast<int16_t>(0x80dd), static_cast<int16_t>(0x80d7), 0x00d2,
    0x00f0, static_cast<int16_t>(0x80f5), static_cast<int16_t>(0x80ff), 0x00fa, static_cast<int16_t>(0x80eb), 0x00ee, 0x00e4, static_cast<int16_t>(0x80e1),
    0x00a0, static_cast<int16_t>(0x80a5), static_cast<int16_t>(0x80af), 0x00aa, static_cast<int16_t>(0x80bb), 0x00be, 0x00b4, static_cast<int16_t>(0x80b1),
    static_cast<int16_t>(0x8093), 0x0096, 0x009c, static_cast<int16_t>(0x8099), 0x0088, static_cast<int16_t>(0x808d), static_cast<int16_t>(0x8087), 0x0082,
    static_cast<int16_t>(0x8183), 0x0186, 0x018c, static_cast<int16_t>(0x8189), 0x0198, static_cast<int16_t>(0x819d), static_cast<int16_t>(0x8197), 0x0192,
    0x01b0, static_cast<int16_t>(0x81b5), static_cast<int16_t>(0x81bf), 0x01ba, static_cast<int16_t>(0x81ab), 0x01ae, 0x01a4, static_cast<int16_t>(0x81a1),
    0x01e0, static_cast<int16_t>(0x81e5), static_cast<int16_t>(0x81ef), 0x01ea, static_cast<int16_t>(0x81fb), 0x01fe, 0x01f4, static_cast<int16_t>(0x81f1),
    static_cast<int16_t>(0x81d3), 0x01d6, 0x01dc, static_cast<int16_t>(0x81d9), 0x01c8, static_cast<int16_t>(0x81cd), static_cast<int16_t>(0x81c7), 0x01c2,
    0x0140, static_cast<int16_t>(0x8145), static_cast<int16_t>(0x814f), 0x014a, static_cast<int16_t>(0x815b), 0x015e, 0x0154, static_cast<int16_t>(0x8151),
    static_cast<int16_t>(0x8173), 0x0176, 0x017c, static_cast<int16_t>(0x8179), 0x0168, static_cast<int16_t>(0x816d), static_cast<int16_t>(0x8167), 0x0162,
    static_cast<int16_t>(0x8123), 0x0126, 0x012c, static_cast<int16_t>(0x8129), 0x0138, static_cast<int16_t>(0x813d), static_cast<int16_t>(0x8137), 0x0132,
    0x0110, static_cast<int16_t>(0x8115), static_cast<int16_t>(0x811f), 0x011a, static_cast<int16_t>(0x810b), 0x010e, 0x0104, static_cast<int16_t>(0x8101),
    static_cast<int16_t>(0x8303), 0x0306, 0x030c, static_cast<int16_t>(0x8309), 0x0318, static_cast<int16_t>(0x831d), static_cast<int16_t>(0x8317), 0x0312,
    0x0330, static_cast<int16_t>(0x8335), static_cast<int16_t>(0x833f), 0x033a, static_cast<int16_t>(0x832b), 0x032e, 0x0324, static_cast<int16_t>(0x8321),
    0x0360, static_cast<int16_t>(0x8365), static_cast<int16_t>(0x836f), 0x036a, static_cast<int16_t>(0x837b), 0x037e, 0x0374, static_cast<int16_t>(0x8371),
    static_cast<int16_t>(0x8353), 0x0356, 0x035c, static_cast<int16_t>(0x8359), 0x0348, static_cast<int16_t>(0x834d), static_cast<int16_t>(0x8347), 0x0342,
    0x03c0, static_cast<int16_t>(0x83c5), static_cast<int16_t>(0x83cf), 0x03ca, static_cast<int16_t>(0x83db), 0x03de, 0x03d4, static_cast<int16_t>(0x83d1),
    static_cast<int16_t>(0x83f3), 0x03f6, 0x03fc, static_cast<int16_t>(0x83f9), 0x03e8, static_cast<int16_t>(0x83ed), static_cast<int16_t>(0x83e7), 0x03e2,
    static_cast<int16_t>(0x83a3), 0x03a6, 0x03ac, static_cast<int16_t>(0x83a9), 0x03b8, static_cast<int16_t>(0x83bd), static_cast<int16_t>(0x83b7), 0x03b2,
    0x0390, static_cast<int16_t>(0x8395), static_cast<int16_t>(0x839f), 0x039a, static_cast<int16_t>(0x838b), 0x038e, 0x0384, static_cast<int16_t>(0x8381),
    0x0280, static_cast<int16_t>(0x8285), static_cast<int16_t>(0x828f), 0x028a, static_cast<int16_t>(0x829b), 0x029e, 0x0294, static_cast<int16_t>(0x8291),
    static_cast<int16_t>(0x82b3), 0x02b6, 0x02bc, static_cast<int16_t>(0x82b9), 0x02a8, static_cast<int16_t>(0x82ad), static_cast<int16_t>(0x82a7), 0x02a2,
    static_cast<int16_t>(0x82e3), 0x02e6, 0x02ec, static_cast<int16_t>(0x82e9), 0x02f8, static_cast<int16_t>(0x82fd), static_cast<int16_t>(0x82f7), 0x02f2,
    0x02d0, static_cast<int16_t>(0x82d5), static_cast<int16_t>(0x82df), 0x02da, static_cast<int16_t>(0x82cb), 0x02ce, 0x02c4, static_cast<int16_t>(0x82c1),
    static_cast<int16_t>(0x8243), 0x0246, 0x024c, static_cast<int16_t>(0x8249), 0x0258, static_cast<int16_t>(0x825d), static_cast<int16_t>(0x8257), 0x0252,
    0x0270, static_cast<int16_t>(0x8275), static_cast<int16_t>(0x827f), 0x027a, static_cast<int16_t>(0x826b), 0x026e, 0x0264, static_cast<int16_t>(0x8261),
    0x0220, static_cast<int16_t>(0x8225), static_cast<int16_t>(0x822f), 0x022a, static_cast<int16_t>(0x823b), 0x023e, 0x0234, static_cast<int16_t>(0x8231),
    static_cast<int16_t>(0x8213), 0x0216, 0x021c, static_cast<int16_t>(0x8219), 0x0208, static_cast<int16_t>(0x820d), static_cast<int16_t>(0x8207), 0x0202,
};

// Has static storage, so every field reads zero until BuildTables fills it.
DynamicTables gTables;

namespace {

// Level i of an L-level symmetric quantiser in Q15, truncated toward zero.
int16_t Level(int i, int levels)
{
    // Levels are spaced 2/L of full scale and centred on zero. For L = 3: i = 0 gives 32768 x (-2)
    // / 3 = -21845.33, truncated to -21845; i = 1 gives 0; i = 2 gives 21845. The top level stays
    // below 32768, so it fits int16_t.
    return static_cast<int16_t>(32768 * (2 * i - (levels - 1)) / levels);
}

// Mirrors the low `bits` bits and ignores any higher bits of value. Reverse(6, 7): bits 1 and 2
// move to bits 5 and 4, giving 48.
uint8_t Reverse(unsigned value, int bits)
{
    unsigned r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((value >> b) & 1u) << (bits - 1 - b);
    return static_cast<uint8_t>(r);
}

} // namespace

// Fills gTables from formulas and must run before anything reads gTables. The result is
// deterministic, so a second call writes the same values again.
void BuildTables()
{
    DynamicTables& t = gTables;
    // Splits each code 0-124 into three base-5 digits, most significant first. Code 87 = 3x25 +
    // 2x5 + 2 gives deltas {1, 0, 0} and levels {Level(3,5), Level(2,5), Level(2,5)} = {13107, 0,
    // 0}.
    for (int code = 0; code < 125; ++code) {
        t.expDelta[code][0] = static_cast<int8_t>(code / 25 - 2);
        t.expDelta[code][1] = static_cast<int8_t>((code % 25) / 5 - 2);
        t.expDelta[code][2] = static_cast<int8_t>(code % 5 - 2);
        t.bap2[code][0] = Level(code / 25, 5);
        t.bap2[code][1] = Level((code % 25) / 5, 5);
        t.bap2[code][2] = Level(code % 5, 5);
    }
    // Uses base-3 digits: code 14 = 1x9 + 1x3 + 2 gives levels {0, 0, 21845}.
    for (int code = 0; code < 27; ++code) {
        t.bap1[code][0] = Level(code / 9, 3);
        t.bap1[code][1] = Level((code % 9) / 3, 3);
        t.bap1[code][2] = Level(code % 3, 3);
    }
    // Uses base-11 pairs: code 25 = 2x11 + 3 gives levels {-17873, -11915}.
    for (int code = 0; code < 121; ++code) {
        t.bap4[code][0] = Level(code / 11, 11);
        t.bap4[code][1] = Level(code % 11, 11);
    }
    // Eight slots let any 3-bit code index the array; only code 7 lies outside the seven levels.
    for (int code = 0; code < 8; ++code)
        t.bap3[code] = code < 7 ? Level(code, 7) : 0;
    // Same for 4-bit codes: sixteen slots and fifteen levels.
    for (int code = 0; code < 16; ++code)
        t.bap5[code] = code < 15 ? Level(code, 15) : 0;

    const double pi = 3.14159265358979323846;
    // At k = 127 the angle is 1017/4096 of a turn, just under a quarter, so every angle lies in
    // the first quadrant.
    for (int k = 0; k < 128; ++k) {
        t.longCos[k] = -std::cos(2 * pi * (8 * k + 1) / 4096.0);
        t.longSin[k] = -std::sin(2 * pi * (8 * k + 1) / 4096.0);
    }
    // At k = 63 the angle reaches 505/2048 of a turn, again just below a quarter.
    for (int k = 0; k < 64; ++k) {
        t.shortCos[k] = -std::cos(2 * pi * (8 * k + 1) / 2048.0);
        t.shortSin[k] = -std::sin(2 * pi * (8 * k + 1) / 2048.0);
    }
    // Stage s fills only the first 2^s entries of its 64-wide row; the rest stay zero. Stage 2
    // gets angles 0, pi/4, pi/2 and 3pi/4, and stage 6 fills the whole row.
    for (int s = 0; s < 7; ++s) {
        const int count = 1 << s;
        for (int j = 0; j < count; ++j) {
            t.fftCos[s][j] = std::cos(pi * j / count);
            t.fftSin[s][j] = std::sin(pi * j / count);
        }
    }
    // Outputs 2n and 2n + 1 of the first three quarters take signs - and +, of the last + and -.
    for (int m = 0; m < 512; ++m) {
        // Indices 256-511 read the mirror image, so m = 300 uses kWindow[211] and m = 511 uses
        // kWindow[0].
        const double w = m < 256 ? kWindow[m] : kWindow[511 - m];
        // Traced: m = 0 is even and below 384, so it stores -w; m = 384 is even but not below 384,
        // so it stores +w.
        t.window[m] = (m % 2 == 0) == (m < 384) ? -w : w;
    }
    // Maps each 7-bit index 0-127 to its bit-reversed value; rev7[6] is 48.
    for (unsigned i = 0; i < 128; ++i)
        t.rev7[i] = Reverse(i, 7);
    // The 6-bit version; rev6[1] is 32.
    for (unsigned i = 0; i < 64; ++i)
        t.rev6[i] = Reverse(i, 6);
}

} // namespace aurivox
