// Which shard a worker runs, as the job engines tell it.
#include "ShardChoice.h"

#include <gtest/gtest.h>

namespace
{

QProcessEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

TEST(ShardChoice, KOfNIsWithinRange)
{
    const struct {
        const char* text;
        bool ok;
        int index;
        int count;
    } cases[] = {{"0/1", true, 0, 1},   {"2/3", true, 2, 3}, {"3/3", false, 0, 0},   {"0/0", false, 0, 0},
                 {"-1/3", false, 0, 0}, {"1", false, 0, 0},  {"1/2/3", false, 0, 0}, {"a/3", false, 0, 0}};
    for (const auto& c : cases) {
        Shard shard;
        EXPECT_EQ(ParseShard(QString::fromLatin1(c.text), shard), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(shard.index, c.index) << c.text;
            EXPECT_EQ(shard.count, c.count) << c.text;
        }
    }
}

TEST(ShardChoice, AutoReadsTheJobEngine)
{
    const struct {
        const char* name;
        QProcessEnvironment env;
        int countOption;
        bool ok;
        int index;
        int count;
        const char* why; // part of the reason when refused
    } cases[] = {
        {"Slurm array", Env({{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}), 0, true, 2, 3,
         ""},
        {"one task submitted again", Env({{"SLURM_ARRAY_TASK_ID", "1"}, {"SLURM_ARRAY_TASK_COUNT", "1"}}), 3,
         true, 1, 3, ""},
        {"array not from 0", Env({{"SLURM_ARRAY_TASK_ID", "3"}, {"SLURM_ARRAY_TASK_COUNT", "3"}}), 0, false,
         0, 0, "0-$((N-1))"},
        {"Kubernetes", Env({{"JOB_COMPLETION_INDEX", "4"}}), 5, true, 4, 5, ""},
        {"Kubernetes without the count", Env({{"JOB_COMPLETION_INDEX", "0"}}), 0, false, 0, 0,
         "--shard-count"},
        {"no job engine", Env({{"SLURM_CPUS_PER_TASK", "2"}}), 3, false, 0, 0, "SLURM_ARRAY_TASK_ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shard shard;
        QString why;
        EXPECT_EQ(ShardFromEnvironment(c.env, c.countOption, shard, why), c.ok) << why.toStdString();
        if (c.ok) {
            EXPECT_EQ(shard.index, c.index);
            EXPECT_EQ(shard.count, c.count);
        } else {
            EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << why.toStdString();
        }
    }
}

TEST(ShardChoice, ThreadsComeFromTheTasksCpus)
{
    EXPECT_EQ(SchedulerThreads(Env({{"SLURM_CPUS_PER_TASK", "4"}})), 4);
    EXPECT_EQ(SchedulerThreads(Env({})), 0);
    EXPECT_EQ(SchedulerThreads(Env({{"SLURM_CPUS_PER_TASK", "x"}})), 0);
}

} // namespace
