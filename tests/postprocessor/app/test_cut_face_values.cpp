// What a section through a solid of an interface file shows on its cut face, in the pictures of
// batch runs: every solid type such a file holds, stresses at the nodes, at the elements and as
// element averages. The expected colour of each pixel of the face comes from the program's own
// listing of the shown result (node values, element-node values or element averages),
// interpolated along the cut edges of each element onto the plane, and the band of the legend
// the picture shows beside it.
#include "tests/postprocessor/app/CutFacePicture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace cut_face;

namespace
{

constexpr int kWidth = 480, kHeight = 400;

// One shown result: what is selected, whether the values on the face follow a linear field (so
// that each pixel has one value) or only lie between the values at the polygon's corners.
struct Shown
{
    const char* position;
    const char* component;
    bool linear;
};

class CutFaceValues : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
    }
    std::string folder;
    TempEnvironment env;
};

}  // namespace

TEST_F(CutFaceValues, SectionOfEverySolidTypeShowsTheListedStresses)
{
    const Shown shown[] = {
        {"Nodes", "SIGXX", true},
        {"Elements", "SIGYY", true},
        {"\"Element average\"", "VONMISES", true},
        {"\"Element average\"", "P1", true},
        {"Nodes", "VONMISES", false},
    };
    const int types[] = {kHexahedron, kHexahedron20, kWedge, kWedge15, kTetrahedron, kTetrahedron10};
    for (const int type : types)
    {
        SCOPED_TRACE("element type " + std::to_string(type));
        const std::string run = folder + "/" + std::to_string(type);
        std::filesystem::create_directories(run);
        const Model model = MakeModel(type);
        ASSERT_TRUE(WriteWholeFile(run + "/model.txt", model.listing));
        const ProgramRunResult made = RunProgramInFolder(run, {HIFMAKE_PROGRAM, "model.txt", "model.hin"});
        ASSERT_EQ(made.status, 0) << made.err;
        // Seen from +z, the section hides the rest of the model (the part beyond it is cut away).
        // The first result is selected before the section is defined, the others after it.
        std::string commands =
            "open hin model.hin\nmodel select R100\nresult selectcase 1 5 1\n"
            "displayinfo infobox off\ndisplayinfo navigationcube off\n"
            "displayinfo superelementlegend off\neye rotto\n";
        for (size_t i = 0; i < std::size(shown); ++i)
        {
            const std::string attribute = std::string(shown[i].component) == "P1" ? "P-STRESS" : "G-STRESS";
            commands += std::string("result select ") + shown[i].position + " " + attribute + " " + shown[i].component +
                        "\nresult save shown" + std::to_string(i) + ".txt\n";
            if (i == 0)
                commands += "section define 1 1 1 " + std::to_string(kPlaneZ) + " 0 0 1\nsection show 1\neye frame\n";
            commands += "plot BMP shown" + std::to_string(i) + ".bmp " + std::to_string(kWidth) + " " +
                        std::to_string(kHeight) + "\n";
        }
        ASSERT_TRUE(WriteWholeFile(run + "/commands.jnl", commands));
        const ProgramRunResult ran =
            RunProgramInFolder(run, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
        ASSERT_EQ(ran.status, 0) << ran.err << ran.out;

        for (size_t i = 0; i < std::size(shown); ++i)
        {
            SCOPED_TRACE(std::string(shown[i].position) + " " + shown[i].component);
            const Listed listed = ReadListing(run + "/shown" + std::to_string(i) + ".txt");
            const QImage picture = QImage(QString::fromStdString(run + "/shown" + std::to_string(i) + ".bmp"))
                                       .convertToFormat(QImage::Format_RGB888);
            ASSERT_FALSE(picture.isNull());
            const FaceCheck check = CheckFace(picture, model, listed, shown[i].position, shown[i].linear);
            ASSERT_TRUE(check.failure.empty()) << check.failure;
            EXPECT_GT(check.checked, 1500);
            EXPECT_LE(check.wrong, check.checked / 200)
                << check.wrong << " of " << check.checked << " pixels; first: " << check.firstWrong;
        }
    }
}

TEST_F(CutFaceValues, SectionAtResultPointsClaimsNoFringe)
{
    // Values at result points are shown as values, not as a fringe: a section through them has
    // no fringe to repeat, so it shows no legend of values it does not have (it had one of 0 to
    // 1 over a grey face). Back at the nodes, the same section shows the stress again.
    const Model model = MakeModel(kHexahedron);
    ASSERT_TRUE(WriteWholeFile(folder + "/model.txt", model.listing));
    ASSERT_EQ(RunProgramInFolder(folder, {HIFMAKE_PROGRAM, "model.txt", "model.hin"}).status, 0);
    const std::string commands =
        "open hin model.hin\nmodel select R100\nresult selectcase 1 5 1\ndisplayinfo infobox off\n"
        "displayinfo navigationcube off\ndisplayinfo superelementlegend off\neye rotto\n"
        "result select Resultpoints G-STRESS SIGXX\nsection define 1 1 1 1.3 0 0 1\nsection show 1\neye frame\n"
        "plot BMP points.bmp 480 400\nresult select Nodes G-STRESS SIGXX\nresult save nodes.txt\n"
        "plot BMP nodes.bmp 480 400\n";
    ASSERT_TRUE(WriteWholeFile(folder + "/commands.jnl", commands));
    const ProgramRunResult ran =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    ASSERT_EQ(ran.status, 0) << ran.err << ran.out;
    const auto picture = [&](const char* name) {
        return QImage(QString::fromStdString(folder + "/" + name)).convertToFormat(QImage::Format_RGB888);
    };
    EXPECT_TRUE(LegendColours(picture("points.bmp")).empty()) << "a legend beside the section at result points";
    const FaceCheck check = CheckFace(picture("nodes.bmp"), model, ReadListing(folder + "/nodes.txt"), "Nodes", true);
    ASSERT_TRUE(check.failure.empty()) << check.failure;
    EXPECT_GT(check.checked, 1500);
    EXPECT_LE(check.wrong, check.checked / 200) << check.firstWrong;
}
