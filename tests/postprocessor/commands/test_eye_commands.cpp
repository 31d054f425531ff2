// The eye commands line by line on a link that records the camera operations of the active
// viewport's window: the operation each line calls, its journal line and its message; then the
// library cameras themselves for "eye setview", the journalled current view and synchronous
// navigation.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(value));
    return text;
}

// The window's camera operations, recorded; the zoom operations also act on the view's camera.
class CameraLink : public YarroHeadlessLink
{
public:
    void RotateEye(int, int axis, float angle) override
    {
        Record("RotateEye " + std::to_string(axis) + " " + Number(angle));
    }
    void RotateEyeTo(int, float a, float b, float c) override
    {
        Record("RotateEyeTo " + Number(a) + " " + Number(b) + " " + Number(c));
    }
    void IsometricView(int, bool x, bool y, bool z) override
    {
        Record(std::string("IsometricView ") + (x ? "+" : "-") + (y ? "+" : "-") + (z ? "+" : "-"));
    }
    void PanEye(int, float dx, float dy) override { Record("PanEye " + Number(dx) + " " + Number(dy)); }
    void PanToCenter(int) override { Record("PanToCenter"); }
    void ZoomIn(int position, float factor) override
    {
        Record("ZoomIn " + Number(factor));
        if (PZView* view = GetViewportView(position))
            view->GetNavigationHandler()->SetZoomFactor(view->GetNavigationHandler()->GetZoomFactor() * factor);
    }
    void ZoomOut(int, float factor) override { Record("ZoomOut " + Number(factor)); }
    void ZoomTo(int, float factor) override { Record("ZoomTo " + Number(factor)); }
    void FrameModel(int) override { Record("FrameModel"); }
    void StoreDefaultEye(int, const float* direction) override
    {
        Record(direction ? "StoreDefaultEye " + Number(direction[0]) + " " + Number(direction[1]) + " " +
                               Number(direction[2])
                         : std::string("StoreDefaultEye current"));
    }
};

class EyeCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        manager = std::make_unique<PZYarroDatabaseManager>();
        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override { session.StopJournal(); }

    struct Row
    {
        const char* line;
        int result;
        const char* calls;     // the camera operations, "; "-separated
        const char* journal;   // "" none
    };
    void RunTable(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
        {
            link.calls.clear();
            const JournalGrowth growth(journal);
            EXPECT_EQ(session.ExecuteCommandLine(row.line), row.result) << row.line;
            std::string calls;
            for (const std::string& call : link.calls)
                if (call.rfind("InvalidateViewport", 0) != 0)
                    calls += (calls.empty() ? "" : "; ") + call;
            EXPECT_EQ(calls, row.calls) << row.line;
            EXPECT_EQ(growth.Added(), row.journal) << row.line;
        }
    }

    // The library outlives everything below it: the link's views go first.
    struct LibraryExit
    {
        ~LibraryExit() { PZAPIExitTrovikAPI(); }
    } libraryExit;
    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    CameraLink link;
    CommandSession session;
};

}  // namespace

TEST_F(EyeCommands, LinesToCameraOperations)
{
    RunTable({
        {"eye rotleft", 0, "RotateEye 0 -0.1745", "eye rotleft 10"},
        {"eye rotleft abc", 0, "RotateEye 0 -0.1745", "eye rotleft 10"},
        {"eye rotleft -30", 0, "RotateEye 0 0.5236", "eye rotleft -30"},
        {"eye rotleft 0", 0, "RotateEye 0 -0", "eye rotleft 0"},
        {"eye rotright 90", 0, "RotateEye 0 1.571", "eye rotright 90"},
        {"eye rotup", 0, "RotateEye 1 0.1745", "eye rotup 10"},
        {"eye rotdown", 0, "RotateEye 1 -0.1745", "eye rotdown 10"},
        {"eye spinleft", 0, "RotateEye 2 0.1745", "eye spinleft 10"},
        {"eye spinright 5", 0, "RotateEye 2 -0.08727", "eye spinright 5"},
        {"eye rotto", 0, "RotateEyeTo 0 0 0", "eye rotto 0 0 0"},
        {"eye rotto 30", 0, "RotateEyeTo 0.5236 0 0", "eye rotto 30 0 0"},
        {"eye rotto x 30 40", 0, "RotateEyeTo 0 0 0", "eye rotto 0 0 0"},
        {"eye rotto 30 y 40", 0, "RotateEyeTo 0.5236 0 0", "eye rotto 30 0 0"},
        {"eye rotdefault extra", 0, "RotateEyeTo 3.403e+38 3.403e+38 3.403e+38", "eye rotdefault "},
        {"eye isometric", 0, "IsometricView +++", "eye isometric + + +"},
        {"eye isometric - x +", 0, "IsometricView --+", "eye isometric - - +"},
        {"eye panleft", 0, "PanEye -10 0", "eye panleft 10"},
        {"eye panright 4", 0, "PanEye 4 0", "eye panright 4"},
        {"eye panup 4", 0, "PanEye 0 -4", "eye panup 4"},
        {"eye pandown", 0, "PanEye 0 10", "eye pandown 10"},
        {"eye panto", 0, "PanToCenter; PanEye 10 10", "eye panto 10 10"},
        {"eye panto 3 x", 0, "PanToCenter; PanEye 3 10", "eye panto 3 10"},
        {"eye pandefault", 0, "PanToCenter", "eye pandefault "},
        {"eye zoomin 0.5", 0, "ZoomIn 1", "eye zoomin 0.5"},
        {"eye zoomout", 0, "ZoomOut 1.5", "eye zoomout 1.5"},
        {"eye zoomto 0", 0, "ZoomTo 0.0001", "eye zoomto 0"},
        {"eye zoomto", 0, "ZoomTo 0.85", "eye zoomto 0.85"},
        {"eye zoomdefault", 0, "ZoomTo 0.85", "eye zoomdefault "},
        {"eye frame", 0, "FrameModel", "eye frame "},
        {"eye storedefault 0 0 0", 0, "StoreDefaultEye 0 0 0", "eye storedefault 0 0 0"},
        {"eye storedefault 1 2", 0, "StoreDefaultEye current", "eye storedefault "},
        {"eye storedefault", 0, "StoreDefaultEye current", "eye storedefault "},
        {"eye setview 1 2 3 4 5 6 7 8 9 10 11 12", 1, "", ""},
    });
}

TEST_F(EyeCommands, SynchronousNavigationSwitch)
{
    RunTable({{"eye syncnav", 0, "", "eye syncnav on"},
              {"eye syncnav", 0, "", "eye syncnav off"},
              {"eye syncnav yes", 0, "", "eye syncnav on"},
              {"eye syncnav off", 0, "", "eye syncnav off"}});
    EXPECT_FALSE(manager->GetDisplayState().synchronisedNavigation);
    link.infos.clear();
    session.ExecuteCommandLine("eye syncnav on");
    session.ExecuteCommandLine("eye syncnav off");
    EXPECT_EQ(link.infos, (std::vector<std::string>{"Synchronous navigation enabled.", "Synchronous navigation disabled"}));

    link.manager = nullptr;
    session.SetDatabaseManager(nullptr);
    RunTable({{"eye syncnav on", 1, "", ""}});
    EXPECT_EQ(link.errors.back().substr(0, link.errors.back().find('\n')), "eye syncnav: Yarro internal error");
}

// A camera operation without a viewport window did nothing: the command fails and journals
// nothing, so a replayed journal never claims a camera it did not set.
TEST_F(EyeCommands, NoViewportWindowFails)
{
    link.mainWindow = false;
    link.errors.clear();
    RunTable({{"eye rotleft", 1, "", ""}, {"eye zoomin 2", 1, "", ""}, {"eye panto", 1, "", ""},
              {"eye storedefault", 1, "", ""}, {"eye setview 0 0 1 0 0 0 0 1 0 0 0 0 1", 1, "", ""}});
    ASSERT_FALSE(link.errors.empty());
    EXPECT_EQ(link.errors.front().substr(0, link.errors.front().find('\n')), "eye rotleft: Yarro internal error");
}

TEST_F(EyeCommands, SetViewJournalsExactlyAndSynchronisedZoomReachesEveryView)
{
    ASSERT_TRUE(link.CreateViews());
    views->SetActiveViewByID(1, false);
    PZNavigationHandler* first = views->GetViewByID(1)->GetNavigationHandler();
    PZNavigationHandler* second = views->GetViewByID(2)->GetNavigationHandler();
    second->SetZoomFactor(1.0f);

    // The active view only, also with synchronous navigation on.
    manager->GetDisplayState().synchronisedNavigation = true;
    const char* line = "eye setview 0.1 0.2 5.3 0 0 0.3333333 0 1 0 0.25 0.5 0.75 1.2345678";
    ASSERT_EQ(session.ExecuteCommandLine(line), 0);
    EXPECT_EQ(first->GetZoomFactor(), 1.2345678f);
    EXPECT_EQ(first->GetRotationPoint().z, 0.75f);
    EXPECT_EQ(second->GetZoomFactor(), 1.0f);

    // The journalled view reads back to the camera's numbers exactly.
    const std::string before = ReadFile(journal);
    ASSERT_EQ(session.display.camera.JournalCurrentView(first), 0);
    const std::string recorded = ReadFile(journal).substr(before.size());
    ASSERT_EQ(recorded.rfind("eye setview ", 0), 0u);
    PZVector eye, reference, up;
    ASSERT_TRUE(first->GetViewpoint(&eye, &reference, &up));
    const PZVector rotation = first->GetRotationPoint();
    const float expected[13] = {eye.x, eye.y, eye.z, reference.x, reference.y, reference.z, up.x, up.y, up.z,
                                rotation.x, rotation.y, rotation.z, first->GetZoomFactor()};
    const char* text = recorded.c_str() + std::string("eye setview ").size();
    for (float value : expected)
    {
        char* end = nullptr;
        EXPECT_EQ(std::strtof(text, &end), value) << recorded;
        text = end;
    }
    EXPECT_EQ(session.display.camera.JournalCurrentView(nullptr), 1);

    // A window operation hands the new camera to the other views.
    ASSERT_EQ(session.ExecuteCommandLine("eye zoomin 2"), 0);
    EXPECT_EQ(first->GetZoomFactor(), 2.4691356f);
    EXPECT_EQ(second->GetZoomFactor(), first->GetZoomFactor());
    manager->GetDisplayState().synchronisedNavigation = false;
    ASSERT_EQ(session.ExecuteCommandLine("eye zoomin 2"), 0);
    EXPECT_NE(second->GetZoomFactor(), first->GetZoomFactor());
}

// Every command of the display, eye and image groups reaches a method.
TEST(CommandBranches, DisplayEyeAndImageCommandsHaveBranches)
{
    CommandSession session;
    session.Bind();
    ParsedCommandLine parsed;
    ParseCommandLine(session, PZString("eye frame"), parsed);   // installs the built-in branches
    for (int id = CMD_PLOT; id <= CMD_PRINT; ++id)
        EXPECT_NE(GetCommandBranch(id), nullptr) << id;
    for (int id = 23; id <= 107; ++id)
        EXPECT_NE(GetCommandBranch(id), nullptr) << id;
    EXPECT_NE(GetCommandBranch(115), nullptr);
}
