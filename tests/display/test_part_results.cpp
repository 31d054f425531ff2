#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
class PartResults : public QuietErrorsTest
{
};

// A legend of count discrete levels over [min, max].
void SetLegend(PZColorLegend& legend, int count, float min, float max)
{
    legend.SetLegendMode(0);
    legend.SetNumLevels(count, true);
    legend.SetRange(PZFloatRange(min, max), true);
    legend.Update();
}

// A scalar legend maps to its 20000 colours: over [0, 19999] value v takes index 3 + v, so an
// index names the value's position when every value equals its position.
constexpr float kTop = 19999.0f;
struct PositionLegend
{
    PZColorLegend legend;
    PositionLegend()
    {
        SetLegend(legend, 10, 0.0f, kTop);
        EXPECT_EQ(legend.GetNumLevelColors(), 20000);
    }
};

// Elements: 0 hexahedron, 1..4 quads, 5 hexahedron (faces numbered 0-5, 6, 7, 8, 9, 10-15), so
// the second hexahedron's faces start at 10. Polygons: face 2 and face 0 of element 5, the quad
// of element 1, and a triangle without element.
struct Fixture
{
    PZDataFEMElements elements;
    PZPartIFS ifs;
    static constexpr int kNodes = 12;

    explicit Fixture(bool faceNumbering = true)
    {
        elements.Allocate(6, 8 + 4 * 4 + 8, true, false, false, 0, true);
        int* connects = elements.GetConnects().GetData();
        int c = 0;
        const auto add = [&](int e, int type, std::vector<int> nodes) {
            elements.SetElementTypeRaw(e, type);
            elements.SetElementNodeStart(e, c);
            for (int n : nodes)
                connects[c++] = n;
        };
        add(0, 9, {0, 1, 2, 3, 4, 5, 6, 7});
        for (int e = 1; e <= 4; ++e)
            add(e, 4, {8, 9, 10, 11});
        add(5, 9, {0, 1, 2, 3, 4, 5, 6, 7});
        if (faceNumbering)
            elements.ComputeNeighbourInformation();
        AddAll(ifs, {{0, 1, 5, 4}, {0, 3, 2, 1}, {8, 9, 10, 11}, {0, 1, 2}}, {5, 5, 1, -1}, {2, 0, 0, 255});
    }
};

// A data result of the mapping whose value i is i (count values).
PZDataPartScalarResult* PositionResult(int mapping, int count)
{
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    data->SetMapping(mapping);
    data->SetNumResults(count, false);
    for (int i = 0; i < count; ++i)
        data->SetResult(i, float(i));
    return data;
}

// The positions the indices name (-1 for index 0).
std::vector<int> Positions(const PZPartScalarResult& r)
{
    std::vector<int> out;
    for (int i = 0; i < r.GetNumColorIndices(); ++i)
        out.push_back(r.GetColorIndices()[i] == 0 ? -1 : r.GetColorIndices()[i] - 3);
    return out;
}
}  // namespace

TEST_F(PartResults, EveryMappingIndexesItsValues)
{
    struct Case
    {
        int mapping;
        int numValues;
        std::vector<int> positions;
    };
    const Case cases[] = {
        // Fewer values than nodes: the last two nodes are undefined.
        {1, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1}},
        {2, 6, {5, 5, 1, -1}},
        {3, 32, {24, 25, 29, 28, 24, 27, 26, 25, 8, 9, 10, 11, -1, -1, -1}},
        // Face 2 of the element whose faces start at 10 takes value 12.
        {4, 16, {12, 10, 6, -1}},
        {5, 64, {48, 49, 50, 51, 40, 41, 42, 43, 24, 25, 26, 27, -1, -1, -1}},
        {6, 4, {0, 1, 2, 3}},
        {7, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    PositionLegend legend;
    Fixture part;
    ASSERT_EQ(part.elements.GetNeighbourStartIndex(5), 10);
    for (const Case& c : cases)
    {
        PZPartScalarResult result;
        result.SetDataResult(PositionResult(c.mapping, c.numValues));
        ASSERT_TRUE(result.UpdateFringeColors(legend.legend, &part.ifs, &part.elements, Fixture::kNodes))
            << c.mapping;
        EXPECT_EQ(Positions(result), c.positions) << "mapping " << c.mapping;
        EXPECT_EQ(result.GetColorIndicesForMapping(c.mapping), result.GetColorIndices());
    }
}

TEST_F(PartResults, MissingPositionsGiveUndefined)
{
    PositionLegend legend;
    // Without face numbering, faces and face nodes have no values at all.
    Fixture bare(false);
    for (int mapping : {4, 5})
    {
        PZPartScalarResult result;
        result.SetDataResult(PositionResult(mapping, 64));
        ASSERT_TRUE(result.UpdateFringeColors(legend.legend, &bare.ifs, &bare.elements, Fixture::kNodes));
        for (int p : Positions(result))
            EXPECT_EQ(p, -1) << mapping;
    }
    // An element index past the element set reads no value even when the values run longer.
    Fixture part;
    PZPartIFS outside;
    AddAll(outside, {{0, 1, 2}}, {9});
    PZPartScalarResult element;
    element.SetDataResult(PositionResult(2, 20));
    ASSERT_TRUE(element.UpdateFringeColors(legend.legend, &outside, &part.elements, Fixture::kNodes));
    EXPECT_EQ(Positions(element), std::vector<int>{-1});
    // An undefined value gives 0.
    PZDataPartScalarResult* data = PositionResult(1, 12);
    data->SetResult(3, 3.4028235e38f);
    PZPartScalarResult node;
    node.SetDataResult(data);
    ASSERT_TRUE(node.UpdateFringeColors(legend.legend, &part.ifs, &part.elements, Fixture::kNodes));
    EXPECT_EQ(node.GetColorIndices()[3], 0);
    EXPECT_EQ(node.GetColorIndices()[4], 7);
}

TEST_F(PartResults, MissingInputsFreeTheIndices)
{
    PositionLegend legend;
    Fixture part;
    PZPartScalarResult result;
    result.SetDataResult(PositionResult(3, 32));
    ASSERT_TRUE(result.UpdateFringeColors(legend.legend, &part.ifs, &part.elements, Fixture::kNodes));
    EXPECT_FALSE(result.UpdateFringeColors(legend.legend, &part.ifs, nullptr, Fixture::kNodes));
    EXPECT_EQ(result.GetColorIndices(), nullptr);

    PZPartIFS noMap;
    noMap.Allocate(1, 3, false, 0, false, false, false);
    const int tri[3] = {0, 1, 2};
    noMap.AddPolygon(tri, 3, -1);
    PZPartScalarResult element;
    element.SetDataResult(PositionResult(2, 6));
    EXPECT_FALSE(element.UpdateFringeColors(legend.legend, &noMap, &part.elements, Fixture::kNodes));
    EXPECT_FALSE(PZPartScalarResult().UpdateFringeColors(legend.legend, &part.ifs, &part.elements, 12));
    EXPECT_EQ(PZPartScalarResult().GetMapping(), 99);

    // An update to no entries frees the array and succeeds.
    PZPartScalarResult node;
    node.SetDataResult(PositionResult(1, 5));
    ASSERT_TRUE(node.UpdateNodeFringeColors(legend.legend, 5));
    EXPECT_TRUE(node.UpdateNodeFringeColors(legend.legend, 0));
    EXPECT_EQ(node.GetColorIndices(), nullptr);
}

TEST_F(PartResults, LegendEndsAndNodeAverageFallback)
{
    PZColorLegend legend;
    SetLegend(legend, 10, 0.0f, kTop);   // colour spacing 1
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    data->SetMapping(1);
    for (float v : {0.0f, kTop, -0.49f, kTop + 0.49f, -0.51f, kTop + 0.51f})
        data->AddResult(v);
    PZPartScalarResult result;
    result.SetDataResult(data);
    ASSERT_TRUE(result.UpdateNodeFringeColors(legend, 6));
    const PZushort expected[] = {3, 20002, 3, 20002, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(result.GetColorIndices()[i], expected[i]) << i;
    // A per-node result without node averages: the node indices are the fringe indices.
    EXPECT_EQ(result.GetNodeColorIndices(), result.GetColorIndices());
    EXPECT_FALSE(result.UpdateNodeAverageResultColors(legend, 6));

    // A per-element result with node averages: its own node-average indices.
    PZDataPartScalarResult* element = PositionResult(2, 2);
    element->SetNumNodeAverageResults(3, false);
    for (int i = 0; i < 3; ++i)
        element->SetNodeAverageResult(i, float(i));
    PZPartScalarResult averaged;
    averaged.SetDataResult(element);
    EXPECT_EQ(averaged.GetNodeColorIndices(), nullptr);
    ASSERT_TRUE(averaged.UpdateNodeAverageResultColors(legend, 3));
    ASSERT_NE(averaged.GetNodeColorIndices(), nullptr);
    EXPECT_EQ(averaged.GetNodeColorIndices()[2], 5);
    EXPECT_EQ(averaged.GetColorIndicesForMapping(1), averaged.GetNodeColorIndices());
    EXPECT_EQ(averaged.GetColorIndicesForMapping(6), nullptr);

    // Zeroing node-average indices in place leaves the fringe indices alone.
    const PZushort* before = averaged.GetNodeColorIndices();
    ASSERT_TRUE(averaged.SetNumNodeAverageResultColorIndices(3, true));
    EXPECT_EQ(averaged.GetNodeColorIndices(), before);
    EXPECT_EQ(before[2], 0);
}

TEST_F(PartResults, AllocationFailureIsReportedAndLeavesNoArray)
{
    PositionLegend legend;
    PZPartScalarResult result;
    result.SetDataResult(PositionResult(1, 12));
    ScopedAllocationFailure guard;
    FailAllocationsFrom(1000000);
    EXPECT_FALSE(result.UpdateNodeFringeColors(legend.legend, 1000000));
    EXPECT_EQ(result.GetColorIndices(), nullptr);
    EXPECT_EQ(result.GetNumColorIndices(), 0);
}

TEST_F(PartResults, InterpolationAndScaling)
{
    PZPartScalarResult a, b;
    a.SetResultID(4, 1);
    a.SetDataResult(PositionResult(1, 3));
    PZDataPartScalarResult* dataB = PositionResult(1, 3);
    for (int i = 0; i < 3; ++i)
        dataB->SetResult(i, 10.0f + i);
    b.SetDataResult(dataB);
    for (float t : {0.0f, 1.0f})
    {
        PZPartScalarResult r;
        ASSERT_TRUE(r.CreateInterpolatedResult(a, b, t));
        EXPECT_EQ(r.GetResultID(), PZIntPair(4, 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(r.GetDataResult()->GetResult(i), (t == 0.0f ? 0.0f : 10.0f) + i);
    }
    // Into itself: the holder's own data is the first result.
    ASSERT_TRUE(a.CreateInterpolatedResult(a, b, 0.5f));
    EXPECT_FLOAT_EQ(a.GetDataResult()->GetResult(2), 7.0f);
    // Only one side with data: no data, success.
    PZPartScalarResult none, r;
    ASSERT_TRUE(r.CreateInterpolatedResult(b, none, 0.5f));
    EXPECT_EQ(r.GetDataResult(), nullptr);

    for (float factor : {0.0f, -1.0f, 2.0f})
    {
        PZPartScalarResult scaled;
        ASSERT_TRUE(scaled.CreateScaledResult(b, factor));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(scaled.GetDataResult()->GetResult(i), factor * (10.0f + i));
        EXPECT_EQ(scaled.GetMapping(), 1);
    }
    EXPECT_FALSE(PZPartScalarResult().CreateScaledResult(none, 1.0f));
}

TEST_F(PartResults, VectorElementAndDisplacementHolders)
{
    PZPartVectorResult a, b, r;
    a.SetResultID(2, 0);
    a.SetScale(3.0f);
    PZDataPartVectorResult* data = new PZDataPartVectorResult();
    data->SetMapping(1);
    data->AddVector(PZVector(1, 2, 3));
    a.SetDataResult(data);
    EXPECT_EQ(a.GetVectorsForMapping(1), data->GetVectors());
    EXPECT_EQ(a.GetVectorsForMapping(2), nullptr);
    EXPECT_EQ(b.GetMapping(), 99);
    EXPECT_EQ(b.GetVectors(), nullptr);
    ASSERT_TRUE(r.CreateInterpolatedResult(a, b, 0.5f));
    EXPECT_EQ(r.GetResultID(), PZIntPair(2, 0));
    EXPECT_EQ(r.GetScale(), 3.0f);
    EXPECT_EQ(r.GetDataResult(), nullptr);

    PZPartElementResult element;
    PZFloatRange range;
    EXPECT_FALSE(element.ExtendScalarResultRange(range));
    EXPECT_FALSE(element.Extend3DResultRange(range));
    EXPECT_EQ(range, PZFloatRange());
    PZDataPartElementResult* elementData = new PZDataPartElementResult();
    for (float v : {-2.0f, 3.4028235e38f, 5.0f})
    {
        PZDataElementResult1D* one = new PZDataElementResult1D();
        one->AddValue(PZ_VECTOR_ZERO, v);
        elementData->Add1DResult(one);
    }
    PZDataElementResult3D* vector = new PZDataElementResult3D();
    vector->AddValue(PZ_VECTOR_ZERO, PZVector(3, 4, 0));
    elementData->Add3DResult(vector);
    element.SetDataResult(elementData);
    ASSERT_TRUE(element.ExtendScalarResultRange(range));
    EXPECT_EQ(range, PZFloatRange(-2.0f, 5.0f));
    PZFloatRange lengths;
    ASSERT_TRUE(element.Extend3DResultRange(lengths));
    EXPECT_FLOAT_EQ(lengths.max, 5.0f);

    // Displacements: identical node sets at t = 0.5 reproduce them, with the first scale.
    PZPartDisplacements da, db, dr;
    da.SetResultID(8);
    PZDisplayNodes* nodesA = MakeDisplayNodes({{0, 0, 0}, {1, 2, 3}});
    PZDisplayNodes* nodesB = MakeDisplayNodes({{0, 0, 0}, {1, 2, 3}});
    da.SetDisplacedNodes(nodesA);
    db.SetDisplacedNodes(nodesB);
    PZDataPartDisplacements* scaleA = new PZDataPartDisplacements();
    scaleA->SetScaleFactor(4.0f);
    da.SetDataDisplacements(scaleA);
    PZDataPartDisplacements* scaleB = new PZDataPartDisplacements();
    scaleB->SetScaleFactor(9.0f);
    db.SetDataDisplacements(scaleB);
    ASSERT_TRUE(dr.CreateInterpolated(da, db, 0.5f));
    EXPECT_EQ(dr.GetResultID(), 8);
    ASSERT_NE(dr.GetDisplacedNodes(), nullptr);
    EXPECT_EQ(dr.GetDataDisplacements()->GetScaleFactor(), 4.0f);
    EXPECT_EQ(dr.GetDisplacedNodes()->GetNodes(), dr.GetDataDisplacements()->GetDisplacedNodes());
    EXPECT_EQ(dr.GetDisplacedNodes()->GetNodes()->GetPosition(1), PZVector(1, 2, 3));
    // Into itself works too; without displaced nodes on one side both references clear.
    ASSERT_TRUE(da.CreateInterpolated(da, db, 1.0f));
    EXPECT_EQ(da.GetDisplacedNodes()->GetNodes()->GetPosition(1), PZVector(1, 2, 3));
    ASSERT_TRUE(dr.CreateInterpolated(da, PZPartDisplacements(), 0.5f));
    EXPECT_EQ(dr.GetDisplacedNodes(), nullptr);
    EXPECT_EQ(dr.GetDataDisplacements(), nullptr);
    nodesA->Release();
    nodesB->Release();
}

// ================================================================ contour lines

namespace
{
struct Contours
{
    PZScalarSettings settings;
    PZColorLegend legend;
    PZVectorArray points;
    PZFloatArray values;
    PZPartIFS ifs;
    PZVectorArray nodes;

    Contours(const std::vector<PZVector>& xyz, const std::vector<std::vector<int>>& polygons, int levels, float min,
             float max)
    {
        for (const PZVector& p : xyz)
            nodes.AddGrow(p);
        AddAll(ifs, polygons);
        settings.SetNumContourLevels(levels);
        SetLegend(legend, 10, min, max);
    }
    bool Run(const std::vector<float>& v, const PZubyte* flags = nullptr)
    {
        return PZComputeContourLines(settings, legend, ifs, nodes, v.data(), points, values, flags, 1);
    }
    std::vector<float> Values() const { return std::vector<float>(values.GetData(), values.GetData() + values.GetCount()); }
};

const std::vector<PZVector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
}  // namespace

TEST_F(PartResults, LinearFieldOverASplitQuad)
{
    // v = x + y over the unit square; levels -0.5, 0.5, 1.5. The fan triangles share the
    // diagonal 0-2, and their segments meet on it.
    Contours c({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, 3, -0.5f, 2.5f);
    ASSERT_TRUE(c.Run({0, 1, 2, 1}));
    ASSERT_EQ(c.points.GetCount(), 8);
    EXPECT_EQ(c.Values(), (std::vector<float>{0.5f, 1.5f, 0.5f, 1.5f}));
    const PZVector expected[8] = {{0.5f, 0, 0},   {0.25f, 0.25f, 0}, {1, 0.5f, 0},     {0.75f, 0.75f, 0},
                                  {0.25f, 0.25f, 0}, {0, 0.5f, 0},   {0.75f, 0.75f, 0}, {0.5f, 1, 0}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(c.points[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(c.points[i].y, expected[i].y, 1e-6f) << i;
    }
    // A hidden polygon contributes nothing.
    const PZubyte hidden = 1;
    ASSERT_TRUE(c.Run({0, 1, 2, 1}, &hidden));
    EXPECT_EQ(c.points.GetCount(), 0);
}

TEST_F(PartResults, LevelsAtTriangleEnds)
{
    struct Case
    {
        std::vector<float> values;
        int levels;
        float min, max;
        std::vector<float> segmentValues;
    };
    const Case cases[] = {
        // Levels 0 and 2 over values 0, 1, 2: the minimum gives a segment, the maximum none.
        {{0, 1, 2}, 2, 0, 4, {0}},
        // 17 levels over [0, 17] are 0, 1, ..., 16.
        {{0, 17, 17}, 17, 0, 17, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        // An undefined corner: no segment.
        {{0, 3.4028235e38f, 2}, 2, 0, 4, {}},
    };
    for (const Case& k : cases)
    {
        Contours c(kTriangle, {{0, 1, 2}}, k.levels, k.min, k.max);
        ASSERT_TRUE(c.Run(k.values));
        EXPECT_EQ(c.Values(), k.segmentValues);
    }
}

TEST_F(PartResults, WholeEdgeAtTheLevel)
{
    for (float second : {1.0f, 1.000001f})
    {
        Contours c(kTriangle, {{0, 1, 2}}, 2, 1, 5);
        ASSERT_TRUE(c.Run({1, second, 3}));
        ASSERT_EQ(c.points.GetCount(), 2) << second;
        const bool forward = c.points[0] == kTriangle[0] && c.points[1] == kTriangle[1];
        const bool backward = c.points[0] == kTriangle[1] && c.points[1] == kTriangle[0];
        EXPECT_TRUE(forward || backward) << second;
    }
}

TEST_F(PartResults, NegativeCountFollowsTheLegendLevels)
{
    Contours c(kTriangle, {{0, 1, 2}}, -1, 0, 10);
    ASSERT_TRUE(c.Run({0, 10, 10}));
    ASSERT_EQ(c.values.GetCount(), 9);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(c.values[k], k + 0.99f, 1e-5f);
    // Without enough legend levels there is no level at all.
    c.settings.SetNumContourLevels(0);
    EXPECT_FALSE(c.Run({0, 10, 10}));
}

TEST_F(PartResults, ContourHolderRunsNodeAndElementNodePasses)
{
    // One quad element 0 over nodes 0..3 and a triangle without element.
    PZDataFEMElements elements;
    elements.Allocate(1, 4, true, false, false, 0, true);
    elements.SetElementTypeRaw(0, 4);
    elements.SetElementNodeStart(0, 0);
    for (int k = 0; k < 4; ++k)
        elements.GetConnects()[k] = k;
    PZPartIFS ifs;
    AddAll(ifs, {{0, 1, 2, 3}, {1, 4, 2}}, {0, -1});
    PZVectorArray nodes;
    for (PZVector p : {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0), PZVector(2, 0, 0)})
        nodes.AddGrow(p);
    PZScalarSettings settings;
    settings.SetNumContourLevels(3);
    PZColorLegend legend;
    SetLegend(legend, 10, -0.5f, 2.5f);

    PZPartContourLines holder;
    EXPECT_FALSE(holder.UpdateContourLines(settings, legend, ifs, nodes, &elements, nullptr, 0));
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    data->SetMapping(3);
    for (float v : {0.0f, 1.0f, 2.0f, 1.0f})
        data->AddResult(v);
    holder.SetDataResult(data);
    holder.SetResultID(3, 0);
    ASSERT_TRUE(holder.UpdateContourLines(settings, legend, ifs, nodes, &elements, nullptr, 0));
    // No node values: the node set stays empty. The triangle without element has no values.
    EXPECT_EQ(holder.GetNumNodeContourSegments(), 0);
    EXPECT_EQ(holder.GetNumElementNodeContourSegments(), 4);

    PZPartContourLines* copy = holder.Clone();
    ASSERT_NE(copy, nullptr);
    copy->AddRef();
    EXPECT_EQ(copy->GetResultID(), PZIntPair(3, 0));
    EXPECT_EQ(copy->GetDataResult(), data);
    EXPECT_EQ(copy->GetElementNodeContourValues(), holder.GetElementNodeContourValues());
    copy->Release();
}

// Element-node colours keep the positions they searched for while the geometry stays; each
// change of the geometry, the values or the mapping must give what a fresh holder computes.
TEST_F(PartResults, ElementNodeColoursFollowEveryChangeOfGeometryValuesAndMapping)
{
    PositionLegend legend;
    Fixture part;
    PZDataFEMElements reordered;   // element 5's nodes in another order
    reordered.Allocate(6, 8 + 4 * 4 + 8, true, false, false, 0, true);
    std::copy_n(part.elements.GetConnects().GetData(), 24, reordered.GetConnects().GetData());
    const int turned[8] = {1, 2, 3, 0, 5, 6, 7, 4};
    std::copy_n(turned, 8, reordered.GetConnects().GetData() + 24);
    for (int e = 0; e < 6; ++e)
    {
        reordered.SetElementTypeRaw(e, part.elements.GetElementType(e));
        reordered.SetElementNodeStart(e, part.elements.GetElementStarts()[e]);
    }
    const PZDataFEMElements* elements = &part.elements;
    PZPartScalarResult kept;
    kept.SetDataResult(PositionResult(3, 32));
    struct Step
    {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"first update", [] {}},
        {"polygon replaced",
         [&] {
             PZPolygon quad;
             quad.Set(std::vector<int>{2, 3, 7, 6}.data(), 4);
             quad.SetElementIndex(5);
             ASSERT_TRUE(part.ifs.SetPolygonRecord(0, quad));
         }},
        {"connectivity edited in place and announced",
         [&] {
             std::swap(part.ifs.GetConnects()[8], part.ifs.GetConnects()[10]);
             part.ifs.IncrementSerialNumber();
         }},
        {"another element set", [&] { elements = &reordered; }},
        {"fewer values", [&] { kept.SetDataResult(PositionResult(3, 26)); }},
        {"per-element result in between", [&] { kept.SetDataResult(PositionResult(2, 6)); }},
        {"element-node result again", [&] { kept.SetDataResult(PositionResult(3, 32)); }},
        {"polygon added", [&] { ASSERT_TRUE(part.ifs.AddGrowPolygon(std::vector<int>{4, 5, 6}.data(), 3, 0)); }},
    };
    std::vector<int> before;
    for (const Step& step : steps)
    {
        step.apply();
        ASSERT_TRUE(kept.UpdateFringeColors(legend.legend, &part.ifs, elements, Fixture::kNodes)) << step.what;
        PZPartScalarResult fresh;
        fresh.SetDataResult(kept.GetDataResult());
        ASSERT_TRUE(fresh.UpdateFringeColors(legend.legend, &part.ifs, elements, Fixture::kNodes)) << step.what;
        EXPECT_EQ(Positions(kept), Positions(fresh)) << step.what;
        EXPECT_NE(Positions(kept), before) << step.what << " changes nothing the test can see";
        before = Positions(kept);
    }
}
