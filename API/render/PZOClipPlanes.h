// Clip planes of a frame set. The frame set owns the manager and clears it; the planes, their
// settings and their drawing join with the view subsystem. Cost: nothing yet.
#pragma once

#include "core/PZOObject.h"

class PZClipPlaneManager : public PZObject
{
public:
    PZClipPlaneManager() { SetClassName("PZClipPlaneManager"); }
    int GetNumClipPlanes() const { return 0; }
    void RemoveAll() {}
};
