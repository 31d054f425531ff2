#include "data/PZODataState.h"

#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataMetaData.h"
#include "data/PZODatabaseAccess.h"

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

} // namespace
