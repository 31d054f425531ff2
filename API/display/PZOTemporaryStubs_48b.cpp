// Stand-ins for calls into neighbouring areas that are built elsewhere: the least that lets the
// shrunken-element, mesh and contour painters build and be tested here. Removed when the areas
// meet.
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetPartAttributes.h"
#include "display/PZOPart.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegendHandler.h"
#include "render/PZODrawContext.h"

// --- declared for part colouring and fringe visibility, built by 43a ---

int PZPart::GetFringesType() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const int type = record ? record->m_fringe.fringesType : 3;
    if (type != 3)
        return type;
    return GetItemColors() ? 2 : 0;
}

int PZPart::GetFringeMapping() const
{
    const int type = GetFringesType();
    if (type == 1)
        return 1;
    if (type == 0 && GetScalarResult() && GetScalarResult()->GetDataResult())
        return GetScalarResult()->GetMapping();
    return 99;
}

int PZPart::GetContourMappingType() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const int type = record ? record->m_fringe.contourMappingType : 3;
    if (type != 2 && type != 3)
        return type;
    return GetContourLines() && GetContourLines()->GetMapping() == 3 ? 1 : 0;
}

PZColorLegend* PZPart::GetFringeColorLegend() const
{
    const PZFrameSet* frameSet = GetFrameSet();
    if (!frameSet)
        return nullptr;
    if (GetFringesType() == 2)
        return frameSet->GetColorLegend(1, PZIntPair(-1, -1));
    if (GetScalarResult())
        return frameSet->GetColorLegend(0, GetScalarResult()->GetResultID());
    return frameSet->GetColorLegend(2, PZIntPair(-1, -1));
}

const PZushort* PZPart::GetFringeColorIndices(int* fringesType, int* colorKind, bool secondItemColors) const
{
    const int type = GetFringesType();
    if (fringesType)
        *fringesType = type;
    if (colorKind)
        *colorKind = 0;
    if (type == 2)
    {
        if (colorKind)
            *colorKind = 1;
        return secondItemColors ? PZPartItemColors::GetElementColorIndices(GetItemColors())
                                : PZPartItemColors::GetPolygonColorIndices(GetItemColors());
    }
    if (type == 0)
        return PZPartScalarResult::GetColorIndices(GetScalarResult());
    if (type == 1)
        return GetScalarResult() ? GetScalarResult()->GetNodeColorIndices() : nullptr;
    return nullptr;
}

// --- declared for surface and fringe painters, built by 48a ---

void PZPart::BeginLinesAndPoints(PZDrawContext* context)
{
    if (context)
        context->EnableLighting(false);
}

void PZPart::EndLinesAndPoints(PZDrawContext*) {}

// --- declared for result settings, ranges and legends, built by 43b ---

PZColorLegend* PZFrameSet::GetColorLegend(int legendType, const PZIntPair& resultID) const
{
    return GetColorLegendHandler() ? GetColorLegendHandler()->FindLegend(legendType, resultID) : nullptr;
}
