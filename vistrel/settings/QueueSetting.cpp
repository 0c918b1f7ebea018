#include "QueueSetting.h"

namespace
{

constexpr const char* kSection = "Workspace";
constexpr const char* kValue = "QueueMB";
// More than any machine this runs on would give the queue.
constexpr DWORD kMostMB = 1 << 20;

} // namespace

int LoadQueueChoice(const CProfileStore& vistrelProfile)
{
    const DWORD stored = vistrelProfile.ReadDword(kSection, kValue).value_or(0);
    return static_cast<int>(stored <= kMostMB ? stored : 0);
}

std::size_t QueueBytesOfChoice(int megabytes)
{
    return static_cast<std::size_t>(megabytes > 0 ? megabytes : kDefaultQueueMB) << 20;
}
