#include "app/DrawInterruption.h"

#include "view/PZOViewManager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>

namespace
{
DrawInterruption* g_instance = nullptr;

QEvent::Type ReplayEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

enum class InputKind
{
    None,
    Keep,
    StopsDraw
};

// What the user did, as far as the draw is concerned: presses, a move with a button held, wheel
// turns, shortcuts and a close request stop it; releases and bare moves wait with them so that
// they arrive in order.
InputKind Classify(const QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
        return InputKind::StopsDraw;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton ? InputKind::StopsDraw
                                                                                 : InputKind::Keep;
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return InputKind::Keep;
    // The window system's request to show a window again, read while the draw looks for input:
    // painting it then would paint the view that is drawing inside its own paint. It waits for
    // the end of the draw with the input.
    case QEvent::Expose:
    case QEvent::UpdateRequest:
        return InputKind::Keep;
    case QEvent::Close:
        // The window manager's close button; a close the program asks for itself is not input.
        return event->spontaneous() ? InputKind::StopsDraw : InputKind::None;
    default:
        return InputKind::None;
    }
}

} // namespace

DrawInterruption::DrawInterruption(PZViewManager* views) : m_views(views)
{
    g_instance = this;
    if (m_views)
        m_views->SetUserInputCheck(&DrawInterruption::CheckUserInput);
}

DrawInterruption::~DrawInterruption()
{
    if (m_views)
        m_views->SetUserInputCheck(nullptr);
    if (m_attached && qApp)
        qApp->removeEventFilter(this);
    if (g_instance == this)
        g_instance = nullptr;
}

bool DrawInterruption::IsDrawing() { return g_instance && g_instance->m_depth > 0; }

bool DrawInterruption::CheckUserInput(const PZAbortCheckRecord*)
{
    DrawInterruption* self = g_instance;
    if (!self || self->m_depth == 0)
        return false;
    if (!self->m_polling && self->m_sincePoll.elapsed() >= kPollIntervalMs)
        self->Poll();
    if (!self->AnyKeptInputStopsDraw())
        return false;
    ++self->m_interruptions;
    return true;
}

void DrawInterruption::AfterDraw(QObject* context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (DrawInterruption* self = g_instance; self && self->m_depth > 0)
    {
        self->m_afterDraw.emplace_back(context, std::move(work));
        return;
    }
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

DrawInterruption::Scope::Scope()
{
    DrawInterruption* self = g_instance;
    if (!self)
        return;
    if (self->m_depth++ == 0)
    {
        self->m_sincePoll.start();
        self->Attach();
    }
    m_startInterruptions = self->m_interruptions;
}

DrawInterruption::Scope::~Scope()
{
    DrawInterruption* self = g_instance;
    if (self && self->m_depth > 0 && --self->m_depth == 0)
        self->EndOfDraw();
}

bool DrawInterruption::Scope::Interrupted() const
{
    return g_instance && g_instance->m_interruptions != m_startInterruptions;
}

bool DrawInterruption::Keeping() const
{
    // After the draw the input still goes behind what was kept, until that has been handed on.
    return m_depth > 0 || (!m_kept.empty() && m_replayDepth == 0);
}

bool DrawInterruption::AnyKeptInputStopsDraw() const
{
    for (const Kept& kept : m_kept)
        if (kept.stopsDraw)
            return true;
    return false;
}

void DrawInterruption::Poll()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    m_polling = true;
    // The window system's events arrive over two passes (read from the connection, then
    // delivered); no timer and no socket runs inside the draw.
    const QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    for (int pass = 0; pass < 3 && dispatcher->processEvents(flags); ++pass)
    {
    }
    m_polling = false;
    m_sincePoll.restart();
}

void DrawInterruption::Attach()
{
    if (m_attached || !qApp)
        return;
    qApp->installEventFilter(this);
    m_attached = true;
}

void DrawInterruption::DetachWhenIdle()
{
    if (!m_attached || m_depth > 0 || !m_kept.empty() || !qApp)
        return;
    qApp->removeEventFilter(this);
    m_attached = false;
}

void DrawInterruption::PostReplay()
{
    if (m_replayPosted)
        return;
    m_replayPosted = true;
    QCoreApplication::postEvent(this, new QEvent(ReplayEventType()));
}

void DrawInterruption::EndOfDraw()
{
    auto work = std::move(m_afterDraw);
    m_afterDraw.clear();
    for (auto& [context, function] : work)
        if (context)
            QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
    if (!m_kept.empty())
        PostReplay();
    DetachWhenIdle();
}

bool DrawInterruption::eventFilter(QObject* receiver, QEvent* event)
{
    if (!Keeping())
        return false;
    const InputKind kind = Classify(event);
    if (kind == InputKind::None)
        return false;
    m_kept.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()), kind == InputKind::StopsDraw});
    if (m_depth == 0)
        PostReplay();
    // A close kept for later has not closed anything yet.
    if (event->type() == QEvent::Close)
        event->ignore();
    return true;
}

bool DrawInterruption::event(QEvent* event)
{
    if (event->type() != ReplayEventType())
        return QObject::event(event);
    m_replayPosted = false;
    // A draw that runs now hands the input on when it ends.
    if (m_depth > 0)
        return true;
    if (m_kept.empty())
    {
        DetachWhenIdle();
        return true;
    }
    Kept next = std::move(m_kept.front());
    m_kept.pop_front();
    // One event per pass of the event loop: an event that opens a window with its own loop
    // does not hold back those after it.
    if (!m_kept.empty())
        PostReplay();
    if (next.receiver)
    {
        ++m_replayDepth;
        QCoreApplication::sendEvent(next.receiver, next.event.get());
        --m_replayDepth;
    }
    DetachWhenIdle();
    return true;
}
