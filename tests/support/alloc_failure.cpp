#include "tests/support/alloc_failure.h"

#include <cerrno>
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

// The sanitizers' run times allocate before they are ready to see instrumented code (the
// address sanitizer's would place the replacements' locals on a stack it has not made yet): the
// replacements stay uninstrumented.
#if defined(__SANITIZE_THREAD__)
#define HESKO_NOT_INSTRUMENTED __attribute__((no_sanitize("thread")))
#elif defined(HESKO_ALLOC_SANITIZED)
#define HESKO_NOT_INSTRUMENTED __attribute__((no_sanitize("address")))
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
// The failures a test arms hit the thread that armed them, the one that calls the code under
// test: other threads of the process allocate at any time, and oneTBB's workers in particular go
// on starting one another after a parallel loop has returned (a new thread's TLS block is
// allocated by the thread that starts it), so a process-wide "fail the next allocation" would
// strike whichever thread allocated first. Only a size floor reaches every thread: the library's
// parallel loops allocate their large work blocks on their workers, and thread start-up never
// asks for blocks that large.
thread_local int t_countdown = 0;
thread_local unsigned long t_minimumBytes = 0;
// Shared between threads; read and written with the compiler's atomic built-ins, not std::atomic,
// whose member functions would be instrumented calls into a thread sanitizer not yet started.
unsigned long g_minimumBytesOnEveryThread = 0;
bool g_recording = false;
size_t g_largest = 0;

template <class T> HESKO_NOT_INSTRUMENTED T Load(const T& shared) { return __atomic_load_n(&shared, __ATOMIC_RELAXED); }
template <class T> HESKO_NOT_INSTRUMENTED void Store(T& shared, T value) { __atomic_store_n(&shared, value, __ATOMIC_RELAXED); }

HESKO_NOT_INSTRUMENTED void Record(size_t bytes)
{
    size_t largest = Load(g_largest);
    while (bytes > largest &&
           !__atomic_compare_exchange_n(&g_largest, &largest, bytes, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
    {
    }
}

HESKO_NOT_INSTRUMENTED bool ShouldFail(size_t bytes)
{
    if (Load(g_recording))
        Record(bytes);
    const unsigned long everyThread = Load(g_minimumBytesOnEveryThread);
    if ((t_minimumBytes && bytes >= t_minimumBytes) || (everyThread && bytes >= everyThread) ||
        (t_countdown > 0 && --t_countdown == 0))
    {
        // As the C library's allocator does: its own callers (thread creation among them) rely on it.
        errno = ENOMEM;
        return true;
    }
    return false;
}
} // namespace

void FailAllocationAfter(int n) { t_countdown = n; }
void FailAllocationsFrom(unsigned long bytes) { t_minimumBytes = bytes; }
void FailAllocationsFromOnEveryThread(unsigned long bytes) { Store(g_minimumBytesOnEveryThread, bytes); }
void StartRecordingLargestAllocation()
{
    Store(g_largest, size_t(0));
    Store(g_recording, true);
}
size_t StopRecordingLargestAllocation()
{
    Store(g_recording, false);
    return Load(g_largest);
}
void DisarmAllocationFailure()
{
    t_countdown = 0;
    t_minimumBytes = 0;
    Store(g_minimumBytesOnEveryThread, 0ul);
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
