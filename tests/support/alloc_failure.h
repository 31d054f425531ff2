// Makes chosen heap allocations of this test program fail, to reach the failure paths of code
// that allocates. malloc, calloc and realloc are replaced for the whole program; they behave
// normally until a test arms a failure. A failure hits the thread that arms it (the test's own,
// which calls the code under test), never the other threads the process runs, unless armed for
// every thread. They also tell the largest single request made on any thread while recording is
// on (bounds on what damaged input may allocate).
#pragma once

#include <cstddef>

// The n-th allocation from now on this thread (1 = the next one) returns null; the others succeed.
void FailAllocationAfter(int n);
// Every allocation of at least this many bytes on this thread fails until DisarmAllocationFailure.
void FailAllocationsFrom(unsigned long bytes);
// Every allocation of at least this many bytes fails on every thread, the parallel loops' workers
// included, until DisarmAllocationFailure. Keep it well above what starting a thread allocates
// (a few kilobytes): the thread pool starts its workers whenever it likes.
void FailAllocationsFromOnEveryThread(unsigned long bytes);
// Disarms this thread's failures and those armed for every thread.
void DisarmAllocationFailure();
void StartRecordingLargestAllocation();
// Stops recording; the largest single request since the start.
size_t StopRecordingLargestAllocation();

struct ScopedAllocationFailure
{
    ~ScopedAllocationFailure() { DisarmAllocationFailure(); }
};
