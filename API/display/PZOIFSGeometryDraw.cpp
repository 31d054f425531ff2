// Immediate-mode drawing of indexed face sets: plain and fringe polygons, textured polygons and
// classified edges. Every OpenGL call goes through the drawing seam; every cached switch through
// the draw context.
#include "API/display/PZOIFSGeometryDraw.h"

#include "API/data/PZOIFSGeometry.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZODrawSliceThrottle.h"
#include "API/render/PZOViewSettings.h"

#include <GL/gl.h>

namespace
{
constexpr float kByteToFloat = 0.007874016f;   // 1/127 for either sign

bool IsUndefinedNormal(const PZbyte* n) { return n[0] == 127 && n[1] == 127; }

void SendNormal(const PZbyte* n, bool bytes)
{
    if (bytes)
        PZGetDrawSeam()->Normal3b(n[0], n[1], n[2]);
    else
        PZGetDrawSeam()->Normal3f(n[0] * kByteToFloat, n[1] * kByteToFloat, n[2] * kByteToFloat);
}

unsigned int PrimitiveOf(int nodeCount)
{
    static constexpr unsigned int kModes[5] = {GL_POLYGON, GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS};
    return nodeCount >= 1 && nodeCount <= 4 ? kModes[nodeCount] : GL_POLYGON;
}

// Lighting and texturing as the draw context held them when a walk began.
struct SavedSwitches
{
    explicit SavedSwitches(PZDrawContext* context)
        : m_context(context), m_lighting(context->IsLightingEnabled()), m_texturing(context->IsTexturingEnabled())
    {
    }
    void LinesAndPoints(bool plain) const
    {
        m_context->EnableLighting(false);
        if (plain)
            m_context->EnableTexturing(false);
    }
    void Restore() const
    {
        m_context->EnableLighting(m_lighting);
        m_context->EnableTexturing(m_texturing);
    }
    PZDrawContext* m_context;
    bool m_lighting, m_texturing;
};
}  // namespace

// ---- the walk ----

bool PZIFSDrawWalk::SetNodes(PZDrawContext* drawContext, const PZViewSettings* settings, const PZDisplayNodes* nodes)
{
    context = drawContext;
    coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    const PZNormals* nodeSet = nodes ? nodes->GetNodeNormals() : nullptr;
    const PZNormals* polygonSet = nodes ? nodes->GetPolygonNormals() : nullptr;
    nodeNormals = nodeSet ? nodeSet->GetData() : nullptr;
    numNodeNormals = nodeSet ? nodeSet->GetNumNormals() : 0;
    polygonNormals = polygonSet ? polygonSet->GetData() : nullptr;
    numPolygonNormals = polygonSet ? polygonSet->GetNumNormals() : 0;
    byteNormals = !settings || settings->GetRenderSettings().GetByteNormals();
    return context && coordinates;
}

void PZIFSDrawWalk::SetFringes(const PZColorLegend* fringeLegend, const PZushort* colorIndices, int mode,
                               PZubyte alphaByte)
{
    legend = fringeLegend;
    indices = colorIndices;
    fringeMode = mode;
    alpha = alphaByte;
    textured = fringeLegend && fringeLegend->GetTexturedFringes();
}

void PZIFSDrawWalk::SendColorIndex(int index) const
{
    if (!textured)
    {
        legend->SetGLColor(index, alpha);
        return;
    }
    float s = 0, t = 0;
    legend->GetTextureCoordinate(index, &s, &t);
    PZGetDrawSeam()->TexCoord2f(s, t);
}

void PZIFSDrawWalk::SendPolygonNormal(int polygon) const
{
    if (polygonNormals && polygon < numPolygonNormals)
        SendNormal(polygonNormals + 3 * polygon, byteNormals);
}

void PZIFSDrawWalk::SendNodeNormal(int node, int polygon) const
{
    // A crease node carries the undefined marker: the polygon's own normal stands in for it.
    if (nodeNormals && node < numNodeNormals && !IsUndefinedNormal(nodeNormals + 3 * node))
        SendNormal(nodeNormals + 3 * node, byteNormals);
    else
        SendPolygonNormal(polygon);
}

void PZIFSDrawWalk::SendPolygon(const PZIFS& ifs, int polygon) const
{
    const int count = ifs.GetNodeCount(polygon);
    const int offset = ifs.GetPolygonOffset(polygon);
    const int* nodes = ifs.GetConnects().GetData() + offset;
    const PZVector* xyz = coordinates->GetData();
    const int numNodes = coordinates->GetCount();
    const bool colors = legend && indices;
    if (colors && fringeMode == 1)
        SendColorIndex(indices[polygon]);
    if (sendNormals && !smooth)
        SendPolygonNormal(polygon);
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int k = 0; k < count; ++k)
    {
        const int node = nodes[k];
        if (node < 0 || node >= numNodes)
            continue;
        if (colors && fringeMode == 2)
            SendColorIndex(indices[node]);
        else if (colors && fringeMode == 3)
            SendColorIndex(indices[offset + k]);
        if (sendNormals && smooth)
            SendNodeNormal(node, polygon);
        if (generateTexCoords)
        {
            const bool nodeNormal = smooth && nodeNormals && node < numNodeNormals &&
                                    !IsUndefinedNormal(nodeNormals + 3 * node);
            if (nodeNormal)
                context->SetTextureCoordinate(*coordinates, node, nodeNormals, numNodeNormals, node, nullptr, 0);
            else
                context->SetTextureCoordinate(*coordinates, node, polygonNormals, numPolygonNormals, polygon,
                                              nullptr, 0);
        }
        seam->Vertex3f(xyz[node].x, xyz[node].y, xyz[node].z);
    }
}

void PZIFSDrawWalk::Prefetch(const PZIFS& ifs, int polygon) const
{
    const int count = ifs.GetNodeCount(polygon);
    const int* nodes = ifs.GetConnects().GetData() + ifs.GetPolygonOffset(polygon);
    const PZVector* xyz = coordinates->GetData();
    const int numNodes = coordinates->GetCount();
    const bool nodeColors = legend && indices && fringeMode == 2;
    const bool normals = sendNormals && smooth && nodeNormals;
    for (int k = 0; k < count; ++k)
    {
        const int node = nodes[k];
        if (node < 0 || node >= numNodes)
            continue;
        __builtin_prefetch(xyz + node);
        if (nodeColors)
            __builtin_prefetch(indices + node);
        if (normals && node < numNodeNormals)
            __builtin_prefetch(nodeNormals + 3 * node);
    }
}

// Polygons per slice handed to the driver with a flush and a fence.
constexpr int kFlushPolygons = PZDrawSliceThrottle::kPolygonsPerSlice;

void PZIFSDrawWalk::DrawBatched(const PZIFS& ifs, const int* list, int first, int count, PZIntArray* singles,
                                PZIntArray* pairs) const
{
    PZDrawSeam* seam = PZGetDrawSeam();
    PZDrawSliceThrottle slices;
    const int numPolygons = ifs.GetNumPolygons();
    int open = 0;   // node count of the open batch (3 or 4), 0 when none is open
    int sent = 0;   // polygons since the last flush
    // Polygons between the one whose nodes are asked for and the one sent: about the misses'
    // latency over a polygon's sending time.
    constexpr int kAhead = 8;
    for (int i = 0; i < count; ++i)
    {
        if (i + kAhead < count)
        {
            const int ahead = list ? list[i + kAhead] : first + i + kAhead;
            if (ahead >= 0 && ahead < numPolygons)
                Prefetch(ifs, ahead);
        }
        const int p = list ? list[i] : first + i;
        if (p < 0 || p >= numPolygons || !IsShown(p))
            continue;
        const int n = ifs.GetNodeCount(p);
        if (n <= 2)
        {
            PZIntArray* collected = n == 1 ? singles : pairs;
            if (collected && n > 0)
                collected->AddGrow(p);
            continue;
        }
        // A big face set goes to the driver in slices: a software rasteriser starts on each
        // slice while the next is sent and reuses its binning memory, instead of holding the
        // whole set's triangles until the frame ends. The picture is the same.
        const bool slice = ++sent > kFlushPolygons;
        if ((n != open || slice) && open != 0)
        {
            seam->End();
            open = 0;
        }
        if (slice)
        {
            slices.EndSlice();
            sent = 1;
        }
        if (n > 4)
        {
            seam->Begin(GL_POLYGON);
            SendPolygon(ifs, p);
            seam->End();
            continue;
        }
        if (open == 0)
        {
            seam->Begin(PrimitiveOf(n));
            open = n;
        }
        SendPolygon(ifs, p);
    }
    if (open != 0)
        seam->End();
}

void PZIFSDrawWalk::DrawCollected(const PZIFS& ifs, const PZIntArray& polygons, unsigned int mode) const
{
    if (polygons.GetCount() == 0)
        return;
    PZIFSDrawWalk lines = *this;
    lines.sendNormals = false;
    lines.generateTexCoords = false;
    PZGetDrawSeam()->Begin(mode);
    for (int i = 0; i < polygons.GetCount(); ++i)
        lines.SendPolygon(ifs, polygons[i]);
    PZGetDrawSeam()->End();
}

// ---- face-set dispatch ----

namespace
{
void DrawWalk(const PZIFS& ifs, const PZIFSDrawWalk& walk, bool skipLines);
void DrawPointsAndLinesRange(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, int nodeCount);
// Mixed node counts: one primitive per polygon of 3 or more nodes, then one GL_POINTS and one
// GL_LINES pass (lines unless skipLines) with lighting (and for plain drawing texturing) off.
void DrawGeneralPolygons(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, bool skipLines);
}  // namespace

void PZDrawIFSPolygons(const PZIFS& ifs, PZDrawContext* context, const PZViewSettings* settings,
                       const PZDisplayNodes* nodes, bool skipLines, bool smooth, bool generateTexCoords,
                       const PZubyte* flags)
{
    PZIFSDrawWalk walk;
    if (!walk.SetNodes(context, settings, nodes))
        return;
    walk.smooth = smooth;
    walk.generateTexCoords = generateTexCoords;
    walk.flags = flags;
    walk.mask = 0x0D;
    DrawWalk(ifs, walk, skipLines);
}

void PZDrawIFSFringePolygons(const PZIFS& ifs, PZDrawContext* context, const PZViewSettings* settings,
                             const PZColorLegend* legend, const PZDisplayNodes* nodes, const PZushort* indices,
                             int fringeMode, PZubyte alpha, bool skipLines, bool smooth, const PZubyte* flags)
{
    PZIFSDrawWalk walk;
    if (!legend || !indices || fringeMode < 1 || fringeMode > 3 || !walk.SetNodes(context, settings, nodes))
        return;
    walk.smooth = smooth;
    walk.flags = flags;
    walk.mask = 0x0F;
    walk.SetFringes(legend, indices, fringeMode, alpha);
    DrawWalk(ifs, walk, skipLines);
}

namespace
{
void DrawWalk(const PZIFS& ifs, const PZIFSDrawWalk& walk, bool skipLines)
{
    if (ifs.GetNumPolygons() == 0)
        return;
    const bool plain = walk.legend == nullptr;
    const SavedSwitches saved(walk.context);
    const int code = ifs.GetUniformNodeCount();
    if (code == 1 || code == 2)
    {
        saved.LinesAndPoints(plain);
        if (code == 1 || !skipLines)
            DrawPointsAndLinesRange(ifs, walk, 0, ifs.GetNumPolygons() - 1, code);
    }
    else if (code == 3 || code == 4)
        PZDrawIFSPolygonRange(ifs, walk, 0, ifs.GetNumPolygons() - 1, code);
    else if (!ifs.IsSortedByNodeCount())
        DrawGeneralPolygons(ifs, walk, 0, ifs.GetNumPolygons() - 1, skipLines);
    else
    {
        static constexpr int kGroups[5] = {1, 2, 3, 4, 255};
        for (int group : kGroups)
        {
            int start = 0, count = 0;
            if (!ifs.GetNodeCountGroup(group, start, count) || count <= 0)
                continue;
            if (group <= 2)
            {
                saved.LinesAndPoints(plain);
                if (group == 1 || !skipLines)
                    DrawPointsAndLinesRange(ifs, walk, start, start + count - 1, group);
                continue;
            }
            saved.Restore();
            if (group == 255)
                DrawGeneralPolygons(ifs, walk, start, start + count - 1, skipLines);
            else
                PZDrawIFSPolygonRange(ifs, walk, start, start + count - 1, group);
        }
    }
    saved.Restore();
}
}  // namespace

namespace
{
void DrawPointsAndLinesRange(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, int nodeCount)
{
    PZIFSDrawWalk bare = walk;
    bare.sendNormals = false;
    bare.generateTexCoords = false;
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(PrimitiveOf(nodeCount));
    if (walk.flags || (walk.legend && walk.fringeMode == 1))
    {
        for (int p = first; p <= last; ++p)
            if (bare.IsShown(p))
                bare.SendPolygon(ifs, p);
    }
    else
    {
        // Without flags every connectivity entry of the range goes in one run.
        const PZVector* xyz = walk.coordinates->GetData();
        const int numNodes = walk.coordinates->GetCount();
        const int begin = ifs.GetPolygonOffset(first);
        const int end = ifs.GetPolygonOffset(last) + ifs.GetNodeCount(last);
        for (int k = begin; k < end; ++k)
        {
            const int node = ifs.GetConnects()[k];
            if (node < 0 || node >= numNodes)
                continue;
            if (walk.legend && walk.indices)
                walk.SendColorIndex(walk.indices[walk.fringeMode == 2 ? node : k]);
            seam->Vertex3f(xyz[node].x, xyz[node].y, xyz[node].z);
        }
    }
    seam->End();
}
}  // namespace

void PZDrawIFSPolygonRange(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, int nodeCount)
{
    if (first > last)
        return;
    if (nodeCount <= 2)
    {
        DrawPointsAndLinesRange(ifs, walk, first, last, nodeCount);
        return;
    }
    PZDrawSeam* seam = PZGetDrawSeam();
    const unsigned int mode = PrimitiveOf(nodeCount);
    PZDrawSliceThrottle slices;
    seam->Begin(mode);
    int sent = 0;   // polygons since the last flush, sliced as in DrawBatched
    for (int p = first; p <= last; ++p)
    {
        if (walk.flags && !walk.IsShown(p))
            continue;
        if (++sent > kFlushPolygons)
        {
            seam->End();
            slices.EndSlice();
            seam->Begin(mode);
            sent = 1;
        }
        walk.SendPolygon(ifs, p);
    }
    seam->End();
}

namespace
{
void DrawGeneralPolygons(const PZIFS& ifs, const PZIFSDrawWalk& walk, int first, int last, bool skipLines)
{
    const bool plain = walk.legend == nullptr;
    const SavedSwitches saved(walk.context);
    PZIntArray singles, pairs;
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int p = first; p <= last; ++p)
    {
        if (!walk.IsShown(p))
            continue;
        const int n = ifs.GetNodeCount(p);
        if (n <= 2)
        {
            if (n > 0)
                (n == 1 ? singles : pairs).AddGrow(p);
            continue;
        }
        seam->Begin(!plain && n == 4 ? GL_QUADS : GL_POLYGON);
        walk.SendPolygon(ifs, p);
        seam->End();
    }
    if (singles.GetCount() > 0 || pairs.GetCount() > 0)
    {
        saved.LinesAndPoints(plain);
        walk.DrawCollected(ifs, singles, GL_POINTS);
        if (!skipLines)
            walk.DrawCollected(ifs, pairs, GL_LINES);
    }
    saved.Restore();
}
}  // namespace

void PZDrawIFSTexturedPolygons(const PZIFS& ifs, PZDrawContext* context, const PZDisplayNodes* nodes,
                               const short* texCoords, bool perNode)
{
    PZIFSDrawWalk walk;
    if (ifs.GetNumPolygons() == 0 || !walk.SetNodes(context, nullptr, nodes))
        return;
    context->EnableLighting(true);
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZVector* xyz = walk.coordinates->GetData();
    const int numNodes = walk.coordinates->GetCount();
    const bool uniform = ifs.GetUniformNodeCount() == 3 || ifs.GetUniformNodeCount() == 4;
    if (uniform)
        seam->Begin(PrimitiveOf(ifs.GetUniformNodeCount()));
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        if (!uniform)
            seam->Begin(GL_POLYGON);
        if (texCoords && !perNode)
            seam->TexCoord2f(texCoords[2 * p], texCoords[2 * p + 1]);
        const int count = ifs.GetNodeCount(p);
        const int* polygon = ifs.GetPolygon(p);
        for (int k = 0; k < count; ++k)
        {
            const int node = polygon[k];
            if (node < 0 || node >= numNodes)
                continue;
            if (texCoords && perNode)
                seam->TexCoord2f(texCoords[2 * node], texCoords[2 * node + 1]);
            walk.SendNodeNormal(node, p);
            seam->Vertex3f(xyz[node].x, xyz[node].y, xyz[node].z);
        }
        if (!uniform)
            seam->End();
    }
    if (uniform)
        seam->End();
}

void PZDrawPartIFSEdges(const PZPartIFS& partIFS, PZDrawContext* context, const PZDisplayNodes* nodes,
                        bool featureLines)
{
    const PZVectorArray* coordinates = nodes ? nodes->GetNodeCoordinateArray() : nullptr;
    const PZubyte* types = partIFS.GetEdgeTypes();
    if (!context || !coordinates || partIFS.GetNumConnects() == 0 || !types || partIFS.GetNumEdgeTypes() < partIFS.GetNumConnects())
        return;
    context->EnableLighting(false);
    context->SetDepthFunc(GL_LEQUAL);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->PushMatrix();
    const PZVector lift = context->GetEyeOffsetVector(1.0f);
    seam->Translatef(lift.x, lift.y, lift.z);
    const PZubyte bit = featureLines ? 2 : 1;
    const PZVector* xyz = coordinates->GetData();
    const int numNodes = coordinates->GetCount();
    const int* connects = partIFS.GetConnects().GetData();
    auto send = [&](int node) {
        if (node >= 0 && node < numNodes)
            seam->Vertex3f(xyz[node].x, xyz[node].y, xyz[node].z);
    };
    seam->Begin(GL_LINES);
    for (int p = 0; p < partIFS.GetNumPolygons(); ++p)
    {
        const int n = partIFS.GetIFS()->GetNodeCount(p);
        const int offset = partIFS.GetPolygonOffset(p);
        if (n == 2)
        {
            send(connects[offset]);
            send(connects[offset + 1]);
            continue;
        }
        for (int k = 0; k < n && n > 2; ++k)
        {
            if ((types[offset + k] & bit) == 0)
                continue;
            send(connects[offset + k]);
            send(connects[offset + (k + 1) % n]);
        }
    }
    seam->End();
    seam->PopMatrix();
}
