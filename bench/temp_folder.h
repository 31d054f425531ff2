// A scratch folder for benchmarks that write files: made under $TMPDIR (or /tmp) on first use and
// removed with everything in it when the program ends.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

struct BenchFolder
{
    std::string path;
    explicit BenchFolder(const char* prefix)
    {
        const char* base = std::getenv("TMPDIR");
        path = std::string(base && *base ? base : "/tmp") + "/" + prefix + "_XXXXXX";
        if (!mkdtemp(path.data()))
            path.clear();
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
};

using BenchClock = std::chrono::steady_clock;

inline double Seconds(BenchClock::time_point a, BenchClock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}
