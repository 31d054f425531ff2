// "Scale complex result case": the modeless dialog that makes a user scale case of one complex
// result case through the "scale" command. Its list holds the complex cases of the active
// viewport's model and is refilled on activation only when those cases changed, so the choice,
// factor and name survive an activation.
#pragma once

#include "postprocessor/dialogs/PZModelessDialog.h"

class PZScaleResultDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        ComplexCaseList = 1004,
        FactorEdit = 1099,
        FactorSpinButton = 1100,
        NameEdit = 1032,
    };

    // managers: the document's current database manager, asked at each use.
    PZScaleResultDialog(QWidget* owner, DatabaseManagerSource managers);

    float GetFactor() const { return m_factor; }

protected:
    void Refresh() override;

private:
    void Fill();
    void FactorEdited();
    void FactorNotched(int delta);
    void Apply();

    float m_factor = 1.0f;
};
