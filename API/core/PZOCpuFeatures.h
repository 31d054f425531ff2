#pragma once

// Processor features the hand-vectorised loops choose their path by, asked once per process.
#if defined(__x86_64__)
inline bool PZCpuHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif
