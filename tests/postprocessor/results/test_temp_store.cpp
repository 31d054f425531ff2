// Temporary stores: the window over a block, release and re-creation, blocks in memory and in
// mapped temporary files, the collection's order and ownership, and the sum-of-squares
// accumulation of an SRSS combination through them.
#include "postprocessor/results/CTempStore.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Restores the memory limit after a test changes it.
struct ScopedMemoryLimit
{
    explicit ScopedMemoryLimit(std::size_t bytes) : previous(CTempStore::GetMemoryLimit())
    {
        CTempStore::SetMemoryLimit(bytes);
    }
    ~ScopedMemoryLimit() { CTempStore::SetMemoryLimit(previous); }
    std::size_t previous;
};

// Sets an environment variable while it lives.
struct ScopedVariable
{
    ScopedVariable(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            had = true, previous = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable()
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    bool had = false;
    std::string previous;
};

int g_deleted = 0;
struct CountedStore : CTempStore
{
    using CTempStore::CTempStore;
    ~CountedStore() override { ++g_deleted; }
};
}  // namespace

TEST(TempStore, TheWindowMovesOnlyInsideTheBlock)
{
    CTempStore store(7);
    EXPECT_FALSE(store.LoadAll());   // no block yet
    ASSERT_TRUE(store.CreateFloats(FLT_MAX, 10));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_EQ(store.GetBufferSize(), 40);
    ASSERT_TRUE(store.Load(8, 32));
    EXPECT_EQ(store.GetFloats()[0], FLT_MAX);
    store.GetFloats()[0] = 1.5f;
    // Past the end, negative, or so large that a 32-bit sum would wrap: refused, window kept.
    const std::int64_t refused[][2] = {{12, 32}, {-4, 4}, {4, -4}, {40, 4}, {4, INT64_MAX}, {0x7ffffffc, 8}};
    for (const auto& r : refused)
    {
        EXPECT_FALSE(store.Load(r[0], r[1])) << r[0] << " " << r[1];
        EXPECT_EQ(store.GetWindowOffset(), 8);
    }
    EXPECT_TRUE(store.Load(40, 0));   // an empty window at the end
    ASSERT_TRUE(store.LoadAll());
    EXPECT_EQ(store.GetFloats()[2], 1.5f);
}

TEST(TempStore, AReleasedStoreLoadsAgainOnlyAfterCreateFloats)
{
    CTempStore store(1);
    ASSERT_TRUE(store.CreateFloats(0.0f, 4));
    store.Release();
    EXPECT_EQ(store.GetBufferSize(), 0);
    EXPECT_EQ(store.GetData(), nullptr);
    EXPECT_FALSE(store.LoadAll());
    EXPECT_FALSE(store.Load(0, 0));
    ASSERT_TRUE(store.CreateFloats(2.0f, 4));
    ASSERT_TRUE(store.Load(4, 12));
    EXPECT_EQ(store.GetFloats()[2], 2.0f);
    EXPECT_FALSE(store.CreateFloats(0.0f, -1));
    EXPECT_EQ(store.GetData(), nullptr);
}

TEST(TempStoreCollection, OrdersByBucketThenAdditionAndOwnsItsStores)
{
    g_deleted = 0;
    {
        CTempStoreCollection stores;
        // Buckets (key / 16) mod 17: 16 -> 1, 0 -> 0, 17 * 16 = 272 -> 0, 33 -> 2, 1 -> 0.
        for (unsigned key : {16u, 0u, 272u, 33u, 1u})
            EXPECT_TRUE(stores.Add(new CountedStore(key)));
        EXPECT_FALSE(stores.Add(new CountedStore(272)));   // already held: refused, deleted
        EXPECT_FALSE(stores.Add(nullptr));
        EXPECT_EQ(g_deleted, 1);
        std::vector<unsigned> order;
        for (CTempStore* s = stores.First(); s; s = stores.Next())
            order.push_back(s->GetKey());
        EXPECT_EQ(order, (std::vector<unsigned>{0, 272, 1, 16, 33}));
        EXPECT_EQ(stores.Find(33)->GetKey(), 33u);
        EXPECT_EQ(stores.Find(34), nullptr);
        EXPECT_TRUE(stores.FlushAll());
    }
    EXPECT_EQ(g_deleted, 6);
}

namespace
{
// The SRSS pattern: per element (node count varying 1..8) and component key, the squares of the
// values of every case added into the element's window; then each store's square roots.
std::vector<std::vector<float>> Srss(std::size_t memoryLimit, bool& inMemory)
{
    ScopedMemoryLimit limit(memoryLimit);
    const int numElements = 500, numKeys = 3, numCases = 4;
    std::vector<int> firsts;
    std::int64_t total = 0;
    for (int e = 0; e < numElements; ++e)
        firsts.push_back(int(total)), total += 1 + e % 8;
    CTempStoreCollection stores;
    std::vector<float> values(8);
    for (int c = 0; c < numCases; ++c)
        for (int e = 0; e < numElements; ++e)
            for (int k = 0; k < numKeys; ++k)
            {
                const int n = 1 + e % 8;
                for (int i = 0; i < n; ++i)
                    values[size_t(i)] = float((e * 7 + i * 3 + k * 11 + c * 5) % 19) - 9.0f;
                EXPECT_TRUE(stores.AddSquares(unsigned(100 + k), total, firsts[size_t(e)], values.data(), n));
            }
    EXPECT_TRUE(stores.FlushAll());
    std::vector<std::vector<float>> out;
    inMemory = true;
    for (CTempStore* store = stores.First(); store; store = stores.Next())
    {
        EXPECT_TRUE(store->LoadAll());
        inMemory = inMemory && store->IsInMemory();
        const float* v = store->GetFloats();
        out.emplace_back();
        for (std::int64_t i = 0; i < total; ++i)
            out.back().push_back(std::sqrt(v[i]));
        store->Release();
    }
    return out;
}
}  // namespace

TEST(TempStoreCollection, SrssSumsAreTheSameInMemoryAndInAMappedFile)
{
    bool inMemory = false, mappedInMemory = true;
    const std::vector<std::vector<float>> memory = Srss(std::size_t(256) << 20, inMemory);
    const std::vector<std::vector<float>> mapped = Srss(0, mappedInMemory);
    EXPECT_TRUE(inMemory);
    EXPECT_FALSE(mappedInMemory);
    ASSERT_EQ(memory.size(), 3u);
    EXPECT_EQ(memory, mapped);
    // One hand check: element 0 (one node), key 100, the four cases' values 0 - 9 .. 15 - 9.
    float sum = 0;
    for (int c = 0; c < 4; ++c)
        sum += float((c * 5) % 19 - 9) * float((c * 5) % 19 - 9);
    EXPECT_FLOAT_EQ(memory[0][0], std::sqrt(sum));
}

TEST(TempStore, AFullFileSystemFailsCreateFloatsCleanly)
{
    // A 1 MiB file system of our own; needs the right to mount one.
    char folder[] = "/tmp/tempstore_fullXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    if (mount("tmpfs", folder, "tmpfs", 0, "size=1m") != 0)
    {
        rmdir(folder);
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    {
        ScopedVariable tmpdir("TMPDIR", folder);
        ScopedMemoryLimit limit(0);
        CTempStore store(3);
        EXPECT_TRUE(store.CreateFloats(1.0f, 1000));   // 4 kB fits
        EXPECT_FALSE(store.IsInMemory());
        EXPECT_FALSE(store.CreateFloats(1.0f, 1 << 20));   // 4 MiB does not
        EXPECT_EQ(store.GetData(), nullptr);
        EXPECT_FALSE(store.LoadAll());
        EXPECT_TRUE(store.CreateFloats(2.0f, 1000));   // nothing was left behind
        ASSERT_TRUE(store.LoadAll());
        EXPECT_EQ(store.GetFloats()[999], 2.0f);
    }
    EXPECT_EQ(umount(folder), 0);
    rmdir(folder);
}
