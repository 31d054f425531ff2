// "List model data": the modeless dialog that lists the nodes (with coordinates) or the elements
// (with type and node numbers) of the parts shown in the active viewport, only those of the
// visible sets when sets are shown. "Save to file..." writes the same listing through the
// "model save" command. The list is not refreshed on activation: "Reload" lists again.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZModelListingTable;
class QTableView;

class PZModelListingDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ListingTable = 105,
        NodesRadio = 1134,
        ElementsRadio = 1133,
        ReloadButton = 4,
        SaveButton = 3,
        CloseButton = 2,
    };

    // managers: the document's current database manager, asked at each use.
    PZModelListingDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

    // Fill the list; false when the main window, the active viewport's view or its frame is
    // missing (the columns are then set up and the list empty).
    bool ListNodes();
    bool ListElements();
    // What the radio buttons choose, as "model list NODES" / "ELEMENTS" set it.
    void ChooseNodes();
    void ChooseElements();

    PZModelListingTable* GetTable() const { return m_table; }

private:
    bool List(bool elements);
    void Reload();
    void SaveToFile();
    void ApplyColumnWidths();

    QTableView* m_view = nullptr;
    PZModelListingTable* m_table = nullptr;
    bool m_nodesChosen = false;
    bool m_elementsChosen = false;
};
