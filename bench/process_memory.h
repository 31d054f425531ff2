// Resident memory of this process as the kernel counts it: the current size, the high-water
// mark since the last reset, and a reset that also hands freed heap memory back first.
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A "VmRSS:"-style line of /proc/self/status in kilobytes; -1 when it cannot be read.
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

// Resets the high-water mark (VmHWM) to the current size; false when the kernel refuses.
inline bool ResetPeak()
{
    malloc_trim(0);
    FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool done = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && done;
}
