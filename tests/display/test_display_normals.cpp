#include "API/core/PZOGeometry.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
class DisplayNormals : public QuietErrorsTest
{
};

using Packed = std::array<int, 3>;

Packed Pack(const PZVector& v)
{
    PZbyte bytes[3];
    PZPackNormal(v, bytes);
    return {bytes[0], bytes[1], bytes[2]};
}

Packed Entry(const PZNormals* normals, int i)
{
    const PZbyte* bytes = normals->GetData() + 3 * i;
    return {bytes[0], bytes[1], bytes[2]};
}

// Display nodes over the given points and a face set of the polygons.
struct Mesh
{
    PZDisplayNodes* display;
    PZIFS ifs;

    Mesh(const std::vector<PZVector>& points, const std::vector<std::vector<int>>& polygons)
        : display(MakeDisplayNodes(points))
    {
        AddAll(ifs, polygons);
    }
    Mesh(const Mesh&) = delete;
    ~Mesh() { PZRefCountClass::Release(display); }
};

// Quad 0 lies in z = 0 (normal +z), quad 1 hangs down from the edge y = 0 (normal -y).
Mesh Fold()
{
    return Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, -1}},
                {{0, 1, 2, 3}, {0, 4, 5, 1}});
}
} // namespace

TEST_F(DisplayNormals, FlatMeshHasOneNormalEverywhere)
{
    std::vector<PZVector> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            points.push_back(PZVector(float(i), float(j), 0));
    Mesh mesh(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 3.4028235e38f));
    ASSERT_EQ(mesh.display->GetNumNodeNormals(), 9);
    ASSERT_EQ(mesh.display->GetNumPolygonNormals(), 4);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(Entry(mesh.display->GetNodeNormals(), k), (Packed{0, 0, 127})) << k;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Entry(mesh.display->GetPolygonNormals(), i), (Packed{0, 0, 127})) << i;
}

TEST_F(DisplayNormals, CreaseAngleDecidesWhetherAFoldIsSharp)
{
    const float degree = 3.14159265f / 180.0f;
    struct Case
    {
        float angle;
        bool sharp;
    } cases[] = {{60 * degree, true}, {3.4028235e38f, true}, {100 * degree, false}, {3.1415927f, false}};
    const Packed averaged = Pack(PZVector(0, -0.70710678f, 0.70710678f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Mesh mesh = Fold();
        ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, c.angle));
        const PZNormals* normals = mesh.display->GetNodeNormals();
        for (int shared : {0, 1})
        {
            EXPECT_EQ(normals->IsUndefined(shared), c.sharp);
            if (!c.sharp)
            {
                EXPECT_EQ(Entry(normals, shared), averaged);
            }
        }
        EXPECT_EQ(Entry(normals, 2), (Packed{0, 0, 127}));
        EXPECT_EQ(Entry(normals, 4), (Packed{0, -128, 0}));
        EXPECT_EQ(Entry(mesh.display->GetPolygonNormals(), 1), (Packed{0, -128, 0}));
    }
}

TEST_F(DisplayNormals, DegeneratePolygonsFaceUp)
{
    Mesh mesh({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 0, 0}}, {{0, 1, 2}, {0, 3}});
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 1.0f));
    EXPECT_EQ(Entry(mesh.display->GetPolygonNormals(), 0), (Packed{0, 0, 127}));
    EXPECT_EQ(Entry(mesh.display->GetPolygonNormals(), 1), (Packed{0, 0, 127}));
}

TEST_F(DisplayNormals, SplitElementFaceSharesOneNormal)
{
    PZDataFEMElements elements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZElement element;
    element.Set(9, hex, 8);
    ASSERT_TRUE(elements.AddElement(element));
    ASSERT_TRUE(elements.ComputeNeighbourInformation());
    PZIntArray face;
    ASSERT_TRUE(elements.GetElementSurface(0, 0, face));
    ASSERT_EQ(face.GetCount(), 4);

    // A unit cube with one corner of face 0 pushed out, so its two triangles differ.
    std::vector<PZVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    PZVector& pushed = points[size_t(face[2])];
    pushed += PZVector(0.3f, -0.2f, 0.25f);
    Mesh mesh(points, {});
    ASSERT_TRUE(mesh.ifs.Allocate(2, 6, true, 0, true, false, false));
    const PZubyte first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    ASSERT_TRUE(mesh.ifs.AddElementFacePolygon(face.GetData(), first, 3, 0, 0));
    ASSERT_TRUE(mesh.ifs.AddElementFacePolygon(face.GetData(), second, 3, 0, 0));

    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, &elements, 1.0f));
    const PZNormals* normals = mesh.display->GetPolygonNormals();
    EXPECT_NE(Entry(normals, 0), Entry(normals, 1));
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, true, &elements, 1.0f));
    normals = mesh.display->GetPolygonNormals();
    EXPECT_EQ(Entry(normals, 0), Entry(normals, 1));
    EXPECT_NE(Entry(normals, 0), (Packed{0, 0, 0}));
}

TEST_F(DisplayNormals, InterleavedFacePolygonsAverageWithinTheirOwnFace)
{
    // Two faces of one hexahedron, their polygons interleaved (face 0, face 1, face 0): each
    // face averages its own polygons only, in the order they were made.
    PZDataFEMElements elements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZElement element;
    element.Set(9, hex, 8);
    ASSERT_TRUE(elements.AddElement(element));
    ASSERT_TRUE(elements.ComputeNeighbourInformation());
    PZIntArray face0, face1;
    ASSERT_TRUE(elements.GetElementSurface(0, 0, face0));
    ASSERT_TRUE(elements.GetElementSurface(0, 1, face1));
    std::vector<PZVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    points[size_t(face0[2])] += PZVector(0.3f, -0.2f, 0.25f);
    Mesh mesh(points, {});
    ASSERT_TRUE(mesh.ifs.Allocate(3, 10, true, 0, true, false, false));
    const PZubyte first[3] = {0, 1, 2}, second[3] = {0, 2, 3}, quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh.ifs.AddElementFacePolygon(face0.GetData(), first, 3, 0, 0));
    ASSERT_TRUE(mesh.ifs.AddElementFacePolygon(face1.GetData(), quad, 4, 0, 1));
    ASSERT_TRUE(mesh.ifs.AddElementFacePolygon(face0.GetData(), second, 3, 0, 0));

    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, &elements, 1.0f));
    const PZNormals* normals = mesh.display->GetPolygonNormals();
    PZVector a, b;
    normals->Get(0, a);
    normals->Get(2, b);
    const Packed own1 = Entry(normals, 1);
    const PZVector sum = a + b;
    const Packed expected = Pack(sum / sum.GetLength());

    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, true, &elements, 1.0f));
    normals = mesh.display->GetPolygonNormals();
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(Entry(normals, 0)[size_t(k)], expected[size_t(k)], 1) << k;
    }
    EXPECT_EQ(Entry(normals, 2), Entry(normals, 0));
    EXPECT_EQ(Entry(normals, 1), own1);
}

TEST_F(DisplayNormals, BadIndicesWriteNothing)
{
    Mesh mesh = Fold();
    ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 1.0f));
    const Packed before = Entry(mesh.display->GetNodeNormals(), 0);
    // The node set shrinks under the face set: its indices now reach past it.
    mesh.display->GetNodes()->SetNumNodes(5);
    EXPECT_FALSE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 1.0f));
    EXPECT_EQ(mesh.display->GetNumNodeNormals(), 6);
    EXPECT_EQ(Entry(mesh.display->GetNodeNormals(), 0), before);

    PZDisplayNodes empty;
    EXPECT_FALSE(mesh.ifs.ComputeNormals(&empty, false, nullptr, 1.0f));   // no node set
}

TEST_F(DisplayNormals, ConstantNormalsNeedNodesAndPolygons)
{
    Mesh mesh = Fold();
    ASSERT_TRUE(mesh.display->SetUniformNormal(PZVector(1, 0, 0), 2));
    EXPECT_EQ(mesh.display->GetNumNodeNormals(), 6);
    EXPECT_EQ(Entry(mesh.display->GetNodeNormals(), 5), (Packed{127, 0, 0}));
    EXPECT_EQ(Entry(mesh.display->GetPolygonNormals(), 1), (Packed{127, 0, 0}));
    EXPECT_TRUE(mesh.display->SetConstantNormals(PZVector(1, 0, 0), 0));
    EXPECT_EQ(mesh.display->GetNodeNormals(), nullptr);

    PZDisplayNodes bare;
    EXPECT_TRUE(bare.SetConstantNormals(PZVector(0, 0, 1), 3));
    EXPECT_EQ(bare.GetPolygonNormals(), nullptr);
    EXPECT_EQ(bare.GetNumNodes(), 0);

    // The node set is shared: replacing it releases the old one.
    PZNodes* other = new PZNodes();
    other->AddRef();
    bare.SetNodes(other);
    EXPECT_EQ(other->GetRefCount(), 2);
    bare.SetNodes(other);
    EXPECT_EQ(other->GetRefCount(), 2);
    bare.SetNodes(nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    PZRefCountClass::Release(other);
}

TEST_F(DisplayNormals, FailedAllocationLeavesNoNormals)
{
    int failures = 0;
    for (int failAt = 1; failAt <= 4; ++failAt)
    {
        SCOPED_TRACE(failAt);
        Mesh mesh = Fold();
        bool ok;
        {
            ScopedAllocationFailure guard;
            FailAllocationAfter(failAt);
            ok = mesh.ifs.ComputeNormals(mesh.display, false, nullptr, 1.0f);
        }
        if (!ok)
        {
            ++failures;
            EXPECT_EQ(mesh.display->GetNodeNormals(), nullptr);
            EXPECT_EQ(mesh.display->GetPolygonNormals(), nullptr);
        }
    }
    EXPECT_GT(failures, 0);
}

namespace
{
// The plain form of the normal computation: one sum per node of the whole node set, visited in
// polygon order, then every node in turn.
void ReferenceNormals(const PZIFS& ifs, const std::vector<PZVector>& points, double creaseCosine,
                      std::vector<Packed>& nodeNormals, std::vector<Packed>& polygonNormals)
{
    std::vector<PZVector> sums(points.size(), PZVector(0, 0, 0));
    polygonNormals.clear();
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        PZVector normal;
        PZComputePolygonNormal(ifs.GetPolygon(i), ifs.GetNodeCount(i), points.data(), normal);
        polygonNormals.push_back(Pack(normal));
        for (int j = 0; j < ifs.GetNodeCount(i); ++j)
        {
            PZVector& sum = sums[size_t(ifs.GetPolygon(i)[j])];
            if (sum == PZVector(0, 0, 0))
                sum = normal;
            else if (sum.x < 2.99e38f)
            {
                const double root = std::sqrt(normal.Dot(normal) * sum.Dot(sum));
                const double c = root > 1e-30 ? normal.Dot(sum) / root : 1.0;
                if (c >= creaseCosine)
                    sum += normal;
                else
                    sum.x = 3.4028235e38f;
            }
        }
    }
    nodeNormals.clear();
    for (const PZVector& sum : sums)
    {
        if (sum.x >= 2.99e38f)
            nodeNormals.push_back({127, 127, 127});
        else if (sum.Dot(sum) <= 1e-60)
            nodeNormals.push_back({0, 0, 0});
        else
        {
            const float inverse = float(1.0 / std::sqrt(sum.Dot(sum)));
            nodeNormals.push_back(Pack(PZVector(sum.x * inverse, sum.y * inverse, sum.z * inverse)));
        }
    }
}
} // namespace

// An irregular mesh: triangles, quads, a six-node polygon, a polygon with a repeated node, a
// collinear triangle, opposite faces on shared nodes, a line and a point, nodes no polygon uses
// (first, between and last), against the plain computation at several crease angles.
TEST_F(DisplayNormals, IrregularMeshMatchesThePlainComputation)
{
    std::vector<PZVector> points;
    for (int k = 0; k < 40; ++k)
        points.emplace_back(float(k % 7) * 0.9f + 0.13f * float(k % 3), float(k / 7) * 1.1f,
                            0.4f * std::sin(float(k) * 1.7f));
    const std::vector<std::vector<int>> polygons = {
        {1, 2, 9, 8},     {2, 3, 10},      {3, 10, 9},       {9, 10, 17, 16}, {16, 17, 24, 23, 22, 15},
        {8, 9, 9, 16},    {4, 5, 6},       {6, 5, 4},        {11, 12, 19},    {19, 12, 26, 33},
        {17, 18, 25},     {25, 18, 17},    {30, 31},         {36},            {1, 8, 15, 22, 29, 28, 27, 20},
        {2, 3, 4},        {26, 27, 34, 33}, {12, 13, 20, 19}, {29, 30, 37},    {23, 24, 31, 30}};
    const std::vector<float> angles = {0.3f, 1.0471976f, 1.7f, 3.2f, 3.0e38f};
    for (float angle : angles)
    {
        Mesh mesh(points, polygons);
        ASSERT_TRUE(mesh.ifs.ComputeNormals(mesh.display, false, nullptr, angle));
        const double cosine = angle > 2.99e38f ? std::cos(double(1.0471976f))
                              : angle >= 3.1415927f ? -1.0 : std::cos(double(angle));
        std::vector<Packed> nodes, faces;
        ReferenceNormals(mesh.ifs, points, cosine, nodes, faces);
        const PZNormals* nodeNormals = mesh.display->GetNodeNormals();
        const PZNormals* polygonNormals = mesh.display->GetPolygonNormals();
        ASSERT_EQ(nodeNormals->GetNumNormals(), int(points.size()));
        ASSERT_EQ(polygonNormals->GetNumNormals(), int(polygons.size()));
        for (size_t k = 0; k < nodes.size(); ++k)
            EXPECT_EQ(Entry(nodeNormals, int(k)), nodes[k]) << "node " << k << ", angle " << angle;
        for (size_t i = 0; i < faces.size(); ++i)
            EXPECT_EQ(Entry(polygonNormals, int(i)), faces[i]) << "polygon " << i << ", angle " << angle;
    }
}
