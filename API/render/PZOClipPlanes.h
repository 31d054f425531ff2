// Clip planes of a frame set. The frame set owns the manager and clears it; the planes, their
// settings and their drawing join with the view subsystem. Cost: nothing yet.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOVector.h"

class PZClipPlaneManager : public PZObject
{
public:
    PZClipPlaneManager() { SetClassName("PZClipPlaneManager"); }
    int GetNumClipPlanes() const { return 0; }
    void RemoveAll() {}
    // --- declared for clip planes, built by 44 ---
    bool GetClipRange(const PZVector& origin, const PZVector& direction, float& endLimit, float& startLimit) const;
};
