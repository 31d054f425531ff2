// The display state's share of a result command on the grid generator's model of 100^3
// hexahedra with its node scalar, opened as a results database (kind 2) and shown in a headless
// view: one ApplyResultSelection (with its ApplyResultDisplay, ApplyScaling, ApplyPartAttributes
// and UpdateInfoBox) switching between two node scalars, beside the frame generator's
// regenerations alone in the same run: one that changes the fringe result and one unchanged
// rerun (a selection regenerates once for the new result and once more after the legend).
// Counters (medians of 31 runs, each run's three times taken together): select_s (the whole
// selection), regenerate_s (a changing regeneration), rerun_s (an unchanged one), own_s, the
// median of each run's select - regenerate - rerun, and share = own / regenerate (goal <= 0.1: a
// result command costs what the display model costs and nothing per element besides). Each run's
// own parts come from the same moment of the machine's load, so the measure holds still where a
// difference of the fastest runs of each (taken at different moments) swung from below zero to
// above its goal; a share still below zero is printed as a failed measure, never as met.
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_display_state.
#include "tools/pzf_grid_model.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "postprocessor/results/YarroResultBuilders.h"
#include "bench/goal_line.h"
#include "bench/temp_folder.h"
#include "API/view/PZOView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kSide = 100;

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_displaystate");
    return folder;
}

std::string GridPath()
{
    static const std::string path = [] {
        PZFGridOptions options;
        options.n = kSide;
        options.path = Folder().File("grid.pzf");
        std::string error;
        return PZFWriteGrid(options, &error) ? options.path : std::string();
    }();
    return path;
}

// A node scalar under the key, as the loaders make it.
int LoadNodeScalar(PZYarroDatabaseManager& manager, PZDataFEMModel* model, int key, float factor)
{
    const int id = manager.GetKeyTable(PZYarroDatabaseManager::kScalarResults).FindOrAdd(key, 1);
    PZFloatArray* values = CreateNodalScalarResult(model, id);
    if (!values)
        return -1;
    for (int i = 0; i < values->GetCount(); ++i)
        (*values)[i] = factor * std::sin(0.001f * float(i));
    const PZDataScalarResult* result = model->GetScalarResultByID(PZIntPair(id, -1));
    for (int p = 0; result && p < result->GetNumParts(); ++p)
        if (PZDataPartScalarResult* part = result->GetPartResult(p))
            part->ComputeRanges();
    return id;
}

void BM_DisplayStateSelection(benchmark::State& state)
{
    if (GridPath().empty())
        return state.SkipWithError("no grid file");
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
    views->AddView(new PZView(1));
    views->SetActiveViewByID(1, false);
    std::vector<double> selects, regenerates, reruns, owns;
    int runs = 0;
    {
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(GridPath().c_str());
        PZIntArray firstLevel;
        if (!manager.Open(files, 2) || !manager.SelectModel(1) || !manager.GetFirstLevelModels(1, &firstLevel))
            return state.SkipWithError("opening the grid failed");
        PZYarroDisplayState& display = manager.GetDisplayState();
        display.ResetForModel(true);
        const int caseId = display.GetActiveResultCase();
        PZDataFEMModel* model = manager.GetResultFEMModel(firstLevel[0]);
        const int keys[2] = {PackResultKey(caseId, 3, 15, 0), PackResultKey(caseId, 3, 15, 1)};
        const int ids[2] = {LoadNodeScalar(manager, model, keys[0], 1.0f), LoadNodeScalar(manager, model, keys[1], 2.0f)};
        if (ids[0] < 0 || ids[1] < 0)
            return state.SkipWithError("no node scalar");
        PZFrameGenerator* generator = views->GetViewByID(1)->GetCurrentFrameSet()->GetFrameGenerator();
        display.ApplyResultSelection(caseId, keys[0], false);
        int which = 1;
        for (auto _ : state)
        {
            const auto t0 = BenchClock::now();
            if (!display.ApplyResultSelection(caseId, keys[which], false))
                return state.SkipWithError("selection failed");
            const auto t1 = BenchClock::now();
            which = 1 - which;
            generator->SetFringeResultID(PZIntPair(ids[which], -1));
            generator->SetContourResultID(PZIntPair(ids[which], -1));
            const auto t2 = BenchClock::now();
            generator->GenerateDisplayModel(nullptr);
            const auto t3 = BenchClock::now();
            generator->GenerateDisplayModel(nullptr);
            const auto t4 = BenchClock::now();
            selects.push_back(Seconds(t0, t1));
            regenerates.push_back(Seconds(t2, t3));
            reruns.push_back(Seconds(t3, t4));
            owns.push_back(selects.back() - regenerates.back() - reruns.back());
            ++runs;
        }
    }
    views->DeleteAllViews();
    PZAPIExitTrovikAPI();
    if (runs == 0)
        return;
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double select = median(selects), regenerate = median(regenerates), rerun = median(reruns);
    const double own = median(owns);
    state.counters["select_s"] = select;
    state.counters["regenerate_s"] = regenerate;
    state.counters["rerun_s"] = rerun;
    state.counters["own_s"] = own;
    state.counters["share"] = regenerate > 0 ? own / regenerate : 0.0;
    GoalAtMostNonNegative("result command's own time over a regeneration", regenerate > 0 ? own / regenerate : -1.0,
                          0.1);
}
BENCHMARK(BM_DisplayStateSelection)->Unit(benchmark::kMillisecond)->Iterations(31);

}  // namespace
