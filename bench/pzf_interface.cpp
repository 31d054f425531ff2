// The PZF data interface on the grid model of 100^3 hexahedra (binary; without IDs and with node
// and element IDs), beside the PZF benchmark's block read of the same file in the same iteration
// (parse, node, element and result blocks read, the elements made, values copied out: what
// bench_pzf_grid_io times): the interface's road is AddCreateDatabase, Open with the metadata, and
// state 1's geometry and node scalar through the interface. Counters: lib_s, blocks_s, ratio =
// lib_s / blocks_s (goal <= 1.3), peak_MB (resident high-water mark above the start during the
// interface's road, the model's arrays included), raw_MB (the model's final arrays) and
// peak_ratio = peak_MB / raw_MB (goal <= 2).
// Second: a file of 10,000 parts (8 hexahedra each, a node block, an element block and a result
// block per part) whose scalar is loaded through the interface beside a plain loop that reads the
// same result blocks and copies their values into one array per part (goal <= 2).
// Third: a frame's cut-plane lookup (the last state of its directive, one part built) in a
// directive of 10,000 state lines beside the same lookup in one of 100 lines (goal <= 2).
// Fourth: a set of 1,000,000 element IDs (shuffled) resolved through the interface beside
// std::sort of the block's element IDs and std::lower_bound of every set ID (goal <= 2).
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_pzf_interface.
#include "tools/pzf_grid_model.h"
#include "bench/goal_line.h"
#include "bench/many_parts_pzf.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFSetBlock.h"
#include "API/pzf/PZOPZFTextureStringBlocks.h"
#include "API/data/PZODataSets.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
constexpr int kParts = 10000;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_pzfinterface");
    return folder;
}

std::string GridPath(bool ids)
{
    return Folder().File(ids ? "grid_ids.pzf" : "grid.pzf");
}

// The PZF benchmark's block read; false on any failure.
bool BlockRead(const std::string& path, std::vector<PZVector>& coordinates, std::vector<float>& values)
{
    PZFParser parser(nullptr, path.c_str());
    if (!parser.ParseFile(nullptr))
        return false;
    auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    if (!nodes || !nodes->ReadBlock())
        return false;
    coordinates.assign(nodes->GetNodes().GetData(), nodes->GetNodes().GetData() + nodes->GetNumItems());
    nodes->FreeBlock();
    auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 1));
    if (!block || !block->ReadBlock())
        return false;
    PZDataFEMElements* elements = block->GetFEMElements();
    block->FreeBlock();
    auto* result = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 1));
    if (!elements || !result || !result->ReadBlock())
        return false;
    values.assign(result->Get1DResults().GetData(), result->Get1DResults().GetData() + result->GetNumResults());
    result->FreeBlock();
    PZRefCountClass::Release(elements);
    return true;
}

// The interface's road: a database of the file, opened, with state 1's geometry and node scalar.
// The raw arrays of the model go to rawBytes.
bool InterfaceRead(PZDataManager& manager, const std::string& path, double* rawBytes)
{
    PZDatabase* database = manager.AddCreateDatabase(PZString(path.c_str()), -1, 0);
    if (!database || !database->Open(nullptr))
        return false;
    PZDataInterface* reader = database->GetInterface();
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    bool ok = reader->GetGeometry(spec, *geometry, nullptr);
    auto* scalar = new PZDataScalarResult;
    scalar->AddRef();
    PZFEMResultSpec resultSpec;
    resultSpec.m_stateID = 1;
    resultSpec.m_resultID = 1;
    resultSpec.SetGeometry(geometry);
    ok = ok && reader->GetScalar(resultSpec, *scalar, nullptr) && geometry->GetNumParts() == 1;
    if (ok)
    {
        const PZDataFEMPart* part = geometry->GetPart(0);
        const PZNodes* nodes = part->GetNodes();
        const PZDataFEMElements* elements = part->GetElements();
        *rawBytes = 12.0 * nodes->GetNumNodes() +
                    4.0 * (nodes->HasSourceIndices() && !nodes->HasIdentitySourceIndices() ? nodes->GetNumNodes() : 0) +
                    4.0 * (nodes->GetIDs() ? nodes->GetNumNodes() : 0) + 4.0 * elements->GetNumConnects() +
                    4.0 * elements->GetNumElements() * (elements->GetUserIDs() ? 2 : 1) +
                    4.0 * scalar->GetPartValues(0)->GetCount();
    }
    scalar->Release();
    geometry->Release();
    manager.RemoveAllDatabases();
    return ok;
}

void BM_GridThroughTheInterface(benchmark::State& state)
{
    const bool ids = state.range(0) != 0;
    PZFGridOptions options;
    options.n = kSide;
    options.nodeIDs = options.elementIDs = ids;
    options.path = GridPath(ids);
    std::string error;
    if (Folder().path.empty() || !PZFWriteGrid(options, &error))
        return state.SkipWithError("no grid file");
    PZDataManager manager(nullptr);
    double lib = 0, blocks = 0, peak = 0, raw = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            std::vector<PZVector> coordinates;
            std::vector<float> values;
            if (!BlockRead(options.path, coordinates, values))
                return state.SkipWithError("block read failed");
        }
        blocks += Seconds(start);
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        start = BenchClock::now();
        if (!InterfaceRead(manager, options.path, &raw))
            return state.SkipWithError(~manager.GetErrorRecord()->GetText());
        lib += Seconds(start);
        peak = std::max(peak, double(StatusKilobytes("VmHWM:") - base) / 1024.0);
    }
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["blocks_s"] = blocks / n;
    state.counters["ratio"] = lib / blocks;
    state.counters["peak_MB"] = peak;
    state.counters["raw_MB"] = raw / (1024.0 * 1024.0);
    state.counters["peak_ratio"] = peak / (raw / (1024.0 * 1024.0));
    state.SetLabel(ids ? "with IDs" : "without IDs");
    const std::string grid = std::string("grid through the interface, ") + (ids ? "with IDs" : "without IDs");
    GoalAtMost((grid + ": over the block read").c_str(), lib / blocks, 1.3);
    GoalAtMost((grid + ": peak memory over the model's arrays").c_str(), peak / (raw / (1024.0 * 1024.0)), 2);
}
BENCHMARK(BM_GridThroughTheInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ManyPartsScalar(benchmark::State& state)
{
    const std::string path = Folder().File("parts.pzf");
    if (Folder().path.empty() || !WriteManyPartsPZF(path, kParts))
        return state.SkipWithError("no file of many parts");
    PZDataPZFInterface reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    if (!reader.Open(names, nullptr) || !reader.GetGeometry(spec, *geometry, nullptr) ||
        geometry->GetNumParts() != kParts)
        return state.SkipWithError("the parts were not loaded");
    PZFParser& parser = *reader.GetParser();
    double lib = 0, plain = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            std::vector<std::vector<float>> copies(kParts);
            for (int p = 1; p <= kParts; ++p)
            {
                auto* block = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, p));
                if (!block->ReadBlock())
                    return state.SkipWithError("result block read failed");
                copies[size_t(p - 1)].assign(block->Get1DResults().GetData(),
                                             block->Get1DResults().GetData() + block->GetNumResults());
                block->FreeBlock();
            }
            benchmark::DoNotOptimize(copies.data());
        }
        plain += Seconds(start);
        start = BenchClock::now();
        auto* scalar = new PZDataScalarResult;
        scalar->AddRef();
        PZFEMResultSpec resultSpec;
        resultSpec.m_stateID = 1;
        resultSpec.m_resultID = 1;
        resultSpec.SetGeometry(geometry);
        const bool ok = reader.GetScalar(resultSpec, *scalar, nullptr) && scalar->GetPartValues(kParts - 1) &&
                        scalar->GetPartValues(kParts - 1)->GetCount() == 27;
        scalar->Release();
        lib += Seconds(start);
        if (!ok)
            return state.SkipWithError("scalar load failed");
    }
    geometry->Release();
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["plain_s"] = plain / n;
    state.counters["ratio"] = lib / plain;
    GoalAtMost("scalar of 10,000 parts over the plain block copy", lib / plain, 2);
}
BENCHMARK(BM_ManyPartsScalar)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A triangle (node block and face set 1) and two cut-plane directives: item 1 with 100 state
// lines, item 2 with 10,000, each line naming the triangle.
bool WriteDirectives(const std::string& path)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false))
        return false;
    PZFNodeBlock nodes(&writer, 1);
    nodes.Allocate(3, false);
    nodes.AddNode(0, 0, 0), nodes.AddNode(1, 0, 0), nodes.AddNode(0, 1, 0);
    PZFIndexedFaceSetBlock faces(&writer, 1);
    faces.SetNodeBlockID(1);
    const int triangle[] = {0, 1, 2};
    faces.Allocate(1, 3, false);
    if (!faces.AddPolygon(triangle, 3, -1) || !nodes.WriteBlock() || !faces.WriteBlock())
        return false;
    for (int item : {1, 2})
    {
        const int lines = item == 1 ? 100 : 10000;
        std::string text = "%CUTPLANE " + std::to_string(item) + " " + std::to_string(lines) + "\n";
        for (int s = 1; s <= lines; ++s)
            text += std::to_string(s) + " 1 1,-1,-1,-1\n";
        PZFInternalStringBlock block(&writer, item);
        block.SetText(PZString(text.c_str()));
        if (!block.WriteBlock())
            return false;
    }
    return writer.CloseOutputFile();
}

void BM_CutPlaneDirectiveLookup(benchmark::State& state)
{
    constexpr int kCalls = 2000;
    const std::string path = Folder().File("directives.pzf");
    if (Folder().path.empty() || !WriteDirectives(path))
        return state.SkipWithError("no directive file");
    PZDataPZFInterface reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    if (!reader.Open(names, nullptr))
        return state.SkipWithError("not opened");
    auto lookups = [&](int item, int stateID) {
        PZCutPlaneSettings settings;
        settings.SetID(item);
        const auto start = BenchClock::now();
        for (int c = 0; c < kCalls; ++c)
        {
            PZDisplayCutPlane plane(nullptr);
            if (!reader.GetCutPlane(nullptr, settings, stateID, 0, plane, nullptr) || plane.GetNumParts() != 1)
                return -1.0;
        }
        return Seconds(start);
    };
    double shortTime = 0, longTime = 0;
    for (auto _ : state)
    {
        const double a = lookups(1, 100), b = lookups(2, 10000);
        if (a < 0 || b < 0)
            return state.SkipWithError("lookup failed");
        shortTime += a, longTime += b;
    }
    state.counters["lines100_us"] = shortTime / double(state.iterations() * kCalls) * 1e6;
    state.counters["lines10000_us"] = longTime / double(state.iterations() * kCalls) * 1e6;
    state.counters["ratio"] = longTime / shortTime;
    GoalAtMost("cut-plane lookup in 10,000 directive lines over 100", longTime / shortTime, 2);
}
BENCHMARK(BM_CutPlaneDirectiveLookup)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

constexpr int kSetItems = 1000000;

// The element IDs of the set file: every element's ID, 7 apart and out of order.
std::vector<int> SetElementIDs()
{
    std::vector<int> ids(kSetItems);
    for (int e = 0; e < kSetItems; ++e)
        ids[size_t(e)] = 7 * e + 3;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    return ids;
}

// One node block, 1,000,000 beams with IDs in element block 1 and a set of every ID, shuffled.
bool WriteSetFile(const std::string& path, const std::vector<int>& ids)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false))
        return false;
    PZFNodeBlock nodes(&writer, 1);
    nodes.Allocate(2, false);
    nodes.AddNode(0, 0, 0), nodes.AddNode(1, 0, 0);
    std::vector<int> connects(2 * size_t(kSetItems));
    for (size_t k = 0; k < connects.size(); ++k)
        connects[k] = int(k % 2);
    PZFElementBlock elements(&writer, 1);
    elements.SetNodeBlockID(1);
    elements.SetPartID(1);
    if (!elements.AddElements(0, connects.data(), kSetItems, ids.data(), -1, -1))
        return false;
    PZFSetBlock set(&writer, 1);
    set.SetSetID(1);
    set.SetMapItemIDs(1);
    std::vector<int> items(ids.rbegin(), ids.rend());
    auto* step = new PZFGeometryStep;
    step->stepNumber = 1;
    step->elementBlockIDs.AddGrow(1);
    PZFTrovikGeometryBlock geometry(&writer, 1);
    return set.AddItems(items.data(), kSetItems, 1) && nodes.WriteBlock() && elements.WriteBlock() &&
           set.WriteBlock() && geometry.AddStep(step) && geometry.WriteBlock() && writer.CloseOutputFile();
}

void BM_ElementSetByID(benchmark::State& state)
{
    const std::string path = Folder().File("set.pzf");
    const std::vector<int> ids = SetElementIDs();
    if (Folder().path.empty() || !WriteSetFile(path, ids))
        return state.SkipWithError("no set file");
    PZDataPZFInterface reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    if (!reader.Open(names, nullptr) || !reader.GetGeometry(spec, *geometry, nullptr))
        return state.SkipWithError("the model was not loaded");
    PZFEMSetSpec setSpec;
    setSpec.m_setID = 1;
    PZOArray<PZDataFEMGeometry*> geometries;
    geometries.Add(geometry);
    setSpec.SetGeometries(geometries);
    const std::vector<int> items(ids.rbegin(), ids.rend());
    double lib = 0, plain = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            std::vector<int> sorted = ids;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> positions(items.size());
            for (size_t k = 0; k < items.size(); ++k)
                positions[k] = int(std::lower_bound(sorted.begin(), sorted.end(), items[k]) - sorted.begin());
            benchmark::DoNotOptimize(positions.data());
        }
        plain += Seconds(start);
        start = BenchClock::now();
        PZDataSet set;
        const bool ok = reader.GetSet(setSpec, set, nullptr) && set.GetNumItems() == kSetItems;
        lib += Seconds(start);
        if (!ok)
            return state.SkipWithError(~reader.GetErrorRecord()->GetText());
    }
    geometry->Release();
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["sort_search_s"] = plain / n;
    state.counters["ratio"] = lib / plain;
    GoalAtMost("set of 1,000,000 element IDs over sort and search", lib / plain, 2);
}
BENCHMARK(BM_ElementSetByID)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}   // namespace
