#include "API/algorithms/PZOParticleTraceGeometry.h"

#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOVector.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOMaterial.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
constexpr const char* kCreate = "PZDisplayParticleTraceGeometry::Create()";
constexpr float kTwoPi = 6.2831855f;
// The mitre stretch stops growing beyond a bend of 60 degrees.
constexpr float kMaxMitreAngle = 1.0471976f;

bool IsZeroDirection(const PZVector& d)
{
    return std::fabs(d.x) < 1e-30f && std::fabs(d.y) < 1e-30f && std::fabs(d.z) < 1e-30f;
}
bool IsFinitePositive(float v) { return std::isfinite(v) && v > 0.0f; }
// Defined and finite: a point or direction a cross-section can be built from.
bool IsUsable(const PZVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && !v.IsUndefined();
}
}  // namespace

PZDisplayParticleTraceGeometry::~PZDisplayParticleTraceGeometry() { Free(); }

void PZDisplayParticleTraceGeometry::Free()
{
    m_vertices.Free();
    m_normals.Free();
    m_indexEnds.Free();
    m_ringStarts.Free();
    m_quadIndices.Free();
    delete m_texCoords;
    m_texCoords = nullptr;
}

int64_t PZDisplayParticleTraceGeometry::GetMemorySize() const
{
    const int64_t texCoords = m_texCoords ? m_texCoords->GetCount() : 0;
    return 4 * (int64_t(m_ringStarts.GetCount()) + m_indexEnds.GetCount()) +
           12 * (int64_t(m_vertices.GetCount()) + m_normals.GetCount()) + 4 * texCoords +
           4 * int64_t(m_quadIndices.GetCount());
}

// One Create call: the arrays being filled and the running frame of the tube.
struct PZDisplayParticleTraceGeometry::Builder
{
    PZDisplayParticleTraceGeometry& g;
    float radius;
    float width = 0.0f, thickness = 0.0f;

    void AddVertex(const PZVector& v, const PZVector& n)
    {
        const int i = g.m_vertices.GetCount();
        g.m_vertices.SetCount(i + 1);
        g.m_normals.SetCount(i + 1);
        g.m_vertices[i] = v;
        g.m_normals[i] = n;
    }

    void CylinderRing(const PZVector& p, const PZVector& u, const PZVector& d, PZVector up)
    {
        PZVector n = u + d;
        if (!n.Normalize())
            n = PZVector(0.0f, 0.0f, 1.0f);
        if (IsZeroDirection(up.Cross(n)))
            up = n == PZVector(1.0f, 0.0f, 0.0f) ? PZVector(0.0f, 1.0f, 0.0f) : PZVector(1.0f, 0.0f, 0.0f);
        PZVector projected;
        if (PZPlane(n.x, n.y, n.z, -n.Dot(p)).ProjectVector(up, projected))
            up = projected;
        const PZVector bend = u.Cross(d);
        PZVector axis = bend;
        if (bend.x == 0.0f && bend.y == 0.0f && bend.z == 0.0f)
            axis = up;
        axis.Normalize();
        const PZVector h = axis.Cross(n);
        const float beta = PZAngleBetween(u, d);
        const float r = radius;
        const float stretched = r / std::cos(std::min(beta, kMaxMitreAngle) / 2.0f);
        float theta0 = PZAngleBetween(up, h);
        const PZVector first = axis * (std::sin(theta0) * r) + h * (std::cos(theta0) * stretched);
        if (PZAngleBetween(first, up) > 0.1f)
            theta0 = -theta0;
        for (int k = 0; k < 12; ++k)
        {
            const float theta = theta0 + float(k) * kTwoPi / 12.0f;
            const float c = std::cos(theta), s = std::sin(theta);
            AddVertex(p + h * (stretched * c) + axis * (r * s), (h * (r * c) + axis * (stretched * s)).GetNormalized());
        }
    }

    void RibbonRectangle(const PZVector& p, const PZVector& a, const PZVector& d, const PZVector& up)
    {
        const PZVector along = (a + d).GetNormalized();
        const float hw = width / 2.0f, ht = thickness / 2.0f;
        const PZVector s = along.Cross(up).GetNormalized();
        const PZVector uw = up * hw, st = s * ht;
        // Each side of the rectangle has two vertices of its own with the side's flat normal,
        // going round: +S, -U, -S, +U.
        const PZVector corners[8] = {p + uw + st, p - uw + st, p - uw + st, p - uw - st,
                                     p - uw - st, p + uw - st, p + uw - st, p + uw + st};
        const PZVector normals[4] = {s, -up, -s, up};
        for (int k = 0; k < 8; ++k)
            AddVertex(corners[k], normals[k / 2]);
    }

    void AddQuads(int prev, int cur)
    {
        auto quad = [&](int a, int b, int c, int e) {
            const int i = g.m_quadIndices.GetCount();
            g.m_quadIndices.SetCount(i + 4);
            int* q = g.m_quadIndices.GetPtr(i);
            q[0] = a, q[1] = b, q[2] = c, q[3] = e;
        };
        if (g.m_ringSize == 8)
        {
            for (int k = 0; k < 4; ++k)
                quad(cur + 2 * k, prev + 2 * k, prev + 2 * k + 1, cur + 2 * k + 1);
            return;
        }
        for (int k = 0; k < 11; ++k)
            quad(cur + k, prev + k, prev + k + 1, cur + k + 1);
        quad(cur + 11, prev + 11, prev, cur);
    }
};

bool PZDisplayParticleTraceGeometry::Create(const PZParticleTraceAttributes& attributes, float radius,
                                            const PZVectorArray& points, const PZVectorArray* orientations,
                                            const PZColorLegend* legend, const PZUshortArray* colorIndices,
                                            const PZVector* startOrientation)
{
    Free();
    m_style = attributes.drawStyle;
    m_radius = radius;
    const int n = points.GetCount();
    if (n < 2)
        return true;
    Builder b{*this, radius};
    const bool ribbon = m_style == 3;
    m_ringSize = ribbon ? 8 : 12;
    m_quadsPerSegment = ribbon ? 4 : 12;
    if (ribbon)
    {
        b.width = attributes.ribbonRelativeWidth * radius;
        b.thickness = attributes.ribbonRelativeThickness * radius;
    }
    // A feature size from a file can make any of these NaN, infinite or not positive: such a
    // tube would be all NaN vertices, so there is none and the trace draws as lines.
    if (!IsFinitePositive(radius) || (ribbon && (!IsFinitePositive(b.width) || !IsFinitePositive(b.thickness))))
        return false;

    const int64_t vertexCount = int64_t(m_ringSize) * n;
    const int64_t indexCount = int64_t(n - 1) * m_quadsPerSegment * 4;
    if (vertexCount * 2 > INT_MAX || indexCount > INT_MAX)
        return PZAllocError(PZString(kCreate), __FILE_NAME__, __LINE__);
    const bool textured = colorIndices && legend;
    if (textured && !(m_texCoords = new (std::nothrow) PZFloatArray))
        return PZAllocError(PZString(kCreate), __FILE_NAME__, __LINE__);
    if (!m_vertices.Alloc(int(vertexCount)) || !m_normals.Alloc(int(vertexCount)) ||
        !m_quadIndices.Alloc(int(indexCount)) || !m_indexEnds.Alloc(n, -1, true) ||
        !m_ringStarts.Alloc(n, -1, true) || (textured && !m_texCoords->Alloc(int(vertexCount * 2))))
    {
        Free();
        return PZAllocError(PZString(kCreate), __FILE_NAME__, __LINE__);
    }

    PZVector up = startOrientation && !startOrientation->IsUndefined() ? *startOrientation : PZVector(1.0f, 0.0f, 0.0f);
    PZVector u;
    u.SetUndefined();
    int prevRing = -1;
    for (int g = 0; g < n; ++g)
    {
        PZVector d = g == n - 1 ? u : points[g + 1] - points[g];
        if (g == 0)
            u = d;
        const int ring = m_vertices.GetCount();
        m_ringStarts[g] = ring;
        // A last point after only coincident ones has no direction at all.
        if (IsUsable(d) && !IsZeroDirection(d) && IsUsable(points[g]))
        {
            // A trace that starts with coincident points starts its tube here.
            if (!IsUsable(u) || IsZeroDirection(u))
                u = d;
            if (orientations && g < orientations->GetCount() && !(*orientations)[g].IsUndefined())
                up = (*orientations)[g];
            else
            {
                const PZVector l = (d + u).GetNormalized();
                if (!up.MakeOrthogonalTo(l))
                    up = l.GetPerpendicular();
            }
            if (!up.Normalize())
                up = PZVector(1.0f, 0.0f, 0.0f);
            if (ribbon)
                b.RibbonRectangle(points[g], u, d, up);
            else
                b.CylinderRing(points[g], u, d, up);
            if (textured)
            {
                float s = 0.0f, t = 0.0f;
                legend->GetTextureCoordinate(g < colorIndices->GetCount() ? (*colorIndices)[g] : 0, &s, &t);
                m_texCoords->SetCount(m_texCoords->GetCount() + 2 * m_ringSize);
                float* st = m_texCoords->GetPtr(2 * ring);
                for (int k = 0; k < m_ringSize; ++k)
                    st[2 * k] = s, st[2 * k + 1] = t;
            }
            if (prevRing >= 0)
                b.AddQuads(prevRing, ring);
            prevRing = ring;
            u = d;
        }
        m_indexEnds[g] = m_quadIndices.GetCount() - 1;
    }
    if (m_vertices.IsEmpty())
        Free();
    return true;
}

// --- drawing ---

void PZDisplayParticleTraceGeometry::DrawRange(PZDrawContext* context, int from, int to, const PZColorByte& color,
                                               bool useFringes, const PZColorLegend* legend) const
{
    const int n = m_indexEnds.GetCount();
    if (!context || to - from < 1 || from < 0 || to >= n)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    context->EnableLighting(true);
    context->SetSmoothShading(true);
    context->EnableColorMaterial(false);
    PZMaterial material;
    const bool fringes = m_texCoords && useFringes && legend;
    if (fringes)
    {
        const bool cylinder = m_style == 1;
        const PZColorRGBA grey(220 / 255.0f, 220 / 255.0f, 220 / 255.0f, 1.0f);
        const float specular = (cylinder ? 150 : 100) / 255.0f;
        material.Set(grey, grey, PZColorRGBA(specular, specular, specular, 1.0f), cylinder ? 20 : 10);
        material.Apply(context);
        context->UseTexture(true, legend->GetTextureID());
        context->EnableTextureModulate(true);
        context->EnableSeparateSpecularColor(true);
    }
    else
    {
        const float specular = 150 / 255.0f;
        material.Set(PZColorRGBA(0, 0, 0, 1), PZColorRGBA(0, 0, 0, 1),
                     PZColorRGBA(specular, specular, specular, 1.0f), 20);
        material.SetColor(color);
        material.Apply(context);
        context->EnableTexturing(false);
    }
    if (!m_vertices.IsEmpty() && !m_quadIndices.IsEmpty())
    {
        // The quads of the segments ending after from: the index end of from says where they
        // start even when points without a cross-section came before.
        const int first = m_indexEnds[from] + 1;
        const int count = m_indexEnds[to] - first + 1;
        if (count > 0)
        {
            seam->EnableClientState(GL_VERTEX_ARRAY);
            seam->EnableClientState(GL_NORMAL_ARRAY);
            seam->VertexPointer(3, GL_FLOAT, 0, m_vertices.GetData());
            seam->NormalPointer(GL_FLOAT, 0, m_normals.GetData());
            if (fringes)
            {
                seam->EnableClientState(GL_TEXTURE_COORD_ARRAY);
                seam->TexCoordPointer(2, GL_FLOAT, 0, m_texCoords->GetData());
            }
            seam->DrawElements(GL_QUADS, count, GL_UNSIGNED_INT, m_quadIndices.GetData() + first);
            if (fringes)
                seam->DisableClientState(GL_TEXTURE_COORD_ARRAY);
            seam->DisableClientState(GL_NORMAL_ARRAY);
            seam->DisableClientState(GL_VERTEX_ARRAY);
        }
    }
    DrawCaps(from, to);
    context->EnableColorMaterial(false);
    context->EnableLighting(false);
    context->EnableSeparateSpecularColor(false);
    if (fringes)
        context->UseTexture(false, 0);
}

int PZDisplayParticleTraceGeometry::CapRing(int index, int other) const
{
    const int step = other >= index ? 1 : -1;
    // A point has a ring of its own when the next point's ring starts later (or, for the last
    // point, when vertices remain after its start).
    auto hasRing = [&](int i) {
        const int next = i + 1 < m_ringStarts.GetCount() ? m_ringStarts[i + 1] : m_vertices.GetCount();
        return next > m_ringStarts[i];
    };
    for (int i = index;; i += step)
    {
        if (hasRing(i))
            return m_ringStarts[i];
        if (i == other)
            return -1;
    }
}

void PZDisplayParticleTraceGeometry::Cap(int ring, int neighbour, bool reversed) const
{
    PZDrawSeam* seam = PZGetDrawSeam();
    PZVector normal = m_vertices[ring] - m_vertices[neighbour];
    normal.Normalize();
    seam->Begin(GL_TRIANGLE_FAN);
    seam->Normal3f(normal.x, normal.y, normal.z);
    for (int k = 0; k < m_ringSize; ++k)
    {
        const int v = ring + (reversed ? m_ringSize - 1 - k : k);
        if (m_texCoords)
            seam->TexCoord2f((*m_texCoords)[2 * v], (*m_texCoords)[2 * v + 1]);
        seam->Vertex3f(m_vertices[v].x, m_vertices[v].y, m_vertices[v].z);
    }
    seam->End();
}

void PZDisplayParticleTraceGeometry::DrawCaps(int from, int to) const
{
    const int n = m_ringStarts.GetCount();
    if (m_vertices.IsEmpty() || from < 0 || to >= n || from > to)
        return;
    const int first = CapRing(from, to);
    const int last = CapRing(to, from);
    // One ring in the range has nothing to take a direction from.
    if (first < 0 || first == last)
        return;
    Cap(first, first + m_ringSize, true);
    Cap(last, last - m_ringSize, false);
}
