// Adding parts one by one to a geometry, as every reader does: each is checked for a unique ID.
// The time per part must stay flat from 1,000 to 40,000 parts (a linear load); the counter
// "perPart" (seconds per part) shows it.
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

void BM_AddParts(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<PZDataFEMPart*> parts(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        parts[size_t(i)] = new PZDataFEMPart();
        parts[size_t(i)]->AddRef();   // ours, beside each geometry's
        parts[size_t(i)]->SetID(7 * i + 3);
    }
    for (auto _ : state)
    {
        PZDataFEMGeometry geometry;
        for (PZDataFEMPart* part : parts)
            benchmark::DoNotOptimize(geometry.AddPart(part));
        benchmark::DoNotOptimize(geometry.FindPartIndex(3));
    }
    state.counters["perPart"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                           benchmark::Counter::kInvert);
    for (PZDataFEMPart* part : parts)
        part->Release();
}
BENCHMARK(BM_AddParts)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
