// Sets of element keys: filling a 1,000,000-key set by position in shuffled order and sorting it
// beside std::sort of the same keys, and union, intersection and difference of two interleaved
// 500,000-key sets beside the standard set algorithms on the same sorted keys. The memory a
// set's key costs is reported as a counter (bytes per key). Selecting the elements of a
// 1,000,000-hexahedron part by a range of their element values runs beside a plain loop over
// the same values.
#include "API/data/PZODataSets.h"

#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "bench/hex_grid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{

constexpr int kKeys = 1'000'000;

PZPartItemKey ElementKey(int item)
{
    PZPartItemKey key;
    key.SetPart(1, 1 + item / 250'000);   // four parts of one geometry
    key.itemIndex = item % 250'000;
    return key;
}

const std::vector<PZPartItemKey>& ShuffledKeys()
{
    static const std::vector<PZPartItemKey> keys = [] {
        std::vector<PZPartItemKey> v;
        v.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i)
            v.push_back(ElementKey(i));
        std::shuffle(v.begin(), v.end(), std::mt19937(7));
        return v;
    }();
    return keys;
}

void BM_SetFillAndSort(benchmark::State& state)
{
    const std::vector<PZPartItemKey>& keys = ShuffledKeys();
    for (auto _ : state)
    {
        PZDataSet set;
        set.SetNumItems(kKeys);
        for (int i = 0; i < kKeys; ++i)
            set.SetItemAt(i, keys[i]);
        set.Sort();
        benchmark::DoNotOptimize(set.GetItem(0));
        state.PauseTiming();
        state.counters["bytes_per_key"] = double(sizeof(PZPartItemKey));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetFillAndSort)->Unit(benchmark::kMillisecond);

void BM_StdSortKeys(benchmark::State& state)
{
    const std::vector<PZPartItemKey>& keys = ShuffledKeys();
    for (auto _ : state)
    {
        std::vector<PZPartItemKey> work(keys);
        std::sort(work.begin(), work.end(), PZSetKeyLess);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdSortKeys)->Unit(benchmark::kMillisecond);

// Even and odd keys, 500,000 each, overlapping in every fourth key of the odd half's range.
struct Halves
{
    PZDataSet even, odd;
    std::vector<PZPartItemKey> evenKeys, oddKeys;
    Halves()
    {
        for (int i = 0; i < kKeys; i += 2)
            evenKeys.push_back(ElementKey(i));
        for (int i = 1; i < kKeys; i += 2)
            oddKeys.push_back(ElementKey(i % 4 == 1 ? i - 1 : i));
        std::sort(oddKeys.begin(), oddKeys.end(), PZSetKeyLess);
        Fill(even, evenKeys);
        Fill(odd, oddKeys);
    }
    static void Fill(PZDataSet& set, const std::vector<PZPartItemKey>& keys)
    {
        set.SetNumItems(int(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            set.SetItemAt(int(i), keys[i]);
        set.Sort();
    }
};

const Halves& SetHalves()
{
    static const Halves halves;
    return halves;
}

enum Operation
{
    kUnion,
    kIntersection,
    kDifference
};

void BM_SetOperation(benchmark::State& state)
{
    const Halves& h = SetHalves();
    for (auto _ : state)
    {
        state.PauseTiming();
        PZDataSet work(h.even);
        state.ResumeTiming();
        switch (state.range(0))
        {
        case kUnion: work.Union(h.odd); break;
        case kIntersection: work.Intersect(h.odd); break;
        default: work.Subtract(h.odd); break;
        }
        benchmark::DoNotOptimize(work.GetNumItems());
    }
}
BENCHMARK(BM_SetOperation)->Arg(kUnion)->Arg(kIntersection)->Arg(kDifference)->Unit(benchmark::kMillisecond);

void BM_StdSetOperation(benchmark::State& state)
{
    const Halves& h = SetHalves();
    std::vector<PZPartItemKey> out;
    out.reserve(kKeys);
    for (auto _ : state)
    {
        out.clear();
        auto sink = std::back_inserter(out);
        const auto& a = h.evenKeys;
        const auto& b = h.oddKeys;
        switch (state.range(0))
        {
        case kUnion: std::set_union(a.begin(), a.end(), b.begin(), b.end(), sink, PZSetKeyLess); break;
        case kIntersection:
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), sink, PZSetKeyLess);
            break;
        default: std::set_difference(a.begin(), a.end(), b.begin(), b.end(), sink, PZSetKeyLess); break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StdSetOperation)->Arg(kUnion)->Arg(kIntersection)->Arg(kDifference)->Unit(benchmark::kMillisecond);

// A model over one part of 100 x 100 x 100 hexahedra with one element value each (i mod 1000).
struct HexModel
{
    PZDataFEMModel model;
    PZFloatArray values;
    HexModel()
    {
        HexGrid grid(100);
        auto* geometry = new PZDataFEMGeometry;
        geometry->SetID(1);
        auto* part = new PZDataFEMPart;
        part->SetID(1);
        part->SetNodes(grid.nodes);
        part->SetElements(grid.elements);
        geometry->AddPart(part);
        model.SetGeometry(geometry);
        const int n = part->GetNumElements();
        values.Alloc(n, -1, true);
        for (int i = 0; i < n; ++i)
            values[i] = float(i % 1000);
        auto* result = new PZDataScalarResult;
        result->SetKey(1, -1);
        auto* partResult = new PZDataPartScalarResult;
        partResult->SetMapping(MAP_ELEMENT);
        partResult->CopyValues(values);
        result->SetPartResult(0, partResult);
        model.AddScalarResult(result);
    }
};

const HexModel& Hexahedra()
{
    static const HexModel model;
    return model;
}

const PZFloatRange kSelected(100.0f, 349.0f);   // a quarter of the elements

void BM_SelectByScalarRange(benchmark::State& state)
{
    const HexModel& hex = Hexahedra();
    for (auto _ : state)
    {
        PZDataSet set;
        set.SetItemType(PZDataSet::kElements);
        hex.model.SelectByScalarRange(set, PZIntPair(1, -1), -1, kSelected);
        benchmark::DoNotOptimize(set.GetNumItems());
    }
}
BENCHMARK(BM_SelectByScalarRange)->Unit(benchmark::kMillisecond);

void BM_PlainRangeLoop(benchmark::State& state)
{
    const HexModel& hex = Hexahedra();
    std::vector<PZPartItemKey> keys;
    for (auto _ : state)
    {
        keys.clear();
        PZPartItemKey key;
        key.SetPart(1, 1);
        for (int i = 0; i < hex.values.GetCount(); ++i)
            if (kSelected.Contains(hex.values[i]))
            {
                key.itemIndex = i;
                keys.push_back(key);
            }
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_PlainRangeLoop)->Unit(benchmark::kMillisecond);

} // namespace
