// The content of the "Database View" dock: a tab "Database" holding a stack of three titled bars,
// "Models" (the model tree with node and element counts), "Result Cases" (the result tree view
// above the result case view) and "Sets" (the element sets, grouped by superelement). It shows
// what the display state's lists held at the last refresh; a double-click or Return issues the
// model-select or set-select command, the right button shows the frame's model or set menu.
//
// Cost: one tree item per model and per set; a refresh rebuilds them.
#pragma once

#include <QWidget>

class PZDatabaseWindowSource;
class PZIntArray;
class PZResultCaseView;
class PZResultTreeView;
class QSplitter;
class QTabWidget;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;

class PZDatabaseWindow : public QWidget
{
    Q_OBJECT

public:
    enum Bar
    {
        kModelsBar = 0,
        kResultCasesBar = 1,
        kSetsBar = 2
    };
    // Item data role of the sets list: true on the sets the active viewport shows (they carry
    // the check mark).
    static constexpr int kShownRole = Qt::UserRole + 1;

    PZDatabaseWindow(PZDatabaseWindowSource* source, QWidget* parent);

    // Opens a bar of the stack (0 Models, 1 Result Cases, 2 Sets).
    void ShowBar(int bar);
    // The models tree, then the sets list.
    void RefreshModelsAndSets();
    // The display state rebuilds the set list from the database, then the sets list follows.
    void RefreshSets();
    // True when filled and the active viewport's model is found (and selected).
    bool FillModelTree();
    // True when filled and the active viewport has a case; its shown sets are selected and
    // marked, the current set before the refresh is current again.
    bool FillSetList();
    // The IDs of the selected sets from the top down; false when none is selected.
    bool GetSelectedSetIDs(PZIntArray& ids) const;
    // The one selected set's ID; -1 unless exactly one set is selected.
    int GetSelectedSetID() const;

    QTabWidget* GetTabs() const { return m_tabs; }
    QToolBox* GetBars() const { return m_bars; }
    QTreeWidget* GetModelsTree() const { return m_models; }
    QTreeWidget* GetSetsList() const { return m_sets; }
    QSplitter* GetSplitter() const { return m_splitter; }
    PZResultCaseView* GetResultCaseView() const { return m_caseView; }
    PZResultTreeView* GetResultTreeView() const { return m_treeView; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void OnModelActivated();
    void OnSetsActivated();

    PZDatabaseWindowSource* m_source;
    QTabWidget* m_tabs;
    QToolBox* m_bars;
    QTreeWidget* m_models;
    QTreeWidget* m_sets;
    QSplitter* m_splitter;
    PZResultCaseView* m_caseView;
    PZResultTreeView* m_treeView;
};
