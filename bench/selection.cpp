// A box selection: a pick result of n distinct selectable elements (four parts) added to a
// multiple selection through AddPickResult, for n = 250,000 and 1,000,000, beside std::sort of
// the same n item keys. Linear growth shows as a time per item that stays flat between the two
// sizes. The resident memory the filled selection adds is reported per item, measured in one
// untimed first fill. The timed fills reuse the memory of the one before (freed memory is not
// handed back to the system): on some virtual machines the first touch of fresh pages costs
// more than the selection itself, which would measure the machine rather than the selection.
// Goal line: the selection's time per item from 250,000 to 1,000,000 items at most 1.3x (flat
// within the run's noise), printed with the sort's growth beside it.
// A box pick in toggle mode over a large selection: every other element of a selection of 20,000
// and 80,000 is picked and so taken off, the rest staying in order, beside adding the same pick to
// an empty selection (the plain cost of looking each picked item up once). Goal line: the time per
// selected element grows at most 2x from 20,000 to 80,000 (a pick that rebuilt the selection's
// index after each removed item grew with their square: 6x here; the plain adding beside it grows
// 1.4x, the larger index no longer held in the caches). Counters: toggle_ns_per_item,
// add_ns_per_item.
#include "API/display/PZOSelection.h"

#include "bench/goal_line.h"
#include "bench/process_memory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
constexpr int kSmaller = 250'000;
constexpr int kLarger = 1'000'000;

PZSelectItem ElementItem(int item, int n)
{
    const int perPart = n / 4;
    PZSelectItem e;
    e.m_geometryID = 1;
    e.m_part = PZIndexID(item / perPart, 1 + item / perPart);
    e.m_element = PZIndexID(item % perPart, 1000000 + item);
    return e;
}

// The picked elements in shuffled order, as a box pick delivers them in no particular order.
std::vector<int> ShuffledItems(int n)
{
    std::vector<int> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        items[size_t(i)] = i;
    std::shuffle(items.begin(), items.end(), std::mt19937(11));
    return items;
}

void BM_AddPickResult(benchmark::State& state)
{
    const int n = int(state.range(0));
    PZPickResult picks;
    for (int item : ShuffledItems(n))
    {
        auto* pick = new PZPickItem;
        pick->AssignItem(ElementItem(item, n));
        picks.Add(pick);
    }
    mallopt(M_TRIM_THRESHOLD, INT_MAX);  // the freed selection stays in the heap up to 2 GiB
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    long added = 0;
    {
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        PZSelectionManager first;
        first.SetMultipleSelection(true);
        first.AddPickResult(picks);
        added = StatusKilobytes("VmRSS:") - before;
    }
    double seconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* selection = new PZSelectionManager;
        selection->SetMultipleSelection(true);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        selection->AddPickResult(picks);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        benchmark::DoNotOptimize(selection->GetNumItems());
        delete selection;
        state.ResumeTiming();
    }
    SizedValues::Get().Set("selection", n, seconds / double(state.iterations()) / n);
    state.counters["items"] = n;
    state.counters["bytes_per_item"] = double(added) * 1024.0 / n;
    state.counters["ns_per_item"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddPickResult)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The floor the owning list of copies sets: one allocated copy per item, nothing looked up.
void BM_CopyItemsOnly(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<PZSelectItem> items;
    items.reserve(size_t(n));
    for (int item : ShuffledItems(n))
        items.push_back(ElementItem(item, n));
    for (auto _ : state)
    {
        std::vector<PZSelectItem*> copies;
        copies.reserve(size_t(n));
        for (const PZSelectItem& item : items)
        {
            auto* copy = new PZSelectItem;
            copy->AssignItem(item);
            copies.push_back(copy);
        }
        state.PauseTiming();
        for (PZSelectItem* copy : copies)
            delete copy;
        state.ResumeTiming();
    }
    state.counters["ns_per_item"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyItemsOnly)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_StdSortItemKeys(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<PZPartItemKey> keys;
    keys.reserve(size_t(n));
    for (int item : ShuffledItems(n))
    {
        PZPartItemKey key;
        ElementItem(item, n).FillPartItemKey(key, 4);
        keys.push_back(key);
    }
    const auto less = [](const PZPartItemKey& a, const PZPartItemKey& b) {
        return a.partIndex != b.partIndex ? a.partIndex < b.partIndex
               : a.partID != b.partID     ? a.partID < b.partID
                                          : a.itemIndex < b.itemIndex;
    };
    double seconds = 0;
    for (auto _ : state)
    {
        std::vector<PZPartItemKey> work(keys);
        const auto start = std::chrono::steady_clock::now();
        std::sort(work.begin(), work.end(), less);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(work.data());
    }
    SizedValues::Get().Set("sort", n, seconds / double(state.iterations()) / n);
    const double selection = SizedValues::Get().Growth("selection", kSmaller, kLarger);
    const double sort = SizedValues::Get().Growth("sort", kSmaller, kLarger);
    if (selection >= 0 && sort >= 0)
    {
        // One line for the goal: the sort's growth in its text changes with each run the
        // benchmark library makes to settle its iteration count, so the line is kept by a key
        // of its own.
        char what[160];
        std::snprintf(what, sizeof what,
                      "selection time per item from %d to %d items (std::sort of the keys grows %.2fx)", kSmaller,
                      kLarger, sort);
        const bool met = selection <= 1.3;
        GoalLines::Get().Set("selection growth",
                             GoalText("goal: %s <= %g: %.3g %s", what, 1.3, selection, met ? "met" : "not met"));
    }
    state.counters["ns_per_item"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StdSortItemKeys)->Arg(250'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// --- toggling ---

PZSelectItem ToggledElement(int index)
{
    PZSelectItem item;
    item.m_geometryID = 1;
    item.m_part = PZIndexID(0, 10);
    item.m_element = PZIndexID(index, index + 1);
    return item;
}

void PickToggled(PZPickResult& picks, int index)
{
    auto* item = new PZPickItem;
    static_cast<PZSelectItem&>(*item) = ToggledElement(index);
    picks.Add(item);
}

void BM_ToggleHalfOfASelection(benchmark::State& state)
{
    const int count = int(state.range(0));
    PZPickResult all, half;
    for (int i = 0; i < count; ++i)
    {
        PickToggled(all, i);
        if (i % 2 == 0)
            PickToggled(half, i);
    }
    double toggleSeconds = 0, addSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PZSelectionManager selection;
        selection.SetMultipleSelection(true);
        selection.AddPickResult(all);
        selection.SetToggle(true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        selection.AddPickResult(half);
        toggleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (selection.GetNumItems() != count - half.GetNumItems())
        {
            state.SkipWithError("the toggled items were not taken off");
            return;
        }
        PZSelectionManager empty;
        empty.SetMultipleSelection(true);
        const auto added = std::chrono::steady_clock::now();
        empty.AddPickResult(half);
        addSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - added).count();
    }
    const double perItem = toggleSeconds / double(state.iterations()) / count;
    state.counters["toggle_ns_per_item"] = perItem * 1e9;
    state.counters["add_ns_per_item"] = addSeconds / double(state.iterations()) / count * 1e9;
    GoalGrowthAtMost("toggling box pick, time per selected element, elements", count, perItem, 20000, 80000, 2);
}
BENCHMARK(BM_ToggleHalfOfASelection)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
