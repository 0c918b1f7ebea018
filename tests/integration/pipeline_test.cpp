// The writers' pipeline with fake writers whose pace the test sets: a run's first error shuts out
// everything ordered after it until the run ends, a Stop drops the writes that wait, and the copies
// that wait for a slow writer stay within their bound in bytes.
#include "KeptBuffers.h"
#include "OutputPipeline.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{

using Stage = OutputPipeline::Stage;

constexpr std::size_t kMB = 1 << 20;
constexpr std::size_t kBound = 10 * kMB;

std::uint64_t Key(int picture, Stage stage)
{
    return OutputPipeline::Key(picture, stage);
}

TEST(OutputPipeline, AfterTheFirstErrorNothingMoreIsWrittenUntilTheRunEnds)
{
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        OutputPipeline outputs;
        ImageFilesByType written;
        std::atomic<int> writes{0};
        const auto write = [&writes] {
            ++writes;
            return 0;
        };
        outputs.Start(threads, kBound);
        outputs.Avi().Post(Key(1, OutputPipeline::kAviFrame), write);
        outputs.Avi().Post(Key(1, OutputPipeline::kAudio), [] { return 2115; });
        EXPECT_EQ(outputs.Settle(written), 2115);
        // Sound later in the same decoding step, and the next picture, with a failure of its own.
        outputs.Avi().Post(Key(1, OutputPipeline::kAudio), write);
        outputs.Wmv().Post(Key(2, OutputPipeline::kWmvFrame), [] { return 809; });
        outputs.Avi().Post(Key(2, OutputPipeline::kAviFrame), write);
        EXPECT_EQ(outputs.Settle(written), 0) << "the first error is taken once";
        EXPECT_TRUE(outputs.Failed());
        EXPECT_EQ(writes, 1);

        outputs.Stop();
        EXPECT_FALSE(outputs.Failed());
        outputs.Start(threads, kBound);
        outputs.Avi().Post(Key(1, OutputPipeline::kAviFrame), write);
        EXPECT_EQ(outputs.Settle(written), 0);
        EXPECT_EQ(writes, 2) << "the next run writes again";
        outputs.Stop();
    }
}

// Writes that the test holds up: each one begun waits until the test lets them all go.
class HeldWrites
{
  public:
    WorkerPool::Task Write()
    {
        return [this] {
            std::unique_lock lock(m_mutex);
            ++m_begun;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
            ++m_done;
            return 0;
        };
    }
    void WaitUntilBegun(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_begun >= count; });
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int Done()
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_begun = 0;
    int m_done = 0;
    bool m_released = false;
};

struct DiscardCase {
    const char* name;
    WorkerPool& (OutputPipeline::*pool)();
    Stage stage;
    int running; // writes that run at once in that pool
};

TEST(OutputPipeline, DiscardDropsTheWritesThatWaitAndTheBegunOnesFinish)
{
    const DiscardCase cases[] = {{"images", &OutputPipeline::Images, OutputPipeline::kImages, 3},
                                 {"video writer", &OutputPipeline::Avi, OutputPipeline::kAviFrame, 1}};
    for (const DiscardCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutputPipeline outputs;
        HeldWrites held;
        outputs.Start(3, kBound);
        WorkerPool& pool = (outputs.*c.pool)();
        const int waiting = 3;
        for (int picture = 1; picture <= c.running + waiting; ++picture)
            pool.Post(Key(picture, c.stage), held.Write());
        held.WaitUntilBegun(c.running);
        outputs.Discard();
        held.Release();
        ImageFilesByType written;
        EXPECT_EQ(outputs.Settle(written), 0);
        EXPECT_EQ(held.Done(), c.running);
        outputs.Stop();
    }
}

// Bytes the process holds from the heap.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Large pictures for a writer that reads each one over several times: the heap never holds more
// than the bound for them, and gives it back when the run stops.
TEST(OutputPipeline, CopiesWaitingForASlowWriterStayWithinTheBound)
{
    constexpr std::size_t kPicture = 4 * kMB;
    constexpr int kPictures = 12;
    constexpr long long kSlack = static_cast<long long>(kMB);
    std::vector<BYTE> picture(kPicture);
    OutputPipeline outputs;
    outputs.Start(3, kBound);
    const long long before = HeapInUse();
    std::atomic<long long> most{0};
    std::atomic<int> whole{0};
    for (int i = 0; i < kPictures; ++i) {
        std::fill(picture.begin(), picture.end(), static_cast<BYTE>(i));
        const std::shared_ptr<const BYTE> kept = outputs.Keep(picture.data(), kPicture);
        outputs.Avi().Post(Key(i + 1, OutputPipeline::kAviFrame), [&, kept, i] {
            const long long held = HeapInUse() - before;
            for (long long seen = most.load(); held > seen && !most.compare_exchange_weak(seen, held);) {
            }
            bool same = true;
            for (int pass = 0; pass < 8; ++pass)
                same = same && std::all_of(kept.get(), kept.get() + kPicture,
                                           [i](BYTE b) { return b == static_cast<BYTE>(i); });
            whole += same ? 1 : 0;
            return 0;
        });
    }
    ImageFilesByType written;
    EXPECT_EQ(outputs.Settle(written), 0);
    EXPECT_EQ(whole, kPictures) << "each write reads its own picture";
    EXPECT_LE(most.load(), static_cast<long long>(kBound) + kSlack);
    outputs.Stop();
    EXPECT_LE(HeapInUse() - before, kSlack) << "the spare copies go with the run";
}

TEST(KeptBuffers, SpareBlocksServeOnlyTheirSizeAndOneBlockMayPassTheBound)
{
    KeptBuffers buffers;
    buffers.SetBound(kBound);
    BYTE* large = buffers.Take(4 * kMB);
    buffers.Give(large, 4 * kMB);
    BYTE* small = buffers.Take(kMB);
    EXPECT_NE(small, large) << "a spare of another size";
    BYTE* again = buffers.Take(4 * kMB);
    EXPECT_EQ(again, large);
    buffers.Give(small, kMB);
    buffers.Give(again, 4 * kMB);
    buffers.FreeSpares();

    BYTE* alone = buffers.Take(2 * kBound);
    EXPECT_NE(alone, nullptr);
    buffers.Give(alone, 2 * kBound);
}

} // namespace
