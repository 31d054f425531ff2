// Drawing utilities, lighting and materials on a real off-screen OpenGL context, compared with
// reference pictures (tests/fixtures/drawing).
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawUtils.h"
#include "API/render/PZOMaterial.h"
#include "API/drawing/PZOOpenGLLighting.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"

#include "tests/support/ReferenceImage.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 128;

class DrawUtilsOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_gl.CreatePBuffer(nullptr, nullptr, kSize, kSize) || !m_gl.MakeCurrent())
            GTEST_SKIP() << "no off-screen OpenGL context";
        m_context.ApplyDefaultState();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -3, 3, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The camera: a turn that shows the shapes from above and aside.
    static void TurnCamera()
    {
        glRotatef(30, 1, 0, 0);
        glRotatef(-40, 0, 1, 0);
    }

    // The references live beside the drawing tests, not the render ones.
    static ::testing::AssertionResult Matches(const std::string& name)
    {
        return reference_image::MatchesReference(name, kSize, kSize, "drawing");
    }

    PZRenderContextWin m_gl;
    PZDrawContext m_context;
};

TEST_F(DrawUtilsOnGL, LitShapesInWhitePlastic)
{
    // As a view draws: light model, head lights before the camera, the camera, model lights.
    PZOpenGLLighting lighting;
    lighting.ApplyModel(&m_context);
    lighting.ApplyLights(&m_context, false);
    TurnCamera();
    lighting.ApplyLights(&m_context, true);
    m_context.EnableLighting(true);
    m_context.EnableNormalize(true);
    m_context.SetSmoothShading(true);
    PZGetNamedMaterial(PZ_MATERIAL_WHITE_PLASTIC).Apply(&m_context);

    PZDrawCylinderBetween(PZVector(-2, -1.5f, 0), PZVector(-2, 1.5f, 0), 0.6f, true, 24, nullptr, 0, 0, PZ_CAP_FLAT,
                          PZ_CAP_SPHERE);
    PZDrawFrustumBetween(PZVector(-0.5f, -1.5f, 0), PZVector(-0.5f, 1.5f, 0), 0.8f, 0.2f, 24, true, nullptr, 0, 0,
                         PZ_CAP_FLAT, PZ_CAP_FLAT);
    PZDrawTubeBetween(PZVector(0.8f, -1.5f, 0.5f), PZVector(2.2f, 1.5f, 0.5f), 0.5f, 0.2f, true, 24, nullptr, 0, 0,
                      PZ_CAP_FLAT, PZ_CAP_FLAT);
    PZDrawBox(PZVector(1.5f, -2.0f, -1.0f), 1.0f, 0.6f, 0.8f, true);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(Matches("lit_shapes"));
}

TEST_F(DrawUtilsOnGL, HexahedronColouredPerNodeThroughTheFringeTexture)
{
    PZColorLegend legend;
    legend.SetTexturedFringes(true);
    ASSERT_TRUE(legend.Update());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(legend.UploadTexture(&m_context));
    m_context.EnableTexturing(true);
    m_context.EnableDepthTest(true);
    glColor3ub(255, 255, 255);
    TurnCamera();

    // A unit cube scaled up, its nodes coloured from the lowest to the highest colour index.
    PZVector nodes[8];
    PZushort colors[8];
    const int corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        nodes[i] = PZVector(3.0f * corners[i][0] - 1.5f, 3.0f * corners[i][1] - 1.5f, 3.0f * corners[i][2] - 1.5f);
        colors[i] = PZushort(3 + i * 2857);
    }
    const int element[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZDrawElement(&m_context, nodes, element, 9, false, true, PZ_COLOR_PER_NODE, colors, &legend);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(Matches("hexahedron_fringes"));
    glDeleteTextures(1, &texture);
}

}  // namespace
