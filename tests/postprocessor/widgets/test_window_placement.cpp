// The main window's placement in the persistent settings, under a temporary XDG folder: stored
// and restored with its show state, and a placement the screens cannot show left alone.
#include "postprocessor/commands/PersistentSettings.h"
#include "postprocessor/widgets/WindowPlacement.h"

#include "API/files/PZORegistry.h"
#include "tests/support/QtTestApplication.h"
#include "tests/support/TempEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Stored(const char* section, const char* name)
{
    PZRegistryStore store(PZ_HKEY_CURRENT_USER, PZString(PersistentSettings::kDefaultKeyPath));
    PZString text;
    return store.ReadValue(section, name, text) ? std::string(~text) : std::string("<missing>");
}

class WindowPlacementTest : public ::testing::Test
{
protected:
    TempEnvironment environment;
};

}  // namespace

TEST_F(WindowPlacementTest, PlacementRoundTripMinimised)
{
    TestApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(area.x() + 100, area.y() + 120, 500, 400);
    window.setWindowState(Qt::WindowMinimized);
    PersistentSettings settings;
    StoreWindowPlacement(settings, window);
    EXPECT_EQ(settings.Placement().showState, 2);
    ASSERT_TRUE(settings.Write());
    EXPECT_EQ(Stored("Layout", "WindowStatus"), "2");
    EXPECT_EQ(Stored("Layout", "WindowLeft"), "100");
    EXPECT_EQ(Stored("Layout", "WindowBottom"), "520");

    PersistentSettings next;
    QWidget restored;
    ASSERT_TRUE(RestoreWindowPlacement(next, restored));
    EXPECT_EQ(restored.geometry(), QRect(area.x() + 100, area.y() + 120, 500, 400));
    EXPECT_TRUE(restored.windowState() & Qt::WindowMinimized);

    for (const auto& [state, code] : {std::pair{Qt::WindowNoState, 1}, {Qt::WindowMaximized, 3}, {Qt::WindowFullScreen, 3}})
    {
        EXPECT_EQ(ShowCodeOfWindowState(state), code);
    }
    EXPECT_EQ(WindowStateOfShowCode(0), Qt::WindowNoState);
}

TEST_F(WindowPlacementTest, UnusablePlacementLeavesTheDefault)
{
    TestApplication();
    struct Case
    {
        int show, top, left, bottom, right;
    };
    const Case cases[] = {
        {1, 10, -1, 300, 400},             // partly off the work area to the left
        {1, -5, 10, 300, 400},             // or the top
        {1, 10, 400, 300, 400},            // empty
        {1, 10, 10, 2000000000, 2000000000},   // larger than every screen
    };
    for (const Case& c : cases)
    {
        TempEnvironment fresh;
        PersistentSettings settings;
        settings.SetWindowPlacement(c.show, c.top, c.left, c.bottom, c.right);
        ASSERT_TRUE(settings.Write());
        PersistentSettings next;
        QWidget window;
        window.setGeometry(1, 2, 30, 40);
        EXPECT_FALSE(RestoreWindowPlacement(next, window)) << c.left << " " << c.top;
        EXPECT_EQ(window.geometry(), QRect(1, 2, 30, 40));
    }
}
