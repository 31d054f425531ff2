// Selecting models, cases and results by name through command lines, as a batch run does, on a
// real PZF file (the sample grid with three states) and on an interface results file with
// superelements, two runs, a complex case and sets: the active viewport's record, what is loaded
// into it, the database window's lists and the full names written to the journal.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/PZDatabaseSelection.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOPlot.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/database/ResultCaseList.h"
#include "API/view/PZOView.h"
#include "tools/pzf_grid_model.h"
#include "tests/postprocessor/commands/file_bytes.h"
#include "tests/postprocessor/commands/hif_database.h"
#include "tests/support/ShellResultsDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The link as the program's: results load into the library's own state objects.
class SelectingLink : public YarroHeadlessLink
{
public:
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroShellLink::GetDatabaseStateObject(stateID, modelID);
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
        session.SetDatabaseManager(nullptr);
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
    EXPECT_EQ(manager->GetDisplayState().GetActiveModelId(), 1);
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


namespace {

// The viewport view's set selection, the database window's set list and the view's graph.
class HifSelectingLink : public SelectingLink
{
public:
    bool DisplaySets(int, const PZIntArray& setIds) override
    {
        PZYarroViewAttributes* record = manager->GetDisplayState().GetActiveRecord();
        PZFrameSet* frameSet = view->GetCurrentFrameSet();
        if (!record || !frameSet)
            return false;
        record->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
        PZIntArray visible;
        for (int i = 0; i < setIds.GetCount(); ++i)
            if (setIds[i] != -1)
                visible.AddGrow(setIds[i]);
        frameSet->GetFrameGenerator()->SetVisibleSetIDs(visible);
        frameSet->GetFrameGenerator()->SetSetMode(visible.GetCount() > 0 ? 1 : 0);
        RefreshSetList();
        return true;
    }
    void RefreshSetList() override { manager->GetDisplayState().FillElementSetList(); }
    PZPlot* GetViewportPlot(int position) override { return position == 0 ? plot : nullptr; }

    PZPlot* plot = nullptr;
};

class HifDatabaseSelection : public testing::Test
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
        const std::string path = env.Root() + "/model.hin";
        std::string error;
        ASSERT_TRUE(write(path, &error)) << error;

        manager = std::make_unique<PZYarroDatabaseManager>();
        session.Bind();
        link.session = &session;
        link.renewed = manager.get();
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
        ASSERT_EQ(session.ExecuteCommandLine(("open hin " + path).c_str()), 0);
    }
    void TearDown() override
    {
        session.StopJournal();
        link.manager = nullptr;
        session.SetDatabaseManager(nullptr);
        manager.reset();
        if (link.plot)
            link.plot->Release();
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
    PZYarroDisplayState& State() { return manager->GetDisplayState(); }
    PZYarroViewAttributes* Record() { return State().GetActiveRecord(); }
    // The set list's names in the database window's order.
    std::vector<std::string> SetNames()
    {
        const ElementSetList& sets = State().GetElementSetList();
        PZIntArray order;
        sets.GetSetDisplayOrder(order);
        std::vector<std::string> names;
        for (int i = 0; i < order.GetCount(); ++i)
        {
            const ElementSetListEntry* entry = sets.Find(order[i]);
            names.push_back(std::string(~entry->superelementName) + " " + ~entry->numberedName +
                            (entry->kind == 0 ? " read" : " made"));
        }
        return names;
    }
    PZIntArray VisibleSets() const
    {
        PZIntArray ids;
        view->GetCurrentFrameSet()->GetFrameGenerator()->GetVisibleSetIDs(ids);
        return ids;
    }
    int ShownComponent()
    {
        if (Record()->resultKey == -1)
            return -1;
        int caseId = 0, position = 0, attribute = 0, component = 0;
        UnpackResultKey(Record()->resultKey, &caseId, &position, &attribute, &component);
        return component;
    }

    // The database the test opens.
    bool (*write)(const std::string& path, std::string* error) = hif_database::Write;
    TempEnvironment env;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    std::string journal;
    HifSelectingLink link;
    CommandSession session;
    std::unique_ptr<PZYarroDatabaseManager> manager;
};

TEST_F(HifDatabaseSelection, ModelSelectStartsTheViewportAfresh)
{
    EXPECT_EQ(Run("model select sel21.ind1", 0), "model select SEL21.IND1");
    EXPECT_EQ(State().GetActiveModelId(), hif_database::kSuperelements[0]);
    // One superelement's sets, ALPHA before BETA although read second.
    EXPECT_EQ(SetNames(), (std::vector<std::string>{"SEL21.IND1 2: ALPHA read", "SEL21.IND1 1: BETA read"}));
    EXPECT_EQ(Run("set select alpha", 0), "set select \"ALPHA\"");
    ASSERT_EQ(VisibleSets().GetCount(), 1);
    const int alpha = VisibleSets()[0];
    EXPECT_EQ(Record()->setIndex, alpha);
    EXPECT_EQ(Run("result selectcase 1 12 \"Time 2\"", 0), "result selectcase \"1\" \"12\" \"2: Time 2 s\"");
    EXPECT_EQ(Record()->occurrenceIndex, 1);

    // The view's graph with a curve: emptied and no longer drawn by the view.
    link.plot = new PZPlot;
    link.plot->AddRef();
    link.plot->AddCurve(new PZPlotCurve);
    ASSERT_GE(view->AddPlot(link.plot), 0);

    EXPECT_EQ(Run("model select sel22.ind2", 0), "model select SEL22.IND2");
    EXPECT_EQ(State().GetActiveModelId(), hif_database::kSuperelements[1]);
    EXPECT_EQ(Record()->setIndex, -1);
    EXPECT_EQ(VisibleSets().GetCount(), 0);
    EXPECT_EQ(Record()->runIndex, 0);
    EXPECT_EQ(Record()->caseIndex, 0);
    EXPECT_EQ(Record()->occurrenceIndex, 0);
    EXPECT_EQ(link.plot->GetNumCurves(), 0);
    EXPECT_EQ(view->FindPlotIndex(link.plot->GetID()), -1);
    EXPECT_EQ(SetNames(), std::vector<std::string>{"SEL22.IND2 3: GAMMA read"});

    // The top model: both superelements' sets, each superelement's together and by name, a set
    // made by the program among them.
    EXPECT_EQ(Run("model select R100", 0), "model select R100");
    EXPECT_EQ(Run("set new DELTA", 0), "set new \"DELTA\"");
    const std::vector<std::string> names = SetNames();
    ASSERT_EQ(names.size(), 4u);
    const auto at = [&names](const std::string& name) {
        return std::find_if(names.begin(), names.end(), [&name](const std::string& n) {
                   return n.find(name) != std::string::npos;
               }) - names.begin();
    };
    EXPECT_EQ(at("ALPHA") + 1, at("BETA"));
    EXPECT_NE(names[size_t(at("DELTA"))].find(" made"), std::string::npos);
    EXPECT_NE(names[size_t(at("GAMMA"))].find("SEL22.IND2"), std::string::npos);
    EXPECT_EQ(Run("model select hull", 1), "");
    EXPECT_EQ(State().GetActiveModelId(), hif_database::kTopModel);
}

TEST_F(HifDatabaseSelection, CasesAndResultsByName)
{
    ASSERT_EQ(Run("model select SEL21.IND1", 0), "model select SEL21.IND1");
    const ResultCaseList& cases = State().GetResultCaseList();
    ASSERT_EQ(cases.GetNumRuns(), 2);
    EXPECT_EQ(cases.GetNumResultCases(0), 2);
    EXPECT_EQ(cases.GetNumResultCases(1), 1);
    EXPECT_EQ(cases.GetNumOccurrences(0, 0), 2);

    // Part of a case name: the first case containing it; the journal has the full names.
    EXPECT_EQ(Run("result selectcase 1 2 1", 0), "result selectcase \"1\" \"12\" \"1: Time 1 s\"");
    EXPECT_EQ(Record()->caseIndex, 0);
    EXPECT_EQ(Run("result selectcase 3 25 1", 1), "") << "no run 3";

    // A result by position, attribute and component; the thickness, element-type and material
    // displays end with it.
    Record()->showThickness = Record()->showElementTypes = Record()->showMaterials = true;
    EXPECT_EQ(Run("result select node displ y", 0), "result select \"Nodes\" \"DISPLACEMENT\" \"Y\"");
    EXPECT_FALSE(Record()->showThickness);
    EXPECT_FALSE(Record()->showElementTypes);
    EXPECT_FALSE(Record()->showMaterials);
    const int y = ShownComponent();
    ASSERT_NE(y, -1);
    // A component the attribute does not have fails, also when a later attribute has it.
    EXPECT_EQ(Run("result select nodes displ rx-moment", 1), "");
    EXPECT_EQ(ShownComponent(), y);

    // Case 25 has the displacement along x only: y is not kept, x is.
    EXPECT_EQ(Run("result selectcase 1 25 1", 0), "result selectcase \"1\" \"25\" \"1\"");
    EXPECT_EQ(Record()->caseIndex, 1);
    EXPECT_EQ(ShownComponent(), -1);
    EXPECT_EQ(Run("result select node displ x", 0), "result select \"Nodes\" \"DISPLACEMENT\" \"X\"");
    const int x = ShownComponent();
    EXPECT_EQ(Run("result selectcase 1 12 \"2: Time\"", 0), "result selectcase \"1\" \"12\" \"2: Time 2 s\"");
    EXPECT_EQ(ShownComponent(), x);

    // The complex case of run 2 keeps the component, now of its own case.
    EXPECT_EQ(Run("result selectcase 2 12 1", 0), "result selectcase \"2\" \"12\" \"1\"");
    EXPECT_EQ(Record()->runIndex, 1);
    EXPECT_EQ(ShownComponent(), x);
    const int complexId = cases.GetResultCaseID(0, 1, 0);
    ASSERT_NE(manager->GetResultCase(hif_database::kSuperelements[0], complexId), nullptr);
    EXPECT_TRUE(manager->GetResultCase(hif_database::kSuperelements[0], complexId)->IsComplex());
    int caseId = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(Record()->resultKey, &caseId, &position, &attribute, &component);
    EXPECT_EQ(caseId, complexId);
}

// What each selection line says and journals: the full names found for what was typed, and for
// a name that matches nothing, which word it is and what there is instead.
TEST_F(HifDatabaseSelection, ModelLines)
{
    link.calls.clear();
    RunCommandTable(
        session, link, journal,
        {
            {"model select sel21.ind1", 0, "model select SEL21.IND1", "Model \"SEL21.IND1\" selected."},
            {"model select \"sel22.ind2\"", 0, "model select SEL22.IND2", "Model \"SEL22.IND2\" selected."},
            {"model select hull", 1, "",
             "model select: Error selecting model HULL: there is no model \"HULL\" (models: \"R100\", \"SEL21.IND1\", \"SEL22.IND2\")"},
            {"model select", 1, "", "model select: parameters missing. Usage: model select <model name>"},
        });
    ASSERT_FALSE(link.calls.empty());
    EXPECT_EQ(link.calls[0], "PushStatusText Selecting model...");
    EXPECT_EQ(State().GetActiveModelId(), hif_database::kSuperelements[1]);  // the failures changed nothing
}

TEST_F(HifDatabaseSelection, CaseAndResultNames)
{
    ASSERT_EQ(Run("model select SEL21.IND1", 0), "model select SEL21.IND1");
    RunCommandTable(
        session, link, journal,
        {
            {"result selectcase 1 12 1", 0, "result selectcase \"1\" \"12\" \"1: Time 1 s\"",
             "Run 1, Result case 12, 1: Time 1 s selected"},
            {"result selectcase 1 2 \"Time 2\"", 0, "result selectcase \"1\" \"12\" \"2: Time 2 s\"",
             "Run 1, Result case 12, 2: Time 2 s selected"},
            {"result selectcase 1 LC2 1", 1, "",
             "result selectcase: Error selecting 1 LC2 1: run \"1\" has no result case \"LC2\" (its cases: \"12\", \"25\")"},
            {"result selectcase 3 12 1", 1, "",
             "result selectcase: Error selecting 3 12 1: there is no run \"3\" (runs: \"1\", \"2\")"},
            {"result selectcase 1 12 \"Time 9\"", 1, "",
             "result selectcase: Error selecting 1 12 Time 9: result case \"12\" has no occurrence \"Time 9\" (its "
             "occurrences: \"1: Time 1 s\", \"2: Time 2 s\")"},
            {"result select node displ y", 0, "result select \"Nodes\" \"DISPLACEMENT\" \"Y\"",
             "Nodes DISPLACEMENT Y selected"},
            {"result select nodes displ rx-moment", 1, "",
             "result select: Error selecting nodes displ rx-moment: result \"DISPLACEMENT\" has no component "
             "\"rx-moment\" (the result case shown holds at Nodes: DISPLACEMENT \"ALL\", \"X\", \"Y\", \"Z\")"},
            {"result select node nothing x", 1, "",
             "result select: Error selecting node nothing x: there is no result \"nothing\" (the result case shown "
             "holds at Nodes: \"DISPLACEMENT\")"},
            {"result select nowhere displ x", 1, "",
             "result select: Error selecting nowhere displ x: there is no position \"nowhere\" (positions: "
             "\"Resultpoints\", \"Surface resultpoints\", \"Elements\", \"Nodes\", \"Element average\")"},
            {"result select element displ x", 1, "",
             "result select: Error selecting Elements DISPLACEMENT X: the result case shown holds no Elements "
             "DISPLACEMENT X for the model shown"},
            // Case 25 holds no y: the case is shown without a result.
            {"result selectcase 1 25 1", 0, "result selectcase \"1\" \"25\" \"1\"",
             "Run 1, Result case 25, 1 selected"},
            {"result select node displ x", 0, "result select \"Nodes\" \"DISPLACEMENT\" \"X\"",
             "Nodes DISPLACEMENT X selected"},
        });
    EXPECT_EQ(Record()->caseIndex, 1);

    // Reselecting runs "result select" with the shown result's names, as typed.
    ASSERT_TRUE(Record()->showResults);
    const int shown = Record()->resultKey;
    const std::string before = ReadFile(journal);
    link.infos.clear();
    manager->ReselectCurrentResult();
    EXPECT_EQ(ReadFile(journal).substr(before.size()), "result select \"Nodes\" \"DISPLACEMENT\" \"X\"\n");
    EXPECT_EQ(link.infos.empty() ? "" : link.infos.back(), "Nodes DISPLACEMENT X selected");
    EXPECT_EQ(Record()->resultKey, shown);
    Record()->showResults = false;  // nothing shown: nothing run
    manager->ReselectCurrentResult();
    EXPECT_EQ(ReadFile(journal).size(),
              before.size() + std::string("result select \"Nodes\" \"DISPLACEMENT\" \"X\"\n").size());
}

// Shells with results at their upper and lower surfaces: "surface result" names those, while
// "result" alone names the inner result points, the first position whose name holds the word.
class ShellDatabaseSelection : public HifDatabaseSelection
{
protected:
    ShellDatabaseSelection() { write = shell_database::Write; }
    int ShownPosition()
    {
        int caseId = 0, position = -1, attribute = 0, component = 0;
        if (Record()->resultKey != -1)
            UnpackResultKey(Record()->resultKey, &caseId, &position, &attribute, &component);
        return position;
    }
};

TEST_F(ShellDatabaseSelection, SurfaceResultNamesTheSurfacePoints)
{
    ASSERT_EQ(Run("model select SEL31.IND1", 0), "model select SEL31.IND1");
    struct Case
    {
        const char* line;
        const char* journalled;
        int position;
    };
    const Case cases[] = {
        {"result select \"surface result\" g-stress sigxx",
         "result select \"Surface resultpoints\" \"G-STRESS\" \"SIGXX\"", 1},
        {"result select \" Surface  RESULT \" g-stress sigyy",
         "result select \"Surface resultpoints\" \"G-STRESS\" \"SIGYY\"", 1},
        {"result select result g-stress sigxx", "result select \"Resultpoints\" \"G-STRESS\" \"SIGXX\"", 0},
        {"result select elem surface-loads normal",
         "result select \"Elements\" \"SURFACE-LOADS\" \"NORMAL-PRESSURE\"", 2},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.line, 0), c.journalled);
        EXPECT_EQ(ShownPosition(), c.position) << c.line;
    }
}

} // namespace
