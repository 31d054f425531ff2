#include "viewer/platform/PZQApplication.h"

#include "viewer/platform/PZQStringConvert.h"

#include "API/display/PZOTimerControl.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <glib.h>

#include <atomic>
#include <new>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

Qt::KeyboardModifiers PZQApplication::s_trackedModifierMask = Qt::NoModifier;
Qt::KeyboardModifiers PZQApplication::s_lastTrackedModifiers = Qt::NoModifier;

namespace
{
constexpr QEvent::Type kAnimationTimerEvent = QEvent::Type(PZ_ANIMATION_TIMER_MESSAGE);
static_assert(PZ_ANIMATION_TIMER_MESSAGE > QEvent::User && PZ_ANIMATION_TIMER_MESSAGE < QEvent::MaxUser);

// Whether the event loop has work waiting: posted events, window-system input or due timers.
// Qt 6 no longer answers this itself; its event loop on Linux is GLib's main context.
bool HasPendingEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib"))
        return g_main_context_pending(nullptr);
    return false;
}

// A tick event is made on the timer thread and handed to the GUI thread by Qt's event queue,
// whose lock the thread sanitizer cannot see (Qt is not built with it): under it the hand-off is
// declared, so that what it checks is the sharing of this program's own data.
void HandOver([[maybe_unused]] QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
}

void TakeOver([[maybe_unused]] QEvent* event)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(event);
#endif
}
} // namespace

// Where the library's timer thread posts its ticks. A tick still waiting for the GUI thread
// absorbs later ones, so a slow pass never piles events up.
class PZQApplication::TimerWindow : public PZTimerWindow
{
public:
    explicit TimerWindow(PZQApplication* application) : m_application(application) {}

    void PostMessage(unsigned int message, unsigned long, long) override
    {
        if (message != PZ_ANIMATION_TIMER_MESSAGE || m_pending.exchange(true))
            return;
        QEvent* tick = new QEvent(kAnimationTimerEvent);
        HandOver(tick);
        QCoreApplication::postEvent(m_application, tick);
    }
    // Called on the GUI thread as the tick is taken; the next tick posts again.
    void Taken() { m_pending.store(false); }

private:
    PZQApplication* m_application;
    std::atomic<bool> m_pending{false};
};

PZQApplication::PZQApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_applicationFolder(PZQStringConvert::toPZString(applicationDirPath()))
{
}

PZQApplication::~PZQApplication()
{
    PZViewManager* views = m_apiInstance && m_apiInstance->GetDisplayManager()
                               ? m_apiInstance->GetDisplayManager()->GetViewManager()
                               : nullptr;
    if (views)
        views->StopTimer();
}

bool PZQApplication::InitAPI()
{
    try
    {
        m_apiInstance = new (std::nothrow) PZTrovikAPIInstance(1);
        if (!m_apiInstance)
            return false;
        if (!m_apiInstance->Init())
        {
            delete m_apiInstance;
            m_apiInstance = nullptr;
            return false;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Parts of the library allocate with throwing new; a failure there is a failed Init too.
        delete m_apiInstance;
        m_apiInstance = nullptr;
        return false;
    }
    m_apiInitialised = true;
    UpdateEventFilter();
    return true;
}

void PZQApplication::ExitAPI()
{
    delete m_apiInstance;
    m_apiInstance = nullptr;
    m_apiInitialised = false;
}

void PZQApplication::SetMainWidget(QWidget* widget)
{
    if (!widget || !m_apiInstance)
        return;
    if (!m_timerWindow)
        m_timerWindow = std::make_unique<TimerWindow>(this);
    m_apiInstance->SetMessageWindow(m_timerWindow.get());
}

bool PZQApplication::event(QEvent* event)
{
    TakeOver(event);
    if (event->type() == kAnimationTimerEvent)
    {
        if (m_timerWindow)
            m_timerWindow->Taken();
        OnAPIMessage();
        return true;
    }
    return QApplication::event(event);
}

void PZQApplication::OnAPIMessage()
{
    // A tick posted just before ExitAPI may still arrive.
    if (!m_apiInstance || !m_apiInstance->GetDisplayManager())
        return;
    if (PZViewManager* views = m_apiInstance->GetDisplayManager()->GetViewManager())
        views->OnAnimationTimer();
}

void PZQApplication::UpdateEventFilter()
{
    const bool needed = m_idleProcessingEnabled || s_trackedModifierMask != Qt::NoModifier;
    if (needed && !m_filterInstalled)
    {
        installEventFilter(this);
        m_filterInstalled = true;
    }
    else if (!needed && m_filterInstalled)
    {
        removeEventFilter(this);
        m_filterInstalled = false;
    }
}

void PZQApplication::StartIdleTimer()
{
    if (!m_idleProcessingEnabled || m_idleTimerPending)
        return;
    m_idleTimerPending = true;
    QTimer::singleShot(0, this, &PZQApplication::slotIdleTimerReceived);
}

void PZQApplication::slotIdleTimerReceived()
{
    // Cleared first, so that events arriving during a step can arm the next pass.
    m_idleTimerPending = false;
    for (int step = 0;; ++step)
    {
        if (!OnIdle(step) || HasPendingEvents())
            return;
    }
}

bool PZQApplication::OnIdle(int)
{
    return false;
}

bool PZQApplication::IsIdleTriggerEvent(QEvent* event)
{
    if (!event->spontaneous())
        return false;
    switch (event->type())
    {
    case QEvent::Timer:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Paint:
    case QEvent::NonClientAreaMouseMove:
        return false;
    default:
        return true;
    }
}

bool PZQApplication::eventFilter(QObject*, QEvent* event)
{
    if (m_idleProcessingEnabled && !m_idleTimerPending && IsIdleTriggerEvent(event))
        StartIdleTimer();
    TrackModifiers(event);
    return false;
}

void PZQApplication::TrackModifiers(QEvent* event)
{
    if (s_trackedModifierMask == Qt::NoModifier)
        return;
    Qt::KeyboardModifiers modifiers;
    switch (event->type())
    {
    case QEvent::MouseMove:
        modifiers = static_cast<QMouseEvent*>(event)->modifiers();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The key event's own answer: for a modifier key, the state after the key.
        modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        break;
    default:
        return;
    }
    const Qt::KeyboardModifiers state = modifiers & s_trackedModifierMask;
    if (state == s_lastTrackedModifiers)
        return;
    s_lastTrackedModifiers = state;
    emit signalKeyboardModifiersChanged();
}
