// Loading many parts must be linear in their number: the counter "perPart" (seconds per part)
// stays flat as the parts grow.
// First: adding parts one by one to a geometry, as every reader does (each is checked for a
// unique ID), 1,000 to 40,000 parts.
// Second: a PZF file of 1,000 to 20,000 small parts (10,000 among them) opened and its geometry
// read through the PZF data interface, the file written beforehand in $TMPDIR.
// Goal lines: each case's seconds per part grow at most 1.3x from the fewest parts to the most.
// Run as build/bench/bench_part_loading.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "bench/many_parts_pzf.h"
#include "bench/goal_line.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

void BM_AddParts(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<PZDataFEMPart*> parts(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        parts[size_t(i)] = new PZDataFEMPart();
        parts[size_t(i)]->AddRef();   // ours, beside each geometry's
        parts[size_t(i)]->SetID(7 * i + 3);
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PZDataFEMGeometry geometry;
        for (PZDataFEMPart* part : parts)
            benchmark::DoNotOptimize(geometry.AddPart(part));
        benchmark::DoNotOptimize(geometry.FindPartIndex(3));
    }
    GoalGrowthAtMost("adding parts, seconds per part, parts", count,
                     SecondsPerIteration(start, state.iterations()) / count, 1000, 40000, 1.3);
    state.counters["perPart"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    for (PZDataFEMPart* part : parts)
        part->Release();
}
BENCHMARK(BM_AddParts)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_ReadPartsThroughTheInterface(benchmark::State& state)
{
    static BenchFolder folder("trovik_partloading");
    const int count = int(state.range(0));
    const std::string path = folder.File("parts" + std::to_string(count) + ".pzf");
    if (folder.path.empty() || !WriteManyPartsPZF(path, count))
        return state.SkipWithError("no file of many parts");
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PZDataPZFInterface reader(nullptr);
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_stateID = 1;
        const bool ok = reader.Open(names, nullptr) && reader.GetGeometry(spec, *geometry, nullptr) &&
                        geometry->GetNumParts() == count && geometry->FindPartIndex(count) == count - 1;
        geometry->Release();
        if (!ok)
            return state.SkipWithError("the parts were not loaded");
    }
    GoalGrowthAtMost("PZF parts read, seconds per part, parts", count,
                     SecondsPerIteration(start, state.iterations()) / count, 1000, 20000, 1.3);
    state.counters["perPart"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadPartsThroughTheInterface)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
