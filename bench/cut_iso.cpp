// Element intersectors on the block of 100 x 100 x 100 unit hexahedra (hex_grid.h, 101^3 nodes)
// with the node scalar = distance from the block's centre, single thread. Each case runs the
// surface computation's per-element loop with the intersectors alone: ClassifyElement, the case
// table, ComputeEdgePoint (position, fringe, direction, t) for every cut edge, no merging; beside
// it, timed in the same iteration, a plain loop that reads each element's eight corner values
// and counts the corners above the plane or iso value. ratio = intersectors / plain loop.
// BM_CutIso/0: plane through the centre, normal (1, 2, 3); /1: iso value 0.4 x the grid edge;
// /2: a plane that misses the model. The counter new_calls counts operator new inside the
// intersector loop (expected 0).
#include "algorithms/PZOCutPlane.h"
#include "algorithms/PZOIntersectionCaseTable.h"
#include "algorithms/PZOIsoSurface.h"
#include "algorithms/PZOIsoSurfaceIntersector.h"
#include "algorithms/PZOPlaneIntersector.h"
#include "core/PZOGeometricArrays.h"
#include "data/PZOElementTypes.h"
#include "hex_grid.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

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
    Model()
    {
        const PZVectorArray& xyz = grid.nodes->GetCoordinates();
        distance.Alloc(xyz.GetCount(), -1, true);
        const PZVector centre(kSide / 2.0f, kSide / 2.0f, kSide / 2.0f);
        for (int i = 0; i < xyz.GetCount(); ++i)
            distance[i] = (xyz[i] - centre).GetLength();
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
}

} // namespace

BENCHMARK(BM_CutIso)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
