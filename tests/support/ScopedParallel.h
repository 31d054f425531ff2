// Sets the library's thread count and its parallel-loop threshold and chunk limit for one scope
// and restores the earlier values at its end.
#pragma once

#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOParallel.h"

struct ScopedParallel
{
    ScopedParallel(int threads, int threshold, int grainLimit)
        : m_threads(PZAPIGetNumThreads()), m_threshold(PZGetParallelThreshold()),
          m_grainLimit(PZGetParallelGrainLimit())
    {
        PZAPISetNumThreads(threads);
        PZSetParallelThreshold(threshold);
        PZSetParallelGrainLimit(grainLimit);
    }
    ~ScopedParallel()
    {
        PZAPISetNumThreads(m_threads);
        PZSetParallelThreshold(m_threshold);
        PZSetParallelGrainLimit(m_grainLimit);
    }
    ScopedParallel(const ScopedParallel&) = delete;
    ScopedParallel& operator=(const ScopedParallel&) = delete;

private:
    int m_threads, m_threshold, m_grainLimit;
};
