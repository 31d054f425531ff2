// The words of the user-data pair's files (YarroModPair.h) as the pair's source files move them:
// little-endian 4-byte items whatever the machine, the filler pattern and the places of the head.
// Cost: one buffered C stream transfer per call (a word at a time on a big-endian machine).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace yarro_mod
{
inline constexpr unsigned char kFiller[4] = {0x3A, 0x6F, 0x29, 0x00};
inline constexpr int kIndexBlockOffset = 8;
inline constexpr int kIndexHeaderOffset = 16;   // the index block's base header
inline constexpr int kIndexEntriesOffset = 32;  // versions 1 and 2: entries inside the data file

// 4-byte items are stored little-endian; on a big-endian machine they are turned around.
inline void SwapWords(void* data, size_t words)
{
    if constexpr (std::endian::native == std::endian::little)
        return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < words; ++i, bytes += 4)
    {
        std::swap(bytes[0], bytes[3]);
        std::swap(bytes[1], bytes[2]);
    }
}

// n items of size bytes each (a multiple of 4) read or written as little-endian words.
inline int GetWords(FILE* file, void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    const size_t got = std::fread(data, size, size_t(n), file);
    SwapWords(data, got * size / 4);
    return int(got);
}

inline int PutWords(FILE* file, const void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    if constexpr (std::endian::native == std::endian::little)
        return int(std::fwrite(data, size, size_t(n), file));
    int done = 0;
    unsigned char word[4];
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size_t(n) * size / 4; ++i)
    {
        std::memcpy(word, bytes + 4 * i, 4);
        SwapWords(word, 1);
        if (std::fwrite(word, 4, 1, file) != 1)
            break;
        done = int((i + 1) * 4 / size);
    }
    return done;
}

// The length of the file behind an open stream; -1 when it cannot be had.
inline int64_t StreamLength(FILE* file)
{
    struct stat info;
    return (file && fstat(fileno(file), &info) == 0) ? int64_t(info.st_size) : -1;
}
}  // namespace yarro_mod
