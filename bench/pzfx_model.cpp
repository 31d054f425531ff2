// The grid model of 100^3 hexahedra (101^3 nodes, the node scalar, one state; the arrays of
// tools/pzf_grid_model.h) as one PZFx database of node, element, geometry, state info, result
// and result values blocks, written at the exporter's level 7 and read back, each beside a
// baseline in the same iteration:
//  - write (Close included; plain, signed, with a password): zlib's compress2 at level 7 of the
//    same data-file bytes;
//  - read (Parse, ReadBlock of each block, GetFEMElements, values into plain arrays; plain and
//    with a password): zlib's uncompress of those bytes;
//  - the ASCII form read: a plain strtof / strtol loop over the same texts.
// Counters: ratio (library time / baseline time), lib_s and base_s (each per iteration), entries_s
// (reading: the archive alone reading the three data entries raw), peak_MB (what the library's part adds to the
// resident high-water mark, final arrays included), file_MB. Files live in $TMPDIR.
#include "bench/pzfx_grid_model.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

std::vector<std::string> Compressed(const std::vector<std::string>& files)
{
    std::vector<std::string> out;
    for (const std::string& file : files)
    {
        uLongf length = compressBound(uLong(file.size()));
        std::string packed(length, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(file.data()),
                  uLong(file.size()), 7);
        packed.resize(length);
        out.push_back(std::move(packed));
    }
    return out;
}

// 0 plain, 1 signed, 2 with a password.
void BM_WriteModel(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const int variant = int(state.range(0));
    const std::vector<std::string> files = GridModel().DataFiles();
    const std::string path = PathOf("write.pzfx");
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        if (!WriteModel(path, false, variant == 1, variant == 2 ? "benchmark" : nullptr))
            state.SkipWithError("writing failed");
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = BenchClock::now();
        benchmark::DoNotOptimize(Compressed(files));
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["file_MB"] = FileMB(path);
}
BENCHMARK(BM_WriteModel)->Arg(0)->Arg(1)->Arg(2)->ArgName("plain_signed_password")->Unit(benchmark::kMillisecond)->Iterations(3);

// 0 plain, 1 with a password.
void BM_ReadModel(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const bool password = state.range(0) != 0;
    const std::string path = PathOf(password ? "read_aes.pzfx" : "read.pzfx");
    if (!WriteModel(path, false, false, password ? "benchmark" : nullptr))
        state.SkipWithError("writing failed");
    const std::vector<std::string> files = GridModel().DataFiles();
    const std::vector<std::string> packed = Compressed(files);
    double ours = 0, theirs = 0, entries = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        {
            std::vector<PZVector> coordinates;
            std::vector<float> values;
            PZDataFEMElements* elements = nullptr;
            if (!ReadModel(path, password ? "benchmark" : nullptr, &coordinates, &elements, &values))
                state.SkipWithError("reading failed");
            ours += Seconds(start);
            peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
            delete elements;
        }
        // The archive's share: the three data entries read raw.
        start = BenchClock::now();
        {
            PZFxAccess access;
            access.Open(PZString(path.c_str()), 1);
            if (password)
                access.SetPassword(PZString("benchmark"));
            for (const char* name : {"Database001\\Nodes\\Nodes0001.dat", "Database001\\Elements\\Elements0001-0001.dat",
                                     "Database001\\ResultValues\\ResultValues0001.dat"})
            {
                int size = 0;
                std::free(access.ReadDataRaw(PZString(name), &size));
            }
        }
        entries += Seconds(start);
        start = BenchClock::now();
        for (size_t i = 0; i < files.size(); ++i)
        {
            std::string plain(files[i].size(), '\0');
            uLongf length = uLongf(plain.size());
            uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, reinterpret_cast<const Bytef*>(packed[i].data()),
                       uLong(packed[i].size()));
            benchmark::DoNotOptimize(plain.data());
        }
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
    state.counters["entries_s"] = entries / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["file_MB"] = FileMB(path);
}
BENCHMARK(BM_ReadModel)->Arg(0)->Arg(1)->ArgName("password")->Unit(benchmark::kMillisecond)->Iterations(3);

// The ASCII form: the library's read beside strtof / strtol over the same texts.
void BM_ReadModelASCII(benchmark::State& state)
{
    PZSetErrorReporting(false);
    const std::string path = PathOf("read_ascii.pzfx");
    if (!WriteModel(path, true, false, nullptr))
        state.SkipWithError("writing failed");
    std::vector<std::string> texts;
    {
        PZFxAccess access;
        access.Open(PZString(path.c_str()), 1);
        for (const char* name : {"Database001\\Nodes\\Nodes0001.txt", "Database001\\Elements\\Elements0001-0001.txt",
                                 "Database001\\ResultValues\\ResultValues0001.txt"})
        {
            int size = 0;
            PZubyte* data = access.ReadDataRaw(PZString(name), &size);
            texts.emplace_back(reinterpret_cast<const char*>(data), data ? size_t(size) : 0);
            std::free(data);
        }
    }
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        {
            std::vector<PZVector> coordinates;
            std::vector<float> values;
            PZDataFEMElements* elements = nullptr;
            if (!ReadModel(path, nullptr, &coordinates, &elements, &values))
                state.SkipWithError("reading failed");
            ours += Seconds(start);
            peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
            delete elements;
        }
        start = BenchClock::now();
        {
            std::vector<float> floats;
            std::vector<int> ints;
            floats.reserve(4200000);
            ints.reserve(8000000);
            for (size_t t = 0; t < texts.size(); ++t)
            {
                const char* p = texts[t].c_str();
                const char* end = p + texts[t].size();
                char* next = nullptr;
                while (p < end)
                {
                    if (t == 1)
                        ints.push_back(int(std::strtol(p, &next, 10)));
                    else
                        floats.push_back(std::strtof(p, &next));
                    if (next == p)
                        break;
                    p = next;
                    while (p < end && (*p == ' ' || *p == '\n'))
                        ++p;
                }
            }
            benchmark::DoNotOptimize(floats.data());
            benchmark::DoNotOptimize(ints.data());
        }
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["lib_s"] = ours / double(state.iterations());
    state.counters["base_s"] = theirs / double(state.iterations());
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["file_MB"] = FileMB(path);
}
BENCHMARK(BM_ReadModelASCII)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
