#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <vector>

namespace
{
class PartTypes : public QuietErrorsTest
{
};

const float kDegree = 3.14159265f / 180.0f;

// A part face set of the given polygons (element i + 100 for polygon i unless given), with
// display nodes at the points and polygon normals computed from them.
struct Part
{
    PZPartIFS ifs;
    PZDisplayNodes* display;

    Part(const std::vector<PZVector>& points, const std::vector<std::vector<int>>& polygons,
         std::vector<int> elements = {}, std::vector<int> faces = {})
        : display(MakeDisplayNodes(points))
    {
        AddAll(ifs, polygons, elements, faces);
        if (!points.empty())
            ifs.ComputeNormals(display, false, nullptr, 1.0f);
    }
    Part(const Part&) = delete;
    ~Part() { PZRefCountClass::Release(display); }

    const PZNormals* Normals() const { return display->GetPolygonNormals(); }
    std::vector<int> Types() const
    {
        const PZubyte* types = ifs.GetEdgeTypes();
        return types ? std::vector<int>(types, types + ifs.GetNumEdgeTypes()) : std::vector<int>{};
    }
};

// Triangle A (0, 1, 2) in z = 0 (normal +z) and triangle B on the other side of edge 0-1,
// hanging down (normal -y) and running along that edge the other way (or the same way).
std::vector<PZVector> FoldPoints() { return {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, 0, -1}}; }
std::vector<std::vector<int>> Opposite() { return {{0, 1, 2}, {1, 0, 3}}; }
std::vector<std::vector<int>> SameWay() { return {{0, 1, 2}, {0, 1, 3}}; }

// Two quads side by side in z = 0, sharing edge 1-4.
std::vector<PZVector> StripPoints() { return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}; }
std::vector<std::vector<int>> Strip(int base = 0)
{
    return {{base + 0, base + 1, base + 4, base + 3}, {base + 1, base + 2, base + 5, base + 4}};
}

// The entries of the shared edge in A (position 0) and B (position 3), sorted.
std::vector<int> SharedPair(const std::vector<int>& types)
{
    std::vector<int> pair = {types[0], types[3]};
    std::sort(pair.begin(), pair.end());
    return pair;
}
} // namespace

TEST_F(PartTypes, SharedEdgesAreDrawnOnceAndFeaturesByAngle)
{
    struct Case
    {
        const char* what;
        float featureAngle;
        std::vector<int> faces;
        std::vector<int> elements;
        std::vector<int> shared;
        int outer;
    } cases[] = {
        {"fold above the feature angle", 60 * kDegree, {}, {}, {0, 3}, 3},
        {"fold below the feature angle", 100 * kDegree, {}, {}, {0, 1}, 3},
        {"one element face", 60 * kDegree, {2, 2}, {7, 7}, {0, 0}, 3},
        {"two faces of one element", 60 * kDegree, {2, 3}, {7, 7}, {0, 3}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Part part(FoldPoints(), Opposite(), c.elements, c.faces);
        ASSERT_TRUE(part.ifs.ComputeEdgeTypes(part.Normals(), c.featureAngle, nullptr, 0));
        const std::vector<int> types = part.Types();
        ASSERT_EQ(types.size(), 6u);
        EXPECT_EQ(SharedPair(types), c.shared);
        for (int outer : {1, 2, 4, 5})
            EXPECT_EQ(types[size_t(outer)], c.outer) << outer;
    }
}

TEST_F(PartTypes, MeshLinesWithoutNormalsHiddenPolygonsAndRepeatedEdges)
{
    // Without normals: every edge a mesh line once, the shared one on one side only.
    for (int base : {0, 2000000000})
    {
        SCOPED_TRACE(base);   // node indices far past where a signed key would overflow
        Part part({}, Strip(base));
        ASSERT_TRUE(part.ifs.ComputeEdgeTypes(nullptr, 60 * kDegree, nullptr, 0));
        std::vector<int> types = part.Types();
        const int shared = types[1] + types[7];
        EXPECT_EQ(shared, 1);
        types[1] = types[7] = 1;
        EXPECT_EQ(types, std::vector<int>(8, 1));
    }

    // A hidden polygon contributes nothing; its neighbour's edge becomes a boundary.
    Part strip(StripPoints(), Strip());
    const PZubyte flags[2] = {0x4, 0x1};
    ASSERT_TRUE(strip.ifs.ComputeEdgeTypes(strip.Normals(), 60 * kDegree, flags, 0x1));
    EXPECT_EQ(strip.Types(), (std::vector<int>{3, 3, 3, 3, 0, 0, 0, 0}));
    const PZubyte allHidden[2] = {1, 1};
    EXPECT_FALSE(strip.ifs.ComputeEdgeTypes(strip.Normals(), 60 * kDegree, allHidden, 0x1));
    EXPECT_EQ(strip.ifs.GetEdgeTypes(), nullptr);

    // The same node pair twice in one polygon is drawn once.
    Part repeated({}, {{0, 1, 0, 2}});
    ASSERT_TRUE(repeated.ifs.ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
    const std::vector<int> types = repeated.Types();
    EXPECT_EQ(types[0] + types[1], 1);

    // Points only: nothing to classify, no edge types. A line: mesh and feature line.
    Part points({}, {{0}, {1}, {2}});
    points.ifs.ComputeUniformNodeCount();
    EXPECT_TRUE(points.ifs.ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
    EXPECT_EQ(points.ifs.GetEdgeTypes(), nullptr);
    Part line({}, {{0, 1}, {1, 2, 3}});
    ASSERT_TRUE(line.ifs.ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
    EXPECT_EQ(line.Types()[0], 3);
    EXPECT_EQ(line.Types()[1], 0);

    // Polygon normals that do not cover every polygon are refused.
    Part fold(FoldPoints(), Opposite());
    PZNormals tooFew;
    tooFew.SetNumNormals(1);
    EXPECT_FALSE(fold.ifs.ComputeEdgeTypes(&tooFew, 1.0f, nullptr, 0));
}

TEST_F(PartTypes, DetailedClassificationMarksFreeMultipleAndConflictingEdges)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> polygons;
        std::vector<int> types;
    } cases[] = {
        {"opposite directions", Opposite(), {0, 7, 7, 3, 7, 7}},
        {"same direction", SameWay(), {16, 7, 7, 19, 7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Part part(FoldPoints(), c.polygons);
        ASSERT_TRUE(part.ifs.NEW_ComputeEdgeTypes(part.Normals(), 60 * kDegree, nullptr, 0));
        EXPECT_EQ(part.Types(), c.types);
    }

    // Three quads of three elements on one edge 0-1: one entry 25, the other two 24.
    Part fan({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, -1, 0}, {1, -1, 0}},
             {{0, 1, 3, 2}, {1, 0, 4, 5}, {0, 1, 7, 6}});
    ASSERT_TRUE(fan.ifs.NEW_ComputeEdgeTypes(fan.Normals(), 60 * kDegree, nullptr, 0));
    std::vector<int> onEdge = {fan.Types()[0], fan.Types()[4], fan.Types()[8]};
    std::sort(onEdge.begin(), onEdge.end());
    EXPECT_EQ(onEdge, (std::vector<int>{24, 24, 25}));

    Part line({}, {{0, 1}});
    ASSERT_TRUE(line.ifs.NEW_ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
    EXPECT_EQ(line.Types(), (std::vector<int>{3, 3}));
    Part points({}, {{0}, {1}});
    ASSERT_TRUE(points.ifs.NEW_ComputeEdgeTypes(nullptr, 1.0f, nullptr, 0));
    EXPECT_EQ(points.Types(), (std::vector<int>{0, 0}));

    // Feature lines alone, as node pairs.
    Part fold(FoldPoints(), Opposite());
    ASSERT_TRUE(fold.ifs.NEW_ComputeEdgeTypes(nullptr, 60 * kDegree, nullptr, 0));
    PZIntArray edges;
    ASSERT_TRUE(fold.ifs.GetEdges(edges, 2));
    EXPECT_EQ(edges.GetCount(), 0);   // no normals, no features
    ASSERT_TRUE(fold.ifs.NEW_ComputeEdgeTypes(fold.Normals(), 60 * kDegree, nullptr, 0));
    ASSERT_TRUE(fold.ifs.GetEdges(edges, 2));
    EXPECT_EQ(edges.GetCount(), 10);
    EXPECT_EQ(edges[4], 1);   // B's shared entry, drawn from node 1 to node 0
    EXPECT_EQ(edges[5], 0);
}

TEST_F(PartTypes, UpdateComputesNodeAndEdgeTypesOnce)
{
    Part part({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {1, 1, 0}}, {{0, 1, 2}, {1, 4, 2}});
    EXPECT_TRUE(part.ifs.AreTypesOutOfDate());
    ASSERT_TRUE(part.ifs.UpdateTypes(part.display, 1.047196f, nullptr, 0));
    EXPECT_FALSE(part.ifs.AreTypesOutOfDate());
    const PZubyte* nodeTypes = part.ifs.GetNodeTypes();
    ASSERT_NE(nodeTypes, nullptr);
    EXPECT_EQ(std::vector<int>(nodeTypes, nodeTypes + 5), (std::vector<int>{1, 1, 1, 0, 1}));
    ASSERT_NE(part.ifs.GetEdgeTypes(), nullptr);
    EXPECT_EQ(part.ifs.GetUniformNodeCount(), 3);

    // Removing a polygon takes its edge entries along.
    ASSERT_TRUE(part.ifs.RemovePolygon(0));
    EXPECT_EQ(part.ifs.GetNumEdgeTypes(), 3);

    // Node indices past the display nodes: nothing replaced.
    part.display->GetNodes()->SetNumNodes(3);
    EXPECT_FALSE(part.ifs.ComputeNodeTypes(part.display));
    EXPECT_EQ(part.ifs.GetNodeTypes(), nodeTypes);
}

TEST_F(PartTypes, CopiesAppendsAndSerialNumbers)
{
    PZPartIFS first, second;
    EXPECT_EQ(second.GetSerialNumber(), first.GetSerialNumber() + 1);

    Part part({}, Strip());
    PZPartIFS copy(part.ifs);
    const int quad[4] = {9, 8, 7, 6};
    ASSERT_TRUE(copy.AddGrowPolygon(quad, 4, -1));
    EXPECT_EQ(copy.GetNumPolygons(), 3);
    EXPECT_EQ(part.ifs.GetNumPolygons(), 2);

    const int serial = first.GetSerialNumber();
    PZPartIFS empty;
    ASSERT_TRUE(first.AppendPartIFS(empty, 0));
    EXPECT_EQ(first.GetSerialNumber(), serial);
    ASSERT_TRUE(first.AppendPartIFS(part.ifs, 10));
    EXPECT_EQ(first.GetSerialNumber(), serial + 1);
    EXPECT_EQ(first.GetNumPolygons(), 2);
    EXPECT_EQ(first.GetPolygon(1)[0], 11);
    EXPECT_TRUE(first.AreTypesOutOfDate());

    ASSERT_TRUE(copy.RemovePolygons(0, 2));
    EXPECT_EQ(copy.GetNumPolygons(), 1);
    EXPECT_EQ(copy.GetPolygon(0)[0], 9);
}

TEST_F(PartTypes, FailedClassificationLeavesNoEdgeTypes)
{
    int failures = 0;
    for (int failAt = 1; failAt <= 6; ++failAt)
    {
        SCOPED_TRACE(failAt);
        Part part(StripPoints(), Strip());
        bool ok;
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(failAt);
            ok = part.ifs.ComputeEdgeTypes(part.Normals(), 1.0f, nullptr, 0);
        }
        if (!ok)
        {
            ++failures;
            EXPECT_EQ(part.ifs.GetEdgeTypes(), nullptr);
        }
        else
        {
            EXPECT_EQ(part.ifs.GetNumEdgeTypes(), 8);
        }
    }
    EXPECT_GT(failures, 0);
}

namespace
{
// The classification as plainly as it can be written: a chain per bucket (newest first), chains
// of three or more sorted by selection with swaps, runs of one node pair classified by their head.
std::vector<int> ReferenceEdgeTypes(const PZIFS& ifs, const PZNormals* normals, float featureAngle,
                                    const PZubyte* flags, PZubyte mask)
{
    struct Record
    {
        int polygon, element, face, smaller, larger;
    };
    std::vector<Record> records;
    std::vector<int> positions;   // connectivity position of each visible entry
    std::vector<int> types;
    std::vector<bool> hashed;
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        if (flags && (flags[p] & mask))
            continue;
        const int* nodes = ifs.GetPolygon(p);
        const int w = ifs.GetNodeCount(p);
        for (int k = 0; k < w; ++k)
        {
            const int from = nodes[k], to = nodes[(k + 1) % w];
            records.push_back({p, ifs.GetPolygonElementIndex(p), ifs.GetPolygonElementFace(p), std::min(from, to),
                               std::max(from, to)});
            positions.push_back(ifs.GetPolygonOffset(p) + k);
            types.push_back(w == 2 && k == 0 ? 3 : 0);
            hashed.push_back(w != 2 && from != to);
        }
    }
    const int buckets = int(records.size()) / 2;
    std::vector<std::vector<int>> chains(size_t(std::max(buckets, 1)));
    for (size_t c = 0; c < records.size(); ++c)
        if (hashed[c])
        {
            const unsigned key = (unsigned(records[c].larger) * 13u + unsigned(records[c].smaller) * 729u) & 0x7FFFFFFFu;
            auto& chain = chains[key % unsigned(buckets)];
            chain.insert(chain.begin(), int(c));
        }
    const int a = normals ? 3 : 1;
    const int threshold = int(std::cos(double(featureAngle)) * 16384.0 + 0.5);
    const auto samePair = [&](int r, int s) {
        return records[r].smaller == records[s].smaller && records[r].larger == records[s].larger;
    };
    const auto sameFace = [&](int r, int s) {
        return records[r].element == records[s].element && records[r].face == records[s].face;
    };
    const auto product = [&](int r, int s) {
        const PZbyte* u = normals->GetData() + 3 * records[r].polygon;
        const PZbyte* v = normals->GetData() + 3 * records[s].polygon;
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    for (auto& chain : chains)
    {
        const size_t n = chain.size();
        if (n == 1)
            types[size_t(chain[0])] |= a;
        else if (n == 2)
        {
            const int r1 = chain[0], r2 = chain[1];
            if (!samePair(r1, r2))
            {
                types[size_t(r1)] |= a;
                types[size_t(r2)] |= a;
            }
            else if (records[r1].polygon == records[r2].polygon)
                types[size_t(r1)] |= 1;
            else if (!sameFace(r1, r2))
            {
                types[size_t(r1)] |= 1;
                if (normals && product(r1, r2) <= threshold)
                    types[size_t(r1)] |= 2;
            }
        }
        else if (n > 2)
        {
            for (size_t p = 0; p < n; ++p)
            {
                size_t least = p;
                for (size_t q = p + 1; q < n; ++q)
                {
                    const Record &x = records[size_t(chain[q])], &y = records[size_t(chain[least])];
                    if (x.smaller < y.smaller || (x.smaller == y.smaller && x.larger < y.larger))
                        least = q;
                }
                std::swap(chain[p], chain[least]);
            }
            for (size_t start = 0, end; start < n; start = end)
            {
                const int h = chain[start];
                int k = 0, j = 0, i = 0, largest = INT_MIN;
                for (end = start + 1; end < n && samePair(chain[end], h); ++end)
                {
                    const int r = chain[end];
                    (records[r].polygon == records[h].polygon ? k : sameFace(r, h) ? j : i)++;
                    if (normals)
                        largest = std::max(largest, product(chain[end - 1], r));
                }
                if (j > 0)
                    continue;
                if (k > 0)
                    types[size_t(h)] |= 1;
                else if (i > 0)
                    types[size_t(h)] |= normals && largest <= threshold ? 3 : 1;
                else
                    types[size_t(h)] |= a;
            }
        }
    }
    std::vector<int> spread(size_t(ifs.GetNumConnects()), 0);
    for (size_t c = 0; c < records.size(); ++c)
        spread[size_t(positions[c])] = types[c];
    return spread;
}
} // namespace

namespace
{
// An irregular mesh (triangles, quads, a fan of six around node 0, a repeated edge, collapsed
// and line polygons, a point, polygons made from one element face, a fin of three polygons on
// one edge).
struct IrregularMesh
{
    std::vector<PZVector> points;
    std::vector<std::vector<int>> polygons;
    std::vector<int> elements, faces;
    IrregularMesh()
    {
        for (int k = 0; k < 30; ++k)
            points.emplace_back(float(k % 6) + 0.2f * float(k % 4), float(k / 6), 0.6f * std::sin(float(k) * 2.3f));
        polygons = {
        {0, 1, 7, 6},   {1, 2, 8, 7},   {2, 3, 9},    {3, 9, 8},     {8, 9, 15, 14},  {7, 8, 14},    {7, 14, 13},
        {6, 7, 13, 12}, {0, 6, 1},      {1, 6, 7},    {12, 13, 19},  {13, 14, 20, 19}, {14, 15, 21, 20}, {9, 10, 16, 15},
        {10, 11, 17},   {10, 17, 16},   {4, 5, 11, 10}, {3, 4, 10, 9}, {18, 19, 25, 24}, {20, 21, 27, 26},
        {19, 20, 26, 25}, {8, 9, 22},   {21, 22, 28}, {22, 23, 29, 28}, {5, 11, 11, 5}, {24, 25},     {27},
        {26, 27, 28, 28}, {16, 17, 23, 22}, {15, 16, 22, 21}};
        elements.resize(polygons.size());
        faces.assign(polygons.size(), 2);
        for (size_t i = 0; i < polygons.size(); ++i)
            elements[i] = int(i) + 100;
        elements[3] = elements[2];      // two triangles of one element face
        elements[6] = elements[5];
        faces[6] = 3;                   // same element, another face
        elements[15] = elements[14];
    }
};
} // namespace

// The irregular mesh against the plain classification, with and without normals and hidden
// polygons.
TEST_F(PartTypes, IrregularMeshMatchesThePlainClassification)
{
    const IrregularMesh mesh;
    const auto& polygons = mesh.polygons;
    Part part(mesh.points, polygons, mesh.elements, mesh.faces);
    std::vector<PZubyte> flags(polygons.size(), 0);
    flags[4] = flags[17] = 1;
    flags[9] = 2;
    for (float angle : {10.0f * kDegree, 60.0f * kDegree, 150.0f * kDegree})
        for (const PZNormals* normals : {part.Normals(), static_cast<const PZNormals*>(nullptr)})
            for (const PZubyte* f : {static_cast<const PZubyte*>(nullptr), static_cast<const PZubyte*>(flags.data())})
            {
                ASSERT_TRUE(part.ifs.ComputeEdgeTypes(normals, angle, f, 1));
                EXPECT_EQ(part.Types(), ReferenceEdgeTypes(*part.ifs.GetIFS(), normals, angle, f, 1))
                    << "angle " << angle / kDegree << (normals ? ", normals" : "") << (f ? ", flags" : "");
            }
}

// A type update whose inputs are those of the last one keeps the types; every input that
// changes (the polygons shown, the feature angle, the polygon normals, the connectivity edited
// in place, the node count) gives the types a fresh classification gives.
TEST_F(PartTypes, UpdateKeepsTypesOnlyWhileTheirInputsAreUnchanged)
{
    const IrregularMesh mesh;
    Part part(mesh.points, mesh.polygons, mesh.elements, mesh.faces);
    std::vector<PZubyte> flags(mesh.polygons.size(), 0);
    float angle = 60.0f * kDegree;
    const auto update = [&] {
        part.ifs.SetTypesOutOfDate(true);
        return part.ifs.UpdateTypes(part.display, angle, flags.data(), 2);
    };
    ASSERT_TRUE(update());
    const PZubyte* kept = part.ifs.GetEdgeTypes();
    ASSERT_TRUE(update());
    EXPECT_EQ(part.ifs.GetEdgeTypes(), kept) << "unchanged inputs classify again";
    flags[9] = 1;   // a bit outside the mask: nothing shown changes
    ASSERT_TRUE(update());
    EXPECT_EQ(part.ifs.GetEdgeTypes(), kept);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"polygon hidden", [&] { flags[4] = 2; }},
        {"polygon shown again", [&] { flags[4] = 0; }},
        {"polygon normal turned over",
         [&] {
             PZbyte* normal = part.display->GetPolygonNormals()->GetData() + 3 * 7;
             for (int k = 0; k < 3; ++k)
                 normal[k] = PZbyte(-normal[k]);
         }},
        {"feature angle", [&] { angle = 10.0f * kDegree; }},
        {"connectivity in place", [&] { part.ifs.GetConnects()[5] = 0; }},
        {"node count", [&] { part.display->GetNodes()->AddNode(PZVector(9, 9, 9)); }},
    };
    for (const Change& change : changes)
    {
        const std::vector<int> before = part.Types();
        const int nodesBefore = part.ifs.GetNumNodeTypes();
        change.apply();
        ASSERT_TRUE(update()) << change.what;
        EXPECT_EQ(part.Types(), ReferenceEdgeTypes(*part.ifs.GetIFS(), part.Normals(), angle, flags.data(), 2))
            << change.what;
        EXPECT_EQ(part.ifs.GetNumNodeTypes(), part.display->GetNumNodes()) << change.what;
        EXPECT_TRUE(part.Types() != before || part.ifs.GetNumNodeTypes() != nodesBefore)
            << change.what << " changes nothing the test can see";
    }
}
