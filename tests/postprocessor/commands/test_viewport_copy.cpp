// Copying one viewport's look to another on the grid model (2 x 2 x 2 hexahedra with its node
// scalar) opened as a results database: viewport 1 shows the model with a result, viewport 2
// shows nothing until the copy selects the model into it. The file is opened and its model
// selected by command lines; the link stands in for the database window's set display only.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include "tools/pzf_grid_model.h"
#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class CopyLink : public YarroHeadlessLink
{
public:
    bool DisplaySets(int, const PZIntArray& setIds) override
    {
        Record("DisplaySets " + std::to_string(setIds.GetCount() > 0 ? setIds[0] : -2));
        if (!setsShown)
            return false;
        manager->GetDisplayState().GetActiveRecord()->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
        return true;
    }
    // The models of the opened database, as the application finds them.
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
    bool setsShown = true;
};

class ViewportCopy : public testing::Test
{
protected:
    void SetUp() override
    {
        PZFGridOptions options;
        options.n = 2;
        options.path = env.Root() + "/grid.pzf";
        std::string error;
        ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        for (int id : {1, 2})
            ASSERT_GE(views->AddView(new PZView(id)), 0);
        views->SetActiveViewByID(1, false);
        manager = std::make_unique<PZYarroDatabaseManager>();
        state = &manager->GetDisplayState();

        session.Bind();
        link.session = &session;
        link.renewed = manager.get();
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
        // Viewport 1 shows the model, as the user opens the file and selects it.
        ASSERT_EQ(Run(("open pzf " + options.path).c_str()), 0);
        ASSERT_EQ(Run((std::string("model select ") + ~manager->GetModel(1)->GetName()).c_str()), 0);
        source = state->GetRecord(1);
        target = state->GetRecord(2);
        caseId = state->GetActiveResultCase();
        ASSERT_GE(caseId, 0);
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        PZAPIExitTrovikAPI();
    }

    // The line's result, the journal text it added and its messages without the timing line.
    int Run(const char* line, std::string* added = nullptr, std::vector<std::string>* messages = nullptr)
    {
        const std::string before = ReadFile(journal);
        link.infos.clear();
        link.errors.clear();
        const int result = session.ExecuteCommandLine(line);
        if (added)
            *added = ReadFile(journal).substr(before.size());
        if (messages)
        {
            messages->clear();
            for (const std::string& info : link.infos)
                if (info.rfind("Time used", 0) != 0)
                    messages->push_back(info);
            for (const std::string& error : link.errors)
                messages->push_back(error.substr(0, error.find('\n')));
        }
        return result;
    }
    PZNavigationHandler* Camera(int viewport) { return views->GetViewByID(viewport)->GetNavigationHandler(); }

    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* source = nullptr;
    PZYarroViewAttributes* target = nullptr;
    CopyLink link;
    CommandSession session;
    int caseId = -1;
};

}  // namespace

TEST_F(ViewportCopy, CopyAllBringsModelResultLookAndCamera)
{
    const PZString modelName = manager->GetModel(1)->GetName();
    // The grid's node scalar, as the results database offers it.
    const PZYarroResultCase* resultCase = manager->GetResultCase(1, caseId);
    ASSERT_NE(resultCase, nullptr);
    int component = 0;
    while (component <= 92 && !resultCase->HasComponent(3, 15, component))
        ++component;
    ASSERT_LE(component, 92);
    const int key = PackResultKey(caseId, 3, 15, component);
    source->resultKey = key;
    source->showResults = true;
    source->SetLight(5, true);
    source->SetMesh(false, -1, -1);
    source->contour.mode = 2;
    source->evaluation.linearKind = 2;
    views->GetViewByID(1)->GetCurrentFrameSet()->GetFrameGenerator()->SetSetMode(2);
    Camera(1)->SetZoomFactor(2.5f);
    ASSERT_EQ(target->modelId, -1);

    std::string added;
    std::vector<std::string> messages;
    ASSERT_EQ(Run("display copyall 1 2", &added, &messages), 0) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(added, "display copyall 1 2\n");
    EXPECT_EQ(messages, (std::vector<std::string>{"Viewport 2 set active.",
                                                  "Model \"" + std::string(~modelName) + "\" selected.",
                                                  "Viewport 1 set active.",
                                                  "Visual attributes copied from viewport 1 to viewport 2.",
                                                  "Visual attributes and model/set copied from viewport 1 to viewport 2."}));

    // The viewport active before is active again; the destination shows what the source shows.
    EXPECT_EQ(state->GetViewportRecord(0), 1);
    EXPECT_EQ(views->GetActiveView()->GetViewID(), 1);
    const PZFrameSet* shown = views->GetViewByID(2)->GetCurrentFrameSet();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(manager->GetViewCaseModelId(shown->GetID()), 1);
    EXPECT_EQ(target->modelId, 1);
    EXPECT_EQ(target->resultKey, key);
    EXPECT_GE(manager->FindResultId(key, 2), 0) << "the result is loaded for viewport 2";
    EXPECT_EQ(state->GetResultCaseList().GetResultCaseID(target->caseIndex, target->runIndex, target->occurrenceIndex),
              caseId);
    EXPECT_EQ(target->evaluation.linearKind, 2);
    EXPECT_EQ(target->contour.mode, 2);
    EXPECT_TRUE(target->GetLight(5));
    EXPECT_FALSE(target->GetMesh(-1));
    EXPECT_EQ(shown->GetFrameGenerator()->GetSetMode(), 2);
    EXPECT_EQ(Camera(2)->GetZoomFactor(), 2.5f);
    PZVector eye1, reference1, up1, eye2, reference2, up2;
    ASSERT_TRUE(Camera(1)->GetViewpoint(&eye1, &reference1, &up1));
    ASSERT_TRUE(Camera(2)->GetViewpoint(&eye2, &reference2, &up2));
    EXPECT_EQ(eye2.x, eye1.x);
    EXPECT_EQ(reference2.z, reference1.z);
}

TEST_F(ViewportCopy, AttributesIntoAnEmptyViewportTakeModelAndCamera)
{
    Camera(1)->SetZoomFactor(3.0f);
    ASSERT_EQ(Run("display copyattributes 1 2"), 0);
    EXPECT_EQ(target->modelId, 1);
    EXPECT_EQ(Camera(2)->GetZoomFactor(), 3.0f);
    // With a model shown, an attributes copy keeps the destination's camera.
    Camera(1)->SetZoomFactor(5.0f);
    ASSERT_EQ(Run("display copyattributes 1 2"), 0);
    EXPECT_EQ(Camera(2)->GetZoomFactor(), 3.0f);
}

TEST_F(ViewportCopy, SetsOfTheCopy)
{
    // The source shows set 7: copyall brings it over, an attributes copy reselects the
    // destination's own set, and a set that cannot be shown fails the copy.
    source->setIndex = 7;
    ASSERT_EQ(Run("display copyall 1 2"), 0);
    EXPECT_EQ(target->setIndex, 7);
    link.calls.clear();
    target->setIndex = 3;
    ASSERT_EQ(Run("display copyattributes 1 2"), 0);
    EXPECT_EQ(target->setIndex, 3);
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "DisplaySets 3"), link.calls.end());

    link.setsShown = false;
    std::string added;
    std::vector<std::string> messages;
    EXPECT_EQ(Run("display copyattributes 1 2", &added, &messages), 1);
    EXPECT_EQ(added, "");
    EXPECT_EQ(messages.back(), "display copyattributes: Couldn't reselect set in viewport 2.");
    ASSERT_EQ(Run("display setviewport 1"), 0);
    source->setIndex = 8;
    EXPECT_EQ(Run("display copyall 1 2", &added, &messages), 1);
    EXPECT_EQ(messages.back(), "display copyall: Couldn't copy set settings to viewport 2.");
    // Nothing is undone: the destination stays active.
    EXPECT_EQ(state->GetViewportRecord(0), 2);
}

TEST_F(ViewportCopy, CopyIntoTheActiveViewportSwitchesNothing)
{
    // The window's "copy from viewport" copies into the active viewport: no viewport is switched,
    // so none is reported set active (it was reported twice).
    ASSERT_EQ(Run("display setviewport 2"), 0);
    std::vector<std::string> messages;
    ASSERT_EQ(Run("display copyall 1 2", nullptr, &messages), 0) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.find("set active") != std::string::npos; }),
              0)
        << messages.front();
    EXPECT_EQ(state->GetViewportRecord(0), 2);
    EXPECT_EQ(target->modelId, 1);
}
