#include "tests/hif/HifFixture.h"

using namespace hesko::hif;

namespace {

constexpr int kScratch = 1, kFirst = 2, kWave = 3, kLoads = 19;

int SelectResults(int unit, const char* format)
{
    int value = -1, status = -1;
    const int scratch = kScratch;
    SRES73(&unit, format, int(std::strlen(format)), &scratch, "VENDAL", 6, &value, &status);
    return status;
}
int Merge(int mode)
{
    int status = -1;
    MRES73(&mode, &status);
    return status;
}
int Pick(int index)
{
    int status = -1;
    PSEL73(&index, &status);
    return status;
}
int Reset()
{
    int status = -1;
    RSEL73(&status);
    return status;
}
// Files the pending merge under an index, as the scratch access does after each file.
void FileUnder(int index)
{
    ASSERT_EQ(SelectResults(kScratch, "VENDAL"), 0);
    ASSERT_EQ(Pick(index), 0);
    ASSERT_EQ(Reset(), 0);
}

class HifScratch : public HifFixture
{
protected:
    void SetUp() override
    {
        HifFixture::SetUp();
        ASSERT_EQ(Open73(kScratch, "", "SCRATCH"), "SCRATCH");
    }
    int CountIn(int model, const char* name)
    {
        EXPECT_EQ(SelectResults(kScratch, "VENDAL"), 0);
        if (Select(model) != 0) return -1;
        std::vector<int> key{1};
        return Count(name, key);
    }
};

}  // namespace

TEST_F(HifScratch, InterfaceFilesSuperelementsAndWaveResultsMergeInOrder)
{
    HifWriter first(HifContent::Interface, HifFormat::Formatted);
    first.Add(0, "HIERARCH", {1}, {0, 1, 0, 2, 0, 0, 1, 2});
    first.Add(0, "HIERARCH", {2}, {0, 7, 0, 1, 0, 1, 0});
    first.Add(1, "RDRESREF", {1}, {1, 1, 1, 1, 0, 0});
    HifWriter child(HifContent::Interface, HifFormat::Formatted);
    child.Add(0, "HIERARCH", {2}, {0, 7, 0, 1, 0, 1, 0});
    for (int node = 1; node <= 3; ++node) child.Add(1, "GNODE", {node}, {float(node), float(node)});
    HifWriter wave(HifContent::Wave, HifFormat::Formatted);
    wave.Add(1, "WSURFACE", {1, 1}, {1, 2});
    wave.Add(1, "WDRESREF", {1}, {1});

    // Superelement 1 from the first file.
    ASSERT_EQ(OpenSq(kFirst, Write(first, "R1.HIF"), "FORMATTED"), 0);
    ASSERT_EQ(SelectResults(kFirst, "FORMATTED"), 0);
    ASSERT_EQ(Merge(0), 0);
    ASSERT_EQ(HifCloseUnit(kFirst), 0);
    FileUnder(1);
    // Its children come from the scratch database's hierarchy.
    ASSERT_EQ(SelectResults(kScratch, "VENDAL"), 0);
    ASSERT_EQ(Select(0), 0);
    int status = -1;
    const std::vector<float> top = Read("HIERARCH", {1}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(top[7], 1.0f);
    EXPECT_EQ(Read("HIERARCH", {int(top[8])}, &status)[2], 7.0f);
    ASSERT_EQ(Reset(), 0);
    // Superelement 2 from its own file, R7H2.HIF.
    ASSERT_EQ(OpenSq(kFirst, Write(child, "R7H2.HIF"), "FORMATTED"), 0);
    ASSERT_EQ(SelectResults(kFirst, "FORMATTED"), 0);
    ASSERT_EQ(Merge(0), 0);
    ASSERT_EQ(HifCloseUnit(kFirst), 0);
    FileUnder(2);
    // The wave results, filed under the sea-surface model.
    ASSERT_EQ(OpenSq(kWave, Write(wave, "W.HIF"), "FORMATTED"), 0);
    ASSERT_EQ(SelectResults(kWave, "FORMATTED"), 0);
    EXPECT_EQ(Merge(0), kHifModeNotTaken);
    ASSERT_EQ(Merge(10), 0);
    ASSERT_EQ(HifCloseUnit(kWave), 0);
    FileUnder(9999);

    EXPECT_EQ(CountIn(1, "RDRESREF"), 1);
    EXPECT_EQ(CountIn(2, "GNODE"), 3);
    EXPECT_EQ(CountIn(9999, "WDRESREF"), 1);
    EXPECT_EQ(CountIn(0, "HIERARCH"), 2) << "a hierarchy record both files hold is kept once";
    EXPECT_EQ(CountIn(3, "GNODE"), -1);
}

TEST_F(HifScratch, LoadsFileInTheOtherFormatIsReadAfterOneRetry)
{
    HifWriter input(HifContent::Interface, HifFormat::Formatted);
    input.Add(1, "GNODE", {1}, {1, 1});
    HifWriter loads(HifContent::Interface, HifFormat::Unformatted);
    loads.Add(1, "BSELL", {1, 1}, {1, 1});
    ASSERT_EQ(OpenSq(kFirst, Write(input, "T4.FEM"), "FORMATTED"), 0);
    ASSERT_EQ(SelectResults(kFirst, "FORMATTED"), 0);
    ASSERT_EQ(Merge(0), 0);
    ASSERT_EQ(HifCloseUnit(kFirst), 0);
    const std::string loadsPath = Write(loads, "L4.FEM");
    EXPECT_EQ(OpenSq(kLoads, loadsPath, "FORMATTED"), kHifWrongFormat);
    ASSERT_EQ(OpenSq(kLoads, loadsPath, "UNFORMATTED"), 0);
    EXPECT_EQ(SelectResults(kLoads, "FORMATTED"), kHifWrongFormat);
    ASSERT_EQ(SelectResults(kLoads, "UNFORMATTED"), 0);
    ASSERT_EQ(Merge(12), 0);
    ASSERT_EQ(HifCloseUnit(kLoads), 0);
    FileUnder(1);
    EXPECT_EQ(CountIn(1, "GNODE"), 1);
    EXPECT_EQ(CountIn(1, "BSELL"), 1);
}

TEST_F(HifScratch, ResultsDatabaseSuperelementsMergeOneByOne)
{
    HifWriter database(HifContent::Results, HifFormat::Database);
    database.Add(0, "HIERARCH", {1}, {0, 1, 0, 2, 0, 0, 2, 2, 3});
    database.Add(0, "HIERARCH", {2}, {0, 5, 0, 1, 0, 1, 0});
    database.Add(0, "HIERARCH", {3}, {0, 6, 0, 1, 0, 1, 0});
    database.Add(2, "GNODE", {1}, {1, 1});
    database.Add(3, "GNODE", {1}, {1, 1});
    database.Add(3, "GNODE", {2}, {2, 2});
    ASSERT_EQ(Open73(kFirst, Write(database, "R1.HIN"), "READ"), "RESULTS");
    ASSERT_EQ(SelectResults(kFirst, "VENDAL"), 0);
    EXPECT_EQ(Merge(12), kHifModeNotTaken);
    EXPECT_EQ(Merge(11), kHifNoModel) << "mode 11 merges the selected superelement";
    ASSERT_EQ(Select(0), 0);
    ASSERT_EQ(Merge(0), 0);
    FileUnder(1);
    ASSERT_EQ(SelectResults(kFirst, "VENDAL"), 0);
    int list[8], count = 8, index = 1, status = -1;
    GESLST(&index, list, &count, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < count; ++i)
    {
        ASSERT_EQ(Select(list[i]), list[i] == 1 ? kHifNoModel : 0);
        if (list[i] == 1) continue;
        ASSERT_EQ(Merge(11), 0);
        FileUnder(list[i]);
        ASSERT_EQ(SelectResults(kFirst, "VENDAL"), 0);
    }
    EXPECT_EQ(CountIn(2, "GNODE"), 1);
    EXPECT_EQ(CountIn(3, "GNODE"), 2);
    EXPECT_EQ(CountIn(0, "HIERARCH"), 3);
}
