#include "postprocessor/widgets/PZResultTreeView.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/widgets/DatabaseImages.h"
#include "postprocessor/widgets/DatabasePopupMenus.h"
#include "postprocessor/shell/DatabaseWindowContent.h"
#include "postprocessor/shell/PZDatabaseWindowSource.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "postprocessor/database/ResultCaseList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace
{

// The first item (depth first from the first root) whose data is the key.
QTreeWidgetItem* FindItem(QTreeWidgetItem* item, int key)
{
    if (!item)
        return nullptr;
    if (item->data(0, Qt::UserRole).toInt() == key)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItem(item->child(i), key))
            return found;
    return nullptr;
}

QTreeWidgetItem* FindInTree(QTreeWidget* tree, int key)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindItem(tree->topLevelItem(i), key))
            return found;
    return nullptr;
}

} // namespace

void ExpandSubtreeWithShift(QTreeWidgetItem* item)
{
    if (!item || !(QApplication::keyboardModifiers() & Qt::ShiftModifier))
        return;
    std::vector<QTreeWidgetItem*> pending{item};
    while (!pending.empty())
    {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        next->setExpanded(true);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
}

PZResultTreeView::PZResultTreeView(PZDatabaseWindowSource* source, PZResultCaseView* caseView, QWidget* parent)
    : QWidget(parent), m_source(source), m_caseView(caseView), m_tree(new QTreeWidget(this))
{
    setObjectName("ResultTreeView");
    m_tree->setObjectName("ResultTree");
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({"Results", "Info"});
    m_tree->header()->resizeSection(0, 160);
    m_tree->header()->resizeSection(1, 160);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragEnabled(false);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnActivated(item); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { OnClicked(item); });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MakeDatabasePopupMenu(kResultTreePopupMenu, m_source, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    RefreshTree();
}

bool PZResultTreeView::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_tree && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            OnActivated(m_tree->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void PZResultTreeView::OnClicked(QTreeWidgetItem* item)
{
    ExpandSubtreeWithShift(item);
}

void PZResultTreeView::OnActivated(QTreeWidgetItem* item)
{
    const ResultAttributeTree* tree = m_source ? m_source->GetResultAttributeTree() : nullptr;
    const ResultAttributeNode* node = item && tree ? tree->Find(item->data(0, Qt::UserRole).toInt()) : nullptr;
    if (!node || node->level != 2)
        return;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(node->key, &caseNumber, &position, &attribute, &component);
    m_source->ResultSelect(PZString(GetResultNameText(position)), m_source->GetAttributeName(attribute),
                           m_source->GetComponentName(attribute, component));
}

bool PZResultTreeView::SelectItemWithKey(int key)
{
    QTreeWidgetItem* item = FindInTree(m_tree, key);
    if (!item)
        return false;
    m_tree->clearSelection();
    m_tree->setCurrentItem(item);
    item->setSelected(true);
    m_tree->scrollToItem(item);
    return true;
}

int PZResultTreeView::GetSelectedKey() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void PZResultTreeView::RefreshTree()
{
    const ResultAttributeTree* tree = m_source ? m_source->GetResultAttributeTree() : nullptr;
    if (!tree)
    {
        m_tree->clear();
        return;
    }
    const int remembered = m_tree->currentItem() ? m_tree->currentItem()->data(0, Qt::UserRole).toInt() : -1;
    m_tree->clear();
    std::vector<DatabaseTreeRow> rows;
    MakeResultTreeRows(*tree, rows);
    std::vector<QTreeWidgetItem*> parents;
    for (const DatabaseTreeRow& row : rows)
    {
        parents.resize(size_t(row.depth));
        auto* item = parents.empty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(~row.columns[0]));
        item->setText(1, QString::fromUtf8(~row.columns[1]));
        item->setData(0, Qt::UserRole, row.data);
        if (row.image != kImageNone)
            item->setIcon(0, DatabaseIcon(row.image));
        parents.push_back(item);
    }

    int run = -1, caseIndex = -1, occurrence = -1, key = -1;
    if (!m_source->GetActiveSelection(run, caseIndex, occurrence, key))
        return;
    if (key != -1 && SelectItemWithKey(key))
        return;
    // The same position, attribute or component in the case the case view shows.
    const ResultCaseList* list = m_source->GetResultCaseList();
    if (remembered == -1 || !list || !m_caseView || !m_caseView->isVisible())
        return;
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(remembered, &caseNumber, &position, &attribute, &component);
    int listCase = -1, listRun = -1, listOccurrence = -1;
    m_caseView->GetListSelections(listCase, listRun, listOccurrence);
    const int id = list->GetResultCaseID(listCase, listRun, listOccurrence);
    if (id != -1)
        SelectItemWithKey(PackResultKey(id, position, attribute, component));
}
