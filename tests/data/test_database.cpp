#include "API/data/PZODatabase.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "tests/data/fake_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
PZDataStateInfo* StateInfo(int id, const char* name)
{
    auto* info = new PZDataStateInfo;
    info->m_iID = id;
    info->m_sName = name;
    return info;
}

// A state holding models with the given IDs, each with its own geometry of the same ID.
PZDataState* LoadedState(int id, std::initializer_list<int> models)
{
    auto* state = new PZDataState;
    state->SetID(id);
    for (int modelID : models)
    {
        auto* model = new PZDataFEMModel;
        model->SetID(modelID);
        auto* geometry = new PZDataFEMGeometry;
        geometry->SetID(modelID);
        model->SetGeometry(geometry);
        state->AddFEMModel(model);
    }
    return state;
}

const PZError& ErrorOf(PZDatabase& database)
{
    return *database.GetErrorRecord();
}

struct DatabaseFixture : ::testing::Test
{
    void SetUp() override
    {
        prototype = new FakeReader(4, ".pzf");
        prototype->fillMetaData = [this](PZDatabaseMetaData& meta) {
            for (auto& [id, name] : states)
                meta.m_apStateInfo.Add(StateInfo(id, name.c_str()));
        };
        manager.GetInterfaceDirectory()->AddInterface(prototype);
        database.SetDataManager(&manager);
        database.SetFileName(fileName.c_str());
    }
    FakeReader& Reader() { return *static_cast<FakeReader*>(database.GetInterface()); }

    std::vector<std::pair<int, std::string>> states{{1, "first"}, {2, "second"}};
    std::string fileName = "model.pzf";
    PZDataManager manager{nullptr};
    FakeReader* prototype = nullptr;
    PZDatabase database;
};
}   // namespace

TEST_F(DatabaseFixture, OpenCreatesTheReaderAndReadsTheMetaData)
{
    ASSERT_TRUE(database.Open(nullptr));
    EXPECT_TRUE(database.IsOpen());
    EXPECT_EQ(Reader().log, (std::vector<std::string>{"Open model.pzf", "GetMetaData"}));
    EXPECT_EQ(database.GetMetaData()->GetNumStates(), 2);
}

TEST_F(DatabaseFixture, OpenFailuresNameTheirCause)
{
    database.SetFileName("model.txt");
    EXPECT_FALSE(database.Open(nullptr));
    EXPECT_EQ(ErrorOf(database).GetCode(), 1302);
    EXPECT_EQ(database.GetInterface(), nullptr);

    prototype->failing = {"GetMetaData"};
    database.SetFileName("model.pzf");
    EXPECT_FALSE(database.Open(nullptr));
    ASSERT_NE(ErrorOf(database).GetCause(), nullptr);
    EXPECT_EQ(ErrorOf(database).GetCode(), 1203);
    EXPECT_STREQ(~ErrorOf(database).GetCause()->GetMessage(), "bad metadata");
}

TEST_F(DatabaseFixture, ReloadMapsStatesByNameAndModelsByTheMap)
{
    ASSERT_TRUE(database.Open(nullptr));
    database.AddStateObject(LoadedState(1, {10, 11}));
    database.AddStateObject(LoadedState(2, {10}));
    PZDataState* dropped = database.GetState(1);
    dropped->AddRef();

    states = {{7, "first"}, {8, "other"}};
    prototype->fillMetaData = [](PZDatabaseMetaData& meta) {
        PZDataStateInfo* info = StateInfo(7, "first");
        info->m_aiModelIDs.AddGrow(11);
        info->m_aiGeometryIDs.AddGrow(50);
        meta.m_apStateInfo.Add(info);
        meta.m_apStateInfo.Add(StateInfo(8, "other"));
    };
    Reader().fillMetaData = prototype->fillMetaData;
    ASSERT_TRUE(database.Reload(nullptr));

    ASSERT_EQ(database.GetNumStates(), 1);
    PZDataState* kept = database.GetState(0);
    EXPECT_EQ(kept->GetID(), 7);
    ASSERT_EQ(kept->GetNumFEMModels(), 1);
    EXPECT_EQ(kept->GetFEMModel(0)->GetID(), 11);
    EXPECT_EQ(kept->GetFEMModel(0)->GetGeometry()->GetID(), 50);
    EXPECT_STREQ(~kept->GetStateInfo()->m_sName, "first");
    // The released state no longer points at the database.
    EXPECT_EQ(dropped->GetDatabase(), nullptr);
    EXPECT_EQ(dropped->GetStateInfo(), nullptr);
    dropped->Release();
}

TEST_F(DatabaseFixture, ReloadTellsAMissingFileFromOneThatDoesNotOpen)
{
    char path[] = "/tmp/dbtestXXXXXX.pzf";
    const int fd = mkstemps(path, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    database.SetFileName(path);
    ASSERT_TRUE(database.Open(nullptr));
    database.AddStateObject(LoadedState(1, {10}));

    Reader().failing = {"Open"};
    EXPECT_FALSE(database.Reload(nullptr));
    EXPECT_EQ(database.GetNumStates(), 0);
    EXPECT_EQ(std::string(~ErrorOf(database).GetMessage()).find("not found"), std::string::npos);
    ASSERT_NE(ErrorOf(database).GetCause(), nullptr);

    unlink(path);
    EXPECT_FALSE(database.Reload(nullptr));
    EXPECT_EQ(ErrorOf(database).GetCode(), 1101);
    EXPECT_STREQ(~ErrorOf(database).GetMessage(), "Error reloading database, file not found.");
    EXPECT_EQ(database.GetMetaData()->GetNumStates(), 0);
}

TEST(Database, StatesForgetTheDatabaseThatReleasesThem)
{
    PZDataState* state = LoadedState(3, {1});
    state->AddRef();
    {
        PZDatabase database;
        database.AddStateObject(state);
        EXPECT_EQ(state->GetDatabase(), &database);
    }
    EXPECT_EQ(state->GetDatabase(), nullptr);
    EXPECT_EQ(state->GetStateInfo(), nullptr);
    state->Release();
}

TEST(Database, DisplacementScalesAreRememberedPerID)
{
    PZDatabase database;
    EXPECT_EQ(database.GetDisplacementScale(5), FLT_MAX);
    database.SetDisplacementScale(2.0f, 5, PZIntPair(-1, -1));
    database.SetDisplacementScale(3.0f, 5, PZIntPair(-1, -1));
    database.SetDisplacementScale(4.0f, 6, PZIntPair(-1, -1));
    EXPECT_EQ(database.GetDisplacementScale(5), 3.0f);
    EXPECT_EQ(database.GetDisplacementScale(6), 4.0f);
    database.ClearDisplacementScales();
    EXPECT_EQ(database.GetDisplacementScale(6), FLT_MAX);
}

TEST(Database, GeometriesAreListedOnceAcrossStates)
{
    PZDatabase database;
    PZDataState* first = LoadedState(1, {10, 11});
    PZDataState* second = LoadedState(2, {});
    auto* shared = new PZDataFEMModel;
    shared->SetID(10);
    shared->SetGeometry(first->GetFEMModel(0)->GetGeometry());
    second->AddFEMModel(shared);
    database.AddStateObject(first);
    database.AddStateObject(second);

    PZOArray<PZDataFEMGeometry*> geometries;
    ASSERT_TRUE(database.GetGeometries(geometries));
    EXPECT_EQ(geometries.GetCount(), 2);
    EXPECT_EQ(database.FindGeometry(11), first->GetFEMModel(1)->GetGeometry());
    EXPECT_EQ(database.GetFEMModelByID(2, 10), shared);
    EXPECT_EQ(database.GetFEMModelByID(3, 10), nullptr);
}

TEST_F(DatabaseFixture, RemoveUnusedDataDropsStatesOnlyTheDatabaseHolds)
{
    PZDatabase withoutReader;
    withoutReader.AddStateObject(LoadedState(1, {}));
    EXPECT_TRUE(withoutReader.RemoveUnusedData());
    EXPECT_EQ(withoutReader.GetNumStates(), 1);

    ASSERT_TRUE(database.Open(nullptr));
    database.AddStateObject(LoadedState(1, {10}));
    PZDataState* shown = LoadedState(2, {10});
    shown->AddRef();
    database.AddStateObject(shown);
    EXPECT_TRUE(database.RemoveUnusedData());
    ASSERT_EQ(database.GetNumStates(), 1);
    EXPECT_EQ(database.GetState(0), shown);
    shown->Release();
}

TEST_F(DatabaseFixture, AddFirstStateNeedsAStateThatIsNoGroup)
{
    prototype->fillMetaData = [](PZDatabaseMetaData& meta) {
        PZDataStateInfo* group = StateInfo(1, "group");
        group->m_bGroup = true;
        meta.m_apStateInfo.Add(group);
    };
    ASSERT_TRUE(database.Open(nullptr));
    EXPECT_FALSE(database.AddFirstState());
}
