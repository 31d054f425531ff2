// Stand-ins for members other areas build, so that the draw pass links on its own; small
// faithful forms of the colouring look-ups, nothing for the rest.
#include "display/PZOPart.h"

#include "data/PZODataResults.h"
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetPartAttributes.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegendHandler.h"

// --- declared for part colouring and fringe visibility, built by 43a ---
int PZPart::GetFringesType() const
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const int type = attributes ? attributes->m_fringe.fringesType : 3;
    if (type == 3)
        return GetItemColors() ? 2 : 0;
    return type;
}

int PZPart::GetFringeMapping() const
{
    const int type = GetFringesType();
    if (type == 1)
        return 1;
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(GetScalarResult());
    return type == 0 && data ? data->GetMapping() : 99;
}

PZColorLegend* PZPart::GetFringeColorLegend() const
{
    const PZFrameSet* frameSet = GetFrameSet();
    PZColorLegendHandler* handler = frameSet ? frameSet->GetColorLegendHandler() : nullptr;
    if (!handler)
        return nullptr;
    if (GetFringesType() == 2)
        return handler->FindLegend(1, PZIntPair(-1, -1));
    if (GetScalarResult())
        return handler->FindLegend(0, GetScalarResult()->GetResultID());
    return handler->FindLegend(2, PZIntPair(-1, -1));
}

const PZushort* PZPart::GetFringeColorIndices(int* fringesType, int* colorKind, bool secondItemColors) const
{
    const int type = GetFringesType();
    const int mapping = GetFringeMapping();
    if (fringesType)
        *fringesType = type;
    int kind = 0;
    const PZushort* indices = nullptr;
    if (type == 2)
    {
        kind = 1;
        indices = secondItemColors ? PZPartItemColors::GetElementColorIndices(GetItemColors())
                                   : PZPartItemColors::GetPolygonColorIndices(GetItemColors());
    }
    else if (type == 0 || type == 1)
    {
        indices = type == 0 ? PZPartScalarResult::GetColorIndices(GetScalarResult())
                            : PZPartScalarResult::GetColorIndicesForMapping(GetScalarResult(), 1);
        kind = mapping == 1 ? 2 : (mapping == 2 || mapping == 4 || mapping == 6) ? 1
                                : (mapping == 3 || mapping == 5 || mapping == 7) ? 3 : 0;
    }
    if (colorKind)
        *colorKind = kind;
    return indices;
}

bool PZPart::SetupTexture(PZDrawContext*) { return false; }
void PZPart::DrawExpandedElements(PZDrawContext*, PZElementExpansionManager*, const PZViewSettings*,
                                  const PZColorLegend*)
{
}

// --- declared for shrunken elements, mesh, outline and contour lines, built by 48b ---
bool PZPart::DrawShrunkenElements(PZDrawContext*, const float*, bool, bool) { return false; }
void PZPart::DrawMeshLines(PZDrawContext*, const PZViewSettings*, bool, bool, bool, const int*, const PZubyte*) {}
void PZPart::DrawUndeformedModel(PZDrawContext*, const PZViewSettings*) {}
void PZPart::DrawContourLines(PZDrawContext*, const PZViewSettings*) {}
