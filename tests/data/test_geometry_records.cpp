#include "API/core/PZOError.h"
#include "API/data/PZOGeometryRecords.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
class GeometryRecords : public QuietErrorsTest
{
};

std::vector<int> Nodes(const PZIntArray* list)
{
    return list ? std::vector<int>(list->GetData(), list->GetData() + list->GetCount()) : std::vector<int>();
}

// Nodes with IDs 10, 20, 30, 20 (the second 20 is a duplicate).
PZNodes* MakeNodes()
{
    PZNodes* nodes = new PZNodes(true, false);
    const int ids[4] = {10, 20, 30, 20};
    for (int i = 0; i < 4; ++i)
        nodes->AddNode(PZVector(float(i), 0, 0), ids[i]);
    nodes->AddRef();
    return nodes;
}
} // namespace

TEST_F(GeometryRecords, PolygonNodeListsAndTheByteLimit)
{
    PZPolygon polygon;
    ASSERT_TRUE(polygon.Set(5, 7, -1, 9, -1, -1));
    EXPECT_EQ(Nodes(polygon.GetNodeList()), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(polygon.GetNumNodes(), 3);

    PZNode records[2];
    records[0].Set(1, 2, 3, 4);
    records[1].Set(5, 6, 7, 8);
    ASSERT_TRUE(polygon.CopyNodes(records, 2));
    EXPECT_EQ(polygon.GetNodeList(), nullptr);
    EXPECT_EQ(polygon.GetNumNodes(), 2);
    polygon.SetElementIndex(3);
    PZPolygon copy(polygon);
    EXPECT_EQ(copy.GetNumNodes(), 2);
    EXPECT_EQ(copy.GetNodes()[1].id, 8);
    EXPECT_EQ(copy.GetElementIndex(), 3);

    // 256 nodes would wrap to 0 in the byte count: refused instead.
    std::vector<int> many(256, 1);
    EXPECT_FALSE(polygon.Set(many.data(), 256));
    EXPECT_EQ(polygon.GetNumNodes(), 0);
    EXPECT_TRUE(polygon.Set(many.data(), 255));
    EXPECT_EQ(polygon.GetNumNodes(), 255);
    std::vector<PZNode> manyRecords(256);
    EXPECT_FALSE(polygon.CopyNodes(manyRecords.data(), 256));
    EXPECT_EQ(polygon.GetNumNodes(), 0);
}

TEST_F(GeometryRecords, ElementSetChecksTheTypeNodeCount)
{
    PZElement element;
    ASSERT_TRUE(element.Set(4, PZMakeIntArray(1, 2, 3, 4), 11, 2));
    EXPECT_FALSE(element.Set(4, PZMakeIntArray(7, 8, 9), 99, 9));
    EXPECT_EQ(Nodes(element.GetNodeList()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(element.GetUserID(), 11);
    EXPECT_EQ(element.GetNumNodes(), 4);

    element.SetUserProperty(1, 5);
    PZElement copy;
    copy = element;
    EXPECT_EQ(copy.GetType(), 4);
    EXPECT_EQ(copy.GetSourceIndex(), 2);
    EXPECT_EQ(copy.GetUserProperty(1), 5);
    EXPECT_EQ(copy.GetUserProperty(0), -1);
}

TEST_F(GeometryRecords, IDConversionKeepsTheIDsWhenOneIsMissing)
{
    PZNodes* nodes = MakeNodes();
    PZElement element;
    ASSERT_TRUE(element.Set(2, PZMakeIntArray(30, 20, 10)));
    ASSERT_TRUE(element.ConvertIDsToIndices(*nodes));
    EXPECT_EQ(Nodes(element.GetNodeList()), (std::vector<int>{2, 1, 0}));   // the first node of ID 20

    ASSERT_TRUE(element.Set(2, PZMakeIntArray(30, 40, 10)));
    EXPECT_FALSE(element.ConvertIDsToIndices(*nodes));
    EXPECT_EQ(Nodes(element.GetNodeList()), (std::vector<int>{30, 40, 10}));

    PZPolygon polygon;
    ASSERT_TRUE(polygon.Set(PZMakeIntArray(10, 99)));
    EXPECT_FALSE(polygon.ConvertIDsToIndices(*nodes));
    EXPECT_EQ(Nodes(polygon.GetNodeList()), (std::vector<int>{10, 99}));
    PZPolygon empty;
    EXPECT_FALSE(empty.ConvertIDsToIndices(*nodes));
    PZRefCountClass::Release(nodes);
}

TEST(NormalPacking, PacksAndUnpacksSignedBytes)
{
    struct Case
    {
        PZVector v;
        PZbyte bytes[3];
    };
    // Signed zero, values next to zero on both sides and either side of a truncation step.
    const Case cases[] = {{{1, -1, 0}, {127, -128, 0}},
                          {{0.5f, -0.5f, 0.25f}, {64, -64, 32}},
                          {{-0.0f, 1e-9f, -1e-9f}, {0, 0, 0}},
                          {{0.004f, -0.00390625f, -0.003906f}, {1, -1, 0}},
                          {{0.0039f, -0.0039f, 0.999f}, {0, 0, 127}},
                          // Degenerate or damaged geometry: no conversion out of int's range.
                          {{std::nanf(""), -std::nanf(""), INFINITY}, {0, 0, 0}},
                          {{-INFINITY, 1e30f, -1e30f}, {0, 0, 0}},
                          {{2.0f, -2.0f, 16909320.0f}, {-2, 0, 0}}};
    for (const Case& c : cases)
    {
        PZbyte packed[3];
        PZPackNormal(c.v, packed);
        EXPECT_EQ(packed[0], c.bytes[0]);
        EXPECT_EQ(packed[1], c.bytes[1]);
        EXPECT_EQ(packed[2], c.bytes[2]);
    }
    PZVector back;
    const PZbyte bytes[3] = {127, -128, 0};
    PZUnpackNormal(bytes, back);
    EXPECT_EQ(back, PZVector(1, -1, 0));

    PZNormals normals;
    ASSERT_TRUE(normals.SetNumNormals(3));
    normals.SetAll(PZVector(0, 0, 1));
    normals.SetUndefined(1);
    EXPECT_FALSE(normals.IsUndefined(0));
    EXPECT_TRUE(normals.IsUndefined(1));
    PZVector n;
    normals.Get(2, n);
    EXPECT_EQ(n, PZVector(0, 0, 1));
}

TEST_F(GeometryRecords, NodeSetBoxFollowsChanges)
{
    PZNodes* nodes = MakeNodes();
    EXPECT_EQ(nodes->FindIndexOfID(20), 1);
    EXPECT_EQ(nodes->FindIndexOfID(50), -1);
    PZBoundingBox box;
    ASSERT_NE(nodes->GetBoundingBox(&box), nullptr);
    EXPECT_EQ(box.max.x, 3.0f);
    nodes->Translate(PZVector(10, 0, 0));
    EXPECT_TRUE(nodes->IsBoundingBoxOutOfDate());
    EXPECT_EQ(nodes->GetCachedBoundingBox()->max.x, 3.0f);   // stale until asked for
    EXPECT_EQ(nodes->GetBoundingBox()->max.x, 13.0f);

    PZNode node;
    node.Set(-5, 1, 1, -1);
    nodes->SetNode(0, node);
    nodes->GetNode(0, node);
    EXPECT_EQ(node.id, 10);   // an ID of -1 leaves the stored one
    EXPECT_EQ(nodes->GetBoundingBox()->min.x, -5.0f);

    nodes->RemoveNode(0, 2);
    EXPECT_EQ(nodes->GetNumNodes(), 2);
    EXPECT_EQ(nodes->FindIndexOfID(30), 0);

    PZNodes copy;
    ASSERT_TRUE(copy.Copy(*nodes));
    EXPECT_EQ(copy.FindIndexOfID(20), 1);
    EXPECT_EQ(copy.GetBoundingBox()->max.x, 13.0f);
    PZRefCountClass::Release(nodes);
}

TEST_F(GeometryRecords, InterpolationKeepsUndefinedNodes)
{
    PZNodes a(true, false), b, mid;
    a.AddNode(PZVector(0, 0, 0), 7);
    PZVector undefined;
    undefined.SetUndefined();
    a.AddNode(undefined, 8);
    b.AddNode(PZVector(2, 2, 2));
    b.AddNode(PZVector(1, 1, 1));
    ASSERT_TRUE(mid.CreateInterpolatedNodes(a, b, 0.5f, true));
    EXPECT_EQ(mid.GetPosition(0), PZVector(1, 1, 1));
    EXPECT_TRUE(mid.GetPosition(1).IsUndefined());
    ASSERT_NE(mid.GetIDs(), nullptr);
    EXPECT_EQ((*mid.GetIDs())[1], 8);
    EXPECT_EQ(mid.GetSourceIndices(), nullptr);
    ASSERT_TRUE(mid.CreateInterpolatedNodes(a, b, 0.5f, false));
    EXPECT_EQ(mid.GetIDs(), nullptr);
    PZNodes shorter;
    shorter.AddNode(PZVector(0, 0, 0));
    EXPECT_FALSE(mid.CreateInterpolatedNodes(a, shorter, 0.5f, false));
}

TEST_F(GeometryRecords, FailedNodeCopyReportsAllocation)
{
    PZNodes* nodes = MakeNodes();
    PZNodes copy;
    {
        ScopedAllocationFailure guard;
        FailAllocationAfter(1);
        PZClearAllocationFailed();
        EXPECT_FALSE(copy.Copy(*nodes));
    }
    EXPECT_TRUE(PZAllocationFailed(true));
    PZRefCountClass::Release(nodes);
}

// The packing against its plain definition over a fine sweep of [-1, 1] and the values at its edges.
TEST(NormalPacking, MatchesThePlainDefinitionAcrossTheRange)
{
    const auto plain = [](float c) { return PZbyte(c >= 0.0f ? int(c * 127.0f + 0.5f) : int(c * 128.0f - 0.5f)); };
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e-30f};
    for (int k = -40000; k <= 40000; ++k)
        values.push_back(float(k) / 40000.0f);
    for (int k = -128; k <= 127; ++k)   // either side of every step
    {
        const float step = k >= 0 ? (float(k) + 0.5f) / 127.0f : (float(k) + 0.5f) / 128.0f;
        values.push_back(std::nextafter(step, -2.0f));
        values.push_back(step);
        values.push_back(std::nextafter(step, 2.0f));
    }
    for (size_t i = 0; i + 2 < values.size(); i += 3)
    {
        PZbyte packed[3];
        PZPackNormal(PZVector(values[i], values[i + 1], values[i + 2]), packed);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(packed[k], plain(values[i + size_t(k)])) << values[i + size_t(k)];
    }
}

namespace
{
// Everything a reader sees of the node IDs and source indices: single values, nodes, look-ups
// by ID, and last (they write a rule out) the whole arrays.
std::vector<int> SeeNodeNumbers(const PZNodes& nodes)
{
    std::vector<int> seen;
    for (int i = 0; i < nodes.GetNumNodes(); ++i)
    {
        PZNode node;
        nodes.GetNode(i, node);
        seen.insert(seen.end(), {nodes.GetID(i), nodes.GetSourceIndex(i), node.id, node.sourceIndex});
    }
    for (int id = -1; id <= 12; ++id)
        seen.push_back(nodes.FindIndexOfID(id));
    seen.push_back(-1000);
    for (const PZIntArray* array : {nodes.GetIDs(), nodes.GetSourceIndices()})
    {
        const std::vector<int> values = Nodes(array);
        seen.push_back(array ? int(values.size()) : -1);
        seen.insert(seen.end(), values.begin(), values.end());
    }
    return seen;
}
}  // namespace

// A node set grown by its count keeps its nodes' numbers and source indices, and the new nodes
// have none (-1) until they are set, whether the numbers were held as arrays or as their rule.
TEST_F(GeometryRecords, GrownNodeSetGivesTheNewNodesNoNumbers)
{
    for (const bool compact : {false, true})
    {
        SCOPED_TRACE(compact ? "compacted" : "arrays");
        PZNodes nodes(true, true);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(nodes.AddNode(PZVector(float(i), 0, 0), 10 + i, 2 - i), i);
        if (compact)
            nodes.CompactDefaultArrays();
        ASSERT_TRUE(nodes.SetNumNodes(3000));
        ASSERT_EQ(nodes.GetNumNodes(), 3000);
        for (int i = 0; i < 3000; ++i)
        {
            EXPECT_EQ(nodes.GetID(i), i < 3 ? 10 + i : -1) << i;
            EXPECT_EQ(nodes.GetSourceIndex(i), i < 3 ? 2 - i : -1) << i;
        }
    }
}

// Node IDs numbered in order and source indices in order are held as their rule once compacted:
// whatever is done to the nodes afterwards, a reader sees what it sees of the same nodes never
// compacted. The rows read single values first, then change the nodes.
TEST_F(GeometryRecords, CompactedNodeNumbersReadAsTheArraysDid)
{
    const struct
    {
        const char* name;
        std::function<void(PZNodes&)> change;
    } rows[] = {
        {"nothing", [](PZNodes&) {}},
        {"the rule's own number",
         [](PZNodes& n) {
             PZNode node;
             node.Set(9, 9, 9, 3, 2);
             n.SetNode(2, node);
         }},
        {"another number",
         [](PZNodes& n) {
             EXPECT_EQ(n.GetID(4), 5);
             PZNode node;
             node.Set(9, 9, 9, 12, -1);
             n.SetNode(4, node);
         }},
        {"an added node", [](PZNodes& n) { EXPECT_EQ(n.AddNode(PZVector(1, 2, 3), 7, 6), 6); }},
        {"an inserted node", [](PZNodes& n) { EXPECT_TRUE(n.InsertNode(1, PZVector(1, 2, 3), 11, 0)); }},
        {"removed nodes", [](PZNodes& n) { n.RemoveNode(0, 2); }},
        {"a smaller count", [](PZNodes& n) { EXPECT_TRUE(n.SetNumNodes(4)); }},
        {"a copy",
         [](PZNodes& n) {
             PZNodes copy;
             EXPECT_TRUE(copy.Copy(n));
             EXPECT_TRUE(n.Copy(copy));
         }},
        {"interpolated",
         [](PZNodes& n) {
             PZNodes other, mid;
             EXPECT_TRUE(other.Copy(n));
             EXPECT_TRUE(mid.CreateInterpolatedNodes(n, other, 0.5f, true));
             EXPECT_TRUE(n.Copy(mid));
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        PZNodes plain(true, true), compacted(true, true);
        for (PZNodes* nodes : {&plain, &compacted})
            for (int i = 0; i < 6; ++i)
                ASSERT_EQ(nodes->AddNode(PZVector(float(i), 0, 0), i + 1, i), i);
        compacted.CompactDefaultArrays();
        row.change(plain);
        row.change(compacted);
        EXPECT_EQ(SeeNodeNumbers(compacted), SeeNodeNumbers(plain));
    }
}
