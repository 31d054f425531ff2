#include "API/core/PZOBoundingBox.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOOrientedBox.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOTypes.h"
#include "API/core/PZOGeometricArrays.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kResetMin = 1e30f;
constexpr float kResetMax = -1e30f;

float& At(PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); }
float At(const PZVector& v, int axis) { return axis == 1 ? v.y : (axis == 2 ? v.z : v.x); }

// Faces of corner order B, counter-clockwise seen from outside, and their outward normals.
constexpr int kFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                              {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
constexpr PZVector kNormals[6] = {PZ_VECTOR_NEG_Y, PZ_VECTOR_Y,     PZ_VECTOR_Z,
                                  PZ_VECTOR_NEG_Z, PZ_VECTOR_NEG_X, PZ_VECTOR_X};
}  // namespace

PZBoundingBox::PZBoundingBox() : valid(true), min(0.0f, 0.0f, 0.0f), max(0.0f, 0.0f, 0.0f) {}

PZBoundingBox::PZBoundingBox(const PZVector& minimum, const PZVector& maximum)
    : valid(true), min(minimum), max(maximum)
{
}

PZBoundingBox::PZBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
    : valid(true), min(minX, minY, minZ), max(maxX, maxY, maxZ)
{
}

PZBoundingBox::PZBoundingBox(const PZBoundingBox& other) : valid(true), min(other.min), max(other.max) {}

bool PZBoundingBox::operator==(const PZBoundingBox& other) const
{
    return min == other.min && max == other.max;
}

bool PZBoundingBox::IsValid() const
{
    return min.x <= max.x && min.y <= max.y && min.z <= max.z;
}

void PZBoundingBox::Reset()
{
    min = PZVector(kResetMin, kResetMin, kResetMin);
    max = PZVector(kResetMax, kResetMax, kResetMax);
}

void PZBoundingBox::SetZero()
{
    min = PZ_VECTOR_ZERO;
    max = PZ_VECTOR_ZERO;
}

void PZBoundingBox::SetCenterAndSize(const PZVector& centre, const PZVector& size)
{
    min = centre - size / 2.0f;
    max = centre + size / 2.0f;
}

void PZBoundingBox::Expand(float margin)
{
    min -= PZVector(margin, margin, margin);
    max += PZVector(margin, margin, margin);
}

void PZBoundingBox::ExpandByFactors(float fx, float fy, float fz)
{
    const float f[3] = {fx, fy, fz};
    for (int k = 0; k < 3; ++k)
    {
        const float e = At(max, k) - At(min, k);
        At(min, k) -= e * f[k];
        At(max, k) += e * f[k];
    }
}

// --- growing ----------------------------------------------------------------------------------

namespace
{
// Coordinates from this size on are no place either: the squared lengths of a box that reached
// them (its diagonal, the camera's distances and clipping depths fitted to it) overflow a float,
// and the picture fitted to such a box is empty, though the coordinate itself is finite.
constexpr float kLargestPlace = 1e18f;

// A point with a coordinate that is not a number, infinite, above the undefined limit (a file's
// "no value") or so large that the box's lengths would overflow is no place: it is passed over,
// so that the box, and the camera fitted to it, hold the rest.
inline bool IsPlace(float x, float y, float z)
{
    return std::fabs(x) < kLargestPlace && std::fabs(y) < kLargestPlace && std::fabs(z) < kLargestPlace;
}

// The one include rule: strict comparisons, the minimum tested first; true when anything moved.
inline bool IncludePoint(PZVector& min, PZVector& max, float x, float y, float z)
{
    if (!IsPlace(x, y, z))
        return false;
    bool changed = false;
    if (x < min.x) { min.x = x; changed = true; }
    if (x > max.x) { max.x = x; changed = true; }
    if (y < min.y) { min.y = y; changed = true; }
    if (y > max.y) { max.y = y; changed = true; }
    if (z < min.z) { min.z = z; changed = true; }
    if (z > max.z) { max.z = z; changed = true; }
    return changed;
}
}  // namespace

bool PZBoundingBox::Include(const PZBoundingBox& box)
{
    bool changed = false;
    for (int k = 0; k < 3; ++k)
    {
        if (At(box.min, k) < At(min, k)) { At(min, k) = At(box.min, k); changed = true; }
        if (At(box.max, k) > At(max, k)) { At(max, k) = At(box.max, k); changed = true; }
    }
    return changed;
}

void PZBoundingBox::Include(const PZVector& point)
{
    IncludePoint(min, max, point.x, point.y, point.z);
}

namespace
{
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The include rule over many points without a branch per point: the bounds are kept in locals
// (x < low ? x : low moves exactly when the rule does), written back once; true when anything
// moved. A point that is no place stands in as the bounds themselves, so it moves nothing.
template <class PointAt> bool IncludeAll(PZVector& min, PZVector& max, int count, PointAt at)
{
    float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
    for (int i = 0; i < count; ++i)
    {
        const PZVector& v = at(i);
        const bool place = IsPlace(v.x, v.y, v.z);
        const float lx = place ? v.x : x0, hx = place ? v.x : x1;
        const float ly = place ? v.y : y0, hy = place ? v.y : y1;
        const float lz = place ? v.z : z0, hz = place ? v.z : z1;
        x0 = lx < x0 ? lx : x0;
        x1 = hx > x1 ? hx : x1;
        y0 = ly < y0 ? ly : y0;
        y1 = hy > y1 ? hy : y1;
        z0 = lz < z0 ? lz : z0;
        z1 = hz > z1 ? hz : z1;
    }
    const bool changed = !SameBits(x0, min.x) || !SameBits(y0, min.y) || !SameBits(z0, min.z) || !SameBits(x1, max.x) ||
                         !SameBits(y1, max.y) || !SameBits(z1, max.z);
    min.Set(x0, y0, z0);
    max.Set(x1, y1, z1);
    return changed;
}
}  // namespace

bool PZBoundingBox::Include(const PZVectorArray& points)
{
    const PZVector* p = points.GetData();
    return IncludeAll(min, max, points.GetCount(), [p](int i) -> const PZVector& { return p[i]; });
}

bool PZBoundingBox::Include(const float* xyz, int count)
{
    bool changed = false;
    for (int i = 0; i < count; ++i)
        changed |= IncludePoint(min, max, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
    return changed;
}

bool PZBoundingBox::Include(const PZVectorArray& points, const PZIntArray& indices)
{
    const PZVector* p = points.GetData();
    const int* index = indices.GetData();
    return IncludeAll(min, max, indices.GetCount(), [p, index](int i) -> const PZVector& { return p[index[i]]; });
}

void PZBoundingBox::Include(const PZVector* points, const int* indices, int count)
{
    IncludeAll(min, max, count, [points, indices](int i) -> const PZVector& { return points[indices[i]]; });
}

// --- queries ----------------------------------------------------------------------------------

PZVector& PZBoundingBox::GetCenter(PZVector& out) const
{
    out = min + (max - min) / 2.0f;
    return out;
}

PZVector& PZBoundingBox::GetSize(PZVector& out) const
{
    out = max - min;
    return out;
}

float PZBoundingBox::GetMaxExtent() const
{
    PZVector size;
    return GetSize(size).GetMaxComponent();
}

int PZBoundingBox::GetLongestAxis() const
{
    PZVector size;
    int axis = 0;
    GetSize(size).GetMaxComponent(&axis);
    return axis;
}

float PZBoundingBox::GetRadius() const
{
    PZVector size;
    return GetSize(size).GetLength() / 2.0f;
}

void PZBoundingBox::GetCorners(PZVector corners[8]) const
{
    corners[0] = PZVector(min.x, min.y, min.z);
    corners[1] = PZVector(max.x, min.y, min.z);
    corners[2] = PZVector(max.x, max.y, min.z);
    corners[3] = PZVector(min.x, max.y, min.z);
    corners[4] = PZVector(min.x, min.y, max.z);
    corners[5] = PZVector(max.x, min.y, max.z);
    corners[6] = PZVector(max.x, max.y, max.z);
    corners[7] = PZVector(min.x, max.y, max.z);
}

void PZBoundingBox::GetCornersAndFaces(PZVector corners[8], int (*faces)[4], PZVector* normals) const
{
    corners[0] = PZVector(min.x, min.y, max.z);
    corners[1] = PZVector(max.x, min.y, max.z);
    corners[2] = PZVector(max.x, min.y, min.z);
    corners[3] = PZVector(min.x, min.y, min.z);
    corners[4] = PZVector(min.x, max.y, max.z);
    corners[5] = PZVector(max.x, max.y, max.z);
    corners[6] = PZVector(max.x, max.y, min.z);
    corners[7] = PZVector(min.x, max.y, min.z);
    for (int f = 0; f < 6; ++f)
    {
        if (faces)
            std::copy(kFaces[f], kFaces[f] + 4, faces[f]);
        if (normals)
            normals[f] = kNormals[f];
    }
}

bool PZBoundingBox::Contains(const PZVector& p) const
{
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool PZBoundingBox::IsOnSurface(const PZVector& p) const
{
    if (!Contains(p))
        return false;
    for (int k = 0; k < 3; ++k)
        if (PZFloatEqual(At(p, k), At(min, k)) || PZFloatEqual(At(p, k), At(max, k)))
            return true;
    return false;
}

bool PZBoundingBox::Intersects(const PZBoundingBox& other) const
{
    return max.x >= other.min.x && min.x <= other.max.x && max.y >= other.min.y &&
           min.y <= other.max.y && max.z >= other.min.z && min.z <= other.max.z;
}

float PZBoundingBox::GetNearestCorner(const PZVector& p, PZVector* corner) const
{
    PZVector corners[8];
    GetCornersAndFaces(corners);
    int nearest = 0;
    float best = PZDistanceSquared(corners[0], p);
    for (int i = 1; i < 8; ++i)
    {
        const float d2 = PZDistanceSquared(corners[i], p);
        if (d2 < best)
        {
            best = d2;
            nearest = i;
        }
    }
    if (corner)
        *corner = corners[nearest];
    return best;
}

float PZBoundingBox::GetDistanceSquared(const PZVector& p, PZVector* closest) const
{
    const PZVector h = (max - min) / 2.0f;
    const PZVector c = min + h;
    const PZVector d = p - c;
    PZVector q;
    double sum = 0.0;
    for (int k = 0; k < 3; ++k)
    {
        double t = At(d, k);
        const double hk = At(h, k);
        if (t < -hk)
        {
            sum += (t + hk) * (t + hk);
            t = -hk;
        }
        else if (t > hk)
        {
            sum += (t - hk) * (t - hk);
            t = hk;
        }
        At(q, k) = float(At(c, k) + t);
    }
    if (closest)
        *closest = q;
    return float(sum);
}

float PZBoundingBox::GetDistance(const PZVector& p, PZVector* closest) const
{
    return std::sqrt(GetDistanceSquared(p, closest));
}

bool PZBoundingBox::IntersectRay(const PZVector& o, const PZVector& d, float* t, PZVector* hit) const
{
    enum Side { LEFT, RIGHT, MIDDLE };
    Side side[3];
    float candidate[3] = {0.0f, 0.0f, 0.0f};
    bool inside = true;
    for (int k = 0; k < 3; ++k)
    {
        if (At(o, k) < At(min, k))
        {
            side[k] = LEFT;
            candidate[k] = At(min, k);
            inside = false;
        }
        else if (At(o, k) > At(max, k))
        {
            side[k] = RIGHT;
            candidate[k] = At(max, k);
            inside = false;
        }
        else
            side[k] = MIDDLE;
    }
    if (inside)
    {
        if (t)
            *t = 0.0f;
        if (hit)
            *hit = o;
        return true;
    }
    float tk[3];
    for (int k = 0; k < 3; ++k)
        tk[k] = (side[k] != MIDDLE && At(d, k) != 0.0f) ? (candidate[k] - At(o, k)) / At(d, k) : -1.0f;
    int plane = 0;
    for (int k = 1; k < 3; ++k)
        if (tk[k] > tk[plane])
            plane = k;
    if (tk[plane] < 0.0f)
        return false;
    PZVector point;
    for (int k = 0; k < 3; ++k)
    {
        if (k == plane)
            At(point, k) = candidate[k];
        else
        {
            At(point, k) = At(o, k) + tk[plane] * At(d, k);
            if (At(point, k) < At(min, k) || At(point, k) > At(max, k))
                return false;
        }
    }
    if (t)
        *t = tk[plane];
    if (hit)
        *hit = point;
    return true;
}

int PZBoundingBox::ClassifyAgainstPlanes(const float* planes, int count, bool countStraddling) const
{
    int straddling = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        const float* p = planes + 4 * i;
        const PZVector positive(p[0] > 0.0f ? max.x : min.x, p[1] > 0.0f ? max.y : min.y,
                                p[2] > 0.0f ? max.z : min.z);
        if (double(p[0]) * positive.x + double(p[1]) * positive.y + double(p[2]) * positive.z - p[3] < 0.0)
            return -1;
        if (countStraddling)
        {
            const PZVector negative(p[0] > 0.0f ? min.x : max.x, p[1] > 0.0f ? min.y : max.y,
                                    p[2] > 0.0f ? min.z : max.z);
            if (double(p[0]) * negative.x + double(p[1]) * negative.y + double(p[2]) * negative.z - p[3] < 0.0)
                ++straddling;
        }
    }
    return straddling == 0 ? 1 : 0;
}

PZFloatRange PZBoundingBox::GetDepthRange(const PZPlane& plane) const
{
    PZFloatRange range;
    range.Reset();
    if (!IsValid())
        return range;
    PZVector corners[8];
    GetCorners(corners);
    for (const PZVector& corner : corners)
        range.Include(plane.GetSignedDistance(corner));
    return range;
}

// --- transformation and drawing ---------------------------------------------------------------

void PZBoundingBox::Transform(const PZMatrix4& m)
{
    if (!IsValid())
        return;
    PZVector corners[8];
    GetCorners(corners);
    PZBoundingBox box;
    box.Reset();
    for (PZVector& corner : corners)
    {
        corner.TransformPoint(m);
        box.Include(corner);
    }
    *this = box;
}

// The grid of the oriented box with this box's axes and extent: one grid rule for both kinds.
bool PZBoundingBox::CreateGridPoints(int nu, int nv, int nw, PZVectorArray& out) const
{
    PZOrientedBox box;
    box.SetFromBox(*this);
    return box.CreateGridPoints(nu, nv, nw, out);
}
