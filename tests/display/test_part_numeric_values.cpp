// Numeric value labels of a part's fringe result and its element results: which items get a
// label, where, with which text and colour, and the vectors of element results.
#include "tests/display/part_overlay_fixture.h"

#include "API/data/PZODataElementResults.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"

#include <algorithm>

namespace
{
class NumericValues : public PartOverlayTest
{
protected:
    NumericValues() { Record().m_fringe.drawNumericValues = true; }
    void Filter(float min, float max, bool inverted)
    {
        auto* settings = new PZScalarSettings;
        settings->SetResultID(PZIntPair(7, 0));
        settings->SetFilter(true);
        settings->SetVisibleRange(min, max);
        settings->SetInvertedFiltering(inverted);
        ASSERT_TRUE(frameSet->AddScalarSettings(settings));
    }
    std::vector<std::string> SortedTexts() const
    {
        std::vector<std::string> t = Texts();
        std::sort(t.begin(), t.end());
        return t;
    }
    void Expect(const QueuedLabel& label, const char* text, float x, float y) const
    {
        EXPECT_EQ(label.text, text);
        EXPECT_NEAR(label.at.x, x, 1e-4f) << text;
        EXPECT_NEAR(label.at.y, y, 1e-4f) << text;
    }
};
}  // namespace

TEST_F(NumericValues, PerNodeValuesFilteredAndInverted)
{
    QuadGrid(2, 1);   // nodes 0..5
    SetResult(1, {0, 1, 2, 3, 4, 5}, 6);
    SetView(1.0f, 0.5f, 10.0f);
    const struct
    {
        bool filter, inverted;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, {"0", "1", "2", "3", "4", "5"}},
        {true, false, {"2", "3", "4"}},
        {true, true, {"0", "1", "5"}},
    };
    for (const auto& c : cases)
    {
        if (c.filter && frameSet->GetNumScalarSettings() == 0)
            Filter(2.0f, 4.0f, c.inverted);
        if (frameSet->GetNumScalarSettings() > 0)
            frameSet->GetScalarSettings(0)->SetInvertedFiltering(c.inverted);
        context.RemoveAllLabels();
        part->DrawNumericValues(&context, nullptr, true, nullptr);
        EXPECT_EQ(SortedTexts(), c.expected);
    }
    frameSet->GetScalarSettings(0)->SetFilter(false);
    frameSet->GetScalarSettings(0)->SetNumericValueFilter(true);
    context.RemoveAllLabels();
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    EXPECT_EQ(SortedTexts(), (std::vector<std::string>{"0", "1", "5"}));
}

TEST_F(NumericValues, FringeColouredLabelsTakeTheItemColour)
{
    QuadGrid(1, 1);
    PZColorLegend& legend = SetResult(1, {0.5f, 1.5f, 2.5f, 3.5f}, 4);
    part->UpdateFringeColors(true);
    SetView(0.5f, 0.5f, 10.0f);
    part->DrawNumericValues(&context, &legend, true, nullptr);
    for (const QueuedLabel& l : Labels())
        EXPECT_EQ(std::vector<int>(l.rgb, l.rgb + 3), (std::vector<int>{0, 0, 0})) << l.text;
    Record().m_fringe.numericFringeColors = true;
    context.RemoveAllLabels();
    part->DrawNumericValues(&context, &legend, true, nullptr);
    const std::vector<QueuedLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 4u);
    for (const QueuedLabel& l : labels)
        EXPECT_EQ(std::vector<int>(l.rgb, l.rgb + 3), ColorOfValue(legend, std::stof(l.text))) << l.text;
}

TEST_F(NumericValues, PerElementLabelsEachFaceOnceAndBeamsAtTheirCentres)
{
    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {5, 0, 0}});
    SetElements({{4, {0, 1, 2, 3}}, {0, {4, 5}}}, true);
    // The quad's face shown as two triangles, and the beam as a line.
    auto* ifs = new PZPartIFS;
    AddAll(*ifs->GetIFS(), {{0, 1, 2}, {0, 2, 3}, {4, 5}}, {0, 0, 1}, {0, 0, 255});
    part->SetPartIFS(ifs);
    SetResult(2, {7.0f, 9.0f}, 10);
    SetView(2.0f, 0.0f, 20.0f);
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    const std::vector<QueuedLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 2u);
    Expect(labels[0], "7", 0.5f, 0.5f);
    Expect(labels[1], "9", 4.0f, 0.0f);
}

TEST_F(NumericValues, ElementNodeValuesMergeOnlyWhenEqual)
{
    QuadGrid(2, 1);
    // Element 0 has equal values, element 1 differing ones.
    SetResult(3, {4, 4, 4, 4, 1, 2, 3, 5}, 6);
    SetView(1.0f, 0.5f, 10.0f);
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    EXPECT_EQ(Labels().size(), 8u);   // merging is off
    Record().m_fringe.mergeEqualElementNodeValues = true;
    context.RemoveAllLabels();
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    const std::vector<QueuedLabel> labels = Labels();
    ASSERT_EQ(labels.size(), 5u);
    Expect(labels[0], "4", 0.5f, 0.5f);
    // Each node of element 1 (nodes 1, 2, 5, 4) 0.42265 of the way to the face centre (1.5, 0.5).
    const float f = 0.42265f;
    Expect(labels[1], "1", 1 + 0.5f * f, 0.5f * f);
    Expect(labels[2], "2", 2 - 0.5f * f, 0.5f * f);
    Expect(labels[3], "3", 2 - 0.5f * f, 1 - 0.5f * f);
    Expect(labels[4], "5", 1 + 0.5f * f, 1 - 0.5f * f);
}

TEST_F(NumericValues, NoValuesForItemColoursOrFaceResults)
{
    QuadGrid(1, 1);
    SetResult(4, {1.0f}, 2);
    SetView(0.5f, 0.5f, 10.0f);
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    Record().m_fringe.fringesType = 4;
    part->DrawNumericValues(&context, nullptr, true, nullptr);
    EXPECT_TRUE(Labels().empty());
}

namespace
{
// One element result at the quad of a 1 x 1 grid: a value point and a vector point.
class ElementResults : public NumericValues
{
protected:
    void Build(int style, float scale)
    {
        QuadGrid(1, 1);
        auto* data = new PZDataPartElementResult;
        auto* values = new PZDataElementResult1D;
        values->SetFlag(0);
        values->AddValue(PZVector(0.5f, 0.5f, 0.0f), 2.5f);
        data->Add1DResult(values);
        auto* vectors = new PZDataElementResult3D;
        vectors->SetFlag(0);
        vectors->AddValue(PZVector(0.5f, 0.5f, 0.0f), PZVector(1, 0, 0), style);
        data->Add3DResult(vectors);
        auto* result = new PZPartElementResult;
        result->SetResultID(8, 0);
        result->SetScale(scale);
        result->SetDataResult(data);
        part->AddElementResult(result);
        auto* settings = new PZVectorSettings;
        settings->SetResultID(PZIntPair(8, 0));
        ASSERT_TRUE(frameSet->AddVectorSettings(settings));
        Record().m_vector.drawVectors = true;
    }
    // The first line drawn: its two vertices (translated by the lift, which is along z here).
    std::vector<PZVector> FirstLine() const
    {
        std::vector<PZVector> v = Vertices();
        return v.size() >= 2 ? std::vector<PZVector>{v[0], v[1]} : v;
    }
};
}  // namespace

TEST_F(ElementResults, CentredTypeDrawsBothHeadsAcrossThePoint)
{
    Build(102, 2.0f);
    SetView(0.5f, 0.5f, 10.0f);
    part->DrawElementResults(&context, nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"2.5"});
    const std::vector<PZVector> line = FirstLine();
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line[0].x, -0.5f, 1e-5f);
    EXPECT_NEAR(line[1].x, 1.5f, 1e-5f);
    // Line plus two heads: more than one primitive; without heads the line alone.
    const size_t withHeads = Primitives().size();
    EXPECT_GT(withHeads, 1u);
    recorder.recorder.Clear();
    Record().m_vector.drawArrowHeads = false;
    part->DrawElementResults(&context, nullptr);
    EXPECT_EQ(Primitives().size(), 1u);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));
}

TEST_F(ElementResults, VectorsStayWhenTheLabelShareIsZero)
{
    Build(1, 1.0f);
    SetAttributes().m_maxNumLabelsToDraw = 0;
    SetView(0.5f, 0.5f, 10.0f);
    part->DrawElementResults(&context, nullptr);
    EXPECT_TRUE(Texts().empty());
    const std::vector<PZVector> line = FirstLine();
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line[1].x - line[0].x, 1.0f, 1e-5f);
    // No value point in view: the vectors are drawn all the same.
    SetAttributes().m_maxNumLabelsToDraw = 233;
    recorder.recorder.Clear();
    SetView(500.0f, 500.0f, 1.0f);
    part->DrawElementResults(&context, nullptr);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(FirstLine().size(), 2u);
}
