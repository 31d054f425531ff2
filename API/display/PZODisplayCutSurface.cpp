#include "API/display/PZODisplayCutSurface.h"

#include <new>

void PZDisplayCutSurface::SetSettings(const PZCutSurfaceSettings& settings)
{
    PZDisplayedItem::SetSettings(settings);
    m_cutSurface = settings;
}

int FindDisplayedCutSurface(const PZDisplayCutSurfaceArray& displays, int id, int start)
{
    return PZFindDisplayedItem(displays, id, start);
}

bool SynchronizeDisplayedCutSurfaces(PZDisplayCutSurfaceArray& displays, const PZCutSurfaceManager& manager)
{
    return PZSynchronizeDisplayedItems(displays, manager, [] { return new (std::nothrow) PZDisplayCutSurface; });
}
