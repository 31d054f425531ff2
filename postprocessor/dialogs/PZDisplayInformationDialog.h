// "Display information": what the information box of the active viewport shows and which
// overlay items are visible. The values live in member fields exchanged with the controls;
// "Default" loads the default set into the boxes without applying it.
#pragma once

#include "core/PZOString.h"
#include "dialogs/PZModelessDialog.h"

class PZDisplayInformationDialog : public PZModelessDialog
{
    Q_OBJECT

public:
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
