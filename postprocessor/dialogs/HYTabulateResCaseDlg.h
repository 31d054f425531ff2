// "Result case properties": the modeless, resizable window that shows one result case as a tree:
// the case, what kind of case it is and, for a derived case, the cases it was built from with
// their factors and evaluations, down to the cases read from the database. "result info" fills
// it; it keeps its case until the next fill (no refresh on activation, the close-all leaves it).
//
// Source lists come from results databases and user-case files, so a damaged list may name a
// case already on the path or chain cases very deep: a case met again on its own path gets its
// node and lines but no sources, the nesting stops at kMaxDepth levels and the whole tree at
// kMaxNodes case nodes, so no list can exhaust the stack or hang the window.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

#include <vector>

class PZYarroDatabaseManager;
class PZYarroResultCase;
class QTreeWidget;
class QTreeWidgetItem;

class HYTabulateResCaseDlg : public PZModelessDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNodes = 20000;

    // managers: the document's current database manager, asked at each use.
    HYTabulateResCaseDlg(QWidget* owner, DatabaseManagerSource managers);

    // Shows the case of the model; false without a database manager (the tree is then left as
    // it was). A case the model does not have gives an empty tree.
    bool Fill(int modelId, int caseId);
    QTreeWidget* GetTree() const { return m_tree; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Layout();
    void InsertCase(const PZYarroDatabaseManager& manager, int modelId, int caseId, QTreeWidgetItem* parent,
                    const PZYarroResultCase* parentCase, int sourceIndex, std::vector<int>& path);

    QTreeWidget* m_tree;
    int m_nodes = 0;
};
