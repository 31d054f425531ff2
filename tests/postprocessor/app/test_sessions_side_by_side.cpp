// Sessions of the program as users run them side by side in one folder, and sessions ended by a
// signal: real processes, held at a known point (SIGSTOP once their journal is open, or a window
// idle in its message loop once its command file ran) while the others start and end, so that
// they provably overlap; judged by the journals' bytes, what replaying each journal makes, the
// messages, the exit status and the sets a later session finds.
#include "tests/support/ProgramRun.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

// A command file's lines that keep a batch run busy for a while after its journal opened, so
// that it is still running when the test holds it.
std::string BusyTail(int lines = 3000)
{
    std::string tail;
    for (int i = 0; i < lines; ++i)
        tail += "display viewports 2\n";
    return tail;
}

// The plot of a session's command file: the picture it makes is what tells whose commands a
// replayed journal ran.
std::string PlotLine(const std::string& picture) { return "plot BMP " + picture + " 64 48\n"; }

ino_t InodeOf(const std::string& path)
{
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SessionsSideBySide : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        fs::create_directories(folder);
        ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "grid.pzf"}).status, 0);
    }
    std::vector<std::string> Batch(const std::string& commandFile, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> arguments = {YARRO_PROGRAM, "-command-file=" + commandFile, "-forced-exit"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    ProgramRunResult RunBatch(const std::string& commandFile, std::vector<std::string> more = {}) const
    {
        return RunProgramInFolder(folder, Batch(commandFile, std::move(more)));
    }
    // A folder of its own with the grid, for one case of a table.
    void UseFolder(const std::string& name)
    {
        const std::string grid = env.Root() + "/run/grid.pzf";
        folder = env.Root() + "/" + name;
        fs::create_directories(folder);
        fs::copy_file(grid, folder + "/grid.pzf", fs::copy_options::overwrite_existing);
    }
    void Write(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(WriteWholeFile(folder + "/" + name, text));
    }
    std::string Read(const std::string& name) const { return ReadWholeFile(folder + "/" + name); }
    // The journals in the folder, by name.
    std::vector<std::string> Journals() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".jnl" && entry.path().filename().string().rfind("Yarro", 0) == 0)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A batch run started and held once its journal is open.
    void StartHeld(std::unique_ptr<RunningProgram>& run, const std::string& tag, const std::string& commandFile,
                   std::vector<std::string> more = {})
    {
        run = std::make_unique<RunningProgram>(folder, tag, Batch(commandFile, std::move(more)));
        ASSERT_TRUE(run->Started());
        ASSERT_TRUE(RunningProgram::WaitFor([&] { return Holds(run->Out(), "Starting logging to file"); }))
            << run->Out() << run->Err();
        ASSERT_TRUE(run->Hold()) << tag << " ended before it could be held";
    }

    TempEnvironment env;
    std::string folder;
};

// Three batch runs at once: each writes a journal of its own and says which when the name it
// asked for is another running session's; the journal of the session before stays kept, and
// each journal replays its own session's commands.
TEST_F(SessionsSideBySide, BatchRunsAtOnceEachWriteAJournalOfTheirOwn)
{
    Write("old.jnl", "display viewports 2\n");
    ASSERT_EQ(RunBatch("old.jnl").status, 0);
    ASSERT_EQ(Read("Yarro.jnl"), "source old.jnl\n");
    for (const char* name : {"a", "b", "c"})
        Write(std::string(name) + ".jnl", "open pzf grid.pzf\nmodel select grid\n" +
                                              PlotLine(std::string(name) + ".bmp") +
                                              (std::string(name) == "c" ? "" : BusyTail()));

    std::unique_ptr<RunningProgram> a, b;
    StartHeld(a, "a", "a.jnl");
    StartHeld(b, "b", "b.jnl");
    const ProgramRunResult c = RunBatch("c.jnl");
    // Both were there, held, from before the third started until after it ended.
    EXPECT_TRUE(a->Running());
    EXPECT_TRUE(b->Running());
    ASSERT_TRUE(b->LetGo() && a->LetGo());
    const RunningProgram::End aEnd = a->Wait(), bEnd = b->Wait();
    EXPECT_TRUE(aEnd.exited && aEnd.status == 0) << a->Err();
    EXPECT_TRUE(bEnd.exited && bEnd.status == 0) << b->Err();
    EXPECT_EQ(c.status, 0) << c.err;

    EXPECT_EQ(Journals(), (std::vector<std::string>{"Yarro-2.jnl", "Yarro-3.jnl", "Yarro-previous.jnl", "Yarro.jnl"}));
    EXPECT_EQ(Read("Yarro.jnl"), "source a.jnl\n");
    EXPECT_EQ(Read("Yarro-2.jnl"), "source b.jnl\n");
    EXPECT_EQ(Read("Yarro-3.jnl"), "source c.jnl\n");
    EXPECT_EQ(Read("Yarro-previous.jnl"), "source old.jnl\n");
    EXPECT_TRUE(Holds(a->Out(), "The journal that was there is kept as " + folder + "/Yarro-previous.jnl."))
        << a->Out();
    const std::string busy = "/Yarro.jnl is written by another session that is running: this session's journal is ";
    EXPECT_TRUE(Holds(b->Out(), busy + folder + "/Yarro-2.jnl.")) << b->Out();
    EXPECT_TRUE(Holds(c.out, busy + folder + "/Yarro-3.jnl.")) << c.out;
    EXPECT_FALSE(Holds(b->Out() + c.out, "kept as"));

    const struct
    {
        const char* journal;
        const char* picture;
    } replays[] = {{"Yarro.jnl", "a.bmp"}, {"Yarro-2.jnl", "b.bmp"}, {"Yarro-3.jnl", "c.bmp"}};
    for (const auto& replay : replays)
    {
        SCOPED_TRACE(replay.journal);
        for (const char* picture : {"a.bmp", "b.bmp", "c.bmp"})
            fs::remove(folder + "/" + picture);
        const ProgramRunResult again = RunBatch(replay.journal, {"-log=replay"});
        EXPECT_EQ(again.status, 0) << again.err;
        for (const char* picture : {"a.bmp", "b.bmp", "c.bmp"})
            EXPECT_EQ(fs::exists(folder + "/" + picture), std::string(picture) == replay.picture) << picture;
    }
}

// The journal of the session before is kept beside what holds its kept name (a folder, a file
// that is no journal, the journal a running session writes there), which stays as it is; the
// message says where it went and why not under the first name.
TEST_F(SessionsSideBySide, AnOlderJournalIsKeptBesideWhatHoldsItsKeptName)
{
    const struct
    {
        const char* what;
        const char* why;
    } cases[] = {
        {"folder", "is a folder"},
        {"notes", "is not a journal"},
        {"running session", "is the journal of another session that is running"},
    };
    Write("old.jnl", "display viewports 2\n");
    Write("s.jnl", "display viewports 2\n" + BusyTail());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Journals())
            fs::remove_all(folder + "/" + name);
        ASSERT_EQ(RunBatch("old.jnl").status, 0);
        const std::string kept = folder + "/Yarro-previous.jnl";
        std::unique_ptr<RunningProgram> running;
        if (std::string(c.what) == "folder")
            fs::create_directory(kept);
        else if (std::string(c.what) == "notes")
            Write("Yarro-previous.jnl", "my notes\n");
        else
            StartHeld(running, "s", "s.jnl", {"-log=Yarro-previous.jnl"});

        Write("new.jnl", "display viewports 1\n");
        const ProgramRunResult run = RunBatch("new.jnl");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Holds(run.out, "The journal that was there is kept as " + folder + "/Yarro-previous-2.jnl (" +
                                       kept + " " + c.why + ")."))
            << run.out;
        EXPECT_EQ(Read("Yarro-previous-2.jnl"), "source old.jnl\n");
        EXPECT_EQ(Read("Yarro.jnl"), "source new.jnl\n");
        if (running)
        {
            EXPECT_TRUE(running->Running());
            ASSERT_TRUE(running->LetGo());
            const RunningProgram::End end = running->Wait();
            EXPECT_TRUE(end.exited && end.status == 0) << running->Err();
            EXPECT_EQ(Read("Yarro-previous.jnl"), "source s.jnl\n");
        }
        else if (std::string(c.what) == "folder")
        {
            EXPECT_TRUE(fs::is_directory(kept));
            EXPECT_TRUE(fs::is_empty(kept));
        }
        else
        {
            EXPECT_EQ(Read("Yarro-previous.jnl"), "my notes\n");
        }
    }
}

// A journal is refused onto a file the session has open, with the reason: the message file of
// an opened interface file and the command file that asks for it. Both stay as they were.
TEST_F(SessionsSideBySide, LogOntoAFileTheSessionHoldsOpenIsRefusedWithTheReason)
{
    ASSERT_EQ(RunProgramInFolder(folder,
                                 {HIFMAKE_PROGRAM, FixturesDir() + "/hif/solid_and_shell_stresses.txt", "stresses.hin"})
                  .status,
              0);
    const struct
    {
        const char* file;
        const char* commands;
        const char* reason;
    } cases[] = {
        {"Yarro.mnt", "open hin stresses.hin\nlog on Yarro.mnt\n", "is a file this program has open"},
        {"run.jnl", "log on run.jnl\n", "it is a command file being run"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        Write("run.jnl", c.commands);
        const ProgramRunResult run = RunBatch("run.jnl");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Holds(run.err, std::string("Error opening log file ") + c.file + ": " + c.reason + "\n"))
            << run.err;
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + c.file));
        EXPECT_FALSE(Holds(Read(c.file), "source run.jnl"));
        EXPECT_EQ(Read("run.jnl"), c.commands);
    }
}

const struct EndingSignal
{
    int signal;
    const char* name;
} kEndingSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

// A batch run that a signal ends (kill, a closed terminal, Ctrl+C) after it made a set: the
// command file stops before its next line, the set is stored as at the end of any run, and the
// run ends by that signal (a shell reports 128 + its number: 143, 129, 130).
TEST_F(SessionsSideBySide, ABatchRunEndedByASignalStoresItsSetsAndEndsByTheSignal)
{
    for (const EndingSignal& s : kEndingSignals)
    {
        SCOPED_TRACE(s.name);
        UseFolder(std::string("batch-") + s.name);
        const std::string set = std::string("S_") + s.name;
        Write("sets.jnl", "open pzf grid.pzf\nmodel select grid\nset new " + set + "\nset addelement GRID 1\n" +
                              BusyTail(20000) + PlotLine("after.bmp"));
        RunningProgram run(folder, s.name, Batch("sets.jnl"));
        ASSERT_TRUE(RunningProgram::WaitFor([&] { return Holds(run.Out(), "\" updated."); })) << run.Err();
        ASSERT_TRUE(run.Hold());
        ASSERT_TRUE(run.Send(s.signal));
        ASSERT_TRUE(run.LetGo());
        const RunningProgram::End end = run.Wait();
        EXPECT_FALSE(end.exited);
        EXPECT_EQ(end.signal, s.signal);
        EXPECT_TRUE(Holds(run.Err(), std::string(s.name) + " received: this line and the lines after it are not run"))
            << run.Err();
        EXPECT_FALSE(fs::exists(folder + "/after.bmp"));

        Write("later.jnl", "open pzf grid.pzf\nmodel select grid\nset select \"1: " + set + "\"\n");
        const ProgramRunResult later = RunBatch("later.jnl");
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_TRUE(Holds(later.out, "Set \"1: " + set + "\" set active.")) << later.out;
    }
}

// The window as a user has it on a display: a batch run started in the folder while the window
// runs writes a journal of its own and leaves the window's alone; then the window is ended by a
// signal (a logout, a shutdown, Ctrl+C in its terminal) as File > Exit ends it: its set stored,
// its journal whole, the signal's status.
TEST_F(SessionsSideBySide, WindowAndBatchRunSideBySideThenTheWindowEndsByASignal)
{
    if (!std::getenv("HESKO_OWN_DISPLAY") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "runs on the virtual X server run of its own";
    for (const EndingSignal& s : kEndingSignals)
    {
        SCOPED_TRACE(s.name);
        UseFolder(std::string("window-") + s.name);
        Write("b.jnl", "open pzf grid.pzf\nmodel select grid\n" + PlotLine("b.bmp"));
        const std::string set = std::string("W_") + s.name;
        Write("w.jnl",
              "open pzf grid.pzf\nmodel select grid\nset new " + set + "\nset addelement GRID 2\n" + PlotLine("w.bmp"));
        RunningProgram window(folder, std::string("w-") + s.name, {YARRO_PROGRAM, "-command-file=w.jnl"}, true);
        ASSERT_TRUE(window.Started());
        // The command file has run: the window waits in its message loop.
        ASSERT_TRUE(RunningProgram::WaitFor([&] { return Read("Yarro.jnl") == "source w.jnl\n"; }))
            << window.Out() << window.Err();
        const ino_t journal = InodeOf(folder + "/Yarro.jnl");

        const ProgramRunResult batch = RunBatch("b.jnl");
        EXPECT_TRUE(window.Running());
        EXPECT_EQ(batch.status, 0) << batch.err;
        EXPECT_TRUE(
            Holds(batch.out, "/Yarro.jnl is written by another session that is running: this session's journal is " +
                                 folder + "/Yarro-2.jnl."))
            << batch.out;
        EXPECT_EQ(Read("Yarro-2.jnl"), "source b.jnl\n");
        EXPECT_EQ(InodeOf(folder + "/Yarro.jnl"), journal);

        ASSERT_TRUE(window.Send(s.signal));
        const RunningProgram::End end = window.Wait();
        EXPECT_FALSE(end.exited);
        EXPECT_EQ(end.signal, s.signal);
        EXPECT_TRUE(Holds(window.Out(), std::string(s.name) + " received: the session ends as File > Exit ends it."))
            << window.Out();
        EXPECT_EQ(Read("Yarro.jnl"), "source w.jnl\n");
        EXPECT_EQ(Journals(), (std::vector<std::string>{"Yarro-2.jnl", "Yarro.jnl"}));

        const std::string selected = "1: " + set;
        Write("later.jnl", "open pzf grid.pzf\nmodel select grid\nset select \"" + selected + "\"\n");
        const ProgramRunResult later = RunBatch("later.jnl", {"-log=later"});
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_TRUE(Holds(later.out, "Set \"" + selected + "\" set active.")) << later.out;

        // Each journal replays its own session's commands.
        for (const char* picture : {"w.bmp", "b.bmp"})
            fs::remove(folder + "/" + picture);
        EXPECT_EQ(RunBatch("Yarro.jnl", {"-log=replay"}).status, 0);
        EXPECT_TRUE(fs::exists(folder + "/w.bmp"));
        EXPECT_FALSE(fs::exists(folder + "/b.bmp"));
        fs::remove(folder + "/w.bmp");
        EXPECT_EQ(RunBatch("Yarro-2.jnl", {"-log=replay"}).status, 0);
        EXPECT_TRUE(fs::exists(folder + "/b.bmp"));
        EXPECT_FALSE(fs::exists(folder + "/w.bmp"));
    }
}

}  // namespace
