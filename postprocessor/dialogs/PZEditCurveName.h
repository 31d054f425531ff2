// "New curve name": the small box in which the legend editor's selected curve name is edited.
// "OK" hands the name to the legend editor; "Cancel" drops it.
#pragma once

#include "API/core/PZOString.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

class PZEditLegendDialog;

class PZEditCurveName : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        NameEdit = 1001,
    };

    explicit PZEditCurveName(PZEditLegendDialog* owner);

    // Puts text into the field at the caret, in place of the field's selection.
    void SetName(const PZString& text);
    // The field's first line.
    PZString GetName() const;

private:
    void Confirm();

    PZEditLegendDialog* m_owner;
};
