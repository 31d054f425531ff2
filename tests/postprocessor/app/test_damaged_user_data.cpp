// The user-data pair beside a results file (Yarro-<file>.mod and .idx) damaged after it was
// written: cut short by a full disk or another program, a block's type or an index entry
// overwritten, a table larger than its block, element values overwritten. Each damage is told,
// once, naming the file, the block's position, what is wrong and the case it belongs to; the
// whole case of the same pair still lists its values and the stored set is still there. Each is
// run through the program in batch, as a user runs it.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"
#include "tests/support/UserDataListings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace user_data_listings;

namespace
{

class DamagedUserData : public testing::Test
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
        // Two combinations, KEPT (twice case 5) and then CUT (half of it, negated), and a user set,
        // which the end of the run stores last.
        const ProgramRunResult made = Yarro(std::string(kOpen) +
                                            "combine KEPT Elements G-STRESS 1 5 1 2.0\n"
                                            "combine CUT Elements G-STRESS 1 5 1 -0.5\n"
                                            "set new PLATE\nset addelement SEL21.IND1 2\n");
        ASSERT_EQ(made.status, 0) << made.err;
        modPath = std::filesystem::canonical(folder + "/Yarro-stresses.hin.mod").string();
        indexPath = folder + "/Yarro-stresses.hin.idx";
        mod = ReadWholeFile(modPath);
        index = ReadWholeFile(indexPath);
        // The index of a new pair: 16-byte entries (type, ID, 8-byte offset) after its 8-byte head.
        for (size_t at = 8; at + 16 <= index.size(); at += 16)
        {
            const int32_t type = GetI32(index, at);
            const int64_t offset = int64_t(uint32_t(GetI32(index, at + 8))) | (int64_t(GetI32(index, at + 12)) << 32);
            if (type == 1002)
                cases.push_back(offset);
            else if (type == 1003)
                values.push_back(offset);
            else if (type == 1001)
                set = offset;
        }
        ASSERT_EQ(cases.size(), 2u);
        ASSERT_EQ(values.size(), 2u);
        ASSERT_GT(set, values[1]);  // the blocks in the order written: KEPT's, CUT's, the set
        // Each block's end: its start, type and ID, its header and its payload.
        setEnd = set + 8 + 16 + GetI32(mod, size_t(set) + 12);
        cutValuesEnd = values[1] + 8 + 32 + GetI32(mod, size_t(values[1]) + 12);
        ASSERT_EQ(setEnd, int64_t(mod.size()));
    }
    ProgramRunResult Yarro(const std::string& commands)
    {
        WriteBytes(folder + "/commands.jnl", commands);
        return RunProgramInFolder(
            folder, {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    // "<data file>, position N: "
    std::string At(int64_t position) const { return modPath + ", position " + std::to_string(position) + ": "; }

    TempEnvironment env;
    std::string folder, modPath, indexPath, mod, index;
    std::vector<int64_t> cases, values;  // KEPT's, then CUT's
    int64_t set = -1, setEnd = -1, cutValuesEnd = -1;
};

const char* const kCut = "user case \"CUT\" (case 102, model 2)";
const char* const kCutValues = "element values of user case \"CUT\" (case 102, model 2)";

TEST_F(DamagedUserData, EachDamagedBlockIsToldAndTheWholeCaseAndSetAreStillUsed)
{
    const int64_t size = int64_t(mod.size());
    const int64_t cutAt = cases[1], valuesAt = values[1];
    enum Kind
    {
        kCaseWhole,         // CUT is not touched
        kCaseLeftOut,       // CUT is not offered
        kResultLeftOut,     // CUT is offered without its result
        kValuesUnreadable,  // offered with it (the damage is inside its element values, which are
                            // read when loaded): the load says why it cannot be
    };
    struct Damage
    {
        const char* what;
        int64_t length;         // the data file cut to this length; -1 whole
        size_t modAt, indexAt;  // an int32 overwritten there (0: none)
        int32_t value;
        std::vector<std::string> told;  // each told exactly once at the open
        Kind kind;
        bool setWhole;
    };
    auto setGone = [&](int64_t length) {
        return At(set) + "set definition (block 5): the index points past the end of the file (" +
               std::to_string(length) + " bytes)";
    };
    auto valuesCut = [&](int64_t length) {
        return At(valuesAt) + kCutValues + ": the block is cut short: it ends at " + std::to_string(cutValuesEnd) +
               ", the file at " + std::to_string(length);
    };
    const int64_t inCase = size - 5000, deepInCase = size - 50000;  // both inside CUT's case block
    ASSERT_GT(deepInCase, cutAt + 128);
    ASSERT_LT(inCase, valuesAt);
    const int64_t shellValuesAt = int64_t(uint32_t(GetI32(mod, size_t(valuesAt) + 40 + 8)));
    ASSERT_GT(shellValuesAt, valuesAt + 40 + 16);
    const std::vector<Damage> damages = {
        {"the pair cut by 4 bytes (into the set)",
         size - 4,
         0,
         0,
         0,
         {At(set) + "set definition (block 5): the block is cut short: it ends at " + std::to_string(size) +
          ", the file at " + std::to_string(size - 4)},
         kCaseWhole,
         false},
        {"CUT's values cut by 4 bytes",
         cutValuesEnd - 4,
         0,
         0,
         0,
         {valuesCut(cutValuesEnd - 4), setGone(cutValuesEnd - 4)},
         kResultLeftOut,
         false},
        {"CUT's values cut by 64 bytes",
         cutValuesEnd - 64,
         0,
         0,
         0,
         {valuesCut(cutValuesEnd - 64), setGone(cutValuesEnd - 64)},
         kResultLeftOut,
         false},
        {"CUT's values cut inside their header",
         valuesAt + 20,
         0,
         0,
         0,
         {At(valuesAt) + kCutValues + ": the file ends inside the block's header"},
         kResultLeftOut,
         false},
        {"the pair cut by 5000 bytes (into CUT's case)",
         inCase,
         0,
         0,
         0,
         {At(cutAt) + kCut + ": the block is cut short: it ends at " + std::to_string(valuesAt) + ", the file at " +
              std::to_string(inCase) + "; the case is left out",
          At(valuesAt) + "element values (block 4): the index points past the end of the file (" +
              std::to_string(inCase) + " bytes)"},
         kCaseLeftOut,
         false},
        {"the pair cut by 50000 bytes (into CUT's case)",
         deepInCase,
         0,
         0,
         0,
         {At(cutAt) + kCut + ": the block is cut short: it ends at " + std::to_string(valuesAt) + ", the file at " +
          std::to_string(deepInCase) + "; the case is left out"},
         kCaseLeftOut,
         false},
        {"CUT's values with the block type of item values",
         -1,
         size_t(valuesAt),
         0,
         1004,
         {At(valuesAt) + kCutValues +
          ": the block there has type 1004 and ID 4, where the index names type 1003 "
          "and ID 4"},
         kResultLeftOut,
         true},
        {"CUT's case block with another type",
         -1,
         size_t(cutAt),
         0,
         1006,
         {At(cutAt) + "user case (block 3): the block there has type 1006 and ID 3, where the index names type 1002 "
                      "and ID 3; the case is left out"},
         kCaseLeftOut,
         true},
        // The high word of the offset in the fourth entry (KEPT, its values, CUT, its values, the
        // set); each run's end stores the set again, so the file's length is not told here.
        {"the index entry of CUT's values past the end",
         -1,
         0,
         8 + 3 * 16 + 12,
         1,
         {At(valuesAt + (int64_t(1) << 32)) + kCutValues + ": the index points past the end of the file ("},
         kResultLeftOut,
         true},
        {"CUT's slot table larger than its block",
         -1,
         size_t(valuesAt) + 8 + 24,
         0,
         1000000,
         {At(valuesAt) + kCutValues + ": a table of 1000000 slots (of sub-blocks of type 2003) in 880 bytes"},
         kResultLeftOut,
         true},
        // A word of CUT's case header overwritten (after type, ID, header size, capacity and
        // the case number: the model ID, then the run number): the case is told, not a phantom.
        {"CUT's model ID overwritten",
         -1,
         size_t(cutAt) + 20,
         0,
         77,
         {At(cutAt) + "user case \"CUT\" (case 102, model 77): it names model 77, which stresses.hin does not "
                      "have; the case is left out"},
         kCaseLeftOut,
         true},
        {"CUT's run number overwritten",
         -1,
         size_t(cutAt) + 24,
         0,
         0,
         {At(cutAt) + kCut + ": its run number is 0, where every user case has 9999; the case is left out"},
         kCaseLeftOut,
         true},
        // The set's one element index (after type and ID, the base header, name, description,
        // set and model numbers, the part count and the part's pair).
        {"the set's element overwritten",
         -1,
         size_t(set) + 24 + 172 + 8,
         0,
         60,
         {At(set) + "set definition \"PLATE\": it names element index 60 of model 2, which has "},
         kCaseWhole,
         false},
        // The high word of the shell's slot in CUT's table of 8-byte offsets.
        {"CUT's slot offset overwritten",
         -1,
         size_t(valuesAt) + 8 + 32 + 8 + 4,
         0,
         1,
         {At(valuesAt) + kCutValues + ": slot 1 points to position " +
          std::to_string(shellValuesAt + (int64_t(1) << 32)) + ", outside the block's sub-blocks"},
         kResultLeftOut,
         true},
        // The value count of the shell's values (its sub-block found through the block's table
        // of 8-byte offsets, after type, ID and the 32-byte header).
        {"CUT's element values overwritten", -1, size_t(shellValuesAt) + 28, 0, 100000, {}, kValuesUnreadable, true},
    };
    const std::string overwritten = At(shellValuesAt) + "element values with counts that do not fit";
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        std::string m = d.length >= 0 ? mod.substr(0, size_t(d.length)) : mod, x = index;
        if (d.modAt)
            SetI32(m, d.modAt, d.value);
        if (d.indexAt)
            SetI32(x, d.indexAt, d.value);
        WriteBytes(modPath, m);
        WriteBytes(indexPath, x);

        // The whole case lists its values, the set is there when its block is whole, and the run
        // that uses nothing damaged ends well.
        std::filesystem::remove(folder + "/kept.txt");
        const ProgramRunResult kept =
            Yarro(std::string(kOpen) + (d.setWhole ? "set select \"1: PLATE\"\n" : "") +
                  "result selectcase User KEPT 1\nresult select Elements G-STRESS SIGXX\nresult save kept.txt\n");
        EXPECT_EQ(kept.status, 0) << kept.err;
        for (const std::string& told : d.told)
            EXPECT_EQ(Count(kept.err, told), 1u) << told << "\n" << kept.err;
        // With the set active only its element (the shell) is listed.
        ExpectListed(ReadWholeFile(folder + "/kept.txt"), d.setWhole ? std::vector<int>{2} : std::vector<int>{1, 2},
                     200.0);
        if (d.setWhole)
        {
            EXPECT_NE(kept.out.find("Set \"1: PLATE\" set active."), std::string::npos) << kept.out;
        }

        // The damaged case: left out, offered without the result, or its load says why.
        std::filesystem::remove(folder + "/cut.txt");
        const ProgramRunResult damaged = Yarro(std::string(kOpen) +
                                               "result selectcase User CUT 1\nresult select Elements G-STRESS SIGXX\n"
                                               "result save cut.txt\n");
        for (const std::string& told : d.told)
            EXPECT_EQ(Count(damaged.err, told), 1u) << told << "\n" << damaged.err;
        const bool selected = damaged.out.find("Run User, Result case CUT, 1 selected") != std::string::npos;
        EXPECT_EQ(selected, d.kind != kCaseLeftOut) << damaged.out << damaged.err;
        const std::string notLoaded = "Model SEL21.IND1: result G-STRESS SIGXX of case 102 could not be loaded";
        switch (d.kind)
        {
            case kCaseWhole:
                EXPECT_EQ(damaged.status, 0) << damaged.err;
                ExpectListed(ReadWholeFile(folder + "/cut.txt"), {1, 2}, -50.0);
                break;
            case kCaseLeftOut:
                EXPECT_EQ(damaged.status, 1);
                EXPECT_NE(damaged.err.find("Error selecting User CUT 1"), std::string::npos) << damaged.err;
                break;
            case kResultLeftOut:
                EXPECT_EQ(damaged.status, 1);
                EXPECT_NE(damaged.err.find("Error selecting Elements G-STRESS SIGXX"), std::string::npos)
                    << damaged.err;
                EXPECT_EQ(Count(damaged.err, "could not be loaded"), 0u) << damaged.err;
                break;
            case kValuesUnreadable:
                // Told once as found, and again as the reason in the loader's report.
                EXPECT_EQ(damaged.status, 1);
                EXPECT_EQ(Count(damaged.err, overwritten), 2u) << damaged.err;
                EXPECT_EQ(Count(damaged.err, notLoaded + ": " + overwritten), 1u) << damaged.err;
                break;
        }
        EXPECT_EQ(std::filesystem::exists(folder + "/cut.txt"), d.kind == kCaseWhole);
        // Nothing is put after a block the file ends inside of (the runs' ends store no set).
        if (d.length >= 0)
        {
            EXPECT_EQ(ReadWholeFile(modPath), m);
        }
    }
}

// The first case's block damaged: it is told and left out, and the case after it is still read.
TEST_F(DamagedUserData, ACaseAfterADamagedOneIsStillRead)
{
    std::string m = mod;
    SetI32(m, size_t(cases[0]) + 8 + 4, 7);  // KEPT's payload size, where the version's 100000 belongs
    WriteBytes(modPath, m);
    const ProgramRunResult run = Yarro(std::string(kOpen) +
                                       "result selectcase User CUT 1\nresult select Elements G-STRESS SIGXX\n"
                                       "result save cut.txt\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, At(cases[0]) + "user case \"KEPT\" (case 101, model 2): 1 terms and 1 values in a case "
                                            "block of 7 bytes; the case is left out"),
              1u)
        << run.err;
    ExpectListed(ReadWholeFile(folder + "/cut.txt"), {1, 2}, -50.0);
}

// A pair whose header or index cannot be read at all: told once, and the model opens without it.
TEST_F(DamagedUserData, APairThatCannotBeReadIsToldAndTheModelOpens)
{
    const std::string indexReal = std::filesystem::canonical(indexPath).string();
    const struct
    {
        const char* what;
        bool removeIndex;
        int32_t version;
        std::string told;
    } rows[] = {
        {"a newer version", false, 9, At(4) + "version 9 is not supported; its stored sets and cases are not read"},
        {"the index file gone", true, 4,
         indexReal + ", the index of 5 entries, cannot be opened: No such file or directory; its stored sets and "
                     "cases are not read"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::string m = mod;
        SetI32(m, 4, row.version);
        WriteBytes(modPath, m);
        if (row.removeIndex)
            std::filesystem::remove(indexPath);
        else
            WriteBytes(indexPath, index);
        const ProgramRunResult run = Yarro(kOpen);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("Model \"R100\" selected."), std::string::npos) << run.out;
        EXPECT_EQ(Count(run.err, row.told), 1u) << run.err;
    }
}

// A new block after CUT's values, cut short, would be read as their missing end: a new case and
// a new set are refused, each saying why, and the pair stays as it is.
TEST_F(DamagedUserData, APairCutShortTakesNothingNew)
{
    const std::string m = mod.substr(0, size_t(cutValuesEnd - 4));
    WriteBytes(modPath, m);
    const std::string refusal = modPath + " cannot be written: it ends inside its last block (position " +
                                std::to_string(values[1]) + ", which ends at " + std::to_string(cutValuesEnd) +
                                ", the file at " + std::to_string(cutValuesEnd - 4) + ")";
    const ProgramRunResult combination = Yarro(std::string(kOpen) + "combine NEW Elements G-STRESS 1 5 1 3.0\n");
    EXPECT_EQ(combination.status, 1);
    // Told once as the pair is found so, and once more as the reason the combination failed.
    EXPECT_EQ(Count(combination.err, refusal), 2u) << combination.err;
    EXPECT_EQ(Count(combination.err, "Error creating result case combination \"NEW\": " + refusal), 1u)
        << combination.err;
    const ProgramRunResult sets = Yarro(std::string(kOpen) + "set new PLATE2\nset addelement SEL21.IND1 1\n");
    EXPECT_EQ(sets.status, 1);
    EXPECT_EQ(Count(sets.err, "User sets could not be stored: " + refusal), 1u) << sets.err;
    EXPECT_EQ(ReadWholeFile(modPath), m);
    EXPECT_EQ(ReadWholeFile(indexPath), index);
}

}  // namespace
