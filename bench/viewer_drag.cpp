// A right drag in the viewer's main window on the anchors' grid of 100^3 hexahedra (the node
// scalar as fringe) in its first view, drawn by the machine's software renderer into the view's
// window on a virtual X server of 1920 x 1080: the press, a move every 27 ms as a mouse sends
// them (3 s, 4 pixels a move), the release, all sent through the X server while the program
// draws (bench/drag_timeline.h), as bench_yarro_drag does for Yarro. Each iteration is one drag,
// back and forth in turn. Counters, goal lines and bounds as bench_yarro_drag's (the viewer's
// draws are not interruptible: the draw under way at the release always ends first). Run as
// build/bench/bench_viewer_drag; without a display it runs itself under xvfb-run.
#include "bench/drag_timeline.h"
#include "bench/temp_folder.h"
#include "bench/viewer_grid_model.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMessageBoxes.h"
#include "viewer/panels/LVViewerPanels.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVMainWindow.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/core/PZOError.h"

#include <QScreen>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using namespace drag_timeline;

constexpr int kSide = 100;
constexpr auto kMoveInterval = std::chrono::milliseconds(27);
constexpr int kMoves = 111;   // 3 s of moves
constexpr int kStep = 4;
// What the program's own 20 ms look at the input may add to one draw (Yarro's bound, kept the
// same for the two roads).
constexpr int kReactionMs = 20;

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_viewerdrag");
    return folder;
}

// Remembers the boxes instead of showing them.
class Boxes : public LVInteraction
{
public:
    bool askPassword(const QString&, const QString&, QString&) override { return false; }
    bool askYesNo(const QString&, const QString&) override { return false; }
    void showInformation(const QString&, const QString&) override {}
    void showError(Icon, const LVErrorTexts& error) override { std::fprintf(stderr, "%s\n", error.message.toUtf8().constData()); }
};

struct Viewer
{
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<LVMainWindow> window;
    Boxes boxes;
    LVAPIViewWidget* widget = nullptr;
    std::string failure;
};

Viewer* MakeViewer()
{
    static int argc = 1;
    static char name[] = "bench_viewer_drag";
    static char* argv[] = {name, nullptr};
    auto* viewer = new Viewer;
    const std::string home = Folder().path;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    PZSetErrorReporting(false);
    viewer->app = std::make_unique<LVApplication>(argc, argv);
    viewer->app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
    if (!viewer->app->initialize())
        return viewer->failure = "the application did not start", viewer;
    LVInteraction::install(&viewer->boxes);
    installViewerPanels();
    viewer->window = std::make_unique<LVMainWindow>();
    viewer->app->setMainWindow(viewer->window.get());
    viewer->window->setup();
    viewer->window->resize(viewer->window->screen()->availableGeometry().size());
    viewer->window->show();
    const std::string path = Folder().File("grid.pzf");
    if (!WriteViewerGridFile(path, kSide, &viewer->failure))
        return viewer;
    viewer->window->setCurrentFileName(PZString(path.c_str()));
    viewer->window->slotDoOpenFile();
    QCoreApplication::processEvents();
    if (viewer->app->caseInfos().empty())
        return viewer->failure = "the grid did not open", viewer;
    const LVCaseInfo& info = viewer->app->caseInfos().begin()->second;
    viewer->widget = viewer->window->viewports()->viewWidget(0);
    if (!viewer->widget)
        return viewer->failure = "no view", viewer;
    if (!viewer->widget->GetView())
        viewer->widget->assignCase(info.caseID, info.databaseID, false);
    if (!viewer->widget->GetView())
        return viewer->failure = "the view did not take the case", viewer;
    for (int i = 0; i < 50; ++i)
    {
        QCoreApplication::processEvents();
        usleep(10000);
    }
    return viewer;
}

Viewer& TheViewer()
{
    // Lives until the process ends, as the viewer's window does.
    static Viewer* viewer = MakeViewer();
    return *viewer;
}

std::vector<DragSummary> g_drags;

void BM_RightDrag(benchmark::State& state)
{
    Viewer& viewer = TheViewer();
    XDrag drag;
    if (!viewer.failure.empty() || !drag.IsOpen())
    {
        state.SkipWithError(viewer.failure.empty() ? "no X connection" : viewer.failure.c_str());
        return;
    }
    LVAPIViewWidget& widget = *viewer.widget;
    PictureLog log(widget.GetView(), &widget);

    int sweep = 0;
    for (auto _ : state)
    {
        log.Clear();
        const QPoint centre(widget.width() / 2, widget.height() / 2);
        const int step = (sweep++ % 2) ? -kStep : kStep;
        drag.Start(widget.winId(), SweepPath(centre - QPoint(step * kMoves / 2, 0), step, kMoves), kMoveInterval);
        RunUntilSettled(drag, log, 1500);
        drag.Join();
        g_drags.push_back(Summarise(log.pictures, drag.PressMs(), drag.ReleaseMs(), log.paints));
    }
    SetCounters(state, g_drags);
}
BENCHMARK(BM_RightDrag)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    if (const int status = RerunOnVirtualDisplay(argc, argv); status >= 0)
        return status;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintGoals("viewer drag", g_drags, kReactionMs, "the draw under way at the release is not interruptible");
    benchmark::Shutdown();
    return 0;
}
