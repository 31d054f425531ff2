// "Graph construction" over a small model (a 4 x 4 node deck and two beams of another
// superelement), driven as a person does: picks through the frame-set manager's handler, the
// item type buttons, the lists and "Create", checked by the rows, the message boxes and the
// journal lines.
#include "tests/postprocessor/dialogs/dialog_fixture.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZODisplayManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOPlot.h"
#include "postprocessor/results/PZYarroKeyTable.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

class GraphConstruction : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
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
        PZView* view = PZAPIGetViewManager()->GetViewByID(1);
        frameSet = view->GetCurrentFrameSet();
        ASSERT_NE(frameSet, nullptr);
        frameSet->SetID(manager->GetKeyTable(PZYarroDatabaseManager::kViewCases).FindOrAdd(1, 0));
        frameSet->SetFrame(0, new PZFrame);
        PZFrame* frame = frameSet->GetFrame(0);
        ASSERT_TRUE(frame->SetNumParts(2));

        // The deck: nodes 101..116 on a grid, nine quads.
        auto* display = new PZDisplayNodes();
        auto* nodes = new PZNodes(true);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                nodes->AddNode(PZVector(float(i), float(j), 0.0f), 101 + 4 * j + i);
        display->SetNodes(nodes);
        auto* dataNodes = new PZNodes(true);
        for (int k = 0; k < 16; ++k)
            dataNodes->AddNode(nodes->GetPosition(k), 101 + k);
        auto* faces = new PZPartIFS();
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
            {
                const int quad[4] = {4 * j + i, 4 * j + i + 1, 4 * j + i + 5, 4 * j + i + 4};
                ASSERT_TRUE(faces->AddGrowPolygon(quad, 4, -1));
            }
        display->SetConstantNormals(PZVector(0.0f, 0.0f, 1.0f), 9);
        deck = new PZDataFEMPart();
        deck->SetID(2);
        deck->AddRef();
        deck->SetNodes(dataNodes);
        auto* deckPart = new PZPart();
        deckPart->SetDataPart(deck);
        deckPart->SetDisplayNodes(display);
        deckPart->SetPartIFS(faces);
        frame->SetPart(0, deckPart);

        // The beams' superelement: element 11 a beam, element 12 a triangle.
        auto* beamNodes = new PZNodes(true);
        for (int n = 0; n < 3; ++n)
            beamNodes->AddNode(PZVector(float(n), 5.0f, 0.0f), n + 1);
        auto* elements = new PZDataFEMElements();
        ASSERT_TRUE(elements->Allocate(2, 5, true, true, false, 0, true));
        elements->SetElementTypeRaw(0, PZElementType(0));
        elements->SetElementNodeStart(0, 0);
        elements->SetElementTypeRaw(1, PZElementType(2));
        elements->SetElementNodeStart(1, 2);
        const int connects[5] = {0, 1, 0, 1, 2};
        for (int k = 0; k < 5; ++k)
            elements->GetConnects()[k] = connects[k];
        (*elements->GetUserIDs())[0] = 11;
        (*elements->GetUserIDs())[1] = 12;
        beams = new PZDataFEMPart();
        beams->SetID(3);
        beams->AddRef();
        beams->SetNodes(beamNodes);
        beams->SetElements(elements);
        auto* beamPart = new PZPart();
        beamPart->SetDataPart(beams);
        frame->SetPart(1, beamPart);

        // Two result cases of one run with displacements at the nodes.
        for (int id : {1, 2})
        {
            auto* resultCase = new PZYarroResultCase();
            resultCase->SetID(id);
            resultCase->SetRunNumber(1);
            resultCase->SetCaseNumber(1);
            resultCase->SetLabel(PZString::FromFormat("LC%d", id));
            resultCase->SetAvailable(3, 7, 0, true);
            resultCase->SetAvailable(3, 7, 1, true);
            resultCase->SetAvailable(2, 4, 0, true);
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
        if (frame && frame->graphConstruction)
            frame->graphConstruction->Close();
        Settle();
        link.plot = nullptr;
        plot->Release();
        DialogTest::TearDown();
        deck->Release();
        beams->Release();
    }
    PZGraphConstructionDialog* Open()
    {
        return ActivateOrCreateDialog(frame->graphConstruction, frame.get(), Managers());
    }
    // A pick of a deck node or a superelement's element, as a view reports it.
    static void Pick(int modelId, int type, int index, int id)
    {
        auto* item = new PZPickItem();
        item->m_part = PZIndexID(modelId == 2 ? 0 : 1, modelId);
        item->SetIndex(index, type);
        item->SetID(id, type);
        PZPickResult result;
        result.Add(item);
        PZPickNotification notification;
        notification.found = 1;
        notification.pickResult = &result;
        PZAPIGetFrameSetManager()->NotifyPick(&notification);
    }
    static std::vector<std::vector<std::string>> Rows(PZDialog* window)
    {
        std::vector<std::vector<std::string>> rows;
        if (auto* list = Find<QTreeWidget>(window, PZGraphConstructionDialog::ItemsList))
            for (int r = 0; r < list->topLevelItemCount(); ++r)
            {
                std::vector<std::string> row;
                for (int c = 0; c < list->columnCount(); ++c)
                    row.push_back(list->topLevelItem(r)->text(c).toStdString());
                rows.push_back(row);
            }
        return rows;
    }
    static std::vector<std::string> Entries(PZDialog* window, int id)
    {
        std::vector<std::string> entries;
        if (auto* combo = Find<QComboBox>(window, id))
            for (int k = 0; k < combo->count(); ++k)
                entries.push_back(combo->itemText(k).toStdString());
        return entries;
    }
    PZYarroViewAttributes* Record() const { return GetActiveViewAttributes(); }

    PZFrameSet* frameSet = nullptr;
    PZDataFEMPart* deck = nullptr;
    PZDataFEMPart* beams = nullptr;
    PZPlot* plot = nullptr;
};

TEST_F(GraphConstruction, PickedNodesBecomeRowsAndANodeGraph)
{
    size_t mark = Mark();
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    // Reset clears the selection, and so does the "Nodes" type it starts with.
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph clearselection ", "graph clearselection "}));
    EXPECT_TRUE(Find<QRadioButton>(window, PZGraphConstructionDialog::NodesRadio)->isChecked());
    EXPECT_FALSE(Find<QWidget>(window, PZGraphConstructionDialog::AllOccurrencesCheck)->isEnabled());
    EXPECT_FALSE(Find<QWidget>(window, PZGraphConstructionDialog::ClearItemButton)->isEnabled());
    EXPECT_EQ(Entries(window, PZGraphConstructionDialog::OccurrencesList),
              (std::vector<std::string>{"Result case LC1, <noname>", "Result case LC2, <noname>"}));
    ASSERT_FALSE(Entries(window, PZGraphConstructionDialog::AttributesList).empty());
    EXPECT_EQ(Entries(window, PZGraphConstructionDialog::AttributesList)[0], "DISPLACEMENT (Nodal)");
    EXPECT_EQ(Entries(window, PZGraphConstructionDialog::ComponentsList).size(), 2u);
    EXPECT_EQ(Text(window, PZGraphConstructionDialog::CurveNameEdit),
              "Result case LC1, <noname>");   // the default curve name

    // "Create" with nothing selected does nothing.
    mark = Mark();
    Click(window, PZGraphConstructionDialog::CreateButton);
    EXPECT_TRUE(LinesSince(mark).empty());
    EXPECT_TRUE(link.shown.empty());

    Pick(2, 1, 0, 101);
    Pick(2, 1, 5, 106);
    Pick(2, 1, 5, 106);   // already selected: ignored
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph selectnode Deck 101", "graph selectnode Deck 106"}));
    EXPECT_EQ(Rows(window), (std::vector<std::vector<std::string>>{{"Deck", "101", "0", "0", "0"},
                                                                    {"Deck", "106", "1", "1", "0"}}));

    // A blank name is refused and writes nothing.
    Type(window, PZGraphConstructionDialog::CurveNameEdit, "   ");
    mark = Mark();
    Click(window, PZGraphConstructionDialog::CreateButton);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "Please specify a curve name.");
    EXPECT_EQ(link.shown[0].caption, "Insufficient information for graph");
    EXPECT_TRUE(LinesSince(mark).empty());

    Type(window, PZGraphConstructionDialog::CurveNameEdit, "Deck line");
    Click(window, PZGraphConstructionDialog::LeaveOldCurvesCheck);   // leave old curves
    Click(window, PZGraphConstructionDialog::CreateButton);
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("graph nodes add \"Deck line\" \"1\" \"LC1\"", 0), 0u) << lines[0];
    EXPECT_EQ(plot->GetNumCurves(), 1);

    // "Clear item" of the first row: the command removes the item and calls the rows away.
    auto* list = Find<QTreeWidget>(window, PZGraphConstructionDialog::ItemsList);
    list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(Find<QWidget>(window, PZGraphConstructionDialog::ClearItemButton)->isEnabled());
    mark = Mark();
    Click(window, PZGraphConstructionDialog::ClearItemButton);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph clearitem 1"}));
    EXPECT_EQ(Rows(window).size(), 1u);
    EXPECT_EQ(Record()->GetNumGraphItems(), 1);

    // After Close a pick does nothing.
    window->CloseDialog();
    Settle();
    mark = Mark();
    Pick(2, 1, 0, 101);
    EXPECT_TRUE(LinesSince(mark).empty());
}

TEST_F(GraphConstruction, BeamsTakeOnlyBeamElements)
{
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    Click(window, PZGraphConstructionDialog::BeamsRadio);
    EXPECT_EQ(Entries(window, PZGraphConstructionDialog::AttributesList),
              (std::vector<std::string>{"G-FORCE (Element)"}));
    const size_t mark = Mark();
    Pick(3, 4, 1, 12);   // the triangle
    EXPECT_TRUE(LinesSince(mark).empty());
    Pick(3, 4, 0, 11);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph selectbeam Beams 11"}));
    EXPECT_EQ(Rows(window), (std::vector<std::vector<std::string>>{{"Beams", "11", "Beam"}}));
}

TEST_F(GraphConstruction, OccurrencesNeedANodeAndAValue)
{
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    Click(window, PZGraphConstructionDialog::OccurrencesRadio);
    EXPECT_TRUE(Find<QWidget>(window, PZGraphConstructionDialog::AllOccurrencesCheck)->isEnabled());
    EXPECT_TRUE(Entries(window, PZGraphConstructionDialog::OccurrencesList).empty());

    // A picked node fills the lists for its superelement and names the curve.
    size_t mark = Mark();
    Pick(2, 1, 0, 101);
    EXPECT_EQ(LinesSince(mark), (std::vector<std::string>{"graph selectnode exclusive Deck 101"}));
    EXPECT_EQ(Text(window, PZGraphConstructionDialog::CurveNameEdit), "Node 101");
    EXPECT_EQ(Entries(window, PZGraphConstructionDialog::OccurrencesList),
              (std::vector<std::string>{"Result case LC1, <noname>", "Result case LC2, <noname>"}));

    // The model has no values: choosing an occurrence says so and adds no row.
    Choose(window, PZGraphConstructionDialog::OccurrencesList, 1);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].text, "The attribute doesn't exist for the selected occurrence.");
    EXPECT_EQ(link.shown[0].caption, "Undefined value");
    EXPECT_TRUE(Rows(window).empty());

    // Without a picked node.
    Click(window, PZGraphConstructionDialog::ClearButton);   // Clear: rows only, the selection stays in occurrence mode
    Record()->ClearGraphItems();
    Choose(window, PZGraphConstructionDialog::OccurrencesList, 0);
    ASSERT_EQ(link.shown.size(), 2u);
    EXPECT_EQ(link.shown[1].text, "Please select a node first.");
    EXPECT_EQ(link.shown[1].caption, "Graph Error");
}

// With "All occurrences" ticked a picked node is all a graph over the occurrences needs: the
// case is the one the occurrence list shows, no row has to be added first.
TEST_F(GraphConstruction, AllOccurrencesOfTheShownCaseWithoutARow)
{
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    Click(window, PZGraphConstructionDialog::OccurrencesRadio);
    Pick(2, 1, 0, 101);
    ASSERT_TRUE(Find<QAbstractButton>(window, PZGraphConstructionDialog::AllOccurrencesCheck)->isChecked());
    EXPECT_EQ(Text(window, PZGraphConstructionDialog::OccurrencesList), "Result case LC1, <noname>");
    link.shown.clear();
    const size_t mark = Mark();
    Click(window, PZGraphConstructionDialog::CreateButton);
    EXPECT_TRUE(link.shown.empty());
    // One command over continued lines: the curve, the result, then each occurrence of LC1.
    std::string command;
    for (const std::string& line : LinesSince(mark))
        command += line;
    EXPECT_EQ(command,
              "graph occurrences \"Node 101\"  \\\t\"Nodes\" \"DISPLACEMENT\" \"\"  \\\t\"1\" \"LC1\" "
              "\"<noname>\"  \\\t\"1\" \"LC1\" \"<noname>\"");
}

TEST_F(GraphConstruction, TypedNameSurvivesAnOccurrenceChangeUntilTheTypeChanges)
{
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    Type(window, PZGraphConstructionDialog::CurveNameEdit, "Mine");
    Find<QLineEdit>(window, PZGraphConstructionDialog::CurveNameEdit)->clearFocus();
    QTest::keyClick(Find<QLineEdit>(window, PZGraphConstructionDialog::CurveNameEdit), Qt::Key_Tab);
    emit Find<QLineEdit>(window, PZGraphConstructionDialog::CurveNameEdit)->editingFinished();
    Choose(window, PZGraphConstructionDialog::OccurrencesList, 1);
    EXPECT_EQ(Text(window, PZGraphConstructionDialog::CurveNameEdit), "Mine");
    Click(window, PZGraphConstructionDialog::BeamsRadio);   // Beams
    Click(window, PZGraphConstructionDialog::NodesRadio);   // Nodes again: the default name returns
    EXPECT_EQ(Text(window, PZGraphConstructionDialog::CurveNameEdit), "Result case LC1, <noname>");
}

TEST_F(GraphConstruction, ActivationAfterAnotherViewportResets)
{
    PZGraphConstructionDialog* window = Open();
    ASSERT_NE(window, nullptr);
    Pick(2, 1, 0, 101);
    ASSERT_EQ(Rows(window).size(), 1u);
    size_t mark = Mark();
    Activate(window);   // same viewport: nothing
    EXPECT_TRUE(LinesSince(mark).empty());
    // The second viewport shows the same model.
    auto* other = new PZFrameSet;
    other->SetID(frameSet->GetID());
    other->SetNumFrames(1);
    other->SetFrame(0, new PZFrame);
    ASSERT_GE(PZAPIGetViewManager()->GetViewByID(2)->AddFrameSet(other), 0);
    ASSERT_TRUE(PZAPIGetViewManager()->SetActiveViewByID(2, false));
    ASSERT_EQ(GetActiveView()->GetViewID(), 2);
    Activate(window);
    const std::vector<std::string> lines = LinesSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "graph clearselection ");
    EXPECT_TRUE(Rows(window).empty());
    PZAPIGetViewManager()->SetActiveViewByID(1, false);
}

}  // namespace
