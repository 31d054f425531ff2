#include "postprocessor/widgets/PZDatabaseWindow.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "postprocessor/widgets/DatabaseImages.h"
#include "postprocessor/widgets/DatabasePopupMenus.h"
#include "postprocessor/shell/DatabaseWindowContent.h"
#include "postprocessor/shell/PZDatabaseWindowSource.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/model/ModelList.h"
#include "postprocessor/widgets/PZResultCaseView.h"
#include "postprocessor/widgets/PZResultTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace
{

constexpr QSize kSetIconSize(34, 16);

QTreeWidget* MakeTree(QWidget* parent, const char* name, const QStringList& titles, const int (&widths)[3],
                      const Qt::Alignment (&alignments)[3])
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(3);
    tree->setHeaderLabels(titles);
    for (int column = 0; column < 3; ++column)
    {
        tree->header()->resizeSection(column, widths[column]);
        tree->headerItem()->setTextAlignment(column, alignments[column] | Qt::AlignVCenter);
    }
    tree->setDragEnabled(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The kit's two colours: white behind the items, the inactive caption colour for the lines.
    QPalette colours = tree->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::AlternateBase, tree->palette().color(QPalette::Inactive, QPalette::Highlight));
    tree->setPalette(colours);
    return tree;
}

QTreeWidgetItem* FindByData(QTreeWidgetItem* item, int data)
{
    if (!item)
        return nullptr;
    if (item->data(0, Qt::UserRole).toInt() == data)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindByData(item->child(i), data))
            return found;
    return nullptr;
}

QTreeWidgetItem* FindInTree(QTreeWidget* tree, int data)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindByData(tree->topLevelItem(i), data))
            return found;
    return nullptr;
}

// A set's picture with its state picture (the check mark of a shown set, else blank) before it.
QIcon SetIcon(int image, bool shown)
{
    QPixmap picture(kSetIconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (shown)
        painter.drawPixmap(0, 0, DatabaseImage(kImageCheckMark));
    painter.drawPixmap(18, 0, DatabaseImage(image));
    painter.end();
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

} // namespace

PZDatabaseWindow::PZDatabaseWindow(PZDatabaseWindowSource* source, QWidget* parent)
    : QWidget(parent), m_source(source), m_tabs(new QTabWidget(this)), m_bars(new QToolBox(m_tabs))
{
    setObjectName("DatabaseWindow");
    m_tabs->setObjectName("DatabaseTabs");
    m_bars->setObjectName("DatabaseBars");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    m_models = MakeTree(m_bars, "ModelsTree", {"Models", "Nodes", "Elements"}, {160, 70, 70},
                        {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight});
    m_models->setSelectionMode(QAbstractItemView::SingleSelection);
    m_models->setRootIsDecorated(true);
    m_sets = MakeTree(m_bars, "SetsList", {"Superelement", "Defined sets", "Description"}, {120, 100, 140},
                      {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft});
    m_sets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sets->setRootIsDecorated(false);
    m_sets->setIconSize(kSetIconSize);

    m_splitter = new QSplitter(Qt::Vertical, m_bars);
    m_splitter->setObjectName("ResultCasesSplitter");
    m_caseView = new PZResultCaseView(source, nullptr);
    m_treeView = new PZResultTreeView(source, m_caseView, m_splitter);
    m_splitter->addWidget(m_treeView);
    m_splitter->addWidget(m_caseView);
    m_splitter->setChildrenCollapsible(false);

    m_bars->addItem(m_models, DatabaseIcon(kImageHierarchy), "Models");
    m_bars->addItem(m_splitter, DatabaseIcon(kImageResult), "Result Cases");
    m_bars->addItem(m_sets, DatabaseIcon(kImageReadSet), "Sets");
    m_bars->setCurrentIndex(kModelsBar);
    m_tabs->addTab(m_bars, "Database");
    m_tabs->setCurrentIndex(0);

    m_models->installEventFilter(this);
    m_sets->installEventFilter(this);
    connect(m_models, &QTreeWidget::itemDoubleClicked, this, [this] { OnModelActivated(); });
    connect(m_models, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) { ExpandSubtreeWithShift(item); });
    connect(m_sets, &QTreeWidget::itemDoubleClicked, this, [this] { OnSetsActivated(); });
    const auto popup = [this](QTreeWidget* tree, int number, const QPoint& at) {
        QMenu* menu = MakeDatabasePopupMenu(number, m_source, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(tree->viewport()->mapToGlobal(at));
    };
    connect(m_models, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup(m_models, kModelsPopupMenu, at); });
    connect(m_sets, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup(m_sets, kSetsPopupMenu, at); });
}

bool PZDatabaseWindow::eventFilter(QObject* object, QEvent* event)
{
    if ((object == m_models || object == m_sets) && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            if (object == m_models)
                OnModelActivated();
            else
                OnSetsActivated();
            return true;
        }
    }
    return QWidget::eventFilter(object, event);
}

void PZDatabaseWindow::ShowBar(int bar)
{
    if (bar >= 0 && bar < m_bars->count())
        m_bars->setCurrentIndex(bar);
}

void PZDatabaseWindow::RefreshModelsAndSets()
{
    FillModelTree();
    FillSetList();
}

void PZDatabaseWindow::RefreshSets()
{
    if (m_source)
        m_source->RefillElementSetList();
    FillSetList();
}

bool PZDatabaseWindow::FillModelTree()
{
    const ModelList* models = m_source ? m_source->GetModelList() : nullptr;
    if (!models)
        return false;
    m_models->clear();
    std::vector<DatabaseTreeRow> rows;
    MakeModelTreeRows(*models, rows);
    std::vector<QTreeWidgetItem*> parents;
    for (const DatabaseTreeRow& row : rows)
    {
        parents.resize(size_t(row.depth));
        auto* item = parents.empty() ? new QTreeWidgetItem(m_models) : new QTreeWidgetItem(parents.back());
        for (int column = 0; column < 3; ++column)
            item->setText(column, QString::fromUtf8(~row.columns[column]));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, Qt::UserRole, row.data);
        item->setIcon(0, DatabaseIcon(row.image));
        parents.push_back(item);
    }
    m_models->clearSelection();
    const int modelId = m_source->GetActiveModelId();
    if (modelId < 0)
        return false;
    if (QTreeWidgetItem* item = FindInTree(m_models, modelId))
    {
        m_models->setCurrentItem(item);
        item->setSelected(true);
    }
    return true;
}

bool PZDatabaseWindow::FillSetList()
{
    const int current = m_sets->currentItem() ? m_sets->currentItem()->data(0, Qt::UserRole).toInt() : -1;
    m_sets->clear();
    const ElementSetList* sets = m_source ? m_source->GetElementSetList() : nullptr;
    if (!sets)
        return false;
    std::vector<DatabaseTreeRow> rows;
    MakeSetListRows(*sets, rows);
    for (const DatabaseTreeRow& row : rows)
    {
        auto* item = new QTreeWidgetItem(m_sets);
        for (int column = 0; column < 3; ++column)
            item->setText(column, QString::fromUtf8(~row.columns[column]));
        item->setData(0, Qt::UserRole, row.data);
        item->setData(0, Qt::UserRole + 2, row.image);
        item->setIcon(0, SetIcon(row.image, false));
    }
    if (current != -1)
        if (QTreeWidgetItem* item = FindInTree(m_sets, current))
            m_sets->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_sets->clearSelection();
    PZIntArray shown;
    if (!m_source->GetVisibleSetIds(shown))
        return false;
    for (int i = 0; i < shown.GetCount(); ++i)
        if (shown[i] != -1)
            if (QTreeWidgetItem* item = FindInTree(m_sets, shown[i]))
            {
                item->setSelected(true);
                item->setData(0, kShownRole, true);
                item->setIcon(0, SetIcon(item->data(0, Qt::UserRole + 2).toInt(), true));
            }
    m_sets->viewport()->update();
    return true;
}

bool PZDatabaseWindow::GetSelectedSetIDs(PZIntArray& ids) const
{
    ids.SetCount(0);
    for (int i = 0; i < m_sets->topLevelItemCount(); ++i)
        if (m_sets->topLevelItem(i)->isSelected())
            ids.AddGrow(m_sets->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids.GetCount() > 0;
}

int PZDatabaseWindow::GetSelectedSetID() const
{
    PZIntArray ids;
    return GetSelectedSetIDs(ids) && ids.GetCount() == 1 ? ids[0] : -1;
}

void PZDatabaseWindow::OnModelActivated()
{
    const QTreeWidgetItem* item = m_models->currentItem();
    const ModelList* models = m_source ? m_source->GetModelList() : nullptr;
    const ModelListEntry* entry = item && models ? models->Find(item->data(0, Qt::UserRole).toInt()) : nullptr;
    if (entry)
        m_source->ModelSelect(entry->name);
}

void PZDatabaseWindow::OnSetsActivated()
{
    PZIntArray ids;
    const ElementSetList* sets = m_source ? m_source->GetElementSetList() : nullptr;
    if (!sets || !GetSelectedSetIDs(ids))
        return;
    PZStringArray names;
    for (int i = 0; i < ids.GetCount(); ++i)
        if (const ElementSetListEntry* entry = sets->Find(ids[i]))
            names.SetGrow(names.GetCount(), entry->numberedName);
    if (names.GetCount() > 0)
        m_source->SetSelect(names);
}
