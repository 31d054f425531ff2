// Shrunken elements: every element of a part (or every polygon of a part without elements) drawn
// on its own, its nodes pulled toward its centroid so that gaps show the subdivision. Fringe
// colours are computed per drawn element from the result values; nothing is cached.
#include "API/core/PZOError.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/drawing/PZOElementExpansionDraw.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
constexpr int kNoColors = 99;

// Grow-only work arrays, sized by the largest element type or polygon met so far (a polygon of
// a face set holds up to 255 nodes, a 20-node hexahedron has 48 face-node colour slots): the
// node positions, the local node list 0, 1, ..., the value position of every colour slot and
// the slots' colour indices.
struct ShrinkWork
{
    PZVectorArray points;
    PZIntArray localNodes;
    PZIntArray positions;
    PZUshortArray colors;

    bool Reserve(int numNodes, int numSlots)
    {
        if (points.GetCapacity() < numNodes && !points.Alloc(numNodes))
            return false;
        if (localNodes.GetCount() < numNodes && !localNodes.SetConsecutive(numNodes))
            return false;
        if (positions.GetCapacity() < numSlots && !positions.Alloc(numSlots))
            return false;
        return colors.GetCapacity() >= numSlots || colors.Alloc(numSlots);
    }
};

// How one call colours what it draws.
struct ShrinkColoring
{
    bool colored = false;       // fringe colours drawn (else the colour argument is current)
    bool perItem = false;       // one colour per element or polygon
    bool textured = false;      // the legend's fringe texture was switched on
    int type = 4;               // fringes type
    int mapping = kNoColors;
    const PZColorLegend* legend = nullptr;
    const float* values = nullptr;
    int numValues = 0;
    const PZushort* itemColors = nullptr;
    int numItemColors = 0;

    // The legend index of the value at a position (undefined outside the values).
    PZushort IndexAt(int position) const
    {
        PZushort index = 0;
        legend->ComputeColorIndices(values, numValues, &position, 1, &index);
        return index;
    }
    PZushort ItemIndex(int item, int valuePosition) const
    {
        if (type == 2)
            return item >= 0 && item < numItemColors ? itemColors[item] : PZushort(0);
        return IndexAt(valuePosition);
    }
    // Issued once before an item's vertices.
    void ApplyItemColor(PZushort index) const
    {
        if (!legend->GetTexturedFringes())
        {
            legend->SetGLColor(index, 255);
            return;
        }
        float s = 0.0f, t = 0.0f;
        legend->GetTextureCoordinate(index, &s, &t);
        PZGetDrawSeam()->TexCoord2f(s, t);
    }
    // Slots 0..count-1 coloured from the value positions.
    void FillSlots(ShrinkWork& work, int count) const
    {
        legend->ComputeColorIndices(values, numValues, work.positions.GetData(), count, work.colors.GetData());
    }
};

// Lines only: unlit lines of the part's line width. Filled: the polygon line width and point
// size, the part's lighting and the current colour as ambient and diffuse material.
void ApplyDrawState(PZDrawContext* context, const PZPartGeneralAttributes& general, bool linesOnly)
{
    if (linesOnly)
    {
        context->EnableLighting(false);
        context->EnableColorMaterial(false);
        context->SetLineWidth(general.lineWidth);
        return;
    }
    context->SetLineWidth(general.polygonLineWidth);
    context->SetPointSize(general.polygonPointSize);
    context->EnableLighting(general.lighting);
    context->SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    context->EnableColorMaterial(true);
}

// Decides the colouring and sets up shading, current colour and fringe texture for it. Item
// colours are the per-element array for elements, the per-polygon one for polygons. noFringes
// wins over item colours too, so the mesh pass always gets the colour it asks for.
ShrinkColoring SetUpColoring(const PZPart& part, PZDrawContext* context, const float* color, bool noFringes,
                             bool forElements)
{
    ShrinkColoring c;
    const PZFrameSetPartAttributes& record = *part.GetPartAttributes();
    c.type = part.GetFringesType();
    const bool fringes = record.m_fringe.drawFringeColors && c.type != 4;
    const PZPartItemColors* items = part.GetItemColors();
    if (c.type == 2)
    {
        c.itemColors = part.GetFringeColorIndices(nullptr, nullptr, forElements);
        c.numItemColors = !items ? 0 : forElements ? items->GetNumElementColorIndices() : items->GetNumPolygonColorIndices();
    }
    c.legend = part.GetFringeColorLegend();
    const bool wanted = !noFringes && (fringes || c.type == 2);
    if (!wanted || (!part.GetScalarResult() && !c.itemColors) || !c.legend)
    {
        context->SetColor3f(color[0], color[1], color[2]);
        return c;
    }
    c.colored = true;
    c.mapping = part.GetFringeMapping();
    const int itemMapping = forElements ? 2 : 6;
    c.perItem = c.mapping == itemMapping || c.type == 2;
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    const PZFloatArray* values = data ? data->GetValueArray(c.mapping) : nullptr;
    if (values)
    {
        c.values = values->GetData();
        c.numValues = values->GetCount();
    }
    const bool textured = c.legend->GetTexturedFringes();
    context->SetSmoothShading(record.m_general.smooth || !(textured || c.mapping == itemMapping));
    if (textured)
    {
        context->SetColor(255, 255, 255);
        context->UseTexture(true, c.legend->GetTextureID());
        context->EnableTextureModulate(record.m_general.lighting);
        c.textured = true;
    }
    return c;
}

void EndColoring(PZDrawContext* context, const ShrinkColoring& c)
{
    if (c.textured)
        context->UseTexture(false, 0);
}

// Every point moved the fraction f of the way to the centroid of the n points, in float.
void ShrinkToCentroid(PZVector* points, int n, float f)
{
    PZVector c(0, 0, 0);
    for (int i = 0; i < n; ++i)
        c = PZVector(c.x + points[i].x, c.y + points[i].y, c.z + points[i].z);
    c = PZVector(c.x / float(n), c.y / float(n), c.z / float(n));
    for (int i = 0; i < n; ++i)
    {
        PZVector& p = points[i];
        p = PZVector(p.x + f * (c.x - p.x), p.y + f * (c.y - p.y), p.z + f * (c.z - p.z));
    }
}

// Copies the positions of the listed nodes; false when one is not a node of the set.
bool CopyNodes(const PZNodes& nodes, const int* indices, int n, PZVector* out)
{
    for (int i = 0; i < n; ++i)
    {
        if (!nodes.IsValidIndex(indices[i]))
            return false;
        out[i] = nodes.GetPosition(indices[i]);
    }
    return true;
}

// Where an element's per-slot colours start in the numberings of the elements.
struct ElementNumbering
{
    int firstConnect;     // first element-node index
    int firstFace;        // first index in the element-face numbering
    const PZIntArray* faceNodeStarts;
};

// The value positions of e's colour slots; the slot count, 0 when the mapping colours nothing
// per slot.
int FillElementPositions(const ShrinkColoring& c, const PZElementTypeInfo& info, const int* elementNodes,
                         const ElementNumbering& at, ShrinkWork& work)
{
    int* out = work.positions.GetData();
    switch (c.mapping)
    {
    case 1:
        std::copy(elementNodes, elementNodes + info.numNodes, out);
        return info.numNodes;
    case 3:
        for (int i = 0; i < info.numNodes; ++i)
            out[i] = at.firstConnect + i;
        return info.numNodes;
    case 4:
        for (int i = 0; i < info.numSurfaces; ++i)
            out[i] = at.firstFace + i;
        return info.numSurfaces;
    case 5:
    {
        const int count = PZGetElementTypeNumSurfaceNodes(info.type);
        const PZIntArray& starts = *at.faceNodeStarts;
        const int first = at.firstFace < starts.GetCount() ? starts[at.firstFace] : -1;
        for (int i = 0; i < count; ++i)
            out[i] = first < 0 ? -1 : first + i;
        return count;
    }
    default: return 0;
    }
}

// An element with a beam cross-section drawn as the section's solid between its shrunk ends
// (three-node beams in two segments); other expansions and longer elements draw nothing.
void DrawExpandedElement(PZDrawContext* context, const PZElementExpansionManager& manager, int element,
                         const PZElementExpansion& expansion, const PZVector* p, int n, const PZPartGeneralAttributes& general,
                         const ShrinkColoring& c, const PZushort* colors)
{
    if (expansion.GetExpansionKind() != 0 || (n != 2 && n != 3))
        return;
    const auto& section = static_cast<const PZBeamCrossSection&>(expansion);
    context->EnableLighting(general.lighting);
    const PZVector& direction = *manager.GetDirection(element);
    const PZColorLegend* legend = colors ? c.legend : nullptr;
    const PZushort c0 = colors ? colors[0] : 0, c1 = colors ? colors[1] : 0;
    if (n == 2)
    {
        PZDrawBeamSection(section, direction, p[0], p[1], *manager.GetEccentricity(element, 0),
                          *manager.GetEccentricity(element, 1), general.eccentricityScale, general.smooth, legend, c0, c1);
        return;
    }
    PZDrawBeamSectionQuadratic(section, direction, p[0], p[1], p[2], *manager.GetEccentricity(element, 0),
                               *manager.GetEccentricity(element, 1), *manager.GetEccentricity(element, 2),
                               general.eccentricityScale, general.smooth, legend, c0, c1, colors ? colors[2] : 0);
}

// The element's expansion when it is drawn as one: filled drawing with expansions switched on
// and the element inside the manager's lists.
const PZElementExpansion* ExpansionOf(const PZElementExpansionManager* manager, int element)
{
    if (!manager || element >= manager->GetNumItems())
        return nullptr;
    return manager->GetExpansion(element);
}

bool IsHiddenElement(const PZPartIFS* partIFS, int element)
{
    const PZubyte* flags = partIFS ? partIFS->GetIFS()->GetElementFlags() : nullptr;
    if (!flags || element >= partIFS->GetNumElementFlags())
        return true;
    return (flags[element] & 1) != 0;
}
}  // namespace

bool PZPart::DrawShrunkenElements(PZDrawContext* context, const float* color, bool linesOnly, bool noFringes)
{
    static const char* kFunction = "PZPart::DrawShrunkenElements()";
    const PZDataFEMPart* dataPart = GetDataPart();
    if (!dataPart)
        return false;
    const PZDataFEMElements* elements = dataPart->GetElements();
    if (!elements || elements->GetNumElements() == 0)
        return DrawShrunkenPolygons(context, color, linesOnly, noFringes);
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!nodes || !record || !context)
        return false;
    const PZPartGeneralAttributes& general = record->m_general;
    static const float kWhite[3] = {1, 1, 1};
    color = color ? color : kWhite;
    const PZElementExpansionManager* manager =
        !linesOnly && general.expandElements ? elements->GetElementExpansionManager() : nullptr;
    ApplyDrawState(context, general, linesOnly);
    const ShrinkColoring c = SetUpColoring(*this, context, color, noFringes, true);
    PZIntArray faceNodeStarts;
    if (c.colored && c.mapping == 5 && !elements->ComputeElementSurfaceNodeStartArray(faceNodeStarts))
    {
        PZAllocError(kFunction, __FILE_NAME__, __LINE__);
        EndColoring(context, c);
        return false;
    }
    const bool perNode = c.colored && !c.perItem;
    const PZPartIFS* partIFS = GetPartIFS();
    const float f = general.shrinkFactor;
    ShrinkWork work;
    for (int e = 0, nextFace = 0; e < elements->GetNumElements(); ++e)
    {
        const PZElementType type = elements->GetElementType(e);
        const ElementNumbering at{elements->GetElementStarts()[e], nextFace, &faceNodeStarts};
        nextFace += elements->GetNumElementSurfaces(e);
        if (!general.shrunkenIncludeAll && IsHiddenElement(partIFS, e))
            continue;
        if (!PZIsValidElementType(type) || PZGetElementTypeInfo(type).numNodes == 0)
            continue;
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        const int n = info.numNodes;
        const int slots = std::max({n, int(info.numSurfaces), PZGetElementTypeNumSurfaceNodes(type)});
        if (!work.Reserve(n, slots))
        {
            PZAllocError(kFunction, __FILE_NAME__, __LINE__);
            break;
        }
        const int* elementNodes = elements->GetElementNodes(e);
        PZVector* points = work.points.GetData();
        if (!CopyNodes(*nodes, elementNodes, n, points))
            continue;
        if (c.colored && c.perItem)
            c.ApplyItemColor(c.ItemIndex(e, e));
        int colorMode = kNoColors;
        const PZushort* colors = nullptr;
        if (perNode)
        {
            const int count = FillElementPositions(c, info, elementNodes, at, work);
            if (count > 0)
            {
                c.FillSlots(work, count);
                colorMode = c.mapping;
                colors = work.colors.GetData();
            }
        }
        ShrinkToCentroid(points, n, f);
        if (const PZElementExpansion* expansion = ExpansionOf(manager, e))
        {
            DrawExpandedElement(context, *manager, e, *expansion, points, n, general, c, colors);
            continue;
        }
        context->EnableLighting(!linesOnly && n >= 3 && general.lighting);
        PZDrawElement(context, points, work.localNodes.GetData(), type, true, !linesOnly, colorMode, colors,
                      colors ? c.legend : nullptr);
    }
    EndColoring(context, c);
    return true;
}

bool PZPart::DrawShrunkenPolygons(PZDrawContext* context, const float* color, bool linesOnly, bool noFringes)
{
    static const char* kFunction = "PZPart::DrawShrunkenPolygons()";
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    const PZPartIFS* partIFS = GetPartIFS();
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!GetDataPart() || !nodes || !partIFS || !record || !context)
        return false;
    const PZPartGeneralAttributes& general = record->m_general;
    static const float kWhite[3] = {1, 1, 1};
    color = color ? color : kWhite;
    ApplyDrawState(context, general, linesOnly);
    const ShrinkColoring c = SetUpColoring(*this, context, color, noFringes, false);
    if (c.colored && c.mapping == 5)
    {
        EndColoring(context, c);
        return false;
    }
    const bool perNode = c.colored && !c.perItem && (c.mapping == 1 || c.mapping == 7);
    const PZIFS& ifs = *partIFS->GetIFS();
    const float f = general.shrinkFactor;
    ShrinkWork work;
    for (int k = 0; k < ifs.GetNumPolygons(); ++k)
    {
        const int n = ifs.GetNodeCount(k);
        if (n <= 0)
            continue;
        if (!work.Reserve(n, n))
        {
            PZAllocError(kFunction, __FILE_NAME__, __LINE__);
            break;
        }
        const int* corners = ifs.GetPolygon(k);
        PZVector* points = work.points.GetData();
        if (!CopyNodes(*nodes, corners, n, points))
            continue;
        if (c.colored && c.perItem)
            c.ApplyItemColor(c.ItemIndex(k, k));
        if (perNode)
        {
            int* positions = work.positions.GetData();
            for (int i = 0; i < n; ++i)
                positions[i] = c.mapping == 1 ? corners[i] : ifs.GetPolygonOffset(k) + i;
            c.FillSlots(work, n);
        }
        ShrinkToCentroid(points, n, f);
        context->EnableLighting(!linesOnly && n >= 3 && general.lighting);
        PZDrawPolygon(points, work.localNodes.GetData(), n, true, perNode ? work.colors.GetData() : nullptr,
                      perNode ? c.legend : nullptr, true, !linesOnly);
    }
    EndColoring(context, c);
    return true;
}
