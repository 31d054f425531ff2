// "Unit conversion": a modal dialog editing a working copy of the program's unit-conversion
// setting (the on/off flag, the file and display units of length and force). The caller reads
// the copy after "Apply" (IDOK) and issues the model command; RunUnitConversionDialog does that
// whole step for the main frame.
#pragma once

#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/dialogs/PZDialog.h"

#include <vector>

class HYUnitsDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        EnableCheck = 1018,
        LengthGroup = 1311,
        LengthFileLabel = 1310,
        LengthFileList = 1301,
        LengthShownLabel = 1309,
        LengthShownList = 1302,
        LengthFactorLabel = 1305,
        ForceGroup = 1312,
        ForceFileLabel = 1307,
        ForceFileList = 1303,
        ForceShownLabel = 1308,
        ForceShownList = 1304,
        ForceFactorLabel = 1306,
        ApplyButton = 1116,
        CancelButton = 1314,
    };

    HYUnitsDialog(const UnitConversion& setting, QWidget* owner = nullptr);

    // 1 (IDOK) after "Apply" or Enter, 1314 after "Cancel", Escape or the close box.
    using PZDialog::DoModal;
    const UnitConversion& GetConversion() const { return m_conversion; }

private:
    void FillLists();
    void LengthChanged();
    void ForceChanged();
    void EnableChanged(bool on);
    void EnableUnitControls(bool on);
    // The unit of a list entry (0 for none).
    int SelectedUnit(int control, const std::vector<int>& units) const;

    UnitConversion m_conversion;
    std::vector<int> m_lengthUnits;   // unit identifiers of the length lists, in list order
    std::vector<int> m_forceUnits;
};

// The main frame's "Unit conversion..." step: the dialog over the program's setting; after
// "Apply" the command "model unitconversion", then the modeless dialogs close and the current
// database closes. True when the command ran.
bool RunUnitConversionDialog(QWidget* owner);
