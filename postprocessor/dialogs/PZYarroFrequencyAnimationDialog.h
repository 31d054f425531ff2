// "Setup frequency animation": the start and stop phase angles and the step of a phase sweep of a
// complex result, each 0 to 360 degrees. RunFrequencyAnimation is the menu's work: the dialog
// with 0, 359 and 10, and "animation frequency" after OK.
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

class PZYarroFrequencyAnimationDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        StartAngleEdit = 1197,
        StopAngleEdit = 1198,
        SkipByEdit = 1199,
    };

    explicit PZYarroFrequencyAnimationDialog(QWidget* owner = nullptr);

    float m_startAngle = 0.0f;
    float m_stopAngle = 0.0f;
    float m_skipBy = 0.0f;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
};

// The command's result; -1 when the dialog was cancelled.
int RunFrequencyAnimation(QWidget* parent);
