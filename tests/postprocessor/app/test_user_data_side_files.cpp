// The user-data pair Yarro keeps beside a results file (Yarro-<file>.mod and .idx), met as it
// may be in a folder from someone else: a link or FIFO under one of its names, or a pair that a
// run stopped half-way left behind. Each is run through the program in batch, as a user runs it.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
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
    // A whole new pair, as the format lays it out, to cut short: the data file's head (magic,
    // version 5), the index block (type 1000, ID 0, header 16, capacity 1024, count 0, extra 0)
    // and its 1024 bytes of filler; the index file's head (magic, version 5). One of version 4,
    // as earlier builds made them, is made again as well.
    const auto words = [](std::initializer_list<int32_t> values) {
        std::string bytes;
        for (int32_t v : values)
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        return bytes;
    };
    std::string data = words({0x6DEDA665, 5, 1000, 0, 16, 1024, 0, 0});
    for (int i = 0; i < 256; ++i)
        data += std::string("\x3A\x6F\x29\x00", 4);
    const std::string index = words({200276, 5});
    std::string earlier = data;
    earlier[4] = 4;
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
        {"data file of version 4 cut in its header", earlier.substr(0, 6), "whole"},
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

// Results files whose names hold the same digits keep a pair each: a set made for one is not
// read for the other, and each finds its own in a later run. A results database of the family's
// naming with a pair of the family's naming still finds its sets there.
TEST_F(UserDataSideFiles, EachResultsFileKeepsItsOwnPair)
{
    for (const char* name : {"beam7.pzf", "slab7.pzf"})
        ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "1", name}).status, 0);
    const auto setRun = [&](const std::string& file, const std::string& commands) {
        return Yarro("open pzf " + file + "\nmodel select grid\n" + commands);
    };
    const ProgramRunResult beam = setRun("beam7.pzf", "set new BEAM\nset addelement GRID 1\n");
    ASSERT_EQ(beam.status, 0) << beam.err;
    const ProgramRunResult slab = setRun("slab7.pzf", "set new SLAB\nset addelement GRID 2\n");
    ASSERT_EQ(slab.status, 0) << slab.err;
    EXPECT_TRUE(Contains(slab.out, "Set \"1: SLAB\" updated.")) << slab.out;
    const struct
    {
        const char* file;
        const char* own;
        const char* other;
    } rows[] = {{"beam7.pzf", "1: BEAM", "1: SLAB"}, {"slab7.pzf", "1: SLAB", "1: BEAM"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        const ProgramRunResult own = setRun(row.file, std::string("set select \"") + row.own + "\"\n");
        EXPECT_EQ(own.status, 0) << own.err;
        EXPECT_TRUE(Contains(own.out, std::string("Set \"") + row.own + "\" set active.")) << own.out;
        EXPECT_EQ(setRun(row.file, std::string("set select \"") + row.other + "\"\n").status, 1);
        EXPECT_TRUE(std::filesystem::exists(File(std::string("Yarro-") + row.file + ".mod")));
    }
    EXPECT_FALSE(std::filesystem::exists(File("Yarro7.mod")));

    // R7.HIN's set, stored in a pair of the family's naming (the program's own bytes, renamed).
    ASSERT_EQ(RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "R7.HIN"}).status,
              0);
    const std::string hin = "open hin R7.HIN\nmodel select SEL21.IND1\n";
    ASSERT_EQ(Yarro(hin + "set new FAMILY\nset addelement SEL21.IND1 1\n").status, 0);
    std::filesystem::rename(File("Yarro-R7.HIN.mod"), File("Yarro7.mod"));
    std::filesystem::rename(File("Yarro-R7.HIN.idx"), File("Yarro7.idx"));
    const ProgramRunResult family = Yarro(hin + "set select \"1: FAMILY\"\n");
    EXPECT_EQ(family.status, 0) << family.err;
    EXPECT_TRUE(Contains(family.out, "Set \"1: FAMILY\" set active.")) << family.out;
    EXPECT_FALSE(std::filesystem::exists(File("Yarro-R7.HIN.mod")));
    // The PZF files' sets are untouched by it.
    EXPECT_TRUE(Contains(setRun("beam7.pzf", "set select \"1: BEAM\"\n").out, "Set \"1: BEAM\" set active."));
}

} // namespace

namespace
{
// A pair an earlier build left under its naming ("Yarro.mod" for a file name without digits,
// here the program's own bytes renamed) is this results file's: its set is found, and the pair is
// this file's from then on under its own names, the earlier files left as they were.
TEST_F(UserDataSideFiles, APairUnderTheEarlierNameIsStillRead)
{
    ASSERT_EQ(Yarro(kMakeSet).status, 0);
    std::filesystem::rename(File("Yarro-grid.pzf.mod"), File("Yarro.mod"));
    std::filesystem::rename(File("Yarro-grid.pzf.idx"), File("Yarro.idx"));
    const std::string earlier = ReadWholeFile(File("Yarro.mod"));
    const ProgramRunResult later = Yarro(kSelectSet);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(Contains(later.out, "Set \"1: KEPT\" set active.")) << later.out << later.err;
    EXPECT_EQ(ReadWholeFile(File("Yarro-grid.pzf.mod")), earlier);
    EXPECT_EQ(ReadWholeFile(File("Yarro.mod")), earlier);
}
}  // namespace

namespace
{
// An earlier build's pair under the name every results file of the folder with the digits 10
// shared ("Yarro10.mod"), made for a grid of 64 elements: its set of elements 60-64 does not fit
// a grid of 8 (both PZF models have ID 0, so the models alone cannot tell). The run on the small
// grid says the pair is there and why it is not this file's, and takes nothing; the big grid's
// run takes it as its own.
TEST_F(UserDataSideFiles, AnEarlierPairOfAnotherFileOfTheFolderIsToldAndNotTaken)
{
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "1", "big10.pzf"}).status, 0);
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "1", "small10.pzf"}).status, 0);
    const ProgramRunResult made =
        Yarro("open pzf big10.pzf\nmodel select grid\nset new FAR\nset addelements GRID 60-64\n");
    ASSERT_EQ(made.status, 0) << made.err;
    std::filesystem::rename(File("Yarro-big10.pzf.mod"), File("Yarro10.mod"));
    std::filesystem::rename(File("Yarro-big10.pzf.idx"), File("Yarro10.idx"));
    const std::string earlier = ReadWholeFile(File("Yarro10.mod"));

    const ProgramRunResult small = Yarro("open pzf small10.pzf\nmodel select grid\nset select \"1: FAR\"\n");
    EXPECT_EQ(small.status, 1);
    const std::string real = std::filesystem::canonical(folder).string();
    EXPECT_TRUE(Contains(small.err, real + "/Yarro10.mod holds user sets and cases of an earlier build that do not fit "
                                           "small10.pzf (a set: it names element index "))
        << small.err;
    EXPECT_TRUE(
        Contains(small.err, "nothing of it is taken, and this file's are kept in " + real + "/Yarro-small10.pzf.mod"))
        << small.err;
    EXPECT_FALSE(std::filesystem::exists(File("Yarro-small10.pzf.mod")));
    EXPECT_EQ(ReadWholeFile(File("Yarro10.mod")), earlier);

    const ProgramRunResult big = Yarro("open pzf big10.pzf\nmodel select grid\nset select \"1: FAR\"\n");
    EXPECT_EQ(big.status, 0) << big.err;
    EXPECT_TRUE(Contains(big.out, "Set \"1: FAR\" set active.")) << big.out << big.err;
    EXPECT_EQ(ReadWholeFile(File("Yarro-big10.pzf.mod")), earlier);
}
}  // namespace
