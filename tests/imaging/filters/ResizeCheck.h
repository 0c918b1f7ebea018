// Runs CImgResize and the reference on the same random frame and compares every destination byte,
// padding included (the destination starts random, so a stray write shows).
#pragma once

#include "FilterReference.h"
#include "ImgResize.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <sstream>

inline ::testing::AssertionResult ResizeMatchesReference(CImgResize& resize, bool rgb, int width, int height,
                                                         reference::Clip clip, int n, int m,
                                                         std::mt19937& rng)
{
    std::ostringstream what;
    what << (rgb ? "rgb " : "yuy2 ") << width << "x" << height << " clip " << clip.left << "," << clip.top
         << "," << clip.right << "," << clip.bottom << " to " << n << "x" << m;
    TestFrame src = RandomFrame(rgb, width, height, rng);
    TestFrame dst = RandomFrame(rgb, n, m, rng);
    const reference::Frame want = rgb ? reference::ResizeRgb24(src.ToReference(), dst.ToReference(), clip)
                                      : reference::ResizeYuy2(src.ToReference(), dst.ToReference(), clip);
    resize.SetClipRect({clip.left, clip.top, clip.right, clip.bottom});
    if (resize.ApplyResize(src.bits.data(), dst.bits.data(), &src.bih, &dst.bih) != dst.bits.data())
        return ::testing::AssertionFailure() << what.str() << ": no result";
    for (std::size_t i = 0; i < dst.bits.size(); ++i)
        if (dst.bits[i] != want.bits[i])
            return ::testing::AssertionFailure() << what.str() << ": byte " << i << " is " << int(dst.bits[i])
                                                 << ", want " << int(want.bits[i]);
    return ::testing::AssertionSuccess();
}
