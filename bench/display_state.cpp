// The display state's share of a result command on the grid generator's model of 100^3
// hexahedra with its node scalar, opened as a results database (kind 2) and shown in a headless
// view: one ApplyResultSelection (with its ApplyResultDisplay, ApplyScaling, ApplyPartAttributes
// and UpdateInfoBox) switching between two node scalars. The frame generator's part is timed
// inside the selection itself: the generator adds up the wall time of its runs
// (PZFrameGenerator::GetGenerationSeconds), read before and after each selection, so the
// selection's own part (the whole less its regenerations) comes from one and the same command,
// never from a difference of runs timed apart (which came out below zero under the machine's
// load).
// Counters (medians of 31 selections): select_s (the whole selection), generator_s (its
// regenerations, taken from inside), own_s (select - generator of the same selection) and share
// = own / generator (goal <= 0.1: a result command costs what the display model costs and
// nothing per element besides), with the share's spread over the 31 selections: share_min,
// share_q1, share_q3 and share_max. A share below zero cannot happen with this measure and is
// printed as a failed measure, never as met.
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
#include <cstdio>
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
    std::vector<double> selects, generators, owns, shares;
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
        const PZFrameGenerator* generator = views->GetViewByID(1)->GetCurrentFrameSet()->GetFrameGenerator();
        display.ApplyResultSelection(caseId, keys[0], false);
        int which = 1;
        for (auto _ : state)
        {
            const double before = generator->GetGenerationSeconds();
            const auto t0 = BenchClock::now();
            if (!display.ApplyResultSelection(caseId, keys[which], false))
                return state.SkipWithError("selection failed");
            const auto t1 = BenchClock::now();
            which = 1 - which;
            const double select = Seconds(t0, t1), inside = generator->GetGenerationSeconds() - before;
            if (inside <= 0)
                return state.SkipWithError("the selection did not regenerate the display model");
            selects.push_back(select);
            generators.push_back(inside);
            owns.push_back(select - inside);
            shares.push_back((select - inside) / inside);
        }
    }
    views->DeleteAllViews();
    PZAPIExitTrovikAPI();
    if (shares.empty())
        return;
    // The value at a fraction of the sorted runs (0 the least, 1 the greatest).
    const auto at = [](std::vector<double> values, double fraction) {
        const size_t k = size_t(fraction * double(values.size() - 1) + 0.5);
        std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
        return values[k];
    };
    const double share = at(shares, 0.5);
    state.counters["select_s"] = at(selects, 0.5);
    state.counters["generator_s"] = at(generators, 0.5);
    state.counters["own_s"] = at(owns, 0.5);
    state.counters["share"] = share;
    state.counters["share_min"] = at(shares, 0.0);
    state.counters["share_q1"] = at(shares, 0.25);
    state.counters["share_q3"] = at(shares, 0.75);
    state.counters["share_max"] = at(shares, 1.0);
    char what[160];
    std::snprintf(what, sizeof what,
                  "result command's own time over its regenerations (median of %zu selections, from %.3g to %.3g)",
                  shares.size(), at(shares, 0.0), at(shares, 1.0));
    GoalAtMostNonNegative(what, share, 0.1);
}
BENCHMARK(BM_DisplayStateSelection)->Unit(benchmark::kMillisecond)->Iterations(31);

}  // namespace
