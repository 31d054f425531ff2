// "Complex evaluation": the modeless window that chooses how the complex result shown in the
// active viewport becomes real values (real or imaginary part, magnitude, phase shift, the value
// at a phase angle, the maximum through the cycle or the phase angle of that maximum). Which
// choices apply follows the kind of result shown: vector results, linear components, and the
// von Mises and principal-stress components. Apply issues the "evaluation" command.
#pragma once

#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/dialogs/PZModelessDialog.h"

// A phase angle in degrees brought into 0..360: whole turns beyond one are taken off, then a
// negative angle is taken once round (360 stays 360, 720 gives 0, -90 gives 270).
float NormalisePhase(float degrees);

// The evaluation window may open now: not while one of the "set" commands runs (a selection it
// makes must not bring up a window).
bool MayOpenEvaluationDialog();

// The active viewport shows a result of a complex result case: the rule of the results menu entry.
bool IsComplexResultShown(const PZYarroDatabaseManager* manager);

class PZEvaluationDialog : public PZModelessDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        ApplyButton = 1,
        CloseButton = 2,
        RealRadio = 1041,
        ImaginaryRadio = 1043,
        MagnitudeRadio = 1044,
        PhaseShiftRadio = 1045,
        GivePhaseRadio = 1046,
        MaximumRadio = 1047,
        MaximumPhaseRadio = 1042,
        PartGroup = 1141,
        PhaseGroup = 1105,
        PhaseSlider = 1040,
        PhaseEdit = 1038,
        PhaseSpinButton = 1039,
        PhaseMinLabel = 1106,
        PhaseMaxLabel = 1107,
    };

    // managers: the document's current database manager, asked at each use.
    PZEvaluationDialog(QWidget* owner, DatabaseManagerSource managers);

    bool Create() override;

    float GetPhaseDegrees() const { return m_phaseDegrees; }

protected:
    void Refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnablePhaseControls(bool on);
    void SetRadio(int id, bool checked);
    bool IsChecked(int id) const;
    // The phase into the slider and spin positions (integer part), and into the edit when asked.
    void ShowPhase(bool writeEdit);
    void SliderMoved(int value, bool thumbDrag);
    void SpinNotched(int delta);
    void EditChanged();
    void EditLeft();
    void Apply();

    PZYarroEvaluationSettings m_settings;
    float m_phaseDegrees = 0.0f;
};
