// The main window's status bar: the message pane (pane 0) and pane 59142, 200 pixels wide,
// holding the progress bar (0 to 100, hidden until a long operation shows it). It is the display
// of every HYProgress (access/HYProgress.h) once installed, and the target of the status
// text and wait cursor helpers below, which commands wrap around long work.
//
// The status text has one saved text for the whole program, not a stack: a nested push
// overwrites what the outer one saved, so after both pops the outer scope's own text shows.
#pragma once

#include "postprocessor/access/HYProgress.h"
#include "API/core/PZOString.h"

#include <QStatusBar>

class QLabel;
class QProgressBar;

class PZYarroStatusBar : public QStatusBar, public HYProgressDisplay
{
    Q_OBJECT
public:
    static constexpr int kProgressPaneId = 59142;
    static constexpr int kProgressPaneWidth = 200;

    explicit PZYarroStatusBar(QWidget* parent = nullptr);
    ~PZYarroStatusBar() override;   // uninstalls itself

    // Makes this bar the one the helpers below and every HYProgress draw on (null: none).
    static void Install(PZYarroStatusBar* bar);
    static PZYarroStatusBar* GetInstalled();

    void SetMessageText(const PZString& text);
    PZString GetMessageText() const;
    QLabel* GetMessagePane() const { return m_message; }
    QProgressBar* GetProgressControl() const { return m_progress; }

    // HYProgressDisplay: show and hide the progress bar, set its position (letting pending
    // events other than user input run, so no command starts inside the running one), and the
    // message pane.
    void ShowProgress() override;
    void HideProgress() override;
    void SetPercent(int percent) override;
    void SetStatusText(const PZString& text) override { SetMessageText(text); }

private:
    QLabel* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
};

// The installed status bar's message pane; nothing without one ("" read).
void SetStatusText(const PZString& text);
PZString GetStatusText();
// The status-text scope: saves the current text (one saved text) and shows the new one; the pop
// shows the saved text again.
void PushStatusText(const PZString& text);
void PopStatusText();
// The wait-cursor scope: the application's override cursor.
void WaitCursorOn();
void WaitCursorOff();
