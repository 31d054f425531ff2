// GIF and JPEG files on 1920 x 1080 frames, a rendered-fringe-like picture and a noisy one:
//  - the GIF writer (gamma, dither and LZW, one thread) beside netpbm's "pnmquant 256" followed by
//    "pamtogif" on the same frame (a PPM file) in the same iteration;
//  - merging 50 frame files into an animated GIF beside a plain copy of the same bytes (fread of
//    each frame file, fwrite into one file);
//  - JPEG quality-100 encoding beside "cjpeg -quality 100" and decoding beside "djpeg -ppm" of the
//    same pixels and file in the same iteration.
// The outside programs include their start-up and their own PPM reading or writing; they run one
// after the other, never in a pipeline. Counters: ratio (library time / baseline time of the same
// iterations; on the noisy frame the quantiser is stopped after 10 s, and ratio_at_most is then
// the bound), peak_MB (what the run adds to the resident high-water mark). Files live in a
// temporary folder (page cache), so the figures are the programs' cost rather than the disk's.
#include "API/render/PZOAnimatedGif.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOJpegIO.h"

#include "bench/process_memory.h"
#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = BenchClock;

BenchFolder& Temp()
{
    static BenchFolder folder("trovik_gifjpeg");
    return folder;
}
constexpr int kWidth = 1920, kHeight = 1080;

// A rendered view: a background shaded from top to bottom, fringe bands across a disk, a few
// contour-like dark lines. Or noise over the whole frame.
PZRGBImage MakePicture(bool noisy)
{
    PZRGBImage image;
    image.Alloc(kWidth, kHeight, false);
    uint32_t seed = 12345;
    const int cx = kWidth / 2, cy = kHeight / 2, r2 = (kHeight / 3) * (kHeight / 3);
    for (int y = 0; y < kHeight; ++y)
    {
        const PZubyte shade = PZubyte(40 + 120 * y / kHeight);
        for (int x = 0; x < kWidth; ++x)
        {
            PZColorByte c(shade, shade, PZubyte(shade + 60));
            const int dx = x - cx, dy = y - cy;
            if (noisy)
            {
                seed = seed * 1664525u + 1013904223u;
                c = PZColorByte(PZubyte(seed >> 24), PZubyte(seed >> 16), PZubyte(seed >> 8));
            }
            else if (dx * dx + dy * dy < r2)
            {
                const int level = (dx * dx + 3 * dy * dy + 40 * x) / 9000;
                const int band = level % 12;
                c = (dx * dx + 3 * dy * dy + 40 * x) % 9000 < 120
                        ? PZColorByte(0, 0, 0)
                        : PZColorByte(PZubyte(band * 21), PZubyte(255 - band * 17), PZubyte((band * 97) % 256));
            }
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

const PZRGBImage& Picture(bool noisy)
{
    static const PZRGBImage fringe = MakePicture(false), noise = MakePicture(true);
    return noisy ? noise : fringe;
}

// Runs a program with its standard input and output on files (empty: /dev/null); seconds, or -1
// when it could not run or failed. A program still running after limit seconds is stopped and
// *capped set: the time is then the limit, a floor of what it would have taken.
double TimedRun(std::vector<std::string> args, const std::string& in, const std::string& out, double limit = 0,
                bool* capped = nullptr)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        while (limit > 0 && waitpid(pid, &status, WNOHANG) == 0)
        {
            if (Seconds(start, Clock::now()) > limit)
            {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                posix_spawn_file_actions_destroy(&actions);
                if (capped)
                    *capped = true;
                return limit;
            }
            usleep(5000);
        }
        if (limit <= 0)
            waitpid(pid, &status, 0);
    }
    const auto stop = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? Seconds(start, stop) : -1;
}

struct Totals
{
    double library = 0, baseline = 0;
    long rssBefore = -1;
    bool peakKnown = false;
};

Totals StartTotals()
{
    Totals t;
    t.peakKnown = ResetPeak();
    t.rssBefore = StatusKilobytes("VmRSS:");
    return t;
}

void Report(benchmark::State& state, const Totals& t)
{
    if (t.baseline > 0)
        state.counters["ratio"] = t.library / t.baseline;
    const long peak = StatusKilobytes("VmHWM:");
    if (t.peakKnown && t.rssBefore >= 0 && peak >= 0)
        state.counters["peak_MB"] = double(peak - t.rssBefore) / 1024.0;
}

// A PPM of the picture for the outside programs.
std::string PictureFile(bool noisy)
{
    const std::string ppm = Temp().File(noisy ? "noisy.ppm" : "fringe.ppm");
    if (!std::filesystem::exists(ppm))
    {
        PZRGBImage copy(Picture(noisy));
        if (!copy.Save(PZ_IMAGE_FILE_PPM, ppm.c_str()))
            return "";
    }
    return ppm;
}

void BM_GifWrite(benchmark::State& state, bool noisy)
{
    const std::string ppm = PictureFile(noisy);
    if (ppm.empty())
        return state.SkipWithError("no picture");
    PZRGBImage image(Picture(noisy));
    const std::string gif = Temp().File("frame.gif"), mapped = Temp().File("mapped.ppm"),
                      theirs = Temp().File("theirs.gif");
    // On noise netpbm's quantiser runs for a minute or more: past kPeerLimit it is stopped, and
    // the ratio is then an upper bound (ratio_at_most), which is all the case needs to show.
    constexpr double kPeerLimit = 10;
    bool capped = false;
    std::error_code none;
    std::filesystem::remove(theirs, none);
    Totals t = StartTotals();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const bool saved = image.Save(PZ_IMAGE_FILE_GIF, gif.c_str());
        const auto stop = Clock::now();
        double quant = kPeerLimit, write = 0;
        if (!capped)
        {
            quant = TimedRun({"pnmquant", "256", ppm}, "", mapped, kPeerLimit, &capped);
            write = quant < 0 || capped ? (quant < 0 ? -1 : 0) : TimedRun({"pamtogif"}, mapped, theirs);
        }
        if (!saved || write < 0)
            return state.SkipWithError(saved ? "pnmquant or pamtogif failed" : "write failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += quant + write;
    }
    Report(state, t);
    if (capped)
    {
        state.counters["ratio_at_most"] = state.counters["ratio"];
        state.counters.erase("ratio");
    }
    state.counters["file_KB"] = double(std::filesystem::file_size(gif)) / 1024.0;
    if (std::filesystem::exists(theirs, none))
        state.counters["their_KB"] = double(std::filesystem::file_size(theirs)) / 1024.0;
}

void BM_AnimatedGifMerge50(benchmark::State& state)
{
    constexpr int kFrames = 50;
    {
        PZRGBImage image(Picture(false));
        if (!image.Save(PZ_IMAGE_FILE_GIF, Temp().File("f0.gif").c_str()))
            return state.SkipWithError("no frame");
        for (int i = 1; i < kFrames; ++i)
            std::filesystem::copy_file(Temp().File("f0.gif"), Temp().File("f" + std::to_string(i) + ".gif"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    const std::string out = Temp().File("anim.gif"), copy = Temp().File("copy.bin");
    std::vector<char> buffer(std::filesystem::file_size(Temp().File("f0.gif")));
    Totals t = StartTotals();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const int result =
            PZAnimatedGifWriter(Temp().File("f%d.gif").c_str(), kFrames, true, 0, false, 0, 10, out.c_str(), nullptr);
        const auto stop = Clock::now();
        FILE* o = std::fopen(copy.c_str(), "wb");
        bool copied = o != nullptr;
        for (int i = 0; copied && i < kFrames; ++i)
        {
            FILE* f = std::fopen(Temp().File("f" + std::to_string(i) + ".gif").c_str(), "rb");
            copied = f && std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size() &&
                     std::fwrite(buffer.data(), 1, buffer.size(), o) == buffer.size();
            if (f)
                std::fclose(f);
        }
        copied = o && std::fclose(o) == 0 && copied;
        const auto stopBase = Clock::now();
        if (result != 0 || !copied)
            return state.SkipWithError("merge failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += Seconds(stop, stopBase);
    }
    Report(state, t);
    state.counters["file_MB"] = double(std::filesystem::file_size(out)) / 1e6;
}

void BM_JpegWrite(benchmark::State& state, bool noisy)
{
    const std::string ppm = PictureFile(noisy);
    if (ppm.empty())
        return state.SkipWithError("no picture");
    const PZRGBImage& image = Picture(noisy);
    const std::string ours = Temp().File("ours.jpg"), theirs = Temp().File("theirs.jpg");
    Totals t = StartTotals();
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const bool saved = PZJpegWriteFile(&image, ours.c_str());
        const auto stop = Clock::now();
        const double baseline = TimedRun({"cjpeg", "-quality", "100", ppm}, "", theirs);
        if (!saved || baseline < 0)
            return state.SkipWithError(saved ? "cjpeg failed" : "write failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += baseline;
    }
    Report(state, t);
    state.counters["file_KB"] = double(std::filesystem::file_size(ours)) / 1024.0;
    state.counters["their_KB"] = double(std::filesystem::file_size(theirs)) / 1024.0;
}

void BM_JpegRead(benchmark::State& state, bool noisy)
{
    const std::string jpeg = Temp().File(noisy ? "noisy.jpg" : "fringe.jpg"), ppm = Temp().File("decoded.ppm");
    if (!PZJpegWriteFile(&Picture(noisy), jpeg.c_str()))
        return state.SkipWithError("no file");
    Totals t = StartTotals();
    for (auto _ : state)
    {
        PZRGBImage image;
        const auto start = Clock::now();
        const bool read = PZJpegReadFile(&image, jpeg.c_str());
        const auto stop = Clock::now();
        const double baseline = TimedRun({"djpeg", "-ppm", jpeg}, "", ppm);
        if (!read || baseline < 0)
            return state.SkipWithError(read ? "djpeg failed" : "read failed");
        state.SetIterationTime(Seconds(start, stop));
        t.library += Seconds(start, stop);
        t.baseline += baseline;
    }
    Report(state, t);
}

const bool kRegistered = [] {
    for (bool noisy : {false, true})
    {
        const std::string kind = noisy ? "/noisy" : "/fringe";
        benchmark::RegisterBenchmark(("BM_GifWrite" + kind).c_str(), BM_GifWrite, noisy)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_JpegWrite" + kind).c_str(), BM_JpegWrite, noisy)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
        benchmark::RegisterBenchmark(("BM_JpegRead" + kind).c_str(), BM_JpegRead, noisy)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    }
    benchmark::RegisterBenchmark("BM_AnimatedGifMerge50/fringe", BM_AnimatedGifMerge50)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    return true;
}();

} // namespace
