#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

PZYarroModel* MakeModel(int id, int parent, int level, std::vector<int> caseIds = {})
{
    auto* m = new PZYarroModel();
    m->SetID(id);
    m->SetParentId(parent);
    m->SetLevel(level);
    for (int caseId : caseIds)
    {
        auto* c = new PZYarroResultCase();
        c->SetID(caseId);
        c->SetModelId(id);
        m->AddResultCase(c);
    }
    return m;
}

std::vector<int> Values(const PZIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

// Top 1 (level 3) > assembly 4 (level 2) > first-level 7 and 9; first-level 12 directly under 1.
// Ids are not dense.
class DatabaseManagerTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (PZYarroModel* m : {MakeModel(1, 0, 3), MakeModel(4, 1, 2), MakeModel(7, 4, 1, {100, 101}),
                                MakeModel(9, 4, 1, {101, 102}), MakeModel(12, 1, 1, {103})})
            ASSERT_TRUE(manager.AddModel(m));
        ASSERT_TRUE(manager.RebuildModelIndex());
    }

    PZYarroDatabaseManager manager;
};

TEST_F(DatabaseManagerTree, FindsModelsById)
{
    EXPECT_EQ(manager.GetModelCount(), 5);
    EXPECT_EQ(manager.GetModelIndex(9), 3);
    EXPECT_EQ(manager.GetModel(12), manager.GetModelAt(4));
    for (int id : {0, 2, 8, 13, -1})
        EXPECT_EQ(manager.GetModel(id), nullptr) << id;
    EXPECT_EQ(manager.GetModelAt(5), nullptr);
}

TEST_F(DatabaseManagerTree, AncestorsAndFirstLevelModels)
{
    EXPECT_TRUE(manager.IsAncestor(7, 4));
    EXPECT_TRUE(manager.IsAncestor(7, 1));
    EXPECT_FALSE(manager.IsAncestor(4, 7));
    EXPECT_FALSE(manager.IsAncestor(7, 7));
    EXPECT_FALSE(manager.IsAncestor(8, 1));

    PZIntArray out;
    ASSERT_TRUE(manager.GetFirstLevelModels(1, &out));
    EXPECT_EQ(Values(out), (std::vector<int>{7, 9, 12}));
    ASSERT_TRUE(manager.GetFirstLevelModels(4, &out));   // appended, not cleared
    EXPECT_EQ(Values(out), (std::vector<int>{7, 9, 12, 7, 9}));
    out.SetCount(0);
    ASSERT_TRUE(manager.GetFirstLevelModels(9, &out));   // a first-level model is its own
    EXPECT_EQ(Values(out), (std::vector<int>{9}));
    EXPECT_FALSE(manager.GetFirstLevelModels(2, &out));
    EXPECT_FALSE(manager.GetFirstLevelModels(1, nullptr));
}

TEST_F(DatabaseManagerTree, ResultCaseFromTheFirstFirstLevelModelThatHasIt)
{
    PZYarroResultCase* c = manager.GetResultCase(1, 101);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetModelId(), 7);
    EXPECT_EQ(manager.GetResultCase(1, 103)->GetModelId(), 12);
    EXPECT_EQ(manager.GetResultCase(9, 101)->GetModelId(), 9);
    EXPECT_EQ(manager.GetResultCase(4, 103), nullptr);
    EXPECT_EQ(manager.GetResultCase(2, 101), nullptr);

    // A deleted case is passed over.
    c->SetDeleted(true);
    EXPECT_EQ(manager.GetResultCase(1, 101)->GetModelId(), 9);
}

TEST(DatabaseManager, NameAndEmptyState)
{
    PZYarroDatabaseManager manager;
    EXPECT_STREQ(~manager.GetDatabaseName(), "");
    manager.SetDatabaseName("/data/run1/R1.SIN");
    EXPECT_STREQ(~manager.GetDatabaseName(), "/data/run1/R1.SIN");
    EXPECT_EQ(manager.GetModelCount(), 0);
    EXPECT_TRUE(manager.RebuildModelIndex());
    EXPECT_EQ(manager.GetModel(1), nullptr);
    EXPECT_EQ(manager.GetResultCase(1, 1), nullptr);
}

TEST(DatabaseManager, DamagedTreesNeitherHangNorExhaustMemory)
{
    // Parents naming each other: the walk up ends.
    PZYarroDatabaseManager cycle;
    cycle.AddModel(MakeModel(1, 2, 2));
    cycle.AddModel(MakeModel(2, 1, 2));
    cycle.AddModel(MakeModel(3, 1, 1, {5}));
    ASSERT_TRUE(cycle.RebuildModelIndex());
    EXPECT_FALSE(cycle.IsAncestor(3, 9));
    EXPECT_TRUE(cycle.IsAncestor(3, 2));
    EXPECT_NE(cycle.GetResultCase(1, 5), nullptr);

    // A model id of two billion is found without an index of two billion entries.
    PZYarroDatabaseManager huge;
    huge.AddModel(MakeModel(1, 0, 1));
    huge.AddModel(MakeModel(2000000000, 1, 1));
    EXPECT_TRUE(huge.RebuildModelIndex());
    EXPECT_EQ(huge.GetModelIndex(2000000000), 1);
    EXPECT_EQ(huge.GetModel(1), huge.GetModelAt(0));

    huge.RemoveAllModels();
    EXPECT_EQ(huge.GetModelCount(), 0);
}

}
