// A program started in a folder of its own that runs on while the test looks at it: held
// (SIGSTOP) and let go again, sent signals, and waited for, with how it ended (its exit status or
// the signal that ended it). Its standard output and error go to files in the folder named after
// the run's tag; standard input is /dev/null. The environment is the test's without any display,
// or with the test's display and the toolkit's X11 platform for a window.
#pragma once

#include "tests/support/TempEnvironment.h"  // ReadWholeFile

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

class RunningProgram
{
public:
    struct End
    {
        bool exited = false;
        int status = -1;  // the exit status when exited
        int signal = 0;   // the signal that ended it otherwise
    };

    RunningProgram(const std::string& folder, const std::string& tag, std::vector<std::string> arguments,
                   bool window = false)
        : m_out(folder + "/.stdout-" + tag), m_err(folder + "/.stderr-" + tag)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The signals the tests send have their default action in the program, whatever the
        // test's own are.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults, none;
        sigemptyset(&defaults);
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            sigaddset(&defaults, signal);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text(*entry);
            const bool display = text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0;
            if ((window || !display) && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
                environment.push_back(text);
        }
        if (window)
            environment.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> argv, envp;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningProgram()
    {
        if (m_pid > 0 && !m_ended)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    std::string Out() const { return ReadWholeFile(m_out); }
    std::string Err() const { return ReadWholeFile(m_err); }

    // Polls until the condition holds (true) or the time is up (false).
    template <typename Condition>
    static bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // True while the program has not ended (a held one has not).
    bool Running() const
    {
        if (m_pid <= 0 || m_ended)
            return false;
        siginfo_t info = {};
        return waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    // Holds the program where it is; true once it is held (false when it had ended first).
    bool Hold()
    {
        if (!Running() || kill(m_pid, SIGSTOP) != 0)
            return false;
        siginfo_t info = {};
        return waitid(P_PID, m_pid, &info, WSTOPPED | WEXITED | WNOWAIT) == 0 && info.si_code == CLD_STOPPED;
    }
    bool LetGo() { return kill(m_pid, SIGCONT) == 0; }
    bool Send(int signal) { return kill(m_pid, signal) == 0; }

    // Waits for the end (killing the program after the limit, which then reads as SIGKILL).
    End Wait(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        End end;
        if (m_pid <= 0)
            return end;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            const pid_t got = waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid)
                break;
            if (got < 0)
                return end;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_ended = true;
        end.exited = WIFEXITED(status);
        end.status = end.exited ? WEXITSTATUS(status) : -1;
        end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return end;
    }

private:
    std::string m_out, m_err;
    pid_t m_pid = 0;
    bool m_ended = false;
};
