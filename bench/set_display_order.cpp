// The database window's set order: 50,000 element sets of 1,000 superelements, listed with the
// superelements interleaved (as a database with sets read per superelement and sets made in the
// program mixes them), ordered by GetSetDisplayOrder beside std::sort of the same numbered names.
#include "API/core/PZOArray.h"
#include "postprocessor/model/ElementSetList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kSets = 50'000;
constexpr int kSuperelements = 1'000;

struct SetRow
{
    std::string superelement, name;
};

const std::vector<SetRow>& Rows()
{
    static const std::vector<SetRow> rows = [] {
        std::vector<SetRow> out;
        out.reserve(kSets);
        std::mt19937 random(7);
        for (int i = 0; i < kSets; ++i)
            out.push_back({"SE" + std::to_string(random() % kSuperelements),
                           std::to_string(i + 1) + ": SET_" + std::to_string(random() % 100'000)});
        return out;
    }();
    return rows;
}

void BM_GetSetDisplayOrder(benchmark::State& state)
{
    ElementSetList list;
    int id = 0;
    for (const SetRow& row : Rows())
        list.Add(0, PZString(row.superelement.c_str()), ++id, PZString(row.name.c_str()), PZString(""));
    for (auto _ : state)
    {
        PZIntArray order;
        list.GetSetDisplayOrder(order);
        benchmark::DoNotOptimize(order.GetCount());
    }
}
BENCHMARK(BM_GetSetDisplayOrder)->Unit(benchmark::kMillisecond);

void BM_StdSortNames(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::vector<std::string> names;
        names.reserve(kSets);
        for (const SetRow& row : Rows())
            names.push_back(row.name);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_StdSortNames)->Unit(benchmark::kMillisecond);

} // namespace
