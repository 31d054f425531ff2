// The PZF results access on the grid model of 100^3 hexahedra (101^3 nodes, one node scalar),
// binary, with and without node and element IDs: Open, ReadNodes, ReadCoordinates,
// ReadElements and ReadGeneralResults of the scalar, beside the library's own read of the same
// file (ParseFile, ReadBlock of nodes, elements and result, GetFEMElements, values into plain
// arrays) measured in the same iteration. Counters: access_s, lib_s, ratio = access_s / lib_s,
// the split open_s (parse and catalogue; parse_s is a separate ParseFile of the same file, so
// the catalogue with its reads of the element and node blocks is open_s - parse_s), nodes_s, coords_s, elements_s, values_s, peak_MB
// (resident high-water mark above the start while the access and its arrays live) and raw_MB
// (the model's raw arrays: coordinates, connectivity, element arrays, scalar), mem_ratio =
// peak_MB / raw_MB. Files live in $TMPDIR and are removed at the end.
// Run as build/bench/bench_pzf_access.
#include "tools/pzf_grid_model.h"
#include "postprocessor/access/HYPZFAccess.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "bench/process_memory.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_pzfaccess");
    return folder;
}

std::string PathOf(bool ids) { return Folder().File(ids ? "grid_ids.pzf" : "grid.pzf"); }

bool Write(bool ids)
{
    PZFGridOptions options;
    options.n = kSide;
    options.nodeIDs = ids;
    options.elementIDs = ids;
    options.path = PathOf(ids);
    std::string error;
    return PZFWriteGrid(options, &error);
}

double Since(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// The library's read of the whole model (the grid benchmark's read path).
bool LibraryRead(bool ids)
{
    PZFParser parser(nullptr, PathOf(ids).c_str());
    if (!parser.ParseFile(nullptr))
        return false;
    auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    if (!nodes || !nodes->ReadBlock())
        return false;
    std::vector<PZVector> coordinates(nodes->GetNodes().GetData(), nodes->GetNodes().GetData() + nodes->GetNumItems());
    nodes->FreeBlock();
    auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 1));
    if (!block || !block->ReadBlock())
        return false;
    PZDataFEMElements* elements = block->GetFEMElements();
    block->FreeBlock();
    auto* result = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 1));
    const bool ok = elements && result && result->ReadBlock();
    std::vector<float> values;
    if (ok)
        values.assign(result->Get1DResults().GetData(), result->Get1DResults().GetData() + result->GetNumResults());
    PZRefCountClass::Release(elements);
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(coordinates.data());
    return ok;
}

struct Split
{
    double parse = 0, open = 0, nodes = 0, coordinates = 0, elements = 0, values = 0;
    double Total() const { return open + nodes + coordinates + elements + values; }
};

// The access's read of the same model; the arrays live until the peak is taken.
bool AccessRead(bool ids, Split* split, double* peakMB, long base)
{
    auto start = BenchClock::now();
    HYPZFAccess access;
    PZStringArray files;
    files.AddGrow(PathOf(ids).c_str());
    if (!access.Open(files))
        return false;
    split->open += Since(start);
    const int nodeCount = (kSide + 1) * (kSide + 1) * (kSide + 1);
    const int elementCount = kSide * kSide * kSide;
    start = BenchClock::now();
    PZIntArray numbers, indices;
    if (!access.ReadNodes(2, nodeCount, numbers, indices))
        return false;
    split->nodes += Since(start);
    start = BenchClock::now();
    PZVectorArray coordinates;
    if (!access.ReadCoordinates(2, nodeCount, coordinates))
        return false;
    split->coordinates += Since(start);
    start = BenchClock::now();
    PZIntArray nodeIndices, first, elementNumbers, types, materials;
    if (!access.ReadElements(2, elementCount, &nodeIndices, &first, &elementNumbers, &types, &materials, nullptr,
                             nullptr, nullptr, nullptr, nullptr))
        return false;
    split->elements += Since(start);
    start = BenchClock::now();
    std::unique_ptr<PZYarroResultCase> resultCase(access.ReadResultCase(2, 1));
    PZFloatArray values;
    if (!resultCase || !access.ReadGeneralResults(3, 15, 0, nullptr, resultCase.get(), 1.0f, values) ||
        values.GetCount() != nodeCount)
        return false;
    split->values += Since(start);
    *peakMB = std::max(*peakMB, double(StatusKilobytes("VmHWM:") - base) / 1024.0);
    return true;
}

void BM_AccessRead(benchmark::State& state)
{
    const bool ids = state.range(0) != 0;
    if (Folder().path.empty() || !Write(ids))
        return state.SkipWithError("no grid file");
    Split split;
    double lib = 0, peak = 0;
    for (auto _ : state)
    {
        // The plain read first: each read then starts from memory the other has handed back.
        const auto start = BenchClock::now();
        if (!LibraryRead(ids))
            return state.SkipWithError("library read failed");
        lib += Since(start);
        // The parse alone, for the split of Open into parse and catalogue.
        const auto parseStart = BenchClock::now();
        {
            PZFParser parser(nullptr, PathOf(ids).c_str());
            if (!parser.ParseFile(nullptr))
                return state.SkipWithError("parse failed");
        }
        split.parse += Since(parseStart);
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        if (!AccessRead(ids, &split, &peak, base))
            return state.SkipWithError("access read failed");
    }
    const double n = double(state.iterations());
    const double nodes = (kSide + 1.0) * (kSide + 1.0) * (kSide + 1.0);
    const double elements = double(kSide) * kSide * kSide;
    // Coordinates, connectivity, per-element start, type, number and material, the scalar.
    const double raw = (12.0 * nodes + 4.0 * 8.0 * elements + 4.0 * 4.0 * elements + 4.0 * nodes) / (1024.0 * 1024.0);
    state.counters["access_s"] = split.Total() / n;
    state.counters["lib_s"] = lib / n;
    state.counters["ratio"] = split.Total() / lib;
    state.counters["open_s"] = split.open / n;
    state.counters["parse_s"] = split.parse / n;
    state.counters["nodes_s"] = split.nodes / n;
    state.counters["coords_s"] = split.coordinates / n;
    state.counters["elements_s"] = split.elements / n;
    state.counters["values_s"] = split.values / n;
    state.counters["peak_MB"] = peak;
    state.counters["raw_MB"] = raw;
    state.counters["mem_ratio"] = peak / raw;
    state.SetLabel(ids ? "with IDs" : "no IDs");
}
BENCHMARK(BM_AccessRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
