// Reference-image comparison for drawing tests.
//
// ReadBackRGB reads the current context's colour buffer (bottom row first). MatchesReference
// compares it with a binary PPM stored under the fixtures folder (<folder>/<name>.ppm, the folder
// render unless the test names another, as the drawing tests name drawing): every
// channel within 8 counts as equal, and at most 0.5% of the pixels may differ by more. On a
// mismatch the actual picture and a difference picture are written into the build folder
// (reference_failures/). The fixtures folder is FixturesDir(). References are only rewritten
// when HESKO_UPDATE_REFERENCES=1 is set, and a new reference must be looked at before it is
// committed.
#pragma once

#include "tests/support/Fixtures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reference_image {

// An RGB picture, 3 bytes per pixel, bottom row first (OpenGL's order).
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

inline Picture ReadBackRGB(int width, int height)
{
    Picture picture;
    picture.width = width, picture.height = height;
    picture.rgb.resize(size_t(width) * height * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

// Binary PPM (P6, maxval 255), top row first in the file.
inline bool WritePPM(const std::string& path, const Picture& picture)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    const size_t row = size_t(picture.width) * 3;
    for (int y = picture.height - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(picture.rgb.data() + row * size_t(y)), std::streamsize(row));
    return bool(out);
}

inline bool ReadPPM(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maxValue) || magic != "P6" || maxValue != 255 ||
        picture.width < 1 || picture.height < 1 || picture.width > 4096 || picture.height > 4096)
        return false;
    in.get();   // the single white-space byte after the header
    const size_t row = size_t(picture.width) * 3;
    picture.rgb.resize(row * size_t(picture.height));
    for (int y = picture.height - 1; y >= 0; --y)
        if (!in.read(reinterpret_cast<char*>(picture.rgb.data() + row * size_t(y)), std::streamsize(row)))
            return false;
    return true;
}

// Equal under the tolerance: each channel within 8, at most 0.5% of the pixels outside that.
// difference (optional) gets a picture with the differing pixels white.
inline ::testing::AssertionResult Compare(const Picture& expected, const Picture& actual, Picture* difference = nullptr)
{
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    if (difference)
        *difference = Picture{actual.width, actual.height, std::vector<uint8_t>(actual.rgb.size(), 0)};
    size_t outside = 0;
    const size_t pixels = size_t(actual.width) * actual.height;
    for (size_t p = 0; p < pixels; ++p)
    {
        bool differs = false;
        for (int c = 0; c < 3; ++c)
            differs |= std::abs(int(expected.rgb[3 * p + c]) - int(actual.rgb[3 * p + c])) > 8;
        if (differs)
        {
            ++outside;
            if (difference)
                for (int c = 0; c < 3; ++c)
                    difference->rgb[3 * p + c] = 255;
        }
    }
    if (outside * 200 > pixels)
        return ::testing::AssertionFailure() << outside << " of " << pixels << " pixels differ by more than 8";
    return ::testing::AssertionSuccess();
}

inline std::string ReferencePath(const std::string& name, const std::string& folder = "render")
{
    return FixturesDir() + "/" + folder + "/" + name + ".ppm";
}

// Compares a picture with the named reference (rewritten instead under HESKO_UPDATE_REFERENCES=1).
inline ::testing::AssertionResult MatchesReference(const std::string& name, const Picture& actual,
                                                   const std::string& folder = "render")
{
    const std::string path = ReferencePath(name, folder);
    const char* update = std::getenv("HESKO_UPDATE_REFERENCES");
    if (update && std::string(update) == "1")
    {
        if (!WritePPM(path, actual))
            return ::testing::AssertionFailure() << "cannot write reference " << path;
        std::printf("reference %s rewritten: look at it before committing\n", path.c_str());
        return ::testing::AssertionSuccess();
    }
    Picture expected;
    if (!ReadPPM(path, expected))
        return ::testing::AssertionFailure() << "no readable reference " << path
                                             << " (HESKO_UPDATE_REFERENCES=1 writes it)";
    Picture difference;
    ::testing::AssertionResult result = Compare(expected, actual, &difference);
    if (!result)
    {
        const std::string base = "reference_failures/" + folder + "/" + name;
        WritePPM(base + ".actual.ppm", actual);
        WritePPM(base + ".diff.ppm", difference);
        result << "; actual and difference written to " << std::filesystem::absolute(base).string() << ".*.ppm";
    }
    return result;
}

// Reads back width x height of the current context and compares it with the named reference.
inline ::testing::AssertionResult MatchesReference(const std::string& name, int width, int height,
                                                   const std::string& folder = "render")
{
    return MatchesReference(name, ReadBackRGB(width, height), folder);
}

}  // namespace reference_image
