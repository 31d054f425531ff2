#include "alloc_failure.h"

#include <cstddef>
#include <new>

// Under the address or thread sanitizer the sanitizer owns the heap: blocks must come from its allocator
// (reached through its interceptors) or it reports frees of memory it never handed out, and
// operator new goes to it directly instead of through malloc, so new and delete are routed
// through malloc and free here to fail alike.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HESKO_ALLOC_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HESKO_ALLOC_SANITIZED 1
#endif
#endif

// The thread sanitizer's run time allocates before it is ready to see instrumented code: the
// replacements stay uninstrumented.
#if defined(__SANITIZE_THREAD__)
#define HESKO_NOT_INSTRUMENTED __attribute__((no_sanitize("thread")))
#else
#define HESKO_NOT_INSTRUMENTED
#endif

extern "C" {
void free(void* block);
#ifdef HESKO_ALLOC_SANITIZED
void* __interceptor_malloc(size_t size);
void* __interceptor_calloc(size_t count, size_t size);
void* __interceptor_realloc(void* block, size_t size);
#define HESKO_REAL_MALLOC __interceptor_malloc
#define HESKO_REAL_CALLOC __interceptor_calloc
#define HESKO_REAL_REALLOC __interceptor_realloc
#else
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
#define HESKO_REAL_MALLOC __libc_malloc
#define HESKO_REAL_CALLOC __libc_calloc
#define HESKO_REAL_REALLOC __libc_realloc
#endif
}

namespace
{
int t_countdown = 0;
unsigned long t_minimumBytes = 0;
bool t_recording = false;
size_t t_largest = 0;

HESKO_NOT_INSTRUMENTED bool ShouldFail(size_t bytes)
{
    if (t_recording && bytes > t_largest)
        t_largest = bytes;
    if (t_minimumBytes && bytes >= t_minimumBytes)
        return true;
    return t_countdown > 0 && --t_countdown == 0;
}
} // namespace

void FailAllocationAfter(int n) { t_countdown = n; }
void FailAllocationsFrom(unsigned long bytes) { t_minimumBytes = bytes; }
void StartRecordingLargestAllocation()
{
    t_largest = 0;
    t_recording = true;
}
size_t StopRecordingLargestAllocation()
{
    t_recording = false;
    return t_largest;
}
void DisarmAllocationFailure()
{
    t_countdown = 0;
    t_minimumBytes = 0;
}

extern "C" {
HESKO_NOT_INSTRUMENTED void* malloc(size_t size)
{
    return ShouldFail(size) ? nullptr : HESKO_REAL_MALLOC(size);
}
HESKO_NOT_INSTRUMENTED void* calloc(size_t count, size_t size)
{
    return ShouldFail(count * size) ? nullptr : HESKO_REAL_CALLOC(count, size);
}
HESKO_NOT_INSTRUMENTED void* realloc(void* block, size_t size)
{
    return ShouldFail(size) ? nullptr : HESKO_REAL_REALLOC(block, size);
}
}

#ifdef HESKO_ALLOC_SANITIZED
void* operator new(size_t size)
{
    void* block = malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size ? size : 1); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
#endif
