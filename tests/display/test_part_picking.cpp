// Picking of face sets and display parts: nearest hits, masks, visibility, transformations,
// tolerances of points and lines, beams picked as tubes.
#include "API/core/PZOGeometry.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryPick.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/display/PZOSelection.h"
#include "tests/support/display_nodes.h"
#include "tests/display/part_in_frame_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// A part of one frame of a frame set holding the given nodes and polygons (polygon i made from
// element i); the elements are records of at most two nodes so element IDs can be checked.
struct PickPart
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart;
    PZDataFEMElements* elements = new PZDataFEMElements;

    PickPart(const std::vector<PZVector>& points, const std::vector<std::vector<int>>& polygons)
    {
        PutPartInOneFrame(*frameSet, part);
        PZDisplayNodes* display = MakeDisplayNodes(points);
        part->SetDisplayNodes(display);
        display->Release();
        auto* ifs = new PZPartIFS;
        std::vector<int> owners;
        for (size_t i = 0; i < polygons.size(); ++i)
        {
            owners.push_back(int(i));
            PZElement element;
            element.Set(0, polygons[i].data(), std::min(2, int(polygons[i].size())), 100 + int(i));
            elements->AddElement(element);
        }
        AddAll(*ifs, polygons, owners);
        part->SetPartIFS(ifs);
        auto* data = new PZDataFEMPart;
        data->SetElements(elements);
        part->SetDataPart(data);
        part->UpdateBoundingBoxes(true, true, true);
    }
    ~PickPart() { frameSet->Release(); }
    PZFrameSetPartAttributes& record() { return *frameSet->GetPartAttributes(0); }
};

PZRaySpecification Ray(PZVector from, PZVector direction, float radius = 0.0f)
{
    PZRaySpecification ray;
    ray.rayPoint = from;
    ray.rayVect = direction;
    ray.fRayRadius = radius;
    return ray;
}

// Two unit squares facing the ray: polygon 0 at z = 0, polygon 1 at z = -1.
PickPart TwoSquares()
{
    return PickPart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}},
                    {{0, 1, 2, 3}, {4, 5, 6, 7}});
}
} // namespace

TEST(PartPicking, NearestShownPolygonWins)
{
    struct Case
    {
        PZubyte frontFlags;
        int polygon;
        float depth;
    };
    // Hidden polygons are passed over; highlighted ones are still picked.
    const Case cases[] = {{0, 0, 10.0f}, {PZ_POLYGON_HIDDEN, 1, 11.0f}, {PZ_POLYGON_HIGHLIGHTED, 0, 10.0f}};
    for (const Case& c : cases)
    {
        PickPart setup = TwoSquares();
        if (c.frontFlags)
            setup.part->SetPolygonFlags(0, c.frontFlags);
        PZPickResult result;
        ASSERT_TRUE(setup.part->Pick(Ray({0.25f, 0.4f, 10}, {0, 0, -1}), result));
        ASSERT_EQ(result.GetNumItems(), 1);
        const PZPickItem& item = *result.GetFirstItem();
        EXPECT_EQ(item.m_polygon, c.polygon);
        EXPECT_FLOAT_EQ(item.m_depth, c.depth);
        EXPECT_EQ(item.m_element.index, c.polygon);
        EXPECT_EQ(item.m_element.id, 100 + c.polygon);
        EXPECT_EQ(item.m_node.index, c.polygon * 4 + 0);   // the corner at (0, 0)
        EXPECT_EQ(item.m_polygonEdge, c.polygon * 4 + 3);  // the closing edge x = 0
        EXPECT_EQ(item.m_part.index, 0);
        EXPECT_EQ(item.m_partType, PZ_PART_FEM);
    }
}

TEST(PartPicking, InvisibleOrMissedPartsAreNotHit)
{
    PickPart setup = TwoSquares();
    PZPickResult result;
    EXPECT_FALSE(setup.part->Pick(Ray({5, 5, 10}, {0, 0, -1}), result));
    setup.record().SetBool(PZ_PB_PA_VISIBLE, false);
    EXPECT_FALSE(setup.part->Pick(Ray({0.5f, 0.5f, 10}, {0, 0, -1}), result));
    EXPECT_EQ(result.GetNumItems(), 0);
}

TEST(PartPicking, TransformedPartAnswersInWorldSpace)
{
    PickPart setup = TwoSquares();
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    setup.record().SetTransformationMatrix(m);
    PZPickResult result;
    EXPECT_FALSE(setup.part->Pick(Ray({0.5f, 0.5f, 10}, {0, 0, -1}), result));
    ASSERT_TRUE(setup.part->Pick(Ray({5.5f, 0.5f, 10}, {0, 0, -1}), result));
    const PZVector& hit = result.GetFirstItem()->m_coordinate;
    EXPECT_NEAR(hit.x, 5.5f, 1e-5f);
    EXPECT_NEAR(hit.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-5f);
}

TEST(FaceSetPicking, PointsAndLinesNeedTheirTolerance)
{
    PZDisplayNodes* nodes = MakeDisplayNodes({{0, 0, 0}, {2, 0, 0}, {5, 0, 0}});
    PZIFS ifs;
    AddAll(ifs, {{0, 1}, {2}});
    struct Case
    {
        float pointTolerance, lineTolerance, x;
        int polygon;   // -1: no hit
    };
    const Case cases[] = {
        {0, 0, 1, -1}, {0, 0.1f, 1, 0}, {0, 0.1f, 5, -1}, {0.1f, 0, 5, 1}, {0.1f, 0.1f, 3.5f, -1},
    };
    for (const Case& c : cases)
    {
        PZRaySpecification request = Ray({c.x, 0.05f, 10}, {0, 0, -1});
        PZIFSPickRay ray(request);
        ray.pointTolerance = c.pointTolerance;
        ray.lineTolerance = c.lineTolerance;
        PZPickResult result;
        EXPECT_EQ(PZPickIFS(ifs, ray, nodes, nullptr, result), c.polygon >= 0) << c.x;
        if (c.polygon >= 0)
        {
            ASSERT_EQ(result.GetNumItems(), 1);
            EXPECT_EQ(result.GetFirstItem()->m_polygon, c.polygon);
        }
    }
    nodes->Release();
}

// A part's lines and points are picked within the pick tolerance: the ray's radius times the
// scene's size, here (no view) the part's own extent of 10, so 0.1 at radius 0.01; the ray's
// spread adds its radius times the distance (10) from its start. A zero radius picks nothing.
TEST(PartPicking, LinesAndPointsWithinThePickTolerance)
{
    PickPart setup({{0, 0, 0}, {10, 0, 0}, {5, 3, 0}}, {{0, 1}, {2}});
    const struct
    {
        float radius, x, y;
        int polygon;  // -1: no hit
    } cases[] = {
        {0.01f, 2, 0.15f, 0},  {0.01f, 2, 0.25f, -1}, {0.01f, 5, 3.15f, 1},
        {0.01f, 5, 3.25f, -1}, {0.0f, 2, 0.01f, -1},  {0.0f, 5, 3.0f, -1},
    };
    for (const auto& c : cases)
    {
        PZPickResult result;
        const bool hit = setup.part->Pick(Ray({c.x, c.y, 10}, {0, 0, -1}, c.radius), result);
        EXPECT_EQ(hit, c.polygon >= 0) << c.radius << " " << c.x << " " << c.y;
        if (hit && c.polygon >= 0)
        {
            EXPECT_EQ(result.GetFirstItem()->m_polygon, c.polygon);
        }
    }
}

// The face set's pick passes over polygons far from the ray before the triangle tests: it must
// never pass over one those tests hit. Rays aimed at points inside, on the edges and at the
// corners of triangles and quads of every tilt (slivers and planes along the ray among them),
// along axes and in general directions, each against the polygon alone.
TEST(FaceSetPicking, EveryPolygonTheTriangleTestsHitIsPicked)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f), unit(0.0f, 1.0f);
    const PZVector axes[] = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
    int hits = 0, misses = 0;
    for (int trial = 0; trial < 4000; ++trial)
    {
        const int count = 3 + trial % 2;
        std::vector<PZVector> points;
        const PZVector base(coordinate(random), coordinate(random), coordinate(random));
        const PZVector u(coordinate(random), coordinate(random), coordinate(random));
        // Every fourth a sliver: its second edge nearly along the first.
        const PZVector v = trial % 4 == 0 ? u * 0.5f + PZVector(1e-3f, 0.0f, 2e-3f)
                                          : PZVector(coordinate(random), coordinate(random), coordinate(random));
        points.push_back(base);
        points.push_back(base + u * 0.1f);
        points.push_back(base + v * 0.1f + (count == 4 ? u * 0.1f : PZVector(0, 0, 0)));
        if (count == 4)
            points.push_back(base + v * 0.1f);
        // The target: a corner, a point on the first edge, or one inside.
        const float a = unit(random), b = unit(random);
        const PZVector target = trial % 3 == 0   ? points[size_t(trial % count)]
                                : trial % 3 == 1 ? points[0] + (points[1] - points[0]) * a
                                                 : points[0] + (points[1] - points[0]) * (a * 0.5f) +
                                                       (points[2] - points[0]) * (b * 0.5f);
        const PZVector direction = trial % 5 < 3 ? axes[trial % 5]
                                                 : PZVector(coordinate(random), coordinate(random), coordinate(random));
        const PZVector origin = target - direction * 3.0f;
        PZVector hit;
        float t = 0.0f;
        std::vector<int> corners(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            corners[size_t(k)] = k;
        const bool expected = PZIntersectRayPolygon(points.data(), corners.data(), count, origin, direction, hit, t);
        (expected ? hits : misses) += 1;
        PZDisplayNodes* nodes = MakeDisplayNodes(points);
        PZIFS ifs;
        AddAll(ifs, {corners});
        PZPickResult result;
        EXPECT_EQ(PZPickIFS(ifs, PZIFSPickRay(Ray(origin, direction)), nodes, nullptr, result), expected)
            << "trial " << trial;
        nodes->Release();
    }
    // Both answers came up often: the table tests the boundary, not only clear cases.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 100);
}

TEST(FaceSetPicking, NearAndFarLimitsBoundTheHits)
{
    PZDisplayNodes* nodes = MakeDisplayNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    PZIFS ifs;
    AddAll(ifs, {{0, 1, 2}});
    PZIFSPickRay ray(Ray({0.75f, 0.25f, 10}, {0, 0, -1}));
    PZPickResult result;
    EXPECT_TRUE(PZPickIFS(ifs, ray, nodes, nullptr, result));
    ray.farLimit = 9.0f;
    EXPECT_FALSE(PZPickIFS(ifs, ray, nodes, nullptr, result));
    ray.farLimit = 11.0f;
    ray.nearLimit = 10.5f;
    EXPECT_FALSE(PZPickIFS(ifs, ray, nodes, nullptr, result));
    nodes->Release();
}

TEST(PartPicking, ExpandedBeamIsHitWithinItsTubeRadius)
{
    PickPart setup({{0, 0, 0}, {4, 0, 0}}, {{0, 1}});
    auto* expansions = new PZElementExpansionManager;
    ASSERT_TRUE(expansions->SetNumItems(1, true));
    PZFloatArray values;
    for (float v : {0.0f, 0.0f, 1.0f, 0.1f})   // offsets, then diameter 1 and wall 0.1
        values.AddGrow(v);
    PZBeamCrossSection* pipe = PZBeamCrossSection::Create(PZ_BEAM_SECTION_PIPE, values);
    ASSERT_NE(pipe, nullptr);
    expansions->SetExpansionIndex(0, expansions->AddExpansion(pipe));
    setup.elements->SetElementExpansionManager(expansions);

    struct Case
    {
        float y;
        bool hit;
    };
    for (const Case& c : {Case{0.4f, true}, Case{-0.45f, true}, Case{0.6f, false}})
    {
        PZPickResult result;
        EXPECT_EQ(setup.part->Pick(Ray({3.5f, c.y, 10}, {0, 0, -1}), result), c.hit) << c.y;
        if (c.hit)
        {
            const PZPickItem& item = *result.GetFirstItem();
            EXPECT_EQ(item.m_element.index, 0);
            EXPECT_EQ(item.m_node.index, 1);
            EXPECT_EQ(item.m_polygon, 0);
            EXPECT_NEAR(item.m_coordinate.x, 3.5f, 1e-5f);
        }
    }
    setup.record().SetBool(PZ_PB_PA_EXPAND_ELEMENTS, false);
    PZPickResult result;
    EXPECT_FALSE(setup.part->Pick(Ray({3.5f, 0.4f, 10}, {0, 0, -1}), result));
}

TEST(PartPicking, ElementAtAPointOfATransformedPartWithAndWithoutTheTree)
{
    const std::vector<PZVector> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    PickPart setup(corners, {});
    PZElement hex;
    const int nodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(hex.Set(9, nodes, 8));
    ASSERT_TRUE(setup.elements->AddElement(hex));
    PZDataFEMPart* data = setup.part->GetDataPart();
    data->SetNodes(PZGetNodes(setup.part->GetDisplayNodes()));
    data->ElementsChanged();
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    setup.record().SetTransformationMatrix(m);
    for (bool tree : {false, true})
    {
        if (tree)
        {
            ASSERT_TRUE(data->CreateSearchTree(true));
        }
        int element = -1;
        float distance = -1.0f;
        EXPECT_TRUE(setup.part->FindElementAtPoint({5.5f, 0.5f, 0.5f}, &element, nullptr, 0.0f, &distance, tree));
        EXPECT_EQ(element, 0);
        EXPECT_EQ(distance, 0.0f);
        EXPECT_FALSE(setup.part->FindElementAtPoint({0.5f, 0.5f, 0.5f}, &element, nullptr, 0.0f, nullptr, tree));
    }
}
