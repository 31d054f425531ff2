// Off-screen render contexts on the display-less EGL device.
#include "API/render/PZOGLExtensions.h"
#include "API/image/PZOImageDIB.h"
#include "API/render/PZOPixelFormats.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/QuietErrorsTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool HaveOffscreenDevice()
{
    return PZGLGetDevice(nullptr) != nullptr;
}

#define REQUIRE_OFFSCREEN()                                                                         \
    if (!HaveOffscreenDevice())                                                                     \
    GTEST_SKIP() << "no EGL device without a display on this machine"

TEST(RenderContext, PBufferReportsItsVersionAndFeatures)
{
    REQUIRE_OFFSCREEN();
    PZRenderContextWin context;
    EXPECT_STREQ(context.GetClassName(), "PZRenderContext");   // cut to 15 characters
    ASSERT_TRUE(context.CreatePBuffer(nullptr, nullptr, 64, 32)) << ~PZError::GetInnermostText(context.GetErrorRecord());
    EXPECT_TRUE(context.IsValid());
    EXPECT_TRUE(context.IsOffscreen());
    EXPECT_FALSE(context.IsDoubleBuffered());
    EXPECT_FALSE(context.IsCurrent());   // creation leaves nothing current
    EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);

    ASSERT_TRUE(context.MakeCurrent());
    int major = 0, minor = 0;
    ASSERT_TRUE(PZParseGLVersion(context.GetVersionString(), major, minor));
    EXPECT_EQ(context.GetMajorVersion(), major);
    EXPECT_EQ(context.GetMinorVersion(), minor);
    EXPECT_TRUE(context.IsVersionAtLeast(2, 0));
    EXPECT_FALSE(context.IsVersionAtLeast(major, minor + 1));

    const PZOGLExtensions* e = context.GetExtensions();
    EXPECT_TRUE(e->IsDetected());
    EXPECT_TRUE(PZOGLExtensions::IsVersion20Supported(e));
    EXPECT_TRUE(PZOGLExtensions::IsPBufferSupported(e));
    EXPECT_TRUE(PZOGLExtensions::IsPixelFormatSupported(e));
    EXPECT_TRUE(PZOGLExtensions::IsFramebufferObjectSupported(e));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);

    // A second creation leaves the context and its error alone.
    EXPECT_FALSE(context.CreatePBuffer(nullptr, nullptr, 8, 8));
    EXPECT_FALSE(context.HasError());
    context.Destroy();
    EXPECT_FALSE(context.IsValid());
    EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);
}

TEST(RenderContext, CurrentContextIsKeptPerThreadWithoutRedundantCalls)
{
    REQUIRE_OFFSCREEN();
    PZRenderContextWin first, second;
    ASSERT_TRUE(first.CreatePBuffer(nullptr, nullptr, 16, 16));
    ASSERT_TRUE(second.CreatePBuffer(nullptr, nullptr, 16, 16));

    ASSERT_TRUE(first.MakeCurrent());
    const long calls = PZGLGetMakeCurrentCalls();
    EXPECT_TRUE(first.MakeCurrent());
    EXPECT_EQ(PZGLGetMakeCurrentCalls(), calls);
    second.ReleaseCurrent();   // not current here: nothing to do
    EXPECT_EQ(PZGLGetMakeCurrentCalls(), calls);
    EXPECT_TRUE(first.IsCurrent());

    bool otherSawNone = false, otherOwn = false, otherDrew = false;
    std::thread other([&] {
        otherSawNone = PZGetCurrentRenderContext() == nullptr;
        otherOwn = second.MakeCurrent() && second.IsCurrent() && !first.IsCurrent();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        otherDrew = pixel[1] == 255 && pixel[0] == 0;
        second.ReleaseCurrent();
    });
    other.join();
    EXPECT_TRUE(otherSawNone);
    EXPECT_TRUE(otherOwn);
    EXPECT_TRUE(otherDrew);
    EXPECT_EQ(PZGetCurrentRenderContext(), &first);

    // Making another context current releases the first.
    ASSERT_TRUE(second.MakeCurrent());
    EXPECT_FALSE(first.IsCurrent());
    PZReleaseCurrentRenderContext();
    EXPECT_EQ(PZGetCurrentRenderContext(), nullptr);
}

TEST(RenderContext, MultisampleSearchReachesASampledFormat)
{
    REQUIRE_OFFSCREEN();
    PZGLDevice* device = PZGLGetDevice(nullptr);
    // Three samples are asked as four, the next power of two.
    const int format = PZFindMultisamplePixelFormat(device, 16, 16, 3, true, false, false, false);
    if (format == 0)
        GTEST_SKIP() << "the device offers no multisampled pbuffer format";
    const int names[] = {PZ_WGL_SAMPLES_ARB, PZ_WGL_DRAW_TO_PBUFFER_ARB, PZ_WGL_DEPTH_BITS_ARB};
    int values[3] = {};
    ASSERT_TRUE(PZGLGetPixelFormatAttribivARB(device, format, 0, 3, names, values));
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 1);
    EXPECT_GE(values[2], 16);
    // Plain formats come first, so a search without samples never lands on this one.
    EXPECT_LT(PZFindPixelFormat(device, 24, 24, false, false, true, false), format);
}

TEST(RenderContext, MemoryDCReceivesThePictureBottomUpInBGR)
{
    REQUIRE_OFFSCREEN();
    constexpr int kWidth = 5, kHeight = 3;   // 15 bytes of pixels a row
    // Rows with loose padding, padded to four bytes as bitmaps are, and packed tightly.
    for (const int stride : {20, 16, 15})
    {
        SCOPED_TRACE(stride);
        std::vector<unsigned char> memory(size_t(stride) * kHeight, 0xAB);
        PZMemoryDC dc;
        dc.width = kWidth;
        dc.height = kHeight;
        dc.bits = memory.data();
        dc.stride = stride;

        PZRenderContextWin context;
        ASSERT_TRUE(context.Create(&dc, 32, 24)) << ~PZError::GetInnermostText(context.GetErrorRecord());
        EXPECT_TRUE(context.IsOffscreen());
        EXPECT_FALSE(context.IsDoubleBuffered());
        ASSERT_TRUE(context.MakeCurrent());
        glClearColor(10 / 255.0f, 20 / 255.0f, 200 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);   // the bottom row in another colour
        glScissor(0, 0, kWidth, 1);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        context.SwapBuffers(true);

        for (int row = 0; row < kHeight; ++row)
        {
            const unsigned char* line = memory.data() + row * stride;
            const unsigned char expected[3] = {row == 0 ? (unsigned char)0 : (unsigned char)200,
                                               row == 0 ? (unsigned char)0 : (unsigned char)20,
                                               row == 0 ? (unsigned char)255 : (unsigned char)10};
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(line[3 * x + c], expected[c]) << "row " << row << " pixel " << x << " byte " << c;
            for (int pad = 3 * kWidth; pad < stride; ++pad)
                EXPECT_EQ(line[pad], 0xAB) << "row " << row << " padding " << pad;
        }
    }
}

TEST(RenderContext, DrawsIntoADIBSectionThroughItsMemoryDC)
{
    REQUIRE_OFFSCREEN();
    PZDIBSection dib;
    ASSERT_TRUE(dib.Create(7, 2));   // 21 bytes of pixels, rows padded to 24
    PZMemoryDC dc;
    ASSERT_TRUE(dib.GetMemoryDC(dc));

    PZRenderContextWin context;
    ASSERT_TRUE(context.Create(&dc, 32, 24)) << ~PZError::GetInnermostText(context.GetErrorRecord());
    ASSERT_TRUE(context.MakeCurrent());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    context.SwapBuffers(true);

    const PZubyte* bits = static_cast<const PZubyte*>(dc.bits);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 7; ++x)
        {
            const PZubyte* pixel = bits + row * dc.stride + 3 * x;
            EXPECT_EQ(pixel[0], 0);
            EXPECT_EQ(pixel[1], 255);
            EXPECT_EQ(pixel[2], 0);
        }
}

class RenderContextErrors : public QuietErrorsTest
{
};

TEST_F(RenderContextErrors, BadSurfacesGiveTheirErrors)
{
    PZRenderContextWin context;
    PZWindowHandle noWindow;
    EXPECT_FALSE(context.Create(&noWindow, 32, 24, true, false, false));
    EXPECT_EQ(context.GetErrorCode(true), PZ_ERROR_NO_DEVICE_CONTEXT);

    PZMemoryDC tooNarrow;
    std::vector<unsigned char> memory(64);
    tooNarrow.width = 8;
    tooNarrow.height = 2;
    tooNarrow.bits = memory.data();
    tooNarrow.stride = 8;   // less than 3 bytes a pixel
    EXPECT_FALSE(context.Create(&tooNarrow, 32, 24));
    EXPECT_EQ(context.GetErrorCode(true), PZ_ERROR_PARAMETER_RANGE);

    REQUIRE_OFFSCREEN();
    // Asked for more than the device can give, the largest p-buffer is smaller: refused, and
    // nothing is left behind, so the object can be created again.
    EXPECT_FALSE(context.CreatePBuffer(nullptr, nullptr, 1 << 20, 1));
    const PZError* error = context.GetErrorRecord();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCode(), PZ_ERROR_RENDER_CONTEXT_CREATION);
    EXPECT_STREQ(~error->GetMessage(), "Created p-buffer dimensions differ from requested. (error code: 12288)");
    context.ClearError();
    EXPECT_FALSE(context.IsValid());
    EXPECT_TRUE(context.CreatePBuffer(nullptr, nullptr, 8, 8));
    context.Destroy();

    tooNarrow.stride = 24;
    EXPECT_FALSE(context.Create(&tooNarrow, 100000));   // no such format
    EXPECT_EQ(context.GetErrorCode(true), PZ_ERROR_OFFSCREEN_CONTEXT);
    EXPECT_FALSE(context.IsValid());
}

}  // namespace
