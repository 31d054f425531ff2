// Iso surfaces of a frame set: the manager's list of items with their part-attribute records.
// The item settings, their computation and their displayed form join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZOItemManager.h"

class PZIsoSurfaceManager : public PZItemManagerBase
{
public:
    PZIsoSurfaceManager() : PZItemManagerBase("Iso Surface %d") { SetClassName("PZIsoSurfaceManager"); }
    int GetNumIsoSurfaces() const { return GetNumItems(); }
};
