// "Display information": what the information box of the active viewport shows and which
// overlay items are visible. The values live in member fields exchanged with the controls;
// "Default" loads the default set into the boxes without applying it.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class PZDisplayInformationDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        DefaultButton = 3,
        NameEdit = 1080,
        UserTextEdit = 1081,
        NameCheck = 1032,
        UserTextCheck = 1033,
        CreationDateCheck = 1034,
        DateTimeCheck = 1082,
        DisplayTypeCheck = 1023,
        ResultCaseCheck = 1083,
        AttributeCheck = 1049,
        ViewportCheck = 1050,
        UnitsCheck = 1051,
        InfoBoxCheck = 1085,
        ModelAxesCheck = 1086,
        OriginAxesCheck = 1088,
        LegendCheck = 1087,
        NavigationCubeCheck = 1089,
    };

    // managers: the document's current database manager, asked at each use.
    PZDisplayInformationDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

protected:
    void Refresh() override;

private:
    // Fills the fields from the record; false without one.
    bool Load();
    bool Exchange(bool save);
    void Apply();
    void Default();

    // One per check box, in the order of kBoxes in the source.
    bool m_flags[14] = {};
    PZString m_name;
    PZString m_userText;
};
