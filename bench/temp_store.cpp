// The sum-of-squares accumulation of an SRSS combination through the temporary stores: 5 load
// cases, 1,000,000 eight-node elements (8,000,000 element-node references) and 12 component keys;
// per case, element and key the element's window is loaded, started at 0 when undefined and the
// squares of its eight values added. Then every store is loaded whole and its square roots summed.
// Beside it, in the same iteration, the same loop over twelve plain std::vector<float> blocks.
// Arguments: 0 blocks in memory, 1 blocks in mapped temporary files (memory limit 0).
// Counters: ratio = stores / vectors (goals: 1.3 in memory, 2 file-backed); peak_MB_stores and
// peak_MB_vectors = the resident high-water mark of each above the size before it.
#include "postprocessor/results/CTempStore.h"

#include "bench/goal_line.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kElements = 1000000;
constexpr int kNodes = 8;
constexpr int kKeys = 12;
constexpr int kCases = 5;
constexpr std::int64_t kReferences = std::int64_t(kElements) * kNodes;

// Packed-key-like values: the component in the low bits, as the combination's keys differ.
unsigned KeyOf(int k) { return 0x1a2b000u + unsigned(22 + k); }

// The node values of one case, element and key (any deterministic mix).
void Values(int c, int e, int k, float* v)
{
    for (int i = 0; i < kNodes; ++i)
        v[i] = float((e * 7 + i * 3 + k * 11 + c * 5) % 19) - 9.0f;
}

double Stores()
{
    CTempStoreCollection stores;
    float v[kNodes];
    for (int c = 0; c < kCases; ++c)
        for (int e = 0; e < kElements; ++e)
            for (int k = 0; k < kKeys; ++k)
            {
                Values(c, e, k, v);
                stores.AddSquares(KeyOf(k), kReferences, std::int64_t(e) * kNodes, v, kNodes);
            }
    stores.FlushAll();
    double sum = 0;
    for (CTempStore* store = stores.First(); store; store = stores.Next())
    {
        store->LoadAll();
        const float* f = store->GetFloats();
        for (std::int64_t i = 0; i < kReferences; ++i)
            sum += std::sqrt(f[i]);
        store->Release();
    }
    return sum;
}

double Vectors()
{
    std::vector<std::vector<float>> blocks(kKeys);
    float v[kNodes];
    for (int c = 0; c < kCases; ++c)
        for (int e = 0; e < kElements; ++e)
            for (int k = 0; k < kKeys; ++k)
            {
                std::vector<float>& block = blocks[size_t(k)];
                if (block.empty())
                    block.assign(size_t(kReferences), FLT_MAX);
                Values(c, e, k, v);
                float* window = block.data() + std::int64_t(e) * kNodes;
                if (window[0] > 2.99e38f)
                    std::fill_n(window, kNodes, 0.0f);
                for (int i = 0; i < kNodes; ++i)
                    window[i] += v[i] * v[i];
            }
    double sum = 0;
    for (std::vector<float>& block : blocks)
    {
        for (float f : block)
            sum += std::sqrt(f);
        std::vector<float>().swap(block);
    }
    return sum;
}

double Milliseconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Runs the pass and answers its time; peak is the resident high-water mark above the start, MB.
template <class Pass>
double Timed(Pass pass, double& peak, double& result)
{
    ResetPeak();
    const long base = StatusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    result = pass();
    const double ms = Milliseconds(start);
    peak = std::max(peak, double(StatusKilobytes("VmHWM:") - base) / 1024.0);
    return ms;
}

void BM_SrssAccumulation(benchmark::State& state)
{
    const std::size_t previous = CTempStore::GetMemoryLimit();
    if (state.range(0) == 1)
        CTempStore::SetMemoryLimit(0);
    double stores = 0, vectors = 0, peakStores = 0, peakVectors = 0;
    for (auto _ : state)
    {
        double a = 0, b = 0;
        stores += Timed(Stores, peakStores, a);
        vectors += Timed(Vectors, peakVectors, b);
        if (a != b)
            state.SkipWithError("the sums differ");
        benchmark::DoNotOptimize(a);
    }
    CTempStore::SetMemoryLimit(previous);
    state.counters["stores_ms"] = stores / double(state.iterations());
    state.counters["vectors_ms"] = vectors / double(state.iterations());
    state.counters["ratio"] = stores / vectors;
    GoalAtMost(state.range(0) ? "SRSS accumulation in file-backed stores over vectors"
                              : "SRSS accumulation in stores in memory over vectors",
               stores / vectors, state.range(0) ? 2 : 1.3);
    state.counters["peak_MB_stores"] = peakStores;
    state.counters["peak_MB_vectors"] = peakVectors;
}
BENCHMARK(BM_SrssAccumulation)->Arg(0)->Arg(1)->ArgName("file")->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace
