// A small mapped X11 window for tests that draw on a real window. Where the test is meant to
// have a display (HESKO_REQUIRE_DISPLAY=1, under the virtual X server) a missing one fails the
// test instead of skipping it. Include after the test framework: Xlib's macros break its headers.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

inline bool DisplayRequired()
{
    const char* required = std::getenv("HESKO_REQUIRE_DISPLAY");
    return required && *required == '1';
}

// One display for the whole test program: the render contexts keep the EGL device of a display
// for the life of the process, so a display must never be closed under them.
inline Display* TestXDisplay()
{
    static Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    return display;
}

// The display (null when there is none) and one mapped window of the given size on it.
class TestXWindow
{
public:
    explicit TestXWindow(int size)
    {
        display = TestXDisplay();
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, size, size, 0, 0, 0);
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        for (XEvent event; XNextEvent(display, &event), event.type != MapNotify || event.xmap.window != window;)
        {
        }
    }
    ~TestXWindow()
    {
        if (!display)
            return;
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    TestXWindow(const TestXWindow&) = delete;
    TestXWindow& operator=(const TestXWindow&) = delete;

    Display* display = nullptr;
    Window window = 0;
};

// Skips the test without a display, or fails it where one is required.
#define REQUIRE_X_WINDOW(win)                                                                      \
    do                                                                                             \
    {                                                                                              \
        if (!(win).display)                                                                        \
        {                                                                                          \
            if (DisplayRequired())                                                                 \
                FAIL() << "no X display";                                                          \
            GTEST_SKIP() << "no X display";                                                        \
        }                                                                                          \
    } while (false)
