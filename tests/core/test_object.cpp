#include "API/core/PZOObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Counted : PZRefCountClass
{
    static inline int destroyed = 0;
    Counted() { SetClassName("PZDataElementResult"); }
    ~Counted() override { ++destroyed; }
};

TEST(ObjectRoots, RefCountClassStartsEmptyWithTruncatedRootName)
{
    PZRefCountClass plain;
    EXPECT_STREQ(plain.GetClassName(), "*PZRefCountClas");
    EXPECT_EQ(plain.GetRefCount(), 0);
    EXPECT_FALSE(plain.GetFlag());
    EXPECT_EQ(plain.GetAliveMarker(), PZObject::kAlive);
}

TEST(ObjectRoots, NineteenCharacterNameKeepsFirstFifteen)
{
    Counted c;
    EXPECT_STREQ(c.GetClassName(), "PZDataElementRe");
}

TEST(ObjectRoots, ReleaseDeletesExactlyOnce)
{
    Counted::destroyed = 0;
    auto* c = new Counted;
    EXPECT_EQ(c->AddRef(), 0);
    EXPECT_EQ(c->AddRef(), 1);
    EXPECT_EQ(c->Release(), 1);
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(c->Release(), 0);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST(ObjectRoots, NullSafeCountOperations)
{
    EXPECT_EQ(PZRefCountClass::AddRef(nullptr), 0);
    EXPECT_EQ(PZRefCountClass::Release(nullptr), 0);
    EXPECT_EQ(PZRefCountClass::GetRefCount(nullptr), 0);
}

TEST(ObjectRoots, ZeroSizedAllocationsAreNull)
{
    EXPECT_EQ(PZMalloc(0), nullptr);
    EXPECT_EQ(PZCalloc(0, 8), nullptr);
    EXPECT_EQ(PZCalloc(8, 0), nullptr);
    void* p = PZCalloc(4, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p)[15], 0);
    PZFree(p);
}

// A file block is the file's bytes from any offset on: a write to it stays in this process
// (the file keeps its bytes), a block grown or shrunk by PZRealloc keeps what it held, and
// PZFree lets it go. Ranges past the file's end and files that are no regular files give none.
TEST(FileBlocks, MappedBlocksAreThisProcesssCopyOfTheFile)
{
    char name[] = "/tmp/trovik_file_block_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::vector<unsigned char> bytes(3 * 4096 + 100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));

    // From inside a page to the file's last byte.
    const size_t offset = 4096 + 12, length = bytes.size() - offset;
    auto* block = static_cast<unsigned char*>(PZMapFileBlock(fd, int64_t(offset), length));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, bytes.data() + offset, length), 0);
    block[0] ^= 0xff;
    block[length - 1] ^= 0xff;
    std::vector<unsigned char> onDisk(bytes.size());
    ASSERT_EQ(pread(fd, onDisk.data(), onDisk.size(), 0), ssize_t(onDisk.size()));
    EXPECT_EQ(onDisk, bytes);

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
    close(fd);
    std::remove(name);
}

} // namespace
