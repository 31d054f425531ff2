// Library-wide switches that the core consults and the library instance exposes.
#pragma once

// The allocation-check switch (on at start): PZAllocationFailed reports a recorded allocation
// failure only while it is on. The library instance exposes it as its register-instance switch.
bool PZAllocationCheckEnabled();
void PZSetAllocationCheck(bool enabled);

// Whether the operations that have a parallel variant in the original design (the frame
// generator, display parts, result computations, the float index sort) run it; they never do,
// so each takes its serial loop. The loops of PZOParallel.h follow the thread count below.
bool PZAPIUsesTBB();

// The number of threads the library's parallel loops (PZOParallel.h) may use: at start, every
// core this process may run on (its affinity mask); 1 runs every loop serially on the calling
// thread. A value below 1 is refused (false) and the current one kept.
int PZAPIGetNumThreads();
bool PZAPISetNumThreads(int threads);
