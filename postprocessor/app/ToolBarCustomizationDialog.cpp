#include "postprocessor/app/ToolBarCustomizationDialog.h"

#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/MainFrameCommands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// A command's text as a list shows it: without the mnemonic marks.
QString PlainText(const QAction* action)
{
    QString text = action->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

}  // namespace

ToolBarCustomizationDialog::ToolBarCustomizationDialog(MainFrame* frame, QToolBar* bar)
    : QDialog(frame), m_frame(frame), m_bar(bar)
{
    setWindowTitle(QStringLiteral("Customize"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    m_tree = new QTreeWidget(page);
    m_tree->setHeaderHidden(true);
    auto* add = new QPushButton(QStringLiteral("&Add to tool bar"), page);
    auto* remove = new QPushButton(QStringLiteral("&Remove from tool bar"), page);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_tree);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    pageLayout->addLayout(buttons);
    tabs->addTab(page, QStringLiteral("Command"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(add, &QPushButton::clicked, this, &ToolBarCustomizationDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &ToolBarCustomizationDialog::RemoveSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
    resize(360, 420);
}

void ToolBarCustomizationDialog::Fill()
{
    m_tree->clear();
    m_default = new QTreeWidgetItem(m_tree, {QStringLiteral("default")});
    for (QAction* action : m_bar ? m_bar->actions() : QList<QAction*>())
        if (!action->isSeparator())
        {
            auto* item = new QTreeWidgetItem(m_default, {PlainText(action)});
            item->setData(0, Qt::UserRole, action->data());
        }
    auto* menu = new QTreeWidgetItem(m_tree, {QStringLiteral("Menu")});
    for (const MenuCommand& row : MenuCommandTable())
        if (row.menu && row.id != 0)
            if (QAction* action = m_frame->GetAction(row.id); action && action->isVisible())
            {
                auto* item = new QTreeWidgetItem(menu, {PlainText(action)});
                item->setData(0, Qt::UserRole, row.id);
            }
    m_tree->expandAll();
}

void ToolBarCustomizationDialog::AddSelected()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent() || item->parent() == m_default || !m_bar)
        return;
    QAction* action = m_frame->GetAction(item->data(0, Qt::UserRole).toInt());
    if (!action || m_bar->actions().contains(action))
        return;
    m_bar->addAction(action);
    Fill();
}

void ToolBarCustomizationDialog::RemoveSelected()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->parent() != m_default || !m_bar)
        return;
    if (QAction* action = m_frame->GetAction(item->data(0, Qt::UserRole).toInt()))
        m_bar->removeAction(action);
    Fill();
}
