// The values of a read project that the engine cannot use: an output size below 1 x 1 or above
// kMaxOutputSide, a clip that is empty or reaches outside the decoded picture, and numbers outside
// the ranges their settings allow (deinterlace mode, luminance, audio track, AVI quality, key frame
// and data rate, WMV kind, the MP4 settings). Such a project is refused, not clamped: its job would not be
// the one the file describes. Pure functions; any thread.
#pragma once

#include "ProjectFile.h"

#include <string>

// The largest output side a video compressor takes.
inline constexpr int kMaxOutputSide = 16384;

// "KEY=value" of the first unusable value, in file order; empty when every value can be used.
std::wstring FindUnusableProjectValue(const CProjectFile& project, int pictureWidth, int pictureHeight);
