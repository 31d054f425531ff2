// Iso surfaces of a frame set: the manager's list of items with their part-attribute records.
// Each frame shows each item through a displayed item of this kind. The item settings and
// their computation join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZODisplayedItem.h"
#include "algorithms/PZOItemManager.h"


class PZIsoSurfaceManager : public PZItemManagerBase
{
public:
    PZIsoSurfaceManager() : PZItemManagerBase("Iso Surface %d") { SetClassName("PZIsoSurfaceManager"); }
    int GetNumIsoSurfaces() const { return GetNumItems(); }
};

class PZDisplayIsoSurface : public PZDisplayedPartsItem
{
public:
    PZDisplayIsoSurface() { SetClassName("PZDisplayIsoSurface"); }
};
