// The main window's status bar, and the viewer's display of the library's progress reports: a
// progress bar at its right end, messages as its status text, and the busy cursor while an
// operation runs. The outermost progress scope starts it and asks it to stop; the stop is
// deferred (checked on 250 ms ticks until the calendar second has moved past the request), so
// operations that follow each other closely keep one display instead of flickering.
// Values and messages are each shown at most every 100 ms, so tight loops may report freely.
// The Cancel button exists but is never offered: no viewer operation can be aborted from here.
// GUI thread only.
#pragma once

#include "API/core/PZOProgress.h"

#include <QStatusBar>

#include <cstdint>
#include <functional>

class QProgressBar;
class QPushButton;

class LVStatusBar : public QStatusBar, public PZProgress
{
    Q_OBJECT

public:
    // Milliseconds of a steady clock, and the calendar time in whole seconds.
    using MillisecondClock = std::function<int64_t()>;
    using SecondClock = std::function<int64_t()>;

    explicit LVStatusBar(QWidget* parent = nullptr);
    // Replaces the clocks (tests); a null clock keeps the current one.
    void setClocks(MillisecondClock milliseconds, SecondClock seconds);

    void startProgress(bool showProgress, bool showMessages);
    // Clears a pending stop; a timeout of 0 or less keeps the text until it is replaced.
    void showProgressMessage(const QString& text, int timeout);

    void SetProgress(int percent) override;
    bool IsAborted() override;
    void SetMessage(const PZString& text) override;

    bool isStopped() const { return m_stopped; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_cancelButton; }

public slots:
    void slotCancelButtonClicked();
    // A stop request: takes effect on a later tick, unless progress continues before.
    void slotDoStopProgress();

private:
    void stopTimerTick();
    void armStopTimer();
    void stopNow();

    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    MillisecondClock m_milliseconds;
    SecondClock m_seconds;
    int64_t m_lastProgressTime = 0;
    int64_t m_lastMessageTime = 0;
    bool m_cancelRequested = false;
    bool m_cancelEnabled = false;
    bool m_progressActive = false;
    bool m_messagesActive = false;
    bool m_stopped = true;
    int64_t m_stopDeadline = 0;   // calendar second from which a stop may happen; 0: none asked
    bool m_stopTimerPending = false;
};
