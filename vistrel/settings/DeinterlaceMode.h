// The deinterlace modes of the view, the menu, the stored settings and the project file.
//
// 0 to 3 are the filter chain's own modes (CImgInterlaced), applied to every picture. Automatic and
// each field are the decoder's (FFmpeg's bwdif): automatic deinterlaces only the pictures the stream
// stores as interlaced and hands the others on as decoded; each field makes one picture of every
// field, twice the picture rate. Plain functions of their arguments: any thread.
#pragma once

namespace deinterlace
{

inline constexpr int kNone = 0;
inline constexpr int kOdd = 1;
inline constexpr int kEven = 2;
inline constexpr int kDoubling = 3;
inline constexpr int kAutomatic = 4;
inline constexpr int kEachField = 5;
inline constexpr int kLastMode = kEachField;

// The filter chain's mode: 0 when the chain leaves the pictures alone.
constexpr int ChainMode(int mode)
{
    return mode >= kOdd && mode <= kDoubling ? mode : kNone;
}

} // namespace deinterlace
