// PZFx data files and tables of contents, each beside its baseline in the same iteration:
//  - an ASCII float file of 10^7 values read (entry taken from the archive, parsed, checked)
//    beside a plain strtof loop over the same text;
//  - an ASCII int file of 10^7 values (20 a line) beside a strtol loop over the same text;
//  - the float file written beside an snprintf loop making the same bytes;
//  - a binary node block of 1,030,301 nodes (a 101^3 grid) read beside reading its entry raw;
//  - a database whose table of contents lists 100,000 blocks parsed beside the XML layer parsing
//    that document alone;
//  - the element block of 1,000,000 hexahedra asked for the position of every element ID
//    (GetElementIndex, its index built beforehand) beside std::lower_bound over a sorted copy of
//    the IDs (build_ms: the index's first build).
// Data entries are stored uncompressed, so the text work is what is measured, not the inflate.
// Counters: ratio (library time / baseline time), peak_MB (what the library's part adds to the
// resident high-water mark).
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"

#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = BenchClock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr int kValues = 10000000;

float Value(int i)
{
    return float(std::sin(double(i) * 1e-3) * 1000.0 + double(i % 977) * 1e-2);
}

// A memory archive with its main document and database 1, open for writing.
bool Begin(PZFxAccess& access, PZZipMemFile& memory, PZFxDatabase& database, bool ascii)
{
    PZFxXmlDocument main(true);
    if (!access.Open(&memory, 2))
        return false;
    access.SetCompressionSettings(0, 7, 65536, 65536);
    database.SetASCIIDataFiles(ascii);
    return main.CreateMainDocument(PZString("bench"), nullptr) && access.WriteMainDocument(&main) &&
           database.Create(PZString("D"), 1, PZString(""));
}

// The text of an entry.
std::string EntryText(PZFxAccess& access, const char* name)
{
    int size = 0;
    PZubyte* data = access.ReadDataRaw(PZString(name), &size);
    std::string text(reinterpret_cast<const char*>(data), size_t(size));
    std::free(data);
    return text;
}

void BM_ReadFloatText(benchmark::State& state)
{
    PZSetErrorReporting(false);
    PZZipMemFile memory;
    {
        PZFxAccess access;
        PZFxDatabase database(&access);
        PZFloatArray values;
        values.AllocLarge(kValues);
        for (int i = 0; i < kValues; ++i)
            values[i] = Value(i);
        if (!Begin(access, memory, database, true) || !database.WriteDataFloat(PZString("f"), values) || !access.Close())
            state.SkipWithError("writing failed");
    }
    PZFxAccess access;
    access.Open(&memory, 1);
    PZFxDatabase database(&access);
    database.Parse(PZString("Database001\\Database.xml"));
    const std::string text = EntryText(access, "Database001\\f.txt");
    double ours = 0, theirs = 0;
    long peakKB = 0;
    double sum = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = Clock::now();
        {
            PZFloatArray values;
            if (!database.ReadDataFloat(PZString("f.txt"), values, kValues))
                state.SkipWithError("reading failed");
            sum += values[kValues - 1];
        }
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = Clock::now();
        {
            std::vector<float> values;
            values.reserve(kValues);
            const char* p = text.c_str();
            char* end = nullptr;
            for (int i = 0; i < kValues; ++i, p = end + 1)
                values.push_back(std::strtof(p, &end));
            sum += values.back();
        }
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ratio"] = ours / theirs;
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
    state.counters["text_MB"] = double(text.size()) / 1048576.0;
}
BENCHMARK(BM_ReadFloatText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadIntText(benchmark::State& state)
{
    PZSetErrorReporting(false);
    PZZipMemFile memory;
    {
        PZFxAccess access;
        PZFxDatabase database(&access);
        PZIntArray values;
        values.AllocLarge(kValues);
        for (int i = 0; i < kValues; ++i)
            values[i] = int((long long)i * 7919 % 1000003);
        if (!Begin(access, memory, database, true) || !database.WriteDataInt(PZString("i"), values, 20) ||
            !access.Close())
            state.SkipWithError("writing failed");
    }
    PZFxAccess access;
    access.Open(&memory, 1);
    PZFxDatabase database(&access);
    database.Parse(PZString("Database001\\Database.xml"));
    const std::string text = EntryText(access, "Database001\\i.txt");
    double ours = 0, theirs = 0;
    long sum = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            PZIntArray values;
            if (!database.ReadDataInt(PZString("i.txt"), values, kValues))
                state.SkipWithError("reading failed");
            sum += values[kValues - 1];
        }
        ours += Seconds(start);
        start = Clock::now();
        {
            std::vector<int> values;
            values.reserve(kValues);
            const char* p = text.c_str();
            char* end = nullptr;
            for (int i = 0; i < kValues; ++i, p = end)
                values.push_back(int(std::strtol(p, &end, 10)));
            sum += values.back();
        }
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_ReadIntText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteFloatText(benchmark::State& state)
{
    PZSetErrorReporting(false);
    PZFloatArray values;
    values.AllocLarge(kValues);
    for (int i = 0; i < kValues; ++i)
        values[i] = Value(i);
    double ours = 0, theirs = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            PZZipMemFile memory;
            PZFxAccess access;
            PZFxDatabase database(&access);
            if (!Begin(access, memory, database, true) || !database.WriteDataFloat(PZString("f"), values))
                state.SkipWithError("writing failed");
            ours += Seconds(start);
            access.Close();
        }
        start = Clock::now();
        {
            std::string text;
            text.reserve(size_t(kValues) * 14);
            char line[32];
            for (int i = 0; i < kValues; ++i)
                text.append(line, size_t(std::snprintf(line, sizeof line, "%g\n", double(values[i]))));
            bytes = text.size();
        }
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_WriteFloatText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadNodeBlock(benchmark::State& state)
{
    PZSetErrorReporting(false);
    constexpr int kSide = 101;
    PZZipMemFile memory;
    {
        PZFxAccess access;
        PZFxDatabase database(&access);
        bool ok = Begin(access, memory, database, false);
        access.SetCompressionSettings(-1, 7, 65536, 65536);
        auto* block = new PZFxNodeBlock(&database, 1);
        block->AddRef();
        ok = ok && block->Allocate(kSide * kSide * kSide, false);
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i)
                    block->AddNode(float(i) * 0.01f, float(j) * 0.01f, float(k) * 0.01f);
        ok = ok && block->WriteBlock() && database.WriteTOC();
        block->Release();
        if (!ok || !access.Close())
            state.SkipWithError("writing failed");
    }
    PZFxAccess access;
    access.Open(&memory, 1);
    PZFxDatabase database(&access);
    database.Parse(PZString("Database001\\Database.xml"));
    auto* block = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(0, 1));
    double ours = 0, theirs = 0;
    long count = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        if (!block || !block->ReadBlock())
            state.SkipWithError("reading failed");
        count += block->GetNodes()->GetCount();
        block->FreeBlock();
        ours += Seconds(start);
        start = Clock::now();
        int size = 0;
        PZubyte* raw = access.ReadDataRaw(PZString("Database001\\Nodes\\Nodes0001.dat"), &size);
        count += size / 12;
        std::free(raw);
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(count);
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_ReadNodeBlock)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ParseTOC(benchmark::State& state)
{
    PZSetErrorReporting(false);
    constexpr int kBlocks = 100000;
    PZZipMemFile memory;
    {
        PZFxAccess access;
        PZFxDatabase database(&access);
        bool ok = Begin(access, memory, database, false);
        // Only the table of contents is read when a database is opened: no block XML is needed.
        std::string toc = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<DatabaseTOC DatabaseID=\"1\">\n";
        char line[96];
        for (int id = 1; id <= kBlocks; ++id)
            toc.append(line, size_t(std::snprintf(line, sizeof line, "\t<Nodes ID=\"%d\" File=\"Nodes\\Nodes%.4d.xml\" />\n", id, id)));
        toc += "</DatabaseTOC>\n";
        ok = ok && access.WriteDataRaw(PZString("Database001\\Database-TOC.xml"), toc.data(), int(toc.size()), false);
        if (!ok || !access.Close())
            state.SkipWithError("writing failed");
    }
    PZFxAccess access;
    access.Open(&memory, 1);
    const std::string text = EntryText(access, "Database001\\Database-TOC.xml");
    double ours = 0, theirs = 0;
    long count = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            PZFxDatabase database(&access);
            if (!database.Parse(PZString("Database001\\Database.xml")))
                state.SkipWithError("parse failed");
            count += database.GetNumBlocks(0);
        }
        ours += Seconds(start);
        start = Clock::now();
        {
            PZFxXmlDocument document(false);
            document.ParseMemory(text.data(), text.size());
            count += document.GetRootElement() != nullptr;
        }
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(count);
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_ParseTOC)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ElementIndex(benchmark::State& state)
{
    constexpr int kElements = 1000000;
    PZFxElementBlock block(nullptr, 1);
    auto* group = new PZFxElementGroup;
    group->elementType = 9;   // hexahedra; the IDs are all a look-up needs
    group->elementCount = kElements;
    group->elementIDs.AllocLarge(kElements);
    for (int i = 0; i < kElements; ++i)
        group->elementIDs[i] = int((long long)i * 7919 % kElements) + 1;   // every ID once, shuffled
    block.AddElementGroup(group);
    auto start = Clock::now();
    block.GetElementIndex(1);
    const double build = Seconds(start);
    std::vector<int> sorted(group->elementIDs.GetData(), group->elementIDs.GetData() + kElements);
    std::sort(sorted.begin(), sorted.end());
    double ours = 0, theirs = 0;
    long sum = 0;
    for (auto _ : state)
    {
        start = Clock::now();
        for (int id = 1; id <= kElements; ++id)
            sum += block.GetElementIndex(id);
        ours += Seconds(start);
        start = Clock::now();
        for (int id = 1; id <= kElements; ++id)
            sum += std::lower_bound(sorted.begin(), sorted.end(), id) - sorted.begin();
        theirs += Seconds(start);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ratio"] = ours / theirs;
    state.counters["build_ms"] = build * 1000.0;
}
BENCHMARK(BM_ElementIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
