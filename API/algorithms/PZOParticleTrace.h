// Particle traces of a frame set: the manager's list of items with their part-attribute records.
// Each frame shows each item through a displayed item of this kind. The item settings and
// their computation join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZODisplayedItem.h"
#include "algorithms/PZOItemManager.h"


class PZParticleTraceManager : public PZItemManagerBase
{
public:
    PZParticleTraceManager() : PZItemManagerBase("Particle Trace %d") { SetClassName("PZParticleTraceManager"); }
    int GetNumTraces() const { return GetNumItems(); }
};

// A particle trace as one frame computed it; the points and sampled values join with the
// trace computation.
class PZDisplayParticleTrace : public PZDisplayedItem
{
public:
    PZDisplayParticleTrace() { SetClassName("PZDisplayParticleTrace"); }
};
