// The results road of the postprocessor on the grid model of 100^3 hexahedra as a binary PZF
// file (the grid generator's): the database manager opens it (kind 2), builds the static result
// state of its first-level model and selects the model in a headless view; beside it, in the
// same run, the library's own read of the file through the PZF data interface (database, state
// 1 with geometry and node scalar) and the frame generator on it, as bench/whole_road does.
// Counters: lib_read_s, lib_generate_s, lib_peak_MiB; ours_open_s, ours_build_s (static state),
// ours_select_s (view case and display model), ours_peak_MiB; read_ratio = (open + build) /
// lib_read (goal <= 1.3), select_ratio = select / lib_generate (goal <= 1.1), mem_ratio (goal
// <= 1.3). Each side's peak is the resident high-water mark above its start, the other side's
// memory handed back first.
// BM_GenericLoader: the grid's node scalar through the generic loader beside the reader's general
// read alone (goal <= 1.3).
// BM_AnimationFrames: a 36-step mode-shape animation of a nodal result of a grid written with
// displacements (the displacement when the file offers it as one, else its first nodal value), each frame a full load of the result, the case's displacement
// vectors and transformation, beside one load of that key into the static result state in the
// same run: frame_s / load_s (goal <= 1.2); heap per frame (frame states made and loaded)
// against the bytes of that frame's result arrays (goal <= 1.1: no geometry per frame). PZF
// cases are real, so a sweep over a case's phase cannot run on this file; the mode-shape frames
// load the same arrays.
// BM_TransformationBytes: a tree of 1,000 first-level superelements under one top model (access
// double), each transformation result with its record in bytes against its 4 x 4 float matrix
// (goal <= 2).
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_results_road.
#include "../tools/pzf_grid_model.h"
#include "access/ApplicationServices.h"
#include "access/ResultKeys.h"
#include "access/YarroDBAccess.h"
#include "access/YarroEvaluationSettings.h"
#include "access/YarroResultCase.h"
#include "access/YarroDatabaseManager.h"
#include "access/YarroModel.h"
#include "core/PZOAPIInstance.h"
#include "core/PZODisplayManager.h"
#include "core/PZOGeometricArrays.h"
#include "core/PZOStringArray.h"
#include "core/PZOViewManager.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataInterface.h"
#include "data/PZODataManager.h"
#include "data/PZODataMetaData.h"
#include "data/PZODataResults.h"
#include "data/PZODataState.h"
#include "data/PZODatabase.h"
#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetManager.h"
#include "process_memory.h"
#include "temp_folder.h"
#include "view/PZOView.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_resultsroad");
    return folder;
}

std::string GridPath()
{
    static const std::string path = [] {
        PZFGridOptions options;
        options.n = kSide;
        options.path = Folder().File("grid.pzf");
        std::string error;
        return PZFWriteGrid(options, &error) ? options.path : std::string();
    }();
    return path;
}

double MiB(long kilobytes) { return double(kilobytes) / 1024.0; }

struct Side
{
    double read = 0, build = 0, generate = 0, peak = 0;
};

// The library: its PZF reader, state 1 with geometry and node scalar, the frame generator.
bool LibraryRoad(PZTrovikAPIInstance* instance, Side* side)
{
    ResetPeak();
    const long base = StatusKilobytes("VmHWM:");
    const auto t0 = BenchClock::now();
    PZDataManager* data = instance->GetDataManager();
    PZStringArray names;
    names.AddGrow(GridPath().c_str());
    PZDataInterface* reader = data->CreateInterface(data->GetInterfaceType(names));
    if (!reader)
        return false;
    auto* database = new PZDatabase;
    database->SetInterface(reader);
    database->SetFileNames(names);
    database->SetID(1);
    PZIntPairArray keys;
    keys.AddGrow(PZIntPair(1, -1));
    PZDataStateRequest request;
    request.scalarKeys = &keys;
    if (!database->Open(nullptr) || !database->AddState(1, request, false, nullptr))
    {
        delete database;
        return false;
    }
    data->AddDatabase(database);
    const auto t1 = BenchClock::now();
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(1);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(1);
    PZIntArray models;
    models.AddGrow(1);
    generator->SetFEMModelIDs(models);
    generator->AddStateID(1);
    const bool ok = generator->GenerateDisplayModel(nullptr);
    const auto t2 = BenchClock::now();
    side->read += Seconds(t0, t1);
    side->generate += Seconds(t1, t2);
    side->peak = std::max(side->peak, MiB(StatusKilobytes("VmHWM:") - base));
    instance->GetDisplayManager()->RemoveAll();
    data->RemoveAllDatabases();
    return ok;
}

// The postprocessor: Open, the static state of the first-level model, the selection.
bool OurRoad(PZTrovikAPIInstance* instance, Side* side)
{
    ResetPeak();
    const long base = StatusKilobytes("VmHWM:");
    bool ok = false;
    {
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(GridPath().c_str());
        const auto t0 = BenchClock::now();
        ok = manager.Open(files, 2);
        const auto t1 = BenchClock::now();
        PZIntArray firstLevel;
        ok = ok && manager.GetFirstLevelModels(1, &firstLevel) &&
             manager.BuildStaticStateModels(1, firstLevel, nullptr, nullptr);
        const auto t2 = BenchClock::now();
        auto* view = new PZView(1);
        instance->GetDisplayManager()->GetViewManager()->AddView(view);
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        ok = ok && manager.SelectModel(1);
        const auto t3 = BenchClock::now();
        side->read += Seconds(t0, t1);
        side->build += Seconds(t1, t2);
        side->generate += Seconds(t2, t3);
        side->peak = std::max(side->peak, MiB(StatusKilobytes("VmHWM:") - base));
        instance->GetDisplayManager()->GetViewManager()->DeleteAllViews();
    }
    return ok;
}

void BM_ResultsRoad(benchmark::State& state)
{
    if (GridPath().empty())
        return state.SkipWithError("no grid file");
    // Large blocks stay in the heap once freed, for both sides alike.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    Side lib, ours;
    for (auto _ : state)
        if (!LibraryRoad(instance, &lib) || !OurRoad(instance, &ours))
            return state.SkipWithError("a road failed");
    PZAPIExitTrovikAPI();
    const double n = double(state.iterations());
    state.counters["lib_read_s"] = lib.read / n;
    state.counters["lib_generate_s"] = lib.generate / n;
    state.counters["lib_peak_MiB"] = lib.peak;
    state.counters["ours_open_s"] = ours.read / n;
    state.counters["ours_build_s"] = ours.build / n;
    state.counters["ours_select_s"] = ours.generate / n;
    state.counters["ours_peak_MiB"] = ours.peak;
    state.counters["read_ratio"] = (ours.read + ours.build) / lib.read;
    state.counters["select_ratio"] = ours.generate / lib.generate;
    state.counters["mem_ratio"] = ours.peak / lib.peak;
}
BENCHMARK(BM_ResultsRoad)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The generic loader on the grid's node scalar beside the reader's general read of the same
// values alone, in the same run (goal: loader <= 1.3 x read).
void BM_GenericLoader(benchmark::State& state)
{
    if (GridPath().empty())
        return state.SkipWithError("no grid file");
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    {
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(GridPath().c_str());
        instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        if (!manager.Open(files, 2) || !manager.SelectModel(1))
            return state.SkipWithError("grid not opened");
        // The first node scalar of any case of a first-level model.
        PZYarroResultCase* rc = nullptr;
        int component = -1, modelId = -1;
        for (int m = 0; m < manager.GetModelCount() && component < 0; ++m)
        {
            PZYarroModel* model = manager.GetModelAt(m);
            for (int i = 0; i < model->GetResultCaseCount() && component < 0; ++i)
                for (int c = 0; c < 93 && component < 0; ++c)
                    if (model->GetResultCase(i)->HasComponent(3, 15, c))
                        rc = model->GetResultCase(i), component = c, modelId = model->GetID();
        }
        if (component < 0)
            return state.SkipWithError("no node scalar");
        PZYarroEvaluationSettings settings;
        PZYarroDatabaseManager::ResultLoad load;
        load.viewModelId = 1;
        load.modelId = modelId;
        load.settings = &settings;
        load.resultKey = PackResultKey(rc->GetID(), 3, 15, component);
        double read = 0, loaded = 0;
        for (auto _ : state)
        {
            PZFloatArray values;
            const auto t0 = BenchClock::now();
            manager.GetReader()->ReadGeneralResults(3, 15, component, &manager, rc, 1.0f, values);
            const auto t1 = BenchClock::now();
            if (!manager.LoadGenericResult(load))
                return state.SkipWithError("load failed");
            const auto t2 = BenchClock::now();
            read += Seconds(t0, t1);
            loaded += Seconds(t1, t2);
        }
        state.counters["read_s"] = read / double(state.iterations());
        state.counters["load_s"] = loaded / double(state.iterations());
        state.counters["load_ratio"] = loaded / read;
    }
    PZAPIExitTrovikAPI();
}
BENCHMARK(BM_GenericLoader)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

std::string DisplacedGridPath()
{
    static const std::string path = [] {
        PZFGridOptions options;
        options.n = kSide;
        options.displacement = true;
        options.path = Folder().File("displaced.pzf");
        std::string error;
        return PZFWriteGrid(options, &error) ? options.path : std::string();
    }();
    return path;
}

// Bytes of the result arrays a frame's FEM model holds (values, vectors, displaced nodes).
double FrameResultBytes(const PZDataFEMModel& model, int nodeCount)
{
    double bytes = 0;
    for (int i = 0; i < model.GetNumScalarResults(); ++i)
        if (const PZDataScalarResult* r = model.GetScalarResult(i); r && r->GetPartResult(0) && r->GetPartResult(0)->GetValues())
            bytes += 4.0 * r->GetPartResult(0)->GetValues()->GetCount();
    for (int i = 0; i < model.GetNumVectorResults(); ++i)
        if (const PZDataVectorResult* r = model.GetVectorResult(i); r && r->GetPartResult(0) && r->GetPartResult(0)->GetVectors())
            bytes += 12.0 * r->GetPartResult(0)->GetVectors()->GetCount();
    bytes += 12.0 * nodeCount * model.GetNumDisplacements();
    return bytes;
}

void BM_AnimationFrames(benchmark::State& state)
{
    if (DisplacedGridPath().empty())
        return state.SkipWithError("no grid file");
    constexpr int kFrames = 36;
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    {
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(DisplacedGridPath().c_str());
        instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        if (!manager.Open(files, 2) || !manager.SelectModel(1))
            return state.SkipWithError("grid not opened");
        // The displacement (ALL) of a case, else the first nodal value the file offers.
        int caseId = -1, modelId = -1, key = -1;
        for (int attribute : {7, 15})
            for (int m = 0; m < manager.GetModelCount() && caseId < 0; ++m)
            {
                PZYarroModel* model = manager.GetModelAt(m);
                for (int i = 0; i < model->GetResultCaseCount() && caseId < 0; ++i)
                    for (int c = attribute == 7 ? 39 : 0; c < 93 && caseId < 0; ++c)
                        if (model->GetResultCase(i)->HasComponent(3, attribute, c))
                        {
                            caseId = model->GetResultCase(i)->GetID(), modelId = model->GetID();
                            key = PackResultKey(caseId, 3, attribute, c);
                        }
            }
        if (caseId < 0)
            return state.SkipWithError("no nodal result");
        PZYarroEvaluationSettings settings;
        PZIntArray firstLevel;
        manager.GetFirstLevelModels(1, &firstLevel);
        double loadSeconds = 0, frameSeconds = 0, heapRatio = 0, frameMiB = 0;
        for (auto _ : state)
        {
            const auto t0 = BenchClock::now();
            if (!manager.LoadResult(kYarroStaticStateId, 1, firstLevel, caseId, key, 1, settings, -1, 1.0f))
                return state.SkipWithError("load failed");
            const auto t1 = BenchClock::now();
            malloc_trim(0);
            const size_t heapBefore = mallinfo2().uordblks;
            PZIntArray states;
            if (!manager.CreateAnimationStates(1, kFrames, &states))
                return state.SkipWithError("no frame states");
            const std::vector<float> factors = PZYarroDatabaseManager::GetModeShapeFactors(kFrames);
            const auto t2 = BenchClock::now();
            for (int i = 0; i < states.GetCount(); ++i)
                if (!manager.LoadResult(states[i], 1, firstLevel, caseId, key, 1, settings, key, factors[size_t(i)]))
                    return state.SkipWithError("frame load failed");
            const auto t3 = BenchClock::now();
            const double heap = double(mallinfo2().uordblks - heapBefore);
            PZDataFEMModel* frame = GetDatabaseStateObject(states[0], modelId);
            const int nodes = manager.GetModel(modelId)->GetNodeCount();
            const double arrays = frame ? FrameResultBytes(*frame, nodes) : 1.0;
            loadSeconds += Seconds(t0, t1);
            frameSeconds += Seconds(t2, t3) / kFrames;
            heapRatio += heap / kFrames / arrays;
            frameMiB += heap / kFrames / (1024.0 * 1024.0);
        }
        const double n = double(state.iterations());
        state.counters["load_s"] = loadSeconds / n;
        state.counters["frame_s"] = frameSeconds / n;
        state.counters["frame_ratio"] = frameSeconds / loadSeconds;
        state.counters["frame_MiB"] = frameMiB / n;
        state.counters["frame_mem_ratio"] = heapRatio / n;
        instance->GetDisplayManager()->GetViewManager()->DeleteAllViews();
    }
    PZAPIExitTrovikAPI();
}
BENCHMARK(BM_AnimationFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A tree of one top model over 1,000 first-level superelements without geometry.
class TreeAccess : public PZYarroDBAccess
{
public:
    static constexpr int kLeaves = 1000;
    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return kLeaves + 1; }
    bool ReadModel(PZYarroModel& model) override
    {
        if (model.GetID() == 1)
        {
            for (int i = 0; i < kLeaves; ++i)
                model.AddChild(i + 2);
            model.SetParentId(0);
            model.SetLevel(2);
        }
        else
        {
            model.SetParentId(1);
            model.SetLevel(1);
        }
        return true;
    }
    int GetNumResultCases(int) override { return 0; }
    PZYarroResultCase* ReadResultCase(int, int) override { return nullptr; }
    bool ReadNodes(int, int, PZIntArray&, PZIntArray&) override { return false; }
    bool ReadCoordinates(int, int, PZVectorArray&) override { return false; }
    bool ReadElements(int, int, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZIntArray*, PZFloatArray*,
                      PZYarroBeamSectionTable**, PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        return false;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

void BM_TransformationBytes(benchmark::State& state)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    double bytesPerResult = 0;
    for (auto _ : state)
    {
        PZYarroDatabaseManager manager;
        manager.SetAccessFactory([](int, int place) -> PZYarroDBAccess* { return place == 0 ? new TreeAccess : nullptr; });
        PZStringArray files;
        files.AddGrow("/nowhere/R1.HIN");
        if (!manager.Open(files, 0))
            return state.SkipWithError("the tree did not open");
        PZDatabaseMetaData* metaData = instance->GetDataManager()->GetDatabase(0)->GetMetaData();
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        int results = 0;
        std::vector<PZDataFEMModel*> models;
        for (int i = 0; i < TreeAccess::kLeaves; ++i)
        {
            auto* model = new PZDataFEMModel;
            model->AddRef();
            manager.BuildModelTransformations(i + 2, model, metaData);
            results += model->GetNumTransformations();
            models.push_back(model);
        }
        const size_t after = mallinfo2().uordblks;
        bytesPerResult = double(after - before) / double(results);
        for (PZDataFEMModel* model : models)
            model->Release();
    }
    PZAPIExitTrovikAPI();
    state.counters["bytes_per_result"] = bytesPerResult;
    state.counters["ratio_to_matrix"] = bytesPerResult / 64.0;
}
BENCHMARK(BM_TransformationBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
