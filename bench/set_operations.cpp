// The set operations' selectors on the grid generator's 1,000,000-hexahedron block (100 x 100 x
// 100, element IDs 1 to 1,000,000), each timed with its combination into the target set and
// beside a plain loop in the same run that applies the same test to the connectivity and sorts
// the keys (or runs std::set_intersection). Display refresh is not part of either.
// BM_AddByCoordinates: the half box x <= 50 (500,000 elements, every node inside).
// BM_AddElements: the ID list "1-500000".
// BM_IntersectExisting: a set of all elements intersected with an existing set of 500,000.
// BM_AddByResultValues: elements with a node value of the grid's field at or above its median.
// BM_AddShownElements: the shown elements with the whole model shown.
// Counters: ratio = operation time / plain loop time; collectionBytes / keyBytes = the memory
// the collection reserved over the memory of the keys it holds.
#include "postprocessor/access/IdRangeLists.h"
#include "postprocessor/commands/SetCollectors.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataResults.h"

#include "tools/pzf_grid_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 100;

// The block as the grid generator writes it: node i + (n+1)(j + (n+1)k), hexahedron i + n(j + nk),
// with element IDs; coordinates in element units.
struct Block
{
    PZDataFEMGeometry geometry;
    PZDataFEMPart* part = new PZDataFEMPart;
    PZDataPartScalarResult field;
    float median = 0.0f;

    Block()
    {
        const int n = kSide + 1;
        auto* nodes = new PZNodes;
        nodes->SetNumNodes(n * n * n);
        PZVector* xyz = nodes->EditCoordinates().GetData();
        field.SetMapping(MAP_NODE);
        field.SetNumResults(n * n * n, false);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                {
                    xyz[(k * n + j) * n + i] = PZVector(float(i), float(j), float(k));
                    field.SetResult((k * n + j) * n + i, PZFGridStress(i, j, k, kSide));
                }
        const int count = kSide * kSide * kSide;
        auto* elements = new PZDataFEMElements;
        elements->Allocate(count, 8 * count, false, true, false, 0, true);
        elements->SetCommonElementType(9);
        int* connects = elements->GetConnects().GetData();
        int e = 0;
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i, ++e)
                {
                    const int b = (k * n + j) * n + i;
                    const int hex[8] = {b, b + 1, b + n + 1, b + n, b + n * n, b + n * n + 1, b + n * n + n + 1,
                                        b + n * n + n};
                    std::memcpy(connects + 8 * e, hex, sizeof(hex));
                    elements->SetElementNodeStart(e, 8 * e);
                    (*elements->GetUserIDs())[e] = e + 1;
                }
        geometry.SetID(1);
        part->SetID(1);
        part->SetNodes(nodes);
        part->SetElements(elements);
        geometry.AddPart(part);
        std::vector<float> values(field.GetValues()->GetData(), field.GetValues()->GetData() + n * n * n);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        median = values[values.size() / 2];
    }
    const int* Connects() const { return part->GetElements()->GetConnects().GetData(); }
    const PZVector* Nodes() const { return part->GetNodes()->GetCoordinates().GetData(); }
};

const Block& TheBlock()
{
    static const Block block;
    return block;
}

const PZPartItemKey kKey = PartElementKey(1, 1);

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

PZPartItemKey KeyOf(int e)
{
    PZPartItemKey key = kKey;
    key.itemIndex = e;
    return key;
}

// The plain loop: the elements test accepts, as keys, sorted.
template <class Test>
size_t PlainKeys(Test test)
{
    std::vector<PZPartItemKey> keys;
    for (int e = 0; e < kSide * kSide * kSide; ++e)
        if (test(e))
            keys.push_back(KeyOf(e));
    std::sort(keys.begin(), keys.end(), PZSetKeyLess);
    benchmark::DoNotOptimize(keys.data());
    return keys.size();
}

// Times collect (filling the collection) and its union into an empty target beside plain.
template <class Collect, class Plain>
void RunBeside(benchmark::State& state, Collect collect, Plain plain)
{
    double operationSeconds = 0.0, plainSeconds = 0.0;
    int kept = 0;
    double reserved = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        PZDataSet target, collection;
        target.SetItemType(PZDataSet::kElements);
        ElementCollector out(collection);
        collect(out);
        reserved = std::max(reserved, double(out.GetRoom()));
        out.Finish();
        target.Union(collection);
        operationSeconds += Seconds(start);
        kept = target.GetNumItems();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plain());
        plainSeconds += Seconds(start);
    }
    state.counters["ratio"] = operationSeconds / plainSeconds;
    state.counters["elements"] = kept;
    state.counters["keyBytes"] = double(kept) * sizeof(PZPartItemKey);
    state.counters["collectionBytes"] = reserved * sizeof(PZPartItemKey);
}

void BM_AddByCoordinates(benchmark::State& state)
{
    const Block& block = TheBlock();
    const float box[6] = {0.0f, 0.0f, 0.0f, 50.0f, float(kSide), float(kSide)};
    const float half = 50.0f;
    RunBeside(
        state,
        [&](ElementCollector& out) { CollectPartElementsInBox(*block.part, nullptr, box, false, kKey, out); },
        [&] {
            const int* connects = block.Connects();
            const PZVector* xyz = block.Nodes();
            return PlainKeys([&](int e) {
                for (int k = 0; k < 8; ++k)
                    if (xyz[connects[8 * e + k]].x > half)
                        return false;
                return true;
            });
        });
}

void BM_AddElements(benchmark::State& state)
{
    const Block& block = TheBlock();
    RunBeside(
        state,
        [&](ElementCollector& out) {
            PZIntArray ids;
            ParseIdRangeList(PZString("1-500000"), ids);
            CollectElementsByIds(block.geometry, ids, kKey, out);
        },
        [&] {
            const PZIntArray& ids = *block.part->GetElements()->GetUserIDs();
            return PlainKeys([&](int e) { return ids[e] >= 1 && ids[e] <= 500000; });
        });
}

void BM_AddByResultValues(benchmark::State& state)
{
    const Block& block = TheBlock();
    ResultValueTest test;
    test.min = block.median;
    RunBeside(
        state,
        [&](ElementCollector& out) {
            CollectPartElementsByValues(*block.part, &block.field, nullptr, test, kKey, out);
        },
        [&] {
            const int* connects = block.Connects();
            const float* values = block.field.GetValues()->GetData();
            return PlainKeys([&](int e) {
                for (int k = 0; k < 8; ++k)
                    if (values[connects[8 * e + k]] >= block.median)
                        return true;
                return false;
            });
        });
}

void BM_AddShownElements(benchmark::State& state)
{
    const Block& block = TheBlock();
    PZDataSetManager none;
    RunBeside(
        state,
        [&](ElementCollector& out) {
            CollectPartShownElements(none, PZIntArray(), 0, block.part->GetNumElements(), kKey, out);
        },
        [&] { return PlainKeys([](int) { return true; }); });
}

void BM_IntersectExisting(benchmark::State& state)
{
    const int count = kSide * kSide * kSide;
    std::vector<PZPartItemKey> allKeys, evenKeys;
    PZDataSet all, even;
    all.SetNumItems(count);
    even.SetNumItems(count / 2);
    for (int e = 0; e < count; ++e)
    {
        allKeys.push_back(KeyOf(e));
        all.SetItemAt(e, KeyOf(e));
        if (e % 2 == 0)
        {
            evenKeys.push_back(KeyOf(e));
            even.SetItemAt(e / 2, KeyOf(e));
        }
    }
    double operationSeconds = 0.0, plainSeconds = 0.0;
    int kept = 0;
    std::vector<PZPartItemKey> out;
    out.reserve(size_t(count));
    for (auto _ : state)
    {
        state.PauseTiming();
        PZDataSet target(all);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        PZDataSet collection(even);   // the existing set is copied: it may be the target
        target.Intersect(collection);
        operationSeconds += Seconds(start);
        kept = target.GetNumItems();
        start = std::chrono::steady_clock::now();
        out.clear();
        std::set_intersection(allKeys.begin(), allKeys.end(), evenKeys.begin(), evenKeys.end(),
                              std::back_inserter(out), PZSetKeyLess);
        benchmark::DoNotOptimize(out.data());
        plainSeconds += Seconds(start);
    }
    state.counters["ratio"] = operationSeconds / plainSeconds;
    state.counters["elements"] = kept;
}

}  // namespace

BENCHMARK(BM_AddByCoordinates)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddElements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IntersectExisting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddByResultValues)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddShownElements)->Unit(benchmark::kMillisecond)->Iterations(5);
