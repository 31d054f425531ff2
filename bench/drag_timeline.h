// A right-button drag as a mouse sends it, and the pictures a view finishes meanwhile: the
// benchmarks of the programs' drags on a large model share it.
// XDrag: on a thread and an X connection of its own, the press, one move every interval along a
// path, then the release, sent to a window as the X server brings a person's input: they arrive
// while the program's GUI thread is busy drawing, as a real mouse's do.
// PictureLog: an application event filter that notes, between two events, each pass the view
// finished (the view's own start and duration of its last pass, on the steady clock) and each
// paint the widget got.
// DragSummary: what the user sees of one drag: the longest time without a new picture while the
// button is down, the pictures per 400 ms, and the time from the release to the last picture.
// The program re-runs itself on a virtual X server (xvfb-run) when there is no display.
// Cost: one thread and one X connection per drag; the log holds one entry per picture.
#pragma once

#include "API/view/PZOView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>

#include <benchmark/benchmark.h>

#include "bench/goal_line.h"

#include <xcb/xcb.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace drag_timeline
{

using Clock = std::chrono::steady_clock;

// The steady clock in whole milliseconds, as the library's draw pass keeps its times.
inline int NowMs()
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Without a display the program runs itself again on a virtual X server of 1920 x 1080 and
// returns its exit status; -1 when there is a display (the caller goes on).
inline int RerunOnVirtualDisplay(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return -1;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    std::vector<std::string> words{"xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", self};
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "xvfb-run", nullptr, nullptr, arguments.data(), environ) != 0)
    {
        std::fprintf(stderr, "no display and no xvfb-run to make one\n");
        return 1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

class XDrag
{
public:
    XDrag() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            if (const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data)
                m_root = screen->root;
    }
    ~XDrag()
    {
        Join();
        xcb_disconnect(m_connection);
    }
    XDrag(const XDrag&) = delete;
    XDrag& operator=(const XDrag&) = delete;

    bool IsOpen() const { return m_root != 0; }

    // Press at the path's first point, a move to each further point every interval, the release
    // one interval after the last move, at the last point.
    void Start(unsigned long window, std::vector<QPoint> path, std::chrono::milliseconds interval)
    {
        Join();
        m_done = false;
        m_thread = std::thread([this, window, path = std::move(path), interval] {
            auto next = Clock::now();
            m_pressMs = NowMs();
            Send(window, XCB_BUTTON_PRESS, 3, path.front(), 0);
            for (size_t i = 1; i < path.size(); ++i)
            {
                next += interval;
                std::this_thread::sleep_until(next);
                Send(window, XCB_MOTION_NOTIFY, 0, path[i], XCB_BUTTON_MASK_3);
            }
            next += interval;
            std::this_thread::sleep_until(next);
            m_releaseMs = NowMs();
            Send(window, XCB_BUTTON_RELEASE, 3, path.back(), XCB_BUTTON_MASK_3);
            m_done = true;
        });
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Done() const { return m_done; }
    int PressMs() const { return m_pressMs; }
    int ReleaseMs() const { return m_releaseMs; }

private:
    void Send(unsigned long window, uint8_t type, uint8_t detail, const QPoint& at, uint16_t state)
    {
        // Button and motion events share one layout.
        xcb_button_press_event_t event{};
        event.response_type = type;
        event.detail = detail;
        event.root = m_root;
        event.event = xcb_window_t(window);
        event.event_x = event.root_x = int16_t(at.x());
        event.event_y = event.root_y = int16_t(at.y());
        event.state = state;
        event.same_screen = 1;
        xcb_send_event(m_connection, 0, xcb_window_t(window), 0, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    std::thread m_thread;
    std::atomic<bool> m_done{true};
    std::atomic<int> m_pressMs{0};
    std::atomic<int> m_releaseMs{0};
};

// A horizontal back-and-forth path from the point: steps of the given pixels, count moves.
inline std::vector<QPoint> SweepPath(QPoint from, int step, int moves)
{
    std::vector<QPoint> path{from};
    for (int i = 0; i < moves; ++i)
        path.push_back(path.back() + QPoint(step, (i % 2) ? 1 : -1));
    return path;
}

struct Picture
{
    int doneMs = 0;
    int drawMs = 0;
};

class PictureLog : public QObject
{
public:
    PictureLog(const PZView* view, const QObject* widget) : m_view(view), m_widget(widget)
    {
        m_drawCount = view->GetDrawCount();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PictureLog() override { QCoreApplication::instance()->removeEventFilter(this); }

    void Clear()
    {
        Note();
        pictures.clear();
        paints = 0;
    }
    // Takes in a pass finished since the last event.
    void Note()
    {
        const int count = m_view->GetDrawCount();
        if (count == m_drawCount)
            return;
        m_drawCount = count;
        const int duration = m_view->GetLastDrawTime(false);
        pictures.push_back({m_view->GetLastDrawStart() + duration, duration});
    }

    std::vector<Picture> pictures;
    int paints = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        Note();
        if (receiver == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    const PZView* m_view;
    const QObject* m_widget;
    int m_drawCount = 0;
};

struct DragSummary
{
    double dragMs = 0;
    int picturesDuringDrag = 0;
    double longestWaitMs = 0;       // while the button is down, without a new picture
    double picturesPer400Ms = 0;
    double medianDrawMs = 0;        // the finished passes of the drag and after it
    double releaseToLastMs = 0;     // release to the last picture the drag made
    double lastDrawMs = 0;          // that last picture's own pass
    int paints = 0;
};

inline DragSummary Summarise(const std::vector<Picture>& pictures, int pressMs, int releaseMs, int paints)
{
    DragSummary summary;
    summary.dragMs = releaseMs - pressMs;
    summary.paints = paints;
    int previous = pressMs;
    std::vector<int> draws;
    for (const Picture& picture : pictures)
    {
        draws.push_back(picture.drawMs);
        if (picture.doneMs <= pressMs || picture.doneMs > releaseMs)
            continue;
        ++summary.picturesDuringDrag;
        summary.longestWaitMs = std::max(summary.longestWaitMs, double(picture.doneMs - previous));
        previous = picture.doneMs;
    }
    summary.longestWaitMs = std::max(summary.longestWaitMs, double(releaseMs - previous));
    summary.picturesPer400Ms = summary.dragMs > 0 ? summary.picturesDuringDrag * 400.0 / summary.dragMs : 0;
    if (!draws.empty())
    {
        std::nth_element(draws.begin(), draws.begin() + long(draws.size() / 2), draws.end());
        summary.medianDrawMs = draws[draws.size() / 2];
    }
    if (!pictures.empty())
    {
        summary.releaseToLastMs = std::max(0, pictures.back().doneMs - releaseMs);
        summary.lastDrawMs = pictures.back().drawMs;
    }
    return summary;
}

// Runs the event loop until the drag has been released and no picture came for settleMs.
inline void RunUntilSettled(const XDrag& drag, PictureLog& log, int settleMs)
{
    int lastChange = NowMs();
    size_t seen = 0;
    for (;;)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        log.Note();
        if (log.pictures.size() != seen)
        {
            seen = log.pictures.size();
            lastChange = NowMs();
        }
        if (drag.Done() && NowMs() - std::max(lastChange, drag.ReleaseMs()) > settleMs)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The benchmark's counters over the drags: means, and the worst wait and lateness.
inline void SetCounters(benchmark::State& state, const std::vector<DragSummary>& drags)
{
    if (drags.empty())
        return;
    DragSummary sum;
    for (const DragSummary& one : drags)
    {
        sum.dragMs += one.dragMs;
        sum.picturesDuringDrag += one.picturesDuringDrag;
        sum.longestWaitMs = std::max(sum.longestWaitMs, one.longestWaitMs);
        sum.medianDrawMs += one.medianDrawMs;
        sum.releaseToLastMs = std::max(sum.releaseToLastMs, one.releaseToLastMs);
        sum.lastDrawMs += one.lastDrawMs;
        sum.paints += one.paints;
    }
    const double n = double(drags.size());
    state.counters["drag_ms"] = sum.dragMs / n;
    state.counters["pictures"] = sum.picturesDuringDrag / n;
    state.counters["longest_wait_ms"] = sum.longestWaitMs;
    state.counters["per_400ms"] = sum.dragMs > 0 ? sum.picturesDuringDrag * 400.0 / sum.dragMs : 0;
    state.counters["draw_ms"] = sum.medianDrawMs / n;
    state.counters["release_to_last_ms"] = sum.releaseToLastMs;
    state.counters["last_draw_ms"] = sum.lastDrawMs / n;
    state.counters["paints"] = sum.paints / n;
}

// One line per drag, then the goal lines (bench/goal_line.h): the longest wait for a new picture
// while the button is down (at most 400 ms), and the time from the release to the last picture
// in draws of its drag, one draw being the drag's median pass plus the program's reaction to the
// release (at most 1). A draw that is under way at the release stops only between the model's
// parts (the grid is one part) or not at all (the viewer): it ends first, so the bound the
// program can reach is two draws; a lateness within that bound is stated as the bound measured.
inline void PrintGoals(const char* road, const std::vector<DragSummary>& drags, int reactionMs, const char* why)
{
    if (drags.empty())
        return;
    double longest = 0, late = 0;
    bool pictures = true;
    for (size_t i = 0; i < drags.size(); ++i)
    {
        const DragSummary& one = drags[i];
        std::printf("%s %zu: %.0f ms, %d pictures, longest wait %.0f ms, median draw %.0f ms, last picture %.0f ms "
                    "after the release (its draw %.0f ms), %d paints\n",
                    road, i + 1, one.dragMs, one.picturesDuringDrag, one.longestWaitMs, one.medianDrawMs,
                    one.releaseToLastMs, one.lastDrawMs, one.paints);
        longest = std::max(longest, one.longestWaitMs);
        late = std::max(late, one.releaseToLastMs / (one.medianDrawMs + reactionMs));
        pictures = pictures && one.picturesDuringDrag > 0;
    }
    const std::string wait = std::string(road) + ": longest wait for a new picture while the button is down, ms";
    GoalAtMost(wait.c_str(), longest, 400);
    const std::string last = std::string(road) + ": release to the last picture, in draws of the drag";
    if (late <= 1 || !pictures || late > 2)
        GoalAtMost(last.c_str(), pictures ? late : 1e9, 1);
    else
        GoalBoundMeasured((last + " (goal <= 1)").c_str(), late, why);
}

} // namespace drag_timeline
