// The set commands run line by line on the headless link over the grid generator's model opened
// as a results database: a read-only set read with the model (number 7) and sets the commands
// make. The link stands in for the viewport view (the set selection) and the database window
// (the set list, refilled from the library's sets).
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/data/PZODataResults.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "postprocessor/shell/HYView.h"
#include "API/view/PZOView.h"

#include "tools/pzf_grid_model.h"
#include "tests/postprocessor/commands/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The viewport view's set selection and the database window's set list.
class SetsLink : public YarroHeadlessLink
{
public:
    bool DisplaySets(int, const PZIntArray& setIds) override
    {
        PZYarroViewAttributes* record = manager->GetDisplayState().GetActiveRecord();
        PZFrameGenerator* generator = view->GetCurrentFrameSet()->GetFrameGenerator();
        record->setIndex = setIds.GetCount() == 1 ? setIds[0] : -1;
        PZIntArray visible;
        for (int i = 0; i < setIds.GetCount(); ++i)
            if (setIds[i] != -1)
                visible.AddGrow(setIds[i]);
        generator->SetVisibleSetIDs(visible);
        generator->SetSetMode(visible.GetCount() > 0 ? 1 : 0);
        RefreshSetList();
        return true;
    }
    void RefreshSetList() override { manager->GetDisplayState().FillElementSetList(); }
    // The models of the opened database, as the application finds them.
    PZDataFEMModel* GetDatabaseStateObject(int stateID, int modelID) override
    {
        return PZYarroApplicationServices::GetDatabaseStateObject(stateID, modelID);
    }
};

class SetCommandsTest : public testing::Test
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
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new HYView(1)), 0);
        views->SetActiveViewByID(1, false);
        view = views->GetViewByID(1);
        manager = std::make_unique<PZYarroDatabaseManager>();
        PZStringArray files;
        files.AddGrow(options.path.c_str());
        ASSERT_TRUE(manager->Open(files, 2));
        PZIntArray firstLevel;
        ASSERT_TRUE(manager->GetFirstLevelModels(1, &firstLevel));
        model = firstLevel[0];
        ASSERT_TRUE(manager->SelectModel(1));
        state = &manager->GetDisplayState();
        ASSERT_TRUE(state->ResetForModel(true));
        record = state->GetActiveRecord();
        ASSERT_NE(view->GetCurrentFrameSet(), nullptr);
        caseModel = manager->GetViewCaseModelId(view->GetCurrentFrameSet()->GetID());
        ASSERT_GT(caseModel, 0);

        // A set read with the model: number 7, elements 1 and 2.
        auto* fileSet = new PZYarroSet;
        fileSet->SetID(7);
        fileSet->SetKind(2);
        fileSet->SetName("Deck");
        fileSet->GetMembers().AddGrow(1);
        fileSet->GetMembers().AddGrow(2);
        ASSERT_TRUE(manager->GetModel(model)->AddElementSet(fileSet));
        manager->GetModel(model)->RegisterElementSets();
        manager->SetNextUserSetNumber(107);   // as the open computes it: the largest number + 100

        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        session.SetDatabaseManager(manager.get());
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        link.RefreshSetList();
        ASSERT_EQ(state->GetElementSetList().GetCount(), 1);
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        PZAPIExitTrovikAPI();
    }

    void RunTable(const std::vector<CommandRow>& rows) { RunCommandTable(session, link, journal, rows); }

    PZFrameGenerator* Generator() const { return view->GetCurrentFrameSet()->GetFrameGenerator(); }
    PZDataSetManager* Sets() const { return GetFirstDatabase()->GetSetManager(); }
    static PZDatabase* GetFirstDatabase() { return PZAPIGetInstance()->GetDataManager()->GetDatabase(0); }

    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    int model = 0;       // the first-level model that read set 7
    int caseModel = 0;   // the model behind the active case: new sets belong to it
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
    SetsLink link;
    CommandSession session;
};

}  // namespace

TEST_F(SetCommandsTest, NewSetIsCurrentAndShowsTheWholeModel)
{
    RunTable({{"set new", 0, "set new \"New set (107)\"", "New set \"New set (107)\" created"}});
    const int id = PackSetID(caseModel, 107);
    EXPECT_EQ(id, (caseModel << 16) | 107);
    ASSERT_NE(Sets()->GetSetByID(id), nullptr);
    EXPECT_EQ(record->setIndex, id);
    EXPECT_EQ(Generator()->GetSetMode(), 0);
    ASSERT_EQ(link.infos.size(), 3u);
    EXPECT_EQ(link.infos[0], "Set \"2: New set (107)\" set active.");
    EXPECT_EQ(link.infos[1], "Showing both the working set and its complement.");
    RunTable({
        {"set name \"Hull\" \"outer plates\"", 0, "set name \"Hull\" \"outer plates\"",
         "Name (and description) of current set changed."},
        {"set new", 0, "set new \"New set (108)\"", nullptr},
        {"set select hull \"new set (108)\"", 0, "set select \"HULL\" \"NEW SET (108)\" ", nullptr},
        {"set name X", 1, "", "set name: No current set; set operation not possible."},
        {"set select none", 0, "set select none", "No set is active."},
        {"set select nothing", 1, "", "set select: No such set."},
        {"set select hull", 0, "set select \"HULL\"", "Set \"2: Hull\" set active."},
        {"set show", 0, "set show workingset", "Showing the working set."},
        {"set show sideways", 0, "set show workingset", nullptr},
        {"set show Complement", 0, "set show complement", "Showing the complement of the working set."},
    });
    EXPECT_EQ(Generator()->GetSetMode(), 2);
    EXPECT_EQ(std::string(~state->GetElementSetList().Find(id)->description), "outer plates");
}

TEST_F(SetCommandsTest, ReadOnlySetsAndDeletion)
{
    const int fileSet = PackSetID(model, 7);
    ASSERT_NE(Sets()->GetSetByID(fileSet), nullptr);
    RunTable({
        {"set select deck", 0, "set select \"DECK\"", nullptr},
        {"set name Other", 1, "", "set name: Current set is read-only; set operation not possible."},
        {"set clear", 1, "", "set clear: Cannot clear read-only set."},
        {"set delete deck", 1, "", "set delete: Cannot delete read-only set."},
        {"set new Plates", 0, "set new \"Plates\"", nullptr},
        // Only an exact name deletes: "Plat" merely contained in "Plates" reaches no set.
        {"set delete Plat", 1, "", "set delete: No such set."},
        {"set clear", 0, "set clear ", "Set cleared."},
        {"set delete plates", 0, "set delete \"plates\"", "Set \"2: Plates\" deleted."},
    });
    EXPECT_EQ(record->setIndex, -1);   // the current set deleted: the whole model shown
    EXPECT_EQ(Generator()->GetSetMode(), 0);
    EXPECT_EQ(Sets()->GetSetByID(PackSetID(caseModel, 107)), nullptr);
    EXPECT_EQ(GetFirstDatabase()->GetMetaData()->m_apSetInfo.GetByID(PackSetID(caseModel, 107)), nullptr);
    EXPECT_EQ(Sets()->GetSetByID(fileSet)->GetNumItems(), 2);
}

TEST_F(SetCommandsTest, Preferences)
{
    const bool& mesh = view->GetCurrentFrameSet()->GetAttributes().m_showComplementMesh;
    RunTable({
        {"set showcomplementmesh", 0, "set showcomplementmesh 1", "Showing the complement mesh enabled"},
        {"set showcomplementmesh *", 0, "set showcomplementmesh 0", "Showing the complement mesh disabled"},
        {"set showcomplementmesh on", 0, "set showcomplementmesh 1", nullptr},
        {"set showcomplementmesh off", 0, "set showcomplementmesh 0", nullptr},
        {"set rubberbandselectionmode inside", 1, "", "set rubberbandselectionmode: the parameters \"inside\" are not accepted. Usage: set rubberbandselectionmode <outside|enclosedby> [touched]"},
        {"set rubberbandselectionmode Outside Touched", 0, "set rubberbandselectionmode outside touched",
         "Rubberband selection mode: outside touched"},
    });
    EXPECT_FALSE(mesh);
    EXPECT_EQ(state->rubberbandMode, 3);
    RunTable({{"set rubberbandselectionmode enclosedby", 0, "set rubberbandselectionmode enclosedby", nullptr}});
    EXPECT_EQ(state->rubberbandMode, 0);
}

// A session's journal replayed in a fresh session gives the same sets and names.
TEST_F(SetCommandsTest, JournalReplay)
{
    RunTable({
        {"set new", 0, "set new \"New set (107)\"", nullptr},
        {"set name Keel", 0, "set name \"Keel\"", nullptr},
        {"set new", 0, "set new \"New set (108)\"", nullptr},
        {"set delete \"2: Keel\"", 0, "set delete \"2: Keel\"", nullptr},
    });
    session.StopJournal();
    const std::string lines = ReadFile(journal);
    Sets()->RemoveSets(nullptr);
    GetFirstDatabase()->GetMetaData()->m_apSetInfo.SetSize(0);
    manager->GetModel(model)->RegisterElementSets();
    manager->SetNextUserSetNumber(107);
    link.RefreshSetList();
    size_t start = 0;
    while (start < lines.size())
    {
        const size_t end = lines.find('\n', start);
        const std::string line = lines.substr(start, end - start);
        if (!line.empty() && line[0] != '#')
        {
            EXPECT_EQ(session.ExecuteCommandLine(line.c_str()), 0) << line;
        }
        start = end == std::string::npos ? lines.size() : end + 1;
    }
    EXPECT_EQ(Sets()->GetNumSets(), 2);
    EXPECT_EQ(Sets()->GetSetByID(PackSetID(caseModel, 107)), nullptr);
    ASSERT_NE(Sets()->GetSetByID(PackSetID(caseModel, 108)), nullptr);
    EXPECT_EQ(record->setIndex, PackSetID(caseModel, 108));
}

TEST_F(SetCommandsTest, ElementAndExistingSetOperations)
{
    const std::string name = ~manager->GetModel(model)->GetName();
    const std::string top = ~manager->GetModel(caseModel)->GetName();
    auto line = [](const std::string& head, const std::string& rest) { return head + rest; };
    const std::string add = line("set addelements \"" + name + "\"", " 1-3 7 99");
    const std::string picked = line("set addelement \"" + top + " hull\"", " 1");
    const std::string pickedOk = line("set subtractelement \"" + name + "\"", " 2");
    RunTable({
        {"set select deck", 0, "set select \"DECK\"", nullptr},
        {add.c_str(), 1, "", "set addelements: Current set is read-only; set operation not possible."},
        {"set new Plates", 0, "set new \"Plates\"", nullptr},
    });
    PZDataSet* plates = Sets()->GetSetByID(PackSetID(caseModel, 107));
    ASSERT_NE(plates, nullptr);
    const std::string journalAdd = "set addelements \"" + name + "\" 1-3 7 99";
    const std::string journalPicked = "set subtractelement \"" + name + "\" 2";
    const std::string range = "set addelements \"" + name + "\" 5-3";
    RunTable({
        {add.c_str(), 0, journalAdd.c_str(), "Set \"2: Plates\" updated."},
        {range.c_str(), 0, range.c_str(), "Set \"2: Plates\" updated."},
        {picked.c_str(), 1, "", "set addelement: Element IDs must be specified in relation to a 1st level model."},
    });
    EXPECT_EQ(plates->GetNumItems(), 4);   // 1, 2, 3 and 7; 99 is no element of the grid
    EXPECT_EQ(Generator()->GetSetMode(), 1);
    Generator()->SetSetMode(2);
    RunTable({{pickedOk.c_str(), 0, journalPicked.c_str(), nullptr}});
    EXPECT_EQ(plates->GetNumItems(), 3);
    EXPECT_EQ(Generator()->GetSetMode(), 2);   // a picked element keeps the set mode shown
    RunTable({
        {"set intersectexisting deck", 0, "set intersectexisting \"deck\"", nullptr},
        {"set subtractexisting nothing", 1, "", "set subtractexisting: Yarro internal error"},
    });
    ASSERT_EQ(plates->GetNumItems(), 1);   // 1 and 2 in deck, 2 taken out before
    EXPECT_EQ(plates->GetItem(0)->itemIndex, 0);
    // Subtracting an empty set leaves the set; intersecting with one empties it.
    RunTable({
        {"set new Empty", 0, "set new \"Empty\"", nullptr},
        {"set select plates", 0, "set select \"PLATES\"", nullptr},
        {"set subtractexisting empty", 0, "set subtractexisting \"empty\"", nullptr},
    });
    EXPECT_EQ(plates->GetNumItems(), 1);
    RunTable({{"set intersectexisting empty", 0, "set intersectexisting \"empty\"", nullptr}});
    EXPECT_EQ(plates->GetNumItems(), 0);
}

namespace {

// The element indices of a set, ascending.
std::vector<int> Members(const PZDataSet& set)
{
    std::vector<int> out;
    for (int i = 0; i < set.GetNumItems(); ++i)
        out.push_back(set.GetItem(i)->itemIndex);
    return out;
}

// One plane of the plane text as the journal writes it.
std::string PlaneLine(const char* plane) { return std::string(" \\\n\t") + plane; }

}  // namespace

// The grid is 2 x 2 x 2 hexahedra of the unit cube, element i + 2j + 4k at column i: the
// elements of column 0 lie in x <= 0.5, those of column 1 in x >= 0.5.
TEST_F(SetCommandsTest, RegionOperationsFollowTheRubberbandMode)
{
    RunTable({{"set new Box", 0, "set new \"Box\"", nullptr}});
    PZDataSet* box = Sets()->GetSetByID(PackSetID(caseModel, 107));
    ASSERT_NE(box, nullptr);
    const std::vector<int> column0 = {0, 2, 4, 6}, column1 = {1, 3, 5, 7}, all = {0, 1, 2, 3, 4, 5, 6, 7};
    const struct
    {
        const char* mode;
        std::vector<int> members;
    } modes[] = {
        {"enclosedby", column0},         // nodes on the face x = 0.5 count as inside
        {"enclosedby touched", all},     // one node inside is enough
        {"outside", column1},            // at least one node outside
        {"outside touched", {}},         // every node outside
    };
    for (const auto& m : modes)
    {
        const std::string mode = std::string("set rubberbandselectionmode ") + m.mode;
        RunTable({
            {mode.c_str(), 0, mode.c_str(), nullptr},
            {"set clear", 0, "set clear ", nullptr},
            {"set addbycoordinates 0 0.5 0 1 0 1", 0, "set addbycoordinates 0 0.5 0 1 0 1", "Set \"2: Box\" updated."},
        });
        EXPECT_EQ(Members(*box), m.members) << m.mode;
    }
    // A polygon of one triangle region (the half x < 0.75, five planes keeping everything) and
    // one edge whose plane x = 0.5 touches every element: enclosed, the edge takes them all away;
    // touched, the edge is not used and the journal has no edge planes.
    const char* keepAll = "0 0 0 1 1 0 0";
    std::string polygon = "set addbypolypartitioners 1 1 1 0 0 -0.75 0 0 1";
    for (int i = 0; i < 5; ++i)
        polygon += std::string(" ") + keepAll;
    polygon += std::string(" 1 0 0 -0.5 0 1 0 ") + keepAll + " " + keepAll;
    std::string touchedJournal = "set addbypolypartitioners 1 0" + PlaneLine("1 0 0 -0.75 0 0 1");
    for (int i = 0; i < 5; ++i)
        touchedJournal += PlaneLine(keepAll);
    RunTable({
        {"set rubberbandselectionmode enclosedby", 0, "set rubberbandselectionmode enclosedby", nullptr},
        {"set clear", 0, "set clear ", nullptr},
        {polygon.c_str(), 0, nullptr, nullptr},
    });
    EXPECT_EQ(Members(*box), std::vector<int>{});
    RunTable({
        {"set rubberbandselectionmode enclosedby touched", 0, "set rubberbandselectionmode enclosedby touched", nullptr},
        {polygon.c_str(), 0, touchedJournal.c_str(), "Set \"2: Box\" updated."},
    });
    EXPECT_EQ(Members(*box), column0);
    RunTable({
        {"set rubberbandselectionmode outside touched", 0, "set rubberbandselectionmode outside touched", nullptr},
        {"set clear", 0, "set clear ", nullptr},
        {polygon.c_str(), 0, nullptr, nullptr},
    });
    EXPECT_EQ(Members(*box), column1);
    // Planes carry their own keep flags: the back side of x = 0.75 holds column 0.
    const std::string planesJournal = "set addbyplanes 1" + PlaneLine("1 0 0 -0.75 0 0 1");
    RunTable({
        {"set rubberbandselectionmode enclosedby", 0, "set rubberbandselectionmode enclosedby", nullptr},
        {"set clear", 0, "set clear ", nullptr},
        {"set addbyplanes 1 1 0 0 -0.75 0 0 1", 0, planesJournal.c_str(), "Set \"2: Box\" updated."},
        {"set addbyplanes 1 1 0 0 -0.75 0 0 2", 1, "", "set addbyplanes: the parameters \"1 1 0 0 -0.75 0 0 2\" are not accepted. Usage: set addbyplanes <planes>"},
        {"set addbycoordinates 1 0 0 1 0 1", 1, "", "set addbycoordinates: Invalid coordinate range."},
        {"set addbycoordinates 0 1 0 1 0", 1, "", "set addbycoordinates: parameter 6 missing: expected a number. Usage: set addbycoordinates <xmin> <xmax> <ymin> <ymax> <zmin> <zmax>"},
    });
    EXPECT_EQ(Members(*box), column0);
}

TEST_F(SetCommandsTest, ValueModelAndPropertyOperations)
{
    const std::string top = ~manager->GetModel(caseModel)->GetName();
    const std::string addModel = "set addmodel \"" + top + "\"";
    RunTable({
        {"set new Values", 0, "set new \"Values\"", nullptr},
        {"set addbyshellthickness 0.02 0.01", 1, "", "set addbyshellthickness: Illegal range."},
        {addModel.c_str(), 0, addModel.c_str(), "Set \"2: Values\" updated."},
        {"set addmodel nowhere", 1, "", "set addmodel: Invalid model name"},
    });
    PZDataSet* values = Sets()->GetSetByID(PackSetID(caseModel, 107));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetNumItems(), 8);
    // The shown result: one value per element, 10 e - 20 (element 3 holds 10, element 1 -10).
    auto showValues = [&] {
        const PZFrame* frame = view->GetCurrentFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_GT(frame->GetNumParts(), 0);
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(MAP_ELEMENT);
        for (int e = 0; e < 8; ++e)
            data->AddResult(float(10 * e - 20));
        auto* shown = new PZPartScalarResult;
        shown->SetDataResult(data);
        frame->GetPart(0)->SetScalarResult(shown);
    };
    // Every change of the set regenerates the display model, which drops the result put in.
    RunTable({{"set clear", 0, "set clear ", nullptr}});
    showValues();
    RunTable({{"set addbyresultvalues Above 10", 0, "set addbyresultvalues above 10", nullptr}});
    EXPECT_EQ(Members(*values), (std::vector<int>{3, 4, 5, 6, 7}));
    showValues();
    RunTable({{"set addbyresultvalues below -5", 0, "set addbyresultvalues below -5", nullptr}});
    EXPECT_EQ(Members(*values), (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    showValues();
    RunTable({{"set intersectbyresultvalues 0 30", 0, "set intersectbyresultvalues 0 30", nullptr}});
    EXPECT_EQ(Members(*values), (std::vector<int>{3, 4, 5}));
    // Shell thickness: element-node values 0.01 e of the part's model in the frame's state; a
    // range takes an element when one of its values lies in it, both ends included.
    const PZPart* part = view->GetCurrentFrame()->GetPart(0);
    PZDataFEMModel* fem = GetDatabaseStateObject(part->GetPartKey().stateID, part->GetPartKey().femModelID);
    ASSERT_NE(fem, nullptr);
    auto* thickness = new PZDataScalarResult;
    thickness->SetKey(kYarroShellThicknessResultId, -1);
    auto* perNode = new PZDataPartScalarResult;
    perNode->SetMapping(MAP_ELEMENT_NODE);
    for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 8; ++k)
            perNode->AddResult(k == 0 ? 0.01f * float(e) : PZ_UNDEFINED_FLOAT);
    thickness->SetPartResult(part->GetDataPart()->GetIndex(), perNode);
    ASSERT_GE(fem->AddScalarResult(thickness), 0);
    RunTable({
        {"set clear", 0, "set clear ", nullptr},
        {"set addbyshellthickness 0.02 0.04", 0, "set addbyshellthickness 0.02 0.04", nullptr},
    });
    EXPECT_EQ(Members(*values), (std::vector<int>{2, 3, 4}));
    // Element properties: every element of the grid has one type; a list naming no type adds
    // nothing, the whole range every element.
    RunTable({
        {"set clear", 0, "set clear ", nullptr},
        {"set addelementtypes 5000 5002", 0, "set addelementtypes 5000 5002", nullptr},
    });
    EXPECT_EQ(values->GetNumItems(), 0);
    RunTable({{"set addelementtypes 0-2000 5", 0, "set addelementtypes 0-2000", nullptr}});
    EXPECT_EQ(values->GetNumItems(), 8);
}

TEST_F(SetCommandsTest, ShownElementsAndPickedSets)
{
    RunTable({
        {"set select deck", 0, "set select \"DECK\"", nullptr},
        {"set addvisibleelements deck", 1, "",
         "set addvisibleelements: Current set is read-only; set operation not possible."},
        {"set new Plates", 0, "set new \"Plates\"", nullptr},
        {"set new Other", 0, "set new \"Other\"", nullptr},
        // Only an exact name is filled, never a set whose name merely contains the text.
        {"set addvisibleelements Plat", 1, "", "set addvisibleelements: No such set."},
        {"set select deck", 0, "set select \"DECK\"", nullptr},
        {"set addvisibleelements plates", 0, "set addvisibleelements \"plates\"", "Set \"2: Plates\" set active."},
    });
    const int platesId = PackSetID(caseModel, 107);
    PZDataSet* plates = Sets()->GetSetByID(platesId);
    ASSERT_NE(plates, nullptr);
    EXPECT_EQ(plates->GetNumItems(), Sets()->GetSetByID(PackSetID(model, 7))->GetNumItems());
    EXPECT_EQ(record->setIndex, platesId);
    EXPECT_NE(std::find(link.infos.begin(), link.infos.end(), "Set \"2: Plates\" updated."), link.infos.end());
    EXPECT_NE(std::find(link.infos.begin(), link.infos.end(), "Set 'plates' updated."), link.infos.end());

    // The existing-set picker: one command per set, stopping at a missing one.
    RunTable({{"set select other", 0, "set select \"OTHER\"", nullptr}});
    const std::string before = ReadFile(journal);
    PZIntArray picked;
    picked.AddGrow(platesId);
    picked.AddGrow(PackSetID(caseModel, 999));
    picked.AddGrow(PackSetID(model, 7));
    EXPECT_EQ(session.set.CombineExistingList(SetCommands::kAdd, picked), 1);
    EXPECT_EQ(ReadFile(journal).substr(before.size()), "set addexisting \"2: Plates\"\n");
    picked.SetCount(0);
    picked.AddGrow(platesId);
    picked.AddGrow(platesId);
    picked.AddGrow(PackSetID(model, 7));
    EXPECT_EQ(session.set.CombineExistingList(SetCommands::kAdd, picked), 0);
    EXPECT_EQ(ReadFile(journal).substr(before.size()),
              "set addexisting \"2: Plates\"\n"
              "set addexisting \"2: Plates\"\nset addexisting \"2: Plates\"\nset addexisting \"1: Deck\"\n");
}

// Operations journalled in one session and replayed from the journal in a fresh one give the
// same memberships.
TEST_F(SetCommandsTest, OperationJournalReplay)
{
    const std::string name = ~manager->GetModel(model)->GetName();
    const std::string add = "set addelements \"" + name + "\" 1-3 8";
    RunTable({
        {"set new", 0, "set new \"New set (107)\"", nullptr},
        {"set addbycoordinates 0 1 0 0.5 0 1", 0, nullptr, nullptr},
        {"set subtractbyplanes 1 1 0 0 -0.75 0 0 1", 0, nullptr, nullptr},
        {"set new", 0, "set new \"New set (108)\"", nullptr},
        {add.c_str(), 0, nullptr, nullptr},
        {"set rubberbandselectionmode outside", 0, nullptr, nullptr},
        {"set intersectbycoordinates 0 0.5 0 1 0 1", 0, nullptr, nullptr},
    });
    const std::vector<int> first = Members(*Sets()->GetSetByID(PackSetID(caseModel, 107)));
    const std::vector<int> second = Members(*Sets()->GetSetByID(PackSetID(caseModel, 108)));
    EXPECT_EQ(first, (std::vector<int>{1, 5}));
    session.StopJournal();
    const std::string replay = env.Root() + "/replay.jnl";
    {
        std::string text = ReadFile(journal);
        FILE* out = std::fopen(replay.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    Sets()->RemoveSets(nullptr);
    GetFirstDatabase()->GetMetaData()->m_apSetInfo.SetSize(0);
    manager->GetModel(model)->RegisterElementSets();
    manager->SetNextUserSetNumber(107);
    state->rubberbandMode = 0;
    link.RefreshSetList();
    EXPECT_EQ(session.RunCommandFile(replay.c_str(), 1), 0);
    ASSERT_NE(Sets()->GetSetByID(PackSetID(caseModel, 107)), nullptr);
    ASSERT_NE(Sets()->GetSetByID(PackSetID(caseModel, 108)), nullptr);
    EXPECT_EQ(Members(*Sets()->GetSetByID(PackSetID(caseModel, 107))), first);
    EXPECT_EQ(Members(*Sets()->GetSetByID(PackSetID(caseModel, 108))), second);
}
