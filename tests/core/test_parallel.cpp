#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOParallel.h"
#include "tests/support/ScopedParallel.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(Parallel, ThreadCountSetting)
{
    // The default is every core the process may run on.
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
    const int cores = CPU_COUNT(&mask);
    EXPECT_EQ(PZAPIGetNumThreads(), cores);

    ScopedParallel scope(3, 0, 1);
    for (int refused : {0, -1, -64})
    {
        EXPECT_FALSE(PZAPISetNumThreads(refused)) << refused;
        EXPECT_EQ(PZAPIGetNumThreads(), 3);
    }
    EXPECT_TRUE(PZRunsInParallel(1));
    ASSERT_TRUE(PZAPISetNumThreads(1));
    EXPECT_FALSE(PZRunsInParallel(1 << 30));
}

// A loop over a few large pieces (partitions of a big table) runs in parallel by the work they
// hold, not by their number.
TEST(Parallel, ThresholdWeighsTheWorkOfFewLargePieces)
{
    ScopedParallel scope(4, 32768, 1 << 30);
    EXPECT_FALSE(PZChunksRunInParallel(184, 1));
    EXPECT_TRUE(PZChunksRunInParallel(184, 1, 6'000'000));
    EXPECT_FALSE(PZChunksRunInParallel(184, 1, 1000));
    EXPECT_FALSE(PZChunksRunInParallel(1, 1, 6'000'000));   // one chunk: nothing to share
    // Every chunk still runs once.
    std::vector<std::atomic<int>> hits(184);
    ASSERT_TRUE(PZParallelChunks(
        184, 1,
        [&](int chunk, int, int) {
            ++hits[size_t(chunk)];
            return true;
        },
        6'000'000));
    for (const auto& hit : hits)
        EXPECT_EQ(hit.load(), 1);
}

TEST(Parallel, ChunksCoverTheRangeOnceAndOneThreadRunsThemInOrder)
{
    ScopedParallel scope(1, 0, 1 << 30);
    EXPECT_EQ(PZChunkCount(0, 10), 0);
    EXPECT_EQ(PZChunkCount(10, 10), 1);
    EXPECT_EQ(PZChunkCount(11, 10), 2);
    EXPECT_EQ(PZChunkCount(5, 0), 5);   // a grain below 1 counts as 1

    for (int threads : {1, 2, 8})
    {
        SCOPED_TRACE(threads);
        PZAPISetNumThreads(threads);
        constexpr int kCount = 1000;
        std::vector<std::atomic<int>> hits(kCount);
        std::vector<int> order;
        std::mutex guard;
        std::set<std::thread::id> ids;
        ASSERT_TRUE(PZParallelChunks(kCount, 7, [&](int chunk, int begin, int end) {
            EXPECT_EQ(begin, chunk * 7);
            EXPECT_EQ(end, std::min(begin + 7, kCount));
            for (int i = begin; i < end; ++i)
                ++hits[i];
            std::lock_guard<std::mutex> lock(guard);
            order.push_back(chunk);
            ids.insert(std::this_thread::get_id());
            return true;
        }));
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(hits[i].load(), 1) << i;
        ASSERT_EQ(order.size(), size_t(PZChunkCount(kCount, 7)));
        if (threads == 1)
        {
            // The serial path: the calling thread, chunk after chunk.
            EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
            for (size_t c = 0; c < order.size(); ++c)
                EXPECT_EQ(order[c], int(c));
        }
        // A chunk that answers false fails the call.
        EXPECT_FALSE(PZParallelChunks(kCount, 7, [](int chunk, int, int) { return chunk != 50; }));
    }
    // Below the threshold the loop runs serially even with many threads.
    PZSetParallelThreshold(2000);
    std::set<std::thread::id> ids;
    PZParallelChunks(1000, 1, [&](int, int, int) {
        ids.insert(std::this_thread::get_id());
        return true;
    });
    EXPECT_EQ(ids, std::set<std::thread::id>{std::this_thread::get_id()});
}

// Memory running out on the calling thread as a loop starts (its threads, its tasks) fails the
// call or leaves the work to the threads that did start; every chunk runs once either way, and
// nothing is thrown or left running.
TEST(Parallel, ALoopStartedWithoutMemoryRunsEveryChunkOnceOrFails)
{
    ScopedParallel scope(8, 0, 1 << 30);
    constexpr int kCount = 200;
    for (int failing = 1; failing <= 4; ++failing)
    {
        SCOPED_TRACE(failing);
        std::vector<std::atomic<int>> hits(kCount);
        bool ran = false;
        {
            ScopedAllocationFailure disarm;
            FailAllocationAfter(failing);
            ran = PZParallelChunks(kCount, 1, [&](int, int begin, int) {
                ++hits[size_t(begin)];
                return true;
            });
        }
        for (int i = 0; i < kCount; ++i)
        {
            ASSERT_LE(hits[size_t(i)].load(), 1) << i;
            if (ran)
            {
                ASSERT_EQ(hits[size_t(i)].load(), 1) << i;
            }
        }
    }
}
