// The writers' pipeline with fake writers whose pace the test sets: a run's first error shuts out
// everything ordered after it until the run ends, and a Stop drops the writes that wait.
#include "OutputPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{

using Stage = OutputPipeline::Stage;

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
        outputs.Start(threads);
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
        outputs.Start(threads);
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
        outputs.Start(3);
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

} // namespace
