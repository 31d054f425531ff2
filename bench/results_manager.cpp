// The database manager's node-to-element table on the 1,000,000-hexahedron grid (8,000,000
// incidences) beside a plain counting-sort CSR build of the same pairs in the same run. The
// goals: the table within 1.5x of the plain build's time, its memory within 1.2x of the plain
// arrays (reported as bytes counters).
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{

constexpr int kSide = 100;

struct GridModel
{
    HexGrid grid{kSide};
    PZDataFEMModel model;
    GridModel()
    {
        auto* part = new PZDataFEMPart();
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        auto* geometry = new PZDataFEMGeometry();
        geometry->AddPart(part);
        model.SetGeometry(geometry);
    }
};

// The table's time per build and bytes, for the goals the plain build's run states.
double g_tableMs = -1, g_tableBytes = 0;

GridModel& TheGrid()
{
    static GridModel grid;
    return grid;
}

void BM_NodeElementTable(benchmark::State& state)
{
    GridModel& grid = TheGrid();
    PZYarroModel model;
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        model.BuildNodeElementTable(&grid.model);
        benchmark::DoNotOptimize(model.GetNodeElements(0, nullptr));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double nodes = grid.grid.nodes->GetNumNodes();
    const double incidences = 8.0 * grid.grid.elements->GetNumElements();
    state.counters["bytes"] = 4.0 * (nodes + 1) + 8.0 * incidences;
    g_tableMs = total / double(state.iterations());
    g_tableBytes = 4.0 * (nodes + 1) + 8.0 * incidences;
}

// The same pairs by a textbook counting sort into offsets and one pair array.
void BM_PlainCountingSortCSR(benchmark::State& state)
{
    const PZDataFEMElements& elements = *TheGrid().grid.elements;
    const int nodes = TheGrid().grid.nodes->GetNumNodes();
    const int count = elements.GetNumElements();
    size_t bytes = 0;
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // Fresh arrays each time, as the table is built once into new memory.
        std::vector<int> offsets(size_t(nodes) + 1, 0), pairs;
        for (int e = 0; e < count; ++e)
        {
            const int* c = elements.GetElementNodes(e);
            for (int j = 0; j < 8; ++j)
                ++offsets[size_t(c[j]) + 1];
        }
        for (int n = 0; n < nodes; ++n)
            offsets[size_t(n) + 1] += offsets[size_t(n)];
        pairs.resize(2 * size_t(offsets[size_t(nodes)]));
        std::vector<int> fill(offsets.begin(), offsets.end() - 1);
        for (int e = 0; e < count; ++e)
        {
            const int* c = elements.GetElementNodes(e);
            for (int j = 0; j < 8; ++j)
            {
                const int at = fill[size_t(c[j])]++;
                pairs[2 * size_t(at)] = e;
                pairs[2 * size_t(at) + 1] = j;
            }
        }
        benchmark::DoNotOptimize(pairs.data());
        bytes = 4 * (offsets.size() + pairs.size());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bytes"] = double(bytes);
    if (g_tableMs > 0)
    {
        GoalAtMost("node-to-element table over the plain counting sort, time", g_tableMs / (total / double(state.iterations())), 1.5);
        GoalAtMost("node-to-element table over the plain counting sort, memory", g_tableBytes / double(bytes), 1.2);
    }
}

BENCHMARK(BM_NodeElementTable)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainCountingSortCSR)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
