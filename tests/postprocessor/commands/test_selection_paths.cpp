// The node walk across surface polygons and the beam walk, on small meshes whose paths are known.
#include "postprocessor/commands/SelectionPaths.h"

#include "API/core/PZOSort.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
std::vector<int> ToVector(const PZIntArray& a)
{
    std::vector<int> v;
    for (int i = 0; i < a.GetCount(); ++i)
        v.push_back(a[i]);
    return v;
}

// A flat grid of w x h nodes in the z = 0 plane with unit spacing, quads in row order, plus any
// extra polygons (node count 3 or 4) appended after the grid.
struct Surface
{
    PZIFS ifs;
    PZNormals normals;
    std::vector<PZVector> coordinates;
    PZSurfaceWalkData data;

    Surface(int w, int h, const std::vector<std::vector<int>>& extra = {}, int extraNodes = 0)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                coordinates.emplace_back(float(i), float(j), 0.0f);
        for (int k = 0; k < extraNodes; ++k)
            coordinates.emplace_back(0.5f + float(k), 0.5f, 1.0f);
        std::vector<std::vector<int>> polygons;
        for (int j = 0; j + 1 < h; ++j)
            for (int i = 0; i + 1 < w; ++i)
                polygons.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
        polygons.insert(polygons.end(), extra.begin(), extra.end());
        for (const auto& p : polygons)
        {
            EXPECT_TRUE(ifs.AddGrowPolygon(p.data(), int(p.size()), -1));
        }
        normals.SetNumNormals(int(polygons.size()));
        normals.SetAll(PZVector(0.0f, 0.0f, 1.0f));
        EXPECT_TRUE(data.Init(&ifs, coordinates.data(), int(coordinates.size()), &normals));
    }

    std::vector<int> Path(int a, int b)
    {
        PZIntArray path;
        FindNodePath(data, a, b, path);
        return ToVector(path);
    }
};

TEST(NodePath, FollowsStraightGridLinesWithInnerNodesOnly)
{
    Surface s(5, 5);
    struct Case
    {
        int a, b;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {10, 14, {11, 12, 13}}, // along a row from its first node
        {14, 10, {13, 12, 11}}, // the same row backwards
        {2, 22, {7, 12, 17}},   // along a column
        {12, 13, {}},           // neighbours: no inner node
        {12, 12, {}},           // equal ends
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(s.Path(c.a, c.b), c.expected) << c.a << " to " << c.b;
    }
}

TEST(NodePath, DiagonalNeverHoldsEndsNorRepeatsANode)
{
    Surface s(6, 6);
    for (auto [a, b] : {std::pair{0, 35}, std::pair{5, 30}, std::pair{1, 34}, std::pair{30, 2}})
    {
        const std::vector<int> path = s.Path(a, b);
        EXPECT_FALSE(path.empty()) << a << " to " << b;
        for (size_t k = 0; k < path.size(); ++k)
        {
            EXPECT_NE(path[k], a);
            EXPECT_NE(path[k], b);
            if (k > 0)
            {
                EXPECT_NE(path[k], path[k - 1]);
            }
        }
    }
}

TEST(NodePath, NodeOnNoPolygonGivesNothing)
{
    Surface s(3, 3, {}, 1); // node 9 lies on no polygon
    EXPECT_TRUE(s.Path(0, 9).empty());
    EXPECT_TRUE(s.Path(9, 0).empty());
    EXPECT_TRUE(s.Path(0, 99).empty());
}

// The Part's scan: polygons c - 1, c + 1, c - 2, c + 2, ... and the first that joins the edge.
int ScanNeighbour(const PZIFS& ifs, int c, int i, int j)
{
    const int n = ifs.GetNumPolygons();
    if (c < 0 || c >= n || i < 0 || j < 0 || i >= ifs.GetNodeCount(c) || j >= ifs.GetNodeCount(c))
        return -1;
    const int u = ifs.GetPolygon(c)[i];
    const int v = ifs.GetPolygon(c)[j];
    for (int k = 1; k < n; ++k)
        for (int p : {c - k, c + k})
            if (p >= 0 && p < n && PZFindPolygonEdge(u, v, ifs.GetPolygon(p), ifs.GetNodeCount(p)) >= 0)
                return p;
    return -1;
}

TEST(NeighbourPolygon, AnswersAsTheScanOnEdgesOfThreePolygons)
{
    // Fins on grid edges make edges of three and four polygons, some far from the grid's quads in
    // index, and a triangle that repeats a grid quad's edge in the other direction. With many
    // nodes on no polygon the map numbers only the used ones; the answers must not change.
    for (int unused : {0, 300})
    {
        Surface s(4, 3, {{1, 2, 12}, {5, 6, 13}, {2, 1, 13}, {6, 5, 12, 13}, {9, 10, 12}}, 2 + unused);
        for (int c = -1; c <= s.ifs.GetNumPolygons(); ++c)
            for (int i = -1; i < 5; ++i)
                for (int j = -1; j < 5; ++j)
                {
                    EXPECT_EQ(FindNeighbourPolygon(s.data, c, i, j), ScanNeighbour(s.ifs, c, i, j))
                        << unused << ": " << c << " " << i << " " << j;
                }
        EXPECT_EQ(s.Path(0, 3), (std::vector<int>{1, 2})) << unused;
        EXPECT_TRUE(s.Path(0, 100).empty()) << unused;
    }
}

// A bumpy grid of 6 x 6 nodes (so that walks leave polygons through corners and by the nodes
// around them as well as through edges) with fins that make edges of three polygons, in each way
// a face set can lay out its polygons.
enum class Layout
{
    Listed,       // offsets and counts, one polygon after another
    WithEmpty,    // the same with a polygon of no nodes after every third
    Uniform,      // quads with one common count and no arrays
    OutOfOrder,   // offsets that do not follow the polygons' order
};

struct LaidOutSurface
{
    PZIFS ifs;
    PZNormals normals;
    std::vector<PZVector> coordinates;

    explicit LaidOutSurface(Layout layout)
    {
        const int w = 6;
        for (int j = 0; j < w; ++j)
            for (int i = 0; i < w; ++i)
                coordinates.emplace_back(float(i), float(j), (i == 2 || i == 3) && j > 1 ? 0.7f : 0.0f);
        coordinates.emplace_back(1.5f, 1.5f, 1.0f);
        std::vector<std::vector<int>> polygons;
        for (int j = 0; j + 1 < w; ++j)
            for (int i = 0; i + 1 < w; ++i)
                polygons.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
        // The triangle at 11 joins the edge 7-8 as far from quad 6 as quad 1 does: the lower wins.
        if (layout != Layout::Uniform)
        {
            polygons.insert(polygons.begin() + 11, {8, 7, 36});
            polygons.insert(polygons.end(), {{14, 8, 36}, {15, 14, 36, 21}});
        }
        if (layout == Layout::Uniform)
        {
            PZIntArray connects;
            for (const auto& p : polygons)
                for (int node : p)
                    connects.AddGrow(node);
            EXPECT_TRUE(ifs.SetConnects(connects));
            ifs.SetNumPolygons(int(polygons.size()));
            ifs.SetUniformNodeCount(4);
        }
        else
            for (size_t k = 0; k < polygons.size(); ++k)
            {
                EXPECT_TRUE(ifs.AddGrowPolygon(polygons[k].data(), int(polygons[k].size()), -1));
                if (layout == Layout::WithEmpty && k % 3 == 2)
                {
                    EXPECT_TRUE(ifs.AddGrowPolygon(nullptr, 0, -1));
                }
            }
        if (layout == Layout::OutOfOrder)
            std::swap((*ifs.GetPolygonOffsets())[0], (*ifs.GetPolygonOffsets())[1]);
        normals.SetNumNormals(ifs.GetNumPolygons());
        for (int p = 0; p < ifs.GetNumPolygons(); ++p)
        {
            const int* q = ifs.GetPolygon(p);
            if (ifs.GetNodeCount(p) < 3)
            {
                normals.Set(p, PZVector(0.0f, 0.0f, 1.0f));
                continue;
            }
            const PZVector& o = coordinates[size_t(q[0])];
            const PZVector& x = coordinates[size_t(q[1])];
            const PZVector& y = coordinates[size_t(q[2])];
            const PZVector e1(x.x - o.x, x.y - o.y, x.z - o.z);
            const PZVector e2(y.x - o.x, y.y - o.y, y.z - o.z);
            normals.Set(p, e1.Cross(e2).GetNormalized());
        }
    }

    PZSurfaceWalkData Data(PZSurfaceWalkData::Lookup lookup)
    {
        PZSurfaceWalkData data;
        EXPECT_TRUE(data.Init(&ifs, coordinates.data(), int(coordinates.size()), &normals));
        data.SetLookup(lookup);
        return data;
    }
};

TEST(NeighbourPolygon, ScansAnswerAsTheMapInEveryLayout)
{
    using Lookup = PZSurfaceWalkData::Lookup;
    for (Layout layout : {Layout::Listed, Layout::WithEmpty, Layout::Uniform, Layout::OutOfOrder})
    {
        LaidOutSurface s(layout);
        PZSurfaceWalkData map = s.Data(Lookup::Map);
        for (Lookup lookup : {Lookup::Scan, Lookup::Automatic})
        {
            PZSurfaceWalkData data = s.Data(lookup);
            const int n = s.ifs.GetNumPolygons();
            for (int c = -1; c <= n; ++c)
                for (int i = -1; i < 5; ++i)
                    for (int j = -1; j < 5; ++j)
                    {
                        EXPECT_EQ(FindNeighbourPolygon(data, c, i, j), ScanNeighbour(s.ifs, c, i, j))
                            << int(layout) << " " << int(lookup) << ": " << c << " " << i << " " << j;
                    }
            for (int a = 0; a <= 37; ++a)
                for (int b = 0; b <= 37; ++b)
                {
                    PZIntArray expected, path;
                    FindNodePath(map, a, b, expected);
                    FindNodePath(data, a, b, path);
                    EXPECT_EQ(ToVector(path), ToVector(expected))
                        << int(layout) << " " << int(lookup) << ": " << a << " to " << b;
                }
        }
    }
}

// Elements as (type, nodes...), nodes on the positions given.
struct Beams
{
    PZDataFEMElements elements;
    std::vector<PZVector> coordinates;

    Beams(const std::vector<PZVector>& positions, const std::vector<std::vector<int>>& list) : coordinates(positions)
    {
        int connects = 0;
        for (const auto& e : list)
            connects += int(e.size()) - 1;
        EXPECT_TRUE(elements.Allocate(int(list.size()), connects, true, false, false, 0, true));
        int start = 0;
        for (int e = 0; e < int(list.size()); ++e)
        {
            elements.SetElementTypeRaw(e, list[size_t(e)][0]);
            elements.SetElementNodeStart(e, start);
            for (size_t k = 1; k < list[size_t(e)].size(); ++k)
                elements.GetConnects()[start++] = list[size_t(e)][k];
        }
    }

    std::vector<int> Path(int from, int to)
    {
        PZIntArray path;
        FindBeamElementPath(elements, coordinates.data(), int(coordinates.size()), from, to, path);
        return ToVector(path);
    }
};

std::vector<PZVector> Line(int n)
{
    std::vector<PZVector> p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(float(i), 0.0f, 0.0f);
    return p;
}

TEST(BeamPath, WalksChainsInEitherDirectionAndOrientation)
{
    // Element 2 is reversed (3, 2); the walk follows connectivity, not the listed direction.
    Beams chain(Line(6), {{0, 0, 1}, {0, 1, 2}, {0, 3, 2}, {0, 3, 4}, {0, 4, 5}});
    EXPECT_EQ(chain.Path(0, 4), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chain.Path(4, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(chain.Path(2, 4), (std::vector<int>{3}));
    EXPECT_TRUE(chain.Path(1, 2).empty()); // the end shares a node with the start
    EXPECT_TRUE(chain.Path(2, 2).empty());
}

TEST(BeamPath, ThreeNodeBeamIsLeftFromItsNodeTwo)
{
    // Element 0 lists end, middle, end; a beam from its middle node would lead to the target too.
    std::vector<PZVector> p = Line(5);
    p.emplace_back(3.0f, 1.0f, 0.0f);
    Beams b(p, {{1, 0, 1, 2}, {0, 1, 5}, {0, 2, 3}, {0, 3, 4}, {0, 5, 3}});
    EXPECT_EQ(b.Path(0, 3), (std::vector<int>{2}));
}

TEST(BeamPath, ClosedFrameEndsAndNonBeamsAreNeverWalked)
{
    // A tail (0) into a triangle loop (1, 2, 3); the target (4) is not connected.
    std::vector<PZVector> p = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {5, 5, 0}, {6, 5, 0}};
    Beams loop(p, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {0, 4, 5}});
    EXPECT_TRUE(loop.Path(0, 4).empty());

    // A non-beam (type 5) joins the chain; it is neither walked nor accepted as the end.
    Beams mixed(Line(4), {{0, 0, 1}, {5, 1, 2}, {0, 2, 3}, {5, 1, 3}});
    EXPECT_TRUE(mixed.Path(0, 2).empty());
    EXPECT_TRUE(mixed.Path(0, 1).empty());
}
} // namespace

namespace
{
// A frame of beams over a 30 x 30 grid of nodes: rows and columns of beams, some listed backwards,
// some of three nodes, with odd elements among them (a shell, a beam listing one node twice, one
// reaching a node outside the range). Nodes are numbered along the rows, or scattered by a
// permutation so that each run of elements reaches over every range of node numbers.
Beams Frame(bool scattered)
{
    const int w = 30;
    const auto id = [&](int i, int j) { return scattered ? (j * w + i) * 37 % (w * w) : j * w + i; };
    std::vector<PZVector> positions(size_t(w * w));
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i)
            positions[size_t(id(i, j))] = PZVector(float(i), float(j), float((i * 7 + j * 3) % 5) * 0.1f);
    std::vector<std::vector<int>> list;
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < w; ++i)
        {
            const int k = int(list.size());
            if (i + 1 < w)
            {
                if (k % 7 == 3 && j + 1 < w)
                    list.push_back({1, id(i, j), id(i, j + 1), id(i + 1, j)});
                else if (k % 3 == 1)
                    list.push_back({0, id(i + 1, j), id(i, j)});
                else
                    list.push_back({0, id(i, j), id(i + 1, j)});
            }
            if (j + 1 < w)
                list.push_back({0, id(i, j), id(i, j + 1)});
            if (k % 97 == 5 && i + 1 < w && j + 1 < w)
                list.push_back({5, id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    list.push_back({0, id(4, 4), id(4, 4)});
    list.push_back({0, id(5, 5), w * w + 3});
    return Beams(positions, list);
}
} // namespace

TEST(BeamPath, LookupAnswersAsTheMapOnFrames)
{
    for (bool scattered : {false, true})
    {
        Beams frame = Frame(scattered);
        const int numNodes = int(frame.coordinates.size());
        PZNodeIncidence map;
        BuildElementIncidence(frame.elements, numNodes, map);
        PZElementWalkData lookup;
        lookup.Init(frame.elements, numNodes);
        const int count = frame.elements.GetNumElements();
        for (int from = 0; from < count; from += 37)
            for (int to = 0; to < count; to += 41)
            {
                PZIntArray expected, path;
                FindBeamElementPath(frame.elements, map, frame.coordinates.data(), from, to, expected);
                FindBeamElementPath(frame.elements, lookup, frame.coordinates.data(), from, to, path);
                EXPECT_EQ(ToVector(path), ToVector(expected)) << scattered << ": " << from << " to " << to;
            }
    }
}
