// Building a 10 MB text by appends: PZString beside std::string with the same appends and the
// same number formats. Argument 1 reserves the whole size up front (SetBufferSize / reserve).
#include "API/core/PZOString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kTargetLength = 10 * 1024 * 1024;

// One round of appends: a character, an int, a double ("%f") and a short string.
void AppendRound(PZString& s, int i)
{
    s += 'x';
    s += i;
    s += i * 0.25;
    s += "abc ";
}

void AppendRound(std::string& s, int i)
{
    char number[64];
    s += 'x';
    s.append(number, std::snprintf(number, sizeof number, "%d", i));
    s.append(number, std::snprintf(number, sizeof number, "%f", i * 0.25));
    s += "abc ";
}

void BM_PZStringAppend(benchmark::State& state)
{
    const bool reserve = state.range(0) != 0;
    for (auto _ : state)
    {
        PZString s;
        if (reserve)
            s.SetBufferSize(kTargetLength + 64);
        for (int i = 0; s.GetLength() < kTargetLength; ++i)
            AppendRound(s, i);
        benchmark::DoNotOptimize(s.ShortChar());
    }
    state.SetBytesProcessed(state.iterations() * kTargetLength);
}

void BM_StdStringAppend(benchmark::State& state)
{
    const bool reserve = state.range(0) != 0;
    for (auto _ : state)
    {
        std::string s;
        if (reserve)
            s.reserve(kTargetLength + 64);
        for (int i = 0; static_cast<int>(s.size()) < kTargetLength; ++i)
            AppendRound(s, i);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * kTargetLength);
}

// Only short strings and characters: shows the append path itself without number printing.
void BM_PZStringAppendText(benchmark::State& state)
{
    const bool reserve = state.range(0) != 0;
    for (auto _ : state)
    {
        PZString s;
        if (reserve)
            s.SetBufferSize(kTargetLength + 64);
        while (s.GetLength() < kTargetLength)
        {
            s += 'x';
            s += "abc ";
        }
        benchmark::DoNotOptimize(s.ShortChar());
    }
    state.SetBytesProcessed(state.iterations() * kTargetLength);
}

void BM_StdStringAppendText(benchmark::State& state)
{
    const bool reserve = state.range(0) != 0;
    for (auto _ : state)
    {
        std::string s;
        if (reserve)
            s.reserve(kTargetLength + 64);
        while (static_cast<int>(s.size()) < kTargetLength)
        {
            s += 'x';
            s += "abc ";
        }
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * kTargetLength);
}

}  // namespace

BENCHMARK(BM_PZStringAppend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PZStringAppendText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppendText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
