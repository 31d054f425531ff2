// An iso surface as one frame shows it: the parts built for it from the frame's parts.
#pragma once

#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayedPartsItem.h"

class PZDisplayIsoSurface : public PZDisplayedPartsItem
{
public:
    PZDisplayIsoSurface() { SetClassName("PZDisplayIsoSurface"); }
    void SetSettings(const PZIsoSurfaceSettings& settings);
    const PZIsoSurfaceSettings& GetSettings() const { return m_isoSurface; }
    // Every part; no polygon offset, no grid.
    void Draw(PZDrawContext* context, const PZViewSettings* settings, bool navigating)
    {
        DrawParts(context, settings, navigating, false);
    }

private:
    PZIsoSurfaceSettings m_isoSurface;
};

using PZDisplayIsoSurfaceArray = PZAEX<PZDisplayIsoSurface*, PZANRC<PZDisplayIsoSurface*>>;

int FindDisplayedIsoSurface(const PZDisplayIsoSurfaceArray& displays, int id, int start);
bool SynchronizeDisplayedIsoSurfaces(PZDisplayIsoSurfaceArray& displays, const PZIsoSurfaceManager& manager);
