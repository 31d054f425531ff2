// "Mode shape animation setup": the number of frames of a mode-shape swing, 1 to 1,000,000.
// RunModeShapeAnimation is the menu's work: the dialog, and "animation modeshape" after OK.
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

class PZModeShapeAnimationDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        FramesEdit = 1205,
    };

    explicit PZModeShapeAnimationDialog(QWidget* owner = nullptr);

    int m_frames = 10;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);
};

// The command's result; -1 when the dialog was cancelled.
int RunModeShapeAnimation(QWidget* parent);
