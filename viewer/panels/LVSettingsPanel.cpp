#include "viewer/panels/LVSettingsPanel.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/views/LVView.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QMenu>

namespace
{
constexpr int kMixed = 255;

PZFrameSetManager* frameSetManager()
{
    LVApplication* app = LVApplication::instance();
    PZTrovikAPIInstance* api = app ? app->GetAPIInstance() : nullptr;
    PZDisplayManager* display = api ? api->GetDisplayManager() : nullptr;
    return display ? display->GetFrameSetManager() : nullptr;
}

PZFrameSet* findFrameSetById(int caseID)
{
    PZFrameSetManager* manager = frameSetManager();
    return manager ? manager->FindFrameSet(caseID) : nullptr;
}

PZFrameGenerator* generatorOf(int caseID)
{
    PZFrameSet* frameSet = findFrameSetById(caseID);
    return frameSet ? frameSet->GetFrameGenerator() : nullptr;
}

PZView* activeView()
{
    LVApplication* app = LVApplication::instance();
    return app ? app->activeView() : nullptr;
}

// The active view and every view that shares one of its cases.
void redrawActiveViewCases()
{
    if (auto* view = dynamic_cast<LVView*>(activeView()))
        view->redrawViewsSharingCases(false);
}

// The first value, then kMixed as soon as a later one differs.
void aggregate(int& into, int value, bool first)
{
    if (first)
        into = value;
    else if (into != value)
        into = kMixed;
}

bool clearHighlight(PZFrameSet* frameSet)
{
    return frameSet && frameSet->SetPartAttributesBool(PZ_PB_PA_HIGHLIGH, false, 0, -1);
}

// Every set of the case's database: those already read and those the file lists, which the
// frame generator reads when they become visible (a database read from a file holds only the
// sets shown so far).
bool allDatabaseSetIDs(int caseID, PZIntArray& ids)
{
    PZFrameSet* frameSet = findFrameSetById(caseID);
    PZDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
    PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    if (!sets)
        return false;
    sets->GetSetIDs(ids);
    if (const PZDatabaseMetaData* meta = database->GetMetaData())
        for (int i = 0; i < meta->m_apSetInfo.GetCount(); ++i)
            if (const PZDataSetInfo* info = meta->m_apSetInfo[i]; info && ids.Find(info->m_iID) < 0)
                ids.AddGrow(info->m_iID);
    return true;
}
} // namespace

LVSettingsPanel::LVSettingsPanel(QWidget* parent, Qt::WindowFlags flags) : LVDockPanel(parent, flags)
{
    setupUi(this);
    setObjectName(QStringLiteral("LVSettingsPanel"));

    m_partDrawStyleGroup = new QButtonGroup(this);
    m_partDrawStyleGroup->setExclusive(true);
    m_partDrawStyleGroup->addButton(m_pRBDrawAsSurface, 0);
    m_partDrawStyleGroup->addButton(m_pRBDrawAsLines, 1);
    m_partDrawStyleGroup->addButton(m_pRBDrawAsPoints, 2);
    m_partDrawStyleGroup->addButton(m_pRBDrawAsHiddenLines, 4);
    m_partDrawStyleGroup->addButton(m_pRBDrawAsOutlines, 3);
    connect(m_partDrawStyleGroup, &QButtonGroup::idClicked, this, &LVSettingsPanel::slotPartDrawStyleButtonClicked);

    m_setDrawStyleGroup = new QButtonGroup(this);
    m_setDrawStyleGroup->setExclusive(true);
    m_setDrawStyleGroup->addButton(m_pRBIgnoreSets, 0);
    m_setDrawStyleGroup->addButton(m_pRBShowVisibleSets, 1);
    m_setDrawStyleGroup->addButton(m_pRBShowInvisibleSets, 2);
    connect(m_setDrawStyleGroup, &QButtonGroup::idClicked, this, &LVSettingsPanel::slotSetDrawStyleButtonClicked);

    m_surfaceStyleGroup = new QButtonGroup(this);
    m_surfaceStyleGroup->setExclusive(false);
    m_surfaceStyleGroup->addButton(m_pChbPartVisible, PZ_PB_PA_VISIBLE);
    m_surfaceStyleGroup->addButton(m_pChbShowMesh, PZ_PB_PA_MESH);
    m_surfaceStyleGroup->addButton(m_pChbShowOutlineMesh, PZ_PB_PA_OUTLINE_MESH);
    connect(m_surfaceStyleGroup, &QButtonGroup::idClicked, this, &LVSettingsPanel::slotSurfaceStyleButtonClicked);

    connect(m_pTWParts, &QTreeWidget::itemClicked, this, &LVSettingsPanel::slotPartItemClicked);
    connect(m_pTWSets, &QTreeWidget::itemClicked, this, &LVSettingsPanel::slotSetItemClicked);
    connect(m_pTWParts, &QTreeWidget::itemSelectionChanged, this, &LVSettingsPanel::slotPartItemSelectionChanged);
    connect(m_pTWSets, &QTreeWidget::itemSelectionChanged, this, &LVSettingsPanel::slotSetItemSelectionChanged);
    connect(m_pChbTabsOnTop, &QCheckBox::stateChanged, this, &LVSettingsPanel::slotChbTabsOnTopChanged);
    connect(m_pChbPartSettingsAsContextMenu, &QCheckBox::stateChanged, this,
            &LVSettingsPanel::slotChbPartSettingsAsContextMenu);
    connect(m_pTWParts, &QWidget::customContextMenuRequested, this, &LVSettingsPanel::slotPartContextMenuRequested);
    connect(m_pTWSets, &QWidget::customContextMenuRequested, this, &LVSettingsPanel::slotSetContextMenuRequested);

    m_pTWParts->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTWSets->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTWParts->expandAll();
    m_pTWSets->expandAll();

    if (LVPreferences().partSettingsAsContextMenu)
        m_pChbPartSettingsAsContextMenu->setChecked(true);

    m_pTabWidget->removeTab(2);

    m_setMenu = std::make_unique<QMenu>();
    auto* menuLayout = new QGridLayout(m_setMenu.get());
    m_setVisibleCheckBox = new QCheckBox(tr("Visible"), m_setMenu.get());
    m_setVisibleCheckBox->setCheckable(true);
    m_setVisibleCheckBox->setIcon(QIcon(QStringLiteral(":/draw_style_visible_24x24.png")));
    m_setVisibleCheckBox->setIconSize(QSize(24, 24));
    menuLayout->addWidget(m_setVisibleCheckBox);
    connect(m_setVisibleCheckBox, &QCheckBox::stateChanged, this, &LVSettingsPanel::slotChbSetVisible);

    if (auto* dock = qobject_cast<QDockWidget*>(parent))
    {
        connect(dock, &QDockWidget::visibilityChanged, m_pTWParts, &QTreeWidget::clearSelection);
        connect(dock, &QDockWidget::visibilityChanged, this, &LVSettingsPanel::slotUnHighlightAllParts);
    }
    m_pHelpButton->hide();
}

LVSettingsPanel::~LVSettingsPanel()
{
    // Taking the items out changes the selections; nothing may reach the library from here,
    // whose frame sets may already be gone.
    LVSignalBlocker partTree(m_pTWParts);
    LVSignalBlocker setTree(m_pTWSets);
    clear();
    delete m_partMenu;   // holds the draw style group in context-menu mode
}

// ---- items ----

QList<LVTWPartItem*> LVSettingsPanel::allPartItems() const
{
    QList<LVTWPartItem*> items;
    for (QTreeWidgetItemIterator it(m_pTWParts); *it; ++it)
        if ((*it)->type() == LVTWPartItem::Type)
            items.append(static_cast<LVTWPartItem*>(*it));
    return items;
}

QList<LVTWSetItem*> LVSettingsPanel::allSetItems() const
{
    QList<LVTWSetItem*> items;
    for (QTreeWidgetItemIterator it(m_pTWSets); *it; ++it)
        if ((*it)->type() == LVTWSetItem::Type)
            items.append(static_cast<LVTWSetItem*>(*it));
    return items;
}

bool LVSettingsPanel::containsAllPartsItem(const QList<LVTWPartItem*>& items)
{
    return std::any_of(items.begin(), items.end(), [](const LVTWPartItem* item) { return item->isAllPartsItem(); });
}

bool LVSettingsPanel::containsAllSetsItem(const QList<LVTWSetItem*>& items)
{
    return std::any_of(items.begin(), items.end(), [](const LVTWSetItem* item) { return item->isAllSetsItem(); });
}

QList<LVTWPartItem*> LVSettingsPanel::selectedPartItems() const
{
    QList<LVTWPartItem*> items;
    for (QTreeWidgetItem* item : m_pTWParts->selectedItems())
        if (item->type() == LVTWPartItem::Type)
            items.append(static_cast<LVTWPartItem*>(item));
    return items;
}

QList<LVTWSetItem*> LVSettingsPanel::selectedSetItems() const
{
    QList<LVTWSetItem*> items;
    for (QTreeWidgetItem* item : m_pTWSets->selectedItems())
        if (item->type() == LVTWSetItem::Type)
            items.append(static_cast<LVTWSetItem*>(item));
    return items;
}

QList<LVTWPartItem*> LVSettingsPanel::partTarget() const
{
    const QList<LVTWPartItem*> selected = selectedPartItems();
    return containsAllPartsItem(selected) ? allPartItems() : selected;
}

QList<LVTWSetItem*> LVSettingsPanel::setTarget() const
{
    const QList<LVTWSetItem*> selected = selectedSetItems();
    return containsAllSetsItem(selected) ? allSetItems() : selected;
}

PZFrameSetPartAttributes* LVSettingsPanel::attributesOf(const LVTWPartItem* item) const
{
    PZFrameSet* frameSet = item ? findFrameSetById(item->caseId) : nullptr;
    return frameSet ? frameSet->FindPartAttributes(item->partKey[0], item->partKey[3], item->partKey[2],
                                                   item->partKey[1])
                    : nullptr;
}

// ---- case ----

void LVSettingsPanel::slotActiveCaseChanged(PZint caseID)
{
    LVApplication* app = LVApplication::instance();
    if (!app)
        return;
    bool found = false;
    const LVCaseInfo& info = app->caseInfo(caseID, found);
    if (!found)
        return;
    m_pLblActiveCase->setText(info.name);

    LVTWPartItem*& partRoot = m_partRoots[caseID];
    if (!partRoot)
    {
        partRoot = new LVTWPartItem;
        partRoot->setText(0, tr("All parts"));
        QList<LVTWPartItem*> items{partRoot};
        for (const LVPartListEntry& entry : app->partList(caseID, found))
        {
            auto* item = new LVTWPartItem(partRoot);
            item->caseId = entry.caseID;
            item->databaseId = entry.databaseID;
            std::copy(entry.key, entry.key + 4, item->partKey);
            item->setText(0, entry.name);
            item->setToolTip(0, entry.description.isEmpty() ? entry.name : entry.description);
            items.append(item);
        }
        updatePartControls(items, true, false);
    }
    if (m_pTWParts->topLevelItem(0) != partRoot)
    {
        if (m_pTWParts->topLevelItemCount() > 0)
            m_pTWParts->takeTopLevelItem(0);
        m_pTWParts->insertTopLevelItem(0, partRoot);
        m_pTWParts->expandAll();
        m_pTWParts->clearSelection();
    }
    enableDrawStyleForSelection();

    LVTWSetItem*& setRoot = m_setRoots[caseID];
    if (!setRoot)
    {
        setRoot = new LVTWSetItem;
        setRoot->setText(0, tr("All sets"));
        setRoot->caseId = caseID;
        QList<LVTWSetItem*> items{setRoot};
        for (const LVSetListEntry& entry : app->setList(caseID, found))
        {
            auto* item = new LVTWSetItem(setRoot);
            item->caseId = entry.caseID;
            item->databaseId = entry.databaseID;
            item->setId = entry.setID;
            item->setText(0, entry.name);
            item->setToolTip(0, entry.name);
            items.append(item);
        }
        updateSetChecks(items, true);
    }
    m_pTabWidget->setTabEnabled(1, setRoot->childCount() > 0);
    if (m_pTWSets->topLevelItem(0) != setRoot)
    {
        if (m_pTWSets->topLevelItemCount() > 0)
            m_pTWSets->takeTopLevelItem(0);
        m_pTWSets->insertTopLevelItem(0, setRoot);
        m_pTWSets->expandAll();
        m_pTWSets->clearSelection();
    }

    if (PZFrameGenerator* generator = generatorOf(caseID))
    {
        const int mode = generator->GetSetMode();
        if (QAbstractButton* button = m_setDrawStyleGroup->button(mode))
            button->setChecked(true);
        if (mode == 0)
        {
            m_pTWSets->clearSelection();
            m_pTWSets->setEnabled(false);
        }
        else if (mode == 1 || mode == 2)
            m_pTWSets->setEnabled(true);
    }
}

void LVSettingsPanel::clear()
{
    while (m_pTWParts->topLevelItemCount() > 0)
        m_pTWParts->takeTopLevelItem(0);
    while (m_pTWSets->topLevelItemCount() > 0)
        m_pTWSets->takeTopLevelItem(0);
    for (auto& [id, root] : m_partRoots)
        delete root;
    for (auto& [id, root] : m_setRoots)
        delete root;
    m_partRoots.clear();
    m_setRoots.clear();
    m_pTWParts->clear();
    m_pTWSets->clear();
}

// ---- parts ----

void LVSettingsPanel::updatePartControls(const QList<LVTWPartItem*>& items, bool setItemChecks, bool updateControls)
{
    if (items.isEmpty())
    {
        m_pGBDrawStyle->setEnabled(false);
        return;
    }
    m_pGBDrawStyle->setEnabled(true);

    int visible = 0, style = -1, mesh = 0, outlineMesh = 0;
    bool first = true;
    LVTWPartItem* root = nullptr;
    for (LVTWPartItem* item : items)
    {
        if (item->isAllPartsItem())
        {
            root = item;
            continue;
        }
        const PZFrameSetPartAttributes* record = attributesOf(item);
        if (!record)
            continue;
        const PZPartGeneralAttributes& general = record->m_general;
        if (first)
            style = general.drawStyle;
        else if (style != general.drawStyle)
            style = -1;
        aggregate(visible, general.visible ? 1 : 0, first);
        aggregate(mesh, general.mesh ? 1 : 0, first);
        aggregate(outlineMesh, general.outlineMesh ? 1 : 0, first);
        first = false;
        if (setItemChecks)
            item->setCheckState(0, general.visible ? Qt::Checked : Qt::Unchecked);
    }
    if (first)   // no record behind any item: nothing to show
        return;

    if (updateControls && style != -1)
    {
        if (QAbstractButton* button = m_partDrawStyleGroup->button(style))
            button->setChecked(true);
        m_pChbShowMesh->setEnabled(style == 0);
        m_pChbShowOutlineMesh->setEnabled(style == 0);
    }
    if (setItemChecks && root)
    {
        root->setCheckState(0, toCheckState(int8_t(visible)));
        m_allPartsCheckState = root->checkState(0);
    }
    if (updateControls)
    {
        const std::pair<QCheckBox*, int> boxes[] = {
            {m_pChbPartVisible, visible}, {m_pChbShowMesh, mesh}, {m_pChbShowOutlineMesh, outlineMesh}};
        for (const auto& [box, value] : boxes)
        {
            LVSignalBlocker blocker(box);
            box->setTristate(value == kMixed);
            box->setCheckState(toCheckState(int8_t(value)));
        }
    }
}

bool LVSettingsPanel::applyPartAttribute(const QList<LVTWPartItem*>& items, const PZPropertyValue& value)
{
    bool changed = false;
    for (LVTWPartItem* item : items)
        if (!item->isAllPartsItem())
            if (PZFrameSetPartAttributes* record = attributesOf(item); record && record->ApplyProperty(value))
                changed = true;
    if (changed)
        redrawActiveViewCases();
    return changed;
}

void LVSettingsPanel::slotPartItemClicked(QTreeWidgetItem* treeItem, int)
{
    if (!treeItem || treeItem->type() != LVTWPartItem::Type)
        return;
    auto* item = static_cast<LVTWPartItem*>(treeItem);
    const Qt::CheckState state = item->checkState(0);
    PZPropertyValue visible(PZ_PB_PA_VISIBLE);
    visible.SetBool(state != Qt::Unchecked ? 1 : 0);
    if (!item->isAllPartsItem())
    {
        if (applyPartAttribute({item}, visible))
        {
            updatePartControls(allPartItems(), true, false);
            updatePartControls({item}, false, true);
        }
        return;
    }
    if (state == m_allPartsCheckState)
        return;
    const QList<LVTWPartItem*> all = allPartItems();
    if (applyPartAttribute(all, visible))
        updatePartControls(all, true, true);
}

void LVSettingsPanel::slotPartDrawStyleButtonClicked(int style)
{
    PZPropertyValue value(PZ_PI_PA_DRAW_STYLE);
    value.SetInt(style);
    if (applyPartAttribute(partTarget(), value))
        updatePartControls(allPartItems(), false, true);
}

void LVSettingsPanel::slotSurfaceStyleButtonClicked(int propertyID)
{
    auto* box = qobject_cast<QCheckBox*>(m_surfaceStyleGroup->button(propertyID));
    if (!box || box->checkState() == Qt::PartiallyChecked)
        return;
    const QList<LVTWPartItem*> selected = selectedPartItems();
    const bool allParts = containsAllPartsItem(selected);
    PZPropertyValue value(propertyID);
    value.SetBool(box->checkState() == Qt::Checked ? 1 : 0);
    if (!applyPartAttribute(allParts ? allPartItems() : selected, value))
        return;
    if (allParts)
        updatePartControls(allPartItems(), true, true);
    else
    {
        updatePartControls(allPartItems(), true, false);
        updatePartControls(selected, false, true);
    }
}

void LVSettingsPanel::slotPartItemSelectionChanged()
{
    const QList<LVTWPartItem*> items = partTarget();
    updatePartControls(items, false, true);
    highlightParts(items);
    m_pGBDrawStyle->setEnabled(true);
    enableDrawStyleForSelection();
}

// The style buttons and boxes act on the selected parts: without a selection they have nothing
// to act on. The group itself stays as it is, for its "As contex menu" box. With parts selected
// the mesh boxes follow their common draw style (updatePartControls).
void LVSettingsPanel::enableDrawStyleForSelection()
{
    const bool selected = !partTarget().isEmpty();
    for (QAbstractButton* button : m_partDrawStyleGroup->buttons())
        button->setEnabled(selected);
    m_pChbPartVisible->setEnabled(selected);
    if (!selected)
    {
        m_pChbShowMesh->setEnabled(false);
        m_pChbShowOutlineMesh->setEnabled(false);
    }
}

void LVSettingsPanel::highlightParts(const QList<LVTWPartItem*>& items)
{
    const auto firstPart = std::find_if(items.begin(), items.end(),
                                        [](const LVTWPartItem* item) { return !item->isAllPartsItem(); });
    bool changed = false;
    if (firstPart == items.end())
    {
        PZView* view = activeView();
        changed = view && clearHighlight(view->GetCurrentFrameSet());
    }
    else if (PZFrameSet* frameSet = findFrameSetById((*firstPart)->caseId))
    {
        // Each record is set once to its final state, so a selection that highlights the same
        // parts as before changes nothing and draws nothing.
        std::vector<PZFrameSetPartAttributes*> listed;
        for (LVTWPartItem* item : items)
            if (!item->isAllPartsItem())
                if (PZFrameSetPartAttributes* record = attributesOf(item))
                    listed.push_back(record);
        for (int i = 0; i < frameSet->GetNumPartAttributes(); ++i)
            if (PZFrameSetPartAttributes* record = frameSet->GetPartAttributes(i))
            {
                const bool on = std::find(listed.begin(), listed.end(), record) != listed.end();
                changed = record->SetBool(PZ_PB_PA_HIGHLIGH, on) || changed;
            }
    }
    if (changed)
        redrawActiveViewCases();
}

void LVSettingsPanel::slotUnHighlightAllParts()
{
    QTreeWidgetItem* root = m_pTWParts->topLevelItem(0);
    if (!root || root->childCount() == 0 || root->child(0)->type() != LVTWPartItem::Type)
        return;
    if (clearHighlight(findFrameSetById(static_cast<LVTWPartItem*>(root->child(0))->caseId)))
        redrawActiveViewCases();
}

void LVSettingsPanel::slotPartContextMenuRequested(const QPoint& position)
{
    if (m_pTWParts->itemAt(position))
    {
        // The position is in the tree's viewport, where itemAt looks too.
        if (m_partMenu)
            m_partMenu->popup(m_pTWParts->viewport()->mapToGlobal(position));
        return;
    }
    if (PZView* view = activeView(); view && view->GetCurrentFrameSet())
    {
        clearHighlight(view->GetCurrentFrameSet());
        redrawActiveViewCases();
    }
    m_pTWParts->clearSelection();
    m_pGBDrawStyle->setEnabled(false);
    enableDrawStyleForSelection();
}

void LVSettingsPanel::slotChbPartSettingsAsContextMenu(int state)
{
    if (state == Qt::Checked && !m_partMenu)
    {
        m_pTableAndDrawStyleLayout->removeWidget(m_pGBDrawStyle);
        m_partMenu = new QMenu;
        auto* layout = new QGridLayout(m_partMenu);
        layout->addWidget(m_pGBDrawStyle);
        m_pGBDrawStyle->show();
        LVPreferences().partSettingsAsContextMenu = true;
    }
    else if (state == Qt::Unchecked && m_partMenu)
    {
        m_partMenu->hide();
        m_partMenu->layout()->removeWidget(m_pGBDrawStyle);
        m_pTableAndDrawStyleLayout->addWidget(m_pGBDrawStyle, 0, 1);
        m_pGBDrawStyle->show();
        delete m_partMenu;
        m_partMenu = nullptr;
        LVPreferences().partSettingsAsContextMenu = false;
    }
}

void LVSettingsPanel::slotChbTabsOnTopChanged(int state)
{
    if (state == Qt::Checked)
        m_pTabWidget->setTabPosition(QTabWidget::North);
    else if (state == Qt::Unchecked)
        m_pTabWidget->setTabPosition(QTabWidget::West);
}

// ---- element sets ----

void LVSettingsPanel::updateSetChecks(const QList<LVTWSetItem*>& items, bool setItemChecks)
{
    const auto firstSet = std::find_if(items.begin(), items.end(),
                                       [](const LVTWSetItem* item) { return !item->isAllSetsItem(); });
    PZFrameGenerator* generator = firstSet == items.end() ? nullptr : generatorOf((*firstSet)->caseId);
    if (!generator)
        return;
    const PZIntArray& visibleIDs = generator->GetVisibleSetIDs();
    int visible = 0;
    bool first = true;
    LVTWSetItem* root = nullptr;
    for (LVTWSetItem* item : items)
    {
        if (item->isAllSetsItem())
        {
            root = item;
            continue;
        }
        bool on = false;
        for (int i = 0; i < visibleIDs.GetCount() && !on; ++i)
            on = visibleIDs[i] == item->setId;
        aggregate(visible, on ? 1 : 0, first);
        first = false;
        if (setItemChecks)
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    if (setItemChecks && root)
    {
        root->setCheckState(0, toCheckState(int8_t(visible)));
        m_allSetsCheckState = root->checkState(0);
    }
}

bool LVSettingsPanel::runRegenerator(PZFrameGenerator& generator)
{
    LVProgressGuard progress;
    if (m_regenerator)
        return m_regenerator(generator, progress.progress());
    return generator.GenerateDisplayModel(progress.progress(), -1, false, false);
}

void LVSettingsPanel::regenerate(PZFrameGenerator& generator, const QString& message)
{
    if (!runRegenerator(generator))
        showCriticalMessage(&generator, message);
    redrawActiveViewCases();
    updateSetChecks(allSetItems(), true);
}

void LVSettingsPanel::slotSetItemClicked(QTreeWidgetItem* treeItem, int)
{
    if (!treeItem || treeItem->type() != LVTWSetItem::Type)
        return;
    auto* item = static_cast<LVTWSetItem*>(treeItem);
    PZFrameGenerator* generator = generatorOf(item->caseId);
    if (!generator)
        return;
    const QString message = tr("Error while updating element set visibility for '%1'.").arg(item->text(0));
    const Qt::CheckState state = item->checkState(0);
    if (!item->isAllSetsItem())
    {
        bool changed = false;
        if (state == Qt::Checked)
            generator->AddVisibleSetID(item->setId, &changed);
        else
            changed = generator->RemoveVisibleSetID(item->setId);
        if (changed)
            regenerate(*generator, message);
        return;
    }
    if (state == m_allSetsCheckState)
        return;
    if (state == Qt::Checked)
    {
        PZIntArray ids;
        if (generator->GetVisibleSetIDs().GetCount() != item->childCount() && allDatabaseSetIDs(item->caseId, ids))
        {
            generator->SetVisibleSetIDs(ids);
            regenerate(*generator, message);
        }
    }
    else if (generator->GetVisibleSetIDs().GetCount() > 0)
    {
        generator->SetVisibleSetIDs(PZIntArray());
        regenerate(*generator, message);
    }
}

void LVSettingsPanel::slotSetContextMenuRequested(const QPoint& position)
{
    if (m_pTWSets->itemAt(position))
        m_setMenu->popup(m_pTWSets->viewport()->mapToGlobal(position));
}

void LVSettingsPanel::slotSetItemSelectionChanged()
{
    int visible = 0;
    bool first = true;
    for (LVTWSetItem* item : setTarget())
        if (!item->isAllSetsItem())
        {
            aggregate(visible, item->checkState(0) == Qt::Checked ? 1 : 0, first);
            first = false;
        }
    disconnect(m_setVisibleCheckBox, &QCheckBox::stateChanged, this, &LVSettingsPanel::slotChbSetVisible);
    m_setVisibleCheckBox->setTristate(visible == kMixed);
    m_setVisibleCheckBox->setCheckState(toCheckState(int8_t(visible)));
    connect(m_setVisibleCheckBox, &QCheckBox::stateChanged, this, &LVSettingsPanel::slotChbSetVisible);
}

void LVSettingsPanel::slotChbSetVisible(int state)
{
    const QList<LVTWSetItem*> selected = selectedSetItems();
    if (selected.isEmpty())
        return;
    const bool allSets = containsAllSetsItem(selected);
    const QList<LVTWSetItem*> items = allSets ? allSetItems() : selected;
    PZFrameGenerator* generator = generatorOf(items.front()->caseId);
    bool changed = false;
    if (generator && allSets)
    {
        const int visibleCount = generator->GetVisibleSetIDs().GetCount();
        PZIntArray ids;
        if (state != Qt::Unchecked)
        {
            if (items.size() != visibleCount + 1 && allDatabaseSetIDs(items.front()->caseId, ids))
                changed = generator->SetVisibleSetIDs(ids);
        }
        else if (visibleCount > 0)
            changed = generator->SetVisibleSetIDs(ids);
    }
    else if (generator)
        for (LVTWSetItem* item : items)
        {
            bool itemChanged = false;
            if (state != Qt::Unchecked)
                generator->AddVisibleSetID(item->setId, &itemChanged);
            else
                itemChanged = generator->RemoveVisibleSetID(item->setId);
            changed = changed || itemChanged;
        }
    if (changed)
        regenerate(*generator, tr("Error while updating element set visibility."));
    m_setVisibleCheckBox->setTristate(false);
}

void LVSettingsPanel::slotSetDrawStyleButtonClicked(int mode)
{
    QTreeWidgetItem* root = m_pTWSets->topLevelItem(0);
    if (!root)
        return;
    if (mode == 0)
    {
        m_pTWSets->clearSelection();
        m_pTWSets->setEnabled(false);
    }
    else
        m_pTWSets->setEnabled(true);
    PZFrameGenerator* generator =
        root->type() == LVTWSetItem::Type ? generatorOf(static_cast<LVTWSetItem*>(root)->caseId) : nullptr;
    if (!generator || generator->GetSetMode() == mode)
        return;
    generator->SetSetMode(mode);
    if (!runRegenerator(*generator))
        showCriticalMessage(generator, tr("Error while changing element set draw style."));
    redrawActiveViewCases();
}

// ---- displacement scaling (its tab is removed; nothing is connected to it) ----

void LVSettingsPanel::slotSetDisplacementScaling()
{
    bool converted = false;
    const float factor = m_pDisplacementScaling->text().toFloat(&converted);
    if (converted && factor > 0.0f)
        if (PZFrameSetManager* manager = frameSetManager())
            for (int i = 0; i < manager->GetNumFrameSets(); ++i)
            {
                PZFrameSet* frameSet = manager->GetFrameSet(i);
                if (!frameSet || !frameSet->GetFrameGenerator())
                    continue;
                const int resultID = frameSet->GetFrameGenerator()->GetDisplacementResultID();
                if (PZDatabase* database = frameSet->GetDatabase())
                    database->SetDisplacementScale(factor, resultID, PZIntPair(-1, -1));
                manager->OnDisplacementResultChanged(resultID);
            }
    redrawActiveViewCases();
}
