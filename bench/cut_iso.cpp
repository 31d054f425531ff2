// Element intersectors on the block of 100 x 100 x 100 unit hexahedra (hex_grid.h, 101^3 nodes)
// with the node scalar = distance from the block's centre, single thread. Each case runs the
// surface computation's per-element loop with the intersectors alone: ClassifyElement, the case
// table, ComputeEdgePoint (position, fringe, direction, t) for every cut edge, no merging; beside
// it, timed in the same iteration, a plain loop that reads each element's eight corner values
// and counts the corners above the plane or iso value. ratio = intersectors / plain loop.
// BM_CutIso/0: plane through the centre, normal (1, 2, 3); /1: iso value 0.4 x the grid edge;
// /2: a plane that misses the model. The counter new_calls counts operator new inside the
// intersector loop (expected 0; a goal line per case).
// BM_CutIsoSurface: the whole surfaces of the FEM part (ComputeCutPlaneSurface /0 with the
// distance as fringe and a node vector, ComputeIsoSurface /1 at the same level as BM_CutIso/1,
// merging, face set, normals and results), timed beside the intersectors-alone loop of the same
// cut in the same iteration, both in thread processor time: ratio = surface / intersectors alone. peak_bytes_per_node: the
// resident high-water mark of one surface computation beyond the loaded model, per node.
// BM_PartTreeResample: the part's element search tree built (tree_ms) and ResampleResults of the
// cut plane's nodes through it (resample_ms), beside the plain loop of BM_CutIso (ratio each).
// BM_CutPlaneGrid/N: the regular grid of the surface of BM_CutIsoSurface/0 (scalar and vector
// mapped) at relative spacing N / 1000 over the block's box, timed in thread processor time
// beside that surface's own computation in the same iteration: ratio = grid / surface;
// bytes_per_point = the grid's arrays per point.
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOIntersectionCaseTable.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOIsoSurfaceIntersector.h"
#include "API/algorithms/PZOPlaneIntersector.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "bench/goal_line.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"
#include "API/display/PZODataFEMPartIntersection.h"
#include "API/display/PZODataFEMPartResample.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include <time.h>

namespace {

std::atomic<long> g_newCalls{0};

} // namespace

// Counting replacement of the global allocation functions; the pair stays matched (malloc/free).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kSide = 100;

struct Model
{
    HexGrid grid{kSide};
    PZFloatArray distance;
    PZVectorArray vectors;   // from the centre to each node
    PZDataFEMPart* part = new PZDataFEMPart;
    Model()
    {
        const PZVectorArray& xyz = grid.nodes->GetCoordinates();
        distance.Alloc(xyz.GetCount(), -1, true);
        vectors.Alloc(xyz.GetCount(), -1, true);
        const PZVector centre(kSide / 2.0f, kSide / 2.0f, kSide / 2.0f);
        for (int i = 0; i < xyz.GetCount(); ++i)
        {
            vectors[i] = xyz[i] - centre;
            distance[i] = vectors[i].GetLength();
        }
        part->AddRef();
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
    }
};

Model& TheModel()
{
    static Model model;
    return model;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The surface computation's per-element loop without merging; returns the vertex count and
// sums the positions into sink so nothing is optimised away.
long IntersectAll(const PZSurfaceIntersector& intersector, const PZDataFEMElements& elements, float& sink)
{
    const PZIntersectionCaseTable& table = PZIntersectionCaseTable::Get();
    const int* connects = elements.GetConnects().GetData();
    const int* starts = elements.GetElementStarts().GetData();
    const int numElements = elements.GetNumElements();
    const int fringeMapping = intersector.GetFringeMapping();
    const bool withFringe = intersector.GetFringeValues() != nullptr;
    long vertices = 0;
    for (int e = 0; e < numElements; ++e)
    {
        int mask = 0;
        const int count = intersector.ClassifyElement(elements, e, mask);
        if (count < 2)
            continue;
        const PZElementTypeInfo& info = PZGetElementTypeInfo(elements.GetElementType(e));
        for (int k = 0; k < count; ++k)
        {
            const PZElementEdgeInfo& edge = info.edges[table.GetEdge(mask, k)];
            const int c0 = starts[e] + edge.nodes[0], c1 = starts[e] + edge.nodes[1];
            const int n0 = connects[c0], n1 = connects[c1];
            PZVector position, direction;
            float fringe = 0.0f, t = 0.0f;
            intersector.ComputeEdgePoint(n0, n1, PZSurfaceIntersector::MapIndex(fringeMapping, n0, e, c0),
                                         PZSurfaceIntersector::MapIndex(fringeMapping, n1, e, c1), -1, -1, &position,
                                         withFringe ? &fringe : nullptr, nullptr, nullptr, &direction, &t);
            sink += position.x + fringe + direction.y + t;
            ++vertices;
        }
    }
    return vertices;
}

// The plain baseline: eight corner values per element, counted against the level.
long CountCornersAbove(const PZDataFEMElements& elements, const PZVectorArray& xyz, const PZFloatArray& values,
                       bool plane, const PZVector& normal, float level)
{
    const int* connects = elements.GetConnects().GetData();
    const int numElements = elements.GetNumElements();
    long above = 0;
    for (int e = 0; e < numElements; ++e)
        for (int k = 0; k < 8; ++k)
        {
            const int n = connects[8 * e + k];
            const float v = plane ? xyz[n].x * normal.x + xyz[n].y * normal.y + xyz[n].z * normal.z : values[n];
            above += v > level;
        }
    return above;
}

void BM_CutIso(benchmark::State& state)
{
    Model& model = TheModel();
    const PZDataFEMElements& elements = *model.grid.elements;
    const PZVectorArray& xyz = model.grid.nodes->GetCoordinates();
    const int which = int(state.range(0));
    const PZVector centre(kSide / 2.0f, kSide / 2.0f, kSide / 2.0f);

    PZCutPlaneSettings plane;
    plane.SetNormal(which == 0 ? PZVector(1, 2, 3) : PZVector(1, 0, 0));
    plane.SetPosition(which == 0 ? centre : PZVector(10.0f * kSide, 0, 0));
    PZIsoSurfaceSettings iso;
    iso.SetIsoValue(0.4f * kSide);
    PZPlaneIntersector planeIntersector(plane, &model.distance, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99, &xyz,
                                        nullptr);
    PZIsoSurfaceIntersector isoIntersector(iso, &model.distance, &model.distance, PZ_INTERSECT_PER_NODE, nullptr,
                                           nullptr, 99, &xyz, nullptr);
    const PZSurfaceIntersector& intersector =
        which == 1 ? static_cast<const PZSurfaceIntersector&>(isoIntersector) : planeIntersector;
    const bool isPlane = which != 1;
    const float level = isPlane ? planeIntersector.GetPlaneConstant() : iso.GetIsoValue();

    float sink = 0.0f;
    long vertices = IntersectAll(intersector, elements, sink);   // untimed warm-up
    long above = CountCornersAbove(elements, xyz, model.distance, isPlane, plane.GetNormal(), level);
    double intersectMs = 0.0, plainMs = 0.0;
    long newCalls = 0;
    for (auto _ : state)
    {
        const long before = g_newCalls.load();
        auto start = std::chrono::steady_clock::now();
        vertices = IntersectAll(intersector, elements, sink);
        intersectMs += Milliseconds(start);
        newCalls += g_newCalls.load() - before;
        start = std::chrono::steady_clock::now();
        above = CountCornersAbove(elements, xyz, model.distance, isPlane, plane.GetNormal(), level);
        plainMs += Milliseconds(start);
        benchmark::DoNotOptimize(sink);
        benchmark::DoNotOptimize(above);
    }
    const double runs = double(state.iterations());
    state.counters["intersect_ms"] = intersectMs / runs;
    state.counters["baseline_ms"] = plainMs / runs;
    state.counters["ratio"] = intersectMs / plainMs;
    state.counters["vertices"] = double(vertices);
    state.counters["new_calls"] = double(newCalls);
    GoalAtMost(("operator new calls in the intersector loop, case " + std::to_string(state.range(0))).c_str(),
               double(newCalls), 0);
}

// This thread's processor time in milliseconds (user and system, page faults included): the
// surfaces are timed by it so that other work on a shared machine does not count.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e3 * double(now.tv_sec) + 1e-6 * double(now.tv_nsec);
}

PZCutPlaneSettings CentrePlane()
{
    PZCutPlaneSettings plane;
    plane.SetNormal(PZVector(1, 2, 3));
    plane.SetPosition(PZVector(kSide / 2.0f, kSide / 2.0f, kSide / 2.0f));
    return plane;
}

PZIsoSurfaceSettings IsoLevel()
{
    PZIsoSurfaceSettings iso;
    iso.SetIsoValue(0.4f * kSide);
    return iso;
}

std::unique_ptr<PZPart> Surface(Model& model, bool plane)
{
    if (plane)
        return std::unique_ptr<PZPart>(PZComputeCutPlaneSurface(*model.part, CentrePlane(), MAP_NODE, model.grid.nodes,
                                                                          nullptr, &model.distance, &model.vectors,
                                                                          MAP_NODE, nullptr));
    return std::unique_ptr<PZPart>(PZComputeIsoSurface(*model.part, IsoLevel(), MAP_NODE, model.grid.nodes,
                                                                 &model.distance, nullptr, nullptr, &model.vectors,
                                                                 MAP_NODE, nullptr));
}

void BM_CutIsoSurface(benchmark::State& state)
{
    Model& model = TheModel();
    const bool plane = state.range(0) == 0;
    const PZVectorArray& xyz = model.grid.nodes->GetCoordinates();
    PZPlaneIntersector planeIntersector(CentrePlane(), &model.distance, PZ_INTERSECT_PER_NODE, nullptr, nullptr, 99,
                                        &xyz, nullptr);
    PZIsoSurfaceIntersector isoIntersector(IsoLevel(), &model.distance, &model.distance, PZ_INTERSECT_PER_NODE,
                                           nullptr, nullptr, 99, &xyz, nullptr);
    const PZSurfaceIntersector& intersector =
        plane ? static_cast<const PZSurfaceIntersector&>(planeIntersector) : isoIntersector;

    // One untimed run for the memory: the high-water mark beyond what the loaded model holds.
    const bool peakKnown = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    long polygons = 0, points = 0;
    {
        std::unique_ptr<PZPart> surface = Surface(model, plane);
        if (!surface)
        {
            state.SkipWithError("no surface");
            return;
        }
        polygons = surface->GetNumPolygons();
        points = surface->GetNumNodes();
    }
    const long peak = StatusKilobytes("VmHWM:");

    float sink = 0.0f;
    double surfaceMs = 0.0, aloneMs = 0.0;
    for (auto _ : state)
    {
        double start = ThreadMilliseconds();
        std::unique_ptr<PZPart> surface = Surface(model, plane);
        surfaceMs += ThreadMilliseconds() - start;
        benchmark::DoNotOptimize(surface.get());
        start = ThreadMilliseconds();
        const long vertices = IntersectAll(intersector, *model.grid.elements, sink);
        aloneMs += ThreadMilliseconds() - start;
        benchmark::DoNotOptimize(vertices);
    }
    const double runs = double(state.iterations());
    state.counters["surface_ms"] = surfaceMs / runs;
    state.counters["alone_ms"] = aloneMs / runs;
    state.counters["ratio"] = surfaceMs / aloneMs;
    state.counters["polygons"] = double(polygons);
    state.counters["points"] = double(points);
    if (peakKnown && before > 0 && peak > 0)
        state.counters["peak_bytes_per_node"] = 1024.0 * double(peak - before) / double(xyz.GetCount());
}

void BM_PartTreeResample(benchmark::State& state)
{
    Model& model = TheModel();
    const PZVectorArray& xyz = model.grid.nodes->GetCoordinates();
    std::unique_ptr<PZPart> surface = Surface(model, true);
    if (!surface)
    {
        state.SkipWithError("no surface");
        return;
    }
    PZDataPartScalarResult scalar;
    scalar.SetMapping(MAP_NODE);
    scalar.CopyValues(model.distance);
    PZDataPartVectorResult vectors;
    vectors.CopyVectors(model.vectors);
    const PZVector normal(1, 2, 3);
    const float level = normal.Dot(PZVector(kSide / 2.0f, kSide / 2.0f, kSide / 2.0f));
    double treeMs = 0.0, resampleMs = 0.0, plainMs = 0.0;
    bool ok = true;
    for (auto _ : state)
    {
        double start = ThreadMilliseconds();
        ok = ok && model.part->CreateSearchTree(true);
        treeMs += ThreadMilliseconds() - start;
        start = ThreadMilliseconds();
        ok = ok && PZResampleResults(*model.part, *surface, nullptr, &scalar, nullptr, &vectors);
        resampleMs += ThreadMilliseconds() - start;
        start = ThreadMilliseconds();
        const long above = CountCornersAbove(*model.grid.elements, xyz, model.distance, true, normal, level);
        plainMs += ThreadMilliseconds() - start;
        benchmark::DoNotOptimize(above);
    }
    model.part->DeleteSearchTree();
    if (!ok)
        state.SkipWithError("tree or resampling failed");
    const double runs = double(state.iterations());
    state.counters["tree_ms"] = treeMs / runs;
    state.counters["resample_ms"] = resampleMs / runs;
    state.counters["baseline_ms"] = plainMs / runs;
    state.counters["tree_ratio"] = treeMs / plainMs;
    state.counters["resample_ratio"] = resampleMs / plainMs;
    state.counters["resampled_points"] = double(surface->GetNumNodes());
}

void BM_CutPlaneGrid(benchmark::State& state)
{
    Model& model = TheModel();
    std::unique_ptr<PZPart> cut = Surface(model, true);
    if (!cut)
    {
        state.SkipWithError("no surface");
        return;
    }
    const PZCutPlaneSettings plane = CentrePlane();
    const PZBoundingBox box(0, 0, 0, kSide, kSide, kSide);
    PZCutPlaneGridLayout layout;
    layout.spacing = float(state.range(0)) / 1000.0f;
    PZPart* parts[1] = {cut.get()};
    double gridMs = 0.0, surfaceMs = 0.0, points = 0.0, valid = 0.0, bytes = 0.0;
    for (auto _ : state)
    {
        double start = ThreadMilliseconds();
        std::unique_ptr<PZCutPlaneGrid> grid(
            PZComputeCutPlaneGrid(plane.GetPosition(), plane.GetNormal(), layout, box, parts, 1));
        gridMs += ThreadMilliseconds() - start;
        start = ThreadMilliseconds();
        std::unique_ptr<PZPart> surface = Surface(model, true);
        surfaceMs += ThreadMilliseconds() - start;
        benchmark::DoNotOptimize(surface.get());
        if (!grid)
        {
            state.SkipWithError("no grid");
            return;
        }
        points = grid->GetNumPoints();
        valid = 0;
        for (int i = 0; i < grid->GetNumPoints(); ++i)
            valid += grid->IsPointValid(i) ? 1 : 0;
        bytes = double(grid->GetPoints().GetCapacity()) * sizeof(PZVector) + grid->GetValid().GetCapacity() +
                (grid->GetScalars() ? double(grid->GetScalars()->GetCapacity()) * sizeof(float) : 0.0) +
                (grid->GetVectors() ? double(grid->GetVectors()->GetCapacity()) * sizeof(PZVector) : 0.0);
    }
    const double runs = double(state.iterations());
    state.counters["grid_ms"] = gridMs / runs;
    state.counters["surface_ms"] = surfaceMs / runs;
    state.counters["ratio"] = gridMs / surfaceMs;
    state.counters["points"] = points;
    state.counters["valid"] = valid;
    state.counters["bytes_per_point"] = points > 0 ? bytes / points : 0.0;
}

} // namespace

BENCHMARK(BM_CutPlaneGrid)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CutIsoSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PartTreeResample)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CutIso)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
