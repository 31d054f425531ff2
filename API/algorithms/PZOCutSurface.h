// Cut surfaces of a frame set: the manager's list of items with their part-attribute records.
// Each frame shows each item through a displayed item of this kind. The item settings and
// their computation join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZODisplayedItem.h"
#include "algorithms/PZOItemManager.h"


class PZCutSurfaceManager : public PZItemManagerBase
{
public:
    PZCutSurfaceManager() : PZItemManagerBase("Cut Surface %d") { SetClassName("PZCutSurfaceManager"); }
    int GetNumCutSurfaces() const { return GetNumItems(); }
};

class PZDisplayCutSurface : public PZDisplayedPartsItem
{
public:
    PZDisplayCutSurface() { SetClassName("PZDisplayCutSurface"); }
};
