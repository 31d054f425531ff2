#include "API/core/PZOParallel.h"

#include "API/core/PZOLibrarySwitches.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <new>

namespace
{
std::atomic<int> g_threshold{32768};
std::atomic<int> g_grainLimit{INT_MAX};

// An arena of the set size, kept between loops (making one per loop costs more than a small
// loop): the library never uses more threads than it was told, even when the program runs other
// work on TBB's shared workers. Loops are started from the program's one library thread; the
// lock only keeps a second caller from replacing the arena under the first.
std::mutex g_arenaGuard;
std::unique_ptr<tbb::task_arena> g_arena;

tbb::task_arena& Arena(int threads)
{
    std::lock_guard<std::mutex> lock(g_arenaGuard);
    if (!g_arena || g_arena->max_concurrency() != threads)
        g_arena = std::make_unique<tbb::task_arena>(threads);
    return *g_arena;
}

int Grain(int grain) { return std::clamp(grain, 1, PZGetParallelGrainLimit()); }
}

int PZGetParallelThreshold() { return g_threshold.load(std::memory_order_relaxed); }

void PZSetParallelThreshold(int items) { g_threshold.store(std::max(items, 0), std::memory_order_relaxed); }

int PZGetParallelGrainLimit() { return g_grainLimit.load(std::memory_order_relaxed); }

void PZSetParallelGrainLimit(int items) { g_grainLimit.store(std::max(items, 1), std::memory_order_relaxed); }

bool PZRunsInParallel(long long count) { return PZAPIGetNumThreads() > 1 && count >= PZGetParallelThreshold(); }

int PZChunkCount(int count, int grain)
{
    if (count <= 0)
        return 0;
    grain = Grain(grain);
    return int((static_cast<long long>(count) + grain - 1) / grain);
}

bool PZChunksRunInParallel(int count, int grain, long long weight)
{
    return PZChunkCount(count, grain) > 1 && PZRunsInParallel(weight < 0 ? count : weight);
}

namespace
{
bool RunChunks(int count, int grain, const PZChunkBody& body, long long weight, bool isolated)
{
    const int chunks = PZChunkCount(count, grain);
    grain = Grain(grain);
    const auto run = [&](int chunk) {
        const long long begin = static_cast<long long>(chunk) * grain;
        return body(chunk, int(begin), int(std::min<long long>(begin + grain, count)));
    };
    const int threads = PZAPIGetNumThreads();
    if (!PZChunksRunInParallel(count, grain, weight))
    {
        for (int c = 0; c < chunks; ++c)
            if (!run(c))
                return false;
        return true;
    }
    std::atomic<bool> ok{true};
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer cannot see the hand-overs inside oneTBB's (uninstrumented) scheduler
    // and would report them all; under it the same chunks run on plain threads started here, so
    // that what it checks is the sharing of the loops' own data. The threads begin together (a
    // thread starts slowly under the sanitizer: the first would otherwise run a small test's
    // chunks alone), and the chunk numbers are handed out without ordering: an ordered hand-out
    // would order each chunk after the one before and hide the races between them.
    std::atomic<int> nextChunk{0};
    const int helperCount = std::min(threads, chunks) - 1;
    std::latch started(helperCount + 1);
    const auto take = [&] { return nextChunk.fetch_add(1, std::memory_order_relaxed); };
    const auto work = [&] {
        started.arrive_and_wait();
        for (int c = take(); c < chunks && ok.load(std::memory_order_relaxed); c = take())
            if (!run(c))
                ok.store(false, std::memory_order_relaxed);
    };
    std::vector<std::thread> helpers;
    try
    {
        helpers.reserve(size_t(helperCount));
        for (int t = 0; t < helperCount; ++t)
            helpers.emplace_back(work);
    }
    catch (const std::exception&)
    {
        // No memory or no thread for another helper: those started and this thread do the work,
        // and the start line does not wait for the helpers that never came.
    }
    started.count_down(helperCount - std::ptrdiff_t(helpers.size()));
    work();
    for (std::thread& helper : helpers)
        helper.join();
    return ok.load();
#endif
    try
    {
        const auto loop = [&] {
            tbb::parallel_for(tbb::blocked_range<int>(0, chunks, 1), [&](const tbb::blocked_range<int>& range) {
                for (int c = range.begin(); c != range.end() && ok.load(std::memory_order_relaxed); ++c)
                    if (!run(c))
                        ok.store(false, std::memory_order_relaxed);
            });
        };
        Arena(threads).execute([&] {
            if (isolated)
                tbb::this_task_arena::isolate(loop);
            else
                loop();
        });
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return ok.load();
}
}  // namespace

bool PZParallelChunks(int count, int grain, const PZChunkBody& body, long long weight)
{
    return RunChunks(count, grain, body, weight, false);
}

bool PZParallelChunksIsolated(int count, int grain, const PZChunkBody& body, long long weight)
{
    return RunChunks(count, grain, body, weight, true);
}

bool PZEndParallelWorkers()
{
    // The kept arena holds the scheduler: it goes first, or the workers could not end.
    {
        std::lock_guard<std::mutex> lock(g_arenaGuard);
        g_arena.reset();
    }
    tbb::task_scheduler_handle handle{tbb::attach{}};
    return tbb::finalize(handle, std::nothrow);
}
