#include "API/core/PZOArray.h"
#include "API/core/PZOVector.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOIFSGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Row
{
    const char* name;
    const char* keyword;
    int nodes, corners, polygons, polygonNodes, surfaces, edges, volume;
};

const Row kRows[PZ_NUM_ELEMENT_TYPES] = {
    {"Beam", "%BEAMS", 2, 2, 1, 2, 0, 1, 0},
    {"Beam_3", "%BEAMS_3", 3, 2, 2, 4, 0, 1, 0},
    {"Triangle", "%TRIANGLES", 3, 3, 1, 3, 1, 3, 0},
    {"Triangle_6", "%TRIANGLES_6", 6, 3, 4, 12, 1, 3, 0},
    {"Quad", "%QUADS", 4, 4, 1, 4, 1, 4, 0},
    {"Quad_8", "%QUADS_8", 8, 4, 6, 18, 1, 4, 0},
    {"Quad_9", "%QUADS_9", 9, 4, 8, 24, 1, 4, 0},
    {"Tetrahedron", "%TETRAHEDRONS", 4, 4, 4, 12, 4, 6, 1},
    {"Tetrahedron_10", "%TETRAHEDRONS_10", 10, 4, 16, 24, 4, 6, 1},
    {"Hexahedron", "%HEXAHEDRONS", 8, 8, 6, 24, 6, 12, 1},
    {"Hexahedron_20", "%HEXAHEDRONS_20", 20, 8, 36, 48, 6, 12, 1},
    {"Pentahedron", "%PENTAHEDRONS", 6, 6, 5, 18, 5, 9, 1},
    {"Pentahedron_15", "%PENTAHEDRONS_15", 15, 6, 26, 36, 5, 9, 1},
    {"Brick", "%BRICK", 8, 8, 6, 24, 6, 12, 1},
    {"Thick shell", "%THICKSHELL", 8, 8, 6, 24, 6, 12, 1},
    {"Shell", "%SHELL", 4, 4, 1, 4, 1, 4, 0},
    {"Rigid Shell", "%RIGIDSHELL", 4, 4, 1, 4, 1, 4, 0},
    {"Point", "%POINTS", 1, 1, 1, 1, 0, 0, 0},
    {"Pyramid", "%PYRAMIDS", 5, 5, 5, 16, 5, 8, 1},
    {"Pyramid_13", "%PYRAMIDS_13", 13, 5, 22, 32, 5, 8, 1},
    {"Unknown", "%UNKNOWN", 0, 0, 0, 0, 0, 0, 0},
    {"NULL", "NULL", 0, 0, 0, 0, 0, 0, 0},
};

int PolygonNodeSum(const PZElementTypeInfo& info)
{
    int sum = 0;
    for (int p = 0; p < info.numPolygons; ++p)
        sum += info.polygons[p].numNodes;
    return sum;
}
} // namespace

// Every row's columns, and its lists checked against them: local numbers inside the element,
// corner lists inside the corner nodes, the sizing column equal to the sums it stands for.
TEST(ElementTypeTable, RowsMatchTheirListsAndColumns)
{
    for (int type = 0; type < PZ_NUM_ELEMENT_TYPES; ++type)
    {
        SCOPED_TRACE(type);
        const Row& row = kRows[type];
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        EXPECT_EQ(info.type, type);
        EXPECT_EQ(std::string(~PZGetElementTypeName(type)), row.name);
        EXPECT_EQ(std::string(~PZGetElementTypeKeyword(type)), row.keyword);
        EXPECT_EQ(PZFindElementTypeByName(row.name), type);
        EXPECT_EQ(PZFindElementTypeByKeyword(row.keyword), type);
        EXPECT_EQ(info.numNodes, row.nodes);
        EXPECT_EQ(info.numCornerNodes, row.corners);
        EXPECT_EQ(info.numPolygons, row.polygons);
        EXPECT_EQ(info.numPolygonNodes, row.polygonNodes);
        EXPECT_EQ(info.numSurfaces, row.surfaces);
        EXPECT_EQ(info.numEdges, row.edges);
        EXPECT_EQ(info.isVolume, row.volume);

        const int sizing = row.volume ? PZGetElementTypeNumSurfaceNodes(type) : PolygonNodeSum(info);
        EXPECT_EQ(info.numPolygonNodes, sizing);

        PZIntArray starts;
        EXPECT_EQ(PZComputeElementTypeSurfaceStarts(type, starts), row.surfaces > 0);
        int start = 0;
        for (int s = 0; s < info.numSurfaces; ++s)
        {
            EXPECT_EQ(starts[s], start);
            start += PZGetElementSurfaceNumNodes(type, s);
            for (int k = 0; k < info.surfaces[s].numNodes; ++k)
                EXPECT_LT(info.surfaces[s].nodes[k], info.numNodes);
            for (int k = 0; k < info.cornerSurfaces[s].numNodes; ++k)
                EXPECT_LT(info.cornerSurfaces[s].nodes[k], info.numCornerNodes);
            int polygons = 0, nodes = 0, all = 0, allNodes = 0;
            PZGetElementSurfacePolygonCounts(type, s, polygons, nodes, true);
            EXPECT_EQ(polygons, 1);
            EXPECT_EQ(nodes, info.cornerSurfaces[s].numNodes);
            PZGetElementSurfacePolygonCounts(type, -1, all, allNodes, false);
            EXPECT_EQ(all, info.numPolygons);
            EXPECT_EQ(allNodes, PolygonNodeSum(info));
        }
        EXPECT_EQ(start, PZGetElementTypeNumSurfaceNodes(type));
        for (int p = 0; p < info.numPolygons; ++p)
        {
            const PZElementPolygonInfo& polygon = info.polygons[p];
            EXPECT_TRUE(polygon.surface == PZ_NO_SURFACE || polygon.surface < info.numSurfaces);
            for (int k = 0; k < polygon.numNodes; ++k)
                EXPECT_LT(polygon.nodes[k], info.numNodes);
        }
        for (int e = 0; e < info.numEdges; ++e)
        {
            EXPECT_LT(info.edges[e].nodes[0], info.numNodes);
            EXPECT_LT(info.edges[e].nodes[1], info.numNodes);
        }
    }
    // The quadratic volume types size their arrays below their polygon node sums.
    EXPECT_EQ(PolygonNodeSum(PZGetElementTypeInfo(8)), 48);
    EXPECT_EQ(PolygonNodeSum(PZGetElementTypeInfo(10)), 108);
    EXPECT_EQ(PolygonNodeSum(PZGetElementTypeInfo(12)), 78);
    EXPECT_EQ(PolygonNodeSum(PZGetElementTypeInfo(19)), 66);
    EXPECT_EQ(PZGetMaxNumElementNodes(), 20);
}

TEST(ElementTypeTable, LookupFallsBackToUnknownAndNull)
{
    EXPECT_EQ(PZFindElementTypeByName("NULL"), 21);
    EXPECT_EQ(PZFindElementTypeByName("Wedge"), 20);
    EXPECT_EQ(PZFindElementTypeByName(""), 20);
    EXPECT_EQ(PZFindElementTypeByName("hexahedron"), 20);
    EXPECT_EQ(PZFindElementTypeByKeyword("%UNKNOWN"), 20);
    EXPECT_EQ(PZFindElementTypeByKeyword("%WEDGES"), 21);
    EXPECT_EQ(PZFindElementTypeByKeyword("%beams"), 21);
    EXPECT_EQ(PZFindElementTypeByKeyword(""), 21);
}

namespace
{
// A volume element at its natural coordinates; the pyramids, which have none, as a unit pyramid
// with midside nodes halfway along their edges.
std::vector<PZVector> VolumeNodes(int type)
{
    std::vector<PZVector> nodes(PZGetElementTypeInfo(type).numNodes);
    if (type == 18 || type == 19)
    {
        const PZVector corners[5] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {0, 0, 1}};
        const int mid[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
        for (int k = 0; k < int(nodes.size()); ++k)
        {
            if (k < 5)
                nodes[k] = corners[k];
            else
            {
                nodes[k] = corners[mid[k - 5][0]];
                nodes[k] += corners[mid[k - 5][1]];
                nodes[k] *= 0.5f;
            }
        }
        return nodes;
    }
    for (int k = 0; k < int(nodes.size()); ++k)
        PZGetNodeNaturalCoordinates(type, k, nodes[k]);
    return nodes;
}

PZVector Centroid(const std::vector<PZVector>& nodes, const PZubyte* local, int count)
{
    PZVector sum(0, 0, 0);
    for (int k = 0; k < count; ++k)
        sum += nodes[local[k]];
    sum *= 1.0f / count;
    return sum;
}

PZVector Outward(const std::vector<PZVector>& nodes, const PZubyte* local, int count, const PZVector& centre)
{
    PZVector out = Centroid(nodes, local, count);
    out -= centre;
    return out;
}

// (second - first) x (third - first) against the direction from the element's corner centroid:
// what the point-in-element test relies on for corner surfaces.
double FirstThreeOutwardness(const std::vector<PZVector>& nodes, const PZubyte* local, int count,
                             const PZVector& centre)
{
    PZVector a = nodes[local[1]], b = nodes[local[2]];
    a -= nodes[local[0]];
    b -= nodes[local[0]];
    return a.Cross(b).Dot(Outward(nodes, local, count, centre));
}

// The winding of the whole node loop (its area vector), for surfaces whose first three nodes lie
// on one straight edge (corner, midside, corner).
double LoopOutwardness(const std::vector<PZVector>& nodes, const PZubyte* local, int count, const PZVector& centre)
{
    PZVector area(0, 0, 0);
    for (int k = 0; k < count; ++k)
        area += nodes[local[k]].Cross(nodes[local[(k + 1) % count]]);
    return area.Dot(Outward(nodes, local, count, centre));
}
} // namespace

TEST(ElementTypeTable, VolumeSurfacesFaceOutward)
{
    for (int type = 0; type < PZ_NUM_ELEMENT_TYPES; ++type)
    {
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        if (!info.isVolume)
            continue;
        SCOPED_TRACE(type);
        const std::vector<PZVector> nodes = VolumeNodes(type);
        PZubyte corners[8];
        for (int k = 0; k < info.numCornerNodes; ++k)
            corners[k] = PZubyte(k);
        const PZVector centre = Centroid(nodes, corners, info.numCornerNodes);
        for (int s = 0; s < info.numSurfaces; ++s)
        {
            EXPECT_GT(LoopOutwardness(nodes, info.surfaces[s].nodes, info.surfaces[s].numNodes, centre), 0) << s;
            EXPECT_GT(FirstThreeOutwardness(nodes, info.cornerSurfaces[s].nodes, info.cornerSurfaces[s].numNodes,
                                            centre), 0) << s;
        }
        for (int p = 0; p < info.numPolygons; ++p)
            EXPECT_GT(LoopOutwardness(nodes, info.polygons[p].nodes, info.polygons[p].numNodes, centre), 0)
                << "polygon " << p;
    }
}

namespace
{
struct AddedPolygon
{
    std::vector<int> nodes;
    int element;
    int face;
};

std::vector<AddedPolygon> AddPolygons(int type, int surface, bool corner)
{
    int elementNodes[20];
    for (int k = 0; k < 20; ++k)
        elementNodes[k] = 100 + k;
    PZPartIFS ifs;
    ifs.Allocate(64, 256, true, 0, true, false, false);
    EXPECT_TRUE(PZAddElementPolygons(type, elementNodes, &ifs, 7, surface, corner));
    std::vector<AddedPolygon> polygons;
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int* nodes = ifs.GetPolygon(p);
        polygons.push_back({std::vector<int>(nodes, nodes + ifs.GetIFS()->GetNodeCount(p)),
                            ifs.GetPolygonElementIndex(p), ifs.GetPolygonElementFace(p)});
    }
    return polygons;
}
} // namespace

TEST(ElementTypeTable, AddElementPolygonsMapsLocalNodesAndSurfaces)
{
    auto beamCorner = AddPolygons(1, -1, true);
    ASSERT_EQ(beamCorner.size(), 1u);
    EXPECT_EQ(beamCorner[0].nodes, (std::vector<int>{100, 102}));
    EXPECT_EQ(beamCorner[0].face, 255);
    EXPECT_EQ(beamCorner[0].element, 7);

    auto beam = AddPolygons(1, -1, false);
    ASSERT_EQ(beam.size(), 2u);
    EXPECT_EQ(beam[0].nodes, (std::vector<int>{100, 101}));
    EXPECT_EQ(beam[1].nodes, (std::vector<int>{101, 102}));
    EXPECT_EQ(beam[1].face, 255);

    auto point = AddPolygons(17, -1, false);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].nodes, (std::vector<int>{100}));
    EXPECT_EQ(point[0].face, 255);

    auto tet10 = AddPolygons(8, 2, false);
    ASSERT_EQ(tet10.size(), 4u);
    const std::vector<std::vector<int>> expected = {{101, 105, 108}, {105, 109, 108}, {105, 102, 109}, {108, 109, 103}};
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_EQ(tet10[p].nodes, expected[p]);
        EXPECT_EQ(tet10[p].face, 2);
    }
    auto hexCorner = AddPolygons(10, 5, true);
    ASSERT_EQ(hexCorner.size(), 1u);
    EXPECT_EQ(hexCorner[0].nodes, (std::vector<int>{100, 104, 107, 103}));
    EXPECT_EQ(hexCorner[0].face, 5);
    EXPECT_TRUE(AddPolygons(20, -1, false).empty());

    int polygons = 0, nodes = 0;
    PZGetElementSurfacePolygonCounts(3, 0, polygons, nodes, false);
    EXPECT_EQ(polygons, 4);
    EXPECT_EQ(nodes, 12);
    PZGetElementSurfacePolygonCounts(3, 0, polygons, nodes, true);
    EXPECT_EQ(polygons, 1);
    EXPECT_EQ(nodes, 3);
}

TEST(ElementTypeTable, SurfaceStartsAndNaturalCoordinates)
{
    PZIntArray starts;
    ASSERT_TRUE(PZComputeElementTypeSurfaceStarts(11, starts));
    EXPECT_EQ(starts, PZMakeIntArray(0, 3, 6, 10, 14));
    EXPECT_FALSE(PZComputeElementTypeSurfaceStarts(0, starts));
    EXPECT_EQ(PZGetElementTypeNumSurfaceNodes(8), 24);
    EXPECT_EQ(PZGetElementTypeNumSurfaceNodes(10), 48);

    PZVector v;
    PZGetNodeNaturalCoordinates(6, 8, v);
    EXPECT_EQ(v, PZVector(0, 0, 0));
    PZGetNodeNaturalCoordinates(10, 19, v);
    EXPECT_EQ(v, PZVector(-1, 1, 0));
    PZGetNodeNaturalCoordinates(4, 8, v);   // beyond a Quad's own nodes the group's list still answers
    EXPECT_EQ(v, PZVector(0, 0, 0));
    PZGetNodeNaturalCoordinates(0, 5, v);
    EXPECT_EQ(v, PZVector(0, 0, 0));
    PZGetNodeNaturalCoordinates(1, 2, v);
    EXPECT_EQ(v, PZVector(1, 0, 0));
}
