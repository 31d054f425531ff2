// Selection paths on large meshes, each timed with its lookups set up, beside one plain pass over
// the same connectivity in the same run.
// BM_NodePath: the outer surface of the 100 x 100 x 100 hexahedron block of hex_grid.h (60,000
// quads over its 101^3 nodes), a node path across the top face (100 steps). The walk scans the
// connectivity near the polygons it asks about; its map is built only past the scans' budget.
// BM_BeamPath: a chain of 100,000 two-node beams, a path over 10,000 elements, with the element
// lookup's run bounds and range lists.
// Counters: ratio = path time / plain pass time; mapBytes the lookups' memory (0 while the node walk
// builds no map) and connectBytes the connectivity's.
#include "postprocessor/commands/SelectionPaths.h"
#include "API/data/PZOIFSGeometry.h"

#include "bench/hex_grid.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// The six faces of the block, outward quads in the block's node numbering.
void AddOuterSurface(int side, PZIFS& ifs)
{
    const int n = side + 1;
    const auto id = [n](int i, int j, int k) { return (k * n + j) * n + i; };
    for (int a = 0; a < side; ++a)
        for (int b = 0; b < side; ++b)
        {
            const int faces[6][4] = {
                {id(a, b, 0), id(a, b + 1, 0), id(a + 1, b + 1, 0), id(a + 1, b, 0)},
                {id(a, b, side), id(a + 1, b, side), id(a + 1, b + 1, side), id(a, b + 1, side)},
                {id(a, 0, b), id(a + 1, 0, b), id(a + 1, 0, b + 1), id(a, 0, b + 1)},
                {id(a, side, b), id(a, side, b + 1), id(a + 1, side, b + 1), id(a + 1, side, b)},
                {id(0, a, b), id(0, a, b + 1), id(0, a + 1, b + 1), id(0, a + 1, b)},
                {id(side, a, b), id(side, a + 1, b), id(side, a + 1, b + 1), id(side, a, b + 1)},
            };
            for (const auto& f : faces)
                ifs.AddGrowPolygon(f, 4, -1);
        }
}

// One plain pass: the sum of every node reference.
long long PlainPass(const PZIntArray& connects)
{
    long long sum = 0;
    for (int i = 0; i < connects.GetCount(); ++i)
        sum += connects[i];
    return sum;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NodePath(benchmark::State& state)
{
    const int side = 100;
    HexGrid grid(side);
    PZIFS ifs;
    AddOuterSurface(side, ifs);
    PZNormals normals;
    normals.SetNumNormals(ifs.GetNumPolygons());
    for (int p = 0; p < ifs.GetNumPolygons(); ++p)
    {
        const int* q = ifs.GetPolygon(p);
        const PZVector* xyz = grid.nodes->GetCoordinates().GetData();
        PZVector e1(xyz[q[1]].x - xyz[q[0]].x, xyz[q[1]].y - xyz[q[0]].y, xyz[q[1]].z - xyz[q[0]].z);
        PZVector e2(xyz[q[3]].x - xyz[q[0]].x, xyz[q[3]].y - xyz[q[0]].y, xyz[q[3]].z - xyz[q[0]].z);
        normals.Set(p, e1.Cross(e2).GetNormalized());
    }
    const int n = side + 1;
    const int a = (side * n + 50) * n + 0;       // top face, middle of one edge
    const int b = (side * n + 50) * n + side;    // the opposite edge
    double pathSeconds = 0.0, plainSeconds = 0.0;
    size_t mapBytes = 0;
    int steps = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        PZSurfaceWalkData surface;
        surface.Init(&ifs, grid.nodes->GetCoordinates().GetData(), grid.nodes->GetNumNodes(), &normals);
        PZIntArray path;
        FindNodePath(surface, a, b, path);
        pathSeconds += Seconds(start);
        mapBytes = surface.GetMemoryBytes();
        steps = path.GetCount();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainPass(ifs.GetConnects()));
        plainSeconds += Seconds(start);
    }
    state.counters["ratio"] = pathSeconds / plainSeconds;
    state.counters["steps"] = steps;
    state.counters["mapBytes"] = double(mapBytes);
    state.counters["connectBytes"] = double(ifs.GetNumConnects()) * sizeof(int);
}

void BM_BeamPath(benchmark::State& state)
{
    const int count = 100000;
    PZNodes nodes;
    for (int i = 0; i <= count; ++i)
        nodes.AddNode(PZVector(float(i), 0.0f, 0.0f));
    PZDataFEMElements elements;
    elements.Allocate(count, 2 * count, false, false, false, 0, true);
    elements.SetCommonElementType(0);
    for (int e = 0; e < count; ++e)
    {
        elements.GetConnects()[2 * e] = e;
        elements.GetConnects()[2 * e + 1] = e + 1;
        elements.SetElementNodeStart(e, 2 * e);
    }
    double pathSeconds = 0.0, plainSeconds = 0.0;
    size_t mapBytes = 0;
    int steps = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        PZElementWalkData elementsAtNode;
        elementsAtNode.Init(elements, nodes.GetNumNodes());
        PZIntArray path;
        FindBeamElementPath(elements, elementsAtNode, nodes.GetCoordinates().GetData(), 40000, 50001, path);
        pathSeconds += Seconds(start);
        mapBytes = elementsAtNode.GetMemoryBytes();
        steps = path.GetCount();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainPass(elements.GetConnects()));
        plainSeconds += Seconds(start);
    }
    state.counters["ratio"] = pathSeconds / plainSeconds;
    state.counters["steps"] = steps;
    state.counters["mapBytes"] = double(mapBytes);
    state.counters["connectBytes"] = double(elements.GetConnects().GetCount()) * sizeof(int);
}

}  // namespace

BENCHMARK(BM_NodePath)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BeamPath)->Unit(benchmark::kMillisecond)->Iterations(50);
