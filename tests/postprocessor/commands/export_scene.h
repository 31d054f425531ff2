// A model the export and report commands can write: database 1 "Model" with one state, one part
// of two beams, shown in viewport 1 (the active view of the process-wide library instance) with
// the display state's records sized for it; the headless link with a main window, a command
// session and a journal. Run gives a line's result, its journal line and its last message.
#pragma once

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ExportScene : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        auto* database = new PZDatabase;
        database->SetName(PZString("Model"));
        database->SetFileName(PZString("/data/model.pzf"));
        database->SetID(1);
        ASSERT_GE(instance->GetDataManager()->AddDatabase(database), 0);
        auto* info = new PZDataStateInfo;
        info->m_iID = 1;
        info->m_sName = PZString("State 1");
        info->m_fRefValue = 1.0f;
        info->m_refType = 0;
        database->GetMetaData()->m_apStateInfo.Add(info);

        geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        auto* part = new PZDataFEMPart;
        part->SetID(10);
        auto* nodes = new PZNodes;
        PZIntArray ids;
        for (int n = 0; n < 3; ++n)
        {
            nodes->AddNode(PZVector(float(n), 0.0f, 0.0f));
            ids.AddGrow(100 + n);
        }
        nodes->CopyIDArray(ids);
        part->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        for (int n = 0; n < 2; ++n)
        {
            PZElement beam;
            const int ends[2] = {n, n + 1};
            beam.Set(0, ends, 2, 50 + n);
            elements->AddElement(beam);
        }
        part->SetElements(elements);
        geometry->AddPart(part);

        frameSet = new PZFrameSet;
        frameSet->AddRef();
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        PZIntArray models;
        models.AddGrow(0);
        frameSet->GetFrameGenerator()->SetFEMModelIDs(models);
        ASSERT_TRUE(frameSet->SetNumFrames(1));
        ASSERT_TRUE(frameSet->SetNumPartAttributes(1));
        frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 0);
        frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 0, 0, 0);
        state = new PZDataState;
        state->AddRef();
        state->SetID(1);
        auto* fem = new PZDataFEMModel;
        fem->SetID(0);
        fem->SetGeometry(geometry);
        state->AddFEMModel(fem);
        auto* frame = new PZFrame;
        frame->SetStateID(1);
        frame->SetDataState(state);
        frameSet->SetFrame(0, frame);
        EXPECT_TRUE(frame->SetNumParts(1));
        auto* shown = new PZPart;
        shown->SetDataPart(part);
        shown->SetAttributeIndex(0);
        shown->SetPartKey(PZDisplayPartKey{1, 10, 1, 0});
        frame->SetPart(0, shown);

        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        view = new PZView(1);
        ASSERT_GE(views->AddView(view), 0);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        views->SetActiveViewByID(1, false);

        manager = std::make_unique<PZYarroDatabaseManager>();
        auto* model = new PZYarroModel;
        model->SetID(1);
        model->SetStoredName("R1");
        manager->AddModel(model);
        manager->RebuildModelIndex();
        record = manager->GetDisplayState().GetRecord(1);
        record->ResizePartArrays(1);
        record->ResetPartDefaults();
        record->modelId = 1;

        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        link.manager = nullptr;
        session.SetDatabaseManager(nullptr);
        manager.reset();
        PZAPIExitTrovikAPI();
        PZRefCountClass::Release(frameSet);
        PZRefCountClass::Release(state);
        PZRefCountClass::Release(geometry);
    }

    struct Outcome
    {
        int result;
        std::string journal, message;
    };
    Outcome Run(const std::string& line)
    {
        const std::string before = ReadFile(journal);
        link.infos.clear();
        link.errors.clear();
        Outcome outcome;
        outcome.result = session.ExecuteCommandLine(line.c_str());
        std::string added = ReadFile(journal).substr(before.size());
        if (!added.empty() && added.back() == '\n')
            added.pop_back();
        outcome.journal = added;
        if (!link.errors.empty())
            outcome.message = link.errors.front().substr(0, link.errors.front().find('\n'));
        else if (!link.infos.empty())
            outcome.message = link.infos.back();
        return outcome;
    }

    // The case names of a PZFx file, in archive order; empty when it cannot be read.
    static std::vector<std::string> CaseNames(const std::string& file)
    {
        std::vector<std::string> names;
        PZFxAccess archive;
        if (!archive.Open(PZString(file.c_str()), 1))
            return names;
        for (int i = 0; i < archive.GetNumCases(); ++i)
        {
            PZFxCaseEntry entry;
            if (archive.GetCase(i, &entry))
                names.emplace_back(~entry.Name);
        }
        return names;
    }

    TempEnvironment env;
    YarroHeadlessLink link;
    CommandSession session;
    PZTrovikAPIInstance* instance = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    PZDataState* state = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZView* view = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroViewAttributes* record = nullptr;
    std::string journal;
};
