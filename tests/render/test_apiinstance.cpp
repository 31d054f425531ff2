#include "files/PZOInfoHandler.h"
#include "render/PZOAPIInstance.h"
#include "render/PZODisplayManager.h"
#include "render/PZOViewManager.h"

#include <gtest/gtest.h>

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

TEST(APIInstance, DisplayManagerHoldsAViewManagerThatAnswersTheDisplayModel)
{
    PZAPISetRegisterInstance(false);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    PZAPISetRegisterInstance(true);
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
    PZAPISetRegisterInstance(false);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    PZAPISetRegisterInstance(true);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(PZAPIGetInstance(), nullptr);
    delete instance;
}

TEST(APIInstance, LibraryNeverRunsParallelVariants)
{
    EXPECT_FALSE(PZAPIUsesTBB());
}

} // namespace
