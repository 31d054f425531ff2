// Long viewport draws stop when the user acts. The library asks the installed check between the
// pieces of an interruptible draw; the check lets the event loop take in what the window system
// has delivered meanwhile, while an application event filter, attached only during a draw (and
// until what it kept has been handed on), keeps every user input event instead of delivering it:
// mouse buttons, moves, keys, the wheel, touch and tablet input, shortcuts and the window
// manager's close request. A button or key press, a move with a button held, a wheel turn, a
// shortcut or a close request means "input pending", so the draw stops. Once the draw has
// returned, the kept events are handed to their receivers in their order from the event loop,
// so nothing the user did is lost and none of it runs inside the draw.
//
// Nothing else may draw or run a command inside a draw either: the viewports put off their
// paints and size changes, the main frame its animation ticks and its close, until the draw has
// ended (AfterDraw). Timers and socket notifiers do not run during the check.
//
// Cost: one event-loop pass at most every kPollIntervalMs of a draw; the filter is attached only
// while a draw runs or kept input waits.
#pragma once

#include <QElapsedTimer>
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
    struct Kept
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
        bool stopsDraw = false;
    };

    bool Keeping() const;
    bool AnyKeptInputStopsDraw() const;
    void Poll();
    void Attach();
    void DetachWhenIdle();
    void PostReplay();
    void EndOfDraw();

    PZViewManager* m_views;
    int m_depth = 0;
    int m_replayDepth = 0;
    int m_interruptions = 0;
    bool m_polling = false;
    bool m_attached = false;
    bool m_replayPosted = false;
    QElapsedTimer m_sincePoll;
    std::deque<Kept> m_kept;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_afterDraw;
};
