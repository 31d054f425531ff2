// The viewer program run as a user runs it, with no display: the command-line snapshot and its
// sub-options checked by the picture written, the help, the failures with their reasons, and
// damaged or unreadable files, none of which may wait for an answer or write an image.
#include "tests/support/Fixtures.h"
#include "tests/viewer/application_support.h"
#include "tests/viewer/case_fixtures.h"
#include "tests/viewer/lumen_bytes.h"

#include "tests/support/LeavingReader.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/zip_end_records.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <tuple>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace
{

using RunResult = ProgramRunResult;

std::string ReadText(const std::string& path) { return ReadWholeFile(path); }

// Runs the program in the folder with standard input closed and no display at all; settings and
// association files of these runs stay in the folder.
RunResult RunViewer(const std::string& folder, std::vector<std::string> arguments,
                    const std::vector<std::string>& moreVariables = {}, int fileSizeLimitBlocks = 0)
{
    arguments.insert(arguments.begin(), YARROVIEWER_PROGRAM);
    ProgramRunOptions options;
    options.closeInput = true;
    // A private runtime folder too, as a session has one: the toolkit's remark about a missing
    // one would mix with what the program says.
    ::mkdir((folder + "/runtime").c_str(), 0700);
    options.dropVariables = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="};
    options.addVariables = {"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config",
                            "XDG_DATA_HOME=" + folder + "/data", "XDG_RUNTIME_DIR=" + folder + "/runtime"};
    options.addVariables.insert(options.addVariables.end(), moreVariables.begin(), moreVariables.end());
    options.fileSizeLimitBlocks = fileSizeLimitBlocks;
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

    // A password-protected archive (locked.pzfx) and one whose signature no longer matches
    // (altered.pzfx), each with one case: files whose open asks a question nobody answers in batch.
    bool WriteLockedAndAlteredArchives() const
    {
        PzfxFixture locked;
        locked.password = "secret";
        locked.cases[0].properties = true;
        PzfxFixture altered;
        altered.signature = 2;
        altered.cases[0].properties = true;
        return WritePzfx(File("locked.pzfx"), locked) && WritePzfx(File("altered.pzfx"), altered);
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
        FixturesDir() + "/viewer/snapshot_grid.png";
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

    // After "0x" a colour is a number 0xRRGGBB of up to six digits: tc0xFF is blue text, bc0xFFFF00
    // a yellow background.
    ASSERT_EQ(Snapshot({"blue.png", "w320", "h200", "tc0xFF", "bc0xFFFF00"}).status, 0);
    const QImage blue = Picture("blue.png");
    ASSERT_EQ(blue.size(), QSize(320, 200));
    const QColor corner = blue.pixelColor(2, blue.height() - 3);
    EXPECT_TRUE(corner.red() > 200 && corner.green() > 200 && corner.blue() < 60) << corner.name().toStdString();
    int blueText = 0;
    for (int y = 0; y < blue.height() / 4; ++y)
        for (int x = 0; x < blue.width(); ++x)
        {
            const QColor c = blue.pixelColor(x, y);
            blueText += c.blue() > 150 && c.red() < 90 && c.green() < 90;
        }
    EXPECT_GT(blueText, 20) << "the title in blue at the top";
}

// An eye a thousand model sizes away with a zoom of 250 shows the model as an eye ten sizes
// away along the same line with a zoom of 2.5 does (the same size on screen): the depth
// buffer keeps its precision, with no patches of the faces behind showing through.
TEST_F(ViewerProgram, AFarEyeWithALargeZoomDrawsTheModelAsANearOne)
{
    // The unit cube of 4 x 4 x 4 hexahedra, exported by Yarro in its fringes.
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "cube.pzf"}).status, 0);
    WriteFile("export.jnl",
              "open pzf cube.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
              "result select Nodes SCALARS stress\ndisplayinfo infobox off\nexportpzfx cube.pzfx\n");
    const ProgramRunResult exported =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=export.jnl", "-forced-exit"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const RunResult farRun =
        Snapshot({"far.ppm", "w400", "h300", "ep1000 1000 1000", "rp0.5 0.5 0.5", "up0 0 1", "z250"}, "cube.pzfx");
    ASSERT_EQ(farRun.status, 0) << farRun.err;
    ASSERT_EQ(
        Snapshot({"near.ppm", "w400", "h300", "ep10.5 10.5 10.5", "rp0.5 0.5 0.5", "up0 0 1", "z2.5"}, "cube.pzfx")
            .status,
        0);
    const QImage far = Picture("far.ppm"), near = Picture("near.ppm");
    ASSERT_EQ(far.size(), QSize(400, 300));
    ASSERT_EQ(near.size(), far.size());
    // Strongly coloured pixels (the model's fringes) right of the legend, and those of them
    // whose colour is far from the other picture's there.
    int coloured = 0, different = 0;
    const auto strong = [](const QColor& c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
    };
    for (int y = 0; y < far.height(); ++y)
        for (int x = 100; x < far.width(); ++x)
        {
            const QColor a = far.pixelColor(x, y), b = near.pixelColor(x, y);
            if (!strong(a) && !strong(b))
                continue;
            ++coloured;
            different +=
                std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 150;
        }
    ASSERT_GT(coloured, 2000) << "the model is in the pictures";
    EXPECT_LT(different, coloured / 20) << "of " << coloured << " coloured pixels";
}

TEST_F(ViewerProgram, SnapshotWritesTheTypeItsNameSaysThroughTheSafeWrite)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    // PNG by its extension, with a colour given as the usage writes it (no "0x").
    ASSERT_EQ(Snapshot({"out.png", "w64", "h48", "bcFFFFFF", "tc000000"}).status, 0);
    EXPECT_EQ(ReadText(File("out.png")).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const QImage white = Picture("out.png");
    ASSERT_EQ(white.size(), QSize(64, 48));
    EXPECT_EQ(white.pixelColor(1, white.height() - 2), QColor(Qt::white));

    // A link is followed and stays; a private file stays private.
    WriteFile("target.png", "old");
    std::filesystem::create_symlink("target.png", File("link.png"));
    std::filesystem::permissions(File("target.png"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(Snapshot({"link.png", "w32", "h24"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.png")));
    EXPECT_EQ(ReadText(File("target.png")).substr(1, 3), "PNG");
    EXPECT_EQ(std::filesystem::status(File("target.png")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A device node keeps being one: a full device refuses the bytes, and the run says so.
    if (::mknod(File("full.png").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0)
    {
        const RunResult full = Snapshot({"full.png", "w32", "h24"});
        EXPECT_EQ(full.status, 1);
        EXPECT_TRUE(std::filesystem::is_character_file(File("full.png")));
    }
}

TEST_F(ViewerProgram, ASettingsFileThatIsNoRegularFileIsRefusedNotWaitedOn)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    std::filesystem::create_directories(File("config/Hesko"));
    ASSERT_EQ(::mkfifo(File("config/Hesko/YarroViewer.conf").c_str(), 0600), 0);
    // Bounded, so that a program that waits on the FIFO fails the test instead of stopping it.
    ProgramRunOptions options;
    options.closeInput = true;
    ::mkdir((folder + "/runtime").c_str(), 0700);
    options.dropVariables = {"HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR="};
    options.addVariables = {"HOME=" + folder, "XDG_CONFIG_HOME=" + folder + "/config", "XDG_DATA_HOME=" + folder + "/data",
                            "XDG_RUNTIME_DIR=" + folder + "/runtime"};
    const RunResult run = RunProgramInFolder(
        folder, {"/usr/bin/timeout", "60", YARROVIEWER_PROGRAM, "grid.pzf", "-snapshot", "o.jpg", "w32", "h24"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "is not a regular file")) << run.err;
    EXPECT_TRUE(std::filesystem::is_fifo(File("config/Hesko/YarroViewer.conf")));
    EXPECT_FALSE(Picture("o.jpg").isNull());
}

// A snapshot changes nothing of the user's: no settings file is made, and one that exists keeps
// its bytes (window place, recent files and preferences of the user's own sessions).
TEST_F(ViewerProgram, ASnapshotLeavesTheUsersSettingsAsTheyWere)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const std::string settings = File("config/Hesko/YarroViewer.conf");
    ASSERT_EQ(Snapshot({"first.jpg", "w32", "h24"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(settings));

    std::filesystem::create_directories(File("config/Hesko"));
    const std::string own = "[9.0]\nRecentFiles\\0=/home/user/own.pzf\ntoolbarIconSize=24\n";
    WriteFile("config/Hesko/YarroViewer.conf", own);
    ASSERT_EQ(Snapshot({"second.jpg", "w32", "h24"}).status, 0);
    EXPECT_FALSE(Picture("second.jpg").isNull());
    EXPECT_EQ(ReadText(settings), own);
}

TEST_F(ViewerProgram, SnapshotFailuresNameTheirReason)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const RunResult noCase = Snapshot({"o.jpg", "c7"});
    EXPECT_EQ(noCase.status, 1);
    EXPECT_TRUE(Contains(noCase.err, "No case with ID 7 available.")) << noCase.err;

    const RunResult noState = Snapshot({"o.jpg", "s99"});
    EXPECT_EQ(noState.status, 1);
    EXPECT_EQ(noState.err, "No state 99 available: the case has 2 states.\n");
    // The count and its noun agree.
    ASSERT_TRUE(WriteTwoCubes(File("cubes.pzfx")));
    const RunResult oneState = Snapshot({"o.jpg", "s2"}, "cubes.pzfx");
    EXPECT_EQ(oneState.status, 1);
    EXPECT_EQ(oneState.err, "No state 2 available: the case has 1 state.\n");
    EXPECT_FALSE(std::filesystem::exists(File("o.jpg")));
    // A leading zero is decimal: "010" is ten, not eight.
    EXPECT_TRUE(Contains(Snapshot({"o.jpg", "c010"}).err, "No case with ID 10 available."));
    EXPECT_TRUE(Contains(Snapshot({"o.jpg", "s010"}).err, "No state 10 available: the case has "));

    const RunResult noFile = RunViewer(folder, {"-help", "-snapshot", "o.jpg"});
    EXPECT_EQ(noFile.status, 1);

    // Each reason once, without the program's inner function and source names.
    for (const RunResult& run : {noCase, noState})
    {
        EXPECT_FALSE(Contains(run.err, "Function name")) << run.err;
        EXPECT_FALSE(Contains(run.err, "LVSnapshotInfo")) << run.err;
    }
    EXPECT_EQ(noCase.err, "No case with ID 7 available.\n");
}

// Icons and cursors hold at most 256 x 256 pixels: a larger snapshot is refused with that
// reason, and nothing is written; one that fits is written at its size, a ".cur" file as a
// cursor (header type 2) and a ".ico" file as an icon (type 1).
TEST_F(ViewerProgram, IconAndCursorSnapshotsKeepTheirSizeOrAreRefused)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    for (const std::string type : {"ico", "cur"})
    {
        SCOPED_TRACE(type);
        const RunResult large = Snapshot({"large." + type, "w700", "h450"});
        EXPECT_EQ(large.status, 1);
        EXPECT_TRUE(Contains(large.err, "holds pictures of at most 256 x 256 pixels, not 700 x 450")) << large.err;
        EXPECT_FALSE(std::filesystem::exists(File("large." + type)));

        const RunResult fits = Snapshot({"small." + type, "w200", "h100"});
        ASSERT_EQ(fits.status, 0) << fits.err;
        const std::string bytes = ReadWholeFile(File("small." + type));
        ASSERT_GE(bytes.size(), 22u);
        EXPECT_EQ(int(bytes[2]), type == "cur" ? 2 : 1) << "the header's type";
        EXPECT_EQ(int(bytes[4]), 1) << "one picture";
        EXPECT_EQ(int(uint8_t(bytes[6])), 200);
        EXPECT_EQ(int(uint8_t(bytes[7])), 100);
        if (type == "cur")
        {
            EXPECT_EQ(bytes.substr(10, 4), std::string(4, '\0')) << "the hot spot at (0, 0)";
        }
    }
}

// A snapshot onto a full disk or into a read-only folder: the old picture stays whole and alone,
// and the run says the file and then the system's reason, for the toolkit's formats and the
// library's own (BMP).
TEST_F(ViewerProgram, ARefusedSnapshotSaysWhy)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    SmallFileSystem out(File("out"));
    if (!out.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    for (const char* name : {"s.png", "s.bmp"})
        out.Place(name, std::string("the old ") + name);
    auto expectRefused = [&](const std::string& reason) {
        for (const std::string name : {"s.png", "s.bmp"})
        {
            SCOPED_TRACE(name);
            const RunResult run = Snapshot({"out/" + name, "w64", "h48"});
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(Contains(run.err, "Error saving image to file out/" + name + ": " + reason + "'")) << run.err;
            EXPECT_EQ(ReadText(out.File(name)), "the old " + name);
        }
    };
    ASSERT_TRUE(out.FillUp());
    expectRefused("No space left on device");
    EXPECT_EQ(out.Names(), (std::vector<std::string>{"filler", "s.bmp", "s.png"}));
    ASSERT_TRUE(out.MakeReadOnly());
    expectRefused("Read-only file system");
}

// Past the file-size limit and into a pipe whose reader has gone, the snapshot is refused as
// any other write is: no signal ends the program, the run says the file and the reason, and
// nothing is left beside the file.
TEST_F(ViewerProgram, ASnapshotPastTheFileSizeLimitOrIntoAPipeWithoutReaderSaysWhy)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    auto namesStartingWith = [&](const std::string& stem) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(stem, 0) == 0)
                names.push_back(entry.path().filename().string());
        return names;
    };
    const RunResult limited = RunViewer(folder, {"grid.pzf", "-snapshot", "s.bmp", "w1024", "h768"}, {}, 20);
    EXPECT_EQ(limited.status, 1) << limited.err;
    EXPECT_TRUE(Contains(limited.err, "Error saving image to file s.bmp: File too large'")) << limited.err;
    EXPECT_EQ(namesStartingWith("s.bmp"), std::vector<std::string>{});

    // A bitmap of 2.3 MB: far more than the pipe holds once its reader has gone.
    const LeavingReader reader(File("p.bmp"), 100);
    ASSERT_TRUE(reader.Made());
    const RunResult piped = Snapshot({"p.bmp", "w1024", "h768"});
    EXPECT_EQ(piped.status, 1) << piped.err;
    EXPECT_TRUE(Contains(piped.err, "Error saving image to file p.bmp: Broken pipe'")) << piped.err;
}

TEST_F(ViewerProgram, HelpPrintsItsLinesAndDoesNotWait)
{
    // Asked-for help is a success, in the spellings other programs take too, with no display.
    for (const char* option : {"--help", "-h"})
    {
        const RunResult other = RunViewer(folder, {option});
        EXPECT_EQ(other.status, 0) << option << other.err;
        EXPECT_TRUE(Contains(other.out, "-- Command line options:")) << option;
    }
    const RunResult help = RunViewer(folder, {"-help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 26) << help.out;   // 23 lines, 3 with a line feed of their own
    // The program by its own file name.
    EXPECT_TRUE(Contains(help.out, "\n-- Syntax:\nyarroviewer <filename.pzf/.pzfx> <command line options>\n"))
        << help.out;
    EXPECT_TRUE(Contains(help.out, "-associatePZFAndQuit : Associate with .pzf and .pzfx files and quit.\n"));
    EXPECT_TRUE(Contains(help.out, "                       [ep%f %f %f] - Eye point\n"));
    EXPECT_TRUE(Contains(help.out, "                       [w%d] [h%d] - Snapshot image size\n"));
    EXPECT_FALSE(Contains(help.out, "software"));
    EXPECT_FALSE(Contains(help.out, "Press"));
}

// Help and a refused command line answer before the graphics driver is started: the driver's own
// log (Mesa's EGL says each step when asked to) stays silent, as it does not for a snapshot.
TEST_F(ViewerProgram, HelpAndARefusedCommandLineStartNoGraphicsDriver)
{
    const std::vector<std::string> driverLog = {"EGL_LOG_LEVEL=debug"};
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const RunResult snapshot = RunViewer(folder, {"grid.pzf", "-snapshot", "o.png", "w64", "h64"}, driverLog);
    ASSERT_EQ(snapshot.status, 0) << snapshot.err;
    ASSERT_TRUE(Contains(snapshot.err, "libEGL")) << "the driver's log is not there to tell: " << snapshot.err;
    const struct
    {
        std::vector<std::string> arguments;
        int status;
    } quickRuns[] = {{{"-help"}, 0}, {{"-h"}, 0}, {{"-bogus"}, 1}, {{"grid.pzf", "-threads=0"}, 1}};
    for (const auto& run : quickRuns)
    {
        const RunResult result = RunViewer(folder, run.arguments, driverLog);
        EXPECT_EQ(result.status, run.status) << run.arguments[0] << result.err;
        EXPECT_TRUE(Contains(result.out + result.err, "-- Command line options:")) << run.arguments[0];
        EXPECT_FALSE(Contains(result.err, "libEGL")) << run.arguments[0] << result.err;
    }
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
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(File("data/applications/BrkTrvLumn.viewer.8.desktop")));
    EXPECT_TRUE(Contains(ReadText(File("config/mimeapps.list")), "application/x-pzfx=BrkTrvLumn.viewer.8.desktop;"));

    // A data folder that cannot be made (a plain file in its place) fails, and says so.
    std::filesystem::remove_all(File("data"));
    WriteFile("data", "not a folder");
    const RunResult failed = RunViewer(folder, {"-associatePZFAndQuit"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(Contains(failed.err, "Could not associate")) << failed.err;
}

// The association replaces the user's list of default programs: it keeps the permissions the
// user gave it (here private); the files it makes anew get the usual ones.
TEST_F(ViewerProgram, AssociationKeepsThePermissionsOfTheListItReplaces)
{
    std::filesystem::create_directories(File("config"));
    WriteFile("config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n");
    ASSERT_EQ(::chmod(File("config/mimeapps.list").c_str(), 0600), 0);
    const RunResult run = RunViewer(folder, {"-associatePZFAndQuit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string list = ReadText(File("config/mimeapps.list"));
    EXPECT_TRUE(Contains(list, "text/plain=editor.desktop;")) << list;
    EXPECT_TRUE(Contains(list, "application/x-pzfx=BrkTrvLumn.viewer.8.desktop;")) << list;
    struct stat status{};
    ASSERT_EQ(::stat(File("config/mimeapps.list").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(File("data/applications/BrkTrvLumn.viewer.8.desktop").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST_F(ViewerProgram, AWrongCommandLineIsRefusedWithItsReasonAndTheUsage)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const struct
    {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"grid.pzf", "-snapshot", "o.jpg", "w-5", "h200"},
         "The snapshot width must be a whole number from 1 to 16384: 'w-5'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "w320", "h0"},
         "The snapshot height must be a whole number from 1 to 16384: 'h0'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "bc1FFFFFF"},
         "A colour is a hexadecimal number of at most six digits, as bc0x00FF00, or six digits "
         "RRGGBB, as bcFFFFFF: 'bc1FFFFFF'."},
        // Without "0x" fewer than six digits are refused, not read as a darker colour (FFF would be
        // 000FFF).
        {{"grid.pzf", "-snapshot", "o.jpg", "tcFFF"},
         "A colour is a hexadecimal number of at most six digits, as tc0x00FF00, or six digits "
         "RRGGBB, as tcFFFFFF: 'tcFFF'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "tcF"},
         "A colour is a hexadecimal number of at most six digits, as tc0x00FF00, or six digits "
         "RRGGBB, as tcFFFFFF: 'tcF'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "bc12345"},
         "A colour is a hexadecimal number of at most six digits, as bc0x00FF00, or six digits "
         "RRGGBB, as bcFFFFFF: 'bc12345'."},
        // As a number after "0x" a colour has at most six digits.
        {{"grid.pzf", "-snapshot", "o.jpg", "tc0x1FFFFFF"},
         "A colour is a hexadecimal number of at most six digits, as tc0x00FF00, or six digits "
         "RRGGBB, as tcFFFFFF: 'tc0x1FFFFFF'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "s0"}, "States are counted from 1: 's0'."},
        // Numbers beyond int are refused, not wrapped (4294967297 would be 1); decimal only.
        {{"grid.pzf", "-snapshot", "o.jpg", "w4294967297"},
         "The snapshot width must be a whole number from 1 to 16384: 'w4294967297'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "h4294967344"},
         "The snapshot height must be a whole number from 1 to 16384: 'h4294967344'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "w99999999999999999999999"},
         "The snapshot width must be a whole number from 1 to 16384: 'w99999999999999999999999'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "s4294967297"},
         "A state is a whole number from 1 to 2147483647: 's4294967297'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "c4294967296"},
         "A case ID is a whole number from 0 to 2147483647: 'c4294967296'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "c-5"}, "A case ID is a whole number from 0 to 2147483647: 'c-5'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "s0x10"},
         "'s0x10' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "z0"}, "The zoom factor must be a number above 0: 'z0'."},
        {{"grid.pzf", "-snapshto", "o.jpg"}, "Unknown option '-snapshto'."},
        {{"grid.pzf", "-snapshot"}, "The option '-snapshot' needs the image file name after it."},
        {{"grid.pzf", "-threads=0", "-snapshot", "o.jpg"},
         "The option '-threads' needs a whole number of 1 or more, as -threads=4: '-threads=0'."},
        // A file after an option, or a second file, would not be opened.
        {{"-software", "grid.pzf", "-snapshot", "o.jpg"},
         "'grid.pzf' is not opened: the one PZF or PZFx file comes first, before the options."},
        {{"grid.pzf", "other.pzf"},
         "'other.pzf' is not opened: the one PZF or PZFx file comes first, before the options."},
        // Once the image file is named, what is no sub-option would be dropped without a word.
        {{"grid.pzf", "-snapshot", "o.jpg", "bcWHITE"},
         "A colour is a hexadecimal number of at most six digits, as bc0x00FF00, or six digits "
         "RRGGBB, as bcFFFFFF: 'bcWHITE'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "other.jpg"},
         "'other.jpg' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "ep1", "2", "3"},
         "'ep1' is no snapshot option, and the image file is already 'o.jpg'. A point's three numbers are one "
         "argument, in quotes, as \"ep0 0 10\"."},
        // A sub-option is the whole word its pattern reads: a number with text after it is none.
        {{"grid.pzf", "-snapshot", "o.jpg", "c1.5"},
         "'c1.5' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "s2x"},
         "'s2x' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "w200abc"},
         "'w200abc' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "h3px"},
         "'h3px' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "z1,5"},
         "'z1,5' is no snapshot option, and the image file is already 'o.jpg'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "rp1 2 3x"},
         "'rp1 2 3x' is no snapshot option, and the image file is already 'o.jpg'. A point's three numbers are one "
         "argument, in quotes, as \"rp0 0 10\"."},
        {{"grid.pzf", "-snapshot", "o.jpg", "tc0xFF0000x"},
         "A colour is a hexadecimal number of at most six digits, as tc0x00FF00, or six digits "
         "RRGGBB, as tcFFFFFF: 'tc0xFF0000x'."},
        {{"grid.pzf", "-snapshot", "o.jpg", "epinf 0 0"}, "A point's three numbers must be finite: 'epinf 0 0'."},
        // The word after -snapshot is the picture's name: none there is refused, not saved as ".jpg".
        {{"grid.pzf", "-snapshot", "", "w64"},
         "The snapshot's image file name is empty: the option '-snapshot' needs it after it."},
        {{"grid.pzf", "-snapshot", "  ", "w64"},
         "The snapshot's image file name is empty: the option '-snapshot' needs it after it."},
        {{"grid.pzf", "-snapshot", "pictures/", "w64"},
         "The snapshot's image file name 'pictures/' names a folder, not a file."},
        {{"grid.pzf", "-snapshot", "-software", "o.jpg"},
         "The option '-snapshot' needs the image file name after it, not the option '-software'."},
    };
    for (const auto& c : cases)
    {
        const RunResult run = RunViewer(folder, c.arguments);
        EXPECT_EQ(run.status, 1) << c.reason;
        // One line with the reason, then the usage; nothing written.
        EXPECT_EQ(run.err.rfind(std::string("yarroviewer: ") + c.reason + "\n", 0), 0u) << run.err;
        EXPECT_TRUE(Contains(run.err, "-- Command line options:")) << c.reason;
        EXPECT_FALSE(std::filesystem::exists(File("o.jpg"))) << c.reason;
        EXPECT_FALSE(std::filesystem::exists(File(".jpg"))) << c.reason;
    }
}

// The word after -snapshot names the picture whatever it looks like: a name in the shape of
// each sub-option is written under that name, and no hidden ".jpg" stands in for it.
TEST_F(ViewerProgram, ASnapshotIsWrittenUnderItsNameWhateverItLooksLike)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const struct
    {
        const char* name;
        const char* written;
    } names[] = {
        {"s2.png", "s2.png"}, {"c1.png", "c1.png"}, {"h5.png", "h5.png"}, {"w7.png", "w7.png"},
        {"z5.png", "z5.png"}, {"tc0xFF0000.png", "tc0xFF0000.png"}, {"bcFFFFFF.bmp", "bcFFFFFF.bmp"},
        {"ep1 2 3.png", "ep1 2 3.png"}, {"c1", "c1.jpg"}, {"s2", "s2.jpg"}, {"z2", "z2.jpg"},
    };
    for (const auto& n : names)
    {
        SCOPED_TRACE(n.name);
        const RunResult run = Snapshot({n.name, "w64", "h48", "s2"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Picture(n.written).size(), QSize(64, 48));
        EXPECT_FALSE(std::filesystem::exists(File(".jpg")));
        std::filesystem::remove(File(n.written));
    }
}

// The model's pixels of a picture: the strongly coloured ones in the middle, where a camera
// looking at the model's centre puts it (the legend, the title and the information box lie at
// the edges), by hue sector (red, yellow, green, cyan, blue, magenta).
std::array<int, 6> ModelHues(const QImage& picture)
{
    std::array<int, 6> sectors{};
    for (int y = picture.height() * 3 / 10; y < picture.height() * 7 / 10; ++y)
        for (int x = picture.width() * 3 / 10; x < picture.width() * 7 / 10; ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90)
                ++sectors[size_t(((c.hsvHue() + 30) % 360) / 60)];
        }
    return sectors;
}

// A camera far from the model or near it, given on the command line or kept in the file, shows
// the model in its fringe colours: the clip distances follow the camera.
TEST_F(ViewerProgram, FarAndNearCamerasShowTheModel)
{
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "grid.pzf"}).status, 0);
    const std::string select = "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                               "result select Nodes SCALARS stress\n";
    // The unit cube exported as Yarro shows it, and once more seen from far off (zoomed in).
    WriteFile("export.jnl", select + "exportpzfx cube.pzfx\n"
                                     "eye setview 10 10 10 0.5 0.5 0.5 0 0 1 0.5 0.5 0.5 4\nexportpzfx far.pzfx\n");
    const RunResult exported =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=export.jnl", "-forced-exit"});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;

    const std::vector<std::string> lookingAtTheCentre = {"rp0.5 0.5 0.5", "up0 0 1"};
    const struct
    {
        const char* what;
        std::string model;
        std::vector<std::string> camera;
    } cameras[] = {
        {"far", "cube.pzfx", {"ep10 10 10"}},
        {"very far, zoomed in", "cube.pzfx", {"ep200 -150 100", "z30"}},
        {"near", "cube.pzfx", {"ep3 3 3"}},
        {"close by", "cube.pzfx", {"ep1.2 1.5 1.1"}},
        {"far, the file's own", "far.pzfx", {}},
    };
    for (const auto& c : cameras)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = {"shot.png", "w400", "h300"};
        options.insert(options.end(), c.camera.begin(), c.camera.end());
        if (!c.camera.empty())
            options.insert(options.end(), lookingAtTheCentre.begin(), lookingAtTheCentre.end());
        const RunResult run = Snapshot(options, c.model);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::array<int, 6> hues = ModelHues(Picture("shot.png"));
        const int enough = 400 * 300 / 2000;   // a cube a few dozen pixels across has that of each
        EXPECT_GE(std::count_if(hues.begin(), hues.end(), [enough](int n) { return n >= enough; }), 3)
            << hues[0] << " " << hues[1] << " " << hues[2] << " " << hues[3] << " " << hues[4] << " " << hues[5];
        if (const char* keep = std::getenv("HESKO_KEEP_PICTURES"); keep && *keep)
            Picture("shot.png").save(QString::fromStdString(std::string(keep) + "/camera-" + c.what + ".png"));
    }
}

// The legend's pixels of a picture, by hue sector as ModelHues counts them: the strip at the
// left edge where the legend stands.
std::array<int, 6> LegendHues(const QImage& picture)
{
    std::array<int, 6> sectors{};
    for (int y = picture.height() / 4; y < picture.height() * 9 / 10; ++y)
        for (int x = 0; x < picture.width() / 8; ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 90)
                ++sectors[size_t(((c.hsvHue() + 30) % 360) / 60)];
        }
    return sectors;
}

// A Lumen element group of no elements, or of an element type the viewer does not know, loads
// as a part without items: its results apply to nothing, and the picture shows the legend.
TEST_F(ViewerProgram, ALumenGroupOfNoElementsOrOfAnUnknownTypeLoadsAsAnEmptyPart)
{
    const std::string grid = ReadText(FixturesDir() + "/lumen/grid.pzf");
    // The first element group: its type word (9, hexahedra) at 516, its element count (8) at 520.
    ASSERT_EQ(grid.substr(516, 8), std::string("\x09\0\0\0\x08\0\0\0", 8));
    const struct
    {
        const char* what;
        size_t offset;
        char word;
    } cases[] = {{"no elements", 520, 0}, {"unknown element type", 516, 99}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = grid;
        bytes.replace(c.offset, 4, std::string(1, c.word) + std::string(3, '\0'));
        WriteFile("lumen.pzf", bytes);
        const RunResult run = Snapshot({"shot.png", "w320", "h240"}, "lumen.pzf");
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage picture = Picture("shot.png");
        ASSERT_EQ(picture.size(), QSize(320, 240));
        const std::array<int, 6> legend = LegendHues(picture);
        // The stress legend runs from blue through magenta to red, a bar some 20 pixels wide.
        EXPECT_GE(legend[0], 100) << "red";
        EXPECT_GE(legend[4], 100) << "blue";
    }
}

// A Lumen file's contour-level word asks for up to 2^31 - 1 lines: more than the 100 the viewer
// offers are drawn as 100, in the time and memory of 100, and fewer stay as they are.
TEST_F(ViewerProgram, AFileAskingForMillionsOfContourLevelsIsDrawnWithTheMostOffered)
{
    const std::string grid = ReadText(FixturesDir() + "/lumen/grid.pzf");
    // The settings struct begins at 2596; its contour-level word (8 in the fixture) at 976.
    constexpr size_t kContourLevels = 2596 + 976;
    ASSERT_EQ(grid.substr(kContourLevels, 4), std::string("\x08\0\0\0", 4));
    auto shot = [&](int32_t levels, const std::string& picture) {
        std::string bytes = grid;
        for (int k = 0; k < 4; ++k)
            bytes[kContourLevels + size_t(k)] = char((uint32_t(levels) >> (8 * k)) & 0xff);
        // One file name for all: the information box shows it.
        WriteFile("contours.pzf", bytes);
        const RunResult run = Snapshot({picture, "w320", "h240"}, "contours.pzf");
        EXPECT_EQ(run.status, 0) << run.err;
        return Picture(picture);
    };
    const QImage hundred = shot(100, "hundred.png");
    ASSERT_EQ(hundred.size(), QSize(320, 240));
    EXPECT_EQ(MeanDifference(shot(1073741823, "many.png"), hundred), 0.0);
    EXPECT_EQ(MeanDifference(shot(2147483647, "most.png"), hundred), 0.0);
    EXPECT_GT(MeanDifference(shot(8, "eight.png"), hundred), 1.0);
}

// A node that lies nowhere (infinite, not a number, beyond the undefined limit) is passed over
// when the view is fitted: the picture shows the rest of the model and the legend as the plain
// file's does. A file none of whose nodes lies anywhere is refused with its reason.
TEST_F(ViewerProgram, ANodeAtInfinityLeavesTheRestOfTheModelInThePicture)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const std::string grid = ReadText(File("grid.pzf"));
    // The 27 nodes of the grid as floats, the last one (1, 1, 1).
    auto floats = [](std::initializer_list<float> values) {
        std::string bytes;
        for (float v : values)
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return bytes;
    };
    const size_t before = grid.find(floats({0.5f, 1, 1, 1, 1, 1}));
    ASSERT_NE(before, std::string::npos);
    const size_t last = before + 12;
    const size_t first = last - 26 * 12;
    ASSERT_EQ(grid.substr(first, 24), floats({0, 0, 0, 0.5f, 0, 0}));
    auto shot = [&](const std::string& bytes) {
        WriteFile("nodes.pzf", bytes);
        return Snapshot({"shot.png", "w400", "h300"}, "nodes.pzf");
    };
    const RunResult plain = shot(grid);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The grid in its part colour, the legend's: the same hues where the model stands, in about
    // the same amounts (one corner element of eight goes with its node), and the same legend.
    const QImage plainPicture = Picture("shot.png");
    const std::array<int, 6> plainModel = ModelHues(plainPicture), plainLegend = LegendHues(plainPicture);
    ASSERT_GE(plainModel[0], 400 * 300 / 20) << "the grid in red";
    ASSERT_GE(plainLegend[0], 1000) << "the part legend's red bar";
    const float values[] = {INFINITY, -INFINITY, 3e38f, NAN};
    for (float value : values)
    {
        SCOPED_TRACE(value);
        std::string bytes = grid;
        bytes.replace(last, 4, floats({value}));
        const RunResult run = shot(bytes);
        ASSERT_EQ(run.status, 0) << run.err;
        const QImage picture = Picture("shot.png");
        const std::array<int, 6> model = ModelHues(picture);
        EXPECT_GE(model[0], plainModel[0] * 3 / 4) << model[0] << " of " << plainModel[0];
        EXPECT_EQ(model[0] + model[1] + model[2] + model[3] + model[4] + model[5], model[0]);
        EXPECT_EQ(LegendHues(picture), plainLegend);
    }
    std::string nowhere = grid;
    for (size_t at = first; at <= last; at += 4)
        nowhere.replace(at, 4, floats({INFINITY}));
    const RunResult refused = shot(nowhere);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err,
                         "No node of geometry 1 has usable coordinates: all are undefined, infinite or not a number"))
        << refused.err;
}

TEST_F(ViewerProgram, UntrustedFilesEndTheSnapshotWithTheirReason)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const std::string grid = ReadText(File("grid.pzf"));
    WriteFile("cut.pzf", grid.substr(0, grid.size() / 2));
    WriteFile("lumen.pzf", LumenBytes().Header(3).bytes);
    ASSERT_TRUE(WriteLockedAndAlteredArchives());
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
        // The reason once, without the library's function and source names.
        EXPECT_FALSE(Contains(run.err, "Function name")) << run.err;
        EXPECT_FALSE(Contains(run.err, ".cpp")) << run.err;
    }
}

// A PZFx whose comment holds thousands of copies of its end record opens and shows what the file
// without them shows; copies fitted to end the archive each are refused with the reason.
TEST_F(ViewerProgram, AnArchiveWithCopiesOfItsEndRecordInItsComment)
{
    PzfxFixture one;
    one.cases[0].properties = true;
    ASSERT_TRUE(WritePzfx(File("plain.pzfx"), one));
    const std::string plain = ReadText(File("plain.pzfx"));
    WriteFile("copies.pzfx", WithRepeatedEndRecord(plain, 2900, EndRecordCopies::kWithoutComment));
    WriteFile("fitted.pzfx", WithRepeatedEndRecord(plain, 2900, EndRecordCopies::kReachingTheEnd));
    ASSERT_GT(ReadText(File("copies.pzfx")).size(), plain.size());

    const RunResult reference = Snapshot({"plain.png", "w96", "h64"}, "plain.pzfx");
    ASSERT_EQ(reference.status, 0) << reference.err;
    const RunResult copies = Snapshot({"copies.png", "w96", "h64"}, "copies.pzfx");
    ASSERT_EQ(copies.status, 0) << copies.err;
    EXPECT_EQ(MeanDifference(Picture("copies.png"), Picture("plain.png")), 0.0);

    const RunResult fitted = Snapshot({"fitted.png", "w96", "h64"}, "fitted.pzfx");
    EXPECT_EQ(fitted.status, 1);
    EXPECT_TRUE(Contains(fitted.err, "the archive's comment holds 2900 copies of its end-of-directory record"))
        << fitted.err;
    EXPECT_FALSE(std::filesystem::exists(File("fitted.png")));
}

// A file the open refuses ends the run with the open's reason alone: not a second line about
// the cases it lacks; the steps with their places go to the trace file.
// An archive another zip tool encrypted with ZipCrypto, which no password opens here: the
// snapshot names the method and that only WinZip AES is read, asks for no password, writes no
// picture and ends with 1.
TEST_F(ViewerProgram, AZipCryptoArchiveIsToldNotAskedForAPassword)
{
    PzfxFixture one;
    one.cases[0].properties = true;
    ASSERT_TRUE(WritePzfx(File("plain.pzfx"), one));
    ASSERT_TRUE(RepackWith7z(File("plain.pzfx"), File("zipcrypto.pzfx"), "-mem=ZipCrypto -ppw"));
    const RunResult run = Snapshot({"out.jpg"}, "zipcrypto.pzfx");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "encrypted with ZipCrypto; only WinZip AES encryption is read")) << run.err;
    EXPECT_FALSE(Contains(run.err, "PZFx password")) << run.err;
    EXPECT_EQ(run.err.find("Error: "), run.err.rfind("Error: ")) << "told more than once: " << run.err;
    EXPECT_FALSE(std::filesystem::exists(File("out.jpg")));
}

namespace
{
// Sets the uncompressed size that the local and the central header of the entry declare.
bool DeclareSize(std::string& archive, const std::string& entry, uint32_t size)
{
    int changed = 0;
    for (const auto& [signature, nameAt, sizeAt] :
         {std::tuple{std::string("PK\3\4", 4), 30, 22}, std::tuple{std::string("PK\1\2", 4), 46, 24}})
        for (size_t at = archive.find(signature); at != std::string::npos; at = archive.find(signature, at + 4))
            if (archive.compare(at + size_t(nameAt), entry.size(), entry) == 0)
            {
                for (int i = 0; i < 4; ++i)
                    archive[at + size_t(sizeAt) + size_t(i)] = char(size >> (8 * i));
                ++changed;
            }
    return changed == 2;
}
}  // namespace

// An export of Yarro's damaged in one place each: the snapshot ends with exit 1 and a line that
// names what is missing or damaged, and a text entry inflating far beyond its use is refused
// before it is inflated.
TEST_F(ViewerProgram, ADamagedExportIsRefusedNamingWhatIsMissingOrDamaged)
{
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "2", "-s", "2", "grid.pzf"}).status, 0);
    WriteFile("export.jnl",
              "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
              "result select Nodes SCALARS stress\nexportpzfx good.pzfx\n");
    const ProgramRunResult exported =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=export.jnl", "-forced-exit"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_EQ(Snapshot({"good.jpg", "w64", "h48"}, "good.pzfx").status, 0);

    const auto repacked = [&](const std::string& name, const std::function<void(const std::string&)>& change) {
        const std::string tree = File(name + ".tree");
        EXPECT_EQ(std::system(("7z x -y -o'" + tree + "' '" + File("good.pzfx") + "' >/dev/null").c_str()), 0);
        change(tree);
        EXPECT_EQ(std::system(("cd '" + tree + "' && 7z a -tzip '" + File(name) + "' . >/dev/null").c_str()), 0);
        std::filesystem::remove_all(tree);
    };
    repacked("nonodes.pzfx", [](const std::string& tree) { std::filesystem::remove_all(tree + "/Database001/Nodes"); });
    repacked("bomb.pzfx", [](const std::string& tree) {
        std::string main = ReadWholeFile(tree + "/PZF.xml");
        main.replace(main.find("?>") + 2, 0,
                     "\n<!DOCTYPE PZF [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>");
        std::ofstream(tree + "/PZF.xml", std::ios::binary) << main;
    });
    repacked("description.pzfx", [](const std::string& tree) {
        std::ofstream(tree + "/Case001/Description.html", std::ios::binary)
            << "<html><body>" << std::string(size_t(20) << 20, 'x') << "</body></html>";
    });
    std::string shorter = ReadWholeFile(File("good.pzfx"));
    ASSERT_TRUE(DeclareSize(shorter, "Database001/Nodes/Nodes0001.xml", 4000));
    WriteFile("shorter.pzfx", shorter);

    const struct
    {
        const char* file;
        const char* told;
    } cases[] = {
        {"nonodes.pzfx", "Unable to read raw data from 'Database001\\Nodes\\Nodes0001.xml', file not found."},
        {"bomb.pzfx",
         "'PZF.xml' is refused: it declares a document type or entities, which no document of a PZFx "
         "file has"},
        {"description.pzfx", "'Case001\\Description.html' declares 20971546 bytes, more than the limit of 16777216"},
        {"shorter.pzfx",
         "'Database001\\Nodes\\Nodes0001.xml' is damaged: it holds fewer bytes than its header "
         "declares"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const RunResult run = Snapshot({"out.jpg", "w64", "h48"}, c.file);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.told)) << run.err;
        EXPECT_FALSE(Contains(run.err, "node index 0 is not 0 to -1")) << run.err;
        EXPECT_FALSE(Contains(run.err, "does not contain any databases")) << run.err;
        EXPECT_FALSE(std::filesystem::exists(File("out.jpg")));
    }
}

TEST_F(ViewerProgram, ARefusedFileIsToldOnceAndItsStepsGoToTheTrace)
{
    ASSERT_TRUE(WriteGrid(File("grid.pzf"), true));
    const std::string grid = ReadText(File("grid.pzf"));
    WriteFile("cut.pzf", grid.substr(0, grid.size() / 2));
    std::filesystem::create_directory(File("folder.pzfx"));
    WriteFile("empty.pzfx", "");
    ASSERT_TRUE(WritePzfx(File("bare.pzfx"), PzfxFixture()));   // a case without properties
    ASSERT_TRUE(WriteLockedAndAlteredArchives());
    std::vector<std::pair<std::string, std::string>> cases = {
        {"locked.pzfx", "PZFx password: "},
        {"altered.pzfx", "Digital Signature Check: "},
        {"cut.pzf", "Error: "},
        {"missing.pzfx", "Error: Unable to open file 'missing.pzfx'\nThe file does not exist.\n"},
        {"folder.pzfx", "Error: This is a folder, not a file.\n"},
        {"empty.pzfx", "Error: The file is empty.\n"},
        {"bare.pzfx", "Error: The PZFx case is not valid because it does not define properties."},
    };
    if (std::system("command -v 7z >/dev/null 2>&1") == 0)
    {
        // A case description that is no XML, as another zip tool put it back: the warning that
        // the case cannot be read is the reason.
        PzfxFixture one;
        one.cases[0].properties = true;
        ASSERT_TRUE(WritePzfx(File("good.pzfx"), one));
        ASSERT_EQ(std::system(("7z x -y -o" + File("tree") + " " + File("good.pzfx") + " >/dev/null").c_str()), 0);
        WriteFile("tree/Case001/Case.xml", "<Case garbage");
        ASSERT_EQ(std::system(("cd " + File("tree") + " && 7z a -tzip " + File("badcase.pzfx") + " . >/dev/null").c_str()),
                  0);
        cases.emplace_back("badcase.pzfx", "Error (warning): ");
    }
    for (const auto& [model, reason] : cases)
    {
        SCOPED_TRACE(model);
        const RunResult run = Snapshot({"out.jpg"}, model);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(reason, 0), 0u) << run.err;
        EXPECT_EQ(run.err.find("\nError: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("\nError (warning): "), std::string::npos) << run.err;
        EXPECT_FALSE(Contains(run.err, "No cases available.")) << run.err;
        EXPECT_FALSE(Contains(run.err, "No view to show")) << run.err;
        EXPECT_FALSE(Contains(run.err, "Function name")) << run.err;
    }
    const RunResult cut = Snapshot({"out.jpg"}, "cut.pzf");
    EXPECT_TRUE(Contains(ReadText(File("APItrace.txt")), "-Function name: ")) << cut.err;
}

} // namespace

// A values entry of a Yarro export of the 125-node grid written over to declare four million
// values (its small compressed entry inflates to 16 MB a state): the snapshot refuses the file
// with the block and the count against the model, before the entry is inflated; the export as
// written is taken.
TEST_F(ViewerProgram, AValuesCountTheModelCannotHoldIsRefused)
{
    ASSERT_EQ(RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "grid.pzf"}).status, 0);
    WriteFile("export.jnl",
              "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 \"1: Time 1 s\"\n"
              "result select Nodes SCALARS stress\nexportpzfx grid.pzfx\n");
    const ProgramRunResult exported =
        RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=export.jnl", "-forced-exit"});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
    ASSERT_EQ(Snapshot({"sound.png", "w64", "h48"}, "grid.pzfx").status, 0);

    const std::string xml = "Database001/ResultValues/ResultValues0001.xml";
    const std::string dat = "Database001/ResultValues/ResultValues0001.dat";
    const ProgramRunResult shown = RunProgramInFolder(folder, {"/usr/bin/unzip", "-p", File("grid.pzfx"), xml});
    ASSERT_NE(shown.out.find("NumItems=\"125\""), std::string::npos) << shown.out;
    std::filesystem::copy_file(File("grid.pzfx"), File("bomb.pzfx"));
    std::filesystem::create_directories(File("tree/Database001/ResultValues"));
    std::string declared = shown.out;
    declared.replace(declared.find("NumItems=\"125\""), 14, "NumItems=\"4194304\"");
    WriteFile("tree/" + xml, declared);
    WriteFile("tree/" + dat, std::string(size_t(4194304) * 4, '\0'));
    ASSERT_EQ(RunProgramInFolder(File("tree"), {"/usr/bin/zip", "-q", File("bomb.pzfx"), xml, dat}).status, 0);
    std::filesystem::remove_all(File("tree"));
    ASSERT_LT(std::filesystem::file_size(File("bomb.pzfx")), 200000u);

    const RunResult run = Snapshot({"bomb.png", "w64", "h48"}, "bomb.pzfx");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err,
                         "Result values block 1 ('ResultValues\\ResultValues0001.dat') declares 4194304 "
                         "values, more than the 125 items of the model it belongs to"))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(File("bomb.png")));
}
