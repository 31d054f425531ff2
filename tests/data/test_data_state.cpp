#include "API/data/PZODataState.h"

#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabaseAccess.h"
#include "API/data/PZOGeometryRecords.h"

#include <gtest/gtest.h>

namespace
{
// A model (ID modelID) over a geometry (ID geometryID) with parts of IDs partID, partID + 1, ...
PZDataFEMModel* Model(int modelID, int geometryID, int parts, int partID)
{
    auto* geometry = new PZDataFEMGeometry;
    geometry->SetID(geometryID);
    for (int i = 0; i < parts; ++i)
    {
        auto* part = new PZDataFEMPart;
        part->SetID(partID + i);
        geometry->AddPart(part);
    }
    auto* model = new PZDataFEMModel;
    model->SetID(modelID);
    model->SetGeometry(geometry);
    return model;
}

PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

class MetaOnly : public PZDatabaseAccess
{
public:
    const PZDatabaseMetaData* GetMetaDataRecords() const override { return &meta; }
    PZDataFEMGeometry* FindGeometryByID(int) const override { return nullptr; }
    int GetNumStates() const override { return 0; }
    PZDataState* GetState(int) const override { return nullptr; }
    PZDatabaseMetaData meta;
};

TEST(DataState, RunningPartIndexFollowsTheModelFilter)
{
    PZDataState state;
    state.SetID(4);
    state.AddFEMModel(Model(1, 10, 2, 100));   // running 0, 1
    state.AddFEMModel(Model(2, 20, 3, 200));   // running 2, 3, 4
    EXPECT_EQ(state.GetNumParts(), 5);

    const PZPartKey key = state.GetPartKey(3);
    EXPECT_EQ(key, PZPartKey(4, 2, 20, 201));   // frame first: state ID, model ID
    EXPECT_EQ(state.GetPart(1)->GetID(), 101);

    // Filter order counts; an ID without a model is skipped.
    const PZIntArray filter = Ints({2, 9, 1});
    EXPECT_EQ(state.GetNumParts(&filter), 5);
    EXPECT_EQ(state.GetPart(3, &filter)->GetID(), 100);
    EXPECT_EQ(state.GetPartModel(2, &filter)->GetID(), 2);

    // The end: false, null and a key of -1s.
    int local = 7;
    EXPECT_FALSE(state.LocatePart(5, &local, nullptr));
    EXPECT_EQ(state.GetPart(5), nullptr);
    EXPECT_EQ(state.GetPartKey(5), PZPartKey());
    EXPECT_EQ(PZDataState::GetID(nullptr), -1);
}

TEST(DataState, LookupsAnswerNullWhenSomethingIsMissing)
{
    PZDataState state;
    state.SetID(3);
    PZDataFEMModel* model = Model(1, 10, 1, 100);
    state.AddFEMModel(model);
    state.AddFEMModel(model);   // a model may be listed twice; its geometry counts once
    PZIntArray ids;
    state.GetGeometryIDs(ids);
    EXPECT_EQ(ids.GetCount(), 1);
    EXPECT_EQ(state.FindGeometry(10), model->GetGeometry());

    auto* scalars = new PZDataScalarResult;
    scalars->SetKey(5, -1);
    auto* partScalars = new PZDataPartScalarResult;
    scalars->SetPartResult(0, partScalars);
    model->AddScalarResult(scalars);
    EXPECT_EQ(state.GetPartScalarResult(PZPartKey(3, 1, 10, 100), PZIntPair(5, -1)), partScalars);
    EXPECT_EQ(state.GetPartScalarResult(PZPartKey(3, 1, 10, 101), PZIntPair(5, -1)), nullptr);
    EXPECT_EQ(state.GetPartScalarResult(PZPartKey(3, 2, 10, 100), PZIntPair(5, -1)), nullptr);
    EXPECT_EQ(state.GetPartElementResult(PZPartKey(3, 1, 10, 100), PZIntPair(5, -1)), nullptr);

    PZFloatRange range(1, 2);
    EXPECT_FALSE(state.GetScalarRange(-1, PZIntPair(6, -1), range, 1));
    EXPECT_EQ(range, PZFloatRange());

    EXPECT_EQ(state.GetStateInfo(), nullptr);
    MetaOnly database;
    auto* info = new PZDataStateInfo;
    info->m_iID = 3;
    database.meta.m_apStateInfo.Add(info);
    state.SetDatabase(&database);
    EXPECT_EQ(state.GetStateInfo(), info);

    state.SetNumFEMModels(3);
    EXPECT_FALSE(state.RemoveFEMModel(2));
    EXPECT_EQ(state.GetNumFEMModels(), 3);
    EXPECT_TRUE(state.RemoveFEMModel(0));
    EXPECT_EQ(model->GetRefCount(), 1);
}

// Two states; the model of each holds node values (state ID * 10 + node index) on three nodes.
class TwoStates : public PZDatabaseAccess
{
public:
    TwoStates()
    {
        for (int id : {1, 2})
        {
            PZDataFEMModel* model = Model(1, 10, 1, 100);
            PZDataFEMPart* part = model->GetGeometry()->GetPart(0);
            auto* result = new PZDataScalarResult;
            result->SetKey(5, -1);
            auto* values = new PZDataPartScalarResult;
            values->SetMapping(1);
            for (int j = 0; j < 3; ++j)
            {
                PZNode node;
                node.Set(float(j), 0, 0);
                part->AddNode(node, false, nullptr);
                values->AddResult(float(id * 10 + j));
            }
            result->SetPartResult(0, values);
            model->AddScalarResult(result);
            states[id - 1].SetID(id);
            states[id - 1].AddFEMModel(model);
        }
    }
    const PZDatabaseMetaData* GetMetaDataRecords() const override { return nullptr; }
    PZDataFEMGeometry* FindGeometryByID(int) const override { return nullptr; }
    int GetNumStates() const override { return 2; }
    PZDataState* GetState(int i) const override { return const_cast<PZDataState*>(&states[i]); }
    PZDataState states[2];
};

TEST(DataState, SetsFillFromTheListedStatesAndModels)
{
    TwoStates database;
    PZDataSetManager manager(&database);
    auto* set = new PZDataSet;
    set->SetItemType(PZDataSet::kNodes);
    manager.AddSet(set);
    const PZIntArray second = Ints({2});
    const PZIntArray modelOne = Ints({1});
    ASSERT_TRUE(set->AddItemsInRange(PZIntPair(5, -1), second, modelOne, -1, PZFloatRange(11.0f, 21.0f)));
    ASSERT_EQ(set->GetNumItems(), 2);   // nodes 0 and 1 of state 2 (values 20, 21)
    EXPECT_EQ(set->GetItem(1)->itemIndex, 1);
    ASSERT_TRUE(set->AddItemsInRange(PZIntPair(5, -1), second, Ints({7}), -1, PZFloatRange(0.0f, 99.0f)));
    EXPECT_EQ(set->GetNumItems(), 2);
    EXPECT_FALSE(set->AddElementsByProperty(0, second, modelOne, -1, Ints({1})));

    PZDataSet alone;
    EXPECT_FALSE(alone.AddItemsInRange(PZIntPair(5, -1), second, modelOne, -1, PZFloatRange(0.0f, 99.0f)));
}

} // namespace
