// Every writer a user starts from a batch run, onto a full disk and into a read-only folder: the
// write is refused, the file that was there stays whole, nothing is left beside it, and the
// message names the file and then the system's reason.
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

}  // namespace
