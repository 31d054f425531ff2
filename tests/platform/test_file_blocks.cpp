#include "platform/fileio/FileBlocks.h"

#include "tests/support/ShortLeaseBreak.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <chrono>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hesko::fileio;

namespace
{

// A file of the given bytes, and a descriptor of it opened for reading only.
struct TestFile
{
    std::string name;
    int fd = -1;

    explicit TestFile(const std::vector<unsigned char>& bytes, const std::string& folder = "/tmp")
    {
        std::string pattern = folder + "/trovik_file_block_XXXXXX";
        const int writer = mkstemp(pattern.data());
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

// The heap's realloc and free as the library's allocator makes them (PZRealloc and PZFree): a
// file block first, any other block the heap's.
void* Grow(void* block, size_t size)
{
    void* moved = nullptr;
    return ReallocFileBlock(block, size, &moved) ? moved : std::realloc(block, size);
}

void Release(void* block)
{
    if (!FreeFileBlock(block))
        std::free(block);
}

std::vector<unsigned char> Pattern(size_t size, unsigned step)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * step + 3);
    return bytes;
}

// A file block is the file's bytes from any offset on: a write to it stays in this process
// (the file keeps its bytes), a block grown or shrunk keeps what it held, and a freed one is let
// go. Ranges past the file's end and files that are no regular files give none.
TEST(FileBlocks, MappedBlocksAreThisProcesssCopyOfTheFile)
{
    const std::vector<unsigned char> bytes = Pattern(3 * 4096 + 100, 7);
    TestFile file(bytes);
    const int fd = file.fd;
    ASSERT_GE(fd, 0);

    // From inside a page to the file's last byte.
    const size_t offset = 4096 + 12, length = bytes.size() - offset;
    auto* block = static_cast<unsigned char*>(MapFileBlock(fd, int64_t(offset), length));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, bytes.data() + offset, length), 0);
    block[0] ^= 0xff;
    block[length - 1] ^= 0xff;
    EXPECT_EQ(file.OnDisk(), bytes);

    auto* grown = static_cast<unsigned char*>(Grow(block, length + 5000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], bytes[offset] ^ 0xff);
    EXPECT_EQ(std::memcmp(grown + 1, bytes.data() + offset + 1, length - 2), 0);
    EXPECT_EQ(grown[length - 1], bytes.back() ^ 0xff);
    grown[length + 4999] = 1;  // the heap block's new end is its own
    Release(grown);

    auto* shrunk = static_cast<unsigned char*>(MapFileBlock(fd, 8, 4096));
    ASSERT_NE(shrunk, nullptr);
    shrunk = static_cast<unsigned char*>(Grow(shrunk, 16));
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(std::memcmp(shrunk, bytes.data() + 8, 16), 0);
    Release(shrunk);

    void* whole = MapFileBlock(fd, 0, bytes.size());
    ASSERT_NE(whole, nullptr);
    Release(whole);

    EXPECT_EQ(MapFileBlock(fd, 1, bytes.size()), nullptr);
    EXPECT_EQ(MapFileBlock(fd, int64_t(bytes.size()) + 4096, 1), nullptr);
    EXPECT_EQ(MapFileBlock(fd, 0, 0), nullptr);
    EXPECT_EQ(MapFileBlock(-1, 0, 16), nullptr);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(MapFileBlock(pipeEnds[0], 0, 16), nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    // Heap blocks are freed and grown as ever while file blocks are held.
    void* held = MapFileBlock(fd, 0, 64);
    ASSERT_NE(held, nullptr);
    auto* heap = static_cast<char*>(std::malloc(32));
    ASSERT_NE(heap, nullptr);
    std::memset(heap, 'a', 32);
    heap = static_cast<char*>(Grow(heap, 1 << 20));
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap[31], 'a');
    Release(heap);
    EXPECT_EQ(std::memcmp(held, bytes.data(), 64), 0);
    Release(held);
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
    EXPECT_EQ(MapFileBlock(writer, 0, bytes.size()), nullptr);
    EXPECT_EQ(MapFileBlock(file.fd, 0, bytes.size()), nullptr);
    close(writer);
    void* block = MapFileBlock(file.fd, 0, bytes.size());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, bytes.data(), bytes.size()), 0);
    Release(block);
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
        auto* first = static_cast<unsigned char*>(MapFileBlock(file.fd, int64_t(offset), length));
        auto* second = static_cast<unsigned char*>(MapFileBlock(file.fd, 8, 4096));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        first[1] ^= 0xff;  // a page of this process's own
        std::vector<unsigned char> expected(bytes.begin() + long(offset), bytes.end());
        expected[1] ^= 0xff;

        c.change(file.name, fresh);

        EXPECT_EQ(file.OnDisk(), c.rewritten ? fresh : std::vector<unsigned char>());
        EXPECT_EQ(std::memcmp(first, expected.data(), length), 0);
        EXPECT_EQ(std::memcmp(second, bytes.data() + 8, 4096), 0);
        // Copied whole under the lease: nothing of them is stale.
        EXPECT_FALSE(IsFileBlockStale(first));
        EXPECT_FALSE(IsFileBlockStale(second));
        // Still blocks of their own: written, grown and freed as before.
        first[length - 1] = 0;
        auto* grown = static_cast<unsigned char*>(Grow(second, 8192));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(std::memcmp(grown, bytes.data() + 8, 4096), 0);
        Release(grown);
        Release(first);

        // The file as it is now maps again under a fresh lease.
        if (c.rewritten)
        {
            void* again = MapFileBlock(file.fd, 0, fresh.size());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(std::memcmp(again, fresh.data(), fresh.size()), 0);
            Release(again);
        }
    }
}

// A child process that maps the whole file as a block and then waits on a pipe for the parent's
// go, reads the whole block and answers by its exit status: 0 when the block holds the expected
// bytes and is stale as expected, 12 for other bytes, 13 for another staleness; a bus error
// ends it by signal. `prepare` runs in the child after the mapping.
struct BlockChild
{
    pid_t pid = -1;
    int go = -1;     // the parent writes a byte here when the child may read
    int ready = -1;  // the child writes a byte here once it has mapped

    BlockChild(const TestFile& file, const std::vector<unsigned char>& expected, bool stale,
               const std::function<void()>& prepare)
    {
        int goPipe[2], readyPipe[2];
        EXPECT_EQ(pipe(goPipe), 0);
        EXPECT_EQ(pipe(readyPipe), 0);
        pid = fork();
        if (pid == 0)
        {
            auto* block = static_cast<const unsigned char*>(MapFileBlock(file.fd, 0, expected.size()));
            if (!block)
                _exit(10);
            prepare();
            char byte = 1;
            if (write(readyPipe[1], &byte, 1) != 1 || read(goPipe[0], &byte, 1) != 1)
                _exit(11);
            if (std::memcmp(block, expected.data(), expected.size()) != 0)
                _exit(12);
            _exit(IsFileBlockStale(block) == stale ? 0 : 13);
        }
        close(goPipe[0]);
        close(readyPipe[1]);
        go = goPipe[1];
        ready = readyPipe[0];
        char byte = 0;
        EXPECT_EQ(read(ready, &byte, 1), 1) << "the child did not map the block";
    }
    // The child's exit status, or 128 + the signal that ended it.
    int Finish()
    {
        char byte = 1;
        EXPECT_EQ(write(go, &byte, 1), 1);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        close(go);
        close(ready);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
};

// A process that holds blocks of a file and is stopped (a debugger, Ctrl+Z) past the lease break
// time while the file is emptied or rewritten shorter: the writer goes on without it, and when
// the process runs again its blocks hold what the file still holds and zeros after it, are
// stale, and no read of them ends it. The same where the break's notice does not come at all
// (its signal blocked): a read of a page past the new end is mended where it faults. On disk and
// on tmpfs.
TEST(FileBlocks, ALateBreakOrAFileCutUnderTheBlockEndsNothing)
{
    ShortLeaseBreak leaseBreak;
    if (leaseBreak.Seconds() > 60)
        GTEST_SKIP() << "the lease break time is " << leaseBreak.Seconds() << " s and cannot be shortened";
    const auto emptied = [](const std::string& name) { EXPECT_EQ(truncate(name.c_str(), 0), 0); };
    // O_TRUNC and a third of the bytes again, other ones.
    const std::vector<unsigned char> fresh = Pattern((2 << 20) / 3, 7);
    const auto rewritten = [&fresh](const std::string& name) {
        const int out = open(name.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(out, 0);
        EXPECT_EQ(write(out, fresh.data(), fresh.size()), ssize_t(fresh.size()));
        close(out);
    };
    struct Case
    {
        const char* what;
        const char* folder;
        bool stop;     // stopped (else: the break's signal blocked)
        bool rewrite;  // rewritten shorter (else: emptied)
    };
    const Case cases[] = {{"stopped, emptied, on disk", "/tmp", true, false},
                          {"stopped, rewritten shorter, on tmpfs", "/dev/shm", true, true},
                          {"notice blocked, emptied, on tmpfs", "/dev/shm", false, false},
                          {"notice blocked, rewritten shorter, on disk", "/tmp", false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> bytes = Pattern((2 << 20) + 300, 5);
        TestFile file(bytes, c.folder);
        ASSERT_GE(file.fd, 0);
        // What the file holds when the block is read again, zeros after it: never a fault.
        std::vector<unsigned char> expected(bytes.size(), 0);
        if (c.rewrite)
            std::copy(fresh.begin(), fresh.end(), expected.begin());
        const bool stop = c.stop;
        BlockChild child(file, expected, true, [stop] {
            if (stop)
                return;
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            // A bus error must still reach its handler.
            sigset_t fault;
            sigemptyset(&fault);
            sigaddset(&fault, SIGBUS);
            pthread_sigmask(SIG_UNBLOCK, &fault, nullptr);
        });
        if (c.stop)
        {
            ASSERT_EQ(kill(child.pid, SIGSTOP), 0);
        }
        // The writer waits the lease break time for the child, which cannot answer.
        const auto start = std::chrono::steady_clock::now();
        if (c.rewrite)
            rewritten(file.name);
        else
            emptied(file.name);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900))
            << "the writer did not wait for the lease: the child held none";
        if (c.stop)
        {
            ASSERT_EQ(kill(child.pid, SIGCONT), 0);
        }
        EXPECT_EQ(child.Finish(), 0);
    }
}
// A break whose private copy cannot get memory (the address space is at its limit): the lease
// is not let go with the block still on the file's pages, which the writer then cuts. The
// block's pages become zeros and it is stale; no read of it ends the program; the writer goes on
// at once.
TEST(FileBlocks, ABreakWithoutMemoryForTheCopyEndsNothing)
{
    for (const char* folder : {"/tmp", "/dev/shm"})
    {
        for (bool rewrite : {false, true})
        {
            SCOPED_TRACE(std::string(folder) + (rewrite ? ", rewritten" : ", emptied"));
            const std::vector<unsigned char> bytes = Pattern(8 << 20, 3);
            TestFile file(bytes, folder);
            ASSERT_GE(file.fd, 0);
            BlockChild child(file, std::vector<unsigned char>(bytes.size(), 0), true, [] {
                // Room for less than a piece of the copy beyond what is mapped now.
                long pages = 0;
                std::ifstream("/proc/self/statm") >> pages;
                const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (1 << 20);
                const struct rlimit space = {limit, limit};
                if (pages <= 0 || setrlimit(RLIMIT_AS, &space) != 0)
                    _exit(14);
            });
            const auto start = std::chrono::steady_clock::now();
            if (rewrite)
            {
                const int out = open(file.name.c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(out, 0);
                EXPECT_EQ(write(out, "new", 3), 3);
                close(out);
            }
            else
            {
                EXPECT_EQ(truncate(file.name.c_str(), 0), 0);
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800))
                << "the writer waited for the lease break time";
            EXPECT_EQ(child.Finish(), 0);
        }
    }
}

}  // namespace
