// Merging the duplicated nodes of a mesh: every node of a regular grid is present twice, the
// copies jittered well below the tolerance (as two element blocks that each carry their own
// nodes). The argument is the length of the node array (twice the number of distinct nodes);
// the index list references every node once.
// Reported besides the time: the peak memory the merge adds (the resident high-water mark,
// reset before the run through /proc/self/clear_refs, minus the resident size before it) and
// the time per node divided by log2(n), which stays flat when the merge scales as n log n.
// BM_SortNodeIndices times the library's index sort of the same nodes, for comparison: the merge
// sorts its nodes together with their coordinates, which reads memory in order.
// Goal line: the merge's time per node over log2(n) grows at most 1.3x from 1,000,000 to
// 8,000,000 nodes (flat within the run's noise).
#include "API/core/PZOGeometry.h"
#include "API/core/PZOSort.h"
#include "bench/goal_line.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;
const int kAxisOrder[3] = {0, 1, 2};

std::vector<PZVector> MakeNodes(int count)
{
    const int distinct = count / 2;
    const int side = int(std::ceil(std::cbrt(double(distinct))));
    std::mt19937 random(1);
    std::uniform_real_distribution<float> jitter(-0.2f * kTolerance, 0.2f * kTolerance);
    std::vector<PZVector> nodes(size_t(distinct) * 2);
    for (int copy = 0; copy < 2; ++copy)
        for (int n = 0; n < distinct; ++n)
        {
            const int i = n % side, j = (n / side) % side, k = n / (side * side);
            nodes[size_t(copy) * distinct + n] = PZVector(i * 0.01f + jitter(random), j * 0.01f + jitter(random),
                                                          k * 0.01f + jitter(random));
        }
    return nodes;
}

void SetScaleCounter(benchmark::State& state, size_t n)
{
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    state.counters["ns_per_node_log2n"] = benchmark::Counter(
        double(n) * std::log2(double(n)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RemoveDuplicatedNodes(benchmark::State& state)
{
    const std::vector<PZVector> nodes = MakeNodes(int(state.range(0)));
    std::vector<int> indices(nodes.size());
    const bool peakKnown = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    double seconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::iota(indices.begin(), indices.end(), 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!PZRemoveDuplicatedNodes(indices.data(), int(indices.size()), nodes.data(), int(nodes.size()),
                                     kTolerance, kAxisOrder))
            state.SkipWithError("allocation failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(indices.data());
    }
    const long peak = StatusKilobytes("VmHWM:");
    // Every node must have merged with its twin.
    size_t merged = 0;
    for (size_t n = 0; n < indices.size(); ++n)
        merged += indices[n] != int(n);
    if (merged != indices.size() / 2)
        state.SkipWithError("not every duplicated node was merged");
    SetScaleCounter(state, nodes.size());
    const double n = double(nodes.size());
    GoalGrowthAtMost("node merge time per node over log2(n), nodes", (long long)nodes.size(),
                     seconds / double(state.iterations()) / (n * std::log2(n)), 1000000, 8000000, 1.3);
    if (peakKnown && before >= 0 && peak >= 0)
        state.counters["peak_work_MB"] = double(peak - before) / 1024.0;
}

void BM_SortNodeIndices(benchmark::State& state)
{
    const std::vector<PZVector> nodes = MakeNodes(int(state.range(0)));
    std::vector<int> sorted(nodes.size());
    for (auto _ : state)
    {
        PZSortIndices(nodes.data(), sorted.data(), int(nodes.size()), kAxisOrder);
        benchmark::DoNotOptimize(sorted.data());
    }
    SetScaleCounter(state, nodes.size());
}

}  // namespace

BENCHMARK(BM_RemoveDuplicatedNodes)->Arg(1000000)->Arg(2000000)->Arg(4000000)->Arg(8000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortNodeIndices)->Arg(1000000)->Arg(4000000)->Unit(benchmark::kMillisecond);
