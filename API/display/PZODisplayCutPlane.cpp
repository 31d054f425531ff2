#include "API/display/PZODisplayCutPlane.h"

#include "API/algorithms/PZOCutPlaneGrid.h"

#include <new>

// --- displayed cut plane ---

void PZDisplayCutPlane::SetSettings(const PZCutPlaneSettings& settings)
{
    PZDisplayedItem::SetSettings(settings);
    m_cutPlane = settings;
}

PZDisplayCutPlane::~PZDisplayCutPlane() { delete m_grid; }

void PZDisplayCutPlane::ClearParts()
{
    PZDisplayedPartsItem::ClearParts();
    SetGrid(nullptr);
}

void PZDisplayCutPlane::SetGrid(PZCutPlaneGrid* grid)
{
    if (grid == m_grid)
        return;
    delete m_grid;
    m_grid = grid;
}

bool PZDisplayCutPlane::ComputeGrid(float spacing, bool relative, float offsetI, float offsetJ, float rotation,
                                    const PZBoundingBox& box)
{
    const PZCutPlaneGridLayout layout{spacing, relative, offsetI, offsetJ, rotation};
    bool keepOld = true;
    PZCutPlaneGrid* grid = PZComputeCutPlaneGrid(m_cutPlane.GetPosition(), m_cutPlane.GetNormal(), layout, box, GetParts(),
                                                 GetNumParts(), this, ~m_cutPlane.GetName(), &keepOld);
    if (grid || !keepOld)
        SetGrid(grid);
    return grid != nullptr;
}

int FindDisplayedCutPlane(const PZDisplayCutPlaneArray& displays, int id, int start)
{
    return PZFindDisplayedItem(displays, id, start);
}

bool SynchronizeDisplayedCutPlanes(PZDisplayCutPlaneArray& displays, const PZCutPlaneManager& manager, PZFrame* frame)
{
    return PZSynchronizeDisplayedItems(displays, manager, [frame] { return new (std::nothrow) PZDisplayCutPlane(frame); });
}
