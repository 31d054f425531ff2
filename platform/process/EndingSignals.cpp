#include "platform/process/EndingSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace hesko::process
{

namespace
{

// The same signal sent again at least this long after the first ends the program at once. A
// terminal that closes sends its hang-up twice at once (the kernel, then the shell): that is no
// second asking.
constexpr int kInsistTenths = 20;

volatile std::sig_atomic_t g_signal = 0;
// When the first signal came, in tenths of seconds of the monotonic clock.
volatile std::sig_atomic_t g_firstAt = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;

std::sig_atomic_t MonotonicTenths()
{
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::sig_atomic_t>(now.tv_sec * 10 + now.tv_nsec / 100000000);
}

// Runs in whatever thread the signal lands in: only async-signal-safe calls.
void OnEndingSignal(int signal)
{
    const int savedErrno = errno;
    if (g_signal == 0)
    {
        g_signal = signal;
        g_firstAt = MonotonicTenths();
    }
    else if (signal == g_signal && MonotonicTenths() - g_firstAt >= kInsistTenths)
    {
        // Asked again, well after the first time: whatever holds the end up (a long command, a
        // hang), the signal's default action ends the program now. It is raised while blocked
        // here, so it lands as this handler returns.
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        raise(signal);
    }
    if (g_pipe[1] >= 0)
    {
        const char byte = static_cast<char>(signal);
        // A full pipe already says that a signal came.
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    }
    errno = savedErrno;
}

bool Catch(int signal)
{
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) != 0)
        return false;
    // nohup's promise is kept: a hang-up it had ignored stays ignored.
    if (signal == SIGHUP && previous.sa_handler == SIG_IGN)
        return true;
    struct sigaction action = {};
    action.sa_handler = &OnEndingSignal;
    // Interrupted reads and waits go on; the program stops at its next point of its own.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&action.sa_mask, other);
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool CatchEndingSignals()
{
    if (g_installed)
        return true;
    if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    g_installed = true;
    bool all = true;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        all = Catch(signal) && all;
    return all;
}

int GetEndingSignal() { return g_signal; }

int GetEndingSignalPipe() { return g_pipe[0]; }

void DrainEndingSignalPipe()
{
    if (g_pipe[0] < 0)
        return;
    char bytes[64];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0)
    {}
}

const char* EndingSignalName(int signal)
{
    switch (signal)
    {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        default: break;
    }
    static thread_local char text[32];
    std::snprintf(text, sizeof text, "signal %d", signal);
    return text;
}

void EndByEndingSignal()
{
    const int signal = g_signal;
    if (signal == 0)
        return;
    std::fflush(nullptr);
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace hesko::process
