// What a display part shows of the selection: adding and removing its highlighted items and free
// points (kept in the part's highlight record), the polygon flag bit 4 they set, and the drawing of
// the highlighted part and items with their labels (PZOPartHighlighterDraw.cpp). Static functions
// that take the part and use its public members only; the part's members of the same names hand
// their calls here.
#pragma once

class PZDrawContext;
class PZIntArray;
class PZPart;
class PZString;
class PZVectorArray;
class PZViewSettings;
struct PZPartItemKey;

class PZPartHighlighter
{
public:
    static int AddHighlightItems(PZPart& part, int itemType, const PZIntArray& items, const PZIntArray& positions);
    static bool RemoveHighlightItems(PZPart& part, int itemType, const PZIntArray& items, const PZIntArray& positions);
    static int AddHighlight3DCoordinates(PZPart& part, const PZVectorArray& points);
    static bool RemoveHighlight3DCoordinates(PZPart& part, const PZVectorArray& points);
    static void ClearHighlights(PZPart& part);
    // --- drawing (PZOPartHighlighterDraw.cpp) ---
    static void DrawPartHighlight(PZPart& part, PZDrawContext* context, const PZViewSettings* settings);
    static void DrawHighlights(PZPart& part, PZDrawContext* context, const PZViewSettings* settings);
    static void DrawHighlightedPolygons(PZPart& part, PZDrawContext* context, const PZIntArray& polygons,
                                        const PZViewSettings* settings);
    static void DrawHighlightedElements(PZPart& part, PZDrawContext* context, const PZIntArray& elementList);
    static void DrawHighlightedNodes(PZPart& part, PZDrawContext* context, const PZIntArray& nodeList, bool spheres);
    static void DrawHighlightedPolygonEdges(PZPart& part, PZDrawContext* context, const PZIntArray& edges,
                                            const PZIntArray& polygons);
    static void DrawHighlightLabels(PZPart& part, PZDrawContext* context, int itemType, int labelMode,
                                    int userProperty, const PZString& prefix, const PZIntArray& items,
                                    const PZIntArray* subItems, const PZViewSettings* settings);
    static void DrawHighlightCoordinateLabels(PZPart& part, PZDrawContext* context, const PZString& prefix,
                                              const PZVectorArray& points, const PZViewSettings* settings);
    static bool AppendScalarValueText(const PZPart& part, int itemType, const PZPartItemKey& key,
                                      const PZString& format, PZString& text);

private:
    static bool EnsureHighlights(PZPart& part, const char* location);
    static bool IsHighlightDrawingOn(const PZPart& part);
    static int GetHighlightItemLimit(const PZPart& part, int itemType);
    // Sets or clears bit 4 on the given polygons and on every polygon of the given elements.
    static bool MarkHighlightedPolygons(PZPart& part, const PZIntArray& polygons, const PZIntArray& elements, bool on);
};
