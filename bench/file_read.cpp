// Reading a 1 GB binary file in 64 MB blocks: byte-swapped 4-byte items through PZBinaryFile
// beside a plain fread loop over the same file. The file is made in a temporary folder (and is
// then in the page cache, so the figures are the library's cost, not the disk's) and removed when
// the program ends. Run with --benchmark_repetitions=3 or more: the machine's other load shows.
#include "API/files/PZOFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr size_t kFileBytes = size_t(1) << 30;
constexpr size_t kBlockBytes = size_t(64) << 20;

struct BigFile
{
    std::string folder, path;
    BigFile()
    {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/trovik_read_XXXXXX";
        if (!mkdtemp(folder.data()))
            return;
        path = folder + "/big.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::vector<uint32_t> block(kBlockBytes / 4);
        for (size_t b = 0; b < kFileBytes / kBlockBytes; ++b)
        {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<uint32_t>(b * block.size() + i);
            std::fwrite(block.data(), 1, kBlockBytes, f);
        }
        // Written back before anything is timed, and read once so both loops start alike.
        std::fflush(f);
        fsync(fileno(f));
        std::rewind(f);
        while (std::fread(block.data(), 1, kBlockBytes, f) > 0)
        {
        }
        std::fclose(f);
    }
    ~BigFile()
    {
        if (!path.empty())
            std::remove(path.c_str());
        if (!folder.empty())
            rmdir(folder.c_str());
    }
};

BigFile& File()
{
    static BigFile file;
    return file;
}

std::vector<uint32_t>& Block()
{
    static std::vector<uint32_t> block(kBlockBytes / 4);
    return block;
}

void BM_SwappedRead(benchmark::State& state)
{
    if (File().path.empty())
        return state.SkipWithError("no temporary file");
    auto& block = Block();
    for (auto _ : state)
    {
        PZBinaryFile file(File().path.c_str(), PZ_FILE_READ, true);
        if (!file.Open())
            return state.SkipWithError("open failed");
        size_t total = 0;
        int got;
        while ((got = file.Read(block.data(), 4, static_cast<int>(block.size()))) > 0)
            total += static_cast<size_t>(got) * 4;
        benchmark::DoNotOptimize(block.data());
        if (total != kFileBytes)
            return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_SwappedRead)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainFread(benchmark::State& state)
{
    if (File().path.empty())
        return state.SkipWithError("no temporary file");
    auto& block = Block();
    for (auto _ : state)
    {
        FILE* f = std::fopen(File().path.c_str(), "rb");
        if (!f)
            return state.SkipWithError("open failed");
        size_t total = 0, got;
        while ((got = std::fread(block.data(), 4, block.size(), f)) > 0)
            total += got * 4;
        std::fclose(f);
        benchmark::DoNotOptimize(block.data());
        if (total != kFileBytes)
            return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_PlainFread)->Unit(benchmark::kMillisecond)->Iterations(10);

// The swap alone over the same amount of memory (64 MB blocks, no file): what a swapped read adds.
void BM_SwapOnly(benchmark::State& state)
{
    auto& block = Block();
    for (auto _ : state)
    {
        for (size_t b = 0; b < kFileBytes / kBlockBytes; ++b)
            PZSwapBytes(block.data(), 4, static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_SwapOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
