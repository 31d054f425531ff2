// Graphs made by a command file run without a display: the curves drawn into the active
// viewport's graph area and exported as text, checked against the grid's own result field, and
// the messages of graph commands that cannot run.
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include "tools/pzf_grid_model.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Point
{
    double x, y;
};

// The curves of an exported graph file: the points of each "Curve i of n" block in order, and
// its column heads.
struct ExportedCurve
{
    std::string name;
    std::string heads;
    std::vector<Point> points;
};

std::vector<ExportedCurve> ReadCurves(const std::string& text)
{
    std::vector<ExportedCurve> curves;
    std::istringstream in(text);
    std::string line;
    bool inPoints = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Curve ", 0) == 0)
        {
            curves.push_back({line.substr(line.find('"')), "", {}});
            inPoints = false;
            continue;
        }
        if (curves.empty())
            continue;
        if (line.rfind("-----", 0) == 0)
        {
            inPoints = true;
            continue;
        }
        if (!inPoints)
        {
            if (!line.empty() && line.rfind("=====", 0) != 0)
                curves.back().heads = line;
            continue;
        }
        std::istringstream numbers(line);
        Point p{};
        if (numbers >> p.x >> p.y)
            curves.back().points.push_back(p);
    }
    return curves;
}

class GraphRun : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const ProgramRunResult grid =
            RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "3", "--displacement", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
    }
    ProgramRunResult Yarro(const std::string& commands)
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary) << commands;
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    std::string Read(const std::string& name) const { return ReadWholeFile(folder + "/" + name); }

    TempEnvironment env;
    std::string folder;
};

constexpr const char* kOpen = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                              "result select Nodes SCALARS stress\n";

TEST_F(GraphRun, OccurrenceAndNodeGraphsExportTheGridValues)
{
    // Node 14 is the centre (0.5, 0.5, 0.5) of the 2 x 2 x 2 grid; state s holds s times the field.
    const std::string commands = std::string(kOpen) +
                                 "graph selectnode grid 14\n"
                                 "graph occurrences \"centre\" \"Nodes\" \"SCALARS\" \"stress\" 1 1 1 1 1 2 1 1 3\n"
                                 "graph export occurrences.txt\n"
                                 // Nodes 1, 2 and 3 lie on the x axis, half a length apart.
                                 "graph selectnode exclusive grid 1\n"
                                 "graph selectnode expand grid 3\n"
                                 "graph nodes \"along x\" 1 1 1 Nodes SCALARS stress\n"
                                 "graph export nodes.txt\n";
    const ProgramRunResult run = Yarro(commands);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Curve drawn."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Plot data exported to file \"occurrences.txt\""), std::string::npos) << run.out;

    const std::string occurrences = Read("occurrences.txt");
    EXPECT_NE(occurrences.find("1 curves from plot \"Graph over occurrences\"\r\n"), std::string::npos) << occurrences;
    std::vector<ExportedCurve> curves = ReadCurves(occurrences);
    ASSERT_EQ(curves.size(), 1u) << occurrences;
    EXPECT_EQ(curves[0].name, "\"centre\"");
    EXPECT_NE(curves[0].heads.find("Time (s)"), std::string::npos) << curves[0].heads;
    EXPECT_NE(curves[0].heads.find("SCALARS"), std::string::npos) << curves[0].heads;
    ASSERT_EQ(curves[0].points.size(), 3u);
    const double centre = PZFGridStress(1, 1, 1, 2);
    for (int s = 1; s <= 3; ++s)
    {
        EXPECT_NEAR(curves[0].points[size_t(s - 1)].x, s, 1e-6);
        EXPECT_NEAR(curves[0].points[size_t(s - 1)].y, s * centre, 1e-5 * s);
    }

    const std::string nodes = Read("nodes.txt");
    EXPECT_NE(nodes.find("1 curves from plot \"Graph through nodes\"\r\n"), std::string::npos) << nodes;
    curves = ReadCurves(nodes);
    ASSERT_EQ(curves.size(), 1u) << nodes;
    EXPECT_EQ(curves[0].name, "\"along x\"");
    EXPECT_NE(curves[0].heads.find("Path length"), std::string::npos) << curves[0].heads;
    ASSERT_EQ(curves[0].points.size(), 3u) << nodes;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(curves[0].points[size_t(i)].x, 0.5 * i, 1e-6);
        EXPECT_NEAR(curves[0].points[size_t(i)].y, PZFGridStress(i, 0, 0, 2), 1e-5);
    }
    // The journal replays the graphs: the same file again from the journal's lines.
    std::filesystem::remove(folder + "/nodes.txt");
    const ProgramRunResult replay =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=Yarro.jnl", "-forced-exit", "-log=again"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    ASSERT_EQ(ReadCurves(Read("nodes.txt")).size(), 1u);
    EXPECT_EQ(ReadCurves(Read("nodes.txt"))[0].points.size(), 3u);
}

TEST_F(GraphRun, OccurrenceNodeIsLabelledInThePicture)
{
    // Node 3, the corner (1, 0, 0), lies in the lower left of this view, away from the graph in
    // the upper right quadrant. The occurrence graph labels it (its selection, which labels it
    // too, is cleared); a node graph replaces the occurrence curve and drops the label.
    const std::string commands = std::string(kOpen) +
                                 "displayinfo datetime off\neye isometric + + +\neye frame\n"
                                 "graph selectnode grid 3\n"
                                 "graph occurrences \"n3\" Nodes SCALARS stress 1 1 1 1 1 2\n"
                                 "graph clearselection\n"
                                 "plot BMP labelled.bmp 640 480\n"
                                 "graph selectnode grid 1\n"
                                 "graph nodes \"n1\" 1 1 1 Nodes SCALARS stress\n"
                                 "plot BMP plain.bmp 640 480\n";
    const ProgramRunResult run = Yarro(commands);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const QImage labelled(QString::fromStdString(folder + "/labelled.bmp"));
    const QImage plain(QString::fromStdString(folder + "/plain.bmp"));
    ASSERT_EQ(labelled.size(), QSize(640, 480));
    ASSERT_EQ(plain.size(), QSize(640, 480));
    int differing = 0;
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += labelled.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    EXPECT_GT(differing, 20);
    // The label is a small box: the pictures differ in few pixels.
    EXPECT_LT(differing, 2000);
}

// On an interface file with displacements, a graph reads the same on the deformed model as on
// the undeformed one: the value is the result at each item's node and the length runs between
// the undeformed nodes, whatever the display draws. Superelement 2 of the fixture: nodes 1
// (0, 0, 0), 5 (1, 1, 0) and 12 (2, 1, 1), whose X displacement is 0, 0.05 and 0.1 in
// occurrence 1 and twice that in occurrence 2.
TEST_F(GraphRun, GraphsOfADeformedModelReadTheUndeformedPathAndTheNodeResults)
{
    const ProgramRunResult made =
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "superelements.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const double diagonal = std::sqrt(2.0);
    const std::vector<Point> path = {{0.0, 0.0}, {diagonal, 0.05}, {2.0 * diagonal, 0.1}};
    for (const char* display : {"", "model deformed\nmodel scaledeformations 10\n"})
    {
        const std::string commands = std::string("open hin superelements.hin\nmodel select SEL21.IND1\n") + display +
                                     "result selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\n"
                                     "graph selectnode SEL21.IND1 1\ngraph selectnode SEL21.IND1 5\n"
                                     "graph selectnode SEL21.IND1 12\n"
                                     "graph nodes \"path\" 1 12 1 Nodes DISPLACEMENT X\n"
                                     "graph export nodes.txt\n"
                                     "graph selectnode exclusive SEL21.IND1 12\n"
                                     "graph occurrences \"n12\" Nodes DISPLACEMENT X 1 12 1 1 12 2\n"
                                     "graph export occurrences.txt\n";
        const ProgramRunResult run = Yarro(commands);
        ASSERT_EQ(run.status, 0) << display << run.out << run.err;

        const std::vector<ExportedCurve> nodes = ReadCurves(Read("nodes.txt"));
        ASSERT_EQ(nodes.size(), 1u) << display << Read("nodes.txt");
        ASSERT_EQ(nodes[0].points.size(), path.size()) << display << Read("nodes.txt");
        for (size_t i = 0; i < path.size(); ++i)
        {
            EXPECT_NEAR(nodes[0].points[i].x, path[i].x, 1e-5) << display << i;
            EXPECT_NEAR(nodes[0].points[i].y, path[i].y, 1e-6) << display << i;
        }
        const std::vector<ExportedCurve> occurrences = ReadCurves(Read("occurrences.txt"));
        ASSERT_EQ(occurrences.size(), 1u) << display << Read("occurrences.txt");
        ASSERT_EQ(occurrences[0].points.size(), 2u) << display << Read("occurrences.txt");
        EXPECT_NEAR(occurrences[0].points[0].y, 0.1, 1e-6) << display;
        EXPECT_NEAR(occurrences[0].points[1].y, 0.2, 1e-6) << display;
    }
}

// Node labels name the nodes by their IDs on a deformed model too: with the deformation scaled
// to nothing its picture is the undeformed one, labels and all.
TEST_F(GraphRun, NodeLabelsOfADeformedModelShowTheNodeIDs)
{
    const ProgramRunResult made =
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "superelements.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRunResult run = Yarro("open hin superelements.hin\nmodel select SEL21.IND1\n"
                                       "result selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\n"
                                       "displayinfo infobox off\neye isometric + + +\neye frame\nlabel nodes on\n"
                                       "plot BMP undeformed.bmp 640 480\n"
                                       "model deformed\nmodel scaledeformations 0\nplot BMP deformed.bmp 640 480\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("Deformed model"), std::string::npos) << run.out;
    const QImage undeformed(QString::fromStdString(folder + "/undeformed.bmp"));
    const QImage deformed(QString::fromStdString(folder + "/deformed.bmp"));
    ASSERT_EQ(undeformed.size(), QSize(640, 480));
    EXPECT_TRUE(deformed == undeformed);
}

TEST_F(GraphRun, FailingGraphCommandsSayWhy)
{
    const struct
    {
        std::string commands;
        const char* message;
    } cases[] = {
        // Nothing open: no case has that name.
        {"graph occurrences \"g\" \"Nodes\" \"SCALARS\" \"stress\" 1 1 1\n", "Unknown result case specified."},
        {"graph export none.txt\n", "No model in current view"},
        {"graph selectnode grid 1\n", "No model in current view"},
        {std::string(kOpen) + "graph export none.txt\n", "No curves present in plot"},
        {std::string(kOpen) + "graph occurrences \"g\" \"Nodes\" \"SCALARS\" \"stress\" 1 1 1\n",
         "No node selected."},
        {std::string(kOpen) + "graph selectnode grid 1\ngraph occurrences \"g\" Nodes SCALARS stress 1 9 1\n",
         "Unknown result case specified."},
        {std::string(kOpen) + "graph selectnode grid 1\ngraph occurrences \"g\" Nodes SCALARS nothing 1 1 1\n",
         "Unknown result specified."},
        {std::string(kOpen) + "graph nodes \"g\" 1 1 1 Nodes SCALARS stress\n", "No nodes are selected."},
        {std::string(kOpen) + "graph selectnode grid 1\ngraph nodes \"g\" 1 1 1 Somewhere SCALARS stress\n",
         "Unknown result position specified."},
        {std::string(kOpen) + "graph selectnode ship 1\n",
         "No first-level superelement with name \"ship\" was found."},
        {std::string(kOpen) + "graph filecurve 1 1\n", "No plot file open"},
    };
    for (const auto& c : cases)
    {
        const ProgramRunResult run = Yarro(c.commands);
        EXPECT_EQ(run.status, 1) << c.commands;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.commands << run.err;
    }
}

// The graph along beams reads the beams' forces: a graph of another attribute along them is
// refused with the reason, rather than "Curve drawn." over a curve without points.
TEST_F(GraphRun, AGraphAlongBeamsOfAnotherAttributeThanForcesIsRefused)
{
    std::filesystem::copy_file(FixturesDir() + "/hif/superelements.txt", folder + "/beams.txt");
    ASSERT_EQ(RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "beams.txt", "beams.hin"}).status, 0);
    const std::string open =
        "open hin beams.hin\nmodel select SEL21.IND1\ngraph selectbeam SEL21.IND1 3\n"
        "graph selectbeam SEL21.IND1 4\n";
    const struct
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"graph beams g 1 12 1 Elements B-STRESS SIGXX",
         "A graph along beams draws beam forces (G-FORCE) only, not B-STRESS"},
        {"graph beams add g 1 12 1 Nodes DISPLACEMENT X",
         "A graph along beams draws beam forces (G-FORCE) only, not DISPLACEMENT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const ProgramRunResult run = Yarro(open + c.line + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Curve drawn."), std::string::npos) << run.out;
    }
}

} // namespace
