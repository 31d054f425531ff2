// The toolkit application of the library's Qt integration. It owns the process's one library
// instance, gives the library's animation timer a place to post its ticks (a QEvent of type
// PZ_ANIMATION_TIMER_MESSAGE sent to this object, at most one pending) and answers each tick on
// the GUI thread with one pass of the view manager. Two services stay dormant unless a subclass
// switches them on (a protected setter, then UpdateEventFilter): idle processing, steps of
// OnIdle after spontaneous input once the event queue is empty, and tracking of chosen keyboard
// modifiers, signalled on every change. Either one installs this object as event filter on
// itself, which sees every event of the process. Cost: nothing per event while both sleep.
#pragma once

#include "API/core/PZOString.h"

#include <QApplication>

#include <memory>

class PZTimerWindow;
class PZTrovikAPIInstance;
class QEvent;
class QWidget;

class PZQApplication : public QApplication
{
    Q_OBJECT

public:
    PZQApplication(int& argc, char** argv);
    // Stops the library's timer if the instance is still there, so no tick is posted to a
    // destroyed object; the instance itself belongs to whoever called InitAPI (ExitAPI).
    ~PZQApplication() override;

    // Creates and initialises the library instance (ID 1); false leaves none.
    bool InitAPI();
    void ExitAPI();
    PZTrovikAPIInstance* GetAPIInstance() const { return m_apiInstance; }
    bool IsAPIInitialised() const { return m_apiInitialised; }
    const PZString& GetApplicationFolder() const { return m_applicationFolder; }

    // The library's animation timer ticks into this application from now on; null is ignored.
    virtual void SetMainWidget(QWidget* widget);
    // Installs or removes the event filter as idle processing and modifier tracking need it.
    void UpdateEventFilter();
    void StartIdleTimer();
    // One tick of the library's animation timer: one pass of the view manager.
    virtual void OnAPIMessage();
    // One step of idle work; true asks for another step.
    virtual bool OnIdle(int step);
    // Spontaneous events other than timers, mouse moves, enter, leave and paints.
    virtual bool IsIdleTriggerEvent(QEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    static Qt::KeyboardModifiers GetTrackedModifiers() { return s_trackedModifierMask; }
    bool IsEventFilterInstalled() const { return m_filterInstalled; }

signals:
    void signalKeyboardModifiersChanged();

public slots:
    void slotIdleTimerReceived();

protected:
    // Takes the library's timer ticks before custom events are dispatched.
    bool event(QEvent* event) override;
    void SetIdleProcessingEnabled(bool on) { m_idleProcessingEnabled = on; }
    static void SetTrackedModifiers(Qt::KeyboardModifiers mask) { s_trackedModifierMask = mask; }

private:
    class TimerWindow;
    void TrackModifiers(QEvent* event);

    bool m_apiInitialised = false;
    PZTrovikAPIInstance* m_apiInstance = nullptr;
    bool m_filterInstalled = false;
    bool m_idleProcessingEnabled = false;
    bool m_idleTimerPending = false;
    PZString m_applicationFolder;
    std::unique_ptr<TimerWindow> m_timerWindow;

    static Qt::KeyboardModifiers s_trackedModifierMask;
    static Qt::KeyboardModifiers s_lastTrackedModifiers;
};
