// Normals and edge classification of large face sets, each beside a plain baseline timed in the
// same iteration:
//  - shell: a 1000 x 1000 quad shell (1001^2 nodes, 4,000,000 connects) on a gentle wave, one
//    element per quad;
//  - hex_surface: the outer surface of the 100^3-hexahedron block (101^3 nodes, 60,000 quads),
//    made by CreateIFS, over the block's whole node set.
// BM_Normals: ComputeNormals (60-degree crease angle) against a loop that computes every
// polygon's cross product over the same connectivity. Counter ratio = ComputeNormals / loop.
// BM_EdgeTypes: ComputeEdgeTypes with polygon normals against a sort-based edge matching (every
// edge as its (smaller, larger) node pair in a key array of its own, std::sort, one scan
// counting each pair once). Counter
// ratio = ComputeEdgeTypes / sort; peak_bytes_per_connect = resident high-water mark during one
// classification above the size before it; kept_bytes_per_connect = what stays afterwards
// (the edge-type array itself).
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kShellSide = 1000;
constexpr int kHexSide = 100;

struct Model
{
    PZPartIFS part;
    PZDisplayNodes* display = new PZDisplayNodes();
    Model() { display->AddRef(); }
    Model(const Model&) = delete;
    ~Model() { PZRefCountClass::Release(display); }
};

Model* MakeShell()
{
    Model* model = new Model();
    const int n = kShellSide + 1;
    PZNodes* nodes = new PZNodes();
    nodes->SetNumNodes(n * n);
    PZVector* xyz = nodes->EditCoordinates().GetData();
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            xyz[j * n + i] = PZVector(float(i), float(j), 3.0f * std::sin(i * 0.02f) * std::cos(j * 0.03f));
    model->display->SetNodes(nodes);
    const int quads = kShellSide * kShellSide;
    model->part.Allocate(quads, 4 * quads, true, quads, true, false, false);
    const PZubyte local[4] = {0, 1, 2, 3};
    for (int j = 0; j < kShellSide; ++j)
        for (int i = 0; i < kShellSide; ++i)
        {
            const int b = j * n + i;
            const int quad[4] = {b, b + 1, b + n + 1, b + n};
            model->part.AddElementFacePolygon(quad, local, 4, j * kShellSide + i, 0);
        }
    model->part.ComputeUniformNodeCount();
    return model;
}

Model* MakeHexSurface()
{
    static HexGrid grid(kHexSide);
    Model* model = new Model();
    model->display->SetNodes(grid.nodes);
    grid.elements->CreateIFS(&model->part, nullptr, 0, 0, nullptr, true, false);
    model->part.ComputeUniformNodeCount();
    return model;
}

Model& TheModel(int which)
{
    static Model* shell = nullptr;
    static Model* surface = nullptr;
    Model*& model = which == 0 ? shell : surface;
    if (!model)
        model = which == 0 ? MakeShell() : MakeHexSurface();
    return *model;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The plain loop: one cross product per polygon over the same connectivity.
float CrossProducts(const PZIFS& ifs, const PZVector* xyz)
{
    float sum = 0;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        const int* p = ifs.GetPolygon(i);
        const PZVector& a = xyz[p[0]];
        const PZVector& b = xyz[p[1]];
        const PZVector& c = xyz[p[2]];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        sum += (uy * vz - uz * vy) + (uz * vx - ux * vz) + (ux * vy - uy * vx);
    }
    return sum;
}

// The plain edge matching: every edge's (smaller, larger) pair, one sort, one scan.
size_t SortedEdgeMatching(const PZIFS& ifs, std::vector<uint64_t>& keys)
{
    keys.clear();
    keys.reserve(size_t(ifs.GetNumConnects()));
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        const int* p = ifs.GetPolygon(i);
        const int w = ifs.GetNodeCount(i);
        for (int k = 0; k < w; ++k)
        {
            const uint32_t a = uint32_t(p[k]), b = uint32_t(p[k + 1 < w ? k + 1 : 0]);
            keys.push_back(uint64_t(std::min(a, b)) << 32 | std::max(a, b));
        }
    }
    std::sort(keys.begin(), keys.end());
    size_t distinct = 0;
    for (size_t k = 0; k < keys.size(); ++k)
        distinct += k == 0 || keys[k] != keys[k - 1];
    return distinct;
}

void BM_Normals(benchmark::State& state)
{
    Model& model = TheModel(int(state.range(0)));
    const PZIFS& ifs = *model.part.GetIFS();
    double normalsMs = 0, baselineMs = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (!model.part.ComputeNormals(model.display, false, nullptr, 1.0471976f))
            state.SkipWithError("ComputeNormals failed");
        normalsMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CrossProducts(ifs, model.display->GetNodeCoordinates()));
        baselineMs += Milliseconds(start);
    }
    const double runs = double(state.iterations());
    state.counters["normals_ms"] = normalsMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = normalsMs / baselineMs;
    state.counters["connects"] = ifs.GetNumConnects();
}

void BM_EdgeTypes(benchmark::State& state)
{
    Model& model = TheModel(int(state.range(0)));
    const PZIFS& ifs = *model.part.GetIFS();
    if (!model.display->GetPolygonNormals())
        model.part.ComputeNormals(model.display, false, nullptr, 1.0471976f);
    const PZNormals* normals = model.display->GetPolygonNormals();
    double typesMs = 0, baselineMs = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        if (!model.part.ComputeEdgeTypes(normals, 1.0471976f, nullptr, 0))
            state.SkipWithError("ComputeEdgeTypes failed");
        typesMs += Milliseconds(start);
        // The plain way allocates its key array afresh, as the classification does its records.
        start = std::chrono::steady_clock::now();
        {
            std::vector<uint64_t> keys;
            benchmark::DoNotOptimize(SortedEdgeMatching(ifs, keys));
        }
        baselineMs += Milliseconds(start);
    }
    const double runs = double(state.iterations());
    state.counters["types_ms"] = typesMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = typesMs / baselineMs;

    // Memory of one classification by a part face set that holds no types yet.
    PZPartIFS fresh;
    fresh.InitFrom(&model.part, true);
    const bool peakKnown = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    fresh.ComputeEdgeTypes(normals, 1.0471976f, nullptr, 0);
    const long peak = StatusKilobytes("VmHWM:");
    malloc_trim(0);
    const long after = StatusKilobytes("VmRSS:");
    const double connects = ifs.GetNumConnects();
    if (peakKnown && before >= 0 && peak >= 0 && after >= 0)
    {
        state.counters["peak_bytes_per_connect"] = double(peak - before) * 1024.0 / connects;
        state.counters["kept_bytes_per_connect"] = double(after - before) * 1024.0 / connects;
    }
}

}  // namespace

BENCHMARK(BM_Normals)->ArgName("hex_surface")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Normals)->ArgName("shell")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EdgeTypes)->ArgName("hex_surface")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EdgeTypes)->ArgName("shell")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
