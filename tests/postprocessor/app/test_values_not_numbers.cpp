// Interface files whose records hold words that are not numbers (NaN), made with hifmake from
// the stored listings with a few words replaced, as a user makes one: the program reads such a
// word as the undefined value and says so once per kind of record, naming the file, the model and
// the first places; listings write the undefined values as they write any undefined value, and
// the model is drawn without the faces on an undefined node.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The words after the superelement name of every line of a listing that starts with it.
std::map<int, std::vector<std::string>> RowsByNumber(const std::string& listing)
{
    std::map<int, std::vector<std::string>> rows;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("SEL21.IND1", 0) != 0)
            continue;
        std::istringstream fields(line.substr(10));
        int number = 0;
        fields >> number;
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        rows[number] = words;
    }
    return rows;
}

class ValuesNotNumbers : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/results";
        std::filesystem::create_directories(folder);
    }
    // The stored listing with whole lines replaced, made into an interface file.
    void MakeFile(const std::string& listing, const std::vector<std::pair<std::string, std::string>>& lines,
                  const std::string& name)
    {
        std::string text = ReadWholeFile(FixturesDir() + "/hif/" + listing);
        for (const auto& [from, to] : lines)
        {
            const size_t at = text.find(from + "\n");
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        std::ofstream(folder + "/" + name + ".txt", std::ios::binary) << text;
        const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, name + ".txt", name});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    ProgramRunResult Yarro(const std::string& commands)
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary) << commands;
        return RunProgramInFolder(
            folder, {"/usr/bin/timeout", "60", YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    std::string Read(const std::string& name) const { return ReadWholeFile(folder + "/" + name); }

    TempEnvironment env;
    std::string folder;
};

// Node 11 of superelement 21 has a y that is not a number; nodes 3 and 9 a displacement X that
// is not one (the file's displacement X is 0.05 times x elsewhere).
const std::vector<std::pair<std::string, std::string>> kNodeLines = {
    {"record 2 GCOORD 11 : 11 1 1 1", "record 2 GCOORD 11 : 11 1 nan 1"},
    {"record 2 RVNODDIS 1 3 : 0 3 1 0 0.1 0 0", "record 2 RVNODDIS 1 3 : 0 3 1 0 nan 0 0"},
    {"record 2 RVNODDIS 1 9 : 0 9 1 0 0.1 0 0", "record 2 RVNODDIS 1 9 : 0 9 1 0 -nan 0 0"},
};

TEST_F(ValuesNotNumbers, CoordinateAndDisplacementsAreUndefinedAndToldOnce)
{
    MakeFile("superelements.txt", kNodeLines, "values.hin");
    // The result is read again at each selection and the model at the second one.
    const ProgramRunResult run = Yarro(
        "open hin values.hin\ndisplayinfo datetime off\nmodel select SEL21.IND1\n"
        "result select Nodes DISPLACEMENT X\nresult save displacements.txt\nmodel save nodes nodes.txt\n"
        "plot BMP values.bmp 480 360\nmodel select SEL22.IND2\nmodel select SEL21.IND1\n"
        "result select Nodes DISPLACEMENT Y\nresult select Nodes DISPLACEMENT X\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    const struct
    {
        const char* told;
    } messages[] = {
        {"File \"values.hin\", model 2: 1 value is not a number and is read as undefined (GCOORD 11, word 4).\n"},
        {"File \"values.hin\", model 2: 2 values are not numbers and are read as undefined "
         "(RVNODDIS 1 3, word 6; RVNODDIS 1 9, word 6).\n"},
    };
    for (const auto& message : messages)
        EXPECT_EQ(Occurrences(run.out, message.told), 1u) << run.out;

    // A single-component listing leaves out the nodes whose value is undefined.
    const std::map<int, std::vector<std::string>> listed = RowsByNumber(Read("displacements.txt"));
    std::vector<int> nodes;
    for (const auto& [node, words] : listed)
    {
        nodes.push_back(node);
        ASSERT_EQ(words.size(), 1u) << node;
        EXPECT_NEAR(std::stod(words[0]), 0.05 * ((node - 1) % 3), 1e-6) << node;
    }
    EXPECT_EQ(nodes, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}));

    const std::map<int, std::vector<std::string>> saved = RowsByNumber(Read("nodes.txt"));
    ASSERT_EQ(saved.count(11), 1u) << Read("nodes.txt");
    EXPECT_EQ(saved.at(11), (std::vector<std::string>{"1", "Undefined", "1"}));
    EXPECT_EQ(saved.at(10), (std::vector<std::string>{"0", "1", "1"}));

    // Drawn as the same file with the undefined value for y is drawn, which differs from the
    // whole model's picture only by the faces on node 11.
    const std::string drawn = Read("values.bmp");
    const std::string plot =
        "open hin %s\ndisplayinfo datetime off\nmodel select SEL21.IND1\n"
        "result select Nodes DISPLACEMENT X\nplot BMP %s 480 360\n";
    MakeFile(
        "superelements.txt",
        {{"record 2 GCOORD 11 : 11 1 1 1", "record 2 GCOORD 11 : 11 1 3.4028235e38 1"}, kNodeLines[1], kNodeLines[2]},
        "undefined.hin");
    MakeFile("superelements.txt", {kNodeLines[1], kNodeLines[2]}, "whole.hin");
    for (const char* name : {"undefined", "whole"})
    {
        char commands[512];
        std::snprintf(commands, sizeof(commands), plot.c_str(), (std::string(name) + ".hin").c_str(),
                      (std::string(name) + ".bmp").c_str());
        ASSERT_EQ(Yarro(commands).status, 0) << name;
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn == Read("undefined.bmp")) << "the model is not drawn as with an undefined node";
    EXPECT_FALSE(drawn == Read("whole.bmp")) << "the faces on the undefined node are drawn";
}

// Four of the eight result points of the hexahedron (element 1) have an SIGXX that is not a
// number; every other point holds 100.
TEST_F(ValuesNotNumbers, StressesAreUndefinedWhereTheyReach)
{
    const std::string hexahedron =
        "record 2 RVSTRESS 1 1 : 0 1 1 1 100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0 "
        "100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0";
    const std::string damaged =
        "record 2 RVSTRESS 1 1 : 0 1 1 1 nan 40 10 30 0 0 nan 40 10 30 0 0 nan 40 10 30 0 0 nan 40 10 30 0 0 "
        "100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0 100 40 10 30 0 0";
    MakeFile("solid_and_shell_stresses.txt", {{hexahedron, damaged}}, "stresses.hin");
    const ProgramRunResult run = Yarro(
        "open hin stresses.hin\nmodel select R100\nresult selectcase 1 5 1\n"
        "result select Resultpoints G-STRESS SIGXX\nresult save points.txt\n"
        "result select Elements G-STRESS SIGXX\nresult save nodes.txt\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(Occurrences(run.out,
                          "File \"stresses.hin\", model 2: 4 values are not numbers and are read as "
                          "undefined (RVSTRESS 1 1, word 6; RVSTRESS 1 1, word 12; RVSTRESS 1 1, word "
                          "18; ...).\n"),
              1u)
        << run.out;

    const std::vector<std::string> hundreds(8, "100");
    const struct
    {
        const char* listing;
        std::map<int, std::vector<std::string>> rows;
    } rows[] = {
        // The points as read: "N/A" where the value is undefined.
        {"points.txt",
         {{1, {"N/A", "N/A", "N/A", "N/A", "100", "100", "100", "100"}}, {2, {"100", "100", "100", "100"}}}},
        // Extrapolated to the nodes, the undefined points reach every node of the hexahedron,
        // which a single-component listing then leaves out; the shell keeps its values.
        {"nodes.txt", {{2, hundreds}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.listing);
        EXPECT_EQ(RowsByNumber(Read(row.listing)), row.rows) << Read(row.listing);
    }
}

// The x, y and z lines under the first line of an item's block (the line that starts with the
// superelement name and the number), each as its words.
std::vector<std::vector<std::string>> CoordinateLines(const std::string& listing, int number)
{
    std::istringstream lines(listing);
    std::vector<std::vector<std::string>> found;
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (inBlock && found.size() < 3)
        {
            std::istringstream fields(line);
            std::vector<std::string> words;
            for (std::string word; fields >> word;)
                words.push_back(word);
            found.push_back(words);
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        int item = 0;
        inBlock = (fields >> name >> item) && name == "SEL21.IND1" && item == number && found.empty();
    }
    return found;
}

// Node 1 of the hexahedron (element 1) has a y that is not a number: every listing with
// coordinates writes that y, and every position made from it, as "Undefined", as the model
// listing does, never as the stand-in value; the shell (element 2) keeps its positions.
TEST_F(ValuesNotNumbers, AnUndefinedCoordinateIsListedAsUndefined)
{
    MakeFile("solid_and_shell_stresses.txt", {{"record 2 GCOORD 1 : 1 0 0 0", "record 2 GCOORD 1 : 1 0 nan 0"}},
             "coordinates.hin");
    const std::vector<std::string> eightUndefined(8, "Undefined");
    const struct
    {
        const char* position;
        std::vector<std::string> hexahedronY;  // the y line of element 1
        std::vector<std::string> shellY;       // the y line of element 2
    } rows[] = {
        // Result points inside the hexahedron are made from all its nodes.
        {"Resultpoints", eightUndefined, {"0.211325", "0.211325", "0.788675", "0.788675"}},
        // The element's nodes 1 to 8 at (0 0 0) (1 0 0) (1 1 0) (0 1 0) and the same at z 1.
        {"Elements", {"Undefined", "0", "1", "1", "0", "0", "1", "1"}, {"0", "0", "1", "1", "0", "0.5", "1", "0.5"}},
        // The centre's y is the mean over the nodes.
        {"\"Element average\"", {"Undefined"}, {"0.5"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.position);
        const ProgramRunResult run = Yarro(std::string("open hin coordinates.hin\nmodel select R100\n"
                                                       "result selectcase 1 5 1\nresult select ") +
                                           row.position + " G-STRESS SIGXX\nresult save listed.txt coords\n");
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        const std::string listed = Read("listed.txt");
        EXPECT_EQ(listed.find("e+38"), std::string::npos) << listed;
        const auto hexahedron = CoordinateLines(listed, 1);
        const auto shell = CoordinateLines(listed, 2);
        ASSERT_EQ(hexahedron.size(), 3u) << listed;
        ASSERT_EQ(shell.size(), 3u) << listed;
        EXPECT_EQ(hexahedron[1], row.hexahedronY) << listed;
        EXPECT_EQ(shell[1], row.shellY) << listed;
        // Only the y of the hexahedron's positions.
        EXPECT_EQ(Occurrences(listed, "Undefined"),
                  size_t(std::count(row.hexahedronY.begin(), row.hexahedronY.end(), "Undefined")))
            << listed;
    }

    // The node listing of a displacement does the same.
    MakeFile("superelements.txt", {kNodeLines[0]}, "nodes.hin");
    const ProgramRunResult nodes = Yarro(
        "open hin nodes.hin\nmodel select SEL21.IND1\n"
        "result select Nodes DISPLACEMENT X\nresult save listed.txt coords\n");
    ASSERT_EQ(nodes.status, 0) << nodes.err << nodes.out;
    const std::string listed = Read("listed.txt");
    const auto node11 = CoordinateLines(listed, 11);
    ASSERT_EQ(node11.size(), 3u) << listed;
    EXPECT_EQ(node11, (std::vector<std::vector<std::string>>{{"1"}, {"Undefined"}, {"1"}}));
    EXPECT_EQ(Occurrences(listed, "Undefined"), 1u) << listed;
}

}  // namespace
