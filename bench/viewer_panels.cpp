// The viewer's results and settings panels on the grid model of 100^3 hexahedra, headless at
// 1920 x 1080, acting on the case of one view widget through their own controls and slots:
// BM_ResultDialStep: the minimum dial of the results panel moved one step with auto apply on
// (range, fringe and contour update, redraw) plus the draw of the view, beside one draw of the
// view in the same iteration; ratio = step / draw (goal <= 2: recolouring is one pass over the
// nodes, no new geometry). memory_ratio = resident size after 100 steps / after the first (goal
// <= 1.05).
// BM_PartSetting/k: on the grid split into 100 parts (boxes of 25 x 20 x 20 hexahedra): k = 0 a part's
// visibility check toggled, 1 the draw style of a selected part changed, 2 another part selected
// (highlight), each with the draw of the view, beside one draw; ratio = change / draw (goal
// <= 1.2: attribute changes only), generations = the display model regenerations they caused
// (0 expected).
// BM_SetToggle: one of the 20 element sets (five parts each) hidden by its box in the set tree
// with set mode "visible sets only", which regenerates the display model, beside the frame
// generator's own GenerateDisplayModel of the case showing the set again, in the same iteration;
// ratio = toggle / generate (goal <= 1.1), generations = regenerations per toggle (1 expected).
// The file lives in $TMPDIR and is removed at the end. Run as build/bench/bench_viewer_panels.
#include "tools/pzf_grid_model.h"
#include "bench/goal_line.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include "viewer/app/LVApplication.h"
#include "viewer/app/LVMainWindowServices.h"
#include "viewer/panels/LVResultsPanel.h"
#include "viewer/panels/LVSettingsPanel.h"
#include "viewer/views/LVAPIViewWidget.h"
#include "viewer/views/LVView.h"
#include "viewer/views/LVViewManager.h"

#include "API/core/PZOError.h"
#include "API/core/PZOProgress.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFPropertiesBlock.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzfx/PZOPZFxAccess.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
constexpr int kParts = 100;
constexpr int kSets = 20;
constexpr int kPartsPerSet = kParts / kSets;
const PZIntPair kStress(1, -1);

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_viewerpanels");
    return folder;
}

// The grid's hexahedra as 100 element blocks (and parts), boxes of 25 x 20 x 20 hexahedra in a
// 4 x 5 x 5 arrangement, block and part ID p + 1, and set s holding the parts 5s to 5s + 4 by
// element position.
bool WriteSplitElements(PZFParser& writer)
{
    const int n = kSide;
    const int m = n + 1;
    constexpr PZElementType kHexahedron = 9;
    constexpr int kBoxI = 25, kBoxJ = 20, kBoxK = 20;
    constexpr int kPerPart = kBoxI * kBoxJ * kBoxK;
    auto step = std::make_unique<PZFGeometryStep>();
    step->stepNumber = 1;
    step->stateID = 1;
    step->geometryID = 1;
    for (int p = 0; p < kParts; ++p)
    {
        const int i0 = (p % 4) * kBoxI, j0 = (p / 4 % 5) * kBoxJ, k0 = (p / 20) * kBoxK;
        PZFElementBlock elements(&writer, p + 1);
        elements.SetNodeBlockID(1);
        elements.SetName(PZString::FromFormat("box %d", p + 1));
        elements.SetPartID(p + 1);
        if (!elements.AddElements(kHexahedron, nullptr, 0, nullptr, -1, -1))
            return false;
        PZFElementGroup* group = elements.GetElementGroup(0);
        if (!group->connectivity.Alloc(8 * kPerPart, -1, true))
            return false;
        int* c = group->connectivity.GetData();
        for (int k = k0; k < k0 + kBoxK; ++k)
            for (int j = j0; j < j0 + kBoxJ; ++j)
                for (int i = i0; i < i0 + kBoxI; ++i, c += 8)
                {
                    const int b = (k * m + j) * m + i;
                    const int hex[8] = {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1, b + m * m + m + 1,
                                        b + m * m + m};
                    for (int q = 0; q < 8; ++q)
                        c[q] = hex[q];
                }
        group->count = kPerPart;
        if (!elements.WriteBlock())
            return false;
        step->elementBlockIDs.AddGrow(p + 1);
    }
    std::vector<int> positions(kPerPart);
    for (int e = 0; e < kPerPart; ++e)
        positions[size_t(e)] = e;   // positions within the element block, from 0
    for (int s = 0; s < kSets; ++s)
    {
        PZFSetBlock set(&writer, s + 1);
        set.SetSetID(s + 1);
        set.SetName(PZString::FromFormat("group %d", s + 1));
        for (int p = s * kPartsPerSet; p < (s + 1) * kPartsPerSet; ++p)
            if (!set.AddItems(positions.data(), kPerPart, p + 1))
                return false;
        if (!set.WriteBlock())
            return false;
    }
    PZFTrovikGeometryBlock geometry(&writer, 1);
    geometry.SetName("grid");
    return geometry.AddStep(step.release()) && geometry.WriteBlock();
}

// The grid file with view settings and the frame generator's FEM model as properties; split
// into parts and sets or whole.
bool WriteGrid(const std::string& path, bool split)
{
    PZFGridOptions options;
    options.n = kSide;
    options.path = path;
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false) || !pzfgrid_detail::WriteNodes(writer, options, nullptr) ||
        !(split ? WriteSplitElements(writer) : pzfgrid_detail::WriteElements(writer, options, nullptr)) ||
        !pzfgrid_detail::WriteResults(writer, options, nullptr))
        return false;
    PZPropertyGroupAPI settings, generator;
    if (!settings.SetClassType(PZ_CT_VIEW_SETTINGS) || !generator.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS))
        return false;
    for (PZPropertyGroupAPI* group : {&settings, &generator})
        for (int i = 0; i < group->GetNumContexts(); ++i)
            group->SetContext(i, -1);
    PZFPropertiesBlock first(&writer, 1), second(&writer, 2);
    return generator.SetInt(PZ_PI_FG_FEM_MODEL_IDS, 1) && first.WritePropertiesBlock(settings) &&
           second.WritePropertiesBlock(generator) && writer.CloseOutputFile();
}

class NoProgress : public PZProgress
{
public:
    void SetProgress(int) override {}
};

// The main window as the panels see it: its active view is the session's one widget's.
class OneViewWindow : public LVMainWindowServices
{
public:
    QWidget* windowWidget() override { return &widget; }
    std::vector<PZView*> viewportViews() override { return {active}; }
    PZQAPIViewWidget* activeViewWidget() override { return nullptr; }
    PZView* activeView() override { return active; }
    bool syncNavigation() const override { return false; }
    void applyBranding() override {}
    PZProgress* statusProgress() override { return &progress; }
    void startStatusProgress() override {}
    void stopStatusProgress() override {}

    QWidget widget;
    PZView* active = nullptr;
    NoProgress progress;
};

// One application with a grid file open in one widget; kept to the end of the process (never
// torn down after the benchmark library's main has returned).
struct Session
{
    std::unique_ptr<LVApplication> app;
    OneViewWindow window;
    std::unique_ptr<LVAPIViewWidget> widget;
    int caseID = -1;
    bool ok = false;
};

Session& Open(bool split)
{
    static int argc = 1;
    static char name[] = "bench_viewer_panels";
    static char* argv[] = {name, nullptr};
    static LVApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        PZSetErrorReporting(false);
        auto* made = new LVApplication(argc, argv);
        made->setCleanupTimer([](int) {});
        made->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        return made->initialize() ? made : nullptr;
    }();
    static Session* current = nullptr;
    static bool currentSplit = false;
    if (current && currentSplit == split)
        return *current;
    if (current)
    {
        app->setMainWindow(nullptr);
        current->widget->RemoveView();
        current->widget.reset();   // opening the next file forgets this one
    }
    current = new Session;
    currentSplit = split;
    Session& session = *current;
    const std::string path = Folder().File(split ? "split.pzf" : "grid.pzf");
    PZFxViewportConfiguration configuration;
    int8_t sync = 0, multi = 0;
    if (!app || !WriteGrid(path, split) || !app->openFile(PZString(path.c_str()), configuration, sync, multi) ||
        app->caseInfos().empty())
        return session;
    const LVCaseInfo& info = app->caseInfos().begin()->second;
    session.caseID = info.caseID;
    session.widget = std::make_unique<LVAPIViewWidget>(true);
    session.widget->resize(1920, 1080);
    session.widget->show();
    session.widget->assignCase(info.caseID, info.databaseID, false);
    session.window.active = session.widget->view();
    app->setMainWindow(&session.window);
    session.ok = session.window.active && session.window.active->GetCurrentFrameSet();
    return session;
}

// Resident size once the heap has handed its free pages back, so that the memory held is
// counted, not the allocator's spare room.
long ResidentKilobytes()
{
    malloc_trim(0);
    return StatusKilobytes("VmRSS:");
}

// Lets the widget's own paints that the panel's redraws asked for happen outside the clock.
void Settle()
{
    QCoreApplication::processEvents();
}

void BM_ResultDialStep(benchmark::State& state)
{
    Session& session = Open(false);
    if (!session.ok)
        return state.SkipWithError("the grid file did not open");
    PZView* view = session.widget->view();
    PZFrameSet* frameSet = view->GetCurrentFrameSet();
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetFringeResultID(kStress);
    if (!generator->GenerateDisplayModel(nullptr, -1, false, false) ||
        !frameSet->SetPartAttributesBool(PZ_PB_PA_DRAW_FRINGE_COLORS, true, 0, -1))
        return state.SkipWithError("no fringes");
    frameSet->UpdateFringesAndContours(kStress, true);
    LVResultsPanel panel(nullptr);
    panel.slotActiveCaseChanged(session.caseID);
    if (!panel.currentResultItem())
        return state.SkipWithError("the panel lists no result");
    panel.m_pGBRangeSettings->setChecked(false);
    panel.m_pChbDialRangeAutoApply->setChecked(true);
    panel.m_pDialMin->setValue(0);
    // The draw path's own caches grow over its first few dozen draws of a picture this size (seen
    // with the range never changed): they are warmed first, so that the memory counted is the
    // steps'.
    for (int i = 0; i < 60; ++i)
        view->Draw(false, false);
    Settle();
    double stepping = 0, drawing = 0;
    long firstStep = -1, midway = -1;
    int position = 0, steps = 0;
    for (auto _ : state)
    {
        // Up to the middle and back down, one position a step.
        position = (steps / 50) % 2 == 0 ? position + 1 : position - 1;
        const auto start = BenchClock::now();
        panel.m_pDialMin->setValue(position);
        view->Draw(false, false);
        stepping += Seconds(start);
        Settle();
        if (++steps == 1)
            firstStep = ResidentKilobytes();
        else if (steps == 50)
            midway = ResidentKilobytes();
        const auto again = BenchClock::now();
        view->Draw(false, false);
        drawing += Seconds(again);
    }
    const long last = ResidentKilobytes();
    const double n = double(state.iterations());
    state.counters["step_s"] = stepping / n;
    state.counters["draw_s"] = drawing / n;
    state.counters["ratio"] = stepping / drawing;
    GoalAtMost("result dial step over a draw", stepping / drawing, 2);
    state.counters["first_MB"] = double(firstStep) / 1024.0;
    state.counters["step50_MB"] = double(midway) / 1024.0;
    state.counters["last_MB"] = double(last) / 1024.0;
    state.counters["memory_ratio"] = double(last) / double(firstStep);
    GoalAtMost("resident size after 100 dial steps over after the first", double(last) / double(firstStep), 1.05);
}
BENCHMARK(BM_ResultDialStep)->Unit(benchmark::kMillisecond)->Iterations(100);

struct SettingsPanelFixture
{
    QDockWidget dock;
    LVSettingsPanel* panel = new LVSettingsPanel(&dock);
    int generations = 0;

    explicit SettingsPanelFixture(int caseID)
    {
        dock.setWidget(panel);
        panel->setRegenerator([this](PZFrameGenerator& generator, PZProgress* progress) {
            ++generations;
            return generator.GenerateDisplayModel(progress, -1, false, false);
        });
        panel->slotActiveCaseChanged(caseID);
        dock.show();
    }
    QTreeWidgetItem* Part(int i) const { return panel->m_pTWParts->topLevelItem(0)->child(i); }
    QTreeWidgetItem* Set(int i) const { return panel->m_pTWSets->topLevelItem(0)->child(i); }
};

void BM_PartSetting(benchmark::State& state)
{
    Session& session = Open(true);
    if (!session.ok)
        return state.SkipWithError("the split grid file did not open");
    PZView* view = session.widget->view();
    SettingsPanelFixture fixture(session.caseID);
    QTreeWidget* parts = fixture.panel->m_pTWParts;
    if (!parts->topLevelItem(0) || parts->topLevelItem(0)->childCount() != kParts)
        return state.SkipWithError("the panel does not list the 100 parts");
    parts->setCurrentItem(fixture.Part(50));
    view->Draw(false, false);
    Settle();
    double changing = 0, drawing = 0;
    int round = 0;
    for (auto _ : state)
    {
        ++round;
        const auto start = BenchClock::now();
        switch (state.range(0))
        {
        case 0:
        {
            // What a click on the check box does: the item's check flips, the tree reports it.
            QTreeWidgetItem* item = fixture.Part(10);
            item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            fixture.panel->slotPartItemClicked(item, 0);
            break;
        }
        case 1:
            (round % 2 ? fixture.panel->m_pRBDrawAsLines : fixture.panel->m_pRBDrawAsSurface)->click();
            break;
        default:
            parts->setCurrentItem(fixture.Part(round % 2 ? 60 : 50));
            break;
        }
        view->Draw(false, false);
        changing += Seconds(start);
        Settle();
        const auto again = BenchClock::now();
        view->Draw(false, false);
        drawing += Seconds(again);
    }
    const double n = double(state.iterations());
    state.counters["change_s"] = changing / n;
    state.counters["draw_s"] = drawing / n;
    state.counters["ratio"] = changing / drawing;
    static const char* const kChanges[] = {"part visibility toggled", "part draw style changed",
                                           "another part selected"};
    GoalAtMost((std::string(kChanges[state.range(0) % 3]) + " over a draw").c_str(), changing / drawing, 1.2);
    state.counters["generations"] = fixture.generations;
}
BENCHMARK(BM_PartSetting)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SetToggle(benchmark::State& state)
{
    Session& session = Open(true);
    if (!session.ok)
        return state.SkipWithError("the split grid file did not open");
    PZFrameSet* frameSet = session.widget->view()->GetCurrentFrameSet();
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    SettingsPanelFixture fixture(session.caseID);
    QTreeWidget* sets = fixture.panel->m_pTWSets;
    if (!sets->topLevelItem(0) || sets->topLevelItem(0)->childCount() != kSets)
        return state.SkipWithError("the panel does not list the 20 sets");
    // Every set visible, only the visible ones drawn: the whole model, as before any toggle.
    QTreeWidgetItem* all = sets->topLevelItem(0);
    all->setCheckState(0, Qt::Checked);
    fixture.panel->slotSetItemClicked(all, 0);
    fixture.panel->m_pRBShowVisibleSets->click();
    if (generator->GetSetMode() != 1 || generator->GetVisibleSetIDs().GetCount() != kSets)
        return state.SkipWithError(("the sets did not become visible: mode " + std::to_string(generator->GetSetMode()) +
                                    ", " + std::to_string(generator->GetVisibleSetIDs().GetCount()) + " visible")
                                       .c_str());
    Settle();
    NoProgress progress;
    double toggling = 0, generating = 0;
    const int before = fixture.generations;
    auto* item = static_cast<LVTWSetItem*>(fixture.Set(7));
    for (auto _ : state)
    {
        // The panel hides the set (a click that leaves its box unchecked); the generator's own
        // run then shows it again, the same amount of model changed the other way.
        const auto start = BenchClock::now();
        item->setCheckState(0, Qt::Unchecked);
        fixture.panel->slotSetItemClicked(item, 0);
        toggling += Seconds(start);
        Settle();
        const auto again = BenchClock::now();
        generator->AddVisibleSetID(item->setId);
        generator->GenerateDisplayModel(&progress, -1, false, false);
        generating += Seconds(again);
    }
    const double n = double(state.iterations());
    state.counters["toggle_s"] = toggling / n;
    state.counters["generate_s"] = generating / n;
    state.counters["ratio"] = toggling / generating;
    GoalAtMost("set toggled in the set tree over the frame generator's generation", toggling / generating, 1.1);
    state.counters["generations"] = double(fixture.generations - before) / n;
}
BENCHMARK(BM_SetToggle)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
