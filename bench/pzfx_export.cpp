// The PZFx exporter's AddCase on large models, with the command's options (the FEM model, binary
// data files), at the container benchmark's compression level.
// BM_ExportBlock: the 100^3 hexahedron block (one node scalar, one state) in the data model, its
// frame set generated, then Create, AddCase and Close into $TMPDIR; beside it in the same
// iteration the container's own block write of the same model (bench/pzfx_model's WriteModel).
// Counters: ratio (export over block write; at most 1.3 expected), export_s, write_s, extra_MB
// (resident high-water mark of the export above what was resident before: at most one block's
// data plus a fixed amount expected), read_s (the written database opened again through the
// PZFx data interface: metadata and the geometry of its state).
// BM_ExportStates/n: a 100,000-hexahedron model with n states of one geometry and a node scalar
// each; seconds per state should stay flat from 10 to 100 states.
// Goal lines: the ratio at most 1.3, the extra memory at most the connectivity block's data plus
// 16 MB, the seconds per state growing at most 1.3x from 10 to 100 states.
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/view/PZOView.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/memory_database.h"
#include "bench/pzfx_grid_model.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace
{

// A block of side^3 hexahedra in n states, each with its node scalar 5, shown by a view.
struct ExportSetup
{
    PZTrovikAPIInstance* instance;
    MemoryDatabase* database = new MemoryDatabase;
    PZFrameSet* frameSet = new PZFrameSet;
    PZDataFEMGeometry* geometry = new PZDataFEMGeometry;
    PZView view{1};

    ExportSetup(int side, int states)
    {
        PZAPISetRegisterInstance(false);
        instance = new PZTrovikAPIInstance(7);
        PZAPISetRegisterInstance(true);
        instance->Init();
        database->SetID(1);
        database->SetName(PZString("grid"));
        database->SetFileName(PZString("grid.pzf"));
        instance->GetDataManager()->AddDatabase(database);
        frameSet->SetID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        PZFrameGenerator* generator = frameSet->GetFrameGenerator();
        generator->SetDatabaseID(1);
        PZIntArray models;
        models.AddGrow(0);
        generator->SetFEMModelIDs(models);

        HexGrid grid(side);
        geometry->AddRef();
        geometry->SetID(1);
        auto* part = new PZDataFEMPart;
        part->SetID(1);
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        geometry->AddPart(part);
        const int numNodes = grid.nodes->GetNumNodes();
        auto* info = new PZDataResultInfo;
        info->m_iID = 5;
        info->m_sName = PZString("Scalar");
        info->m_resultMapping = MAP_NODE;
        database->GetMetaData()->m_apScalarInfo.Add(info);
        for (int s = 1; s <= states; ++s)
        {
            auto* values = new PZDataPartScalarResult;
            values->SetMapping(1);
            values->SetNumResults(numNodes, false);
            for (int n = 0; n < numNodes; ++n)
                (*values->GetValues())[n] = float((n + s) % 1000);
            auto* scalar = new PZDataScalarResult;
            scalar->SetKey(5, -1);
            scalar->SetPartResult(0, values);
            auto* model = new PZDataFEMModel;
            model->SetID(0);
            model->SetGeometry(geometry);
            model->AddScalarResult(scalar);
            auto* state = new PZDataState;
            state->AddRef();
            state->SetID(s);
            state->AddFEMModel(model);
            database->prepared[s] = state;
            generator->AddStateID(s);
        }
        generator->SetFringeResultID(PZIntPair(5, -1));
        generator->GenerateDisplayModel(nullptr);
        view.AddFrameSet(frameSet);
    }
    ~ExportSetup()
    {
        view.RemoveFrameSet(frameSet);
        delete instance;
        geometry->Release();
    }

    // Create, AddCase and Close with the command's options; false on any failure.
    bool Export(const std::string& path)
    {
        PZFxExport exporter;
        PZFxExportSettings& options = exporter.GetOptions();
        options.PolygonModel = false;
        options.ExportAllSets = true;
        options.ExportElementProperties = true;
        options.ApplyDisplacementScale = true;
        options.CompressionLevel = 7;
        return exporter.Create(PZString(path.c_str())) && exporter.AddCase(&view, nullptr, 0) > 0 &&
               exporter.Close();
    }
};

void BM_ExportBlock(benchmark::State& state)
{
    PZSetErrorReporting(false);
    ExportSetup setup(kSide, 1);
    const std::string path = PathOf("export.pzfx");
    const std::string blocks = PathOf("blocks.pzfx");
    double ours = 0, theirs = 0, reading = 0;
    long extraKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        if (!setup.Export(path))
            state.SkipWithError("export failed");
        ours += Seconds(start);
        extraKB = std::max(extraKB, StatusKilobytes("VmHWM:") - base);
        start = BenchClock::now();
        if (!WriteModel(blocks, false, false, nullptr))
            state.SkipWithError("block write failed");
        theirs += Seconds(start);

        start = BenchClock::now();
        {
            PZTrovikAPIInstance readerInstance(8);
            PZDataPZFxInterface reader(&readerInstance);
            PZStringArray names;
            names.AddGrow(PZString(path.c_str()));
            PZDatabaseMetaData meta;
            auto* geometry = new PZDataFEMGeometry;
            geometry->AddRef();
            PZFEMGeometrySpec spec;
            spec.m_stateID = 1;
            spec.m_geometryID = 1;
            if (!reader.Open(names, nullptr) || !reader.GetMetaData(meta, nullptr) ||
                !reader.GetGeometry(spec, *geometry, nullptr))
                state.SkipWithError("read-back failed");
            geometry->Release();
        }
        reading += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = ours / theirs;
    state.counters["export_s"] = ours / n;
    state.counters["write_s"] = theirs / n;
    state.counters["read_s"] = reading / n;
    state.counters["extra_MB"] = double(extraKB) / 1024.0;
    GoalAtMost("PZFx export over the container's block write", ours / theirs, 1.3);
    // The largest block's data is the connectivity: 8 node references of 4 bytes per hexahedron.
    const double blockMB = 32.0 * kSide * kSide * kSide / 1048576.0;
    char what[160];
    std::snprintf(what, sizeof what, "PZFx export's extra memory in MB (one block's data, %.1f MB, plus 16 MB)",
                  blockMB);
    GoalAtMost(what, double(extraKB) / 1024.0, blockMB + 16);
}
BENCHMARK(BM_ExportBlock)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportStates(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const int states = int(state.range(0));
    ExportSetup setup(46, states);   // 97,336 hexahedra
    const std::string path = PathOf("states.pzfx");
    double total = 0;
    for (auto _ : state)
    {
        const auto start = BenchClock::now();
        if (!setup.Export(path))
            state.SkipWithError("export failed");
        total += Seconds(start);
    }
    state.counters["s_per_state"] = total / double(state.iterations()) / double(states);
    GoalGrowthAtMost("PZFx export, seconds per state, states", states,
                     total / double(state.iterations()) / double(states), 10, 100, 1.3);
}
BENCHMARK(BM_ExportStates)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace
