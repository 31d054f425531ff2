// The viewer's view widget off screen (a p-buffer of 1920 x 1080) showing the outer surface of
// the 100^3 hexahedron block (1,000,000 elements). In one run:
// - draw_ms: a bare PZView::Draw of the frame (with glFinish, so the GPU's work counts);
// - rotate_ms: one rotate step through the widget: a mouse move with the right button held,
//   the navigation's redraw request, the widget's paint (draw and swap), glFinish;
// - band_ms: one rubber-band move (picture copy, band, swap), over 200 moves of one drag.
// Counters rotate_ratio = rotate_ms / draw_ms (at most 1.1 expected) and band_ratio =
// band_ms / draw_ms (at most 0.25 expected), each with its goal line.
#include "viewer/platform/PZQAPIViewWidget.h"
#include "viewer/platform/PZQApplication.h"
#include "viewer/platform/PZQRubberBand.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"

#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QTimer>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The one state handed over from memory.
class BlockDatabase : public PZDatabase
{
public:
    bool AddState(int stateID, const PZDataStateRequest&, bool, PZProgress*) override
    {
        return FindStateIndex(stateID) >= 0 || (state && state->GetID() == stateID && AddStateObject(state) >= 0);
    }
    bool AddSets(const PZIntArray&) override { return true; }
    PZDataState* state = nullptr;
};

PZFrameSet* BlockFrameSet(PZTrovikAPIInstance* instance)
{
    HexGrid grid(100);
    auto* geometry = new PZDataFEMGeometry;
    geometry->SetID(1);
    auto* part = new PZDataFEMPart;
    part->SetID(1);
    part->SetNodes(grid.nodes);
    part->SetElements(grid.elements);
    geometry->AddPart(part);
    auto* model = new PZDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry);
    auto* state = new PZDataState;
    state->SetID(1);
    state->AddFEMModel(model);
    auto* database = new BlockDatabase;
    database->state = state;
    database->SetID(1);
    instance->GetDataManager()->AddDatabase(database);
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(1);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(1);
    PZIntArray models;
    models.AddGrow(0);
    generator->SetFEMModelIDs(models);
    generator->AddStateID(1);
    return generator->GenerateDisplayModel(nullptr) ? frameSet : nullptr;
}

void Move(QWidget& widget, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void BM_ViewWidget(benchmark::State& st)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "bench_viewer_widget";
    char* argv[] = {name, nullptr};
    PZQApplication app(argc, argv);
    if (!app.InitAPI())
        return st.SkipWithError("no library instance");
    PZFrameSet* frameSet = BlockFrameSet(app.GetAPIInstance());
    if (!frameSet)
        return st.SkipWithError("no display model");
    {
        PZQAPIViewWidget widget(true);
        widget.resize(1920, 1080);
        widget.show();
        QCoreApplication::processEvents();
        PZView view(1);
        view.AddFrameSet(frameSet);
        view.ValidateCurrentPosition();
        if (!widget.SetView(&view))
            return st.SkipWithError("no render context");
        view.ResetViewpoint(false);
        view.Draw(false, false);

        double draw = 0, rotate = 0, band = 0;
        int frames = 0, moves = 0;
        for (auto _ : st)
        {
            auto t0 = Clock::now();
            view.Draw(false, false);
            glFinish();
            auto t1 = Clock::now();
            draw += Ms(t0, t1);

            QMouseEvent press(QEvent::MouseButtonPress, QPointF(900, 500), widget.mapToGlobal(QPointF(900, 500)),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &press);
            t0 = Clock::now();
            Move(widget, QPoint(900 + 5 * (frames % 20 + 1), 500), Qt::RightButton);
            widget.repaint();
            glFinish();
            t1 = Clock::now();
            rotate += Ms(t0, t1);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(900, 500), widget.mapToGlobal(QPointF(900, 500)),
                                Qt::RightButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&widget, &release);
            ++frames;

            // A drag of 200 moves; the band's start (one picture copy) is outside the timing.
            PZQRubberBand rubberBand;
            Clock::time_point bandStart;
            QTimer::singleShot(20, [&] {
                bandStart = Clock::now();
                for (int i = 0; i < 200; ++i)
                    Move(widget, QPoint(100 + 7 * i, 100 + 4 * i), Qt::LeftButton);
                glFinish();
                band += Ms(bandStart, Clock::now());
                moves += 200;
                QMouseEvent up(QEvent::MouseButtonRelease, QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)),
                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&widget, &up);
            });
            rubberBand.Run(&widget, 100, 100, true);
        }
        widget.SetView(nullptr);
        view.RemoveFrameSetByID(1);
        const double drawMs = draw / frames, rotateMs = rotate / frames, bandMs = band / moves;
        st.counters["draw_ms"] = drawMs;
        st.counters["rotate_ms"] = rotateMs;
        st.counters["band_ms"] = bandMs;
        st.counters["rotate_ratio"] = rotateMs / drawMs;
        st.counters["band_ratio"] = bandMs / drawMs;
        GoalAtMost("view widget rotate step over a draw", rotateMs / drawMs, 1.1);
        GoalAtMost("view widget rubber-band move over a draw", bandMs / drawMs, 0.25);
    }
    app.ExitAPI();
}
BENCHMARK(BM_ViewWidget)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
