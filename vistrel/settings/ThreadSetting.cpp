#include "ThreadSetting.h"

#include <algorithm>
#include <thread>

namespace
{

constexpr const char* kSection = "Workspace";
constexpr const char* kValue = "Threads";
constexpr DWORD kMostThreads = 64;

} // namespace

int LoadThreadChoice(const CProfileStore& vistrelProfile)
{
    const DWORD stored = vistrelProfile.ReadDword(kSection, kValue).value_or(0);
    return static_cast<int>(stored <= kMostThreads ? stored : 0);
}

BOOL StoreThreadChoice(const CProfileStore& vistrelProfile, int threads)
{
    CProfileStore store = vistrelProfile; // a store object is only its path
    return store.WriteDword(kSection, kValue, static_cast<DWORD>(std::max(threads, 0)));
}

int ThreadsOfChoice(int choice)
{
    if (choice > 0)
        return choice;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
