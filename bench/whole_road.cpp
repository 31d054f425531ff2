// The whole road a user waits for, on the grid model of 100^3 hexahedra (101^3 nodes, node scalar
// sin(3x) cos(2y) + z): open the binary PZF file through the PZF data interface (a database of it
// and state 1 with its geometry and node scalar), the outer surface and the fringe with its
// legend through the frame generator, an off-screen render
// at 1920 x 1080 (pbuffer, a view drawing the frame set, the whole model in view turned 30
// degrees in azimuth and 20 in elevation), the pixels captured and written as PNG by the writer
// the viewer's snapshot uses (Qt's QImage).
// Our side runs in a child process of its own (this program started again with --road-child),
// timed step by step inside and as a whole from outside: wall time from start to exit and peak
// memory from wait4. Beside it, in the same run, the reference pipeline of the anchors folder
// (../shared/anchors, or $HESKO_ANCHORS_DIR) under /usr/bin/time -v on a virtual display, when
// python3-vtk9 and xvfb are installed; without them our side runs alone and says so.
// Each side runs three times in turn; each figure is the best of the three. The whole comparison
// runs twice: with both sides pinned to six cores, then to two (this process's affinity
// mask, inherited by each child and by the reference's interpreter, narrowed around the spawn);
// the library's thread count follows the mask it is started with.
// Counters: ours_*_s and ref_*_s per step, ours_peak_MiB, ref_peak_MiB and the ratios against
// the goals, each a whole step against the same whole step of the reference: read (goal <= 0.4),
// surface (<= 0.35; ours includes the fringe and the legend), render_png (<= 0.35), whole wall
// time (<= 0.3) and peak memory (<= 0.3 at 1,000,000 hexahedra, <= 0.25 at 8,000,000).
// HESKO_WHOLE_ROAD_SIDE=200 runs the whole comparison on the 8,000,000-hexahedron grid; every
// goal line names its core count and size.
// The library road's peak net of the one-hexahedron road's, split by what holds it (the
// resident size at the end of each step, in the run with the lowest peak, less the same on the
// one-hexahedron road): ours_model_arrays_MiB (what the read leaves: the model's arrays),
// ours_surface_held_MiB (what the surface step leaves beside them: the outer surface, the
// fringe and the legend it keeps, less the element node list it packs away, so below zero when
// the list outweighs the surface) and ours_render_share_MiB (what the render adds on top, the
// software renderer's binned polygons among it); one table of them closes the run. The
// model's bytes per hexahedron are judged at the surface step's own peak (the high-water mark
// when the step ends, less the one-hexahedron road's: ours_surface_step_bytes_per_hexahedron,
// goal <= 59), where the model's arrays and the step's work lie; the whole road's net peak
// (ours_model_bytes_per_hexahedron) is kept beside it.
// The first PNG is checked once with netpbm's pngtopnm (its size, and the model standing out from
// the background), untimed.
// load_1min is the machine's load average when the comparison started: other work on the machine
// slows both sides, but not alike.
// Yarro's row: the postprocessor itself on the same file, as a user's command file runs it
// (`yarro -command-file=F -forced-exit` without a display: open, select the model, the first
// state and the node scalar, the library road's camera through "eye setview", "plot BMP" at
// 1920 x 1080, exit) in a child process of its own, wall time and peak memory from wait4, three
// runs in turn with the other sides.
// It writes BMP (the postprocessor has no PNG type) where the library road and the reference
// write PNG; the library road's render_png step stands beside it. Counters yarro_wall_s,
// yarro_peak_MiB, yarro_startup_s (a command file that only exits), yarro_vs_ref_wall (goal
// <= 0.35), yarro_vs_ref_peak (<= 0.45), yarro_vs_library_wall (<= 1.1) and
// yarro_vs_library_peak (<= 1.1).
// The viewer's row: the viewer program itself, as a user runs it with no display
// (`yarroviewer grid.pzf -snapshot out.jpg w1920 h1080 ep.. rp.. up..`), in a child of its own,
// three runs in turn with the other sides. Its file is the same grid with a *PROPERTIES block
// (the viewer shows no case without one, and new part attributes start with fringes off): view
// settings with title and legend, the frame generator's model and the node scalar as fringe,
// and the part's fringe switched on. The camera is the library road's, computed from the grid's
// box and the view's field of view. The viewer writes JPEG (the snapshot's format) where the
// reference writes PNG: both encoders are timed on the viewer's picture in a child of their own.
// Counters viewer_wall_s, viewer_peak_MiB, viewer_startup_s (a "-help" run: start-up, library,
// window and exit, no file), viewer_jpeg_s, viewer_png_s, viewer_vs_ref_wall (goal <= 0.35) and
// viewer_vs_ref_peak (<= 0.45).
// After both core counts, one table shows the whole run: a line per row (library, yarro, viewer)
// and core count with the load and every ratio over the reference (the programs' rows have wall
// and peak only; vs_lib is a program's wall over the library road's).
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_whole_road.
// `bench_whole_road --read-only FILE` reads a grid file as the library road does and prints its
// read_s alone, to profile or compare the read without the later steps (the model is left to the
// exit).
#include "tools/pzf_grid_model.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODrawContext.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOPngWriter.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "bench/goal_line.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"
#include "bench/viewer_grid_model.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// The grid's side in hexahedra: 100 (1,000,000 hexahedra), or HESKO_WHOLE_ROAD_SIDE (200 for
// the 8,000,000 road); the children inherit it with the environment.
int Side()
{
    static const int side = [] {
        const char* given = std::getenv("HESKO_WHOLE_ROAD_SIDE");
        const int value = given ? std::atoi(given) : 0;
        return value >= 2 && value <= 400 ? value : 100;
    }();
    return side;
}
double Hexahedra() { return double(Side()) * Side() * Side(); }
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRuns = 3;
constexpr const char* kChildFlag = "--road-child";
constexpr const char* kGridFlag = "--write-grid";
constexpr const char* kTinyGridFlag = "--write-tiny-grid";
constexpr const char* kViewerGridFlag = "--write-viewer-grid";
constexpr const char* kEncodersFlag = "--encoders";
constexpr const char* kReadOnlyFlag = "--read-only";
// The file's scalar result and the model of a PZF file.
constexpr int kStressKey = 1;
constexpr int kModelID = 1;

using Steps = std::map<std::string, double>;

// ---------------------------------------------------------------------------------------------
// Our side, in the child process.

bool Fail(const char* what)
{
    std::fprintf(stderr, "whole road: %s\n", what);
    return false;
}

// The file through the PZF data interface: the reader a data manager's directory makes for it,
// a database of the file opened (its metadata read), and state 1 loaded with its geometry and
// node scalar. The database joins the library instance's data manager afterwards.
PZDatabase* ReadModel(const char* path)
{
    PZDataManager readers(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path));
    const int type = readers.GetInterfaceType(names);
    PZDataInterface* reader = type != 0 ? readers.CreateInterface(type) : nullptr;
    if (!reader)
        return Fail("no reader for the PZF file"), nullptr;
    auto* database = new PZDatabase;
    database->SetInterface(reader);
    database->SetFileNames(names);
    database->SetID(1);
    PZIntPairArray keys;
    keys.AddGrow(PZIntPair(kStressKey, -1));
    PZDataStateRequest request;
    request.scalarKeys = &keys;
    if (!database->Open(nullptr) || !database->AddState(1, request, false, nullptr))
    {
        std::fprintf(stderr, "whole road: %s\n",
                     database->GetErrorRecord() ? ~database->GetErrorRecord()->GetText() : "the file did not load");
        delete database;
        return nullptr;
    }
    return database;
}

// The frame generator builds the outer surface and the fringe with its legend.
PZFrameSet* GenerateDisplayModel(PZTrovikAPIInstance* instance, PZDatabase* database)
{
    instance->GetDataManager()->AddDatabase(database);
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(1);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(1);
    PZIntArray models;
    models.AddGrow(kModelID);
    generator->SetFEMModelIDs(models);
    generator->AddStateID(1);
    generator->SetFringeResultID(PZIntPair(kStressKey, -1));
    if (!generator->GenerateDisplayModel(nullptr) || frameSet->GetNumFrames() != 1)
        return Fail("the display model was not generated"), nullptr;
    // Every part shows the fringe of the generator's result.
    if (!frameSet->SetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, true, 0, -1))
        return Fail("the parts cannot show fringes"), nullptr;
    // The parts were generated without fringes: colour them by the legend the generator made.
    frameSet->UpdateFringesAndContours(PZIntPair(kStressKey, -1), true);
    return frameSet;
}

// The reference's camera: from its default (looking down -z, y up) turned 30 degrees about the
// up axis and raised 20 degrees, then moved back until the model's bounding sphere fills the
// vertical field of view, as the reference's camera reset does.
void PlaceCamera(PZView& view)
{
    view.ResetViewpoint(false);
    PZBoundingBox box;
    if (!view.ComputeBoundingBox(box, 0, true, 0) || !box.IsValid())
        return;
    PZVector centre;
    box.GetCenter(centre);
    const float degree = float(M_PI) / 180.0f;
    const float azimuth = 30.0f * degree, elevation = 20.0f * degree;
    const PZVector towardEye(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                             std::cos(elevation) * std::cos(azimuth));
    const float distance = box.GetRadius() / std::sin(0.5f * view.GetFieldOfView() * degree);
    view.GetNavigationHandler()->LookAt(centre + towardEye * distance, centre, PZVector(0.0f, 1.0f, 0.0f));
    view.FitFrustumToScene(false, true);
}

// Draws the frame set off screen through the image exporter (a pbuffer of the picture's size)
// and reads the pixels back.
bool Render(PZFrameSet* frameSet, PZRGBImage& picture)
{
    PZView view(1);
    view.SetViewport(0, 0, kWidth, kHeight);
    view.AddFrameSet(frameSet);
    view.ValidateCurrentPosition();
    PZImageExporter exporter;
    exporter.SetUsePBuffer(true);
    if (!exporter.SetImageSize(kWidth, kHeight) || !exporter.AttachView(&view))
        return Fail("no off-screen OpenGL context");
    PlaceCamera(view);
    const bool ok = exporter.Render(&picture);
    exporter.DetachView();
    return ok || Fail("the view did not draw");
}

// The library's PNG writer, the one the viewer's PNG saves take.
bool WritePng(const PZRGBImage& picture, const char* path)
{
    return PZImageSaveRGBDataToPNG(picture.GetData(), picture.GetBytesPerPixel(), picture.GetSize(), path) ||
           Fail("the PNG was not written");
}

int RunChild(const char* pzfPath, const char* pngPath)
{
    using Clock = BenchClock;
    const auto t0 = Clock::now();
    PZDatabase* database = ReadModel(pzfPath);
    if (!database)
        return 1;
    const auto t1 = Clock::now();
    const double readPeak = StatusKilobytes("VmHWM:") / 1024.0;
    const double heldAfterRead = StatusKilobytes("VmRSS:") / 1024.0;
    PZAPISetRegisterInstance(false);
    auto* instance = new PZTrovikAPIInstance(7);
    PZAPISetRegisterInstance(true);
    instance->Init();
    PZFrameSet* frameSet = GenerateDisplayModel(instance, database);
    if (!frameSet)
        return 1;
    const auto t2 = Clock::now();
    const double surfacePeak = StatusKilobytes("VmHWM:") / 1024.0;
    const double heldBeforeRender = StatusKilobytes("VmRSS:") / 1024.0;
    PZRGBImage picture;
    if (!Render(frameSet, picture))
        return 1;
    const auto t3 = Clock::now();
    if (!WritePng(picture, pngPath))
        return 1;
    const auto t4 = Clock::now();
    std::printf("read_s %.6f\nsurface_s %.6f\nrender_s %.6f\npng_s %.6f\n", Seconds(t0, t1), Seconds(t1, t2),
                Seconds(t2, t3), Seconds(t3, t4));
    std::printf("read_peak_MiB %.3f\nheld_after_read_MiB %.3f\nsurface_peak_MiB %.3f\nheld_before_render_MiB %.3f\n",
                readPeak, heldAfterRead, surfacePeak, heldBeforeRender);
    return 0;
}

// The library road's camera on the grid's box (the unit cube): the eye and the point looked at,
// up along y. The programs' rows are given it, so that every row draws the same picture.
void GridCamera(PZVector* eye, PZVector* centre)
{
    PZView view(1);
    const float degree = float(M_PI) / 180.0f;
    const float azimuth = 30.0f * degree, elevation = 20.0f * degree;
    *centre = PZVector(0.5f, 0.5f, 0.5f);
    const PZVector towardEye(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                             std::cos(elevation) * std::cos(azimuth));
    const float distance = 0.5f * std::sqrt(3.0f) / std::sin(0.5f * view.GetFieldOfView() * degree);
    *eye = *centre + towardEye * distance;
}

// The grid with the properties the viewer needs to show the library road's picture; prints
// the snapshot's camera options (the library road's turn) as three lines.
int WriteViewerGrid(const char* path)
{
    std::string error;
    if (!WriteViewerGridFile(path, Side(), &error))
        return std::fprintf(stderr, "whole road: viewer's grid file: %s\n", error.c_str()), 1;

    PZVector eye, centre;
    GridCamera(&eye, &centre);
    std::printf("ep%.6f %.6f %.6f\nrp%.6f %.6f %.6f\nup0 1 0\n", eye.x, eye.y, eye.z, centre.x, centre.y, centre.z);
    return 0;
}

// JPEG (the viewer's snapshot format) and PNG (the reference's) written from one picture, each
// by the writer the viewer saves it with (Qt's JPEG, the library's PNG).
int TimeEncoders(const char* jpeg)
{
    QImage picture(QString::fromUtf8(jpeg));
    if (picture.isNull())
        return Fail("the viewer's picture cannot be read"), 1;
    const QImage rows = picture.convertToFormat(QImage::Format_RGB888).mirrored();
    PZRGBImage pixels;
    if (rows.isNull() || !pixels.Alloc(rows.width(), rows.height(), false))
        return Fail("the viewer's picture cannot be copied"), 1;
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(pixels.GetData() + size_t(y) * size_t(rows.width()) * 3, rows.constScanLine(y),
                    size_t(rows.width()) * 3);
    const std::string base(jpeg);
    const auto t0 = BenchClock::now();
    const bool jpegWritten = picture.save(QString::fromStdString(base + ".again.jpg"), "JPEG");
    const auto t1 = BenchClock::now();
    const bool pngWritten = WritePng(pixels, (base + ".png").c_str());
    const auto t2 = BenchClock::now();
    if (!jpegWritten || !pngWritten)
        return Fail("the encoders did not write"), 1;
    std::printf("jpeg_s %.6f\npng_s %.6f\n", Seconds(t0, t1), Seconds(t1, t2));
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: files, processes and the comparison.

int WriteGrid(const char* path, int side)
{
    PZFGridOptions options;
    options.n = side;
    options.path = path;
    std::string error;
    if (PZFWriteGrid(options, &error))
        return 0;
    std::fprintf(stderr, "whole road: grid file: %s\n", error.c_str());
    return 1;
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_wholeroad");
    return folder;
}

struct Outcome
{
    bool ok = false;
    double wall = 0;      // seconds from spawn to the end of wait4
    double peakMiB = 0;   // the child's resident high-water mark as wait4 reports it
    std::string out;      // its standard output
};

// Runs argv with standard output into a file and no standard input; nothing passes a shell.
Outcome Spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& folder = "")
{
    Outcome outcome;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const auto start = BenchClock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return outcome;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return outcome;
    outcome.wall = Seconds(start, BenchClock::now());
    outcome.peakMiB = double(usage.ru_maxrss) / 1024.0;
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(outPath);
    outcome.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
}

// "name value" lines.
Steps ParseSteps(const std::string& text)
{
    Steps steps;
    std::istringstream in(text);
    std::string name;
    double value = 0;
    while (in >> name >> value)
        steps[name] = value;
    return steps;
}

// The number after "key": in a line of JSON, -1 when absent.
double JsonNumber(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

// A line "  Label: value" of /usr/bin/time -v; the elapsed time comes as [h:]m:ss.ss.
double TimeField(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label + ": ");
    if (at == std::string::npos)
        return -1;
    std::string value = text.substr(at + label.size() + 2, text.find('\n', at) - at - label.size() - 2);
    double total = 0;
    size_t colon;
    while ((colon = value.find(':')) != std::string::npos)
    {
        total = 60 * (total + std::strtod(value.substr(0, colon).c_str(), nullptr));
        value.erase(0, colon + 1);
    }
    return total + std::strtod(value.c_str(), nullptr);
}

bool Executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string AnchorsFolder()
{
    const char* given = std::getenv("HESKO_ANCHORS_DIR");
    return given && *given ? given : HESKO_ANCHORS_DIR;
}

// The reference needs its interpreter with the toolkit, a virtual display and the timer.
bool ReferenceAvailable(std::string* why)
{
    const std::string anchors = AnchorsFolder();
    if (access((anchors + "/reference_pipeline.py").c_str(), R_OK) != 0)
        return *why = "no reference pipeline in " + anchors, false;
    for (const char* tool : {"/usr/bin/python3", "/usr/bin/xvfb-run", "/usr/bin/time"})
        if (!Executable(tool))
            return *why = std::string(tool) + " is missing", false;
    const Outcome probe = Spawn({"/usr/bin/python3", "-c", "import vtk, numpy"}, Folder().File("probe.txt"));
    if (!probe.ok)
        return *why = "python3-vtk9 or python3-numpy is missing", false;
    return true;
}

// The picture is 1920 x 1080 and the model stands out from the background: at least a tenth
// of the pixels differ from the corner pixel's colour.
bool CheckPng(const std::string& png, std::string* why)
{
    const std::string ppm = Folder().File("check.ppm");
    if (!Spawn({"/usr/bin/pngtopnm", png}, ppm).ok)
        return *why = "pngtopnm cannot read the PNG", false;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    if (magic != "P6" || w != kWidth || h != kHeight || maxval != 255)
        return *why = "the PNG is not a 1920 x 1080 RGB picture", false;
    std::vector<char> pixels(size_t(kWidth) * kHeight * 3);
    if (!in.read(pixels.data(), std::streamsize(pixels.size())))
        return *why = "the PNG's pixels are cut short", false;
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); i += 3)
        differing += std::memcmp(&pixels[i], &pixels[0], 3) != 0;
    return differing * 10 >= size_t(kWidth) * kHeight || (*why = "the model does not show in the PNG", false);
}

// Yarro's command file for the road (the library road's camera, as the viewer's row is given
// it: the eye, the point looked at, up along y, turning about that point at the default zoom)
// and one that only starts and exits.
bool WriteYarroCommandFiles(const std::string& pzf, const std::string& road, const std::string& startup,
                            const std::string& bmp)
{
    PZVector eye, centre;
    GridCamera(&eye, &centre);
    char view[256];
    std::snprintf(view, sizeof view, "eye setview %.6f %.6f %.6f %.6f %.6f %.6f 0 1 0 %.6f %.6f %.6f 1", eye.x, eye.y,
                  eye.z, centre.x, centre.y, centre.z, centre.x, centre.y, centre.z);
    std::ofstream out(road);
    out << "open pzf \"" << pzf << "\"\n"
        << "model select grid\n"
        << "result selectcase 1 1 1\n"
        << "result select Nodes SCALARS stress\n"
        << view << "\n"
        << "plot BMP \"" << bmp << "\" " << kWidth << " " << kHeight << "\n";
    std::ofstream empty(startup);
    empty << "\n";
    return bool(out.flush()) && bool(empty.flush());
}

// Yarro without a display, as the main job runs it: the off-screen platform and EGL pbuffers.
Outcome SpawnYarro(const std::string& commandFile, const std::string& outPath)
{
    return Spawn({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", YARRO_PROGRAM,
                  "-command-file=" + commandFile, "-forced-exit"},
                 outPath, Folder().path);
}

// The viewer without a display, as a user's script runs it.
Outcome SpawnViewer(const std::vector<std::string>& arguments, const std::string& outPath)
{
    std::vector<std::string> args{"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                  YARROVIEWER_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Spawn(args, outPath, Folder().path);
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void Best(Steps& best, const std::string& key, double value)
{
    if (value < 0)
        return;
    const auto found = best.find(key);
    if (found == best.end() || value < found->second)
        best[key] = value;
}

// Narrows this process's affinity mask to its first `cores` processors while it lives (0: the
// mask stays whole); children spawned meanwhile inherit the narrowed mask.
class PinnedCores
{
public:
    explicit PinnedCores(int cores)
    {
        CPU_ZERO(&m_saved);
        if (cores <= 0 || sched_getaffinity(0, sizeof(m_saved), &m_saved) != 0)
            return;
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &m_saved))
                CPU_SET(cpu, &narrowed), ++taken;
        m_pinned = sched_setaffinity(0, sizeof(narrowed), &narrowed) == 0;
        if (m_pinned)
            m_cores = taken;
    }
    ~PinnedCores()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof(m_saved), &m_saved);
    }
    PinnedCores(const PinnedCores&) = delete;
    PinnedCores& operator=(const PinnedCores&) = delete;
    bool Pinned() const { return m_pinned; }
    // The processors the process runs on meanwhile.
    int Cores() const
    {
        if (m_cores > 0)
            return m_cores;
        cpu_set_t mask;
        CPU_ZERO(&mask);
        return sched_getaffinity(0, sizeof(mask), &mask) == 0 ? CPU_COUNT(&mask) : 0;
    }

private:
    cpu_set_t m_saved;
    bool m_pinned = false;
    int m_cores = 0;
};

// One line of the closing table: a program's row at one core count, its ratios over the
// reference of the same run (negative: not measured for that row).
struct TableRow
{
    std::string row;
    int cores = 0;
    double load = -1;
    double read = -1, surface = -1, renderPng = -1, wall = -1, peak = -1;
    double netPeakMiB = -1, peakMiB = -1;  // the library road's own peak, whole and net of the fixed base
    // The net peak's parts (library row): the model's arrays, the surface kept, the render's share.
    double arraysMiB = -1, surfaceMiB = -1, renderMiB = -1;
    double vsLibrary = -1;   // the whole wall time over the library road's (yarro's row)
};

std::vector<TableRow>& Table()
{
    static std::vector<TableRow> rows;
    return rows;
}

// The whole comparison in one table, so that one run shows every row at both core counts.
void PrintTable()
{
    if (Table().empty())
        return;
    auto cell = [](double value) {
        char text[16];
        if (value < 0)
            std::snprintf(text, sizeof text, "%8s", "-");
        else
            std::snprintf(text, sizeof text, "%8.2f", value);
        return std::string(text);
    };
    std::printf(
        "\nWhole road, ours over the reference in the same run (goals: read <= 0.4, surface, render+PNG\n"
        "<= 0.35; wall <= 0.3 and peak <= 0.3 (1M) or 0.25 (8M) for the library, <= 0.35 wall and <= 0.45\n"
        "peak for yarro and the viewer; yarro's wall and peak <= 1.1x the library road's)\n");
    std::printf("%-8s %5s %6s %8s %8s %8s %8s %8s %8s %8s %8s\n", "row", "cores", "load", "read", "surface", "rnd+png",
                "wall", "peak", "vs_lib", "peakMiB", "netMiB");
    for (const TableRow& r : Table())
        std::printf("%-8s %5s %6.2f%s%s%s%s%s%s%s%s\n", r.row.c_str(),
                    r.cores > 0 ? std::to_string(r.cores).c_str() : "all", r.load, cell(r.read).c_str(),
                    cell(r.surface).c_str(), cell(r.renderPng).c_str(), cell(r.wall).c_str(), cell(r.peak).c_str(),
                    cell(r.vsLibrary).c_str(), cell(r.peakMiB).c_str(), cell(r.netPeakMiB).c_str());
    std::printf(
        "\nThe library road's peak net of the one-hexahedron road, by what holds it (MiB, and bytes per\n"
        "hexahedron; the run with the lowest peak; goal: the surface step's own net peak, the model's\n"
        "arrays and the step's work, <= 59 bytes per hexahedron, its line above)\n");
    std::printf("%5s %16s %16s %16s\n", "cores", "model arrays", "surface step", "render's share");
    const double perHexahedron = 1048576.0 / Hexahedra();
    auto part = [&](double mib) {
        char text[32];
        std::snprintf(text, sizeof text, "%7.1f (%5.1f)", mib, mib * perHexahedron);
        return std::string(text);
    };
    for (const TableRow& r : Table())
        if (r.arraysMiB >= 0)
            std::printf("%5s %16s %16s %16s\n", r.cores > 0 ? std::to_string(r.cores).c_str() : "all",
                        part(r.arraysMiB).c_str(), part(r.surfaceMiB).c_str(), part(r.renderMiB).c_str());
    std::fflush(stdout);
}

double LoadAverage()
{
    double load = -1;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

void BM_WholeRoad(benchmark::State& state)
{
    const int cores = int(state.range(0));
    if (Folder().path.empty())
        return state.SkipWithError("no temporary folder");
    const std::string pzf = Folder().File("grid.pzf"), vtu = Folder().File("grid.vtu");
    // Written once, by a process of its own: wait4 counts the memory a child held before its
    // exec into its peak, so this process must never grow large before it starts our side.
    static const bool gridWritten = Spawn({"/proc/self/exe", kGridFlag, pzf}, Folder().File("grid.txt")).ok;
    if (!gridWritten)
        return state.SkipWithError("the grid file was not written");
    // The same road on a grid of one hexahedron: the peak that does not depend on the model (the
    // program, its libraries, the renderer and the picture).
    const std::string tinyPzf = Folder().File("grid1.pzf");
    static const bool tinyWritten = Spawn({"/proc/self/exe", kTinyGridFlag, tinyPzf}, Folder().File("tiny.txt")).ok;
    if (!tinyWritten)
        return state.SkipWithError("the one-hexahedron grid file was not written");
    const std::string viewerPzf = Folder().File("grid100_viewer.pzf");
    static const Outcome viewerGrid = Spawn({"/proc/self/exe", kViewerGridFlag, viewerPzf}, Folder().File("vgrid.txt"));
    const std::vector<std::string> camera = Lines(viewerGrid.out);
    if (!viewerGrid.ok || camera.size() != 3)
        return state.SkipWithError("the viewer's grid file was not written");
    static std::string why;
    static const bool reference =
        ReferenceAvailable(&why) &&
        (Spawn({"/usr/bin/python3", AnchorsFolder() + "/make_grid_vtu.py", std::to_string(Side()), vtu},
               Folder().File("vtu.txt"))
             .ok ||
         (why = "make_grid_vtu.py failed", false));
    if (!reference)
        std::fprintf(stderr, "whole road: the reference does not run (%s); our side runs alone\n", why.c_str());
    const double load = LoadAverage();
    state.counters["load_1min"] = load;
    const PinnedCores pinned(cores);
    if (cores > 0 && !pinned.Pinned())
        return state.SkipWithError("the processes cannot be pinned to fewer cores");

    const std::string yarroRoad = Folder().File("road.jnl"), yarroStartup = Folder().File("startup.jnl"),
                      yarroBmp = Folder().File("yarro.bmp");
    if (!WriteYarroCommandFiles(pzf, yarroRoad, yarroStartup, yarroBmp))
        return state.SkipWithError("Yarro's command files were not written");

    const std::string viewerJpeg = Folder().File("viewer.jpg");
    std::vector<std::string> viewerRoad{viewerPzf, "-snapshot", viewerJpeg, "w" + std::to_string(kWidth),
                                        "h" + std::to_string(kHeight)};
    viewerRoad.insert(viewerRoad.end(), camera.begin(), camera.end());

    Steps ours, ref, yarro, viewer;
    // The net peak's parts, of the run whose peak is the lowest (the peak reported).
    struct PeakParts
    {
        double peak = -1, arrays = -1, surface = -1, render = -1;
    } parts;
    bool checked = false;
    for (auto _ : state)
    {
        for (int run = 0; run < kRuns; ++run)
        {
            const std::string png = Folder().File("ours.png");
            const Outcome o = Spawn({"/proc/self/exe", kChildFlag, pzf, png}, Folder().File("ours.txt"));
            if (!o.ok)
                return state.SkipWithError("our side failed (see its message above)");
            if (!checked && !CheckPng(png, &why))
                return state.SkipWithError(("PNG check: " + why).c_str());
            checked = true;
            for (const auto& [name, value] : ParseSteps(o.out))
                Best(ours, name, value);
            Best(ours, "render_png_s", ParseSteps(o.out)["render_s"] + ParseSteps(o.out)["png_s"]);
            Best(ours, "wall_s", o.wall);
            Best(ours, "peak_MiB", o.peakMiB);
            const Outcome tiny =
                Spawn({"/proc/self/exe", kChildFlag, tinyPzf, Folder().File("tiny.png")}, Folder().File("tiny.txt"));
            if (!tiny.ok)
                return state.SkipWithError("our side failed on the one-hexahedron grid");
            Best(ours, "fixed_peak_MiB", tiny.peakMiB);
            // The surface step's own peak (the high-water mark when it ends: the model's arrays
            // and the step's work beside them), less the one-hexahedron road's.
            Best(ours, "surface_step_net_peak_MiB",
                 ParseSteps(o.out)["surface_peak_MiB"] - ParseSteps(tiny.out)["surface_peak_MiB"]);
            {
                // Each step's resident size at its end, less the one-hexahedron road's.
                Steps big = ParseSteps(o.out), small = ParseSteps(tiny.out);
                const double read = big["held_after_read_MiB"] - small["held_after_read_MiB"];
                const double surface = (big["held_before_render_MiB"] - big["held_after_read_MiB"]) -
                                       (small["held_before_render_MiB"] - small["held_after_read_MiB"]);
                const double render =
                    (o.peakMiB - big["held_before_render_MiB"]) - (tiny.peakMiB - small["held_before_render_MiB"]);
                if (parts.peak < 0 || o.peakMiB < parts.peak)
                    parts = {o.peakMiB, read, surface, render};
            }
            std::remove(yarroBmp.c_str());
            const Outcome y = SpawnYarro(yarroRoad, Folder().File("yarro.txt"));
            if (!y.ok || access(yarroBmp.c_str(), R_OK) != 0)
                return state.SkipWithError("Yarro's road failed (see yarro.txt)");
            Best(yarro, "wall_s", y.wall);
            Best(yarro, "peak_MiB", y.peakMiB);
            const Outcome startup = SpawnYarro(yarroStartup, Folder().File("startup.txt"));
            if (startup.ok)
                Best(yarro, "startup_s", startup.wall);
            std::remove(viewerJpeg.c_str());
            const Outcome v = SpawnViewer(viewerRoad, Folder().File("viewer.txt"));
            if (!v.ok || access(viewerJpeg.c_str(), R_OK) != 0)
                return state.SkipWithError("the viewer's road failed (see viewer.txt)");
            Best(viewer, "wall_s", v.wall);
            Best(viewer, "peak_MiB", v.peakMiB);
            Best(viewer, "startup_s", SpawnViewer({"-help"}, Folder().File("viewer_help.txt")).wall);
            const Outcome encoders = Spawn({"/proc/self/exe", kEncodersFlag, viewerJpeg}, Folder().File("encoders.txt"));
            if (encoders.ok)
                for (const auto& [name, value] : ParseSteps(encoders.out))
                    Best(viewer, name, value);
            if (!reference)
                continue;
            const std::string timeText = Folder().File("time.txt");
            const Outcome r = Spawn({"/usr/bin/time", "-v", "-o", timeText, "/usr/bin/xvfb-run", "-a",
                                     "/usr/bin/python3", AnchorsFolder() + "/reference_pipeline.py", vtu, "--size",
                                     std::to_string(kWidth), std::to_string(kHeight), "--out",
                                     Folder().File("reference.png")},
                                    Folder().File("ref.txt"));
            if (!r.ok)
                return state.SkipWithError("the reference pipeline failed");
            std::ifstream in(timeText);
            const std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* key : {"read_s", "surface_s", "render_png_s", "total_s"})
                Best(ref, key, JsonNumber(r.out, key));
            Best(ref, "wall_s", TimeField(t, "Elapsed (wall clock) time (h:mm:ss or m:ss)"));
            Best(ref, "peak_MiB", TimeField(t, "Maximum resident set size (kbytes)") / 1024.0);
        }
    }
    for (const auto& [name, value] : ours)
        state.counters["ours_" + name] = value;
    for (const auto& [name, value] : ref)
        state.counters["ref_" + name] = value;
    for (const auto& [name, value] : yarro)
        state.counters["yarro_" + name] = value;
    for (const auto& [name, value] : viewer)
        state.counters["viewer_" + name] = value;
    state.counters["yarro_vs_library_wall"] = ours["wall_s"] > 0 ? yarro["wall_s"] / ours["wall_s"] : -1;
    state.counters["yarro_vs_library_peak"] = ours["peak_MiB"] > 0 ? yarro["peak_MiB"] / ours["peak_MiB"] : -1;
    // The model's share of the peak: the peak less the one-hexahedron road's, per hexahedron;
    // the goal is judged at the surface step's own peak, where the model's arrays and the step's
    // work lie (at 1M the render's fixed memory is the whole road's peak and hides it).
    const double netPeak = ours["peak_MiB"] - ours["fixed_peak_MiB"];
    const double bytesPerHexahedron = netPeak * 1048576.0 / Hexahedra();
    const double surfaceBytesPerHexahedron = ours["surface_step_net_peak_MiB"] * 1048576.0 / Hexahedra();
    state.counters["ours_net_peak_MiB"] = netPeak;
    state.counters["ours_model_arrays_MiB"] = parts.arrays;
    state.counters["ours_surface_held_MiB"] = parts.surface;
    state.counters["ours_render_share_MiB"] = parts.render;
    state.counters["ours_model_bytes_per_hexahedron"] = bytesPerHexahedron;
    state.counters["ours_surface_step_bytes_per_hexahedron"] = surfaceBytesPerHexahedron;
    // One goal line per goal, core count and size: the runs at both counts each keep their own.
    const bool large = Side() >= 200;
    const std::string coresText =
        ", " + std::to_string(pinned.Cores()) + " cores, " + std::to_string(int(Hexahedra() / 1e6 + 0.5)) + "M";
    if (ours["wall_s"] > 0)
        GoalAtMost(("whole road yarro_vs_library_wall" + coresText).c_str(), yarro["wall_s"] / ours["wall_s"], 1.1);
    if (ours["peak_MiB"] > 0 && yarro["peak_MiB"] > 0)
        GoalAtMost(("whole road yarro_vs_library_peak" + coresText).c_str(), yarro["peak_MiB"] / ours["peak_MiB"], 1.1);
    GoalAtMost(("whole road model's share of the surface step's peak, bytes per hexahedron" + coresText).c_str(),
               surfaceBytesPerHexahedron, 59);
    if (reference)
    {
        // Each ratio against the reference, whole step against whole step, with its goal line.
        auto ratio = [&](const char* name, double value, double goal) {
            state.counters[name] = value;
            if (value >= 0)
                GoalAtMost((std::string("whole road ") + name + coresText).c_str(), value, goal);
        };
        auto over = [](Steps& a, const char* key, Steps& b) { return b[key] > 0 ? a[key] / b[key] : -1.0; };
        ratio("read_ratio", over(ours, "read_s", ref), 0.4);
        ratio("surface_ratio", over(ours, "surface_s", ref), 0.35);
        ratio("render_png_ratio", over(ours, "render_png_s", ref), 0.35);
        ratio("wall_ratio", over(ours, "wall_s", ref), 0.3);
        ratio("peak_ratio", over(ours, "peak_MiB", ref), large ? 0.25 : 0.3);
        ratio("yarro_vs_ref_wall", over(yarro, "wall_s", ref), 0.35);
        ratio("yarro_vs_ref_peak", over(yarro, "peak_MiB", ref), 0.45);
        ratio("viewer_vs_ref_wall", over(viewer, "wall_s", ref), 0.35);
        ratio("viewer_vs_ref_peak", over(viewer, "peak_MiB", ref), 0.45);
        state.SetLabel(large ? "goals: read <= 0.4, surface, render_png <= 0.35; wall <= 0.3, peak <= 0.25"
                             : "goals: read <= 0.4, surface, render_png <= 0.35; wall <= 0.3, peak <= 0.3");
    }
    else
        state.SetLabel("our side alone: the reference does not run here");
    auto over = [&](const Steps& side, const char* key, const char* refKey) {
        const auto a = side.find(key);
        const auto b = ref.find(refKey);
        return reference && a != side.end() && b != ref.end() && b->second > 0 ? a->second / b->second : -1.0;
    };
    TableRow library{"library", pinned.Cores(), load};
    library.read = over(ours, "read_s", "read_s");
    library.surface = over(ours, "surface_s", "surface_s");
    library.renderPng = over(ours, "render_png_s", "render_png_s");
    library.wall = over(ours, "wall_s", "wall_s");
    library.peak = over(ours, "peak_MiB", "peak_MiB");
    library.peakMiB = ours["peak_MiB"];
    library.netPeakMiB = netPeak;
    library.arraysMiB = parts.arrays;
    library.surfaceMiB = parts.surface;
    library.renderMiB = parts.render;
    TableRow yarroRow{"yarro", pinned.Cores(), load};
    yarroRow.wall = over(yarro, "wall_s", "wall_s");
    yarroRow.peak = over(yarro, "peak_MiB", "peak_MiB");
    yarroRow.vsLibrary = ours["wall_s"] > 0 ? yarro["wall_s"] / ours["wall_s"] : -1;
    TableRow viewerRow{"viewer", pinned.Cores(), load};
    viewerRow.wall = over(viewer, "wall_s", "wall_s");
    viewerRow.peak = over(viewer, "peak_MiB", "peak_MiB");
    viewerRow.vsLibrary = ours["wall_s"] > 0 ? viewer["wall_s"] / ours["wall_s"] : -1;
    Table().insert(Table().end(), {library, yarroRow, viewerRow});
}
// Both sides pinned to six cores (or all there are, when fewer), then to two.
BENCHMARK(BM_WholeRoad)->ArgName("cores")->Arg(6)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], kGridFlag) == 0)
        return WriteGrid(argv[2], Side());
    if (argc == 3 && std::strcmp(argv[1], kTinyGridFlag) == 0)
        return WriteGrid(argv[2], 1);
    if (argc == 3 && std::strcmp(argv[1], kViewerGridFlag) == 0)
        return WriteViewerGrid(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], kEncodersFlag) == 0)
        return TimeEncoders(argv[2]);
    // The read alone, to profile it without the later steps' samples.
    if (argc == 3 && std::strcmp(argv[1], kReadOnlyFlag) == 0)
    {
        const auto start = BenchClock::now();
        // The model is left to the exit: its release is no part of the read.
        if (!ReadModel(argv[2]))
            return 1;
        std::printf("read_s %.6f\n", Seconds(start, BenchClock::now()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    benchmark::Shutdown();
    return 0;
}
