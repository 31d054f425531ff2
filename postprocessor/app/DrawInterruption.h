// Long viewport draws stop when the user acts. The library asks the installed check between the
// pieces of an interruptible draw; the check lets the event loop take in what the window system
// has delivered meanwhile, while an application event filter, attached only during a draw (and
// until what it kept has been handed on), keeps every user input event instead of delivering it:
// mouse buttons, moves, keys, the wheel, touch and tablet input, shortcuts and the window
// manager's close request. A button or key press, a wheel turn, a shortcut or a close request
// means "input pending", so the draw stops. Once the draw has returned, the kept events are
// handed to their receivers in their order from the event loop, so nothing the user did is lost
// and none of it runs inside the draw.
//
// A drag is not stopped at every move, else no draw would finish while the button is down: the
// moves with a button held stop a draw only in its first frame's worth (kDragFrameMs), and not
// two draws in a row; a draw past that runs to its end, and the moves kept meanwhile are handed
// on together, with one paint after the last of them (the views paint only once the kept input
// has been handed on), so the picture follows the mouse at the rate the renderer allows. The
// release of the button stops a draw that the drag has moved on from since it began: its
// picture would be replaced at once by the drag's last.
//
// Nothing else may draw or run a command inside a draw either: the viewports put off their
// paints (AfterKeptInput) and size changes, the main frame its animation ticks and its close,
// until the draw has ended (AfterDraw). Timers and socket notifiers do not run during the check.
// A request to paint a window that is kept while one is already kept for it is the same request.
//
// Cost: one event-loop pass at most every kPollIntervalMs of a draw; the filter is attached only
// while a draw runs or kept input waits.
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

struct PZAbortCheckRecord;
class PZViewManager;

class DrawInterruption : public QObject
{
    Q_OBJECT

public:
    // Longest time between two looks at the event loop during one draw.
    static constexpr int kPollIntervalMs = 20;
    // How long into a draw the moves of a drag may still stop it: a frame at 50 Hz.
    static constexpr int kDragFrameMs = 20;

    // Installs the check in the view manager; one instance per program, for interactive runs.
    explicit DrawInterruption(PZViewManager* views);
    ~DrawInterruption() override;

    // The check the library calls between the pieces of an interruptible draw.
    static bool CheckUserInput(const PZAbortCheckRecord* record);
    // True while a draw runs inside a Scope.
    static bool IsDrawing();
    // Runs the work from the event loop once the outermost draw has ended (at once from the
    // event loop when no draw runs); dropped when the context has gone.
    static void AfterDraw(QObject* context, std::function<void()> work);
    // True while a draw runs or input kept during one waits to be handed on: a paint now would
    // show the picture before the input that came first.
    static bool PaintsWait();
    // Runs the work from the event loop once the draw has ended and the input kept during it has
    // been handed on (at once from the event loop when nothing waits); dropped when the context
    // has gone.
    static void AfterKeptInput(QObject* context, std::function<void()> work);

    // One interruptible draw; draws without a scope are never interrupted.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // True when the check told the draw to stop.
        bool Interrupted() const;

    private:
        int m_startInterruptions = 0;
    };

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What a kept event means to a running draw.
    enum class Kind
    {
        None,       // no input: delivered at once
        Waits,      // delivered after the draw, in order, stops nothing
        StopsDraw,  // a press, a key, the wheel, a shortcut, a close request
        DragMove,   // a move with a button held
        Release,    // a mouse button's release
        Paint       // the window system's or the toolkit's request to paint a window
    };
    struct Kept
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        Kind kind = Kind::None;
    };
    using Work = std::vector<std::pair<QPointer<QObject>, std::function<void()>>>;

    static Kind Classify(const QEvent* event);
    static void RunLater(Work& work);
    bool Keeping() const;
    bool KeptInputStopsDraw();
    bool AlreadyKept(const QObject* receiver, QEvent::Type type) const;
    void Poll();
    void Attach();
    void DetachWhenIdle();
    void PostReplay();
    void EndOfDraw();
    void HandOn(Kept& kept);
    void KeptInputHandedOn();

    PZViewManager* m_views;
    int m_depth = 0;
    int m_replayDepth = 0;
    int m_interruptions = 0;
    bool m_polling = false;
    bool m_attached = false;
    bool m_replayPosted = false;
    // This draw was stopped by the moves of a drag; the one before it was.
    bool m_stoppedByDrag = false;
    bool m_previousStoppedByDrag = false;
    QElapsedTimer m_sincePoll;
    QElapsedTimer m_sinceDrawStart;
    std::deque<Kept> m_kept;
    Work m_afterDraw;
    Work m_afterKeptInput;
};
