// The graph commands run line by line on the headless link: the settings they store, their
// journal lines and messages, the refresh of the graph, and clearing the graph selection.
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/commands/GraphCommands.h"
#include "postprocessor/commands/ResultNames.h"
#include "postprocessor/access/ResultKeys.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOPlot.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/GraphCommandsCurves.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/database/ResultCaseList.h"
#include "tests/support/CommandSessionFixture.h"
#include "tests/support/CommandTable.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/YarroHeadlessLink.h"
#include "tests/support/display_nodes.h"
#include "API/view/PZOView.h"

#include "tests/postprocessor/commands/file_bytes.h"
#include "tests/postprocessor/commands/plot_file_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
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
    PZPlot* GetViewportPlot(int position) override { return position == 0 ? plot : nullptr; }
    void ClearOccurrenceNodes(int) override { occurrenceNodes.clear(); }
    void AddOccurrenceNode(int, const PZYarroGraphItem& item) override { occurrenceNodes.push_back(item.number); }
    int refreshes = 0;
    int removed = 0;
    PZPlot* plot = nullptr;
    std::vector<int> occurrenceNodes;
};

class GraphCommandLines : public CommandSessionFixture<GraphLink>
{
protected:
    void SetUpScene() override
    {
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new PZFrame);
        ASSERT_GE(view->AddFrameSet(frameSet), 0);
        record = manager->GetDisplayState().GetActiveRecord();
        ASSERT_NE(record, nullptr);
    }

    PZFrameSet* frameSet = nullptr;
    PZYarroViewAttributes* record = nullptr;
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
        {"graph yscale 1 2", 1, "", "graph yscale: the parameters \"1 2\" are not accepted. Usage: graph yscale <min> <max>"},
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
        {"graph show middle", 1, "", "graph show: the parameters \"middle\" are not accepted. Usage: graph show upperright|entire|none"},
        {"graph show", 1, "", "graph show: parameters missing. Usage: graph show upperright|entire|none"},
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
        // The frame set shows the top model as its view case.
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(1, 0));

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
    // An element the part lacks (it has none) is told before the kind switch empties the list.
    RunTable({{"graph selectbeam deck 1", 1, "", "graph selectbeam: The model \"Deck\" has no element 1."}});
    EXPECT_EQ(Items(), (std::vector<int>{106}));
    // A node the part lacks likewise: nothing is added, to be dropped later.
    RunTable(
        {{"graph selectnode deck 2147483647", 1, "", "graph selectnode: The model \"Deck\" has no node 2147483647."}});
    EXPECT_EQ(Items(), (std::vector<int>{106}));
}

// The curves: the deck grid's data part gets its nodes, a first-level model 4 ("Frame") holds
// beams 11 (nodes 2, 1), 12 (2, 3) and 13 (4, 5) on nodes 1 to 5, model 2 three result cases
// (plain, complex at 5 Hz, at time 0.25 s), and the viewport shows a plot.
class GraphCurves : public GraphSelection
{
protected:
    void SetUp() override
    {
        GraphSelection::SetUp();
        PZNodes* deckNodes = new PZNodes(true);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                deckNodes->AddNode(PZVector(float(i), float(j), 0.0f), 101 + 4 * j + i);
        dataPart->SetNodes(deckNodes);

        auto* frameModel = new PZYarroModel();
        frameModel->SetID(4);
        frameModel->SetParentId(1);
        frameModel->SetLevel(1);
        frameModel->SetStoredName("Frame");
        ASSERT_TRUE(manager->AddModel(frameModel));
        ASSERT_TRUE(manager->RebuildModelIndex());
        PZNodes* beamNodes = new PZNodes(true);
        const PZVector positions[] = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 2, 0}, {3, 4, 0}};
        for (int n = 0; n < 5; ++n)
            beamNodes->AddNode(positions[n], n + 1);
        auto* beams = new PZDataFEMElements();
        ASSERT_TRUE(beams->Allocate(3, 6, true, true, false, 0, true));
        const int connects[3][2] = {{1, 0}, {1, 2}, {3, 4}};   // node indices of A, B, C
        for (int e = 0; e < 3; ++e)
        {
            beams->SetElementTypeRaw(e, PZElementType(0));
            beams->SetElementNodeStart(e, 2 * e);
            beams->GetConnects()[2 * e] = connects[e][0];
            beams->GetConnects()[2 * e + 1] = connects[e][1];
            (*beams->GetUserIDs())[e] = 11 + e;
        }
        beamPart = new PZDataFEMPart();
        beamPart->SetID(4);
        beamPart->AddRef();
        beamPart->SetNodes(beamNodes);
        beamPart->SetElements(beams);
        PZPart* part = new PZPart();
        part->SetDataPart(beamPart);
        PZFrame* frame = frameSet->GetFrame(0);
        ASSERT_TRUE(frame->SetNumParts(2));
        frame->SetPart(1, part);

        for (int id : {1, 2, 3})
        {
            auto* resultCase = new PZYarroResultCase();
            resultCase->SetID(id);
            resultCase->SetRunNumber(1);
            resultCase->SetCaseNumber(id);
            resultCase->SetLabel(PZString::FromFormat("LC%d", id));
            if (id == 2)
            {
                resultCase->SetComplex(true);
                resultCase->SetReferenceValue(2.0f * 3.1415927f * 5.0f);
            }
            if (id == 3)
            {
                ASSERT_TRUE(resultCase->AddReferenceLevel(2, 1, 0.25f));
            }
            manager->GetModel(2)->AddResultCase(resultCase);
        }
        ASSERT_TRUE(manager->GetDisplayState().GetResultCaseList().Fill(manager.get(), 1));

        plot = new PZPlot();
        plot->AddRef();
        ASSERT_GE(view->AddPlot(plot), 0);
        link.plot = plot;
    }
    void TearDown() override
    {
        plot->Release();
        GraphSelection::TearDown();
        beamPart->Release();
    }
    std::vector<float> Xs(int curve) const
    {
        const PZPlotCurve* c = plot->GetCurve(curve);
        return std::vector<float>(c->GetXValues().GetData(), c->GetXValues().GetData() + c->GetNumPoints());
    }
    static PZPlotCurve* NewCurve(const char* name, std::vector<std::pair<float, float>> points)
    {
        auto* curve = new PZPlotCurve();
        curve->SetName(name);
        for (const auto& [x, y] : points)
            curve->AddPoint(x, y);
        return curve;
    }
    PZDataFEMPart* beamPart = nullptr;
    PZPlot* plot = nullptr;
};

TEST_F(GraphCurves, NodeGraphRunsAlongTheSelectedNodes)
{
    RunTable({{"graph nodes Path 1 LC1 1 node disp x", 1, "", "graph nodes: No nodes are selected."}});
    for (int id : {101, 102, 104})
        record->AddGraphItem(id, 2, 1);
    record->AddGraphItem(7, 3, 1);   // a model without a part in the frame: no point
    record->graph.itemLabels = true;
    RunTable({
        {"graph nodes Path 1 LC1 1 node disp x", 0,
         "graph nodes \"Path\" \"1\" \"LC1\" \"1\" \"Nodes\" \"DISPLACEMENT\" \"X\"", "Curve drawn."},
    });
    ASSERT_EQ(plot->GetNumCurves(), 1);
    const PZPlotCurve* curve = plot->GetCurve(0);
    EXPECT_EQ(Xs(0), (std::vector<float>{0.0f, 1.0f, 3.0f}));
    ASSERT_EQ(curve->GetPointLabels().GetCount(), 3);
    EXPECT_EQ(~curve->GetPointLabels()[2], std::string("Nd 104"));
    EXPECT_EQ(curve->GetYValues()[0], 3.4028235e38f);   // no values in the database
    EXPECT_TRUE(curve->GetShowPointLabels());
    EXPECT_EQ(~record->graph.xTitle, std::string("Path length"));
    EXPECT_EQ(~record->graph.title, std::string("Graph through nodes"));
    EXPECT_FALSE(record->graph.referenceLines);
    EXPECT_EQ(view->GetNumPlots(), 1);   // attached again

    RunTable({
        {"graph nodes add \"Second one\" 1 LC1 1 node disp x", 0,
         "graph nodes add \"Second one\" \"1\" \"LC1\" \"1\" \"Nodes\" \"DISPLACEMENT\" \"X\"", "Curve drawn."},
    });
    ASSERT_EQ(plot->GetNumCurves(), 2);
    EXPECT_EQ(plot->GetCurve(1)->GetColor(), GraphCurveColors[1]);
    RunTable({
        {"graph nodes Path 1 LC1 1 node disp x", 0, "graph nodes \"Path\" \"1\" \"LC1\" \"1\" \"Nodes\" \"DISPLACEMENT\" \"X\"", nullptr},
        {"graph nodes Path 1 LC9 1 node disp x", 1, "", "graph nodes: Unknown result case specified."},
        {"graph nodes Path 1 LC1 1 nowhere disp x", 1, "", "graph nodes: Unknown result position specified."},
        {"graph nodes Path 1 LC1 1 node speed x", 1, "", "graph nodes: Unknown attribute specified."},
        {"graph nodes Path 1 LC1 1 node disp q", 1, "", "graph nodes: Unknown component specified."},
    });
    EXPECT_EQ(plot->GetNumCurves(), 1);
}

TEST_F(GraphCurves, BeamSegmentsChainInSelectionOrder)
{
    struct Case
    {
        std::vector<std::vector<int>> segments;       // node indices of each selected beam
        std::vector<std::vector<int>> chains;         // first and last node of each chained segment
    };
    const Case cases[] = {
        {{{2, 1}, {2, 3}, {4, 5}}, {{1, 2, 2, 3}, {4, 5}}},
        {{{1, 2}, {3, 2}}, {{1, 2, 2, 3}}},
        {{{1, 2}, {5, 6}}, {{1, 2}, {5, 6}}},
        {{{1, 7, 2}, {2, 3}}, {{1, 2, 2, 3}}},
    };
    for (const Case& c : cases)
    {
        std::vector<BeamGraphChain> chains;
        for (const std::vector<int>& nodes : c.segments)
        {
            BeamGraphSegment segment;
            segment.nodeCount = int(nodes.size());
            std::copy(nodes.begin(), nodes.end(), segment.nodes);
            GraphCommands::ChainBeamSegment(segment, chains);
        }
        std::vector<std::vector<int>> ends;
        for (const BeamGraphChain& chain : chains)
        {
            ends.emplace_back();
            for (const BeamGraphSegment& segment : chain)
                ends.back().insert(ends.back().end(), {segment.First(), segment.Last()});
        }
        EXPECT_EQ(ends, c.chains) << c.segments.size();
    }

    // Lengths along stored coordinates, whichever way a segment is walked.
    BeamGraphChain chain(2);
    chain[0].nodeCount = chain[1].nodeCount = 2;
    chain[0].coordinates[1] = PZVector(1, 0, 0);
    chain[1].coordinates[0] = PZVector(1, 0, 0);
    chain[1].coordinates[1] = PZVector(3, 0, 0);
    chain[1].Reverse();
    EXPECT_TRUE(chain[1].reversed);
    EXPECT_EQ(GraphCommands::GetChainPathLength(&chain, 0, 0), 0.0f);
    EXPECT_EQ(GraphCommands::GetChainPathLength(&chain, 1, 0), 1.0f);
    EXPECT_EQ(GraphCommands::GetChainPathLength(&chain, 1, 1), 3.0f);
    EXPECT_EQ(GraphCommands::GetChainPathLength(nullptr, 1, 1), 0.0f);
    EXPECT_EQ(GraphCommands::GetChainPathLength(&chain, -1, 1), 0.0f);
}

TEST_F(GraphCurves, BeamGraphMakesOneCurvePerChain)
{
    for (int id : {11, 12, 13})
        record->AddGraphItem(id, 4, 4);
    // The beam graph reads the beams' forces; another attribute is refused before the graph
    // is touched.
    RunTable({{"graph beams Along 1 LC1 1 node disp x", 1, "",
               "graph beams: A graph along beams draws beam forces (G-FORCE) only, not DISPLACEMENT"},
              {"graph beams Along 1 LC1 1 element g-force nxx", 0,
               "graph beams \"Along\" \"1\" \"LC1\" \"1\" \"Elements\" \"G-FORCE\" \"NXX\"", "Curve drawn."}});
    ASSERT_EQ(plot->GetNumCurves(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(~plot->GetCurve(i)->GetName(), std::string("Along"));
        EXPECT_EQ(plot->GetCurve(i)->GetMarker().type, i + 1);
    }
    EXPECT_EQ(~record->graph.title, std::string("Graph along beams"));
    // An empty selection draws nothing and is no error.
    record->ClearGraphItems();
    RunTable({{"graph beams Along 1 LC1 1 element g-force nxx", 0,
               "graph beams \"Along\" \"1\" \"LC1\" \"1\" \"Elements\" \"G-FORCE\" \"NXX\"", "Curve drawn."}});
    EXPECT_EQ(plot->GetNumCurves(), 0);
}

TEST_F(GraphCurves, OccurrenceGraphTakesFrequencyTimeOrStep)
{
    int position = FindPositionIndex(PZString("node")), attribute = FindAttributeIndex(manager.get(), PZString("disp"));
    const int key = PackResultKey(1, position, attribute, FindComponentIndex(manager.get(), PZString("x"), attribute));
    PZIntArray none;
    EXPECT_EQ(session.graph.CreateOccurrenceGraph(PZString("Occ"), key, none, false), 1);
    record->AddGraphItem(13, 4, 4);
    PZIntArray one;
    one.AddGrow(1);
    link.errors.clear();
    EXPECT_EQ(session.graph.CreateOccurrenceGraph(PZString("Occ"), key, one, false), 1);
    ASSERT_FALSE(link.errors.empty());
    EXPECT_EQ(link.errors.front().substr(0, link.errors.front().find('\n')), "graph occurrences: No node selected.");

    record->ClearGraphItems();
    record->AddGraphItem(106, 2, 1);
    struct Case
    {
        std::vector<int> cases;
        std::vector<float> x;
        const char* title;
    };
    const Case cases[] = {
        {{1, 1}, {0.0f, 1.0f}, "Step"},
        {{2}, {5.0f}, "Frequency (Hz)"},
        {{3}, {0.25f}, "Time (s)"},
        {{2, 1}, {5.0f, 1.0f}, "Step"},   // the last occurrence names the axis
    };
    for (const Case& c : cases)
    {
        PZIntArray ids;
        for (int id : c.cases)
            ids.AddGrow(id);
        EXPECT_EQ(session.graph.CreateOccurrenceGraph(PZString("Occ"), key, ids, false), 0);
        ASSERT_EQ(plot->GetNumCurves(), 1);
        const std::vector<float> x = Xs(0);
        ASSERT_EQ(x.size(), c.x.size());
        for (size_t k = 0; k < x.size(); ++k)
        {
            EXPECT_NEAR(x[k], c.x[k], 1e-5f) << c.title;
        }
        EXPECT_EQ(~record->graph.xTitle, std::string(c.title));
    }
    EXPECT_TRUE(record->graph.referenceLines);
    EXPECT_EQ(link.occurrenceNodes, (std::vector<int>{106}));

    RunTable({
        {"graph occurrences add Occ node disp x 1 LC1 1", 0,
         "graph occurrences add \"Occ\"  \\\n\t\"Nodes\" \"DISPLACEMENT\" \"X\"  \\\n\t\"1\" \"LC1\" \"1\"",
         "Curve drawn."},
        {"graph occurrences Occ node disp x 1 LC1", 1, "",
         "graph occurrences: the parameters \"Occ node disp x 1 LC1\" are not accepted. Usage: graph occurrences [add] <curve name> <position> <attribute> <component> <run> <case> <occurrence> [<run> <case> <occurrence> ...]"},
        {"graph occurrences Occ node disp x", 1, "",
         "graph occurrences: the parameters \"Occ node disp x\" are not accepted. Usage: graph occurrences [add] <curve name> <position> <attribute> <component> <run> <case> <occurrence> [<run> <case> <occurrence> ...]"},
        {"graph occurrences Occ node disp x 1 LC9 1", 1, "", "graph occurrences: Unknown result case specified."},
        {"graph occurrences Occ node speed x 1 LC1 1", 1, "", "graph occurrences: Unknown result specified."},
    });
    EXPECT_EQ(plot->GetNumCurves(), 2);
    EXPECT_EQ(link.occurrenceNodes, (std::vector<int>{106, 106}));

    // The journal line continued over three lines replays as the same command.
    const std::string script = env.Root() + "/replay.jnl";
    {
        std::ofstream out(script, std::ios::binary);
        out << "graph occurrences add \"Occ\"  \\\n\t\"Nodes\" \"DISPLACEMENT\" \"X\"  \\\n\t\"1\" \"LC1\" \"1\"\n";
    }
    EXPECT_EQ(session.RunCommandFile(PZString(script.c_str()), 1), 0);
    EXPECT_EQ(plot->GetNumCurves(), 3);
}

TEST_F(GraphCurves, PlotFileCurvesNeedAnOpenFile)
{
    RunTable({
        {"graph filecurve 1 1", 1, "", "graph filecurve: No plot file open"},
        {"graph openfile missing.pzf", 1, "", "graph openfile: Unable to open \"missing.pzf\" for graphing"},
    });
}

TEST_F(GraphCurves, PlotFileCurvesComeFromTheOpenFile)
{
    const std::string file = env.Root() + "/plots.pzf";
    ASSERT_TRUE(WriteTestPlotFile(file, true));
    const std::string open = "graph openfile " + file;
    const std::string opened = "File \"" + file + "\" opened for graphing";
    const std::string journalled = "graph openfile \"" + file + "\"";
    RunTable({
        {open.c_str(), 0, journalled.c_str(), opened.c_str()},
        {"graph filecurve 1 1", 0, "graph filecurve 1 1", "Graphing series 1, curve 1 from file"},
        {"graph filecurve add 1 2", 0, "graph filecurve add 1 2", "Graphing series 1, curve 2 from file"},
        {"graph filecurve 1 4", 1, "", "graph filecurve: Unable to read series 1, curve 4 from file"},
        {"graph filecurve 2 1", 1, "", "graph filecurve: Unable to read series 2, curve 1 from file"},
        {"graph filecurve 0 1", 1, "", "graph filecurve: Unable to read series 0, curve 1 from file"},
    });
    ASSERT_EQ(plot->GetNumCurves(), 2);
    EXPECT_EQ(~plot->GetCurve(0)->GetName(), std::string("Left"));
    EXPECT_EQ(Xs(0), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(plot->GetCurve(0)->GetYValues()[2], 4.0f);
    EXPECT_EQ(~plot->GetCurve(1)->GetName(), std::string("Right"));
    EXPECT_TRUE(record->graph.show);

    // A damaged file is refused with the reader's reason on the next line; the old file is gone.
    const std::string damaged = env.Root() + "/damaged.pzf";
    WriteFile(damaged, "*PZF-1.00\n*2DPLOTSERIES 1\n1 2 3\n");
    link.errors.clear();
    EXPECT_EQ(session.ExecuteCommandLine(("graph openfile " + damaged).c_str()), 1);
    ASSERT_FALSE(link.errors.empty());
    EXPECT_NE(link.errors.front().find("\n"), std::string::npos) << link.errors.front();
    RunTable({{"graph filecurve 1 1", 1, "", "graph filecurve: No plot file open"}});
}

TEST_F(GraphCurves, ExportWritesEveryCurveWithItsHeads)
{
    const std::string target = env.Root() + "/curves.txt";
    RunTable({{("graph export " + target).c_str(), 1, "", "graph export: No curves present in plot"}});
    plot->SetTitle(PZString("Two"));
    plot->GetXAxis().SetTitle(PZString("Path length"));
    plot->GetYAxis().SetTitle(PZString("SIGXX"));
    plot->AddCurve(NewCurve("A", {{0.0f, 1.5f}, {1.0f, -2.25e-5f}}));
    plot->AddCurve(NewCurve("B", {{3.0f, 1234567.0f}}));
    manager->GetDisplayState().significantDigits = 4;
    RunTable({{("graph export " + target).c_str(), 0, ("graph export \"" + target + "\"").c_str(),
               ("Plot data exported to file \"" + target + "\"").c_str()}});
    const std::string bytes = ReadFile(target);
    ASSERT_EQ(bytes.rfind("Yarro ", 0), 0u);
    const size_t header = bytes.find("\r\n\r\n");
    ASSERT_NE(header, std::string::npos);
    const std::string rule = "================================================\r\n\r\n";
    const std::string heads = std::string(4, ' ') + "Path length   " + std::string(10, ' ') + "SIGXX\r\n" +
                              "------------------------------------------------\r\n";
    const auto row = [](const char* x, const char* y) {
        return std::string(15 - std::strlen(x), ' ') + x + "   " + std::string(15 - std::strlen(y), ' ') + y + "\r\n";
    };
    EXPECT_EQ(bytes.substr(header + 4), "2 curves from plot \"Two\"\r\n\r\n"
                                        "\r\n\r\nCurve 1 of 2: \"A\"\r\n" + rule + heads + row("0", "1.5") +
                                            row("1", "-2.25e-05") + "\r\n\r\nCurve 2 of 2: \"B\"\r\n" + rule + heads +
                                            row("3", "1.235e+06"));

    RunTable({{("graph export " + env.Root() + "/none/curves.txt").c_str(), 1, "",
               ("graph export: Unable to open file " + env.Root() + "/none/curves.txt for writing: No such file or directory")
                   .c_str()}});
    link.plot = nullptr;
    RunTable({{("graph export " + target).c_str(), 1, "", "graph export: No plot present in current view"}});
    EXPECT_EQ(ReadFile(target), bytes);
}

}  // namespace
