// What the saved pictures of a batch run show: the program run from a terminal on a command file
// over the grid generator's model and a small interface results file of shells, each picture
// checked by its pixels (a picture that must change and does, colours inside the model).
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/QtPicture.h"
#include "tests/support/ShellResultsDatabase.h"
#include "tests/support/TempEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

class BatchPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = env.Root() + "/run";
        std::filesystem::create_directories(folder);
        const ProgramRunResult grid =
            RunProgramInFolder(folder, {PZFGRID_PROGRAM, "-n", "4", "-s", "2", "--displacement", "grid.pzf"});
        ASSERT_EQ(grid.status, 0) << grid.err;
        std::string error;
        ASSERT_TRUE(shell_database::Write(folder + "/shells.hin", &error)) << error;
    }
    // Runs the command lines as a command file and ends the program after them.
    ProgramRunResult Yarro(const std::string& commands)
    {
        std::ofstream(folder + "/commands.jnl", std::ios::binary) << commands;
        return RunProgramInFolder(folder, {YARRO_PROGRAM, "-command-file=commands.jnl", "-forced-exit"});
    }
    QImage Picture(const std::string& name) const
    {
        return QImage(QString::fromStdString(folder + "/" + name)).convertToFormat(QImage::Format_RGB888);
    }

    TempEnvironment env;
    std::string folder;
};

// Pixels that differ between two pictures of one size.
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// One frame of an animated GIF as it shows laid on a white page, decoded by the system's own GIF
// tools rather than by the program's code: gifsicle takes the frame out, giftopnm gives its
// colours and the mask of its transparent pixels, which show the page.
QImage GifFrameOnWhite(const std::string& folder, const std::string& gif, int frame)
{
    const std::string single = "frame" + std::to_string(frame) + ".gif";
    const ProgramRunResult taken = RunProgramInFolder(
        folder, {"/usr/bin/gifsicle", "--unoptimize", "--output", single, gif, "#" + std::to_string(frame)});
    if (taken.status != 0)
        return QImage();
    const ProgramRunResult decoded = RunProgramInFolder(folder, {"/usr/bin/giftopnm", "-alphaout=mask.pbm", single});
    if (decoded.status != 0)
        return QImage();
    QImage colours;
    colours.loadFromData(reinterpret_cast<const uchar*>(decoded.out.data()), int(decoded.out.size()), "PPM");
    // The mask as a plain bitmap: "P4", width, height, then rows of bits, 1 where transparent.
    const std::string mask = ReadWholeFile(folder + "/mask.pbm");
    std::istringstream head(mask);
    std::string magic;
    int width = 0, height = 0;
    head >> magic >> width >> height;
    const size_t bits = size_t(head.tellg()) + 1;
    const int rowBytes = (width + 7) / 8;
    if (colours.isNull() || magic != "P4" || width != colours.width() || height != colours.height() ||
        mask.size() < bits + size_t(rowBytes) * size_t(height))
        return QImage();
    QImage onWhite = colours.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((static_cast<unsigned char>(mask[bits + size_t(y * rowBytes + x / 8)]) >> (7 - x % 8)) & 1)
                onWhite.setPixelColor(x, y, Qt::white);
    return onWhite;
}

// The centre of the model's pixels: the grid's single part is drawn red, the only red in a
// picture without legend, information box and navigation cube. (-1, -1) without such pixels.
QPointF ModelCentre(const QImage& picture)
{
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column)
        {
            const QColor c = picture.pixelColor(column, row);
            if (c.red() > 100 && c.green() < 60 && c.blue() < 60)
                x += column, y += row, ++count;
        }
    return count > 0 ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

// The box round the model's pixels (red as for ModelCentre); empty without such pixels.
QRect ModelExtent(const QImage& picture)
{
    QRect extent;
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column)
        {
            const QColor c = picture.pixelColor(column, row);
            if (c.red() > 100 && c.green() < 60 && c.blue() < 60)
                extent = extent.united(QRect(column, row, 1, 1));
        }
    return extent;
}

// The grid alone, seen obliquely and smaller than the view, so that it can move without leaving it.
constexpr const char* kGridAlone = "open pzf grid.pzf\nmodel select grid\ndisplayinfo infobox off\n"
                                   "displayinfo superelementlegend off\ndisplayinfo navigationcube off\n"
                                   "eye isometric + + +\neye frame\neye zoomout 2\n";

}  // namespace

TEST_F(BatchPictures, DeformedModelIsDrawnDeformed)
{
    // The shells' nodes move along x by a hundredth of their number: scaled by 10 the plate
    // stretches visibly. No result is chosen first: the model's first case is the one shown.
    const ProgramRunResult run = Yarro("open hin shells.hin\nmodel select SEL31.IND1\ndisplayinfo datetime off\n"
                                       "plot BMP flat.bmp 320 240\n"
                                       "model deformed\nmodel scaledeformations 10\nplot BMP bent.bmp 320 240\n"
                                       "model undeformed\nplot BMP back.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("Deformed model"), std::string::npos);
    const QImage flat = Picture("flat.bmp"), bent = Picture("bent.bmp"), back = Picture("back.bmp");
    ASSERT_FALSE(flat.isNull());
    EXPECT_GT(DifferentPixels(flat, bent), 2000);
    EXPECT_EQ(DifferentPixels(flat, back), 0);
}

TEST_F(BatchPictures, PansMoveTheModelByTheirPixels)
{
    // Pictures of the view's own size: a pan of p pixels moves the model's middle by about p.
    const struct
    {
        const char* command;
        double dx, dy;   // from the picture before; for "eye panto" from the picture's centre
        bool fromCentre;
    } pans[] = {
        {"eye panleft 100", -100, 0, false},
        {"eye panright 160", 160, 0, false},
        {"eye pandown 80", 0, 80, false},
        {"eye panup 50", 0, -50, false},
        {"eye panto 120 -60", 120, -60, true},
    };
    std::string commands = std::string(kGridAlone) + "plot BMP pan0.bmp\n";
    for (size_t i = 0; i < std::size(pans); ++i)
        commands += std::string(pans[i].command) + "\nplot BMP pan" + std::to_string(i + 1) + ".bmp\n";
    const ProgramRunResult run = Yarro(commands);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    QPointF before = ModelCentre(Picture("pan0.bmp"));
    ASSERT_GE(before.x(), 0);
    const QSize size = Picture("pan0.bmp").size();
    for (size_t i = 0; i < std::size(pans); ++i)
    {
        const QPointF after = ModelCentre(Picture("pan" + std::to_string(i + 1) + ".bmp"));
        const QPointF from = pans[i].fromCentre ? QPointF(size.width() / 2.0, size.height() / 2.0) : before;
        // Perspective: the model's faces lie nearer and farther than the point that follows exactly.
        EXPECT_NEAR(after.x() - from.x(), pans[i].dx, 12 + 0.2 * std::abs(pans[i].dx)) << pans[i].command;
        EXPECT_NEAR(after.y() - from.y(), pans[i].dy, 12 + 0.2 * std::abs(pans[i].dy)) << pans[i].command;
        before = after;
    }
}

namespace
{

// How many of six hue sextants show in strongly coloured pixels (more than 20 pixels each): a
// fringe shows several, a grey or single-coloured model at most one or two.
int FringeHues(const QImage& picture)
{
    int counts[6] = {};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            if (c.hsvSaturation() > 200 && c.value() > 100)
                ++counts[std::min(5, ((c.hsvHue() + 30) % 360) / 60)];
        }
    return int(std::count_if(std::begin(counts), std::end(counts), [](int n) { return n > 20; }));
}

}  // namespace

TEST_F(BatchPictures, CombinationIsDrawnWhereItHasValuesAndRefusedElsewhere)
{
    // A combination of the shells' case with itself, made for "Elements": there it shows a
    // fringe; at "Element average", which it does not hold, the selection fails instead of
    // leaving a grey model. The database case itself has both.
    const struct
    {
        const char* caseLine;
        const char* position;
        bool shown;
    } rows[] = {
        {"result selectcase User SUM 1", "elem", true},
        {"result selectcase User SUM 1", "\"element average\"", false},
        {"result selectcase 1 5 1", "\"element average\"", true},
    };
    int row = 0;
    for (const auto& r : rows)
    {
        const std::string picture = "combination" + std::to_string(row++) + ".bmp";
        const ProgramRunResult run =
            Yarro(std::string("open hin shells.hin\nmodel select SEL31.IND1\n") +
                  (row == 1 ? "combine \"SUM\" Elements G-STRESS 1 5 1 1.0 1 5 1 0.5\n" : "") + r.caseLine +
                  "\nresult select " + r.position + " g-stress vonmises\nplot BMP " + picture + " 320 240\n");
        const std::string what = std::string(r.caseLine) + " at " + r.position;
        if (r.shown)
        {
            ASSERT_EQ(run.status, 0) << what << run.err;
            EXPECT_GE(FringeHues(Picture(picture)), 3) << what;
        }
        else
        {
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_NE(run.err.find("Error selecting Element average G-STRESS VONMISES"), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder + "/" + picture)) << what;
        }
    }
}

TEST_F(BatchPictures, FilteredValueLabelsSpreadOverTheModel)
{
    // More nodes in view than the label filter lets through: the labels drawn are spread over the
    // model, not the ones nearest to the eye crowded round the cube's near corner.
    const ProgramRunResult run = Yarro(std::string(kGridAlone) +
                                       "displayinfo legend off\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                       "result select Nodes SCALARS stress\nresult values on\nlabel filter on 12\n"
                                       "plot BMP labels.bmp 480 360\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const QImage picture = Picture("labels.bmp");
    // Label boxes are pale yellow; the model is every pixel brighter than the black background.
    double mx = 0, my = 0;
    int modelPixels = 0;
    std::vector<QPoint> labels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > 60)
                mx += x, my += y, ++modelPixels;
            if (c.red() > 240 && c.green() > 240 && c.blue() > 180 && c.blue() < 240)
                labels.push_back(QPoint(x, y));
        }
    ASSERT_GT(modelPixels, 0);
    ASSERT_GT(labels.size(), 500u) << "some labels are drawn";
    mx /= modelPixels, my /= modelPixels;
    // The labels' mean distance from the model's middle against the model's own: spread over the
    // model they lie about as far out (ratio near 1.2), crowded round the corner much less (0.75).
    double labelDistance = 0, modelDistance = 0;
    for (const QPoint& p : labels)
        labelDistance += std::hypot(p.x() - mx, p.y() - my);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QColor c = picture.pixelColor(x, y); c.red() + c.green() + c.blue() > 60)
                modelDistance += std::hypot(x - mx, y - my);
    EXPECT_GT((labelDistance / double(labels.size())) / (modelDistance / modelPixels), 0.95);
}

TEST_F(BatchPictures, SectionThroughASolidShowsItsResult)
{
    // A section added and placed as the section dialog's Add does (the model's centre, normal
    // along z) through the solid grid: without "section show" and without hiding the model, the
    // picture shows the section where the model alone hidden shows it; hidden again, the model
    // is whole as before.
    const std::string start = std::string(kGridAlone) + "displayinfo legend off\nresult selectcase 1 1 \"1: Time 1 s\"\n"
                                                        "result select Nodes SCALARS stress\n";
    const std::string section = "section add 0\nsection define 0 0.5 0.5 0.5 0 0 1\n";
    const ProgramRunResult run = Yarro(start + "plot BMP whole.bmp 320 240\n" + section +
                                       "plot BMP section.bmp 320 240\nsection hide 0\nplot BMP hidden.bmp 320 240\n"
                                       "section show 0\ndisplay model off\nplot BMP alone.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const QImage whole = Picture("whole.bmp"), shown = Picture("section.bmp"), alone = Picture("alone.bmp");
    int sectionPixels = 0, same = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (const QColor c = alone.pixelColor(x, y); c.red() + c.green() + c.blue() > 60)
            {
                ++sectionPixels;
                same += shown.pixel(x, y) == alone.pixel(x, y) ? 1 : 0;
            }
    ASSERT_GT(sectionPixels, 2000) << "the section alone is drawn";
    EXPECT_GT(same, sectionPixels * 9 / 10) << same << " of " << sectionPixels;
    EXPECT_EQ(DifferentPixels(whole, Picture("hidden.bmp")), 0);
}

TEST_F(BatchPictures, PrincipalVectorsScaledByValueStayOnTheModel)
{
    // Principal stresses of 90 to 280 on a plate 2 long, at a manual vector scale: vectors scaled
    // by their values keep the size of unit ones (the longest as long as those), so the picture
    // differs from the one without vectors only in a few short strokes on the plate.
    const ProgramRunResult run = Yarro("open hin shells.hin\nmodel select SEL31.IND1\ndisplayinfo infobox off\n"
                                       "result select elem p-stress p1\nresult vectors off\n"
                                       "plot BMP none.bmp 320 240\nresult vectors on\nvector scale 1\n"
                                       "plot BMP unit.bmp 320 240\nvector scalepstress on\n"
                                       "plot BMP valued.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const QImage none = Picture("none.bmp");
    const int unit = DifferentPixels(none, Picture("unit.bmp"));
    const int valued = DifferentPixels(none, Picture("valued.bmp"));
    EXPECT_GT(unit, 0) << "vectors are drawn";
    EXPECT_GT(valued, 0) << "vectors are drawn";
    EXPECT_LT(valued, 2 * unit + 100) << unit;
}

namespace
{

// Pixels of the principal vectors' two colours (positive and negative principal values) in the
// left and the right half of a picture.
std::pair<int, int> VectorPixels(const QImage& picture)
{
    int left = 0, right = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QRgb c = picture.pixel(x, y) & 0xffffff;
            if (c == 0x00ffff || c == 0xff00ff)
                (x < picture.width() / 2 ? left : right) += 1;
        }
    return {left, right};
}

}  // namespace

TEST_F(BatchPictures, PrincipalVectorsOnlyWhileAPrincipalStressIsShown)
{
    // A hexahedron (left) and a shell (right), drawn as lines so that the vectors at the solid's
    // nodes are not hidden by its faces, without legend, information box and navigation cube
    // (they hold the vectors' colours too). The vectors are drawn with a principal stress shown
    // and vectors on; with another result shown they are not, though switched on, neither before
    // nor after a principal stress was shown.
    const ProgramRunResult made = RunProgramInFolder(
        folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/solid_and_shell_stresses.txt", "stresses.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRunResult run = Yarro(
        "open hin stresses.hin\nmodel select R100\nresult selectcase 1 5 1\ndisplayinfo legend off\n"
        "displayinfo infobox off\ndisplayinfo navigationcube off\neye rotto -20 -30 0\nresult vectors on\n"
        "result select Elements G-STRESS VONMISES\nresult pstressvectors p1 p2 p3\ndisplay lines\n"
        "plot BMP vonmises.bmp 400 300\n"
        "result select Elements P-STRESS P1\ndisplay lines\nplot BMP principal.bmp 400 300\n"
        "result select Elements PM-STRESS P1\ndisplay lines\nplot BMP membrane.bmp 400 300\n"
        "result select Elements G-STRESS VONMISES\ndisplay lines\nplot BMP vonmisesafter.bmp 400 300\n"
        "result select Elements P-STRESS P1\nresult pstressvectors p1 p2 p3 off\ndisplay lines\n"
        "plot BMP switchedoff.bmp 400 300\n"
        "result pstressvectors p1 p2 p3 on\nresult vectors off\ndisplay lines\nplot BMP vectorsoff.bmp 400 300\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("Vectors for P-STRESS P1 P2 P3 turned on."), std::string::npos) << run.out;
    const struct
    {
        const char* picture;
        bool drawn;
    } rows[] = {{"vonmises.bmp", false}, {"principal.bmp", true}, {"membrane.bmp", true},
                {"vonmisesafter.bmp", false}, {"switchedoff.bmp", false}, {"vectorsoff.bmp", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.picture);
        const QImage picture = Picture(row.picture);
        ASSERT_FALSE(picture.isNull());
        const auto [solid, shell] = VectorPixels(picture);
        if (row.drawn)
        {
            EXPECT_GT(solid, 20);
            EXPECT_GT(shell, 20);
        }
        else
        {
            EXPECT_EQ(solid, 0);
            EXPECT_EQ(shell, 0);
        }
    }
}

namespace
{

// Pixels of the value labels' pale yellow boxes.
int LabelBoxPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            count += c.red() > 240 && c.green() > 240 && c.blue() > 180 && c.blue() < 240 ? 1 : 0;
        }
    return count;
}

// Strongly coloured pixels: a fringe's (legend, information box and cube are off).
int FringePixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            const QColor c = picture.pixelColor(x, y);
            count += c.hsvSaturation() > 200 && c.value() > 100 ? 1 : 0;
        }
    return count;
}

}  // namespace

TEST_F(BatchPictures, ScanIndexLabelsGoWhenAnotherResultIsShown)
{
    // A scan's index is shown in labels; the labels it switched on go again with the next
    // result, which is drawn as a fringe. Labels the user had switched on stay.
    const ProgramRunResult made = RunProgramInFolder(
        folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/solid_and_shell_stresses.txt", "stresses.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string start =
        "open hin stresses.hin\nmodel select R100\ndisplayinfo legend off\n"
        "displayinfo infobox off\ndisplayinfo navigationcube off\n";
    const struct
    {
        const char* before;  // typed before the index is shown
        bool labelsAfter;
    } rows[] = {{"", false}, {"result select Elements G-STRESS VONMISES\nresult values on\n", true}};
    int row = 0;
    for (const auto& r : rows)
    {
        const std::string index = "index" + std::to_string(row) + ".bmp",
                          after = "after" + std::to_string(row) + ".bmp";
        // The user cases stay with the database from run to run: each run makes its own scan.
        const std::string scan = "S" + std::to_string(row++);
        const ProgramRunResult run = Yarro(
            start + "scan " + scan + " max Elements G-STRESS SIGXX 1 5 1 0 1.0 1 5 1 0 2.0\nresult selectcase User " +
            scan + " 1\n" + r.before + "result select Elements MISC SCANINDEX\nplot BMP " + index +
            " 400 300\nresult select Elements G-STRESS VONMISES\nplot BMP " + after + " 400 300\n");
        ASSERT_EQ(run.status, 0) << run.err << run.out;
        SCOPED_TRACE(r.before);
        EXPECT_GT(LabelBoxPixels(Picture(index)), 200) << "the index is shown in labels";
        if (r.labelsAfter)
            EXPECT_GT(LabelBoxPixels(Picture(after)), 200);
        else
        {
            EXPECT_EQ(LabelBoxPixels(Picture(after)), 0);
            EXPECT_GT(FringePixels(Picture(after)), 1000) << "the result is drawn as a fringe";
        }
    }
}

TEST_F(BatchPictures, ParallelProjectionKeepsTheModelInThePicture)
{
    // The model selected in perspective is fitted; switched to a parallel projection, turned to
    // the isometric directions (which keep the zoom) or fitted again, it stays whole in the
    // picture with a margin and keeps a size one can see.
    const ProgramRunResult run = Yarro("open pzf grid.pzf\nmodel select grid\ndisplayinfo infobox off\n"
                                       "displayinfo superelementlegend off\ndisplayinfo navigationcube off\n"
                                       "plot BMP perspective.bmp 640 480\n"
                                       "display perspective off\nplot BMP parallel.bmp 640 480\n"
                                       "eye isometric + + +\nplot BMP iso1.bmp 640 480\n"
                                       "eye isometric - + -\nplot BMP iso2.bmp 640 480\n"
                                       "eye frame\nplot BMP framed.bmp 640 480\n"
                                       "display perspective on\neye isometric + + +\nplot BMP back.bmp 640 480\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    for (const char* name : {"perspective.bmp", "parallel.bmp", "iso1.bmp", "iso2.bmp", "framed.bmp", "back.bmp"})
    {
        const QImage picture = Picture(name);
        ASSERT_FALSE(picture.isNull()) << name;
        const QRect model = ModelExtent(picture);
        ASSERT_FALSE(model.isEmpty()) << name;
        const int margin = picture.height() / 50;
        EXPECT_GE(model.left(), margin) << name;
        EXPECT_GE(model.top(), margin) << name;
        EXPECT_LE(model.right(), picture.width() - 1 - margin) << name;
        EXPECT_LE(model.bottom(), picture.height() - 1 - margin) << name;
        EXPECT_GT(model.height(), picture.height() / 3) << name;
    }
}

TEST_F(BatchPictures, DeformedOnACaseWithoutDisplacementsSaysWhyAndTheFileRunsOn)
{
    // The program reads a PZF file's displacements from its vector results; the grid carries none
    // of those. "model deformed" still succeeds (the command file runs on to its end), and an
    // information line, not an error, says why the picture shows the model undeformed.
    const ProgramRunResult run = Yarro("open pzf grid.pzf\nmodel select grid\ndisplayinfo datetime off\n"
                                       "plot BMP flat.bmp 320 240\nmodel deformed\nplot BMP after.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const size_t deformed = run.out.find("Deformed model");
    const size_t hint = run.out.find("The shown result case holds no displacements: the model stays undeformed");
    ASSERT_NE(deformed, std::string::npos) << run.out;
    ASSERT_NE(hint, std::string::npos) << run.out;
    EXPECT_LT(deformed, hint);
    EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
    // The command file ran without an error, so its line is journalled.
    EXPECT_EQ(ReadWholeFile(folder + "/Yarro.jnl"), "source commands.jnl\n");
    const QImage flat = Picture("flat.bmp"), after = Picture("after.bmp");
    ASSERT_FALSE(after.isNull()) << "the line after \"model deformed\" ran";
    EXPECT_EQ(DifferentPixels(flat, after), 0);
}

TEST_F(BatchPictures, FrameUndoesAnEarlierZoom)
{
    // "eye frame" fits the model whatever zoom was set before: the same picture as the fit a
    // model selection makes, after zooming out or in first.
    const ProgramRunResult run = Yarro("open pzf grid.pzf\nmodel select grid\ndisplayinfo datetime off\n"
                                       "eye frame\nplot BMP fit.bmp 320 240\n"
                                       "eye zoomout 3\neye frame\nplot BMP out.bmp 320 240\n"
                                       "eye zoomin 4\neye frame\nplot BMP in.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const QImage fit = Picture("fit.bmp");
    ASSERT_FALSE(fit.isNull());
    EXPECT_EQ(DifferentPixels(fit, Picture("out.bmp")), 0);
    EXPECT_EQ(DifferentPixels(fit, Picture("in.bmp")), 0);
}

namespace
{

bool IsBlackOrWhite(QRgb c)
{
    c &= 0xffffff;
    return c == 0x000000 || c == 0xffffff;
}

// The colours of the item legend's swatches: those drawn many times left of the model (the
// legend stands at the picture's left edge), black and white (frame and names) aside.
std::set<QRgb> LegendColours(const QImage& picture, int right)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < right; ++x)
            if (const QRgb c = picture.pixel(x, y) & 0xffffff; !IsBlackOrWhite(c))
                ++counts[c];
    std::set<QRgb> colours;
    for (const auto& [colour, count] : counts)
        if (count > 200)
            colours.insert(colour);
    return colours;
}

// What a side view of the superelements fixture shows right of the legend: runs of rows drawn
// across, the tallest the hexahedra's band, a thin one apart from it the beams' line.
struct SideView
{
    QRect solids;
    int beamRow = -1;
    QRgb At(const QImage& picture, double across) const
    {
        return picture.pixel(solids.left() + int(across * solids.width()), solids.center().y()) & 0xffffff;
    }
};

SideView LookAtSideView(const QImage& picture, int left)
{
    std::vector<QRect> runs;
    bool inRun = false;
    for (int y = 0; y < picture.height(); ++y)
    {
        QRect row;
        for (int x = left; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0)
                row = row.united(QRect(x, y, 1, 1));
        if (row.width() > 50)
        {
            if (!inRun)
                runs.emplace_back();
            runs.back() = runs.back().united(row);
        }
        inRun = row.width() > 50;
    }
    SideView view;
    for (const QRect& run : runs)
        if (run.height() > view.solids.height())
            view.solids = run;
    for (const QRect& run : runs)
        if (run != view.solids && run.height() < view.solids.height() / 4)
            view.beamRow = run.center().y();
    return view;
}

}  // namespace

TEST_F(BatchPictures, ItemColoursWhileANodalResultIsShownColourByKind)
{
    // The superelements fixture from the side: the STEEL hexahedron left of two ALU ones, the
    // STEEL beams apart from them. With a nodal result shown, materials and element types colour
    // the items in their legend's colours as they do without a result: the materials picture is
    // the one drawn before any result was chosen.
    const ProgramRunResult made =
        RunProgramInFolder(folder, {HIFMAKE_PROGRAM, FixturesDir() + "/hif/superelements.txt", "superelements.hin"});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRunResult run = Yarro(
        "open hin superelements.hin\nmodel select R100\ndisplayinfo infobox off\ndisplayinfo navigationcube off\n"
        "eye rotto -90 0 0\neye frame\ndisplay materials on\nplot BMP before.bmp 320 240\ndisplay materials off\n"
        "result selectcase 1 12 1\nresult select Nodes DISPLACEMENT X\nplot BMP result.bmp 320 240\n"
        "display materials on\nplot BMP materials.bmp 320 240\n"
        "display elementcolors on\nplot BMP types.bmp 320 240\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const QImage before = Picture("before.bmp"), materials = Picture("materials.bmp"), types = Picture("types.bmp");
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(DifferentPixels(before, materials), 0);

    const int legendRight = materials.width() / 6;
    const struct
    {
        const QImage* picture;
        const char* name;
        bool sameSolids;  // both solids of one kind (element types) or not (materials)
    } rows[] = {{&materials, "materials", false}, {&types, "element types", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const QImage& picture = *row.picture;
        const std::set<QRgb> legend = LegendColours(picture, legendRight);
        ASSERT_EQ(legend.size(), 2u) << "a swatch per kind";
        const SideView view = LookAtSideView(picture, legendRight);
        ASSERT_GT(view.solids.width(), 100);
        ASSERT_GE(view.beamRow, 0) << "the beams apart from the solids";
        const QRgb left = view.At(picture, 1.0 / 6), right = view.At(picture, 5.0 / 6);
        int beamPixels = 0;
        QRgb beam = 0;
        for (int x = legendRight; x < picture.width(); ++x)
            if (const QRgb c = picture.pixel(x, view.beamRow) & 0xffffff; c != 0)
                beam = c, ++beamPixels;
        EXPECT_EQ(legend.count(left), 1u) << std::hex << left;
        EXPECT_EQ(legend.count(right), 1u) << std::hex << right;
        EXPECT_EQ(legend.count(beam), 1u) << std::hex << beam;
        EXPECT_EQ(left == right, row.sameSolids);
        // The beams are STEEL as the left solid, and of another type than either solid.
        EXPECT_EQ(beam == left, !row.sameSolids);
    }
    // The result itself draws in fringes, none of them the legend's grey of no colour.
    EXPECT_GT(DifferentPixels(Picture("result.bmp"), materials), 2000);
}

// A node far beyond the model (finite, but at 1e20 or more) is left out of the box the view is
// fitted to, as one at infinity is: the picture is the one of the model without it, not an empty
// one.
TEST_F(BatchPictures, AFarNodeLeavesThePictureAsWithoutIt)
{
    const auto write = [&](const std::string& name, const char* farNode) {
        std::ofstream text(folder + "/" + name + ".txt");
        text << "content results\nformat database\nrecord 0 HIERARCH 1 : 0 100 0 2 0 0 1 2\n"
                "record 0 HIERARCH 2 : 0 21 1 1 0 1 0\n";
        const char* nodes[] = {"0 0 0", "2 0 0", "2 1 0", "0 1 0", farNode};
        for (int n = 1; n <= 5; ++n)
            if (nodes[n - 1])
                text << "record 2 GNODE " << n << " : " << n << " " << n << "\nrecord 2 GCOORD " << n << " : " << n
                     << " " << nodes[n - 1] << "\n";
        text << "record 2 GELMNT1 1 : 1 1 5 0 1 2 3 4\nrecord 2 GELREF1 1 : 0 1 0 0 0 0 0 0 0 0 0 0\n";
        text.close();
        const ProgramRunResult made = RunProgramInFolder(folder, {HIFMAKE_PROGRAM, name + ".txt", name + ".hin"});
        ASSERT_EQ(made.status, 0) << made.err;
    };
    const auto picture = [&](const std::string& name) {
        const ProgramRunResult run = Yarro("open hin " + name +
                                           ".hin\nmodel select R100\ndisplayinfo infobox off\n"
                                           "displayinfo datetime off\ndisplayinfo navigationcube off\n"
                                           "plot BMP " +
                                           name + ".bmp 240 180\n");
        EXPECT_EQ(run.status, 0) << run.err << run.out;
        return Picture(name + ".bmp");
    };
    write("near", nullptr);
    const QImage near = picture("near");
    ASSERT_FALSE(near.isNull());
    // The plate itself is drawn: its picture is not the background alone.
    const QRgb background = near.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < near.height(); ++y)
        for (int x = 0; x < near.width(); ++x)
            drawn += near.pixel(x, y) != background ? 1 : 0;
    ASSERT_GT(drawn, 2000);
    for (const char* far : {"1e20 0 0", "0 -3e25 0", "0 0 1e38", "1e38 1e38 1e38"})
    {
        SCOPED_TRACE(far);
        write("far", far);
        EXPECT_LT(DifferentPixels(picture("far"), near), 100);
    }
}

// A transparent animated GIF lies on the page it is put on, which shows where the view's
// background was: its texts (the legend's values and title, the frame's number and time) are
// drawn so that they read on a white page, not in the white they have on the view's dark
// background. The texts are found in a GIF saved without transparency, where they are the white
// pixels left of the information box; laid on white, the transparent one holds dark pixels
// there. A save without transparency after it is the same as the first: the view's colours are
// back.
TEST_F(BatchPictures, ATransparentGifKeepsItsTextsReadableOnAWhitePage)
{
    const ProgramRunResult run = Yarro(
        "open pzf grid.pzf\nmodel select grid\nresult selectcase 1 1 1\nresult select Nodes SCALARS stress\n"
        "displayinfo datetime off\nanimation cases all\nanimation savesize 400 300\nanimation savegif opaque.gif\n"
        "animation savetransparent on\nanimation savegif clear.gif\nanimation savetransparent off\n"
        "animation savegif again.gif\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        const QImage opaque = GifFrameOnWhite(folder, "opaque.gif", frame);
        const QImage clear = GifFrameOnWhite(folder, "clear.gif", frame);
        ASSERT_FALSE(opaque.isNull());
        ASSERT_EQ(opaque.size(), QSize(400, 300));
        ASSERT_EQ(clear.size(), opaque.size());
        EXPECT_EQ(DifferentPixels(GifFrameOnWhite(folder, "again.gif", frame), opaque), 0);
        int texts = 0, readable = 0, page = 0;
        for (int y = 0; y < opaque.height(); ++y)
            for (int x = 0; x < opaque.width() * 6 / 10; ++x)
            {
                const QColor c = opaque.pixelColor(x, y);
                if (c.red() == 255 && c.green() == 255 && c.blue() == 255)
                {
                    ++texts;
                    readable += qGray(clear.pixel(x, y)) < 100 ? 1 : 0;
                }
                page += clear.pixel(x, y) == QColor(Qt::white).rgb() ? 1 : 0;
            }
        // The legend's title, its values, "Above", "Below" and three lines of frame text.
        EXPECT_GT(texts, 500);
        EXPECT_EQ(readable, texts);
        // The background did go: much of that side of the picture is the page.
        EXPECT_GT(page, opaque.width() * 6 / 10 * opaque.height() / 3);
    }
}
