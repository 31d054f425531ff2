// A render context on a real X11 window; runs where an X server is (CI: a virtual one).
#include "render/PZORenderContextWin.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status, ...) would break the test framework's headers: after it.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

// Where the test is meant to have a display (under the virtual X server), a missing one fails
// instead of skipping.
bool DisplayRequired()
{
    const char* required = std::getenv("HESKO_REQUIRE_DISPLAY");
    return required && *required == '1';
}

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
    Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
    {
        if (DisplayRequired())
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    constexpr int kSize = 48;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSize, kSize, 0, 0, 0);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;)
    {
    }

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
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace
