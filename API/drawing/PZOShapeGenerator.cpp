#include "API/drawing/PZOShapeGenerator.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <climits>
#include <cmath>
#include <new>

namespace
{
// The angle step of n segments, as a float, multiplied by the segment index.
float AngleStep(int segments) { return 6.2831855f / float(segments); }

// A fresh array of count coordinates, handed to the node set once filled.
PZVectorArray* NewCoordinates(int count)
{
    PZVectorArray* coordinates = new (std::nothrow) PZVectorArray;
    if (coordinates && !coordinates->Alloc(count, -1, true))
    {
        delete coordinates;
        return nullptr;
    }
    return coordinates;
}

// The face set emptied and reserved for polygons of one size.
bool PrepareFaces(PZIFS* faces, long long polygons, int size)
{
    if (polygons * size > INT_MAX)
        return false;
    if (!faces->Allocate(int(polygons), int(polygons) * size, false, 0, false, true, false))
        return false;
    faces->SetUniformNodeCount(size);
    return true;
}

// Appends a sub-shape's nodes (moved by shift) and its polygons with their node offset.
bool AppendShape(PZIFS* faces, PZNodes* nodes, const PZIFS& subFaces, const PZNodes& subNodes, const PZVector& shift)
{
    const int offset = nodes->GetNumNodes();
    PZVectorArray& coordinates = nodes->EditCoordinates();
    const PZVectorArray& from = subNodes.GetCoordinates();
    if (!coordinates.Resize(offset + from.GetCount(), -1, false))
        return false;
    for (int i = 0; i < from.GetCount(); ++i)
        coordinates.AddGrow(from[i] + shift);
    nodes->SetBoundingBoxOutOfDate();
    return faces->AppendIFS(subFaces, offset);
}

// A cap disc of the frustum or cone appended at height z.
bool AppendDisc(float radius, int segments, bool reversed, float x, float y, float z, PZIFS* faces, PZNodes* nodes)
{
    PZIFS disc;
    PZNodes discNodes;
    return PZCreateDisc(radius, segments, reversed, &disc, &discNodes) &&
           AppendShape(faces, nodes, disc, discNodes, PZVector(x, y, z));
}

// The shape built along +Z with the segment's length, turned onto it and moved to its start.
void PlaceOnSegment(const PZVector& direction, const PZVector& start, PZNodes* nodes)
{
    PZVector d = direction;
    d.Normalize();
    PZMatrix4 m;
    PZDirectionMatrix(d, m);
    m.Translate(start);
    nodes->EditCoordinates().TransformPoints(m);
    nodes->SetBoundingBoxOutOfDate();
}
}  // namespace

bool PZCreateCircle(const PZVector& centre, float radius, int segments, PZIFS* faces, PZNodes* nodes)
{
    if (segments < 1 || !nodes)
        return false;
    PZVectorArray* ring = NewCoordinates(segments);
    if (!ring)
        return false;
    const float step = AngleStep(segments);
    for (int i = 0; i < segments; ++i)
    {
        const float a = float(i) * step;
        (*ring)[i] = PZVector(centre.x - radius * std::sin(a), centre.y + radius * std::cos(a), centre.z);
    }
    nodes->SetCoordinates(ring);
    if (!faces)
        return true;
    if (!PrepareFaces(faces, segments, 2))
        return false;
    for (int i = 0; i < segments; ++i)
    {
        const int segment[2] = {i, (i + 1) % segments};
        faces->AddPolygon(segment, 2, -1);
    }
    return true;
}

bool PZCreateDisc(float radius, int segments, bool reversed, PZIFS* faces, PZNodes* nodes)
{
    if (segments < 1 || !nodes || segments == INT_MAX)
        return false;
    PZVectorArray* disc = NewCoordinates(segments + 1);
    if (!disc)
        return false;
    (*disc)[0] = PZVector(0, 0, 0);
    const float step = AngleStep(segments);
    for (int i = 0; i < segments; ++i)
    {
        const float a = float(i) * step;
        (*disc)[i + 1] = PZVector(-radius * std::sin(a), radius * std::cos(a), 0.0f);
    }
    nodes->SetCoordinates(disc);
    if (!faces)
        return true;
    if (!PrepareFaces(faces, segments, 3))
        return false;
    for (int i = 0; i < segments; ++i)
    {
        // Not reversed: (0, i + 1, i + 2) wrapping to 1; reversed: (0, c + 1, c) for c = n .. 1.
        const int c = segments - i;
        const int forward[3] = {0, i + 1, i + 2 > segments ? 1 : i + 2};
        const int backward[3] = {0, c + 1 > segments ? 1 : c + 1, c};
        faces->AddPolygon(reversed ? backward : forward, 3, -1);
    }
    return true;
}

bool PZCreateFrustum(float r0, float r1, float height, float topX, float topY, int segments, bool outward,
                     bool startCap, bool endCap, PZIFS* faces, PZNodes* nodes, int sections)
{
    if (segments < 1 || sections < 1 || !faces || !nodes)
        return false;
    const long long rings = (long long)sections + 1, quads = (long long)segments * sections;
    if (rings * segments > INT_MAX / 2 || !PrepareFaces(faces, quads, 4))
        return false;
    PZVectorArray* coordinates = NewCoordinates(int(rings * segments));
    if (!coordinates)
        return false;
    for (int k = 0; k <= sections; ++k)
    {
        // The last ring sits exactly at the top, whatever the rounding of k / s.
        const float t = k == sections ? 1.0f : (1.0f / float(sections)) * float(k);
        const PZVector centre = k == sections ? PZVector(topX, topY, height) : PZVector(topX, topY, height) * t;
        const float radius = k == sections ? r1 : r0 + t * (r1 - r0);
        PZNodes ring;
        if (!PZCreateCircle(centre, radius, segments, nullptr, &ring))
        {
            delete coordinates;
            return false;
        }
        for (int j = 0; j < segments; ++j)
            (*coordinates)[k * segments + j] = ring.GetCoordinates()[j];
    }
    nodes->SetCoordinates(coordinates);
    for (int k = 0; k < sections; ++k)
    {
        const int b = k * segments;
        for (int j = 0; j < segments; ++j)
        {
            const int j1 = (j + 1) % segments;
            const int out[4] = {b + j, b + j1, b + segments + j1, b + segments + j};
            const int in[4] = {b + j1, b + j, b + segments + j, b + segments + j1};
            faces->AddPolygon(outward ? out : in, 4, -1);
        }
    }
    // With outward winding both caps face away from the solid.
    if (startCap && !AppendDisc(r0, segments, outward, 0, 0, 0, faces, nodes))
        return false;
    return !endCap || AppendDisc(r1, segments, !outward, topX, topY, height, faces, nodes);
}

bool PZCreateAxialFrustum(float r0, float r1, float height, int segments, bool outward, bool startCap, bool endCap,
                          PZIFS* faces, PZNodes* nodes, int sections)
{
    return PZCreateFrustum(r0, r1, height, 0.0f, 0.0f, segments, outward, startCap, endCap, faces, nodes, sections);
}

bool PZCreateFrustumBetween(const PZVector& start, const PZVector& end, float r0, float r1, int segments,
                            bool outward, bool startCap, bool endCap, PZIFS* faces, PZNodes* nodes, int sections)
{
    const PZVector d = end - start;
    if (!PZCreateAxialFrustum(r0, r1, d.GetLength(), segments, outward, startCap, endCap, faces, nodes, sections))
        return false;
    PlaceOnSegment(d, start, nodes);
    return true;
}

bool PZCreateCone(float radius, float height, int segments, bool outward, bool baseCap, bool singleApex,
                  PZIFS* faces, PZNodes* nodes)
{
    if (segments < 1 || !faces || !nodes || segments > INT_MAX / 4)
        return false;
    PZIFS disc;
    PZNodes discNodes;
    if (!PZCreateDisc(radius, segments, true, &disc, &discNodes))
        return false;
    const int apexCount = singleApex ? 1 : segments;
    PZVectorArray* coordinates = NewCoordinates(segments + apexCount);
    if (!coordinates)
        return false;
    for (int j = 0; j < segments; ++j)
        (*coordinates)[j] = discNodes.GetCoordinates()[j + 1];
    for (int j = 0; j < apexCount; ++j)
        (*coordinates)[segments + j] = PZVector(0, 0, height);
    nodes->SetCoordinates(coordinates);
    if (!PrepareFaces(faces, segments, 3))
        return false;
    for (int j = 0; j < segments; ++j)
    {
        const int j1 = (j + 1) % segments, apex = singleApex ? segments : segments + j;
        const int out[3] = {j, j1, apex}, in[3] = {j1, j, apex};
        faces->AddPolygon(outward ? out : in, 3, -1);
    }
    // The base faces -Z.
    return !baseCap || AppendShape(faces, nodes, disc, discNodes, PZVector(0, 0, 0));
}

bool PZCreateConeBetween(const PZVector& base, const PZVector& apex, float radius, int segments, bool outward,
                         bool baseCap, bool singleApex, PZIFS* faces, PZNodes* nodes)
{
    const PZVector d = apex - base;
    if (!PZCreateCone(radius, d.GetLength(), segments, outward, baseCap, singleApex, faces, nodes))
        return false;
    PlaceOnSegment(d, base, nodes);
    return true;
}

void PZDirectionMatrix(const PZVector& direction, PZMatrix4& out)
{
    out.SetIdentity();
    PZVector d = direction;
    if (d.IsZero(true) || !d.Normalize())
        return;
    const PZVector z(0, 0, 1);
    if (PZAngleBetween(z, d) == 0.0f)
        return;
    if (z.Cross(d).IsZero())
    {
        // Straight down: half a turn about X.
        out.m[5] = -1.0f, out.m[10] = -1.0f;
        return;
    }
    // Rows are the images of the axes (points are row vectors): Z onto d, X onto d x Z.
    PZVector x = d.Cross(z);
    x.Normalize();
    out.SetFromAxes(x, d.Cross(x), d);
}
