// Makes chosen heap allocations of this test program fail, to reach the failure paths of code
// that allocates. malloc, calloc and realloc are replaced for the whole program; they behave
// normally until a test arms a failure. They also tell the largest single request made while
// recording is on (bounds on what damaged input may allocate).
#pragma once

#include <cstddef>

// The n-th allocation from now (1 = the next one) returns null; the others succeed.
void FailAllocationAfter(int n);
// Every allocation of at least this many bytes fails until DisarmAllocationFailure.
void FailAllocationsFrom(unsigned long bytes);
void DisarmAllocationFailure();
void StartRecordingLargestAllocation();
// Stops recording; the largest single request since the start.
size_t StopRecordingLargestAllocation();

struct ScopedAllocationFailure
{
    ~ScopedAllocationFailure() { DisarmAllocationFailure(); }
};
