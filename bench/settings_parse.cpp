// Reading a settings text of many keys, each with a few values, beside a plain pass that splits
// the same text into lines. The reader's time per key must stay flat as the file grows: compare
// the ratio to the baseline at 10,000 and 40,000 keys. The sizes around them show the memory
// hierarchy's share: once a file's keys outgrow the caches, the plain split slows per line too.
// Goal line: the reader's ratio to the plain split grows at most 1.3x from 10,000 to 40,000
// keys (a time per key that stays flat beside the baseline's).
#include "platform/settings/SettingsDocument.h"

#include "bench/goal_line.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The plain split's seconds per key at each size.
double& PlainPerKey(int keys)
{
    static std::map<int, double> perKey;
    return perKey[keys];
}

// Seconds per key of a case at its size.
template <class Body> double SecondsPerKey(benchmark::State& state, int keys, Body body)
{
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return seconds / double(state.iterations()) / keys;
}

std::string Text(int keys)
{
    std::string text;
    for (int k = 0; k < keys; ++k)
    {
        text += "[Software\\Hesko\\Key" + std::to_string(k) + "]\n";
        for (int v = 0; v < 3; ++v)
            text += "\"Value" + std::to_string(v) + "\"=\"" + std::to_string(k * v) + "\"\n";
    }
    return text;
}

void BM_ParseSettings(benchmark::State& state)
{
    const int keys = int(state.range(0));
    const std::string text = Text(keys);
    const double perKey = SecondsPerKey(state, keys, [&] {
        hesko::settings::Document document;
        document.Parse(text, "bench.ini", nullptr);
        benchmark::DoNotOptimize(document.FindValue("Software\\Hesko\\Key1", "Value1"));
    });
    state.SetItemsProcessed(state.iterations() * keys);
    // The plain split of the same size ran before (it is registered first).
    if (PlainPerKey(keys) > 0)
        GoalGrowthAtMost("settings reader's time per key over the plain split's, keys", keys,
                         perKey / PlainPerKey(keys), 10000, 40000, 1.3);
}

void BM_PlainLines(benchmark::State& state)
{
    const int keys = int(state.range(0));
    const std::string text = Text(keys);
    PlainPerKey(keys) = SecondsPerKey(state, keys, [&] {
        std::vector<std::string> lines;
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.emplace_back(text, start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    });
    state.SetItemsProcessed(state.iterations() * keys);
}

} // namespace

BENCHMARK(BM_PlainLines)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSettings)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);
