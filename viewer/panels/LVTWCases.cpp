#include "viewer/panels/LVTWCases.h"

#include "viewer/app/LVApplication.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewports.h"

#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <QAction>
#include <QActionGroup>
#include <QBrush>
#include <QIcon>
#include <QMenu>
#include <QMimeData>

namespace
{

const char* const kCaseItemMimeType = "text/LVTWCaseItem";

bool showsCase(const PZView* view, int caseId)
{
    const PZFrameSet* current = view ? view->GetCurrentFrameSet() : nullptr;
    return current && current->GetID() == caseId;
}

bool hasSuperimposed(const PZView* view, int caseId)
{
    return view && view->FindSuperimposedFrameSetIndex(caseId) >= 0;
}

} // namespace

LVTWCaseItem::LVTWCaseItem(QTreeWidget* tree, int type) : QTreeWidgetItem(tree, type) {}

QByteArray caseDragText(const QString& name, int caseId, int databaseId)
{
    QString oneLine = name;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString text = oneLine + QLatin1Char('\n') + QString::number(caseId) + QLatin1Char('\n') +
                         QString::number(databaseId);
    return text.toLatin1();
}

LVTWCases::LVTWCases(QWidget* parent) : QTreeWidget(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &LVTWCases::slotCustomContextMenuRequested);
    connect(this, &QTreeWidget::itemActivated, this, &LVTWCases::slotCaseItemActivated);
}

void LVTWCases::refresh()
{
    setDirtyRegion(QRegion(0, 0, width(), height()));
}

LVAPIViewWidget* LVTWCases::activeWidget()
{
    LVApplication* app = LVApplication::instance();
    return app ? qobject_cast<LVAPIViewWidget*>(app->activeViewWidget()) : nullptr;
}

LVAPIViewWidget* LVTWCases::widgetAt(int index)
{
    LVApplication* app = LVApplication::instance();
    auto* window = app ? dynamic_cast<LVMainWindow*>(app->mainWindow()) : nullptr;
    return window && window->viewports() ? window->viewports()->viewWidget(index) : nullptr;
}

QStyleOptionViewItem LVTWCases::rowOption(const QStyleOptionViewItem& option, int caseId) const
{
    LVApplication* app = LVApplication::instance();
    const PZView* view = app ? app->activeView() : nullptr;
    QStyleOptionViewItem marked(option);
    if (!view)
        return marked;
    if (showsCase(view, caseId))
    {
        marked.font.setWeight(QFont::Bold);
        marked.palette.setBrush(QPalette::Inactive, QPalette::Base, QBrush(QColor(0, 0, 255, 85)));
    }
    else if (hasSuperimposed(view, caseId))
    {
        marked.font.setItalic(true);
        marked.palette.setBrush(QPalette::Inactive, QPalette::Base, QBrush(QColor(0, 0, 255, 41)));
    }
    return marked;
}

void LVTWCases::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QModelIndex first = index.sibling(index.row(), 0);
    const QVariant caseId = first.data(Qt::UserRole);
    if (!caseId.isValid())
    {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    QTreeWidget::drawRow(painter, rowOption(option, caseId.toInt()), index);
}

QMimeData* LVTWCases::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QMimeData* data = QTreeWidget::mimeData(items);
    if (!data || items.size() != 1)
        return data;
    if (const auto* item = dynamic_cast<const LVTWCaseItem*>(items.front()))
        data->setData(QString::fromLatin1(kCaseItemMimeType),
                      caseDragText(item->shortText, item->caseId, item->databaseId));
    return data;
}

void LVTWCases::slotCaseItemActivated(QTreeWidgetItem* item, int column)
{
    auto* caseItem = dynamic_cast<LVTWCaseItem*>(item);
    LVAPIViewWidget* widget = activeWidget();
    // Without a view widget to take it the activation does nothing.
    if (column != 0 || !caseItem || !widget)
        return;
    widget->assignCase(caseItem->caseId, caseItem->databaseId, false);
}

void LVTWCases::slotCustomContextMenuRequested(const QPoint& pos)
{
    LVApplication* app = LVApplication::instance();
    PZView* active = app ? app->activeView() : nullptr;
    LVAPIViewWidget* activeViewWidget = activeWidget();
    auto* item = dynamic_cast<LVTWCaseItem*>(itemAt(pos));
    if (!active || !activeViewWidget || topLevelItemCount() == 0 || !item)
        return;
    setCurrentItem(item);
    const int caseId = item->caseId;
    const int databaseId = item->databaseId;
    auto* window = dynamic_cast<LVMainWindow*>(app->mainWindow());
    const int count = window && window->viewports() ? window->viewports()->GetNumViewWidgets() : 0;

    QMenu menu(this);
    QAction* assignActive = menu.addAction(tr("Assign Case to Active View"));
    assignActive->setCheckable(true);
    if (showsCase(active, caseId))
    {
        assignActive->setChecked(true);
        assignActive->setEnabled(false);
    }
    const QIcon viewsIcon(QStringLiteral(":/viewports_4v_16x16.png"));
    QMenu* assignMenu = menu.addMenu(viewsIcon, tr("Assign Case to View"));
    auto* assignGroup = new QActionGroup(assignMenu);
    assignGroup->setExclusive(false);
    for (int i = 0; i < count; ++i)
    {
        QAction* entry = assignMenu->addAction(tr("View %1").arg(i));
        entry->setCheckable(true);
        entry->setData(i);
        assignGroup->addAction(entry);
        LVAPIViewWidget* widget = widgetAt(i);
        if (widget && showsCase(widget->view(), caseId))
        {
            entry->setChecked(true);
            entry->setEnabled(false);
        }
    }
    menu.addSeparator();
    QAction* superimposeActive = menu.addAction(tr("Superimpose Case on Active View"));
    superimposeActive->setCheckable(true);
    superimposeActive->setChecked(hasSuperimposed(active, caseId));
    if (showsCase(active, caseId) || !active->GetCurrentFrameSet())
        superimposeActive->setEnabled(false);
    QMenu* superimposeMenu = menu.addMenu(viewsIcon, tr("Superimpose Case to View"));
    auto* superimposeGroup = new QActionGroup(superimposeMenu);
    superimposeGroup->setExclusive(false);
    for (int i = 0; i < count; ++i)
    {
        QAction* entry = superimposeMenu->addAction(tr("View %1").arg(i));
        entry->setCheckable(true);
        entry->setData(i);
        superimposeGroup->addAction(entry);
        LVAPIViewWidget* widget = widgetAt(i);
        LVView* view = widget ? widget->view() : nullptr;
        entry->setChecked(hasSuperimposed(view, caseId));
        if (!view || !view->GetCurrentFrameSet() || showsCase(view, caseId))
            entry->setEnabled(false);
    }
    if (count == 1)
    {
        assignMenu->setEnabled(false);
        superimposeMenu->setEnabled(false);
    }

    // The position is the viewport's, as the request gives it: the menu opens under the cursor.
    QAction* chosen = menu.exec(viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    auto assignOrRemove = [caseId, databaseId](LVAPIViewWidget* widget, bool superimpose) {
        if (superimpose)
            widget->assignCase(caseId, databaseId, true);
        else
            widget->removeSuperimposedCase(caseId);
    };
    if (chosen == assignActive)
        activeViewWidget->assignCase(caseId, databaseId, false);
    else if (chosen == superimposeActive)
        assignOrRemove(activeViewWidget, chosen->isChecked());
    else if (chosen->actionGroup() == assignGroup)
    {
        if (LVAPIViewWidget* widget = widgetAt(chosen->data().toInt()))
            widget->assignCase(caseId, databaseId, false);
    }
    else if (chosen->actionGroup() == superimposeGroup)
    {
        if (LVAPIViewWidget* widget = widgetAt(chosen->data().toInt()))
            assignOrRemove(widget, chosen->isChecked());
    }
}
