// The image export dialog's OK on the anchors' grid model (100^3 hexahedra, the node scalar as
// fringe) shown in the four views of the viewer's main window, headless (Qt's off-screen
// platform, EGL p-buffers): the all-views export at 1920 x 1080 as the dialog runs it (the
// layout's views rendered off screen, joined with their gaps, written as PNG) beside the
// library's image exporter rendering the same views at the same tile sizes and writing each
// as PNG through the same writer, in the same iteration. Counters dialog_s, library_s and
// ratio = dialog_s / library_s (goal <= 1.1).
// Second: an 8192 x 8192 all-views export; peak_ratio is the growth of the resident high-water
// mark during it over the picture's RGB bytes (goal <= 3), or the export fails with "Could not
// render views to image." (failed_cleanly = 1) and no crash.
// Third, for the whole road's viewer row: the steps of a command-line snapshot in one process
// (the file opened again through the main window's open slot, the single-view layout, the case
// assigned to the view with its display model generated, the render at 1920 x 1080 without a
// p-buffer, the JPEG written): open_s, assign_s, render_s, jpeg_s. Start-up and exit are the
// whole road's viewer_startup_s.
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_viewer_export.
#include "bench/goal_line.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"
#include "bench/viewer_grid_model.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVImageExporter.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/panels/LVImageExportDialog.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/platform/PZQRGBImage.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/core/PZOError.h"
#include "API/view/PZOImageExport.h"
#include "API/view/PZOView.h"

#include <QCoreApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
// Four views: the two halves, each split again.
constexpr int kFourViews = 9;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_viewerexport");
    return folder;
}

// Remembers the boxes instead of writing them out: the errors, and apart from them the
// information boxes (an export that succeeds says where it wrote its picture).
class Boxes : public LVInteraction
{
public:
    bool askPassword(const QString&, const QString&, QString&) override { return false; }
    bool askYesNo(const QString&, const QString&) override { return false; }
    void showInformation(const QString&, const QString& text) override { infos.push_back(text.toStdString()); }
    void showError(Icon, const LVErrorTexts& error) override { texts.push_back(error.message.toStdString()); }
    std::vector<std::string> texts, infos;
};

// The viewer as the program makes it, with the grid open in four views; null when any step fails.
struct Viewer
{
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<LVMainWindow> window;
    Boxes boxes;
};

std::unique_ptr<Viewer> MakeViewer(std::string* why)
{
    static int argc = 1;
    static char name[] = "bench_viewer_export";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PZSetErrorReporting(false);
    auto viewer = std::make_unique<Viewer>();
    viewer->app = std::make_unique<LVApplication>(argc, argv);
    viewer->app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
    if (!viewer->app->initialize())
        return *why = "the application did not start", nullptr;
    LVInteraction::install(&viewer->boxes);
    installViewerPanels();
    viewer->window = std::make_unique<LVMainWindow>();
    viewer->app->setMainWindow(viewer->window.get());
    viewer->window->setup();
    viewer->window->show();

    const std::string path = Folder().File("grid.pzf");
    if (!WriteViewerGridFile(path, kSide, why))
        return nullptr;
    viewer->window->setCurrentFileName(PZString(path.c_str()));
    viewer->window->slotDoOpenFile();
    LVViewports* viewports = viewer->window->viewports();
    viewports->resize(1920, 1080);
    viewports->setLayout(kFourViews, true);
    QCoreApplication::processEvents();
    if (viewer->app->caseInfos().empty())
        return *why = "the grid did not open", nullptr;
    const LVCaseInfo& info = viewer->app->caseInfos().begin()->second;
    for (int i = 0; i < 4; ++i)
    {
        if (!viewports->viewWidget(i))
            return *why = "the layout has fewer than four views", nullptr;
        viewports->viewWidget(i)->assignCase(info.caseID, info.databaseID, false);
        if (!viewports->view(i))
            return *why = "a view did not take the case", nullptr;
    }
    return viewer;
}

Viewer* TheViewer(std::string* why)
{
    static std::string failure;
    // Lives until the program ends, as the viewer's window does.
    static Viewer* viewer = MakeViewer(&failure).release();
    *why = failure;
    return viewer;
}

// The dialog's OK with all views at the size, into the file.
void Export(LVViewports* viewports, int width, int height, const std::string& file)
{
    LVImageExportDialog dialog(viewports, QString::fromStdString(file), nullptr, Qt::Tool);
    dialog.m_pChbKeepAspectRatio->setChecked(false);
    dialog.m_pSpbWidth->setValue(width);
    dialog.m_pSpbHeight->setValue(height);
    dialog.m_pRBExportAllViews->setChecked(true);
    dialog.done(QDialog::Accepted);
}

// The library's image exporter on each view at its tile size, each written as PNG.
bool LibraryExport(LVViewports* viewports, int width, int height)
{
    LVImageExporter tiles(viewports);
    PZView* views[4];
    tiles.positionViews(views);
    PZIntPair sizes[4];
    if (!tiles.computeTileSizes(PZIntPair(width, height), views, sizes))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (!views[i])
            continue;
        PZImageExporter exporter;
        exporter.SetUsePBuffer(true);
        PZQRGBImage image;
        QImage picture;
        if (!exporter.SetImageSize(sizes[i].first, sizes[i].second) || !exporter.AttachView(views[i]))
            return false;
        const bool rendered = exporter.Render(&image);
        exporter.DetachView();
        const std::string file = Folder().File("tile" + std::to_string(i) + ".png");
        if (!rendered || !image.ToQImage(picture) || !picture.save(QString::fromStdString(file), "PNG"))
            return false;
    }
    return true;
}

void BM_ExportAllViews(benchmark::State& state)
{
    std::string why;
    Viewer* viewer = TheViewer(&why);
    if (!viewer)
        return state.SkipWithError(why.c_str());
    LVViewports* viewports = viewer->window->viewports();
    const std::string file = Folder().File("all.png");
    double dialog = 0, library = 0;
    for (auto _ : state)
    {
        viewer->boxes.texts.clear();
        std::remove(file.c_str());
        auto start = BenchClock::now();
        Export(viewports, 1920, 1080, file);
        dialog += Seconds(start);
        if (!viewer->boxes.texts.empty() || !QImage(QString::fromStdString(file)).size().isValid())
            return state.SkipWithError(("the dialog's export failed: " +
                                        (viewer->boxes.texts.empty() ? std::string("no file") : viewer->boxes.texts[0]))
                                           .c_str());
        // The picture written is the size asked for, its gaps inside it.
        const QSize written = QImage(QString::fromStdString(file)).size();
        if (written != QSize(1920, 1080))
            return state.SkipWithError(("the export wrote " + std::to_string(written.width()) + " x " +
                                        std::to_string(written.height()) + ", asked 1920 x 1080")
                                           .c_str());
        start = BenchClock::now();
        if (!LibraryExport(viewports, 1920, 1080))
            return state.SkipWithError("the library's exporter failed");
        library += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["dialog_s"] = dialog / n;
    state.counters["library_s"] = library / n;
    state.counters["ratio"] = library > 0 ? dialog / library : -1;
    GoalAtMost("all-views export at 1920 x 1080: dialog over the library's exporter", dialog / library, 1.1);
}
BENCHMARK(BM_ExportAllViews)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ExportHuge(benchmark::State& state)
{
    std::string why;
    Viewer* viewer = TheViewer(&why);
    if (!viewer)
        return state.SkipWithError(why.c_str());
    LVViewports* viewports = viewer->window->viewports();
    const std::string file = Folder().File("huge.png");
    constexpr int kSize = 8192;
    for (auto _ : state)
    {
        viewer->boxes.texts.clear();
        std::remove(file.c_str());
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        Export(viewports, kSize, kSize, file);
        const long peak = StatusKilobytes("VmHWM:");
        const double imageBytes = double(kSize) * kSize * 3;
        const bool failed = !viewer->boxes.texts.empty();
        // (Not read back: the joined picture is larger than the toolkit's image reader allows.)
        state.counters["written"] = !failed && std::filesystem::file_size(file) > 0;
        state.counters["failed_cleanly"] = failed && viewer->boxes.texts[0] == "Could not render views to image.";
        state.counters["peak_growth_MiB"] = double(peak - before) / 1024.0;
        state.counters["peak_ratio"] = double(peak - before) * 1024.0 / imageBytes;   // goal <= 3
        if (failed)
        {
            state.SetLabel(viewer->boxes.texts[0]);
            // Past what the renderer can draw off screen the goal is a clean refusal.
            GoalAtLeast("8192 x 8192 all-views export refused cleanly (1: \"Could not render views to image.\")",
                        viewer->boxes.texts[0] == "Could not render views to image." ? 1 : 0, 1);
        }
        else
            GoalAtMost("8192 x 8192 all-views export: peak growth over the picture's RGB bytes",
                       double(peak - before) * 1024.0 / imageBytes, 3);
    }
}
BENCHMARK(BM_ExportHuge)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SnapshotSteps(benchmark::State& state)
{
    std::string why;
    Viewer* viewer = TheViewer(&why);
    if (!viewer)
        return state.SkipWithError(why.c_str());
    LVMainWindow* window = viewer->window.get();
    LVViewports* viewports = window->viewports();
    const PZIntPair size(1920, 1080);
    const std::string file = Folder().File("snapshot.jpg");
    double open = 0, assign = 0, render = 0, jpeg = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        window->slotDoOpenFile();
        viewports->setLayout(1, true);
        open += Seconds(start);
        if (viewer->app->caseInfos().empty())
            return state.SkipWithError("the grid did not open again");
        const LVCaseInfo& info = viewer->app->caseInfos().begin()->second;
        start = BenchClock::now();
        viewports->viewWidget(0)->assignCase(info.caseID, info.databaseID, false);
        assign += Seconds(start);
        PZView* view = viewports->view(0);
        if (!view)
            return state.SkipWithError("the view did not take the case");
        PZQRGBImage image;
        PZString error;
        start = BenchClock::now();
        if (!PZQRenderViewToImage(&image, view, &size, &error, false))
            return state.SkipWithError(~error);
        render += Seconds(start);
        start = BenchClock::now();
        if (!PZQSaveImage(&image, PZString(file.c_str()), PZString("jpg"), &error))
            return state.SkipWithError(~error);
        jpeg += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["open_s"] = open / n;
    state.counters["assign_s"] = assign / n;
    state.counters["render_s"] = render / n;
    state.counters["jpeg_s"] = jpeg / n;
}
// Last: it leaves a single view.
BENCHMARK(BM_SnapshotSteps)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace
