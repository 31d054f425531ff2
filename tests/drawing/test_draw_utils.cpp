// Drawing utilities, checked through the recording seam: primitives, vertex order, normals,
// legend colours and placements.
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "tests/support/ScopedRecorder.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using S = PZRecordingDrawSeam;

struct Recorder : ScopedRecorder
{
    std::vector<unsigned int> Modes() const
    {
        std::vector<unsigned int> modes;
        for (const S::Call& c : recorder.GetCalls())
            if (c.type == S::BEGIN)
                modes.push_back(c.mode);
        return modes;
    }
    // The vectors (vertices, normals) of the calls of one type.
    std::vector<PZVector> Vectors(S::CallType type) const
    {
        std::vector<PZVector> out;
        for (const S::Call& c : recorder.GetCalls())
            if (c.type == type)
                out.emplace_back(c.v[0], c.v[1], c.v[2]);
        return out;
    }
};

void ExpectNear(const PZVector& a, const PZVector& b, const char* what = "")
{
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

TEST(DrawUtils, ArrowHeadsByType)
{
    struct Case
    {
        int type;
        std::vector<unsigned int> modes;
        size_t vertices;
    };
    const Case cases[] = {
        {1, {GL_TRIANGLES}, 6},   {101, {GL_TRIANGLES}, 6},  {2, {GL_TRIANGLES}, 6},
        {3, {GL_TRIANGLES}, 12},  {4, {GL_LINE_LOOP, GL_LINE_LOOP}, 6}, {105, {GL_LINES}, 2},
        {0, {}, 0},               {104, {}, 0},
    };
    const PZVector from(0, 0, 0), to(10, 0, 0);
    for (const Case& c : cases)
    {
        Recorder r;
        PZDrawArrow(from, to, 1.0f, c.type);
        EXPECT_EQ(r.Modes(), c.modes) << "type " << c.type;
        EXPECT_EQ(r.Vectors(S::VERTEX).size(), c.vertices) << "type " << c.type;
    }
    {
        // Tip at the end, base 2 back, half width 0.5, the two triangles in perpendicular planes.
        Recorder r;
        PZDrawArrow(from, to, 1.0f, 1);
        const auto v = r.Vectors(S::VERTEX);
        ExpectNear(v[0], to);
        ExpectNear((v[1] + v[2]) * 0.5f, PZVector(8, 0, 0));
        EXPECT_NEAR((v[1] - v[2]).GetLength(), 1.0f, 1e-5);
        EXPECT_NEAR((v[1] - v[2]).Dot(v[4] - v[5]), 0.0, 1e-5);
    }
    {
        Recorder r;   // reversed: the tip points back at the base
        PZDrawArrow(from, to, 1.0f, 2);
        ExpectNear(r.Vectors(S::VERTEX)[0], PZVector(8, 0, 0));
    }
    {
        Recorder r;   // the bar is 4 half widths long, across the tip
        PZDrawArrow(from, to, 1.0f, 105);
        const auto v = r.Vectors(S::VERTEX);
        EXPECT_NEAR((v[0] - v[1]).GetLength(), 2.0f, 1e-5);
        ExpectNear((v[0] + v[1]) * 0.5f, to);
    }
    Recorder r;
    PZDrawArrow(to, to, 1.0f, 1);
    EXPECT_TRUE(r.recorder.GetCalls().empty());
}

TEST(DrawUtils, BoxFacesFaceOutwardInOrder)
{
    Recorder r;
    PZDrawBox(PZVector(1, 2, 3), 2, 4, 6, true);
    EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_QUADS});
    const auto normals = r.Vectors(S::NORMAL);
    const auto v = r.Vectors(S::VERTEX);
    const std::vector<PZVector> expected = {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    ASSERT_EQ(normals.size(), 6u);
    ASSERT_EQ(v.size(), 24u);
    for (size_t f = 0; f < 6; ++f)
    {
        ExpectNear(normals[f], expected[f]);
        // Counter-clockwise seen from outside: the winding normal is the face normal, and the
        // face lies on the box's side.
        PZVector winding = (v[4 * f + 1] - v[4 * f]).Cross(v[4 * f + 2] - v[4 * f]);
        winding.Normalize();
        ExpectNear(winding, expected[f]);
        const PZVector centre = (v[4 * f] + v[4 * f + 2]) * 0.5f - PZVector(1, 2, 3);
        EXPECT_NEAR(centre.Dot(expected[f]), std::fabs(expected[f].Dot(PZVector(1, 2, 3))), 1e-5);
    }

    Recorder wire;
    PZDrawBox(PZVector(0, 0, 0), 2, 2, 2, false);
    EXPECT_EQ(wire.Modes(), (std::vector<unsigned int>{GL_LINE_LOOP, GL_LINE_LOOP, GL_LINES}));
    const auto w = wire.Vectors(S::VERTEX);
    ASSERT_EQ(w.size(), 16u);
    EXPECT_EQ(w[0].z, 1.0f);
    EXPECT_EQ(w[4].z, -1.0f);
    EXPECT_EQ(w[8].x, w[9].x);   // edges parallel to Z
    EXPECT_EQ(w[8].z, -w[9].z);
}

TEST(DrawUtils, PolygonPrimitiveByNodeCount)
{
    const PZVector nodes[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5f, 0}};
    const int indices[5] = {0, 1, 2, 3, 4};
    const unsigned int modes[6] = {0, GL_POINTS, GL_LINES, GL_TRIANGLES, GL_QUADS, GL_POLYGON};
    for (int n = 0; n <= 5; ++n)
    {
        Recorder r;
        PZDrawPolygon(nodes, indices, n, true, nullptr, nullptr, false, true);
        EXPECT_EQ(r.Modes(), n == 0 ? std::vector<unsigned int>{} : std::vector<unsigned int>{modes[n]}) << n;
        EXPECT_EQ(r.recorder.Count(S::NORMAL), n > 2 ? 1 : 0) << n;
        EXPECT_EQ(r.Vectors(S::VERTEX).size(), size_t(n));
    }
    Recorder r;
    PZDrawPolygon(nodes, indices, 3, true, nullptr, nullptr, false, false);
    EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_LINE_LOOP});
    EXPECT_EQ(r.recorder.Count(S::NORMAL), 0);
}

TEST(DrawUtils, CylinderStripsNormalsAndCaps)
{
    {
        Recorder r;
        PZDrawCylinder(1.0f, 2.0f, 4, true, nullptr, 0, 0, PZ_CAP_NONE, PZ_CAP_NONE);
        EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_QUAD_STRIP});
        const auto v = r.Vectors(S::VERTEX);
        const auto n = r.Vectors(S::NORMAL);
        ASSERT_EQ(v.size(), 10u);
        ASSERT_EQ(n.size(), 5u);
        ExpectNear(v[0], PZVector(0, 1, 2));    // the end vertex first
        ExpectNear(v[1], PZVector(0, 1, 0));
        ExpectNear(v[2], PZVector(-1, 0, 2));   // a quarter turn on
        ExpectNear(n[0], PZVector(0, 1, 0));
        ExpectNear(v[8], v[0]);
    }
    {
        // Flat: each normal half a segment back; caps a disc facing away at each end.
        Recorder r;
        PZDrawCylinder(1.0f, 2.0f, 4, false, nullptr, 0, 0, PZ_CAP_FLAT, PZ_CAP_FLAT);
        const float h = std::sqrt(0.5f);
        ExpectNear(r.Vectors(S::NORMAL)[0], PZVector(h, h, 0));
        std::vector<std::vector<int>> disks;
        for (const S::Call& c : r.recorder.GetCalls())
            if (c.type == S::DISK)
                disks.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], int(c.d[1])});
        EXPECT_EQ(disks, (std::vector<std::vector<int>>{{GLU_INSIDE, GLU_FLAT, GLU_FILL, 4, 1, 1},
                                                         {GLU_OUTSIDE, GLU_FLAT, GLU_FILL, 4, 1, 1}}));
        const S::Call* translate = r.First(S::TRANSLATE);
        ASSERT_NE(translate, nullptr);
        EXPECT_EQ(translate->f[2], 2.0f);
        EXPECT_EQ(r.recorder.Count(S::PUSH_MATRIX), r.recorder.Count(S::POP_MATRIX));
    }
    {
        Recorder r;   // sphere caps of the end's radius
        PZDrawCylinder(0.5f, 2.0f, 6, true, nullptr, 0, 0, PZ_CAP_SPHERE, PZ_CAP_NONE);
        const S::Call* sphere = r.First(S::SPHERE);
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->d[0], 0.5);
        EXPECT_EQ((std::vector<int>{sphere->args[0], sphere->args[1], sphere->args[3], sphere->args[4]}),
                  (std::vector<int>{GLU_OUTSIDE, GLU_SMOOTH, 6, 6}));
        EXPECT_EQ(r.recorder.Count(S::TRANSLATE), 0);
    }
    {
        // Frustum: radii at each end, normals tilted by (r0 - r1) / h.
        Recorder r;
        PZFrustumRecord f;
        f.startRadius = 2, f.endRadius = 1, f.height = 1, f.segments = 4;
        PZDrawFrustum(f);
        const auto v = r.Vectors(S::VERTEX);
        ExpectNear(v[0], PZVector(0, 1, 1));
        ExpectNear(v[1], PZVector(0, 2, 0));
        ExpectNear(r.Vectors(S::NORMAL)[0], PZVector(0, std::sqrt(0.5f), std::sqrt(0.5f)));
    }
    {
        // Tube: outer and inner walls, rings from the inner to the outer radius.
        Recorder r;
        PZDrawTubeBetween(PZVector(0, 0, 0), PZVector(0, 0, 3), 1.0f, 0.25f, true, 8, nullptr, 0, 0, PZ_CAP_FLAT,
                          PZ_CAP_FLAT);
        EXPECT_EQ(r.Modes(), (std::vector<unsigned int>{GL_QUAD_STRIP, GL_QUAD_STRIP}));
        const auto v = r.Vectors(S::VERTEX);
        EXPECT_NEAR(v[0].y, 1.0f, 1e-6);
        EXPECT_NEAR(v[18].y, 0.75f, 1e-6);
        const S::Call* disk = r.First(S::DISK);
        ASSERT_NE(disk, nullptr);
        EXPECT_EQ(disk->d[0], 0.75);
        EXPECT_EQ(disk->d[1], 1.0);
        EXPECT_EQ(r.recorder.Count(S::DISK), 2);
    }
}

TEST(DrawUtils, StripColoursComeFromTheLegend)
{
    PZColorLegend legend;
    legend.SetTexturedFringes(true);
    Recorder r;
    PZDrawCylinder(1.0f, 1.0f, 3, true, &legend, 0, 5, PZ_CAP_NONE, PZ_CAP_NONE);
    const auto t = r.Vectors(S::TEXCOORD);
    ASSERT_EQ(t.size(), 8u);
    float s5, t5;
    legend.GetTextureCoordinate(5, &s5, &t5);
    EXPECT_FLOAT_EQ(t[0].x, s5);          // end colour with the end vertex
    EXPECT_FLOAT_EQ(t[0].y, 0.0125f);
    EXPECT_FLOAT_EQ(t[1].y, 0.9875f);     // index 0: the undefined row
}

TEST(DrawUtils, BetweenPlacement)
{
    struct Case
    {
        PZVector from, to;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}},  {{0, 0, 0}, {0, -2, 0}}, {{1, 1, 1}, {2, 3, 4}},
        {{0, 0, 0}, {-1, -1, 0}}, {{0, 0, 5}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        float m[16], length = 0;
        PZGetBetweenRotation(c.from, c.to, m, length);
        PZVector d = c.to - c.from;
        EXPECT_NEAR(length, d.GetLength(), 1e-5);
        d.Normalize();
        ExpectNear(PZVector(m[8], m[9], m[10]), d, "the shape's +Z along the segment");
    }
    {
        // Along -Z: half a turn about X.
        Recorder r;
        PZDrawCylinderBetween(PZVector(0, 0, 5), PZVector(0, 0, 0), 1.0f, true, 4, nullptr, 0, 0, 0, 0);
        const S::Call* turn = r.First(S::MULT_MATRIX);
        ASSERT_NE(turn, nullptr);
        const float expected[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(turn->f[i], expected[i], 1e-6) << i;
        EXPECT_EQ(r.First(S::TRANSLATE)->f[2], 5.0f);
        EXPECT_NEAR(r.Vectors(S::VERTEX)[0].z, 5.0f, 1e-6);
    }
    {
        // Zero length: no turn, a flat strip.
        Recorder r;
        PZDrawFrustumBetween(PZVector(1, 2, 3), PZVector(1, 2, 3), 1, 2, 4, true, nullptr, 0, 0, 0, 0);
        const S::Call* turn = r.First(S::MULT_MATRIX);
        ASSERT_NE(turn, nullptr);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(turn->f[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6) << i;
        for (const PZVector& v : r.Vectors(S::VERTEX))
            EXPECT_EQ(v.z, 0.0f);
        for (const PZVector& n : r.Vectors(S::NORMAL))
            EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.z));
    }
}

// ---------------------------------------------------------------- elements

class DrawElement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 10; ++i)
            m_nodes[i] = PZVector(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
        for (int i = 0; i < 24; ++i)
            m_colors[i] = PZushort(3 + 800 * i);
        m_legend.SetTexturedFringes(true);
        m_context.EnableLighting(true);
        m_setup.recorder.Clear();
    }

    // The s coordinates a drawing applied, and those of the expected colour slots.
    std::vector<float> Applied(const Recorder& r) const
    {
        std::vector<float> s;
        for (const PZVector& t : r.Vectors(S::TEXCOORD))
            s.push_back(t.x);
        return s;
    }
    std::vector<float> Slots(const std::vector<int>& slots) const
    {
        std::vector<float> s;
        for (int slot : slots)
        {
            float u, t;
            m_legend.GetTextureCoordinate(m_colors[slot], &u, &t);
            s.push_back(u);
        }
        return s;
    }

    Recorder m_setup;   // the context's lighting switch is recorded, not sent to OpenGL
    PZVector m_nodes[10];
    PZushort m_colors[24];
    PZColorLegend m_legend;
    PZDrawContext m_context;
    // Element-local node k is node k + 2.
    const int m_hexNodes[8] = {2, 3, 4, 5, 6, 7, 8, 9};
};

TEST_F(DrawElement, HexahedronColourModes)
{
    // First face: local nodes 0, 3, 2, 1 (surface 0); second: 4, 5, 6, 7 (surface 1).
    struct Case
    {
        int mode;
        std::vector<int> firstTwoFaces;   // colour slots of the first eight vertices
    };
    const Case cases[] = {
        {PZ_COLOR_PER_NODE, {2, 5, 4, 3, 6, 7, 8, 9}},
        {PZ_COLOR_PER_ELEMENT, {0, 0, 0, 0, 0, 0, 0, 0}},
        {PZ_COLOR_PER_ELEMENT_NODE, {0, 3, 2, 1, 4, 5, 6, 7}},
        {PZ_COLOR_PER_FACE, {0, 0, 0, 0, 1, 1, 1, 1}},
        {PZ_COLOR_PER_FACE_NODE, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        Recorder& r = m_setup;
        r.recorder.Clear();
        m_context.ResetStateCache(true);
        PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, true, true, c.mode, m_colors, &m_legend);
        EXPECT_EQ(r.Modes(), std::vector<unsigned int>(6, GL_QUADS)) << c.mode;
        EXPECT_EQ(r.recorder.Count(S::NORMAL), 6);
        const auto s = Applied(r);
        ASSERT_EQ(s.size(), 24u) << c.mode;
        EXPECT_EQ(std::vector<float>(s.begin(), s.begin() + 8), Slots(c.firstTwoFaces)) << "mode " << c.mode;
    }
    // The last face (surface 5: local 0, 4, 7, 3) starts at slot 20 of the face-node colours.
    Recorder& r = m_setup;
    r.recorder.Clear();
    PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, true, true, PZ_COLOR_PER_FACE_NODE, m_colors, &m_legend);
    const auto s = Applied(r);
    EXPECT_EQ(std::vector<float>(s.begin() + 20, s.end()), Slots({20, 21, 22, 23}));
}

TEST_F(DrawElement, BeamIsALineWithLightingOffThenRestored)
{
    const int beam[2] = {0, 1};
    Recorder& r = m_setup;
    r.recorder.Clear();
    PZDrawElement(&m_context, m_nodes, beam, 0, true, true, PZ_COLOR_PER_FACE, m_colors, &m_legend);
    EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_LINES});
    EXPECT_EQ(Applied(r), Slots({0, 0}));   // no face slot: colours[0]
    std::vector<int> lighting;
    for (const S::Call& c : r.recorder.GetCalls())
        if ((c.type == S::ENABLE || c.type == S::DISABLE) && c.args[0] == GL_LIGHTING)
            lighting.push_back(c.type == S::ENABLE);
    EXPECT_EQ(lighting, (std::vector<int>{0, 1}));

    Recorder& noOffsets = m_setup;   // a beam has no surfaces: per face node gives no colours
    noOffsets.recorder.Clear();
    PZDrawElement(&m_context, m_nodes, beam, 0, true, true, PZ_COLOR_PER_FACE_NODE, m_colors, &m_legend);
    EXPECT_TRUE(Applied(noOffsets).empty());
    EXPECT_EQ(noOffsets.Vectors(S::VERTEX).size(), 2u);
}

TEST_F(DrawElement, EdgesUntexturedAndUndefinedIndex)
{
    m_legend.SetTexturedFringes(false);
    {
        Recorder& r = m_setup;   // per element: one colour before the edges
        r.recorder.Clear();
        PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, false, false, PZ_COLOR_PER_ELEMENT, m_colors, &m_legend);
        EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_LINES});
        EXPECT_EQ(r.Vectors(S::VERTEX).size(), 24u);
        EXPECT_EQ(r.recorder.Count(S::COLOR4), 1);
        EXPECT_EQ(r.recorder.GetCalls().back().type, S::ENABLE);   // lighting back on
    }
    {
        Recorder& r = m_setup;   // per node: every edge end; per face: none
        r.recorder.Clear();
        PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, false, false, PZ_COLOR_PER_NODE, m_colors, &m_legend);
        EXPECT_EQ(r.recorder.Count(S::COLOR4), 24);
        r.recorder.Clear();
        PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, false, false, PZ_COLOR_PER_FACE, m_colors, &m_legend);
        EXPECT_EQ(r.recorder.Count(S::COLOR4), 0);
    }
    m_legend.SetTexturedFringes(true);
    const PZushort undefined[1] = {0};
    Recorder& r = m_setup;
    r.recorder.Clear();
    PZDrawElement(&m_context, m_nodes, m_hexNodes, 9, true, true, PZ_COLOR_PER_ELEMENT, undefined, &m_legend);
    for (const PZVector& t : r.Vectors(S::TEXCOORD))
        EXPECT_FLOAT_EQ(t.y, 0.9875f);
}

// ---------------------------------------------------------------- sizes

TEST(DrawUtils, SizeAtDepthAndScreenSphere)
{
    PZDrawContext context;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);   // eye at the origin looking down -Z
    context.SetSceneSize(4.0f);
    EXPECT_NEAR(PZSizeAtDepth(&context, PZVector(3, 0, -10), 0.1f), 1.0f, 1e-6);
    EXPECT_NEAR(PZSizeAtDepth(&context, PZVector(0, 0, 5), 0.1f), -0.5f, 1e-6);   // behind the eye
    context.SetZoomFactor(2.0f);
    EXPECT_NEAR(PZSizeAtDepth(&context, PZVector(0, 0, -10), 0.1f), 0.5f, 1e-6);

    EXPECT_NEAR(PZScaledDistance(PZVector(0, 0, 0), nullptr, 2.0f, PZVector(3, 4, 0), 3.0f), 7.5f, 1e-6);
    const PZVector down(0, 0, -1);
    EXPECT_NEAR(PZScaledDistance(PZVector(0, 0, 0), &down, 2.0f, PZVector(3, 4, -6), 3.0f), 9.0f, 1e-6);

    Recorder r;
    PZDrawScreenSphere(&context, PZVector(0, 0, -1e6f), 0.1f, 8, true);   // capped at half the scene
    const S::Call* sphere = r.First(S::SPHERE);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->d[0], 2.0);
    EXPECT_EQ(r.First(S::TRANSLATE)->f[2], -1e6f);
    r.recorder.Clear();
    PZDrawScreenSphere(&context, PZVector(0, 0, -10), 0.1f, 8, true);
    EXPECT_NEAR(r.First(S::SPHERE)->d[0], 0.5, 1e-6);
    r.recorder.Clear();
    PZDrawScreenSphere(&context, PZVector(0, 0, 10), 0.1f, 8, true);   // behind the eye: nothing
    EXPECT_TRUE(r.recorder.GetCalls().empty());

    // A whole-scene transformation places the sphere without deforming it.
    PZMatrix4 scale;
    scale.SetIdentity();
    scale.m[0] = 2.0f;
    context.SetViewTransformation(&scale);
    r.recorder.Clear();
    PZDrawScreenSphere(&context, PZVector(1, 0, -10), 0.1f, 8, true);
    const S::Call* undo = r.First(S::MULT_MATRIX);
    ASSERT_NE(undo, nullptr);
    EXPECT_FLOAT_EQ(undo->f[0], 0.5f);
    EXPECT_FLOAT_EQ(r.First(S::TRANSLATE)->f[0], 2.0f);
}

TEST(DrawUtils, PartialDiscRectanglesAndLines)
{
    Recorder r;
    PZDrawPartialDisc(0.5f, 1.0f, 16, 2, 0.0f, float(M_PI), true);
    PZDrawPartialDisc(0.5f, 1.0f, 16, 2, 0.0f, float(M_PI), false);
    std::vector<std::vector<double>> disks;
    for (const S::Call& c : r.recorder.GetCalls())
        if (c.type == S::PARTIAL_DISK)
            disks.push_back({double(c.args[1]), double(c.args[2]), c.d[0], c.d[1], c.d[2], std::round(c.d[3])});
    EXPECT_EQ(disks, (std::vector<std::vector<double>>{{GLU_NONE, GLU_FILL, 0.5, 1.0, 0.0, 180.0},
                                                        {GLU_NONE, GLU_SILHOUETTE, 0.5, 1.0, 0.0, 180.0}}));
    EXPECT_EQ(r.recorder.Count(S::NORMAL), 1);   // only the filled disc faces +Z

    r.recorder.Clear();
    PZDrawCenteredRectangleAt(PZVector(1, 1, 1), 2.0f, 4.0f, true);
    EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_QUADS});
    ExpectNear(r.Vectors(S::VERTEX)[2], PZVector(1, 2, 0));
    EXPECT_EQ(r.recorder.Count(S::PUSH_MATRIX), 1);
    r.recorder.Clear();
    PZDrawRectangle2D(PZRect{1, 2, 3, 4});
    EXPECT_EQ(r.Modes(), std::vector<unsigned int>{GL_LINE_LOOP});
    ExpectNear(r.Vectors(S::VERTEX)[1], PZVector(3, 2, 0));
}

}  // namespace
