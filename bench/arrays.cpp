// Appending 10 million ints one at a time to a typed array beside std::vector::push_back.
#include "API/core/PZOArray.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int kCount = 10'000'000;

void BM_PZIntArrayAddGrow(benchmark::State& state)
{
    for (auto _ : state)
    {
        PZIntArray a;
        for (int i = 0; i < kCount; ++i)
            a.AddGrow(i);
        benchmark::DoNotOptimize(a.GetData());
    }
}

void BM_StdVectorPushBack(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<int> v;
        for (int i = 0; i < kCount; ++i)
            v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
}

} // namespace

BENCHMARK(BM_PZIntArrayAddGrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMillisecond);
