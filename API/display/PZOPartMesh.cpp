// Line painters drawn over a part's surfaces: mesh and outline edges, the undeformed model and
// contour lines with their level letters. Each lifts its lines toward the eye by the view's mesh
// factor so that the surfaces they lie on do not hide them.
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

namespace
{
// Letters run from 'A' for legend level 0; beyond '~' they would not be printable ASCII.
constexpr int kLastLetterLevel = '~' - 'A';
// About this many letter labels per contour level.
constexpr int kLabelsPerLevel = 5;

const PZViewSettings& SettingsOr(const PZViewSettings* settings)
{
    static const PZViewSettings kDefaults;
    return settings ? *settings : kDefaults;
}

PZubyte ToByte(float value)
{
    return PZubyte(value <= 0.0f ? 0.0f : value >= 1.0f ? 255.0f : value * 255.0f + 0.5f);
}

// Segments as one line list, or each in its own begin/end pair for drivers that clip long
// line lists wrongly. The list is opened by its first segment.
class LineBatch
{
public:
    explicit LineBatch(bool oneAtATime) : m_oneAtATime(oneAtATime) {}
    ~LineBatch() { Close(); }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    void Open()
    {
        if (m_open)
            return;
        PZGetDrawSeam()->Begin(GL_LINES);
        m_open = true;
    }
    void Vertex(const PZVector& p) { PZGetDrawSeam()->Vertex3f(p.x, p.y, p.z); }
    void Segment(const PZVector& a, const PZVector& b)
    {
        Open();
        Vertex(a);
        Vertex(b);
        if (m_oneAtATime)
            Close();
    }
    void Close()
    {
        if (m_open)
            PZGetDrawSeam()->End();
        m_open = false;
    }

private:
    bool m_oneAtATime;
    bool m_open = false;
};

// Pushes the model-view matrix and lifts what follows toward the eye by the view's mesh factor.
void PushLift(PZDrawContext* context, const PZViewSettings& settings)
{
    const PZVector offset = context->GetEyeOffsetVector(settings.GetDrawSettings().GetMeshFactor());
    PZGetDrawSeam()->PushMatrix();
    PZGetDrawSeam()->Translatef(offset.x, offset.y, offset.z);
}

// The colour of mesh or outline lines when the caller gives none.
void GetMeshColor(const PZFrameSetPartAttributes& record, const PZViewSettings& settings, bool outline, PZubyte rgb[3])
{
    const PZDrawSettings& draw = settings.GetDrawSettings();
    if (outline && record.m_general.outlineMeshPartColor)
    {
        for (int i = 0; i < 3; ++i)
            rgb[i] = ToByte(record.m_material.diffuseFront[i]);
        return;
    }
    const PZRGBBytes& c = outline ? draw.GetOutlineMeshColor() : draw.GetMeshColor();
    rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
}

// The edges of the shown polygons whose edge type has the edge bit; a two-node polygon gives
// its one segment. Node indices outside the node set are left out.
void DrawPolygonEdges(const PZPartIFS& partIFS, const PZUbyteArray& polygonFlags, const PZNodes& nodes,
                      PZubyte edgeBit, PZubyte skipMask, int minNodes, LineBatch& batch)
{
    const PZIFS& ifs = *partIFS.GetIFS();
    const int* connects = ifs.GetConnects().GetData();
    const PZubyte* edgeTypes = partIFS.GetEdgeTypes();
    const int numEdgeTypes = partIFS.GetNumEdgeTypes();
    const int numNodes = nodes.GetNumNodes();
    const auto valid = [numNodes](int node) { return unsigned(node) < unsigned(numNodes); };
    for (int p = 0, offset = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int n = ifs.GetNodeCount(p);
        const int start = offset;
        offset += n;
        const PZubyte flags = p < polygonFlags.GetCount() ? polygonFlags[p] : 0;
        if ((flags & skipMask) != 0 || n < minNodes)
            continue;
        const int* corners = connects + start;
        if (n == 2)
        {
            if (valid(corners[0]) && valid(corners[1]))
                batch.Segment(nodes.GetPosition(corners[0]), nodes.GetPosition(corners[1]));
            continue;
        }
        for (int k = 0; k < n; ++k)
        {
            const int type = start + k < numEdgeTypes ? edgeTypes[start + k] : 0;
            const int a = corners[k], b = corners[(k + 1) % n];
            if ((type & edgeBit) != 0 && valid(a) && valid(b))
                batch.Segment(nodes.GetPosition(a), nodes.GetPosition(b));
        }
    }
}

// The legend level of each segment's value (level 0 for a value in no level).
int LevelOf(const PZColorLegend& legend, float value)
{
    int level = 0;
    return legend.FindLevel(value, nullptr, &level) ? level : 0;
}

// About five letters per contour level, at the first point of every g-th segment of the level
// (g = the level's segments / 5, at least 1); black text without a background.
void AddContourLetters(PZDrawContext* context, const PZColorLegend& legend, const PZVectorArray& points,
                       const float* values, int numValues, int segments)
{
    const int numLevels = legend.GetNumLevels();
    PZIntArray perLevel, seen;
    if (!perLevel.Alloc(numLevels, -1, true) || !seen.Alloc(numLevels, -1, true))
        return;
    perLevel.Fill(0);
    seen.Fill(0);
    const auto valueOf = [&](int s) { return s < numValues ? values[s] : 3.4028235e38f; };
    for (int s = 0; s < segments; ++s)
        ++perLevel[LevelOf(legend, valueOf(s))];
    for (int s = 0; s < segments; ++s)
    {
        const int level = LevelOf(legend, valueOf(s));
        const int every = perLevel[level] / kLabelsPerLevel > 0 ? perLevel[level] / kLabelsPerLevel : 1;
        if (++seen[level] % every != 0 || level > kLastLetterLevel)
            continue;
        PZLabel label(PZString::FromFormat("%c", 'A' + level));
        label.SetPosition(points[2 * s]);
        label.SetColorRGBA(0, 0, 0, 0, 255);
        label.SetDrawBackground(false);
        context->AddLabel(label);
    }
}
}  // namespace

void PZPart::DrawMeshLines(PZDrawContext* context, const PZViewSettings* viewSettings, bool outline, bool undisplaced,
                           bool twoNodePolygons, int lineWidth, const PZubyte* rgb)
{
    const PZPartIFS* partIFS = GetPartIFS();
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!context || !record || !partIFS || partIFS->GetNumPolygons() == 0 || !partIFS->GetEdgeTypes())
        return;
    const PZNodes* nodes = PZGetNodes(undisplaced ? GetDisplayNodes() : GetDrawNodes());
    if (!nodes)
        return;
    const PZViewSettings& settings = SettingsOr(viewSettings);
    const PZubyte edgeBit = outline ? 2 : 1;
    const PZubyte skipMask = record->m_fringe.drawFringeColors ? 11 : 9;
    PZubyte color[3];
    if (rgb)
        color[0] = rgb[0], color[1] = rgb[1], color[2] = rgb[2];
    else
        GetMeshColor(*record, settings, outline, color);

    BeginLinesAndPoints(context);
    context->SetDepthFunc(GL_LEQUAL);
    context->SetLineWidth(lineWidth >= 0 ? lineWidth : record->m_general.meshLineWidth);
    context->SetLineStipple(record->m_general.lineStipple);
    PushLift(context, settings);
    if (record->m_general.shrunkenElements)
    {
        const PZRGBBytes& mesh = settings.GetDrawSettings().GetMeshColor();
        const float meshColor[3] = {mesh.r / 255.0f, mesh.g / 255.0f, mesh.b / 255.0f};
        DrawShrunkenElements(context, meshColor, true, true);
    }
    else
    {
        context->SetColor(color[0], color[1], color[2]);
        LineBatch batch(settings.GetRenderSettings().GetDrawLinesOneAtATime());
        DrawPolygonEdges(*partIFS, GetPolygonFlags(), *nodes, edgeBit, skipMask, twoNodePolygons ? 2 : 3, batch);
    }
    PZGetDrawSeam()->PopMatrix();
    context->SetDepthFunc(GL_LESS);
    context->SetLineStipple(0);
    EndLinesAndPoints(context);
}

void PZPart::DrawUndeformedModel(PZDrawContext* context, const PZViewSettings* settings)
{
    if (!GetDisplacements() || !PZGetNodes(GetDisplayNodes()))
        return;
    static const PZubyte kBlue[3] = {0, 0, 255};
    const PZFrameSet* frameSet = GetFrameSet();
    const PZubyte* color = frameSet ? frameSet->GetAttributes().m_undeformedColor : kBlue;
    DrawMeshLines(context, settings, false, true, true, -1, color);
}

void PZPart::DrawContourLines(PZDrawContext* context, const PZViewSettings* viewSettings)
{
    const PZPartContourLines* contours = GetContourLines();
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!context || !contours || !record)
        return;
    const bool elementNodes = GetContourMappingType() == 1;
    const PZVectorArray& points =
        elementNodes ? contours->GetElementNodeContourPoints() : contours->GetNodeContourPoints();
    const PZFloatArray& values =
        elementNodes ? contours->GetElementNodeContourValues() : contours->GetNodeContourValues();
    const PZFrameSet* frameSet = GetFrameSet();
    const PZColorLegend* legend = frameSet ? frameSet->GetColorLegend(0, contours->GetResultID()) : nullptr;
    const int segments = points.GetCount() / 2;
    if (segments == 0 || !points.GetData())
        return;
    const PZPartResultAttributes& fringe = record->m_fringe;
    const PZViewSettings& settings = SettingsOr(viewSettings);
    const bool byValue = fringe.contourColorByScalar && legend;

    context->EnableLighting(false);
    const bool textured = byValue && legend->GetTexturedFringes();
    if (textured)
    {
        context->UseTexture(true, legend->GetTextureID());
        context->EnableTextureModulate(false);
    }
    context->SetDepthFunc(GL_LEQUAL);
    context->SetLineWidth(fringe.contourLineWidth);
    context->SetColor(fringe.contourSingleColor[0], fringe.contourSingleColor[1], fringe.contourSingleColor[2]);
    PushLift(context, settings);
    {
        LineBatch batch(settings.GetRenderSettings().GetDrawLinesOneAtATime());
        for (int s = 0; s < segments; ++s)
        {
            batch.Open();
            if (byValue)
                legend->SetGLColorOfValue(s < values.GetCount() ? values[s] : 3.4028235e38f, 255);
            batch.Segment(points[2 * s], points[2 * s + 1]);
        }
    }
    if (fringe.contourLetterLabels && legend && legend->GetNumLevels() > 0)
        AddContourLetters(context, *legend, points, values.GetData(), values.GetCount(), segments);
    PZGetDrawSeam()->PopMatrix();
    context->SetDepthFunc(GL_LESS);
    if (textured)
        context->UseTexture(false, 0);
}
