#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOGeometry.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZODataFEMPartIntersection.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"
#include "API/display/PZODataFEMPartResample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kQuad = 4, kHex = 9, kPyramid = 18;

struct PartDeleter
{
    void operator()(PZDataFEMPart* part) const { part->Release(); }
};
using PartPtr = std::unique_ptr<PZDataFEMPart, PartDeleter>;

// A part built element by element; every element brings its own nodes.
class PartBuilder
{
public:
    PartBuilder() : m_part(new PZDataFEMPart) { m_part->AddRef(); }

    int AddElement(int type, const std::vector<PZVector>& corners)
    {
        std::vector<int> nodes;
        for (const PZVector& p : corners)
        {
            PZNode node;
            node.Set(p.x, p.y, p.z);
            EXPECT_TRUE(m_part->AddNode(node, false, nullptr));
            nodes.push_back(m_part->GetNumNodes() - 1);
        }
        PZElement element;
        element.Set(type, nodes.data(), int(nodes.size()), -1);
        EXPECT_TRUE(m_part->AddElement(element, false, false, nullptr));
        return m_part->GetNumElements() - 1;
    }
    // The hexahedron [o, o + s] in the element table's corner order.
    int AddHex(const PZVector& o, float s = 1.0f)
    {
        std::vector<PZVector> corners;
        for (const float z : {0.0f, s})
            for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {s, 0.0f}, {s, s}, {0.0f, s}})
                corners.push_back(o + PZVector(x, y, z));
        return AddElement(kHex, corners);
    }
    PartPtr Take() { return PartPtr(m_part); }

private:
    PZDataFEMPart* m_part;
};

// An n x n x n block of unit hexahedra sharing their nodes ((n + 1)^3, x fastest).
PartPtr Grid(int n)
{
    PartPtr part(new PZDataFEMPart);
    part->AddRef();
    const int m = n + 1;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i)
            {
                PZNode node;
                node.Set(float(i), float(j), float(k));
                part->AddNode(node, false, nullptr);
            }
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                const int b = (k * m + j) * m + i;
                const int hex[8] = {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1, b + m * m + m + 1,
                                    b + m * m + m};
                PZElement element;
                element.Set(kHex, hex, 8, -1);
                part->AddElement(element, false, false, nullptr);
            }
    return part;
}

PZCutPlaneSettings Plane(const PZVector& point, const PZVector& normal)
{
    PZCutPlaneSettings settings;
    settings.SetPosition(point);
    settings.SetNormal(normal);
    return settings;
}

const PZVectorArray& Points(const PZPart& part) { return PZGetNodes(part.GetDisplayNodes())->GetCoordinates(); }

std::vector<int> PolygonOf(const PZPart& part, int i)
{
    const PZIFS& ifs = *part.GetPartIFS()->GetIFS();
    const int* nodes = ifs.GetPolygon(i);
    return std::vector<int>(nodes, nodes + ifs.GetNodeCount(i));
}

PZVector NormalOf(const PZPart& part, int i)
{
    const std::vector<int> polygon = PolygonOf(part, i);
    PZVector normal;
    PZComputePolygonNormal(polygon.data(), int(polygon.size()), Points(part).GetData(), normal);
    return normal;
}

float Dot(const PZVector& a, const PZVector& b) { return float(a.Dot(b)); }

// Whether two segments of a plane (2D coordinates) cross at a point inside both.
bool SegmentsCross(const float* a, const float* b, const float* c, const float* d)
{
    auto side = [](const float* p, const float* q, const float* r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    return side(a, b, c) * side(a, b, d) < 0.0f && side(c, d, a) * side(c, d, b) < 0.0f;
}

// Whether a polygon, seen along its average normal, has no two non-adjacent sides crossing.
bool IsSimple(const PZPart& part, int i)
{
    const std::vector<int> polygon = PolygonOf(part, i);
    const PZVectorArray& points = Points(part);
    const int n = int(polygon.size());
    PZVector normal(0, 0, 0), centre(0, 0, 0);
    for (int k = 0; k < n; ++k)
        centre += points[polygon[k]];
    centre *= 1.0f / float(n);
    for (int k = 0; k < n; ++k)
        normal += (points[polygon[k]] - centre).Cross(points[polygon[(k + 1) % n]] - centre);
    if (!normal.Normalize())
        return false;
    PZVector u = (points[polygon[0]] - centre);
    u.Normalize();
    const PZVector v = normal.Cross(u);
    std::vector<float> flat;
    for (int k = 0; k < n; ++k)
    {
        const PZVector d = points[polygon[k]] - centre;
        flat.push_back(Dot(d, u));
        flat.push_back(Dot(d, v));
    }
    for (int a = 0; a < n; ++a)
        for (int b = a + 2; b < n; ++b)
            if ((b + 1) % n != a &&
                SegmentsCross(&flat[2 * a], &flat[2 * ((a + 1) % n)], &flat[2 * b], &flat[2 * ((b + 1) % n)]))
                return false;
    return true;
}

class FEMPartIntersection : public QuietErrorsTest
{
};

TEST_F(FEMPartIntersection, HexagonCutParallelToAFaceIsOneQuadrilateralAlongTheNormal)
{
    PartBuilder builder;
    builder.AddHex(PZVector(0, 0, 0));
    PartPtr part = builder.Take();
    for (const float direction : {1.0f, -1.0f})
    {
        const PZVector normal(0, 0, direction);
        std::unique_ptr<PZPart> surface(PZComputeCutPlaneSurface(*part, Plane(PZVector(0.3f, 0.3f, 0.5f), normal),
                                                                     MAP_NODE, part->GetNodes(), nullptr, nullptr,
                                                                     nullptr, MAP_NODE, nullptr));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetPartType(), PZ_PART_CUT_PLANE);
        ASSERT_EQ(surface->GetNumPolygons(), 1);
        ASSERT_EQ(surface->GetNumNodes(), 4);
        const std::vector<int> quad = PolygonOf(*surface, 0);
        ASSERT_EQ(quad.size(), 4u);
        // Around the section: every side is an edge of the unit square, never a diagonal.
        for (int k = 0; k < 4; ++k)
        {
            const PZVector side = Points(*surface)[quad[(k + 1) % 4]] - Points(*surface)[quad[k]];
            EXPECT_NEAR(side.GetLength(), 1.0f, 1e-6f) << k;
            EXPECT_NEAR(Points(*surface)[quad[k]].z, 0.5f, 1e-6f);
        }
        EXPECT_GT(Dot(NormalOf(*surface, 0), normal), 0.99f);
        const PZNormals* normals = surface->GetDisplayNodes()->GetPolygonNormals();
        ASSERT_NE(normals, nullptr);
        EXPECT_EQ(surface->GetDisplayNodes()->GetNumPolygonNormals(), 1);
    }
}

TEST_F(FEMPartIntersection, APlaneThatMissesGivesNullWithoutAnError)
{
    PartBuilder builder;
    builder.AddHex(PZVector(0, 0, 0));
    PartPtr part = builder.Take();
    PZClearAllocationFailed();
    EXPECT_EQ(PZComputeCutPlaneSurface(*part, Plane(PZVector(0, 0, 5), PZVector(0, 0, 1)), MAP_NODE, part->GetNodes(),
                                           nullptr, nullptr, nullptr, MAP_NODE, nullptr),
              nullptr);
    EXPECT_FALSE(PZAllocationFailed(true));
    // Nothing to cut at all: no nodes to cut through.
    PZNodes empty;
    EXPECT_EQ(PZComputeCutPlaneSurface(*part, Plane(PZVector(0, 0, 0.5f), PZVector(0, 0, 1)), MAP_NODE, &empty,
                                           nullptr, nullptr, nullptr, MAP_NODE, nullptr),
              nullptr);
}

TEST_F(FEMPartIntersection, AShellGivesATwoPointSegment)
{
    PartBuilder builder;
    builder.AddElement(kQuad, {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)});
    PartPtr part = builder.Take();
    std::unique_ptr<PZPart> surface(PZComputeCutPlaneSurface(*part, Plane(PZVector(0.25f, 0, 0), PZVector(1, 0, 0)),
                                                                 MAP_NODE, part->GetNodes(), nullptr, nullptr,
                                                                 nullptr, MAP_NODE, nullptr));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetNumPolygons(), 1);
    EXPECT_EQ(PolygonOf(*surface, 0).size(), 2u);
    EXPECT_NEAR(Points(*surface)[0].x, 0.25f, 1e-6f);
}

// A plane through corners: coincident points merge, a polygon that shrinks to one point goes,
// and the per-polygon and per-polygon-point values stay with the polygons that remain.
TEST_F(FEMPartIntersection, APlaneThroughNodesMergesPointsAndDropsCollapsedPolygonsWithTheirValues)
{
    PartBuilder builder;
    builder.AddHex(PZVector(0, 0, 0));       // three corners on the plane: a hexagon of pairs
    builder.AddHex(PZVector(0, 0, -1));      // one corner on it, the rest above: one point
    builder.AddHex(PZVector(3, 0, 2.5f));    // an ordinary triangle
    PartPtr part = builder.Take();
    const PZCutPlaneSettings plane = Plane(PZVector(0, 0, 0), PZVector(1, 1, -1));

    PZFloatArray perElement;
    for (const float value : {10.0f, 20.0f, 30.0f})
        perElement.AddGrow(value);
    PZFloatArray perElementNode;
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 8; ++k)
            perElementNode.AddGrow(100.0f * float(e + 1) + float(k));

    std::unique_ptr<PZPart> byElement(PZComputeCutPlaneSurface(*part, plane, MAP_ELEMENT, part->GetNodes(), nullptr,
                                                                   &perElement, nullptr, MAP_NODE, nullptr));
    ASSERT_NE(byElement, nullptr);
    ASSERT_EQ(byElement->GetNumPolygons(), 2);
    const PZIFS& ifs = *byElement->GetPartIFS()->GetIFS();
    EXPECT_EQ(ifs.GetPolygonElementIndex(0), 0);
    EXPECT_EQ(ifs.GetPolygonElementIndex(1), 2);
    EXPECT_EQ(PolygonOf(*byElement, 0).size(), 3u);   // six edge points, merged in pairs
    const PZDataPartScalarResult* values = PZPartScalarResult::GetDataResult(byElement->GetScalarResult());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetMapping(), MAP_POLYGON);
    ASSERT_EQ(values->GetNumResults(), 2);
    EXPECT_EQ(values->GetResult(0), 10.0f);
    EXPECT_EQ(values->GetResult(1), 30.0f);

    std::unique_ptr<PZPart> byElementNode(PZComputeCutPlaneSurface(
        *part, plane, MAP_ELEMENT_NODE, part->GetNodes(), nullptr, &perElementNode, nullptr, MAP_NODE, nullptr));
    ASSERT_NE(byElementNode, nullptr);
    const PZDataPartScalarResult* perPoint = PZPartScalarResult::GetDataResult(byElementNode->GetScalarResult());
    ASSERT_NE(perPoint, nullptr);
    EXPECT_EQ(perPoint->GetMapping(), MAP_POLYGON_NODE);
    const PZIFS& nodeIFS = *byElementNode->GetPartIFS()->GetIFS();
    ASSERT_EQ(perPoint->GetNumResults(), nodeIFS.GetNumConnects());
    for (int j = 0, entry = 0; j < nodeIFS.GetNumPolygons(); ++j)
        for (int k = 0; k < nodeIFS.GetNodeCount(j); ++k, ++entry)
        {
            const float base = 100.0f * float(nodeIFS.GetPolygonElementIndex(j) + 1);
            EXPECT_GE(perPoint->GetResult(entry), base) << j;
            EXPECT_LE(perPoint->GetResult(entry), base + 7.0f) << j;
        }
    for (int j = 0; j < byElement->GetNumPolygons(); ++j)
        EXPECT_GT(Dot(NormalOf(*byElement, j), PZVector(1, 1, -1)), 0.0f) << j;
}

// Elements from a damaged file: a node index beyond the node set, or values too short for the
// element, leave that element uncut; the rest of the part is cut as usual.
TEST_F(FEMPartIntersection, ElementsWithIndicesOutsideTheirArraysStayUncut)
{
    PartBuilder builder;
    builder.AddHex(PZVector(0, 0, 0));
    builder.AddHex(PZVector(2, 0, 0));
    PartPtr part = builder.Take();
    part->GetElements()->GetConnects()[3] = 99;   // the first element's fourth corner
    const PZCutPlaneSettings plane = Plane(PZVector(0, 0, 0.5f), PZVector(0, 0, 1));
    std::unique_ptr<PZPart> surface(PZComputeCutPlaneSurface(*part, plane, MAP_NODE, part->GetNodes(), nullptr, nullptr,
                                                                 nullptr, MAP_NODE, nullptr));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetNumPolygons(), 1);
    EXPECT_EQ(surface->GetPartIFS()->GetPolygonElementIndex(0), 1);

    PZFloatArray tooShort;   // element-node values for the first element only
    for (int k = 0; k < 8; ++k)
        tooShort.AddGrow(1.0f);
    part->GetElements()->GetConnects()[3] = 3;
    PZUbyteArray shortFlags;   // one flag for two elements: the second compares as 0
    shortFlags.AddGrow(0);
    std::unique_ptr<PZPart> valued(PZComputeCutPlaneSurface(*part, plane, MAP_ELEMENT_NODE, part->GetNodes(),
                                                                &shortFlags, &tooShort, nullptr, MAP_NODE, nullptr));
    ASSERT_NE(valued, nullptr);
    ASSERT_EQ(valued->GetNumPolygons(), 1);
    EXPECT_EQ(valued->GetPartIFS()->GetPolygonElementIndex(0), 0);
}

// Memory running out anywhere on the way gives null after a report, never a half-made part.
TEST_F(FEMPartIntersection, AFailedAllocationAnywhereGivesNullAfterAReport)
{
    PartPtr part = Grid(2);
    PZFloatArray values;
    for (int i = 0; i < part->GetNumNodes(); ++i)
        values.AddGrow(float(i));
    const PZCutPlaneSettings plane = Plane(PZVector(1.1f, 1.2f, 1.3f), PZVector(1, 2, 3));
    PZIsoSurfaceSettings iso;
    iso.SetIsoValue(13.5f);
    for (const bool cutPlane : {true, false})
    {
        bool succeeded = false;
        for (int n = 1; n < 400 && !succeeded; ++n)
        {
            ScopedAllocationFailure disarm;
            PZClearAllocationFailed();
            FailAllocationAfter(n);
            std::unique_ptr<PZPart> surface(
                cutPlane ? PZComputeCutPlaneSurface(*part, plane, MAP_NODE, part->GetNodes(), nullptr, &values,
                                                    nullptr, MAP_NODE, &values)
                         : PZComputeIsoSurface(*part, iso, MAP_NODE, part->GetNodes(), &values, nullptr, nullptr,
                                               nullptr, MAP_NODE, &values));
            DisarmAllocationFailure();
            succeeded = surface != nullptr;
            if (!succeeded)
            {
                EXPECT_TRUE(PZAllocationFailed(true)) << "allocation " << n;
            }
        }
        EXPECT_TRUE(succeeded) << cutPlane;
    }
}

// Every grid edge the plane crosses gives exactly one point, shared by the elements around it,
// also when the node set's cached box is stale.
TEST_F(FEMPartIntersection, AnObliqueGridCutHasOnePointPerCutEdge)
{
    constexpr int n = 4, m = n + 1;
    PartPtr part = Grid(n);
    const PZVector normal(1, 2, 3), point(1.3f, 1.1f, 1.7f);
    const float d = Dot(normal, point);
    auto above = [&](int i, int j, int k) { return Dot(normal, PZVector(float(i), float(j), float(k))) > d; };
    int cutEdges = 0;
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i)
                cutEdges += (i + 1 < m && above(i, j, k) != above(i + 1, j, k)) +
                            (j + 1 < m && above(i, j, k) != above(i, j + 1, k)) +
                            (k + 1 < m && above(i, j, k) != above(i, j, k + 1));

    // A displaced copy whose cached box was never brought up to date: a huge extent would merge
    // everything into one point.
    PZNodes* displaced = new PZNodes;
    displaced->AddRef();
    ASSERT_TRUE(displaced->CopyCoordinates(part->GetNodes()->GetCoordinates()));
    PZBoundingBox stale;
    stale.min = PZVector(-1e30f, -1e30f, -1e30f);
    stale.max = PZVector(1e30f, 1e30f, 1e30f);
    displaced->SetBoundingBox(stale);
    displaced->SetBoundingBoxOutOfDate();

    for (PZNodes* nodes : {part->GetNodes(), displaced})
    {
        std::unique_ptr<PZPart> surface(PZComputeCutPlaneSurface(
            *part, Plane(point, normal), MAP_NODE, nodes, nullptr, nullptr, nullptr, MAP_NODE, nullptr));
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->GetNumNodes(), cutEdges);
        const PZVectorArray& points = Points(*surface);
        for (int a = 0; a < points.GetCount(); ++a)
            for (int b = a + 1; b < points.GetCount(); ++b)
                ASSERT_GT((points[a] - points[b]).GetLength(), 1e-4f) << a << " " << b;
        for (int j = 0; j < surface->GetNumPolygons(); ++j)
        {
            EXPECT_TRUE(IsSimple(*surface, j)) << j;
            EXPECT_GT(Dot(NormalOf(*surface, j), normal), 0.0f) << j;
        }
    }
    displaced->Release();
}

// The level set of a linear field is a plane facing the increasing values; the contour scalar
// comes per point whatever its own mapping, and the filter keeps flagged elements out.
TEST_F(FEMPartIntersection, IsoSurfaceOfALinearFieldIsPlanarFacesUpAndCarriesPerPointContours)
{
    constexpr int n = 3;
    PartPtr part = Grid(n);
    const PZVector gradient(1, 2, 3);
    PZFloatArray field, perElement;
    for (int i = 0; i < part->GetNumNodes(); ++i)
        field.AddGrow(Dot(gradient, part->GetNodes()->GetCoordinates()[i]));
    for (int e = 0; e < part->GetNumElements(); ++e)
        perElement.AddGrow(float(e));
    PZIsoSurfaceSettings settings;
    settings.SetIsoValue(7.3f);
    settings.SetIsoScalarResultID(PZIntPair(5, 0));
    settings.SetContourResultID(PZIntPair(6, 0));

    std::unique_ptr<PZPart> surface(PZComputeIsoSurface(*part, settings, MAP_NODE, part->GetNodes(), &field, nullptr,
                                                            nullptr, nullptr, MAP_ELEMENT, &perElement));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetPartType(), PZ_PART_ISO_SURFACE);
    const PZVectorArray& points = Points(*surface);
    for (int i = 0; i < points.GetCount(); ++i)
        EXPECT_NEAR(Dot(gradient, points[i]), 7.3f, 1e-4f) << i;
    for (int j = 0; j < surface->GetNumPolygons(); ++j)
        EXPECT_GT(Dot(NormalOf(*surface, j), gradient), 0.0f) << j;
    const PZDataPartScalarResult* fringe = PZPartScalarResult::GetDataResult(surface->GetScalarResult());
    ASSERT_NE(fringe, nullptr);
    EXPECT_EQ(surface->GetScalarResult()->GetResultID(), PZIntPair(5, 0));   // the iso result itself
    EXPECT_FLOAT_EQ(fringe->GetResult(0), 7.3f);
    const PZDataPartScalarResult* contour = PZPartContourLines::GetDataResult(surface->GetContourLines());
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetMapping(), MAP_NODE);
    EXPECT_EQ(contour->GetNumResults(), points.GetCount());
    ASSERT_NE(surface->GetDisplayNodes()->GetNodeNormals(), nullptr);

    // Flag byte 1 on the first element, the filter takes flag AND 1 == 0: that element stays uncut.
    PZUbyteArray flags;
    for (int e = 0; e < part->GetNumElements(); ++e)
        flags.AddGrow(e == 0 ? 1 : 0);
    settings.SetIsoValue(0.5f);   // only the origin lies below: only the first element is cut
    std::unique_ptr<PZPart> unfiltered(PZComputeIsoSurface(*part, settings, MAP_NODE, part->GetNodes(), &field, nullptr,
                                                               nullptr, nullptr, MAP_NODE, nullptr));
    ASSERT_NE(unfiltered, nullptr);
    EXPECT_EQ(unfiltered->GetPartIFS()->GetPolygonElementIndex(0), 0);
    settings.SetElementFilter(1, 0);
    EXPECT_EQ(PZComputeIsoSurface(*part, settings, MAP_NODE, part->GetNodes(), &field, &flags, nullptr, nullptr,
                                      MAP_NODE, nullptr),
              nullptr);
}

// Five-node pyramids: every labelling of the corners that an iso value can make gives a
// polygon that does not cross itself, whatever order the case table lists its edges in.
TEST_F(FEMPartIntersection, PyramidSectionsAreSimplePolygons)
{
    PartBuilder builder;
    builder.AddElement(kPyramid, {PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(2, 2, 0), PZVector(0, 2, 0),
                                  PZVector(1, 1, 1.5f)});
    PartPtr part = builder.Take();
    PZIsoSurfaceSettings settings;
    settings.SetIsoValue(0.5f);
    std::set<int> sizes;
    for (int above = 1; above < 31; ++above)
    {
        PZFloatArray values;
        for (int k = 0; k < 5; ++k)
            values.AddGrow((above >> k) & 1 ? 1.0f : 0.0f);
        std::unique_ptr<PZPart> surface(PZComputeIsoSurface(*part, settings, MAP_NODE, part->GetNodes(), &values,
                                                                nullptr, nullptr, nullptr, MAP_NODE, nullptr));
        ASSERT_NE(surface, nullptr) << above;
        ASSERT_EQ(surface->GetNumPolygons(), 1) << above;
        sizes.insert(int(PolygonOf(*surface, 0).size()));
        EXPECT_TRUE(IsSimple(*surface, 0)) << "corners above: " << above;
    }
    // Triangles, quadrilaterals and pentagons; two corners apart above give the six-point ring.
    EXPECT_EQ(sizes, (std::set<int>{3, 4, 5, 6}));
}

// The crossing case: the second listed point opposite the first. Ordering by the angle from it
// would cross; the section is ordered around its centre instead. An order that goes around
// already keeps the angle order.
TEST_F(FEMPartIntersection, PyramidOrderStaysSimpleWhenTheSecondPointIsOpposite)
{
    const PZVector square[5] = {PZVector(0, 0, 1), PZVector(1, 0, 1), PZVector(1, 1, 1), PZVector(0, 1, 1),
                                PZVector(0.5f, -0.5f, 1)};
    struct Case
    {
        std::vector<int> listed;
        std::vector<std::vector<int>> simple;   // either way round
    };
    const Case cases[] = {
        {{0, 2, 1, 3}, {{0, 1, 2, 3}, {0, 3, 2, 1}}},
        {{0, 2, 3, 1}, {{0, 1, 2, 3}, {0, 3, 2, 1}}},
        {{0, 2, 4, 1, 3}, {{0, 4, 1, 2, 3}, {0, 3, 2, 1, 4}}},
        {{0, 1, 3, 2}, {{0, 1, 2, 3}}},   // the angle order, already simple
        {{0, 3, 1, 2}, {{0, 3, 2, 1}}},
        {{2, 0, 1}, {{2, 0, 1}, {2, 1, 0}}},
    };
    for (const Case& c : cases)
    {
        std::vector<int> order = c.listed;
        PZOrderPyramidSection(square, order.data(), int(order.size()));
        bool found = false;
        for (const std::vector<int>& simple : c.simple)
            found = found || order == simple;
        EXPECT_TRUE(found) << "listed from " << c.listed[0] << ", " << c.listed[1] << ", size " << c.listed.size();
    }
}

// Sampling onto a display part: node values by inverse distance, element and element-node
// values of the element that holds the point; display nodes outside every element keep theirs.
TEST_F(FEMPartIntersection, ResampleKeepsOutsideNodesAndWeighsElementNodeEntries)
{
    PartBuilder builder;
    builder.AddHex(PZVector(0, 0, 0));
    PartPtr part = builder.Take();
    PZDataPartScalarResult perElementNode;
    perElementNode.SetMapping(MAP_ELEMENT_NODE);
    for (int k = 0; k < 8; ++k)
        perElementNode.AddResult(4.0f);

    PZPart display;
    auto* nodes = new PZDisplayNodes;
    auto* coordinates = new PZNodes;
    coordinates->AddNode(PZVector(0.5f, 0.5f, 0.5f));
    coordinates->AddNode(PZVector(7, 7, 7));
    nodes->SetNodes(coordinates);
    display.SetDisplayNodes(nodes);
    auto* shown = new PZPartScalarResult;
    auto* held = new PZDataPartScalarResult;
    held->SetMapping(MAP_NODE);
    held->AddResult(-1.0f);
    held->AddResult(-2.0f);
    shown->SetDataResult(held);
    display.SetScalarResult(shown);

    ASSERT_TRUE(PZResampleResults(*part, display, nullptr, &perElementNode, nullptr, nullptr));
    EXPECT_EQ(display.GetScalarResult(), shown);
    EXPECT_FLOAT_EQ(held->GetResult(0), 4.0f);
    EXPECT_EQ(held->GetResult(1), -2.0f);   // in no element: as it was

    PZVectorArray points;
    points.AddGrow(PZVector(0.0f, 0.0f, 0.0f));
    PZFloatArray out;
    ASSERT_TRUE(part->ResampleScalarAtPoints(points, perElementNode, out));
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_FLOAT_EQ(out[0], 4.0f);
}

} // namespace
