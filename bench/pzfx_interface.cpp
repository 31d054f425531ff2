// The PZFx model benchmark's grid database (100^3 hexahedra, the node scalar, binary) read through
// the PZFx data interface (Open, metadata, geometry, node scalar) beside that benchmark's block
// read of the same archive in the same iteration.
// Counters: ratio (interface time / block read time), lib_s and base_s (per iteration), peak_MB
// (what the interface's read adds to the resident high-water mark, final arrays included) and
// raw_MB (the raw arrays: coordinates, connectivity, values).
// BM_SetByIDs: a set of 1,000,000 element IDs over one element block of shuffled IDs resolved by
// GetSet, beside std::sort plus std::lower_bound of the same IDs (ratio = set / sort+search).
// BM_QueryByIDs: 1,000 node items by ID over 10 states, beside reading the 10 values blocks alone
// (ratio = query / block reads).
#include "bench/pzfx_grid_model.h"

#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/core/PZODataValueCollection.h"
#include "API/data/PZODataSets.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/pzfx/PZOPZFxSetBlock.h"

#include <algorithm>
#include <functional>
#include <random>

#include <benchmark/benchmark.h>

namespace
{

bool ReadThroughInterface(const std::string& path)
{
    PZDataPZFxInterface reader(nullptr);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    if (!reader.Open(names, nullptr))
        return false;
    PZDatabaseMetaData meta;
    if (!reader.GetMetaData(meta, nullptr))
        return false;
    auto* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    bool ok = reader.GetGeometry(spec, *geometry, nullptr);
    auto* scalar = new PZDataScalarResult;
    scalar->AddRef();
    PZFEMResultSpec resultSpec;
    resultSpec.m_stateID = 1;
    resultSpec.m_resultID = 1;
    resultSpec.SetGeometry(geometry);
    ok = ok && reader.GetScalar(resultSpec, *scalar, nullptr) && scalar->GetPartResult(0) &&
         scalar->GetPartResult(0)->GetNumResults() == geometry->GetPart(0)->GetNumNodes();
    scalar->Release();
    geometry->Release();
    return ok;
}

void BM_InterfaceRead(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const std::string path = PathOf("interface.pzfx");
    if (!WriteModel(path, false, false, nullptr))
        state.SkipWithError("writing failed");
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        if (!ReadThroughInterface(path))
            state.SkipWithError("interface read failed");
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = BenchClock::now();
        {
            std::vector<PZVector> coordinates;
            std::vector<float> values;
            PZDataFEMElements* elements = nullptr;
            if (!ReadModel(path, nullptr, &coordinates, &elements, &values))
                state.SkipWithError("block read failed");
            delete elements;
        }
        theirs += Seconds(start);
    }
    const Model& model = GridModel();
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["raw_MB"] =
        double(model.nodes.GetCount() * 12 + model.connects.GetCount() * 4 + model.values.GetCount() * 4) / 1048576.0;
}
BENCHMARK(BM_InterfaceRead)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kSetItems = 1000000;
constexpr int kQueryNodes = 200000;
constexpr int kQueryStates = 10;

// Shuffled IDs 7 * k + 3, so that neither order nor a formula gives their positions.
std::vector<int> ShuffledIDs(int count)
{
    std::vector<int> ids(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        ids[size_t(k)] = 7 * k + 3;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(77));
    return ids;
}

bool WriteDatabase(const std::string& path, const std::function<bool(PZFxDatabase&)>& build)
{
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 2))
        return false;
    PZFxXmlDocument main(true);
    if (!main.CreateMainDocument(PZString("bench"), nullptr) || !access.WriteMainDocument(&main))
        return false;
    PZFxDatabase database(&access);
    return database.Create(PZString("model"), 1, PZString("model.pzf")) && build(database) && database.WriteTOC() &&
           access.Close();
}

// Node block 1 of n nodes with IDs, state infos 1..states, one geometry record whose part is
// element block 1 of n point elements (IDs from elementIDs when given).
bool BuildNodesAndPoints(PZFxDatabase& d, int n, int states, const std::vector<int>* elementIDs)
{
    PZFxNodeBlock nodes(&d, 1);
    if (!nodes.Allocate(n, true))
        return false;
    for (int i = 0; i < n; ++i)
        if (!nodes.AddNode(float(i), 0, 0, 1000 + i))
            return false;
    PZFxElementBlock elements(&d, 1);
    elements.SetNodeBlockID(1);
    elements.SetMapToNodeIDs(true);
    auto* points = new PZFxElementGroup;
    points->elementType = PZFindElementTypeByName(PZString("Point"));
    points->elementCount = n;
    for (int i = 0; i < n; ++i)
    {
        points->connects.AddGrow(1000 + i);
        if (elementIDs)
            points->elementIDs.AddGrow((*elementIDs)[size_t(i)]);
    }
    PZFxGeometryBlock geometry(&d, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    PZFxStateInfoBlock info(&d, 1);
    for (int s = 1; s <= states; ++s)
    {
        auto* definition = new PZFxStateDefinition;
        definition->ID = s;
        definition->Name = PZString("state");
        if (!info.AddState(definition))
            return false;
    }
    return nodes.WriteBlock() && elements.AddElementGroup(points) && elements.WriteBlock() && geometry.AddState(state) &&
           geometry.WriteBlock() && info.WriteBlock();
}

// An open reader with its metadata and the state-1 geometry.
struct OpenModel
{
    PZDataPZFxInterface reader{nullptr};
    PZDataFEMGeometry* geometry = new PZDataFEMGeometry;
    bool ok = false;
    explicit OpenModel(const std::string& path)
    {
        geometry->AddRef();
        PZStringArray names;
        names.AddGrow(PZString(path.c_str()));
        PZDatabaseMetaData meta;
        PZFEMGeometrySpec spec;
        spec.m_stateID = 1;
        spec.m_geometryID = 1;
        ok = reader.Open(names, nullptr) && reader.GetMetaData(meta, nullptr) &&
             reader.GetGeometry(spec, *geometry, nullptr);
    }
    ~OpenModel() { geometry->Release(); }
};

void BM_SetByIDs(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const std::string path = PathOf("set.pzfx");
    const std::vector<int> ids = ShuffledIDs(kSetItems);
    std::vector<int> items = ids;
    std::shuffle(items.begin(), items.end(), std::mt19937(7));
    const bool written = WriteDatabase(path, [&](PZFxDatabase& d) {
        PZFxSetBlock set(&d, 1);
        set.SetSetID(1);
        set.SetItemsSpecifiedAsIDs(true);
        return BuildNodesAndPoints(d, kSetItems, 1, &ids) && set.AddItems(items.data(), kSetItems, 1) &&
               set.WriteBlock();
    });
    if (!written)
        return state.SkipWithError("writing failed");
    OpenModel model(path);
    if (!model.ok)
        return state.SkipWithError("opening failed");
    PZOArray<PZDataFEMGeometry*> geometries;
    geometries.Add(model.geometry);
    PZFEMSetSpec spec;
    spec.m_setID = 1;
    if (!spec.SetGeometries(geometries))
        return state.SkipWithError("spec failed");
    {
        // The first call reads the blocks; the loop times the resolution.
        PZDataSet warm;
        if (!model.reader.GetSet(spec, warm, nullptr))
            return state.SkipWithError("set failed");
    }
    double ours = 0, theirs = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            PZDataSet set;
            if (!model.reader.GetSet(spec, set, nullptr) || set.GetNumItems() != kSetItems)
                state.SkipWithError("set failed");
        }
        ours += Seconds(start);
        start = BenchClock::now();
        std::vector<int> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        long sum = 0;
        for (int id : items)
            sum += std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin();
        benchmark::DoNotOptimize(sum);
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
}
BENCHMARK(BM_SetByIDs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryByIDs(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const std::string path = PathOf("query.pzfx");
    const bool written = WriteDatabase(path, [&](PZFxDatabase& d) {
        if (!BuildNodesAndPoints(d, kQueryNodes, kQueryStates, nullptr))
            return false;
        PZFloatArray values;
        PZIntArray ids;
        for (int i = 0; i < kQueryNodes; ++i)
        {
            values.AddGrow(float(i));
            ids.AddGrow(1000 + i);
        }
        PZFxResultBlock result(&d, 1);
        result.SetName(PZString("stress"));
        result.SetResultMapping(1);
        result.SetResultAndSectionID(1, -1);
        for (int s = 1; s <= kQueryStates; ++s)
        {
            PZFxResultValuesBlock block(&d, s);
            block.SetMapToBlockID(1);
            auto* entry = new PZFxResultState;
            entry->stateID = s;
            entry->valueBlockIDs.AddGrow(s);
            if (!block.SetResults(values, &ids) || !block.WriteBlock() || !result.AddState(entry))
                return false;
        }
        return result.WriteBlock();
    });
    if (!written)
        return state.SkipWithError("writing failed");
    OpenModel model(path);
    if (!model.ok)
        return state.SkipWithError("opening failed");
    PZFEMQuerySpec spec;
    spec.m_femModelID = 1;
    spec.m_mapping = 1;
    spec.m_dimension = 1;
    spec.m_resultIDs.AddGrow(1);
    for (int s = 1; s <= kQueryStates; ++s)
        spec.m_stateIDs.AddGrow(s);
    spec.SetGeometry(model.geometry);
    PZOArray<PZFEMQueryItem> items;
    for (int k = 0; k < 1000; ++k)
    {
        PZFEMQueryItem item;
        item.part.id = 1;
        item.item.id = 1000 + (k * 197) % kQueryNodes;
        items.Add(item);
    }
    if (!spec.SetQueryItems(items))
        return state.SkipWithError("spec failed");
    PZFxDatabase* database = model.reader.GetActiveDatabase();
    double ours = 0, theirs = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            PZDataValueCollection values;
            if (!model.reader.Query(spec, values, nullptr) || values.GetNumValues() != 1000 * kQueryStates)
                state.SkipWithError("query failed");
        }
        ours += Seconds(start);
        start = BenchClock::now();
        for (int s = 1; s <= kQueryStates; ++s)
        {
            auto* block = static_cast<PZFxResultValuesBlock*>(database->GetBlockByID(PZFX_BLOCK_RESULT_VALUES, s));
            if (!block || !block->ReadBlock())
                state.SkipWithError("block read failed");
            else
                block->FreeBlock();
        }
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
}
BENCHMARK(BM_QueryByIDs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
