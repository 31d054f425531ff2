// Node averages and part splitting on the block of 100 x 100 x 100 unit hexahedra (hex_grid.h).
// BM_NodeAverage/2 and /3: ComputeNodeAverage of a per-element (1M values) and a per-element-node
// (8M values) scalar beside a plain loop over the same arrays (sum and count per node, undefined
// values skipped, one division per node), both timed in the same iteration; ratio = library /
// plain. The memory counter sets the loaded model (nodes, elements, both results with their node
// averages, by array capacity) against its raw arrays (12 bytes a node; 4 per connectivity entry,
// element start, value and node average).
// BM_CreateParts: the block split into 10 parts by slabs of z; time and the resident high-water
// mark above the level before the split.
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kSide = 100;

struct LoadedPart
{
    HexGrid grid{kSide};
    PZDataFEMPart* part = new PZDataFEMPart();
    PZDataPartScalarResult perElement;
    PZDataPartScalarResult perEntry;
    LoadedPart()
    {
        part->AddRef();
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        const int e = grid.elements->GetNumElements();
        perElement.SetMapping(MAP_ELEMENT);
        perElement.SetNumResults(e, false);
        perEntry.SetMapping(MAP_ELEMENT_NODE);
        perEntry.SetNumResults(8 * e, false);
        float* a = perElement.GetValues()->GetData();
        float* b = perEntry.GetValues()->GetData();
        for (int i = 0; i < e; ++i)
            a[i] = float(i % 97);
        for (int i = 0; i < 8 * e; ++i)
            b[i] = i % 1001 == 0 ? FLT_MAX : float(i % 13);
    }
};

LoadedPart& ThePart()
{
    // Large blocks stay in the heap once freed, for both sides alike: otherwise whichever side
    // happens to allocate after glibc trimmed or unmapped its last block pays every page fault
    // again, and the ratio measures the allocator's state instead of the loops.
    static const bool heapKept = mallopt(M_MMAP_THRESHOLD, 1 << 30) && mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)heapKept;
    static LoadedPart loaded;
    return loaded;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The plain way: element by element over a packed hexahedron connectivity, into a fresh average
// array (replacing the previous one) with a temporary counter per node, as the library works.
void PlainAverage(const PZDataFEMElements& elements, const PZFloatArray& values, bool perEntry, int numNodes,
                  std::vector<float>& averages)
{
    std::vector<float>().swap(averages);
    std::vector<float> sums(size_t(numNodes), 0.0f);
    std::vector<int> counts(size_t(numNodes), 0);
    const int* connects = elements.GetConnects().GetData();
    const int e = elements.GetNumElements();
    for (int i = 0; i < e; ++i)
        for (int k = 0; k < 8; ++k)
        {
            const float v = values[perEntry ? 8 * i + k : i];
            if (v > 2.99e38f)
                continue;
            sums[size_t(connects[8 * i + k])] += v;
            ++counts[size_t(connects[8 * i + k])];
        }
    for (int n = 0; n < numNodes; ++n)
        sums[size_t(n)] = counts[size_t(n)] ? sums[size_t(n)] / float(counts[size_t(n)]) : FLT_MAX;
    averages.swap(sums);
}

void BM_NodeAverage(benchmark::State& state)
{
    LoadedPart& loaded = ThePart();
    const bool perEntry = state.range(0) == MAP_ELEMENT_NODE;
    PZDataPartScalarResult& result = perEntry ? loaded.perEntry : loaded.perElement;
    std::vector<float> sums;
    // One untimed round of each first: the first touch of fresh heap pages is no part of either.
    result.ComputeNodeAverage(*loaded.part);
    PlainAverage(*loaded.grid.elements, *result.GetValues(), perEntry, loaded.part->GetNumNodes(), sums);
    double libraryMs = 0.0, plainMs = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (!result.ComputeNodeAverage(*loaded.part))
            state.SkipWithError("ComputeNodeAverage failed");
        libraryMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        PlainAverage(*loaded.grid.elements, *result.GetValues(), perEntry, loaded.part->GetNumNodes(), sums);
        plainMs += Milliseconds(start);
        benchmark::DoNotOptimize(sums.data());
        state.PauseTiming();
        for (int n = 0; n < loaded.part->GetNumNodes(); n += 4099)
            if (std::fabs(result.GetNodeAverageResult(n) - sums[size_t(n)]) > 1e-3f * (1.0f + std::fabs(sums[size_t(n)])))
                state.SkipWithError("averages differ from the plain loop");
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["library_ms"] = libraryMs / runs;
    state.counters["baseline_ms"] = plainMs / runs;
    state.counters["ratio"] = libraryMs / plainMs;

    // Both results with node averages present.
    loaded.perElement.ComputeNodeAverage(*loaded.part);
    loaded.perEntry.ComputeNodeAverage(*loaded.part);
    const PZDataFEMElements& elements = *loaded.grid.elements;
    const double n = loaded.part->GetNumNodes(), e = elements.GetNumElements(), c = elements.GetConnects().GetCount();
    const double raw = 12.0 * n + 4.0 * (c + e) + 4.0 * (e + c) + 4.0 * 2.0 * n;
    const auto bytes = [](const PZArray* a, double size) { return a ? double(a->GetCapacity()) * size : 0.0; };
    const double model = bytes(&loaded.grid.nodes->GetCoordinates(), 12) + bytes(&elements.GetConnects(), 4) +
                         bytes(&elements.GetElementStarts(), 4) + bytes(loaded.perElement.GetValues(), 4) +
                         bytes(loaded.perEntry.GetValues(), 4) + bytes(loaded.perElement.GetNodeAverages(), 4) +
                         bytes(loaded.perEntry.GetNodeAverages(), 4);
    state.counters["raw_MB"] = raw / 1048576.0;
    state.counters["model_vs_raw"] = model / raw;
}

void BM_CreateParts(benchmark::State& state)
{
    LoadedPart& loaded = ThePart();
    const PZDataFEMElements& elements = *loaded.grid.elements;
    PZIntArray ids;
    ids.Alloc(elements.GetNumElements(), -1, true);
    for (int i = 0; i < elements.GetNumElements(); ++i)
        ids[i] = i / (kSide * kSide * kSide / 10);   // slabs of z
    double ms = 0.0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        PZDataFEMGeometry* geometry = new PZDataFEMGeometry();
        geometry->AddRef();
        const auto start = std::chrono::steady_clock::now();
        if (!geometry->CreateParts(elements, *loaded.grid.nodes, ids) || geometry->GetNumParts() != 10)
            state.SkipWithError("CreateParts failed");
        ms += Milliseconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - before);
        state.PauseTiming();
        geometry->Release();
        state.ResumeTiming();
    }
    state.counters["create_ms"] = ms / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
}

} // namespace

BENCHMARK(BM_NodeAverage)->Arg(MAP_ELEMENT)->Arg(MAP_ELEMENT_NODE)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CreateParts)->Unit(benchmark::kMillisecond)->Iterations(3);
