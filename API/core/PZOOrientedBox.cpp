#include "API/core/PZOOrientedBox.h"

#include "API/core/PZOGeometry.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOGeometricArrays.h"


#include <climits>
#include <cmath>

namespace
{
// Corner signs along U, V, W.
constexpr int kCornerSigns[8][3] = {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},
                                    {-1, 1, 1},  {1, 1, 1},  {1, 1, -1},  {-1, 1, -1}};
constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {3, 0, 4, 7}, {1, 2, 6, 5}};
// The corner each face plane is taken through.
constexpr int kPlaneCorners[6] = {0, 4, 0, 2, 3, 1};
// Which half extent belongs to each face's axis (V, V, W, W, U, U).
constexpr int kFaceAxes[6] = {1, 1, 2, 2, 0, 0};
// Corner indices mirrored across U, V and W.
constexpr int kMirror[3][8] = {{1, 0, 3, 2, 5, 4, 7, 6}, {4, 5, 6, 7, 0, 1, 2, 3}, {3, 2, 1, 0, 7, 6, 5, 4}};
// Corner masks (bit k for corner k) of the negative and positive side of U, V and W.
constexpr unsigned kNegativeSide[3] = {0x99, 0x0F, 0xCC};
constexpr unsigned kPositiveSide[3] = {0x66, 0xF0, 0x33};

float At(const PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); }

int LowestBit(unsigned mask)
{
    for (int k = 0; k < 8; ++k)
        if (mask & (1u << k))
            return k;
    return -1;
}
}  // namespace

PZOrientedBox::PZOrientedBox()
    : m_centre(0.0f, 0.0f, 0.0f), m_axisU(PZ_VECTOR_X), m_axisV(PZ_VECTOR_Y), m_axisW(PZ_VECTOR_Z),
      m_halfExtents{0.0f, 0.0f, 0.0f}, m_planes{}, m_box(), m_cornerA(-1), m_cornerB(-1), m_dirty(true)
{
}

PZOrientedBox::PZOrientedBox(const PZOrientedBox& other)
    : m_centre(other.m_centre), m_axisU(other.m_axisU), m_axisV(other.m_axisV), m_axisW(other.m_axisW),
      m_halfExtents{other.m_halfExtents[0], other.m_halfExtents[1], other.m_halfExtents[2]},
      m_planes{}, m_box(other.m_box), m_cornerA(other.m_cornerA), m_cornerB(other.m_cornerB), m_dirty(true)
{
}

// --- setting up -------------------------------------------------------------------------------

void PZOrientedBox::SetCenter(float x, float y, float z)
{
    m_centre = PZVector(x, y, z);
    m_dirty = true;
}

void PZOrientedBox::SetHalfExtents(float hu, float hv, float hw)
{
    m_halfExtents[0] = hu;
    m_halfExtents[1] = hv;
    m_halfExtents[2] = hw;
    m_dirty = true;
}

void PZOrientedBox::SetAxes(const PZVector& u, const PZVector& v, const PZVector& w)
{
    m_axisU = u;
    m_axisV = v;
    m_axisW = w;
    m_dirty = true;
}

int PZOrientedBox::SetFromMinMax(const PZVector& p, const PZVector& q)
{
    m_centre = (p + q) / 2.0f;
    m_axisU = PZ_VECTOR_X;
    m_axisV = PZ_VECTOR_Y;
    m_axisW = PZ_VECTOR_Z;
    unsigned maskP = 0xFF;
    unsigned maskQ = 0xFF;
    for (int k = 0; k < 3; ++k)
    {
        m_halfExtents[k] = (At(q, k) - At(p, k)) / 2.0f;
        const bool pBelow = At(p, k) < At(q, k);
        maskP &= pBelow ? kNegativeSide[k] : kPositiveSide[k];
        maskQ &= pBelow ? kPositiveSide[k] : kNegativeSide[k];
    }
    m_cornerA = LowestBit(maskP);
    m_cornerB = LowestBit(maskQ);
    FixNegativeExtents(-1);
    return -1;
}

void PZOrientedBox::SetFromBox(const PZBoundingBox& box)
{
    SetFromMinMax(box.min, box.max);
}

void PZOrientedBox::Translate(float a, float b, float c)
{
    m_centre += m_axisU * a + m_axisV * b + m_axisW * c;
    m_dirty = true;
}

void PZOrientedBox::ScaleHalfExtents(float a, float b, float c)
{
    m_halfExtents[0] *= a;
    m_halfExtents[1] *= b;
    m_halfExtents[2] *= c;
    m_dirty = true;
}

void PZOrientedBox::GrowHalfExtents(float g)
{
    for (float& h : m_halfExtents)
        h += g;
    m_dirty = true;
}

void PZOrientedBox::NormalizeAxes()
{
    PZVector* axes[3] = {&m_axisU, &m_axisV, &m_axisW};
    for (int k = 0; k < 3; ++k)
    {
        m_halfExtents[k] *= axes[k]->GetLength();
        axes[k]->Normalize();
    }
    m_dirty = true;
}

void PZOrientedBox::Transform(const PZMatrix4& m)
{
    m_centre.TransformPoint(m);
    m_axisU.TransformDirection(m);
    m_axisV.TransformDirection(m);
    m_axisW.TransformDirection(m);
    m_dirty = true;
}

int PZOrientedBox::MoveCorner(int corner, const PZVector& target, bool lockU, bool lockV, bool lockW)
{
    if (corner < 0 || corner > 7)
        return corner;
    PZVector corners[8];
    GetCorners(corners);
    const PZVector d = target - corners[corner];
    const PZVector r = corners[corner] - m_centre;
    const PZVector* axes[3] = {&m_axisU, &m_axisV, &m_axisW};
    const bool locked[3] = {lockU, lockV, lockW};
    float shift[3];
    for (int k = 0; k < 3; ++k)
        shift[k] = locked[k] ? 0.0f : float(d.Dot(*axes[k]) / 2.0);
    m_centre += m_axisU * shift[0] + m_axisV * shift[1] + m_axisW * shift[2];
    for (int k = 0; k < 3; ++k)
        m_halfExtents[k] += r.Dot(*axes[k]) >= 0.0 ? shift[k] : -shift[k];
    return FixNegativeExtents(corner);
}

int PZOrientedBox::FixNegativeExtents(int corner)
{
    if (corner < 0 || corner > 7)
        corner = -1;
    for (int k = 0; k < 3; ++k)
    {
        if (m_halfExtents[k] < 0.0f)
        {
            m_halfExtents[k] = -m_halfExtents[k];
            if (corner >= 0)
                corner = kMirror[k][corner];
        }
    }
    m_dirty = true;
    return corner;
}

void PZOrientedBox::GetHalfExtents(float& hu, float& hv, float& hw) const
{
    hu = m_halfExtents[0];
    hv = m_halfExtents[1];
    hw = m_halfExtents[2];
}

// --- queries ----------------------------------------------------------------------------------

void PZOrientedBox::GetCorners(PZVector corners[8], int (*faces)[4], PZVector* normals) const
{
    const PZVector u = m_axisU * m_halfExtents[0];
    const PZVector v = m_axisV * m_halfExtents[1];
    const PZVector w = m_axisW * m_halfExtents[2];
    for (int i = 0; i < 8; ++i)
        corners[i] = m_centre + u * float(kCornerSigns[i][0]) + v * float(kCornerSigns[i][1]) +
                     w * float(kCornerSigns[i][2]);
    if (faces)
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k)
                faces[f][k] = kFaces[f][k];
    if (normals)
    {
        normals[0] = -m_axisV;
        normals[1] = m_axisV;
        normals[2] = m_axisW;
        normals[3] = -m_axisW;
        normals[4] = -m_axisU;
        normals[5] = m_axisU;
    }
}

bool PZOrientedBox::Update()
{
    if (!m_dirty)
        return true;
    PZVector corners[8];
    PZVector normals[6];
    GetCorners(corners, nullptr, normals);
    m_box.min = corners[0];
    m_box.max = corners[0];
    for (int i = 1; i < 8; ++i)
        m_box.Include(corners[i]);
    for (int f = 0; f < 6; ++f)
    {
        PZVector n = normals[f];
        n.Normalize();
        m_planes[f] = PZPlane(n.x, n.y, n.z, float(-n.Dot(corners[kPlaneCorners[f]])));
    }
    m_dirty = false;
    return true;
}

const PZPlane* PZOrientedBox::GetPlanes(int index, PZPlane* out)
{
    Update();
    if (index == -1)
    {
        if (out)
            for (int f = 0; f < 6; ++f)
                out[f] = m_planes[f];
        return &m_planes[0];
    }
    if (index < 0 || index > 5)
        return nullptr;
    if (out)
        *out = m_planes[index];
    return &m_planes[index];
}

bool PZOrientedBox::GetFaceCenters(PZVector* out)
{
    if (!out)
        return false;
    Update();
    for (int f = 0; f < 6; ++f)
    {
        const PZVector n(m_planes[f].a, m_planes[f].b, m_planes[f].c);
        out[f] = m_centre + n * m_halfExtents[kFaceAxes[f]];
    }
    return true;
}

void PZOrientedBox::GetMinMaxCorners(PZVector& first, PZVector& second, bool useBox)
{
    if (useBox || m_cornerA < 0 || m_cornerB < 0)
    {
        Update();
        first = m_box.min;
        second = m_box.max;
        return;
    }
    PZVector corners[8];
    GetCorners(corners);
    first = corners[m_cornerA];
    second = corners[m_cornerB];
}

void PZOrientedBox::GetBoundingBox(PZBoundingBox& box, bool useBox)
{
    GetMinMaxCorners(box.min, box.max, useBox);
}

bool PZOrientedBox::Contains(const PZVector& p)
{
    Update();
    if (!m_box.Contains(p))
        return false;
    for (const PZPlane& plane : m_planes)
        if (plane.Evaluate(p) > 0.0f)
            return false;
    return true;
}

float PZOrientedBox::GetDistanceSquared(const PZVector& p, PZVector* closest) const
{
    const PZVector d = p - m_centre;
    const PZVector* axes[3] = {&m_axisU, &m_axisV, &m_axisW};
    PZVector q = m_centre;
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        double t = d.Dot(*axes[k]);
        const double h = m_halfExtents[k];
        if (t < -h)
        {
            sum += (t + h) * (t + h);
            t = -h;
        }
        else if (t > h)
        {
            sum += (t - h) * (t - h);
            t = h;
        }
        PZVector step;
        q += PZScaleVector(step, float(t), *axes[k]);
    }
    if (closest)
        *closest = q;
    return float(sum);
}

float PZOrientedBox::GetDistance(const PZVector& p, PZVector* closest) const
{
    return std::sqrt(GetDistanceSquared(p, closest));
}

bool PZOrientedBox::IntersectRay(const PZVector& o, const PZVector& d, float* t, int* corner,
                                 int* face, PZVector* point) const
{
    PZVector corners[8];
    PZVector normals[6];
    int faces[6][4];
    GetCorners(corners, faces, normals);
    float best = 1e30f;
    bool found = false;
    for (int f = 0; f < 6; ++f)
    {
        PZVector hit;
        float s;
        if (!PZIntersectLinePlane(normals[f], corners[faces[f][0]], o, d, &hit, &s) || s < 0.0f)
            continue;
        if (!PZIsPointInPolygon(normals[f], corners, faces[f], 4, hit))
            continue;
        if (s < best)
        {
            best = s;
            found = true;
            if (face)
                *face = f;
            if (point)
                *point = hit;
            if (corner)
                *corner = PZFindNearestPoint(faces[f], 4, corners, hit);
        }
    }
    if (t)
        *t = best;
    return found;
}

bool PZOrientedBox::Intersects(const PZOrientedBox& other) const
{
    const PZVectorD a[3] = {PZVectorD(m_axisU), PZVectorD(m_axisV), PZVectorD(m_axisW)};
    const PZVectorD b[3] = {PZVectorD(other.m_axisU), PZVectorD(other.m_axisV), PZVectorD(other.m_axisW)};
    const PZVectorD t = PZVectorD(other.m_centre) - PZVectorD(m_centre);
    auto separates = [&](const PZVectorD& l) {
        double ra = 0.0;
        double rb = 0.0;
        for (int k = 0; k < 3; ++k)
        {
            ra += m_halfExtents[k] * std::fabs(a[k].Dot(l));
            rb += other.m_halfExtents[k] * std::fabs(b[k].Dot(l));
        }
        return std::fabs(t.Dot(l)) > ra + rb;
    };
    for (const PZVectorD& l : a)
        if (separates(l))
            return false;
    for (const PZVectorD& l : b)
        if (separates(l))
            return false;
    for (const PZVectorD& i : a)
        for (const PZVectorD& j : b)
            if (separates(i.Cross(j)))
                return false;
    return true;
}

bool PZOrientedBox::GetTransformation(const PZOrientedBox* reference, PZMatrix4& out) const
{
    const PZOrientedBox defaultBox;
    const PZOrientedBox& from = reference ? *reference : defaultBox;
    PZAlignFrames(from.m_axisU, from.m_axisV, m_axisU, m_axisV, nullptr, nullptr, &out);
    out.Translate(m_centre - from.m_centre);
    return true;
}

bool PZOrientedBox::CreateGridPoints(int nu, int nv, int nw, PZVectorArray& out) const
{
    const long long total = (long long)nu * nv * nw;
    if (nu < 1 || nv < 1 || nw < 1 || total > INT_MAX)
        return false;
    if (!out.Alloc(int(total), -1, true))
        return false;
    PZVector start = m_centre;
    PZVector step[3] = {m_axisU * (2.0f * m_halfExtents[0]), m_axisV * (2.0f * m_halfExtents[1]),
                        m_axisW * (2.0f * m_halfExtents[2])};
    const int n[3] = {nu, nv, nw};
    for (int k = 0; k < 3; ++k)
    {
        if (n[k] > 1)
        {
            start -= step[k] / 2.0f;
            step[k] = step[k] / float(n[k] - 1);
        }
    }
    PZVector* p = out.GetData();
    for (int k = 0; k < nw; ++k)
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i)
                p[(size_t(k) * nv + j) * nu + i] =
                    start + step[0] * float(i) + step[1] * float(j) + step[2] * float(k);
    return true;
}

PZVector& PZVectorTimesScalar(PZVector& out, const PZVector& v, float s)
{
    out = v * s;
    return out;
}
