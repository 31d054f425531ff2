// "Graph construction": the user picks nodes or beams in the views (or types "graph selectnode"
// and "graph selectbeam"), or a node and a list of occurrences, chooses the result and a curve
// name, and creates the curve through the graph commands, so every step is journalled. While the
// dialog is open its pick handler turns picks in the views into graph selection commands; the
// graph commands call back UpdateSelectedItems and RemoveItemRows through the main frame.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "postprocessor/database/ResultCaseList.h"

#include <vector>

class PZPickResult;
class PZView;
class QComboBox;
class QTreeWidget;

class PZGraphConstructionDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        CreateButton = 3,
        CloseButton = 2,
        ClearButton = 1141,
        NodesRadio = 1142,
        BeamsRadio = 1143,
        OccurrencesRadio = 1144,
        CurveNameEdit = 1186,
        LeaveOldCurvesCheck = 1148,
        ExpandSelectionCheck = 1151,
        OccurrencesList = 1149,
        AttributesList = 1146,
        ComponentsList = 1150,
        AllOccurrencesCheck = 1018,
        ItemsList = 1147,
        ClearItemButton = 1145,
    };

    // managers: the document's current database manager, asked at each use.
    PZGraphConstructionDialog(QWidget* owner, DatabaseManagerSource managers);
    ~PZGraphConstructionDialog() override;

    bool Create() override;
    // Takes the pick handler off the frame-set manager and closes.
    void CloseDialog();

    // Rows for the graph selection's items not yet listed (occurrence mode: the picked node's
    // model fills the lists).
    void UpdateSelectedItems();
    // Deletes the rows (ascending indexes), from the last.
    void RemoveItemRows(const std::vector<int>& rows);
    // The handler's work for one pick in a view.
    void OnPick(const PZPickResult* pick, PZView* view);

protected:
    void Refresh() override;
    void OnCancel() override;

private:
    enum class ItemType { None, Nodes, Beams, Occurrences };

    void Reset(bool refill);
    void SetItemType(ItemType type);
    void FillCombos(int modelId);
    void FillAttributes();
    void FillComponents();
    void DefaultCurveName();
    void OccurrenceChanged();
    void AttributeChanged();
    void Create3();
    void Clear();
    void ClearItem();
    void ClearCombos();
    void SetColumns(const std::vector<std::pair<const char*, int>>& columns);
    ItemType CurrentType() const;
    bool IsChecked(int id) const;

    QComboBox* m_occurrences = nullptr;
    QComboBox* m_attributes = nullptr;
    QComboBox* m_components = nullptr;
    QTreeWidget* m_items = nullptr;
    std::vector<int> m_occurrenceIds;
    std::vector<int> m_attributeKeys;
    std::vector<int> m_componentKeys;
    ResultCaseList m_caseList;
    ResultAttributeTree m_attributeTree;
    int m_viewport = -1;
    bool m_nameEdited = false;
};
