// MD5 throughput on 256 MB, beside the md5sum program on the same bytes.
//
// BM_MD5 digests the bytes in memory. BM_Md5sumProgram writes the same bytes to a temporary file
// (read back from the page cache) and times the md5sum program on it, so the two rates can be
// compared directly. The file is removed when the program ends.
#include "API/files/PZODigitalSignature.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t kBytes = size_t(256) << 20;

const std::vector<unsigned char>& Data()
{
    static const std::vector<unsigned char> data = [] {
        std::vector<unsigned char> bytes(kBytes);
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < bytes.size(); i += 8)
        {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            for (int b = 0; b < 8; ++b)
                bytes[i + b] = static_cast<unsigned char>(state >> (8 * b));
        }
        return bytes;
    }();
    return data;
}

// The bytes in a temporary file, removed at exit.
struct DataFile
{
    std::string folder, path;
    DataFile()
    {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/trovik_md5_XXXXXX";
        if (!mkdtemp(folder.data()))
            return;
        path = folder + "/data.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f)
        {
            std::fwrite(Data().data(), 1, Data().size(), f);
            std::fclose(f);
        }
    }
    ~DataFile()
    {
        if (!path.empty())
            std::remove(path.c_str());
        if (!folder.empty())
            rmdir(folder.c_str());
    }
};

void BM_MD5(benchmark::State& state)
{
    const auto& data = Data();
    uint8_t digest[PZMD5::kDigestSize];
    for (auto _ : state)
    {
        PZMD5::Digest(data.data(), data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_MD5)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KeyedDigest(benchmark::State& state)
{
    const auto& data = Data();
    PZODigitalSignature digest;
    PZString text;
    for (auto _ : state)
    {
        // Archives feed their entries in pieces; 1 MB pieces here.
        for (size_t at = 0; at < data.size(); at += 1 << 20)
            digest.Update(data.data() + at, 1 << 20);
        digest.Finish(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_KeyedDigest)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Md5sumProgram(benchmark::State& state)
{
    static DataFile file;
    if (file.path.empty())
    {
        state.SkipWithError("no temporary file");
        return;
    }
    for (auto _ : state)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("md5sum"), file.path.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = -1;
        if (posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ) == 0)
            waitpid(pid, &status, 0);
        const auto stop = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&actions);
        if (status != 0)
        {
            state.SkipWithError("md5sum failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Md5sumProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
