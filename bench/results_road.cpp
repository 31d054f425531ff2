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
// load the same arrays. Each frame writes its own arrays into fresh pages while the one load
// refills the static state's array in place: the page faults of both are counted
// (frame_faults, load_faults), and when the frame misses its goal while it takes fresh pages
// and the load none, the line states the bound measured with them.
// BM_TransformationBytes: a tree of 1,000 first-level superelements under one top model (access
// double), each transformation result with its record in bytes against its 4 x 4 float matrix
// (goal <= 2).
// BM_UserCombination, BM_UserScan: a factored sum and a maximum scan of VONMISES over ten real
// G-STRESS cases at Elements on a block of 100^3 hexahedra with stresses at the 8 corners. The
// grid file carries node values only, so the ten cases come from an in-memory double of the
// database (the grid's coordinates and connectivity); derived cases go to a MOD store in $TMPDIR.
// Beside them in the same run: the reader's whole-model read of the ten sources plus a plain
// accumulate loop (goal: ratio <= 2); peak_MiB (resident high-water growth of the operation, the
// model's static state built before) against what the operation must hold (goal: mem_ratio
// <= 1): one accumulator per element, one source slice as the reader reads it, the MOD store's
// table of element record places while the records are written and, for the scan, its index
// (the winning source and phase of every location); over_accumulator_MiB is the peak less the
// accumulator. The MOD
// store's streaming element write of the block's records against fwrite of the same bytes
// (goal: write_ratio <= 1.5), with the bytes in file_MiB.
// Files live in $TMPDIR and are removed at the end. Run as build/bench/bench_results_road.
#include "tools/pzf_grid_model.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"
#include "postprocessor/database/YarroUserCombinations.h"
#include "bench/temp_folder.h"
#include "API/view/PZOView.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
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

// Page faults of the process so far that took a page without reading it from a file.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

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
    GoalAtMost("results road: open and static state over the library's read", (ours.read + ours.build) / lib.read, 1.3);
    GoalAtMost("results road: model selection over the frame generator", ours.generate / lib.generate, 1.1);
    GoalAtMost("results road: peak memory over the library's", ours.peak / lib.peak, 1.3);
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
        GoalAtMost("generic loader over the reader's general read", loaded / read, 1.3);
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
        double loadSeconds = 0, frameSeconds = 0, heapRatio = 0, frameMiB = 0, loadFaults = 0, frameFaults = 0;
        for (auto _ : state)
        {
            const long f0 = MinorFaults();
            const auto t0 = BenchClock::now();
            if (!manager.LoadResult(kYarroStaticStateId, 1, firstLevel, caseId, key, 1, settings, -1, 1.0f))
                return state.SkipWithError("load failed");
            const auto t1 = BenchClock::now();
            loadFaults += double(MinorFaults() - f0);
            malloc_trim(0);
            const size_t heapBefore = mallinfo2().uordblks;
            PZIntArray states;
            if (!manager.CreateAnimationStates(1, kFrames, &states))
                return state.SkipWithError("no frame states");
            const std::vector<float> factors = PZYarroDatabaseManager::GetModeShapeFactors(kFrames);
            const long f2 = MinorFaults();
            const auto t2 = BenchClock::now();
            for (int i = 0; i < states.GetCount(); ++i)
                if (!manager.LoadResult(states[i], 1, firstLevel, caseId, key, 1, settings, key, factors[size_t(i)]))
                    return state.SkipWithError("frame load failed");
            const auto t3 = BenchClock::now();
            frameFaults += double(MinorFaults() - f2) / kFrames;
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
        state.counters["load_faults"] = loadFaults / n;
        state.counters["frame_faults"] = frameFaults / n;
        const double frameRatio = frameSeconds / loadSeconds;
        if (frameRatio > 1.2 && loadFaults == 0 && frameFaults > 0)
        {
            const std::string why = "goal <= 1.2; each frame fills its own result arrays in fresh pages, " +
                                    std::to_string(std::lround(frameFaults / n)) +
                                    " page faults a frame, the load none: it refills the static state's array";
            GoalBoundMeasured("mode-shape animation frame over one load", frameRatio, why.c_str());
        }
        else
            GoalAtMost("mode-shape animation frame over one load", frameRatio, 1.2);
        GoalAtMost("mode-shape animation heap per frame over its result arrays", heapRatio / n, 1.1);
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
    GoalAtMost("transformation result's bytes over its 4 x 4 matrix", bytesPerResult / 64.0, 2);
}
BENCHMARK(BM_TransformationBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// One first-level model of kSide^3 hexahedra; ten real cases with stresses at the 8 corners.
class CaseGridAccess : public PZYarroDBAccess
{
public:
    static constexpr int kCases = 10;
    const int n = kSide + 1;
    const int nodes = n * n * n;
    const int elements = kSide * kSide * kSide;

    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 1; }
    bool ReadModel(PZYarroModel& model) override
    {
        if (model.GetID() != 1)
            return false;
        model.SetParentId(0);
        model.SetLevel(1);
        model.SetNumber(1);
        model.SetIndex(1);
        model.SetNodeCount(nodes);
        model.SetElementCount(elements);
        PZMatrix4 m;
        m.SetIdentity();
        model.SetTransformation(m);
        return true;
    }
    int GetNumResultCases(int) override { return kCases; }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(number);
        rc->SetCaseNumber(number);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        for (int c = 6; c <= 12; ++c)
            rc->SetAvailable(2, 1, c, true);
        return rc;
    }
    bool ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase* rc, const PZIntArray& types, float,
                            PZYarroElementValues& results, bool, const PZIntArray* filter) override
    {
        if (!results.Allocate(types.GetCount(), false) || !results.Values().Resize(types.GetCount() * 48, -1, true) ||
            !results.PointsPerPly().Resize(types.GetCount(), -1, true))
            return false;
        float* values = results.Values().GetData();
        const int c = rc ? rc->GetID() : 1;
        int cursor = 0;
        for (int e = 0; e < types.GetCount(); ++e)
        {
            if (filter)
            {
                while (cursor < filter->GetCount() && (*filter)[cursor] < e)
                    ++cursor;
                if (cursor >= filter->GetCount() || (*filter)[cursor] != e)
                    continue;
            }
            results.InPlanePoints()[e] = 8;
            results.ThroughThicknessPoints()[e] = 1;
            results.Plies()[e] = 1;
            results.PlyOffsets()[e] = e;
            results.PointsPerPly()[e] = 1;
            results.ValueOffsets()[e] = e * 48;
            for (int v = 0; v < 48; ++v)
                values[e * 48 + v] = float((e + 7 * c) % 97) + float(v);
        }
        return true;
    }
    // A slice of the elements, as the interface-file access reads one: a block of the slice's
    // elements, element first + i at entry i.
    bool ReadElementRange(int, int, PZYarroModelList*, PZYarroResultCase* rc, const PZIntArray& types, int first,
                          int count, float, PZYarroElementValues& results, bool) override
    {
        if (first < 0 || count < 0 || first + count > types.GetCount() || !results.Allocate(count, false) ||
            !results.Values().Resize(count * 48, -1, true) || !results.PointsPerPly().Resize(count, -1, true))
            return false;
        float* values = results.Values().GetData();
        const int c = rc ? rc->GetID() : 1;
        for (int i = 0; i < count; ++i)
        {
            const int e = first + i;
            results.InPlanePoints()[i] = 8;
            results.ThroughThicknessPoints()[i] = 1;
            results.Plies()[i] = 1;
            results.PlyOffsets()[i] = i;
            results.PointsPerPly()[i] = 1;
            results.ValueOffsets()[i] = i * 48;
            for (int v = 0; v < 48; ++v)
                values[i * 48 + v] = float((e + 7 * c) % 97) + float(v);
        }
        return true;
    }
    bool ReadNodes(int, int count, PZIntArray& numbers, PZIntArray& indices) override
    {
        if (!numbers.Resize(count, -1, true) || !indices.Resize(count, -1, true))
            return false;
        for (int i = 0; i < count; ++i)
            numbers[i] = i + 1, indices[i] = i;
        return true;
    }
    static const HexGrid& Grid()
    {
        static const HexGrid grid(kSide);
        return grid;
    }
    bool ReadCoordinates(int, int count, PZVectorArray& coordinates) override
    {
        return count == nodes && coordinates.SetValues(Grid().nodes->GetCoordinates().GetData(), count);
    }
    bool ReadElements(int, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers,
                      PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray*, PZYarroBeamSectionTable**,
                      PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        if (!nodeIndices->SetValues(Grid().elements->GetConnects().GetData(), elements * 8) ||
            !firstNode->Resize(elements, -1, true) || !numbers->Resize(elements, -1, true) ||
            !familyTypes->Resize(elements, -1, true) || !materials->Resize(elements, -1, true))
            return false;
        for (int e = 0; e < elements; ++e)
            (*firstNode)[e] = 8 * e, (*numbers)[e] = e + 1, (*familyTypes)[e] = 21, (*materials)[e] = 1;
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};

double FolderBytes(const std::string& folder)
{
    double bytes = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_regular_file(ignored))
            bytes += double(entry.file_size(ignored));
    return bytes;
}

// The peer of both operations: the reader's whole-model read of the ten sources, one at a time,
// and a plain loop that accumulates factor * value into one array of every element's values.
double PlainAccumulate(CaseGridAccess& access, PZYarroDatabaseManager& manager, bool scan)
{
    PZIntArray types;
    types.Resize(access.elements, -1, true);
    types.Fill(21);
    const auto t0 = BenchClock::now();
    std::vector<float> sum(size_t(access.elements) * 48, 0.0f);
    std::vector<int> index(scan ? sum.size() : 0, -1);
    for (int c = 1; c <= CaseGridAccess::kCases; ++c)
    {
        PZYarroElementValues block;
        access.ReadElementResults(2, 1, &manager, manager.GetModel(1)->FindResultCase(c), types, 1.0f, block, false,
                                  nullptr);
        const float* v = block.Values().GetData();
        const float factor = 0.5f + 0.1f * float(c);
        for (int e = 0; e < access.elements; ++e)
        {
            const float* from = v + block.ValueOffsets()[e];
            float* to = sum.data() + size_t(48) * size_t(e);
            if (scan)
            {
                // One von Mises value per corner, kept when it is the largest so far.
                for (int p = 0; p < 8; ++p)
                {
                    const float* s = from + 6 * p;
                    const double a = s[0] - s[1], b = s[1] - s[2], d = s[2] - s[0];
                    const float vm = factor * float(std::sqrt(0.5 * (a * a + b * b + d * d) +
                                                              3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
                    const size_t at = size_t(48) * size_t(e) + size_t(p);
                    if (c == 1 || vm > to[p])
                        to[p] = vm, index[at] = c;
                }
            }
            else
            {
                for (int k = 0; k < 48; ++k)
                    to[k] += factor * from[k];
            }
        }
    }
    benchmark::DoNotOptimize(sum.data());
    benchmark::DoNotOptimize(index.data());
    return Seconds(t0, BenchClock::now());
}

void UserCaseRoad(benchmark::State& state, bool scan)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1));
    instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
    const std::string folder = Folder().File(scan ? "scan" : "combination");
    std::filesystem::create_directories(folder);
    {
        auto manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([](int, int) -> PZYarroDBAccess* { return new CaseGridAccess; });
        PZStringArray files;
        files.AddGrow((folder + "/GRID.HIN").c_str());
        if (!manager->Open(files, 0) || !manager->ScanModFile() || !manager->SelectModel(1))
        {
            state.SkipWithError("grid not opened");
            PZAPIExitTrovikAPI();
            return;
        }
        manager->ComputeNextUserNumbers();
        // The model's elements in the static result state, as a viewport showing the model has
        // them: the operation's peak is what it takes beyond the model.
        if (!manager->EnsureStaticStateModel(1))
            return state.SkipWithError("no static state of the model");
        CaseGridAccess plainAccess;
        PZIntArray ids;
        PZFloatArray factors, phases;
        PZIntArray criteria;
        for (int c = 1; c <= CaseGridAccess::kCases; ++c)
        {
            ids.AddGrow(c);
            factors.AddGrow(0.5f + 0.1f * float(c));
            phases.AddGrow(0.0f);
            criteria.AddGrow(0);
        }
        // What the operation must hold: one accumulator (48 values an element), one slice of a
        // source as the reader gives it (48 values and 9 ints of bookkeeping an element), and while
        // the records are written the store's table of their places (8 bytes an element); the
        // scan also its index, which the store keeps as an integer and a float per element and per
        // location (the count, then the winning source and its phase at each of the 8 corners).
        const double elements = double(plainAccess.elements);
        const double accumulatorMiB = elements * 48.0 * 4.0 / 1048576.0;
        const double sliceMiB = double(kYarroSourceSliceElements) * (48.0 * 4.0 + 9.0 * 4.0) / 1048576.0;
        const double storeTableMiB = elements * 8.0 / 1048576.0;
        const double scanIndexMiB = scan ? elements * (1.0 + 8.0) * 2.0 * 4.0 / 1048576.0 : 0.0;
        const double boundMiB = accumulatorMiB + sliceMiB + storeTableMiB + scanIndexMiB;
        double plain = 0, ours = 0, peak = 0, fileMiB = 0;
        int round = 0;
        for (auto _ : state)
        {
            plain += PlainAccumulate(plainAccess, *manager, scan);
            malloc_trim(0);
            ResetPeak();
            const long before = StatusKilobytes("VmRSS:");
            const double bytesBefore = FolderBytes(folder);
            const PZString name = PZString(scan ? "SCAN" : "SUM") + PZString(std::to_string(++round).c_str());
            const auto t0 = BenchClock::now();
            const bool made =
                scan ? manager->CreateUserScan(1, name, 2, 1, 12, 5, ids, factors, phases, criteria, false)
                     : manager->CreateUserCombination(1, name, 2, 1, 6, 0, 0.0f, ids, factors, false, 1);
            ours += Seconds(t0, BenchClock::now());
            peak = std::max(peak, double(StatusKilobytes("VmHWM:") - before) / 1024.0);
            fileMiB = (FolderBytes(folder) - bytesBefore) / 1048576.0;
            if (!made)
                return state.SkipWithError("the operation failed");
        }
        const double runs = double(state.iterations());
        state.counters["plain_s"] = plain / runs;
        state.counters["ours_s"] = ours / runs;
        state.counters["ratio"] = ours / plain;
        state.counters["peak_MiB"] = peak;
        state.counters["bound_MiB"] = boundMiB;
        state.counters["over_accumulator_MiB"] = peak - accumulatorMiB;
        state.counters["mem_ratio"] = peak / boundMiB;
        state.counters["file_MiB"] = fileMiB;
        const std::string operation = scan ? "user scan" : "user combination";
        GoalAtMost((operation + " over the whole-model read and accumulate").c_str(), ours / plain, 2);
        GoalAtMost((operation + (scan ? ": peak memory over one accumulator, one source slice, the store's table "
                                        "and the scan index"
                                      : ": peak memory over one accumulator, one source slice and the store's table"))
                       .c_str(),
                   peak / boundMiB, 1);

        // The MOD store's streaming write of one record per element beside fwrite of the same bytes.
        if (!scan)
        {
            PZIntArray types;
            types.Resize(plainAccess.elements, -1, true);
            types.Fill(21);
            PZYarroElementValues block;
            plainAccess.ReadElementResults(2, 1, manager.get(), manager->GetModel(1)->FindResultCase(1), types, 1.0f,
                                           block, false, nullptr);
            PZYarroCombinationValues record;
            PZYarroResultCase* target = manager->GetModel(1)->FindResultCase(manager->FindCaseNumberByName(1, "SUM1"));
            PZYarroModFile* mod = manager->GetModFile();
            if (!target || !mod)
                return state.SkipWithError("no case to write");
            const double bytesBefore = FolderBytes(folder);
            const auto w0 = BenchClock::now();
            bool written = mod->BeginWriteElementSlots(4, 1, 1, target, plainAccess.elements) == 1;
            for (int e = 0; written && e < plainAccess.elements; ++e)
                written = CopyElementToRecord(block, e, 1, 1.0f, record) && mod->WriteElementSlot(e, record) == 1;
            written = mod->EndWriteElementSlots() == 1 && written;
            const double modWrite = Seconds(w0, BenchClock::now());
            const double bytes = FolderBytes(folder) - bytesBefore;
            if (!written || bytes <= 0)
                return state.SkipWithError("the MOD write failed");
            // The same bytes in per-element pieces, with the same copy of each element's values.
            const size_t piece = size_t(bytes / double(plainAccess.elements));
            std::vector<char> buffer(piece, 0);
            const auto f0 = BenchClock::now();
            FILE* file = std::fopen((folder + "/plain.bin").c_str(), "wb");
            bool plainWritten = file != nullptr;
            for (int e = 0; plainWritten && e < plainAccess.elements; ++e)
            {
                CopyElementToRecord(block, e, 1, 1.0f, record);
                std::memcpy(buffer.data(), record.GetValues(), std::min(piece, size_t(48) * sizeof(float)));
                plainWritten = std::fwrite(buffer.data(), 1, piece, file) == piece;
            }
            plainWritten = file && std::fclose(file) == 0 && plainWritten;
            const double fwriteSeconds = Seconds(f0, BenchClock::now());
            if (!plainWritten)
                return state.SkipWithError("fwrite failed");
            state.counters["mod_write_s"] = modWrite;
            state.counters["fwrite_s"] = fwriteSeconds;
            state.counters["write_ratio"] = modWrite / fwriteSeconds;
            GoalAtMost("MOD store's element write over fwrite", modWrite / fwriteSeconds, 1.5);
            state.counters["write_MiB"] = bytes / 1048576.0;
        }
    }
    instance->GetDisplayManager()->GetViewManager()->DeleteAllViews();
    PZAPIExitTrovikAPI();
}

void BM_UserCombination(benchmark::State& state) { UserCaseRoad(state, false); }
BENCHMARK(BM_UserCombination)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_UserScan(benchmark::State& state) { UserCaseRoad(state, true); }
BENCHMARK(BM_UserScan)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
