// Shrunken elements and polygons: positions, element filter, fringe colours by mapping, work
// arrays for large element types and polygons, beam solids and the failures.
#include "API/data/PZOElementExpansion.h"

#include "tests/display/part_lines_fixture.h"

#include <cmath>
#include <set>

namespace
{
const std::vector<PZVector> kUnitCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const float kGrey[3] = {0.25f, 0.5f, 0.75f};

class PartShrink : public PartLinesTest
{
protected:
    // Distinct colours for the legend's levels.
    static void Recolour(PZColorLegend& legend)
    {
        legend.SetDefaultLevelColors(false, false);
        legend.Update();
    }
};
}  // namespace

TEST_F(PartShrink, NodesMoveTheShrinkFactorTowardTheCentroid)
{
    struct Case
    {
        float factor;
        std::set<float> coordinates;
    };
    const Case cases[] = {{0.3f, {0.15f, 0.85f}}, {0.0f, {0.0f, 1.0f}}, {1.0f, {0.5f}}};
    SetNodes(kUnitCube);
    SetElements({{9, {0, 1, 2, 3, 4, 5, 6, 7}}});
    for (const Case& c : cases)
    {
        recorder.recorder.Clear();
        Record().m_general.shrinkFactor = c.factor;
        ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
        EXPECT_EQ(Primitives(), std::vector<unsigned>(6, GL_QUADS)) << c.factor;
        std::set<float> seen;
        for (const PZVector& v : Vertices())
            for (float x : {v.x, v.y, v.z})
                seen.insert(std::round(x * 1000.0f) / 1000.0f);
        EXPECT_EQ(seen, c.coordinates) << c.factor;
    }
    // Without fringes the given colour is current.
    const Call* color = recorder.Last(PZRecordingDrawSeam::COLOR4F);
    ASSERT_NE(color, nullptr);
    EXPECT_FLOAT_EQ(color->d[1], 0.5f);
}

TEST_F(PartShrink, LinesOnlyDrawsEdgesUnlitInTheLineWidth)
{
    SetNodes(kUnitCube);
    SetElements({{9, {0, 1, 2, 3, 4, 5, 6, 7}}});
    Record().m_general.lineWidth = 3;
    context.EnableLighting(true);
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, true, false));
    EXPECT_EQ(Primitives(), std::vector<unsigned>{GL_LINES});
    EXPECT_EQ(Vertices().size(), 24u);
    EXPECT_FALSE(context.IsLightingEnabled());
    ASSERT_NE(recorder.Last(PZRecordingDrawSeam::LINE_WIDTH), nullptr);
    EXPECT_EQ(recorder.Last(PZRecordingDrawSeam::LINE_WIDTH)->d[0], 3.0);
}

TEST_F(PartShrink, HiddenElementsAreLeftOutUnlessAllAreIncluded)
{
    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}});
    SetElements({{4, {0, 1, 2, 3}}, {4, {4, 5, 6, 7}}});
    part->GetPartIFS()->GetElementFlags()[1] = 1;
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
    EXPECT_EQ(Primitives().size(), 1u);
    recorder.recorder.Clear();
    Record().m_general.shrunkenIncludeAll = true;
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
    EXPECT_EQ(Primitives().size(), 2u);
}

// Element values colour each element once; node and element-node values colour every corner.
TEST_F(PartShrink, FringeColoursFollowTheResultMapping)
{
    struct Case
    {
        int mapping;
        std::vector<float> values;
        // The value each of the eight corners shows (two quads, four corners each).
        std::vector<float> shown;
        int colourCalls;
    };
    const Case cases[] = {
        {2, {0.5f, 2.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 2.5f, 2.5f, 2.5f, 2.5f}, 2},
        {1, {0.5f, 1.5f, 2.5f, 3.5f, 0.5f, 0.5f}, {0.5f, 1.5f, 2.5f, 3.5f, 1.5f, 0.5f, 0.5f, 2.5f}, 8},
        {3, {0.5f, 1.5f, 2.5f, 3.5f, 3.5f, 2.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 2.5f, 3.5f, 3.5f, 2.5f, 1.5f, 0.5f}, 8},
    };
    for (const Case& c : cases)
    {
        SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
        SetElements({{4, {0, 1, 2, 3}}, {4, {1, 4, 5, 2}}});
        Record().m_fringe.drawFringeColors = true;
        PZColorLegend& legend = SetResult(c.mapping, c.values, 4);
        Recolour(legend);
        recorder.recorder.Clear();
        ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
        std::vector<std::vector<int>> expected;
        for (float v : c.shown)
            expected.push_back(ColorOfValue(legend, v));
        EXPECT_EQ(VertexColors(), expected) << c.mapping;
        EXPECT_GE(std::set<std::vector<int>>(expected.begin(), expected.end()).size(), 2u);
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4), c.colourCalls) << c.mapping;
    }
}

TEST_F(PartShrink, NoFringeTypeAndTheMeshPassDrawInTheGivenColour)
{
    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    SetElements({{4, {0, 1, 2, 3}}});
    Record().m_fringe.drawFringeColors = true;
    SetResult(1, {0.5f, 1.5f, 2.5f, 3.5f}, 4);
    for (bool noType : {true, false})
    {
        recorder.recorder.Clear();
        Record().m_fringe.fringesType = noType ? 4 : 0;
        ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, !noType));
        EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4), 0);
        ASSERT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4F), 1);
        EXPECT_FLOAT_EQ(recorder.First(PZRecordingDrawSeam::COLOR4F)->d[2], 0.75f);
    }
}

// Face-node colours need 24 slots for a hexahedron and 48 for a 20-node one: every corner of
// every face gets the value of its own face node, the second element's values after the first's.
TEST_F(PartShrink, FaceNodeColoursOfLargeElementsAreDrawnInFull)
{
    std::vector<PZVector> points;
    for (int i = 0; i < 28; ++i)
        points.emplace_back(float(i % 3), float(i / 3 % 3), float(i / 9));
    SetNodes(points);
    std::vector<int> hex20;
    for (int i = 8; i < 28; ++i)
        hex20.push_back(i);
    SetElements({{9, {0, 1, 2, 3, 4, 5, 6, 7}}, {10, hex20}});
    Record().m_fringe.drawFringeColors = true;
    std::vector<float> values;
    for (int i = 0; i < 24 + 48; ++i)
        values.push_back(float(i) + 0.5f);
    PZColorLegend& legend = SetResult(5, values, 72);
    Recolour(legend);
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));

    std::vector<std::vector<int>> expected;
    for (int type : {9, 10})
    {
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        const int first = type == 9 ? 0 : 24;
        PZIntArray starts;
        ASSERT_TRUE(PZComputeElementTypeSurfaceStarts(type, starts));
        for (int p = 0; p < info.numPolygons; ++p)
        {
            const PZElementPolygonInfo& face = info.polygons[p];
            const PZElementSurfaceInfo& surface = info.surfaces[face.surface];
            for (int k = 0; k < face.numNodes; ++k)
            {
                int position = 0;
                while (surface.nodes[position] != face.nodes[k])
                    ++position;
                expected.push_back(ColorOfValue(legend, values[size_t(first + starts[face.surface] + position)]));
            }
        }
    }
    EXPECT_EQ(Primitives().size(), 6u + 36u);
    EXPECT_EQ(VertexColors(), expected);
    EXPECT_EQ(std::set<std::vector<int>>(expected.begin(), expected.end()).size(), 72u);
}

// A face set polygon of any node count up to 255 is drawn whole, shrunk toward its centroid and
// coloured per corner.
TEST_F(PartShrink, LargePolygonsAreDrawnWhole)
{
    for (int n : {30, 255})
    {
        std::vector<PZVector> points;
        std::vector<int> corners;
        std::vector<float> values;
        for (int i = 0; i < n; ++i)
        {
            const float a = 2.0f * 3.14159265f * float(i) / float(n);
            points.emplace_back(2.0f + std::cos(a), std::sin(a), 0.0f);
            corners.push_back(i);
            values.push_back(float(i % 4) + 0.5f);
        }
        SetNodes(points);
        part->SetDataPart(new PZDataFEMPart);
        auto* ifs = new PZPartIFS;
        ifs->Allocate(1, n, false, 0, false, false, false);
        ASSERT_TRUE(ifs->AddPolygon(corners.data(), n, -1));
        part->SetPartIFS(ifs);
        Record().m_general.shrinkFactor = 0.5f;
        Record().m_fringe.drawFringeColors = true;
        PZColorLegend& legend = SetResult(7, values, 4);
        Recolour(legend);
        recorder.recorder.Clear();
        ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
        EXPECT_EQ(Primitives(), std::vector<unsigned>{GL_POLYGON});
        const std::vector<PZVector> drawn = Vertices();
        ASSERT_EQ(int(drawn.size()), n);
        for (const PZVector& v : drawn)
            EXPECT_NEAR(std::hypot(v.x - 2.0f, v.y), 0.5f, 1e-4f);
        const std::vector<std::vector<int>> colours = VertexColors();
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(colours[size_t(i)], ColorOfValue(legend, values[size_t(i)])) << n << " " << i;
    }
}

TEST_F(PartShrink, BeamWithSectionIsDrawnAsSolidBetweenShrunkEnds)
{
    SetNodes({{0, 0, 0}, {10, 0, 0}});
    PZDataFEMElements& elements = SetElements({{0, {0, 1}}});
    auto* manager = new PZElementExpansionManager(0);
    ASSERT_TRUE(manager->SetNumItems(1, true));
    PZFloatArray section;
    for (float v : {0.0f, 0.0f, 2.0f})
        section.AddGrow(v);
    manager->SetExpansionIndex(0, manager->AddExpansion(PZBeamCrossSection::Create(PZ_BEAM_SECTION_CYLINDER, section)));
    manager->SetDirection(0, PZVector(0, 0, 1));
    elements.SetElementExpansionManager(manager);

    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
    ASSERT_NE(recorder.First(PZRecordingDrawSeam::TRANSLATE), nullptr);
    EXPECT_FLOAT_EQ(recorder.First(PZRecordingDrawSeam::TRANSLATE)->f[0], 1.5f);
    EXPECT_EQ(Primitives().front(), unsigned(GL_QUAD_STRIP));
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::PUSH_MATRIX), recorder.Count(PZRecordingDrawSeam::POP_MATRIX));

    recorder.recorder.Clear();
    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, true, false));
    EXPECT_EQ(Primitives(), std::vector<unsigned>{GL_LINES});
    const std::vector<PZVector> line = Vertices();
    ASSERT_EQ(line.size(), 2u);
    EXPECT_FLOAT_EQ(line[0].x, 1.5f);
    EXPECT_FLOAT_EQ(line[1].x, 8.5f);
}

TEST_F(PartShrink, MissingPiecesAndFaceNodeResultsOnPolygonsDrawNothing)
{
    EXPECT_FALSE(part->DrawShrunkenElements(&context, kGrey, false, false));   // no data part
    SetElements({{4, {0, 1, 2, 3}}});
    EXPECT_FALSE(part->DrawShrunkenElements(&context, kGrey, false, false));   // no draw nodes

    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    part->SetDataPart(new PZDataFEMPart);
    auto* ifs = new PZPartIFS;
    const int corners[3] = {0, 1, 2};
    ifs->Allocate(1, 3, false, 0, false, false, false);
    ifs->AddPolygon(corners, 3, -1);
    part->SetPartIFS(ifs);
    Record().m_fringe.drawFringeColors = true;
    SetResult(5, {0.5f, 0.5f, 0.5f}, 2, true);
    recorder.recorder.Clear();
    EXPECT_FALSE(part->DrawShrunkenPolygons(&context, kGrey, false, false));
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::BEGIN), 0);
}

// With a textured legend each element's colour is one fringe texture coordinate under a white
// current colour, and the texture is switched off again at the end.
TEST_F(PartShrink, TexturedElementColoursAndTextureSwitchedOff)
{
    SetNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    SetElements({{4, {0, 1, 2, 3}}, {4, {1, 4, 5, 2}}});
    Record().m_fringe.drawFringeColors = true;
    PZColorLegend& legend = SetResult(2, {0.5f, 2.5f}, 4, true);
    ASSERT_TRUE(context.AddFrameSetDisplayLists(1));
    ASSERT_TRUE(context.SelectFrameSetDisplayLists(1));
    context.GetCurrentFrameSetDisplayLists()->m_legendTextures.SetNumLists(legend.GetTextureID() + 1);

    ASSERT_TRUE(part->DrawShrunkenElements(&context, kGrey, false, false));
    const std::vector<Call> coordinates = recorder.Of(PZRecordingDrawSeam::TEXCOORD);
    ASSERT_EQ(coordinates.size(), 2u);
    float s = 0.0f, t = 0.0f;
    legend.GetTextureCoordinate(legend.GetColorIndex(2.5f), &s, &t);
    EXPECT_FLOAT_EQ(coordinates[1].v[0], s);
    EXPECT_FLOAT_EQ(coordinates[1].v[1], 0.0125f);
    const Call* white = recorder.First(PZRecordingDrawSeam::COLOR);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->rgb[0], 255);
    EXPECT_EQ(recorder.Last(PZRecordingDrawSeam::DISABLE)->args[0], GL_TEXTURE_2D);
    EXPECT_EQ(recorder.Count(PZRecordingDrawSeam::COLOR4), 0);
}
