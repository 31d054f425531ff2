// The toolkit glue both programs draw a library view through: on Qt's X11 platform a widget's
// native window becomes the library's window handle, on any other platform there is none.
#include "qtglue/PZQWindowHandle.h"
#include "API/render/PZORenderContextWin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>

#include <cstdlib>

namespace {

struct Arguments
{
    int argc = 1;
    char name[16] = "test_qtglue";
    char* argv[2] = {name, nullptr};
};

bool DisplayRequired()
{
    const char* required = std::getenv("HESKO_REQUIRE_DISPLAY");
    return required && *required == '1';
}

}  // namespace

TEST(WindowHandle, NoHandleOffTheX11Platform)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Arguments arguments;
    QApplication application(arguments.argc, arguments.argv);
    EXPECT_EQ(GetQtX11Display(), nullptr);
    QWidget widget;
    widget.resize(120, 80);
    widget.show();
    PZWindowHandle handle;
    handle.window = 77;
    EXPECT_FALSE(MakeWindowHandle(&widget, handle));
    // A refused handle is left as it was.
    EXPECT_EQ(handle.display, nullptr);
    EXPECT_EQ(handle.window, 77u);
}

// On a real X server: the handle names the widget's own live window on Qt's display, so the
// library's window surface lands where the widget is shown.
TEST(WindowHandleOnX11, HandleIsTheShownWidgetsWindow)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        if (DisplayRequired())
            FAIL() << "no X display";
        GTEST_SKIP() << "no X display";
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    Arguments arguments;
    QApplication application(arguments.argc, arguments.argv);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    void* x11 = GetQtX11Display();
    ASSERT_NE(x11, nullptr);
    QWidget widget;
    widget.resize(160, 90);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    PZWindowHandle handle;
    ASSERT_TRUE(MakeWindowHandle(&widget, handle));
    EXPECT_EQ(handle.display, x11);
    EXPECT_EQ(handle.window, static_cast<unsigned long>(widget.winId()));
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(static_cast<Display*>(handle.display), handle.window, &attributes), 0);
    EXPECT_EQ(attributes.width, 160);
    EXPECT_EQ(attributes.height, 90);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_FALSE(MakeWindowHandle(nullptr, handle));
}
