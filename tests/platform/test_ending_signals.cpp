// The signals that ask a program to end, caught in a child process as the programs catch them and
// sent by the test: a program that looks at the flag ends by the first signal once it has; one
// busy in a long step ends at once only when the same signal comes again two seconds or more
// later; a hang-up ignored by nohup stays ignored, an interrupt ignored by a script's shell is
// caught.
#include "platform/process/EndingSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

struct Child
{
    pid_t pid = 0;
    // How it ended: the signal, or 100 + its exit status, or 0 while it runs.
    int End(bool wait)
    {
        int status = 0;
        const pid_t got = waitpid(pid, &status, wait ? 0 : WNOHANG);
        if (got != pid)
            return 0;
        pid = 0;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 100 + WEXITSTATUS(status);
    }
    ~Child()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts a child that ignores the signals given (as it would have found them), catches the ending
// signals and then, for at most 20 s, works in steps of 10 ms, looking at the flag after each
// when it polls (and then ending by the signal) or never (a long command); it exits with 0.
void StartChild(Child& child, bool polls, std::initializer_list<int> ignored = {})
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    child.pid = fork();
    ASSERT_GE(child.pid, 0);
    if (child.pid == 0)
    {
        for (const int signal : ignored)
            std::signal(signal, SIG_IGN);
        const bool caught = hesko::process::CatchEndingSignals();
        const char byte = caught ? 1 : 0;
        [[maybe_unused]] const ssize_t written = write(ready[1], &byte, 1);
        for (int step = 0; step < 2000; ++step)
        {
            if (polls && hesko::process::GetEndingSignal() != 0)
                hesko::process::EndByEndingSignal();
            usleep(10000);
        }
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 1);
}

TEST(EndingSignals, APollingProgramEndsByTheFirstSignalOnceItLooks)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    {
        SCOPED_TRACE(signal);
        Child child;
        StartChild(child, true);
        ASSERT_EQ(kill(child.pid, signal), 0);
        EXPECT_EQ(child.End(true), signal);
    }
}

TEST(EndingSignals, ALongStepEndsAtOnceOnlyWhenTheSameSignalComesAgainLater)
{
    Child child;
    StartChild(child, false);
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    // The same signal soon again (as a closed terminal's hang-up comes from the kernel and the
    // shell at once), or another one, does not end it.
    std::this_thread::sleep_for(200ms);
    kill(child.pid, SIGTERM);
    kill(child.pid, SIGHUP);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(child.End(false), 0);
    std::this_thread::sleep_until(first + 3100ms);
    EXPECT_EQ(child.End(false), 0);
    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    EXPECT_EQ(child.End(true), SIGTERM);
}

TEST(EndingSignals, AHangUpIgnoredByNohupStaysIgnoredAnInterruptIgnoredIsCaught)
{
    Child hangUp;
    StartChild(hangUp, true, {SIGHUP});
    ASSERT_EQ(kill(hangUp.pid, SIGHUP), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(hangUp.End(false), 0);
    ASSERT_EQ(kill(hangUp.pid, SIGTERM), 0);
    EXPECT_EQ(hangUp.End(true), SIGTERM);

    Child interrupt;
    StartChild(interrupt, true, {SIGINT});
    ASSERT_EQ(kill(interrupt.pid, SIGINT), 0);
    EXPECT_EQ(interrupt.End(true), SIGINT);
}

}  // namespace
