// Cut planes of a frame set: the manager's list of items with their part-attribute records.
// Each frame shows each item through a displayed item of this kind. The item settings and
// their computation join this file later.
// Cost: see PZOItemManager.
#pragma once

#include "algorithms/PZODisplayedItem.h"
#include "algorithms/PZOItemManager.h"

class PZFrame;

class PZCutPlaneManager : public PZItemManagerBase
{
public:
    PZCutPlaneManager() : PZItemManagerBase("Cutplane %d") { SetClassName("PZCutPlaneManager"); }
    int GetNumCutPlanes() const { return GetNumItems(); }
};

// A cut plane as one frame shows it; the frame it belongs to is given at construction.
class PZDisplayCutPlane : public PZDisplayedPartsItem
{
public:
    explicit PZDisplayCutPlane(PZFrame* frame) : m_frame(frame) { SetClassName("PZDisplayCutPlane"); }
    PZFrame* GetFrame() const { return m_frame; }

private:
    PZFrame* m_frame;
};
