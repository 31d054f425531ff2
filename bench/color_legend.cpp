// Colour legends: mapping the 1,030,301 node values of a 101^3 grid's scalar to colour indices
// (linear and logarithmic, with and without an index array), each call timed beside a plain loop
// that computes the linear formula 3 + trunc((n - 1) / L x (v - min) + 0.5) into a 16-bit array
// in the same iteration; and rebuilding a scalar legend in levels mode (20,000-entry colour table
// and 819-texel fringe texture) beside a plain loop that fills a 20,000-entry RGB table by linear
// interpolation between scheme 0's colour stops.
// Counters: ratio (library time / baseline time of the same iterations), alloc_bytes (heap bytes
// the library calls of the whole run left allocated, from mallinfo2; 0 means nothing is kept).
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendMapping.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kSide = 101;
constexpr int kNodes = kSide * kSide * kSide;

// A smooth positive scalar over the grid, 1 at one corner to 4 at the other.
const std::vector<float>& NodeValues()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(kNodes);
        int i = 0;
        for (int z = 0; z < kSide; ++z)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                {
                    const float fx = x / 100.0f, fy = y / 100.0f, fz = z / 100.0f;
                    v[i++] = 1.0f + fx * fx + fy * fy + fz * fz;
                }
        return v;
    }();
    return values;
}

// The nodes row by row with every row walked backwards, as face sets reference them: a gather
// that stays local.
const std::vector<int>& NodeIndices()
{
    static const std::vector<int> indices = [] {
        std::vector<int> v(kNodes);
        for (int i = 0; i < kNodes; ++i)
            v[i] = (i / kSide) * kSide + (kSide - 1 - i % kSide);
        return v;
    }();
    return indices;
}

void PlainLinear(const float* values, int count, float min, float max, int colors, PZushort* out)
{
    const float f = float(colors - 1) / (max - min);
    for (int i = 0; i < count; ++i)
        out[i] = PZushort(3 + int(f * (values[i] - min) + 0.5f));
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void Report(benchmark::State& state, double library, double baseline, size_t heapBefore, size_t heapAfter)
{
    if (baseline > 0)
        state.counters["ratio"] = library / baseline;
    state.counters["alloc_bytes"] = heapAfter > heapBefore ? double(heapAfter - heapBefore) : 0.0;
}

void BM_ComputeColorIndices(benchmark::State& state)
{
    const bool logarithmic = state.range(0) != 0;
    const bool indexed = state.range(1) != 0;
    const std::vector<float>& values = NodeValues();
    const int* indices = indexed ? NodeIndices().data() : nullptr;
    PZColorLegend legend;
    legend.SetLogarithmicMode(logarithmic, true);
    legend.SetRange(PZFloatRange(1.0f, 4.0f), true);
    legend.Update();
    std::vector<PZushort> out(kNodes), plain(kNodes);
    double library = 0, baseline = 0;
    const size_t heapBefore = HeapInUse();
    for (auto _ : state)
    {
        // Alternating which runs first keeps cache warm-up from favouring either.
        const bool baseFirst = state.iterations() % 2 == 1;
        auto t0 = Clock::now();
        if (baseFirst)
            PlainLinear(values.data(), kNodes, 1.0f, 4.0f, 20000, plain.data());
        auto t1 = Clock::now();
        legend.ComputeColorIndices(values.data(), kNodes, indices, kNodes, out.data());
        auto t2 = Clock::now();
        if (!baseFirst)
            PlainLinear(values.data(), kNodes, 1.0f, 4.0f, 20000, plain.data());
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(plain.data());
        library += Seconds(t1, t2);
        baseline += Seconds(t0, t1) + Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    Report(state, library, baseline, heapBefore, HeapInUse());
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}

// Scheme 0's stops as fractions of the range, for the baseline's interpolation.
void PlainStopTable(PZubyte* table, int n)
{
    const PZColorStop* stops = nullptr;
    const int count = PZGetSchemeStops(0, &stops);
    int segment = 0;
    for (int k = 0; k < n; ++k)
    {
        const float t = float(k) / float(n - 1);
        while (segment < count - 2 && t > stops[segment + 1].unit * stops[segment + 1].factor)
            ++segment;
        const PZColorStop& a = stops[segment];
        const PZColorStop& b = stops[segment + 1];
        const float ta = a.unit * a.factor, tb = b.unit * b.factor;
        const float f = (t - ta) / (tb - ta);
        PZubyte* entry = table + 3 * k;
        entry[0] = PZubyte(a.color.red + (b.color.red - a.color.red) * f);
        entry[1] = PZubyte(a.color.green + (b.color.green - a.color.green) * f);
        entry[2] = PZubyte(a.color.blue + (b.color.blue - a.color.blue) * f);
    }
}

void BM_RebuildScalarLegend(benchmark::State& state)
{
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(1.0f, 4.0f), true);
    legend.Update();
    std::vector<PZubyte> table(3 * 20000);
    double library = 0, baseline = 0;
    const size_t heapBefore = HeapInUse();
    for (auto _ : state)
    {
        const bool baseFirst = state.iterations() % 2 == 1;
        auto t0 = Clock::now();
        if (baseFirst)
            PlainStopTable(table.data(), 20000);
        auto t1 = Clock::now();
        legend.SetNeedsUpdate(true);
        legend.Update();
        auto t2 = Clock::now();
        if (!baseFirst)
            PlainStopTable(table.data(), 20000);
        auto t3 = Clock::now();
        benchmark::DoNotOptimize(table.data());
        benchmark::DoNotOptimize(legend.GetColorTable());
        library += Seconds(t1, t2);
        baseline += Seconds(t0, t1) + Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    Report(state, library, baseline, heapBefore, HeapInUse());
}

}  // namespace

// Arguments: logarithmic, indexed.
BENCHMARK(BM_ComputeColorIndices)
    ->ArgNames({"log", "indexed"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildScalarLegend)->UseManualTime()->Unit(benchmark::kMicrosecond);
