// Element values of the user-data file pair: 1,000,000 elements of 8 points x 6 values (with one
// point kind and 8 point positions each) streamed into an element value block, read back all at
// once and one by one; beside fwrite/fread of the same bytes, element by element, in the same
// run. Also one nodal-value write into a pair whose index holds 10,000 entries (the store
// keeps no cache, so every write reads the whole index). Files live in a temporary folder and
// stay in the page cache: the figures are the store's cost, not the disk's. The counters give
// the file size and the memory the reads hold (peak resident growth).
#include "bench/temp_folder.h"
#include "bench/process_memory.h"

#include "postprocessor/access/PZYarroModFile.h"
#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kElements = 1000000;
constexpr int kValues = 48;
constexpr int kPoints = 8;

BenchFolder& Folder()
{
    static BenchFolder folder("yarro_mod_bench");
    return folder;
}

PZYarroResultCase& Case()
{
    static PZYarroResultCase rc;
    rc.SetCaseNumber(40);
    rc.SetDerivationKind(PZYarroResultCase::kUserCombination);
    return rc;
}

PZYarroModFile& Store(const char* name)
{
    static PZYarroModFile store;
    const std::string base = Folder().File(name);
    store.SetPaths((base + ".mod").c_str(), (base + ".idx").c_str());
    return store;
}

void FillElement(PZYarroCombinationValues& element, int e)
{
    element.Resize(kValues, 1, kPoints, 0);
    for (int i = 0; i < kValues; ++i)
        element.GetValues()[i] = float(e + i);
    element.GetPointsPerPly()[0] = kPoints;
    for (int i = 0; i < kPoints; ++i)
        element.GetPoints()[i] = PZVector(float(i), 0.5f, 0.25f);
    element.SetInPlanePoints(4);
    element.SetThroughThicknessPoints(2);
}

long long FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

void BM_StreamWrite(benchmark::State& state)
{
    PZYarroCombinationValues element;
    FillElement(element, 0);
    for (auto _ : state)
    {
        std::remove(Folder().File("stream.mod").c_str());
        PZYarroModFile& store = Store("stream");
        if (store.BeginWriteElementSlots(2, 1, 1, &Case(), kElements) != 1)
            return state.SkipWithError("begin failed");
        for (int e = 0; e < kElements; ++e)
        {
            element.GetValues()[0] = float(e);
            if (store.WriteElementSlot(e, element) != 1)
                return state.SkipWithError("write failed");
        }
        if (store.EndWriteElementSlots() != 1)
            return state.SkipWithError("end failed");
    }
    state.counters["file_MB"] = double(FileSize(Folder().File("stream.mod"))) / 1e6;
}
BENCHMARK(BM_StreamWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes per element (header, values, point kind, points) with fwrite.
void BM_PlainWrite(benchmark::State& state)
{
    PZYarroCombinationValues element;
    FillElement(element, 0);
    std::vector<int32_t> header(11, 1);
    for (auto _ : state)
    {
        FILE* f = std::fopen(Folder().File("plain.bin").c_str(), "wb");
        if (!f)
            return state.SkipWithError("open failed");
        std::vector<int64_t> table(kElements, -1);
        std::fwrite(table.data(), 8, table.size(), f);
        for (int e = 0; e < kElements; ++e)
        {
            element.GetValues()[0] = float(e);
            std::fwrite(header.data(), 4, header.size(), f);
            std::fwrite(element.GetValues(), 4, kValues, f);
            std::fwrite(element.GetPointsPerPly(), 4, 1, f);
            std::fwrite(element.GetPoints(), 12, kPoints, f);
        }
        std::fclose(f);
    }
    state.counters["file_MB"] = double(FileSize(Folder().File("plain.bin"))) / 1e6;
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadAll(benchmark::State& state)
{
    if (FileSize(Folder().File("stream.mod")) < 0)
        return state.SkipWithError("run BM_StreamWrite first");
    for (auto _ : state)
    {
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        PZYarroElementValues data;
        if (Store("stream").ReadElementSlots(2, 1, &Case(), 1, -1, 1.0f, data, nullptr) != 1)
            return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data.Values().GetData());
        state.counters["memory_MB"] = double(StatusKilobytes("VmHWM:") - before) / 1e3;
    }
}
BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// fread of the same bytes into merged arrays, element by element.
void BM_PlainReadAll(benchmark::State& state)
{
    if (FileSize(Folder().File("plain.bin")) < 0)
        return state.SkipWithError("run BM_PlainWrite first");
    for (auto _ : state)
    {
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        FILE* f = std::fopen(Folder().File("plain.bin").c_str(), "rb");
        if (!f)
            return state.SkipWithError("open failed");
        std::vector<int64_t> table(kElements);
        std::fread(table.data(), 8, table.size(), f);
        std::vector<float> values(size_t(kElements) * kValues);
        std::vector<int32_t> kinds(kElements);
        std::vector<PZVector> points(size_t(kElements) * kPoints);
        std::vector<int32_t> offsets(kElements * 4);
        int32_t header[11];
        for (int e = 0; e < kElements; ++e)
        {
            std::fread(header, 4, 11, f);
            std::fread(&values[size_t(e) * kValues], 4, kValues, f);
            std::fread(&kinds[e], 4, 1, f);
            std::fread(&points[size_t(e) * kPoints], 12, kPoints, f);
            offsets[4 * e] = e * kValues;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(values.data());
        state.counters["memory_MB"] = double(StatusKilobytes("VmHWM:") - before) / 1e3;
    }
}
BENCHMARK(BM_PlainReadAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadOneByOne(benchmark::State& state)
{
    if (FileSize(Folder().File("stream.mod")) < 0)
        return state.SkipWithError("run BM_StreamWrite first");
    PZYarroCombinationValues element;
    for (auto _ : state)
    {
        ResetPeak();
        const long before = StatusKilobytes("VmRSS:");
        PZYarroModFile& store = Store("stream");
        if (store.BeginReadElementSlots(2, 1, 1, &Case(), kElements) != 1)
            return state.SkipWithError("begin failed");
        for (int e = 0; e < kElements; ++e)
            if (store.ReadStreamedElementSlot(e, 1.0f, element) != 1)
                return state.SkipWithError("read failed");
        state.counters["memory_MB"] = double(StatusKilobytes("VmHWM:") - before) / 1e3;
        store.EndReadElementSlots();
        benchmark::DoNotOptimize(element.GetValues());
    }
}
BENCHMARK(BM_ReadOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

// fread of the same bytes, element by element in file order, into one element's buffers.
void BM_PlainReadOneByOne(benchmark::State& state)
{
    if (FileSize(Folder().File("plain.bin")) < 0)
        return state.SkipWithError("run BM_PlainWrite first");
    PZYarroCombinationValues element;
    FillElement(element, 0);
    for (auto _ : state)
    {
        FILE* f = std::fopen(Folder().File("plain.bin").c_str(), "rb");
        if (!f)
            return state.SkipWithError("open failed");
        std::vector<int64_t> table(kElements);
        std::fread(table.data(), 8, table.size(), f);
        int32_t header[11];
        for (int e = 0; e < kElements; ++e)
        {
            std::fread(header, 4, 11, f);
            std::fread(element.GetValues(), 4, kValues, f);
            std::fread(element.GetPointsPerPly(), 4, 1, f);
            std::fread(element.GetPoints(), 12, kPoints, f);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(element.GetValues());
    }
}
BENCHMARK(BM_PlainReadOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

// One nodal-value write (a new case and its values) into a pair indexing 10,000 blocks.
void BM_WriteNodalValuesBigIndex(benchmark::State& state)
{
    PZYarroModFile& store = Store("big_index");
    std::remove(Folder().File("big_index.mod").c_str());
    if (store.Create() != 1 || store.OpenForUpdate() != 1)
        return state.SkipWithError("create failed");
    for (int i = 1; i <= 10000; ++i)
        store.AppendIndexEntry(1004, i, 8);
    store.Close();
    PZFloatArray values;
    for (int i = 0; i < 6000; ++i)
        values.AddGrow(float(i));
    int number = 100;
    for (auto _ : state)
    {
        PZYarroResultCase rc;
        rc.SetCaseNumber(++number);
        rc.SetDerivationKind(PZYarroResultCase::kUserCombination);
        if (store.WriteNodalValues(0, 1, &rc, values) != 1)
            return state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteNodalValuesBigIndex)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same values appended with fwrite: what the write costs without any index work.
void BM_PlainNodalWrite(benchmark::State& state)
{
    std::vector<float> values(6000);
    for (auto _ : state)
    {
        FILE* f = std::fopen(Folder().File("plain_nodal.bin").c_str(), "ab");
        if (!f)
            return state.SkipWithError("open failed");
        std::fwrite(values.data(), 4, values.size(), f);
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainNodalWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
