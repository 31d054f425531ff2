// The viewer program run as a user runs it, with no display: the command-line snapshot and its
// sub-options checked by the picture written, the help, the failures with their reasons, and
// damaged or unreadable files, none of which may wait for an answer or write an image.
#include "application_support.h"
#include "case_fixtures.h"
#include "lumen_bytes.h"

#include "support/ProgramRun.h"
#include "support/ReferenceImage.h"

#include <QColor>
#include <QImage>

namespace
{

using RunResult = ProgramRunResult;

std::string ReadText(const std::string& path) { return ReadWholeFile(path); }

// Runs the program in the folder with standard input closed and no display at all; settings and
// association files of these runs stay in the folder.
RunResult RunViewer(const std::string& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), YARROVIEWER_PROGRAM);
    ProgramRunOptions options;
    options.closeInput = true;
    options.dropVariables = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME="};
    options.addVariables = {"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                            "XDG_DATA_HOME=" + folder + "/data"};
    return RunProgramInFolder(folder, std::move(arguments), options);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The mean difference per channel of two pictures of one size, 255 for different sizes.
double MeanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * a.width() * a.height());
}

class ViewerProgram : public ::testing::Test
{
protected:
    ViewerProgram()
    {
        char pattern[] = "/tmp/lvprogXXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
    }
    ~ViewerProgram() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    std::string File(const std::string& name) const { return folder + "/" + name; }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    QImage Picture(const std::string& name) const { return QImage(QString::fromStdString(File(name))); }
    RunResult Snapshot(std::vector<std::string> options, const std::string& model = "grid.pzf") const
    {
        options.insert(options.begin(), {model, "-snapshot"});
        return RunViewer(folder, options);
    }

    std::string folder;
};

TEST_F(ViewerProgram, SnapshotWritesTheViewAsTheOptionsSay)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const RunResult plain = Snapshot({"o", "w320", "h200"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // No extension: JPEG's is added.
    const QImage picture = Picture("o.jpg");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(320, 200));
    const std::string reference =
        std::string(std::getenv("HESKO_TEST_DATA_DIR") ? std::getenv("HESKO_TEST_DATA_DIR") : "") +
        "/viewer/snapshot_grid.png";
    if (std::getenv("HESKO_UPDATE_REFERENCES"))
        picture.save(QString::fromStdString(reference));
    EXPECT_LT(MeanDifference(picture, QImage(QString::fromStdString(reference))), 4.0)
        << "against " << reference;

    // The eye point alone is no camera: the view keeps its own.
    ASSERT_EQ(Snapshot({"eye.jpg", "w320", "h200", "ep5 5 5"}).status, 0);
    EXPECT_LT(MeanDifference(Picture("eye.jpg"), picture), 1.0);
    // The whole camera turns the picture.
    ASSERT_EQ(Snapshot({"turned.jpg", "w320", "h200", "ep0.5 -3 0.5", "rp0.5 0.5 0.5", "up0 0 1"}).status, 0);
    EXPECT_GT(MeanDifference(Picture("turned.jpg"), picture), 2.0);

    // A white text colour alone: white text on black.
    ASSERT_EQ(Snapshot({"white.jpg", "w320", "h200", "tc0xFFFFFF"}).status, 0);
    const QImage white = Picture("white.jpg");
    ASSERT_EQ(white.size(), QSize(320, 200));
    EXPECT_LT(white.pixelColor(2, white.height() - 3).lightness(), 20);
    EXPECT_LT(white.pixelColor(white.width() - 3, white.height() - 3).lightness(), 20);
    int bright = 0;
    for (int y = 0; y < white.height() / 4; ++y)
        for (int x = 0; x < white.width(); ++x)
            bright += white.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(bright, 20) << "the title in white at the top";
}

TEST_F(ViewerProgram, SnapshotFailuresNameTheirReason)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const RunResult noCase = Snapshot({"o.jpg", "c7"});
    EXPECT_EQ(noCase.status, 1);
    EXPECT_TRUE(Contains(noCase.err, "No case with ID 7 available.")) << noCase.err;
    EXPECT_TRUE(Contains(noCase.err, "LVSnaphotInfo")) << noCase.err;

    const RunResult noState = Snapshot({"o.jpg", "s99"});
    EXPECT_EQ(noState.status, 1);
    EXPECT_TRUE(Contains(noState.err, "Setting up case to display state ID 99 failed.")) << noState.err;
    // The generator's own error follows as the cause.
    EXPECT_GT(std::count(noState.err.begin(), noState.err.end(), '\n'), 4) << noState.err;
    EXPECT_FALSE(std::filesystem::exists(File("o.jpg")));

    const RunResult noFile = RunViewer(folder, {"-help", "-snapshot", "o.jpg"});
    EXPECT_EQ(noFile.status, 1);
}

TEST_F(ViewerProgram, HelpPrintsItsLinesAndDoesNotWait)
{
    const RunResult help = RunViewer(folder, {"-help"});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 25) << help.out;   // 22 lines, 3 with a line feed of their own
    EXPECT_TRUE(Contains(help.out, "\n-- Syntax:\nTrvLumn.exe <filename.pzf/.pzfx> <command line options>\n"));
    EXPECT_TRUE(Contains(help.out, "-associatePZFAndQuit : Associate with .pzf and .pzfx files and quit.\n"));
    EXPECT_TRUE(Contains(help.out, "                       [ep%f %f %f] - Eye point\n"));
    EXPECT_TRUE(Contains(help.out, "                       [w%d] [h%d] - Snapshot image size\n"));
    EXPECT_FALSE(Contains(help.out, "software"));
    EXPECT_FALSE(Contains(help.out, "Press"));
}

TEST_F(ViewerProgram, AWindowWithoutDisplayEndsWithItsReason)
{
    const RunResult run = RunViewer(folder, {});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "no display")) << run.err;
    // Associating alone goes on to the window: the same end, before anything is written.
    EXPECT_EQ(RunViewer(folder, {"-associatePZF"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(File("data/applications/BrkTrvLumn.viewer.8.desktop")));
}

TEST_F(ViewerProgram, AssociateAndQuitNeedsNoDisplay)
{
    const RunResult run = RunViewer(folder, {"-associatePZFAndQuit"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(std::filesystem::exists(File("data/applications/BrkTrvLumn.viewer.8.desktop")));
}

TEST_F(ViewerProgram, UntrustedFilesEndTheSnapshotWithTheirReason)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const std::string grid = ReadText(File("grid.pzf"));
    WriteFile("cut.pzf", grid.substr(0, grid.size() / 2));
    WriteFile("lumen.pzf", LumenBytes().Header(3).bytes);
    PzfxFixture locked;
    locked.password = "secret";
    locked.cases[0].properties = true;
    ASSERT_TRUE(WritePzfx(File("locked.pzfx"), locked));
    PzfxFixture altered;
    altered.signature = 2;
    altered.cases[0].properties = true;
    ASSERT_TRUE(WritePzfx(File("altered.pzfx"), altered));
    PzfxFixture empty;
    empty.cases.clear();
    ASSERT_TRUE(WritePzfx(File("empty.pzfx"), empty));

    struct Case
    {
        const char* what;
        std::string model;
        std::string output;
    };
    const Case cases[] = {
        {"truncated PZF", "cut.pzf", "out.jpg"},
        {"Lumen header of a later version", "lumen.pzf", "out.jpg"},
        {"encrypted PZFx, nobody to give the password", "locked.pzfx", "out.jpg"},
        {"altered signed PZFx", "altered.pzfx", "out.jpg"},
        {"PZFx without cases", "empty.pzfx", "out.jpg"},
        {"output folder that does not exist", "grid.pzf", "missing/out.jpg"},
        {"output folder that is a file (so that it holds under root too)", "grid.pzf", "plain/out.jpg"},
    };
    WriteFile("plain", "a file");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile("out.jpg", "old picture");
        const RunResult run = Snapshot({c.output, "w64", "h48"}, c.model);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(ReadText(File("out.jpg")), "old picture");
        EXPECT_FALSE(std::filesystem::exists(File("missing")));
    }
}

} // namespace
