// Cut surfaces of a frame set: the manager's list of items with their part-attribute records.
// The item settings, their computation and their displayed form join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZOItemManager.h"

class PZCutSurfaceManager : public PZItemManagerBase
{
public:
    PZCutSurfaceManager() : PZItemManagerBase("Cut Surface %d") { SetClassName("PZCutSurfaceManager"); }
    int GetNumCutSurfaces() const { return GetNumItems(); }
};
