// Reading every node record of a large model one by one through the interface-file library
// (GRES73 by key, as the results access reads nodes), beside a plain loop that copies the same
// words out of an array. A lookup goes through a hash index, so the time per record stays of
// one order from 100k to 1M nodes (it grows only by the index's cache misses): reading a whole
// model is linear. The store is built in memory, so no file is involved. Goal line: the time per
// record stays of one order (grows less than 10x) from 100k to 1M nodes.
#include "platform/hif/HifLibrary.h"
#include "platform/hif/HifStore.h"
#include "platform/hif/HifUnits.h"
#include "bench/goal_line.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kUnit = 1;

void OpenModel(int nodes)
{
    hesko::hif::HifReset();
    hesko::hif::HifWriter writer(hesko::hif::HifContent::Results, hesko::hif::HifFormat::Database);
    for (int node = 1; node <= nodes; ++node) writer.Add(1, "GNODE", {node}, {float(node), float(node), 0, 0});
    const std::vector<uint8_t> bytes = writer.Bytes();
    auto store = hesko::hif::HifParse(bytes.data(), bytes.size(), nullptr, nullptr);
    hesko::hif::HifAttachStore(kUnit, std::shared_ptr<hesko::hif::HifStore>(std::move(store)), "bench", true);
    // A scratch unit is current after SRES73 onto itself.
    int unit = kUnit, value = 0, status = 0, model = 1;
    SRES73(&unit, "VENDAL", 6, &unit, "VENDAL", 6, &value, &status);
    CSEL73(&model, &status);
}

void ReadNodeRecords(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    OpenModel(nodes);
    float buffer[1024];
    const int capacity = 1024, keyCount = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int node = 1; node <= nodes; ++node)
        {
            int words = 0, status = 0;
            GRES73("GNODE", 5, &words, &node, &keyCount, buffer, &capacity, &status);
            benchmark::DoNotOptimize(buffer[1]);
        }
    GoalGrowthAtMost("node record read, time per record, nodes", nodes,
                     SecondsPerIteration(start, state.iterations()) / nodes, 100000, 1000000, 10);
    state.SetItemsProcessed(state.iterations() * nodes);
    hesko::hif::HifReset();
}

void CopyWordsBaseline(benchmark::State& state)
{
    const int nodes = int(state.range(0));
    std::vector<float> words(size_t(nodes) * 5, 1.0f);
    float buffer[1024];
    for (auto _ : state)
        for (int node = 0; node < nodes; ++node)
        {
            std::memcpy(buffer, words.data() + size_t(node) * 5, 5 * sizeof(float));
            benchmark::DoNotOptimize(buffer[1]);
        }
    state.SetItemsProcessed(state.iterations() * nodes);
}

}  // namespace

BENCHMARK(CopyWordsBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNodeRecords)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
