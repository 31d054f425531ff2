// The database manager's collaborators built on their own from the parts of a small database
// (support/DatabasePartsFixture.h), without a manager: the model tree lists what the reader
// gave, the result loader reads a case's values, and the user case store numbers, builds and
// stores combinations. Expected values are computed here from the access double's formulas.
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroUserCaseStore.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "tests/support/DatabasePartsFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

class DatabaseCollaborators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1)), 0);
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-collaborators-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        database.reset();
        PZAPIExitTrovikAPI();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The parts of the database in the test's folder, with first-level models 2, 3, ... under
    // model 1.
    void Open(int firstLevelModels = 1)
    {
        database = std::make_unique<DatabasePartsFixture>();
        database->access->firstLevelModels = firstLevelModels;
        ASSERT_TRUE(database->Open(folder + "/R1.HIN"));
    }
    static PZIntArray Ints(std::initializer_list<int> list)
    {
        PZIntArray a;
        for (int v : list)
            a.AddGrow(v);
        return a;
    }
    static PZFloatArray Floats(std::initializer_list<float> list)
    {
        PZFloatArray a;
        for (float v : list)
            a.AddGrow(v);
        return a;
    }
    static std::vector<int> Vector(const PZIntArray& a)
    {
        return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
    }

    std::string folder;
    PZTrovikAPIInstance* instance = nullptr;
    std::unique_ptr<DatabasePartsFixture> database;
};

TEST_F(DatabaseCollaborators, ModelTreeListsTheModelsAndCasesOfTheDatabase)
{
    Open(2);
    const YarroModelTree& tree = database->models;
    ASSERT_EQ(tree.GetModelCount(), 3);
    EXPECT_EQ(tree.GetModelAt(0)->GetID(), 1);
    for (int id : {1, 2, 3})
        EXPECT_EQ(tree.GetModelAt(tree.GetModelIndex(id))->GetID(), id) << id;
    EXPECT_EQ(tree.GetModel(4), nullptr);

    PZIntArray below;
    ASSERT_TRUE(tree.GetFirstLevelModels(1, &below));
    EXPECT_EQ(Vector(below), (std::vector<int>{2, 3}));
    below.SetCount(0);
    ASSERT_TRUE(tree.GetFirstLevelModels(3, &below));
    EXPECT_EQ(Vector(below), (std::vector<int>{3}));
    // Whether the second model is above the first.
    EXPECT_TRUE(tree.IsAncestor(3, 1));
    EXPECT_FALSE(tree.IsAncestor(1, 3));
    EXPECT_FALSE(tree.IsAncestor(3, 2));

    // Five cases in every first-level model, none in the top model; the top model finds a
    // case in the first first-level model below it that has it.
    for (int id : {2, 3})
        EXPECT_EQ(tree.GetModel(id)->GetResultCaseCount(), 5) << id;
    EXPECT_EQ(tree.GetModel(1)->GetResultCaseCount(), 0);
    PZYarroResultCase* complexCase = tree.GetResultCase(1, 4);
    ASSERT_NE(complexCase, nullptr);
    EXPECT_EQ(complexCase->GetModelId(), 2);
    EXPECT_TRUE(complexCase->IsComplex());
    EXPECT_EQ(tree.GetResultCase(1, 6), nullptr);
}

TEST_F(DatabaseCollaborators, ResultLoaderReadsACaseValuesTimesTheFactor)
{
    Open();
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    const int nodeCount = database->models.GetModel(2)->GetNodeCount();
    ASSERT_EQ(nodeCount, int(UserCaseAccess().nodes.size()));

    YarroResultLoader::ResultRead read;
    read.viewModelId = read.modelId = 2;
    read.resultCase = database->models.GetResultCase(2, 1);
    ASSERT_NE(read.resultCase, nullptr);
    read.position = 3;
    read.attribute = kYarroGeneric;
    read.factor = 2.5f;
    PZYarroEvaluationSettings settings;
    read.settings = &settings;
    // Two slots more than the reader gives: they stay undefined rather than keep old values.
    PZFloatArray values;
    values.Resize(nodeCount + 2, -1, true);
    for (int i = 0; i < values.GetCount(); ++i)
        values[i] = 99.0f;
    YarroResultLoader::ResultOutput out;
    out.values = &values;
    ASSERT_TRUE(loader.ReadNodalValues(read, out));
    ASSERT_EQ(values.GetCount(), nodeCount + 2);
    for (int n = 0; n < nodeCount + 2; ++n)
    {
        // The double gives node n the value n (node 1 undefined), times the factor.
        if (n == 1 || n >= nodeCount)
            EXPECT_TRUE(PZIsUndefined(values[n])) << n;
        else
            EXPECT_FLOAT_EQ(values[n], 2.5f * float(n)) << n;
    }
}

TEST_F(DatabaseCollaborators, UserCaseStoreNumbersItsCombinationsAndStoresTheirValues)
{
    Open();
    YarroUserCaseStore store(database->parts, [](int) { return false; });
    store.SetNextUserCaseNumber(400);
    ASSERT_TRUE(store.CreateUserCombination(2, "DISP", 3, kDisplacement, 40, 0, 0.0f, Ints({1, 3}),
                                            Floats({1.5f, -1.0f}), false, 1));
    // A source the model does not have: nothing is made.
    const int casesBefore = database->models.GetModel(2)->GetResultCaseCount();
    EXPECT_FALSE(store.CreateUserCombination(2, "NONE", 3, kDisplacement, 40, 0, 0.0f, Ints({1, 77}),
                                             Floats({1.0f, 1.0f}), false, 1));
    EXPECT_EQ(database->models.GetModel(2)->GetResultCaseCount(), casesBefore);
    EXPECT_EQ(database->models.FindCaseNumberByName(2, "NONE"), -1);
    ASSERT_TRUE(
        store.CreateUserCombination(2, "TWICE", 3, kDisplacement, 40, 0, 0.0f, Ints({2}), Floats({2.0f}), false, 1));

    PZYarroModel* model = database->models.GetModel(2);
    const int disp = database->models.FindCaseNumberByName(2, "DISP");
    const int twice = database->models.FindCaseNumberByName(2, "TWICE");
    EXPECT_EQ(disp, 400);
    EXPECT_GT(twice, disp);
    EXPECT_EQ(store.GetNextUserCaseNumber(), twice + 1);

    const struct
    {
        int caseId;
        std::vector<std::pair<int, float>> terms;
    } expected[] = {{disp, {{1, 1.5f}, {3, -1.0f}}}, {twice, {{2, 2.0f}}}};
    for (const auto& combination : expected)
    {
        PZYarroResultCase* rc = model->FindResultCase(combination.caseId);
        ASSERT_NE(rc, nullptr) << combination.caseId;
        EXPECT_EQ(rc->GetDefaultComponent(3, kDisplacement), 40);
        PZFloatArray values;
        ASSERT_EQ(
            database->modFile->ReadNodalValues(kDisplacement, 2, rc, 1.0f, values, nullptr, model->GetNodeCount()), 1);
        ASSERT_EQ(values.GetCount(), 6 * model->GetNodeCount());
        for (int n = 0; n < model->GetNodeCount(); ++n)
            for (int k = 0; k < 6; ++k)
            {
                float sum = 0.0f;
                for (const auto& [source, factor] : combination.terms)
                    sum += factor * NodeValue(source, n, k);
                EXPECT_FLOAT_EQ(values[6 * n + k], sum) << combination.caseId << " node " << n << " value " << k;
            }
    }
}

}  // namespace
