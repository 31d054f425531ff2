// Library-wide switches that the core consults and the library instance exposes.
#pragma once

// The allocation-check switch (on at start): PZAllocationFailed reports a recorded allocation
// failure only while it is on. The library instance exposes it as its register-instance switch.
bool PZAllocationCheckEnabled();
void PZSetAllocationCheck(bool enabled);

// Whether library operations run their parallel variants; they never do in this build, so
// every operation takes its serial loop.
bool PZAPIUsesTBB();
