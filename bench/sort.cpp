// Sorting 10 million values with the library's sorts beside the standard library's.
#include "API/core/PZOSort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace
{

constexpr int kCount = 10'000'000;

template <class T>
const std::vector<T>& RandomValues()
{
    static const std::vector<T> values = [] {
        std::mt19937 rng(12345);
        std::vector<T> v(kCount);
        for (auto& x : v)
        {
            if constexpr (std::is_floating_point_v<T>)
                x = T(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
            else
                x = T(rng());
        }
        return v;
    }();
    return values;
}

template <class T>
void BM_PZSort(benchmark::State& state)
{
    std::vector<T> work;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = RandomValues<T>();
        state.ResumeTiming();
        PZSort(work.data(), kCount);
        benchmark::DoNotOptimize(work.data());
    }
}

template <class T>
void BM_StdSort(benchmark::State& state)
{
    std::vector<T> work;
    for (auto _ : state)
    {
        state.PauseTiming();
        work = RandomValues<T>();
        state.ResumeTiming();
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_PZSortIndicesFloat(benchmark::State& state)
{
    const auto& values = RandomValues<float>();
    std::vector<int> indices(kCount);
    for (auto _ : state)
    {
        PZSortIndices(values.data(), indices.data(), kCount);
        benchmark::DoNotOptimize(indices.data());
    }
}

void BM_StdSortIndicesFloat(benchmark::State& state)
{
    const auto& values = RandomValues<float>();
    std::vector<int> indices(kCount);
    for (auto _ : state)
    {
        std::iota(indices.begin(), indices.end(), 0);
        std::sort(indices.begin(), indices.end(),
                  [&](int a, int b) { return values[a] < values[b]; });
        benchmark::DoNotOptimize(indices.data());
    }
}

} // namespace

BENCHMARK(BM_PZSort<int>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort<int>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PZSort<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PZSortIndicesFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortIndicesFloat)->Unit(benchmark::kMillisecond);
