// A cut surface as one frame shows it: the parts built for it from the frame's parts.
#pragma once

#include "API/algorithms/PZOCutSurface.h"
#include "API/display/PZODisplayedPartsItem.h"

class PZDisplayCutSurface : public PZDisplayedPartsItem
{
public:
    PZDisplayCutSurface() { SetClassName("PZDisplayCutSurface"); }
    void SetSettings(const PZCutSurfaceSettings& settings);
    const PZCutSurfaceSettings& GetSettings() const { return m_cutSurface; }
    // Every part; no polygon offset, no grid.
    void Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating)
    {
        DrawParts(context, settings, navigating, false);
    }

private:
    PZCutSurfaceSettings m_cutSurface;
};

using PZDisplayCutSurfaceArray = PZAEX<PZDisplayCutSurface*, PZANRC<PZDisplayCutSurface*>>;

int FindDisplayedCutSurface(const PZDisplayCutSurfaceArray& displays, int id, int start);
// displays[i] shows cut surface i of the manager afterwards.
bool SynchronizeDisplayedCutSurfaces(PZDisplayCutSurfaceArray& displays, const PZCutSurfaceManager& manager);
