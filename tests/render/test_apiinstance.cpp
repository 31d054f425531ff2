#include "files/PZOInfoHandler.h"
#include "render/PZOAPIInstance.h"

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
