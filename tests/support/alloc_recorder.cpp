#include "tests/support/alloc_recorder.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TEST_NO_ALLOC_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TEST_NO_ALLOC_HOOK 1
#endif
#endif

namespace
{
bool g_recording = false;
size_t g_largest = 0;

// Unused where the sanitizers own the allocator and no hook is installed.
[[maybe_unused]] void Note(size_t bytes)
{
    if (g_recording && bytes > g_largest)
        g_largest = bytes;
}
} // namespace

void StartRecordingAllocations()
{
    g_largest = 0;
    g_recording = true;
}

size_t StopRecordingAllocations()
{
    g_recording = false;
    return g_largest;
}

#ifdef TEST_NO_ALLOC_HOOK

bool AllocationRecordingAvailable() { return false; }

#else

bool AllocationRecordingAvailable() { return true; }

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    Note(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    Note(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    Note(size);
    return __libc_realloc(block, size);
}
// Large arrays are asked for aligned to huge pages.
void* aligned_alloc(size_t alignment, size_t size)
{
    Note(size);
    return __libc_memalign(alignment, size);
}
}

#endif
