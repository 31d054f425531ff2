// Cut planes of a frame set: the manager's list of items with their part-attribute records.
// The item settings, their computation and their displayed form join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZOItemManager.h"

class PZCutPlaneManager : public PZItemManagerBase
{
public:
    PZCutPlaneManager() : PZItemManagerBase("Cutplane %d") { SetClassName("PZCutPlaneManager"); }
    int GetNumCutPlanes() const { return GetNumItems(); }
};
