// The main window's geometry in the settings store: a round trip, a position off every screen,
// the maximised state, and stored values that would overflow or are negative.
#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQMainWindow.h"

#include "tests/viewer/viewer_support.h"

#include "tests/support/TempEnvironment.h"

#include <QScreen>
#include <QSettings>

#include <climits>
#include <memory>

namespace
{

const PZString kPrefix("9.0/WindowConfig/");

class MainWindowGeometry : public ::testing::Test
{
protected:
    MainWindowGeometry()
    {
        UseOffscreenPlatform();
        app = std::make_unique<PZQApplication>(arguments.argc, arguments.argv);
        // Qt reads XDG_CONFIG_HOME once per process; later tests of the same run point it anew.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home.Root() + "/config"));
        QCoreApplication::setOrganizationName("Hesko");
        QCoreApplication::setApplicationName("YarroViewer");
    }
    static void Store(int x, int y, int width, int height)
    {
        QSettings settings;
        settings.setValue("9.0/WindowConfig/MainWindowX", x);
        settings.setValue("9.0/WindowConfig/MainWindowY", y);
        settings.setValue("9.0/WindowConfig/MainWindowWidth", width);
        settings.setValue("9.0/WindowConfig/MainWindowHeight", height);
    }

    TempEnvironment home;
    TestArguments arguments;
    std::unique_ptr<PZQApplication> app;
};

} // namespace

TEST_F(MainWindowGeometry, NormalWindowComesBack)
{
    {
        PZQMainWindow window;
        window.move(120, 60);
        window.resize(300, 200);
        window.WriteWindowGeometry(kPrefix);
    }
    QSettings settings;
    EXPECT_FALSE(settings.value("9.0/WindowConfig/MainWindowMaximized").toBool());
    EXPECT_EQ(settings.value("9.0/WindowConfig/MainWindowX").toInt(), 120);
    PZQMainWindow restored;
    restored.ReadWindowGeometry(kPrefix, true);
    EXPECT_EQ(restored.pos(), QPoint(120, 60));
    EXPECT_EQ(restored.size(), QSize(300, 200));
    EXPECT_FALSE(restored.isMaximized());
}

// Stored rectangles the window takes its size from but not its position, or neither.
TEST_F(MainWindowGeometry, RefusedPositions)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case
    {
        const char* name;
        int x, y, width, height;
        bool sized;
    };
    const Case cases[] = {
        {"on a screen no longer attached", screen.right() + 2000, 100, 300, 200, true},
        // A twentieth or less on the screen is not enough.
        {"a sliver on the screen", screen.right() - 9, 0, 200, 100, true},
        {"largest values short of absent", INT_MAX - 1, INT_MAX - 1, INT_MAX - 1, INT_MAX - 1, true},
        {"huge size at the origin", 0, 0, INT_MAX - 1, INT_MAX - 1, true},
        {"negative position", -10, 20, 300, 200, false},
        {"negative size", 10, 20, -300, 200, false},
        {"absent height", 10, 20, 300, INT_MAX, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Store(c.x, c.y, c.width, c.height);
        PZQMainWindow window;
        window.move(7, 8);
        window.resize(150, 100);
        window.ReadWindowGeometry(kPrefix, true);
        EXPECT_EQ(window.pos(), QPoint(7, 8));
        if (c.sized && c.width < 10000)
        {
            EXPECT_EQ(window.size(), QSize(c.width, c.height));
        }
        else if (!c.sized)
        {
            EXPECT_EQ(window.size(), QSize(150, 100));
        }
    }
    // Enough of it on the screen: moved.
    Store(screen.right() - 99, 10, 200, 100);
    PZQMainWindow window;
    window.ReadWindowGeometry(kPrefix, true);
    EXPECT_EQ(window.pos(), QPoint(screen.right() - 99, 10));
}

TEST_F(MainWindowGeometry, MaximisedWindowStoresOnlyItsFlag)
{
    Store(30, 40, 320, 240);
    {
        PZQMainWindow window;
        window.showMaximized();
        ASSERT_TRUE(window.isMaximized());
        window.WriteWindowGeometry(kPrefix);
    }
    QSettings settings;
    EXPECT_TRUE(settings.value("9.0/WindowConfig/MainWindowMaximized").toBool());
    // The last normal geometry stays as it was stored.
    EXPECT_EQ(settings.value("9.0/WindowConfig/MainWindowWidth").toInt(), 320);

    PZQMainWindow notRestored;
    notRestored.ReadWindowGeometry(kPrefix, false);
    EXPECT_FALSE(notRestored.isMaximized());
    EXPECT_EQ(notRestored.size(), QSize(320, 240));
    PZQMainWindow restored;
    restored.ReadWindowGeometry(kPrefix, true);
    EXPECT_TRUE(restored.isMaximized());
}
