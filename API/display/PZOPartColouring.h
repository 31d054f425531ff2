// The update passes of a display part's colouring: the fringes type, mapping and legend, the fringe
// colour indices, the contour lines, fringe visibility (polygon bits 1 and 2), displaced geometry,
// result ranges and vector scales, the expanded beams and the texture set-up. Static functions that
// take the part and use its public members only; the part's members of the same names hand their
// calls here.
#pragma once

#include "API/core/PZOTypes.h"

class PZColorLegend;
class PZDataFEMElements;
class PZDrawContext;
class PZElementExpansionManager;
class PZPart;
class PZViewSettings;
struct PZIntPair;
struct PZMinMax;

class PZPartColouring
{
public:
    static int GetFringesType(const PZPart& part);
    static int GetFringeMapping(const PZPart& part);
    static int GetContourMappingType(const PZPart& part);
    static PZColorLegend* GetFringeColorLegend(const PZPart& part);
    static const PZushort* GetFringeColorIndices(const PZPart& part, int* fringesType, int* colorKind,
                                                 bool secondItemColors);
    static void UpdateFringeColors(PZPart& part, bool force);
    static void UpdateContourLines(PZPart& part);
    static bool UpdateFringeVisibility(PZPart& part);
    static void UpdateDisplacedGeometry(PZPart& part, bool displaced);
    static bool PrepareForDrawing(PZPart& part);
    static void SetUpToDate(PZPart& part, bool upToDate);
    static bool DetachDataResults(PZPart& part);
    static int GetPolygonNodeElementNodeIndex(const PZPart& part, int polygon, int k);
    static bool GetScalarResultRange(const PZPart& part, const PZIntPair& resultID, PZMinMax& range,
                                     bool overPolygons, bool nodeAverage);
    static bool GetVectorResultRange(const PZPart& part, const PZIntPair& resultID, PZMinMax& range);
    static bool SetVectorScale(PZPart& part, const PZIntPair& resultID, float scale);
    static bool GetDisplacementRange(const PZPart& part, PZMinMax& range);
    static void DrawExpandedElements(PZPart& part, PZDrawContext* context, PZElementExpansionManager* manager,
                                     const PZViewSettings* settings, const PZColorLegend* legend);
    static bool SetupTexture(const PZPart& part, PZDrawContext* context);

private:
    static bool HideFacesBetweenShownElements(PZPart& part, const PZDataFEMElements& elements, int numFaces,
                                              int mapping, bool fringes);
    // The filter pass changed which polygons show: what is derived from the shown polygons (node
    // and edge types, contour lines) is computed again; the polygons themselves are the same, so
    // the face set's serial number, and the fringe colours keyed to it, stay.
    static void MarkPolygonFlagsChanged(PZPart& part);
};
