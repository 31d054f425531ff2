#include "API/data/PZODataManager.h"

#include "API/data/PZODataImageManager.h"
#include "API/data/PZODatabase.h"
#include "tests/data/fake_reader.h"
#include "API/image/PZOImage.h"

#include <gtest/gtest.h>

namespace
{
struct ManagerFixture : ::testing::Test
{
    void SetUp() override
    {
        prototype = new FakeReader(4, ".pzf");
        manager.GetInterfaceDirectory()->AddInterface(prototype);
    }
    PZDataManager manager{nullptr};
    FakeReader* prototype = nullptr;
};
}   // namespace

TEST_F(ManagerFixture, DatabasesGetUniqueNamesAndIDs)
{
    PZDatabase* first = manager.AddCreateDatabase(PZString("/data/model.pzf"), -1, 0);
    PZDatabase* second = manager.AddCreateDatabase(PZString("/other/model.pzf"), -1, 0);
    PZDatabase* explicitID = manager.AddCreateDatabase(PZString("model.pzf"), 3, 4);
    ASSERT_TRUE(first && second && explicitID);
    EXPECT_STREQ(~first->GetName(), "model.pzf");
    EXPECT_STREQ(~second->GetName(), "model.pzf (2)");
    EXPECT_STREQ(~explicitID->GetName(), "model.pzf (3)");
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(explicitID->GetID(), 3);
    EXPECT_EQ(first->GetDataManager(), &manager);
    EXPECT_EQ(first->GetInterface()->GetType(), 4);

    // Last + 1 is taken by the explicit ID: the smallest free ID from 0 is used.
    PZDatabase* fallback = manager.AddCreateDatabase(PZString("b.pzf"), -1, 0);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetID(), 0);
    EXPECT_EQ(manager.FindDatabaseIndex(3), 2);

    EXPECT_EQ(manager.AddCreateDatabase(PZString("b.txt"), -1, 0), nullptr);
    EXPECT_EQ(manager.GetErrorCode(), 1302);
    EXPECT_EQ(manager.AddCreateDatabase(PZString("b.pzf"), -1, 9), nullptr);
    EXPECT_EQ(manager.GetErrorCode(), 1301);
    EXPECT_EQ(manager.GetNumDatabases(), 4);
}

TEST_F(ManagerFixture, FailedOpenLeavesTheListAsItWas)
{
    ASSERT_NE(manager.OpenDatabase(0, PZString("good.pzf"), nullptr), nullptr);
    prototype->failing = {"Open"};
    EXPECT_EQ(manager.OpenDatabase(0, PZString("bad.pzf"), nullptr), nullptr);
    EXPECT_EQ(manager.GetNumDatabases(), 1);
    EXPECT_STREQ(~manager.GetDatabase(0)->GetName(), "good.pzf");
    PZError error;
    ASSERT_TRUE(manager.GetError(error));
    EXPECT_NE(error.GetCause(), nullptr);

    manager.GetImageManager()->AddImage(new PZRGBImage);
    manager.RemoveAllDatabases();
    EXPECT_EQ(manager.GetNumDatabases(), 0);
    EXPECT_EQ(manager.GetImageManager()->GetNumImages(), 0);
}
