#include "postprocessor/access/HYHadraScratchFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

struct KindCase
{
    const char* name;
    int kind;
    const char* format;
};

TEST(ScratchFiles, KindAndFormatByExtension)
{
    const KindCase cases[] = {
        {"/data/R12.HIU", kHYFileResults, "UNFORMATTED"},
        {"/data/r12.hif", kHYFileResults, "FORMATTED"},
        {"T4.Fem", kHYFileInput, "FORMATTED"},
        {"/data/model.HIN ", kHYFileDatabase, "VENDAL"},   // trailing blank trimmed
        {"/data/model.pzf", kHYFileUnknown, "UNKNOWN"},
        {"/data.HIF/noextension", kHYFileUnknown, "UNKNOWN"},
        {"", kHYFileUnknown, "UNKNOWN"},
    };
    for (const KindCase& c : cases)
    {
        PZString format;
        EXPECT_EQ(HYHadraScratchFiles::GetInterfaceFileKind(c.name, &format), c.kind) << c.name;
        EXPECT_STREQ(~format, c.format) << c.name;
    }
    EXPECT_EQ(HYHadraScratchFiles::GetInterfaceFileKind("x.hiu"), kHYFileResults);
}

TEST(ScratchFiles, FirstFileSetsSlotsAndPrefix)
{
    HYHadraScratchFiles results(1, 2);
    results.DetermineFirstFileKind("/d/R12.HIU");
    EXPECT_EQ(results.GetFirstFileKind(), kHYFileResults);
    EXPECT_EQ(results.GetSlot(kHYSlotFirst)->unit, 19);
    EXPECT_STREQ(~results.GetSlot(kHYSlotFirst)->format, "UNFORMATTED");
    EXPECT_STREQ(~results.GetModelNamePrefix(), "R");
    EXPECT_EQ(results.GetSlot(kHYSlotScratch)->unit, 1);
    EXPECT_STREQ(~results.GetSlot(kHYSlotScratch)->format, "VENDAL");
    EXPECT_FALSE(results.HasSecondFile());
    EXPECT_EQ(results.GetSlot(-1), nullptr);
    EXPECT_EQ(results.GetSlot(kHYNumScratchSlots), nullptr);

    HYHadraScratchFiles database(1, 2);
    database.DetermineFirstFileKind("/d/model.hin");
    EXPECT_EQ(database.GetSlot(kHYSlotFirst)->unit, 2);

    HYHadraScratchFiles input(1, 2);
    input.DetermineFirstFileKind("/d/T4.FEM");
    EXPECT_STREQ(~input.GetModelNamePrefix(), "T");
    input.DetermineSecondFileKind("/d/waves.HIU");
    EXPECT_TRUE(input.HasSecondFile());
    EXPECT_STREQ(~input.GetSlot(kHYSlotWave)->format, "UNFORMATTED");

    // The loads format swaps between the two sequential formats and back.
    input.SwitchLoadsFormat();
    EXPECT_STREQ(~input.GetSlot(kHYSlotLoads)->format, "UNFORMATTED");
    input.SwitchLoadsFormat();
    EXPECT_STREQ(~input.GetSlot(kHYSlotLoads)->format, "FORMATTED");
    EXPECT_STREQ(~HYHadraScratchFiles::GetOtherSequentialFormat("VENDAL"), "VENDAL");
}

struct NameCase
{
    int kind;
    const char* format;
    int index, type;
    const char* expected;
};

TEST(ScratchFiles, SuperelementFileNames)
{
    HYHadraScratchFiles files;
    files.DetermineFirstFileKind("/data/run/R12.HIU");
    const NameCase cases[] = {
        {kHYFileResults, "UNFORMATTED", 3, 7, "/data/run/R7H3.HIU"},
        {kHYFileResults, "FORMATTED", 1, 7, "/data/run/R7.HIF"},
        {kHYFileResults, "VENDAL", 2, 5, "/data/run/R5H2.HIN"},
        {kHYFileDatabase, "FORMATTED", 2, 5, "/data/run/R5H2.HIN"},
        {kHYFileInput, "FORMATTED", 3, 4, "/data/run/T4.FEM"},   // no "H" for input files
        {kHYFileLoads, "UNFORMATTED", 3, 4, "/data/run/L4.FEM"},
        {kHYFileUnknown, "FORMATTED", 2, 9, "/data/run/G9.HIF"},
        {kHYFileUnknown, "UNKNOWN", 2, 9, "/data/run/G9"},
        {0, "FORMATTED", 1, 1, ""},
        {6, "FORMATTED", 1, 1, ""},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(~files.MakeSuperelementFileName(c.kind, c.format, c.index, c.type),
                     c.expected)
            << c.kind << " " << c.format;

    // A first file given with Windows separators still puts the names in its folder.
    HYHadraScratchFiles windows;
    windows.DetermineFirstFileKind("run\\R12.HIU");
    EXPECT_STREQ(~windows.MakeSuperelementFileName(kHYFileResults, "UNFORMATTED", 3, 7),
                 "run/R7H3.HIU");
}

TEST(ScratchFiles, GeneratedNamesFoundWithoutCase)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("scratch_files_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "r7h3.hiu") << "x";
    std::ofstream(folder / "L4.FEM") << "x";

    HYHadraScratchFiles files;
    files.DetermineFirstFileKind((folder / "R12.HIU").string().c_str());
    const PZString lower =
        HYHadraScratchFiles::FindFileNoCase(files.MakeSuperelementFileName(3, "UNFORMATTED", 3, 7));
    EXPECT_STREQ(~lower, (folder / "r7h3.hiu").string().c_str());
    const PZString exact =
        HYHadraScratchFiles::FindFileNoCase(files.MakeSuperelementFileName(2, "FORMATTED", 1, 4));
    EXPECT_STREQ(~exact, (folder / "L4.FEM").string().c_str());
    const PZString missing = files.MakeSuperelementFileName(3, "UNFORMATTED", 2, 8);
    EXPECT_STREQ(~HYHadraScratchFiles::FindFileNoCase(missing), ~missing);
    EXPECT_STREQ(~HYHadraScratchFiles::FindFileNoCase("/no/such/folder/R1.HIF"),
                 "/no/such/folder/R1.HIF");
    EXPECT_STREQ(~HYHadraScratchFiles::FindFileNoCase(""), "");

    std::filesystem::remove_all(folder);
}

}   // namespace

namespace {

struct NumberCase
{
    const char* name;
    int number;
};

TEST(ScratchFiles, InputFileNumberFromTheFileName)
{
    const NumberCase cases[] = {
        {"/data/T12.FEM", 12},
        {"/data/t4.fem", 4},
        {"/data/T4.Test.FEM", 0},        // the last "T" lies after the last "."
        {"/T5/model.FEM", 0},             // a folder's "T" is not the file's number
        {"/data/TX.FEM", 0},
        {"/data/T.FEM", 0},
        {"/data/T99999999999.FEM", 0},    // does not fit an int
        {"/data/T7", 0},
    };
    for (const NumberCase& c : cases)
    {
        HYHadraScratchFiles files;
        files.DetermineFirstFileKind(c.name);
        EXPECT_EQ(files.GetFirstFileNumber(), c.number) << c.name;
    }
}

TEST(ScratchFiles, CaseOffsets)
{
    // A structure with 10 result cases and 4 wave cases: structure cases 7 to 10 are wave 1 to 4.
    HYScratchCaseOffsets offsets;
    EXPECT_EQ(offsets.GetReferenceModel(9999), 9999);
    offsets.SetResultsOffset(10, 4, 3);
    EXPECT_EQ(offsets.resultsCaseOffset, 6);
    EXPECT_EQ(offsets.GetReferenceModel(9999), 3);
    for (int k = 7; k <= 10; ++k)
    {
        EXPECT_EQ(offsets.ToScratchCase(k), k - 6);
        EXPECT_EQ(offsets.FromScratchCase(k - 6), k);
    }

    // Fewer structure cases than wave cases: no offset, numbers pass unchanged.
    HYScratchCaseOffsets fewer;
    fewer.SetResultsOffset(3, 4, 2);
    EXPECT_EQ(fewer.resultsCaseOffset, -1);
    EXPECT_EQ(fewer.resultsOffsetModel, 2);
    EXPECT_EQ(fewer.GetReferenceModel(9999), 9999);
    EXPECT_EQ(fewer.ToScratchCase(3), 3);
    EXPECT_EQ(fewer.FromScratchCase(3), 3);

    // An input file's offset shifts only towards the scratch numbers.
    HYScratchCaseOffsets input;
    input.SetInputOffset(5, 2, 1);
    EXPECT_EQ(input.ToScratchCase(5), 2);
    EXPECT_EQ(input.FromScratchCase(2), 2);
}

}   // namespace

namespace {

// A hierarchy given as child lists; records the order superelements are loaded in.
struct FakeHierarchy
{
    std::map<int, std::vector<int>> children;
    std::set<int> failing;
    std::vector<int> loaded;

    HYSuperelementLoader Loader()
    {
        return [this](const HYSuperelementRef& s, std::vector<HYSuperelementRef>& list) {
            loaded.push_back(s.index);
            if (failing.count(s.index))
                return false;
            for (int child : children[s.index])
                list.push_back({child, child * 10, s.level - 1});
            return true;
        };
    }
};

TEST(ScratchFiles, SuperelementTreeWalk)
{
    FakeHierarchy tree;
    tree.children = {{1, {2, 3}}, {2, {4}}, {3, {}}, {4, {}}};
    tree.failing = {2};   // a failing child is skipped with its subtree, the walk goes on
    EXPECT_TRUE(HYLoadSuperelementTree({1, 1, 3}, tree.Loader()));
    EXPECT_EQ(tree.loaded, (std::vector<int>{1, 2, 3}));

    FakeHierarchy failingRoot;
    failingRoot.failing = {1};
    EXPECT_FALSE(HYLoadSuperelementTree({1, 1, 1}, failingRoot.Loader()));
}

TEST(ScratchFiles, SuperelementTreeFromAFileThatLoops)
{
    // A child list naming its parent, itself and a sibling twice: each is loaded once.
    FakeHierarchy loop;
    loop.children = {{1, {2, 2}}, {2, {1, 2, 3}}, {3, {1}}};
    EXPECT_TRUE(HYLoadSuperelementTree({1, 1, 3}, loop.Loader()));
    EXPECT_EQ(loop.loaded, (std::vector<int>{1, 2, 3}));

    // A chain deeper than the bound stops there.
    FakeHierarchy chain;
    for (int i = 1; i < 1000; ++i)
        chain.children[i] = {i + 1};
    EXPECT_TRUE(HYLoadSuperelementTree({1, 1, 1}, chain.Loader(), 5));
    EXPECT_EQ(chain.loaded, (std::vector<int>{1, 2, 3, 4, 5}));
    chain.loaded.clear();
    EXPECT_TRUE(HYLoadSuperelementTree({1, 1, 1}, chain.Loader()));
    EXPECT_EQ(static_cast<int>(chain.loaded.size()), kHYMaxSuperelementDepth);
}

}   // namespace
