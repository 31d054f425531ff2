// First pass over a binary PZF file of many tiny blocks (empty node blocks): IDs in falling
// order beside the same file with rising IDs (the plain baseline, where every block lands at the
// end of its list). Falling IDs must cost about the same: the block database may not shift its
// lists per block. Sizes 100,000 and 1,000,000 show whether the cost grows linearly.
// Goal lines: falling over rising IDs at most 1.3 at each size; each order's time per block grows
// at most 1.3x from the smaller file to the larger.
#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "bench/goal_line.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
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

// The rising file's seconds per block at each size.
double& RisingPerBlock(int count)
{
    static std::map<int, double> perBlock;
    return perBlock[count];
}

void Parse(benchmark::State& state, bool falling)
{
    const int count = int(state.range(0));
    const std::string path = MakeFile(count, falling);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PZFParser parser(nullptr, path.c_str());
        if (!parser.ParseFile(nullptr) || parser.GetBlockByIndex(PZF_NODES, 0)->GetID() != 1)
            state.SkipWithError("parse failed");
    }
    const double perBlock = SecondsPerIteration(start, state.iterations()) / count;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    // Linear: the time per block of either order stays put from the smaller file to the larger.
    GoalGrowthAtMost(falling ? "falling IDs' time per block, blocks" : "rising IDs' time per block, blocks", count,
                     perBlock, 100000, 1000000, 1.3);
    // Falling IDs cost about the same as rising ones (the rising file of the size ran before).
    if (!falling)
        RisingPerBlock(count) = perBlock;
    else if (RisingPerBlock(count) > 0)
        GoalAtMost(("falling IDs over rising IDs, " + std::to_string(count) + " blocks").c_str(),
                   perBlock / RisingPerBlock(count), 1.3);
    std::remove(path.c_str());
}

void BM_RisingIDs(benchmark::State& state) { Parse(state, false); }
void BM_FallingIDs(benchmark::State& state) { Parse(state, true); }

BENCHMARK(BM_RisingIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FallingIDs)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
