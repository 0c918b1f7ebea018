// Random sizes, clips and modes through the deinterlace and resize steps, every frame in a block of
// exactly its image size. Built in the sanitizer build, where any access outside a block aborts;
// everywhere the results are also compared with the reference.
#include "FilterReference.h"
#include "IOdataE.h"
#include "ResizeCheck.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kRounds = 3000;

TEST(RandomFilters, DeinterlaceStaysInsideAndMatchesReference)
{
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> side(1, 40), mode(0, 4), coin(0, 1);
    CIOdataE chain;
    for (int round = 0; round < kRounds; ++round) {
        const bool rgb = coin(rng);
        int width = side(rng);
        if (!rgb)
            width += width & 1;
        const int height = side(rng);
        const int m = mode(rng);
        TestFrame src = RandomFrame(rgb, width, height, rng);
        TestFrame dst = RandomFrame(rgb, width, height, rng);
        const reference::Frame want = reference::Deinterlace(src.ToReference(), dst.ToReference(), m, rgb);
        const BYTE* got = chain.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, m);
        ASSERT_EQ(got, m >= 1 && m <= 3 ? dst.bits.data() : src.bits.data());
        ASSERT_EQ(dst.bits, want.bits) << width << "x" << height << " mode " << m;
    }
}

TEST(RandomFilters, ResizeOfValidClipsStaysInsideAndMatchesReference)
{
    std::mt19937 rng(1212);
    std::uniform_int_distribution<int> side(1, 48), coin(0, 1);
    CIOdataE chain; // one object throughout, so its work buffers are reused across sizes
    for (int round = 0; round < kRounds; ++round) {
        const bool rgb = coin(rng);
        int width = side(rng), n = side(rng);
        if (!rgb) {
            width += width & 1;
            n += n & 1;
        }
        const int height = side(rng), m = side(rng);
        const int left = std::uniform_int_distribution<int>(0, width - 1)(rng);
        const int top = std::uniform_int_distribution<int>(0, height - 1)(rng);
        const int right = std::uniform_int_distribution<int>(left + 1, width)(rng);
        const int bottom = std::uniform_int_distribution<int>(top + 1, height)(rng);
        ASSERT_TRUE(ResizeMatchesReference(chain, rgb, width, height, {left, top, right, bottom}, n, m, rng));
    }
}

TEST(RandomFilters, ResizeOfAnyClipNeverTouchesOutsideItsBuffers)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> side(-2, 24), edge(-4, 28), coin(0, 1);
    CIOdataE chain;
    for (int round = 0; round < kRounds; ++round) {
        const bool rgb = coin(rng);
        const int width = side(rng), height = side(rng), n = side(rng), m = side(rng);
        // Blocks sized for what the headers claim (none for impossible sizes).
        TestFrame src = MakeFrame(rgb, width > 0 ? width : 0, height > 0 ? height : 0, 7);
        src.bih.biWidth = width;
        src.bih.biHeight = height;
        TestFrame dst = MakeFrame(rgb, n > 0 ? n : 0, m > 0 ? m : 0, 0xEE);
        dst.bih.biWidth = n;
        dst.bih.biHeight = m;
        chain.SetClipRect({edge(rng), edge(rng), edge(rng), edge(rng)});
        const ClipRect& c = chain.GetClipRect();
        const bool valid = width > 0 && height > 0 && n > 0 && m > 0 &&
                           (rgb || (width % 2 == 0 && n % 2 == 0)) && c.left >= 0 && c.top >= 0 &&
                           c.right <= width && c.bottom <= height && c.right > c.left && c.bottom > c.top;
        BYTE* got = chain.ApplyResize(src.bits.empty() ? nullptr : src.bits.data(),
                                      dst.bits.empty() ? nullptr : dst.bits.data(), &src.bih, &dst.bih);
        ASSERT_EQ(got != nullptr, valid) << width << "x" << height << " to " << n << "x" << m << " clip "
                                         << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
}

} // namespace
