// Every writer a user starts from a batch run, onto a full disk and into a read-only folder: the
// write is refused, the file that was there stays whole, nothing is left beside it, and the
// message names the file and then the system's reason.
#include "tests/support/LeavingReader.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct RefusedWrite
{
    const char* commands;   // after the model is open and a result shown
    const char* file;       // in out/, there before with its own bytes; "" when none is
    const char* message;    // as it stands, before ": <reason>"
};

const RefusedWrite kWriters[] = {
    {"plot GIF out/g.gif 320 200", "g.gif", "Error writing image to file: out/g.gif"},
    {"plot BMP out/b.bmp 64 48", "b.bmp", "Error writing image to file: out/b.bmp"},
    {"animation modeshape 4\nanimation savegif out/a.gif", "a.gif", "Error saving animated GIF file"},
    {"animation modeshape 4\nanimation saveavi out/f.avi", "f.avi", "Error saving image sequence"},
    {"exportpzfx out/b.pzfx", "b.pzfx", "Could not open file out/b.pzfx for PZFx export"},
    {"result save out/r.txt", "r.txt", "Error creating file out/r.txt"},
    {"model save elements out/n.txt", "n.txt", "Error creating file out/n.txt"},
    {"exportcommandlist out/c.txt", "c.txt", "Could not write the command list to file: \"out/c.txt\""},
};

class RefusedWrites : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const ProgramRunResult grid =
            RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "--displacement", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
        out = std::make_unique<SmallFileSystem>(folder + "/out");
        if (!out->Mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here";
        for (const RefusedWrite& writer : kWriters)
            out->Place(writer.file, std::string("the old ") + writer.file);
    }
    ProgramRunResult Yarro(const std::string& commands) const
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary)
            << "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
               "result select Nodes SCALARS stress\n"
            << commands << "\n";
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    // Each writer refused with the reason after its message; every old file whole and alone.
    void ExpectEachRefused(const std::string& reason) const
    {
        const std::vector<std::string> before = out->Names();
        for (const RefusedWrite& writer : kWriters)
        {
            SCOPED_TRACE(writer.commands);
            const ProgramRunResult run = Yarro(writer.commands);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(std::string(writer.message) + ": " + reason + "\n"), std::string::npos) << run.err;
            EXPECT_EQ(ReadWholeFile(out->File(writer.file)), std::string("the old ") + writer.file);
            EXPECT_EQ(out->Names(), before);
        }
    }

    TempEnvironment env;
    std::string folder;
    std::unique_ptr<SmallFileSystem> out;
};

TEST_F(RefusedWrites, OnAFullDiskEachWriterSaysSo)
{
    ASSERT_TRUE(out->FillUp());
    ExpectEachRefused("No space left on device");
    // A journal is written as the commands go: its first line that finds no room stops it.
    out->Place("j.jnl", "");
    const ProgramRunResult run = Yarro("log on out/j.jnl\ndisplay viewports 2");
    EXPECT_NE(run.err.find("Error writing journal file out/j.jnl: No space left on device. Logging stopped.\n"),
              std::string::npos)
        << run.err;
}

TEST_F(RefusedWrites, InAReadOnlyFolderEachWriterSaysSo)
{
    out->Place("j.jnl", "the old journal");
    ASSERT_TRUE(out->MakeReadOnly());
    ExpectEachRefused("Read-only file system");
    const ProgramRunResult run = Yarro("log on out/j.jnl");
    EXPECT_NE(run.err.find("Error opening log file out/j.jnl: Read-only file system\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(out->File("j.jnl")), "the old journal");
}

// Past the file-size limit and into a pipe whose reader has gone, a write fails as any other
// refused write: no signal ends the program, the writer says why, nothing is left beside the
// file, and the run goes on where nothing failed.
class SignalledWrites : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const ProgramRunResult grid = RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
    }
    ProgramRunResult Yarro(const std::string& commands, int limitBlocks = 0) const
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary)
            << "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
               "result select Nodes SCALARS stress\n"
            << commands << "\n";
        ProgramRunOptions options;
        options.fileSizeLimitBlocks = limitBlocks;
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"}, options);
    }
    std::vector<std::string> NamesStartingWith(const std::string& stem) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(stem, 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    }

    TempEnvironment env;
    std::string folder;
};

constexpr int kTenKilobytes = 20;  // blocks of 512 bytes

TEST_F(SignalledWrites, PastTheFileSizeLimitThePictureIsRefusedAndTheRunGoesOn)
{
    // A picture of some hundred kilobytes.
    const ProgramRunResult picture = Yarro("plot GIF pic.gif 1024 768", kTenKilobytes);
    EXPECT_EQ(picture.status, 1) << picture.err;
    EXPECT_NE(picture.err.find("Error writing image to file: pic.gif: File too large\n"), std::string::npos)
        << picture.err;
    EXPECT_EQ(NamesStartingWith("pic.gif"), std::vector<std::string>{});

    // The run's own messages outgrow the limit: they are cut there, and the listing after them is
    // written as a run without a limit writes it.
    std::string commands;
    for (int i = 0; i < 600; ++i)
        commands += "display viewports 1\n";
    commands += "result save r.txt";
    const ProgramRunResult free = Yarro(commands);
    ASSERT_EQ(free.status, 0) << free.err;
    ASSERT_GT(free.out.size(), 10240u);
    const std::string listing = ReadWholeFile(folder + "/r.txt");
    ASSERT_FALSE(listing.empty());
    std::filesystem::remove(folder + "/r.txt");
    const ProgramRunResult limited = Yarro(commands, kTenKilobytes);
    EXPECT_EQ(limited.status, 0) << limited.err;
    EXPECT_EQ(ReadWholeFile(folder + "/r.txt"), listing);
}

// The tools that write files say so too, with the system's reason: the grid writer's file is not
// written, and no half file is left under its name.
TEST_F(SignalledWrites, PastTheFileSizeLimitTheGridWriterSaysSo)
{
    ProgramRunOptions limited;
    limited.fileSizeLimitBlocks = kTenKilobytes;
    const ProgramRunResult run =
        RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "10", "-s", "3", "big.pzf"}, limited);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("pzfgrid: big.pzf: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Error writing big.pzf: File too large; the file was left as it was"), std::string::npos)
        << run.err;
    EXPECT_EQ(NamesStartingWith("big.pzf"), std::vector<std::string>{});
}

TEST_F(SignalledWrites, APictureIntoAPipeWhoseReaderLeavesIsRefused)
{
    // A bitmap of 2.3 MB: far more than the pipe holds once its reader has gone.
    const LeavingReader reader(folder + "/p.bmp", 100);
    ASSERT_TRUE(reader.Made());
    const ProgramRunResult run = Yarro("plot BMP p.bmp 1024 768");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Error writing image to file: p.bmp: Broken pipe\n"), std::string::npos) << run.err;
    EXPECT_EQ(NamesStartingWith("p.bmp"), std::vector<std::string>{"p.bmp"});
}

// No writer puts its file in the place of the results the program reads or of the side file that
// stores the user's sets, whichever way the name is spelt: each is refused, and the sets made in
// the same run are stored.
TEST_F(RefusedWrites, NoWriterReplacesTheOpenDatabaseOrItsSideFiles)
{
    const std::string results = ReadWholeFile(folder + "/grid.pzf");
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    for (const char* target : {"grid.pzf", "./out/../Yarro-grid.pzf.mod", "Yarro-grid.pzf.idx"})
        for (const RefusedWrite& writer : kWriters)
        {
            const std::string named = std::string("out/") + writer.file;
            const std::string commands = replaced(writer.commands, named, target);
            SCOPED_TRACE(commands);
            const ProgramRunResult run = Yarro("set new S\nset addelement GRID 1\n" + commands);
            EXPECT_EQ(run.status, 1);
            // The film is refused before its first frame, which its writer says in its own words.
            const std::string message = std::string(writer.file) == "f.avi" ? "Error creating AVI file"
                                                                            : replaced(writer.message, named, target);
            EXPECT_NE(run.err.find(message + ": is a file this program has open\n"), std::string::npos) << run.err;
            EXPECT_EQ(ReadWholeFile(folder + "/grid.pzf"), results);
        }
    const ProgramRunResult later = Yarro("set select \"1: S\"");
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.out.find("Set \"1: S\" set active."), std::string::npos) << later.out << later.err;
}

// User sets are stored beside the results file when the run ends: with the results on a full or
// read-only disk the run fails naming the side file and the reason, and the sets stored before
// are there again once the disk takes writes. A run that makes no set writes nothing and says
// nothing: a read-only results folder is no fault by itself.
TEST_F(RefusedWrites, UserSetsThatCannotBeStoredFailTheRun)
{
    std::filesystem::copy_file(folder + "/grid.pzf", out->File("grid.pzf"));
    const auto run = [&](const std::string& commands) {
        std::ofstream(folder + "/sets.jnl", std::ios::binary) << "open pzf out/grid.pzf\nmodel select grid\n"
                                                              << commands;
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=sets.jnl", "-forced-exit"});
    };
    const std::string data = out->File("Yarro-grid.pzf.mod"), index = out->File("Yarro-grid.pzf.idx");
    const char* const kNewSet = "set new LATER\nset addelement GRID 2\n";
    const char* const kSelectOld = "set select \"1: KEPT\"\n";
    ASSERT_EQ(run("set new KEPT\nset addelement GRID 1\n").status, 0);
    const std::string keptData = ReadWholeFile(data), keptIndex = ReadWholeFile(index);

    const struct
    {
        const char* what;
        bool fill;         // a full disk, else a read-only one
        bool withoutPair;  // the pair removed first: it must be made on that disk
        const char* reason;
    } cases[] = {
        {"full disk, pair there", true, false, "Yarro-grid.pzf.idx cannot be written: No space left on device"},
        {"full disk, no pair", true, true, "Yarro-grid.pzf.idx cannot be written: No space left on device"},
        {"read-only disk, pair there", false, false, "Yarro-grid.pzf.mod cannot be written: Read-only file system"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmallFileSystem disk(folder + "/out");  // a fresh one over the first, with the results
        ASSERT_TRUE(disk.Mounted());
        std::filesystem::copy_file(folder + "/grid.pzf", disk.File("grid.pzf"));
        if (!c.withoutPair)
        {
            disk.Place("Yarro-grid.pzf.mod", keptData);
            disk.Place("Yarro-grid.pzf.idx", keptIndex);
        }
        ASSERT_TRUE(c.fill ? disk.FillUp() : disk.MakeReadOnly());
        const ProgramRunResult refused = run(kNewSet);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_NE(refused.err.find("User sets could not be stored: " +
                                   std::string(std::filesystem::canonical(disk.Folder())) + "/" + c.reason + "\n"),
                  std::string::npos)
            << refused.err;
        if (c.withoutPair)
            EXPECT_EQ(disk.Names(), (std::vector<std::string>{"filler", "grid.pzf"}));
        else
        {
            // Nothing stored there is lost: once the disk has room the old set is found.
            if (c.fill)
                std::filesystem::remove(disk.File("filler"));
            const ProgramRunResult later = run(kSelectOld);
            EXPECT_EQ(later.status, 0) << later.err;
            EXPECT_NE(later.out.find("Set \"1: KEPT\" set active."), std::string::npos) << later.out << later.err;
        }
    }
    SmallFileSystem readOnly(folder + "/out");
    ASSERT_TRUE(readOnly.Mounted());
    std::filesystem::copy_file(folder + "/grid.pzf", readOnly.File("grid.pzf"));
    ASSERT_TRUE(readOnly.MakeReadOnly());
    const ProgramRunResult quiet = run("");
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");

    // The sets of a first database that cannot be stored when a second one is opened in the same
    // run fail the run as well, though the second database's sets are stored.
    const ProgramRunResult second = run(std::string(kNewSet) + "open pzf grid.pzf\n");
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find(
                  "exit: User sets could not be stored: " + std::string(std::filesystem::canonical(readOnly.Folder())) +
                  "/Yarro-grid.pzf.mod cannot be written: Read-only file system\n"),
              std::string::npos)
        << second.err;
}

}  // namespace
