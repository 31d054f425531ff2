#include "API/display/PZODisplayIsoSurface.h"

#include <new>

void PZDisplayIsoSurface::SetSettings(const PZIsoSurfaceSettings& settings)
{
    PZDisplayedItem::SetSettings(settings);
    m_isoSurface = settings;
}

int FindDisplayedIsoSurface(const PZDisplayIsoSurfaceArray& displays, int id, int start)
{
    return PZFindDisplayedItem(displays, id, start);
}

bool SynchronizeDisplayedIsoSurfaces(PZDisplayIsoSurfaceArray& displays, const PZIsoSurfaceManager& manager)
{
    return PZSynchronizeDisplayedItems(displays, manager, [] { return new (std::nothrow) PZDisplayIsoSurface; });
}
