#include "API/data/PZODataManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOTimerControl.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOInfoHandler.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"

#include <gtest/gtest.h>
// Xlib's macros would break the test framework's headers: after it.
#include "tests/render/x_test_window.h"

namespace {

TEST(APIInstance, InitCreatesDefaultInfoHandlerAndRegistersSingleton)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PZAPIGetInstance(), instance);
    EXPECT_STREQ(instance->GetClassName(), "PZTrovikAPIInst");
    PZInfoHandler* handler = PZAPIGetInfoHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->IsEnabled());
    PZString name;
    EXPECT_STREQ(~instance->GetApplicationName(name), "TrovikAPI");

    auto* own = new PZInfoHandler;
    EXPECT_EQ(instance->SetInfoHandler(own), own);
    PZInfoHandler* fresh = instance->SetInfoHandler(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(instance->GetInfoHandler(), fresh);

    PZAPIExitTrovikAPI();
    EXPECT_EQ(PZAPIGetInstance(), nullptr);
    PZAPIExitTrovikAPI();   // nothing left to free
}

// A view manager that counts its destruction, to see the display manager's replacement rule.
struct CountedViewManager : PZViewManager
{
    CountedViewManager(PZDisplayManager* owner, int* deaths) : PZViewManager(owner), deaths(deaths) {}
    ~CountedViewManager() override { ++*deaths; }
    int* deaths;
};

bool AbortWhenArgumentIsSeven(const PZAbortCheckRecord* record) { return record && record->argument == 7; }

// The library started through its entry point while registration is off: an instance the caller
// deletes, not the process-wide one.
PZTrovikAPIInstance* InitUnregistered()
{
    PZAPISetRegisterInstance(false);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    PZAPISetRegisterInstance(true);
    return instance;
}

TEST(APIInstance, DisplayManagerHoldsAViewManagerThatAnswersTheDisplayModel)
{
    PZTrovikAPIInstance* instance = InitUnregistered();
    ASSERT_NE(instance, nullptr);
    PZDisplayManager* display = instance->GetDisplayManager();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetAPIInstance(), instance);
    PZViewManager* views = display->GetViewManager();
    ASSERT_NE(views, nullptr);
    EXPECT_STREQ(views->GetClassName(), "PZViewManager");
    EXPECT_EQ(views->GetDisplayManager(), display);
    EXPECT_STREQ(~views->GetNumberFormat(), "%g");
    EXPECT_EQ(views->GetNumViews(), 0);

    // Without a check nothing is pending; an installed check decides alone.
    PZAbortCheckRecord seven(7), one(1);
    EXPECT_FALSE(views->CheckAbort(&seven));
    views->SetUserInputCheck(AbortWhenArgumentIsSeven);
    EXPECT_TRUE(views->CheckAbort(&seven));
    EXPECT_FALSE(views->CheckAbort(&one));
    EXPECT_STREQ(display->GetClassName(), "PZDisplayManage");
    ASSERT_NE(display->GetPlotManager(), nullptr);
    ASSERT_NE(display->GetFrameSetManager(), nullptr);

    int deaths = 0;
    auto* own = new CountedViewManager(display, &deaths);
    display->SetViewManager(own);
    EXPECT_EQ(display->GetViewManager(), own);
    display->SetViewManager(own);   // the same manager is kept, not deleted
    EXPECT_EQ(deaths, 0);
    display->SetViewManager(new PZViewManager(display));
    EXPECT_EQ(deaths, 1);
    delete instance;
}

TEST(APIInstance, UnregisteredInstanceIsNotTheSingleton)
{
    PZTrovikAPIInstance* instance = InitUnregistered();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PZAPIGetInstance(), nullptr);
    delete instance;
}

TEST(APIInstance, LibraryNeverRunsParallelVariants)
{
    EXPECT_FALSE(PZAPIUsesTBB());
}

TEST(APIInstance, VersionOutputsAreFilledOnlyWhereGiven)
{
    EXPECT_EQ(PZAPIGetVersion(nullptr, nullptr, nullptr, nullptr), 2);
    int major = 0, minor = 0, build = 0;
    PZString text("untouched");
    EXPECT_EQ(PZAPIGetVersion(nullptr, &minor, nullptr, nullptr), 2);
    EXPECT_EQ(minor, 4);
    EXPECT_EQ(build, 0);
    EXPECT_EQ(PZAPIGetVersion(&major, &minor, &text, &build), 2);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(build, 12);
    EXPECT_STREQ(~text, "2.4");
    EXPECT_EQ(PZAPIGetMinorVersion(), 4);
    EXPECT_EQ(PZAPIGetBuildNumber(), 12);
    EXPECT_TRUE(PZAPIGetVersionSuffix().IsEmpty());
}

TEST(APIInstance, RegisterSwitchAndTheEntryGetters)
{
    EXPECT_TRUE(PZAPIGetRegisterInstance());
    PZAPISetRegisterInstance(false);
    EXPECT_FALSE(PZAPIGetRegisterInstance());
    PZAPISetRegisterInstance(true);

    // Without a singleton every getter answers null.
    ASSERT_EQ(PZAPIGetInstance(), nullptr);
    EXPECT_EQ(PZAPIGetDataManager(), nullptr);
    EXPECT_EQ(PZAPIGetViewManager(), nullptr);
    EXPECT_EQ(PZAPIGetPlotManager(), nullptr);
    PZString name("left");
    EXPECT_TRUE(PZAPIGetApplicationName(name).IsEmpty());

    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetInstanceID(), 1);
    PZDisplayManager* display = instance->GetDisplayManager();
    EXPECT_EQ(PZAPIGetDataManager(), instance->GetDataManager());
    EXPECT_EQ(PZAPIGetImageManager(), instance->GetDataManager()->GetImageManager());
    EXPECT_EQ(PZAPIGetDisplayManager(), display);
    EXPECT_EQ(PZAPIGetViewManager(), display->GetViewManager());
    EXPECT_EQ(PZAPIGetFrameSetManager(), display->GetFrameSetManager());
    EXPECT_EQ(PZAPIGetPlotManager(), display->GetPlotManager());
    PZAPISetApplicationName(PZString("Yarro"));
    EXPECT_STREQ(~PZAPIGetApplicationName(name), "Yarro");
    PZAPIExitTrovikAPI();
}

TEST(APIInstance, DeletingAnOlderInstanceLeavesTheNewerOneRegistered)
{
    PZTrovikAPIInstance* older = PZAPIInitTrovikAPI();
    PZTrovikAPIInstance* newer = PZAPIInitTrovikAPI();
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(PZAPIGetInstance(), newer);
    delete older;
    EXPECT_EQ(PZAPIGetInstance(), newer);
    PZAPIExitTrovikAPI();
    EXPECT_EQ(PZAPIGetInstance(), nullptr);
}

TEST(APIInstance, MessageWindowInstallsATimerControlInTheViewManager)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    PZViewManager* views = PZAPIGetViewManager();
    EXPECT_EQ(views->GetTimerControl(), nullptr);
    PZTimerMessageQueue queue;
    PZAPISetMessageWindow(&queue);
    EXPECT_EQ(instance->GetMessageWindow(), &queue);
    PZTimerControl* control = views->GetTimerControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetWindow(), &queue);
    // A null window only forgets the window; the control stays.
    PZAPISetMessageWindow(nullptr);
    EXPECT_EQ(instance->GetMessageWindow(), nullptr);
    EXPECT_EQ(views->GetTimerControl(), control);
    PZAPIExitTrovikAPI();
}

// A timer control that notes whether the services of its instance still existed when it was
// first stopped.
class WatchingTimerControl : public PZTimerControl
{
public:
    WatchingTimerControl(PZTrovikAPIInstance* instance, int* stops, bool* servicesAtFirstStop)
        : m_instance(instance), m_stops(stops), m_services(servicesAtFirstStop)
    {
    }
    bool Stop() override
    {
        if ((*m_stops)++ == 0)
            *m_services = m_instance->GetDisplayManager() && m_instance->GetDataManager() &&
                          m_instance->GetInfoHandler();
        return PZTimerControl::Stop();
    }

private:
    PZTrovikAPIInstance* m_instance;
    int* m_stops;
    bool* m_services;
};

TEST(APIInstance, DestructionStopsTheTimerBeforeAnyServiceGoes)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    PZTimerMessageQueue queue;
    int stops = 0;
    bool services = false;
    auto* control = new WatchingTimerControl(instance, &stops, &services);
    control->SetWindow(&queue);
    instance->GetDisplayManager()->GetViewManager()->SetTimerControl(control);
    ASSERT_TRUE(control->StartPeriodic());
    PZAPIExitTrovikAPI();
    EXPECT_GE(stops, 1);
    EXPECT_TRUE(services);
}

TEST(DisplayManager, RemoveAllEmptiesViewsAndBothManagers)
{
    PZTrovikAPIInstance* instance = InitUnregistered();
    ASSERT_NE(instance, nullptr);
    PZDisplayManager* display = instance->GetDisplayManager();
    auto* view = new PZView(0);
    ASSERT_EQ(display->GetViewManager()->AddView(view), 0);
    auto* frameSet = new PZFrameSet;
    ASSERT_GE(display->GetFrameSetManager()->AddFrameSet(frameSet), 0);
    ASSERT_GE(view->AddFrameSet(frameSet), 0);
    auto* plot = new PZPlot;
    ASSERT_GE(display->GetPlotManager()->AddPlot(plot), 0);
    ASSERT_GE(view->AddPlot(plot), 0);

    display->RemoveAll();
    EXPECT_EQ(view->GetNumFrameSets(), 0);
    EXPECT_EQ(view->GetNumPlots(), 0);
    EXPECT_EQ(view->GetCurrentPosition(), PZViewPosition());
    EXPECT_EQ(display->GetFrameSetManager()->GetNumFrameSets(), 0);
    EXPECT_EQ(display->GetPlotManager()->GetNumPlots(), 0);

    // A program's own plot manager replaces the one held.
    auto* own = new PZPlotManager;
    display->SetPlotManager(own);
    EXPECT_EQ(display->GetPlotManager(), own);
    delete instance;
}

// PZAPICreateView on a real window (run again under the virtual X server).
TEST(WindowContext, CreateViewMakesAWindowContextAndRefusesATakenID)
{
    TestXWindow first(32), second(32);
    REQUIRE_X_WINDOW(first);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    PZWindowHandle handle;
    handle.display = first.display;
    handle.window = first.window;
    PZView* view = PZAPICreateView(&handle, 3, 24, true, false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewID(), 3);
    ASSERT_TRUE(view->HasRenderContext());
    ASSERT_NE(view->GetRenderContext()->GetWindow(), nullptr);
    EXPECT_EQ(view->GetRenderContext()->GetWindow()->window, first.window);
    EXPECT_TRUE(view->GetRenderContext()->IsDoubleBuffered());
    EXPECT_EQ(PZAPIGetViewManager()->GetViewByID(3), view);
    EXPECT_EQ(view->GetViewManager(), PZAPIGetViewManager());

    // The same ID again: the manager refuses it and nothing of the second view is left.
    PZWindowHandle other;
    other.display = second.display;
    other.window = second.window;
    EXPECT_EQ(PZAPICreateView(&other, 3, 24, true, false), nullptr);
    EXPECT_EQ(PZAPIGetViewManager()->GetNumViews(), 1);
    EXPECT_EQ(PZAPIGetViewManager()->GetViewByID(3), view);
    PZAPIExitTrovikAPI();
}

} // namespace
