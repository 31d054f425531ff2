// The resident memory of the benchmark process, for benchmarks that report what a run adds:
// the high-water mark is reset before the run (through /proc/self/clear_refs) and read after it.
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A line of /proc/self/status in kilobytes ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline long StatusKilobytes(const char* key)
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof(line), file))
        if (std::strncmp(line, key, length) == 0)
        {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    std::fclose(file);
    return value;
}

// Returns freed memory to the system and resets the resident high-water mark.
inline bool ResetPeak()
{
    malloc_trim(0);
    FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool done = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && done;
}
