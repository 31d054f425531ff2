#include "API/core/PZOLibrarySwitches.h"

#include <tbb/info.h>

#include <algorithm>
#include <atomic>

namespace {
bool g_allocationCheck = true;
// 0 until first asked: the default follows the affinity mask the process has at that time.
std::atomic<int> g_numThreads{0};
}

bool PZAllocationCheckEnabled() { return g_allocationCheck; }

void PZSetAllocationCheck(bool enabled)
{
    if (enabled != g_allocationCheck)
        g_allocationCheck = enabled;
}

bool PZAPIUsesTBB() { return false; }

int PZAPIGetNumThreads()
{
    int threads = g_numThreads.load(std::memory_order_relaxed);
    if (threads > 0)
        return threads;
    threads = std::max(tbb::info::default_concurrency(), 1);
    int unset = 0;
    g_numThreads.compare_exchange_strong(unset, threads);
    return g_numThreads.load(std::memory_order_relaxed);
}

bool PZAPISetNumThreads(int threads)
{
    if (threads < 1)
        return false;
    g_numThreads.store(threads, std::memory_order_relaxed);
    return true;
}
