// What a PZFx file exported by Yarro in a batch run says about its results, read back from the
// archive's entries: the displacements of a model shown deformed at a large factor are the
// analysis' own at every state, with the factor beside them, and a result block that holds the
// states of an animation names no single state.
#include "tests/support/DisplacedBlockListing.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include "API/pzfx/PZOPZFxAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{

constexpr int kStates = 4;
constexpr int kNodes = kDisplacedBlockNodes;

// Displacement component c of node n (1-based) in state s, as the listing writes it: seven
// significant digits, signs mixed, far below the coordinates (which are about 1000) in size.
std::string Component(int s, int n, int c)
{
    const double value = 0.0261384 * std::sin(1.7 * s + 0.93 * n + 2.1 * c) * (c == 1 ? 0.3 : c == 2 ? 0.05 : 1.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

std::string Entry(PZFxAccess& archive, const std::string& name)
{
    PZString text;
    return archive.ReadDataString(PZString(name.c_str()), &text) ? std::string(~text) : std::string();
}

std::string Attribute(const std::string& xml, const std::string& element, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("<" + element + "[^>]* " + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}

// The floats of a values block, by its ID in the database folder.
std::vector<float> Values(PZFxAccess& archive, int id)
{
    char name[64];
    std::snprintf(name, sizeof name, "Database001\\ResultValues\\ResultValues%04d", id);
    const std::string xml = Entry(archive, std::string(name) + ".xml");
    std::string file = Attribute(xml, "File", "Filename");
    int size = 0;
    PZubyte* bytes = archive.ReadDataRaw(PZString(("Database001\\" + file).c_str()), &size);
    std::vector<float> values(bytes ? size_t(size) / sizeof(float) : 0);
    if (bytes)
        std::memcpy(values.data(), bytes, values.size() * sizeof(float));
    std::free(bytes);
    return values;
}

struct ResultBlock
{
    std::string name, type, scale;
    std::map<int, int> valuesByState;  // state ID -> the values block of its one part
};

std::vector<ResultBlock> ResultBlocks(PZFxAccess& archive)
{
    std::vector<ResultBlock> blocks;
    for (int id = 1;; ++id)
    {
        char name[64];
        std::snprintf(name, sizeof name, "Database001\\Results\\Results%04d.xml", id);
        const std::string xml = Entry(archive, name);
        if (xml.empty())
            return blocks;
        ResultBlock block{Attribute(xml, "Results", "Name"),
                          Attribute(xml, "Results", "ResultType"),
                          Attribute(xml, "Results", "DefaultScaleFactor"),
                          {}};
        const std::regex state("<State ID=\"(-?[0-9]+)\">\\s*<ResultValues>\\s*<Value0>([0-9]+)</Value0>");
        for (std::sregex_iterator it(xml.begin(), xml.end(), state), end; it != end; ++it)
            block.valuesByState[std::stoi((*it)[1])] = std::stoi((*it)[2]);
        blocks.push_back(block);
    }
}

// State ID -> its name in the state information.
std::map<int, std::string> StateNames(PZFxAccess& archive)
{
    std::map<int, std::string> names;
    const std::string xml = Entry(archive, "Database001\\StateInfo\\StateInfo0001.xml");
    const std::regex state("<State ID=\"(-?[0-9]+)\" Name=\"([^\"]*)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), state), end; it != end; ++it)
        names[std::stoi((*it)[1])] = (*it)[2];
    return names;
}

class PzfxExportValues : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/anim.txt") << DisplacedBlockListing(kStates, Component);
        const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "anim.txt", "anim.hin"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // Exports the model with the third occurrence selected and the commands before the export.
    void Export(const std::string& commands)
    {
        std::ofstream(folder + "/export.jnl") << "open hin anim.hin\nmodel select SEL21.IND1\n"
                                                 "result selectcase 1 12 3\n"
                                              << commands;
        const ProgramRunResult run =
            RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=export.jnl", "-forced-exit"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_TRUE(archive.Open(PZString((folder + "/out.pzfx").c_str()), 1));
    }

    TempEnvironment env;
    std::string folder;
    PZFxAccess archive;
};

}  // namespace

// Deformed x100, one state or all four in an animation: every exported displacement is the one
// the analysis wrote (as a float, to the last bit), and the factor is the file's default scale
// factor, so that the viewer draws the same picture and lists the true values.
TEST_F(PzfxExportValues, DisplacementsAreTheTrueOnesWithTheShownFactorBeside)
{
    for (const bool animated : {false, true})
    {
        SCOPED_TRACE(animated ? "animation of all states" : "the selected state");
        archive.Close();
        std::filesystem::remove(folder + "/out.pzfx");
        Export(std::string("result select Nodes DISPLACEMENT ALL\nmodel deformed\nmodel scaledeformations 100\n") +
               (animated ? "animation cases all\nanimation start\nexportpzfx out.pzfx startanim\n"
                         : "exportpzfx out.pzfx\n"));
        const std::vector<ResultBlock> blocks = ResultBlocks(archive);
        const ResultBlock* displacement = nullptr;
        for (const ResultBlock& block : blocks)
            if (block.type == "Displacement")
                displacement = &block;
        ASSERT_NE(displacement, nullptr);
        EXPECT_EQ(displacement->scale, "100");
        ASSERT_EQ(displacement->valuesByState.size(), size_t(animated ? kStates : 1));
        const std::map<int, std::string> names = StateNames(archive);
        for (const auto& [stateID, valuesID] : displacement->valuesByState)
        {
            // The occurrence from the state's name ("3: Time 3 s"); a single exported state is
            // the selected third.
            const auto named = names.find(stateID);
            const int s = animated && named != names.end() ? std::atoi(named->second.c_str()) : 3;
            SCOPED_TRACE("state " + std::to_string(s));
            ASSERT_GE(s, 1);
            const std::vector<float> values = Values(archive, valuesID);
            ASSERT_EQ(values.size(), size_t(3 * kNodes));
            for (int n = 1; n <= kNodes; ++n)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(values[size_t(3 * (n - 1) + c)], std::strtof(Component(s, n, c).c_str(), nullptr))
                        << "node " << n << " component " << c;
        }
    }
}

// A result block holding all four states of an animation is not named after the state that was
// selected; a single state's block keeps its state in its name, also the state selected after
// another one.
TEST_F(PzfxExportValues, ABlockOfSeveralStatesNamesNoneOfThem)
{
    Export(
        "result select Nodes DISPLACEMENT X\nexportpzfx single.pzfx\nresult selectcase 1 12 1\n"
        "result select Nodes DISPLACEMENT X\nexportpzfx first.pzfx\nanimation cases all\nanimation start\n"
        "exportpzfx out.pzfx startanim\n");
    const std::vector<ResultBlock> blocks = ResultBlocks(archive);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].type, "Scalar");
    EXPECT_EQ(blocks[0].valuesByState.size(), size_t(kStates));
    EXPECT_EQ(blocks[0].name, "Nodal DISPLACEMENT X");

    PZFxAccess single;
    ASSERT_TRUE(single.Open(PZString((folder + "/single.pzfx").c_str()), 1));
    const std::vector<ResultBlock> one = ResultBlocks(single);
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one[0].name, "Nodal DISPLACEMENT X for 3: Time 3 s");
    PZFxAccess first;
    ASSERT_TRUE(first.Open(PZString((folder + "/first.pzfx").c_str()), 1));
    const std::vector<ResultBlock> other = ResultBlocks(first);
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(other[0].name, "Nodal DISPLACEMENT X for 1: Time 1 s");
}

// A stress chosen at Nodes is exported under the name of what was chosen (the node averages are
// held per element node, the name says Nodal all the same); chosen at Elements it stays Element.
TEST_F(PzfxExportValues, AResultIsNamedForThePositionItWasChosenAt)
{
    std::string listing =
        "content results\nrecord 0 HIERARCH 1 : 0 100 0 2 0 0 1 2\n"
        "record 0 HIERARCH 2 : 0 21 1 1 0 1 0\n";
    const char* corners[] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
    for (int n = 1; n <= 8; ++n)
        listing += "record 2 GNODE " + std::to_string(n) + " : " + std::to_string(n) + " " + std::to_string(n) +
                   "\nrecord 2 GCOORD " + std::to_string(n) + " : " + std::to_string(n) + " " + corners[n - 1] + "\n";
    listing +=
        "record 2 GELMNT1 1 : 1 1 21 0 1 2 3 4 5 6 7 8\nrecord 2 GELREF1 1 : 0 1 0 0 0 0 0 0 0 0 0 0\n"
        "record 2 RDIELCOR 7 : 0 0 -0.57735 0.57735 -0.57735 0.57735 -0.57735 0.57735\n"
        "record 2 RDPOINTS 1 1 : 0 0 7 21 8 20202 0 1";
    for (int p = 1; p <= 8; ++p)
        listing += " " + std::to_string(p) + " 0.25 0.5 0.75";
    listing +=
        "\nrecord 2 RDSTRESS 1 : 0 6 1 2 3 4 5 6\nrecord 2 RDRESREF 1 : 1 1 12 0 0 1 2 1 1\n"
        "record 2 RVSTRESS 1 1 : 0 1 1 1";
    for (int p = 1; p <= 8; ++p)
        listing += " " + std::to_string(100 + 10 * p) + " 40 10 30 0 0";
    listing += "\n";
    std::ofstream(folder + "/solid.txt") << listing;
    const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "solid.txt", "solid.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const struct
    {
        const char* position;
        const char* name;
    } rows[] = {{"Nodes", "Nodal G-STRESS VONMISES"}, {"Elements", "Element G-STRESS VONMISES"}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.position);
        std::ofstream(folder + "/stress.jnl") << "open hin solid.hin\nmodel select SEL21.IND1\n"
                                                 "result selectcase 1 12 1\nresult select "
                                              << row.position << " G-STRESS VONMISES\nexportpzfx stress.pzfx\n";
        const ProgramRunResult run =
            RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=stress.jnl", "-forced-exit"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        PZFxAccess stress;
        ASSERT_TRUE(stress.Open(PZString((folder + "/stress.pzfx").c_str()), 1));
        const std::vector<ResultBlock> blocks = ResultBlocks(stress);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0].name.rfind(row.name, 0), 0u) << blocks[0].name;
    }
}
