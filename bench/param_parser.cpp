// Taking every parameter of one long line (GetAllParams) beside a plain split of the same text
// into std::strings. The parser's time per parameter must stay flat as the line grows: compare
// the ratio to the baseline at 100,000 and 400,000 parameters.
#include "API/core/PZOStringArray.h"
#include "API/files/PZOParamParser.h"

#include <benchmark/benchmark.h>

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

void BM_GetAllParams(benchmark::State& state)
{
    const int count = int(state.range(0));
    PZParamParser parser(Line(count).c_str());
    for (auto _ : state)
    {
        PZStringArray params;
        benchmark::DoNotOptimize(parser.GetAllParams(params));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlainSplit(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string text = Line(count);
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
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_PlainSplit)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllParams)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);
