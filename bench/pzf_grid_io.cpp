// The grid model of 100^3 hexahedra (101^3 nodes, one node scalar) written to and read back from
// a PZF file in each form, beside a plain baseline measured in the same iteration:
//  - binary: fwrite / fread of the same file's bytes (the page-cache floor);
//  - ASCII: a plain loop that prints (snprintf) and parses (strtof, strtol) the same numbers in
//    the same formats;
//  - compressed: libbz2 alone (block size 9) compressing / decompressing the same sections.
// Reading is ParseFile, ReadBlock of the node, element and result blocks, GetFEMElements,
// values into plain arrays and FreeBlock. Counters: lib_s, floor_s, ratio = lib_s / floor_s,
// parse_ratio (ParseFile alone against the floor, binary), fresh_floor_s and fresh_ratio (binary:
// a second floor, fread into memory not touched before, as the read's own arrays are), peak_MB (resident high-water mark
// above the start, final arrays included) and file_MB. Files live in $TMPDIR and are removed
// at the end. Run as build/bench/bench_pzf_grid_io.
#include "tools/pzf_grid_model.h"
#include "API/data/PZODataFEMGeometry.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
enum Form
{
    kBinary,
    kASCII,
    kCompressed
};
const char* const kNames[] = {"binary", "ascii", "compressed"};

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_pzfgrid");
    return folder;
}

std::string PathOf(int form) { return Folder().File(std::string("grid_") + kNames[form] + ".pzf"); }

bool Write(int form)
{
    PZFGridOptions options;
    options.n = kSide;
    options.binary = form != kASCII;
    options.compressed = form == kCompressed;
    options.path = PathOf(form);
    std::string error;
    return PZFWriteGrid(options, &error);
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(size_t(std::ftell(f)));
    std::rewind(f);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// The raw sections of the model: coordinates, 0-based connectivity and values.
struct Sections
{
    std::vector<float> xyz;
    std::vector<int> connects;
    std::vector<float> values;
    Sections()
    {
        const int m = kSide + 1;
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i)
                {
                    xyz.insert(xyz.end(), {PZFGridCoordinate(i, kSide), PZFGridCoordinate(j, kSide),
                                           PZFGridCoordinate(k, kSide)});
                    values.push_back(PZFGridStress(i, j, k, kSide));
                }
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i)
                {
                    const int b = (k * m + j) * m + i;
                    connects.insert(connects.end(), {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1,
                                                     b + m * m + m + 1, b + m * m + m});
                }
    }
};

Sections& Model()
{
    static Sections sections;
    return sections;
}

// The library's read of the whole model; false on any failure.
bool LibraryRead(int form, std::vector<PZVector>* coordinates, PZDataFEMElements** elements,
                 std::vector<float>* values)
{
    PZFParser parser(nullptr, PathOf(form).c_str());
    if (!parser.ParseFile(nullptr))
        return false;
    auto* nodes = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
    if (!nodes || !nodes->ReadBlock())
        return false;
    coordinates->assign(nodes->GetNodes().GetData(), nodes->GetNodes().GetData() + nodes->GetNumItems());
    nodes->FreeBlock();
    auto* block = static_cast<PZFElementBlock*>(parser.FindBlock(PZF_ELEMENTS, 1));
    if (!block || !block->ReadBlock())
        return false;
    *elements = block->GetFEMElements();
    block->FreeBlock();
    auto* result = static_cast<PZFResultBlock*>(parser.FindBlock(PZF_RESULTS, 1));
    if (!*elements || !result || !result->ReadBlock())
        return false;
    values->assign(result->Get1DResults().GetData(), result->Get1DResults().GetData() + result->GetNumResults());
    result->FreeBlock();
    return true;
}

// The plain ASCII read: every number line parsed with strtof (nodes, values) or strtol.
double PlainASCIIRead(const std::string& path, size_t* numbers)
{
    const auto start = BenchClock::now();
    const std::string text = ReadAll(path);
    std::vector<float> floats;
    std::vector<int> ints;
    floats.reserve(4 * 1030301);
    ints.reserve(8000000);
    bool integers = false;
    const char* p = text.c_str();
    while (*p)
    {
        const char* end = std::strchr(p, '\n');
        if (!end)
            end = p + std::strlen(p);
        if (*p == '*')
            integers = std::strncmp(p, "*ELEMENTS", 9) == 0;
        else if (*p != '%' && p != end)
        {
            char* next = nullptr;
            for (const char* q = p; q < end; q = next)
            {
                if (integers)
                    ints.push_back(int(std::strtol(q, &next, 10)));
                else
                    floats.push_back(std::strtof(q, &next));
                if (next == q)
                    break;
                while (next < end && *next == ' ')
                    ++next;
            }
        }
        p = *end ? end + 1 : end;
    }
    *numbers = floats.size() + ints.size();
    return Seconds(start);
}

// The plain ASCII write: the same numbers printed in the same formats.
double PlainASCIIWrite(const std::string& path)
{
    const Sections& s = Model();
    const auto start = BenchClock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    char line[160];
    for (size_t i = 0; i < s.xyz.size(); i += 3)
    {
        const int n = std::snprintf(line, sizeof(line), "%g %g %g\n", double(s.xyz[i]), double(s.xyz[i + 1]),
                                    double(s.xyz[i + 2]));
        std::fwrite(line, 1, size_t(n), f);
    }
    const int* c = s.connects.data();
    for (size_t e = 0; e < s.connects.size(); e += 8, c += 8)
    {
        const int n = std::snprintf(line, sizeof(line), "%d %d %d %d %d %d %d %d \n", c[0] + 1, c[1] + 1, c[2] + 1,
                                    c[3] + 1, c[4] + 1, c[5] + 1, c[6] + 1, c[7] + 1);
        std::fwrite(line, 1, size_t(n), f);
    }
    for (float v : s.values)
    {
        const int n = std::snprintf(line, sizeof(line), "%g\n", double(v));
        std::fwrite(line, 1, size_t(n), f);
    }
    std::fclose(f);
    return Seconds(start);
}

// libbz2 alone over the three sections (block size 9), compressing or decompressing.
struct Bz2Sections
{
    std::vector<std::vector<char>> packed;
    Bz2Sections()
    {
        const Sections& s = Model();
        for (const auto& [data, size] : {std::pair<const void*, size_t>{s.xyz.data(), 4 * s.xyz.size()},
                                         {s.connects.data(), 4 * s.connects.size()},
                                         {s.values.data(), 4 * s.values.size()}})
            packed.push_back(Compress(data, size));
    }
    static std::vector<char> Compress(const void* data, size_t size)
    {
        unsigned int length = unsigned(size + size / 100 + 600);
        std::vector<char> out(length);
        BZ2_bzBuffToBuffCompress(out.data(), &length, static_cast<char*>(const_cast<void*>(data)), unsigned(size), 9,
                                 0, 0);
        out.resize(length);
        return out;
    }
};

Bz2Sections& Packed()
{
    static Bz2Sections sections;
    return sections;
}

double PlainBz2Write()
{
    const Sections& s = Model();
    const auto start = BenchClock::now();
    size_t total = 0;
    total += Bz2Sections::Compress(s.xyz.data(), 4 * s.xyz.size()).size();
    total += Bz2Sections::Compress(s.connects.data(), 4 * s.connects.size()).size();
    total += Bz2Sections::Compress(s.values.data(), 4 * s.values.size()).size();
    benchmark::DoNotOptimize(total);
    return Seconds(start);
}

double PlainBz2Read()
{
    const Sections& s = Model();
    const size_t sizes[3] = {4 * s.xyz.size(), 4 * s.connects.size(), 4 * s.values.size()};
    const auto start = BenchClock::now();
    for (int k = 0; k < 3; ++k)
    {
        std::vector<char> out(sizes[k]);
        unsigned int length = unsigned(sizes[k]);
        BZ2_bzBuffToBuffDecompress(out.data(), &length, Packed().packed[k].data(),
                                   unsigned(Packed().packed[k].size()), 0, 0);
        benchmark::DoNotOptimize(out.data());
    }
    return Seconds(start);
}

void BM_Write(benchmark::State& state)
{
    const int form = int(state.range(0));
    if (Folder().path.empty())
        return state.SkipWithError("no temporary folder");
    const std::string bytes = form == kBinary && Write(form) ? ReadAll(PathOf(form)) : std::string();
    if (form == kCompressed)
        Packed();
    Model();
    double lib = 0, floor = 0, peak = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        if (!Write(form))
            return state.SkipWithError("write failed");
        lib += Seconds(start);
        peak = std::max(peak, double(StatusKilobytes("VmHWM:") - base) / 1024.0);
        if (form == kBinary)
        {
            start = BenchClock::now();
            FILE* f = std::fopen(Folder().File("plain.bin").c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            floor += Seconds(start);
        }
        else
            floor += form == kASCII ? PlainASCIIWrite(Folder().File("plain.txt")) : PlainBz2Write();
    }
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["floor_s"] = floor / n;
    state.counters["ratio"] = lib / floor;
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(ReadAll(PathOf(form)).size()) / 1e6;
    state.SetLabel(kNames[form]);
}
BENCHMARK(BM_Write)->Arg(kBinary)->Arg(kASCII)->Arg(kCompressed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Binary writing alone: the three blocks are filled before the clock starts, so this is the
// writer's own cost (BM_Write also builds the model's arrays, page faults of fresh memory
// included) beside fwrite of the same bytes.
void BM_WriteBlocksOnly(benchmark::State& state)
{
    if (Folder().path.empty() || !Write(kBinary))
        return state.SkipWithError("no grid file");
    const std::string bytes = ReadAll(PathOf(kBinary));
    const Sections& s = Model();
    const int nodeCount = int(s.values.size());
    PZFNodeBlock nodes(nullptr, 1);
    nodes.SetNodes(reinterpret_cast<const PZVector*>(s.xyz.data()), nodeCount, nullptr);
    PZFElementBlock elements(nullptr, 1);
    elements.SetNodeBlockID(1);
    elements.AddElements(9, s.connects.data(), int(s.connects.size() / 8), nullptr, -1, -1);
    PZFResultBlock values(nullptr, 1);
    values.SetMapToBlockID(1);
    values.SetResults(s.values.data(), nodeCount, nullptr);
    double lib = 0, floor = 0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        {
            PZFParser writer(nullptr, "");
            writer.SetOutputFileName(Folder().File("blocks.pzf").c_str());
            writer.CreateOutputFile(true, false);
            for (PZFBlock* block : {static_cast<PZFBlock*>(&nodes), static_cast<PZFBlock*>(&elements),
                                    static_cast<PZFBlock*>(&values)})
            {
                block->SetParser(&writer);
                if (!block->WriteBlock())
                    return state.SkipWithError("write failed");
                block->SetParser(nullptr);
            }
            if (!writer.CloseOutputFile())
                return state.SkipWithError("close failed");
        }
        lib += Seconds(start);
        start = BenchClock::now();
        FILE* f = std::fopen(Folder().File("plain.bin").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        floor += Seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["floor_s"] = floor / n;
    state.counters["ratio"] = lib / floor;
}
BENCHMARK(BM_WriteBlocksOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Read(benchmark::State& state)
{
    const int form = int(state.range(0));
    if (Folder().path.empty() || !Write(form))
        return state.SkipWithError("no grid file");
    if (form == kCompressed)
        Packed();
    double lib = 0, floor = 0, parse = 0, peak = 0, freshFloor = 0;
    for (auto _ : state)
    {
        {
            const auto start = BenchClock::now();
            PZFParser parser(nullptr, PathOf(form).c_str());
            if (!parser.ParseFile(nullptr))
                return state.SkipWithError("parse failed");
            parse += Seconds(start);
        }
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = BenchClock::now();
        std::vector<PZVector> coordinates;
        std::vector<float> values;
        PZDataFEMElements* elements = nullptr;
        if (!LibraryRead(form, &coordinates, &elements, &values))
            return state.SkipWithError("read failed");
        lib += Seconds(start);
        peak = std::max(peak, double(StatusKilobytes("VmHWM:") - base) / 1024.0);
        PZRefCountClass::Release(elements);
        if (form == kBinary)
        {
            // fread into a buffer allocated and touched once: the page-cache floor.
            static std::vector<char> buffer(size_t(256) << 20, 1);
            start = BenchClock::now();
            FILE* f = std::fopen(PathOf(form).c_str(), "rb");
            const size_t got = f ? std::fread(buffer.data(), 1, buffer.size(), f) : 0;
            if (f)
                std::fclose(f);
            floor += Seconds(start);
            benchmark::DoNotOptimize(got);
            // The same bytes into memory never touched before, as the read's own arrays are:
            // the floor with the first touch of fresh pages.
            const size_t bytes = got;
            start = BenchClock::now();
            {
                std::unique_ptr<char[]> fresh(new char[bytes]);
                f = std::fopen(PathOf(form).c_str(), "rb");
                const size_t again = f ? std::fread(fresh.get(), 1, bytes, f) : 0;
                if (f)
                    std::fclose(f);
                benchmark::DoNotOptimize(again);
                benchmark::DoNotOptimize(fresh.get());
            }
            freshFloor += Seconds(start);
        }
        else if (form == kASCII)
        {
            size_t numbers = 0;
            floor += PlainASCIIRead(PathOf(form), &numbers);
        }
        else
            floor += PlainBz2Read();
    }
    const double n = double(state.iterations());
    state.counters["lib_s"] = lib / n;
    state.counters["floor_s"] = floor / n;
    state.counters["ratio"] = lib / floor;
    state.counters["parse_ratio"] = parse / floor;
    if (form == kBinary)
    {
        state.counters["fresh_floor_s"] = freshFloor / n;
        state.counters["fresh_ratio"] = lib / freshFloor;
    }
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] = double(ReadAll(PathOf(form)).size()) / 1e6;
    state.SetLabel(kNames[form]);
}
BENCHMARK(BM_Read)->Arg(kBinary)->Arg(kASCII)->Arg(kCompressed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
