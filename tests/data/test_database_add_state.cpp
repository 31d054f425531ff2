#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"

#include <cfloat>
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "tests/data/fake_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
template <class Info>
Info* Named(int id, const char* name)
{
    auto* info = new Info;
    info->m_iID = id;
    info->m_sName = name;
    return info;
}

// States 1 and 2 map model 10 to geometry 100; state 3 maps it to no geometry. Scalar 5
// ("Stress") has sections 0 and 1, scalar 6 ("Temp") none; section 2 ("Top") is known.
void FillMetaData(PZDatabaseMetaData& meta)
{
    for (int id : {1, 2, 3})
    {
        auto* state = Named<PZDataStateInfo>(id, "s");
        state->m_aiModelIDs.AddGrow(10);
        state->m_aiGeometryIDs.AddGrow(id == 3 ? -1 : 100);
        meta.m_apStateInfo.Add(state);
    }
    // State 4's map lists the model but no geometry for it.
    auto* shortMap = Named<PZDataStateInfo>(4, "s");
    shortMap->m_aiModelIDs.AddGrow(10);
    meta.m_apStateInfo.Add(shortMap);
    auto* model = Named<PZDataFEMModelInfo>(10, "m");
    model->m_bReadFromInterface = true;
    meta.m_apFEMModelInfo.Add(model);
    auto* stress = Named<PZDataResultInfo>(5, "Stress");
    stress->m_aiSectionIDs.AddGrow(0);
    stress->m_aiSectionIDs.AddGrow(1);
    meta.m_apScalarInfo.Add(stress);
    meta.m_apScalarInfo.Add(Named<PZDataResultInfo>(6, "Temp"));
    meta.m_apResultSectionInfo.Add(Named<PZDataResultSectionInfo>(2, "Top"));
    meta.m_apDisplacementInfo.Add(Named<PZDataResultInfo>(11, "Disp"));
}

struct AddStateFixture : ::testing::Test
{
    void SetUp() override
    {
        auto* prototype = new FakeReader(4, ".pzf");
        prototype->fillMetaData = FillMetaData;
        manager.GetInterfaceDirectory()->AddInterface(prototype);
        database = manager.OpenDatabase(0, PZString("m.pzf"), nullptr);
        ASSERT_NE(database, nullptr);
        reader = static_cast<FakeReader*>(database->GetInterface());
    }
    PZDataManager manager{nullptr};
    PZDatabase* database = nullptr;
    FakeReader* reader = nullptr;
};
}   // namespace

TEST_F(AddStateFixture, FailuresAndRecordedErrors)
{
    struct Case
    {
        int state;
        PZIntPair scalar;
        int displacement;
        int transformation;
        bool answer;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {99, {-1, -1}, -1, -1, false, 1505, ""},
        {3, {-1, -1}, -1, -1, false, 1501, ""},
        {4, {-1, -1}, -1, -1, false, 1501, ""},
        {1, {5, 2}, -1, -1, false, 1502, "Section \"Top\" not available for result \"Stress\""},
        {1, {5, 3}, -1, -1, false, 1502, "Illegal result section specified: 3"},
        {1, {6, 1}, -1, -1, false, 1502, "Section 1 specified for results with no section information: \"Temp\""},
        {1, {9, -1}, -1, -1, false, 1502, "Could not find scalar result with ID: 9 in state ID: 1"},
        {1, {-1, -1}, 7, -1, true, 1504, "Could not find displacement result with ID: 7 in state ID: 1"},
        {1, {-1, -1}, -1, 8, true, 1006, "Could not find transformation result with ID: 8 in state ID: 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        PZIntPairArray scalars;
        scalars.Resize(1, -1, true);
        scalars.Set(0, c.scalar);
        PZIntArray displacements, transformations;
        displacements.AddGrow(c.displacement);
        transformations.AddGrow(c.transformation);
        PZDataStateRequest request;
        request.scalarKeys = &scalars;
        request.displacementIDs = &displacements;
        request.transformationIDs = &transformations;
        database->ClearError();
        EXPECT_EQ(database->AddState(c.state, request, false, nullptr), c.answer);
        PZError error;
        ASSERT_TRUE(database->GetError(error));
        EXPECT_EQ(error.GetCode(), c.code);
        EXPECT_STREQ(~error.GetMessage(), c.message);
    }
    EXPECT_EQ(database->FindStateIndex(99), -1);
}

TEST_F(AddStateFixture, StaleRecordedErrorDoesNotHideALaterFailure)
{
    PZIntArray displacements;
    displacements.AddGrow(7);
    PZDataStateRequest request;
    request.displacementIDs = &displacements;
    ASSERT_TRUE(database->AddState(1, request, false, nullptr));
    EXPECT_FALSE(database->AddState(99, PZDataStateRequest(), false, nullptr));
    EXPECT_EQ(database->GetErrorCode(), 1505);
}

TEST_F(AddStateFixture, ReadsOnlyWhatIsMissingAndSharesGeometries)
{
    PZIntPairArray scalars;
    scalars.Resize(1, -1, true);
    scalars.Set(0, PZIntPair(5, 1));
    PZDataStateRequest request;
    request.scalarKeys = &scalars;
    reader->log.clear();
    ASSERT_TRUE(database->AddState(1, request, false, nullptr));
    EXPECT_EQ(reader->log, (std::vector<std::string>{"GetGeometry 100", "GetScalar 5"}));

    reader->log.clear();
    ASSERT_TRUE(database->AddState(1, request, false, nullptr));
    EXPECT_TRUE(reader->log.empty());
    ASSERT_TRUE(database->AddState(2, PZDataStateRequest(), false, nullptr));
    EXPECT_TRUE(reader->log.empty());
    EXPECT_EQ(database->GetFEMModelByID(2, 10)->GetGeometry(), database->GetFEMModelByID(1, 10)->GetGeometry());

    PZDataFEMGeometry* old = database->GetFEMModelByID(1, 10)->GetGeometry();
    ASSERT_TRUE(database->AddState(1, request, true, nullptr));
    EXPECT_EQ(reader->log, (std::vector<std::string>{"GetGeometry 100", "GetScalar 5"}));
    EXPECT_NE(database->GetFEMModelByID(1, 10)->GetGeometry(), old);

    reader->failing = {"GetScalar"};
    EXPECT_FALSE(database->AddState(1, request, true, nullptr));
    PZError error;
    ASSERT_TRUE(database->GetError(error));
    EXPECT_STREQ(~error.GetMessage(), "Error getting scalar result");
    ASSERT_NE(error.GetCause(), nullptr);
    EXPECT_EQ(error.GetCode(), 1203);
}

TEST(DatabaseWithoutReader, AddStateCreatesNothing)
{
    PZDatabase database;
    EXPECT_TRUE(database.AddState(4, PZDataStateRequest(), false, nullptr));
    EXPECT_EQ(database.GetNumStates(), 0);
}

TEST_F(AddStateFixture, ProgressOfAGeometryAndThreeResults)
{
    struct Recorder : PZProgress
    {
        void SetProgress(int percent) override { seen.push_back(percent); }
        std::vector<int> seen;
    } progress;
    PZIntPairArray scalars;
    scalars.Resize(2, -1, true);
    scalars.Set(0, PZIntPair(5, 0));
    scalars.Set(1, PZIntPair(5, 1));
    PZIntArray visibilities;
    visibilities.AddGrow(3);
    PZDataStateRequest request;
    request.scalarKeys = &scalars;
    request.visibilityIDs = &visibilities;
    ASSERT_TRUE(database->AddState(1, request, false, &progress));
    // The reader reports 100 at the end of each read: the end of its share.
    EXPECT_EQ(progress.seen, (std::vector<int>{5, 50, 66, 82, 98, 100}));
}

TEST_F(AddStateFixture, SetsAreReadOnceAndNamedByTheMetaData)
{
    auto* info = new PZDataSetInfo;
    info->m_iID = 4;
    info->m_sName = "Welds";
    info->m_sDescription = "all welds";
    database->GetMetaData()->m_apSetInfo.Add(info);
    PZIntArray ids;
    for (int id : {-1, 4, 4})
        ids.AddGrow(id);
    reader->log.clear();
    ASSERT_TRUE(database->AddSets(ids));
    ASSERT_TRUE(database->AddSets(ids));
    EXPECT_EQ(reader->log, (std::vector<std::string>{"GetSet 4"}));
    EXPECT_EQ(info->m_iNumItems, 0);
    PZString name, description;
    database->GetSetManager()->GetSetByID(4)->GetName(name);
    database->GetSetManager()->GetSetByID(4)->GetDescription(description);
    EXPECT_STREQ(~name, "Welds");
    EXPECT_STREQ(~description, "all welds");

    ids.AddGrow(8);
    EXPECT_FALSE(database->AddSets(ids));
    EXPECT_EQ(database->GetErrorCode(), 1007);
}

TEST_F(AddStateFixture, DisplacedPositionsMustCoverThePartAndBeDefined)
{
    reader->fillGeometry = [](PZDataFEMGeometry& geometry) {
        auto* part = new PZDataFEMPart;
        auto* nodes = new PZNodes;
        for (int n = 0; n < 3; ++n)
            nodes->AddNode(PZVector(float(n), 0, 0));
        part->SetNodes(nodes);
        geometry.AddPart(part);
    };
    PZIntArray ids;
    ids.AddGrow(11);
    PZDataStateRequest request;
    request.displacementIDs = &ids;
    // Three positions cover the part; two are fewer than its nodes.
    for (int count : {3, 2})
    {
        reader->fillDisplacements = [count](PZDataDisplacements& result) {
            auto* part = new PZDataPartDisplacements;
            auto* nodes = new PZNodes;
            for (int n = 0; n < count; ++n)
                nodes->AddNode(PZVector(0, 0, 0));
            part->SetDisplacedNodes(nodes);
            result.AddPart(part);
        };
        EXPECT_EQ(database->AddState(1, request, true, nullptr), count == 3);
    }
    EXPECT_EQ(database->GetErrorCode(), 1007);
    reader->fillDisplacements = [](PZDataDisplacements& result) {
        auto* part = new PZDataPartDisplacements;
        auto* nodes = new PZNodes;
        for (float x : {0.0f, FLT_MAX, 0.0f})
            nodes->AddNode(PZVector(x, 0, 0));
        part->SetDisplacedNodes(nodes);
        result.AddPart(part);
    };
    EXPECT_FALSE(database->AddState(1, request, true, nullptr));
    EXPECT_EQ(database->GetErrorCode(), 1007);
}
