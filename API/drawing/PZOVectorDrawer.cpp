#include "API/drawing/PZOVectorDrawer.h"

#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZOMaterial.h"
#include "API/drawing/PZOShapeGenerator.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace
{
constexpr int kGlyphSegments = 20;
constexpr float kPi = 3.14159265f;
constexpr float kUndefinedLength2 = 2.99e38f;

PZDrawSeam* Seam() { return PZGetDrawSeam(); }
void Vertex(const PZVector& v) { Seam()->Vertex3f(v.x, v.y, v.z); }

// The parts glyphs are made of, each built into its own sets and appended.
struct GlyphBuilder
{
    float r, R;
    PZIFS* faces;
    PZNodes* nodes;
    bool ok = true;

    void Append(const PZIFS& partFaces, PZNodes& partNodes, float shiftZ = 0.0f)
    {
        const int offset = nodes->GetNumNodes();
        PZVectorArray& to = nodes->EditCoordinates();
        const PZVectorArray& from = partNodes.GetCoordinates();
        for (int i = 0; ok && i < from.GetCount(); ++i)
            ok = to.AddGrow(from[i] + PZVector(0, 0, shiftZ));
        ok = ok && faces->AppendIFS(partFaces, offset);
    }
    // A frustum (cylinder when both radii agree) from z0 to z1.
    void Frustum(float z0, float z1, float r0, float r1, bool startCap, bool endCap)
    {
        PZIFS f;
        PZNodes n;
        ok = ok && PZCreateFrustumBetween(PZVector(0, 0, z0), PZVector(0, 0, z1), r0, r1, kGlyphSegments, true,
                                          startCap, endCap, &f, &n);
        if (ok)
            Append(f, n);
    }
    void Cone(float base, float apex)
    {
        PZIFS f;
        PZNodes n;
        ok = ok && PZCreateConeBetween(PZVector(0, 0, base), PZVector(0, 0, apex), R, kGlyphSegments, true, true, true,
                                       &f, &n);
        if (ok)
            Append(f, n);
    }
    void Disc(float z, bool facingMinusZ)
    {
        PZIFS f;
        PZNodes n;
        ok = ok && PZCreateDisc(R, kGlyphSegments, facingMinusZ, &f, &n);
        if (ok)
            Append(f, n, z);
    }
};

// The glyph of each arrow type along +Z (r shaft radius, R head radius, H head length).
bool BuildGlyphParts(GlyphBuilder& g, int type, float H)
{
    const float r = g.r, R = g.R;
    switch (type)
    {
    case 0: g.Frustum(0, 1, r, r, true, true); break;
    case 1: g.Frustum(0, 1 - H, r, r, true, false), g.Cone(1 - H, 1); break;
    case 2: g.Frustum(0, 1 - H, r, r, true, false), g.Frustum(1 - H, 1, r, R, false, true); break;
    case 3:
    {
        const float t = 1 - 2 * H;
        g.Frustum(0, t, r, r, true, false), g.Cone(t, t + H), g.Cone(t + H, 1);
        break;
    }
    case 101:
    {
        const float a = (1 - 2 * H) / 2;
        g.Frustum(-a, a, r, r, true, false), g.Cone(-a, -0.5f), g.Cone(a, 0.5f);
        break;
    }
    case 102:
    {
        const float a = (1 - 2 * H) / 2;
        g.Frustum(-a, a, r, r, true, false), g.Frustum(-a, -0.5f, r, R, false, true), g.Frustum(a, 0.5f, r, R, false, true);
        break;
    }
    case 103:
    {
        const float a = (1 - 4 * H) / 2;
        g.Frustum(-a, a, r, r, true, false), g.Cone(-a, -a - H), g.Cone(-a - H, -0.5f), g.Cone(a, a + H),
            g.Cone(a + H, 0.5f);
        break;
    }
    case 104: g.Frustum(-0.5f, 0.5f, r, r, true, true); break;
    case 105: g.Frustum(-0.5f, 0.5f, r, r, false, false), g.Disc(-0.5f, true), g.Disc(0.5f, false); break;
    default: return false;
    }
    return g.ok;
}

// The column-major matrix that turns +Z onto w, scales by |w| = length and moves to p.
void GlyphMatrix(const PZVector& p, const PZVector& w, float length, float m[16])
{
    float x, y, z, s;
    if (w.z < 0.0f && std::fabs(w.x) < 1e-10f && std::fabs(w.y) < 1e-10f)
        x = 0, y = 1, z = 0, s = 0;   // straight down: half a turn about Y
    else
    {
        const PZVector n = w * (1.0f / length);
        x = -n.y, y = n.x, z = 0, s = 1 + n.z;   // (Z x n, 1 + Z . n), unnormalised
    }
    const float q2 = x * x + y * y + z * z + s * s, f = q2 > 0.0f ? 2.0f / q2 : 0.0f;
    const float rotation[3][3] = {{1 - f * (y * y + z * z), f * (x * y - s * z), f * (x * z + s * y)},
                                  {f * (x * y + s * z), 1 - f * (x * x + z * z), f * (y * z - s * x)},
                                  {f * (x * z - s * y), f * (y * z + s * x), 1 - f * (x * x + y * y)}};
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            m[4 * column + row] = rotation[row][column] * length;
        m[4 * column + 3] = 0.0f;
    }
    m[12] = p.x, m[13] = p.y, m[14] = p.z, m[15] = 1.0f;
}

// Offset 0 into the bound buffer (OpenGL takes buffer offsets as pointers).
const void* BufferStart() { return nullptr; }
}  // namespace

bool PZIsGlyphArrowType(int type) { return (type >= 0 && type <= 3) || (type >= 101 && type <= 105); }

bool PZCreateVectorGlyph(const PZGlyphParams& params, PZDisplayNodes* displayNodes, PZIFS* faces)
{
    if (!displayNodes || !faces || !PZIsGlyphArrowType(params.arrowType))
        return false;
    PZNodes* nodes = new (std::nothrow) PZNodes();
    if (!nodes)
        return false;
    displayNodes->SetNodes(nodes);
    faces->Clear();
    GlyphBuilder builder{params.shaftRadius, params.headRadius, faces, nodes};
    if (!BuildGlyphParts(builder, params.arrowType, params.headLength))
        return false;
    // Every polygon at a node is averaged; the caps' own nodes keep the rims sharp.
    return faces->ComputeNormals(displayNodes, false, nullptr, kPi);
}

// ---------------------------------------------------------------- configuration

PZVectorDrawer::PZVectorDrawer(int id, const PZString& name) : PZContextObject(id, name) {}

PZVectorDrawer::~PZVectorDrawer() = default;

void PZVectorDrawer::ReleaseResources(PZRenderContext* context)
{
    if (!PZGetBufferObjectExtensions(context))
        return;
    m_vertexBuffer.Delete(context);
    m_normalBuffer.Delete(context);
    m_indexBuffer.Delete(context);
}

void PZVectorDrawer::SetUseGlyphs(bool on)
{
    if (!m_drawing)
        m_useGlyphs = on;
}

void PZVectorDrawer::SetLineParams(int lineWidth, int arrowType, float arrowSize)
{
    if (m_drawing)
        return;
    m_lineWidth = lineWidth;
    m_lineArrowType = arrowType;
    m_arrowSize = arrowSize;
}

void PZVectorDrawer::SetGlyphParams(float shaftRadius, int arrowType, float headRadius, float headLength)
{
    if (m_drawing)
        return;
    const auto nonNegative = [](float v) { return v < 0.0f ? 0.0f : v; };
    m_glyph = PZGlyphParams{nonNegative(shaftRadius), PZIsGlyphArrowType(arrowType) ? arrowType : 0,
                            nonNegative(headRadius), nonNegative(headLength)};
}

void PZVectorDrawer::UpdateGlyphFromLineParams()
{
    float shaft = float(m_lineWidth - 1) * 0.25f * 0.05f + 0.02f;
    shaft = shaft < 0.02f ? 0.02f : (shaft > 0.07f ? 0.07f : shaft);
    SetGlyphParams(shaft, m_lineArrowType, m_arrowSize * 0.07f, m_arrowSize * 0.2f);
}

bool PZVectorDrawer::SetVisibleRange(float min, float max)
{
    if (!(min >= 0.0f && min <= max))
        return false;
    m_visibleMin2 = min * min, m_visibleMax2 = max * max;
    return true;
}

bool PZVectorDrawer::SetClampRange(float min, float max)
{
    if (!(min >= 0.0f && min <= max))
        return false;
    m_clampMin = min, m_clampMax = max;
    m_clampMin2 = min * min, m_clampMax2 = max * max;
    return true;
}

bool PZVectorDrawer::SetScale(float scale)
{
    if (!(scale >= 0.0f))
        return false;
    m_scale = scale;
    return true;
}

void PZVectorDrawer::SetOffset(const PZVector& offset)
{
    m_offset = offset;
    m_hasOffset = !offset.IsZero(true);
}

void PZVectorDrawer::SetNullThreshold(float threshold) { m_nullThreshold2 = threshold > 0.0f ? threshold * threshold : 0.0f; }

void PZVectorDrawer::SetNullPoints(bool on, int pointSize)
{
    m_nullPoints = on;
    m_pointSize = pointSize > 0 ? pointSize : 1;
}

// ---------------------------------------------------------------- glyph arrays

void PZVectorDrawer::ClearGlyphArrays()
{
    m_vertices.SetCount(0);
    m_normals.SetCount(0);
    m_indices.SetCount(0);
}

bool PZVectorDrawer::BuildTriangleArrays(const PZDisplayNodes& displayNodes, const PZIFS& faces,
                                         PZVectorArray& vertices, PZVectorArray& normals, PZUshortArray& indices)
{
    vertices.SetCount(0), normals.SetCount(0), indices.SetCount(0);
    const PZNormals* packed = displayNodes.GetNodeNormals();
    if (!packed)
        return false;
    if (faces.GetNumPolygons() == 0)
        return true;
    const int count = displayNodes.GetNumNodes();
    if (count >= kMaxGlyphNodes || packed->GetNumNormals() != count)
        return false;
    long long triangles = 0;
    for (int i = 0; i < faces.GetNumPolygons(); ++i)
        triangles += faces.GetNodeCount(i) == 3 ? 1 : (faces.GetNodeCount(i) == 4 ? 2 : 0);
    if (!vertices.Alloc(count, -1, true) || !normals.Alloc(count, -1, true) ||
        !indices.Alloc(triangles > 0 ? int(triangles * 3) : 1, -1, false))
    {
        vertices.SetCount(0), normals.SetCount(0);
        return false;
    }
    const PZVector* coordinates = displayNodes.GetNodeCoordinates();
    for (int i = 0; i < count; ++i)
    {
        vertices[i] = coordinates[i];
        PZUnpackNormal(packed->GetData() + 3 * i, normals[i]);
    }
    for (int i = 0; i < faces.GetNumPolygons(); ++i)
    {
        const int n = faces.GetNodeCount(i);
        const int* p = faces.GetPolygon(i);
        if (n != 3 && n != 4)
            continue;
        bool inside = true;
        for (int k = 0; k < n; ++k)
            inside = inside && p[k] >= 0 && p[k] < count;
        if (!inside)
            continue;
        const PZushort a = PZushort(p[0]), b = PZushort(p[1]), c = PZushort(p[2]);
        const PZushort triangle[3] = {a, b, c};
        indices.Add(triangle, 3);
        if (n == 4)
        {
            const PZushort second[3] = {c, PZushort(p[3]), a};
            indices.Add(second, 3);
        }
    }
    return true;
}

bool PZVectorDrawer::BuildGlyph()
{
    PZDisplayNodes* displayNodes = new (std::nothrow) PZDisplayNodes();
    PZIFS* faces = new (std::nothrow) PZIFS();
    bool ok = displayNodes && faces;
    if (ok)
    {
        displayNodes->AddRef(), faces->AddRef();
        ok = PZCreateVectorGlyph(m_glyph, displayNodes, faces) &&
             BuildTriangleArrays(*displayNodes, *faces, m_vertices, m_normals, m_indices);
    }
    PZRefCountClass::Release(displayNodes);
    PZRefCountClass::Release(faces);
    if (!ok)
    {
        ClearGlyphArrays();
        m_built = PZGlyphParams{-1.0f, 999, -1.0f, -1.0f};
        return false;
    }
    m_built = m_glyph;
    return true;
}

bool PZVectorDrawer::UploadBuffers(PZRenderContext* context)
{
    const int vertices = m_vertices.GetCount(), indices = m_indices.GetCount();
    if (!PZGetBufferObjectExtensions(context) || vertices < 1 || m_normals.GetCount() != vertices || indices < 3)
        return false;
    const bool vertexOK = m_vertexBuffer.SetData(context, vertices * 12, m_vertices.GetData(), GL_DYNAMIC_DRAW);
    const bool normalOK = m_normalBuffer.SetData(context, vertices * 12, m_normals.GetData(), GL_DYNAMIC_DRAW);
    const bool indexOK = m_indexBuffer.SetData(context, indices * 2, m_indices.GetData(), GL_DYNAMIC_DRAW);
    return vertexOK && normalOK && indexOK;
}

// ---------------------------------------------------------------- drawing

bool PZVectorDrawer::BeginDraw(PZDrawContext* context, int method)
{
    if (m_drawing || !context)
        return false;
    context->SetPointSize(m_pointSize);
    PZRenderContext* renderContext = context->GetRenderContext();
    if (!m_useGlyphs)
    {
        context->SetLineWidth(m_lineWidth);
        m_drawing = true, m_renderContext = renderContext, m_method = 0;
        return true;
    }
    if (m_glyph != m_built && !BuildGlyph())
        return false;
    if (method < 1 || method > 3)
        method = PZGetBufferObjectExtensions(renderContext) ? 3 : 2;
    m_drawing = true, m_renderContext = renderContext;
    PZDrawSeam* seam = Seam();
    if (method == 3)
    {
        if (UploadBuffers(renderContext))
        {
            seam->BindBuffer(GL_ARRAY_BUFFER, m_normalBuffer.GetName());
            seam->NormalPointer(GL_FLOAT, 0, BufferStart());
            seam->BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer.GetName());
            seam->VertexPointer(3, GL_FLOAT, 0, BufferStart());
            seam->EnableClientState(GL_NORMAL_ARRAY);
            seam->EnableClientState(GL_VERTEX_ARRAY);
            seam->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer.GetName());
        }
        else
            method = 2;
    }
    if (method == 2)
    {
        seam->NormalPointer(GL_FLOAT, 0, m_normals.GetData());
        seam->VertexPointer(3, GL_FLOAT, 0, m_vertices.GetData());
        seam->EnableClientState(GL_NORMAL_ARRAY);
        seam->EnableClientState(GL_VERTEX_ARRAY);
    }
    m_method = method;
    m_savedTwoSided = context->IsTwoSidedLightingEnabled();
    m_savedNormalize = context->IsNormalizeEnabled();
    // The glyph matrix scales by the vector's length: lighting needs the normals renormalised.
    context->EnableTwoSidedLighting(false);
    context->EnableNormalize(true);
    context->SetSmoothShading(true);
    return true;
}

bool PZVectorDrawer::ComputeDrawVector(const PZVector& in, PZVector& out) const
{
    PZVector w = in;
    float length2 = w.GetLengthSquared();
    if (!(length2 < kUndefinedLength2))
        return false;
    if (m_hasOffset)
    {
        w += m_offset;
        length2 = w.GetLengthSquared();
    }
    if (m_filter && (length2 < m_visibleMin2 || length2 > m_visibleMax2))
        return false;
    float drawn2;
    if (!m_clamp || (length2 >= m_clampMin2 && length2 <= m_clampMax2))
    {
        drawn2 = m_scale * m_scale * length2;
        w *= m_scale;
    }
    else
    {
        const float length = std::sqrt(length2);
        const float target = length2 < m_clampMin2 ? m_clampMin : m_clampMax;
        if (length > 0.0f)
        {
            drawn2 = m_scale * m_scale * target * target;
            w *= m_scale * target / length;
        }
        else
            drawn2 = 0.0f, w = PZVector(0, 0, 0);
    }
    out = w;
    return drawn2 >= m_nullThreshold2 ? true : m_nullPoints;
}

void PZVectorDrawer::DrawVector(PZDrawContext* context, const PZVector& position, const PZVector& drawn)
{
    if (!m_drawing || !context)
        return;
    const float drawn2 = drawn.GetLengthSquared();
    if (drawn2 <= m_nullThreshold2)
    {
        if (!m_nullPoints)
            return;
        context->EnableLighting(false);
        Seam()->Begin(GL_POINTS);
        Vertex(position);
        Seam()->End();
        return;
    }
    if (!m_useGlyphs)
    {
        context->EnableLighting(false);
        DrawLine(position, drawn);
        return;
    }
    DrawGlyph(context, position, drawn);
}

void PZVectorDrawer::DrawLine(const PZVector& p, const PZVector& w) const
{
    const int type = m_lineArrowType;
    if (type >= 0 && type <= 4)
    {
        PZDrawLine(p, p + w);
        if (type >= 1)
            PZDrawArrow(p, p + w, m_arrowSize, type);
    }
    else if (type >= 101 && type <= 105)
    {
        const PZVector a = p - w * 0.5f, b = p + w * 0.5f;
        PZDrawLine(a, b);
        if (type != 104)
        {
            PZDrawArrow(a, b, m_arrowSize, type);
            PZDrawArrow(b, a, m_arrowSize, type);
        }
    }
}

void PZVectorDrawer::DrawGlyph(PZDrawContext* context, const PZVector& p, const PZVector& w)
{
    const float length = std::sqrt(w.GetLengthSquared());
    const int count = m_indices.GetCount();
    if (!(length > 0.0f) || count < 3)
        return;
    float matrix[16];
    GlyphMatrix(p, w, length, matrix);
    PZDrawSeam* seam = Seam();
    seam->PushMatrix();
    seam->MultMatrixf(matrix);
    context->EnableLighting(true);
    switch (m_method)
    {
    case 1:
    {
        const PZushort* index = m_indices.GetData();
        const PZVector* vertices = m_vertices.GetData();
        const PZVector* normals = m_normals.GetData();
        seam->Begin(GL_TRIANGLES);
        for (int k = 0; k < count; ++k)
        {
            const PZVector& n = normals[index[k]];
            seam->Normal3f(n.x, n.y, n.z);
            Vertex(vertices[index[k]]);
        }
        seam->End();
        break;
    }
    case 2:
        if (PZOGLExtensions::IsDrawRangeElementsSupported(m_renderContext ? m_renderContext->GetExtensions() : nullptr))
            seam->DrawRangeElements(GL_TRIANGLES, 0, unsigned(m_vertices.GetCount() - 1), count, GL_UNSIGNED_SHORT,
                                    m_indices.GetData());
        else
            seam->DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, m_indices.GetData());
        break;
    case 3:
        seam->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer.GetName());
        seam->DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, BufferStart());
        break;
    default: break;
    }
    seam->PopMatrix();
}

void PZVectorDrawer::EndDraw(PZDrawContext* context)
{
    if (!m_drawing)
        return;
    m_drawing = false;
    m_renderContext = nullptr;
    if (!m_useGlyphs || !context)
        return;
    PZDrawSeam* seam = Seam();
    if (m_method == 2 || m_method == 3)
    {
        seam->DisableClientState(GL_NORMAL_ARRAY);
        seam->DisableClientState(GL_VERTEX_ARRAY);
    }
    if (m_method == 3)
    {
        seam->BindBuffer(GL_ARRAY_BUFFER, 0);
        seam->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    context->EnableTwoSidedLighting(m_savedTwoSided);
    context->EnableNormalize(m_savedNormalize);
}

void PZConfigureVectorDrawer(const PZVectorSettings& settings, bool arrowHeads, PZDrawContext* context,
                             PZVectorDrawer* drawer)
{
    if (!drawer)
        return;
    const bool glyphs = settings.GetDrawMode() == 1;
    drawer->SetUseGlyphs(glyphs);
    drawer->SetLineParams(settings.GetLineWidth(), arrowHeads ? settings.GetVectorType() : 0, settings.GetArrowSize());
    if (!context)
        return;
    if (glyphs)
    {
        drawer->UpdateGlyphFromLineParams();
        context->SetColorMaterialMode(GL_AMBIENT_AND_DIFFUSE);
        context->EnableColorMaterial(true);
        context->EnableLighting(true);
        PZGetNamedMaterial(PZ_MATERIAL_WHITE_PLASTIC).Apply(context);
    }
    else
    {
        context->EnableColorMaterial(false);
        context->EnableLighting(false);
    }
}
