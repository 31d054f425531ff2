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

#include <algorithm>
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
    bool Load(std::int64_t offset, std::int64_t count)
    {
        // Both are checked before the sum, which cannot then overflow.
        if (!m_buffer || offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
            return false;
        m_offset = offset;
        return true;
    }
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
    // Inline for a store found among the recent ones (the step of every element after the
    // first); the rest, a new store among them, out of line.
    bool AddSquares(unsigned int key, std::int64_t count, std::int64_t first, const float* values, int n)
    {
        const Recent& recent = m_recent[key % kRecentSlots];
        if (!recent.store || recent.key != key)
            return AddSquaresFound(FindOrCreate(key, count), first, values, n);
        return AddSquaresFound(recent.store, first, values, n);
    }

private:
    // The store of the key, made with count undefined values when missing; null on failure.
    CTempStore* FindOrCreate(unsigned int key, std::int64_t count);
    static bool AddSquaresFound(CTempStore* store, std::int64_t first, const float* values, int n)
    {
        if (!store)
            return false;
        if (n <= 0)
            return true;
        const std::int64_t size = std::int64_t(sizeof(float));
        if (first < 0 || !store->Load(first * size, std::int64_t(n) * size))
            return false;
        float* window = store->GetFloats();
        if (window[0] > kUndefinedAbove)
            std::fill_n(window, n, 0.0f);
        for (int k = 0; k < n; ++k)
            window[k] += values[k] * values[k];
        return true;
    }
    // A value above this marks an accumulator that has not been started.
    static constexpr float kUndefinedAbove = 2.99e38f;

    static constexpr int kBuckets = 17;
    static int BucketOf(unsigned int key) { return int((key / 16) % kBuckets); }

    // The key beside the store: a look-up walks one bucket without touching the stores.
    struct Entry
    {
        unsigned int key;
        std::unique_ptr<CTempStore> store;
    };
    std::array<std::vector<Entry>, kBuckets> m_buckets;
    // The store last found for each key's low six bits: an accumulation asks for the same few
    // keys element after element, and keys that differ only in their component share a bucket.
    struct Recent
    {
        unsigned int key = 0;
        CTempStore* store = nullptr;
    };
    static constexpr unsigned kRecentSlots = 64;
    mutable std::array<Recent, kRecentSlots> m_recent{};
    int m_count = 0;
    int m_bucket = 0;
    std::size_t m_index = 0;
};
