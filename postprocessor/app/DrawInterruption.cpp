#include "postprocessor/app/DrawInterruption.h"

#include "API/view/PZOViewManager.h"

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

} // namespace

// What the user did, as far as the draw is concerned: presses, wheel turns, shortcuts and a close
// request stop it; a drag's moves and a release stop it only as the header says; bare moves and
// the rest wait with them so that they arrive in order.
DrawInterruption::Kind DrawInterruption::Classify(const QEvent* event)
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
        return Kind::StopsDraw;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton ? Kind::DragMove : Kind::Waits;
    case QEvent::MouseButtonRelease:
        return Kind::Release;
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return Kind::Waits;
    // The window system's request to show a window again, read while the draw looks for input:
    // painting it then would paint the view that is drawing inside its own paint. It waits for
    // the end of the draw with the input.
    case QEvent::Expose:
    case QEvent::UpdateRequest:
        return Kind::Paint;
    case QEvent::Close:
        // The window manager's close button; a close the program asks for itself is not input.
        return event->spontaneous() ? Kind::StopsDraw : Kind::None;
    default:
        return Kind::None;
    }
}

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

bool DrawInterruption::PaintsWait()
{
    return g_instance && (g_instance->m_depth > 0 || !g_instance->m_kept.empty());
}

bool DrawInterruption::CheckUserInput(const PZAbortCheckRecord*)
{
    DrawInterruption* self = g_instance;
    if (!self || self->m_depth == 0)
        return false;
    if (!self->m_polling && self->m_sincePoll.elapsed() >= kPollIntervalMs)
        self->Poll();
    if (!self->KeptInputStopsDraw())
        return false;
    ++self->m_interruptions;
    return true;
}

void DrawInterruption::RunLater(Work& work)
{
    Work due = std::move(work);
    work.clear();
    for (auto& [context, function] : due)
        if (context)
            QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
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

void DrawInterruption::AfterKeptInput(QObject* context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (PaintsWait())
    {
        g_instance->m_afterKeptInput.emplace_back(context, std::move(work));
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
        self->m_sinceDrawStart.start();
        self->m_stoppedByDrag = false;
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

bool DrawInterruption::KeptInputStopsDraw()
{
    bool dragMoved = false;
    for (const Kept& kept : m_kept)
    {
        if (kept.kind == Kind::StopsDraw)
            return true;
        if (kept.kind == Kind::DragMove)
            dragMoved = true;
        // The drag ended after moving on from what this draw shows: its last picture replaces it.
        if (kept.kind == Kind::Release && dragMoved)
            return true;
    }
    // Early in a draw a newer camera costs little of it; later the draw goes on to its picture,
    // and never are two draws in a row given up to a drag.
    if (dragMoved && !m_previousStoppedByDrag && m_sinceDrawStart.elapsed() < kDragFrameMs)
    {
        m_stoppedByDrag = true;
        return true;
    }
    return false;
}

bool DrawInterruption::AlreadyKept(const QObject* receiver, QEvent::Type type) const
{
    for (const Kept& kept : m_kept)
        if (kept.receiver == receiver && kept.event->type() == type)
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
    m_previousStoppedByDrag = m_stoppedByDrag;
    RunLater(m_afterDraw);
    if (!m_kept.empty())
        PostReplay();
    else
        KeptInputHandedOn();
    DetachWhenIdle();
}

void DrawInterruption::HandOn(Kept& kept)
{
    if (!kept.receiver)
        return;
    ++m_replayDepth;
    QCoreApplication::sendEvent(kept.receiver, kept.event.get());
    --m_replayDepth;
}

void DrawInterruption::KeptInputHandedOn()
{
    RunLater(m_afterKeptInput);
}

bool DrawInterruption::eventFilter(QObject* receiver, QEvent* event)
{
    if (!Keeping())
        return false;
    const Kind kind = Classify(event);
    if (kind == Kind::None)
        return false;
    // A second request to paint the same window asks for nothing more.
    if (kind == Kind::Paint && AlreadyKept(receiver, event->type()))
        return true;
    m_kept.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()), kind});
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
        KeptInputHandedOn();
        DetachWhenIdle();
        return true;
    }
    // One event per pass of the event loop: an event that opens a window with its own loop
    // does not hold back those after it. The moves of a drag go on together: they only move
    // the camera, and the paint follows the last of them (PaintsWait).
    Kept next = std::move(m_kept.front());
    m_kept.pop_front();
    if (!m_kept.empty())
        PostReplay();
    HandOn(next);
    while (next.kind == Kind::DragMove && m_depth == 0 && !m_kept.empty() && m_kept.front().kind == Kind::DragMove)
    {
        next = std::move(m_kept.front());
        m_kept.pop_front();
        HandOn(next);
    }
    if (m_kept.empty() && m_depth == 0)
        KeptInputHandedOn();
    DetachWhenIdle();
    return true;
}
