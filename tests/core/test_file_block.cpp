#include "API/core/PZOFileBlock.h"
#include "API/core/PZOObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A file of the given bytes, and a descriptor of it opened for reading only.
struct TestFile
{
    std::string name;
    int fd = -1;

    explicit TestFile(const std::vector<unsigned char>& bytes)
    {
        char pattern[] = "/tmp/trovik_file_block_XXXXXX";
        const int writer = mkstemp(pattern);
        name = pattern;
        if (writer >= 0)
        {
            EXPECT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            close(writer);
        }
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~TestFile()
    {
        if (fd >= 0)
            close(fd);
        std::remove(name.c_str());
    }
    std::vector<unsigned char> OnDisk() const
    {
        std::vector<unsigned char> read(size_t(lseek(fd, 0, SEEK_END)));
        EXPECT_EQ(pread(fd, read.data(), read.size(), 0), ssize_t(read.size()));
        return read;
    }
};

std::vector<unsigned char> Pattern(size_t size, unsigned step)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * step + 3);
    return bytes;
}

// A file block is the file's bytes from any offset on: a write to it stays in this process
// (the file keeps its bytes), a block grown or shrunk by PZRealloc keeps what it held, and
// PZFree lets it go. Ranges past the file's end and files that are no regular files give none.
TEST(FileBlocks, MappedBlocksAreThisProcesssCopyOfTheFile)
{
    const std::vector<unsigned char> bytes = Pattern(3 * 4096 + 100, 7);
    TestFile file(bytes);
    const int fd = file.fd;
    ASSERT_GE(fd, 0);

    // From inside a page to the file's last byte.
    const size_t offset = 4096 + 12, length = bytes.size() - offset;
    auto* block = static_cast<unsigned char*>(PZMapFileBlock(fd, int64_t(offset), length));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, bytes.data() + offset, length), 0);
    block[0] ^= 0xff;
    block[length - 1] ^= 0xff;
    EXPECT_EQ(file.OnDisk(), bytes);

    auto* grown = static_cast<unsigned char*>(PZRealloc(block, length + 5000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], bytes[offset] ^ 0xff);
    EXPECT_EQ(std::memcmp(grown + 1, bytes.data() + offset + 1, length - 2), 0);
    EXPECT_EQ(grown[length - 1], bytes.back() ^ 0xff);
    grown[length + 4999] = 1;  // the heap block's new end is its own
    PZFree(grown);

    auto* shrunk = static_cast<unsigned char*>(PZMapFileBlock(fd, 8, 4096));
    ASSERT_NE(shrunk, nullptr);
    shrunk = static_cast<unsigned char*>(PZRealloc(shrunk, 16));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(std::memcmp(shrunk, bytes.data() + 8, 16), 0);
    PZFree(shrunk);

    void* whole = PZMapFileBlock(fd, 0, bytes.size());
    ASSERT_NE(whole, nullptr);
    PZFree(whole);

    EXPECT_EQ(PZMapFileBlock(fd, 1, bytes.size()), nullptr);
    EXPECT_EQ(PZMapFileBlock(fd, int64_t(bytes.size()) + 4096, 1), nullptr);
    EXPECT_EQ(PZMapFileBlock(fd, 0, 0), nullptr);
    EXPECT_EQ(PZMapFileBlock(-1, 0, 16), nullptr);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(PZMapFileBlock(pipeEnds[0], 0, 16), nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    // Heap blocks are freed and grown as ever while file blocks are held.
    void* held = PZMapFileBlock(fd, 0, 64);
    ASSERT_NE(held, nullptr);
    auto* heap = static_cast<char*>(PZMalloc(32));
    ASSERT_NE(heap, nullptr);
    std::memset(heap, 'a', 32);
    heap = static_cast<char*>(PZRealloc(heap, 1 << 20));
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap[31], 'a');
    PZFree(heap);
    EXPECT_EQ(std::memcmp(held, bytes.data(), 64), 0);
    PZFree(held);
}

// A file someone may write to is not mapped (its pages could change or go under the block):
// not through a descriptor open for writing, nor while another descriptor is.
TEST(FileBlocks, AFileOpenForWritingIsNotMapped)
{
    const std::vector<unsigned char> bytes = Pattern(2 * 4096, 5);
    TestFile file(bytes);
    ASSERT_GE(file.fd, 0);
    const int writer = open(file.name.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(PZMapFileBlock(writer, 0, bytes.size()), nullptr);
    EXPECT_EQ(PZMapFileBlock(file.fd, 0, bytes.size()), nullptr);
    close(writer);
    void* block = PZMapFileBlock(file.fd, 0, bytes.size());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, bytes.data(), bytes.size()), 0);
    PZFree(block);
}

// Another process (or thread) truncating or rewriting the file in place while blocks of it are
// held: the blocks keep the bytes they had (this process's own changes to them too), at the same
// address, and the other one's write goes through.
TEST(FileBlocks, BlocksKeepTheirBytesWhenTheFileIsRewrittenOrTruncated)
{
    const auto rewriteInChild = [](const std::string& name, const std::vector<unsigned char>& fresh) {
        const pid_t child = fork();
        if (child == 0)
        {
            const int out = open(name.c_str(), O_WRONLY | O_TRUNC);
            const bool written = out >= 0 && write(out, fresh.data(), fresh.size()) == ssize_t(fresh.size());
            _exit(written && close(out) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    const auto truncateInThread = [](const std::string& name, const std::vector<unsigned char>&) {
        bool truncated = false;
        std::thread other([&] { truncated = truncate(name.c_str(), 0) == 0; });
        other.join();
        EXPECT_TRUE(truncated);
    };
    struct Case
    {
        const char* what;
        std::function<void(const std::string&, const std::vector<unsigned char>&)> change;
        bool rewritten;  // the file holds the fresh bytes afterwards (else it is empty)
    };
    const Case cases[] = {{"rewritten by another process", rewriteInChild, true},
                          {"truncated by another thread", truncateInThread, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> bytes = Pattern((2 << 20) + 300, 7), fresh = Pattern(bytes.size(), 11);
        TestFile file(bytes);
        ASSERT_GE(file.fd, 0);
        const size_t offset = 4096 + 20, length = bytes.size() - offset;
        auto* first = static_cast<unsigned char*>(PZMapFileBlock(file.fd, int64_t(offset), length));
        auto* second = static_cast<unsigned char*>(PZMapFileBlock(file.fd, 8, 4096));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first[1] ^= 0xff;  // a page of this process's own
        std::vector<unsigned char> expected(bytes.begin() + long(offset), bytes.end());
        expected[1] ^= 0xff;

        c.change(file.name, fresh);

        EXPECT_EQ(file.OnDisk(), c.rewritten ? fresh : std::vector<unsigned char>());
        EXPECT_EQ(std::memcmp(first, expected.data(), length), 0);
        EXPECT_EQ(std::memcmp(second, bytes.data() + 8, 4096), 0);
        // Still blocks of their own: written, grown and freed as before.
        first[length - 1] = 0;
        auto* grown = static_cast<unsigned char*>(PZRealloc(second, 8192));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(std::memcmp(grown, bytes.data() + 8, 4096), 0);
        PZFree(grown);
        PZFree(first);

        // The file as it is now maps again under a fresh lease.
        if (c.rewritten)
        {
            void* again = PZMapFileBlock(file.fd, 0, fresh.size());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(std::memcmp(again, fresh.data(), fresh.size()), 0);
            PZFree(again);
        }
    }
}

}  // namespace
