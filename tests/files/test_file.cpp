#include "API/files/PZOFile.h"

#include "tests/support/QuietErrorsTest.h"
#include "tests/files/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class FileTest : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        QuietErrorsTest::SetUp();
        ASSERT_FALSE(m_dir.Path().empty());
    }

    TempFolder m_dir;
};

TEST(OpenMode, FlagsGiveModeAndRetry)
{
    const struct
    {
        int flags;
        const char* mode;
        bool retry;
    } cases[] = {
        {PZ_FILE_READ, "rb", false},
        {PZ_FILE_READ | PZ_FILE_TEXT, "rt", false},
        {PZ_FILE_WRITE, "wb", false},
        {PZ_FILE_WRITE | PZ_FILE_CREATE, "wb", false},
        {PZ_FILE_APPEND | PZ_FILE_TEXT, "at", false},
        {PZ_FILE_APPEND | PZ_FILE_READ, "a+b", false},
        {PZ_FILE_READ | PZ_FILE_WRITE, "r+b", false},
        {PZ_FILE_READ | PZ_FILE_WRITE | PZ_FILE_CREATE, "w+b", false},
        {PZ_FILE_READ | PZ_FILE_WRITE | PZ_FILE_CREATE | PZ_FILE_OPEN_OR_CREATE | PZ_FILE_TEXT,
         "r+t", true},
        {PZ_FILE_WRITE | PZ_FILE_OPEN_OR_CREATE, "r+b", true},
        {PZ_FILE_READ | PZ_FILE_TEXT | PZ_FILE_UNICODE, "rt,ccs=UNICODE", false},
        {0, "", false},
        {PZ_FILE_TEXT | PZ_FILE_CREATE, "", false},
    };
    for (const auto& c : cases)
    {
        bool retry = !c.retry;
        EXPECT_STREQ(~PZGetOpenMode(c.flags, &retry), c.mode) << c.flags;
        EXPECT_EQ(retry, c.retry) << c.flags;
    }
    EXPECT_TRUE(PZIsValidOpenFlags(PZ_FILE_APPEND | PZ_FILE_UNICODE));
    EXPECT_FALSE(PZIsValidOpenFlags(PZ_FILE_TEXT | PZ_FILE_CREATE));
    EXPECT_FALSE(PZIsValidOpenFlags(PZ_FILE_READ | 128));
}

TEST_F(FileTest, OpenFailuresGiveCodeAndExactMessage)
{
    const std::string existing = m_dir.File("there.bin");
    const std::string missing = m_dir.File("missing.bin");
    const std::string noFolder = m_dir.File("no/such/file.bin");
    WriteFileBytes(existing, "abc");
    const struct
    {
        std::string name;
        int flags;
        std::string suffix;
    } cases[] = {
        {existing, 0, ""},
        {missing, PZ_FILE_READ, " for reading"},
        {noFolder, PZ_FILE_WRITE, " for writing"},
        {missing, PZ_FILE_READ | PZ_FILE_WRITE, " for reading and writing"},
        {noFolder, PZ_FILE_APPEND, ""},
        {m_dir.Path(), PZ_FILE_READ, " for reading"},   // a folder is no file
    };
    for (const auto& c : cases)
    {
        PZFile file;
        EXPECT_FALSE(file.Open(c.name.c_str(), c.flags)) << c.name;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_OPEN);
        EXPECT_EQ(Message(file), "Error opening file " + c.name + c.suffix);
        EXPECT_TRUE(file.GetFileName().IsEmpty()) << "a failed open stores no name";
    }
}

TEST_F(FileTest, EmptyNameClosesTheOpenStream)
{
    const std::string name = m_dir.File("a.bin");
    WriteFileBytes(name, "abc");
    PZFile file;
    ASSERT_TRUE(file.Open(name.c_str(), PZ_FILE_READ));
    EXPECT_FALSE(file.Open("", PZ_FILE_READ));
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE);
    EXPECT_EQ(Message(file), "Empty file name specified");
    EXPECT_EQ(file.GetFileHandle(), nullptr);
    EXPECT_TRUE(file.GetFullPath().IsEmpty());
}

TEST_F(FileTest, OpenOrCreateKeepsExistingBytesAndCreatesMissingFile)
{
    for (int flags : {PZ_FILE_WRITE | PZ_FILE_OPEN_OR_CREATE,
                      PZ_FILE_READ | PZ_FILE_WRITE | PZ_FILE_CREATE | PZ_FILE_OPEN_OR_CREATE})
    {
        const std::string existing = m_dir.File("existing.bin");
        WriteFileBytes(existing, "abcdef");
        {
            PZFile file(existing.c_str(), flags);
            ASSERT_TRUE(file.Open());
            EXPECT_EQ(file.Write("XY", 1, 2), 2);
        }
        EXPECT_EQ(ReadFileBytes(existing), "XYcdef") << flags;

        const std::string missing = m_dir.File("created.bin");
        std::remove(missing.c_str());
        {
            PZFile file(missing.c_str(), flags);
            ASSERT_TRUE(file.Open());
            EXPECT_EQ(file.Write("new", 1, 3), 3);
        }
        EXPECT_EQ(ReadFileBytes(missing), "new") << flags;
    }
}

TEST_F(FileTest, WriteAloneAndCreateEmptyTheFile)
{
    for (int flags : {PZ_FILE_WRITE, PZ_FILE_READ | PZ_FILE_WRITE | PZ_FILE_CREATE})
    {
        const std::string name = m_dir.File("emptied.bin");
        WriteFileBytes(name, "abcdef");
        PZFile file(name.c_str(), flags);
        ASSERT_TRUE(file.Open());
        file.Close();
        EXPECT_EQ(ReadFileBytes(name), "") << flags;
    }
}

TEST_F(FileTest, OpenStoresNameAndAbsolutePathUntilClose)
{
    const std::string name = m_dir.File("p.bin");
    WriteFileBytes(name, "x");
    PZFile file;
    ASSERT_TRUE(file.Open(name.c_str(), PZ_FILE_READ));
    EXPECT_EQ(~file.GetFileName(), name);
    EXPECT_EQ(file.GetOpenFlags(), PZ_FILE_READ);
    char* real = realpath(name.c_str(), nullptr);
    EXPECT_STREQ(~file.GetFullPath(), real);
    free(real);
    file.Close();
    EXPECT_TRUE(file.GetFullPath().IsEmpty());
    EXPECT_EQ(~file.GetFileName(), name);
    EXPECT_TRUE(file.Open()) << "Open() reopens the stored name";
}

TEST_F(FileTest, CheckBinaryClassifiesTheFirstKilobyte)
{
    const struct
    {
        std::string bytes;
        bool binary;
    } cases[] = {
        {"", false},
        {"plain text\r\n\twith tab\n", false},
        {std::string("Latin-1 \xe9\xe8\xfe\x80\x7f\t"), false},
        {std::string("ends in \xff"), true},
        {std::string("nul \0 inside", 12), true},
        {std::string("form feed \x0c"), true},
        {std::string(1024, 'a') + std::string(1, '\x01'), false},   // beyond the tested bytes
    };
    const std::string name = m_dir.File("probe.dat");
    for (const auto& c : cases)
    {
        WriteFileBytes(name, c.bytes);
        PZFile file(name.c_str(), PZ_FILE_READ);
        EXPECT_EQ(file.CheckBinary(), c.binary) << c.bytes;
        EXPECT_FALSE(file.HasError());
        EXPECT_EQ(file.GetFileHandle(), nullptr) << "the object's own stream is not used";
        FILE* stream = fopen(name.c_str(), "rb");
        EXPECT_EQ(PZIsBinaryStream(stream), c.binary);
        fclose(stream);
    }
    PZFile missing(m_dir.File("none.dat").c_str(), PZ_FILE_READ);
    EXPECT_FALSE(missing.CheckBinary());
    EXPECT_EQ(missing.GetErrorCode(), PZ_ERROR_FILE_READ);
    EXPECT_EQ(Message(missing), "Error reading from file " + m_dir.File("none.dat"));
}

TEST(SwapBytes, ReversesEachItemOnlyForSizesTwoToThirtyTwo)
{
    unsigned char bytes[40];
    for (int i = 0; i < 40; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    unsigned char copy[40];
    std::memcpy(copy, bytes, 40);
    PZSwapBytes(bytes, 1, 40);
    PZSwapBytes(bytes, 33, 1);
    PZSwapBytes(bytes, 0, 4);
    PZSwapBytes(bytes, 4, 0);
    EXPECT_EQ(std::memcmp(bytes, copy, 40), 0);

    PZSwapBytes(bytes, 8, 2);
    const unsigned char two8[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
    EXPECT_EQ(std::memcmp(bytes, two8, 16), 0);
    EXPECT_EQ(bytes[16], 16) << "items past the count stay";

    for (int size : {2, 3, 4, 12, 32})
    {
        std::memcpy(bytes, copy, 40);
        PZSwapBytes(bytes, size, 1);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(bytes[i], size - 1 - i) << size;
        PZSwapBytes(bytes, size, 1);
        EXPECT_EQ(std::memcmp(bytes, copy, 40), 0);
    }
}

TEST_F(FileTest, SwappingBinaryFileReadsReversedAndWritesRawUnchanged)
{
    const std::string name = m_dir.File("swap.bin");
    // 100000 ints: more than one of the pieces a swapped read works in.
    std::vector<int32_t> values(100000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int32_t>(i * 2654435761u);
    {
        PZBinaryFile out(name.c_str(), PZ_FILE_WRITE, true);
        ASSERT_TRUE(out.Open());
        EXPECT_EQ(out.Write(values.data(), 4, static_cast<int>(values.size())),
                  static_cast<int>(values.size()));
        EXPECT_TRUE(out.WriteVal(int32_t(0x01020304)));
        EXPECT_TRUE(out.WriteVal(1.0f));
    }
    const std::string bytes = ReadFileBytes(name);
    ASSERT_EQ(bytes.size(), values.size() * 4 + 8);
    EXPECT_EQ(std::memcmp(bytes.data(), values.data(), values.size() * 4), 0)
        << "raw Write never swaps";
    EXPECT_EQ(bytes.substr(values.size() * 4, 4), std::string("\x01\x02\x03\x04", 4))
        << "WriteVal swaps";

    PZBinaryFile in(name.c_str(), PZ_FILE_READ, true);
    ASSERT_TRUE(in.Open());
    std::vector<int32_t> read(values.size() + 10);
    EXPECT_EQ(in.Read(read.data(), 4, static_cast<int>(values.size())),
              static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(read[i], static_cast<int32_t>(__builtin_bswap32(values[i]))) << i;
    int32_t i32 = 0;
    float f32 = 0;
    EXPECT_TRUE(in.ReadVal(i32));
    EXPECT_EQ(i32, 0x01020304);
    EXPECT_TRUE(in.ReadVal(f32));
    EXPECT_EQ(f32, 1.0f);
    EXPECT_FALSE(in.ReadVal(i32)) << "end of file";
    EXPECT_FALSE(in.HasError());
    EXPECT_TRUE(in.GetEof());

    in.Reset();
    EXPECT_FALSE(in.GetByteSwap());
}

TEST_F(FileTest, ShortReadAtEndIsNoError)
{
    const std::string name = m_dir.File("short.bin");
    WriteFileBytes(name, "0123456789");
    PZBinaryFile file(name.c_str(), PZ_FILE_READ, true);
    ASSERT_TRUE(file.Open());
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4, 4), 2) << "whole items only";
    EXPECT_EQ(std::string(buffer, 8), "32107654");
    EXPECT_FALSE(file.HasError());
}

TEST_F(FileTest, OperationsWithoutStreamRecordTheirCodes)
{
    PZBinaryFile file;
    char buffer[4];
    PZFilePosition position = 0;
    int32_t value = 0;
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
    EXPECT_EQ(file.Write(buffer, 1, 4), 0);
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.GetPosition(position));
    EXPECT_FALSE(file.SetPosition(0));
    EXPECT_FALSE(file.ReadVal(value));
    EXPECT_FALSE(file.WriteVal(value));
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_NOT_OPEN);
    EXPECT_TRUE(file.GetEof());
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_POSITION);
    EXPECT_FALSE(file.Rewind());
    EXPECT_FALSE(file.SeekToEnd());
    EXPECT_FALSE(file.Skip(1));
    file.Close();
    EXPECT_FALSE(file.HasError()) << "Close clears the error";
}

TEST_F(FileTest, WriteToReadOnlyStreamFailsAndCloseClearsIt)
{
    const std::string name = m_dir.File("ro.bin");
    WriteFileBytes(name, "abc");
    PZFile file(name.c_str(), PZ_FILE_READ);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Write("xyz", 1, 3), 0);
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_WRITE);
    file.Close();
    EXPECT_FALSE(file.HasError());
    EXPECT_EQ(ReadFileBytes(name), "abc");
}

TEST_F(FileTest, CloseReportsBytesThatNeverReachedTheFile)
{
    // The write only fills the stream's buffer; the full device refuses it when it is flushed.
    PZFile file("/dev/full", PZ_FILE_WRITE);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Write("xyz", 1, 3), 3);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_WRITE);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, ReplacingWriteTakesTheOldFilesPlaceOnlyWhenClosedWhole)
{
    const std::string name = m_dir.File("page.txt");
    WriteFileBytes(name, "old");
    chmod(name.c_str(), 0640);
    PZFile file;
    ASSERT_TRUE(file.OpenReplacing(name.c_str(), PZ_FILE_WRITE));
    EXPECT_EQ(file.Write("new", 1, 3), 3);
    EXPECT_EQ(ReadFileBytes(name), "old") << "untouched until closed";
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(name), "new");
    EXPECT_STREQ(~file.GetFileName(), name.c_str());
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A failed write leaves the old bytes and no temporary behind.
    ASSERT_TRUE(file.OpenReplacing(name.c_str(), PZ_FILE_WRITE));
    EXPECT_EQ(file.Write("x", 1, 1), 1);
    std::fputc('y', file.GetFileHandle());
    std::fgetc(file.GetFileHandle());   // reading a write-only stream sets its error indicator
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFileBytes(name), "new");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        entries += entry.path().filename().string().rfind("page.txt.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 0);
}

TEST_F(FileTest, SeekToEndWithPendingWritesLandsAtTheTrueEnd)
{
    const std::string name = m_dir.File("pending.bin");
    WriteFileBytes(name, "12345");
    PZFile file(name.c_str(), PZ_FILE_READ | PZ_FILE_WRITE);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.SeekToEnd());
    EXPECT_EQ(file.Write("abcdefgh", 1, 8), 8);   // still in the stream's buffer
    EXPECT_EQ(PZGetStreamLength(file.GetFileHandle()), 5) << "buffered bytes are not counted";
    ASSERT_TRUE(file.Rewind());
    ASSERT_TRUE(file.SeekToEnd());
    PZFilePosition position = 0;
    ASSERT_TRUE(file.GetPosition(position));
    EXPECT_EQ(position, 13);
    EXPECT_EQ(file.Write("!", 1, 1), 1);
    file.Close();
    EXPECT_EQ(ReadFileBytes(name), "12345abcdefgh!");
}

TEST_F(FileTest, PositionsSkipAndSizes)
{
    const std::string name = m_dir.File("pos.bin");
    WriteFileBytes(name, "0123456789");
    PZFile file(name.c_str(), PZ_FILE_READ);
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.SetPosition(3));
    EXPECT_TRUE(file.Skip(4));
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1, 1), 1);
    EXPECT_EQ(c, '7');
    EXPECT_TRUE(file.Skip(-8));
    PZFilePosition position = -1;
    EXPECT_TRUE(file.GetPosition(position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(file.SetPosition(-5));
    EXPECT_EQ(file.GetErrorCode(), PZ_ERROR_FILE_POSITION);
    EXPECT_EQ(file.GetFileSize(), 10);
    EXPECT_EQ(PZGetFileSize(name.c_str()), 10);
    EXPECT_EQ(PZGetFileSize(m_dir.File("none").c_str()), 0);

    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(PZGetFileTime(name.c_str()), static_cast<int64_t>(st.st_mtime));
    EXPECT_EQ(PZGetFileTime(m_dir.File("none").c_str()), 0);
}

TEST_F(FileTest, DetachHandsOverTheStream)
{
    const std::string name = m_dir.File("detach.bin");
    WriteFileBytes(name, "abc");
    PZFile file(name.c_str(), PZ_FILE_READ);
    ASSERT_TRUE(file.Open());
    FILE* stream = file.DetachHandle();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(file.GetFileHandle(), nullptr);
    EXPECT_TRUE(file.GetFileName().IsEmpty());
    EXPECT_EQ(file.GetOpenFlags(), 0);
    char buffer[3];
    EXPECT_EQ(fread(buffer, 1, 3, stream), 3u) << "the stream is still open";
    fclose(stream);
}

TEST_F(FileTest, ByteOrderProbe)
{
    const std::string name = m_dir.File("probe.bin");
    const int32_t magic = 0x50465A01;
    const struct
    {
        std::string bytes;
        bool swap;
    } cases[] = {
        {std::string("\x50\x46\x5A\x01rest", 8), true},   // written the other way round
        {std::string("\x01\x5A\x46\x50rest", 8), false},
        {std::string("\x50\x46\x5A", 3), false},           // fewer than 4 bytes
    };
    for (const auto& c : cases)
    {
        WriteFileBytes(name, c.bytes);
        FILE* stream = fopen(name.c_str(), "rb");
        fgetc(stream);
        EXPECT_EQ(PZNeedsByteSwap(stream, magic, magic), c.swap);
        EXPECT_EQ(ftell(stream), 0) << "the stream is rewound";
        fclose(stream);
    }
    EXPECT_FALSE(PZNeedsByteSwap(nullptr, 0, INT_MAX));
}

} // namespace
