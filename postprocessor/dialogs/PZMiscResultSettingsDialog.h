// The "Misc" page of the "Result settings" window: the node-averaging limits (largest angle
// between adjacent coordinate systems, largest thickness difference), the phase step of complex
// scans, and the result points whose labels are shown. Apply issues "result maxcoorddev",
// "result maxthicknessdev", "result scanstepangle" and "result resultpoints".
#pragma once

#include "postprocessor/dialogs/PZResultSettingsPage.h"

class PZMiscResultSettingsDialog : public PZResultSettingsPage
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        AngularDeviationEdit = 1101,
        AngularDeviationSpinButton = 1103,
        ThicknessDeviationEdit = 1104,
        ThicknessDeviationSpinButton = 1105,
        ScanStepEdit = 1102,
        ScanStepSpinButton = 1094,
        SelectedPointsOnlyCheck = 1236,
        ResultPointsList = 1237,
        ResultPointEdit = 1238,
        AddPointButton = 1010,
        DeletePointButton = 1011,
        DeleteAllPointsButton = 1022,
    };

    PZMiscResultSettingsDialog(QWidget* parent, DatabaseManagerSource managers);

    void Refresh() override;
    void Apply() override;

private:
    void EnablePointControls(bool on);
    // One notch of a spin: the field by 1, kept within its limits, and its edit rewritten.
    void Notch(int edit, float& field, int delta, float minimum, float maximum);
    void AddPoint();
    void DeleteSelectedPoints();

    float m_angularDeviation = 5.0f;    // degrees
    float m_thicknessDeviation = 10.0f; // percent
    float m_scanStep = 10.0f;           // degrees
};
