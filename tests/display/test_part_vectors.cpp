// Vector results of a part through the shared vector drawers, and polygon and node normals.
#include "tests/display/part_overlay_fixture.h"

#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"

#include <cmath>

namespace
{
class PartVectors : public PartOverlayTest
{
protected:
    PartVectors()
    {
        QuadGrid(3, 3);   // 16 nodes, 9 elements
        Record().m_vector.drawVectors = true;
        Record().m_vector.drawArrowHeads = false;   // each vector one line
    }
    PZVectorSettings& AddVectors(int id, int mapping, int count, const PZVector& v = PZVector(1, 0, 0),
                                 bool withNodeAverages = false)
    {
        auto* data = new PZDataPartVectorResult;
        data->SetMapping(mapping);
        for (int i = 0; i < count; ++i)
            data->AddVector(v);
        if (withNodeAverages)
        {
            auto* averages = new PZVectorArray;
            for (int i = 0; i < part->GetNumNodes(); ++i)
                averages->AddGrow(PZVector(0, 2, 0));
            data->SetNodeAveragesPtr(averages);
        }
        auto* result = new PZPartVectorResult;
        result->SetResultID(id, 0);
        result->SetDataResult(data);
        part->AddVectorResult(result);
        auto* settings = new PZVectorSettings;
        settings->SetResultID(PZIntPair(id, 0));
        settings->SetAutomaticScale(false);
        frameSet->AddVectorSettings(settings);
        return *frameSet->GetVectorSettings(PZIntPair(id, 0));
    }
    // Start points and directions of the lines drawn.
    std::vector<std::pair<PZVector, PZVector>> Lines() const
    {
        std::vector<std::pair<PZVector, PZVector>> out;
        const std::vector<PZVector> v = Vertices();
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            out.emplace_back(v[i], v[i + 1] - v[i]);
        return out;
    }
    // Normals: a line and a point at its tip, each alone.
    std::vector<std::pair<PZVector, PZVector>> NormalLines() const
    {
        std::vector<std::pair<PZVector, PZVector>> out;
        const std::vector<PZVector> v = Vertices();
        for (size_t i = 0; i + 2 < v.size(); i += 3)
        {
            EXPECT_EQ(v[i + 1], v[i + 2]);
            out.emplace_back(v[i], v[i + 1] - v[i]);
        }
        return out;
    }
    // Nodes (i, j) of the grid that the lines start at, as node numbers.
    std::vector<int> StartNodes() const
    {
        std::vector<int> out;
        for (const auto& line : Lines())
            out.push_back(int(std::lround(line.first.x + 4 * line.first.y)));
        return out;
    }
};
}  // namespace

TEST_F(PartVectors, ResultsShareOneDrawerPerID)
{
    for (int id = 1; id <= 3; ++id)
        AddVectors(id, 1, 16);
    part->DrawVectors(&context, nullptr);
    ASSERT_EQ(context.GetNumContextObjects(), 1);
    EXPECT_STREQ(~context.GetContextObject(0)->GetName(), "VD_NORM_199");
    EXPECT_NE(context.FindContextObject(199, PZVectorDrawer::kTypeCode), nullptr);
    EXPECT_EQ(Lines().size(), 48u);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), recorder.Count(PZRecordingDrawSeam::END));
}

TEST_F(PartVectors, SkipAndStartOffsetThinByIndex)
{
    PZVectorSettings& settings = AddVectors(1, 1, 16);
    const struct
    {
        int skip, offset;
        std::vector<int> expected;
    } cases[] = {
        {2, 1, {1, 4, 7, 10, 13}},
        {-3, -2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {0, 14, {14, 15}},
    };
    for (const auto& c : cases)
    {
        settings.SetDrawSkipBy(c.skip);
        settings.SetDrawStartOffset(c.offset);
        recorder.recorder.Clear();
        part->DrawVectors(&context, nullptr);
        EXPECT_EQ(StartNodes(), c.expected) << c.skip << " " << c.offset;
    }
}

TEST_F(PartVectors, NodeAverageSwitchDrawsElementResultsAtTheNodes)
{
    AddVectors(1, 2, 9, PZVector(1, 0, 0), true);
    part->DrawVectors(&context, nullptr);
    ASSERT_EQ(Lines().size(), 9u);
    EXPECT_NEAR(Lines()[0].first.x, 0.5f, 1e-5f);   // element 0's centre
    recorder.recorder.Clear();
    Record().m_vector.vectorsNodeAverage = true;
    part->DrawVectors(&context, nullptr);
    ASSERT_EQ(Lines().size(), 16u);
    EXPECT_NEAR(Lines()[5].second.y, 2.0f, 1e-5f);
}

TEST_F(PartVectors, ColourModeOneWithoutResultUsesUndefinedColourOrGrey)
{
    AddVectors(1, 1, 16).SetColorMode(1);
    PZColorLegend& legend = AddLegend(PZIntPair(9, 0), 3, false);
    part->DrawVectors(&context, &legend);
    ASSERT_FALSE(VertexColors().empty());
    EXPECT_EQ(VertexColors()[0], (std::vector<int>{255, 0, 255}));
    recorder.recorder.Clear();
    part->DrawVectors(&context, nullptr);
    EXPECT_EQ(VertexColors()[0], (std::vector<int>{150, 150, 150}));
}

TEST_F(PartVectors, GlobalVectorsTurnIntoTheRotatedPart)
{
    // The part turned 90 degrees about z: global x is the part's -y.
    const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(part->SetTransformationMatrix(turn));
    PZVectorSettings& settings = AddVectors(1, 1, 16);
    part->DrawVectors(&context, nullptr);
    EXPECT_NEAR(Lines()[0].second.x, 1.0f, 1e-5f);   // local: as stored
    settings.SetLocalCoords(false);
    recorder.recorder.Clear();
    part->DrawVectors(&context, nullptr);
    EXPECT_NEAR(Lines()[0].second.x, 0.0f, 1e-5f);
    EXPECT_NEAR(Lines()[0].second.y, -1.0f, 1e-5f);
}

TEST_F(PartVectors, NormalsDecodeBytesAndCreaseNodesShowEachPolygon)
{
    QuadGrid(2, 1);
    PZDisplayNodes* nodes = part->GetDisplayNodes();
    ASSERT_TRUE(nodes->AllocPolygonNormals(2));
    ASSERT_TRUE(nodes->AllocNodeNormals(6));
    PZbyte* polygon = nodes->GetPolygonNormals()->GetData();
    const PZbyte bytes[6] = {-128, 0, 127, 0, 0, 127};
    std::copy(bytes, bytes + 6, polygon);
    nodes->GetNodeNormals()->SetAll(PZVector(0, 1, 0));
    nodes->GetNodeNormals()->SetUndefined(1);   // on the crease
    const float L = context.GetSceneSize() * 0.03f;
    part->DrawNormals(&context);
    ASSERT_EQ(NormalLines().size(), 2u);
    EXPECT_NEAR(NormalLines()[0].second.x, -L, 1e-6f);
    EXPECT_NEAR(NormalLines()[0].second.z, L, 1e-6f);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), 4);   // each line and point alone
    Record().m_general.smooth = true;
    recorder.recorder.Clear();
    part->DrawNormals(&context);
    int atCrease = 0;
    std::vector<float> creaseX;
    for (const auto& line : NormalLines())
        if (std::fabs(line.first.x - 1) < 1e-6f && std::fabs(line.first.y) < 1e-6f)
        {
            ++atCrease;
            creaseX.push_back(line.second.x);
        }
    EXPECT_EQ(atCrease, 2);
    EXPECT_NE(creaseX[0], creaseX[1]);
}
