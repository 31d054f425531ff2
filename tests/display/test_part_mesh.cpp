// Mesh, outline, undeformed-model and contour painters: which edges and segments are drawn, their
// colours, the lift and the state they leave, and the contour level letters.
#include "API/render/PZOLabel.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOViewSettings.h"

#include "tests/display/part_lines_fixture.h"

#include <cmath>
#include <string>

namespace
{
// Two coplanar quads side by side (sharing the edge x = 1) and a beam under them.
const std::vector<PZVector> kStrip = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};

class PartMesh : public PartLinesTest
{
protected:
    PartMesh()
    {
        SetNodes(kStrip);
        auto* ifs = new PZPartIFS;
        AddAll(*ifs, {{0, 1, 2, 3}, {1, 4, 5, 2}, {0, 4}}, {0, 1, 2}, {0, 0, 255});
        part->SetPartIFS(ifs);
        ifs->ComputeNormals(part->GetDisplayNodes(), false, nullptr, 3.4028235e38f);
        ifs->UpdateTypes(part->GetDisplayNodes(), 1.0471976f, nullptr, 0);
        part->ResetPolygonFlags();
    }

    int Segments() const { return int(Vertices().size()) / 2; }
    // Whether a drawn segment has an end at x.
    bool TouchesX(float x) const
    {
        for (const PZVector& v : Vertices())
            if (v.x == x)
                return true;
        return false;
    }

    PZViewSettings settings;
};

void AddSegment(PZPartContourLines& lines, float x, float value)
{
    lines.GetNodeContourPoints().AddGrow(PZVector(x, 0, 0));
    lines.GetNodeContourPoints().AddGrow(PZVector(x, 1, 0));
    lines.GetNodeContourValues().AddGrow(value);
}
}  // namespace

// Mesh edges are the free edges and the shared one (once); outline edges leave the shared edge
// out; the beam's segment comes only with the two-node switch.
TEST_F(PartMesh, EdgeBitsChooseMeshOrOutlineEdges)
{
    struct Case
    {
        bool outline, twoNodes;
        int segments;
    };
    for (const Case& c : {Case{false, false, 7}, Case{true, false, 6}, Case{false, true, 8}, Case{true, true, 7}})
    {
        recorder.recorder.Clear();
        part->DrawMeshLines(&context, &settings, c.outline, false, c.twoNodes);
        EXPECT_EQ(Segments(), c.segments) << c.outline << c.twoNodes;
        EXPECT_EQ(Primitives(), std::vector<unsigned>{GL_LINES});
    }
    // Drawing lines one at a time gives every segment its own pair.
    settings.GetRenderSettings().SetDrawLinesOneAtATime(true);
    recorder.recorder.Clear();
    part->DrawMeshLines(&context, &settings, false);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), 7);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::END), 7);
}

TEST_F(PartMesh, PolygonFlagsDecideWhoKeepsItsLines)
{
    struct Case
    {
        PZubyte flag;
        bool fringes;
        bool secondQuadDrawn;
    };
    const Case cases[] = {{2, false, true}, {2, true, false}, {1, false, false}, {8, false, false}, {4, true, true}};
    for (const Case& c : cases)
    {
        part->ResetPolygonFlags();
        part->SetPolygonFlags(1, c.flag);
        Record().m_fringe.drawFringeColors = c.fringes;
        recorder.recorder.Clear();
        part->DrawMeshLines(&context, &settings, false);
        EXPECT_EQ(TouchesX(2.0f), c.secondQuadDrawn) << int(c.flag) << c.fringes;
        EXPECT_GE(Segments(), 3);
    }
}

TEST_F(PartMesh, LinesAreLiftedAndTheStateIsGivenBack)
{
    Record().m_general.meshLineWidth = 2;
    Record().m_general.lineStipple = 3;
    settings.GetDrawSettings().SetMeshFactor(2.0f);
    part->DrawMeshLines(&context, &settings, false);
    const PZVector lift = context.GetEyeOffsetVector(2.0f);
    ASSERT_EQ(recorder.Count(PZRecordingDrawSeam::TRANSLATE), 1);
    const Call* translate = recorder.First(PZRecordingDrawSeam::TRANSLATE);
    EXPECT_EQ(PZVector(translate->f[0], translate->f[1], translate->f[2]), lift);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), 1);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::POP_MATRIX), 1);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::DEPTH_FUNC)->args[0], GL_LEQUAL);
    EXPECT_EQ(recorder.Last(PZRecordingDrawSeam::DEPTH_FUNC)->args[0], GL_LESS);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::LINE_WIDTH)->d[0], 2.0);
    EXPECT_EQ(recorder.Last(PZRecordingDrawSeam::DISABLE)->args[0], GL_LINE_STIPPLE);
    EXPECT_FALSE(context.IsLightingEnabled());

    recorder.recorder.Clear();
    part->DrawMeshLines(&context, &settings, false, false, false, 5);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::LINE_WIDTH)->d[0], 5.0);
}

TEST_F(PartMesh, ColoursOfMeshAndOutline)
{
    settings.GetDrawSettings().SetMeshColor(10, 20, 30);
    settings.GetDrawSettings().SetOutlineMeshColor(40, 50, 60);
    const float front[3] = {1.0f, 0.5f, 0.0f};
    Record().m_material.SetFrontColor(front);
    const PZubyte given[3] = {7, 8, 9};
    struct Case
    {
        bool outline, partColour;
        const PZubyte* rgb;
        std::vector<int> expected;
    };
    const Case cases[] = {{false, true, nullptr, {10, 20, 30}},
                          {true, true, nullptr, {255, 128, 0}},
                          {true, false, nullptr, {40, 50, 60}},
                          {true, true, given, {7, 8, 9}}};
    for (const Case& c : cases)
    {
        Record().m_general.outlineMeshPartColor = c.partColour;
        recorder.recorder.Clear();
        part->DrawMeshLines(&context, &settings, c.outline, false, false, -1, c.rgb);
        const Call* color = recorder.First(PZRecordingDrawSeam::COLOR);
        ASSERT_NE(color, nullptr);
        EXPECT_EQ((std::vector<int>{color->rgb[0], color->rgb[1], color->rgb[2]}), c.expected);
    }
}

// A shrunken part's mesh is its shrunken elements' edges in the mesh colour, also for the
// outline and while the part shows fringes.
TEST_F(PartMesh, ShrunkenPartsDrawTheirElementsEdgesInTheMeshColour)
{
    SetElements({{4, {0, 1, 2, 3}}});
    auto* ifs = part->GetPartIFS();
    AddAll(*ifs, {{0, 1, 2, 3}}, {0}, {0});
    ifs->ComputeNormals(part->GetDisplayNodes(), false, nullptr, 3.4028235e38f);
    ifs->UpdateTypes(part->GetDisplayNodes(), 1.0471976f, nullptr, 0);
    Record().m_general.shrunkenElements = true;
    Record().m_general.shrunkenIncludeAll = true;
    Record().m_fringe.drawFringeColors = true;
    SetResult(1, {0.5f, 1.5f, 2.5f, 3.5f, 0.5f, 0.5f}, 4);
    settings.GetDrawSettings().SetMeshColor(51, 102, 204);
    for (bool outline : {false, true})
    {
        recorder.recorder.Clear();
        part->DrawMeshLines(&context, &settings, outline);
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4), 0);
        const Call* color = recorder.First(PZRecordingDrawSeam::COLOR4F);
        ASSERT_NE(color, nullptr);
        EXPECT_FLOAT_EQ(float(color->d[2]), 0.8f);
        EXPECT_EQ(Vertices().size(), 8u);
        EXPECT_FLOAT_EQ(Vertices().front().x, 0.15f);
    }
}

TEST_F(PartMesh, UndeformedModelIsTheUndisplacedMeshWithBeams)
{
    part->DrawUndeformedModel(&context, &settings);
    EXPECT_TRUE(recorder.Calls().empty());

    auto* displacements = new PZPartDisplacements;
    std::vector<PZVector> moved;
    for (const PZVector& p : kStrip)
        moved.emplace_back(p.x, p.y, p.z + 5.0f);
    PZDisplayNodes* displaced = MakeDisplayNodes(moved);
    displacements->SetDisplacedNodes(displaced);
    displaced->Release();
    part->SetDisplacements(displacements);
    Record().m_general.displacements = true;
    frameSet->GetAttributes().m_undeformedColor[0] = 1;
    part->DrawUndeformedModel(&context, &settings);
    EXPECT_EQ(Segments(), 8);
    for (const PZVector& v : Vertices())
        EXPECT_EQ(v.z, 0.0f);
    ASSERT_NE(recorder.First(PZRecordingDrawSeam::COLOR), nullptr);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::COLOR)->rgb[0], 1);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::COLOR)->rgb[2], 255);
}

TEST_F(PartMesh, ContourSegmentsInOneColourOrByValue)
{
    auto* lines = new PZPartContourLines;
    lines->SetResultID(7, 0);
    AddSegment(*lines, 0.25f, 0.5f);
    AddSegment(*lines, 0.5f, 2.5f);
    AddSegment(*lines, 0.75f, 3.4028235e38f);
    part->SetContourLines(lines);
    PZColorLegend& legend = AddLegend(PZIntPair(7, 0), 4, false);
    legend.SetDefaultLevelColors(false, false);
    legend.Update();
    Record().m_fringe.contourSingleColor[1] = 77;

    part->DrawContourLines(&context, &settings);
    EXPECT_EQ(Primitives(), std::vector<unsigned>{GL_LINES});
    EXPECT_EQ(Segments(), 3);
    EXPECT_EQ(recorder.First(PZRecordingDrawSeam::COLOR)->rgb[1], 77);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4), 0);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));

    Record().m_fringe.contourColorByScalar = true;
    settings.GetRenderSettings().SetDrawLinesOneAtATime(true);
    recorder.recorder.Clear();
    part->DrawContourLines(&context, &settings);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), 3);
    const std::vector<std::vector<int>> colours = VertexColors();
    ASSERT_EQ(colours.size(), 6u);
    EXPECT_EQ(colours[0], ColorOfValue(legend, 0.5f));
    EXPECT_EQ(colours[3], ColorOfValue(legend, 2.5f));
    EXPECT_EQ(colours[5], (std::vector<int>{255, 0, 255}));   // undefined
    EXPECT_NE(colours[0], colours[3]);

    // The element-node set is taken for the element-node mapping; it is empty here.
    Record().m_fringe.contourMappingType = 1;
    recorder.recorder.Clear();
    part->DrawContourLines(&context, &settings);
    EXPECT_TRUE(recorder.Calls().empty());
}

// Letters A to K on eleven levels; a level with 12 segments labels every second one (six), one
// with 3 labels all three; level 61 is '~' and level 62 gets no letter.
TEST_F(PartMesh, ContourLevelsGetLetters)
{
    auto* lines = new PZPartContourLines;
    lines->SetResultID(7, 0);
    for (int level = 0; level < 11; ++level)
        AddSegment(*lines, float(level), float(level) + 0.5f);
    for (int i = 0; i < 12; ++i)
        AddSegment(*lines, 20.0f + float(i), 12.5f);
    for (int i = 0; i < 3; ++i)
        AddSegment(*lines, 40.0f + float(i), 13.5f);
    AddSegment(*lines, 50.0f, 61.5f);
    AddSegment(*lines, 51.0f, 62.5f);
    part->SetContourLines(lines);
    AddLegend(PZIntPair(7, 0), 63, false);
    Record().m_fringe.SetContourLetterLabels(true);
    part->DrawContourLines(&context, &settings);

    const PZLabelDrawer& labels = *context.GetLabelDrawer();
    std::string letters;
    std::vector<float> at;
    for (int i = 0; i < labels.GetNumLabels(); ++i)
    {
        const PZLabel& label = labels.GetLabel(i);
        letters += ~label.GetText();
        at.push_back(label.GetPosition().x);
        EXPECT_FALSE(label.GetStyle().drawBackground);
        EXPECT_EQ(label.GetColor(0)[0], 0.0f);
        EXPECT_EQ(label.GetColor(0)[3], 1.0f);
        EXPECT_EQ(label.GetPosition().y, 0.0f);
    }
    EXPECT_EQ(letters, "ABCDEFGHIJK" + std::string(6, 'M') + "NNN~");
    EXPECT_EQ(std::vector<float>(at.begin() + 11, at.begin() + 17),
              (std::vector<float>{21, 23, 25, 27, 29, 31}));

    // Without the flag no letters.
    context.RemoveAllLabels();
    Record().m_fringe.SetContourLetterLabels(false);
    part->DrawContourLines(&context, &settings);
    EXPECT_EQ(labels.GetNumLabels(), 0);
}

// On screen: full-size quads with their mesh on top, then shrunk quads with a gap between them.
TEST_F(PartMesh, MeshOverQuadsAndShrunkGapsOnScreen)
{
    PZSetDrawSeam(nullptr);
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, 64, 64) || !gl.MakeCurrent())
        GTEST_SKIP() << "no off-screen OpenGL context";
    context.ApplyDefaultState();
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, -0.5, 1.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const auto pixel = [](int x, int y) {
        unsigned char rgb[3] = {};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::vector<int>{rgb[0], rgb[1], rgb[2]};
    };
    const std::vector<int> red = {255, 0, 0}, green = {0, 255, 0}, black = {0, 0, 0};
    SetElements({{4, {0, 1, 2, 3}}, {4, {1, 4, 5, 2}}}, true);
    Record().m_general.shrunkenIncludeAll = true;
    Record().m_general.lighting = false;
    Record().m_general.meshLineWidth = 3;
    settings.GetDrawSettings().SetMeshColor(0, 255, 0);
    const float kRed[3] = {1, 0, 0};

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Record().m_general.shrinkFactor = 0.0f;
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kRed, false, false));
    part->DrawMeshLines(&context, &settings, false);
    glFinish();
    EXPECT_EQ(pixel(16, 32), red);
    EXPECT_EQ(pixel(32, 32), green);   // the shared edge x = 1

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Record().m_general.shrinkFactor = 0.2f;
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kRed, false, false));
    glFinish();
    EXPECT_EQ(pixel(16, 32), red);
    EXPECT_EQ(pixel(32, 32), black);
    EXPECT_EQ(pixel(1, 17), black);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
