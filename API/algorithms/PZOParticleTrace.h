// Particle traces of a frame set: the manager's list of items with their part-attribute records.
// The item settings, their computation and their displayed form join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZOItemManager.h"

class PZParticleTraceManager : public PZItemManagerBase
{
public:
    PZParticleTraceManager() : PZItemManagerBase("Particle Trace %d") { SetClassName("PZParticleTraceManager"); }
    int GetNumTraces() const { return GetNumItems(); }
};
