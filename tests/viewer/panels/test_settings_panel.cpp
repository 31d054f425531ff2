// The settings panel on a case of four parts and three element sets, driven by clicks on its
// trees, buttons and boxes and checked by its items, its controls and the part attribute records
// and visible set IDs it leaves behind.
#include "tests/viewer/application_support.h"

#include "viewer/panels/LVSettingsPanel.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/views/LVViewManager.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOPropertyIDs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDockWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>

namespace
{
constexpr int kParts[] = {1, 2, 3, 4};
constexpr int kSets[] = {10, 20, 30};

// Where a person clicks to toggle an item's check box.
QPoint CheckBoxPoint(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = tree->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

void ClickCheck(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxPoint(tree, item));
}

void ClickText(QTreeWidget* tree, QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(item).center());
}
// A person clicks a check box or radio button on its indicator (the buttons of the draw style
// group have no text, so only the indicator and icon take the click).
void ClickButton(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement indicator =
        qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->style()->subElementRect(indicator, &option, button).center());
}
} // namespace

class SettingsPanel : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        LVPreferences().partSettingsAsContextMenu = false;
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        const std::string path = Write("model.pzf", PzfModel());
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
        database = app->GetAPIInstance()->GetDataManager()->GetDatabase(0);
        ASSERT_NE(database, nullptr);
        caseID = database->GetID();
        AddPartInfos();
        frameSet = AddCase(caseID);
        ASSERT_NE(frameSet, nullptr);

        dock = std::make_unique<QDockWidget>();
        panel = new LVSettingsPanel(dock.get());
        dock->setWidget(panel);
        panel->setRegenerator([this](PZFrameGenerator& generator, PZProgress*) {
            ++generations;
            if (failure.isEmpty())
                return true;
            generator.SetError(PZString("generator"), 7, PZString(failure.toUtf8().constData()));
            return false;
        });
    }
    void TearDown() override { LVPreferences().partSettingsAsContextMenu = false; }

    // Parts 1 to 4 in geometry 11 of the database's metadata.
    void AddPartInfos()
    {
        auto* geometry = new PZDataFEMGeometryInfo;
        geometry->m_iID.AddGrow(11);
        for (int id : kParts)
        {
            auto* info = new PZDataFEMPartInfo;
            info->m_iID = id;
            info->m_sName = PZString::FromFormat("part %d", id);
            geometry->m_apPartInfo.Add(info);
        }
        database->GetMetaData()->m_apFEMGeometryInfo.Add(geometry);
    }
    // The case's frame set over the database: one frame with the four parts and their records,
    // showing only the visible sets.
    PZFrameSet* AddCase(int id)
    {
        auto* cases = new PZFrameSet;
        cases->SetID(id);
        cases->GetFrameGenerator()->SetDatabaseID(database->GetID());
        cases->GetFrameGenerator()->SetSetMode(1);
        if (!cases->SetNumFrames(1) || !cases->SetNumPartAttributes(4))
            return nullptr;
        cases->SetFrame(0, new PZFrame);
        PZFrame* frame = cases->GetFrame(0);
        if (!frame->SetNumParts(4))
            return nullptr;
        for (int i = 0; i < 4; ++i)
        {
            cases->GetPartAttributes(i)->SetIDs(kParts[i], 8);
            auto* part = new PZPart;
            PZDisplayPartKey key;
            key.geometryID = 11;
            key.partID = kParts[i];
            part->SetPartKey(key);
            frame->SetPart(i, part);
        }
        if (app->GetAPIInstance()->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(cases) < 0)
            return nullptr;
        return cases;
    }
    // The sets are named "welds", "bolts" and "glue"; none visible at first. Unless read, they
    // are only listed, as a file's sets are until the frame generator reads the visible ones.
    void AddSets(bool read = true)
    {
        const char* names[] = {"welds", "bolts", "glue"};
        for (int i = 0; i < 3; ++i)
        {
            auto* info = new PZDataSetInfo;
            info->m_iID = kSets[i];
            info->m_sName = PZString(names[i]);
            database->GetMetaData()->m_apSetInfo.Add(info);
            if (!read)
                continue;
            auto* set = new PZDataSet;
            set->SetID(kSets[i]);
            ASSERT_GE(database->GetSetManager()->AddSet(set), 0);
        }
    }
    void Activate()
    {
        panel->slotActiveCaseChanged(caseID);
        dock->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock.get()));
    }

    QTreeWidgetItem* PartRoot() const { return panel->m_pTWParts->topLevelItem(0); }
    QTreeWidgetItem* Part(int i) const { return PartRoot()->child(i); }
    QTreeWidgetItem* SetRoot() const { return panel->m_pTWSets->topLevelItem(0); }
    QTreeWidgetItem* Set(int i) const { return SetRoot()->child(i); }
    PZPartGeneralAttributes& Record(int i) const { return frameSet->GetPartAttributes(i)->m_general; }
    std::vector<int> VisibleSets() const
    {
        const PZIntArray& ids = frameSet->GetFrameGenerator()->GetVisibleSetIDs();
        std::vector<int> out;
        for (int i = 0; i < ids.GetCount(); ++i)
            out.push_back(ids[i]);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<bool> Highlights() const
    {
        std::vector<bool> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(Record(i).highlight);
        return out;
    }

    PZDatabase* database = nullptr;
    PZFrameSet* frameSet = nullptr;
    int caseID = -1;
    std::unique_ptr<QDockWidget> dock;
    LVSettingsPanel* panel = nullptr;   // owned by the dock
    int generations = 0;
    QString failure;
};

TEST_F(SettingsPanel, ActivationBuildsTheTreesFromTheCase)
{
    AddSets();
    Activate();
    ASSERT_EQ(panel->m_pTWParts->topLevelItemCount(), 1);
    EXPECT_EQ(PartRoot()->text(0), "All parts");
    ASSERT_EQ(PartRoot()->childCount(), 4);
    EXPECT_EQ(Part(2)->text(0), "part 3");
    EXPECT_EQ(Part(2)->toolTip(0), "part 3");   // no description: the name
    EXPECT_EQ(PartRoot()->checkState(0), Qt::Checked);
    EXPECT_EQ(SetRoot()->text(0), "All sets");
    ASSERT_EQ(SetRoot()->childCount(), 3);
    EXPECT_EQ(Set(1)->text(0), "bolts");
    EXPECT_EQ(SetRoot()->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(panel->m_pTabWidget->isTabEnabled(1));
    EXPECT_EQ(panel->m_pTabWidget->count(), 2);   // the result tab is removed
    EXPECT_TRUE(panel->m_pRBShowVisibleSets->isChecked());
    EXPECT_TRUE(panel->m_pTWSets->isEnabled());
    EXPECT_FALSE(panel->m_pHelpButton->isVisible());
    // Every draw style and set filter button shows its picture (most have no text).
    for (QButtonGroup* group : {panel->partDrawStyleGroup(), panel->surfaceStyleGroup(), panel->setDrawStyleGroup()})
        for (QAbstractButton* button : group->buttons())
        {
            EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->objectName().toStdString();
        }
    EXPECT_FALSE(panel->m_pTabWidget->tabIcon(0).pixmap(16).isNull());

    // Activating again keeps the same items with their checks.
    QTreeWidgetItem* root = PartRoot();
    ClickCheck(panel->m_pTWParts, Part(1));
    panel->slotActiveCaseChanged(caseID);
    EXPECT_EQ(PartRoot(), root);
    EXPECT_EQ(Part(1)->checkState(0), Qt::Unchecked);
}

TEST_F(SettingsPanel, ACaseWithoutSetsDisablesTheSetTab)
{
    Activate();
    EXPECT_FALSE(panel->m_pTabWidget->isTabEnabled(1));
}

TEST_F(SettingsPanel, PartChecksDriveVisibilityAndTheAllPartsState)
{
    Activate();
    struct Step
    {
        int item;   // -1 the root
        std::vector<bool> visible;
        Qt::CheckState root;
    };
    const Step steps[] = {
        {1, {true, false, true, true}, Qt::PartiallyChecked},
        {-1, {true, true, true, true}, Qt::Checked},   // partial root clicked: all shown
        {-1, {false, false, false, false}, Qt::Unchecked},
        {3, {false, false, false, true}, Qt::PartiallyChecked},
        {0, {true, false, false, true}, Qt::PartiallyChecked},
    };
    for (const Step& step : steps)
    {
        ClickCheck(panel->m_pTWParts, step.item < 0 ? PartRoot() : Part(step.item));
        std::vector<bool> visible;
        for (int i = 0; i < 4; ++i)
        {
            visible.push_back(Record(i).visible);
            EXPECT_EQ(Part(i)->checkState(0), Record(i).visible ? Qt::Checked : Qt::Unchecked);
        }
        EXPECT_EQ(visible, step.visible) << "after clicking item " << step.item;
        EXPECT_EQ(PartRoot()->checkState(0), step.root) << "after clicking item " << step.item;
    }
}

TEST_F(SettingsPanel, DrawStyleControlsShowTheSelectedParts)
{
    Record(0).drawStyle = 0;
    Record(0).mesh = true;
    Record(1).drawStyle = 1;
    Record(2).drawStyle = 0;
    Activate();
    // Nothing selected: the style controls have nothing to act on; "As contex menu" stays.
    const auto styleControlsEnabled = [this] {
        int enabled = 0;
        for (QAbstractButton* button : panel->partDrawStyleGroup()->buttons())
            enabled += button->isEnabled() ? 1 : 0;
        for (QAbstractButton* button : panel->surfaceStyleGroup()->buttons())
            enabled += button->isEnabled() ? 1 : 0;
        return enabled;
    };
    EXPECT_EQ(styleControlsEnabled(), 0);
    EXPECT_TRUE(panel->m_pChbPartSettingsAsContextMenu->isEnabled());

    // Different styles: no radio button changes; mixed flags show partially checked.
    ClickText(panel->m_pTWParts, Part(0));
    panel->m_pRBDrawAsOutlines->setChecked(true);
    ClickText(panel->m_pTWParts, Part(1), Qt::ControlModifier);
    EXPECT_TRUE(panel->m_pGBDrawStyle->isEnabled());
    EXPECT_TRUE(panel->m_pRBDrawAsOutlines->isChecked());
    EXPECT_EQ(panel->m_pChbShowMesh->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(panel->m_pChbShowMesh->isTristate());
    EXPECT_EQ(panel->m_pChbShowOutlineMesh->checkState(), Qt::Unchecked);
    EXPECT_FALSE(panel->m_pChbShowOutlineMesh->isTristate());
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, true, false, false}));

    // A partial box left partial changes nothing.
    panel->slotSurfaceStyleButtonClicked(PZ_PB_PA_MESH);
    EXPECT_TRUE(Record(0).mesh);
    EXPECT_FALSE(Record(1).mesh);
    // Clicked, it goes to checked and reaches both parts.
    ClickButton(panel->m_pChbShowMesh);
    EXPECT_TRUE(Record(0).mesh && Record(1).mesh);
    EXPECT_FALSE(Record(2).mesh);

    // Lines: the mesh boxes are disabled unless the common style is surface.
    ClickText(panel->m_pTWParts, Part(1));
    EXPECT_TRUE(panel->m_pRBDrawAsLines->isChecked());
    EXPECT_FALSE(panel->m_pChbShowMesh->isEnabled());
    EXPECT_FALSE(panel->m_pChbShowOutlineMesh->isEnabled());
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, true, false, false}));
    ClickText(panel->m_pTWParts, Part(2));
    EXPECT_TRUE(panel->m_pRBDrawAsSurface->isChecked());
    EXPECT_TRUE(panel->m_pChbShowMesh->isEnabled());

    // The root with one part selected acts on all parts.
    ClickText(panel->m_pTWParts, PartRoot(), Qt::ControlModifier);
    ClickButton(panel->m_pRBDrawAsPoints);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Record(i).drawStyle, 2) << i;
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, true, true, true}));

    // The visibility box on a single selected part.
    ClickText(panel->m_pTWParts, Part(3));
    ClickButton(panel->m_pChbPartVisible);
    EXPECT_FALSE(Record(3).visible);
    EXPECT_EQ(Part(3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(PartRoot()->checkState(0), Qt::PartiallyChecked);
    // The last selected part taken out of the selection: the draw style is off again.
    ClickText(panel->m_pTWParts, Part(3), Qt::ControlModifier);
    EXPECT_TRUE(panel->m_pTWParts->selectedItems().isEmpty());
    EXPECT_EQ(styleControlsEnabled(), 0);

    // Hiding the dock clears the selection and every highlight.
    ClickText(panel->m_pTWParts, Part(3));
    dock->hide();
    EXPECT_TRUE(panel->m_pTWParts->selectedItems().isEmpty());
    EXPECT_EQ(Highlights(), (std::vector<bool>(4, false)));
    EXPECT_EQ(styleControlsEnabled(), 0);
}

TEST_F(SettingsPanel, PartSettingsMoveIntoAContextMenuAndBack)
{
    Activate();
    QMenu* menu = nullptr;
    ClickButton(panel->m_pChbPartSettingsAsContextMenu);
    menu = panel->partMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(panel->m_pGBDrawStyle->parentWidget(), menu);
    EXPECT_TRUE(LVPreferences().partSettingsAsContextMenu);
    EXPECT_EQ(panel->m_pTableAndDrawStyleLayout->indexOf(panel->m_pGBDrawStyle), -1);

    ClickButton(panel->m_pChbPartSettingsAsContextMenu);
    EXPECT_EQ(panel->partMenu(), nullptr);
    EXPECT_EQ(panel->m_pGBDrawStyle->parentWidget(), panel->m_pTabParts);
    EXPECT_TRUE(panel->m_pGBDrawStyle->isVisible());
    EXPECT_FALSE(LVPreferences().partSettingsAsContextMenu);

    // The preference puts a new panel into context-menu mode at once.
    LVPreferences().partSettingsAsContextMenu = true;
    LVSettingsPanel second(nullptr);
    EXPECT_NE(second.partMenu(), nullptr);
    EXPECT_TRUE(second.m_pChbPartSettingsAsContextMenu->isChecked());

    ClickButton(panel->m_pChbTabsOnTop);
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::West);
    ClickButton(panel->m_pChbTabsOnTop);
    EXPECT_EQ(panel->m_pTabWidget->tabPosition(), QTabWidget::North);
}

TEST_F(SettingsPanel, SetChecksChangeTheVisibleSetsAndRegenerate)
{
    AddSets();
    Activate();
    panel->m_pTabWidget->setCurrentIndex(1);
    struct Step
    {
        int item;   // -1 the root
        std::vector<int> visible;
        Qt::CheckState root;
        int generations;
    };
    const Step steps[] = {
        {1, {20}, Qt::PartiallyChecked, 1},
        {-1, {10, 20, 30}, Qt::Checked, 2},
        {0, {20, 30}, Qt::PartiallyChecked, 3},
        {-1, {10, 20, 30}, Qt::Checked, 4},
        {-1, {}, Qt::Unchecked, 5},
    };
    for (const Step& step : steps)
    {
        ClickCheck(panel->m_pTWSets, step.item < 0 ? SetRoot() : Set(step.item));
        EXPECT_EQ(VisibleSets(), step.visible) << "after clicking item " << step.item;
        EXPECT_EQ(SetRoot()->checkState(0), step.root) << "after clicking item " << step.item;
        EXPECT_EQ(generations, step.generations) << "after clicking item " << step.item;
    }

    // Every set already visible: checking "All sets" does not regenerate.
    PZIntArray all;
    for (int id : kSets)
        all.AddGrow(id);
    frameSet->GetFrameGenerator()->SetVisibleSetIDs(all);
    ClickCheck(panel->m_pTWSets, SetRoot());
    EXPECT_EQ(generations, 5);
    EXPECT_TRUE(script.boxes.empty());
}

// A database read from a file holds only the sets shown so far: "All sets" still means every set
// the file lists.
TEST_F(SettingsPanel, AllSetsTakesTheSetsNotReadYet)
{
    AddSets(false);
    Activate();
    panel->m_pTabWidget->setCurrentIndex(1);
    ClickCheck(panel->m_pTWSets, SetRoot());
    EXPECT_EQ(VisibleSets(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(SetRoot()->checkState(0), Qt::Checked);
    EXPECT_EQ(generations, 1);
}

TEST_F(SettingsPanel, TheVisibleBoxActsOnTheSelectedSets)
{
    AddSets();
    Activate();
    panel->m_pTabWidget->setCurrentIndex(1);
    ClickText(panel->m_pTWSets, Set(0));
    ClickText(panel->m_pTWSets, Set(2), Qt::ControlModifier);
    EXPECT_EQ(panel->setVisibleCheckBox()->checkState(), Qt::Unchecked);
    panel->setVisibleCheckBox()->click();
    EXPECT_EQ(VisibleSets(), (std::vector<int>{10, 30}));
    EXPECT_EQ(Set(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(SetRoot()->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(generations, 1);

    // With the root selected, the box shows the mixed state and then acts on every set.
    ClickText(panel->m_pTWSets, SetRoot());
    EXPECT_EQ(panel->setVisibleCheckBox()->checkState(), Qt::PartiallyChecked);
    panel->setVisibleCheckBox()->click();   // partial -> checked
    EXPECT_EQ(VisibleSets(), (std::vector<int>{10, 20, 30}));
    EXPECT_FALSE(panel->setVisibleCheckBox()->isTristate());
    EXPECT_EQ(generations, 2);
}

TEST_F(SettingsPanel, SetModeZeroDisablesTheSetTree)
{
    AddSets();
    Activate();
    panel->m_pTabWidget->setCurrentIndex(1);
    ClickText(panel->m_pTWSets, Set(0));
    ClickButton(panel->m_pRBIgnoreSets);
    EXPECT_FALSE(panel->m_pTWSets->isEnabled());
    EXPECT_TRUE(panel->m_pTWSets->selectedItems().isEmpty());
    EXPECT_EQ(frameSet->GetFrameGenerator()->GetSetMode(), 0);
    EXPECT_EQ(generations, 1);
    ClickButton(panel->m_pRBShowInvisibleSets);
    EXPECT_TRUE(panel->m_pTWSets->isEnabled());
    EXPECT_EQ(frameSet->GetFrameGenerator()->GetSetMode(), 2);
    EXPECT_EQ(generations, 2);
}

TEST_F(SettingsPanel, ARegenerationFailureIsShownAndTheChangeKept)
{
    AddSets();
    Activate();
    panel->m_pTabWidget->setCurrentIndex(1);
    failure = "out of memory for the display model";
    ClickCheck(panel->m_pTWSets, Set(1));
    EXPECT_EQ(VisibleSets(), (std::vector<int>{20}));
    EXPECT_EQ(Set(1)->checkState(0), Qt::Checked);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].kind, "critical");
    EXPECT_EQ(script.boxes[0].text.rfind("Error while updating element set visibility for 'bolts'.", 0), 0u)
        << script.boxes[0].text;
    EXPECT_NE((script.boxes[0].text + script.boxes[0].details).find("out of memory for the display model"),
              std::string::npos);

    ClickButton(panel->m_pRBIgnoreSets);
    ASSERT_EQ(script.boxes.size(), 2u);
    EXPECT_EQ(script.boxes[1].text.rfind("Error while changing element set draw style.", 0), 0u) << script.boxes[1].text;
    EXPECT_EQ(frameSet->GetFrameGenerator()->GetSetMode(), 0);
}

TEST_F(SettingsPanel, ClosingTheFileForgetsTheTrees)
{
    AddSets();
    Activate();
    panel->clear();
    EXPECT_EQ(panel->m_pTWParts->topLevelItemCount(), 0);
    EXPECT_EQ(panel->m_pTWSets->topLevelItemCount(), 0);
    panel->slotActiveCaseChanged(caseID);   // built anew
    EXPECT_EQ(PartRoot()->childCount(), 4);
}

TEST_F(SettingsPanel, ReturningToACaseShowsItsOwnItemsAndChecks)
{
    PzfxFixture fixture;
    fixture.cases = {{1, 1, "first"}, {2, 1, "second"}};
    const std::string path = File("two.pzfx");
    ASSERT_TRUE(WritePzfx(path, fixture));
    panel->clear();
    PZFxViewportConfiguration configuration;
    int8_t sync = 0, multi = 0;
    ASSERT_TRUE(app->openFile(PZString(path.c_str()), configuration, sync, multi));
    database = app->GetAPIInstance()->GetDataManager()->GetDatabase(0);
    ASSERT_NE(database, nullptr);
    AddPartInfos();
    PZFrameSet* first = AddCase(1);
    PZFrameSet* second = AddCase(2);
    ASSERT_TRUE(first && second);

    panel->slotActiveCaseChanged(1);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock.get()));
    QTreeWidgetItem* firstRoot = PartRoot();
    ClickCheck(panel->m_pTWParts, Part(1));
    EXPECT_FALSE(first->GetPartAttributes(1)->m_general.visible);

    panel->slotActiveCaseChanged(2);
    EXPECT_EQ(panel->m_pLblActiveCase->text(), "second");
    EXPECT_NE(PartRoot(), firstRoot);
    EXPECT_EQ(Part(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(PartRoot()->checkState(0), Qt::Checked);

    panel->slotActiveCaseChanged(1);
    EXPECT_EQ(panel->m_pLblActiveCase->text(), "first");
    EXPECT_EQ(PartRoot(), firstRoot);
    EXPECT_EQ(panel->m_pTWParts->topLevelItemCount(), 1);
    EXPECT_EQ(Part(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(PartRoot()->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(second->GetPartAttributes(1)->m_general.visible);
}
