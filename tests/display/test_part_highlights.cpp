// Part highlights (lists, counts, flag bit 4) and the numberings of shown polygons and nodes.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "tests/support/display_nodes.h"
#include "tests/display/part_in_frame_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray out;
    for (int v : values)
        out.AddGrow(v);
    return out;
}

std::vector<int> Values(const PZIntArray* array)
{
    return array ? std::vector<int>(array->GetData(), array->GetData() + array->GetCount()) : std::vector<int>{};
}

// A part of one frame of a frame set, with `nodes` display nodes, the given polygons (element
// map given) and `elements` two-node data elements.
struct HighlightPart
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart;

    HighlightPart(int nodes, const std::vector<std::vector<int>>& polygons, const std::vector<int>& polygonElements,
                  int elements)
    {
        PutPartInOneFrame(*frameSet, part);
        std::vector<PZVector> points;
        for (int i = 0; i < nodes; ++i)
            points.emplace_back(float(i), float(i % 2), 0.0f);
        PZDisplayNodes* display = MakeDisplayNodes(points);
        part->SetDisplayNodes(display);
        display->Release();
        auto* ifs = new PZPartIFS;
        AddAll(*ifs, polygons, polygonElements);
        part->SetPartIFS(ifs);
        auto* data = new PZDataFEMPart;
        auto* records = new PZDataFEMElements;
        for (int e = 0; e < elements; ++e)
        {
            PZElement element;
            const int ends[2] = {e % nodes, (e + 1) % nodes};
            element.Set(0, ends, 2);
            records->AddElement(element);
        }
        data->SetElements(records);
        part->SetDataPart(data);
    }
    ~HighlightPart() { frameSet->Release(); }
    PZubyte Flag(int polygon) const { return part->GetPolygonFlags()[polygon]; }
    void SetDrawHighlight(bool on) { frameSet->GetSelectionManager()->m_drawHighlight = on; }
};

// Polygons 0 and 1 belong to element 0, polygon 2 to element 1.
HighlightPart ThreeQuads()
{
    return HighlightPart(8, {{0, 1, 2, 3}, {2, 3, 4, 5}, {4, 5, 6, 7}}, {0, 0, 1}, 2);
}
} // namespace

TEST(PartHighlights, RepeatedItemsAreCountedButKeptOnce)
{
    HighlightPart setup = ThreeQuads();
    EXPECT_EQ(setup.part->AddHighlightItems(1, Ints({3, 3})), 2);
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(1)), std::vector<int>{3});

    const PZIntArray positions = Ints({1, 1});
    EXPECT_EQ(setup.part->AddHighlightItems(5, Ints({1, 1}), positions), 1);
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(5)), std::vector<int>{1});
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetSubItemList(5)), std::vector<int>{1});

    // Two edges of one polygon: each edge with that polygon beside it.
    EXPECT_EQ(setup.part->AddHighlightItems(3, Ints({5, 6})), 2);
    const PZIntArray* edgePolygons = nullptr;
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(3, &edgePolygons)), (std::vector<int>{5, 6}));
    EXPECT_EQ(Values(edgePolygons), (std::vector<int>{1, 1}));
    EXPECT_TRUE(setup.part->GetHighlights()->HasHighlights());
}

TEST(PartHighlights, OutOfRangeItemsAndUnknownTypesAreSkipped)
{
    HighlightPart setup = ThreeQuads();
    struct Case
    {
        int type;
        PZIntArray items;
    };
    const Case cases[] = {
        {1, Ints({-1, 8})}, {2, Ints({3})}, {3, Ints({12, -1})}, {4, Ints({2})}, {0, Ints({0})}, {6, Ints({0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup.part->AddHighlightItems(c.type, c.items), 0) << "type " << c.type;
    EXPECT_FALSE(setup.part->GetHighlights()->HasHighlights());
    EXPECT_FALSE(setup.part->RemoveHighlightItems(6, Ints({0})));
    EXPECT_TRUE(setup.part->RemoveHighlightItems(1, Ints({0})));

    PZPart bare;
    EXPECT_FALSE(bare.RemoveHighlightItems(1, Ints({0})));
}

TEST(PartHighlights, PolygonBitFollowsTheDrawingSwitch)
{
    HighlightPart setup = ThreeQuads();
    setup.SetDrawHighlight(false);
    EXPECT_EQ(setup.part->AddHighlightItems(2, Ints({1})), 1);
    EXPECT_EQ(setup.Flag(1) & PZ_POLYGON_HIGHLIGHTED, 0);
    EXPECT_EQ(setup.part->GetFlagSummary(), 0);

    setup.SetDrawHighlight(true);
    EXPECT_EQ(setup.part->AddHighlightItems(2, Ints({2})), 1);
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(2)), (std::vector<int>{1, 2}));
    EXPECT_EQ(setup.Flag(2), PZ_POLYGON_HIGHLIGHTED);
    EXPECT_EQ(setup.part->GetFlagSummary(), PZ_POLYGON_HIGHLIGHTED);

    setup.part->ClearHighlights();
    EXPECT_EQ(setup.Flag(2), 0);
    EXPECT_EQ(setup.part->GetFlagSummary(), 0);
    ASSERT_NE(setup.part->GetHighlights(), nullptr);
    EXPECT_FALSE(setup.part->GetHighlights()->HasHighlights());
}

TEST(PartHighlights, RemovingAnElementClearsItsPolygonsAndRecomputesTheSummary)
{
    HighlightPart setup = ThreeQuads();
    setup.part->SetPolygonFlags(2, PZ_POLYGON_HIDDEN);
    EXPECT_EQ(setup.part->AddHighlightItems(4, Ints({0})), 1);
    EXPECT_EQ(setup.Flag(0), PZ_POLYGON_HIGHLIGHTED);
    EXPECT_EQ(setup.Flag(1), PZ_POLYGON_HIGHLIGHTED);
    EXPECT_EQ(setup.Flag(2), PZ_POLYGON_HIDDEN);
    EXPECT_EQ(setup.part->GetFlagSummary(), PZ_POLYGON_HIGHLIGHTED | PZ_POLYGON_HIDDEN);

    // Removing a node leaves the summary alone.
    setup.part->AddHighlightItems(1, Ints({4}));
    EXPECT_TRUE(setup.part->RemoveHighlightItems(1, Ints({4})));
    EXPECT_EQ(setup.part->GetFlagSummary(), PZ_POLYGON_HIGHLIGHTED | PZ_POLYGON_HIDDEN);

    EXPECT_TRUE(setup.part->RemoveHighlightItems(4, Ints({0})));
    EXPECT_EQ(setup.Flag(0), 0);
    EXPECT_EQ(setup.Flag(1), 0);
    EXPECT_EQ(setup.part->GetFlagSummary(), PZ_POLYGON_HIDDEN);
    EXPECT_TRUE(Values(setup.part->GetHighlights()->GetItemList(4)).empty());
}

TEST(PartHighlights, RemovalKeepsOrderAndCompanionsInStep)
{
    HighlightPart setup = ThreeQuads();
    setup.part->AddHighlightItems(3, Ints({0, 5, 9, 11}));
    setup.part->RemoveHighlightItems(3, Ints({5, 11, 7}));
    const PZIntArray* edgePolygons = nullptr;
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(3, &edgePolygons)), (std::vector<int>{0, 9}));
    EXPECT_EQ(Values(edgePolygons), (std::vector<int>{0, 2}));

    const PZIntArray positions = Ints({0, 1, 0});
    setup.part->AddHighlightItems(5, Ints({0, 0, 1}), positions);
    const PZIntArray gone = Ints({0});
    setup.part->RemoveHighlightItems(5, Ints({0}), gone);
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetItemList(5)), (std::vector<int>{0, 1}));
    EXPECT_EQ(Values(setup.part->GetHighlights()->GetSubItemList(5)), (std::vector<int>{1, 0}));
    // Removed items can come back.
    EXPECT_EQ(setup.part->AddHighlightItems(3, Ints({5})), 1);
    EXPECT_EQ(setup.part->GetHighlights()->GetItemList(3)->GetCount(), 3);
}

TEST(PartHighlights, PointsWithinTheFloatToleranceCountAsOne)
{
    PZPart part;
    PZVectorArray points;
    points.AddGrow(PZVector(1, 2, 3));
    points.AddGrow(PZVector(1, 2, 3.0000001f));
    points.AddGrow(PZVector(1, 2, 4));
    EXPECT_EQ(part.AddHighlight3DCoordinates(points), 2);
    EXPECT_EQ(part.AddHighlight3DCoordinates(points), 0);
    PZVectorArray one;
    one.AddGrow(PZVector(1, 2, 4));
    EXPECT_TRUE(part.RemoveHighlight3DCoordinates(one));
    EXPECT_EQ(part.GetHighlights()->GetCoordinates().GetCount(), 1);
}

TEST(PartMappings, NodeNumberingsOfTheShownPolygons)
{
    // The shown triangle uses nodes 2, 5 and 7 of 8; the hidden one is left out.
    HighlightPart setup(8, {{0, 1, 3}, {2, 5, 7}}, {0, 1}, 2);
    setup.part->SetPolygonFlags(0, PZ_POLYGON_HIDDEN);
    PZIntArray out;
    ASSERT_TRUE(setup.part->GetPartNodeToPolygonNodeMapping(out, false));
    EXPECT_EQ(Values(&out), (std::vector<int>{-1, -1, 0, -1, -1, 1, -1, 2}));
    ASSERT_TRUE(setup.part->GetPolygonNodeToPartNodeMapping(out, false));
    EXPECT_EQ(Values(&out), (std::vector<int>{2, 5, 7}));
    ASSERT_TRUE(setup.part->GetPolygonToElementMapping(out));
    EXPECT_EQ(Values(&out), std::vector<int>{1});
    // Element 1 is a beam (nodes 1 and 2): node 2 is its second node, the others are not its own.
    ASSERT_TRUE(setup.part->GetPolygonNodeToElementNodeMapping(out));
    EXPECT_EQ(Values(&out), (std::vector<int>{3, -1, -1}));
}

TEST(PartMappings, EdgesOnlyReadsEachPolygonsOwnNodesPastAHiddenOne)
{
    HighlightPart setup(9, {{0, 1, 2}, {3, 4, 5, 6}, {5, 6, 8}}, {0, 1, 2}, 3);
    setup.part->SetPolygonFlags(1, PZ_POLYGON_HIDDEN);
    PZPartIFS* ifs = setup.part->GetPartIFS();
    ASSERT_TRUE(ifs->ComputeNormals(setup.part->GetDisplayNodes(), false, nullptr, FLT_MAX));
    ASSERT_TRUE(ifs->UpdateTypes(setup.part->GetDisplayNodes(), 0.5f, setup.part->GetPolygonFlags().GetData(), 13));
    PZIntArray out;
    ASSERT_TRUE(setup.part->GetPolygonNodeToPartNodeMapping(out, true));
    EXPECT_EQ(Values(&out), (std::vector<int>{0, 1, 2, 5, 6, 8}));
}
