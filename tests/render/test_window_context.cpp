// A render context on a real X11 window; runs where an X server is (CI: a virtual one).
#include "API/render/PZORenderContextWin.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status, ...) would break the test framework's headers: after it.
#include <GL/gl.h>
#include "tests/render/x_test_window.h"

namespace {

unsigned Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        pixel >>= 1;
    }
    return unsigned(pixel & mask) * 255u / unsigned(mask);
}

TEST(WindowContext, SwapsTheClearedColourOntoItsWindow)
{
    constexpr int kSize = 48;
    TestXWindow x(kSize);
    REQUIRE_X_WINDOW(x);
    Display* display = x.display;
    const Window window = x.window;

    {
        PZWindowHandle handle;
        handle.display = display;
        handle.window = window;
        PZRenderContextWin context;
        ASSERT_TRUE(context.Create(&handle, 24, 24, true, false, false))
            << ~PZError::GetInnermostText(context.GetErrorRecord());
        EXPECT_TRUE(context.IsDoubleBuffered());
        EXPECT_FALSE(context.IsOffscreen());
        EXPECT_EQ(context.GetWindow()->window, window);
        EXPECT_TRUE(context.IsUsable());
        ASSERT_TRUE(context.MakeCurrent());
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.2f, 0.6f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        context.SwapBuffers(true);
        glFinish();
        XSync(display, False);

        XImage* image = XGetImage(display, window, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        const unsigned long pixel = XGetPixel(image, kSize / 2, kSize / 2);
        EXPECT_NEAR(Channel(pixel, image->red_mask), 51u, 2u);
        EXPECT_NEAR(Channel(pixel, image->green_mask), 153u, 2u);
        EXPECT_NEAR(Channel(pixel, image->blue_mask), 255u, 2u);
        XDestroyImage(image);
    }
}

}  // namespace
