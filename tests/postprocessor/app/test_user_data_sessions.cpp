// Sessions side by side on one results file share its user-data pair: each reads the stored sets
// and cases while the others have the results open (and while another program holds a lock on
// the pair with flock), each keeps every case and set it made, and a later session sees them
// all. The sessions are real Yarro processes, batch runs and a window on a virtual display; the
// overlap is made certain: the test holds the writer's lock of the pair, each session but the
// last is stopped (SIGSTOP) once it has listed a stored case (its marker) and waits for that lock
// at its first write, and the last session runs start to end while the others are stopped with
// the results open.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/UserDataListings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace user_data_listings;

namespace
{

// A Yarro process started in a folder of its own: a batch run, or a window on a display of its
// own (xvfb-run), which ends with the "exit" of its command file.
class Session
{
public:
    Session(const std::string& folder, const std::string& commands, bool window) : m_folder(folder)
    {
        std::filesystem::create_directories(folder);
        WriteBytes(folder + "/commands.jnl", commands + (window ? "exit\n" : ""));
        std::vector<std::string> arguments =
            window ? std::vector<std::string>{"/usr/bin/xvfb-run",
                                              "-a",
                                              "/bin/sh",
                                              "-c",
                                              "echo $$ > yarro.pid; exec \"$0\" -command-file=commands.jnl",
                                              YARRO_PROGRAM}
                   : std::vector<std::string>{YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
        {
            const std::string text(*entry);
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
                environment.push_back(text);
        }
        if (window)
            environment.push_back("QT_QPA_PLATFORM=xcb");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, (folder + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv, envp;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&m_launched, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_launched = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_yarro = window ? -1 : m_launched;
    }
    ~Session()
    {
        if (m_launched > 0 && m_status == -2)
        {
            kill(m_launched, SIGKILL);
            if (m_yarro > 0)
                kill(m_yarro, SIGKILL);
            waitpid(m_launched, nullptr, 0);
        }
    }
    // Waits (at most 60 s) for the listing the session writes before its first write into the
    // pair, then stops the session; false when it never came.
    bool StopAtMarker(const std::string& listing)
    {
        for (int waited = 0; waited < 6000; ++waited)
        {
            if (m_yarro <= 0)
                m_yarro = std::atoi(ReadWholeFile(m_folder + "/yarro.pid").c_str());
            if (m_yarro > 0 && ListedRows(ReadWholeFile(m_folder + "/" + listing)).size() == 1)
                return kill(m_yarro, SIGSTOP) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The session has not ended (a stopped one cannot).
    bool Running() { return m_status == -2 && waitpid(m_launched, nullptr, WNOHANG) == 0; }
    void Continue() { kill(m_yarro, SIGCONT); }
    ProgramRunResult Wait()
    {
        if (m_status == -2)
        {
            int status = 0;
            waitpid(m_launched, &status, 0);
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return {m_status, ReadWholeFile(m_folder + "/.stdout"), ReadWholeFile(m_folder + "/.stderr")};
    }

private:
    std::string m_folder;
    pid_t m_launched = -1;
    pid_t m_yarro = -1;
    int m_status = -2;
};

// The writer's lock of the pair, as a session takes it while it writes.
class WriterLock
{
public:
    explicit WriterLock(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CLOEXEC))
    {
        struct flock range
        {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        m_taken = m_fd >= 0 && fcntl(m_fd, F_OFD_SETLK, &range) == 0;
    }
    ~WriterLock() { Release(); }
    bool Taken() const { return m_taken; }
    void Release()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_taken = false;
};

class UserDataSessions : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/results";
        std::filesystem::create_directories(folder);
        ASSERT_EQ(RunProgramInFolder(
                      folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/solid_and_shell_stresses.txt", "stresses.hin"})
                      .status,
                  0);
        const ProgramRunResult made = Batch(std::string(kOpen) +
                                            "combine KEPT Elements G-STRESS 1 5 1 2.0\n"
                                            "set new PLATE\nset addelement SEL21.IND1 2\n");
        ASSERT_EQ(made.status, 0) << made.err;
        modPath = folder + "/Yarro-stresses.hin.mod";
        indexPath = folder + "/Yarro-stresses.hin.idx";
    }
    ProgramRunResult Batch(const std::string& commands)
    {
        WriteBytes(folder + "/commands.jnl", commands);
        return RunProgramInFolder(
            folder, {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }

    TempEnvironment env;
    std::string folder, modPath, indexPath;
};

// Each session reads the stored set and case (its marker: KEPT, twice case 5, on the set's
// element), makes a combination of its own and a set of its own, both numbered alike in every
// session; a later session finds all of them with their values, each once in the pair.
TEST_F(UserDataSessions, SessionsSideBySideEachKeepWhatTheyMadeAndReadAllTheWhile)
{
    const struct
    {
        const char* what;
        std::vector<bool> windows;  // one per session; the last runs while the others are stopped
        int otherLock;              // a lock another program holds on the data file throughout
    } runs[] = {
        {"a window and a batch run", {true, false}, LOCK_SH},
        {"two batch runs", {false, false}, LOCK_SH},
        {"three batch runs", {false, false, false}, LOCK_EX},
    };
    int round = 0;
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        const std::string name = "R" + std::to_string(++round);
        const int other = open(modPath.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(other, run.otherLock), 0);
        WriterLock gate(modPath);
        ASSERT_TRUE(gate.Taken());
        const size_t count = run.windows.size();
        std::vector<std::unique_ptr<Session>> sessions;
        std::vector<std::string> names;
        for (size_t s = 0; s < count; ++s)
        {
            names.push_back(name + "S" + std::to_string(s));
            const std::string commands = std::string("open hin ../results/stresses.hin\nmodel select R100\n") +
                                         "set select \"1: PLATE\"\nresult selectcase User KEPT 1\n"
                                         "result select Elements G-STRESS SIGXX\nresult save marker.txt\n"
                                         "combine " +
                                         names[s] + " Elements G-STRESS 1 5 1 " + std::to_string(s + 3) +
                                         ".0\nset new " + names[s] + "\nset addelement SEL21.IND1 2\n";
            const bool last = s + 1 == count;
            if (last)
                gate.Release();
            sessions.push_back(std::make_unique<Session>(env.Root() + "/" + names[s], commands, run.windows[s]));
            if (!last)
            {
                ASSERT_TRUE(sessions[s]->StopAtMarker("marker.txt")) << names[s] << " never listed KEPT";
                ASSERT_TRUE(sessions[s]->Running());
            }
        }
        // The last session ran start to end while the others had the results open.
        const ProgramRunResult free = sessions.back()->Wait();
        EXPECT_EQ(free.status, 0) << free.err;
        EXPECT_EQ(free.err, "");
        EXPECT_NE(free.out.find("Set \"1: PLATE\" set active."), std::string::npos) << free.out;
        for (size_t s = 0; s + 1 < count; ++s)
            EXPECT_TRUE(sessions[s]->Running()) << names[s];
        for (size_t s = 0; s + 1 < count; ++s)
            sessions[s]->Continue();
        for (size_t s = 0; s < count; ++s)
        {
            const ProgramRunResult ended = sessions[s]->Wait();
            EXPECT_EQ(ended.status, 0) << names[s] << ": " << ended.err;
            ExpectListed(ReadWholeFile(env.Root() + "/" + names[s] + "/marker.txt"), {2}, 200.0);
        }
        flock(other, LOCK_UN);
        close(other);

        // Every set once in the pair, each under its own number; every case with its values.
        const std::map<std::string, std::string> sets = StoredSets(ReadWholeFile(modPath), ReadWholeFile(indexPath));
        std::string check = kOpen;
        for (size_t s = 0; s < count; ++s)
            check += "result selectcase User " + names[s] + " 1\nresult select Elements G-STRESS SIGXX\n" +
                     "result save " + names[s] + ".txt\n";
        for (size_t s = 0; s < count; ++s)
        {
            ASSERT_EQ(sets.count(names[s]), 1u) << names[s];
            check += "set select \"" + sets.at(names[s]) + "\"\nresult selectcase User KEPT 1\n" +
                     "result select Elements G-STRESS SIGXX\nresult save set" + names[s] + ".txt\n";
        }
        const ProgramRunResult later = Batch(check);
        ASSERT_EQ(later.status, 0) << later.err;
        for (size_t s = 0; s < count; ++s)
        {
            SCOPED_TRACE(names[s]);
            ExpectListed(ReadWholeFile(folder + "/" + names[s] + ".txt"), {1, 2}, 100.0 * double(s + 3));
            ExpectListed(ReadWholeFile(folder + "/set" + names[s] + ".txt"), {2}, 200.0);
        }
    }
}

// A write that another session keeps out for longer than the wait fails with the reason at once
// (nothing is said to be made); reading goes on all the while.
TEST_F(UserDataSessions, AWriteKeptOutFailsWithTheReason)
{
    const std::string before = ReadWholeFile(modPath);
    WriterLock gate(modPath);
    ASSERT_TRUE(gate.Taken());
    const ProgramRunResult kept = Batch(std::string(kOpen) +
                                        "result selectcase User KEPT 1\nresult select Elements G-STRESS SIGXX\n"
                                        "result save kept.txt\ncombine LATE Elements G-STRESS 1 5 1 4.0\n");
    EXPECT_EQ(kept.status, 1);
    ExpectListed(ReadWholeFile(folder + "/kept.txt"), {1, 2}, 200.0);
    EXPECT_EQ(Count(kept.err,
                    "Error creating result case combination \"LATE\": " + std::filesystem::canonical(modPath).string() +
                        " cannot be written: another session on these results has been writing into it "
                        "for 10 s"),
              1u)
        << kept.err;
    EXPECT_EQ(kept.out.find("\"LATE\" created"), std::string::npos) << kept.out;
    EXPECT_EQ(ReadWholeFile(modPath), before);
}

}  // namespace
