// Face-set drawing, recorded on the drawing seam: batching by node count, normal handover and
// crease nodes, fringe texture coordinates, flag masks, textured polygons and edges.
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryDraw.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSliceThrottle.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
using Calls = PZRecordingDrawSeam;

// Nodes on a 3 x 3 grid in the z = 0 plane, node normals (0, 1, 0), polygon normals (0, 0, 1).
PZDisplayNodes* MakeGridNodes(int numPolygons)
{
    auto* nodes = new PZDisplayNodes;
    auto* set = new PZNodes;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            set->AddNode(PZVector(float(i), float(j), 0.0f));
    nodes->SetNodes(set);
    EXPECT_TRUE(nodes->SetConstantNormals(PZVector(0, 0, 1), numPolygons));
    nodes->GetNodeNormals()->SetAll(PZVector(0, 1, 0));
    return nodes;
}

// A face set of the given polygons (general layout unless every one has the same 1..4 nodes).
void Build(PZIFS& ifs, const std::vector<std::vector<int>>& polygons)
{
    int connects = 0;
    bool uniform = true;
    for (const auto& p : polygons)
    {
        connects += int(p.size());
        uniform = uniform && p.size() == polygons[0].size() && p.size() <= 4;
    }
    ASSERT_TRUE(ifs.Allocate(int(polygons.size()), connects, false, 0, false, uniform, false));
    for (const auto& p : polygons)
        ASSERT_TRUE(ifs.AddPolygon(p.data(), int(p.size()), -1));
    if (uniform)
        ifs.SetUniformNodeCount(int(polygons[0].size()));
    else
        ASSERT_TRUE(ifs.ComputeUniformNodeCount());
}

std::vector<unsigned> BeginModes(const ScopedRecorder& rec)
{
    std::vector<unsigned> modes;
    for (const auto& c : rec.Of(Calls::BEGIN))
        modes.push_back(c.mode);
    return modes;
}

struct Fixture
{
    PZDrawContext context;
    PZViewSettings settings;
    PZDisplayNodes* nodes;
    explicit Fixture(int numPolygons) : nodes(MakeGridNodes(numPolygons)) { nodes->AddRef(); }
    ~Fixture() { nodes->Release(); }
};
}  // namespace

TEST(IFSDraw, QuadsInOneBatchAndSortedMixInOneBatchPerNodeCount)
{
    {
        PZIFS quads;
        Build(quads, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}});
        Fixture f(3);
        ScopedRecorder rec;
        PZDrawIFSPolygons(quads, &f.context, &f.settings, f.nodes, false, false, false, nullptr);
        EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
        EXPECT_EQ(rec.Count(Calls::VERTEX), 12);
    }
    PZIFS mixed;
    Build(mixed, {{0, 1, 4}, {1, 2, 5, 4}, {3, 4, 6}, {4, 5, 8, 7}});
    Fixture f(4);
    {
        // Unsorted: one polygon primitive each.
        ScopedRecorder rec;
        PZDrawIFSPolygons(mixed, &f.context, &f.settings, f.nodes, false, false, false, nullptr);
        EXPECT_EQ(BeginModes(rec), std::vector<unsigned>(4, GL_POLYGON));
    }
    ASSERT_TRUE(mixed.SortPolygonsByNodeCount(true));
    ScopedRecorder rec;
    PZDrawIFSPolygons(mixed, &f.context, &f.settings, f.nodes, false, false, false, nullptr);
    EXPECT_EQ(BeginModes(rec), (std::vector<unsigned>{GL_TRIANGLES, GL_QUADS}));
    EXPECT_EQ(rec.Count(Calls::VERTEX), 14);
}

// A big uniform face set goes out in flushed slices, each polygon once.
TEST(IFSDraw, BigUniformFaceSetGoesOutInFlushedSlices)
{
    PZIFS triangles;
    const int count = 2 * PZDrawSliceThrottle::kPolygonsPerSlice + 1;
    Build(triangles, std::vector<std::vector<int>>(count, {0, 1, 4}));
    Fixture f(count);
    ScopedRecorder rec;
    PZDrawIFSPolygons(triangles, &f.context, &f.settings, f.nodes, false, false, false, nullptr);
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>(3, GL_TRIANGLES));
    EXPECT_EQ(rec.Count(Calls::FLUSH), 2);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 3 * count);
}

// Each slice gets a fence after its flush; with more than two pending, the drawing waits for the
// oldest and deletes it, and the fences still pending at the end are deleted: never more than
// two slices ahead of the rasteriser, no fence left behind.
TEST(IFSDraw, SlicesAreFencedTwoAheadAndEveryFenceIsDeleted)
{
    using Step = std::pair<Calls::CallType, int>;
    const std::vector<Step> expected = {{Calls::FLUSH, 0},       {Calls::FENCE_SYNC, 1},  {Calls::FLUSH, 0},
                                        {Calls::FENCE_SYNC, 2},  {Calls::FLUSH, 0},       {Calls::FENCE_SYNC, 3},
                                        {Calls::WAIT_SYNC, 1},   {Calls::DELETE_SYNC, 1}, {Calls::FLUSH, 0},
                                        {Calls::FENCE_SYNC, 4},  {Calls::WAIT_SYNC, 2},   {Calls::DELETE_SYNC, 2},
                                        {Calls::FLUSH, 0},       {Calls::FENCE_SYNC, 5},  {Calls::WAIT_SYNC, 3},
                                        {Calls::DELETE_SYNC, 3}, {Calls::DELETE_SYNC, 4}, {Calls::DELETE_SYNC, 5}};
    const int count = 5 * PZDrawSliceThrottle::kPolygonsPerSlice + 1;
    PZIFS triangles;
    Build(triangles, std::vector<std::vector<int>>(count, {0, 1, 4}));
    Fixture f(count);
    ScopedRecorder rec;
    PZDrawIFSPolygons(triangles, &f.context, &f.settings, f.nodes, false, false, false, nullptr);
    std::vector<Step> steps;
    for (const auto& call : rec.Calls())
        if (call.type == Calls::FLUSH || call.type == Calls::FENCE_SYNC || call.type == Calls::WAIT_SYNC ||
            call.type == Calls::DELETE_SYNC)
            steps.emplace_back(call.type, call.type == Calls::FLUSH ? 0 : call.args[0]);
    EXPECT_EQ(steps, expected);
}

TEST(IFSDraw, CreaseNodeTakesThePolygonNormalInEitherHandover)
{
    PZIFS quad;
    Build(quad, {{0, 1, 4, 3}});
    for (bool bytes : {true, false})
    {
        Fixture f(1);
        f.settings.GetRenderSettings().SetByteNormals(bytes);
        f.nodes->GetNodeNormals()->SetUndefined(4);
        ScopedRecorder rec;
        PZDrawIFSPolygons(quad, &f.context, &f.settings, f.nodes, false, true, false, nullptr);
        // The normal sent before each corner: z up only at the crease node.
        std::vector<float> z;
        const auto type = bytes ? Calls::NORMAL3B : Calls::NORMAL;
        for (const auto& c : rec.Of(type))
            z.push_back(bytes ? float(c.args[2]) : c.v[2]);
        const float up = bytes ? 127.0f : 1.0f;
        EXPECT_EQ(z, (std::vector<float>{0, 0, up, 0})) << "bytes " << bytes;
        EXPECT_EQ(rec.Count(bytes ? Calls::NORMAL : Calls::NORMAL3B), 0);
    }
}

TEST(IFSDraw, TexturedFringesPutUndefinedValuesOnTheLowerRow)
{
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(0.0f, 10.0f), true);
    legend.SetNumLevels(10, true);
    ASSERT_TRUE(legend.Update());
    legend.SetTexturedFringes(true);
    PZIFS quad;
    Build(quad, {{0, 1, 4, 3}});
    Fixture f(1);
    const PZushort indices[9] = {0, legend.GetColorIndex(5.0f), 0, 0, legend.GetColorIndex(9.0f), 0, 0, 0, 0};
    ScopedRecorder rec;
    PZDrawIFSFringePolygons(quad, &f.context, &f.settings, &legend, f.nodes, indices, 2, 255, false, false, nullptr);
    const auto coordinates = rec.Of(Calls::TEXCOORD);
    ASSERT_EQ(coordinates.size(), 4u);
    const float t[4] = {0.9875f, 0.0125f, 0.0125f, 0.9875f};   // nodes 0, 1, 4, 3
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(coordinates[size_t(k)].v[1], t[k]) << k;
    EXPECT_LT(coordinates[1].v[0], coordinates[2].v[0]);
}

TEST(IFSDraw, FilteredPolygonIsDrawnPlainButNotFringed)
{
    PZIFS quads;
    Build(quads, {{0, 1, 4, 3}, {1, 2, 5, 4}});
    Fixture f(2);
    PZColorLegend legend;
    legend.SetNumLevels(4, true);
    legend.SetTexturedFringes(false);
    ASSERT_TRUE(legend.Update());
    const PZushort perPolygon[2] = {3, 4};
    for (PZubyte flag : {PZubyte(1), PZubyte(2), PZubyte(4), PZubyte(8)})
    {
        const PZubyte flags[2] = {0, flag};
        ScopedRecorder plain;
        PZDrawIFSPolygons(quads, &f.context, &f.settings, f.nodes, false, false, false, flags);
        const int plainVertices = plain.Count(Calls::VERTEX);
        plain.recorder.Clear();
        PZDrawIFSFringePolygons(quads, &f.context, &f.settings, &legend, f.nodes, perPolygon, 1, 200, false, false, flags);
        EXPECT_EQ(plainVertices, flag == 2 ? 8 : 4) << int(flag);
        EXPECT_EQ(plain.Count(Calls::VERTEX), 4) << int(flag);
        EXPECT_EQ(plain.Count(Calls::COLOR4), 1) << int(flag);
    }
}

TEST(IFSDraw, PointsAndLinesGoUnlitAndTheLightingComesBack)
{
    PZIFS mixed;
    Build(mixed, {{0}, {1, 2}, {3, 4, 7, 6}, {4, 5, 8}, {0, 1, 2, 5, 4}});
    Fixture f(5);
    f.context.EnableLighting(true);
    for (bool skipLines : {false, true})
    {
        ScopedRecorder rec;
        PZDrawIFSPolygons(mixed, &f.context, &f.settings, f.nodes, skipLines, false, false, nullptr);
        std::vector<unsigned> expected{GL_POLYGON, GL_POLYGON, GL_POLYGON, GL_POINTS};
        if (!skipLines)
            expected.push_back(GL_LINES);
        EXPECT_EQ(BeginModes(rec), expected);
        EXPECT_TRUE(f.context.IsLightingEnabled());
        // The lines and points are sent without normals: 3 polygons, one normal each.
        EXPECT_EQ(rec.Count(Calls::NORMAL3B), 3);
    }
}

TEST(IFSDraw, TexturedPolygonsOnePolygonEachOnAMixedSet)
{
    PZIFS mixed;
    Build(mixed, {{0}, {1, 2}, {3, 4, 7, 6}});
    Fixture f(3);
    f.settings.GetRenderSettings().SetByteNormals(false);
    const short pairs[6] = {1, 2, 3, 4, 5, 6};
    ScopedRecorder rec;
    PZDrawIFSTexturedPolygons(mixed, &f.context, f.nodes, pairs, false);
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>(3, GL_POLYGON));
    EXPECT_EQ(rec.Count(Calls::TEXCOORD), 3);
    EXPECT_EQ(rec.Count(Calls::NORMAL3B), 7);   // always bytes
    EXPECT_TRUE(f.context.IsLightingEnabled());
}

TEST(IFSDraw, EdgesOfTheSelectedTypeAreLiftedAndBalanced)
{
    PZPartIFS partIFS;
    Build(*partIFS.GetIFS(), {{1, 2}, {0, 1, 4, 3}});
    Fixture f(2);
    ASSERT_TRUE(partIFS.UpdateTypes(f.nodes, 1.0f, nullptr, 0));
    ASSERT_NE(partIFS.GetEdgeTypes(), nullptr);
    ScopedRecorder rec;
    PZDrawPartIFSEdges(partIFS, &f.context, f.nodes, false);
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_LINES});
    EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), 1);
    EXPECT_EQ(rec.Count(Calls::POP_MATRIX), 1);
    EXPECT_EQ(rec.Count(Calls::TRANSLATE), 1);
    // The two-node polygon always, plus every quad edge marked as a line edge.
    int marked = 0;
    for (int k = 2; k < 6; ++k)
        marked += (partIFS.GetEdgeTypes()[k] & 1) ? 1 : 0;
    EXPECT_EQ(rec.Count(Calls::VERTEX), 2 + 2 * marked);
}
