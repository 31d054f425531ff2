// Temporary stores: blocks of float values, one per result key, that a computation creates on
// first use, reads and writes through a window and releases one by one (the square-root-of-sum-
// of-squares combination accumulates its squared values in them).
//
// A block up to the memory limit (a setting, 256 MiB unless changed) lives on the heap; a larger
// one lives in an unlinked temporary file under $TMPDIR, reserved whole when it is created (a
// full disk fails CreateFloats, never a later write) and mapped, so that the window is still a
// plain pointer and the kernel may write the pages out under memory pressure.
// Cost: the block's bytes, in memory or in the file; a collection adds a few pointers a store.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CTempStore
{
public:
    explicit CTempStore(unsigned int key);
    virtual ~CTempStore();
    CTempStore(const CTempStore&) = delete;
    CTempStore& operator=(const CTempStore&) = delete;

    unsigned int GetKey() const { return m_key; }
    // False while the block lives in a mapped temporary file.
    bool IsInMemory() const { return m_inMemory; }
    std::int64_t GetBufferSize() const { return m_size; }
    std::int64_t GetWindowOffset() const { return m_offset; }

    // Replaces the block by count floats, each set to value; false (and no block) when the
    // memory or the temporary file cannot be had, or for a negative count.
    bool CreateFloats(float value, std::int64_t count);
    // Moves the window to the byte offset; false, with the window left where it was, without a
    // block, for a negative offset or count, or when offset + count passes the block's end.
    bool Load(std::int64_t offset, std::int64_t count);
    bool LoadAll() { return Load(0, m_size); }
    // Frees the block; size and window offset become 0.
    void Release();
    // Nothing is written back: the block is scratch data, and a mapped file is unlinked.
    bool Flush() { return true; }

    // The window: the block from the window offset on; null without a block.
    void* GetData() const { return m_buffer ? m_buffer + m_offset : nullptr; }
    float* GetFloats() const { return static_cast<float*>(GetData()); }

    // Blocks larger than this many bytes go to a temporary file.
    static void SetMemoryLimit(std::size_t bytes);
    static std::size_t GetMemoryLimit();

private:
    unsigned int m_key;
    bool m_inMemory = true;
    char* m_buffer = nullptr;
    std::int64_t m_offset = 0;
    std::int64_t m_size = 0;
};

// The stores of one computation by result key; owns them. Iteration runs over the 17 buckets
// ((key / 16) mod 17) in ascending order and through each bucket in the order of addition, so
// the order does not depend on addresses.
class CTempStoreCollection
{
public:
    CTempStoreCollection() = default;
    virtual ~CTempStoreCollection() = default;
    CTempStoreCollection(const CTempStoreCollection&) = delete;
    CTempStoreCollection& operator=(const CTempStoreCollection&) = delete;

    // Takes the store in every case; a null store or a key already held is refused (false, the
    // store deleted).
    bool Add(CTempStore* store);
    CTempStore* Find(unsigned int key) const;
    int GetCount() const { return m_count; }
    // The stores one by one (null after the last); the collection keeps the position.
    CTempStore* First();
    CTempStore* Next();
    // Flush on every store; false when one fails.
    bool FlushAll();

    // One accumulation step of a sum of squares: the store of the key (created with count
    // undefined values when missing), its window over floats first .. first + n - 1 set to 0
    // when its first value is undefined, and the squares of the values added. False when the
    // store cannot be made or the window lies outside it.
    bool AddSquares(unsigned int key, std::int64_t count, std::int64_t first, const float* values, int n);

private:
    static constexpr int kBuckets = 17;
    static int BucketOf(unsigned int key) { return int((key / 16) % kBuckets); }

    // The key beside the store: a look-up walks one bucket without touching the stores.
    struct Entry
    {
        unsigned int key;
        std::unique_ptr<CTempStore> store;
    };
    std::array<std::vector<Entry>, kBuckets> m_buckets;
    int m_count = 0;
    int m_bucket = 0;
    std::size_t m_index = 0;
};
