// Draws boxes into a real off-screen OpenGL context and checks the pixels.
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOOrientedBox.h"
#include "API/drawing/PZOBoundingBoxDraw.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/render/PZOOrientedBoxDraw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kSize = 96;

class BoxOnGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_gl.CreatePBuffer(nullptr, nullptr, kSize, kSize) || !m_gl.MakeCurrent())
            GTEST_SKIP() << "no off-screen OpenGL context: " << ~PZError::GetInnermostText(m_gl.GetErrorRecord());
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(25, 1, 0, 0);
        glRotatef(35, 0, 1, 0);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);

        // The draw context follows the same state, as a view keeps it.
        double modelView[16];
        double projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        m_context.SetModelViewMatrix(modelView);
        m_context.SetProjectionMatrix(projection);
        m_context.SetViewportCache(0, 0, kSize, kSize);
    }

    // Pixels whose colour is near (r, g, b).
    int Count(int r, int g, int b)
    {
        glFinish();
        const std::vector<unsigned char> pixels = ReadPixels();
        int n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            n += std::abs(pixels[i] - r) < 40 && std::abs(pixels[i + 1] - g) < 40 && std::abs(pixels[i + 2] - b) < 40;
        return n;
    }

    bool LitNear(int x, int y)
    {
        glFinish();
        const std::vector<unsigned char> pixels = ReadPixels();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= kSize || py >= kSize)
                    continue;
                const unsigned char* p = &pixels[(size_t(py) * kSize + px) * 4];
                if (p[0] + p[1] + p[2] > 0)
                    return true;
            }
        return false;
    }

    // The colour buffer as RGBA bytes, bottom row first.
    static std::vector<unsigned char> ReadPixels()
    {
        std::vector<unsigned char> pixels(size_t(kSize) * kSize * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    PZRenderContextWin m_gl;
    PZDrawContext m_context;
};

TEST_F(BoxOnGL, OutlineDrawsItsEdgesInAxisColours)
{
    const PZBoundingBox box(-1, -1, -1, 1, 1, 1);
    PZDrawBoundingBox(box, &m_context, false, false);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GT(Count(255, 0, 0), 40);
    EXPECT_GT(Count(0, 255, 0), 40);
    EXPECT_GT(Count(0, 0, 255), 40);

    // Each corner projects onto a drawn pixel.
    PZVector corners[8];
    box.GetCorners(corners);
    for (const PZVector& corner : corners)
    {
        int x = -1, y = -1;
        ASSERT_TRUE(m_context.ProjectToWindow(corner, x, y));
        EXPECT_TRUE(LitNear(x, y)) << x << ", " << y;
    }
}

TEST_F(BoxOnGL, SolidBoxFillsItsProjection)
{
    const PZBoundingBox box(-1, -1, -1, 1, 1, 1);
    m_context.SetColor(255, 255, 0);
    PZDrawBoundingBox(box, &m_context, true, false);
    const int filled = Count(255, 255, 0);
    EXPECT_GT(filled, kSize * kSize / 5);
    int pixels = 0;
    ASSERT_TRUE(PZGetProjectedPixelArea(box, &m_context, PZPlane(0, 0, 0, 1), pixels));
    EXPECT_LE(filled, pixels);   // the hexagon lies inside its projected rectangle
}

TEST_F(BoxOnGL, OrientedBoxOutlineAndFaces)
{
    PZOrientedBox box;
    box.SetFromMinMax(PZVector(-1, -0.5f, -0.5f), PZVector(1, 0.5f, 0.5f));
    glColor3ub(255, 255, 255);
    PZDrawOrientedBox(box, false);
    const int outline = Count(255, 255, 255);
    EXPECT_GT(outline, 60);
    glClear(GL_COLOR_BUFFER_BIT);
    PZDrawOrientedBox(box, true);
    EXPECT_GT(Count(255, 255, 255), outline * 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
