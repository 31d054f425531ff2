// Back-to-front order of 1,000,000 transparent quads (a 1000 x 1000 shell in the z = 0 plane)
// seen from above, in one part and spread over 100 parts of 10 rows each, beside the plain
// baseline: the same squared centroid distances and a std::sort of an index array by them.
// The "ties" forms scale the shell down to 1e-6 so that every squared distance lies within the
// tie tolerance of the first: the whole set is one run ordered by part.
// Counter work_B_per_polygon: the working memory per polygon at its peak (table, distances,
// order and sort keys; the keys are freed before the tie ordering).
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSortedTransparency.h"
#include "API/render/PZODrawContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
constexpr int kSide = 1000;

// rows x kSide quads of unit size (times scale) starting at row first.
PZPart* MakeShellPart(int first, int rows, float scale)
{
    auto* part = new PZPart;
    auto* nodes = new PZDisplayNodes;
    auto* set = new PZNodes;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= kSide; ++i)
            set->AddNode(PZVector(i * scale, (first + j) * scale, 0.0f));
    nodes->SetNodes(set);
    auto* partIFS = new PZPartIFS;
    PZIFS& ifs = *partIFS->GetIFS();
    ifs.Allocate(rows * kSide, 4 * rows * kSide, false, 0, false, true, false);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < kSide; ++i)
        {
            const int a = j * (kSide + 1) + i;
            const int quad[4] = {a, a + 1, a + kSide + 2, a + kSide + 1};
            ifs.AddPolygon(quad, 4, -1);
        }
    ifs.SetUniformNodeCount(4);
    part->SetPartIFS(partIFS);
    part->SetDisplayNodes(nodes);
    return part;
}

struct Shell
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZDrawContext context;
    PZIntArray transparent;
    int count = kSide * kSide;

    Shell(int numParts, float scale)
    {
        frameSet->AddRef();
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        PZFrame& frame = *frameSet->GetFrame(0);
        frame.SetNumParts(numParts);
        frameSet->SetNumPartAttributes(numParts);
        const int rows = kSide / numParts;
        for (int p = 0; p < numParts; ++p)
        {
            PZPart* part = MakeShellPart(p * rows, rows, scale);
            part->SetAttributeIndex(p);
            frame.SetPart(p, part);
            frameSet->GetPartAttributes(p)->m_general.transparent = true;
            transparent.AddGrow(p);
        }
        context.SetViewportCache(0, 0, 1024, 768);
        // The eye above the middle of the shell, a shell's width away.
        const double h = kSide * scale;
        double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5 * h, -0.5 * h, -h, 1};
        context.SetModelViewMatrix(m);
    }
    ~Shell() { frameSet->Release(); }
};

void BM_ComputeSortedPolyDrawOrder(benchmark::State& state)
{
    Shell shell(int(state.range(0)), state.range(1) ? 1e-6f : 1.0f);
    std::unique_ptr<PZSortedPolygonEntry[]> table(new PZSortedPolygonEntry[size_t(shell.count)]);
    PZIntArray order;
    for (auto _ : state)
    {
        if (!shell.frameSet->GetFrame(0)->ComputeSortedPolyDrawOrder(&shell.context, shell.transparent, shell.count,
                                                                     table.get(), order))
            state.SkipWithError("no order");
        benchmark::DoNotOptimize(order.GetData());
    }
    state.SetItemsProcessed(state.iterations() * shell.count);
    // table 8, distances 4, order 4 and the 64-bit sort keys 8.
    state.counters["work_B_per_polygon"] = double(sizeof(PZSortedPolygonEntry) + sizeof(float) + sizeof(int) + 8);
}

// The baseline: centroid distances of the same quads from the same eye, then std::sort of an
// index array by them.
void BM_BaselineDistanceIndexSort(benchmark::State& state)
{
    Shell shell(int(state.range(0)), state.range(1) ? 1e-6f : 1.0f);
    const PZVector eye = shell.context.GetEyePosition();
    std::vector<float> distances(size_t(shell.count));
    std::vector<int> order(size_t(shell.count));
    for (auto _ : state)
    {
        int k = 0;
        const PZFrame& frame = *shell.frameSet->GetFrame(0);
        for (int p = 0; p < frame.GetNumParts(); ++p)
        {
            const PZPart& part = *frame.GetPart(p);
            const PZPartIFS& ifs = *part.GetPartIFS();
            const PZVector* xyz = part.GetDrawNodes()->GetNodeCoordinateArray()->GetData();
            for (int q = 0; q < ifs.GetNumPolygons(); ++q)
            {
                const int* c = ifs.GetPolygon(q);
                const float cx = (xyz[c[0]].x + xyz[c[1]].x + xyz[c[2]].x + xyz[c[3]].x) * 0.25f - eye.x;
                const float cy = (xyz[c[0]].y + xyz[c[1]].y + xyz[c[2]].y + xyz[c[3]].y) * 0.25f - eye.y;
                const float cz = (xyz[c[0]].z + xyz[c[1]].z + xyz[c[2]].z + xyz[c[3]].z) * 0.25f - eye.z;
                distances[size_t(k++)] = cx * cx + cy * cy + cz * cz;
            }
        }
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return distances[size_t(a)] < distances[size_t(b)]; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * shell.count);
}
} // namespace

// Arguments: parts, ties (0 normal, 1 the scaled shell).
BENCHMARK(BM_BaselineDistanceIndexSort)->Args({1, 0})->Args({100, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSortedPolyDrawOrder)
    ->Args({1, 0})->Args({100, 0})->Args({1, 1})->Args({100, 1})->Unit(benchmark::kMillisecond);
