#include "API/core/PZOPartitioner.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOGeometryMath.h"

#include <cmath>

namespace {

// Side of a point relative to a plane or cone: 1 positive/inside, 0 on, -1 negative/outside.
int SideOf(float value)
{
    if (PZFloatEqual(value, 0.0f))
        return 0;
    return value > 0.0f ? 1 : -1;
}

// The keep flag for a set of sides: all negative -> bit 2, all positive -> bit 0, anything
// else (a point on it, or points on both sides) -> bit 1; an empty set counts as negative.
template <class Side>
bool KeptBySides(PZubyte flags, int count, Side side)
{
    bool on = false, positive = false, negative = false;
    for (int i = 0; i < count; ++i)
    {
        const int s = side(i);
        on = on || s == 0;
        positive = positive || s > 0;
        negative = negative || s < 0;
    }
    if (!on && !positive)
        return (flags & 4) != 0;
    if (!on && !negative)
        return (flags & 1) != 0;
    return (flags & 2) != 0;
}

}  // namespace

// ---- PZPartitionPlane ----

PZPartitionPlane::PZPartitionPlane()
{
    SetClassName("PZPartitionPlane");
}

PZPartitionPlane::PZPartitionPlane(const PZPartitionPlane& other)
    : PZObject(other), m_id(other.m_id), m_plane(other.m_plane), m_keepSides(other.m_keepSides),
      m_mandatory(other.m_mandatory)
{
}

PZPartitionPlane& PZPartitionPlane::operator=(const PZPartitionPlane& other)
{
    m_id = other.m_id;
    m_plane = other.m_plane;
    m_keepSides = other.m_keepSides;
    m_mandatory = other.m_mandatory;
    return *this;
}

bool PZPartitionPlane::IsPointKept(const PZVector& point) const
{
    const int side = SideOf(m_plane.Evaluate(point));
    return (m_keepSides & (side > 0 ? KEEP_POSITIVE : side < 0 ? KEEP_NEGATIVE : KEEP_ON)) != 0;
}

bool PZPartitionPlane::ArePointsKept(const PZVectorArray& points) const
{
    return KeptBySides(m_keepSides, points.GetCount(), [&](int i) { return SideOf(m_plane.Evaluate(points[i])); });
}

bool PZPartitionPlane::IsPolygonKept(const PZVectorArray& nodes, const int* indices, int count) const
{
    if (count <= 0 || !indices)
        return false;
    return KeptBySides(m_keepSides, count, [&](int i) { return SideOf(m_plane.Evaluate(nodes[indices[i]])); });
}

// ---- PZPartitionerPlanes ----

PZPartitionerPlanes::PZPartitionerPlanes()
{
    SetClassName("PZPartitionerPlanes");
}

PZPartitioner* PZPartitionerPlanes::Clone() const
{
    auto* copy = new PZPartitionerPlanes;
    copy->CopyFrom(*this);
    return copy;
}

void PZPartitionerPlanes::CopyFrom(const PZPartitionerPlanes& other)
{
    m_requiredCount = other.m_requiredCount;
    for (int i = 0; i < other.GetNumPlanes(); ++i)
        AddPlane(*other.m_planes[i]);
}

int PZPartitionerPlanes::AddPlane(const PZPartitionPlane& plane)
{
    auto* copy = new PZPartitionPlane(plane);
    const int index = m_planes.Add(copy);
    if (index < 0)
        delete copy;
    return index;
}

int PZPartitionerPlanes::RemovePlaneAt(int index)
{
    m_planes.RemoveAt(index, 1, true);
    return GetNumPlanes();
}

void PZPartitionerPlanes::Transform(const PZMatrix4& m)
{
    for (int i = 0; i < GetNumPlanes(); ++i)
        m_planes[i]->Transform(m);
}

// The planes in order: a mandatory plane that does not keep the item rejects it; the item is
// inside as soon as the required number of planes keep it.
template <class Kept>
bool PZPartitionerPlanes::Combine(Kept kept) const
{
    const int required = Required();
    int passed = 0;
    for (int i = 0; i < GetNumPlanes(); ++i)
    {
        const PZPartitionPlane& plane = *m_planes[i];
        if (kept(plane))
            ++passed;
        else if (plane.IsMandatory())
            return false;
        if (passed >= required)
            return true;
    }
    return false;
}

bool PZPartitionerPlanes::IsPointInside(const PZVector& point) const
{
    return Combine([&](const PZPartitionPlane& p) { return p.IsPointKept(point); });
}

bool PZPartitionerPlanes::ArePointsInside(const PZVectorArray& points) const
{
    return Combine([&](const PZPartitionPlane& p) { return p.ArePointsKept(points); });
}

bool PZPartitionerPlanes::IsPolygonInside(const PZVectorArray& nodes, const int* indices, int count) const
{
    return Combine([&](const PZPartitionPlane& p) { return p.IsPolygonKept(nodes, indices, count); });
}

bool PZPartitionerPlanes::IsPolygonCut(const PZVectorArray& nodes, const int* indices, int count) const
{
    if (!IsPolygonInside(nodes, indices, count) || count <= 0)
        return false;
    for (int k = 0; k < count; ++k)
        if (ClipSegment(nodes[indices[k]], nodes[indices[(k + 1) % count]]))
            return true;
    return false;
}

bool PZPartitionerPlanes::ClipSegment(const PZVector& p1, const PZVector& p2, PZVector* q1, PZVector* q2) const
{
    PZVector found[2];
    int n = 0;
    for (const PZVector* p : {&p1, &p2})
        if (IsPointInside(*p))
            found[n++] = *p;
    const int required = Required();
    const PZVector d = p2 - p1;
    for (int j = 0; j < GetNumPlanes() && n < 2; ++j)
    {
        const PZPlane& plane = m_planes[j]->GetPlane();
        const float denominator = plane.a * d.x + plane.b * d.y + plane.c * d.z;
        const float t = -plane.Evaluate(p1) / denominator;   // +-inf or NaN when parallel
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const PZVector x = p1 + d * t;
        int keeping = 0;
        bool rejected = false;
        for (int k = 0; k < GetNumPlanes() && !rejected; ++k)
        {
            const bool kept = k == j || m_planes[k]->IsPointKept(x);
            keeping += kept;
            rejected = !kept && m_planes[k]->IsMandatory();
        }
        if (!rejected && keeping >= required)
            found[n++] = x;
    }
    if (n < 2)
        return false;
    if (q1)
        *q1 = found[0];
    if (q2)
        *q2 = found[1];
    return true;
}

bool PZPartitionerPlanes::IsBoxInside(const PZBoundingBox& box) const
{
    for (int i = 0; i < GetNumPlanes(); ++i)
    {
        const PZPlane& p = m_planes[i]->GetPlane();
        const PZVector farthest(p.a > 0 ? box.max.x : box.min.x, p.b > 0 ? box.max.y : box.min.y,
                                p.c > 0 ? box.max.z : box.min.z);
        if (p.Evaluate(farthest) < 0.0f)
            return false;
    }
    return true;
}

bool PZPartitionerPlanes::IsPointNearInside(const PZVector& point, float tolerance) const
{
    for (int i = 0; i < GetNumPlanes(); ++i)
    {
        const PZPlane& p = m_planes[i]->GetPlane();
        const float value = p.Evaluate(point);
        const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (value < 0.0f && length > 0.0f && std::fabs(value) / length > tolerance)
            return false;
    }
    return true;
}

void PZPartitionerPlanes::OffsetPlanes(float distance)
{
    for (int i = 0; i < GetNumPlanes(); ++i)
    {
        PZVector n;
        m_planes[i]->GetPlane().GetNormal(n);
        n *= -distance;
        PZMatrix4 move;
        move.SetIdentity();
        move.Translate(n.x, n.y, n.z);
        m_planes[i]->Transform(move);
    }
}

bool PZPartitionerPlanes::SetFrustum(float left, float bottom, float right, float top, float nearDistance,
                                     float farDistance, const PZMatrix4& modelView, bool orthographic)
{
    if (nearDistance == 0.0f && !orthographic)
        return false;
    // The far rectangle is the near one scaled by far / near, or the same rectangle for a box.
    const float s = orthographic ? 1.0f : farDistance / nearDistance;
    const PZVector nlb(left, bottom, -nearDistance), nrb(right, bottom, -nearDistance);
    const PZVector nlt(left, top, -nearDistance), nrt(right, top, -nearDistance);
    const PZVector flb(left * s, bottom * s, -farDistance), frb(right * s, bottom * s, -farDistance);
    const PZVector flt(left * s, top * s, -farDistance), frt(right * s, top * s, -farDistance);
    // Corner orders chosen so that every normal points into the frustum.
    const PZVector sides[6][3] = {
        {nlb, flb, flt},   // left
        {nrt, frt, frb},   // right
        {nrt, nlt, flt},   // top
        {nlb, nrb, frb},   // bottom
        {nrb, nlb, nlt},   // near
        {frt, flt, flb},   // far
    };
    PZMatrix4 toModel;
    modelView.GetInverse(toModel);
    for (const auto& corners : sides)
    {
        PZPlane plane;
        plane.SetFromPoints(corners[0], corners[1], corners[2]);
        PZPartitionPlane side;
        side.SetPlane(plane);
        side.SetKeepSides(PZPartitionPlane::KEEP_POSITIVE);
        side.SetMandatory(true);
        side.Transform(toModel);
        AddPlane(side);
    }
    m_requiredCount = 6;
    return true;
}

// ---- PZPartitionerCone ----

PZPartitionerCone::PZPartitionerCone() : m_apex(PZ_VECTOR_UNDEFINED), m_axis(PZ_VECTOR_UNDEFINED)
{
    SetClassName("PZPartitionerCone");
    m_tangent = std::tan(m_halfAngle * 3.1415927f * 0.0055555557f);
}

PZPartitioner* PZPartitionerCone::Clone() const
{
    return new PZPartitionerCone(*this);
}

void PZPartitionerCone::UpdateDerived()
{
    m_tangent = std::tan(m_halfAngle * 3.1415927f * 0.0055555557f);
    PZVector normal = m_axis;
    normal.Normalize();
    m_basePlane.SetFromPointNormal(m_apex, normal);
}

void PZPartitionerCone::SetCone(const PZVector& apex, const PZVector& axis, float halfAngle, float length)
{
    m_apex = apex;
    m_axis = axis;
    m_halfAngle = halfAngle;
    m_length = length;
    UpdateDerived();
}

void PZPartitionerCone::GetCone(PZVector* apex, PZVector* axis, float* halfAngle, float* length) const
{
    if (apex)
        *apex = m_apex;
    if (axis)
        *axis = m_axis;
    if (halfAngle)
        *halfAngle = m_halfAngle;
    if (length)
        *length = m_length;
}

void PZPartitionerCone::Transform(const PZMatrix4& m)
{
    m_apex.TransformPoint(m);
    m_axis.TransformDirection(m);
    UpdateDerived();
}

PZPartitionerCone::Class PZPartitionerCone::Classify(const PZVector& x) const
{
    const float a = GetBaseDistance(x);
    if (PZFloatEqual(a, 0.0f))
        return x == m_apex ? SURFACE : OUTSIDE;
    if (a < 0.0f)
        return OUTSIDE;
    const float r = a * m_tangent;
    const float s = PZPointLineDistanceSquared(m_apex, m_apex + m_axis, x);
    if (PZFloatEqual(s, r * r))
        return SURFACE;
    return s > r * r ? OUTSIDE : INSIDE;
}

bool PZPartitionerCone::IsPointInside(const PZVector& point) const
{
    if (!PZFloatEqual(m_length, -1.0f) && GetBaseDistance(point) > m_length)
        return (m_keepSides & KEEP_OUTSIDE) != 0;
    return (m_keepSides & Classify(point)) != 0;
}

template <class Point>
bool PZPartitionerCone::SetKept(int count, Point point) const
{
    return KeptBySides(m_keepSides, count, [&](int i) {
        const Class c = Classify(point(i));
        return c == INSIDE ? 1 : c == OUTSIDE ? -1 : 0;
    });
}

bool PZPartitionerCone::ArePointsInside(const PZVectorArray& points) const
{
    return SetKept(points.GetCount(), [&](int i) { return points[i]; });
}

bool PZPartitionerCone::IsPolygonInside(const PZVectorArray& nodes, const int* indices, int count) const
{
    if (!indices || count < 0)
        count = 0;
    return SetKept(count, [&](int i) { return nodes[indices[i]]; });
}
