// The whole-file writer knows why a write failed, however its caller writes: a stream write that
// fails part way, a caller that goes on to commit, or one that gives up, all give the system's
// reason (as Error() and as the note for the refusal's message), not a bare input/output error.
#include "platform/fileio/WholeFileWriter.h"
#include "platform/fileio/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace hesko::fileio;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files may not grow past 4 KiB while it lives; a write beyond fails with EFBIG, not a signal.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        small.rlim_cur = 4096;
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    bool Set() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_set = false;
};

class WholeFileWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/whole-file-writer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        ForgetWriteFailure();
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }
    size_t Names() const { return size_t(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator())); }

    std::string m_folder;
};

TEST_F(WholeFileWriterTest, AWriteThatFailsPartWayGivesTheSystemsReason)
{
    const std::string big(100000, 'x');
    enum class Then { kCommit, kGiveUp };
    for (const Then then : {Then::kCommit, Then::kGiveUp})
    {
        SCOPED_TRACE(then == Then::kCommit ? "commit after the failed write" : "give up after it");
        std::ofstream(File("old.txt"), std::ios::binary) << "old";
        ForgetWriteFailure();
        {
            WholeFileWriter writer;
            FILE* stream = writer.Open(File("old.txt"));
            ASSERT_NE(stream, nullptr);
            FileSizeLimit limit;
            ASSERT_TRUE(limit.Set());
            EXPECT_LT(std::fwrite(big.data(), 1, big.size(), stream), big.size());
            if (then == Then::kCommit)
            {
                EXPECT_FALSE(writer.Commit());
                EXPECT_EQ(errno, EFBIG);
            }
            EXPECT_EQ(writer.Error(), EFBIG);
        }
        EXPECT_EQ(NotedWriteFailure(), "File too large");
        EXPECT_EQ(WriteFailureEnding("."), ": File too large");
        EXPECT_EQ(ReadAll(File("old.txt")), "old");
        EXPECT_EQ(Names(), 1u);
    }
    // A full device refuses the bytes at the commit's flush.
    WholeFileWriter device;
    FILE* stream = device.Open("/dev/full");
    ASSERT_NE(stream, nullptr);
    std::fputs("bytes", stream);
    EXPECT_FALSE(device.Commit());
    EXPECT_EQ(device.Error(), ENOSPC);
    EXPECT_EQ(NotedWriteFailure(), "No space left on device");
}

// A write given up for a reason of the caller's is no refusal: nothing is noted; and a refusal
// that opens nothing says its own reason, not an earlier one's.
TEST_F(WholeFileWriterTest, OnlyARefusedWriteIsNotedAndEachWithItsOwnReason)
{
    {
        WholeFileWriter writer;
        ASSERT_NE(writer.Open(File("given-up.txt")), nullptr);
        std::fputs("part", writer.Stream());
    }
    EXPECT_EQ(NotedWriteFailure(), "");
    EXPECT_EQ(WriteFailureEnding("."), ".");

    WholeFileWriter writer;
    EXPECT_EQ(writer.Open(File("no/such/folder/f.txt")), nullptr);
    EXPECT_EQ(NotedWriteFailure(), "No such file or directory");
    fs::create_directory(File("folder"));
    EXPECT_EQ(writer.Open(File("folder")), nullptr);
    EXPECT_EQ(NotedWriteFailure(), "is a folder");
}

// Every byte goes through the writer, and a writer that seeks back still fills in what it held.
TEST_F(WholeFileWriterTest, ASeekingWriterFillsInItsHeader)
{
    WholeFileWriter writer;
    FILE* stream = writer.Open(File("sized.bin"), WholeFileWriter::kUsualMode, WholeFileWriter::Access::kSeeks);
    ASSERT_NE(stream, nullptr);
    std::fputs("....body", stream);
    EXPECT_EQ(std::ftell(stream), 8);
    ASSERT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    std::fputs("HEAD", stream);
    ASSERT_EQ(std::fseek(stream, 0, SEEK_END), 0);
    std::fputs("!", stream);
    ASSERT_TRUE(writer.Commit(true));
    EXPECT_EQ(ReadAll(File("sized.bin")), "HEADbody!");
    EXPECT_EQ(writer.Error(), 0);
}

}  // namespace
