// What a part draws of its highlights: the part marked as a whole, highlighted items in the
// highlight colour, and their labels.
#include "tests/display/part_overlay_fixture.h"

#include "API/display/PZOSelection.h"

#include <string>

namespace
{
class HighlightDraw : public PartOverlayTest
{
protected:
    HighlightDraw()
    {
        QuadGrid(2, 1);   // polygon 0 = nodes 0, 1, 4, 3
        SetView(1.0f, 0.5f, 10.0f);
    }
    PZSelectionManager& Selection() { return *frameSet->GetSelectionManager(); }
    void ExpectBalanced() const
    {
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), recorder.Count(PZRecordingDrawSeam::END));
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));
    }
};
}  // namespace

TEST_F(HighlightDraw, NodeSpheresOnlyWithoutIDLabels)
{
    PZIntArray nodes;
    nodes.AddGrow(2);
    ASSERT_EQ(part->AddHighlightItems(1, nodes), 1);
    const struct
    {
        int mode;
        bool spheres;
        std::vector<std::string> labels;
    } cases[] = {{0, true, {}}, {1, false, {"1:#3"}}, {4, false, {"1:#3"}}};
    for (const auto& c : cases)
    {
        Selection().SetMode(c.mode);
        recorder.recorder.Clear();
        context.RemoveAllLabels();
        part->DrawHighlights(&context, nullptr);
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN) + recorder.Count(PZRecordingDrawSeam::SPHERE) > 0, c.spheres)
            << c.mode;
        EXPECT_EQ(Texts(), c.labels) << c.mode;
        ExpectBalanced();
    }
}

TEST_F(HighlightDraw, QuadEdgeFromTheLastNodeClosesAtTheFirst)
{
    PZIntArray edges, polygons;
    edges.AddGrow(3);
    polygons.AddGrow(0);
    part->DrawHighlightedPolygonEdges(&context, edges, polygons);
    const std::vector<PZVector> v = Vertices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], PZVector(0, 1, 0));
    EXPECT_EQ(v[1], PZVector(0, 0, 0));
}

TEST_F(HighlightDraw, ScalarValueTextForDefinedAndUndefinedValues)
{
    SetResult(1, {0.5f, 2.99e38f * 10, 1.0f, 1.0f, 1.0f, 1.0f}, 2);
    PZPartItemKey key;
    const struct
    {
        int node;
        const char* expected;
    } cases[] = {{1, "\nScl: N/A"}, {0, "\nScl: 0.5"}};
    for (const auto& c : cases)
    {
        PZString text;
        key.itemIndex = c.node;
        EXPECT_TRUE(part->AppendScalarValueText(1, key, PZString("%g"), text));
        EXPECT_STREQ(~text, c.expected);
    }
}

TEST_F(HighlightDraw, OutlineModeThreeInThePartColourThreePixelsWide)
{
    SetAttributes().m_partHighlightMode = 3;
    Record().m_material.diffuseFront[0] = 1.0f;
    Record().m_material.diffuseFront[1] = 0.0f;
    Record().m_material.diffuseFront[2] = 0.0f;
    part->DrawPartHighlight(&context, nullptr);
    const Call* width = recorder.Last(PZRecordingDrawSeam::LINE_WIDTH);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->d[0], 3.0);
    ASSERT_FALSE(VertexColors().empty());
    for (const auto& rgb : VertexColors())
        EXPECT_EQ(rgb, (std::vector<int>{255, 0, 0}));
    ExpectBalanced();
}

TEST_F(HighlightDraw, FreeCoordinateLabelledWithItsPosition)
{
    PZVectorArray points;
    points.AddGrow(PZVector(1.5f, 0.0f, 2.0f));
    ASSERT_EQ(part->AddHighlight3DCoordinates(points), 1);
    Selection().SetMode(1);
    part->DrawHighlights(&context, nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"<1.5 0 2>"});
    Selection().SetLabelText("P ");
    context.RemoveAllLabels();
    part->DrawHighlights(&context, nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"P <1.5 0 2>"});
}

TEST_F(HighlightDraw, ElementsInTheHighlightColourWithIDLabelsTowardTheEye)
{
    PZIntArray elements;
    elements.AddGrow(1);
    ASSERT_EQ(part->AddHighlightItems(4, elements), 1);
    // Without neighbour information no outside face is known: no label position, no label.
    part->DrawHighlightLabels(&context, 4, 1, 0, PZString(""), elements, nullptr, nullptr);
    EXPECT_TRUE(Labels().empty());
    ASSERT_TRUE(part->GetDataPart()->GetElements()->ComputeNeighbourInformation());
    const PZubyte rgb[3] = {10, 20, 30};
    Selection().SetHighlightColor(rgb);
    Selection().SetMode(1);
    part->DrawHighlights(&context, nullptr);
    // Element 1's quad: nodes 1, 2, 5, 4 in the highlight colour.
    const std::vector<PZVector> v = Vertices();
    ASSERT_GE(v.size(), 4u);
    for (const auto& c : VertexColors())
        EXPECT_EQ(c, (std::vector<int>{10, 20, 30}));
    const std::vector<QueuedLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "1:#2");
    ExpectBalanced();
}
