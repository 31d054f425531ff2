// "Maximum number of frames per second": the highest rate at which the active viewport's
// animation changes frames. RunMaxFps is the menu's work: the dialog shows the rate of the
// current frame interval (1000 / interval) and "animation maxfps" follows OK; nothing happens
// without a viewport, database manager or frame interval.
#pragma once

#include "postprocessor/dialogs/PZDialog.h"

class PZYarroDatabaseManager;

class HYAnimMaxFPSDialog : public PZDialog
{
    Q_OBJECT

public:
    // The numbers of the controls the code addresses, each control's object name.
    enum Control : int
    {
        MaxFpsEdit = 1287,
    };

    explicit HYAnimMaxFPSDialog(QWidget* owner = nullptr);

    void SetMaxFps(double fps) { m_fps = fps; }
    double GetMaxFps() const { return m_fps; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool Exchange(bool save);

    double m_fps = 0.0;   // 1e-10 .. 1e9
};

// The command's result; -1 when nothing was asked or the dialog was cancelled. manager: the
// document's (null: none).
int RunMaxFps(QWidget* parent, const PZYarroDatabaseManager* manager);
