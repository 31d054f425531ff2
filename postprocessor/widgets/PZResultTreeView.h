// The result tree view: the form in the upper pane of the database window's "Result Cases" bar,
// a tree with the columns "Results" and "Info" showing the display state's result attribute
// tree for the active viewport's occurrence. A double-click (or Return) on a component issues
// "result select" with the full position, attribute and component names; the command's
// selection (PZDatabaseSelection) then updates the views. Shift and a click open a whole subtree;
// the right button shows the result menu.
#pragma once

#include <QWidget>

class PZDatabaseWindowSource;
class PZResultCaseView;
class QTreeWidget;
class QTreeWidgetItem;

class PZResultTreeView : public QWidget
{
    Q_OBJECT

public:
    // The case view's lists keep an attribute or component selected over a case change.
    PZResultTreeView(PZDatabaseWindowSource* source, PZResultCaseView* caseView, QWidget* parent);

    void OnUpdate() { RefreshTree(); }
    // Rebuilds the tree control from the display state's tree and selects the shown result, or
    // the remembered one in the case the case view shows.
    void RefreshTree();
    // Selects the item carrying the key; false when none does.
    bool SelectItemWithKey(int key);
    // The key of the selected item; -1 when nothing is selected.
    int GetSelectedKey() const;
    QTreeWidget* GetTree() const { return m_tree; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void OnActivated(QTreeWidgetItem* item);
    void OnClicked(QTreeWidgetItem* item);

    PZDatabaseWindowSource* m_source;
    PZResultCaseView* m_caseView;
    QTreeWidget* m_tree;
};

// Shift and a click expand an item and all below it; used by every tree of the database window.
void ExpandSubtreeWithShift(QTreeWidgetItem* item);
