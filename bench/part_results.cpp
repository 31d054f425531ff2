// Part results on the large models they are recomputed for after every legend or result change.
// BM_NodeColors: a node scalar of the 100^3 hexahedron block (1,030,301 nodes) turned into fringe
// indices plus the node-average indices (UpdateFringeColors, UpdateNodeAverageResultColors,
// GetNodeColorIndices), beside a plain loop mapping the same floats to 16-bit indices with the
// legend's linear formula in the same iteration.
// BM_ElementNodeColors: an element-node scalar (8 values per hexahedron) on the block's 60,000-quad
// outer surface (mapping 3), beside the same plain loop over the 240,000 values those entries show.
// The holder finds where each entry's value lies once (the update before the timing) and keeps
// it for the same geometry, as for every later state or legend; first_update_ms is the update
// of a fresh holder, which still searches.
// BM_Contours/levels: contour lines of a smooth node field on a 1000 x 1000 quad shell with 17 and
// 100 levels, beside one plain pass over the shell's connects that reads each corner's value.
// BM_ContourLevelCost: 100 levels beside 17 levels in the same iterations (level_ratio).
// BM_PickRay: one pick ray through the block's display part (its 60,000-quad outer surface),
// beside a plain loop that intersects the same ray with every quad and keeps the nearest hit.
// Counters: ratio (library / baseline of the same iterations), kept_bytes (heap the result keeps),
// peak_extra_MB (resident high-water mark above what was resident before, less what is kept:
// the transient work memory), per_index_bytes; for contours segments, segments_MB and
// connect_floats_MB (the allowed work memory of one float per connect, for comparison).
#include "API/core/PZOGeometry.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/display/PZOSelection.h"
#include "bench/hex_grid.h"
#include "tests/display/part_in_frame_set.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
size_t HeapInUse() { return mallinfo2().uordblks; }

constexpr int kSide = 100;

struct Block
{
    HexGrid grid{kSide};
    PZPartIFS surface;
    PZColorLegend legend;
    Block()
    {
        grid.elements->CreateIFS(&surface, nullptr, 0, 0, nullptr, true, false);
        legend.SetRange(PZFloatRange(0.0f, 6.0f), true);
        legend.Update();
    }
};

Block& TheBlock()
{
    static Block block;
    return block;
}

// The legend's linear formula, written out.
void PlainLinear(const float* values, int count, float min, float max, int colors, PZushort* out)
{
    const float f = float(colors - 1) / (max - min);
    for (int i = 0; i < count; ++i)
    {
        const float v = values[i];
        const float x = f * (v - min) + 0.5f;
        out[i] = v > 2.99e38f ? 0 : (x < 0.0f ? 1 : (x >= float(colors) ? 2 : PZushort(3 + int(x))));
    }
}

template <class Library, class Baseline>
void Alternate(benchmark::State& state, Library library, Baseline baseline, double& libraryTime, double& baseTime)
{
    for (auto _ : state)
    {
        const bool baseFirst = state.iterations() % 2 == 1;
        auto t0 = Clock::now();
        if (baseFirst)
            baseline();
        auto t1 = Clock::now();
        library();
        auto t2 = Clock::now();
        if (!baseFirst)
            baseline();
        auto t3 = Clock::now();
        libraryTime += Seconds(t1, t2);
        baseTime += Seconds(t0, t1) + Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    state.counters["ratio"] = libraryTime / baseTime;
}

// Kept heap and transient resident peak of one more run on a fresh holder: run builds the
// holder, calls measure while it still lives, and answers the bytes the holder keeps.
template <class Run>
void Memory(benchmark::State& state, Run run)
{
    const bool peakKnown = ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    const size_t heapBefore = HeapInUse();
    size_t heapAfter = heapBefore;
    long peak = -1;
    const size_t kept = run([&] {
        heapAfter = HeapInUse();
        peak = StatusKilobytes("VmHWM:");
    });
    state.counters["kept_bytes"] = heapAfter > heapBefore ? double(heapAfter - heapBefore) : 0.0;
    if (peakKnown && before > 0 && peak > 0)
        state.counters["peak_extra_MB"] = std::max(0.0, (peak - before) / 1024.0 - kept / 1048576.0);
}

void BM_NodeColors(benchmark::State& state)
{
    Block& block = TheBlock();
    const int numNodes = block.grid.nodes->GetNumNodes();
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    data->SetMapping(MAP_NODE);
    data->SetNumResults(numNodes, false);
    const PZVector* xyz = block.grid.nodes->GetCoordinates().GetData();
    for (int i = 0; i < numNodes; ++i)
        data->SetResult(i, (xyz[i].x + 2.0f * xyz[i].y + 3.0f * xyz[i].z) / 100.0f);
    PZPartScalarResult* result = new PZPartScalarResult();
    result->AddRef();
    result->SetDataResult(data);
    std::vector<PZushort> plain(static_cast<size_t>(numNodes));
    double library = 0, baseline = 0;
    Alternate(
        state,
        [&] {
            result->UpdateFringeColors(block.legend, &block.surface, block.grid.elements, numNodes);
            result->UpdateNodeAverageResultColors(block.legend, numNodes);
            benchmark::DoNotOptimize(result->GetNodeColorIndices());
        },
        [&] {
            PlainLinear(data->GetValues()->GetData(), numNodes, 0.0f, 6.0f, block.legend.GetNumLevelColors(),
                        plain.data());
            benchmark::DoNotOptimize(plain.data());
        },
        library, baseline);
    for (int i = 0; i < numNodes; i += 997)
        if (result->GetNodeColorIndices()[i] != plain[size_t(i)])
            state.SkipWithError("indices differ from the plain loop");
    Memory(state, [&](auto measure) {
        PZPartScalarResult fresh;
        fresh.SetDataResult(data);
        fresh.UpdateFringeColors(block.legend, &block.surface, block.grid.elements, numNodes);
        fresh.UpdateNodeAverageResultColors(block.legend, numNodes);
        benchmark::DoNotOptimize(fresh.GetNodeColorIndices());
        measure();
        return size_t(fresh.GetNumColorIndices()) * 2;
    });
    state.counters["per_index_bytes"] = double(result->GetNumColorIndices() * 2) / numNodes;
    result->Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * numNodes);
}

void BM_ElementNodeColors(benchmark::State& state)
{
    Block& block = TheBlock();
    const PZDataFEMElements& elements = *block.grid.elements;
    const int numValues = elements.GetConnects().GetCount();
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    data->SetMapping(MAP_ELEMENT_NODE);
    data->SetNumResults(numValues, false);
    const PZVector* xyz = block.grid.nodes->GetCoordinates().GetData();
    for (int k = 0; k < numValues; ++k)
    {
        const PZVector& p = xyz[elements.GetConnects()[k]];
        data->SetResult(k, (p.x + 2.0f * p.y + 3.0f * p.z) / 100.0f + 0.001f * (k % 8));
    }
    PZPartScalarResult* result = new PZPartScalarResult();
    result->AddRef();
    result->SetDataResult(data);
    // The values the surface's entries show, gathered once outside the timing.
    result->UpdateFringeColors(block.legend, &block.surface, &elements, block.grid.nodes->GetNumNodes());
    const int numConnects = block.surface.GetNumConnects();
    std::vector<float> shown(static_cast<size_t>(numConnects));
    for (int i = 0, k = 0; i < block.surface.GetNumPolygons(); ++i)
    {
        const int el = block.surface.GetPolygonElementIndex(i);
        const int* nodes = elements.GetElementNodes(el);
        const int* polygon = block.surface.GetPolygon(i);
        for (int c = 0; c < 4; ++c, ++k)
            for (int e = 0; e < 8; ++e)
                if (nodes[e] == polygon[c])
                {
                    shown[size_t(k)] = data->GetResult(elements.GetElementStarts()[el] + e);
                    break;
                }
    }
    std::vector<PZushort> plain(static_cast<size_t>(numConnects));
    double library = 0, baseline = 0;
    Alternate(
        state,
        [&] {
            result->UpdateFringeColors(block.legend, &block.surface, &elements, block.grid.nodes->GetNumNodes());
            benchmark::DoNotOptimize(result->GetColorIndices());
        },
        [&] {
            PlainLinear(shown.data(), numConnects, 0.0f, 6.0f, block.legend.GetNumLevelColors(), plain.data());
            benchmark::DoNotOptimize(plain.data());
        },
        library, baseline);
    for (int k = 0; k < numConnects; ++k)
        if (result->GetColorIndices()[k] != plain[size_t(k)])
        {
            state.SkipWithError("indices differ from the plain loop");
            break;
        }
    {
        PZPartScalarResult fresh;
        fresh.SetDataResult(data);
        const auto t0 = Clock::now();
        fresh.UpdateFringeColors(block.legend, &block.surface, &elements, block.grid.nodes->GetNumNodes());
        state.counters["first_update_ms"] = 1000.0 * Seconds(t0, Clock::now());
    }
    result->Release();
    state.SetItemsProcessed(int64_t(state.iterations()) * numConnects);
}

struct Shell
{
    static constexpr int kQuads = 1000;
    static constexpr int kRow = kQuads + 1;
    PZVectorArray nodes;
    PZPartIFS ifs;
    PZDataPartScalarResult* data = new PZDataPartScalarResult();
    PZColorLegend legend;
    Shell()
    {
        nodes.Alloc(kRow * kRow, -1, true);
        data->SetMapping(MAP_NODE);
        data->SetNumResults(kRow * kRow, false);
        for (int j = 0; j < kRow; ++j)
            for (int i = 0; i < kRow; ++i)
            {
                nodes[j * kRow + i] = PZVector(float(i), float(j), 0.0f);
                data->SetResult(j * kRow + i, std::sin(i / 150.0f) + std::cos(j / 110.0f));
            }
        data->AddRef();
        ifs.Allocate(kQuads * kQuads, 4 * kQuads * kQuads, false, 0, false, true, false);
        ifs.SetUniformNodeCount(4);
        for (int j = 0; j < kQuads; ++j)
            for (int i = 0; i < kQuads; ++i)
            {
                const int b = j * kRow + i;
                const int quad[4] = {b, b + 1, b + kRow + 1, b + kRow};
                if (!ifs.AddPolygon(quad, 4, -1))
                    std::abort();
            }
        legend.SetRange(PZFloatRange(-2.0f, 2.0f), true);
        legend.Update();
    }
    ~Shell() { data->Release(); }
};

Shell& TheShell()
{
    static Shell shell;
    return shell;
}

void BM_Contours(benchmark::State& state)
{
    Shell& shell = TheShell();
    PZScalarSettings settings;
    settings.SetNumContourLevels(int(state.range(0)));
    PZPartContourLines* lines = new PZPartContourLines();
    lines->AddRef();
    lines->SetDataResult(shell.data);
    const int* connects = shell.ifs.GetConnects().GetData();
    const int numConnects = shell.ifs.GetNumConnects();
    const float* values = shell.data->GetValues()->GetData();
    double library = 0, baseline = 0;
    Alternate(
        state,
        [&] {
            if (!lines->UpdateContourLines(settings, shell.legend, shell.ifs, shell.nodes, nullptr, nullptr, 0))
                state.SkipWithError("UpdateContourLines failed");
        },
        [&] {
            float sum = 0;
            for (int k = 0; k < numConnects; ++k)
                sum += values[connects[k]];
            benchmark::DoNotOptimize(sum);
        },
        library, baseline);
    state.counters["library_ms"] = 1000.0 * library / double(state.iterations());
    state.counters["segments"] = lines->GetNumNodeContourSegments();
    state.counters["segments_MB"] = lines->GetNumNodeContourSegments() * (2 * 12.0 + 4.0) / 1048576.0;
    state.counters["connect_floats_MB"] = 4.0 * numConnects / 1048576.0;
    Memory(state, [&](auto measure) {
        PZPartContourLines fresh;
        fresh.SetDataResult(shell.data);
        fresh.UpdateContourLines(settings, shell.legend, shell.ifs, shell.nodes, nullptr, nullptr, 0);
        measure();
        return size_t(fresh.GetNumNodeContourSegments() * (2 * 12 + 4));
    });
    lines->Release();
}
// 100 levels against 17 on the same shell, alternating in each iteration: level_ratio is the
// time of 100 over the time of 17.
void BM_ContourLevelCost(benchmark::State& state)
{
    Shell& shell = TheShell();
    PZScalarSettings few, many;
    few.SetNumContourLevels(17);
    many.SetNumContourLevels(100);
    PZPartContourLines* a = new PZPartContourLines();
    PZPartContourLines* b = new PZPartContourLines();
    a->AddRef();
    b->AddRef();
    a->SetDataResult(shell.data);
    b->SetDataResult(shell.data);
    double fewTime = 0, manyTime = 0;
    Alternate(
        state, [&] { b->UpdateContourLines(many, shell.legend, shell.ifs, shell.nodes, nullptr, nullptr, 0); },
        [&] { a->UpdateContourLines(few, shell.legend, shell.ifs, shell.nodes, nullptr, nullptr, 0); }, manyTime,
        fewTime);
    state.counters["level_ratio"] = manyTime / fewTime;
    state.counters.erase("ratio");
    a->Release();
    b->Release();
}
}  // namespace

BENCHMARK(BM_NodeColors)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementNodeColors)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contours)->Arg(17)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourLevelCost)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- pick ray through the block ---
namespace
{
// The block as a display part; the grid's nodes and elements are pinned by one extra reference
// so the part's release never frees what the shared block still uses.
struct PickBlock
{
    PZPart part;
    PickBlock()
    {
        Block& block = TheBlock();
        block.grid.nodes->AddRef();
        block.grid.elements->AddRef();
        auto* surface = new PZPartIFS;
        block.grid.elements->CreateIFS(surface, nullptr, 0, 0, nullptr, true, false);
        part.SetPartIFS(surface);
        auto* nodes = new PZDisplayNodes;
        nodes->SetNodes(block.grid.nodes);
        part.SetDisplayNodes(nodes);
        auto* data = new PZDataFEMPart;
        data->SetElements(block.grid.elements);
        part.SetDataPart(data);
        part.UpdateBoundingBoxes(true, true, true);
    }
};

// Nearest ray parameter over every quad of the surface, -1 when nothing is hit.
float PlainNearestQuad(const PZPartIFS& surface, const PZVector* points, const PZVector& o, const PZVector& d)
{
    float best = -1.0f;
    const int* connects = surface.GetConnects().GetData();
    for (int i = 0; i < surface.GetNumPolygons(); ++i)
    {
        PZVector hit;
        float t;
        if (PZIntersectRayPolygon(points, connects + 4 * i, 4, o, d, hit, t) && (best < 0.0f || t < best))
            best = t;
    }
    return best;
}
} // namespace

void BM_PickRay(benchmark::State& state)
{
    static PickBlock pick;
    const PZVector* points = TheBlock().grid.nodes->GetCoordinates().GetData();
    PZRaySpecification ray;
    ray.rayPoint = PZVector(37.3f, 61.7f, 250.0f);
    ray.rayVect = PZVector(0.05f, -0.02f, -1.0f);
    PZPickResult result;
    float plainDepth = -1.0f;
    double library = 0, baseline = 0;
    Alternate(
        state,
        [&] {
            pick.part.Pick(ray, result);
            benchmark::DoNotOptimize(result.GetNumItems());
        },
        [&] {
            plainDepth = PlainNearestQuad(*pick.part.GetPartIFS(), points, ray.rayPoint, ray.rayVect);
            benchmark::DoNotOptimize(plainDepth);
        },
        library, baseline);
    if (result.GetNumItems() != 1 || plainDepth < 0.0f || std::fabs(result.GetFirstItem()->m_depth - plainDepth) > 1e-3f)
        state.SkipWithError("the pick differs from the plain loop");
    state.counters["library_ms"] = 1000.0 * library / double(state.iterations());
    state.counters["baseline_ms"] = 1000.0 * baseline / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * pick.part.GetNumPolygons());
}
BENCHMARK(BM_PickRay)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- fringe visibility ---
// BM_FringeVisibility/changing: PZPart::UpdateFringeVisibility with the filter on and fringes
// drawn, an element scalar on the block's 60,000-quad outer surface (some elements outside the
// visible range), beside a plain pass that allocates, fills and frees one int per element face
// and one per element of the block. Changing 0 runs the same filter every time (a legend or
// colour change: the same polygons stay shown, so the face set keeps its node and edge types);
// changing 1 moves the visible range between two values on every pass, so other polygons are
// shown each time and the types are classified again. work_kept_bytes: heap the pass keeps once
// its work tables are freed (a few bytes of the face set's own bookkeeping at most). types_ms:
// the node and edge type refresh of the face set the pass ends with, alone (with unchanged
// inputs the fingerprint that finds them unchanged, else the classification); ratio_without_types
// leaves it out.
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"

namespace
{
void BM_FringeVisibility(benchmark::State& state)
{
    Block& block = TheBlock();
    PZDataFEMElements* elements = block.grid.elements;
    // The block outlives every holder: one reference of our own keeps it.
    elements->AddRef();
    block.grid.nodes->AddRef();
    const PZIntPair id(1, 0);
    PZFrameSet* frameSet = new PZFrameSet;
    frameSet->AddRef();
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    frameSet->GetFrame(0)->SetNumParts(1);
    frameSet->SetNumPartAttributes(1);
    frameSet->GetPartAttributes(0)->m_fringe.drawFringeColors = true;
    frameSet->GetFrameGenerator()->SetFringeResultID(id);
    auto* settings = new PZScalarSettings;
    settings->SetResultID(id);
    settings->SetFilter(true);
    settings->SetVisibleRange(0.5f, 6.0f);
    frameSet->AddScalarSettings(settings);

    PZPart* part = new PZPart(PZ_PART_FEM);
    frameSet->GetFrame(0)->SetPart(0, part);
    part->SetAttributeIndex(0);
    auto* dataPart = new PZDataFEMPart;
    dataPart->SetElements(elements);
    part->SetDataPart(dataPart);
    auto* surface = new PZPartIFS;
    elements->CreateIFS(surface, nullptr, 0, 0, nullptr, true, false);
    part->SetPartIFS(surface);
    auto* nodes = new PZDisplayNodes;
    nodes->SetNodes(block.grid.nodes);
    part->SetDisplayNodes(nodes);
    const int numElements = elements->GetNumElements();
    auto* data = new PZDataPartScalarResult;
    data->SetMapping(MAP_ELEMENT);
    data->SetNumResults(numElements, false);
    for (int e = 0; e < numElements; ++e)
    {
        const PZVector& p = block.grid.nodes->GetPosition(elements->GetElementNodes(e)[0]);
        data->SetResult(e, (p.x + 2.0f * p.y + 3.0f * p.z) / 100.0f);
    }
    auto* result = new PZPartScalarResult;
    result->SetResultID(id.first, id.second);
    result->SetDataResult(data);
    part->SetScalarResult(result);
    const int numFaces = elements->GetNeighbours()->GetCount();

    part->UpdateFringeVisibility();   // first run sizes what the face set keeps
    const size_t heapBefore = HeapInUse();
    if (!part->UpdateFringeVisibility())
        state.SkipWithError("fringe visibility failed");
    state.counters["work_kept_bytes"] = double(HeapInUse() > heapBefore ? HeapInUse() - heapBefore : 0);

    const auto plain = [&] {
        int* faces = static_cast<int*>(std::malloc(sizeof(int) * size_t(numFaces)));
        int* counts = static_cast<int*>(std::malloc(sizeof(int) * size_t(numElements)));
        std::fill_n(faces, numFaces, -1);
        std::fill_n(counts, numElements, 0);
        benchmark::DoNotOptimize(faces);
        benchmark::DoNotOptimize(counts);
        benchmark::ClobberMemory();
        std::free(faces);
        std::free(counts);
    };
    // Each iteration: the plain pass, the library pass and, apart, the node and edge type
    // refresh of the face set that the library pass ends with (the same call once more).
    double library = 0, baseline = 0, types = 0;
    const bool changing = state.range(0) != 0;
    for (auto _ : state)
    {
        if (changing)
            settings->SetVisibleRange(state.iterations() % 2 ? 0.5f : 0.7f, 6.0f);
        const auto t0 = Clock::now();
        plain();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(part->UpdateFringeVisibility());
        const auto t2 = Clock::now();
        if (changing)
        {
            // The classification the pass just made, once more.
            surface->ComputeNodeTypes(part->GetDrawNodes());
            surface->ComputeEdgeTypes(part->GetDrawNodes()->GetPolygonNormals(), 1.0471976f,
                                      part->GetPolygonFlags().GetData(), PZubyte(part->GetPolygonMask()));
        }
        else
        {
            surface->SetFlag(false);
            part->PrepareForDrawing();
        }
        const auto t3 = Clock::now();
        baseline += Seconds(t0, t1);
        library += Seconds(t1, t2);
        types += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = library / baseline;
    state.counters["pass_ms"] = library * 1000.0 / n;
    state.counters["plain_ms"] = baseline * 1000.0 / n;
    state.counters["types_ms"] = types * 1000.0 / n;
    state.counters["ratio_without_types"] = (library - types) / baseline;
    int filtered = 0;
    for (int i = 0; i < part->GetNumPolygons(); ++i)
        filtered += (part->GetPolygonFlags()[i] & PZ_POLYGON_FILTERED) != 0;
    state.counters["filtered_polygons"] = filtered;
    frameSet->Release();
}
}   // namespace

BENCHMARK(BM_FringeVisibility)
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- numeric values, labels and vectors ---
// BM_NodeValueLabels/view: per-node numeric values over every node of the 100^3 hexahedron
// block (1,030,301 nodes, referenced-only off) with the default limits (233, 1000), beside a
// plain loop that projects every node to the window with the view's matrices. View 0 sees the
// whole block (the candidates pass the sort limit at once and the rest is counting and
// thinning); view 1 looks at a corner from close by (the block's depth still puts more than the
// sort limit in view). work_KB: the candidate memory of one call.
// BM_ElementLabels/view: element labels over the 1000 x 1000 quad shell (1,000,000 polygons of
// as many elements), beside projecting every polygon centre; in view 1 only a corner is seen, so
// every polygon's face centre goes through the frustum test and the few in view are labelled.
// BM_NodeVectors: a node vector on every node of the block, skip-by 0, drawn as lines with heads
// onto a seam that records nothing but the state calls; vector_ms per pass.
#include "API/data/PZOElementTypes.h"
#include "API/render/PZOLabel.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZORenderContextWin.h"
#include "tests/support/always_current_context.h"

namespace
{
// Keeps the state calls only: the primitives of a million vectors are dropped.
class CountingSeam : public PZRecordingDrawSeam
{
public:
    void Begin(unsigned int) override { ++primitives; }
    void End() override {}
    void Vertex3f(float, float, float) override {}
    void Color3ub(uint8_t, uint8_t, uint8_t) override {}
    void Color4ub(uint8_t, uint8_t, uint8_t, uint8_t) override {}
    long long primitives = 0;
};

// A perspective view from `eye` looking down -z, half-width `half` at the near plane (1).
struct BenchView
{
    AlwaysCurrentContext gl;
    PZDrawContext context;
    CountingSeam seam;
    PZDrawSeam* previous;
    BenchView(const PZVector& eye, float half) : previous(PZSetDrawSeam(&seam))
    {
        const float rect[4] = {-half, -half, half, half};
        context.SetRenderContext(&gl);
        context.SetViewport(0, 0, 1000, 1000, 1);
        context.SetProjection(1.0f, 10000.0f, true, rect, 1);
        const double n = 1.0, f = 10000.0;
        const double projection[16] = {n / half, 0, 0, 0, 0, n / half, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                       0, 0, -2 * f * n / (f - n), 0};
        context.SetProjectionMatrix(projection);
        const double lookAt[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.x, -eye.y, -eye.z, 1};
        context.SetModelViewMatrix(lookAt);
    }
    ~BenchView()
    {
        context.SetRenderContext(nullptr);
        PZSetDrawSeam(previous);
    }
    // The plain baseline: every point to the window, summed so nothing is left out.
    double Project(const PZVector* points, int count) const
    {
        double sum = 0.0, window[3];
        for (int i = 0; i < count; ++i)
            if (context.ProjectToWindowExact(points[i], window))
                sum += window[0] + window[1];
        return sum;
    }
};

// The block as a display part in a one-frame frame set, with a node scalar and a node vector.
struct LabelBlock
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart;
    LabelBlock()
    {
        Block& block = TheBlock();
        block.grid.nodes->AddRef();
        block.grid.elements->AddRef();
        PutPartInOneFrame(*frameSet, part);
        auto* surface = new PZPartIFS;
        block.grid.elements->CreateIFS(surface, nullptr, 0, 0, nullptr, true, false);
        part->SetPartIFS(surface);
        auto* nodes = new PZDisplayNodes;
        nodes->SetNodes(block.grid.nodes);
        part->SetDisplayNodes(nodes);
        surface->ComputeNodeTypes(nodes);
        auto* dataPart = new PZDataFEMPart;
        dataPart->SetElements(block.grid.elements);
        part->SetDataPart(dataPart);
        const int n = block.grid.nodes->GetNumNodes();
        auto* values = new PZDataPartScalarResult;
        values->SetMapping(MAP_NODE);
        values->SetNumResults(n, false);
        auto* vectors = new PZDataPartVectorResult;
        vectors->SetMapping(MAP_NODE);
        vectors->SetNumVectors(n, false);
        for (int i = 0; i < n; ++i)
        {
            values->SetResult(i, float(i % 97));
            vectors->SetVector(i, PZVector(0.5f, 0.25f, float(i % 7) * 0.1f));
        }
        auto* scalar = new PZPartScalarResult;
        scalar->SetResultID(1, 0);
        scalar->SetDataResult(values);
        part->SetScalarResult(scalar);
        auto* vector = new PZPartVectorResult;
        vector->SetResultID(2, 0);
        vector->SetDataResult(vectors);
        part->AddVectorResult(vector);
        auto* settings = new PZVectorSettings;
        settings->SetResultID(PZIntPair(2, 0));
        settings->SetAutomaticScale(false);
        settings->SetShowOnlyRefNodes(false);
        frameSet->AddVectorSettings(settings);
    }
};

LabelBlock& TheLabelBlock()
{
    static LabelBlock block;
    return block;
}

// The 1000 x 1000 shell as quads of as many elements, each polygon face 0 of its element.
struct ElementShell
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = new PZPart;
    ElementShell()
    {
        Shell& shell = TheShell();
        PutPartInOneFrame(*frameSet, part);
        const int count = Shell::kQuads * Shell::kQuads;
        auto* elements = new PZDataFEMElements;
        elements->Allocate(count, 4 * count, false, false, false, 0, true);
        elements->SetCommonElementType(4);
        auto* ifs = new PZPartIFS;
        ifs->GetIFS()->Allocate(count, 4 * count, true, 0, true, true, false);
        const PZubyte local[4] = {0, 1, 2, 3};
        const int* connects = shell.ifs.GetConnects().GetData();
        for (int e = 0; e < count; ++e)
        {
            std::memcpy(elements->GetConnects().GetData() + 4 * e, connects + 4 * e, 4 * sizeof(int));
            elements->SetElementNodeStart(e, 4 * e);
            ifs->GetIFS()->AddElementFacePolygon(connects + 4 * e, local, 4, e, 0);
        }
        ifs->GetIFS()->SetUniformNodeCount(4);
        part->SetPartIFS(ifs);
        auto* nodes = new PZDisplayNodes;
        auto* set = new PZNodes;
        set->CopyCoordinates(shell.nodes);
        nodes->SetNodes(set);
        part->SetDisplayNodes(nodes);
        auto* dataPart = new PZDataFEMPart;
        dataPart->SetElements(elements);
        part->SetDataPart(dataPart);
    }
};

// View 0 sees everything; view 1 a corner of the model only.
PZVector EyeFor(int view, float size) { return view == 0 ? PZVector(size / 2, size / 2, 3 * size) : PZVector(2, 2, 20); }

void BM_NodeValueLabels(benchmark::State& state)
{
    LabelBlock& block = TheLabelBlock();
    BenchView view(EyeFor(int(state.range(0)), float(kSide)), 0.5f);
    const PZVector* points = TheBlock().grid.nodes->GetCoordinates().GetData();
    const int n = TheBlock().grid.nodes->GetNumNodes();
    double library = 0, baseline = 0, sum = 0;
    int labels = 0;
    Alternate(
        state,
        [&] {
            view.context.RemoveAllLabels();
            block.part->DrawNumericValues(&view.context, nullptr, false, nullptr);
            labels = view.context.GetLabelDrawer()->GetNumLabels();
        },
        [&] { sum += view.Project(points, n); }, library, baseline);
    benchmark::DoNotOptimize(sum);
    state.counters["labels"] = labels;
    state.counters["library_ms"] = 1000.0 * library / double(state.iterations());
    state.counters["baseline_ms"] = 1000.0 * baseline / double(state.iterations());
    state.counters["work_KB"] = 1001 * 20 / 1024.0;
}
BENCHMARK(BM_NodeValueLabels)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ElementLabels(benchmark::State& state)
{
    static ElementShell shell;
    BenchView view(EyeFor(int(state.range(0)), float(Shell::kQuads)), 0.5f);
    const PZVector* points = TheShell().nodes.GetData();
    const int* connects = TheShell().ifs.GetConnects().GetData();
    const int count = Shell::kQuads * Shell::kQuads;
    double library = 0, baseline = 0, sum = 0;
    int labels = 0;
    Alternate(
        state,
        [&] {
            view.context.RemoveAllLabels();
            shell.part->DrawElementLabels(&view.context, 1, nullptr);
            labels = view.context.GetLabelDrawer()->GetNumLabels();
        },
        [&] {
            double window[3];
            for (int p = 0; p < count; ++p)
            {
                const int* q = connects + 4 * p;
                const PZVector centre = (points[q[0]] + points[q[1]] + points[q[2]] + points[q[3]]) * 0.25f;
                if (view.context.ProjectToWindowExact(centre, window))
                    sum += window[0];
            }
        },
        library, baseline);
    benchmark::DoNotOptimize(sum);
    state.counters["labels"] = labels;
    state.counters["library_ms"] = 1000.0 * library / double(state.iterations());
    state.counters["baseline_ms"] = 1000.0 * baseline / double(state.iterations());
}
BENCHMARK(BM_ElementLabels)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NodeVectors(benchmark::State& state)
{
    LabelBlock& block = TheLabelBlock();
    block.frameSet->GetPartAttributes(0)->m_vector.drawVectors = true;
    BenchView view(EyeFor(0, float(kSide)), 0.5f);
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        block.part->DrawVectors(&view.context, nullptr);
        const auto t1 = Clock::now();
        total += Seconds(t0, t1);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["vector_ms"] = 1000.0 * total / double(state.iterations());
    state.counters["primitives_per_pass"] = double(view.seam.primitives) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * block.part->GetNumNodes());
}
BENCHMARK(BM_NodeVectors)->UseManualTime()->Unit(benchmark::kMillisecond);
}   // namespace
