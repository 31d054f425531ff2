// The draw context's state cache, projections and texture coordinates, counted through the
// recording seam while an off-screen context is current.
#include "API/render/PZOLabel.h"
#include "API/render/PZOMaterial.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include "API/core/PZOGeometricArrays.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using Seam = PZRecordingDrawSeam;

class DrawContextState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* context = new PZRenderContextWin;
        if (!context->CreatePBuffer(nullptr, nullptr, 32, 32))
        {
            delete context;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        m_draw.SetRenderContext(context);
        ASSERT_TRUE(m_draw.MakeCurrent());
        m_previous = PZSetDrawSeam(&m_seam);
    }
    void TearDown() override
    {
        if (m_previous)
            PZSetDrawSeam(m_previous);
    }

    // Calls of a type whose first integer argument is value.
    int CountWith(Seam::CallType type, int value) const
    {
        int n = 0;
        for (const Seam::Call& call : m_seam.GetCalls())
            n += call.type == type && call.args[0] == value;
        return n;
    }
    const Seam::Call* Last(Seam::CallType type) const
    {
        const Seam::Call* last = nullptr;
        for (const Seam::Call& call : m_seam.GetCalls())
            if (call.type == type)
                last = &call;
        return last;
    }

    PZDrawContext m_draw;
    Seam m_seam;
    PZDrawSeam* m_previous = nullptr;
};

TEST_F(DrawContextState, RepeatedRequestIssuesNothingUntilTheCacheIsReset)
{
    m_draw.EnableDepthTest(true);
    m_draw.EnableDepthTest(true);
    m_draw.SetLineWidth(2);
    m_draw.SetLineWidth(2);
    m_draw.SetPolygonStipple(99);
    m_draw.SetPolygonStipple(99);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_DEPTH_TEST), 1);
    EXPECT_EQ(m_seam.Count(Seam::LINE_WIDTH), 1);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_POLYGON_STIPPLE), 1);

    m_draw.ResetStateCache(false);   // only clears the flag
    m_draw.EnableDepthTest(true);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_DEPTH_TEST), 1);
    m_draw.ResetStateCache(true);
    EXPECT_TRUE(m_draw.IsStateCacheInvalid());
    m_draw.EnableDepthTest(true);
    m_draw.SetLineWidth(2);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_DEPTH_TEST), 2);
    EXPECT_EQ(m_seam.Count(Seam::LINE_WIDTH), 2);

    // The defaults of a draw pass cost nothing the second time.
    m_draw.ApplyDefaultState();
    const size_t first = m_seam.GetCalls().size();
    m_draw.ApplyDefaultState();
    // Only the default material is issued again: five calls for both faces at once.
    ASSERT_EQ(m_seam.GetCalls().size() - first, 5u);
    for (size_t i = first; i < m_seam.GetCalls().size(); ++i)
    {
        EXPECT_EQ(m_seam.GetCalls()[i].type, Seam::MATERIAL);
        EXPECT_EQ(m_seam.GetCalls()[i].args[0], GL_FRONT_AND_BACK);
    }
}

TEST_F(DrawContextState, LineSmoothingAndBlendingKeepBlendOnForEachOther)
{
    m_draw.EnableBlending(true);
    m_draw.EnableLineSmoothing(true);
    m_draw.EnableLineSmoothing(false);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_BLEND), 0);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_LINE_SMOOTH), 1);
    m_draw.EnableBlending(false);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_BLEND), 1);

    m_seam.Clear();
    m_draw.EnableLineSmoothing(true);
    m_draw.EnableBlending(true);
    m_draw.EnableBlending(false);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_BLEND), 0);
    m_draw.EnableLineSmoothing(false);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_BLEND), 1);
    ASSERT_NE(Last(Seam::BLEND_FUNC), nullptr);
    EXPECT_EQ(Last(Seam::BLEND_FUNC)->args[0], GL_SRC_ALPHA);
    EXPECT_EQ(Last(Seam::BLEND_FUNC)->args[1], GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(DrawContextState, ViewportModes)
{
    ASSERT_TRUE(m_draw.SetViewport(1, 2, 20, 10, 0));
    EXPECT_EQ(m_seam.Count(Seam::VIEWPORT), 1);
    EXPECT_EQ(m_draw.GetViewport()[2], 20);   // read back into the cache
    ASSERT_TRUE(m_draw.SetViewport(1, 2, 20, 10, 0));
    EXPECT_EQ(m_seam.Count(Seam::VIEWPORT), 1);
    ASSERT_TRUE(m_draw.SetViewport(1, 2, 20, 10, 1));   // any other mode forces
    EXPECT_EQ(m_seam.Count(Seam::VIEWPORT), 2);

    m_seam.Clear();
    ASSERT_TRUE(m_draw.SetViewport(9, 9, 9, 9, 255));   // only reads back
    EXPECT_EQ(m_seam.Count(Seam::VIEWPORT), 0);
    EXPECT_EQ(CountWith(Seam::GET_VALUES, GL_VIEWPORT), 1);
    EXPECT_EQ(m_draw.GetViewport()[0], 1);

    // Without a current context nothing is issued and the cache is marked invalid.
    m_draw.InvalidateViewportCache(false);
    m_draw.GetRenderContext()->ReleaseCurrent();
    m_seam.Clear();
    EXPECT_FALSE(m_draw.SetViewport(3, 3, 3, 3, 1));
    EXPECT_TRUE(m_draw.IsViewportCacheInvalid());
    EXPECT_TRUE(m_seam.GetCalls().empty());
}

TEST_F(DrawContextState, SeparateSpecularColourStaysOffOnAnOpenGL11Context)
{
    PZOGLExtensions* extensions = m_draw.GetRenderContext()->GetExtensions();
    const PZOGLDetectionSource version11 = {
        [](unsigned int name) -> const char* { return name == GL_VERSION ? "1.1 test" : ""; },
        [](const char*) -> void* { return nullptr; }};
    extensions->Detect(version11);
    m_draw.EnableSeparateSpecularColor(true);
    EXPECT_EQ(m_seam.Count(Seam::LIGHT_MODEL), 0);

    // Back on a 1.2 context the cache says "off": switching off costs nothing, on issues it.
    extensions->Detect();
    m_draw.EnableSeparateSpecularColor(false);
    EXPECT_EQ(m_seam.Count(Seam::LIGHT_MODEL), 0);
    m_draw.EnableSeparateSpecularColor(true);
    ASSERT_EQ(m_seam.Count(Seam::LIGHT_MODEL), 1);
    EXPECT_EQ(Last(Seam::LIGHT_MODEL)->args[1], GL_SEPARATE_SPECULAR_COLOR);
}

TEST_F(DrawContextState, Nested2DDrawingRestoresEachLevel)
{
    ASSERT_TRUE(m_draw.SetViewport(0, 0, 32, 16, 0));
    const float outer[4] = {-2, -1, 2, 1};
    ASSERT_TRUE(m_draw.SetProjection(1.0f, 100.0f, true, outer, 0));
    m_draw.SetZoomFactor(3.0f);
    EXPECT_FALSE(m_draw.End2DDrawing());   // nothing open

    m_seam.Clear();
    ASSERT_TRUE(m_draw.Begin2DDrawing());
    EXPECT_EQ(m_draw.GetZoomFactor(), 1.0f);
    ASSERT_TRUE(m_draw.BeginNormalized2DDrawing());
    EXPECT_EQ(m_draw.Get2DNestingLevel(), 2);
    EXPECT_EQ(m_draw.GetFrustumRect()[0], -1.0f);

    ASSERT_TRUE(m_draw.End2DDrawing());   // back to the pixel projection of the first Begin
    EXPECT_FALSE(m_draw.IsPerspective());
    EXPECT_EQ(m_draw.GetFrustumRect()[2], 32.0f);
    EXPECT_EQ(m_draw.GetFrustumRect()[3], 16.0f);
    ASSERT_TRUE(m_draw.End2DDrawing());   // back to the outer perspective
    EXPECT_TRUE(m_draw.IsPerspective());
    EXPECT_EQ(std::memcmp(m_draw.GetFrustumRect(), outer, sizeof(outer)), 0);
    float nearValue = 0, farValue = 0;
    m_draw.GetNearFar(nearValue, farValue);
    EXPECT_EQ(nearValue, 1.0f);
    EXPECT_EQ(farValue, 100.0f);
    EXPECT_EQ(m_draw.GetZoomFactor(), 3.0f);
    const Seam::Call* frustum = Last(Seam::FRUSTUM);
    ASSERT_NE(frustum, nullptr);
    EXPECT_EQ(frustum->d[0], -2.0);
    EXPECT_EQ(frustum->d[5], 100.0);
    // Every push has its pop, and a further End changes nothing.
    EXPECT_EQ(m_seam.Count(Seam::PUSH_MATRIX), 2);
    EXPECT_EQ(m_seam.Count(Seam::POP_MATRIX), 2);
    const size_t calls = m_seam.GetCalls().size();
    EXPECT_FALSE(m_draw.End2DDrawing());
    EXPECT_EQ(m_seam.GetCalls().size(), calls);
}

TEST_F(DrawContextState, BoxMappingPicksThePlaneAndSideByTheNormal)
{
    PZVectorArray vertices;
    vertices.AddGrow(PZVector(10, 20, 30));
    m_draw.SetTextureMappingMode(4);
    m_draw.SetTextureBox(PZBoundingBox(1, 2, 3, 4, 5, 6));
    const int8_t down[3] = {0, -128, 0}, up[3] = {0, 127, 0}, side[3] = {-100, 10, 0};
    struct Case
    {
        const int8_t* normal;
        float s, t;
    } cases[] = {
        {down, 10 - 1, 30 - 3},     // plane mode 1 (x, z), e = +1
        {up, -(10 - 4), 30 - 3},    // e = -1: the box maximum x is the origin
        {side, -(20 - 5), 30 - 3},  // plane mode 2 (y, z), e = -1: the box maximum y
    };
    for (const Case& c : cases)
    {
        m_seam.Clear();
        m_draw.SetTextureCoordinate(vertices, 0, c.normal, 1, 0, nullptr, -1);
        ASSERT_EQ(m_seam.Count(Seam::TEXCOORD), 1);
        EXPECT_FLOAT_EQ(m_seam.GetCalls()[0].v[0], c.s);
        EXPECT_FLOAT_EQ(m_seam.GetCalls()[0].v[1], c.t);
    }
}

TEST_F(DrawContextState, PolygonStippleMasksLetThroughTheirShare)
{
    for (int k = 0; k <= 16; ++k)
    {
        uint8_t mask[128];
        PZDrawContext::GetPolygonStippleMask(k, mask);
        int bits = 0;
        for (uint8_t b : mask)
            bits += __builtin_popcount(b);
        EXPECT_EQ(bits, k * 64) << "pattern " << k;
    }
    m_draw.SetPolygonStipple(16);
    ASSERT_EQ(m_seam.Count(Seam::POLYGON_STIPPLE), 1);
    EXPECT_EQ(Last(Seam::POLYGON_STIPPLE)->args[1], 1024);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_POLYGON_STIPPLE), 1);
}

TEST_F(DrawContextState, LabelsMoveWithTheModelTransformationAndDrawInOnePass)
{
    EXPECT_TRUE(m_draw.DrawLabels());   // nothing queued: nothing issued
    EXPECT_TRUE(m_seam.GetCalls().empty());

    PZMatrix4 shift;
    shift.SetIdentity();
    shift.m[12] = 5.0f;
    m_draw.SetModelTransformation(&shift);
    const PZubyte red[3] = {255, 0, 0};
    ASSERT_TRUE(m_draw.DrawLabel("a", PZVector(1, 2, 3), red));
    m_draw.SetModelTransformation(nullptr);
    ASSERT_TRUE(m_draw.DrawValueLabel(2.5, PZVector(0, 0, 0)));
    const PZLabelDrawer& labels = *m_draw.GetLabelDrawer();
    ASSERT_EQ(labels.GetNumLabels(), 2);
    EXPECT_EQ(labels.GetLabel(0).GetPosition().x, 6.0f);
    EXPECT_EQ(labels.GetLabel(0).GetColor(0)[0], 1.0f);
    EXPECT_EQ(labels.GetLabel(0).GetColor(0)[3], 1.0f);

    ASSERT_TRUE(m_draw.SetViewport(0, 0, 32, 32, 0));
    const float rect[4] = {-1, -1, 1, 1};
    ASSERT_TRUE(m_draw.SetProjection(-1, 1, false, rect, 0));
    m_draw.UpdateModelViewMatrix();
    m_seam.Clear();
    EXPECT_TRUE(m_draw.DrawLabels());
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_LIGHTING), 1);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_LIGHTING), 1);
    EXPECT_EQ(CountWith(Seam::DISABLE, GL_DEPTH_TEST), 1);
    EXPECT_EQ(CountWith(Seam::ENABLE, GL_DEPTH_TEST), 1);
    EXPECT_EQ(m_seam.Count(Seam::COLOR4F), 1);   // the probe colour of the one label inside the window
    EXPECT_EQ(m_seam.Count(Seam::PUSH_MATRIX), m_seam.Count(Seam::POP_MATRIX));
    EXPECT_EQ(m_draw.Get2DNestingLevel(), 0);
    m_draw.RemoveAllLabels();
    EXPECT_EQ(labels.GetNumLabels(), 0);
}

TEST_F(DrawContextState, TwoSidedMaterialIssuesEachFace)
{
    PZMaterial material;
    material.m_twoSided = true;
    material.m_backDiffuse[0] = 0.5f;
    material.Apply(&m_draw);
    ASSERT_EQ(m_seam.Count(Seam::MATERIAL), 10);
    EXPECT_EQ(m_seam.GetCalls()[0].args[0], GL_FRONT);
    EXPECT_EQ(m_seam.GetCalls()[6].args[0], GL_BACK);
    EXPECT_EQ(m_seam.GetCalls()[6].args[1], GL_DIFFUSE);
    EXPECT_EQ(m_seam.GetCalls()[6].d[0], 0.5);
}

}  // namespace
