// "Customize": the tool bar's own sheet, reached from the tool bars' context menu. Its one page
// "Command" lists the default tool bar's buttons under "default" and the menus' commands under
// "Menu"; a menu command can be added to the default tool bar and a button removed from it. The
// changes hold for the run: tool-bar state is not stored.
#pragma once

#include <QDialog>

class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class MainFrame;

class ToolBarCustomizationDialog : public QDialog
{
    Q_OBJECT

public:
    ToolBarCustomizationDialog(MainFrame* frame, QToolBar* bar);

    QTreeWidget* GetCommandTree() const { return m_tree; }
    // The selected menu command goes to the end of the tool bar (once).
    void AddSelected();
    // The selected button leaves the tool bar.
    void RemoveSelected();

private:
    void Fill();

    MainFrame* m_frame;
    QToolBar* m_bar;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_default = nullptr;
};
