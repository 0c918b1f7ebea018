#include "ShardChoice.h"

#include <QStringList>

namespace
{

bool NonNegative(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 0;
}

} // namespace

bool ParseShard(const QString& text, Shard& shard)
{
    const QStringList parts = text.split(u'/');
    Shard s;
    if (parts.size() != 2 || !NonNegative(parts[0], s.index) || !NonNegative(parts[1], s.count) ||
        s.index >= s.count)
        return false;
    shard = s;
    return true;
}

bool ShardFromEnvironment(const QProcessEnvironment& env, int count, Shard& shard, QString& why)
{
    QString index;
    QString total;
    if (env.contains(QStringLiteral("SLURM_ARRAY_TASK_ID"))) {
        index = env.value(QStringLiteral("SLURM_ARRAY_TASK_ID"));
        total = env.value(QStringLiteral("SLURM_ARRAY_TASK_COUNT"));
    } else if (env.contains(QStringLiteral("JOB_COMPLETION_INDEX"))) {
        index = env.value(QStringLiteral("JOB_COMPLETION_INDEX"));
        if (count == 0) {
            why = QStringLiteral("JOB_COMPLETION_INDEX is set but not the count: give --shard-count N");
            return false;
        }
    } else {
        why = QStringLiteral("--shard auto needs SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT (a Slurm job "
                             "array) or JOB_COMPLETION_INDEX with --shard-count (a Kubernetes Indexed Job)");
        return false;
    }
    if (count > 0)
        total = QString::number(count);
    if (!ParseShard(index + u'/' + total, shard)) {
        why = QStringLiteral(
                  "the job engine's index %1 is not within 0 to the count %2 less one (a Slurm array "
                  "is numbered 0-$((N-1)))")
                  .arg(index.isEmpty() ? QStringLiteral("(none)") : index,
                       total.isEmpty() ? QStringLiteral("(none)") : total);
        return false;
    }
    return true;
}

int SchedulerThreads(const QProcessEnvironment& env)
{
    int threads = 0;
    return NonNegative(env.value(QStringLiteral("SLURM_CPUS_PER_TASK")), threads) ? threads : 0;
}
