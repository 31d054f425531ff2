// The frame generator's run on large models.
// BM_Block: the 100^3 hexahedron block (1,030,301 nodes, one node scalar, one state) in the data
// model, GenerateDisplayModel with that scalar as the fringe, then again unchanged. Beside it in
// the same iteration: the element face-set build alone (CreateIFS with inner faces removed),
// the step every first run must take.
// Counters: own_share (first run less the face-set build, over the face-set build), rerun_ratio
// (unchanged rerun over first run), kept_per_node (heap the display model keeps beyond the data
// model and its face set, per node), peak_per_node (resident high-water mark of the first run
// above what was resident before, less what is kept and less the face-set build's own peak,
// per node), rebuilt_face_sets (face sets the rerun built; 0 expected).
// BM_States/n: n states of a 10,000-part model sharing one geometry; seconds per state should
// stay flat from 10 to 20 states (parts of later states reuse the first state's face sets).
// BM_CutPlane: after the block's display model is built, one cut plane through its middle
// computed for the frame (best of three) with the node scalar as its fringe (UpdateCutPlanes). Beside it, the
// data part's intersection alone with the same inputs. Counters: cut_plane_ms (the frame's
// computation), intersection_ms, own_share (the frame's work beyond the intersection: settings
// copy, part loop, colours, boxes, over the whole; at most 0.1 expected).
// Goal lines: no face set rebuilt by the rerun, seconds per state growing at most 1.3x from 10
// to 20 states, the cut plane's own share at most 0.1.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/files/PZOInfoHandler.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/memory_database.h"
#include "bench/process_memory.h"
#include "API/display/PZODataFEMPartIntersection.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
size_t HeapInUse() { return mallinfo2().uordblks; }

class CountingHandler : public PZInfoHandler
{
public:
    void Output(int, const PZString& text) override
    {
        if (std::string(~text).find("New IFS generated") != std::string::npos)
            ++built;
    }
    int built = 0;
};

struct Setup
{
    PZTrovikAPIInstance* instance;
    MemoryDatabase* database = new MemoryDatabase;
    PZFrameSet* frameSet = new PZFrameSet;
    CountingHandler* handler = new CountingHandler;

    Setup()
    {
        PZAPISetRegisterInstance(false);
        instance = new PZTrovikAPIInstance(7);
        PZAPISetRegisterInstance(true);
        instance->Init();
        instance->SetInfoHandler(handler);
        handler->SetDebugEnabled(true);
        database->SetID(1);
        instance->GetDataManager()->AddDatabase(database);
        frameSet->SetID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        generator()->SetDatabaseID(1);
        PZIntArray models;
        models.AddGrow(0);
        generator()->SetFEMModelIDs(models);
    }
    ~Setup() { delete instance; }
    PZFrameGenerator* generator() { return frameSet->GetFrameGenerator(); }
    void AddState(int id, PZDataFEMGeometry* geometry, PZDataScalarResult* scalar)
    {
        auto* model = new PZDataFEMModel;
        model->SetID(0);
        model->SetGeometry(geometry);
        if (scalar)
            model->AddScalarResult(scalar);
        auto* state = new PZDataState;
        state->AddRef();
        state->SetID(id);
        state->AddFEMModel(model);
        database->prepared[id] = state;
        generator()->AddStateID(id);
    }
};

// The block as geometry 1 with one FEM part, and node scalar 5 (n % 1000) for a state: the
// geometry holds one reference of the caller's; the elements stay reachable for the baselines.
struct BlockModel
{
    PZDataFEMGeometry* geometry;
    PZDataFEMPart* part;
    PZDataFEMElements* elements;
    PZDataScalarResult* scalar;
    PZDataPartScalarResult* values;
    int numNodes;
};

BlockModel MakeBlockModel(int side)
{
    HexGrid grid(side);
    BlockModel block{new PZDataFEMGeometry, new PZDataFEMPart, grid.elements,
                     new PZDataScalarResult, new PZDataPartScalarResult, grid.nodes->GetNumNodes()};
    block.geometry->AddRef();
    block.geometry->SetID(1);
    block.part->SetID(1);
    block.part->SetNodes(grid.nodes);
    block.part->SetElements(grid.elements);
    block.geometry->AddPart(block.part);
    block.scalar->SetKey(5, -1);
    block.values->SetMapping(1);
    block.values->SetNumResults(block.numNodes, false);
    for (int n = 0; n < block.numNodes; ++n)
        (*block.values->GetValues())[n] = float(n % 1000);
    block.scalar->SetPartResult(0, block.values);
    return block;
}

void BM_Block(benchmark::State& st)
{
    constexpr int kSide = 100;
    double ownShare = 0, rerunRatio = 0, keptPerNode = 0, peakPerNode = 0;
    int rebuilt = 0;
    for (auto _ : st)
    {
        st.PauseTiming();
        const BlockModel block = MakeBlockModel(kSide);
        PZDataFEMGeometry* geometry = block.geometry;
        PZDataScalarResult* scalar = block.scalar;
        const int numNodes = block.numNodes;
        {
            Setup setup;
            setup.AddState(1, geometry, scalar);
            setup.generator()->SetFringeResultID(PZIntPair(5, -1));
            st.ResumeTiming();

            // A first large build pays the fresh pages: warm the heap once so the run and the
            // build alone below meet the same memory.
            {
                auto* warm = new PZPartIFS;
                block.elements->CreateIFS(warm, nullptr, 0, 0, nullptr, true, false);
                delete warm;
                block.elements->FreeNeighbourInformation();
            }
            malloc_trim(0);
            ResetPeak();
            const long rssBefore = StatusKilobytes("VmRSS:");
            const size_t heapBefore = HeapInUse();
            const auto t2 = Clock::now();
            setup.generator()->GenerateDisplayModel(nullptr);
            const auto t3 = Clock::now();
            const long runPeak = StatusKilobytes("VmHWM:") - rssBefore;
            const double kept = double(HeapInUse() - heapBefore);
            setup.handler->built = 0;
            const auto t4 = Clock::now();
            setup.generator()->GenerateDisplayModel(nullptr);
            const auto t5 = Clock::now();

            // The face-set build alone, with its own peak, after the runs.
            block.elements->FreeNeighbourInformation();
            malloc_trim(0);
            ResetPeak();
            const long before = StatusKilobytes("VmRSS:");
            const size_t heapBeforeAlone = HeapInUse();
            const auto t0 = Clock::now();
            auto* alone = new PZPartIFS;
            block.elements->CreateIFS(alone, nullptr, 0, 0, nullptr, true, false);
            const auto t1 = Clock::now();
            const long ifsPeak = StatusKilobytes("VmHWM:") - before;
            const size_t ifsHeap = HeapInUse();
            delete alone;
            // What the build keeps: the face set and the neighbour lists left with the elements.
            const size_t ifsKept = ifsHeap - heapBeforeAlone;

            const double ifs = Seconds(t0, t1);
            ownShare = (Seconds(t2, t3) - ifs) / ifs;
            rerunRatio = Seconds(t4, t5) / Seconds(t2, t3);
            keptPerNode = (kept - double(ifsKept)) / numNodes;
            peakPerNode = (double(runPeak) * 1024.0 - kept - double(ifsPeak) * 1024.0) / numNodes;
            rebuilt = setup.handler->built;
            st.PauseTiming();
        }
        geometry->Release();
        st.ResumeTiming();
    }
    st.counters["own_share"] = ownShare;
    st.counters["rerun_ratio"] = rerunRatio;
    st.counters["kept_per_node"] = keptPerNode;
    st.counters["peak_per_node"] = peakPerNode;
    st.counters["rebuilt_face_sets"] = rebuilt;
    GoalAtMost("face sets the unchanged rerun rebuilt", double(rebuilt), 0);
}
BENCHMARK(BM_Block)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_States(benchmark::State& st)
{
    const int states = int(st.range(0));
    constexpr int kParts = 10000;
    double perState = 0;
    int lastParts = 0;
    for (auto _ : st)
    {
        st.PauseTiming();
        auto* geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        for (int p = 0; p < kParts; ++p)
        {
            auto* part = new PZDataFEMPart;
            part->SetID(p);
            auto* nodes = new PZNodes;
            for (int c = 0; c < 4; ++c)
                nodes->AddNode(PZVector(float(p + (c & 1)), float(c >> 1), 0));
            part->SetNodes(nodes);
            auto* elements = new PZDataFEMElements;
            PZElement quad;
            const int corners[4] = {0, 1, 3, 2};
            quad.Set(4, corners, 4);
            elements->AddElement(quad);
            part->SetElements(elements);
            geometry->AddPart(part);
        }
        {
            Setup setup;
            setup.handler->SetDebugEnabled(false);
            for (int s = 0; s < states; ++s)
                setup.AddState(s + 1, geometry, nullptr);
            st.ResumeTiming();
            const auto t0 = Clock::now();
            setup.generator()->GenerateDisplayModel(nullptr);
            perState = Seconds(t0, Clock::now()) / states;
            const PZFrame* last = setup.frameSet->GetNumFrames() ? setup.frameSet->GetFrame(states - 1) : nullptr;
            lastParts = last ? last->GetNumParts() : 0;
            st.PauseTiming();
        }
        geometry->Release();
        st.ResumeTiming();
    }
    st.counters["seconds_per_state"] = perState;
    GoalGrowthAtMost("frame generation, seconds per state, states", st.range(0), perState, 10, 20, 1.3);
    st.counters["parts_of_last_frame"] = lastParts;
}
BENCHMARK(BM_States)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

void BM_CutPlane(benchmark::State& st)
{
    constexpr int kSide = 100;
    double whole = 0, alone = 0;
    for (auto _ : st)
    {
        st.PauseTiming();
        const BlockModel block = MakeBlockModel(kSide);
        PZDataFEMGeometry* geometry = block.geometry;
        PZDataScalarResult* scalar = block.scalar;
        {
            Setup setup;
            setup.AddState(1, geometry, scalar);
            setup.generator()->SetFringeResultID(PZIntPair(5, -1));
            setup.generator()->GenerateDisplayModel(nullptr);
            PZCutPlaneManager& planes = *setup.frameSet->GetCutPlaneManager();
            const int index = planes.Add(-1, false);
            planes.SetPosition(index, PZVector(kSide * 0.5f + 0.25f, 0, 0));
            planes.SetNormal(index, PZVector(1, 0, 0));
            planes.GetCutPlane(index)->SetMapScalarResultID(PZIntPair(5, -1));
            PZFrame* frame = setup.frameSet->GetFrame(0);
            st.ResumeTiming();

            // Both sides take their best of three runs, taken in turn, so that cold memory and
            // the machine's other load weigh the same on each.
            const PZPart* source = frame->GetPart(0);
            const PZUbyteArray* flags = source->GetPartIFS() ? source->GetPartIFS()->GetElementFlagArray() : nullptr;
            whole = alone = 1e30;
            for (int run = 0; run < 3; ++run)
            {
                auto a = Clock::now();
                delete PZComputeCutPlaneSurface(*block.part, *planes.GetCutPlane(index), 1,
                                                PZGetNodes(source->GetDrawNodes()), flags, block.values->GetValues(),
                                                nullptr, 99, nullptr);
                auto b = Clock::now();
                alone = std::min(alone, Seconds(a, b));
                a = Clock::now();
                frame->UpdateCutPlanes(planes, true, nullptr);
                b = Clock::now();
                whole = std::min(whole, Seconds(a, b));
            }
            st.PauseTiming();
        }
        geometry->Release();
        st.ResumeTiming();
    }
    st.counters["cut_plane_ms"] = whole * 1000.0;
    st.counters["intersection_ms"] = alone * 1000.0;
    st.counters["own_share"] = whole > 0 ? (whole - alone) / whole : 0;
    GoalAtMost("cut plane's own share of the frame's cut", whole > 0 ? (whole - alone) / whole : 0, 0.1);
}
BENCHMARK(BM_CutPlane)->Unit(benchmark::kMillisecond)->Iterations(1);
