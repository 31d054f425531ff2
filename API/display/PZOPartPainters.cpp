// The painters of a display part: filled polygons, edges and nodes in one colour or in fringe
// colours, the complement mesh and the dimmed line state. Filled polygons are walked with the
// face-set drawing's walk (PZIFSDrawWalk), so normals, colours and batching are sent the same way
// by the face set and by the part.
#include "display/PZOPart.h"

#include "core/PZOGeometricArrays.h"
#include "data/PZODataResults.h"
#include "data/PZOGeometryRecords.h"
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetAttributes.h"
#include "display/PZOFrameSetPartAttributes.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegend.h"
#include "drawing/PZOScalarSettings.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"
#include "render/PZOViewSettings.h"

#include <GL/gl.h>

namespace
{
const PZubyte* FlagsOf(const PZUbyteArray& flags, int numPolygons)
{
    return flags.GetCount() >= numPolygons && numPolygons > 0 ? flags.GetData() : nullptr;
}

int NodeCountOf(const PZIFS& ifs, int polygon) { return ifs.GetNodeCount(polygon); }

// The edges of a face set whose edge type has the bit, as lines, and its one-node polygons whose
// own type has it, as points. One GL_LINES batch (a point closes and reopens it), or one
// primitive per edge and point when oneAtATime. vertexColor(node) runs before each vertex.
template <typename VertexColor>
void DrawEdgeSet(const PZPartIFS& partIFS, const PZVectorArray& coordinates, const PZubyte* flags, PZubyte mask,
                 PZubyte bit, bool oneAtATime, VertexColor vertexColor)
{
    const PZubyte* types = partIFS.GetEdgeTypes();
    const PZIFS* ifs = partIFS.GetIFS();
    if (!types || !ifs || partIFS.GetNumEdgeTypes() < partIFS.GetNumConnects())
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    const int* connects = partIFS.GetConnects().GetData();
    const PZVector* xyz = coordinates.GetData();
    const int numNodes = coordinates.GetCount();
    auto vertex = [&](int node) {
        if (node < 0 || node >= numNodes)
            return;
        vertexColor(node);
        seam->Vertex3f(xyz[node].x, xyz[node].y, xyz[node].z);
    };
    if (!oneAtATime)
        seam->Begin(GL_LINES);
    for (int p = 0; p < partIFS.GetNumPolygons(); ++p)
    {
        if (flags && (flags[p] & mask))
            continue;
        const int n = NodeCountOf(*ifs, p);
        const int offset = partIFS.GetPolygonOffset(p);
        if (n == 1)
        {
            if ((types[offset] & bit) == 0)
                continue;
            if (!oneAtATime)
                seam->End();
            seam->Begin(GL_POINTS);
            vertex(connects[offset]);
            seam->End();
            if (!oneAtATime)
                seam->Begin(GL_LINES);
            continue;
        }
        for (int k = 0; k < n; ++k)
        {
            if ((types[offset + k] & bit) == 0)
                continue;
            if (oneAtATime)
                seam->Begin(GL_LINES);
            vertex(connects[offset + k]);
            vertex(connects[offset + (k + 1) % n]);
            if (oneAtATime)
                seam->End();
        }
    }
    if (!oneAtATime)
        seam->End();
}

void SendLegendIndex(const PZColorLegend* legend, int index, PZubyte alpha)
{
    if (!legend->GetTexturedFringes())
    {
        legend->SetGLColor(index, alpha);
        return;
    }
    float s = 0, t = 0;
    legend->GetTextureCoordinate(index, &s, &t);
    PZGetDrawSeam()->TexCoord2f(s, t);
}

bool OneAtATime(const PZViewSettings* settings)
{
    return settings && settings->GetRenderSettings().GetDrawLinesOneAtATime();
}

bool SmoothLines(const PZViewSettings* settings)
{
    return settings && settings->GetDrawSettings().GetSmoothLines();
}
}  // namespace

// ---- dispatchers ----

void PZPart::DrawSingleColor(PZDrawContext* context, const PZViewSettings* settings, bool navigating, int level,
                             const PZIntArray* polygons)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes || !m_partIFS)
        return;
    context->EnableColorMaterial(false);
    const float* color = attributes->m_material.ambientFront;
    context->SetColor3f(color[0], color[1], color[2]);
    const int style = NavigationStyle(GetDrawStyle(settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7),
                                      settings, navigating);
    const PZPartGeneralAttributes& general = attributes->m_general;
    switch (style)
    {
    case 0:
        context->EnableLighting(general.lighting);
        context->SetSmoothShading(general.smooth);
        // The record's material directly: the frame set's compiled material lists are not
        // numbered per attribute index.
        if (general.lighting)
            attributes->m_material.Apply(context);
        if (polygons)
            PaintSurfaceList(context, *polygons, settings);
        else
            PaintSurfaces(context, settings, level);
        break;
    case 1:
    case 3:
    case 4:
    case 6:
        context->EnableLighting(false);
        context->SetSmoothShading(false);
        PaintEdges(context, settings, style == 3 || style == 6, level, false);
        break;
    case 2:
        context->EnableLighting(false);
        context->SetSmoothShading(false);
        PaintPoints(context, general.showReferencedNodesOnly, level);
        break;
    default:
        break;
    }
}

void PZPart::DrawFringes(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                         const PZIntArray* polygons)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes || !m_partIFS)
        return;
    const PZPartGeneralAttributes& general = attributes->m_general;
    const PZPartMaterialAttributes& material = attributes->m_material;
    // An emissive red of exactly 1.0 asks for unlit fringes.
    const bool lighting = general.lighting && material.emissiveFront[0] != 1.0f;
    const bool smooth = general.smooth;
    const int mapping = GetFringeMapping();

    context->SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    context->EnableColorMaterial(true);
    static constexpr float kSpecular[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    static constexpr float kEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
    seam->Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kEmission);
    seam->Materialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);

    const int style = NavigationStyle(GetDrawStyle(settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7),
                                      settings, navigating);
    int type = 0, kind = 0;
    const PZushort* indices = GetFringeColorIndices(&type, &kind, false);
    bool useIndices = indices != nullptr;
    if (style != 0)
        useIndices = type != 2 && PZPartScalarResult::GetColorIndicesForMapping(GetScalarResult(), 1) != nullptr;
    const PZColorLegend* legend = useIndices ? GetFringeColorLegend() : nullptr;
    const PZubyte alphaFront = PZubyte(material.alphaFront);
    const float alpha = general.transparent ? alphaFront / 255.0f : 1.0f;

    if (legend)
    {
        const bool textured = legend->GetTexturedFringes();
        context->SetSmoothShading(smooth || (!textured && mapping != 2));
        if (textured)
        {
            bool modulate = lighting;
            if (legend->UsesAlpha())
            {
                // Transparent legend colours let the lit part colour show through: no shader
                // program here, so the texture is laid over the part colour in decal mode.
                modulate = false;
                context->SetColor4f(material.ambientFront[0], material.ambientFront[1], material.ambientFront[2],
                                    alpha);
            }
            else
                context->SetColor4f(1.0f, 1.0f, 1.0f, alpha);
            context->UseTexture(true, legend->GetTextureID());
            context->EnableTextureModulate(modulate);
        }
        switch (style)
        {
        case 0:
            context->EnableLighting(lighting);
            if (polygons)
                PaintFringeSurfaceList(context, legend, smooth, *polygons, settings);
            else
                PaintFringeSurfaces(context, legend, smooth, settings);
            break;
        case 1:
        case 3:
        case 4:
        case 6:
            context->EnableLighting(false);
            PaintFringeEdges(context, settings, legend, style == 3 || style == 6);
            break;
        case 2:
            context->EnableLighting(false);
            PaintFringePoints(context, legend, general.showReferencedNodesOnly);
            break;
        default:
            break;
        }
        context->EnableTexturing(false);
    }
    else
    {
        const PZubyte* undefined = attributes->m_fringe.allUndefinedColor;
        context->SetColor4f(undefined[0] / 255.0f, undefined[1] / 255.0f, undefined[2] / 255.0f, alpha);
        switch (style)
        {
        case 0:
            context->EnableLighting(lighting);
            context->SetSmoothShading(smooth);
            if (polygons)
                PaintSurfaceList(context, *polygons, settings);
            else
                PaintSurfaces(context, settings, 0);
            break;
        case 1:
        case 3:
        case 4:
        case 6:
            context->EnableLighting(false);
            context->SetSmoothShading(false);
            PaintEdges(context, settings, style == 3 || style == 6, 0, false);
            break;
        case 2:
            context->EnableLighting(false);
            context->SetSmoothShading(false);
            PaintPoints(context, general.showReferencedNodesOnly, 0);
            break;
        default:
            break;
        }
    }
    context->EnableColorMaterial(false);
}

int PZPart::NavigationStyle(int style, const PZViewSettings* settings, bool navigating)
{
    if (!navigating || !settings)
        return style;
    static constexpr int kForced[5] = {-2, -1, 2, 1, 3};   // -2: keep; -1: draw nothing
    const int mode = settings->GetMoveAsMode();
    if (mode < 0 || mode > 4 || kForced[mode] == -2)
        return style;
    return kForced[mode];
}

// ---- filled polygons ----

void PZPart::PaintSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level)
{
    if (!m_partIFS || GetNumPolygons() == 0)
        return;
    if (PaintUniformSurfaces(context, settings, level))
        return;
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    PaintSurfacesWith(context, settings, nullptr, attributes && attributes->m_general.smooth, nullptr, level);
}

void PZPart::PaintSurfaceList(PZDrawContext* context, const PZIntArray& polygons, const PZViewSettings* settings)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    PaintSurfacesWith(context, settings, nullptr, attributes && attributes->m_general.smooth, &polygons, 0);
}

void PZPart::PaintFringeSurfaces(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                 const PZViewSettings* settings)
{
    PaintSurfacesWith(context, settings, legend, smooth, nullptr, 0);
}

void PZPart::PaintFringeSurfaceList(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                    const PZIntArray& polygons, const PZViewSettings* settings)
{
    PaintSurfacesWith(context, settings, legend, smooth, &polygons, 0);
}

bool PZPart::SelectLevel(const PZViewSettings* settings, int level, bool texture, const PZPartIFS*& partIFS,
                         const PZDisplayNodes*& nodes) const
{
    partIFS = m_partIFS;
    nodes = GetDrawNodes();
    const bool useLOD = !texture && settings && settings->GetUsePartLOD() && level >= 1 && level <= GetNumLODParts();
    if (!useLOD)
        return false;
    const PZPartLOD* lod = GetLODPart(level - 1);
    partIFS = lod ? lod->GetPartIFS() : nullptr;
    nodes = lod ? lod->GetDisplayNodes() : nullptr;
    return true;
}

bool PZPart::PaintUniformSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes || !m_partIFS)
        return false;
    const bool texture = SetupTexture(context);
    const PZPartIFS* partIFS = nullptr;
    const PZDisplayNodes* nodes = nullptr;
    const bool lod = SelectLevel(settings, level, texture, partIFS, nodes);
    const PZIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
    if (!ifs || !nodes)
        return false;
    const int code = ifs->GetUniformNodeCount();
    if (code != 3 && code != 4)
        return false;
    PZIFSDrawWalk walk;
    if (!walk.SetNodes(context, settings, nodes))
        return false;
    walk.smooth = attributes->m_general.smooth;
    // With nothing flagged and no texture the batch runs without a test per polygon.
    const bool plain = lod || (m_flagSummary == 0 && !texture);
    walk.flags = plain ? nullptr : FlagsOf(m_polygonFlags, GetNumPolygons());
    walk.mask = 13;
    walk.generateTexCoords = texture && !lod;
    if (ifs->GetNumPolygons() > 0)
        ifs->DrawPolygonRange(walk, 0, ifs->GetNumPolygons() - 1, code);
    context->EnableTexturing(false);
    return true;
}

void PZPart::PaintSurfacesWith(PZDrawContext* context, const PZViewSettings* settings, const PZColorLegend* legend,
                               bool smooth, const PZIntArray* polygons, int level)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes || !m_partIFS || GetNumPolygons() == 0)
        return;
    const bool texture = !legend && SetupTexture(context);
    const PZPartIFS* partIFS = nullptr;
    const PZDisplayNodes* nodes = nullptr;
    // Levels of detail serve the one-colour painter of the whole part only.
    const bool lod = SelectLevel(settings, legend || polygons ? 0 : level, texture, partIFS, nodes);
    const PZIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
    PZIFSDrawWalk walk;
    if (!ifs || !walk.SetNodes(context, settings, nodes))
        return;
    walk.smooth = smooth;
    walk.generateTexCoords = texture && !lod;
    walk.flags = lod ? nullptr : FlagsOf(m_polygonFlags, GetNumPolygons());
    // Fringe painters hide filtered polygons too, and so do their point and line passes.
    walk.mask = legend ? 15 : 13;
    if (legend)
    {
        int kind = 0;
        const PZushort* indices = GetFringeColorIndices(nullptr, &kind, false);
        walk.SetFringes(legend, indices, kind, PZubyte(attributes->m_material.alphaFront));
    }
    context->SetLineWidth(attributes->m_general.polygonLineWidth);
    context->SetPointSize(attributes->m_general.polygonPointSize);
    PZIntArray singles, pairs;
    const int count = polygons ? polygons->GetCount() : ifs->GetNumPolygons();
    walk.DrawBatched(*ifs, polygons ? polygons->GetData() : nullptr, 0, count, &singles, &pairs);
    PaintLinePolygons(context, walk, *ifs, singles, pairs);
    if (!legend)
        context->EnableTexturing(false);
}

void PZPart::PaintLinePolygons(PZDrawContext* context, const PZIFSDrawWalk& walk, const PZIFS& ifs,
                               const PZIntArray& singles, const PZIntArray& pairs)
{
    const bool lighting = context->IsLightingEnabled();
    if (singles.GetCount() > 0)
    {
        context->EnableLighting(false);
        walk.DrawCollected(ifs, singles, GL_POINTS);
    }
    if (pairs.GetCount() > 0)
    {
        BeginLinesAndPoints(context);
        walk.DrawCollected(ifs, pairs, GL_LINES);
        EndLinesAndPoints(context);
    }
    context->EnableLighting(lighting);
}

// ---- edges and points ----

void PZPart::PaintEdges(PZDrawContext* context, const PZViewSettings* settings, bool outline, int level,
                        bool undisplaced)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes || !m_partIFS)
        return;
    const PZPartIFS* partIFS = m_partIFS;
    const PZDisplayNodes* nodes = undisplaced ? GetDisplayNodes() : GetDrawNodes();
    const PZubyte* flags = FlagsOf(m_polygonFlags, GetNumPolygons());
    if (level > 0 && !undisplaced)
    {
        const PZPartLOD* lod = level <= GetNumLODParts() ? GetLODPart(level - 1) : nullptr;
        partIFS = lod ? lod->GetPartIFS() : nullptr;
        nodes = lod ? lod->GetDisplayNodes() : nullptr;
        flags = nullptr;
    }
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!partIFS || !coordinates || !partIFS->GetEdgeTypes())
        return;
    BeginLinesAndPoints(context);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    DrawEdgeSet(*partIFS, *coordinates, flags, 13, outline ? 2 : 1, OneAtATime(settings), [](int) {});
    EndLinesAndPoints(context);
}

void PZPart::PaintFringeEdges(PZDrawContext* context, const PZViewSettings* settings, const PZColorLegend* legend,
                              bool outline)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const PZushort* indices = PZPartScalarResult::GetColorIndicesForMapping(GetScalarResult(), 1);
    const PZDisplayNodes* nodes = GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !m_partIFS || !legend || !indices || !coordinates || !m_partIFS->GetEdgeTypes())
        return;
    const int numIndices = GetScalarResult()->GetNumNodeAverageColorIndices();
    BeginLinesAndPoints(context);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    DrawEdgeSet(*m_partIFS, *coordinates, FlagsOf(m_polygonFlags, GetNumPolygons()), 15, outline ? 2 : 1,
                OneAtATime(settings), [&](int node) { SendLegendIndex(legend, node < numIndices ? indices[node] : 0, 255); });
    EndLinesAndPoints(context);
}

void PZPart::PaintPoints(PZDrawContext* context, bool referencedOnly, int level)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !attributes)
        return;
    const PZPartIFS* partIFS = m_partIFS;
    const PZDisplayNodes* nodes = GetDrawNodes();
    if (level > 0)
    {
        const PZPartLOD* lod = level <= GetNumLODParts() ? GetLODPart(level - 1) : nullptr;
        partIFS = lod ? lod->GetPartIFS() : nullptr;
        nodes = lod ? lod->GetDisplayNodes() : nullptr;
    }
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!coordinates)
        return;
    const PZubyte* types = partIFS ? partIFS->GetNodeTypes() : nullptr;
    context->SetPointSize(attributes->m_general.pointSize);
    BeginLinesAndPoints(context);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(GL_POINTS);
    for (int i = 0; i < coordinates->GetCount(); ++i)
    {
        if (referencedOnly && types && (types[i] & 1) == 0)
            continue;
        const PZVector& v = (*coordinates)[i];
        seam->Vertex3f(v.x, v.y, v.z);
    }
    seam->End();
    EndLinesAndPoints(context);
}

void PZPart::PaintFringePoints(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const PZushort* indices = PZPartScalarResult::GetColorIndicesForMapping(GetScalarResult(), 1);
    const PZDisplayNodes* nodes = GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !legend || !indices || !coordinates)
        return;
    const int numIndices = GetScalarResult()->GetNumNodeAverageColorIndices();
    const PZubyte* types = m_partIFS ? m_partIFS->GetNodeTypes() : nullptr;

    // The value filter of the frame set's settings for this result, when filtering hid something
    // or every node is shown.
    const PZScalarSettings* filter = nullptr;
    const PZFloatArray* values = nullptr;
    const PZFrameSet* frameSet = GetFrameSet();
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(GetScalarResult());
    if (frameSet && data && ((m_flagSummary & PZ_POLYGON_FILTERED) || !referencedOnly))
    {
        for (int i = 0; i < frameSet->GetNumScalarSettings() && !filter; ++i)
        {
            const PZScalarSettings* s = frameSet->GetScalarSettings(i);
            if (s && s->GetResultID() == GetScalarResult()->GetResultID() && s->GetFilter())
                filter = s;
        }
        values = data->GetNodeAverages();
    }
    if (!values)
        filter = nullptr;

    context->SetPointSize(attributes->m_general.pointSize);
    BeginLinesAndPoints(context);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(GL_POINTS);
    for (int i = 0; i < coordinates->GetCount(); ++i)
    {
        if (referencedOnly && types && (types[i] & 1) == 0)
            continue;
        if (filter)
        {
            if (i >= values->GetCount())
                continue;
            const bool inside = filter->GetVisibleRange().Contains((*values)[i]);
            if (inside == filter->GetInvertedFiltering())
                continue;
        }
        SendLegendIndex(legend, i < numIndices ? indices[i] : 0, 255);
        const PZVector& v = (*coordinates)[i];
        seam->Vertex3f(v.x, v.y, v.z);
    }
    seam->End();
    EndLinesAndPoints(context);
}

void PZPart::DrawComplementMesh(PZDrawContext* context, const PZViewSettings* settings)
{
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    const PZDisplayNodes* nodes = GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !m_complementIFS || !coordinates)
        return;
    context->EnableLighting(false);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    context->SetLineStipple(2);
    const PZubyte* color = attributes->m_fringe.allUndefinedColor;
    context->SetColor(color[0], color[1], color[2]);
    // Its polygons are not the part's: no flag test.
    DrawEdgeSet(*m_complementIFS, *coordinates, nullptr, 0, 1, OneAtATime(settings), [](int) {});
    context->SetLineStipple(0);
}

// ---- dimming ----

bool PZPart::IsDimmed(const PZDrawContext* context) const
{
    const PZFrameSet* frameSet = GetFrameSet();
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    if (!context || !frameSet)
        return false;
    const int mode = frameSet->GetAttributes().m_partHighlightMode;
    const bool highlighted = IsHighlighted() || (attributes && attributes->m_general.highlight);
    // The frame set's draw says through the parts flag that one of its parts is highlighted.
    return (mode == 2 || mode == 3) && !highlighted && context->GetPartsFlag();
}

void PZPart::BeginLinesAndPoints(PZDrawContext* context)
{
    if (!IsDimmed(context))
    {
        context->EnableLighting(false);
        return;
    }
    const PZFrameSetPartAttributes* attributes = GetPartAttributes();
    context->EnableLighting(true);
    context->EnableBlending(true);
    const PZVector back = -context->GetViewDirection();
    context->SetNormal3f(back.x, back.y, back.z);
    context->EnableColorMaterial(false);
    float c[3] = {0.5f, 0.5f, 0.5f};
    if (attributes && attributes->m_fringe.drawFringeColors)
        for (int k = 0; k < 3; ++k)
            c[k] = attributes->m_fringe.allUndefinedColor[k] / 255.0f;
    else if (attributes)
        for (int k = 0; k < 3; ++k)
            c[k] = attributes->m_material.diffuseFront[k];
    const float faded[4] = {c[0], c[1], c[2], 0.4f};
    static constexpr float kSpecular[4] = {0.4f, 0.4f, 0.4f, 0.4f};
    static constexpr float kEmission[4] = {0.0f, 0.0f, 0.0f, 0.4f};
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Materialfv(GL_FRONT_AND_BACK, GL_AMBIENT, faded);
    seam->Materialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, faded);
    seam->Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
    seam->Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kEmission);
    seam->Materialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);
}

void PZPart::EndLinesAndPoints(PZDrawContext* context)
{
    if (IsDimmed(context))
        context->EnableBlending(false);
}
