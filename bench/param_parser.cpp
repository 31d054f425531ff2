// Taking every parameter of one long line (GetAllParams) beside a plain split of the same text
// into std::strings. The parser's time per parameter must stay flat as the line grows: compare
// the ratio to the baseline at 100,000 and 400,000 parameters. Goal line: that ratio grows at
// most 1.3x from the smaller line to the larger.
#include "API/core/PZOStringArray.h"
#include "API/files/PZOParamParser.h"

#include "bench/goal_line.h"

#include <benchmark/benchmark.h>

#include <map>

#include <string>
#include <vector>

namespace {

std::string Line(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "p" + std::to_string(i % 1000) + ' ';
    return text;
}

// The plain split's seconds per iteration at each line length.
double& PlainSeconds(int count)
{
    static std::map<int, double> seconds;
    return seconds[count];
}

void BM_GetAllParams(benchmark::State& state)
{
    const int count = int(state.range(0));
    PZParamParser parser(Line(count).c_str());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PZStringArray params;
        benchmark::DoNotOptimize(parser.GetAllParams(params));
    }
    const double seconds = SecondsPerIteration(start, state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
    // The plain split of the same line ran before (it is registered first).
    const double plain = PlainSeconds(count);
    if (plain > 0)
        GoalGrowthAtMost("parameter parser over the plain split, parameters", count, seconds / plain, 100000, 400000,
                         1.3);
}

void BM_PlainSplit(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string text = Line(count);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        std::vector<std::string> params;
        for (size_t start = 0; start < text.size();)
        {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            params.emplace_back(text, start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(params.data());
    }
    PlainSeconds(count) = SecondsPerIteration(start, state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_PlainSplit)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllParams)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
