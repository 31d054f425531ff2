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
#include "../tools/pzf_grid_model.h"
#include "data/PZODataFEMGeometry.h"
#include "pzfx/PZOPZFxAccess.h"
#include "pzfx/PZOPZFxDatabase.h"
#include "pzfx/PZOPZFxElementBlock.h"
#include "pzfx/PZOPZFxGeometryBlock.h"
#include "pzfx/PZOPZFxNodeBlock.h"
#include "pzfx/PZOPZFxResultBlock.h"
#include "pzfx/PZOPZFxResultValuesBlock.h"
#include "pzfx/PZOPZFxStateInfoBlock.h"

#include "process_memory.h"
#include "temp_folder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr int kSide = 100;

double Seconds(BenchClock::time_point start)
{
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

BenchFolder& Folder()
{
    static BenchFolder folder("trovik_pzfx_model");
    return folder;
}

// The model's arrays: coordinates, 0-based connectivity and the node scalar.
struct Model
{
    PZVectorArray nodes;
    PZIntArray connects;
    PZFloatArray values;
    Model()
    {
        const int m = kSide + 1;
        nodes.AllocLarge(m * m * m);
        values.AllocLarge(m * m * m);
        connects.AllocLarge(8 * kSide * kSide * kSide);
        for (int k = 0, p = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i, ++p)
                {
                    nodes[p] = PZVector(PZFGridCoordinate(i, kSide), PZFGridCoordinate(j, kSide), PZFGridCoordinate(k, kSide));
                    values[p] = PZFGridStress(i, j, k, kSide);
                }
        int* c = connects.GetData();
        for (int k = 0; k < kSide; ++k)
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i, c += 8)
                {
                    const int b = (k * m + j) * m + i;
                    const int hex[8] = {b, b + 1, b + m + 1, b + m, b + m * m, b + m * m + 1, b + m * m + m + 1, b + m * m + m};
                    for (int q = 0; q < 8; ++q)
                        c[q] = hex[q];
                }
    }
    // The data files' bytes as the binary form stores them (node references 1-based).
    std::vector<std::string> DataFiles() const
    {
        std::vector<int> oneBased(connects.GetData(), connects.GetData() + connects.GetCount());
        for (int& v : oneBased)
            ++v;
        return {std::string(reinterpret_cast<const char*>(nodes.GetData()), size_t(nodes.GetCount()) * 12),
                std::string(reinterpret_cast<const char*>(oneBased.data()), oneBased.size() * 4),
                std::string(reinterpret_cast<const char*>(values.GetData()), size_t(values.GetCount()) * 4)};
    }
};

const Model& GridModel()
{
    static const Model model;
    return model;
}

std::string PathOf(const char* name)
{
    return Folder().File(name);
}

double FileMB(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 ? double(status.st_size) / 1048576.0 : 0.0;
}

// The whole model as one database; false on any failure.
bool WriteModel(const std::string& path, bool ascii, bool sign, const char* password)
{
    const Model& model = GridModel();
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 2) || (password && !access.SetPassword(PZString(password))))
        return false;
    access.SetCompressionSettings(7, 7, 65536, 65536);
    access.SetCreateDigitalSignature(sign);
    PZFxXmlDocument main(true);
    if (!main.CreateMainDocument(PZString("bench"), nullptr) || !access.WriteMainDocument(&main))
        return false;
    PZFxDatabase database(&access);
    database.SetASCIIDataFiles(ascii);
    if (!database.Create(PZString("grid"), 1, PZString("grid.pzf")))
        return false;
    PZFxNodeBlock nodes(&database, 1);
    if (!nodes.SetNodes(model.nodes, nullptr) || !nodes.WriteBlock())
        return false;
    nodes.FreeBlock();
    PZFxElementBlock elements(&database, 1);
    elements.SetNodeBlockID(1);
    auto* group = new PZFxElementGroup;
    group->elementType = 9;   // hexahedra
    group->elementCount = kSide * kSide * kSide;
    // The model's connectivity is lent to the group, not copied.
    group->connects.SetSharedDataPtr(const_cast<int*>(model.connects.GetData()), model.connects.GetCount());
    if (!elements.AddElementGroup(group) || !elements.WriteBlock())
        return false;
    elements.FreeBlock();
    PZFxGeometryBlock geometry(&database, 1);
    auto* state = new PZFxGeometryState;
    state->stateID = 1;
    state->geometryID = 1;
    state->parts.push_back(std::make_unique<PZFxGeometryPart>());
    state->parts.back()->blockID = 1;
    state->parts.back()->partID = 1;
    PZFxStateInfoBlock info(&database, 1);
    auto* definition = new PZFxStateDefinition;
    definition->ID = 1;
    definition->RefValue = 1.0f;
    if (!geometry.AddState(state) || !geometry.WriteBlock() || !info.AddState(definition) || !info.WriteBlock())
        return false;
    PZFxResultValuesBlock values(&database, 1);
    values.SetMapToBlockID(1);
    PZFxResultBlock result(&database, 1);
    result.SetName(PZString("stress"));
    result.SetResultMapping(1);
    result.SetResultAndSectionID(1, -1);
    auto* resultState = new PZFxResultState;
    resultState->stateID = 1;
    resultState->valueBlockIDs.AddGrow(1);
    if (!values.SetResults(model.values) || !values.WriteBlock() || !result.AddState(resultState) || !result.WriteBlock())
        return false;
    values.FreeBlock();
    return database.WriteTOC() && access.Close();
}

// What a reader takes out of the file; false on any failure.
bool ReadModel(const std::string& path, const char* password, std::vector<PZVector>* coordinates,
               PZDataFEMElements** femElements, std::vector<float>* values)
{
    PZFxAccess access;
    if (!access.Open(PZString(path.c_str()), 1) || (password && !access.SetPassword(PZString(password))))
        return false;
    PZFxDatabase database(&access);
    if (!database.Parse(PZString("Database001\\Database.xml")))
        return false;
    auto* nodes = dynamic_cast<PZFxNodeBlock*>(database.GetBlockByID(PZFX_BLOCK_NODES, 1));
    if (!nodes || !nodes->ReadBlock())
        return false;
    coordinates->assign(nodes->GetNodes()->GetData(), nodes->GetNodes()->GetData() + nodes->GetNodes()->GetCount());
    auto* elements = dynamic_cast<PZFxElementBlock*>(database.GetBlockByID(PZFX_BLOCK_ELEMENTS, 1));
    if (!elements || !elements->ReadBlock() || !(*femElements = elements->GetFEMElements()))
        return false;
    elements->FreeBlock();
    nodes->FreeBlock();
    for (int type : {PZFX_BLOCK_GEOMETRY, PZFX_BLOCK_STATE_INFO, PZFX_BLOCK_RESULTS})
        if (!database.GetBlock(type, 0) || !database.GetBlock(type, 0)->ReadBlock())
            return false;
    auto* result = dynamic_cast<PZFxResultBlock*>(database.FindResultBlock(0, 1, -1));
    const PZFxResultState* state = result ? result->GetStateByID(1) : nullptr;
    auto* block = state ? dynamic_cast<PZFxResultValuesBlock*>(
                              database.GetBlockByID(PZFX_BLOCK_RESULT_VALUES, state->valueBlockIDs[0]))
                        : nullptr;
    if (!block || !block->ReadBlock() || !block->GetScalarValues())
        return false;
    values->assign(block->GetScalarValues()->GetData(), block->GetScalarValues()->GetData() + block->GetNumItems());
    block->FreeBlock();
    return true;
}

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
