// The viewer's view widget, headless at 1920 x 1080, on the grid model of 100^3 hexahedra (a
// binary PZF with view settings and the frame generator's FEM model as properties):
// BM_AssignCase: LVAPIViewWidget::assignCase of the file's case up to the first signalPainted,
// beside the frame generator's GenerateDisplayModel of the same case in a new frame set (with
// the same properties and states) plus one PZView::Draw, in the same iteration; each starts
// without frame sets. Counters: assign_s, reference_s, ratio (goal <= 1.1: the
// widget adds no work), peak_MB (resident high-water mark of the process).
// BM_PickAgainstDraw/k: one interaction beside one draw of the view, ratio = interaction / draw
// (goal <= 0.5 each): k = 0 a rotation-point click (the nearest-hit search that the look-at and
// hide-part clicks share, then the point), 1 the automatic rotation point (five picks around the
// centre), 2 a node selection click.
// BM_LayoutSwitch: LVViewports at 1920 x 1080 with the case in four views; switching 4 -> 1 -> 4
// (splitters and frames made anew, the widgets with their contexts serving the next layout, views
// attached and painted) beside drawing the same views in the same iteration; ratio = switch / draw
// (goal <= 1.5), regenerated = frame sets whose frames changed (0 expected), make_s = the part of
// the switch before the first paints (splitters, frames, widgets moved, views attached).
// BM_InfoPageAgainstDraw/k: the selection panel's page of a picked item with details beside one
// draw of the view, ratio = page / draw (goal <= 0.5 each), with ten scalar results on the model
// (the file's node scalar and results added in memory, five per node and five per element): k = 0 the
// node page of the centre node, 1 the element page of the centre element.
// The file lives in $TMPDIR and is removed at the end. Run as build/bench/bench_viewer_interaction.
#include "tools/pzf_grid_model.h"
#include "bench/goal_line.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include "viewer/app/LVApplication.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewManager.h"
#include "viewer/views/LVViewports.h"

#include "API/view/PZOAPIInstance.h"
#include "API/core/PZOError.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <string>

#include <cstdlib>
#include <memory>

namespace
{

constexpr int kSide = 100;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_viewerinteraction");
    return folder;
}

bool WriteGridWithProperties(const std::string& path)
{
    PZFGridOptions options;
    options.n = kSide;
    options.path = path;
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false) || !pzfgrid_detail::WriteNodes(writer, options, nullptr) ||
        !pzfgrid_detail::WriteElements(writer, options, nullptr) || !pzfgrid_detail::WriteResults(writer, options, nullptr))
        return false;
    PZPropertyGroupAPI settings, generator;
    if (!settings.SetClassType(PZ_CT_VIEW_SETTINGS) || !generator.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS))
        return false;
    for (PZPropertyGroupAPI* group : {&settings, &generator})
        for (int i = 0; i < group->GetNumContexts(); ++i)
            group->SetContext(i, -1);
    PZFPropertiesBlock first(&writer, 1), second(&writer, 2);
    return settings.SetBool(PZ_PB_VS_SHOW_TITLE, true) && generator.SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1) &&
           first.WritePropertiesBlock(settings) && second.WritePropertiesBlock(generator) && writer.CloseOutputFile();
}

// One application with the grid file open and one widget, as the viewer has them; kept to the
// end of the process (never torn down after the benchmark library's main has returned).
struct Session
{
    std::unique_ptr<LVApplication> app;
    std::unique_ptr<LVAPIViewWidget> widget;
    int caseID = -1;
    int databaseID = -1;
    bool ok = false;
};

Session& TheSession()
{
    static int argc = 1;
    static char name[] = "bench_viewer_interaction";
    static char* argv[] = {name, nullptr};
    static Session& session = *new Session([] {
        Session made;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        PZSetErrorReporting(false);
        made.app = std::make_unique<LVApplication>(argc, argv);
        made.app->setCleanupTimer([](int) {});
        made.app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        const std::string path = Folder().File("grid.pzf");
        PZFxViewportConfiguration configuration;
        int8_t sync = 0, multi = 0;
        if (!made.app->initialize() || !WriteGridWithProperties(path) ||
            !made.app->openFile(PZString(path.c_str()), configuration, sync, multi) || made.app->caseInfos().empty())
            return made;
        made.caseID = made.app->caseInfos().begin()->second.caseID;
        made.databaseID = made.app->caseInfos().begin()->second.databaseID;
        made.widget = std::make_unique<LVAPIViewWidget>(true);
        made.widget->resize(1920, 1080);
        made.widget->show();
        made.ok = true;
        return made;
    }());
    return session;
}

void BM_AssignCase(benchmark::State& state)
{
    Session& session = TheSession();
    if (!session.ok)
    {
        state.SkipWithError("the grid file did not open");
        return;
    }
    LVAPIViewWidget& widget = *session.widget;
    int painted = 0;
    BenchClock::time_point firstPaint;
    QObject::connect(&widget, &LVAPIViewWidget::signalPainted, [&painted, &firstPaint] {
        if (painted++ == 0)
            firstPaint = BenchClock::now();
    });
    double assign = 0, reference = 0;
    // The first assignment reads the model from the file; both sides then work from memory.
    widget.RemoveView();
    PZAPIGetFrameSetManager()->RemoveAll();
    widget.assignCase(session.caseID, session.databaseID, false);
    ResetPeak();
    for (auto _ : state)
    {
        // A fresh view and a fresh frame set, as for a case not shown yet.
        widget.RemoveView();
        PZAPIGetFrameSetManager()->RemoveAll();
        painted = 0;
        const auto start = BenchClock::now();
        widget.assignCase(session.caseID, session.databaseID, false);
        if (painted == 0)
            widget.repaint();   // the case went in without a paint on the way: the first one now
        assign += std::chrono::duration<double>(firstPaint - start).count();
        PZView* view = widget.GetView();
        if (!view || !view->GetCurrentFrameSet() || painted == 0)
        {
            state.SkipWithError("the case was not painted");
            return;
        }
        view->SetNumFrameSets(0);
        PZAPIGetFrameSetManager()->RemoveAll();
        const auto again = BenchClock::now();
        auto* fresh = new LVViewCase();
        fresh->SetID(session.caseID);
        fresh->AddRef();
        PZAPIGetFrameSetManager()->AddFrameSet(fresh);
        PZFrameGenerator* generator = fresh->GetFrameGenerator();
        generator->SetDatabaseID(session.databaseID);
        PZDatabase* database = PZAPIGetDataManager()->GetDatabase(0);
        PZPropertyGroupAPI groups;
        database->GetInterface()->GetProperties(groups);
        fresh->ApplyAllPropertyGroups(groups);
        PZIntArray states;
        database->GetMetaData()->GetStateIDs(states);
        generator->SetStateIDs(states);
        generator->GenerateDisplayModel(nullptr, -1, false, false);
        view->AddFrameSet(fresh);
        view->Draw(false, false);
        reference += Seconds(again);
        PZRefCountClass::Release(fresh);
    }
    const double n = double(state.iterations());
    state.counters["assign_s"] = assign / n;
    state.counters["reference_s"] = reference / n;
    state.counters["ratio"] = assign / reference;
    GoalAtMost("case assigned in the view widget over the generation and draw", assign / reference, 1.1);
    state.counters["peak_MB"] = double(StatusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_AssignCase)->Unit(benchmark::kMillisecond)->Iterations(3);

void Click(LVAPIViewWidget& widget, const LVUIMouseActions& actions)
{
    widget.setMouseActions(actions);
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

void BM_PickAgainstDraw(benchmark::State& state)
{
    Session& session = TheSession();
    if (!session.ok)
    {
        state.SkipWithError("the grid file did not open");
        return;
    }
    LVAPIViewWidget& widget = *session.widget;
    if (!widget.view())
        widget.assignCase(session.caseID, session.databaseID, false);
    LVView* view = widget.view();
    if (!view)
    {
        state.SkipWithError("no view");
        return;
    }
    view->Draw(false, false);
    double interaction = 0, draw = 0;
    for (auto _ : state)
    {
        const auto start = BenchClock::now();
        switch (state.range(0))
        {
        case 0:
            Click(widget, LVUIMouseActions(LV_MA_ROTATION_POINT, LV_MA_NONE, LV_MA_NONE));
            break;
        case 1:
            view->computeAutomaticRotationPoint();
            break;
        default:
            Click(widget, LVUIMouseActions(LV_MA_SELECT_NODE, LV_MA_NONE, LV_MA_NONE));
            break;
        }
        interaction += Seconds(start);
        const auto again = BenchClock::now();
        view->Draw(false, false);
        draw += Seconds(again);
    }
    state.counters["interaction_s"] = interaction / double(state.iterations());
    state.counters["draw_s"] = draw / double(state.iterations());
    state.counters["ratio"] = interaction / draw;
    static const char* const kInteractions[] = {"rotation-point click", "automatic rotation point",
                                                "node selection click"};
    GoalAtMost((std::string(kInteractions[state.range(0) % 3]) + " over a draw").c_str(), interaction / draw, 0.5);
}
BENCHMARK(BM_PickAgainstDraw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LayoutSwitch(benchmark::State& state)
{
    Session& session = TheSession();
    if (!session.ok)
    {
        state.SkipWithError("the grid file did not open");
        return;
    }
    session.widget->RemoveView();
    LVViewports viewports;
    viewports.resize(1920, 1080);
    viewports.show();
    PZFxViewportConfiguration configuration;
    configuration.VPCID = 4;
    for (int i = 0; i < 3; ++i)
        configuration.AssignedCaseIDs[i] = session.caseID;
    viewports.applyViewportConfiguration(configuration);
    if (!viewports.view(2))
    {
        state.SkipWithError("no views");
        return;
    }
    const PZFrame* frame = viewports.view(0)->GetCurrentFrameSet()->GetFrame(0);
    int paints = 0;
    // New widgets get their sizes and their first paint from the event loop; a widget the loop
    // did not paint is painted once more.
    // The counting lasts for one call: widgets serve several layouts.
    auto paintAll = [&viewports, &paints] {
        std::vector<int> painted(size_t(viewports.GetNumViewWidgets()), 0);
        std::vector<QMetaObject::Connection> counting;
        for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
            if (auto* widget = qobject_cast<LVAPIViewWidget*>(viewports.GetViewWidget(i)))
                counting.push_back(QObject::connect(widget, &LVAPIViewWidget::signalPainted, [&paints, &painted, i] {
                    ++paints;
                    ++painted[size_t(i)];
                }));
        QCoreApplication::processEvents();
        for (int i = 0; i < viewports.GetNumViewWidgets(); ++i)
            if (painted[size_t(i)] == 0)
                viewports.GetViewWidget(i)->repaint();
        for (const QMetaObject::Connection& connection : counting)
            QObject::disconnect(connection);
    };
    paintAll();
    paints = 0;
    double switching = 0, drawing = 0, making = 0;
    for (auto _ : state)
    {
        const auto start = BenchClock::now();
        for (int code : {1, 4})
        {
            const auto made = BenchClock::now();
            viewports.setLayout(code, false);
            making += Seconds(made);
            paintAll();
        }
        switching += Seconds(start);
        const auto again = BenchClock::now();
        viewports.view(0)->Draw(false, false);   // what layout 1 shows
        for (int i = 0; i < 3; ++i)
            viewports.view(i)->Draw(false, false);
        drawing += Seconds(again);
    }
    state.counters["switch_s"] = switching / double(state.iterations());
    state.counters["draw_s"] = drawing / double(state.iterations());
    state.counters["ratio"] = switching / drawing;
    GoalAtMost("layout switch 4 -> 1 -> 4 over drawing the views", switching / drawing, 1.5);
    state.counters["make_s"] = making / double(state.iterations());
    state.counters["paints_per_switch"] = double(paints) / (2.0 * double(state.iterations()));
    state.counters["regenerated"] = viewports.view(0)->GetCurrentFrameSet()->GetFrame(0) == frame ? 0 : 1;
    viewports.removeAllViews();
}
BENCHMARK(BM_LayoutSwitch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scalar results on the part up to ten, half per node and half per element: the file's node
// scalar (when its state holds it) and results from 101 on, with their records; once per process.
bool AddScalarResults(PZFrame& frame, PZPart& part)
{
    PZDataState* state = frame.GetDataState();
    PZDataFEMModel* model = state ? state->GetFEMModelByID(part.GetPartKey().femModelID) : nullptr;
    PZDataFEMPart* data = part.GetDataPart();
    PZDatabase* database = PZAPIGetDataManager()->GetDatabase(0);
    if (!model || !data || !database)
        return false;
    int perNode = 0;
    for (int i = 0; i < model->GetNumScalarResults(); ++i)
        perNode += model->GetScalarResult(i)->GetMapping() == MAP_NODE ? 1 : 0;
    for (int id = 101; model->GetNumScalarResults() < 10; ++id)
    {
        const bool nodal = perNode < 5;
        perNode += nodal ? 1 : 0;
        const int count = nodal ? data->GetNumNodes() : data->GetNumElements();
        auto* values = new PZDataPartScalarResult;
        values->SetMapping(nodal ? MAP_NODE : MAP_ELEMENT);
        for (int i = 0; i < count; ++i)
            values->AddResult(float(i % 1000) * 0.5f + float(id));
        auto* result = new PZDataScalarResult;
        result->SetKey(id, -1);
        result->SetPartResult(data->GetIndex(), values);
        model->AddScalarResult(result);
        auto* record = new PZDataResultInfo;
        record->m_iID = id;
        record->m_sName = PZString::FromFormat("Result %d", id);
        record->m_resultMapping = nodal ? MAP_NODE : MAP_ELEMENT;
        database->GetMetaData()->m_apScalarInfo.Add(record);
    }
    return true;
}

void BM_InfoPageAgainstDraw(benchmark::State& state)
{
    Session& session = TheSession();
    if (!session.ok)
    {
        state.SkipWithError("the grid file did not open");
        return;
    }
    LVAPIViewWidget& widget = *session.widget;
    if (!widget.view())
        widget.assignCase(session.caseID, session.databaseID, false);
    LVView* view = widget.view();
    auto* kase = view ? dynamic_cast<LVViewCase*>(view->GetCurrentFrameSet()) : nullptr;
    PZFrame* frame = kase && kase->GetNumFrames() > 0 ? kase->GetFrame(0) : nullptr;
    PZPart* part = frame && frame->GetNumParts() > 0 ? frame->GetPart(0) : nullptr;
    if (!part || !AddScalarResults(*frame, *part))
    {
        state.SkipWithError("no case with its model");
        return;
    }
    const int middle = kSide / 2;
    PZSelectItem item;
    item.m_frame.index = 0;
    item.m_part.index = 0;
    item.m_part.id = part->GetPartKey().partID;
    item.m_geometryID = part->GetPartKey().geometryID;
    item.m_femModelID = part->GetPartKey().femModelID;
    item.m_node.index = middle + (kSide + 1) * middle + (kSide + 1) * (kSide + 1) * middle;
    item.m_element.index = middle + kSide * middle + kSide * kSide * middle;
    const int type = state.range(0) == 0 ? PZ_SELECT_ITEM_NODE : PZ_SELECT_ITEM_ELEMENT;
    view->Draw(false, false);
    double page = 0, draw = 0;
    int length = 0;
    for (auto _ : state)
    {
        const auto start = BenchClock::now();
        const PZString html = kase->selectionInfoHtml(type, item, true);
        page += Seconds(start);
        length = html.GetLength();
        const auto again = BenchClock::now();
        view->Draw(false, false);
        draw += Seconds(again);
    }
    state.counters["page_s"] = page / double(state.iterations());
    state.counters["draw_s"] = draw / double(state.iterations());
    state.counters["ratio"] = page / draw;
    GoalAtMost(state.range(0) == 0 ? "node page over a draw" : "element page over a draw", page / draw, 0.5);
    state.counters["page_chars"] = double(length);
}
BENCHMARK(BM_InfoPageAgainstDraw)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
