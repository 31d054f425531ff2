// The vector drawer on a real off-screen OpenGL context: the three draw methods give the same
// picture, and one lit glyph of every arrow type is compared with a reference picture.
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/drawing/PZOVectorDrawer.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOGLExtensions.h"
#include "API/render/PZORenderContextWin.h"

#include "tests/support/ReferenceImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 240;
constexpr int kTypes[9] = {0, 1, 2, 3, 101, 102, 103, 104, 105};

class VectorDrawerOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* gl = new PZRenderContextWin;
        if (!gl->CreatePBuffer(nullptr, nullptr, kSize, kSize))
        {
            delete gl;
            GTEST_SKIP() << "no off-screen OpenGL context";
        }
        m_context.SetRenderContext(gl);
        ASSERT_TRUE(m_context.MakeCurrent());
        m_drawer = new PZVectorDrawer(200, "VD_CUTPLANEGRID");
        ASSERT_TRUE(m_context.AddContextObject(m_drawer));
    }

    void TearDown() override { delete m_context.SetRenderContext(nullptr); }

    // One glyph of each type in a 3 x 3 grid (row by row: 0-3, 101-105), lit as a view lights
    // its scene.
    void DrawGlyphs(int method)
    {
        m_context.ApplyDefaultState();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -3, 3, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0.1f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        PZOpenGLLighting lighting;
        lighting.ApplyModel(&m_context);
        lighting.ApplyLights(&m_context, false);
        lighting.ApplyLights(&m_context, true);
        m_context.EnableDepthTest(true);

        PZVectorSettings settings;
        settings.SetDrawMode(1);
        settings.SetLineWidth(3);
        settings.SetArrowSize(1.25f);
        // Turned out of the screen plane so that the shading shows the solids.
        const PZVector w(1.5f, 0.6f, 1.2f);
        for (int k = 0; k < 9; ++k)
        {
            settings.SetVectorType(kTypes[k]);
            PZConfigureVectorDrawer(settings, true, &m_context, m_drawer);
            m_context.SetColor(PZubyte(230), PZubyte(150 + 10 * k), PZubyte(60));
            ASSERT_TRUE(m_drawer->BeginDraw(&m_context, method)) << kTypes[k];
            const PZVector centre(-2.0f + 2.0f * float(k % 3), 2.0f - 2.0f * float(k / 3), 0.0f);
            const PZVector position = kTypes[k] < 100 ? centre - w * 0.5f : centre;
            PZVector drawn = w;
            ASSERT_TRUE(m_drawer->ComputeDrawVector(drawn, drawn));
            m_drawer->DrawVector(&m_context, position, drawn);
            m_drawer->EndDraw(&m_context);
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    PZDrawContext m_context;
    PZVectorDrawer* m_drawer = nullptr;
};

TEST_F(VectorDrawerOnGL, MethodsGiveTheSamePicture)
{
    ASSERT_TRUE(PZOGLExtensions::IsVertexBufferObjectSupported(m_context.GetRenderContext()->GetExtensions()));
    reference_image::Picture pictures[3];
    for (int method = 1; method <= 3; ++method)
    {
        DrawGlyphs(method);
        EXPECT_EQ(m_drawer->GetDrawMethod(), method);
        pictures[method - 1] = reference_image::ReadBackRGB(kSize, kSize);
    }
    EXPECT_TRUE(reference_image::Compare(pictures[0], pictures[1]));
    EXPECT_TRUE(reference_image::Compare(pictures[0], pictures[2]));
    EXPECT_EQ(pictures[1].rgb, pictures[2].rgb);
}

TEST_F(VectorDrawerOnGL, LitGlyphOfEveryType)
{
    DrawGlyphs(0);
    EXPECT_EQ(m_drawer->GetDrawMethod(), 3);
    EXPECT_TRUE(reference_image::MatchesReference("vector_glyphs", kSize, kSize, "drawing"));
}

TEST_F(VectorDrawerOnGL, ReleaseFreesTheBuffers)
{
    DrawGlyphs(3);
    PZOGLExtensions* e = m_context.GetRenderContext()->GetExtensions();
    const auto liveBuffers = [e] {
        int n = 0;
        for (GLuint name = 1; name < 64; ++name)
            n += e->glIsBufferARB(name) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(liveBuffers(), 3);
    // The draw context releases its objects with the context current before it lets it go.
    PZRenderContext* gl = m_context.SetRenderContext(nullptr);
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(gl->MakeCurrent());
    EXPECT_EQ(liveBuffers(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    delete gl;
}

}  // namespace
