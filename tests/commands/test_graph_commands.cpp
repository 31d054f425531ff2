// The graph commands run line by line on the headless link: the settings they store, their
// journal lines and messages, the refresh of the graph, and clearing the graph selection.
#include "access/YarroDatabaseManager.h"
#include "commands/PZOCommandSession.h"
#include "commands/PZODisplayState.h"
#include "commands/PZOGraphCommands.h"
#include "core/PZOAPIInstance.h"
#include "core/PZODisplayManager.h"
#include "core/PZOViewManager.h"
#include "access/YarroModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOFrame.h"
#include "display/PZOPart.h"
#include "display/PZOFrameSet.h"
#include "display/PZOSelection.h"
#include "support/TempEnvironment.h"
#include "support/YarroHeadlessLink.h"
#include "support/display_nodes.h"
#include "view/PZOView.h"

#include "commands/file_bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The viewport window's refresh: counts the calls and, as an axis does, picks a unit for an
// automatic one and writes it back.
class GraphLink : public YarroHeadlessLink
{
public:
    void ApplyGraphSettings(int position) override
    {
        ++refreshes;
        PZYarroGraphSettings& graph = manager->GetDisplayState().GetActiveRecord()->graph;
        if (position == 0 && graph.xUnitAuto)
            graph.xUnit = 20.0f;
    }
    void RemoveGraphItems(const PZIntArray& indices) override { removed += indices.GetCount(); }
    int refreshes = 0;
    int removed = 0;
};

class GraphCommandLines : public testing::Test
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
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new PZFrame);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        manager = std::make_unique<PZYarroDatabaseManager>();
        record = manager->GetDisplayState().GetActiveRecord();
        ASSERT_NE(record, nullptr);
        session.Bind();
        link.session = &session;
        link.manager = manager.get();
        link.view = view;
        link.mainWindow = true;
        link.messageWindow = true;
        journal = env.Root() + "/run.jnl";
        ASSERT_TRUE(session.StartJournal(journal.c_str()));
    }
    void TearDown() override
    {
        session.StopJournal();
        manager.reset();
        PZAPIExitTrovikAPI();
    }

    struct Row
    {
        const char* line;
        int result;
        const char* journal;   // "" none
        const char* message;   // null: not checked; "" none
    };
    void RunTable(const std::vector<Row>& rows)
    {
        for (const Row& row : rows)
        {
            const std::string before = ReadFile(journal);
            link.infos.clear();
            link.errors.clear();
            EXPECT_EQ(session.ExecuteCommandLine(row.line), row.result) << row.line;
            std::string added = ReadFile(journal).substr(before.size());
            if (!added.empty() && added.back() == '\n')
                added.pop_back();
            EXPECT_EQ(added, row.journal) << row.line;
            if (row.message)
            {
                std::string message = !link.errors.empty() ? link.errors.front().substr(0, link.errors.front().find('\n'))
                                      : !link.infos.empty() ? link.infos.back()
                                                            : std::string();
                EXPECT_EQ(message, row.message) << row.line;
            }
        }
    }

    TempEnvironment env;
    std::string journal;
    PZTrovikAPIInstance* instance = nullptr;
    PZView* view = nullptr;
    PZFrameSet* frameSet = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroViewAttributes* record = nullptr;
    GraphLink link;
    CommandSession session;
};

TEST_F(GraphCommandLines, FlagsToggleOrSetWithTheirJournalAndMessage)
{
    const bool legend = record->graph.legend;
    RunTable({
        {"graph legend", 0, "graph legend ", legend ? "Display of graph legend turned off." : nullptr},
        {"graph legend", 0, "graph legend ", nullptr},
    });
    EXPECT_EQ(record->graph.legend, legend);
    RunTable({
        {"graph legend off", 0, "graph legend off", "Display of graph legend turned off."},
        {"graph legend yes", 0, "graph legend on", "Display of graph legend turned on."},
        {"graph grid Off", 0, "graph grid off", "Drawing of grid lines turned off."},
        {"graph transparent on", 0, "graph transparent on", "Transparency of graph turned on."},
        {"graph stippled on", 0, "graph stippled on", "Drawing of stippled lines turned on."},
        {"graph minmax off", 0, "graph minmax off", "Drawing of minimum and maximum values on axes turned off."},
        {"graph itemlabels on", 0, "graph itemlabels on", "Display of item names on curves turned on."},
    });
    EXPECT_FALSE(record->graph.grid);
    EXPECT_TRUE(record->graph.transparent && record->graph.stippled && record->graph.itemLabels);
    EXPECT_FALSE(record->graph.minMax);
    EXPECT_EQ(link.refreshes, 9);
}

TEST_F(GraphCommandLines, ColourTitlesAndScaling)
{
    RunTable({
        {"graph color 10 20 30", 0, "graph color 10 20 30", "Background color of graph set to 10 20 30."},
        {"graph color 10 20 300", 1, "", nullptr},
        {"graph color 10 20", 1, "", nullptr},
        {"graph title \"Top deflection\"", 0, "graph title \"Top deflection\"", "Graph title set to \"Top deflection\"."},
        {"graph xtitle Time", 0, "graph xtitle \"Time\"", "X axis title set to \"Time\"."},
        {"graph ytitle", 0, "graph ytitle \"\"", nullptr},   // the parser reports the missing text
        {"graph xscale 0 100 auto", 0, "graph xscale 0 100 auto", "X scaling set."},
        {"graph yscale auto 2.5 0.5", 0, "graph yscale auto 2.5 0.5", "Y scaling set."},
        {"graph yscale 1 2", 1, "", ""},
    });
    EXPECT_EQ(record->graph.background.green, 20);
    EXPECT_EQ(~record->graph.title, std::string("Top deflection"));
    EXPECT_EQ(~record->graph.xTitle, std::string("Time"));
    EXPECT_TRUE(record->graph.yTitle.IsEmpty());
    EXPECT_EQ(record->graph.xMin, 0.0f);
    EXPECT_EQ(record->graph.xMax, 100.0f);
    EXPECT_FALSE(record->graph.xMinAuto || record->graph.xMaxAuto);
    EXPECT_TRUE(record->graph.xUnitAuto);
    EXPECT_EQ(record->graph.xUnit, 20.0f);   // written back by the refresh
    EXPECT_TRUE(record->graph.yMinAuto);
    EXPECT_EQ(record->graph.yMax, 2.5f);
    EXPECT_EQ(record->graph.yUnit, 0.5f);
}

TEST_F(GraphCommandLines, ShowPlacesHidesAndClearsTheSelection)
{
    PZSelectionManager* selection = frameSet->GetSelectionManager();
    ASSERT_NE(selection, nullptr);
    RunTable({
        {"graph show upperright", 0, "graph show upperright", "Graph drawn in upper right quadrant."},
        {"graph show none", 0, "graph show none", "Graph set invisible."},
    });
    EXPECT_FALSE(record->graph.show);
    RunTable({
        {"graph show entire", 0, "graph show entire", "Graph drawn in entire viewport."},
        {"graph show middle", 1, "", ""},
        {"graph show", 1, "", ""},
    });
    EXPECT_TRUE(record->graph.show);
    EXPECT_FALSE(record->graph.upperRight);
}

TEST_F(GraphCommandLines, ClearItemsByNumberAndAll)
{
    struct Case
    {
        const char* line;
        const char* journal;
        std::vector<int> left;   // node numbers of the items that stay
    };
    const Case cases[] = {
        {"graph clearitem 2", "graph clearitem 2", {101, 103, 104, 105}},
        {"graph clearitem 5 1 3", "graph clearitem 1 3 5", {102, 104}},   // a journal line of several
        {"graph clearitem 9", "graph clearitem ", {101, 102, 103, 104, 105}},
        {"graph clearitem 0", "graph clearitem ", {101, 102, 103, 104, 105}},
        {"graph clearitem 5 5 6", "graph clearitem 5", {101, 102, 103, 104}},
    };
    for (const Case& c : cases)
    {
        record->ClearGraphItems();
        for (int n = 101; n <= 105; ++n)
            record->AddGraphItem(n, 2, 1);
        RunTable({{c.line, 0, c.journal, "Selected items cleared."}});
        std::vector<int> left;
        for (int i = 0; i < record->GetNumGraphItems(); ++i)
            left.push_back(record->GetGraphItem(i)->number);
        EXPECT_EQ(left, c.left) << c.line;
    }
    RunTable({{"graph clearselection", 0, "graph clearselection ", "All selected items cleared."}});
    EXPECT_EQ(record->GetNumGraphItems(), 0);
}

// A flat 4 x 4 node grid (IDs 101 to 116, quads) as the display part of first-level model 2
// ("Deck"), a first-level model 3 ("Beams") without a part.
class GraphSelection : public GraphCommandLines
{
protected:
    void SetUp() override
    {
        GraphCommandLines::SetUp();
        const char* names[] = {"TOP", "Deck", "Beams"};
        for (int id : {1, 2, 3})
        {
            auto* model = new PZYarroModel();
            model->SetID(id);
            model->SetParentId(id == 1 ? 0 : 1);
            model->SetLevel(id == 1 ? 2 : 1);
            model->SetStoredName(names[id - 1]);
            ASSERT_TRUE(manager->AddModel(model));
        }
        ASSERT_TRUE(manager->RebuildModelIndex());

        PZDisplayNodes* display = new PZDisplayNodes();
        PZNodes* nodes = new PZNodes(true);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                nodes->AddNode(PZVector(float(i), float(j), 0.0f), 101 + 4 * j + i);
        display->SetNodes(nodes);
        PZPartIFS* faces = new PZPartIFS();
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
            {
                const int quad[4] = {4 * j + i, 4 * j + i + 1, 4 * j + i + 5, 4 * j + i + 4};
                ASSERT_TRUE(faces->AddGrowPolygon(quad, 4, -1));
            }
        display->SetConstantNormals(PZVector(0.0f, 0.0f, 1.0f), 9);
        dataPart = new PZDataFEMPart();
        dataPart->SetID(2);
        dataPart->AddRef();
        PZPart* part = new PZPart();
        part->SetDataPart(dataPart);
        part->SetDisplayNodes(display);
        part->SetPartIFS(faces);
        PZFrame* frame = frameSet->GetFrame(0);
        ASSERT_TRUE(frame->SetNumParts(1));
        frame->SetPart(0, part);
    }
    void TearDown() override
    {
        GraphCommandLines::TearDown();
        dataPart->Release();
    }
    std::vector<int> Items() const
    {
        std::vector<int> ids;
        for (int i = 0; i < record->GetNumGraphItems(); ++i)
            ids.push_back(record->GetGraphItem(i)->number);
        return ids;
    }
    PZDataFEMPart* dataPart = nullptr;
};

TEST_F(GraphSelection, ExpandAddsThePathThenTheNode)
{
    RunTable({
        {"graph selectnode deck 101", 0, "graph selectnode Deck 101", "Selected node 101 in \"Deck\"; 1 items added"},
        {"graph selectnode expand DECK 104", 0, "graph selectnode expand Deck 104",
         "Selected node 104 in \"Deck\"; 3 items added"},
        {"graph selectnode deck 104", 0, "graph selectnode Deck 104", "Selected node 104 in \"Deck\"; 1 items added"},
    });
    EXPECT_EQ(Items(), (std::vector<int>{101, 102, 103, 104}));
    RunTable({
        {"graph selectnode exclusive deck 116", 0, "graph selectnode exclusive Deck 116", nullptr},
        {"graph selectnode ship 1", 1, "", "graph selectnode: No first-level superelement with name \"ship\" was found."},
        {"graph selectnode beams 1", 1, "", "graph selectnode: Yarro internal error"},
    });
    EXPECT_EQ(Items(), (std::vector<int>{116}));
    EXPECT_EQ(record->GetGraphItem(0)->kind, 1);
}

TEST_F(GraphSelection, PickedItemFollowsTheSelectionType)
{
    PZPickItem pick;
    pick.m_part.id = 2;
    pick.m_node.id = 111;
    PZSelectionManager* selection = frameSet->GetSelectionManager();
    selection->SetItemType(2);   // polygons: not a graph item
    EXPECT_EQ(session.graph.SelectPickedItem(pick, false, false), 1);
    EXPECT_TRUE(Items().empty());
    selection->SetItemType(1);
    EXPECT_EQ(session.graph.SelectPickedItem(pick, false, false), 0);
    EXPECT_EQ(Items(), (std::vector<int>{111}));
}

TEST_F(GraphSelection, AnimationRefusesAndKindSwitchClears)
{
    RunTable({{"graph selectnode deck 106", 0, "graph selectnode Deck 106", nullptr}});
    frameSet->SetNumFrames(2);
    RunTable({{"graph selectnode deck 107", 1, "", "graph selectnode: Can't select items in an animation frame."}});
    EXPECT_EQ(Items(), (std::vector<int>{106}));
    frameSet->SetNumFrames(1);
    // Elements after nodes: the list is emptied first (the part has no elements to select).
    RunTable({{"graph selectbeam deck 1", 1, "", "graph selectbeam: Yarro internal error"}});
    EXPECT_TRUE(Items().empty());
}

}  // namespace
