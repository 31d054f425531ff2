// The drop shadow: settings, its tables, the shadow plane, the generated blur shader, and the
// shadow texture rendered on an off-screen context by both methods.
#include "tests/drawing/gl_drawing_support.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODropShadow.h"
#include "API/display/PZOMirrorHandler.h"
#include "tests/support/ScopedRecorder.h"
#include "API/render/PZOFlipbook.h"
#include "API/render/PZOShader.h"
#include "API/render/PZOViewSettings.h"
#include "tests/support/ReferenceImage.h"
#include "API/view/PZOViewLayerServices.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(DropShadow, SettingsStoreTheirRulesAndRedrawOnChange)
{
    PZViewSettings s;
    PZDropShadow& shadow = s.GetDropShadow();
    EXPECT_EQ(shadow.GetPlaneMode(), 2);
    EXPECT_EQ(shadow.GetRenderMethodSetting(), PZDropShadow::AUTOMATIC);
    EXPECT_EQ(shadow.GetBlur(), 50);
    EXPECT_EQ(shadow.GetTextureSize(), 512);
    EXPECT_GT(shadow.GetFixedDistance(), 2.99e38f);
    EXPECT_EQ(shadow.GetColor(), PZColorByte(64, 64, 64));
    EXPECT_FALSE(shadow.IsShadowQuadValid());

    const unsigned before = s.GetModifiedCount();
    shadow.SetBlur(150);
    shadow.SetTextureSize(600);
    shadow.SetFixedDistance(-5.0f);
    EXPECT_EQ(shadow.GetBlur(), 100);
    EXPECT_EQ(shadow.GetTextureSize(), 512);   // unchanged: no redraw
    EXPECT_FLOAT_EQ(shadow.GetFixedDistance(), 5.0f);
    EXPECT_EQ(s.GetModifiedCount(), before + 2);
    shadow.SetTextureSize(300);
    EXPECT_EQ(shadow.GetTextureSize(), 256);
    shadow.SetFixedDistance(FLT_MAX);
    EXPECT_GT(shadow.GetFixedDistance(), 2.99e38f);
}

TEST(DropShadow, KernelWidthTable)
{
    struct Case
    {
        int blur, kernel;
    };
    const Case cases[] = {{50, 13}, {0, 3}, {8, 3}, {12, 3}, {20, 5}, {24, 7}, {100, 25}};
    for (const Case& c : cases)
        EXPECT_EQ(PZDropShadow::ComputeKernelWidth(25, c.blur), c.kernel) << c.blur;
}

TEST(DropShadow, RenderTextureSizeTable)
{
    struct Case
    {
        int method, setting, width, height, size;
    };
    const Case cases[] = {{0, 512, 300, 200, 128}, {0, 64, 300, 200, 64}, {0, 512, 1024, 768, 512},
                          {1, 512, 300, 200, 512}, {1, 256, 100, 100, 256}};
    for (const Case& c : cases)
    {
        PZDropShadow shadow;
        shadow.SetRenderMethod(c.method);
        shadow.SetTextureSize(c.setting);
        PZDrawContext dc;
        dc.SetViewportCache(0, 0, c.width, c.height);
        EXPECT_EQ(shadow.GetRenderTextureSize(dc), c.size) << c.method << " " << c.width << "x" << c.height;
    }
}

PZDropShadowView CubeView()
{
    PZDropShadowView view;
    view.box.min = PZVector(0, 0, 0);
    view.box.max = PZVector(2, 2, 2);
    view.eye = PZVector(1, 1, 10);
    view.reference = PZVector(1, 1, 1);
    view.up = PZVector(0, 1, 0);
    view.viewportWidth = 300;
    view.viewportHeight = 200;
    return view;
}

TEST(DropShadow, HorizontalPlaneAtAFixedDistance)
{
    PZDropShadow shadow;
    shadow.SetPlaneMode(0);
    shadow.SetFixedDistance(-5.0f);
    ASSERT_TRUE(shadow.ComputeShadowQuad(CubeView()));
    ASSERT_TRUE(shadow.IsShadowQuadValid());
    const float h = std::sqrt(12.0f) / 2.0f / 0.75f, a = 1.5f;
    const PZVector* q = shadow.GetShadowQuad();
    EXPECT_FLOAT_EQ(q[0].x, 1 - h * a);
    EXPECT_FLOAT_EQ(q[0].y, 1 - h);
    EXPECT_FLOAT_EQ(q[2].x, 1 + h * a);
    EXPECT_FLOAT_EQ(q[2].y, 1 + h);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(q[i].z, -5.0f);

    shadow.SetFixedDistance(FLT_MAX);   // automatic: below the box by half the radius
    ASSERT_TRUE(shadow.ComputeShadowQuad(CubeView()));
    EXPECT_FLOAT_EQ(shadow.GetShadowQuad()[0].z, -std::sqrt(12.0f) / 4.0f);

    PZShadowCamera camera;
    ASSERT_TRUE(shadow.ComputeShadowCamera(CubeView(), camera));
    EXPECT_FLOAT_EQ(camera.eye.z, 3.0f);
    EXPECT_FLOAT_EQ(camera.nearValue, 1.0f);
    EXPECT_FLOAT_EQ(camera.farValue, 6.0f);

    PZDropShadowView flat = CubeView();
    flat.up = PZVector(0, 0, 0);
    EXPECT_FALSE(shadow.ComputeShadowQuad(flat));
    EXPECT_FALSE(shadow.IsShadowQuadValid());
}

// The floor modes lie below the model along the camera's up vector and face it.
TEST(DropShadow, FloorBelowTheModel)
{
    for (int mode : {1, 2})
    {
        PZDropShadow shadow;
        shadow.SetPlaneMode(mode);
        PZDropShadowView view = CubeView();
        view.modelView.Translate(-1, -1, -10);   // the camera at the eye, looking down -z
        ASSERT_TRUE(shadow.ComputeShadowQuad(view)) << mode;
        const PZVector* q = shadow.GetShadowQuad();
        for (int i = 0; i < 4; ++i)
            EXPECT_LT(q[i].y, 0.0f) << mode;
        const PZVector normal = (q[1] - q[0]).Cross(q[2] - q[0]);
        EXPECT_GT(normal.y, 0.0f) << mode;
    }
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(DropShadow, GeneratedMeanFilterLines)
{
    PZString source;
    PZDropShadow::GenerateMeanFilterShader(source, 0.5f, 3, false);
    std::vector<std::string> lines = SplitLines(~source);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "// Fragment shader: Mean filter with 3 wide 2D kernel");
    EXPECT_EQ(lines[1], "//-----------------------------------------------------------------");
    EXPECT_EQ(lines[2], "uniform sampler2D u_textureUnit;");
    EXPECT_EQ(lines[5], "   vec4 color = vec4(0.0, 0.0, 0.0, 0.0);");
    EXPECT_EQ(lines[7], "   color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(-0.500000, -0.500000));");
    EXPECT_EQ(lines[8], "   color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(0.000000, -0.500000));");
    EXPECT_EQ(lines[15], "   color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(0.500000, 0.500000));");
    EXPECT_EQ(lines[16], "   ");
    EXPECT_EQ(lines[17], "   color *= 0.111111;");
    EXPECT_EQ(lines[18], "   ");
    EXPECT_EQ(lines[19], "   gl_FragColor = color;");
    EXPECT_EQ(lines.back(), "}");

    PZDropShadow::GenerateMeanFilterShader(source, 0.5f, 3, true);
    lines = SplitLines(~source);
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[1], "// Debug version");
    EXPECT_EQ(lines[8], "   // Apply mean filter up until 49.5%");
    EXPECT_EQ(lines[9], "   if (gl_TexCoord[0].s<0.495)");
    EXPECT_EQ(lines[11],
              "      color += texture2D(u_textureUnit, gl_TexCoord[0].st + vec2(-0.500000, -0.500000)) * 0.111111;");
    EXPECT_EQ(lines[23], "   else if (gl_TexCoord[0].s>0.505)");
    EXPECT_EQ(lines[25], "      color = texture2D(u_textureUnit, gl_TexCoord[0].xy);");
    EXPECT_EQ(lines[31], "      color = vec4(1.0, 0.0, 0.0, 1.0);");
    EXPECT_EQ(lines[34], "   gl_FragColor = color;");
}

// A pbuffer with a draw context; the shadow of a square drawn at the box centre is rendered
// by each method and read back from the texture.
class DropShadowGL : public drawing_support::OffscreenDrawing
{
protected:
    // The shadow draws the model through the view layer's services, which a view installs.
    explicit DropShadowGL(int width = 300, int height = 200) : OffscreenDrawing(width, height)
    {
        PZInstallViewLayerServices();
    }

    // Renders a square covering the middle of the shadow camera's picture, answers the texture.
    std::vector<PZubyte> RenderSquare(PZDropShadow& shadow, int& size)
    {
        PixelProjection();   // the view's projection, which the shadow pass gives back
        while (glGetError() != GL_NO_ERROR) {}
        PZDropShadowContext* context = shadow.CreateContext(*m_draw, PZDropShadowContext::kID);
        bool started = false;
        PZDropShadowView view = CubeView();
        EXPECT_TRUE(shadow.BeginShadowRender(*m_draw, *context, view, started));
        EXPECT_TRUE(started);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "begin";
        glBegin(GL_QUADS);
        glVertex3f(0.5f, 0.5f, 1), glVertex3f(1.5f, 0.5f, 1), glVertex3f(1.5f, 1.5f, 1), glVertex3f(0.5f, 1.5f, 1);
        glEnd();
        shadow.EndShadowRender(*m_draw, *context);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "end";
        int height = 0;
        context->GetTexture()->GetSize(size, height);
        std::vector<PZubyte> texels(size_t(size) * size_t(height) * 4);
        context->GetTexture()->Bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        context->GetTexture()->Unbind(false);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "read";
        return texels;
    }

    static const PZubyte* Texel(const std::vector<PZubyte>& texels, int size, int x, int y)
    {
        return &texels[(size_t(y) * size_t(size) + size_t(x)) * 4];
    }
};

TEST_F(DropShadowGL, AutomaticMethodUsesFramebufferObjects)
{
    PZDropShadow shadow;
    EXPECT_EQ(shadow.GetRenderMethodFor(m_gl.get()), PZDropShadow::FRAMEBUFFER_OBJECT);
    EXPECT_TRUE(PZIsFramebufferObjectSupported(m_gl.get()));
}

TEST_F(DropShadowGL, BothMethodsGiveATransparentTextureWithTheShadow)
{
    for (int method : {PZDropShadow::FRAMEBUFFER_OBJECT, PZDropShadow::COPY_FRAMEBUFFER})
    {
        PZDropShadow shadow;
        shadow.SetEnabled(true);
        shadow.SetPlaneMode(0);
        shadow.SetRenderMethod(method);
        int size = 0;
        const std::vector<PZubyte> texels = RenderSquare(shadow, size);
        ASSERT_EQ(size, method == PZDropShadow::FRAMEBUFFER_OBJECT ? 512 : 128) << method;
        const PZubyte* centre = Texel(texels, size, size / 2, size / 2);
        EXPECT_EQ(centre[0], 64) << method;
        EXPECT_EQ(centre[3], 255) << method;
        EXPECT_EQ(Texel(texels, size, 1, 1)[3], 0) << method;
        EXPECT_TRUE(shadow.GetAlphaAvailable()) << method;
        EXPECT_EQ(m_draw->Get2DNestingLevel(), 0);
    }
}

TEST_F(DropShadowGL, BlurShaderLinksAndDisabledShadowReleases)
{
    PZDropShadow shadow;
    shadow.SetEnabled(true);
    shadow.SetPlaneMode(0);
    int size = 0;
    RenderSquare(shadow, size);
    PZDropShadowContext* context = shadow.FindContext(*m_draw, PZDropShadowContext::kID);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(shadow.BeginShaderBlur(*m_draw, *context, PZDropShadow::kBlurProgramID))
        << ~m_draw->GetShaderPrograms()->FindByID(PZDropShadow::kBlurProgramID)->GetErrorMessage();
    EXPECT_EQ(context->GetKernelWidth(), 13);
    shadow.EndShaderBlur(*m_draw, *context, PZDropShadow::kBlurProgramID, true);
    EXPECT_EQ(m_draw->GetShaderPrograms()->FindByID(PZDropShadow::kBlurProgramID), nullptr);

    // The shadow quad is drawn, then a disabled shadow releases its texture.
    shadow.DrawShadow(*m_draw);
    shadow.SetEnabled(false);
    EXPECT_FALSE(shadow.RenderShadowTexture(*m_draw, CubeView()));
    EXPECT_EQ(context->GetTexture(), nullptr);
}

// The shadow's clip planes keep the side of the quad where the model is.
TEST_F(DropShadowGL, ClipPlanesThroughTheShadowQuad)
{
    PZDropShadow shadow;
    shadow.SetEnabled(true);
    shadow.SetPlaneMode(0);
    shadow.SetFixedDistance(5.0f);
    int size = 0;
    RenderSquare(shadow, size);   // leaves the quad at z = -5
    PZClipPlaneManager planes;
    ASSERT_TRUE(shadow.UpdateClipPlane(1, *m_draw, true, planes));
    ASSERT_EQ(planes.GetNumClipPlanes(), 1);
    const PZClipPlane* plane = planes.GetClipPlane(0);
    EXPECT_FALSE(plane->IsEnabled());   // clips the shadow pass only
    const PZPlane& p = plane->GetPlane();
    EXPECT_GT(p.a * 1 + p.b * 1 + p.c * 1 + p.d, 0.0f);   // the model's side is kept
    EXPECT_NEAR(p.c * -5 + p.d, 0.0f, 1e-4);
    ASSERT_TRUE(shadow.UpdateClipPlane(1, *m_draw, false, planes));
    EXPECT_EQ(planes.GetNumClipPlanes(), 0);

    ASSERT_TRUE(shadow.UpdateClipPlane(0, *m_draw, true, planes));
    ASSERT_TRUE(shadow.UpdateClipPlane(0, *m_draw, true, planes));   // updated, not added again
    ASSERT_EQ(planes.GetNumClipPlanes(), 1);
    EXPECT_TRUE(planes.GetClipPlane(0)->IsEnabled());
}

// Mirror copies of the frame are drawn into the shadow too: a reflected copy turns the winding,
// and the master reflection turns it for the plain copy and back for the reflected one.
TEST_F(DropShadowGL, MirrorCopiesTurnTheWinding)
{
    auto* frameSet = new PZFrameSet;
    frameSet->AddRef();
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    PZMirrorHandler* mirror = frameSet->GetMirrorHandler();
    mirror->SetEnabled(true);
    mirror->SetReflectiveSymmetry(true);
    mirror->SetPlane(1, PZPlane(1, 0, 0, 0));
    mirror->SetPlane(2, PZPlane(1, 0, 0, -1));   // parallel: pass 0 is the reflection alone
    ASSERT_TRUE(mirror->SetNumPasses(1));
    ASSERT_TRUE(mirror->SetMasterPlane(PZPlane(0, 1, 0, 0)));
    ASSERT_TRUE(mirror->IsPassMirrored(0));

    PZDropShadow shadow;
    ScopedRecorder recorder;
    shadow.DrawFrameForShadow(*m_draw, *frameSet->GetFrame(0));
    std::vector<int> windings;
    for (const auto& call : recorder.Of(PZRecordingDrawSeam::FRONT_FACE))
        windings.push_back(call.args[0]);
    // pass 0: CW then back; master: CW, inside it pass 0 back to CCW, then CW, then CCW.
    EXPECT_EQ(windings, (std::vector<int>{GL_CW, GL_CCW, GL_CW, GL_CCW, GL_CW, GL_CCW}));
    frameSet->Release();
}

class SmallDropShadowGL : public DropShadowGL
{
protected:
    SmallDropShadowGL() : DropShadowGL(120, 80) {}
};

// The blurred shadow on its quad, seen from above: a soft grey square on a white floor colour.
TEST_F(SmallDropShadowGL, ShadowQuadSeenFromAbove)
{
    PZDropShadow shadow;
    shadow.SetEnabled(true);
    shadow.SetPlaneMode(0);
    int size = 0;
    RenderSquare(shadow, size);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float rect[4] = {-4.5f, -3, 4.5f, 3};
    ASSERT_TRUE(m_draw->SetProjection(-10, 10, false, rect, 1));
    glTranslatef(-1, -1, 0);
    m_draw->UpdateModelViewMatrix();
    shadow.DrawShadow(*m_draw);
    EXPECT_TRUE(reference_image::MatchesReference("drop_shadow_square", 120, 80));
    const reference_image::Picture picture = reference_image::ReadBackRGB(120, 80);
    const uint8_t* centre = &picture.rgb[(40 * 120 + 60) * 3];
    EXPECT_EQ(centre[0], 64);
}

}  // namespace
