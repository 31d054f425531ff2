// Selecting models, cases and results by name through command lines, on a real PZF file (the
// sample grid with three states), as a batch run does: the active viewport's record, what is
// loaded into it and the full names written to the journal.
#include "access/ResultKeys.h"
#include "access/YarroDatabaseManager.h"
#include "commands/PZOCommandSession.h"
#include "commands/PZODatabaseSelection.h"
#include "commands/PZODisplayState.h"
#include "core/PZOAPIInstance.h"
#include "core/PZODisplayManager.h"
#include "core/PZOViewManager.h"
#include "support/TempEnvironment.h"
#include "support/YarroHeadlessLink.h"
#include "view/PZOView.h"
#include "../../tools/pzf_grid_model.h"
#include "commands/file_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The link as the program's: the selections run on the link's database manager, and results
// load into the library's own state objects.
class SelectingLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroShellLink::GetDatabaseStateObject(stateID, modelID);
    }
    bool SelectModel(const PZString& name) override
    {
        return PZDatabaseSelection::SelectModelByName(manager, name);
    }
    bool SelectCase(PZString& caseName, PZString& runName, PZString& occurrenceName) override
    {
        return PZDatabaseSelection::SelectCaseByNames(manager, caseName, runName, occurrenceName);
    }
    bool SelectResult(PZString& position, PZString& attribute, PZString& component) override
    {
        return PZDatabaseSelection::SelectResultByNames(manager, position, attribute, component);
    }
};

class DatabaseSelection : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        view = new PZView(1);
        ASSERT_GE(views->AddView(view), 0);
        views->SetActiveViewByID(1, false);
        PZFGridOptions options;
        options.n = 2;
        options.states = 3;
        options.path = env.Root() + "/grid.pzf";
        std::string error;
        ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;
        pzf = options.path;

        manager = std::make_unique<PZYarroDatabaseManager>();
        session.Bind();
        link.session = &session;
        link.renewed = manager.get();
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
        ASSERT_EQ(session.ExecuteCommandLine(("open pzf " + pzf).c_str()), 0);
    }
    void TearDown() override
    {
        session.StopJournal();
        link.manager = nullptr;
        manager.reset();
        PZAPIExitTrovikAPI();
    }
    // The journal line the command added ("" none) and its result.
    std::string Run(const char* line, int expected)
    {
        const std::string before = ReadFile(journal);
        link.errors.clear();
        EXPECT_EQ(session.ExecuteCommandLine(line), expected) << line << (link.errors.empty() ? "" : link.errors[0]);
        std::string added = ReadFile(journal).substr(before.size());
        if (!added.empty() && added.back() == '\n')
            added.pop_back();
        return added;
    }
    PZYarroViewAttributes* Record() { return manager->GetDisplayState().GetActiveRecord(); }

    TempEnvironment env;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    std::string pzf, journal;
    SelectingLink link;
    CommandSession session;
    std::unique_ptr<PZYarroDatabaseManager> manager;
};

TEST_F(DatabaseSelection, ModelCaseAndResultByName)
{
    // "model select" shows the model and resets run, case, occurrence and the current set.
    Record()->caseIndex = Record()->runIndex = Record()->occurrenceIndex = 2;
    Record()->setIndex = 4;
    EXPECT_EQ(Run("model select Grid", 0), "model select GRID");
    EXPECT_EQ(Record()->caseIndex, 0);
    EXPECT_EQ(Record()->runIndex, 0);
    EXPECT_EQ(Record()->occurrenceIndex, 0);
    EXPECT_EQ(Record()->setIndex, -1);
    EXPECT_EQ(manager->GetDisplayState().GetActiveModelId(manager.get()), 1);
    EXPECT_EQ(Run("model select hull", 1), "");

    // Part of an occurrence name picks the first containing it; the journal has the full names.
    EXPECT_EQ(Run("result selectcase 1 1 \"Time 2\"", 0), "result selectcase \"1\" \"1\" \"2: Time 2 s\"");
    EXPECT_EQ(Record()->occurrenceIndex, 1);
    EXPECT_EQ(Run("result selectcase 1 1 \"Time 9\"", 1), "");
    EXPECT_EQ(Record()->occurrenceIndex, 1);

    // Position text with blanks and any case; the attribute and component by containment.
    struct Row
    {
        const char* line;
        int result;
        const char* journal;
    };
    const Row rows[] = {
        {"result select \"no des\" scal stress", 0, "result select \"Nodes\" \"SCALARS\" \"stress\""},
        {"result select node scalars nothing", 1, ""},
        {"result select nowhere scalars stress", 1, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Run(row.line, row.result), row.journal) << row.line;
    const int key = Record()->resultKey;
    ASSERT_NE(key, -1);
    int caseId = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(key, &caseId, &position, &attribute, &component);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(attribute, 15);
    EXPECT_EQ(caseId, manager->GetDisplayState().GetActiveResultCase());

    // A case change keeps the component, now of the new occurrence.
    Record()->showThickness = true;
    EXPECT_EQ(Run("result selectcase 1 1 \"3: Time 3 s\"", 0), "result selectcase \"1\" \"1\" \"3: Time 3 s\"");
    int newCase = 0, newPosition = 0, newAttribute = 0, newComponent = 0;
    UnpackResultKey(Record()->resultKey, &newCase, &newPosition, &newAttribute, &newComponent);
    EXPECT_NE(newCase, caseId);
    EXPECT_EQ(newCase, manager->GetDisplayState().GetActiveResultCase());
    EXPECT_EQ(newComponent, component);
    EXPECT_EQ(Run("result select node scalars stress", 0), "result select \"Nodes\" \"SCALARS\" \"stress\"");
    EXPECT_FALSE(Record()->showThickness);
}

} // namespace
