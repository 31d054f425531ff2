// Stand-ins for calls into areas built elsewhere at the same time.
#include "render/PZOClipPlanes.h"

#include <cfloat>

// Without clip planes every limit that is asked for stays open.
bool PZClipPlaneManager::GetClipRange(const PZVector&, const PZVector&, float& endLimit, float& startLimit) const
{
    if (endLimit != 0.0f)
        endLimit = FLT_MAX;
    if (startLimit != 0.0f)
        startLimit = FLT_MAX;
    return true;
}
