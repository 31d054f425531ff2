#include "alloc_failure.h"

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace
{
int t_countdown = 0;
unsigned long t_minimumBytes = 0;

bool ShouldFail(size_t bytes)
{
    if (t_minimumBytes && bytes >= t_minimumBytes)
        return true;
    return t_countdown > 0 && --t_countdown == 0;
}
} // namespace

void FailAllocationAfter(int n) { t_countdown = n; }
void FailAllocationsFrom(unsigned long bytes) { t_minimumBytes = bytes; }
void DisarmAllocationFailure()
{
    t_countdown = 0;
    t_minimumBytes = 0;
}

extern "C" {
void* malloc(size_t size)
{
    return ShouldFail(size) ? nullptr : __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    return ShouldFail(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    return ShouldFail(size) ? nullptr : __libc_realloc(block, size);
}
}
