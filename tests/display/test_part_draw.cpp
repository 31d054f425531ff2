// The part draw pass and its painters: recorded primitives, state and matrix balance on the
// drawing seam, and a few pictures drawn off-screen.
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryDraw.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "tests/drawing/gl_drawing_support.h"
#include "API/render/PZOContextObjects.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSliceThrottle.h"
#include "API/render/PZOShader.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/ScopedRecorder.h"
#include "tests/display/part_in_frame_set.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Calls = PZRecordingDrawSeam;

// A part that logs the overlay passes it is asked for.
class LoggingPart : public PZPart
{
public:
    std::vector<std::string> log;
    void DrawNumericValues(PZDrawContext*, const PZColorLegend*, bool, const PZViewSettings*) override
    {
        log.push_back("values");
    }
    void DrawVectors(PZDrawContext*, const PZColorLegend*) override { log.push_back("vectors"); }
    void DrawNormals(PZDrawContext*) override { log.push_back("normals"); }
    void DrawPartHighlight(PZDrawContext*, const PZViewSettings*) override { log.push_back("part highlight"); }
    void DrawNodeLabels(PZDrawContext*, bool, int, const PZViewSettings*) override { log.push_back("node labels"); }
    void DrawElementLabels(PZDrawContext*, int, const PZViewSettings*) override { log.push_back("element labels"); }
    void DrawHighlights(PZDrawContext*, const PZViewSettings*) override { log.push_back("highlights"); }
};

// Nodes on a 4 x 3 grid (node i + 4 j at (i, j, 0)); node normals (0, 1, 0), polygon normals
// (0, 0, 1).
PZDisplayNodes* GridNodes(int numPolygons, float spacing = 1.0f)
{
    auto* nodes = new PZDisplayNodes;
    auto* set = new PZNodes;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            set->AddNode(PZVector(i * spacing, j * spacing, 0.0f));
    nodes->SetNodes(set);
    EXPECT_TRUE(nodes->SetConstantNormals(PZVector(0, 0, 1), numPolygons));
    nodes->GetNodeNormals()->SetAll(PZVector(0, 1, 0));
    return nodes;
}

PZPartIFS* MakeFaceSet(const std::vector<std::vector<int>>& polygons)
{
    auto* partIFS = new PZPartIFS;
    PZIFS& ifs = *partIFS->GetIFS();
    int connects = 0;
    bool uniform = true;
    for (const auto& p : polygons)
    {
        connects += int(p.size());
        uniform = uniform && p.size() == polygons[0].size() && p.size() <= 4;
    }
    EXPECT_TRUE(ifs.Allocate(int(polygons.size()), connects, false, 0, false, uniform, false));
    for (const auto& p : polygons)
        EXPECT_TRUE(ifs.AddPolygon(p.data(), int(p.size()), -1));
    if (uniform)
        ifs.SetUniformNodeCount(int(polygons[0].size()));
    else
        EXPECT_TRUE(ifs.ComputeUniformNodeCount());
    return partIFS;
}

const std::vector<std::vector<int>> kQuads = {{0, 1, 5, 4}, {1, 2, 6, 5}, {4, 5, 9, 8}};
const std::vector<std::vector<int>> kMixed = {{0, 1, 5}, {1, 2, 6}, {4, 5, 9, 8}, {5, 6, 10, 11, 9},
                                               {2, 3, 7}, {3}, {6, 7}};

// One part in a frame of a frame set, record index 0, with a face set and grid nodes.
struct Scene
{
    PZFrameSet* frameSet = new PZFrameSet;
    LoggingPart* part = new LoggingPart;
    PZDrawContext context;
    PZViewSettings settings;

    explicit Scene(const std::vector<std::vector<int>>& polygons = kQuads, float spacing = 1.0f,
                   bool classifyEdges = true)
    {
        PutPartInOneFrame(*frameSet, part);
        part->SetPartIFS(MakeFaceSet(polygons));
        part->SetDisplayNodes(GridNodes(int(polygons.size()), spacing));
        if (classifyEdges)
        {
            EXPECT_TRUE(part->GetPartIFS()->UpdateTypes(part->GetDisplayNodes(), 1.0f, nullptr, 0));
        }
        // The stipples as a view's draw starts them.
        context.SetPolygonStipple(99);
        context.SetLineStipple(0);
    }
    ~Scene() { frameSet->Release(); }
    PZFrameSetPartAttributes& record() { return *frameSet->GetPartAttributes(0); }
    void Draw(bool navigating = false, bool surfaces = true) { part->Draw(&context, &settings, navigating, surfaces, 0); }
};

std::vector<unsigned> BeginModes(const ScopedRecorder& rec)
{
    std::vector<unsigned> modes;
    for (const auto& c : rec.Of(Calls::BEGIN))
        modes.push_back(c.mode);
    return modes;
}

int CountWith(const ScopedRecorder& rec, Calls::CallType type, int arg0)
{
    int n = 0;
    for (const auto& c : rec.Of(type))
        n += c.args[0] == arg0 ? 1 : 0;
    return n;
}

// Matrix pushes and pops balance, and the draw context holds no model transformation.
void ExpectBalanced(const ScopedRecorder& rec, const PZDrawContext& context)
{
    EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), rec.Count(Calls::POP_MATRIX));
    EXPECT_EQ(rec.Count(Calls::BEGIN), rec.Count(Calls::END));
    EXPECT_EQ(context.GetModelTransformation(), nullptr);
}
}  // namespace

TEST(PartDraw, MixedPolygonsBatchByKindAndPentagonStandsAlone)
{
    Scene scene(kMixed);
    ScopedRecorder rec;
    scene.Draw();
    EXPECT_EQ(BeginModes(rec), (std::vector<unsigned>{GL_TRIANGLES, GL_QUADS, GL_POLYGON, GL_TRIANGLES, GL_POINTS,
                                                      GL_LINES}));
    ExpectBalanced(rec, scene.context);
}

TEST(PartDraw, UniformQuadsInOneBatchTestFlagsOnlyWhenSomeAreSet)
{
    Scene scene;
    {
        ScopedRecorder rec;
        scene.Draw();
        EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
        EXPECT_EQ(rec.Count(Calls::VERTEX), 12);
    }
    ASSERT_TRUE(scene.part->SetPolygonFlags(1, PZ_POLYGON_HIDDEN));
    ScopedRecorder rec;
    scene.Draw();
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
    EXPECT_EQ(rec.Count(Calls::VERTEX), 8);
}

// A big face set reaches the driver in slices with a flush between them; every polygon is sent
// once, in its order, whatever kinds the slices cut through.
TEST(PartDraw, BigFaceSetsGoOutInFlushedSlices)
{
    constexpr int kSlice = PZDrawSliceThrottle::kPolygonsPerSlice;
    std::vector<std::vector<int>> polygons(2 * kSlice + 10, kQuads[0]);
    polygons[kSlice - 1] = kMixed[0];  // a triangle at the end of the first slice
    Scene scene(polygons);
    ScopedRecorder rec;
    scene.Draw();
    EXPECT_EQ(rec.Count(Calls::FLUSH), 2);
    // A fence after each slice, each deleted once.
    EXPECT_EQ(rec.Count(Calls::FENCE_SYNC), 2);
    EXPECT_EQ(rec.Count(Calls::DELETE_SYNC), 2);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 4 * int(polygons.size()) - 1);
    EXPECT_EQ(BeginModes(rec), (std::vector<unsigned>{GL_QUADS, GL_TRIANGLES, GL_QUADS, GL_QUADS}));
    ExpectBalanced(rec, scene.context);
}

TEST(PartDraw, FilteredPolygonLeftOutByFringePaintersOnly)
{
    Scene scene;
    ASSERT_TRUE(scene.part->SetPolygonFlags(2, PZ_POLYGON_FILTERED));
    PZColorLegend legend;
    legend.SetTexturedFringes(false);
    ASSERT_TRUE(legend.Update());
    ScopedRecorder rec;
    scene.part->PaintSurfaceList(&scene.context, PZIntArray(), &scene.settings);
    scene.part->PaintSurfaces(&scene.context, &scene.settings, 0);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 12);
    rec.recorder.Clear();
    scene.part->PaintFringeSurfaces(&scene.context, &legend, false, &scene.settings);
    EXPECT_EQ(rec.Count(Calls::VERTEX), 8);
}

TEST(PartDraw, EmissiveRedOfOneGivesUnlitFringes)
{
    for (float red : {0.0f, 1.0f, 0.999f})
    {
        Scene scene;
        scene.record().m_fringe.drawFringeColors = true;
        scene.record().m_material.emissiveFront[0] = red;
        scene.Draw();
        EXPECT_EQ(scene.context.IsLightingEnabled(), red != 1.0f) << red;
    }
}

TEST(PartDraw, MoveAsModesWhileNavigating)
{
    struct Case
    {
        int moveAs;
        bool navigating;
        std::vector<unsigned> modes;
        std::vector<std::string> overlays;
    };
    const std::vector<std::string> all = {"values", "vectors", "normals", "part highlight", "node labels",
                                          "element labels", "highlights"};
    const Case cases[] = {
        {1, true, {}, {}},
        {2, true, {GL_POINTS}, {"values"}},
        {3, true, {GL_LINES}, {"values"}},
        {1, false, {GL_QUADS, GL_LINES}, all},   // the surface, then its mesh
        {0, true, {GL_QUADS, GL_LINES}, all},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        auto* legend = new PZColorLegend;
        legend->SetLegendType(2);
        scene.frameSet->GetColorLegendHandler()->AddLegend(legend);
        PZFrameSetPartAttributes& r = scene.record();
        r.m_fringe.drawNumericValues = true;
        r.m_vector.drawVectors = true;
        r.m_general.drawNormals = true;
        r.m_general.highlight = true;
        r.m_general.nodeLabelType = 1;
        r.m_general.elementLabelType = 1;
        r.m_general.mesh = true;
        scene.settings.SetMoveAsMode(c.moveAs);
        ScopedRecorder rec;
        scene.Draw(c.navigating);
        EXPECT_EQ(BeginModes(rec), c.modes) << c.moveAs;
        EXPECT_EQ(scene.part->log, c.overlays) << c.moveAs;
        ExpectBalanced(rec, scene.context);
    }
}

TEST(PartDraw, InvisiblePartDrawsNothing)
{
    Scene scene;
    scene.record().m_general.visible = false;
    scene.record().m_general.nodeLabelType = 1;
    ScopedRecorder rec;
    scene.Draw();
    EXPECT_TRUE(rec.Calls().empty());
    EXPECT_TRUE(scene.part->log.empty());
}

TEST(PartDraw, MirroringMatrixFlipsTheWindingAndRestoresIt)
{
    for (float sx : {-1.0f, 1.0f})
    {
        Scene scene;
        scene.context.SetFrontFaceClockwise(false);
        float m[16] = {sx, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ASSERT_TRUE(scene.part->SetTransformationMatrix(m));
        ScopedRecorder rec;
        scene.Draw();
        std::vector<int> windings;
        for (const auto& c : rec.Of(Calls::FRONT_FACE))
            windings.push_back(c.args[0]);
        EXPECT_EQ(windings, sx < 0 ? (std::vector<int>{GL_CW, GL_CCW}) : std::vector<int>{}) << sx;
        EXPECT_EQ(rec.Count(Calls::MULT_MATRIX), 1);
        EXPECT_FALSE(scene.context.IsFrontFaceClockwise());
        ExpectBalanced(rec, scene.context);
    }
}

TEST(PartDraw, PolygonOffsetOnlyWithLinesOnTopAndTheViewAllowing)
{
    struct Case
    {
        bool viewAllows, contours;
        int style;
        int offsets;
    };
    const Case cases[] = {{true, true, 0, 1}, {false, true, 0, 0}, {true, false, 0, 0}, {true, true, 1, 0}};
    for (const Case& c : cases)
    {
        Scene scene;
        scene.settings.GetRenderSettings().SetPolygonOffset(c.viewAllows);
        scene.record().m_fringe.contourLines = c.contours;
        scene.record().m_general.drawStyle = c.style;
        ScopedRecorder rec;
        scene.Draw();
        EXPECT_EQ(CountWith(rec, Calls::ENABLE, GL_POLYGON_OFFSET_FILL), c.offsets);
        EXPECT_EQ(CountWith(rec, Calls::DISABLE, GL_POLYGON_OFFSET_FILL), c.offsets);
    }
}

TEST(PartDraw, StipplesCullingAndDimming)
{
    struct Case
    {
        int stipple;
        bool culling, dimmed;
        int stippleBits;   // set bits of the pattern issued, -1: none
    };
    uint8_t half[128], quarter[128];
    PZDrawContext::GetPolygonStippleMask(8, half);
    PZDrawContext::GetPolygonStippleMask(4, quarter);
    auto bits = [](const uint8_t* mask) {
        int n = 0;
        for (int i = 0; i < 128; ++i)
            n += __builtin_popcount(mask[i]);
        return n;
    };
    const Case cases[] = {{99, false, false, -1}, {4, true, false, bits(quarter)}, {4, false, true, bits(half)},
                          {99, false, true, bits(half)}};
    for (const Case& c : cases)
    {
        Scene scene;
        scene.record().m_general.polygonStipple = c.stipple;
        scene.record().m_general.backfaceCulling = c.culling;
        scene.record().m_general.lineStipple = 3;
        if (c.dimmed)
        {
            scene.frameSet->GetAttributes().m_partHighlightMode = 2;
            scene.context.SetHighlightMark(true);
        }
        ScopedRecorder rec;
        scene.Draw();
        const auto patterns = rec.Of(Calls::POLYGON_STIPPLE);
        ASSERT_EQ(patterns.size(), c.stippleBits < 0 ? 0u : 1u);
        if (c.stippleBits >= 0)
        {
            EXPECT_EQ(patterns[0].args[1], c.stippleBits);
        }
        EXPECT_EQ(CountWith(rec, Calls::DISABLE, GL_POLYGON_STIPPLE), c.stippleBits < 0 ? 0 : 1);
        EXPECT_EQ(CountWith(rec, Calls::DISABLE, GL_LINE_STIPPLE), 1);
        EXPECT_EQ(CountWith(rec, Calls::ENABLE, GL_CULL_FACE), c.culling ? 1 : 0);
        EXPECT_EQ(CountWith(rec, Calls::DISABLE, GL_CULL_FACE), c.culling ? 1 : 0);
    }
}

TEST(PartDraw, HiddenLineStylesAreLiftedTowardTheEye)
{
    for (int style : {1, 3, 4, 6})
    {
        Scene scene;
        scene.record().m_general.drawStyle = style;
        ScopedRecorder rec;
        scene.Draw();
        EXPECT_EQ(rec.Count(Calls::TRANSLATE), style == 4 || style == 6 ? 1 : 0) << style;
        ExpectBalanced(rec, scene.context);
    }
}

TEST(PartDraw, PlainPolygonsAndPolygonListsDrawExactlyWhatTheyAreGiven)
{
    Scene scene(kMixed);
    ASSERT_TRUE(scene.part->SetPolygonFlags(0, PZ_POLYGON_FILTERED));
    {
        ScopedRecorder rec;
        scene.part->DrawPlainPolygons(&scene.context);
        EXPECT_EQ(BeginModes(rec), std::vector<unsigned>(7, GL_POLYGON));   // filtered counts only with fringes
        EXPECT_EQ(rec.Count(Calls::NORMAL3B), 0);
        EXPECT_FALSE(scene.context.IsLightingEnabled());
    }
    PZIntArray list;
    for (int p : {3, 2, 1})
        list.AddGrow(p);
    ScopedRecorder rec;
    scene.part->DrawPolygonList(&scene.context, &scene.settings, list);
    EXPECT_EQ(BeginModes(rec), (std::vector<unsigned>{GL_POLYGON, GL_QUADS, GL_TRIANGLES}));
    EXPECT_TRUE(scene.part->log.empty());
    ExpectBalanced(rec, scene.context);
}

// ---- pictures ----

namespace
{
class PartPicture : public drawing_support::OffscreenDrawing
{
protected:
    PartPicture() : OffscreenDrawing(64, 64) {}

    std::vector<uint8_t> Pixel(int x, int y)
    {
        std::vector<uint8_t> rgb(3);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    void ExpectNear(const std::vector<uint8_t>& pixel, const PZColorByte& color, int tolerance = 3)
    {
        EXPECT_NEAR(pixel[0], color.red, tolerance);
        EXPECT_NEAR(pixel[1], color.green, tolerance);
        EXPECT_NEAR(pixel[2], color.blue, tolerance);
    }
};
}  // namespace

TEST_F(PartPicture, UnlitPartInItsPartColour)
{
    PixelProjection();
    Scene scene(kQuads, 20.0f);
    scene.record().m_general.lighting = false;
    const float red[3] = {1.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
        scene.record().m_material.ambientFront[k] = red[k];
    scene.part->Draw(m_draw.get(), &scene.settings, false, true, 0);
    ExpectNear(Pixel(10, 10), PZColorByte(255, 0, 0));
    ExpectNear(Pixel(50, 10), PZColorByte(0, 0, 0));   // outside every quad
}

// A face set of several slices drawn through the driver's fences: the last slice, sent after
// the drawing thread waited for earlier ones, is in the picture, and no call failed.
TEST_F(PartPicture, BigFaceSetDrawnInFencedSlicesIsWhole)
{
    PixelProjection();
    std::vector<std::vector<int>> polygons(4 * PZDrawSliceThrottle::kPolygonsPerSlice + 1, kQuads[0]);
    polygons.back() = kQuads[1];  // the only quad right of x = 20
    Scene scene(polygons, 20.0f);
    scene.record().m_general.lighting = false;
    const float green[3] = {0.0f, 1.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
        scene.record().m_material.ambientFront[k] = green[k];
    while (glGetError() != GL_NO_ERROR)
    {}
    scene.part->Draw(m_draw.get(), &scene.settings, false, true, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ExpectNear(Pixel(10, 10), PZColorByte(0, 255, 0));
    ExpectNear(Pixel(30, 10), PZColorByte(0, 255, 0));
    ExpectNear(Pixel(50, 10), PZColorByte(0, 0, 0));
}

TEST_F(PartPicture, FringeColoursPerPolygonTexturedAndNot)
{
    PixelProjection();
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(0.0f, 10.0f), true);
    legend.SetNumLevels(10, true);
    ASSERT_TRUE(legend.Update());
    PZIFS quads;
    const int polygons[2][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}};
    ASSERT_TRUE(quads.Allocate(2, 8, false, 0, false, true, false));
    for (const auto& p : polygons)
        ASSERT_TRUE(quads.AddPolygon(p, 4, -1));
    quads.SetUniformNodeCount(4);
    PZDisplayNodes* nodes = GridNodes(2, 20.0f);
    nodes->AddRef();
    const PZushort indices[2] = {legend.GetColorIndex(1.5f), legend.GetColorIndex(8.5f)};
    PZColorByte low, high;
    legend.GetColorOfIndex(indices[0], &low);
    legend.GetColorOfIndex(indices[1], &high);
    PZViewSettings settings;
    m_draw->EnableLighting(false);

    legend.SetTexturedFringes(false);
    PZDrawIFSFringePolygons(quads, m_draw.get(), &settings, &legend, nodes, indices, 1, 255, false, false, nullptr);
    ExpectNear(Pixel(10, 10), low);
    ExpectNear(Pixel(30, 10), high);

    // The same through the legend's fringe texture, modulated by white.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    legend.SetTexturedFringes(true);
    ASSERT_TRUE(legend.Update());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(legend.UploadTexture(m_draw.get()));
    m_draw->EnableTexturing(true);
    m_draw->EnableTextureModulate(true);
    m_draw->SetColor(255, 255, 255);
    PZDrawIFSFringePolygons(quads, m_draw.get(), &settings, &legend, nodes, indices, 1, 255, false, false, nullptr);
    m_draw->EnableTexturing(false);
    glDeleteTextures(1, &texture);
    ExpectNear(Pixel(10, 10), low, 6);
    ExpectNear(Pixel(30, 10), high, 6);
    nodes->Release();
}

TEST_F(PartPicture, VertexBuffersHoldTwentyThousandTrianglesEachAndKeepHighlightedOnes)
{
    PixelProjection();
    const int numTriangles = 45000;
    std::vector<std::vector<int>> triangles(size_t(numTriangles), std::vector<int>{0, 1, 5});
    Scene scene(triangles, 20.0f, false);
    scene.frameSet->SetID(7);
    ASSERT_TRUE(scene.part->SetPolygonFlags(3, PZ_POLYGON_HIGHLIGHTED));
    ASSERT_TRUE(scene.part->SetPolygonFlags(4, PZ_POLYGON_HIDDEN));
    auto* record = new PZFrameSetCtxObj(7);
    ASSERT_TRUE(m_draw->AddFrameSetCtxObj(record));
    ASSERT_TRUE(record->SetNumParts(m_gl.get(), 1));
    record->SetUsesBufferObjects(true);
    scene.settings.GetRenderSettings().SetUseVertexBuffers(true);
    PZPartCtxObj* part = record->GetPart(0);
    ASSERT_NE(part, nullptr);

    scene.part->Draw(m_draw.get(), &scene.settings, false, true, 0);
    if (part->GetState() == 3)
        GTEST_SKIP() << "no vertex buffer objects on this renderer";
    ASSERT_EQ(part->GetState(), 1);
    ASSERT_EQ(part->GetNumVBOSets(), 3);
    // The hidden polygon is left out, the highlighted one kept.
    EXPECT_EQ(part->GetVBOSet(0)->GetDrawCount(), 19999);
    EXPECT_EQ(part->GetVBOSet(1)->GetDrawCount(), 20000);
    EXPECT_EQ(part->GetVBOSet(2)->GetDrawCount(), 5000);

    // Built once: the next draws issue no immediate-mode vertex; the immediate painters skip
    // the highlighted polygon as well.
    {
        ScopedRecorder rec;
        scene.part->Draw(m_draw.get(), &scene.settings, false, true, 0);
        EXPECT_EQ(rec.Count(Calls::VERTEX), 0);
        scene.settings.GetRenderSettings().SetUseVertexBuffers(false);
        scene.part->Draw(m_draw.get(), &scene.settings, false, true, 0);
        EXPECT_EQ(rec.Count(Calls::VERTEX), 3 * (numTriangles - 2));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(PartDraw, VertexBuffersStayOffByDefaultAndWithoutARecord)
{
    Scene scene;
    EXPECT_FALSE(scene.settings.GetRenderSettings().GetUseVertexBuffers());
    scene.settings.GetRenderSettings().SetUseVertexBuffers(true);
    ScopedRecorder rec;
    scene.Draw();
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
}

TEST(PartDraw, TransparentLegendVertexProgramOnlyForOneVendorFamily)
{
    struct Case
    {
        const char* vendor;
        bool wanted;
    };
    const Case cases[] = {{"ATI Technologies Inc.", true}, {"Mesa", false}, {"ati", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(PZPart::WantsTransparentLegendVertexShader(c.vendor), c.wanted) << c.vendor;
}

TEST_F(PartPicture, TransparentLegendProgramCompilesAndDraws)
{
    if (!m_gl->IsVersionAtLeast(2, 0))
        GTEST_SKIP() << "OpenGL below 2.0";
    PixelProjection();
    Scene scene(kQuads, 20.0f);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    for (int k = 0; k < 3; ++k)
        scene.record().m_material.diffuseFront[k] = grey[k];
    ASSERT_TRUE(scene.part->BeginTransparentLegendShader(m_draw.get(), scene.record()));
    PZShaderProgram* program = m_draw->GetShaderPrograms()->FindByID(10001);
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(~program->GetName(), "TransparentLegendShaderProgram");
    EXPECT_TRUE(program->IsInUse(m_gl.get()));
    EXPECT_EQ(program->GetVertexShaderSource() != nullptr,
              PZPart::WantsTransparentLegendVertexShader(m_gl->GetVendorString()));
    // Unlit grey through a fully transparent red texel: the part colour shows.
    const uint8_t texel[4] = {255, 0, 0, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    m_draw->EnableLighting(false);
    m_draw->SetColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    scene.part->PaintSurfaces(m_draw.get(), &scene.settings, 0);
    scene.part->EndTransparentLegendShader(m_draw.get());
    glDeleteTextures(1, &texture);
    EXPECT_FALSE(program->IsInUse(m_gl.get()));
    ExpectNear(Pixel(10, 10), PZColorByte(128, 128, 128), 4);
    // Built once per draw context.
    ASSERT_TRUE(scene.part->BeginTransparentLegendShader(m_draw.get(), scene.record()));
    EXPECT_EQ(m_draw->GetShaderPrograms()->GetCount(), 1);
    scene.part->EndTransparentLegendShader(m_draw.get());
}

TEST(PartDraw, FringesWithoutColourIndicesUseTheAllUndefinedColourLit)
{
    Scene scene;
    scene.record().m_fringe.drawFringeColors = true;
    scene.record().m_general.transparent = true;
    scene.record().m_material.alphaFront = 51;
    ScopedRecorder rec;
    scene.Draw();
    const Calls::Call* color = rec.Last(Calls::COLOR4F);
    ASSERT_NE(color, nullptr);
    EXPECT_NEAR(color->d[0], 150 / 255.0, 1e-6);
    EXPECT_NEAR(color->d[3], 0.2, 1e-6);
    EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
    EXPECT_EQ(rec.Count(Calls::NORMAL3B), 3);   // lit: one polygon normal per quad
    EXPECT_EQ(rec.Count(Calls::COLOR4), 0);
}

TEST(PartDraw, LinesOneAtATimeGiveOnePrimitivePerEdge)
{
    for (bool oneAtATime : {false, true})
    {
        Scene scene;
        scene.record().m_general.drawStyle = 1;
        scene.settings.GetRenderSettings().SetDrawLinesOneAtATime(oneAtATime);
        ScopedRecorder rec;
        scene.Draw();
        const int edges = rec.Count(Calls::VERTEX) / 2;
        ASSERT_GT(edges, 1);
        EXPECT_EQ(rec.Count(Calls::BEGIN), oneAtATime ? edges : 1);
        ExpectBalanced(rec, scene.context);
    }
}

// A face set whose edges were never classified, as the frame generator hands it over, gets them
// on the first draw that needs them and is drawn with its lines; surfaces alone do not ask.
TEST(PartDraw, EdgesAreClassifiedOnTheFirstDrawThatNeedsThem)
{
    const struct
    {
        int style;
        bool mesh;
        bool lines;
    } cases[] = {{1, false, true}, {3, false, true}, {0, true, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.mesh ? " with mesh" : ""));
        Scene scene(kQuads, 1.0f, false);
        scene.record().m_general.drawStyle = c.style;
        scene.record().m_general.mesh = c.mesh;
        ScopedRecorder rec;
        scene.Draw();
        EXPECT_EQ(scene.part->GetPartIFS()->GetEdgeTypes() != nullptr, c.lines);
        const std::vector<unsigned> modes = BeginModes(rec);
        EXPECT_EQ(std::count(modes.begin(), modes.end(), unsigned(GL_LINES)) > 0, c.lines);
        ExpectBalanced(rec, scene.context);
    }
}

TEST(PartDraw, NodeScalarFringesColourEveryCornerTexturedOrNot)
{
    for (bool textured : {false, true})
    {
        Scene scene;
        scene.record().m_fringe.drawFringeColors = true;
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(1);
        auto* result = new PZPartScalarResult;
        result->SetResultID(5, 0);
        result->SetDataResult(data);
        ASSERT_TRUE(result->SetNumResultColorIndices(12, true));
        for (int i = 0; i < 12; ++i)
            result->SetColorIndex(i, PZushort(3 + i));
        scene.part->SetScalarResult(result);
        auto* legend = new PZColorLegend;
        legend->SetLegendType(0);
        legend->SetResultID(PZIntPair(5, 0));
        legend->SetNumLevels(10, true);
        legend->SetTexturedFringes(textured);
        ASSERT_TRUE(legend->Update());
        scene.frameSet->GetColorLegendHandler()->AddLegend(legend);
        ScopedRecorder rec;
        scene.Draw();
        EXPECT_EQ(BeginModes(rec), std::vector<unsigned>{GL_QUADS});
        EXPECT_EQ(rec.Count(textured ? Calls::TEXCOORD : Calls::COLOR4), 12) << textured;
        EXPECT_EQ(rec.Count(textured ? Calls::COLOR4 : Calls::TEXCOORD), 0) << textured;
        // Flat shading only for textured fringes of a part without smooth shading.
        const Calls::Call* shading = rec.Last(Calls::SHADE_MODEL);
        ASSERT_NE(shading, nullptr);
        EXPECT_EQ(shading->args[0], textured ? GL_FLAT : GL_SMOOTH);
        EXPECT_EQ(CountWith(rec, Calls::DISABLE, GL_COLOR_MATERIAL), 1);
    }
}
