// Small pictures and file helpers for the image tests.
#pragma once

#include "API/image/PZOImage.h"

#include "tests/files/temp_folder.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A w x h picture whose every channel differs from its neighbours: R = 7x + 3y, G = 11y + x,
// B = x * y + 5 (each mod 256).
inline void FillPattern(PZRGBImage& image, int w, int h)
{
    image.Alloc(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, PZColorByte(PZubyte(7 * x + 3 * y), PZubyte(11 * y + x), PZubyte(x * y + 5)));
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

inline std::string LE32(uint32_t v) { return Bytes({int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24)}); }
inline std::string LE16(uint32_t v) { return Bytes({int(v & 255), int(v >> 8 & 255)}); }
inline std::string BE32(uint32_t v) { return Bytes({int(v >> 24), int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)}); }
inline std::string BE16(uint32_t v) { return Bytes({int(v >> 8 & 255), int(v & 255)}); }

inline uint32_t ReadLE32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint32_t ReadLE16(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8;
}

inline void Overwrite(std::string& s, size_t at, const std::string& with) { s.replace(at, with.size(), with); }

// A binary PPM (P6, maxval 255) as top-down rows; empty when it cannot be parsed.
inline bool ReadPPM(const std::string& bytes, int& w, int& h, std::string& pixels)
{
    size_t at = 0;
    std::vector<long> numbers;
    if (bytes.compare(0, 2, "P6") != 0)
        return false;
    at = 2;
    while (numbers.size() < 3 && at < bytes.size())
    {
        if (bytes[at] == '#')
            at = bytes.find('\n', at);
        else if (isdigit(static_cast<unsigned char>(bytes[at])))
        {
            size_t used = 0;
            numbers.push_back(std::stol(bytes.substr(at, 12), &used));
            at += used - 1;
        }
        ++at;
    }
    if (numbers.size() < 3 || numbers[2] != 255)
        return false;
    w = int(numbers[0]), h = int(numbers[1]);
    pixels = bytes.substr(at + 1);   // one white-space character ends the header
    return pixels.size() == size_t(w) * h * 3;
}

// Runs a shell command line made by the test (tool names and quoted temporary paths) with its
// standard output into file; true when it exits with 0.
inline bool RunTool(const std::string& command, const std::string& output)
{
    return std::system((command + " > '" + output + "' 2>/dev/null").c_str()) == 0;
}
