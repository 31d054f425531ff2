// The result loaders on the block of 100^3 "LHEX" hexahedra with stresses at 8 points per
// element, delivered by an in-memory double of the database (the same block for both sides, so
// what is measured is the loaders' own cost): G-STRESS VONMISES loaded at Elements (position 2)
// and at Nodes (position 3, averaged) beside the reader's whole-model read of the same stresses
// plus a plain von Mises loop into an array of the element-node count.
// Counters: plain_s, elements_s, nodes_s, elements_ratio (goal <= 1.5), nodes_ratio (goal <=
// 2.5); loaded_MiB (the result array), raw_MiB (one raw block), peak_MiB (resident high-water
// growth of the element load) and peak_ratio = peak / (loaded + raw).
// Run as build/bench/bench_result_loaders.
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"
#include "API/view/PZOView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int kSide = 100;
using Clock = std::chrono::steady_clock;

// One first-level model of side^3 hexahedra; one case with stresses at the 8 corners.
class GridAccess : public PZYarroDBAccess
{
public:
    const int n = kSide + 1;
    const int nodes = n * n * n;
    const int elements = kSide * kSide * kSide;

    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 1; }
    bool ReadModel(PZYarroModel& model) override
    {
        if (model.GetID() != 1)
            return false;
        model.SetParentId(0);
        model.SetLevel(1);
        model.SetNumber(1);
        model.SetIndex(1);
        model.SetNodeCount(nodes);
        model.SetElementCount(elements);
        PZMatrix4 m;
        m.SetIdentity();
        model.SetTransformation(m);
        return true;
    }
    int GetNumResultCases(int) override { return 1; }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(number);
        rc->SetCaseNumber(number);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        for (int position : {2, 3})
            rc->SetAvailable(position, 1, 12, true);
        return rc;
    }
    bool ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase*, const PZIntArray& types, float,
                            PZYarroElementValues& results, bool, const PZIntArray* filter) override
    {
        if (!results.Allocate(types.GetCount(), false) || !results.Values().Resize(types.GetCount() * 48, -1, true) ||
            !results.PointsPerPly().Resize(types.GetCount(), -1, true))
            return false;
        float* values = results.Values().GetData();
        int cursor = 0;
        for (int e = 0; e < types.GetCount(); ++e)
        {
            if (filter)
            {
                while (cursor < filter->GetCount() && (*filter)[cursor] < e)
                    ++cursor;
                if (cursor >= filter->GetCount() || (*filter)[cursor] != e)
                    continue;
            }
            results.InPlanePoints()[e] = 8;
            results.ThroughThicknessPoints()[e] = 1;
            results.Plies()[e] = 1;
            results.PlyOffsets()[e] = e;
            results.PointsPerPly()[e] = 1;
            results.ValueOffsets()[e] = e * 48;
            for (int v = 0; v < 48; ++v)
                values[e * 48 + v] = float(e % 97) + float(v);
        }
        return true;
    }
    bool ReadNodes(int, int count, PZIntArray& numbers, PZIntArray& indices) override
    {
        if (!numbers.Resize(count, -1, true) || !indices.Resize(count, -1, true))
            return false;
        for (int i = 0; i < count; ++i)
            numbers[i] = i + 1, indices[i] = i;
        return true;
    }
    // Coordinates and connectivity of the shared block.
    static const HexGrid& Grid()
    {
        static const HexGrid grid(kSide);
        return grid;
    }
    bool ReadCoordinates(int, int count, PZVectorArray& coordinates) override
    {
        return count == nodes && coordinates.SetValues(Grid().nodes->GetCoordinates().GetData(), count);
    }
    bool ReadElements(int, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers,
                      PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray*, PZYarroBeamSectionTable**,
                      PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        if (!nodeIndices->SetValues(Grid().elements->GetConnects().GetData(), elements * 8) ||
            !firstNode->Resize(elements, -1, true) || !numbers->Resize(elements, -1, true) ||
            !familyTypes->Resize(elements, -1, true) || !materials->Resize(elements, -1, true))
            return false;
        for (int e = 0; e < elements; ++e)
            (*firstNode)[e] = 8 * e, (*numbers)[e] = e + 1, (*familyTypes)[e] = 21, (*materials)[e] = 1;
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_ResultLoaders(benchmark::State& state)
{
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    {
        auto manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([](int, int) -> PZYarroDBAccess* { return new GridAccess; });
        PZStringArray files;
        files.AddGrow("/nowhere/GRID.HIN");
        if (!manager->Open(files, 0) || !manager->SelectModel(1))
        {
            state.SkipWithError("grid not opened");
            PZAPIExitTrovikAPI();
            return;
        }
        PZYarroEvaluationSettings settings;
        PZYarroDatabaseManager::ResultLoad load;
        load.viewModelId = 1;
        load.modelId = 1;
        load.settings = &settings;
        PZYarroResultCase* rc = manager->GetModel(1)->FindResultCase(1);
        GridAccess plainAccess;
        PZIntArray types;
        types.Resize(plainAccess.elements, -1, true);
        types.Fill(21);
        const int connects = plainAccess.elements * 8;
        for (auto _ : state)
        {
            // The plain side: the whole-model read and a von Mises loop per node of each element.
            auto t0 = Clock::now();
            {
                PZYarroElementValues block;
                std::vector<float> out(static_cast<size_t>(connects));
                plainAccess.ReadElementResults(2, 1, manager.get(), rc, types, 1.0f, block, false, nullptr);
                const float* v = block.Values().GetData();
                for (int e = 0; e < plainAccess.elements; ++e)
                    for (int p = 0; p < 8; ++p)
                    {
                        const float* s = v + block.ValueOffsets()[e] + 6 * p;
                        const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
                        out[size_t(8 * e + p)] =
                            float(std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
                    }
                benchmark::DoNotOptimize(out.data());
            }
            auto t1 = Clock::now();
            ResetPeak();
            const long before = StatusKilobytes("VmRSS:");
            load.resultKey = PackResultKey(1, 2, 1, 12);
            const bool elementsLoaded = manager->LoadElementResult(load);
            auto t2 = Clock::now();
            const long peak = StatusKilobytes("VmHWM:") - before;
            load.resultKey = PackResultKey(1, 3, 1, 12);
            const bool nodesLoaded = manager->LoadNodalAveragedResult(load);
            auto t3 = Clock::now();
            if (!elementsLoaded || !nodesLoaded)
            {
                state.SkipWithError("load failed");
                break;
            }
            const double plain = Seconds(t0, t1);
            state.counters["plain_s"] = plain;
            state.counters["elements_s"] = Seconds(t1, t2);
            state.counters["nodes_s"] = Seconds(t2, t3);
            state.counters["elements_ratio"] = Seconds(t1, t2) / plain;
            state.counters["nodes_ratio"] = Seconds(t2, t3) / plain;
            GoalAtMost("G-STRESS VONMISES at Elements over the plain read and loop", Seconds(t1, t2) / plain, 1.5);
            GoalAtMost("G-STRESS VONMISES at Nodes over the plain read and loop", Seconds(t2, t3) / plain, 2.5);
            const double loaded = double(connects) * 4.0 / 1048576.0;
            const double raw = double(plainAccess.elements) * (48.0 * 4.0 + 9.0 * 4.0) / 1048576.0;
            state.counters["loaded_MiB"] = loaded;
            state.counters["raw_MiB"] = raw;
            state.counters["peak_MiB"] = double(peak) / 1024.0;
            state.counters["peak_ratio"] = double(peak) / 1024.0 / (loaded + raw);
        }
    }
    PZAPIExitTrovikAPI();
}
BENCHMARK(BM_ResultLoaders)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
