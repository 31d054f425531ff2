// Bounding-box trees on a block of 100 x 100 x 100 unit hexahedra (101^3 nodes, hex_grid.h),
// single thread, each case beside a plain reference timed in the same run.
// BM_BuildPartTree: the FEM part tree's BuildTree beside std::sort of the 1,000,000 element
// centres by x. Counters: build_ms, baseline_ms, ratio, the resident peak of the build and the
// memory the built tree keeps, in bytes per element, tree height.
// BM_FindElement: FindElement of 1,000,000 random points inside the block beside a plain loop that
// finds each point's element by the grid's closed form and confirms it with IsPointInElement;
// then 1,000,000 points outside the block, whose time per point shows the rejection at the root.
// BM_GradedChain: a chain of 1,000,000 hexahedra along x whose lengths grow by 1e-5 each (a
// geometrically graded mesh): build time and tree height beside the sort baseline.
// BM_PartTrees: two crossing 250 x 250 quadrilateral sheets as face-set part trees: Intersect,
// its test counters against the brute-force pair count, beside a plain pass over the pairs'
// polygons' boxes.
#include "API/data/PZOBBTree.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOBBTreeParts.h"
#include "bench/hex_grid.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 100;
constexpr int kPoints = 1000000;

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The grid as a FEM part; the grid's arrays stay alive with the extra reference taken here.
PZDataFEMPart& ThePart()
{
    static PZDataFEMPart* part = [] {
        static HexGrid grid(kSide);
        grid.nodes->AddRef();
        grid.elements->AddRef();
        auto* p = new PZDataFEMPart();
        p->AddRef();
        p->SetNodes(grid.nodes);
        p->SetElements(grid.elements);
        return p;
    }();
    return *part;
}

// The plain reference for a build: sort the element centres by x.
double SortCentresMs(const PZDataFEMPart& part)
{
    const PZDataFEMElements& elements = *part.GetElements();
    std::vector<float> centres(size_t(elements.GetNumElements()));
    for (int e = 0; e < elements.GetNumElements(); ++e)
    {
        PZVector c;
        elements.GetElementCenter(e, *part.GetNodes(), c);
        centres[size_t(e)] = c.x;
    }
    const auto start = std::chrono::steady_clock::now();
    std::sort(centres.begin(), centres.end());
    benchmark::DoNotOptimize(centres.data());
    return Milliseconds(start);
}

void BM_BuildPartTree(benchmark::State& state)
{
    PZDataFEMPart& part = ThePart();
    double buildMs = 0, baselineMs = 0;
    int height = 0;
    for (auto _ : state)
    {
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(&part);
        const auto start = std::chrono::steady_clock::now();
        if (!tree.BuildTree())
            state.SkipWithError("BuildTree failed");
        buildMs += Milliseconds(start);
        state.PauseTiming();
        height = tree.GetHeight();
        baselineMs += SortCentresMs(part);
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["build_ms"] = buildMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = buildMs / baselineMs;
    state.counters["height"] = height;

    // Memory: the resident peak while building and what the built tree keeps.
    const double elements = part.GetNumElements();
    auto* tree = new PZAABBFEMPartElementsTree();
    tree->SetPart(&part);
    const bool peakKnown = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    tree->BuildTree();
    const long peak = StatusKilobytes("VmHWM:");
    malloc_trim(0);
    const long after = StatusKilobytes("VmRSS:");
    if (peakKnown && before >= 0 && peak >= 0)
        state.counters["peak_B_per_element"] = double(peak - before) * 1024.0 / elements;
    if (before >= 0 && after >= 0)
        state.counters["kept_B_per_element"] = double(after - before) * 1024.0 / elements;
    state.counters["tree_size_B_per_element"] = double(tree->GetTreeSize()) / elements;
    delete tree;
}

void BM_FindElement(benchmark::State& state)
{
    PZDataFEMPart& part = ThePart();
    PZAABBFEMPartElementsTree tree;
    tree.SetPart(&part);
    if (!tree.BuildTree())
        state.SkipWithError("BuildTree failed");
    std::vector<PZVector> inside(kPoints), outside(kPoints);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, float(kSide)), far(float(kSide) + 1, 3.0f * kSide);
    for (PZVector& p : inside)
        p = PZVector(coordinate(random), coordinate(random), coordinate(random));
    for (PZVector& p : outside)
        p = PZVector(far(random), coordinate(random), coordinate(random));
    const PZDataFEMElements& elements = *part.GetElements();
    const PZNodes& nodes = *part.GetNodes();
    double findMs = 0, baselineMs = 0, outsideMs = 0;
    long long wrong = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (const PZVector& p : inside)
        {
            int element = -1;
            tree.FindElement(p, element);
            const int expected = (int(p.z) * kSide + int(p.y)) * kSide + int(p.x);
            wrong += element != expected && !elements.IsPointInElement(element, p, nodes, nullptr);
        }
        findMs += Milliseconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        long long confirmed = 0;
        for (const PZVector& p : inside)
        {
            const int element = (std::min(int(p.z), kSide - 1) * kSide + std::min(int(p.y), kSide - 1)) * kSide +
                                 std::min(int(p.x), kSide - 1);
            confirmed += elements.IsPointInElement(element, p, nodes, nullptr);
        }
        benchmark::DoNotOptimize(confirmed);
        baselineMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        for (const PZVector& p : outside)
        {
            int element = -1;
            wrong += tree.FindElement(p, element);
        }
        outsideMs += Milliseconds(start);
        state.ResumeTiming();
    }
    if (wrong)
        state.SkipWithError("a point was placed in the wrong element");
    const double runs = double(state.iterations());
    state.counters["find_ms"] = findMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = findMs / baselineMs;
    state.counters["outside_ns_per_point"] = outsideMs * 1e6 / runs / kPoints;
}

void BM_GradedChain(benchmark::State& state)
{
    // Node x_j = (e^(j 1e-5) - 1) / 1e-5: each element 1e-5 longer, relatively, than the last.
    const int count = 1000000;
    PZNodes* nodes = new PZNodes();
    auto* elements = new PZDataFEMElements();
    nodes->SetNumNodes(4 * (count + 1));
    PZVector* xyz = nodes->EditCoordinates().GetData();
    for (int j = 0; j <= count; ++j)
    {
        const float x = float(std::expm1(j * 1e-5) / 1e-5);
        for (int k = 0; k < 4; ++k)
            xyz[4 * j + k] = PZVector(x, float(k & 1), float(k >> 1));
    }
    elements->Allocate(count, 8 * count, false, false, false, 0, true);
    elements->SetCommonElementType(9);
    int* connects = elements->GetConnects().GetData();
    for (int e = 0; e < count; ++e)
    {
        const int a = 4 * e, b = 4 * (e + 1);
        const int hex[8] = {a, b, b + 1, a + 1, a + 2, b + 2, b + 3, a + 3};
        std::copy(hex, hex + 8, connects + 8 * e);
        elements->SetElementNodeStart(e, 8 * e);
    }
    auto* part = new PZDataFEMPart();
    part->AddRef();
    part->SetNodes(nodes);
    part->SetElements(elements);
    double buildMs = 0, baselineMs = 0;
    int height = 0;
    for (auto _ : state)
    {
        PZAABBFEMPartElementsTree tree;
        tree.SetPart(part);
        const auto start = std::chrono::steady_clock::now();
        if (!tree.BuildTree())
            state.SkipWithError("BuildTree failed");
        buildMs += Milliseconds(start);
        state.PauseTiming();
        height = tree.GetHeight();
        int element = -1;
        if (!tree.FindElement(PZVector(xyz[4 * (count / 2)].x + 1e-3f, 0.5f, 0.5f), element))
            state.SkipWithError("a point of the chain was not found");
        baselineMs += SortCentresMs(*part);
        state.ResumeTiming();
    }
    part->Release();
    const double runs = double(state.iterations());
    state.counters["build_ms"] = buildMs / runs;
    state.counters["baseline_ms"] = baselineMs / runs;
    state.counters["ratio"] = buildMs / baselineMs;
    state.counters["height"] = height;
}

// A 250 x 250 quadrilateral sheet, wavy so that it is no plane.
void Sheet(PZIFS& ifs, PZNodes& nodes, bool vertical)
{
    const int n = 250;
    for (int v = 0; v <= n; ++v)
        for (int u = 0; u <= n; ++u)
        {
            const float a = float(u) / n, b = float(v) / n;
            const float wave = 0.02f * std::sin(20 * a) * std::cos(15 * b);
            nodes.AddNode(vertical ? PZVector(a, 0.5f + wave, b - 0.5f) : PZVector(a, b, wave));
        }
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u)
        {
            const int base = v * (n + 1) + u;
            const int quad[4] = {base, base + 1, base + n + 2, base + n + 1};
            ifs.AddGrowPolygon(quad, 4, -1);
        }
}

void BM_PartTrees(benchmark::State& state)
{
    PZIFS* faces[2] = {new PZIFS(), new PZIFS()};
    PZNodes* nodes[2] = {new PZNodes(), new PZNodes()};
    for (int k = 0; k < 2; ++k)
    {
        faces[k]->AddRef();
        nodes[k]->AddRef();
        Sheet(*faces[k], *nodes[k], k == 1);
    }
    PZMatrix4 identity;
    identity.SetIdentity();
    double intersectMs = 0, baselineMs = 0;
    double tests = 0, pairs = 0;
    for (auto _ : state)
    {
        PZAABBPartTree a(2), b(2);
        a.AddIFS(faces[0], nodes[0]);
        b.AddIFS(faces[1], nodes[1]);
        a.BuildTree();
        b.BuildTree();
        PZAABBTreeNodeList mine, others;
        const auto start = std::chrono::steady_clock::now();
        a.Intersect(b, identity, identity, mine, others);
        intersectMs += Milliseconds(start);
        state.PauseTiming();
        tests = double(a.GetNumBoxTests()) + a.GetNumLeafTests() + a.GetNumBoxLeafTests();
        pairs = mine.GetCount();
        // Plain reference: one box of each polygon of the first sheet tested against one box.
        const auto plainStart = std::chrono::steady_clock::now();
        PZBoundingBox probe(0.4f, 0.4f, -0.1f, 0.6f, 0.6f, 0.1f);
        long long hits = 0;
        for (int p = 0; p < faces[0]->GetNumPolygons(); ++p)
        {
            PZBoundingBox box;
            box.Reset();
            faces[0]->AddPolygonToBox(p, *nodes[0], box);
            hits += box.Intersects(probe);
        }
        benchmark::DoNotOptimize(hits);
        baselineMs += Milliseconds(plainStart);
        state.ResumeTiming();
    }
    const double polygons = faces[0]->GetNumPolygons();
    const double runs = double(state.iterations());
    state.counters["intersect_ms"] = intersectMs / runs;
    state.counters["one_pass_over_polygons_ms"] = baselineMs / runs;
    state.counters["ratio"] = intersectMs / baselineMs;
    state.counters["pairs_found"] = pairs;
    state.counters["tests"] = tests;
    state.counters["tests_per_brute_force_pair"] = tests / (polygons * double(faces[1]->GetNumPolygons()));
    for (int k = 0; k < 2; ++k)
    {
        faces[k]->Release();
        nodes[k]->Release();
    }
}

}  // namespace

BENCHMARK(BM_BuildPartTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindElement)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GradedChain)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PartTrees)->Unit(benchmark::kMillisecond)->Iterations(3);
