#include "API/core/PZOObject.h"
#include "platform/fileio/FileBlocks.h"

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

// The library's allocator takes the mapped file blocks back: PZRealloc moves one into the heap
// with its bytes, PZFree lets one go, and heap blocks are freed and grown as ever while file
// blocks are held.
TEST(ObjectRoots, FileBlocksAreGrownAndFreedByTheAllocator)
{
    std::vector<unsigned char> bytes(2 * 4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 5 + 1);
    std::string name = "/tmp/trovik_allocator_XXXXXX";
    const int writer = mkstemp(name.data());
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(writer);
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    auto* block = static_cast<unsigned char*>(hesko::fileio::MapFileBlock(fd, 8, bytes.size() - 8));
    ASSERT_NE(block, nullptr);
    block[0] ^= 0xff;
    auto* grown = static_cast<unsigned char*>(PZRealloc(block, bytes.size() + 5000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], bytes[8] ^ 0xff);
    EXPECT_EQ(std::memcmp(grown + 1, bytes.data() + 9, bytes.size() - 9), 0);
    grown[bytes.size() + 4999] = 1;  // the heap block's new end is its own
    EXPECT_FALSE(hesko::fileio::FreeFileBlock(grown));
    PZFree(grown);

    void* held = hesko::fileio::MapFileBlock(fd, 0, 64);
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
    // Let go: the file is no longer leased, so a writer opens it at once.
    const int other = open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    EXPECT_GE(other, 0);
    if (other >= 0)
        close(other);
    close(fd);
    std::remove(name.c_str());
}

} // namespace
