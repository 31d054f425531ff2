// The numbers a batch run's listing writes, read back from the file as a user reads them: a zero
// is written "0" whatever sign the arithmetic left it with.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class ListedValues : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const ProgramRunResult made = RunProgramInFolder(
            folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/solid_and_shell_stresses.txt", "stresses.hin"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    ProgramRunResult Yarro(const std::string& commands)
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary) << commands;
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }

    TempEnvironment env;
    std::string folder;
};

// The words after the superelement and element number of each element's rows.
std::map<int, std::vector<std::string>> ListedWords(const std::string& path)
{
    std::map<int, std::vector<std::string>> words;
    std::istringstream lines(ReadWholeFile(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream row(line);
        std::string model, word;
        int element = 0;
        if (!(row >> model >> element) || model != "SEL21.IND1")
            continue;
        while (row >> word)
            words[element].push_back(word);
    }
    return words;
}

}  // namespace

TEST_F(ListedValues, ZerosOfANegativeFactorAreListedWithoutSign)
{
    // The fixture's stresses times -1: the hexahedron (element 1) has SIGZZ 10 (a shell has
    // none), both have TAUXZ 0 and SIGXX 100, the same at every element node.
    const struct
    {
        const char* component;
        const char* hexahedron;
        const char* shell;  // null: not listed
    } rows[] = {{"SIGXX", "-100", "-100"}, {"SIGZZ", "-10", nullptr}, {"TAUXZ", "0", "0"}};
    std::string commands =
        "open hin stresses.hin\nmodel select R100\ncombine N Elements G-STRESS 1 5 1 -1.0\n"
        "result selectcase User N 1\n";
    for (const auto& row : rows)
        commands += std::string("result select Elements G-STRESS ") + row.component + "\nresult save " + row.component +
                    ".txt\n";
    const ProgramRunResult run = Yarro(commands);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.component);
        const std::string listing = folder + "/" + row.component + ".txt";
        const std::map<int, std::vector<std::string>> listed = ListedWords(listing);
        ASSERT_EQ(listed.size(), row.shell ? 2u : 1u) << ReadWholeFile(listing);
        for (const auto& [element, expected] : {std::pair{1, row.hexahedron}, std::pair{2, row.shell}})
        {
            if (!expected)
                continue;
            ASSERT_EQ(listed.at(element).size(), 8u) << ReadWholeFile(listing);
            for (const std::string& word : listed.at(element))
                EXPECT_EQ(word, expected) << "element " << element;
        }
    }
}

// The fixture's shell has no thickness in the file: its resultants, the stresses integrated over
// the thickness, have no values. A listing of them says so and fails rather than writing an
// empty table under "Result data saved"; the file that was there stays.
TEST_F(ListedValues, ResultantsWithoutShellThicknessesAreNotListedAndSayWhy)
{
    for (const char* position : {"Elements", "\"Element average\"", "Nodes"})
    {
        SCOPED_TRACE(position);
        std::ofstream(folder + "/resultants.txt", std::ios::binary) << "kept";
        const ProgramRunResult run = Yarro(std::string("open hin stresses.hin\nmodel select R100\n"
                                                       "result selectcase 1 5 1\nresult select ") +
                                           position + " R-STRESS NXX\nresult save resultants.txt\n");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find("R-STRESS is not listed: the file gives no shell thicknesses, over which the shell "
                               "resultants are integrated"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("Result data saved"), std::string::npos) << run.out;
        EXPECT_EQ(ReadWholeFile(folder + "/resultants.txt"), "kept");
    }
}
