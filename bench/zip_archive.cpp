// Zip archives, each beside its baseline in the same iteration:
//  - FindFile of 100,000 block-like names, asked in another letter case, beside a
//    std::unordered_map of the folded names (folding the asked name included in both);
//  - a 64 MB entry of smooth floats written at level 7 (archive file created, entry added, closed)
//    beside zlib's compress2 at 7 on the same bytes, plain and with a password;
//  - the same entry read back beside zlib's uncompress of compress2's output;
//  - a PZFx archive of 64 MB of covered entries written and closed (closed, reopened, closed;
//    signed or not) beside one libzip close of the same entries at the same level;
//  - an archive of many small entries whose comment holds 2,900 copies of its end record,
//    opened, beside the same archive without the copies (2,000 and 20,000 entries: a ratio that
//    stays put as the archive grows is an open that stays linear).
// Counters: ratio (library time / baseline time), peak_MB (what the library's part adds to the
// resident high-water mark). Files live in a temporary folder (page cache).
// Goal line: the repeated end records' ratio grows at most 1.3x from 2,000 to 20,000 entries.
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOZipArchive.h"

#include "bench/goal_line.h"
#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = BenchClock;

BenchFolder& Temp()
{
    static BenchFolder folder("trovik_zip");
    return folder;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string BlockName(int i)
{
    char name[64];
    std::snprintf(name, sizeof name, "Database%03d\\Block%06d.dat", 1 + i / 20000, i);
    return name;
}

std::string Fold(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

void BM_FindFile(benchmark::State& state)
{
    constexpr int kNames = 100000;
    PZSetErrorReporting(false);
    PZZipMemFile memory;
    {
        PZZipArchive writer;
        writer.Open(&memory, 2);
        for (int i = 0; i < kNames; ++i)
            writer.WriteDataRaw(PZString(BlockName(i).c_str()), "x", 1, false);
        writer.Close();
    }
    PZZipArchive archive;
    archive.Open(&memory, 1);
    std::vector<PZString> asked;
    std::vector<std::string> askedText;
    std::unordered_map<std::string, int> baseline;
    for (int i = 0; i < kNames; ++i)
    {
        std::string upper = BlockName(i);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        asked.emplace_back(upper.c_str());
        askedText.push_back(upper);
        baseline.emplace(Fold(BlockName(i)), i);
    }
    double ours = 0, theirs = 0;
    long found = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (const PZString& name : asked)
            found += archive.FindFile(name) >= 0;
        ours += Seconds(start);
        start = Clock::now();
        for (const std::string& name : askedText)
            found += baseline.find(Fold(name)) != baseline.end();
        theirs += Seconds(start);
    }
    if (found != long(state.iterations()) * 2 * kNames)
        state.SkipWithError("lookups failed");
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_FindFile)->Unit(benchmark::kMillisecond);

// 64 MB of a smooth field: what result data files hold.
const std::vector<float>& SmoothFloats()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(16 * 1024 * 1024);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = float(std::sin(double(i) * 1e-4) * 100.0 + double(i % 1000) * 1e-3);
        return v;
    }();
    return values;
}

void BM_WriteEntry(benchmark::State& state)
{
    const bool password = state.range(0) != 0;
    const std::vector<float>& values = SmoothFloats();
    const size_t bytes = values.size() * sizeof(float);
    const std::string path = Temp().File("write.zip");
    std::vector<Bytef> compressed(compressBound(uLong(bytes)));
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = Clock::now();
        {
            PZZipArchive archive;
            archive.Open(PZString(path.c_str()), 2);
            if (password)
                archive.SetPassword(PZString("benchmark"));
            archive.SetCompressionSettings(7, 7, 65536, 65536);
            archive.WriteDataRaw(PZString("Database001\\values.dat"), values.data(), int(bytes), false);
            if (!archive.Close())
                state.SkipWithError("close failed");
        }
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = Clock::now();
        uLongf length = uLongf(compressed.size());
        compress2(compressed.data(), &length, reinterpret_cast<const Bytef*>(values.data()), uLong(bytes), 7);
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
}
BENCHMARK(BM_WriteEntry)->Arg(0)->Arg(1)->ArgName("password")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadEntry(benchmark::State& state)
{
    const bool password = state.range(0) != 0;
    const std::vector<float>& values = SmoothFloats();
    const size_t bytes = values.size() * sizeof(float);
    const std::string path = Temp().File(password ? "read_aes.zip" : "read.zip");
    {
        PZZipArchive archive;
        archive.Open(PZString(path.c_str()), 2);
        if (password)
            archive.SetPassword(PZString("benchmark"));
        archive.SetCompressionSettings(7, 7, 65536, 65536);
        archive.WriteDataRaw(PZString("values.dat"), values.data(), int(bytes), false);
        archive.Close();
    }
    std::vector<Bytef> compressed(compressBound(uLong(bytes)));
    uLongf compressedLength = uLongf(compressed.size());
    compress2(compressed.data(), &compressedLength, reinterpret_cast<const Bytef*>(values.data()), uLong(bytes), 7);
    std::vector<Bytef> plain(bytes);
    double ours = 0, theirs = 0;
    long peakKB = 0;
    for (auto _ : state)
    {
        ResetPeak();
        const long base = StatusKilobytes("VmRSS:");
        auto start = Clock::now();
        {
            PZZipArchive archive;
            archive.Open(PZString(path.c_str()), 1);
            if (password)
                archive.SetPassword(PZString("benchmark"));
            int size = 0;
            PZubyte* data = archive.ReadDataRaw(PZString("values.dat"), &size);
            if (size_t(size) != bytes)
                state.SkipWithError("read failed");
            std::free(data);
        }
        ours += Seconds(start);
        peakKB = std::max(peakKB, StatusKilobytes("VmHWM:") - base);
        start = Clock::now();
        uLongf length = uLongf(plain.size());
        uncompress(plain.data(), &length, compressed.data(), compressedLength);
        theirs += Seconds(start);
    }
    state.counters["ratio"] = ours / theirs;
    state.counters["peak_MB"] = double(peakKB) / 1024.0;
}
BENCHMARK(BM_ReadEntry)->Arg(0)->Arg(1)->ArgName("password")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClosePZFx(benchmark::State& state)
{
    const bool sign = state.range(0) != 0;
    const std::vector<float>& values = SmoothFloats();
    constexpr int kEntries = 16;
    const size_t piece = values.size() * sizeof(float) / kEntries;
    const char* bytes = reinterpret_cast<const char*>(values.data());
    const std::string ours = Temp().File("close.pzfx"), theirs = Temp().File("close.zip");
    double oursTime = 0, theirsTime = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            PZFxAccess archive;
            archive.Open(PZString(ours.c_str()), 2);
            archive.SetCreateDigitalSignature(sign);
            archive.SetCompressionSettings(7, 7, 65536, 65536);
            PZFxXmlDocument main(true);
            main.CreateMainDocument(PZString("bench"), nullptr);
            archive.WriteMainDocument(&main);
            for (int i = 0; i < kEntries; ++i)
                archive.WriteDataRaw(PZString::FromFormat("Database001\\values%02d.dat", i), bytes + i * piece,
                                     int(piece), false);
            if (!archive.Close())
                state.SkipWithError("close failed");
        }
        oursTime += Seconds(start);
        start = Clock::now();
        int error = 0;
        zip_t* archive = zip_open(theirs.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kEntries; ++i)
        {
            zip_source_t* source = zip_source_buffer(archive, bytes + i * piece, piece, 0);
            const std::string name = "Database001/values" + std::to_string(i) + ".dat";
            const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 7);
        }
        if (zip_close(archive) < 0)
            state.SkipWithError("libzip close failed");
        theirsTime += Seconds(start);
    }
    state.counters["ratio"] = oursTime / theirsTime;
}
BENCHMARK(BM_ClosePZFx)->Arg(0)->Arg(1)->ArgName("signed")->Unit(benchmark::kMillisecond)->Iterations(2);


// The archive's bytes with a comment of copies of its end record (each with no comment of its
// own), the archive's record counting the comment.
std::string WithEndRecordCopies(const std::string& archive, size_t copies)
{
    const size_t end = archive.size() - 22;
    std::string record = archive.substr(end);
    std::string result = archive;
    result[end + 20] = char((22 * copies) & 0xFF);
    result[end + 21] = char((22 * copies) >> 8);
    for (size_t copy = 0; copy < copies; ++copy)
        result += record;
    return result;
}

void BM_OpenWithEndRecordCopies(benchmark::State& state)
{
    const int entries = int(state.range(0));
    PZSetErrorReporting(false);
    const std::string plain = Temp().File("plain_" + std::to_string(entries) + ".zip");
    const std::string copies = Temp().File("copies_" + std::to_string(entries) + ".zip");
    {
        PZZipArchive writer;
        writer.Open(PZString(plain.c_str()), 2);
        for (int i = 0; i < entries; ++i)
            writer.WriteDataRaw(PZString(BlockName(i).c_str()), "x", 1, false);
        writer.Close();
        std::ifstream in(plain, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream(copies, std::ios::binary) << WithEndRecordCopies(bytes, 2900);
    }
    double ours = 0, theirs = 0;
    bool opened = true;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            PZZipArchive archive;
            opened = archive.Open(PZString(copies.c_str()), 1) && archive.GetNumEntries() == entries && opened;
        }
        ours += Seconds(start);
        start = Clock::now();
        {
            PZZipArchive archive;
            opened = archive.Open(PZString(plain.c_str()), 1) && opened;
        }
        theirs += Seconds(start);
    }
    if (!opened)
        state.SkipWithError("an archive did not open");
    state.counters["ratio"] = ours / theirs;
    GoalGrowthAtMost("open with repeated end records over the plain open, entries", entries, ours / theirs, 2000, 20000,
                     1.3);
}
BENCHMARK(BM_OpenWithEndRecordCopies)->Arg(2000)->Arg(20000)->ArgName("entries")->Unit(benchmark::kMillisecond);

} // namespace
