// Node and element labels and the label budget they share with numeric values: how many labels
// a part gets, which ones, and their texts and places.
#include "tests/display/part_overlay_fixture.h"

#include <algorithm>
#include <cmath>

namespace
{
class PartLabels : public PartOverlayTest
{
protected:
    // Nodes 0..n-1 on the x axis, polygons none: node labels with the referenced-only switch off.
    void NodeRow(int n, float spacing = 1.0f)
    {
        std::vector<PZVector> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(i * spacing, 0.0f, 0.0f);
        SetNodes(points);
        auto* ifs = new PZPartIFS;
        part->SetPartIFS(ifs);
    }
    std::vector<int> LabelledIndices() const
    {
        std::vector<int> out;
        for (const std::string& t : Texts())
            out.push_back(std::stoi(t));
        std::sort(out.begin(), out.end());
        return out;
    }
};
}  // namespace

TEST_F(PartLabels, SharesFollowTheFrameTotals)
{
    // 900 + 100 nodes: the small part's share of 233 and 1000.
    PZPart* big = new PZPart;
    frameSet->GetFrame(0)->SetNumParts(2);
    frameSet->GetFrame(0)->SetPart(1, big);
    NodeRow(100);
    std::vector<PZVector> points(900, PZVector(0, 0, 0));
    PZDisplayNodes* nodes = MakeDisplayNodes(points);
    big->SetDisplayNodes(nodes);
    nodes->Release();
    int max = 0, sortMax = 0;
    EXPECT_TRUE(part->GetLabelShare(0, max, sortMax));
    EXPECT_EQ(max, 23);
    EXPECT_EQ(sortMax, 100);
    // Per-element shares divide by the number of parts.
    EXPECT_TRUE(part->GetLabelShare(3, max, sortMax));
    EXPECT_EQ(max, 116);
    EXPECT_EQ(sortMax, 500);
    // A share that truncates to 0 labels nothing.
    SetAttributes().m_maxNumLabelsToDraw = 9;
    EXPECT_FALSE(part->GetLabelShare(0, max, sortMax));
}

TEST_F(PartLabels, BudgetChoosesAllNearestOrEveryStepthItem)
{
    SetAttributes().m_maxNumLabelsToDraw = 100;
    SetAttributes().m_maxNumLabelsToSort = 1000;
    {
        // 150 candidates: the 100 nearest to the eye above x = 0.
        NodeRow(150);
        SetView(0.0f, 0.0f, 200.0f);
        part->DrawNodeLabels(&context, false, 1, nullptr);
        std::vector<int> nearest(100);
        for (int i = 0; i < 100; ++i)
            nearest[size_t(i)] = i;
        EXPECT_EQ(LabelledIndices(), nearest);
    }
    {
        // 5000 labellable nodes, most out of view: every 51st in item order.
        context.RemoveAllLabels();
        NodeRow(5000);
        SetView(0.0f, 0.0f, 1500.0f);
        part->DrawNodeLabels(&context, false, 1, nullptr);
        const std::vector<int> got = LabelledIndices();
        ASSERT_EQ(got.size(), 98u);
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k], 51 * int(k + 1) - 1);
    }
    {
        // 40 in view out of 200: all candidates labelled.
        context.RemoveAllLabels();
        NodeRow(200);
        SetView(0.0f, 0.0f, 19.5f);
        part->DrawNodeLabels(&context, false, 1, nullptr);
        EXPECT_EQ(LabelledIndices().size(), 20u);
    }
}

TEST_F(PartLabels, ElementLabelsOfManyPolygonsStepByIndex)
{
    QuadGrid(100, 100);
    SetAttributes().m_maxNumLabelsToDraw = 100;
    SetView(50.0f, 50.0f, 200.0f);
    part->DrawElementLabels(&context, 1, nullptr);
    const std::vector<int> got = LabelledIndices();
    ASSERT_EQ(got.size(), 100u);
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], 101 * int(k));
    // Each label sits at the centre of its element's face (lifted toward the eye only).
    const QueuedLabel first = Labels()[0];
    EXPECT_NEAR(first.at.x, 0.5f, 1e-4f);
    EXPECT_NEAR(first.at.y, 0.5f, 1e-4f);
}

TEST_F(PartLabels, TextsOfTheLabelTypes)
{
    QuadGrid(4, 3);
    part->SetAttributeIndex(2);
    frameSet->SetNumPartAttributes(3);
    PZDataFEMElements& elements = *part->GetDataPart()->GetElements();
    PZIntArray property;
    for (int e = 0; e < 12; ++e)
        property.AddGrow(1000 + e);
    ASSERT_TRUE(elements.AddUserPropertyArray(property));
    PZString text;
    const struct
    {
        bool node;
        int index, type;
        const char* expected;
    } cases[] = {
        {true, 14, 2, "3:#15"}, {true, 14, 1, "14"}, {true, 6, 3, "1 1 0"}, {true, 6, 4, "N/A"}, {true, 6, 9, "N/A"},
        {false, 5, 2, "3:#6"}, {false, 5, 4, "1005"}, {false, 5, 5, "N/A"}, {false, 5, 3, "1.5 1.5 0"},
    };
    for (const auto& c : cases)
    {
        if (c.node)
            part->FormatNodeLabel(c.index, c.type, text);
        else
            part->FormatElementLabel(c.index, 0, c.type, text);
        EXPECT_STREQ(~text, c.expected) << c.index << " type " << c.type;
    }
}

TEST_F(PartLabels, ShrunkenNodeLabelsPullTowardEachElement)
{
    QuadGrid(2, 2);
    Record().m_general.shrunkenElements = true;
    Record().m_general.shrinkFactor = 0.5f;
    SetView(1.0f, 1.0f, 10.0f);
    part->DrawNodeLabels(&context, true, 1, nullptr);
    // The centre node 4 is shared by four quads: one label per quad, halfway to its centre.
    std::vector<std::pair<float, float>> atCentre;
    for (const QueuedLabel& l : Labels())
        if (l.text == "4")
            atCentre.emplace_back(l.at.x, l.at.y);
    std::sort(atCentre.begin(), atCentre.end());
    const std::vector<std::pair<float, float>> expected = {{0.75f, 0.75f}, {0.75f, 1.25f}, {1.25f, 0.75f}, {1.25f, 1.25f}};
    ASSERT_EQ(atCentre.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(atCentre[k].first, expected[k].first, 1e-4f);
        EXPECT_NEAR(atCentre[k].second, expected[k].second, 1e-4f);
    }
}

TEST_F(PartLabels, ReferencedOnlySkipsNodesNoPolygonUses)
{
    QuadGrid(1, 1);
    std::vector<PZVector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}};
    SetNodes(points);
    ASSERT_TRUE(part->GetPartIFS()->ComputeNodeTypes(part->GetDisplayNodes()));
    SetView(0.0f, 0.0f, 20.0f);
    part->DrawNodeLabels(&context, true, 1, nullptr);
    EXPECT_EQ(LabelledIndices(), (std::vector<int>{0, 1, 2, 3}));
    context.RemoveAllLabels();
    part->DrawNodeLabels(&context, false, 1, nullptr);
    EXPECT_EQ(LabelledIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Node types computed for fewer nodes than the part now draws (nodes added later): the nodes
// beyond them are not known to be referenced and get no label, and nothing is read past the types.
TEST_F(PartLabels, ReferencedOnlyStopsAtTheKnownNodeTypes)
{
    QuadGrid(1, 1);
    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_TRUE(part->GetPartIFS()->ComputeNodeTypes(part->GetDisplayNodes()));
    ASSERT_EQ(part->GetPartIFS()->GetNumNodeTypes(), 4);
    std::vector<PZVector> more = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 60; ++i)
        more.emplace_back(2.0f + i, 0.0f, 0.0f);
    SetNodes(more);
    SetView(0.0f, 0.0f, 80.0f);
    part->DrawNodeLabels(&context, true, 1, nullptr);
    EXPECT_EQ(LabelledIndices(), (std::vector<int>{0, 1, 2, 3}));
}
