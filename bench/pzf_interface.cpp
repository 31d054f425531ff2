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
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_pzf_interface.
#include "../tools/pzf_grid_model.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataManager.h"
#include "data/PZODataResults.h"
#include "data/PZODatabase.h"
#include "data/PZOGeometryRecords.h"
#include "interfaces/PZODataInterfacePZF.h"
#include "process_memory.h"
#include "temp_folder.h"

#include <benchmark/benchmark.h>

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
        *rawBytes = 12.0 * nodes->GetNumNodes() + 4.0 * (nodes->GetSourceIndices() ? nodes->GetNumNodes() : 0) +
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
}
BENCHMARK(BM_GridThroughTheInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 10,000 parts of 2 x 2 x 2 hexahedra, each with its own node, element and result block.
bool WriteManyParts(const std::string& path)
{
    PZFParser writer(nullptr, "");
    writer.SetOutputFileName(path.c_str());
    if (!writer.CreateOutputFile(true, false))
        return false;
    auto* step = new PZFGeometryStep;
    step->stepNumber = 1;
    auto* values = new PZFResultStep;
    values->stepNumber = 1;
    values->stateID = 1;
    std::vector<int> connects;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                const int b = (k * 3 + j) * 3 + i;
                connects.insert(connects.end(), {b, b + 1, b + 4, b + 3, b + 9, b + 10, b + 13, b + 12});
            }
    for (int p = 1; p <= kParts; ++p)
    {
        PZFNodeBlock nodes(&writer, p);
        nodes.Allocate(27, false);
        for (int n = 0; n < 27; ++n)
            nodes.AddNode(float(n % 3) + 3.0f * float(p), float(n / 3 % 3), float(n / 9));
        PZFElementBlock elements(&writer, p);
        elements.SetNodeBlockID(p);
        elements.SetPartID(p);
        elements.AddElements(9, connects.data(), 8, nullptr, -1, -1);
        PZFResultBlock result(&writer, p);
        result.SetMapping(PZF_PER_NODE);
        result.SetMapToBlockID(p);
        std::vector<float> field(27);
        for (int n = 0; n < 27; ++n)
            field[size_t(n)] = float(p) + 0.01f * float(n);
        result.SetResults(field.data(), 27, nullptr);
        if (!nodes.WriteBlock() || !elements.WriteBlock() || !result.WriteBlock())
            return false;
        step->elementBlockIDs.AddGrow(p);
        values->resultBlockIDs.AddGrow(p);
    }
    PZFTrovikGeometryBlock geometry(&writer, 1);
    PZFTrovikScalarBlock scalar(&writer, 1);
    scalar.SetResultID(1);
    if (!geometry.AddStep(step) || !scalar.AddStep(values))
        return false;
    return geometry.WriteBlock() && scalar.WriteBlock() && writer.CloseOutputFile();
}

void BM_ManyPartsScalar(benchmark::State& state)
{
    const std::string path = Folder().File("parts.pzf");
    if (Folder().path.empty() || !WriteManyParts(path))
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
}
BENCHMARK(BM_ManyPartsScalar)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}   // namespace
