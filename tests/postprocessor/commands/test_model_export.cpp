#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/view/PZOAPIInstance.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Two quadrilaterals 7 and 5 of model R1 sharing nodes 21 and 41 (node IDs 10 i + 1), shown in
// the active viewport's current frame.
class ModelExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* nodes = new PZNodes(true);
        for (int i = 0; i < 6; ++i)
            nodes->AddNode(PZVector(float(i % 3), float(i / 3), 0.5f), 10 * i + 1);
        part = new PZDataFEMPart;
        part->SetID(1);
        part->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        const int quads[2][4] = {{2, 1, 4, 5}, {0, 1, 4, 3}};
        for (int e = 0; e < 2; ++e)
        {
            PZElement element;
            element.Set(PZElementType(4), quads[e], 4, e == 0 ? 7 : 5);
            elements->AddElement(element);
        }
        ASSERT_TRUE(elements->SetNumUserProperties(1));
        (*elements->GetUserPropertyArray(0))[0] = 24;
        (*elements->GetUserPropertyArray(0))[1] = 24;
        part->SetElements(elements);
        geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        geometry->AddPart(part);
        fem = new PZDataFEMModel;
        fem->AddRef();
        fem->SetGeometry(geometry);
        link.stateObjects[{2000006, 1}] = fem;

        auto* model = new PZYarroModel;
        model->SetID(1);
        model->SetStoredName("R1");
        manager.AddModel(model);
        manager.RebuildModelIndex();
        link.manager = &manager;

        frameSet = new PZFrameSet;
        frameSet->AddRef();
        ASSERT_TRUE(frameSet->SetNumFrames(1));
        auto* frame = new PZFrame;
        ASSERT_TRUE(frame->SetNumParts(1));
        auto* display = new PZPart;
        display->SetDataPart(part);
        frame->SetPart(0, display);
        ASSERT_TRUE(frameSet->SetFrame(0, frame));
        view = std::make_unique<PZView>(1);
        ASSERT_EQ(view->AddFrameSet(frameSet), 0);
        view->SetPosition(0, 0);
        link.view = view.get();
        out = env.Root() + "/model.txt";
    }
    void TearDown() override
    {
        view.reset();
        frameSet->Release();
        fem->Release();
        geometry->Release();
        link.manager = nullptr;
    }
    TempEnvironment env;
    YarroHeadlessLink link;
    PZYarroDatabaseManager manager;
    PZDataFEMPart* part = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    PZDataFEMModel* fem = nullptr;
    PZFrameSet* frameSet = nullptr;
    std::unique_ptr<PZView> view;
    std::string out;
};

TEST_F(ModelExportTest, NodesAndElements)
{
    ASSERT_TRUE(ExportModelData(&manager, " nodes ", out.c_str()));
    EXPECT_EQ(ReadFile(out), "R1                    1             0             0           0.5\n"
                             "R1                   11             1             0           0.5\n"
                             "R1                   21             2             0           0.5\n"
                             "R1                   31             0             1           0.5\n"
                             "R1                   41             1             1           0.5\n"
                             "R1                   51             2             1           0.5\n");
    ASSERT_TRUE(ExportModelData(&manager, "Elements", out.c_str()));
    const std::string type = GetElementTypeName(24) ? GetElementTypeName(24) : "";
    EXPECT_EQ(ReadFile(out), "R1\t5\t" + type + "\t24\t1, 11, 41, 31\t\n" + "R1\t7\t" + type + "\t24\t21, 11, 41, 51\t\n");
    EXPECT_FALSE(ExportModelData(&manager, "FACES", out.c_str()));
    EXPECT_TRUE(link.errors.empty());
}

TEST_F(ModelExportTest, OnlyTheShownSets)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    auto* database = new PZDatabase;
    ASSERT_GE(instance->GetDataManager()->AddDatabase(database), 0);
    auto* set = new PZDataSet;
    set->SetID(3);
    set->SetItemType(PZDataSet::kElements);
    set->Add(PZPartItemKey(part->GetKey(), 0, PZ_UNDEFINED_UBYTE));   // element 7
    ASSERT_GE(database->GetSetManager()->AddSet(set), 0);
    frameSet->GetFrameGenerator()->SetVisibleSetID(3);
    const bool written = ExportModelData(&manager, "NODES", out.c_str());
    PZAPIExitTrovikAPI();
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(out), "R1                   11             1             0           0.5\n"
                             "R1                   21             2             0           0.5\n"
                             "R1                   41             1             1           0.5\n"
                             "R1                   51             2             1           0.5\n");
}

TEST_F(ModelExportTest, Failures)
{
    link.messageWindow = true;
    EXPECT_FALSE(ExportModelData(&manager, "NODES", (env.Root() + "/missing/model.txt").c_str()));
    ASSERT_EQ(link.errors.size(), 1u);
    EXPECT_EQ(link.errors[0], "Error creating file " + env.Root() + "/missing/model.txt: No such file or directory");
    link.view = nullptr;
    EXPECT_FALSE(ExportModelData(&manager, "NODES", out.c_str()));
    EXPECT_EQ(link.errors.size(), 1u);
}

}  // namespace
