#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIntersectionCaseTable.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOIsoSurfaceIntersector.h"
#include "API/algorithms/PZOPlaneIntersector.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOElementTypes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr int kBeam = 0, kTriangle = 2, kQuad = 4, kTetrahedron = 7, kHexahedron = 9, kPentahedron = 11,
              kPyramid = 18;

// One element of a type on nodes 0..c-1 placed at the type's natural coordinates.
struct OneElement
{
    PZDataFEMElements elements;
    PZVectorArray nodes;
    int corners;

    explicit OneElement(int type) : corners(PZGetElementTypeInfo(type).numCornerNodes)
    {
        elements.Allocate(1, corners, false, false, false, 0, true);
        elements.SetCommonElementType(type);
        elements.SetElementNodeStart(0, 0);
        nodes.Alloc(corners, -1, true);
        for (int i = 0; i < corners; ++i)
        {
            elements.GetConnects()[i] = i;
            PZGetNodeNaturalCoordinates(type, i, nodes[i]);
        }
        if (type == kPyramid)   // the type table keeps no natural coordinates for it
        {
            const float pyramid[5][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}};
            for (int i = 0; i < 5; ++i)
                nodes[i] = PZVector(pyramid[i][0], pyramid[i][1], pyramid[i][2]);
        }
    }
};

unsigned ExpectedMask(int type, unsigned above)
{
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    unsigned mask = 0;
    for (int j = 0; j < info.numEdges; ++j)
    {
        const int a = info.edges[j].nodes[0], b = info.edges[j].nodes[1];
        if (a < info.numCornerNodes && b < info.numCornerNodes && ((above >> a) & 1u) != ((above >> b) & 1u))
            mask |= 1u << j;
    }
    return mask;
}

// Walks the row of the element's mask as the surface computation does, checking every vertex
// lies on its edge; returns the vertices' fringe values.
std::vector<float> CheckEdgePoints(const PZSurfaceIntersector& intersector, const OneElement& e, int type, int mask,
                                   int count)
{
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    const PZIntersectionCaseTable& table = PZIntersectionCaseTable::Get();
    std::vector<float> fringes;
    for (int k = 0; k < count; ++k)
    {
        const int edge = table.GetEdge(mask, k);
        EXPECT_GE(edge, 0);
        if (edge < 0)
            break;
        const int n0 = info.edges[edge].nodes[0], n1 = info.edges[edge].nodes[1];
        PZVector position, direction;
        float fringe = 0.0f, t = -1.0f;
        intersector.ComputeEdgePoint(n0, n1, n0, n1, n0, n1, &position, intersector.GetFringeValues() ? &fringe : nullptr,
                                     nullptr, nullptr, &direction, &t);
        EXPECT_GE(t, 0.0f);
        EXPECT_LE(t, 1.0f);
        const PZVector expected = e.nodes[n0] + (e.nodes[n1] - e.nodes[n0]) * t;
        EXPECT_NEAR((position - expected).GetLength(), 0.0f, 1e-5f);
        fringes.push_back(fringe);
    }
    return fringes;
}

} // namespace

TEST(ElementIntersectors, IsoCutsEveryLabellingOnItsEdgesWithTheIsoValueAsFringe)
{
    for (int type : {kTriangle, kQuad, kTetrahedron, kHexahedron, kPentahedron, kPyramid})
    {
        OneElement e(type);
        for (unsigned above = 0; above < (1u << e.corners); ++above)
        {
            SCOPED_TRACE(testing::Message() << PZGetElementTypeInfo(type).name << " above " << above);
            PZFloatArray values;
            values.Alloc(e.corners, -1, true);
            // Corners exactly at the iso value count as below.
            for (int i = 0; i < e.corners; ++i)
                values[i] = ((above >> i) & 1u) ? 2.0f + i : (i % 2 ? 0.5f : -1.0f - i);
            PZIsoSurfaceSettings settings;
            settings.SetIsoValue(0.5f);
            PZIsoSurfaceIntersector iso(settings, &values, &values, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &e.nodes,
                                        nullptr);
            int mask = -1;
            const int count = iso.ClassifyElement(e.elements, 0, mask);
            EXPECT_EQ(unsigned(mask), ExpectedMask(type, above));
            EXPECT_EQ(count, __builtin_popcount(mask));
            if (!PZIntersectionCaseTable::IsConnectedLabelling(type, above))
                continue;
            for (float fringe : CheckEdgePoints(iso, e, type, mask, count))
                EXPECT_EQ(fringe, 0.5f);
        }
    }
}

TEST(ElementIntersectors, PlaneCutsOnTheEdgesAndCornersOnThePlaneAreBelow)
{
    const struct
    {
        int type;
        PZVector normal;   // the plane passes through the corners' centre
    } cases[] = {
        {kHexahedron, {1, 2, 3}},
        {kTetrahedron, {0, 0, 1}},
        {kPentahedron, {1, 1, 1}},
        {kPyramid, {0, 0, -1}},
        {kQuad, {1, -1, 0}},   // through the centre: corners 0 and 2 lie on the plane
    };
    for (const auto& c : cases)
    {
        OneElement e(c.type);
        SCOPED_TRACE(PZGetElementTypeInfo(c.type).name);
        PZVector centre(0, 0, 0);
        for (int i = 0; i < e.corners; ++i)
            centre += e.nodes[i] * (1.0f / float(e.corners));
        PZCutPlaneSettings settings;
        settings.SetPosition(centre);
        settings.SetNormal(c.normal);
        PZFloatArray fringe;
        fringe.Alloc(e.corners, -1, true);
        for (int i = 0; i < e.corners; ++i)
            fringe[i] = float(i);
        PZPlaneIntersector plane(settings, &fringe, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &e.nodes, nullptr);
        unsigned above = 0;
        for (int i = 0; i < e.corners; ++i)
            if (PZSurfaceIntersector::Dot(e.nodes[i], c.normal) > plane.GetPlaneConstant())
                above |= 1u << i;
        int mask = -1;
        const int count = plane.ClassifyElement(e.elements, 0, mask);
        EXPECT_EQ(unsigned(mask), ExpectedMask(c.type, above));
        ASSERT_GE(count, 2);
        CheckEdgePoints(plane, e, c.type, mask, count);

        // A normal of another length cuts at the same points; GetNormal keeps the length.
        PZCutPlaneSettings scaled = settings;
        scaled.SetNormal(c.normal * 7.0f);
        PZPlaneIntersector longer(scaled, nullptr, 99, nullptr, nullptr, 99, &e.nodes, nullptr);
        EXPECT_EQ(longer.GetNormal(), c.normal * 7.0f);
        const PZElementTypeInfo& info = PZGetElementTypeInfo(c.type);
        const int edge = PZIntersectionCaseTable::Get().GetEdge(mask, 0);
        PZVector p1, p2;
        plane.ComputeEdgePoint(info.edges[edge].nodes[0], info.edges[edge].nodes[1], 0, 0, 0, 0, &p1, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
        longer.ComputeEdgePoint(info.edges[edge].nodes[0], info.edges[edge].nodes[1], 0, 0, 0, 0, &p2, nullptr,
                                nullptr, nullptr, nullptr, nullptr);
        EXPECT_NEAR((p1 - p2).GetLength(), 0.0f, 1e-5f);
    }
    // The quad's corners 0 and 2 on the plane x = y count as below: corner 1 alone is above.
    OneElement quad(kQuad);
    PZCutPlaneSettings diagonal;
    diagonal.SetNormal(PZVector(1, -1, 0));
    PZPlaneIntersector plane(diagonal, nullptr, 99, nullptr, nullptr, 99, &quad.nodes, nullptr);
    int mask = 0;
    const unsigned corner1 = PZSurfaceIntersector::Dot(quad.nodes[1], PZVector(1, -1, 0)) > 0 ? 2u : 8u;
    EXPECT_EQ(plane.ClassifyElement(quad.elements, 0, mask), 2);
    EXPECT_EQ(unsigned(mask), ExpectedMask(kQuad, corner1));
}

TEST(ElementIntersectors, ValuesThatCannotCutCutNothing)
{
    OneElement hex(kHexahedron);
    PZFloatArray perElement;
    perElement.Alloc(1, -1, true);
    perElement[0] = 5.0f;
    PZIsoSurfaceSettings settings;
    settings.SetIsoValue(1.0f);
    int mask = -1;
    // Per-element values: every corner shares one value.
    PZIsoSurfaceIntersector elementIso(settings, &perElement, &perElement, PZ_INTERSECT_PER_ELEMENT, nullptr, nullptr,
                                       99, &hex.nodes, nullptr);
    EXPECT_EQ(elementIso.ClassifyElement(hex.elements, 0, mask), 0);
    EXPECT_EQ(mask, 0);
    // A mapping without values: every corner below.
    PZFloatArray perNode;
    perNode.Alloc(8, -1, true);
    for (int i = 0; i < 8; ++i)
        perNode[i] = float(i);
    PZIsoSurfaceIntersector unmapped(settings, &perNode, &perNode, 99, nullptr, nullptr, 99, &hex.nodes, nullptr);
    EXPECT_EQ(unmapped.ClassifyElement(hex.elements, 0, mask), 0);
    // A beam has one edge: never a polygon.
    OneElement beam(kBeam);
    PZCutPlaneSettings across;
    across.SetNormal(PZVector(1, 0, 0));
    PZPlaneIntersector plane(across, nullptr, 99, nullptr, nullptr, 99, &beam.nodes, nullptr);
    EXPECT_EQ(plane.ClassifyElement(beam.elements, 0, mask), 1);
    EXPECT_EQ(mask, 1);
}

TEST(ElementIntersectors, DamagedInputStaysUncutAndReadsNothingOutside)
{
    OneElement hex(kHexahedron);
    PZFloatArray values;
    values.Alloc(8, -1, true);
    for (int i = 0; i < 8; ++i)
        values[i] = float(i);
    PZFloatArray shortValues;
    shortValues.Alloc(4, -1, true);
    PZVectorArray shortVectors;
    shortVectors.Alloc(3, -1, true);
    PZIsoSurfaceSettings iso;
    iso.SetIsoValue(3.5f);
    PZCutPlaneSettings plane;
    plane.SetNormal(PZVector(1, 0, 0));
    int mask = -1;

    // Results shorter than the node count.
    PZIsoSurfaceIntersector shortIso(iso, &shortValues, &shortValues, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99,
                                     &hex.nodes, nullptr);
    EXPECT_EQ(shortIso.ClassifyElement(hex.elements, 0, mask), 0);
    EXPECT_EQ(mask, 0);
    PZPlaneIntersector shortFringe(plane, &shortValues, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &hex.nodes,
                                   nullptr);
    EXPECT_EQ(shortFringe.ClassifyElement(hex.elements, 0, mask), 0);
    PZPlaneIntersector fewVectors(plane, nullptr, 99, &shortVectors, nullptr, 99, &hex.nodes, nullptr);
    EXPECT_EQ(fewVectors.ClassifyElement(hex.elements, 0, mask), 0);
    PZPlaneIntersector shortContour(plane, nullptr, 99, nullptr, &shortValues, PZ_INTERSECT_PER_ELEMENT_NODE,
                                    &hex.nodes, nullptr);
    EXPECT_EQ(shortContour.ClassifyElement(hex.elements, 0, mask), 0);

    // A fringe or contour mapping other than 1-3 (polygon-mapped results, 4) means no values:
    // the plane still cuts, its values are undefined; the iso surface cuts nothing.
    PZPlaneIntersector polygonMapped(plane, &values, 4, nullptr, &values, 4, &hex.nodes, nullptr);
    ASSERT_EQ(polygonMapped.ClassifyElement(hex.elements, 0, mask), 4);
    float fringeAt = 0, contourAt = 0;
    PZVector at;
    polygonMapped.ComputeEdgePoint(0, 1, -1, -1, -1, -1, &at, &fringeAt, nullptr, &contourAt, nullptr, nullptr);
    EXPECT_EQ(fringeAt, FLT_MAX);
    EXPECT_EQ(contourAt, FLT_MAX);
    PZIsoSurfaceIntersector polygonIso(iso, &values, &values, 4, nullptr, nullptr, 99, &hex.nodes, nullptr);
    EXPECT_EQ(polygonIso.ClassifyElement(hex.elements, 0, mask), 0);

    // A node index beyond the coordinates, a negative one, a start beyond the connectivity.
    PZPlaneIntersector good(plane, &values, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &hex.nodes, nullptr);
    ASSERT_EQ(good.ClassifyElement(hex.elements, 0, mask), 4);
    for (int bad : {8, 1 << 30, -1})
    {
        hex.elements.GetConnects()[5] = bad;
        EXPECT_EQ(good.ClassifyElement(hex.elements, 0, mask), 0) << bad;
        EXPECT_EQ(mask, 0);
    }
    hex.elements.GetConnects()[5] = 5;
    hex.elements.SetElementNodeStart(0, 3);
    EXPECT_EQ(good.ClassifyElement(hex.elements, 0, mask), 0);
    hex.elements.SetElementNodeStart(0, 0);
    EXPECT_EQ(good.ClassifyElement(hex.elements, 7, mask), 0);
    hex.elements.SetCommonElementType(99);
    EXPECT_EQ(good.ClassifyElement(hex.elements, 0, mask), 0);
    hex.elements.SetCommonElementType(kHexahedron);

    // NaN coordinates, a zero or NaN normal, a NaN iso value: no cut where nothing is defined,
    // and no crash.
    const float nan = std::nanf("");
    PZCutPlaneSettings zero;
    zero.SetNormal(PZVector(0, 0, 0));
    PZPlaneIntersector zeroNormal(zero, nullptr, 99, nullptr, nullptr, 99, &hex.nodes, nullptr);
    EXPECT_EQ(zeroNormal.ClassifyElement(hex.elements, 0, mask), 0);
    PZCutPlaneSettings nanNormal;
    nanNormal.SetNormal(PZVector(nan, 0, 0));
    PZPlaneIntersector nanPlane(nanNormal, nullptr, 99, nullptr, nullptr, 99, &hex.nodes, nullptr);
    EXPECT_EQ(nanPlane.ClassifyElement(hex.elements, 0, mask), 0);
    PZIsoSurfaceSettings nanIso;
    nanIso.SetIsoValue(nan);
    PZIsoSurfaceIntersector nanValue(nanIso, &values, &values, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &hex.nodes,
                                     nullptr);
    EXPECT_EQ(nanValue.ClassifyElement(hex.elements, 0, mask), 0);
    hex.nodes[0] = PZVector(nan, nan, nan);
    const int cut = good.ClassifyElement(hex.elements, 0, mask);
    EXPECT_GE(cut, 0);
    EXPECT_LE(cut, 12);
}

TEST(ElementIntersectors, TinyDenominatorsKeepTheirSign)
{
    EXPECT_EQ(PZSurfaceIntersector::SafeDenominator(0.0f), 1e-30f);
    EXPECT_EQ(PZSurfaceIntersector::SafeDenominator(1e-35f), 1e-30f);
    EXPECT_EQ(PZSurfaceIntersector::SafeDenominator(-1e-35f), -1e-30f);
    EXPECT_EQ(PZSurfaceIntersector::SafeDenominator(-2.0f), -2.0f);

    // Two iso values a hair apart, falling along the edge: the vertex stays on the edge side
    // the value lies on, and the direction points towards increasing values.
    PZVectorArray nodes;
    nodes.Alloc(2, -1, true);
    nodes[0] = PZVector(0, 0, 0);
    nodes[1] = PZVector(1, 0, 0);
    PZFloatArray values;
    values.Alloc(2, -1, true);
    values[0] = 1e-36f;
    values[1] = 0.0f;
    PZIsoSurfaceSettings settings;
    settings.SetIsoValue(0.0f);
    PZIsoSurfaceIntersector iso(settings, &values, &values, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &nodes, nullptr);
    float t = -1.0f;
    PZVector direction;
    iso.ComputeEdgePoint(0, 1, 0, 1, 0, 1, nullptr, nullptr, nullptr, nullptr, &direction, &t);
    EXPECT_GE(t, 0.0f);
    EXPECT_LT(direction.x, 0.0f);
}

TEST(ElementIntersectors, ResultKeysAndBoxes)
{
    OneElement tet(kTetrahedron);
    PZFloatArray isoValues, mapValues;
    isoValues.Alloc(4, -1, true);
    mapValues.Alloc(4, -1, true);
    PZIsoSurfaceSettings settings;
    settings.SetIsoScalarResultID(PZIntPair(3, 0));
    settings.SetMapScalarResultID(PZIntPair(4, 1));
    PZIsoSurfaceIntersector own(settings, &isoValues, &isoValues, 1, nullptr, nullptr, 99, &tet.nodes, nullptr);
    PZIsoSurfaceIntersector mapped(settings, &isoValues, &mapValues, 1, nullptr, nullptr, 99, &tet.nodes, nullptr);
    EXPECT_EQ(own.GetFringeResultKey(), PZIntPair(3, 0));
    EXPECT_EQ(mapped.GetFringeResultKey(), PZIntPair(4, 1));
    EXPECT_EQ(own.GetType(), 1);

    PZBoundingBox box;
    PZBoundingBox corners;
    corners.Reset();
    corners.Include(tet.nodes);
    EXPECT_TRUE(own.GetBoundingBox(box));
    EXPECT_EQ(box.min, corners.min);
    EXPECT_EQ(box.max, corners.max);
    const PZBoundingBox given(-5, -5, -5, 5, 5, 5);
    PZPlaneIntersector plane(PZCutPlaneSettings(), nullptr, 99, nullptr, nullptr, 99, nullptr, &given);
    EXPECT_TRUE(plane.GetBoundingBox(box));
    EXPECT_EQ(box.max, PZVector(5, 5, 5));
    EXPECT_EQ(plane.GetNumNodes(), 0);
    PZPlaneIntersector nothing(PZCutPlaneSettings(), nullptr, 99, nullptr, nullptr, 99, nullptr, nullptr);
    EXPECT_FALSE(nothing.GetBoundingBox(box));
}
