// The painters of a display part: filled polygons, edges and nodes in one colour or in fringe
// colours, the complement mesh and the dimmed line state. Filled polygons are walked with the
// face-set drawing's walk (PZIFSDrawWalk), so normals, colours and batching are sent the same way
// by the face set and by the part.
#include "API/display/PZOPartPainter.h"

#include "API/display/PZOPart.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/display/PZOIFSGeometryDraw.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/drawing/PZOPartMaterial.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOShader.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>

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

// One GL_POINTS batch of a part's nodes, leaving out nodes no polygon uses when referencedOnly.
// keep(node) runs before each vertex: it sets the node's colour, or returns false to leave it out.
template <typename Keep>
void SendNodePoints(const PZVectorArray& coordinates, const PZubyte* types, bool referencedOnly, Keep keep)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(GL_POINTS);
    for (int i = 0; i < coordinates.GetCount(); ++i)
    {
        if (referencedOnly && types && (types[i] & 1) == 0)
            continue;
        if (!keep(i))
            continue;
        const PZVector& v = coordinates[i];
        seam->Vertex3f(v.x, v.y, v.z);
    }
    seam->End();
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

void PZPartPainter::DrawSingleColor(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                    bool navigating, int level, const PZIntArray* polygons)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes || !part.GetPartIFS())
        return;
    context->EnableColorMaterial(false);
    const float* color = attributes->m_material.ambientFront;
    context->SetColor3f(color[0], color[1], color[2]);
    const int style = NavigationStyle(
        part.GetDrawStyle(settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7), settings, navigating);
    const PZPartGeneralAttributes& general = attributes->m_general;
    switch (style)
    {
    case 0:
        context->EnableLighting(general.lighting);
        context->SetSmoothShading(general.smooth);
        // The record's material directly: the frame set's compiled material lists are not
        // numbered per attribute index.
        if (general.lighting)
            PZApplyPartMaterial(attributes->m_material, context);
        if (polygons)
            part.PaintSurfaceList(context, *polygons, settings);
        else
            part.PaintSurfaces(context, settings, level);
        break;
    case 1:
    case 3:
    case 4:
    case 6:
        context->EnableLighting(false);
        context->SetSmoothShading(false);
        part.PaintEdges(context, settings, style == 3 || style == 6, level, false);
        break;
    case 2:
        context->EnableLighting(false);
        context->SetSmoothShading(false);
        part.PaintPoints(context, general.showReferencedNodesOnly, level);
        break;
    default:
        break;
    }
}

void PZPartPainter::DrawFringes(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                                const PZIntArray* polygons)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes || !part.GetPartIFS())
        return;
    const PZPartGeneralAttributes& general = attributes->m_general;
    const PZPartMaterialAttributes& material = attributes->m_material;
    // An emissive red of exactly 1.0 asks for unlit fringes.
    const bool lighting = general.lighting && material.emissiveFront[0] != 1.0f;
    const bool smooth = general.smooth;
    const int mapping = part.GetFringeMapping();

    context->SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
    context->EnableColorMaterial(true);
    static constexpr float kSpecular[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    static constexpr float kEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Materialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kSpecular);
    seam->Materialfv(GL_FRONT_AND_BACK, GL_EMISSION, kEmission);
    seam->Materialf(GL_FRONT_AND_BACK, GL_SHININESS, 10.0f);

    const int style = NavigationStyle(
        part.GetDrawStyle(settings ? settings->GetViewPartAttributes().GetDrawStyle() : 7), settings, navigating);
    int type = 0, kind = 0;
    const PZushort* indices = part.GetFringeColorIndices(&type, &kind, false);
    bool useIndices = indices != nullptr;
    if (style != 0)
        useIndices = type != 2 && PZPartScalarResult::GetColorIndicesForMapping(part.GetScalarResult(), 1) != nullptr;
    const PZColorLegend* legend = useIndices ? part.GetFringeColorLegend() : nullptr;
    const PZubyte alphaFront = PZubyte(material.alphaFront);
    const float alpha = general.transparent ? alphaFront / 255.0f : 1.0f;

    bool shader = false;
    if (legend)
    {
        const bool textured = legend->GetTexturedFringes();
        context->SetSmoothShading(smooth || (!textured && mapping != 2));
        if (textured)
        {
            bool modulate = lighting;
            if (legend->UsesAlpha())
            {
                // Transparent legend colours let the lit part colour show through; without the
                // program the texture lies over the part colour in decal mode.
                modulate = false;
                if (lighting)
                    shader = part.BeginTransparentLegendShader(context, *attributes);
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
                part.PaintFringeSurfaceList(context, legend, smooth, *polygons, settings);
            else
                part.PaintFringeSurfaces(context, legend, smooth, settings);
            break;
        case 1:
        case 3:
        case 4:
        case 6:
            context->EnableLighting(false);
            part.PaintFringeEdges(context, settings, legend, style == 3 || style == 6);
            break;
        case 2:
            context->EnableLighting(false);
            part.PaintFringePoints(context, legend, general.showReferencedNodesOnly);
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
                part.PaintSurfaceList(context, *polygons, settings);
            else
                part.PaintSurfaces(context, settings, 0);
            break;
        case 1:
        case 3:
        case 4:
        case 6:
            context->EnableLighting(false);
            context->SetSmoothShading(false);
            part.PaintEdges(context, settings, style == 3 || style == 6, 0, false);
            break;
        case 2:
            context->EnableLighting(false);
            context->SetSmoothShading(false);
            part.PaintPoints(context, general.showReferencedNodesOnly, 0);
            break;
        default:
            break;
        }
    }
    context->EnableColorMaterial(false);
    if (shader)
        part.EndTransparentLegendShader(context);
}

int PZPartPainter::NavigationStyle(int style, const PZViewSettings* settings, bool navigating)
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

void PZPartPainter::PaintSurfaces(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, int level)
{
    if (!part.GetPartIFS() || part.GetNumPolygons() == 0)
        return;
    const bool buffers = settings && settings->GetRenderSettings().GetUseVertexBuffers();
    if (buffers && part.PaintSurfacesFromBuffers(context, settings, level))
        return;
    if (part.PaintUniformSurfaces(context, settings, level))
        return;
    // A face set of beams only: the expansion draws them all as cross-section solids.
    if (PZElementExpansionManager* expansions = part.GetDrawnExpansions();
        expansions && part.GetPartIFS()->GetUniformNodeCount() == 2)
    {
        part.DrawExpandedElements(context, expansions, settings, nullptr);
        return;
    }
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    PaintSurfacesWith(part, context, settings, nullptr, attributes && attributes->m_general.smooth, nullptr, level);
}

void PZPartPainter::PaintSurfaceList(PZPart& part, PZDrawContext* context, const PZIntArray& polygons,
                                     const PZViewSettings* settings)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    PaintSurfacesWith(part, context, settings, nullptr, attributes && attributes->m_general.smooth, &polygons, 0);
}

void PZPartPainter::PaintFringeSurfaces(PZPart& part, PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                        const PZViewSettings* settings)
{
    const bool buffers = settings && settings->GetRenderSettings().GetUseVertexBuffers();
    if (buffers && part.PaintFringeSurfacesFromBuffers(context, legend, settings))
        return;
    PaintSurfacesWith(part, context, settings, legend, smooth, nullptr, 0);
}

void PZPartPainter::PaintFringeSurfaceList(PZPart& part, PZDrawContext* context, const PZColorLegend* legend,
                                           bool smooth, const PZIntArray& polygons, const PZViewSettings* settings)
{
    PaintSurfacesWith(part, context, settings, legend, smooth, &polygons, 0);
}

bool PZPartPainter::SelectLevel(const PZPart& part, const PZViewSettings* settings, int level, bool texture,
                                const PZPartIFS*& partIFS, const PZDisplayNodes*& nodes)
{
    partIFS = part.GetPartIFS();
    nodes = part.GetDrawNodes();
    const bool useLOD =
        !texture && settings && settings->GetUsePartLOD() && level >= 1 && level <= part.GetNumLODParts();
    if (!useLOD)
        return false;
    const PZPartLOD* lod = part.GetLODPart(level - 1);
    partIFS = lod ? lod->GetPartIFS() : nullptr;
    nodes = lod ? lod->GetDisplayNodes() : nullptr;
    return true;
}

bool PZPartPainter::PaintUniformSurfaces(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                         int level)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes || !part.GetPartIFS())
        return false;
    const bool texture = part.SetupTexture(context);
    const PZPartIFS* partIFS = nullptr;
    const PZDisplayNodes* nodes = nullptr;
    const bool lod = SelectLevel(part, settings, level, texture, partIFS, nodes);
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
    const bool plain = lod || (part.GetFlagSummary() == 0 && !texture);
    walk.flags = plain ? nullptr : FlagsOf(part.GetPolygonFlags(), part.GetNumPolygons());
    walk.mask = 13;
    walk.generateTexCoords = texture && !lod;
    if (ifs->GetNumPolygons() > 0)
        PZDrawIFSPolygonRange(*ifs, walk, 0, ifs->GetNumPolygons() - 1, code);
    context->EnableTexturing(false);
    return true;
}

void PZPartPainter::PaintSurfacesWith(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                      const PZColorLegend* legend, bool smooth, const PZIntArray* polygons, int level)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes || !part.GetPartIFS() || part.GetNumPolygons() == 0)
        return;
    const bool texture = !legend && part.SetupTexture(context);
    const PZPartIFS* partIFS = nullptr;
    const PZDisplayNodes* nodes = nullptr;
    // Levels of detail serve the one-colour painter of the whole part only.
    const bool lod = SelectLevel(part, settings, legend || polygons ? 0 : level, texture, partIFS, nodes);
    const PZIFS* ifs = partIFS ? partIFS->GetIFS() : nullptr;
    PZIFSDrawWalk walk;
    if (!ifs || !walk.SetNodes(context, settings, nodes))
        return;
    walk.smooth = smooth;
    walk.generateTexCoords = texture && !lod;
    walk.flags = lod ? nullptr : FlagsOf(part.GetPolygonFlags(), part.GetNumPolygons());
    // Fringe painters hide filtered polygons too, and so do their point and line passes.
    walk.mask = legend ? 15 : 13;
    if (legend)
    {
        int kind = 0;
        const PZushort* indices = part.GetFringeColorIndices(nullptr, &kind, false);
        walk.SetFringes(legend, indices, kind, PZubyte(attributes->m_material.alphaFront));
    }
    context->SetLineWidth(attributes->m_general.polygonLineWidth);
    context->SetPointSize(attributes->m_general.polygonPointSize);
    PZIntArray singles, pairs;
    const int count = polygons ? polygons->GetCount() : ifs->GetNumPolygons();
    walk.DrawBatched(*ifs, polygons ? polygons->GetData() : nullptr, 0, count, &singles, &pairs);
    // Beams with a cross-section are drawn as solids by the expansion, not as lines.
    PZElementExpansionManager* expansions = lod ? nullptr : part.GetDrawnExpansions();
    if (expansions)
    {
        int kept = 0;
        for (int i = 0; i < pairs.GetCount(); ++i)
        {
            const int element = ifs->GetPolygonElementIndex(pairs[i]);
            const bool known = element >= 0 && element < expansions->GetNumItems();
            const PZElementExpansion* expansion = known ? expansions->GetExpansion(element) : nullptr;
            if (!expansion || expansion->GetExpansionKind() != 0)
                pairs[kept++] = pairs[i];
        }
        pairs.SetCount(kept);
    }
    const bool lighting = context->IsLightingEnabled();
    PaintLinePolygons(part, context, walk, *ifs, singles, pairs);
    if (expansions)
    {
        context->EnableLighting(lighting);
        part.DrawExpandedElements(context, expansions, settings, legend);
    }
    if (!legend)
        context->EnableTexturing(false);
}

PZElementExpansionManager* PZPartPainter::GetDrawnExpansions(const PZPart& part)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    if (!attributes || !attributes->m_general.expandElements || !elements)
        return nullptr;
    return elements->GetElementExpansionManager();
}

void PZPartPainter::PaintLinePolygons(PZPart& part, PZDrawContext* context, const PZIFSDrawWalk& walk, const PZIFS& ifs,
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
        part.BeginLinesAndPoints(context);
        walk.DrawCollected(ifs, pairs, GL_LINES);
        part.EndLinesAndPoints(context);
    }
    context->EnableLighting(lighting);
}

// ---- transparent-legend program ----

namespace
{
constexpr int kTransparentLegendProgram = 10001;

const char* const kTransparentLegendFragment =
    "uniform vec3 g_partColor;\n"
    "uniform sampler2D u_s2DFringeTexture;\n"
    "void main()\n"
    "{\n"
    "    vec3 darkening = g_partColor - gl_Color.rgb;\n"
    "    float diff = max(max(darkening.r, darkening.g), darkening.b);\n"
    "    vec4 textureColor = texture2D(u_s2DFringeTexture, gl_TexCoord[0].st);\n"
    "    vec3 rgb = mix(g_partColor, textureColor.rgb, textureColor.a);\n"
    "    gl_FragColor = vec4(rgb * (1.0 - diff), gl_Color.a);\n"
    "}\n";

const char* const kTransparentLegendVertex =
    "void main()\n"
    "{\n"
    "    vec3 normal, lightDir;\n"
    "    vec4 diffuse, ambient, globalAmbient;\n"
    "    float NdotL;\n"
    "    normal = normalize(gl_NormalMatrix * gl_Normal);\n"
    "    lightDir = vec3(0.0, 0.0, 1.0);\n"
    "    NdotL = max(dot(normal, lightDir), 0.0) + max(dot(-normal, lightDir), 0.0);\n"
    "    diffuse = gl_FrontMaterial.diffuse * vec4(1.0, 1.0, 1.0, 1.0);\n"
    "    ambient = gl_FrontMaterial.ambient * vec4(0.0, 0.0, 0.0, 0.0);\n"
    "    globalAmbient = vec4(0.3, 0.3, 0.3, 1.0) * gl_FrontMaterial.ambient;\n"
    "    gl_FrontColor =  NdotL * diffuse + globalAmbient + ambient;\n"
    "    gl_Position = ftransform();\n"
    "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "}\n";
}  // namespace

bool PZPartPainter::WantsTransparentLegendVertexShader(const PZString& vendor)
{
    return vendor.Find("ATI") >= 0;
}

bool PZPartPainter::BeginTransparentLegendShader(PZPart& part, PZDrawContext* context,
                                                 const PZFrameSetPartAttributes& attributes)
{
    PZRenderContext* renderContext = context ? context->GetRenderContext() : nullptr;
    PZShaderProgramINPArray* programs = context ? context->GetShaderPrograms() : nullptr;
    if (!renderContext || !programs || !renderContext->IsVersionAtLeast(2, 0))
        return false;
    PZShaderProgram* program = programs->FindByID(kTransparentLegendProgram);
    if (!program)
    {
        program = new (std::nothrow) PZShaderProgram(kTransparentLegendProgram, "TransparentLegendShaderProgram");
        if (!program)
            return false;
        if (!programs->Add(program))
        {
            delete program;
            return false;
        }
        program->SetFragmentShaderSource(PZShaderSource(PZShaderSource::FRAGMENT, "TransparentLegendFragmentShader",
                                                        kTransparentLegendFragment));
        if (part.WantsTransparentLegendVertexShader(renderContext->GetVendorString()))
            program->SetVertexShaderSource(
                PZShaderSource(PZShaderSource::VERTEX, "TransparentLegendVertexShader", kTransparentLegendVertex));
    }
    if (!program->IsAssembled() && !program->Assemble(renderContext))
    {
        program->DumpInfoLogs(renderContext);
        return false;
    }
    if (!program->BeginUse(renderContext))
        return false;
    const float* color = attributes.m_material.diffuseFront;
    program->SetUniform("g_partColor", color[0], color[1], color[2]);
    program->SetUniform("u_s2DFringeTexture", 0);
    return true;
}

void PZPartPainter::EndTransparentLegendShader(PZPart& /*part*/, PZDrawContext* context)
{
    PZRenderContext* renderContext = context ? context->GetRenderContext() : nullptr;
    PZShaderProgramINPArray* programs = context ? context->GetShaderPrograms() : nullptr;
    PZShaderProgram* program = programs ? programs->FindByID(kTransparentLegendProgram) : nullptr;
    if (program && program->IsInUse(renderContext))
        program->EndUse(renderContext);
}

// ---- vertex buffers ----

bool PZPartPainter::PaintSurfacesFromBuffers(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                             int level)
{
    return level == 0 && PaintFromBuffers(part, context, settings, nullptr);
}

bool PZPartPainter::PaintFringeSurfacesFromBuffers(PZPart& part, PZDrawContext* context, const PZColorLegend* legend,
                                                   const PZViewSettings* settings)
{
    return legend && legend->GetTexturedFringes() && PaintFromBuffers(part, context, settings, legend);
}

bool PZPartPainter::PaintFromBuffers(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                     const PZColorLegend* legend)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !frameSet || !attributes || !part.IsFEMPart() || !part.GetPartIFS())
        return false;
    PZFrameSetCtxObj* frameSetRecord = context->FindFrameSetCtxObj(frameSet->GetID());
    if (!frameSetRecord || !frameSetRecord->UsesBufferObjects() || part.GetAttributeIndex() < 0 ||
        part.GetAttributeIndex() >= frameSetRecord->GetNumParts())
        return false;
    PZPartCtxObj* record = frameSetRecord->GetPart(part.GetAttributeIndex());
    if (!record || record->GetState() >= 2)
        return false;
    PZRenderContext* renderContext = context->GetRenderContext();
    if (!renderContext || !PZOGLExtensions::IsVertexBufferObjectSupported(renderContext->GetExtensions()))
    {
        record->SetState(3);
        return false;
    }
    const int code = part.GetPartIFS()->GetUniformNodeCount();
    if ((code != 3 && code != 4) || (!legend && attributes->m_texture.enableTextureMapping))
    {
        record->SetState(4);
        return false;
    }
    if (record->GetState() == 1)
        return record->DrawAll(renderContext);

    const int maxVertices = settings ? settings->GetRenderSettings().GetMaxVerticesPerBuffer() : 60000;
    const int perBuffer = std::max(1, maxVertices / code);
    const int numPolygons = part.GetNumPolygons();
    const int numBuffers = (numPolygons + perBuffer - 1) / perBuffer;
    bool ok = true;
    for (int b = 0; b < numBuffers && ok; ++b)
    {
        const int first = b * perBuffer;
        const int last = std::min(numPolygons, first + perBuffer) - 1;
        PZVBOSet* set = b < record->GetNumVBOSets() ? record->GetVBOSet(b) : nullptr;
        if (!set)
        {
            set = new (std::nothrow) PZVBOSet;
            if (!set || !record->AddVBOSet(set))
            {
                delete set;
                ok = false;
                break;
            }
        }
        float* positions = nullptr;
        float* normals = nullptr;
        float* texCoords = nullptr;
        ok = set->SetLayout(renderContext, false, true, legend != nullptr) &&
             set->SetData(renderContext, code, last - first + 1, GL_STATIC_DRAW) &&
             set->Map(renderContext, &positions, &normals, legend ? &texCoords : nullptr);
        int written = 0;
        if (ok)
            part.FillSurfaceBuffers(first, last, positions, normals, texCoords, attributes->m_general.smooth, written,
                                    legend);
        ok = set->Unmap(renderContext) && ok;
        ok = ok && set->SetDrawCount(written);
    }
    if (!ok)
    {
        record->RemoveAllVBOSets(renderContext);
        record->SetState(5);
        return false;
    }
    // Buffers left over from a larger earlier build go.
    if (record->GetNumVBOSets() > numBuffers)
        record->RemoveVBOSets(renderContext, numBuffers, -1);
    record->SetState(1);
    return record->DrawAll(renderContext);
}

void PZPartPainter::FillSurfaceBuffers(const PZPart& part, int first, int last, float* positions, float* normals,
                                       float* texCoords, bool smooth, int& count, const PZColorLegend* legend)
{
    count = 0;
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!coordinates || !part.GetPartIFS() || !positions || !normals)
        return;
    const PZNormals* nodeSet = nodes->GetNodeNormals();
    const PZNormals* polygonSet = nodes->GetPolygonNormals();
    const PZubyte* flags = FlagsOf(part.GetPolygonFlags(), part.GetNumPolygons());
    // Highlighted polygons stay in the buffers; the highlight is drawn over them.
    const PZubyte mask = legend ? 11 : 9;
    int kind = 0;
    const PZushort* indices = legend ? part.GetFringeColorIndices(nullptr, &kind, false) : nullptr;
    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    const int numNodes = coordinates->GetCount();
    auto decode = [](const PZbyte* b, float* out) {
        for (int k = 0; k < 3; ++k)
            out[k] = PZPart::DecodeNormalByte(b[k]);
    };
    for (int p = first; p <= last; ++p)
    {
        if (flags && (flags[p] & mask))
            continue;
        const int n = ifs.GetNodeCount(p);
        const int offset = ifs.GetPolygonOffset(p);
        const int* polygon = ifs.GetConnects().GetData() + offset;
        for (int k = 0; k < n; ++k)
        {
            const int node = polygon[k] >= 0 && polygon[k] < numNodes ? polygon[k] : 0;
            const PZVector& v = (*coordinates)[node];
            positions[0] = v.x, positions[1] = v.y, positions[2] = v.z;
            positions += 3;
            const bool nodeNormal = smooth && nodeSet && node < nodeSet->GetNumNormals() && !nodeSet->IsUndefined(node);
            if (nodeNormal)
                decode(nodeSet->GetData() + 3 * node, normals);
            else if (polygonSet && p < polygonSet->GetNumNormals())
                decode(polygonSet->GetData() + 3 * p, normals);
            else
                normals[0] = normals[1] = 0, normals[2] = 1;
            normals += 3;
            if (texCoords)
            {
                int index = 0;
                if (indices)
                    index = kind == 1 ? indices[p] : kind == 2 ? indices[node] : kind == 3 ? indices[offset + k] : 0;
                legend->GetTextureCoordinate(index, texCoords, texCoords + 1);
                texCoords += 2;
            }
        }
        ++count;
    }
}

// ---- edges and points ----

void PZPartPainter::PaintEdges(PZPart& part, PZDrawContext* context, const PZViewSettings* settings, bool outline,
                               int level, bool undisplaced)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes || !part.GetPartIFS())
        return;
    const PZPartIFS* partIFS = part.GetPartIFS();
    const PZDisplayNodes* nodes = undisplaced ? part.GetDisplayNodes() : part.GetDrawNodes();
    const PZubyte* flags = FlagsOf(part.GetPolygonFlags(), part.GetNumPolygons());
    if (level > 0 && !undisplaced)
    {
        const PZPartLOD* lod = level <= part.GetNumLODParts() ? part.GetLODPart(level - 1) : nullptr;
        partIFS = lod ? lod->GetPartIFS() : nullptr;
        nodes = lod ? lod->GetDisplayNodes() : nullptr;
        flags = nullptr;
    }
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!partIFS || !coordinates || !partIFS->GetEdgeTypes())
        return;
    part.BeginLinesAndPoints(context);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    DrawEdgeSet(*partIFS, *coordinates, flags, 13, outline ? 2 : 1, OneAtATime(settings), [](int) {});
    part.EndLinesAndPoints(context);
}

void PZPartPainter::PaintFringeEdges(PZPart& part, PZDrawContext* context, const PZViewSettings* settings,
                                     const PZColorLegend* legend, bool outline)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const PZushort* indices = PZPartScalarResult::GetColorIndicesForMapping(part.GetScalarResult(), 1);
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !part.GetPartIFS() || !legend || !indices || !coordinates ||
        !part.GetPartIFS()->GetEdgeTypes())
        return;
    const int numIndices = part.GetScalarResult()->GetNumNodeAverageColorIndices();
    part.BeginLinesAndPoints(context);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    DrawEdgeSet(*part.GetPartIFS(), *coordinates, FlagsOf(part.GetPolygonFlags(), part.GetNumPolygons()), 15,
                outline ? 2 : 1, OneAtATime(settings),
                [&](int node) { SendLegendIndex(legend, node < numIndices ? indices[node] : 0, 255); });
    part.EndLinesAndPoints(context);
}

void PZPartPainter::PaintPoints(PZPart& part, PZDrawContext* context, bool referencedOnly, int level)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !attributes)
        return;
    const PZPartIFS* partIFS = part.GetPartIFS();
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    if (level > 0)
    {
        const PZPartLOD* lod = level <= part.GetNumLODParts() ? part.GetLODPart(level - 1) : nullptr;
        partIFS = lod ? lod->GetPartIFS() : nullptr;
        nodes = lod ? lod->GetDisplayNodes() : nullptr;
    }
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!coordinates)
        return;
    const PZubyte* types = partIFS ? partIFS->GetNodeTypes() : nullptr;
    context->SetPointSize(attributes->m_general.pointSize);
    part.BeginLinesAndPoints(context);
    SendNodePoints(*coordinates, types, referencedOnly, [](int) { return true; });
    part.EndLinesAndPoints(context);
}

void PZPartPainter::PaintFringePoints(PZPart& part, PZDrawContext* context, const PZColorLegend* legend,
                                      bool referencedOnly)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const PZushort* indices = PZPartScalarResult::GetColorIndicesForMapping(part.GetScalarResult(), 1);
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !legend || !indices || !coordinates)
        return;
    const int numIndices = part.GetScalarResult()->GetNumNodeAverageColorIndices();
    const PZubyte* types = part.GetPartIFS() ? part.GetPartIFS()->GetNodeTypes() : nullptr;

    // The value filter of the frame set's settings for this result, when filtering hid something
    // or every node is shown.
    const PZScalarSettings* filter = nullptr;
    const PZFloatArray* values = nullptr;
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    if (frameSet && data && ((part.GetFlagSummary() & PZ_POLYGON_FILTERED) || !referencedOnly))
    {
        for (int i = 0; i < frameSet->GetNumScalarSettings() && !filter; ++i)
        {
            const PZScalarSettings* s = frameSet->GetScalarSettings(i);
            if (s && s->GetResultID() == part.GetScalarResult()->GetResultID() && s->GetFilter())
                filter = s;
        }
        values = data->GetNodeAverages();
    }
    if (!values)
        filter = nullptr;

    context->SetPointSize(attributes->m_general.pointSize);
    part.BeginLinesAndPoints(context);
    SendNodePoints(*coordinates, types, referencedOnly, [&](int i) {
        if (filter)
        {
            if (i >= values->GetCount())
                return false;
            const bool inside = filter->GetVisibleRange().Contains((*values)[i]);
            if (inside == filter->GetInvertedFiltering())
                return false;
        }
        SendLegendIndex(legend, i < numIndices ? indices[i] : 0, 255);
        return true;
    });
    part.EndLinesAndPoints(context);
}

void PZPartPainter::DrawComplementMesh(PZPart& part, PZDrawContext* context, const PZViewSettings* settings)
{
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    const PZDisplayNodes* nodes = part.GetDrawNodes();
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    if (!context || !attributes || !part.GetComplementIFS() || !coordinates)
        return;
    context->EnableLighting(false);
    context->SetLineWidth(attributes->m_general.lineWidth);
    context->EnableLineSmoothing(SmoothLines(settings));
    context->SetLineStipple(2);
    const PZubyte* color = attributes->m_fringe.allUndefinedColor;
    context->SetColor(color[0], color[1], color[2]);
    // Its polygons are not the part's: no flag test.
    DrawEdgeSet(*part.GetComplementIFS(), *coordinates, nullptr, 0, 1, OneAtATime(settings), [](int) {});
    context->SetLineStipple(0);
}

// ---- dimming ----

bool PZPartPainter::IsDimmed(const PZPart& part, const PZDrawContext* context)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
    if (!context || !frameSet)
        return false;
    const int mode = frameSet->GetAttributes().m_partHighlightMode;
    const bool highlighted = part.IsHighlighted() || (attributes && attributes->m_general.highlight);
    // The frame set's draw marks the draw context when one of its parts is highlighted.
    return (mode == 2 || mode == 3) && !highlighted && context->IsHighlightMarked();
}

void PZPartPainter::BeginLinesAndPoints(PZPart& part, PZDrawContext* context)
{
    if (!part.IsDimmed(context))
    {
        context->EnableLighting(false);
        return;
    }
    const PZFrameSetPartAttributes* attributes = part.GetPartAttributes();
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

void PZPartPainter::EndLinesAndPoints(PZPart& part, PZDrawContext* context)
{
    if (part.IsDimmed(context))
        context->EnableBlending(false);
}
