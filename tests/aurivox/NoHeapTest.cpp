// Decoding allocates nothing: every allocation function of the process is counted while the library
// initialises and decodes real streams through its exports.
#include <aurivox/aurivox.h>

#include "Streams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);

namespace
{

std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void Count()
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

extern "C" void* malloc(size_t size)
{
    Count();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    Count();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    Count();
    return __libc_realloc(p, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size)
{
    Count();
    return __libc_memalign(alignment, size);
}

namespace
{

TEST(NoHeap, InitialisingAndDecodingAllocateNothing)
{
    for (const char* name : {"ac3/5_1_48000.ac3", "ac3/stereo_44100.ac3", "notmpeg.vob"}) {
        const auto bytes = aurivox_test::ReadFile(aurivox_test::FixturePath(name));
        long frames = 0;
        gAllocations = 0;
        gCounting = true;
        AC3_DLL_InitialAC3();
        for (size_t pos = 0; pos < bytes.size(); pos += 3000) {
            const int32_t end = AC3_DLL_Decode_Data(
                bytes.data() + pos, static_cast<int32_t>(std::min<size_t>(3000, bytes.size() - pos)), 0);
            frames += end / AURIVOX_FRAME_OUTPUT_BYTES;
        }
        gCounting = false;
        EXPECT_EQ(gAllocations.load(), 0) << name;
        if (name[0] == 'a') {
            EXPECT_GT(frames, 20) << name;
        }
    }
    // The counter itself works.
    gCounting = true;
    void* p = std::malloc(16);
    gCounting = false;
    std::free(p);
    EXPECT_EQ(gAllocations.load(), 1);
}

} // namespace
