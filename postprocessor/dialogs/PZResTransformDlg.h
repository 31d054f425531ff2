// The "Transformations" page of the "Result settings" window: the user-defined element axes of
// the active viewport, either a rotation about the surface normal by an angle (shown in degrees,
// stored in radians) or a new X or Y axis given as a vector. Apply issues "result rotclear",
// "result rotangle" or "result rotsetxaxis"/"result rotsetyaxis".
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "postprocessor/dialogs/PZResultSettingsPage.h"

// The axis text split at blanks: a missing or malformed x gives 1, a missing or malformed y or
// z gives 0, so a text the user mistyped still names a usable axis.
PZVector ParseAxisText(const PZString& text);

class PZResTransformDlg : public PZResultSettingsPage
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        EnableCheck = 1018,
        RotationCheck = 1019,
        RotationAngleEdit = 1288,
        AxisChoiceCombo = 1289,
        AxisVectorEdit = 1290,
        FirstLevelSystemCheck = 1020,
    };

    PZResTransformDlg(QWidget* parent, DatabaseManagerSource managers);

    void Refresh() override;
    void Apply() override;

private:
    bool Exchange(bool save);
    // Reads the controls first.
    void EnableControls();

    bool m_enabled = false;
    bool m_rotation = false;
    float m_angleDegrees = 0.0f;
    int m_axisChoice = 0;   // 0 "X-Axis", 1 "Y-Axis"
    PZString m_axisText;
    bool m_firstLevel = false;
};
