// Merging the duplicated nodes of a mesh: every node of a regular grid is present twice, the
// copies jittered well below the tolerance (as two element blocks that each carry their own
// nodes). The argument is the length of the node array (twice the number of distinct nodes);
// the index list references every node once.
// Reported besides the time: the peak resident memory the merge added (from getrusage) and the
// time per node divided by log2(n), which stays flat when the merge scales as n log n.
#include "core/PZOGeometry.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;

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

long PeakRssKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_RemoveDuplicatedNodes(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<PZVector> nodes = MakeNodes(count);
    std::vector<int> indices(nodes.size());
    const int order[3] = {0, 1, 2};
    const long before = PeakRssKilobytes();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::iota(indices.begin(), indices.end(), 0);
        state.ResumeTiming();
        if (!PZRemoveDuplicatedNodes(indices.data(), int(indices.size()), nodes.data(), int(nodes.size()),
                                     kTolerance, order))
            state.SkipWithError("allocation failed");
        benchmark::DoNotOptimize(indices.data());
    }
    // Every node must have merged with its twin.
    size_t merged = 0;
    for (size_t n = 0; n < indices.size(); ++n)
        merged += indices[n] != int(n);
    if (merged != indices.size() / 2)
        state.SkipWithError("not every duplicated node was merged");
    state.SetItemsProcessed(state.iterations() * int64_t(nodes.size()));
    state.counters["peak_rss_added_MB"] = double(PeakRssKilobytes() - before) / 1024.0;
    state.counters["ns_per_node_log2n"] = benchmark::Counter(
        double(nodes.size()) * std::log2(double(nodes.size())),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_RemoveDuplicatedNodes)->Arg(1000000)->Arg(2000000)->Arg(4000000)->Arg(8000000)->Unit(benchmark::kMillisecond);
