// Shared pieces of the fuzz targets: the input as text and as a file on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// Stops the run when a property of the code under test does not hold; libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                    \
    do                                                                                           \
    {                                                                                            \
        if (!(condition))                                                                        \
        {                                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

inline std::string AsText(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own for input files, removed at exit. A plain array, so that it
// is still there when the exit handler runs after the static objects are gone.
inline const char* FuzzFolder()
{
    static char folder[4096];
    if (!folder[0])
    {
        const char* base = std::getenv("TMPDIR");
        std::snprintf(folder, sizeof folder, "%s/hesko_fuzz_XXXXXX", base && *base ? base : "/tmp");
        if (!mkdtemp(folder))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}

// The bytes written to a file of that name in the folder; its path.
inline std::string WriteInputFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = std::string(FuzzFolder()) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}
