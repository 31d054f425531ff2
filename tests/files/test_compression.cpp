#include "API/files/PZOCompression.h"

#include "API/core/PZOArray.h"

#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Compress(const std::string& data)
{
    std::string out(data.size() + data.size() / 100 + 700, '\0');
    unsigned int length = static_cast<unsigned int>(out.size());
    bool tooSmall = true;
    EXPECT_TRUE(PZCompressBuffer(out.data(), length, data.data(),
                                 static_cast<unsigned int>(data.size()), &tooSmall));
    EXPECT_FALSE(tooSmall);
    out.resize(length);
    return out;
}

// Runs the bzip2 program on a file and returns what it wrote; the exit status goes to status.
std::string RunBzip2(const std::vector<std::string>& args, const std::string& outputFile,
                     int& status)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    status = -1;
    if (posix_spawnp(&pid, "bzip2", &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return ReadFileBytes(outputFile);
}

std::string Sample(size_t size)
{
    std::string data;
    data.reserve(size);
    uint32_t state = 12345;
    while (data.size() < size)
    {
        state = state * 1103515245u + 12345u;
        // Text-like data with runs, so it compresses but not trivially.
        data += static_cast<char>('a' + (state >> 24) % 7);
        if ((state & 0xff) < 8)
            data.append((state >> 8) & 63, ' ');
    }
    data.resize(size);
    return data;
}

TEST(Compression, RoundTripsOfSeveralSizes)
{
    for (size_t size : {size_t(0), size_t(1), size_t(1000), size_t(900001), size_t(2500000)})
    {
        const std::string data = Sample(size);
        const std::string packed = Compress(data);
        std::string unpacked(size + 1, '\0');
        unsigned int length = static_cast<unsigned int>(unpacked.size());
        ASSERT_TRUE(PZDecompressBuffer(unpacked.data(), length, packed.data(),
                                       static_cast<unsigned int>(packed.size())))
            << size;
        EXPECT_EQ(length, size);
        unpacked.resize(length);
        EXPECT_EQ(unpacked, data) << size;
    }
}

TEST(Compression, EmptyInputIsAFourteenByteStream)
{
    const std::string packed = Compress("");
    EXPECT_EQ(packed.size(), 14u);
    EXPECT_EQ(packed.substr(0, 4), "BZh9");
    unsigned int length = 0;
    EXPECT_TRUE(PZDecompressBuffer(nullptr, length, packed.data(), 14));
    EXPECT_EQ(length, 0u);
}

TEST(Compression, FailuresAreReportedAsFalse)
{
    const std::string data = Sample(5000);
    char one = 0;
    unsigned int length = 1;
    bool tooSmall = false;
    EXPECT_FALSE(PZCompressBuffer(&one, length, data.data(), 5000, &tooSmall));
    EXPECT_TRUE(tooSmall);
    EXPECT_FALSE(PZCompressBuffer(nullptr, length, data.data(), 5000, &tooSmall));
    EXPECT_FALSE(tooSmall);

    const std::string packed = Compress(data);
    std::string out(6000, '\0');
    for (size_t cut : {packed.size() - 1, packed.size() / 2, size_t(4), size_t(0)})
    {
        length = static_cast<unsigned int>(out.size());
        EXPECT_FALSE(PZDecompressBuffer(out.data(), length, packed.data(),
                                        static_cast<unsigned int>(cut)))
            << "truncated to " << cut;
    }
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    length = static_cast<unsigned int>(out.size());
    EXPECT_FALSE(PZDecompressBuffer(out.data(), length, damaged.data(),
                                    static_cast<unsigned int>(damaged.size())));
    length = 4999;   // one byte too small
    EXPECT_FALSE(PZDecompressBuffer(out.data(), length, packed.data(),
                                    static_cast<unsigned int>(packed.size())));
}

TEST(Compression, StreamsAgreeWithTheBzip2Program)
{
    TempFolder dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string data = Sample(1500000);   // two bzip2 blocks

    WriteFileBytes(dir.File("ours.bz2"), Compress(data));
    int status = -1;
    const std::string unpacked =
        RunBzip2({"bzip2", "-dc", dir.File("ours.bz2")}, dir.File("ours.out"), status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(unpacked, data);

    WriteFileBytes(dir.File("theirs.txt"), data);
    const std::string packed =
        RunBzip2({"bzip2", "-c", "-9", dir.File("theirs.txt")}, dir.File("theirs.bz2"), status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string out(data.size(), '\0');
    unsigned int length = static_cast<unsigned int>(out.size());
    ASSERT_TRUE(PZDecompressBuffer(out.data(), length, packed.data(),
                                   static_cast<unsigned int>(packed.size())));
    EXPECT_EQ(out, data);
}

} // namespace

namespace {

PZUbyteArray Bytes(const std::string& data)
{
    PZUbyteArray array;
    if (!data.empty())
    {
        array.Alloc(static_cast<int>(data.size()), -1, true);
        std::memcpy(array.GetData(), data.data(), data.size());
    }
    return array;
}

std::string Text(const PZUbyteArray& array)
{
    return std::string(reinterpret_cast<const char*>(array.GetData()),
                       static_cast<size_t>(array.GetCount()));
}

TEST(ByteArrayCompression, RoundTripAndOutputSizing)
{
    PZUbyteArray packed, unpacked;
    ASSERT_TRUE(PZCompressByteArray(Bytes("0123456789"), packed));
    EXPECT_EQ(packed.GetCapacity(), 611) << "bzip2's bound: 1% more and 600 bytes";
    ASSERT_TRUE(PZDecompressByteArray(packed, unpacked, 10));
    EXPECT_EQ(Text(unpacked), "0123456789");

    // Larger than the first piece the output starts with, so the output grows on the way.
    const std::string data = Sample(9000000);
    ASSERT_TRUE(PZCompressByteArray(Bytes(data), packed));
    EXPECT_EQ(packed.GetCapacity(), 9090601);
    ASSERT_TRUE(PZDecompressByteArray(packed, unpacked, 9000000));
    EXPECT_EQ(unpacked.GetCount(), 9000000);
    EXPECT_TRUE(Text(unpacked) == data);

    ASSERT_TRUE(PZDecompressByteArrayInPlace(packed, 9000000));
    EXPECT_TRUE(Text(packed) == data);

    PZUbyteArray empty;
    ASSERT_TRUE(PZCompressByteArray(empty, packed));
    EXPECT_EQ(packed.GetCount(), 14);
    EXPECT_TRUE(PZDecompressByteArray(packed, unpacked, 0));
    EXPECT_EQ(unpacked.GetCount(), 0);
}

TEST(ByteArrayCompression, ShortIncompressibleInputsFit)
{
    // Short random data comes out longer than four times its length (16 bytes need 65).
    uint32_t state = 12345;
    for (int length = 1; length <= 40; length++)
        for (int round = 0; round < 20; round++)
        {
            std::string data;
            for (int i = 0; i < length; i++)
            {
                state = state * 1664525u + 1013904223u;
                data += static_cast<char>(state >> 24);
            }
            PZUbyteArray packed, unpacked;
            ASSERT_TRUE(PZCompressByteArray(Bytes(data), packed)) << length;
            ASSERT_TRUE(PZDecompressByteArray(packed, unpacked, length));
            EXPECT_EQ(Text(unpacked), data);
        }
}

TEST(ByteArrayCompression, ExpectedSizeZeroAndEmptyInputGiveEmptyOutput)
{
    PZUbyteArray output = Bytes("old");
    EXPECT_TRUE(PZDecompressByteArray(PZUbyteArray(), output, 0));
    EXPECT_EQ(output.GetCount(), 0);
    EXPECT_EQ(output.GetData(), nullptr);
}

TEST(ByteArrayCompression, SizeMismatchDamageAndLiesAreErrors)
{
    PZUbyteArray packed, out;
    const std::string data = Sample(100000);
    ASSERT_TRUE(PZCompressByteArray(Bytes(data), packed));
    const struct
    {
        int64_t expected;
        const char* why;
    } sizes[] = {
        {99999, "more data than expected"},
        {100001, "less data than expected"},
        {0, "data where none is expected"},
        {-1, "negative size"},
        {PZ_MAX_DECOMPRESSED_SIZE + 1, "beyond the limit"},
        {int64_t(1) << 40, "a size no array can hold"},
    };
    for (const auto& s : sizes)
    {
        out = Bytes("previous");
        EXPECT_FALSE(PZDecompressByteArray(packed, out, s.expected)) << s.why;
        EXPECT_EQ(out.GetCount(), 0) << s.why;
    }

    // A claimed size near the limit with a small stream: fails without taking the memory.
    EXPECT_FALSE(PZDecompressByteArray(packed, out, PZ_MAX_DECOMPRESSED_SIZE));
    EXPECT_EQ(out.GetCapacity(), 0);

    PZUbyteArray truncated = Bytes(Text(packed).substr(0, static_cast<size_t>(packed.GetCount()) - 10));
    EXPECT_FALSE(PZDecompressByteArray(truncated, out, 100000));
    PZUbyteArray damaged = Bytes(Text(packed));
    damaged[damaged.GetCount() / 2] ^= 0x55;
    EXPECT_FALSE(PZDecompressByteArray(damaged, out, 100000));
    EXPECT_FALSE(PZDecompressByteArray(Bytes("not bzip2 at all"), out, 16));
    EXPECT_FALSE(PZDecompressByteArray(PZUbyteArray(), out, 16));
}

} // namespace
