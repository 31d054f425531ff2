// The dialog harness over a small database for the result dialogs: a top model TOP with the
// first-level model SHELLS (shell elements, optionally layered), a real case LC1 (ID 1) and a
// complex case WAVE (ID 3); the active view's frame set shows TOP. Tests choose the result shown
// with Show and find the windows' controls by number.
#pragma once

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "postprocessor/results/PZYarroKeyTable.h"

#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include <QListWidget>

class ResultDialogTest : public DialogTest
{
protected:
    static constexpr int kRealCase = 1;
    static constexpr int kComplexCase = 3;
    static constexpr int kVonMises = 12;
    static constexpr int kDisplacementAll = 39;

    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        const char* names[] = {"TOP", "SHELLS"};
        for (int id : {1, 2})
        {
            auto* model = new PZYarroModel();
            model->SetID(id);
            model->SetParentId(id == 1 ? 0 : 1);
            model->SetLevel(id == 1 ? 2 : 1);
            model->SetStoredName(names[id - 1]);
            ASSERT_TRUE(manager->AddModel(model));
        }
        ASSERT_TRUE(manager->RebuildModelIndex());
        SetShells(true, 0);
        for (int id : {kRealCase, kComplexCase})
        {
            auto* resultCase = new PZYarroResultCase();
            resultCase->SetID(id);
            resultCase->SetCaseNumber(id);
            resultCase->SetRunNumber(1);
            resultCase->SetLabel(id == kRealCase ? "LC1" : "WAVE");
            resultCase->SetComplex(id == kComplexCase);
            if (id == kComplexCase)
                resultCase->SetKind(2);
            manager->GetModel(2)->AddResultCase(resultCase);
        }
        ASSERT_TRUE(manager->GetDisplayState().GetResultCaseList().Fill(manager.get(), 1));
        record = manager->GetDisplayState().GetActiveRecord();
        ASSERT_NE(record, nullptr);
        record->modelId = 1;
        frameSet = PZAPIGetViewManager()->GetViewByID(1)->GetCurrentFrameSet();
        ASSERT_NE(frameSet, nullptr);
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(1, 0));
        ASSERT_EQ(manager->GetViewCaseModelId(frameSet->GetID()), 1);
    }

    // SHELLS has shell elements (layered ones when layers > 0, with that many layers).
    void SetShells(bool shells, int layers)
    {
        PZYarroElementContent content;
        content.shells = shells;
        content.layeredShells = layers > 0;
        PZYarroModel* model = manager->GetModel(2);
        model->SetElementContent(content);
        model->SetElementKindsKnown(true);
        model->SetLayerCount(layers);
    }
    // The active viewport shows the result (case ID, attribute, component; position 2).
    void Show(int caseId, int attribute, int component)
    {
        record->resultKey = PackResultKey(caseId, 2, attribute, component);
        record->showResults = true;
    }
    void ShowNothing() { record->resultKey = -1; }

    static QStringList Entries(QListWidget* list)
    {
        QStringList entries;
        for (int i = 0; list && i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }
    static std::string Joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : "|") + line;
        return text;
    }
    // Makes the window the active one, so focus moves (and leaves edits) as it does for a user.
    static void MakeActive(QWidget* window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
};
