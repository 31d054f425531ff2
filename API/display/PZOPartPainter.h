// The painters of a display part: the draw-style dispatchers, filled polygons (one colour, fringe
// colours, cached vertex buffers), edges and nodes, the complement mesh, the transparent-legend
// program and the line and point state. Static functions that take the part and use its public
// members only; the part's members of the same names hand their calls here.
#pragma once

class PZColorLegend;
class PZDisplayNodes;
class PZDrawContext;
class PZElementExpansionManager;
class PZFrameSetPartAttributes;
class PZIFS;
class PZIntArray;
class PZPart;
class PZPartIFS;
class PZString;
class PZViewSettings;
struct PZIFSDrawWalk;

class PZPartPainter
{
public:
    static void DrawSingleColor(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                                int level, const PZIntArray* polygons);
    static void DrawFringes(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                            const PZIntArray* polygons);
    static int NavigationStyle(int style, const PZViewSettings* settings, bool navigating);
    static void PaintSurfaces(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, int level);
    static void PaintSurfaceList(PZPart& part, PZDrawContext* context, const PZIntArray& polygons,
                                 const PZViewSettings* settings);
    static void PaintFringeSurfaces(PZPart& part, PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                    const PZViewSettings* settings);
    static void PaintFringeSurfaceList(PZPart& part, PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                       const PZIntArray& polygons, const PZViewSettings* settings);
    static bool PaintUniformSurfaces(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, int level);
    static PZElementExpansionManager* GetDrawnExpansions(const PZPart& part);
    static bool WantsTransparentLegendVertexShader(const PZString& vendor);
    static bool BeginTransparentLegendShader(PZPart& part, PZDrawContext* context,
                                             const PZFrameSetPartAttributes& attributes);
    static void EndTransparentLegendShader(PZPart& part, PZDrawContext* context);
    static bool PaintSurfacesFromBuffers(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                         int level);
    static bool PaintFringeSurfacesFromBuffers(PZPart& part, PZDrawContext* context, const PZColorLegend* legend,
                                               const PZViewSettings* settings);
    static void FillSurfaceBuffers(const PZPart& part, int first, int last, float* positions, float* normals,
                                   float* texCoords, bool smooth, int& count, const PZColorLegend* legend);
    static void PaintEdges(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, bool outline,
                           int level, bool undisplaced);
    static void PaintFringeEdges(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                 const PZColorLegend* legend, bool outline);
    static void PaintPoints(PZPart& part, PZDrawContext* context, bool referencedOnly, int level);
    static void PaintFringePoints(PZPart& part, PZDrawContext* context, const PZColorLegend* legend,
                                  bool referencedOnly);
    static void DrawComplementMesh(PZPart& part, PZDrawContext* context, const PZViewSettings* settings);
    static bool IsDimmed(const PZPart& part, const PZDrawContext* context);
    static void BeginLinesAndPoints(PZPart& part, PZDrawContext* context);
    static void EndLinesAndPoints(PZPart& part, PZDrawContext* context);

private:
    // The face set and nodes a level draws from: LOD part level - 1 when the view uses levels,
    // there is no texture and the level exists (true), else the part's own (false).
    static bool SelectLevel(const PZPart& part, const PZViewSettings* settings, int level, bool texture,
                            const PZPartIFS*& partIFS, const PZDisplayNodes*& nodes);
    // The walk of the four filled-polygon painters (legend null: one colour, mask 13; else
    // fringe colours, mask 15), over the list or every polygon.
    static void PaintSurfacesWith(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                  const PZColorLegend* legend, bool smooth, const PZIntArray* polygons, int level);
    static void PaintLinePolygons(PZPart& part, PZDrawContext* context, const PZIFSDrawWalk& walk, const PZIFS& ifs,
                                  const PZIntArray& singles, const PZIntArray& pairs);
    static bool PaintFromBuffers(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                 const PZColorLegend* legend);
};
