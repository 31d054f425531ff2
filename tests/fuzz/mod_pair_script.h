// The input of the fuzz targets of user-data file pairs: a small script that builds the two
// files, so that blocks of 100000 bytes fit in an input of a few kB: a byte 0..0xFD copies that
// many + 1 following bytes, 0xFF b0 b1 b2 adds that many filler bytes (each file stops growing at
// 256 kB), 0xFE moves on from the data file to the index file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Room for two user-case blocks and their values; more only slows every run down.
inline constexpr size_t kMaxFileBytes = 256 * 1024;

inline void DecodeModPairScript(const uint8_t* data, size_t size, std::string& mod, std::string& index)
{
    static const std::string filler = [] {
        std::string pattern;
        for (size_t k = 0; k < kMaxFileBytes / 4; ++k)
            pattern.append("\x3A\x6F\x29\x00", 4);
        return pattern;
    }();
    std::string* out = &mod;
    size_t i = 0;
    while (i < size)
    {
        const uint8_t op = data[i++];
        if (op == 0xFE)
            out = &index;
        else if (op == 0xFF)
        {
            size_t n = 0;
            for (int k = 0; k < 3 && i < size; ++k)
                n |= size_t(data[i++]) << (8 * k);
            n = std::min(n, kMaxFileBytes - std::min(kMaxFileBytes, out->size()));
            out->append(filler, 0, n);
        }
        else
        {
            const size_t n = std::min(size_t(op) + 1, size - i);
            out->append(reinterpret_cast<const char*>(data + i), n);
            i += n;
        }
    }
}


// The script that builds the two files as they are (seed inputs are written with it): runs of the
// filler pattern become filler commands, everything else is copied.
inline std::string EncodeModPairScript(const std::string& mod, const std::string& index)
{
    static const char kPattern[4] = {0x3A, 0x6F, 0x29, 0x00};
    auto fillerRun = [](const std::string& file, size_t at) {
        size_t n = 0;
        while (at + n < file.size() && n < 0xFFFFFF && file[at + n] == kPattern[n % 4])
            ++n;
        return n;
    };
    std::string script;
    for (const std::string* file : {&mod, &index})
    {
        if (file == &index)
            script.push_back(char(0xFE));
        size_t at = 0;
        while (at < file->size())
        {
            const size_t run = fillerRun(*file, at);
            if (run >= 16)
            {
                script.push_back(char(0xFF));
                for (int k = 0; k < 3; ++k)
                    script.push_back(char((run >> (8 * k)) & 0xFF));
                at += run;
                continue;
            }
            // Copy up to the next filler run (at most 254 bytes a command).
            size_t n = 1;
            while (n < 254 && at + n < file->size() && fillerRun(*file, at + n) < 16)
                ++n;
            script.push_back(char(n - 1));
            script.append(*file, at, n);
            at += n;
        }
    }
    return script;
}
