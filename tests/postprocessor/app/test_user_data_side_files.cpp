// The user-data pair Yarro keeps beside a results file (Yarro-<file>.mod and .idx), met as it
// may be in a folder from someone else: a link or FIFO under one of its names, or a pair that a
// run stopped half-way left behind. Each is run through the program in batch, as a user runs it.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Stores a user set in the pair when the run ends.
const char* const kMakeSet = "open pzf grid.pzf\nmodel select grid\nset new KEPT\nset addelement GRID 1\n";
// Selects the stored set: only a run that found it in the pair can.
const char* const kSelectSet = "open pzf grid.pzf\nmodel select grid\nset select \"1: KEPT\"\n";

class UserDataSideFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/results";
        std::filesystem::create_directories(folder);
        std::filesystem::create_directories(env.Root() + "/elsewhere");
        const ProgramRunResult grid = RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "1", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
    }
    // The program in batch, stopped by timeout after 60 s (status 124) should it wait.
    ProgramRunResult Yarro(const std::string& commands)
    {
        WriteText(folder + "/commands.jnl", commands);
        return RunProgramInFolder(folder, {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl",
                                           "-forced-exit"});
    }
    std::string File(const std::string& name) const { return folder + "/" + name; }

    TempEnvironment env;
    std::string folder;
};

// A link under either name, to a file in another folder, and a FIFO under either name: the run
// says which file and why, opens the model, ends, and leaves the other file and the FIFO as they
// were; with the names cleared, a later run keeps the user's set.
TEST_F(UserDataSideFiles, LinksAndFifosUnderThePairsNamesAreRefused)
{
    const std::string notes = env.Root() + "/elsewhere/notes.txt";
    for (const char* name : {"Yarro-grid.pzf.idx", "Yarro-grid.pzf.mod"})
        for (bool fifo : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as a link"));
            WriteText(notes, "the user's notes\n");
            if (fifo)
                ASSERT_EQ(mkfifo(File(name).c_str(), 0644), 0);
            else
                ASSERT_EQ(symlink("../elsewhere/notes.txt", File(name).c_str()), 0);
            const ProgramRunResult run = Yarro(kMakeSet);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(Contains(run.out, "Model \"GRID\" selected.")) << run.out;
            const std::string reason = fifo ? ": is not a regular file" : ": is a symbolic link";
            EXPECT_TRUE(Contains(run.err, "User-data file ")) << run.err;
            EXPECT_TRUE(Contains(run.err, "/results/" + std::string(name) + reason)) << run.err;
            EXPECT_EQ(ReadWholeFile(notes), "the user's notes\n");
            if (fifo)
                EXPECT_TRUE(std::filesystem::is_fifo(File(name)));
            else
                EXPECT_TRUE(std::filesystem::is_symlink(File(name)));
            // Nothing of the pair is left under the other name either.
            for (const char* other : {"Yarro-grid.pzf.idx", "Yarro-grid.pzf.mod"})
            {
                if (std::string(other) != name)
                {
                    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File(other))));
                }
            }
            std::filesystem::remove(File(name));
        }
    ASSERT_EQ(Yarro(kMakeSet).status, 0);
    const ProgramRunResult later = Yarro(kSelectSet);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(Contains(later.out, "Set \"1: KEPT\" set active.")) << later.out << later.err;
}

// What a run stopped while it made the pair leaves (a data file that is the beginning of a new
// one, or a whole new one without its index) is made again: the next run stores the user's set
// and a later one finds it.
TEST_F(UserDataSideFiles, HalfMadePairsAreMadeAgain)
{
    // A whole new pair, as the program makes it, to cut short.
    ASSERT_EQ(Yarro("open pzf grid.pzf\nmodel select grid\n").status, 0);
    const std::string data = ReadWholeFile(File("Yarro-grid.pzf.mod"));
    const std::string index = ReadWholeFile(File("Yarro-grid.pzf.idx"));
    ASSERT_GT(data.size(), 100u);
    ASSERT_EQ(index.size(), 8u);
    const struct
    {
        const char* what;
        std::string data;
        const char* index;   // null: no index file
    } cases[] = {
        {"empty data file, no index", "", nullptr},
        {"empty data file, whole index", "", "whole"},
        {"data file cut in its header", data.substr(0, 6), "whole"},
        {"data file cut in the index block", data.substr(0, 100), nullptr},
        {"whole data file, no index", data, nullptr},
        {"whole data file, index cut", data, "cut"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(File("Yarro-grid.pzf.idx"));
        WriteText(File("Yarro-grid.pzf.mod"), c.data);
        if (c.index)
            WriteText(File("Yarro-grid.pzf.idx"), std::string(c.index) == "whole" ? index : index.substr(0, 3));
        std::filesystem::remove(File("APItrace.txt"));
        const ProgramRunResult made = Yarro(kMakeSet);
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.err, "");
        EXPECT_FALSE(Contains(ReadWholeFile(File("APItrace.txt")), "Yarro-grid.pzf"));
        const ProgramRunResult later = Yarro(kSelectSet);
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_TRUE(Contains(later.out, "Set \"1: KEPT\" set active.")) << later.out << later.err;
    }
}

} // namespace
