// A right drag in Yarro's main window on the grid of 100^3 hexahedra (`pzfgrid -n 100`, the node
// stress as fringe, seen from the isometric eye), drawn by the machine's software renderer into
// the window's viewport on a virtual X server of 1920 x 1080: the press, a move every 27 ms as a
// mouse sends them (3 s, 4 pixels a move), the release, all sent through the X server while the
// program draws (bench/drag_timeline.h). Each iteration is one drag, back and forth in turn.
// Counters per drag: drag_ms, pictures (finished during the drag), longest_wait_ms (the longest
// time without a new picture while the button is down), per_400ms (pictures per 400 ms of drag),
// draw_ms (median pass), release_to_last_ms (release to the drag's last picture), last_draw_ms
// (that picture's own pass), paints (paint events the viewport got).
// Goals, one line each after the run (with one line per drag): at least one finished picture per
// 400 ms of drag (the longest wait while the button is down at most 400 ms), and the last picture
// within one draw of the release (release_to_last_ms at most the drag's median pass plus the
// draw's 20 ms look at the input); a draw under way at the release stops only between parts and
// the grid is one part, so up to two draws are the bound measured. The numbers move with the
// machine's load: compare the drags of one run. Run as build/bench/bench_yarro_drag; without a
// display it runs itself under xvfb-run.
#include "bench/drag_timeline.h"
#include "bench/temp_folder.h"

#include "tools/pzf_grid_model.h"

#include "postprocessor/app/App.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/DrawInterruption.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/shell/HYView.h"

#include <QApplication>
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

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_yarrodrag");
    return folder;
}

struct Program
{
    App app;
    View* view = nullptr;
    std::string failure;
};

Program* MakeProgram()
{
    auto* program = new Program;
    // The program's settings and journal go into the scratch folder.
    const std::string home = Folder().path;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (chdir(home.c_str()) != 0)
        return program->failure = "no scratch folder", program;
    PZFGridOptions options;
    options.n = kSide;
    options.path = Folder().File("grid.pzf");
    if (!PZFWriteGrid(options, &program->failure))
        return program;
    static char name[] = "yarro";
    static char* argv[] = {name, nullptr};
    if (!program->app.InitInstance(1, argv))
        return program->failure = "the program did not start", program;
    MainFrame* frame = program->app.GetMainFrame();
    frame->resize(frame->screen()->availableGeometry().size());
    QCoreApplication::processEvents();
    if (program->app.GetDocument()->OpenChosenFiles({QString::fromStdString(options.path)}, frame) != 0)
        return program->failure = "the grid did not open", program;
    CommandSession* session = program->app.GetDocument()->GetCommandSession();
    for (const char* line : {"display viewports 1", "model select grid",
                             "result select Nodes SCALARS stress", "eye isometric + + +", "eye frame"})
        if (session->ExecuteCommandLine(PZString(line)) != 0)
            return program->failure = std::string("the line failed: ") + line, program;
    program->view = frame->GetViewForViewport(0);
    // The pictures of the set-up are drawn before the first drag.
    for (int i = 0; i < 50; ++i)
    {
        QCoreApplication::processEvents();
        usleep(10000);
    }
    return program;
}

Program& TheProgram()
{
    // Lives until the process ends, as the program's window does.
    static Program* program = MakeProgram();
    return *program;
}

std::vector<DragSummary> g_drags;

void BM_RightDrag(benchmark::State& state)
{
    Program& program = TheProgram();
    XDrag drag;
    if (!program.failure.empty() || !program.view || !drag.IsOpen())
    {
        state.SkipWithError(program.failure.empty() ? "no X connection" : program.failure.c_str());
        return;
    }
    View& view = *program.view;
    PictureLog log(view.GetLibraryView(), &view);
    int sweep = 0;
    for (auto _ : state)
    {
        log.Clear();
        const QPoint centre(view.width() / 2, view.height() / 2);
        const int step = (sweep++ % 2) ? -kStep : kStep;
        drag.Start(view.winId(), SweepPath(centre - QPoint(step * kMoves / 2, 0), step, kMoves), kMoveInterval);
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
    PrintGoals("yarro drag", g_drags, DrawInterruption::kPollIntervalMs,
               "the draw under way at the release stops only between parts; the grid is one part");
    benchmark::Shutdown();
    return 0;
}
