// Parallel loops of the library, on oneTBB, under the library's one thread-count setting
// (PZAPISetNumThreads in PZOLibrarySwitches.h).
//
// A loop is cut into chunks whose bounds depend only on the item count and the grain, never on
// the thread count, so that work that keeps a result per chunk (counts, sums, write positions)
// gives the same result on any number of threads; chunks run in any order and on any thread.
// With one thread, or fewer items than the parallel threshold, the chunks run in order on the
// calling thread and no task is made.
// Cost: a parallel call takes a few microseconds to start its tasks; loops of a few thousand
// cheap items run serially for that reason.
#pragma once

#include <functional>

// body(chunk, begin, end) for chunk = 0 .. PZChunkCount(count, grain) - 1, covering [0, count).
// False when a chunk's body answered false or the tasks could not be started (no memory); the
// other chunks may or may not have run then.
// weight: the items the whole loop's work amounts to, compared with the parallel threshold in
// place of count, for loops over a few large pieces (the partitions of a big table); -1: count.
using PZChunkBody = std::function<bool(int chunk, int begin, int end)>;
bool PZParallelChunks(int count, int grain, const PZChunkBody& body, long long weight = -1);

// The same for a loop run under a lock that the loops around it may also take (a list rebuilt
// on its first use, by whichever reader meets it first): a thread waiting for these chunks runs
// no chunk of another loop meanwhile, so it never meets the lock it holds. Other loops are not
// isolated: their waiting threads help where they can.
bool PZParallelChunksIsolated(int count, int grain, const PZChunkBody& body, long long weight = -1);
// Ends the worker threads of the parallel loops and waits until they have ended: false when
// some could not be ended (a loop still running). For a program's end, so that no worker runs on
// through the exit; a later loop starts workers anew.
bool PZEndParallelWorkers();
// The number of chunks PZParallelChunks cuts count items into (0 for none).
int PZChunkCount(int count, int grain);

// Whether a loop over count items runs in parallel: more than one thread is set and count
// reaches the threshold.
bool PZRunsInParallel(long long count);
// Whether PZParallelChunks(count, grain, ...) would run its chunks on several threads: loops
// that share counters between chunks use atomic operations only then.
bool PZChunksRunInParallel(int count, int grain, long long weight = -1);

// Loops of fewer items than this run serially (default 32768). Tests lower it to send small
// meshes through the parallel path; values below 0 are taken as 0.
int PZGetParallelThreshold();
void PZSetParallelThreshold(int items);

// The most items of a chunk, whatever grain a loop asks for (default: no limit). Tests lower it
// so that small meshes make many chunks; values below 1 are taken as 1.
int PZGetParallelGrainLimit();
void PZSetParallelGrainLimit(int items);
