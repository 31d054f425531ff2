// The library result builders: one result and one record per ID, titles, counts per mapping,
// and the replacement of a scalar result that lacks the array of the builder's mapping.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "postprocessor/results/YarroResultBuilders.h"

#include <gtest/gtest.h>

namespace
{

// A model of two quadrilaterals over 6 nodes (nodeCount 0: a part without nodes).
PZDataFEMModel* MakeModel(int nodeCount)
{
    auto* nodes = new PZNodes();
    nodes->SetNumNodes(nodeCount);
    auto* elements = new PZDataFEMElements();
    elements->Allocate(2, 8, false, false, false, 0, true);
    elements->SetCommonElementType(4);
    for (int i = 0; i < 8; ++i)
        elements->GetConnects()[i] = i % 6;
    elements->SetElementNodeStart(0, 0);
    elements->SetElementNodeStart(1, 4);
    auto* part = new PZDataFEMPart();
    part->SetNodes(nodes);
    part->SetElements(elements);
    auto* geometry = new PZDataFEMGeometry();
    geometry->AddPart(part);
    auto* model = new PZDataFEMModel();
    model->SetGeometry(geometry);
    return model;
}

class ResultBuilders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
        database = new PZDatabase;
        ASSERT_GE(instance->GetDataManager()->AddDatabase(database), 0);
        model = MakeModel(6);
    }
    void TearDown() override
    {
        delete model;
        PZAPIExitTrovikAPI();
    }
    PZDatabaseMetaData& Meta() { return *database->GetMetaData(); }
    PZDatabase* database = nullptr;
    PZDataFEMModel* model = nullptr;
};

TEST_F(ResultBuilders, OneResultAndOneRecordPerId)
{
    PZFloatArray* first = CreateNodalScalarResult(model, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCount(), 6);
    EXPECT_EQ(CreateNodalScalarResult(model, 7), first);
    EXPECT_EQ(model->GetNumScalarResults(), 1);
    EXPECT_EQ(Meta().m_apScalarInfo.GetCount(), 1);
    EXPECT_EQ(CreateElementNodeScalarResult(model, 8)->GetCount(), 8);
    EXPECT_EQ(CreateElementScalarResult(model, 9, true)->GetCount(), 2);
    EXPECT_EQ(Meta().m_apScalarInfo.GetByID(9)->m_resultMapping, 1);
    EXPECT_EQ(CreateNodalVectorResult(model, 10)->GetCount(), 6);
    EXPECT_EQ(CreateElementVectorResult(model, 11)->GetNum3DResults(), 2);
    EXPECT_EQ(CreateResultPointResult(model, 12)->GetNum1DResults(), 2);
    EXPECT_EQ(Meta().m_apElementResultInfo.GetByID(11)->m_resultType, 1);
    EXPECT_EQ(CreateNodalScalarResult(nullptr, 7), nullptr);

    PZDataFEMModel* empty = MakeModel(0);
    PZFloatArray* none = CreateNodalScalarResult(empty, 7);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);
    delete empty;
}

TEST_F(ResultBuilders, AResultWithoutTheMappingsArrayIsReplaced)
{
    CreateElementScalarResult(model, 5, false);
    // The same key asked per node: the old per-element result goes, one result remains.
    PZFloatArray* nodal = CreateNodalScalarResult(model, 5);
    ASSERT_NE(nodal, nullptr);
    EXPECT_EQ(nodal->GetCount(), 6);
    ASSERT_EQ(model->GetNumScalarResults(), 1);
    EXPECT_EQ(model->GetScalarResultByID(PZIntPair(5, -1))->GetPartResult(0)->GetMapping(), 1);
}

TEST(ResultTitles, ByTheTexts)
{
    const PZString name("Stress"), attribute("G-STRESS"), component("SIGXX");
    struct Row
    {
        const PZString* name;
        const PZString* attribute;
        const PZString* component;
        const char* title;
    };
    for (const Row& r : {Row{nullptr, &attribute, &component, "Nodal result"}, Row{&name, nullptr, nullptr, "Stress"},
                         Row{&name, &attribute, &component, "Nodal Stress G-STRESS for SIGXX"},
                         Row{&name, nullptr, &component, "Nodal result"}, Row{&name, &attribute, nullptr, "Nodal result"}})
    {
        EXPECT_STREQ(~MakeResultTitle("Nodal %s %s for %s", "Nodal result", r.name, r.attribute, r.component), r.title);
    }
}

}  // namespace
