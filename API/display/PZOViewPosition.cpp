#include "API/display/PZOViewPosition.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int> g_maxAnimationFrames{1000000};
}

int PZGetMaxAnimationFrames() { return g_maxAnimationFrames.load(); }

void PZSetMaxAnimationFrames(int count) { g_maxAnimationFrames.store(std::max(count, 0)); }
