// Outer surface and point location on a block of 100 x 100 x 100 unit hexahedra (101^3 nodes),
// built by hex_grid.h.
// BM_OuterSurface: CreateIFS with outer surfaces only, the neighbours computed afresh in every
// run (single thread), beside a plain sort-based extraction of the same outer faces (each face's
// sorted node quadruple, one sort, faces that occur once are outer) timed in the same iteration.
// Counters: baseline_ms, ratio (CreateIFS / baseline), the raw arrays (connectivity and starts),
// the plain neighbour table and the plain search's transient peak (resident high-water mark above
// what the table holds), each against the raw arrays; the outer surface's own peak from no
// neighbours (its search goes straight into the compact form) above what it leaves held, and
// what it leaves held (the compact form and the face set), each against the raw arrays; and the
// longest bucket (surfaces sharing their lowest node).
// BM_ParallelOuterSurface/threads:N: the same CreateIFS (neighbours afresh) on the serial path
// (thread count 1) and on N threads, both timed in every iteration; counters serial_ms,
// parallel_ms and speedup (serial / parallel; goal at least 3 on 8 threads, judged only where
// this process's affinity mask holds 8 processors or more, else the bound measured: run it
// under `taskset -c 0-7` or wider); the two face sets must be equal.
// BM_LaterOuterSurface/threads:N: what a later outer surface costs (a new set filter, say) when the
// neighbour table was released after the first one (as the frame generator does, keeping its
// compact form) against one whose table is still held: CreateIFS both ways in every iteration;
// counters held_ms, released_ms, ratio (released / held; goal at most 2), extra_ms, the table's
// size in MB that releasing saves and the compact form's size in MB that stays.
// BM_PointSearch: FindElementsAtPoints for 10,000 points inside the block beside one plain pass
// over all element boxes, both timed in the same iteration; ratio as above.
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOLibrarySwitches.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <string>
#include <thread>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 100;
constexpr int kPoints = 10000;

HexGrid& TheGrid()
{
    static HexGrid grid(kSide);
    return grid;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The plain way: every face as its sorted node quadruple, one sort, singles are outer.
struct Face
{
    std::array<int, 4> key;
    int element;
    int face;
};

size_t SortBasedOuterFaces(const PZDataFEMElements& elements, std::vector<Face>& faces, std::vector<int>& outer)
{
    const PZElementTypeInfo& hex = PZGetElementTypeInfo(9);
    const int count = elements.GetNumElements();
    faces.resize(size_t(count) * 6);
    size_t f = 0;
    for (int e = 0; e < count; ++e)
    {
        const int* nodes = elements.GetElementNodes(e);
        for (int s = 0; s < 6; ++s, ++f)
        {
            Face& face = faces[f];
            for (int k = 0; k < 4; ++k)
                face.key[k] = nodes[hex.surfaces[s].nodes[k]];
            std::sort(face.key.begin(), face.key.end());
            face.element = e;
            face.face = s;
        }
    }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.key < b.key; });
    outer.clear();
    for (size_t i = 0; i < faces.size();)
    {
        size_t j = i + 1;
        while (j < faces.size() && faces[j].key == faces[i].key)
            ++j;
        if (j == i + 1)
        {
            const int* nodes = elements.GetElementNodes(faces[i].element);
            for (int k = 0; k < 4; ++k)
                outer.push_back(nodes[hex.surfaces[faces[i].face].nodes[k]]);
        }
        i = j;
    }
    return outer.size() / 4;
}

// Longest bucket of the neighbour search (the surfaces that share their lowest node).
int LongestBucket(const PZDataFEMElements& elements)
{
    const PZElementTypeInfo& hex = PZGetElementTypeInfo(9);
    std::vector<int> length(size_t(kSide + 1) * (kSide + 1) * (kSide + 1), 0);
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        const int* nodes = elements.GetElementNodes(e);
        for (int s = 0; s < 6; ++s)
        {
            int lowest = nodes[hex.surfaces[s].nodes[0]];
            for (int k = 1; k < 4; ++k)
                lowest = std::min(lowest, nodes[hex.surfaces[s].nodes[k]]);
            ++length[size_t(lowest)];
        }
    }
    return *std::max_element(length.begin(), length.end());
}

void BM_OuterSurface(benchmark::State& state)
{
    HexGrid& grid = TheGrid();
    std::vector<Face> faces;
    std::vector<int> outer;
    double createMs = 0, baselineMs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        grid.elements->FreeNeighbourInformation();
        PZPartIFS ifs;
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!grid.elements->CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false))
            state.SkipWithError("CreateIFS failed");
        createMs += Milliseconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const size_t plain = SortBasedOuterFaces(*grid.elements, faces, outer);
        baselineMs += Milliseconds(start);
        if (ifs.GetNumPolygons() != 6 * kSide * kSide || plain != size_t(ifs.GetNumPolygons()))
            state.SkipWithError("outer face counts differ");
        faces = {};
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["create_ms"] = createMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = createMs / baselineMs;

    // Memory: the raw arrays, the plain table and its search's transient peak (the table alone:
    // an array of one element type keeps no surface starts).
    grid.elements->FreeNeighbourInformation();
    const double rawMB = 4.0 * (grid.elements->GetConnects().GetCount() + grid.elements->GetNumElements()) / 1048576.0;
    bool peakKnown = ResetPeak();
    long before = StatusKilobytes("VmRSS:");
    grid.elements->ComputeNeighbourInformation();
    long peak = StatusKilobytes("VmHWM:");
    const double neighbourMB = 4.0 * grid.elements->GetNumNeighbourEntries() / 1048576.0;
    state.counters["raw_MB"] = rawMB;
    state.counters["with_neighbours_vs_raw"] = (rawMB + neighbourMB) / rawMB;
    if (peakKnown && before >= 0 && peak >= 0)
        state.counters["transient_vs_raw"] = (double(peak - before) / 1024.0 - neighbourMB) / rawMB;
    // The outer surface from no neighbours, as the frame generator makes it.
    grid.elements->FreeNeighbourInformation();
    {
        PZPartIFS ifs;
        peakKnown = ResetPeak();
        before = StatusKilobytes("VmRSS:");
        if (!grid.elements->CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false))
            state.SkipWithError("CreateIFS failed");
        peak = StatusKilobytes("VmHWM:");
        const long after = StatusKilobytes("VmRSS:");
        if (peakKnown && before >= 0 && peak >= 0 && after >= 0)
        {
            state.counters["face_set_transient_vs_raw"] = double(peak - after) / 1024.0 / rawMB;
            state.counters["face_set_held_vs_raw"] = double(after - before) / 1024.0 / rawMB;
        }
    }
    state.counters["longest_bucket"] = LongestBucket(*grid.elements);
}

void BM_ParallelOuterSurface(benchmark::State& state)
{
    HexGrid& grid = TheGrid();
    const int defaultThreads = PZAPIGetNumThreads();
    const auto build = [&](int threads, PZPartIFS& ifs) {
        PZAPISetNumThreads(threads);
        grid.elements->FreeNeighbourInformation();
        const auto start = std::chrono::steady_clock::now();
        if (!grid.elements->CreateIFS(&ifs, nullptr, 0, 0, nullptr, true, false))
            state.SkipWithError("CreateIFS failed");
        return Milliseconds(start);
    };
    double serialMs = 0, parallelMs = 0;
    for (auto _ : state)
    {
        PZPartIFS serial, parallel;
        serialMs += build(1, serial);
        parallelMs += build(int(state.range(0)), parallel);
        state.PauseTiming();
        const PZIntArray& a = serial.GetConnects();
        const PZIntArray& b = parallel.GetConnects();
        if (a.GetCount() != b.GetCount() ||
            std::memcmp(a.GetData(), b.GetData(), sizeof(int) * size_t(a.GetCount())) != 0)
            state.SkipWithError("the parallel face set differs from the serial one");
        state.ResumeTiming();
    }
    PZAPISetNumThreads(defaultThreads);
    const double runs = double(state.iterations());
    state.counters["serial_ms"] = serialMs / runs;
    state.counters["parallel_ms"] = parallelMs / runs;
    state.counters["speedup"] = serialMs / parallelMs;
    if (state.range(0) == 8)
    {
        // The processors this process may run on (its affinity mask, as taskset sets it), not
        // all the machine has: on fewer than 8 of them the 8 threads share cores.
        cpu_set_t mask;
        CPU_ZERO(&mask);
        const int usable =
            sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : int(std::thread::hardware_concurrency());
        state.counters["usable_processors"] = usable;
        if (usable >= 8)
            GoalAtLeast("outer surface speedup on 8 threads", serialMs / parallelMs, 3);
        else
            GoalBoundMeasured(
                "outer surface speedup on 8 threads (goal >= 3)", serialMs / parallelMs,
                ("only " + std::to_string(usable) + " processors in this process's affinity mask").c_str());
    }
}

void BM_LaterOuterSurface(benchmark::State& state)
{
    HexGrid& grid = TheGrid();
    const int defaultThreads = PZAPIGetNumThreads();
    PZAPISetNumThreads(int(state.range(0)));
    grid.elements->FreeNeighbourInformation();
    double heldMs = 0, releasedMs = 0, compactMB = 0;
    for (auto _ : state)
    {
        PZPartIFS held, released;
        state.PauseTiming();
        grid.elements->ComputeNeighbourInformation();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!grid.elements->CreateIFS(&held, nullptr, 0, 0, nullptr, true, false))
            state.SkipWithError("CreateIFS failed");
        heldMs += Milliseconds(start);
        state.PauseTiming();
        grid.elements->ReleaseNeighbourTable();
        compactMB = double(grid.elements->GetCompactNeighbourBytes()) / 1048576.0;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        if (!grid.elements->CreateIFS(&released, nullptr, 0, 0, nullptr, true, false))
            state.SkipWithError("CreateIFS failed");
        releasedMs += Milliseconds(start);
        state.PauseTiming();
        if (held.GetNumPolygons() != released.GetNumPolygons())
            state.SkipWithError("the face sets differ");
        state.ResumeTiming();
    }
    PZAPISetNumThreads(defaultThreads);
    const double runs = double(state.iterations());
    state.counters["held_ms"] = heldMs / runs;
    state.counters["released_ms"] = releasedMs / runs;
    state.counters["extra_ms"] = (releasedMs - heldMs) / runs;
    state.counters["ratio"] = releasedMs / heldMs;
    GoalAtMost(("later outer surface, table released over held, threads " + std::to_string(state.range(0))).c_str(),
               releasedMs / heldMs, 2);
    state.counters["table_MB"] = 4.0 * grid.elements->GetNumNeighbourEntries() / 1048576.0;
    state.counters["compact_MB"] = compactMB;
}

void BM_PointSearch(benchmark::State& state)
{
    HexGrid& grid = TheGrid();
    PZVectorArray points;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, float(kSide));
    for (int p = 0; p < kPoints; ++p)
        points.AddGrow(PZVector(coordinate(random), coordinate(random), coordinate(random)));
    PZIntArray found;
    double searchMs = 0, baselineMs = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (!grid.elements->FindElementsAtPoints(points, nullptr, *grid.nodes, found))
            state.SkipWithError("search failed");
        searchMs += Milliseconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        // The plain pass: every element's box once.
        const PZVector* xyz = grid.nodes->GetCoordinates().GetData();
        float extent = 0;
        for (int e = 0; e < grid.elements->GetNumElements(); ++e)
        {
            PZBoundingBox box;
            box.Reset();
            box.Include(xyz, grid.elements->GetElementNodes(e), 8);
            extent += box.max.x - box.min.x;
        }
        benchmark::DoNotOptimize(extent);
        baselineMs += Milliseconds(start);
        state.ResumeTiming();
    }
    for (int p = 0; p < kPoints; ++p)
    {
        const PZVector& v = points[p];
        const int expected = (int(v.z) * kSide + int(v.y)) * kSide + int(v.x);
        if (found[p] != expected)
        {
            state.SkipWithError("a point was placed in the wrong element");
            break;
        }
    }
    const double runs = double(state.iterations());
    state.counters["search_ms"] = searchMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = searchMs / baselineMs;
}

}  // namespace

BENCHMARK(BM_OuterSurface)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParallelOuterSurface)->ArgName("threads")->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterOuterSurface)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PointSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
