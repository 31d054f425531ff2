// The session's plot file: blocks and series of a file written by our writer in both forms,
// curves with their points, clamped colours and names, look-up by name, and damaged or missing
// files refused with their reason.
#include "postprocessor/access/PlotFileData.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOError.h"
#include "API/drawing/PZOPlot.h"
#include "tests/support/TempEnvironment.h"

#include "tests/postprocessor/commands/file_bytes.h"
#include "tests/postprocessor/commands/plot_file_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PlotFile : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        PZSetErrorReporting(false);
        path = env.Root() + "/plots.pzf";
        ASSERT_TRUE(WriteTestPlotFile(path, GetParam()));
    }
    void TearDown() override { PZSetErrorReporting(true); }

    static std::vector<std::pair<float, float>> Points(const PZPlotCurve& curve)
    {
        std::vector<std::pair<float, float>> points;
        for (int k = 0; k < curve.GetNumPoints(); ++k)
            points.emplace_back(curve.GetPoint(k).first, curve.GetPoint(k).second);
        return points;
    }

    TempEnvironment env;
    std::string path;
    PlotFileData plot;
};

TEST_P(PlotFile, BlocksSeriesAndCurves)
{
    EXPECT_FALSE(plot.IsOpen());
    EXPECT_EQ(plot.GetNumPlotBlocks(), 0);
    ASSERT_TRUE(plot.Open(PZString(path.c_str()))) << ~plot.GetErrorText();
    PZString text;
    ASSERT_TRUE(plot.GetFileName(text));
    EXPECT_EQ(~text, path);
    ASSERT_EQ(plot.GetNumPlotBlocks(), 2);
    ASSERT_TRUE(plot.GetPlotBlockName(text, 1));
    EXPECT_EQ(~text, std::string("Moments"));
    EXPECT_FALSE(plot.GetPlotBlockName(text, 2));
    EXPECT_EQ(plot.GetNumSeries(0), 3);
    EXPECT_EQ(plot.GetNumSeries(-1), 0);

    std::unique_ptr<PZPlotCurve> left(plot.CreateCurve(0, 0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(~left->GetName(), std::string("Left"));
    EXPECT_EQ(Points(*left), (std::vector<std::pair<float, float>>{{0, 1}, {1, 2}, {2, 4}}));
    // 0.5 * 255 truncates to 127.
    EXPECT_EQ(left->GetColor().red, 255);
    EXPECT_EQ(left->GetColor().green, 127);
    EXPECT_EQ(left->GetColor().blue, 0);

    // Duplicate names: the first series answers.
    EXPECT_EQ(plot.FindSeries(0, PZString("Left")), 0);
    EXPECT_EQ(plot.FindSeries(0, PZString("Right")), 1);
    EXPECT_EQ(plot.FindSeries(0, PZString("left")), -1);
    EXPECT_EQ(plot.FindSeries(5, PZString("Left")), -1);

    struct Missing
    {
        int block, series;
    };
    for (const Missing& m : {Missing{0, 3}, Missing{0, -1}, Missing{1, 0}, Missing{2, 0}, Missing{-1, 0}})
    {
        EXPECT_EQ(std::unique_ptr<PZPlotCurve>(plot.CreateCurve(m.block, m.series)), nullptr)
            << m.block << " " << m.series;
    }
    plot.Close();
    EXPECT_FALSE(plot.IsOpen());
    EXPECT_FALSE(plot.GetFileName(text));
    EXPECT_EQ(std::unique_ptr<PZPlotCurve>(plot.CreateCurve(0, 0)), nullptr);
    EXPECT_EQ(plot.FindSeries(0, PZString("Left")), -1);
}

INSTANTIATE_TEST_SUITE_P(AsciiAndBinary, PlotFile, testing::Bool());

TEST(PlotFileColours, ComponentsOutsideTheRangeAreClamped)
{
    PZSetErrorReporting(false);
    TempEnvironment env;
    const std::string path = env.Root() + "/plots.pzf";
    // Binary keeps the written floats exactly, not a number included.
    ASSERT_TRUE(WriteTestPlotFile(path, true));
    PlotFileData plot;
    ASSERT_TRUE(plot.Open(PZString(path.c_str())));
    std::unique_ptr<PZPlotCurve> right(plot.CreateCurve(0, 1));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetColor().red, 255);
    EXPECT_EQ(right->GetColor().green, 0);
    EXPECT_EQ(right->GetColor().blue, 0);
    PZSetErrorReporting(true);
}

TEST(PlotFileErrors, DamagedFilesAreRefusedWithTheirReason)
{
    PZSetErrorReporting(false);
    TempEnvironment env;
    const std::string good = env.Root() + "/good.pzf";
    ASSERT_TRUE(WriteTestPlotFile(good, true));
    const std::string bytes = ReadFile(good);
    struct Case
    {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "not a plot file\n"},
        {"cut", bytes.substr(0, bytes.size() / 2)},
        {"badline", "*PZF-1.00\n*2DPLOTSERIES 1\n1 2 3\n"},
        {"noblocks", "*PZF-1.00\n"},
    };
    PlotFileData plot;
    for (const Case& c : cases)
    {
        const std::string path = env.Root() + "/" + c.name + ".pzf";
        WriteFile(path, c.content);
        ASSERT_TRUE(plot.Open(PZString(good.c_str())));
        EXPECT_FALSE(plot.Open(PZString(path.c_str()))) << c.name;
        EXPECT_FALSE(plot.IsOpen()) << c.name;   // the file open before is dropped too
        EXPECT_FALSE(plot.GetErrorText().IsEmpty()) << c.name;
    }
    EXPECT_FALSE(plot.Open(PZString((env.Root() + "/missing.pzf").c_str())));
    EXPECT_FALSE(plot.GetErrorText().IsEmpty());

    PZSetErrorReporting(true);
}

}   // namespace
