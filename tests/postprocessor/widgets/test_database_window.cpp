// The database window as a person uses it, over lists a test source holds: what the models tree,
// the sets list, the result case view and the result tree view show, and which command lines
// clicks, double-clicks, arrows and keys issue (the source records them as the journal would).
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/widgets/DatabasePopupMenus.h"
#include "postprocessor/shell/DatabaseWindowContent.h"
#include "postprocessor/shell/PZDatabaseWindowSource.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/model/ModelList.h"
#include "postprocessor/widgets/PZDatabaseWindow.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/widgets/PZResultTreeView.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "postprocessor/database/ResultCaseList.h"
#include "tests/support/QtTestApplication.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// A superelement hierarchy, sets of three superelements (one unnamed), two runs (the second with
// one case), a case with two occurrences and a result tree of the first occurrence.
class TestSource : public PZDatabaseWindowSource
{
public:
    TestSource()
    {
        models.AddRoot(1, 1, PZString("TOP"), 120, 80);
        models.AddChild(1, 1, 2, PZString("SUPA"), 60, 40);
        models.AddChild(0, 2, 4, PZString("SUPA1"), 30, 20);
        models.AddChild(0, 1, 3, PZString("SUPB"), 60, 40);

        sets.Add(0, PZString("SUPA"), 11, PZString("1: BETA"), PZString("second"));
        sets.Add(1, PZString(""), 12, PZString("2: LOOSE"), PZString(""));
        sets.Add(0, PZString("SUPB"), 13, PZString("4: GAMMA"), PZString(""));
        sets.Add(0, PZString("SUPA"), 14, PZString("3: ALPHA"), PZString("first"));

        // Model 1 above the first-level models 2 and 3; the cases are on model 2.
        for (int id : {1, 2, 3})
        {
            auto* model = new PZYarroModel();
            model->SetID(id);
            model->SetParentId(id == 1 ? 0 : 1);
            model->SetLevel(id == 1 ? 2 : 1);
            manager.AddModel(model);
        }
        manager.RebuildModelIndex();
        const struct
        {
            int run, caseNumber, id;
            std::vector<int> occurrence;
        } records[] = {{1, 1, 1, {1, 1}}, {1, 1, 2, {2, 1}}, {1, 2, 3, {}}, {1, 3, 4, {}}, {2, 5, 5, {}}};
        for (const auto& r : records)
        {
            auto* record = new PZYarroResultCase();
            record->SetID(r.id);
            record->SetRunNumber(r.run);
            record->SetCaseNumber(r.caseNumber);
            for (int level : r.occurrence)
                record->AddReferenceLevel(1, level, 0.0f);
            manager.GetModel(2)->AddResultCase(record);
        }
        cases.Fill(&manager, 1);

        // Nodal displacement components 1 and 0 (kept in key order), element stresses, surface
        // result point stresses.
        const int nodal = PackResultKey(1, 3, 1, 93), element = PackResultKey(1, 2, 4, 93),
                  surface = PackResultKey(1, 1, 4, 93);
        tree.AddAttribute(3, 0, nodal, PZString("Displacement"), PZString(""));
        tree.AddComponent(0, nodal, PackResultKey(1, 3, 1, 11), PZString("DY"), PZString(""));
        tree.AddComponent(0, nodal, PackResultKey(1, 3, 1, 10), PZString("DX"), PZString(""));
        tree.AddAttribute(1, 0, surface, PZString("Stress"), PZString(""));
        tree.AddComponent(0, surface, PackResultKey(1, 1, 4, 30), PZString("SXX"), PZString(""));
        tree.AddAttribute(2, 0, element, PZString("Stress"), PZString("info"));
        tree.AddComponent(0, element, PackResultKey(1, 2, 4, 30), PZString("SXX"), PZString(""));
    }

    const ModelList* GetModelList() override { return &models; }
    const ElementSetList* GetElementSetList() override { return &sets; }
    const ResultCaseList* GetResultCaseList() override { return &cases; }
    const ResultAttributeTree* GetResultAttributeTree() override { return &tree; }
    void RefillElementSetList() override {}
    void RefillResultCaseList() override {}
    bool GetActiveSelection(int& r, int& c, int& o, int& key) override
    {
        r = run, c = caseIndex, o = occurrence, key = resultKey;
        return true;
    }
    int GetActiveModelId() override { return activeModel; }
    bool GetVisibleSetIds(PZIntArray& ids) override
    {
        ids.SetCount(0);
        for (int id : shown)
            ids.AddGrow(id);
        return true;
    }
    PZString GetActiveCaseKindText() override { return kind; }
    PZString GetAttributeName(int attribute) override { return PZString::FromFormat("Attribute %d", attribute); }
    PZString GetComponentName(int, int component) override { return PZString::FromFormat("C%d", component); }
    void ModelSelect(const PZString& name) override { issued.push_back("model select " + std::string(~name)); }
    void SetSelect(const PZStringArray& names) override
    {
        std::string line = "set select";
        for (int i = 0; i < names.GetCount(); ++i)
            line += " \"" + std::string(~names[i]) + "\"";
        issued.push_back(line);
    }
    void ResultSelectCase(const PZString& c, const PZString& r, const PZString& o) override
    {
        issued.push_back("result selectcase " + std::string(~r) + " / " + ~c + " / " + ~o);
    }
    void ResultSelect(const PZString& p, const PZString& a, const PZString& c) override
    {
        issued.push_back("result select " + std::string(~p) + " / " + ~a + " / " + ~c);
    }
    void ResultInfo() override { issued.push_back("result info"); }
    QAction* GetAction(int id) override { return id == 32951 || id == 32959 ? &frameAction : nullptr; }

    // The selection line for (case, run, occurrence) as the list names them.
    std::string SelectCaseLine(int c, int r, int o) const
    {
        return "result selectcase " + std::string(~cases.GetRun(r)->GetName()) + " / " +
               ~cases.GetRun(r)->GetResultCase(c)->GetName() + " / " + ~cases.GetOccurrence(c, r, o)->GetName();
    }

    QApplication& application = TestApplication();   // before the frame's action
    ModelList models;
    ElementSetList sets;
    PZYarroDatabaseManager manager;
    ResultCaseList cases;
    ResultAttributeTree tree;
    int run = 0, caseIndex = 0, occurrence = 0, resultKey = -1, activeModel = 2;
    std::vector<int> shown;
    PZString kind = PZString("Static");
    QAction frameAction{"frame's action"};
    std::vector<std::string> issued;
};

std::vector<std::string> Column(QTreeWidget* tree, int column)
{
    std::vector<std::string> texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts.push_back((*it)->text(column).toStdString());
    return texts;
}

QTreeWidgetItem* ItemWithText(QTreeWidget* tree, int column, const char* text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(column) == text)
            return *it;
    return nullptr;
}

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

class DatabaseWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestApplication();
        window = std::make_unique<PZDatabaseWindow>(&source, nullptr);
        window->resize(420, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->RefreshModelsAndSets();
    }
    TestSource source;
    std::unique_ptr<PZDatabaseWindow> window;
};

} // namespace

TEST(DatabaseWindowContent, RowsOfTheLists)
{
    TestSource source;
    std::vector<DatabaseTreeRow> rows;
    MakeModelTreeRows(source.models, rows);
    ASSERT_EQ(rows.size(), 4u);
    const struct
    {
        int depth, id, image;
        const char *name, *nodes;
    } models[] = {{0, 1, kImageHierarchy, "TOP", "120"},
                  {1, 2, kImageHierarchy, "SUPA", "60"},
                  {2, 4, kImageModel, "SUPA1", "30"},
                  {1, 3, kImageModel, "SUPB", "60"}};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].depth, models[i].depth) << i;
        EXPECT_EQ(rows[i].data, models[i].id) << i;
        EXPECT_EQ(rows[i].image, models[i].image) << i;
        EXPECT_STREQ(~rows[i].columns[0], models[i].name);
        EXPECT_STREQ(~rows[i].columns[1], models[i].nodes);
    }

    // Every set of a superelement after its first one, by name inside it; "UNKNOWN" for no name.
    MakeSetListRows(source.sets, rows);
    const struct
    {
        int id, image;
        const char *superelement, *name;
    } sets[] = {{14, kImageReadSet, "SUPA", "3: ALPHA"},
                {11, kImageReadSet, "SUPA", "1: BETA"},
                {12, kImageCreatedSet, "UNKNOWN", "2: LOOSE"},
                {13, kImageReadSet, "SUPB", "4: GAMMA"}};
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].data, sets[i].id) << i;
        EXPECT_EQ(rows[i].image, sets[i].image) << i;
        EXPECT_STREQ(~rows[i].columns[0], sets[i].superelement);
        EXPECT_STREQ(~rows[i].columns[1], sets[i].name);
    }

    // Roots nodal, element, (element average,) result point, surface result point.
    MakeResultTreeRows(source.tree, rows);
    std::vector<std::string> texts;
    for (const DatabaseTreeRow& row : rows)
        texts.push_back(std::to_string(row.depth) + ":" + ~row.columns[0] + ":" + std::to_string(row.image));
    EXPECT_EQ(texts, (std::vector<std::string>{"0:Nodes:9", "1:Displacement:7", "2:DX:-1", "2:DY:-1",
                                               "0:Elements:10", "1:Stress:7", "2:SXX:-1",
                                               "0:Surface resultpoints:12", "1:Stress:7", "2:SXX:-1"}));
}

TEST(DatabaseWindowContent, ResultCaseControlsAndCandidates)
{
    TestSource source;
    const ResultCaseList& list = source.cases;
    ASSERT_EQ(list.GetNumRuns(), 2);
    ASSERT_EQ(list.GetNumResultCases(0), 3);
    ASSERT_EQ(list.GetNumOccurrences(0, 0), 2);

    ResultCaseControls controls = MakeResultCaseControls(list, 0, 0, 1);
    EXPECT_TRUE(controls.runEnabled && controls.caseEnabled && controls.occurrenceEnabled);
    EXPECT_EQ(controls.cases.size(), 3u);
    EXPECT_STREQ(~controls.caseSlider.count, "3");
    EXPECT_EQ(controls.caseSlider.position, 1);
    EXPECT_EQ(controls.occurrenceSlider.position, 2);
    // One case in the second run, one occurrence in it.
    controls = MakeResultCaseControls(list, 1, 0, 0);
    EXPECT_TRUE(controls.runEnabled);
    EXPECT_FALSE(controls.caseEnabled);
    EXPECT_FALSE(controls.occurrenceEnabled);
    // A run that does not exist: empty lists, sliders at "0".
    controls = MakeResultCaseControls(list, 5, 0, 0);
    EXPECT_TRUE(controls.cases.empty());
    EXPECT_STREQ(~controls.caseSlider.first, "0");
    EXPECT_EQ(controls.caseSlider.maximum, 1);
    EXPECT_EQ(controls.caseSlider.position, 0);

    const struct
    {
        std::initializer_list<ResultCaseCandidate> tries;
        bool found;
        int caseIndex, run, occurrence;
    } cases[] = {
        // The second run has fewer cases: case 0, occurrence 0.
        {{{2, 1, 1}, {2, 1, 0}, {0, 1, 0}}, true, 0, 1, 0},
        // A case with fewer occurrences: occurrence 0.
        {{{1, 0, 1}, {1, 0, 0}}, true, 1, 0, 0},
        {{{0, 0, 1}}, true, 0, 0, 1},
        {{{-1, 0, 0}, {3, 0, 0}}, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        ResultCaseCandidate found{-7, -7, -7};
        EXPECT_EQ(FirstExistingCandidate(list, c.tries, found), c.found);
        if (c.found)
        {
            EXPECT_EQ(found.caseIndex, c.caseIndex);
            EXPECT_EQ(found.run, c.run);
            EXPECT_EQ(found.occurrence, c.occurrence);
        }
    }
}

TEST_F(DatabaseWindowTest, TabBarsAndColumns)
{
    ASSERT_EQ(window->GetTabs()->count(), 1);
    EXPECT_EQ(window->GetTabs()->tabText(0), "Database");
    QToolBox* bars = window->GetBars();
    ASSERT_EQ(bars->count(), 3);
    EXPECT_EQ(bars->itemText(0), "Models");
    EXPECT_EQ(bars->itemText(1), "Result Cases");
    EXPECT_EQ(bars->itemText(2), "Sets");
    EXPECT_EQ(bars->currentIndex(), 0);
    window->ShowBar(2);
    EXPECT_EQ(bars->currentIndex(), 2);
    // "Result Cases": the result tree view above the result case view.
    QSplitter* splitter = window->GetSplitter();
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    EXPECT_EQ(splitter->widget(0), window->GetResultTreeView());
    EXPECT_EQ(splitter->widget(1), window->GetResultCaseView());

    QTreeWidget* models = window->GetModelsTree();
    QTreeWidget* sets = window->GetSetsList();
    EXPECT_EQ(models->headerItem()->text(1), "Nodes");
    EXPECT_EQ(models->header()->sectionSize(0), 160);
    EXPECT_EQ(sets->headerItem()->text(0), "Superelement");
    EXPECT_EQ(sets->headerItem()->text(1), "Defined sets");
    EXPECT_EQ(sets->headerItem()->text(2), "Description");
    EXPECT_EQ(window->GetResultTreeView()->GetTree()->headerItem()->text(1), "Info");
}

TEST_F(DatabaseWindowTest, ModelsTreeSelectsAndIssuesModelSelect)
{
    QTreeWidget* tree = window->GetModelsTree();
    EXPECT_EQ(Column(tree, 0), (std::vector<std::string>{"TOP", "SUPA", "SUPA1", "SUPB"}));
    EXPECT_EQ(Column(tree, 2), (std::vector<std::string>{"80", "40", "20", "40"}));
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems()[0]->text(0), "SUPA") << "the active viewport's model";

    // A click expands nothing; Shift and a click the whole subtree.
    tree->collapseAll();
    QTreeWidgetItem* top = tree->topLevelItem(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(top).center());
    EXPECT_FALSE(top->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ShiftModifier, tree->visualItemRect(top).center());
    EXPECT_TRUE(top->isExpanded());
    EXPECT_TRUE(ItemWithText(tree, 0, "SUPA")->isExpanded());

    DoubleClick(tree, ItemWithText(tree, 0, "SUPA1"));
    tree->setFocus();
    tree->setCurrentItem(ItemWithText(tree, 0, "SUPB"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(source.issued, (std::vector<std::string>{"model select SUPA1", "model select SUPB"}));

    // Without a case in the active viewport nothing is selected.
    source.activeModel = -1;
    EXPECT_FALSE(window->FillModelTree());
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(DatabaseWindowTest, SetsListMarksShownSetsAndIssuesSetSelect)
{
    window->ShowBar(PZDatabaseWindow::kSetsBar);
    QTreeWidget* list = window->GetSetsList();
    EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"3: ALPHA", "1: BETA", "2: LOOSE", "4: GAMMA"}));
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"SUPA", "SUPA", "UNKNOWN", "SUPB"}));

    // The shown sets selected and marked; the current set current again after a refresh.
    source.shown = {-1, 13, 11};
    list->setCurrentItem(ItemWithText(list, 1, "2: LOOSE"));
    EXPECT_TRUE(window->FillSetList());
    EXPECT_EQ(list->currentItem()->text(1), "2: LOOSE");
    std::vector<std::string> marked, selected;
    for (QTreeWidgetItem* item : list->findItems("*", Qt::MatchWildcard))
    {
        if (item->data(0, PZDatabaseWindow::kShownRole).toBool())
            marked.push_back(item->text(1).toStdString());
        if (item->isSelected())
            selected.push_back(item->text(1).toStdString());
    }
    EXPECT_EQ(marked, (std::vector<std::string>{"1: BETA", "4: GAMMA"}));
    EXPECT_EQ(selected, marked);
    PZIntArray ids;
    ASSERT_TRUE(window->GetSelectedSetIDs(ids));
    EXPECT_EQ(ids.GetCount(), 2);
    EXPECT_EQ(window->GetSelectedSetID(), -1);

    // Return with two selected: one line with both names; a double-click: the set clicked.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    DoubleClick(list, ItemWithText(list, 1, "3: ALPHA"));
    EXPECT_EQ(window->GetSelectedSetID(), 14);
    // Nothing selected: nothing issued, by key or by a double-click below the last item.
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    EXPECT_EQ(source.issued,
              (std::vector<std::string>{"set select \"1: BETA\" \"4: GAMMA\"", "set select \"3: ALPHA\""}));
}

TEST_F(DatabaseWindowTest, PopupMenusCarryTheFramesActions)
{
    const struct
    {
        int menu;
        int items;   // separators and submenus included
        int frameId;
    } menus[] = {{kModelsPopupMenu, 9, 32951}, {kResultTreePopupMenu, 14, -1}, {kSetsPopupMenu, 26, 32959}};
    for (const auto& m : menus)
    {
        std::unique_ptr<QMenu> menu(MakeDatabasePopupMenu(m.menu, &source, window.get()));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        EXPECT_EQ(actions.size(), m.items) << m.menu;
        for (QAction* action : actions)
        {
            if (action->isSeparator() || action->menu())
                continue;
            // The frame's own action where it has one; else the text, disabled, with the id.
            if (action == &source.frameAction)
                continue;
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
            EXPECT_NE(action->data().toInt(), m.frameId);
        }
        if (m.frameId != -1)
        {
            EXPECT_TRUE(actions.contains(&source.frameAction)) << m.menu;
        }
    }
    std::unique_ptr<QMenu> sets(MakeDatabasePopupMenu(kSetsPopupMenu, &source, window.get()));
    QMenu* subtract = sets->actions()[6]->menu();
    ASSERT_NE(subtract, nullptr);
    EXPECT_EQ(sets->actions()[6]->text(), "&Subtract by");
    EXPECT_EQ(subtract->actions().size(), 16);
    EXPECT_TRUE(subtract->actions()[9]->isSeparator());
    EXPECT_EQ(subtract->actions()[15]->data().toInt(), 33279);
    EXPECT_EQ(MakeDatabasePopupMenu(306, &source, window.get()), nullptr);
}

TEST_F(DatabaseWindowTest, ResultCaseViewShowsTheRecordAndIssuesExistingCases)
{
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultCaseView* view = window->GetResultCaseView();
    source.occurrence = 1;
    source.kind = PZString("Static (Complex)");
    view->OnUpdate();
    EXPECT_EQ(view->GetRunList()->count(), 2);
    EXPECT_EQ(view->GetCaseList()->count(), 3);
    EXPECT_EQ(view->GetOccurrenceList()->currentIndex(), 1);
    EXPECT_EQ(view->GetKindLine()->text(), "Static (Complex)");
    EXPECT_EQ(view->findChild<QLabel*>("ResultCaseCount")->text(), "3");
    EXPECT_TRUE(view->GetCaseSlider()->isEnabled());
    EXPECT_EQ(view->GetOccurrenceSlider()->value(), 2);

    // The second run has one case: case 0, occurrence 0 of it.
    view->GetRunList()->setFocus();
    QTest::keyClick(view->GetRunList(), Qt::Key_Down);
    // Up arrow: the next case; it has one occurrence, so occurrence 0.
    QTest::mouseClick(view->GetCaseSpinner()->GetUpButton(), Qt::LeftButton);
    // Down arrow from case 0: no case -1, nothing.
    source.caseIndex = 0;
    source.occurrence = 0;
    view->RefreshControls();
    QTest::mouseClick(view->GetCaseSpinner()->GetDownButton(), Qt::LeftButton);
    // The case slider one step on (the right key), keeping the occurrence where it exists.
    view->GetCaseSlider()->setFocus();
    QTest::keyClick(view->GetCaseSlider(), Qt::Key_Right);
    view->GetOccurrenceSlider()->setFocus();
    QTest::keyClick(view->GetOccurrenceSlider(), Qt::Key_Right);
    QTest::mouseClick(view->GetInfoButton(), Qt::LeftButton);
    EXPECT_EQ(source.issued, (std::vector<std::string>{source.SelectCaseLine(0, 1, 0), source.SelectCaseLine(1, 0, 0),
                                                       source.SelectCaseLine(1, 0, 0), source.SelectCaseLine(0, 0, 1),
                                                       "result info"}));

    // One run, case and occurrence: those controls disabled.
    source.run = 1;
    view->RefreshControls();
    EXPECT_TRUE(view->GetRunList()->isEnabled());
    EXPECT_FALSE(view->GetCaseList()->isEnabled());
    EXPECT_FALSE(view->GetCaseSpinner()->isEnabled());
    EXPECT_FALSE(view->GetOccurrenceSlider()->isEnabled());
    EXPECT_FALSE(view->findChild<QLabel*>("OccurrenceLabel")->isEnabled());
}

// The kind line over the form's width: the whole text where it fits beside "Info...", else a
// text that fits, cut in the middle so that the analysis's name and " (Complex)" stay, with the
// whole text as the tooltip; it never runs under the button.
TEST_F(DatabaseWindowTest, ResultCaseKindLineShowsTheWholeTextOrTellsIt)
{
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultCaseView* view = window->GetResultCaseView();
    const QString whole = "Static linear analysis (Complex)";
    source.kind = PZString(whole.toUtf8().constData());
    const struct
    {
        int windowWidth;
        bool cut;
    } rows[] = {{900, false}, {260, true}, {900, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.windowWidth);
        window->resize(row.windowWidth, 640);
        QTest::qWait(20);
        view->OnUpdate();
        const QLabel* line = view->GetKindLine();
        const QString shown = line->text();
        EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->width()) << shown.toStdString();
        EXPECT_LE(line->geometry().right(), view->GetInfoButton()->geometry().left()) << "under the button";
        if (row.cut)
        {
            EXPECT_TRUE(shown.startsWith("Static") && shown.endsWith("(Complex)") && shown.contains(QChar(0x2026)))
                << shown.toStdString();
            EXPECT_EQ(line->toolTip(), whole);
        }
        else
        {
            EXPECT_EQ(shown, whole);
            EXPECT_EQ(line->toolTip(), "");
        }
    }
}

TEST_F(DatabaseWindowTest, ResultCaseViewLayoutFollowsItsWidth)
{
    PZResultCaseView view(&source, nullptr);
    view.resize(400, 260);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.GetInfoButton()->x(), 400 - 75 - 10);
    EXPECT_EQ(view.GetCaseList()->geometry(), QRect(10, view.GetCaseList()->y(), 296, view.GetCaseList()->height()));
    EXPECT_EQ(view.GetRunList()->x(), 400 - 74 - 10);
    EXPECT_EQ(view.GetRunList()->width(), 74);
    EXPECT_EQ(view.GetCaseSpinner()->x(), 400 - 18 - 10);
    EXPECT_EQ(view.GetCaseSlider()->width(), 400 - 18 - 30);
    EXPECT_EQ(view.GetOccurrenceList()->width(), 380);
    const QLabel* count = view.findChild<QLabel*>("OccurrenceCount");
    EXPECT_EQ(count->x() + count->width(), 10 + 400 - 18 - 30 - 10);
    EXPECT_EQ(view.GetCaseList()->maxVisibleItems(), 20);
    // A pane under 20 pixels keeps the controls where they were.
    const QRect before = view.GetOccurrenceList()->geometry();
    view.resize(15, 260);
    QTest::qWait(10);
    EXPECT_EQ(view.GetOccurrenceList()->geometry(), before);
    EXPECT_EQ(view.GetInfoButton()->x(), 400 - 75 - 10);
}

TEST_F(DatabaseWindowTest, ResultTreeViewSelectsTheShownResultAndIssuesComponents)
{
    window->ShowBar(PZDatabaseWindow::kResultCasesBar);
    PZResultTreeView* view = window->GetResultTreeView();
    QTreeWidget* tree = view->GetTree();
    source.resultKey = PackResultKey(1, 2, 4, 30);
    view->RefreshTree();
    EXPECT_EQ(Column(tree, 0), (std::vector<std::string>{"Nodes", "Displacement", "DX", "DY", "Elements", "Stress",
                                                         "SXX", "Surface resultpoints", "Stress", "SXX"}));
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems()[0]->data(0, Qt::UserRole).toInt(), source.resultKey);
    EXPECT_EQ(ItemWithText(tree, 1, "info")->text(0), "Stress");

    tree->expandAll();
    DoubleClick(tree, ItemWithText(tree, 0, "Displacement"));   // an attribute: nothing
    DoubleClick(tree, tree->topLevelItem(0));                  // a root: nothing
    // A double-click opens or closes an item as well.
    tree->expandAll();
    DoubleClick(tree, ItemWithText(tree, 0, "DY"));
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(2)->child(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(source.issued, (std::vector<std::string>{"result select Nodes / Attribute 1 / C11",
                                                       "result select Surface resultpoints / Attribute 4 / C30"}));

    // Without a shown result, the remembered component in the case the case view shows.
    source.resultKey = -1;
    tree->setCurrentItem(ItemWithText(tree, 0, "DX"));
    view->RefreshTree();
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "DX");
}
