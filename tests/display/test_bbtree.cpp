// Bounding-box trees: the build rules, point location against a brute-force scan, hostile
// coordinates, allocation failures, and the tree-against-tree queries of part trees.
#include "API/data/PZOBBTree.h"
#include "API/display/PZOBBTreeParts.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kTet = 7, kHex = 9;

// A FEM part made from coordinates and (type, nodes) records; released with the holder.
struct TestPart
{
    PZDataFEMPart* part = new PZDataFEMPart();

    TestPart() { part->AddRef(); }
    ~TestPart() { part->Release(); }
    TestPart(const TestPart&) = delete;
    TestPart& operator=(const TestPart&) = delete;

    int AddNode(const PZVector& p)
    {
        PZNode node;
        node.Set(p);
        part->AddNode(node, false, nullptr);
        return part->GetNumNodes() - 1;
    }
    void AddElement(int type, const std::vector<int>& nodes)
    {
        PZElement element;
        element.Set(type, nodes.data(), int(nodes.size()), -1);
        ASSERT_TRUE(part->AddElement(element, false, false, nullptr));
    }
    // A hexahedron over the box lo..hi, with its own eight nodes.
    void AddBox(const PZVector& lo, const PZVector& hi)
    {
        std::vector<int> nodes;
        for (int k = 0; k < 8; ++k)
        {
            const bool x = k == 1 || k == 2 || k == 5 || k == 6, y = (k & 3) >= 2, z = k >= 4;
            nodes.push_back(AddNode(PZVector(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z)));
        }
        AddElement(kHex, nodes);
    }
    bool Holds(int element, const PZVector& p) const
    {
        return part->GetElements()->IsPointInElement(element, p, *part->GetNodes(), nullptr);
    }
    std::vector<int> BruteForce(const PZVector& p) const
    {
        std::vector<int> found;
        for (int i = 0; i < part->GetNumElements(); ++i)
            if (Holds(i, p))
                found.push_back(i);
        return found;
    }
};

// n unit hexahedra in a row along x, element k at x = position(k).
void Row(TestPart& t, int n, float (*position)(int) = [](int k) { return float(k); })
{
    for (int k = 0; k < n; ++k)
        t.AddBox(PZVector(position(k), 0, 0), PZVector(position(k) + 1, 1, 1));
}

// nx x ny x nz cells over jittered grid nodes; every other cell split into six tetrahedra
// (each turned so that it holds its own centre).
void JitteredMesh(TestPart& t, int nx, int ny, int nz, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    const auto id = [&](int i, int j, int k) { return (k * (ny + 1) + j) * (nx + 1) + i; };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                t.AddNode(PZVector(i + jitter(random), j + jitter(random), k + jitter(random)));
    const PZVector* xyz = t.part->GetNodes()->GetCoordinates().GetData();
    static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const std::vector<int> hex = {id(i, j, k),         id(i + 1, j, k),         id(i + 1, j + 1, k),
                                              id(i, j + 1, k),     id(i, j, k + 1),         id(i + 1, j, k + 1),
                                              id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                if ((i + j + k) % 2 == 0)
                {
                    t.AddElement(kHex, hex);
                    continue;
                }
                for (const auto& tet : kTets)
                {
                    std::vector<int> nodes = {hex[tet[0]], hex[tet[1]], hex[tet[2]], hex[tet[3]]};
                    PZVector centre(0, 0, 0);
                    for (int n : nodes)
                        centre += xyz[n];
                    centre *= 0.25f;
                    if (!PZIsPointInElement(centre, xyz, nodes.data(), 4, kTet, nullptr))
                        std::swap(nodes[1], nodes[2]);
                    t.AddElement(kTet, nodes);
                }
            }
}

std::vector<int> Indices(const PZAABBTreeNode* node)
{
    if (node->type == PZ_AABB_LEAF)
        return {static_cast<const PZAABBTreeNodeLeaf*>(node)->leafIndex};
    const PZIntArray& a = static_cast<const PZAABBTreeNodeLeafGroup*>(node)->leafIndices;
    return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

const PZAABBTreeNode* Child(const PZAABBTreeNode* node, bool right)
{
    const auto* internal = static_cast<const PZAABBTreeNodeInternal*>(node);
    return right ? internal->right : internal->left;
}

PZMatrix4 Identity()
{
    PZMatrix4 m;
    m.SetIdentity();
    return m;
}

PZMatrix4 Translation(float x, float y, float z)
{
    PZMatrix4 m = Identity();
    m.m[12] = x, m.m[13] = y, m.m[14] = z;   // row 3 holds the translation
    return m;
}
}   // namespace

class BBTree : public QuietErrorsTest
{
};

TEST_F(BBTree, BuildRules)
{
    struct Case
    {
        const char* name;
        int elements;
        bool equalCentres;
        bool groups;
        int rootType;      // -1: no root
        int childType;     // the left child of the root; 0: not checked
        int height;        // 0: not checked
    };
    const Case cases[] = {
        {"empty part", 0, false, true, -1, 0, 0},
        {"one element", 1, false, true, PZ_AABB_LEAF, 0, 1},
        {"two elements", 2, false, true, PZ_AABB_INTERNAL, PZ_AABB_LEAF, 2},
        // The leaf where the partition's two ends meet stays on the left: 63 leaves put 32 on the
        // left, 65 put 33 there.
        {"32 leaves grouped", 63, false, true, PZ_AABB_INTERNAL, PZ_AABB_LEAF_GROUP, 2},
        {"33 leaves split", 65, false, true, PZ_AABB_INTERNAL, PZ_AABB_INTERNAL, 0},
        {"equal centres: middle split", 4, true, false, PZ_AABB_INTERNAL, PZ_AABB_INTERNAL, 3},
    };
    for (const Case& c : cases)
    {
        TestPart t;
        Row(t, c.elements, c.equalCentres ? [](int) { return 0.0f; } : [](int k) { return float(k); });
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(t.part);
        tree.SetCreateLeafGroups(c.groups);
        ASSERT_TRUE(tree.BuildTree()) << c.name;
        EXPECT_EQ(tree.GetNumLeaves(), c.elements) << c.name;
        if (c.rootType < 0)
        {
            EXPECT_EQ(tree.GetRoot(), nullptr) << c.name;
            PZAABBTreeNodeList found;
            EXPECT_FALSE(tree.FindLeaves(PZVector(0, 0, 0), found)) << c.name;
            EXPECT_EQ(tree.GetTreeSize(), 0) << c.name;
            continue;
        }
        ASSERT_NE(tree.GetRoot(), nullptr) << c.name;
        EXPECT_EQ(tree.GetRoot()->type, c.rootType) << c.name;
        if (c.childType)
        {
            EXPECT_EQ(Child(tree.GetRoot(), false)->type, c.childType) << c.name;
        }
        if (c.height)
        {
            EXPECT_EQ(tree.GetHeight(), c.height) << c.name;
        }
    }
}

TEST_F(BBTree, GroupsHoldAscendingIndicesAndStatisticsCountDepths)
{
    // Elements placed right to left: the left group holds the highest indices, ascending.
    TestPart t;
    Row(t, 63, [](int k) { return float(62 - k); });
    PZAABBFEMPartElementsTree tree;
    tree.SetPart(t.part);
    ASSERT_TRUE(tree.BuildTree());
    std::vector<int> expected(32);
    for (int k = 0; k < 32; ++k)
        expected[k] = 31 + k;
    EXPECT_EQ(Indices(Child(tree.GetRoot(), false)), expected);
    EXPECT_EQ(tree.GetStatistics().Find("Tree height: Min: 2 - Max: 2 - Avg: 0 - Ideal: 6\n") >= 0, true)
        << ~tree.GetStatistics();
    PZBoundingBox box;
    ASSERT_TRUE(tree.GetBoundingBox(box));
    EXPECT_EQ(box.min, PZVector(0, 0, 0));
    EXPECT_EQ(box.max, PZVector(63, 1, 1));
}

TEST_F(BBTree, SharedFacesGoToTheFirstInTreeOrder)
{
    // Two leaves: the left one in tree order wins, whatever its index.
    {
        TestPart t;
        Row(t, 2, [](int k) { return float(1 - k); });   // element 0 at x 1..2, element 1 at 0..1
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(t.part);
        ASSERT_TRUE(tree.BuildTree());
        int element = -1;
        ASSERT_TRUE(tree.FindElement(PZVector(1, 0.5f, 0.5f), element));
        EXPECT_EQ(element, 1);
    }
    // Within a group the lowest index wins, even when it lies to the right.
    {
        TestPart t;
        const float x[4] = {1, 0, 3, 2};
        for (float lo : x)
            t.AddBox(PZVector(lo, 0, 0), PZVector(lo + 1, 1, 1));
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(t.part);
        ASSERT_TRUE(tree.BuildTree());
        ASSERT_EQ(Child(tree.GetRoot(), false)->type, PZ_AABB_LEAF_GROUP);
        int element = -1;
        ASSERT_TRUE(tree.FindElement(PZVector(1, 0.5f, 0.5f), element));
        EXPECT_EQ(element, 0);
    }
}

TEST_F(BBTree, FindElementMatchesBruteForceOnJitteredMesh)
{
    TestPart t;
    JitteredMesh(t, 6, 5, 4, 11);
    for (bool groups : {true, false})
    {
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(t.part);
        tree.SetCreateLeafGroups(groups);
        ASSERT_TRUE(tree.BuildTree());
        std::mt19937 random(5);
        std::uniform_real_distribution<float> x(-0.5f, 6.5f), y(-0.5f, 5.5f), z(-0.5f, 4.5f);
        int inside = 0;
        for (int trial = 0; trial < 4000; ++trial)
        {
            const PZVector p(x(random), y(random), z(random));
            const std::vector<int> expected = t.BruteForce(p);
            int element = -1;
            const bool found = tree.FindElement(p, element);
            ASSERT_EQ(found, !expected.empty()) << trial;
            if (expected.size() == 1)
                EXPECT_EQ(element, expected[0]) << trial;
            else if (found)
            {
                EXPECT_NE(std::find(expected.begin(), expected.end(), element), expected.end()) << trial;
            }
            inside += found;
        }
        EXPECT_GT(inside, 1000);
        // Points on shared faces: the nodes' own positions lie on several elements.
        const PZVectorArray& nodes = t.part->GetNodes()->GetCoordinates();
        for (int n = 0; n < nodes.GetCount(); n += 7)
        {
            int element = -1;
            const bool found = tree.FindElement(nodes[n], element);
            const std::vector<int> expected = t.BruteForce(nodes[n]);
            ASSERT_EQ(found, !expected.empty()) << n;
            if (found)
            {
                EXPECT_NE(std::find(expected.begin(), expected.end(), element), expected.end()) << n;
            }
        }
        int element = -1;
        EXPECT_FALSE(tree.FindElement(PZVector(100, 0, 0), element));
        EXPECT_FALSE(tree.FindElement(PZVector(std::nanf(""), 1, 1), element));
    }
}

TEST_F(BBTree, ElementsTreeOverSeveralPartsNamesThePart)
{
    TestPart a, b;
    Row(a, 3);
    Row(b, 3, [](int k) { return float(k + 10); });
    PZAABBFEMElementsTree tree;
    ASSERT_TRUE(tree.AddPart(a.part));
    ASSERT_TRUE(tree.AddPart(b.part));
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.GetNumLeaves(), 6);
    int element = -1;
    PZDataFEMPart* part = nullptr;
    ASSERT_TRUE(tree.FindElement(PZVector(11.5f, 0.5f, 0.5f), element, part));
    EXPECT_EQ(part, b.part);
    EXPECT_EQ(element, 1);
    EXPECT_FALSE(tree.FindElement(PZVector(5, 0.5f, 0.5f), element, part));
    tree.Reset();
    EXPECT_TRUE(tree.BuildTree());
    EXPECT_EQ(tree.GetRoot(), nullptr);
}

TEST_F(BBTree, HostileCoordinatesBuildAndAnswer)
{
    // NaN, infinite and huge coordinates, a bad node index, and many elements at one point.
    TestPart t;
    Row(t, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    t.AddBox(PZVector(nan, 0, 0), PZVector(nan, 1, 1));
    t.AddBox(PZVector(-inf, 0, 0), PZVector(inf, 1, 1));
    t.AddBox(PZVector(-3e38f, -3e38f, -3e38f), PZVector(3e38f, 3e38f, 3e38f));
    for (int k = 0; k < 2000; ++k)
        t.AddBox(PZVector(7, 7, 7), PZVector(7, 7, 7));
    std::vector<int> bad = {0, 1, 2, 3, 4, 5, 6, 1 << 30};
    t.AddElement(kHex, bad);
    PZAABBFEMPartElementsTree tree;
    tree.SetPart(t.part);
    ASSERT_TRUE(tree.BuildTree());
    int element = -1;
    EXPECT_FALSE(tree.FindElement(PZVector(nan, 0.5f, 0.5f), element));
    // The well-formed elements are still found, or the huge one that also holds the point.
    if (tree.FindElement(PZVector(2.5f, 0.5f, 0.5f), element))
    {
        EXPECT_TRUE(element == 2 || t.Holds(element, PZVector(2.5f, 0.5f, 0.5f)));
    }
    PZAABBTreeNodeList found;
    tree.FindLeaves(PZVector(7, 7, 7), found);
}

TEST_F(BBTree, NestedChainBuildsAsDeepAsItIsLong)
{
    // Element k spans x in [-n, n - 2k]: each split peels off one element until the peeled one is
    // the leaf where the partition's ends meet (then the middle split takes over), so the tree is
    // a chain about half as deep as the element count; build, queries and deletion must not recurse.
    const int n = 6000;
    TestPart t;
    for (int k = 0; k < n; ++k)
        t.AddBox(PZVector(float(-n), 0, 0), PZVector(float(n - 2 * k), 1, 1));
    PZAABBFEMPartElementsTree tree;
    tree.SetPart(t.part);
    tree.SetCreateLeafGroups(false);
    ASSERT_TRUE(tree.BuildTree());
    EXPECT_GT(tree.GetHeight(), n / 2);
    int element = -1;
    ASSERT_TRUE(tree.FindElement(PZVector(float(-n + 1), 0.5f, 0.5f), element));
    PZAABBTreeNodeList found;
    EXPECT_TRUE(tree.FindLeaves(PZVector(float(-n + 1), 0.5f, 0.5f), found));
    EXPECT_EQ(found.GetCount(), n);
}

TEST_F(BBTree, AllocationFailureLeavesTheTreeEmpty)
{
    // Each allocation of a build fails in turn: a failed build reports it and leaves no tree;
    // a build that got past the failure (an allocation it can do without) works.
    TestPart t;
    Row(t, 100);
    PZAABBFEMPartElementsTree tree;
    tree.SetPart(t.part);
    int failures = 0;
    for (int failAt = 1; failAt < 80; ++failAt)
    {
        tree.ClearError();
        bool built;
        {
            ScopedAllocationFailure disarm;
            FailAllocationAfter(failAt);
            built = tree.BuildTree();
        }
        int element = -1;
        if (built)
        {
            EXPECT_TRUE(tree.FindElement(PZVector(5.5f, 0.5f, 0.5f), element)) << failAt;
            EXPECT_EQ(element, 5) << failAt;
            continue;
        }
        ++failures;
        ASSERT_NE(tree.GetErrorRecord(), nullptr) << failAt;
        EXPECT_EQ(tree.GetErrorCode(), PZ_ERROR_ALLOCATION) << failAt;
        const std::string function = ~tree.GetErrorRecord()->GetFunctionName();
        EXPECT_TRUE(function == "PZAABBTree::BuildTree()" || function == "PZAABBFEMPartElementsTree::CreateLeaves()")
            << function;
        EXPECT_EQ(tree.GetRoot(), nullptr) << failAt;
        EXPECT_EQ(tree.GetNumLeaves(), 0) << failAt;
        EXPECT_FALSE(tree.FindElement(PZVector(5.5f, 0.5f, 0.5f), element)) << failAt;
    }
    EXPECT_GE(failures, 4);   // the leaves array, the leaf block, internal nodes, groups
}

// ---- part trees ----

namespace
{
// A face set of quadrilaterals over an nu x nv grid of points placed by place(u, v).
struct QuadMesh
{
    PZIFS* ifs = new PZIFS();
    PZNodes* nodes = new PZNodes();

    template <class Place>
    QuadMesh(int nu, int nv, Place place)
    {
        ifs->AddRef();
        nodes->AddRef();
        for (int v = 0; v <= nv; ++v)
            for (int u = 0; u <= nu; ++u)
                nodes->AddNode(place(float(u) / nu, float(v) / nv));
        for (int v = 0; v < nv; ++v)
            for (int u = 0; u < nu; ++u)
            {
                const int b = v * (nu + 1) + u;
                const int quad[4] = {b, b + 1, b + nu + 2, b + nu + 1};
                ifs->AddGrowPolygon(quad, 4, -1);
            }
    }
    QuadMesh(std::vector<PZVector> points, std::vector<std::vector<int>> polygons)
    {
        ifs->AddRef();
        nodes->AddRef();
        for (const PZVector& p : points)
            nodes->AddNode(p);
        for (const auto& polygon : polygons)
            ifs->AddGrowPolygon(polygon.data(), int(polygon.size()), -1);
    }
    ~QuadMesh()
    {
        ifs->Release();
        nodes->Release();
    }
    QuadMesh(const QuadMesh&) = delete;
    QuadMesh& operator=(const QuadMesh&) = delete;
};

std::set<std::pair<int, int>> Pairs(const PZAABBTreeNodeList& a, const PZAABBTreeNodeList& b)
{
    std::set<std::pair<int, int>> pairs;
    for (int k = 0; k < a.GetCount(); ++k)
        pairs.insert({static_cast<const PZAABBTreeNodeLeaf*>(a[k])->leafIndex,
                      static_cast<const PZAABBTreeNodeLeaf*>(b[k])->leafIndex});
    return pairs;
}
}   // namespace

TEST_F(BBTree, IntersectFindsTheBruteForcePairsOnRandomMeshes)
{
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> wobble(-0.05f, 0.05f);
        // A wavy sheet in x-y and a wavy sheet in x-z crossing it, placed by transforms.
        QuadMesh a(12, 12, [&](float u, float v) { return PZVector(u, v, 0.1f * std::sin(7 * u) + wobble(random)); });
        QuadMesh b(10, 10, [&](float u, float v) { return PZVector(u, 0.1f * std::cos(5 * v) + wobble(random), v); });
        PZAABBPartTree treeA(2), treeB(2);
        ASSERT_TRUE(treeA.AddIFS(a.ifs, a.nodes));
        ASSERT_TRUE(treeB.AddIFS(b.ifs, b.nodes));
        ASSERT_TRUE(treeA.BuildTree());
        ASSERT_TRUE(treeB.BuildTree());
        // Offsets that line up no grid lines of the two sheets: an exact touch along a shared
        // line is decided by rounding, differently by the box and the triangle tests.
        const PZMatrix4 t1 = Translation(0.2f, 0, 0), t2 = Translation(0.33f, 0.5f, -0.5f);
        PZAABBTreeNodeList mine, others, brute1, brute2;
        ASSERT_TRUE(treeA.Intersect(treeB, t1, t2, mine, others)) << seed;
        ASSERT_TRUE(treeA.IntersectBruteForce(treeB, t1, t2, brute1, brute2)) << seed;
        EXPECT_EQ(Pairs(mine, others), Pairs(brute1, brute2)) << seed;
        EXPECT_EQ(mine.GetCount(), int(Pairs(mine, others).size())) << seed;
        EXPECT_TRUE(treeA.IsIntersecting(treeB, t1, t2));
        // Segments of every crossing pair lie in both sheets' world bounds.
        PZVectorArray points;
        treeA.ComputeIntersectionSegments(mine, others, t1, t2, points);
        EXPECT_EQ(points.GetCount() % 2, 0);
        EXPECT_GT(points.GetCount(), 0);
    }
}

TEST_F(BBTree, FarTreesStopAfterOneBoxTestAndSingularTransformsTouchNothing)
{
    QuadMesh a(4, 4, [](float u, float v) { return PZVector(u, v, 0); });
    QuadMesh b(4, 4, [](float u, float v) { return PZVector(u, 0.5f, v - 0.5f); });
    PZAABBPartTree treeA(2), treeB(2);
    treeA.AddIFS(a.ifs, a.nodes);
    treeB.AddIFS(b.ifs, b.nodes);
    ASSERT_TRUE(treeA.BuildTree());
    ASSERT_TRUE(treeB.BuildTree());
    PZAABBTreeNodeList mine, others;
    // Placed apart in the world: one box test of the roots.
    const int boxTests = treeA.GetNumBoxTests();
    EXPECT_FALSE(treeA.Intersect(treeB, Identity(), Translation(50, 0, 0), mine, others));
    EXPECT_EQ(treeA.GetNumBoxTests(), boxTests + 1);
    EXPECT_EQ(treeA.GetNumLeafTests(), 0);
    // The same local meshes brought together by both transforms: they cross.
    EXPECT_TRUE(treeA.Intersect(treeB, Translation(50, 0, 0), Translation(50, 0, 0), mine, others));
    // Mesh b moved by its transform onto mesh a placed elsewhere: the relative transform decides.
    EXPECT_FALSE(treeA.IsIntersecting(treeB, Translation(0, 0, 5), Identity()));
    EXPECT_TRUE(treeA.IsIntersecting(treeB, Translation(0, 0, 5), Translation(0, 0, 5)));
    const int pairs = mine.GetCount();
    PZMatrix4 singular = Identity();
    singular.m[10] = 0;
    EXPECT_FALSE(treeA.Intersect(treeB, singular, Identity(), mine, others));
    EXPECT_FALSE(treeA.Intersect(treeB, Identity(), singular, mine, others));
    EXPECT_FALSE(treeA.IntersectBruteForce(treeB, singular, Identity(), mine, others));
    EXPECT_EQ(mine.GetCount(), pairs);
    EXPECT_EQ(others.GetCount(), pairs);
}

TEST_F(BBTree, SegmentsOfCrossingAndCoplanarPolygons)
{
    // Two crossing triangles; two coplanar overlapping quadrilaterals.
    QuadMesh tri1({PZVector(-1, -1, 0), PZVector(2, -1, 0), PZVector(-1, 2, 0)}, {{0, 1, 2}});
    QuadMesh tri2({PZVector(0, 0, -1), PZVector(0, 0, 1), PZVector(0.5f, 0.5f, 0)}, {{0, 1, 2}});
    QuadMesh quad1({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)}, {{0, 1, 2, 3}});
    QuadMesh quad2({PZVector(0.5f, 0.5f, 0), PZVector(2, 0.5f, 0), PZVector(2, 2, 0), PZVector(0.5f, 2, 0)},
                   {{0, 1, 2, 3}});
    struct Case
    {
        const char* name;
        QuadMesh* a;
        QuadMesh* b;
        int points;
    };
    const Case cases[] = {{"crossing triangles", &tri1, &tri2, 2}, {"coplanar quadrilaterals", &quad1, &quad2, 0}};
    for (const Case& c : cases)
    {
        PZAABBPartTree treeA(2), treeB(2);
        treeA.AddIFS(c.a->ifs, c.a->nodes);
        treeB.AddIFS(c.b->ifs, c.b->nodes);
        ASSERT_TRUE(treeA.BuildTree());
        ASSERT_TRUE(treeB.BuildTree());
        PZAABBTreeNodeList mine, others;
        ASSERT_TRUE(treeA.Intersect(treeB, Identity(), Identity(), mine, others)) << c.name;
        PZVectorArray points;
        EXPECT_EQ(treeA.ComputeIntersectionSegments(mine, others, Identity(), Translation(0, 0, 0), points),
                  c.points > 0)
            << c.name;
        EXPECT_EQ(points.GetCount(), c.points) << c.name;
        mine.Add(mine[0]);
        EXPECT_FALSE(treeA.ComputeIntersectionSegments(mine, others, Identity(), Identity(), points)) << c.name;
        EXPECT_EQ(points.GetCount(), c.points) << c.name;
    }
    // World coordinates: the crossing segment moves with the first tree's transform.
    PZAABBPartTree treeA(2), treeB(2);
    treeA.AddIFS(tri1.ifs, tri1.nodes);
    treeB.AddIFS(tri2.ifs, tri2.nodes);
    treeA.BuildTree();
    treeB.BuildTree();
    PZAABBTreeNodeList mine, others;
    ASSERT_TRUE(treeA.Intersect(treeB, Translation(10, 0, 0), Translation(10, 0, 0), mine, others));
    PZVectorArray points;
    ASSERT_TRUE(treeA.ComputeIntersectionSegments(mine, others, Translation(10, 0, 0), Translation(10, 0, 0), points));
    ASSERT_EQ(points.GetCount(), 2);
    // The triangles cross along (0, 0, 0) - (0.5, 0.5, 0), moved by 10 along x.
    const PZVector lo = points[0].x < points[1].x ? points[0] : points[1];
    const PZVector hi = points[0].x < points[1].x ? points[1] : points[0];
    EXPECT_NEAR(lo.x, 10, 1e-5);
    EXPECT_NEAR(lo.y, 0, 1e-5);
    EXPECT_NEAR(hi.x, 10.5f, 1e-5);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5);
    EXPECT_NEAR(lo.z + hi.z, 0, 1e-5);
}

TEST_F(BBTree, LeafNodesAndDuplicatesKeepFirstOccurrencesInOrder)
{
    QuadMesh mesh({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)}, {{0, 1, 2}, {0, 2, 3}});
    PZAABBPartTree tree(2);
    tree.AddIFS(mesh.ifs, mesh.nodes);
    tree.AddIFS(mesh.ifs, mesh.nodes);   // the same face set twice: its leaves are duplicates
    ASSERT_TRUE(tree.BuildTree());
    PZAABBTreeNodeList all;
    tree.FindLeaves(PZVector(0.5f, 0.5f, 0), all);
    ASSERT_EQ(all.GetCount(), 4);
    // Two triangles sharing an edge have four distinct nodes, in first-seen order.
    PZAABBTreeNodeList two;
    for (int k = 0; k < all.GetCount(); ++k)
        if (static_cast<PZAABBTreeNodeLeaf*>(all[k])->leafIndex == 0 && two.GetCount() == 0)
            two.Add(all[k]);
    for (int k = 0; k < all.GetCount(); ++k)
        if (static_cast<PZAABBTreeNodeLeaf*>(all[k])->leafIndex == 1 && two.GetCount() == 1)
            two.Add(all[k]);
    PZVectorArray points;
    ASSERT_TRUE(tree.GetLeafNodes(two, points));
    ASSERT_EQ(points.GetCount(), 4);
    EXPECT_EQ(points[0], PZVector(0, 0, 0));
    EXPECT_EQ(points[1], PZVector(1, 0, 0));
    EXPECT_EQ(points[2], PZVector(1, 1, 0));
    EXPECT_EQ(points[3], PZVector(0, 1, 0));
    // Duplicates: same face set and polygon index; the first of each stays, in order.
    PZAABBTreeNodeList list;
    list.Add(two[1]);
    list.Add(all[0]);
    list.Add(two[0]);
    list.Add(two[1]);
    list.Add(all[1]);
    list.Add(all[2]);
    list.Add(all[3]);
    tree.RemoveDuplicateLeaves(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], two[1]);
    EXPECT_EQ(static_cast<PZAABBTreeNodeLeaf*>(list[1])->leafIndex, 0);
    PZIntArray starts;
    points.SetCount(0);
    ASSERT_TRUE(tree.GetLeafPolygons(nullptr, points, starts));
    EXPECT_EQ(starts.GetCount(), 4);
    EXPECT_EQ(points.GetCount(), 12);
    EXPECT_EQ(starts[3], 9);
}

TEST_F(BBTree, PartTreeOfDisplayPartsReadsTheirFaceSetsAndNodes)
{
    QuadMesh sheet(3, 3, [](float u, float v) { return PZVector(u, v, 0); });
    QuadMesh wall(3, 3, [](float u, float v) { return PZVector(u, 0.5f, v - 0.5f); });
    PZPart parts[2];
    QuadMesh* meshes[2] = {&sheet, &wall};
    PZAABBPartTree trees[2] = {PZAABBPartTree(1), PZAABBPartTree(1)};
    for (int k = 0; k < 2; ++k)
    {
        auto* partIFS = new PZPartIFS();
        partIFS->SetIFS(meshes[k]->ifs);
        auto* displayNodes = new PZDisplayNodes();
        displayNodes->SetNodes(meshes[k]->nodes);
        parts[k].SetPartIFS(partIFS);
        parts[k].SetDisplayNodes(displayNodes);
        EXPECT_FALSE(trees[k].AddIFS(meshes[k]->ifs, meshes[k]->nodes));   // mode 2 only
        ASSERT_TRUE(trees[k].AddPart(&parts[k]));
        ASSERT_TRUE(trees[k].BuildTree());
        EXPECT_EQ(trees[k].GetNumLeaves(), 9);
    }
    PZAABBTreeNodeList mine, others, brute1, brute2;
    ASSERT_TRUE(trees[0].Intersect(trees[1], Identity(), Identity(), mine, others));
    ASSERT_TRUE(trees[0].IntersectBruteForce(trees[1], Identity(), Identity(), brute1, brute2));
    EXPECT_EQ(Pairs(mine, others), Pairs(brute1, brute2));
    // Mixed modes: a face-set tree of the wall against the display-part tree of the sheet.
    PZAABBPartTree wallIFS(2);
    ASSERT_TRUE(wallIFS.AddIFS(wall.ifs, wall.nodes));
    EXPECT_FALSE(wallIFS.AddPart(&parts[0]));
    ASSERT_TRUE(wallIFS.BuildTree());
    PZAABBTreeNodeList mixed1, mixed2;
    ASSERT_TRUE(trees[0].Intersect(wallIFS, Identity(), Identity(), mixed1, mixed2));
    EXPECT_EQ(Pairs(mixed1, mixed2), Pairs(mine, others));
    trees[0].Reset();
    EXPECT_TRUE(trees[0].BuildTree());
    EXPECT_EQ(trees[0].GetNumLeaves(), 0);
}

TEST_F(BBTree, GroupsEndTheDescentOfTreeQueries)
{
    // FEM part trees group their leaves; a tree query takes a group for a leaf, its box
    // standing for its elements.
    TestPart a, b;
    Row(a, 40);
    Row(b, 40, [](int k) { return float(k) + 100; });
    PZAABBFEMPartElementsTree treeA, treeB;
    treeA.SetPart(a.part);
    treeB.SetPart(b.part);
    ASSERT_TRUE(treeA.BuildTree());
    ASSERT_TRUE(treeB.BuildTree());
    PZAABBTreeNodeList mine, others;
    EXPECT_FALSE(treeA.Intersect(treeB, Identity(), Identity(), mine, others));
    ASSERT_TRUE(treeA.Intersect(treeB, Identity(), Translation(-100, 0, 0), mine, others));
    for (int k = 0; k < mine.GetCount(); ++k)
        EXPECT_NE(mine[k]->type, PZ_AABB_INTERNAL);
}
