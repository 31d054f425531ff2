// Image files: writing a 1920 x 1080 and a 4096 x 4096 picture in each format, each write timed
// beside one plain fwrite of the picture's bytes (w x h x 3) into a file of the same folder in
// the same iteration; reading BMP and SGI beside one fread of the file; reducing a 1920 x 1080
// frame to 256 colours (octree palette, then every pixel mapped to it) beside netpbm's
// "pnmquant 256" on the same picture.
// Counters: ratio (library time / baseline time of the same iterations), base_MBps (the
// baseline's rate; the benchmark's own bytes_per_second is the library's), peak_MB (what the run
// adds to the resident high-water mark). Files live in the page cache of a temporary folder, so
// the figures are the library's cost rather than the disk's.
// The picture looks like a rendered view: a background shaded from top to bottom, fringe bands
// across a disk, a band of noise.
#include "API/image/PZOImage.h"
#include "API/image/PZOImageDIB.h"

#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = BenchClock;

BenchFolder& Temp()
{
    static BenchFolder folder("trovik_image");
    return folder;
}
const PZRGBImage& Picture(int w, int h)
{
    static std::map<std::pair<int, int>, PZRGBImage> pictures;
    PZRGBImage& image = pictures[{w, h}];
    if (image.GetData())
        return image;
    image.Alloc(w, h, false);
    uint32_t noise = 12345;
    const int cx = w / 2, cy = h / 2, r2 = (h / 3) * (h / 3);
    for (int y = 0; y < h; ++y)
    {
        const PZubyte shade = PZubyte(40 + 120 * y / h);
        for (int x = 0; x < w; ++x)
        {
            PZColorByte c(shade, shade, PZubyte(shade + 60));
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy < r2)
            {
                const int band = ((x + 2 * y) / 24) % 12;
                c = PZColorByte(PZubyte(band * 21), PZubyte(255 - band * 17), PZubyte((band * 97) % 256));
            }
            else if (y > h * 7 / 8)
            {
                noise = noise * 1664525u + 1013904223u;
                c = PZColorByte(PZubyte(noise >> 24), PZubyte(noise >> 16), PZubyte(noise >> 8));
            }
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

struct Totals
{
    double library = 0, baseline = 0;
    long rssBefore = -1;
    bool peakKnown = false;
};

void Report(benchmark::State& state, const Totals& t, int64_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    if (t.baseline > 0)
    {
        state.counters["ratio"] = t.library / t.baseline;
        state.counters["base_MBps"] = double(state.iterations()) * double(bytes) / t.baseline / 1e6;
    }
    const long peak = StatusKilobytes("VmHWM:");
    if (t.peakKnown && t.rssBefore >= 0 && peak >= 0)
        state.counters["peak_MB"] = double(peak - t.rssBefore) / 1024.0;
}

Totals StartTotals()
{
    Totals t;
    t.peakKnown = ResetPeak();
    t.rssBefore = StatusKilobytes("VmRSS:");
    return t;
}

double TimedFwrite(const std::string& path, const PZubyte* data, size_t bytes)
{
    const auto start = Clock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(data, 1, bytes, f) == bytes;
    if (f)
        std::fclose(f);
    const auto stop = Clock::now();
    return ok ? Seconds(start, stop) : -1;
}

void BM_Write(benchmark::State& state, int type, int w, int h)
{
    if (Temp().path.empty())
        return state.SkipWithError("no temporary folder");
    const PZRGBImage& picture = Picture(w, h);
    PZRGBImage image(picture);
    const int64_t bytes = int64_t(w) * h * 3;
    const std::string path = Temp().File("written"), base = Temp().File("baseline");
    Totals t = StartTotals();
    for (auto _ : state)
    {
        // Which of the two goes first alternates, so neither always meets the other's clean-up.
        const bool baseFirst = state.iterations() % 2 == 1;
        const double before = baseFirst ? TimedFwrite(base, image.GetData(), size_t(bytes)) : 0;
        const auto start = Clock::now();
        const bool saved = image.Save(type, path.c_str());
        const auto stop = Clock::now();
        const double baseline = baseFirst ? before : TimedFwrite(base, image.GetData(), size_t(bytes));
        if (!saved || baseline < 0)
            return state.SkipWithError("write failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += baseline;
        std::remove(path.c_str());
        std::remove(base.c_str());
    }
    Report(state, t, bytes);
}

void BM_Read(benchmark::State& state, int type, int w, int h)
{
    if (Temp().path.empty())
        return state.SkipWithError("no temporary folder");
    const std::string path = Temp().File(type == PZ_IMAGE_FILE_BMP ? "read.bmp" : "read.rgb");
    {
        PZRGBImage image(Picture(w, h));
        if (!image.Save(type, path.c_str()))
            return state.SkipWithError("write failed");
    }
    const size_t fileBytes = size_t(std::filesystem::file_size(path));
    std::vector<PZubyte> buffer(fileBytes);
    Totals t = StartTotals();
    for (auto _ : state)
    {
        PZRGBImage image;
        const auto start = Clock::now();
        const bool loaded = image.Load(path.c_str(), type);
        const auto stop = Clock::now();
        FILE* f = std::fopen(path.c_str(), "rb");
        const bool read = f && std::fread(buffer.data(), 1, fileBytes, f) == fileBytes;
        if (f)
            std::fclose(f);
        const auto stopBase = Clock::now();
        if (!loaded || !read || !image.IsEqual(Picture(w, h)))
            return state.SkipWithError("read failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += Seconds(stop, stopBase);
    }
    Report(state, t, int64_t(fileBytes));
    std::remove(path.c_str());
}

// "pnmquant 256 picture > /dev/null"; seconds, -1 when it failed.
double TimedPnmquant(const std::string& ppm)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string file = ppm;
    char* argv[] = {const_cast<char*>("pnmquant"), const_cast<char*>("256"), file.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "pnmquant", &actions, nullptr, argv, environ) == 0)
        waitpid(pid, &status, 0);
    const auto stop = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? Seconds(start, stop) : -1;
}

void BM_Quantize256(benchmark::State& state)
{
    if (Temp().path.empty())
        return state.SkipWithError("no temporary folder");
    const int w = 1920, h = 1080;
    PZRGBImage picture(Picture(w, h));
    const std::string ppm = Temp().File("frame.ppm");
    PZDIBSection frame;
    if (!picture.Save(PZ_IMAGE_FILE_PPM, ppm.c_str()) || !frame.CreateFromImage(picture))
        return state.SkipWithError("no picture");
    Totals t = StartTotals();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        PZQuantizer quantizer(256, 8);
        PZRGBQuad table[256] = {};
        PZDIBSection reduced;
        const bool ok = quantizer.ProcessImage(frame) && quantizer.GetColorCount() <= 256;
        quantizer.GetColorTable(table);
        const bool mapped = ok && reduced.Convert(frame, 8, table);
        const auto stop = Clock::now();
        const double baseline = TimedPnmquant(ppm);
        if (!mapped || baseline < 0)
            return state.SkipWithError(mapped ? "pnmquant failed" : "quantizer failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += baseline;
    }
    Report(state, t, int64_t(w) * h * 3);
}

struct Format
{
    const char* name;
    int type;
};
constexpr Format kFormats[] = {{"PPM", PZ_IMAGE_FILE_PPM}, {"BMP", PZ_IMAGE_FILE_BMP}, {"TIFF", PZ_IMAGE_FILE_TIFF},
                               {"SGI", PZ_IMAGE_FILE_SGI}, {"EPS", PZ_IMAGE_FILE_EPS}};
constexpr int kSizes[][2] = {{1920, 1080}, {4096, 4096}};

const bool kRegistered = [] {
    for (const auto& size : kSizes)
        for (const Format& f : kFormats)
            benchmark::RegisterBenchmark(("BM_Write" + std::string(f.name) + "/" + std::to_string(size[0]) + "x" +
                                          std::to_string(size[1])).c_str(),
                                         BM_Write, f.type, size[0], size[1])
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
    for (const auto& size : kSizes)
        for (const Format& f : {kFormats[1], kFormats[3]})
            benchmark::RegisterBenchmark(("BM_Read" + std::string(f.name) + "/" + std::to_string(size[0]) + "x" +
                                          std::to_string(size[1])).c_str(),
                                         BM_Read, f.type, size[0], size[1])
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_Quantize256/1920x1080", BM_Quantize256)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

} // namespace
