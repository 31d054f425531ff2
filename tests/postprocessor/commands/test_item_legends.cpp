// The item-colour displays on a shell fixture: three quadrilateral shells of thickness 10, 20
// and 20 in two materials, read through an access double and shown in viewport 1. Shell
// thickness gives a two-level legend named by the distinct values; materials name the item
// legend's levels from the model's material table.
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Top model 1 over the first-level model 2: a strip of three quadrilateral shells (type 24).
class ShellAccess : public PZYarroDBAccess
{
public:
    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 2; }
    bool ReadModel(PZYarroModel& model) override
    {
        if (model.GetID() == 1)
        {
            model.AddChild(2);
            model.SetParentId(0);
            model.SetLevel(2);
        }
        else if (model.GetID() == 2)
        {
            model.SetParentId(1);
            model.SetLevel(1);
            model.SetNodeCount(8);
            model.SetElementCount(3);
        }
        else
            return false;
        model.SetNumber(model.GetID());
        model.SetIndex(1);
        PZMatrix4 m;
        m.SetIdentity();
        model.SetTransformation(m);
        return true;
    }
    int GetNumResultCases(int id) override { return id == 2 ? 1 : 0; }
    PZYarroResultCase* ReadResultCase(int id, int) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(1);
        rc->SetCaseNumber(1);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        return rc;
    }
    bool ReadMaterials(int, PZIDNameArray& materials) override
    {
        materials.AddGrow(1, "STEEL");
        return true;
    }
    bool ReadNodes(int, int count, PZIntArray& numbers, PZIntArray& indices) override
    {
        for (int i = 0; i < count; ++i)
        {
            numbers.AddGrow(100 + i);
            indices.AddGrow(i);
        }
        return true;
    }
    bool ReadCoordinates(int, int, PZVectorArray& coordinates) override
    {
        for (int i = 0; i < 4; ++i)
        {
            coordinates.AddGrow(PZVector(float(i), 0.0f, 0.0f));
            coordinates.AddGrow(PZVector(float(i), 1.0f, 0.0f));
        }
        return true;
    }
    bool ReadElements(int, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers, PZIntArray* types,
                      PZIntArray* materials, PZFloatArray* thicknesses, PZYarroBeamSectionTable**,
                      PZElementExpansionManager**, PZStringArray*, PZIntArray* sectionIndices) override
    {
        const float thickness[3] = {10.0f, 20.0f, 20.0f};
        for (int e = 0; e < 3; ++e)
        {
            firstNode->AddGrow(nodeIndices->GetCount());
            for (int n : {2 * e, 2 * e + 2, 2 * e + 3, 2 * e + 1})
            {
                nodeIndices->AddGrow(n);
                thicknesses->AddGrow(thickness[e]);
            }
            numbers->AddGrow(e + 1);
            types->AddGrow(24);
            materials->AddGrow(e == 0 ? 1 : 2);
            if (sectionIndices)
                sectionIndices->AddGrow(0);
        }
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

class ItemLegends : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new PZView(1)), 0);
        views->SetActiveViewByID(1, false);
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([](int, int) -> PZYarroDBAccess* { return new ShellAccess; });
        PZStringArray files;
        files.AddGrow("/nowhere/R1.HIN");
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->SelectModel(1));
        state = &manager->GetDisplayState();
        ASSERT_TRUE(state->ResetForModel(true));
        record = state->GetRecord(1);
        record->modelId = 1;
    }
    void TearDown() override
    {
        manager.reset();
        PZAPIExitTrovikAPI();
    }
    PZFrameSet* Shown() { return views->GetViewByID(1)->GetCurrentFrameSet(); }

    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
};

}  // namespace

TEST_F(ItemLegends, ThicknessLegendOfDistinctValues)
{
    record->showThickness = true;
    ASSERT_TRUE(state->ApplyResultSelection(PZYarroDisplayState::kNone, PZYarroDisplayState::kNone, true));
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetFringeResultID(), PZIntPair(kYarroShellThicknessResultId, -1));
    EXPECT_TRUE(record->showResults);
    EXPECT_TRUE(record->GetContours(-1));
    PZColorLegend* legend = Shown()->GetColorLegend(0, PZIntPair(-1, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(std::string(~legend->GetDescription()), "Thickness");
    ASSERT_EQ(legend->GetNumLevels(), 2);
    EXPECT_FLOAT_EQ(legend->GetLevel(0)->range.min, -1.0e30f);
    EXPECT_FLOAT_EQ(legend->GetLevel(0)->range.max, 15.0f);
    EXPECT_EQ(std::string(~legend->GetLevel(0)->name), "10");
    EXPECT_FLOAT_EQ(legend->GetLevel(1)->range.min, 15.0f);
    EXPECT_FLOAT_EQ(legend->GetLevel(1)->range.max, 1.0e30f);
    EXPECT_EQ(std::string(~legend->GetLevel(1)->name), "20");
    EXPECT_EQ(legend->GetDrawAboveBelowColors(), 0);
}

TEST_F(ItemLegends, MaterialNamesAndElementTypes)
{
    record->showMaterials = true;
    ASSERT_TRUE(state->ApplyResultSelection(PZYarroDisplayState::kNone, PZYarroDisplayState::kNone, true));
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetItemColorSource(), 1);
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetItemColorSourceID(), 1);
    PZColorLegend* legend = Shown()->GetColorLegend(1, PZIntPair(-1, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(std::string(~legend->GetDescription()), "Materials");
    bool steel = false, unnamed = false;
    for (int i = 0; i < legend->GetNumLevels(); ++i)
    {
        const std::string name = ~legend->GetLevel(i)->name;
        steel = steel || (legend->GetLevel(i)->levelID == 1 && name == "STEEL");
        unnamed = unnamed || (legend->GetLevel(i)->levelID == 2 && name == "Material 2");
    }
    EXPECT_TRUE(steel);
    EXPECT_TRUE(unnamed);

    // Element types: "name (number)" for the family's type numbers.
    record->showMaterials = false;
    record->showElementTypes = true;
    ASSERT_TRUE(state->ApplyResultSelection(PZYarroDisplayState::kNone, PZYarroDisplayState::kNone, true));
    legend = Shown()->GetColorLegend(1, PZIntPair(-1, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(std::string(~legend->GetDescription()), "Element types");
    ASSERT_GE(legend->GetNumLevels(), 1);
    EXPECT_NE(std::string(~legend->GetLevel(0)->name).find("(24)"), std::string::npos);

    // Without the model's material table the material legend fails.
    record->modelId = 77;
    EXPECT_FALSE(state->BuildMaterialLegend());
}
