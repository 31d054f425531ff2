// Shared pieces of the viewer's tests: the arguments of a test application, the choice of Qt's
// platform (off screen unless a test needs an X11 window) and waiting on the event loop.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Arguments that live as long as the application made from them.
struct TestArguments
{
    int argc = 1;
    char name[12] = "test_viewer";
    char* argv[2] = {name, nullptr};
};

// Qt's off-screen platform for tests that need no window system.
inline void UseOffscreenPlatform()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The X11 platform on the display of the environment; false when there is none (the test is then
// skipped, unless HESKO_REQUIRE_DISPLAY says that a display must be there).
inline bool UseX11Platform()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

inline bool DisplayRequired()
{
    const char* required = std::getenv("HESKO_REQUIRE_DISPLAY");
    return required && *required == '1';
}

// Runs the event loop until the condition holds or the time is up: true when it held.
inline bool ProcessEventsUntil(const std::function<bool()>& condition, int milliseconds)
{
    // The answer is the check that ended the wait, never a check made once more: a condition on
    // something that keeps changing (the picture of a running animation) may be true once and
    // false again on a second look.
    QElapsedTimer clock;
    clock.start();
    for (;;)
    {
        if (condition())
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Runs the event loop for the time given.
inline void ProcessEventsFor(int milliseconds)
{
    ProcessEventsUntil([] { return false; }, milliseconds);
}

// Runs the event loop until every timer started before this call with at most the interval given
// has fired: a timer of ours with that interval, started now, comes after them. A loaded machine
// can run them much later than their interval, so a fixed wait is not enough.
inline void WaitForTimersStartedBefore(int milliseconds)
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(milliseconds, &context, [&fired] { fired = true; });
    ProcessEventsUntil([&fired] { return fired; }, 30000);
}

// The main window opens a file from a 250 ms timer: waits until it has, then runs what the open
// posted.
inline void WaitForTheDelayedOpen()
{
    WaitForTimersStartedBefore(250);
    ProcessEventsFor(150);
}
