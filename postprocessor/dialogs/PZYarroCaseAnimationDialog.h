// "Setup animation over result cases": which occurrences of the active viewport's result case
// the animation leaves out, and the step between the ones it shows. The except list holds
// 0-based occurrence indexes, ascending and each once. RunCaseAnimation is the menu's work: the
// dialog, and "animation cases" after OK.
#pragma once

#include "API/core/PZOArray.h"
#include "postprocessor/dialogs/PZDialog.h"

class PZYarroCaseAnimationDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        OccurrencesList = 1022,
        ExceptList = 1021,
        AddExceptButton = 1057,
        DeleteExceptButton = 1058,
        StepEdit = 1198,
    };

    explicit PZYarroCaseAnimationDialog(QWidget* owner = nullptr);

    int m_step = 1;   // 1..1000000
    PZIntArray m_except;

protected:
    // The first showing lists the occurrences "1" to "n" of the viewport's run and case.
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
    void AddSelected();
    void DeleteSelected();
    void FillExceptList();

    bool m_filled = false;
};

// The command's result; -1 when the dialog was cancelled.
int RunCaseAnimation(QWidget* parent);
