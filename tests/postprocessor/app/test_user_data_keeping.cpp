// The user-data pair beside a results file (Yarro-<file>.mod and .idx) keeps what it holds
// whatever a session meets: a save refused by the file-size limit, sessions that store the same
// sets again, two runs on one results folder at once, a head or index word overwritten. Each is
// run through the program in batch, as a user runs it, and checked by what a later run finds.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/UserDataListings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace user_data_listings;

namespace
{

// The stored set and the stored case KEPT (twice case 5), listed: only the shell is in the set.
const char* const kUseStored =
    "set select \"1: PLATE\"\nresult selectcase User KEPT 1\n"
    "result select Elements G-STRESS SIGXX\nresult save kept.txt\n";
// One set definition of one element in one part: type and ID, base header, name, description,
// set and model numbers, part count, one (part, count) pair, one element index.
constexpr size_t kOneElementSetBytes = 8 + 16 + 80 + 80 + 12 + 8 + 4;

class UserDataKeeping : public testing::Test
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
        const ProgramRunResult made = Yarro(std::string(kOpen) +
                                            "combine KEPT Elements G-STRESS 1 5 1 2.0\n"
                                            "combine CUT Elements G-STRESS 1 5 1 -0.5\n"
                                            "set new PLATE\nset addelement SEL21.IND1 2\n");
        ASSERT_EQ(made.status, 0) << made.err;
        modPath = std::filesystem::canonical(folder + "/Yarro-stresses.hin.mod").string();
        indexPath = std::filesystem::canonical(folder + "/Yarro-stresses.hin.idx").string();
        mod = ReadWholeFile(modPath);
        index = ReadWholeFile(indexPath);
        // KEPT's case and values, CUT's case and values, the set: 16-byte entries after the head.
        ASSERT_EQ(index.size(), 8u + 5 * 16);
    }
    ProgramRunResult Yarro(const std::string& commands, int fileSizeLimitBlocks = 0)
    {
        return YarroIn(folder, commands, fileSizeLimitBlocks);
    }
    static ProgramRunResult YarroIn(const std::string& where, const std::string& commands, int fileSizeLimitBlocks = 0)
    {
        WriteBytes(where + "/commands.jnl", commands);
        ProgramRunOptions options;
        options.fileSizeLimitBlocks = fileSizeLimitBlocks;
        return RunProgramInFolder(
            where, {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"}, options);
    }
    // The stored set and KEPT are found by a run, with KEPT's values.
    void ExpectStoredWorkThere()
    {
        std::filesystem::remove(folder + "/kept.txt");
        const ProgramRunResult later = Yarro(std::string(kOpen) + kUseStored);
        EXPECT_EQ(later.status, 0) << later.err;
        EXPECT_NE(later.out.find("Set \"1: PLATE\" set active."), std::string::npos) << later.out;
        ExpectListed(ReadWholeFile(folder + "/kept.txt"), {2}, 200.0);
    }
    std::string At(int64_t position) const { return modPath + ", position " + std::to_string(position) + ": "; }

    TempEnvironment env;
    std::string folder, modPath, indexPath, mod, index;
};

// Under a file-size limit below the data file's size: a session that changes no set ends well
// and writes nothing; one that adds a set, or makes a combination, is told why it could not be
// stored, fails, and leaves both files as they were, the stored set and cases still there.
TEST_F(UserDataKeeping, WritesRefusedByTheFileSizeLimitLeaveThePairAsItWas)
{
    const int limitBlocks = int(mod.size() / 512) - 8;
    const std::string tooLarge = modPath + " cannot be written: File too large";
    const struct
    {
        const char* what;
        const char* commands;
        int status;
        std::string told;
    } runs[] = {
        {"no set changed", "set select \"1: PLATE\"\n", 0, ""},
        {"a set added", "set new OTHER\nset addelement SEL21.IND1 1\n", 1,
         "User sets could not be stored: " + tooLarge},
        {"a combination made", "combine NEW Elements G-STRESS 1 5 1 3.0\n", 1,
         "Error creating result case combination \"NEW\": " + tooLarge},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        const ProgramRunResult limited = Yarro(std::string(kOpen) + run.commands, limitBlocks);
        EXPECT_EQ(limited.status, run.status) << limited.err;
        if (run.told.empty())
        {
            EXPECT_EQ(limited.err, "");
        }
        else
        {
            EXPECT_EQ(Count(limited.err, run.told), 1u) << limited.err;
        }
        EXPECT_EQ(ReadWholeFile(modPath), mod);
        EXPECT_EQ(ReadWholeFile(indexPath), index);
        ExpectStoredWorkThere();
    }
}

// Sessions that store the same sets write nothing; a new set in each of many sessions grows the
// data file by about what the sets hold, not by every set again at every close.
TEST_F(UserDataKeeping, SessionsDoNotPileUpCopiesOfTheSets)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Yarro(std::string(kOpen) + "set select \"1: PLATE\"\n").status, 0);
    EXPECT_EQ(ReadWholeFile(modPath), mod);
    EXPECT_EQ(ReadWholeFile(indexPath), index);

    constexpr int kSessions = 40;
    for (int i = 1; i <= kSessions; ++i)
    {
        const std::string name = "S" + std::to_string(i);
        const ProgramRunResult run = Yarro(std::string(kOpen) + "set new " + name + "\nset addelement SEL21.IND1 1\n");
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    }
    // What the sets hold, and twice that as the most the dead space of replaced copies may add
    // (one copy of all sets before each close would add about kSessions / 2 times it).
    const size_t setBytes = (kSessions + 1) * kOneElementSetBytes;
    const size_t withoutSets = mod.size() - kOneElementSetBytes;
    EXPECT_LE(std::filesystem::file_size(modPath), withoutSets + 2 * setBytes);
    const ProgramRunResult later =
        Yarro(std::string(kOpen) + "set select \"41: S40\"\nset select \"2: S1\"\n" + kUseStored);
    EXPECT_EQ(later.status, 0) << later.err;
    ExpectListed(ReadWholeFile(folder + "/kept.txt"), {2}, 200.0);
}

// Two runs at once on one results file, each making eight combinations and a set: both end well,
// and a later run finds all of it with its values (each set under the number the pair gives it).
TEST_F(UserDataKeeping, TwoRunsAtOnceLoseNothingTheyReportMade)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ProgramRunResult results[2];
        std::string names[2];
        std::thread runs[2];
        for (int r = 0; r < 2; ++r)
        {
            const std::string where = env.Root() + "/run" + std::to_string(r);
            std::filesystem::create_directories(where);
            names[r] = std::string(1, char('A' + r)) + std::to_string(round);
            std::string commands = "open hin ../results/stresses.hin\nmodel select R100\n";
            for (int k = 1; k <= 8; ++k)
                commands += "combine " + names[r] + "_" + std::to_string(k) + " Elements G-STRESS 1 5 1 " +
                            std::to_string(k) + ".0\n";
            commands += "set new SET" + names[r] + "\nset addelement SEL21.IND1 2\n";
            runs[r] = std::thread([&results, r, where, commands] { results[r] = YarroIn(where, commands); });
        }
        for (std::thread& run : runs)
            run.join();
        std::string check = kOpen, sets;
        std::vector<std::pair<std::string, double>> made;
        for (int r = 0; r < 2; ++r)
        {
            const ProgramRunResult& result = results[r];
            for (int k = 1; k <= 8; ++k)
            {
                const std::string name = names[r] + "_" + std::to_string(k);
                if (result.out.find("Result case combination \"" + name + "\" created.") != std::string::npos)
                    made.emplace_back(name, 100.0 * k);
            }
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(std::regex_search(result.out, std::regex("Set \"[0-9]+: SET" + names[r] + "\" updated")))
                << result.out;
            const std::map<std::string, std::string> stored =
                StoredSets(ReadWholeFile(modPath), ReadWholeFile(indexPath));
            ASSERT_EQ(stored.count("SET" + names[r]), 1u);
            sets += "set select \"" + stored.at("SET" + names[r]) + "\"\n";
        }
        EXPECT_EQ(made.size(), 16u);
        for (size_t i = 0; i < made.size(); ++i)
            check += "result selectcase User " + made[i].first +
                     " 1\nresult select Elements G-STRESS SIGXX\n"
                     "result save made" +
                     std::to_string(i) + ".txt\n";
        // The sets last: an active set limits the listings to its elements.
        const ProgramRunResult later = Yarro(check + sets);
        EXPECT_EQ(later.status, 0) << later.err;
        for (size_t i = 0; i < made.size(); ++i)
            ExpectListed(ReadWholeFile(folder + "/made" + std::to_string(i) + ".txt"), {1, 2}, made[i].second);
    }
}

// Sessions that each delete one case and make one: the space of the deleted case is taken again,
// so the data file stays within twice what its blocks hold (each case block alone is 100 kB), and
// the last case and KEPT list their values.
TEST_F(UserDataKeeping, DeletedCasesLeaveNoSpaceThatGrowsWithSessions)
{
    std::string previous = "CUT";
    for (int i = 1; i <= 20; ++i)
    {
        const std::string name = "D" + std::to_string(i);
        const ProgramRunResult run = Yarro(std::string(kOpen) + "result deletecase " + previous + "\ncombine " + name +
                                           " Elements G-STRESS 1 5 1 " + std::to_string(i) + ".0\n");
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        previous = name;
    }
    // What the blocks the index names hold: the head and the index block, then each block's type,
    // ID, header and payload.
    const std::string data = ReadWholeFile(modPath), entries = ReadWholeFile(indexPath);
    int64_t live = 8 + 8 + 16 + 1024;
    for (size_t at = 8; at + 16 <= entries.size() && (at - 8) / 16 < size_t(GetI32(data, 24)); at += 16)
    {
        const int64_t offset = int64_t(uint32_t(GetI32(entries, at + 8))) | (int64_t(GetI32(entries, at + 12)) << 32);
        const int32_t type = GetI32(data, size_t(offset));
        live += 8 + (type == 1002 ? 120 : type == 1001 ? 16 : 32) + GetI32(data, size_t(offset) + 12);
    }
    EXPECT_EQ(GetI32(data, 24), 5);  // KEPT's case and values, the set, D20's case and values
    EXPECT_LE(int64_t(data.size()), 2 * live) << "live " << live;
    const ProgramRunResult later = Yarro(std::string(kOpen) +
                                         "result selectcase User D20 1\nresult select Elements G-STRESS SIGXX\n"
                                         "result save d20.txt\n" +
                                         kUseStored);
    ASSERT_EQ(later.status, 0) << later.err;
    ExpectListed(ReadWholeFile(folder + "/d20.txt"), {1, 2}, 2000.0);
    ExpectListed(ReadWholeFile(folder + "/kept.txt"), {2}, 200.0);
    EXPECT_EQ(Yarro(std::string(kOpen) + "result selectcase User D19 1\n").status, 1);
}

// One word of the head or the index overwritten, or a file cut: told at the open, naming the file
// and the position; a combination is refused with that reason and writes nothing; with the
// damage undone the stored set and cases are all there.
TEST_F(UserDataKeeping, AHeadOrIndexThatCannotBeTrustedIsToldAndNeverWritten)
{
    const struct
    {
        const char* what;
        size_t modAt;  // an int32 of the data file overwritten there (0: none)
        int32_t value;
        int64_t modLength, indexLength;  // cut to these lengths (-1: whole)
        std::string told;
        bool keptRead;  // the whole entries still give KEPT
    } damages[] = {
        {"index count 0", 24, 0, -1, -1,
         At(24) + "the index counts 0 entries, and 2 entries after them name whole cases at the end of the file",
         false},
        {"index count -1", 24, -1, -1, -1, At(8) + "index of -1 entries in 1024 bytes", false},
        {"version 3", 4, 3, -1, -1,
         modPath + ", position 4: version 3, where its index file " + indexPath + " has version 4", false},
        {"index block type 0", 8, 0, -1, -1, At(8) + "the first block is not the index", false},
        {"index file cut by its last entry", 0, 0, -1, int64_t(index.size()) - 16,
         indexPath + ": the index file holds 4 whole entries of the 5 counted; the whole ones are read", true},
        {"index file cut inside its last entry", 0, 0, -1, int64_t(index.size()) - 5,
         indexPath + ": the index file holds 4 whole entries of the 5 counted; the whole ones are read", true},
        {"data file emptied", 0, 0, 0, -1, At(0) + "the file ends inside its head (0 bytes)", false},
        {"data file cut to 6 bytes", 0, 0, 6, -1, At(0) + "the file ends inside its head (6 bytes)", false},
    };
    for (const auto& d : damages)
    {
        SCOPED_TRACE(d.what);
        std::string m = d.modLength >= 0 ? mod.substr(0, size_t(d.modLength)) : mod;
        const std::string x = d.indexLength >= 0 ? index.substr(0, size_t(d.indexLength)) : index;
        if (d.modAt)
            SetI32(m, d.modAt, d.value);
        WriteBytes(modPath, m);
        WriteBytes(indexPath, x);

        const ProgramRunResult read = Yarro(std::string(kOpen) + "result selectcase User KEPT 1\n");
        EXPECT_EQ(Count(read.err, d.told), 1u) << read.err;
        EXPECT_EQ(read.status, d.keptRead ? 0 : 1) << read.err;
        const ProgramRunResult combination = Yarro(std::string(kOpen) + "combine C9 Elements G-STRESS 1 5 1 3.0\n");
        EXPECT_EQ(combination.status, 1);
        EXPECT_NE(
            combination.err.find("Error creating result case combination \"C9\": " + modPath + " cannot be written: "),
            std::string::npos)
            << combination.err;
        EXPECT_EQ(ReadWholeFile(modPath), m);
        EXPECT_EQ(ReadWholeFile(indexPath), x);

        WriteBytes(modPath, mod);
        WriteBytes(indexPath, index);
        ExpectStoredWorkThere();
    }
}

// The shell's entry in CUT's table of element values overwritten with the place of the
// hexahedron's values: the load says so instead of listing the hexahedron's values for the shell.
TEST_F(UserDataKeeping, ElementValuesNamedForAnotherElementAreTold)
{
    // CUT's values are the fourth entry; their table of 8-byte offsets follows type, ID and the
    // 32-byte header.
    int64_t values = 0;
    std::memcpy(&values, index.data() + 8 + 3 * 16 + 8, 8);
    int64_t hexahedron = 0;
    std::memcpy(&hexahedron, mod.data() + values + 40, 8);
    std::string m = mod;
    std::memcpy(m.data() + values + 48, &hexahedron, 8);
    WriteBytes(modPath, m);
    const ProgramRunResult run = Yarro(std::string(kOpen) +
                                       "result selectcase User CUT 1\nresult select Elements G-STRESS SIGXX\n"
                                       "result save cut.txt\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(At(hexahedron) + "the values of element index 0, where the table names them for element "
                                            "index 1"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/cut.txt"));
}

}  // namespace

namespace
{
// The nodes' values of a one-component "result save" listing of model SEL21.IND1, by node.
std::map<int, double> ListedNodeValues(const std::string& listing)
{
    std::map<int, double> values;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string model;
        int node = 0;
        double value = 0;
        if (fields >> model >> node >> value && model == "SEL21.IND1")
            values[node] = value;
    }
    return values;
}

const char* const kMillimetres = "model unitconversion on m mm N kN\n";
const char* const kOpenSuper = "open hin super.hin\nmodel select R100\n";

// Lists case 12 and the user case named at the nodes (DISPLACEMENT X) into <prefix>12.txt and
// <prefix><name>.txt.
std::string ListBoth(const std::string& name, const std::string& prefix)
{
    return "result selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\nresult save " + prefix +
           "12.txt\nresult selectcase User " + name + " 1\nresult select Nodes DISPLACEMENT X\nresult save " + prefix +
           name + ".txt\n";
}

// A combination of 1.0 x case 12 lists what case 12 lists in every later session, whatever units
// the session that made it showed (metres on file, millimetres shown); one stored by an earlier
// build (a pair of version 4, made in metres) lists as it did, and a combination added to such a
// pair later lists as the database's values do.
TEST_F(UserDataKeeping, UserCasesListInTheUnitsOfTheSessionThatReadsThem)
{
    ASSERT_EQ(
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "super.hin"}).status, 0);
    const std::string combine = "combine %s Nodes DISPLACEMENT 1 12 1 1.0\n";
    const auto make = [&](const std::string& name, bool millimetres) {
        std::string command = combine;
        command.replace(command.find("%s"), 2, name);
        return Yarro(std::string(millimetres ? kMillimetres : "") + kOpenSuper + command);
    };
    const auto listed = [&](const std::string& file) { return ListedNodeValues(ReadWholeFile(folder + "/" + file)); };
    ASSERT_EQ(make("INMM", true).status, 0);
    ASSERT_EQ(make("INM", false).status, 0);
    for (bool millimetres : {false, true})
    {
        SCOPED_TRACE(millimetres ? "read in millimetres" : "read in metres");
        const std::string prefix = millimetres ? "mm" : "m";
        const ProgramRunResult run = Yarro(std::string(millimetres ? kMillimetres : "") + kOpenSuper +
                                           ListBoth("INMM", prefix) + ListBoth("INM", prefix));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::map<int, double> database = listed(prefix + "12.txt");
        ASSERT_EQ(database.size(), 15u);
        EXPECT_EQ(listed(prefix + "INMM.txt"), database);
        EXPECT_EQ(listed(prefix + "INM.txt"), database);
    }
    const std::map<int, double> metres = listed("m12.txt"), millimetres = listed("mm12.txt");
    for (const auto& [node, value] : metres)
        EXPECT_NEAR(millimetres.at(node), 1000.0 * value, 1e-3) << node;

    // The pair as an earlier build left it: version 4 (values in the units of the session that
    // made them, here metres); read in millimetres it lists as it did, in metres.
    std::filesystem::remove(folder + "/Yarro-super.hin.mod");
    std::filesystem::remove(folder + "/Yarro-super.hin.idx");
    ASSERT_EQ(make("OLD", false).status, 0);
    std::string pair = ReadWholeFile(folder + "/Yarro-super.hin.mod");
    SetI32(pair, 4, 4);
    SetI32(pair, 28, 0);  // without the mark of this build's values
    WriteBytes(folder + "/Yarro-super.hin.mod", pair);
    ASSERT_EQ(make("NEW", true).status, 0);
    const ProgramRunResult later =
        Yarro(std::string(kMillimetres) + kOpenSuper + ListBoth("OLD", "later") + ListBoth("NEW", "later"));
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(listed("laterOLD.txt"), metres);
    EXPECT_EQ(listed("laterNEW.txt"), listed("later12.txt"));
    EXPECT_EQ(listed("later12.txt"), millimetres);
}

// Every pair written is of version 4 (data file and index file), which every reader of the format
// opens; its mark that values are in the file's units is the index block's extra word, where such
// a reader does not look. So a combination made in millimetres and kilonewtons holds the file's
// N/m2 (a reader without conversion lists the right values), and a pair of version 5, as the
// build before this one wrote it, takes version 4 at its next write and still lists its values.
TEST_F(UserDataKeeping, PairsAreOfTheVersionEveryReaderOpens)
{
    EXPECT_EQ(GetI32(mod, 4), 4);
    EXPECT_EQ(GetI32(index, 4), 4);
    EXPECT_EQ(GetI32(mod, 28), 1);  // values in the file's units from block 1 on
    // The pair as the build before wrote it: version 5 in both files, the mark 0 (all blocks).
    std::string m = mod, x = index;
    SetI32(m, 4, 5);
    SetI32(m, 28, 0);
    SetI32(x, 4, 5);
    WriteBytes(modPath, m);
    WriteBytes(indexPath, x);
    const ProgramRunResult made =
        Yarro(std::string("model unitconversion on m mm N kN\n") + kOpen + "combine MM Elements G-STRESS 1 5 1 3.0\n");
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string after = ReadWholeFile(modPath), afterIndex = ReadWholeFile(indexPath);
    EXPECT_EQ(GetI32(after, 4), 4);
    EXPECT_EQ(GetI32(afterIndex, 4), 4);
    EXPECT_EQ(GetI32(after, 28), 1);
    // MM's element values, the last block: the shell's (slot 1) first value after its 44-byte
    // header, as the file's units have it.
    const size_t last = afterIndex.size() - 16;
    ASSERT_EQ(GetI32(afterIndex, last), 1003);
    const size_t block = size_t(uint32_t(GetI32(afterIndex, last + 8)));
    const size_t shell = size_t(uint32_t(GetI32(after, block + 8 + 32 + 8)));
    float stored = 0.0f;
    std::memcpy(&stored, after.data() + shell + 44, 4);
    EXPECT_FLOAT_EQ(stored, 300.0f);
    const ProgramRunResult later = Yarro(std::string(kOpen) +
                                         "result selectcase User MM 1\nresult select Elements G-STRESS SIGXX\n"
                                         "result save mm.txt\n" +
                                         kUseStored);
    ASSERT_EQ(later.status, 0) << later.err;
    ExpectListed(ReadWholeFile(folder + "/mm.txt"), {1, 2}, 300.0);
    ExpectListed(ReadWholeFile(folder + "/kept.txt"), {2}, 200.0);
}

// The same at the elements: KEPT (twice case 5, made in the file's units) lists 200 x 10^-9 kN/mm2
// in millimetres and kilonewtons; one made there lists 200 N/m2 in the file's units.
TEST_F(UserDataKeeping, ElementValuesOfUserCasesListInTheReadingSessionsUnits)
{
    const std::string list = "result select Elements G-STRESS SIGXX\nresult save listed.txt\n";
    const ProgramRunResult shown = Yarro(std::string(kMillimetres) + kOpen + "result selectcase User KEPT 1\n" + list +
                                         "combine INMM Elements G-STRESS 1 5 1 2.0\n");
    ASSERT_EQ(shown.status, 0) << shown.err;
    ExpectListed(ReadWholeFile(folder + "/listed.txt"), {1, 2}, 200.0e-9);
    const ProgramRunResult onFile = Yarro(std::string(kOpen) + "result selectcase User INMM 1\n" + list);
    ASSERT_EQ(onFile.status, 0) << onFile.err;
    ExpectListed(ReadWholeFile(folder + "/listed.txt"), {1, 2}, 200.0);
}
}  // namespace

namespace
{

// The fixture with the shell's stresses varying through its thickness: SIGXX 100 at the four
// result points below its mid-plane (natural coordinate -0.57735), 300 at the four above.
std::string WriteLayeredShellFixture(const std::string& folder)
{
    const std::string below = " 100 40 0 30 0 0", above = " 300 40 0 30 0 0";
    std::string stresses = "record 2 RVSTRESS 1 2 : 0 2 1 1";
    for (int p = 0; p < 8; ++p)
        stresses += p < 4 ? below : above;
    std::string text = ReadWholeFile(FixturesDir() + "/hif/solid_and_shell_stresses.txt");
    const size_t at = text.find("record 2 RVSTRESS 1 2 :");
    text.replace(at, text.find('\n', at) - at, stresses);
    const std::string path = folder + "/shells.txt";
    WriteBytes(path, text);
    return path;
}

int32_t GetI32(const std::string& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Turns the pair into the layout of builds before the mark: version 4 without it and, in the element
// block, the shell's values surface by surface end for end (those builds kept the layered
// split's surfaces from the top down). The block is found by its fields (type 1003, the
// position, sub-blocks of type 2003); the shell is element index 1.
void MakeEarlierLayout(std::string& pair, int position)
{
    SetI32(pair, 4, 4);
    SetI32(pair, 28, 0);  // without the mark of this build's values
    size_t block = 0;
    for (size_t at = 8; at + 48 <= pair.size() && !block; at += 4)
        if (GetI32(pair, at) == 1003 && GetI32(pair, at + 16) == position && GetI32(pair, at + 36) == 2003)
            block = at;
    ASSERT_NE(block, 0u);
    ASSERT_GE(GetI32(pair, block + 32), 2);  // slots
    int64_t sub = 0;
    std::memcpy(&sub, pair.data() + block + 40 + 8, 8);
    ASSERT_EQ(GetI32(pair, size_t(sub) + 8), 1);  // the sub-block names the shell's element index
    const int surfaces = GetI32(pair, size_t(sub) + 16), values = GetI32(pair, size_t(sub) + 28);
    ASSERT_EQ(surfaces, 3);
    ASSERT_EQ(values % surfaces, 0);
    const size_t first = size_t(sub) + 44, perSurface = size_t(values / surfaces) * 4;
    for (int low = 0, high = surfaces - 1; low < high; ++low, --high)
        std::swap_ranges(pair.begin() + std::ptrdiff_t(first + low * perSurface),
                         pair.begin() + std::ptrdiff_t(first + (low + 1) * perSurface),
                         pair.begin() + std::ptrdiff_t(first + high * perSurface));
}

}  // namespace

// A combination of the layered shell's stresses lists the shell's faces as the database does:
// the stresses vary linearly through the thickness from 100 to 300 between the result points at
// -+0.57735, so the lower face holds SIGXX 200 - 100 / 0.57735 and the upper 200 + 100 / 0.57735,
// at the shell's element nodes and at its nodes (9 to 16), and the bending part SIGBX is half
// their difference, 100 / 0.57735, at either face; the hexahedron has SIGXX 100 and no D-STRESS.
// So does one of a pair an earlier build left (its shell values top face first), and a
// combination made from that one, stored in the current order, in a later session as well.
TEST_F(UserDataKeeping, LayeredShellValuesOfEarlierBuildsListTheirOwnFaces)
{
    const double lower = 200.0 - 100.0 / 0.57735, upper = 200.0 + 100.0 / 0.57735, bending = 100.0 / 0.57735;
    const double undefined = -1.0;  // listed as "Undefined"
    struct Where
    {
        const char* position;
        const char* result;  // attribute and component
        int stored;          // position of the stored block
        size_t rows;         // listed: elements or nodes
        double lower, upper, other;
    };
    const Where table[] = {
        {"Elements", "G-STRESS SIGXX", 2, 2, lower, upper, 100.0},
        {"Nodes", "G-STRESS SIGXX", 3, 16, lower, upper, 100.0},
        {"Nodes", "D-STRESS SIGBX", 3, 16, bending, bending, undefined},
    };
    int made = 0;
    for (const Where& where : table)
    {
        const std::string at = where.position, result = where.result;
        SCOPED_TRACE(at + " " + result);
        const std::string shells = env.Root() + "/layered-" + std::to_string(++made);
        std::filesystem::create_directories(shells);
        ASSERT_EQ(RunProgramInFolder(shells, {HIFMAKE_PROGRAM, WriteLayeredShellFixture(shells), "shells.hin"}).status,
                  0);
        const std::string open = "open hin shells.hin\nmodel select R100\n";
        // Each case's values, lower face and upper face, into <case>lower.txt and <case>upper.txt.
        const auto listFaces = [&](const std::string& selectCase, const std::string& name) {
            return selectCase + "result select " + at + " " + result + "\nshell lower\nresult save " + name +
                   "lower.txt\nshell upper\nresult save " + name + "upper.txt\n";
        };
        const auto expectFaces = [&](const std::string& name) {
            SCOPED_TRACE(name);
            for (const auto& [face, value] :
                 {std::pair<std::string, double>{"lower", where.lower}, {"upper", where.upper}})
            {
                const std::vector<std::vector<double>> rows =
                    ListedRows(ReadWholeFile(shells + "/" + name + face + ".txt"));
                ASSERT_EQ(rows.size(), where.rows) << face;
                for (const std::vector<double>& row : rows)
                {
                    ASSERT_GE(row.size(), 1u) << face;
                    const bool shell = where.stored == 2 ? row[0] == 2.0 : row[0] >= 9.0;
                    const double expected = shell ? value : where.other;
                    EXPECT_EQ(row.size(), expected == undefined ? 1u
                                          : where.stored == 2   ? 9u
                                                                : 2u)
                        << face << ", item " << row[0];
                    for (size_t k = 1; k < row.size(); ++k)
                        EXPECT_NEAR(row[k], expected, 1e-3) << face << ", item " << row[0];
                }
            }
        };
        const std::string modPath = shells + "/Yarro-shells.hin.mod";
        const std::string attribute = result.substr(0, result.find(' '));
        const ProgramRunResult first = YarroIn(shells, open + "combine OLD " + at + " " + attribute + " 1 5 1 1.0\n" +
                                                           listFaces("result selectcase 1 5 1\n", "database") +
                                                           listFaces("result selectcase User OLD 1\n", "current"));
        ASSERT_EQ(first.status, 0) << first.err;
        expectFaces("database");
        expectFaces("current");

        std::string pair = ReadWholeFile(modPath);
        MakeEarlierLayout(pair, where.stored);
        WriteBytes(modPath, pair);
        const ProgramRunResult earlier =
            YarroIn(shells, open + listFaces("result selectcase User OLD 1\n", "earlier") + "combine FROMOLD " + at +
                                " " + attribute + " User OLD 1 1.0\n");
        ASSERT_EQ(earlier.status, 0) << earlier.err;
        // The element values of layered shells before the mark (at the elements, and at the
        // element nodes that the node results are made of) are told at the open.
        EXPECT_EQ(Count(earlier.err,
                        ": element values of user case \"OLD\" (case 101, model 2): layered shells "
                        "stored by an earlier build; their surfaces are read from the top down"),
                  1u)
            << earlier.err;
        expectFaces("earlier");
        const ProgramRunResult later = YarroIn(shells, open + listFaces("result selectcase User OLD 1\n", "later") +
                                                           listFaces("result selectcase User FROMOLD 1\n", "fromold"));
        ASSERT_EQ(later.status, 0) << later.err;
        expectFaces("later");
        expectFaces("fromold");
    }
}
