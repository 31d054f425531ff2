#include "API/core/PZOChangeStamp.h"

#include <atomic>

namespace
{
// Atomic so that a timer thread that touches a view cannot hand out a stamp twice.
std::atomic<unsigned int> g_changeStamp{0};
}  // namespace

unsigned int PZNextChangeStamp() { return ++g_changeStamp; }
