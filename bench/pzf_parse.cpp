// First pass over a binary PZF file of many tiny blocks (empty node blocks): IDs in falling
// order beside the same file with rising IDs (the plain baseline, where every block lands at the
// end of its list). Falling IDs must cost about the same: the block database may not shift its
// lists per block. Sizes 100,000 and 1,000,000 show whether the cost grows linearly.
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string MakeFile(int count, bool falling)
{
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/trovik_pzf_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return "";
    close(fd);
    std::vector<int32_t> words = {231272, -160871, 251271, 1};
    words.reserve(size_t(count) * 7 + 4);
    for (int i = 0; i < count; ++i)
    {
        const int id = falling ? count - i : i + 1;
        for (int32_t w : {1001, id, 16, 0, 0, 0, -999})
            words.push_back(w);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(words.data(), 4, words.size(), f);
    std::fclose(f);
    return path;
}

void Parse(benchmark::State& state, bool falling)
{
    const int count = int(state.range(0));
    const std::string path = MakeFile(count, falling);
    for (auto _ : state)
    {
        PZFParser parser(nullptr, path.c_str());
        if (!parser.ParseFile(nullptr) || parser.GetBlockByIndex(PZF_NODES, 0)->GetID() != 1)
            state.SkipWithError("parse failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    std::remove(path.c_str());
}

void BM_RisingIDs(benchmark::State& state) { Parse(state, false); }
void BM_FallingIDs(benchmark::State& state) { Parse(state, true); }

BENCHMARK(BM_RisingIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FallingIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
