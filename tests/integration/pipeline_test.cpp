// The writers' pipeline with fake writers whose pace the test sets: a run's first error shuts out
// everything ordered after it until the run ends.
#include "OutputPipeline.h"

#include <gtest/gtest.h>

#include <atomic>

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

} // namespace
