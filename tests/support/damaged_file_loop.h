// The damaged-file loop of the file readers' tests: a valid file is cut at every length and given
// seeded random byte changes (1500 copies, one to three bytes each). Each copy goes through the
// caller's reading, which must end in success or a recorded error: no crash, no hang (processor
// time within 100 times the valid file's) and no single allocation beyond a small multiple of
// the valid file's uncompressed size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>

namespace damaged_files
{

// Room the bzip2 decompressor needs whatever the data (its block-size-9 tables, about 3.6 MB)
// plus the first piece of its output (at most 4 MiB); everything else must scale with the file.
constexpr size_t kDecompressorAllowance = size_t(5) << 20;
constexpr size_t kSizeFactor = 8;
constexpr int kFlippedCopies = 1500;

// The damaged-archive tests whose every copy costs much (each opening of an encrypted entry
// derives its key anew; a PZF copy read again through the data interface) try a sample of their
// cuts and flips; with HESKO_FULL_DAMAGE=1 in the environment they try every cut and as many
// flipped copies as this loop (by hand: it takes many minutes).
inline bool FullRun()
{
    const char* value = std::getenv("HESKO_FULL_DAMAGE");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The distance between two cut lengths: 1 in a full run, sampleStep otherwise.
inline size_t CutStep(size_t sampleStep) { return FullRun() ? 1 : sampleStep; }

// The number of flipped copies: this loop's in a full run, sample otherwise.
inline int FlipCount(int sample) { return FullRun() ? kFlippedCopies : sample; }

// Reads one copy: false when an operation failed without recording an error. largest receives
// the largest single allocation seen (0 when the program cannot tell). strict: the slower,
// checking form of reading where the reader has one.
using ReadCopy = std::function<bool(const std::string& bytes, bool strict, size_t* largest)>;

// Processor time of this thread: a reader caught in a loop burns it, while a busy machine that
// keeps the test waiting does not add to it.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The allocation bound of a file: kSizeFactor times its uncompressed size, and at least the
// decompressor's room when it decompresses.
inline size_t AllocationLimit(size_t uncompressedSize, bool decompresses)
{
    return std::max(kSizeFactor * uncompressedSize, decompresses ? kDecompressorAllowance : size_t(0));
}

inline void CheckCutsAndFlips(const char* kind, const std::string& valid, size_t uncompressedSize, bool decompresses,
                              bool allocationsKnown, const ReadCopy& read)
{
    size_t largest = 0;
    // The valid file reads without error; its time sets the bound of a damaged copy.
    double validTime = 1e9;
    for (int i = 0; i < 3; ++i)
    {
        const double start = ThreadSeconds();
        ASSERT_TRUE(read(valid, false, &largest)) << kind;
        validTime = std::min(validTime, ThreadSeconds() - start);
    }
    // A hang guard, not a speed goal: generous, with a floor against scheduling noise.
    const double timeLimit = 100.0 * std::max(validTime, 0.005);
    const size_t allocationLimit = AllocationLimit(uncompressedSize, decompresses);

    int failures = 0;
    auto run = [&](const std::string& bytes, bool strict, const std::string& what) {
        if (failures > 5)
            return;
        const double start = ThreadSeconds();
        size_t copyLargest = 0;
        const bool sound = read(bytes, strict, &copyLargest);
        const double seconds = ThreadSeconds() - start;
        if (!sound)
            ADD_FAILURE() << kind << ", " << what << ": an operation failed without an error";
        if (seconds > timeLimit)
            ADD_FAILURE() << kind << ", " << what << ": " << seconds << " s (limit " << timeLimit << " s)";
        const bool tooLarge = allocationsKnown && copyLargest > allocationLimit;
        if (tooLarge)
            ADD_FAILURE() << kind << ", " << what << ": allocation of " << copyLargest << " bytes";
        failures += !sound || seconds > timeLimit || tooLarge;
    };

    for (size_t length = 0; length < valid.size(); ++length)
        run(valid.substr(0, length), length % 2 == 1, "cut at " + std::to_string(length));

    std::mt19937 random(20);
    std::uniform_int_distribution<size_t> offset(0, valid.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int flip = 0; flip < kFlippedCopies; ++flip)
    {
        std::string bytes = valid;
        const int changes = 1 + flip % 3;
        std::string what = "flip " + std::to_string(flip) + " at";
        for (int c = 0; c < changes; ++c)
        {
            const size_t at = offset(random);
            bytes[at] = char(byte(random));
            what += " " + std::to_string(at);
        }
        run(bytes, flip % 2 == 1, what);
    }
}

} // namespace damaged_files
