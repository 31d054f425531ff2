#include "core/PZOLibrarySwitches.h"

namespace {
bool g_allocationCheck = true;
}

bool PZAllocationCheckEnabled() { return g_allocationCheck; }

void PZSetAllocationCheck(bool enabled)
{
    if (enabled != g_allocationCheck)
        g_allocationCheck = enabled;
}

bool PZAPIUsesTBB() { return false; }
