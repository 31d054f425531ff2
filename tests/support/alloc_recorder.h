// Records the largest single heap allocation this test program makes while recording is on.
// malloc, calloc, realloc and aligned_alloc are replaced for the whole program (plain builds only: a sanitizer
// build keeps its own allocator, and recording then reports itself unavailable).
#pragma once

#include <cstddef>

bool AllocationRecordingAvailable();
void StartRecordingAllocations();
// Stops recording; returns the largest single request seen since the start.
size_t StopRecordingAllocations();
