// Integer hash: a bucket table of chained int values for one pass of an algorithm (edge and node
// connectivity, collecting distinct values), then thrown away.
//
// The caller computes each value's bucket; the table keeps the values of a bucket in a chain,
// most recent first, and hands a chain back as an int array. Chain nodes are not allocated one by
// one: they are taken in order from blocks of 10000 nodes, allocated in advance for the count
// announced to Init and one block at a time beyond it.
// Cost: Add is O(1) (a node and two pointer writes, no allocation while within the announced
// count); GetBucket is linear in the chain; memory is returned only as whole blocks. Values
// cannot be removed one by one. Not thread-safe.
#pragma once

#include "API/core/PZOTemplateArray.h"

#include <cstdint>

class PZIntArray;

class PZHash
{
public:
    PZHash() = default;
    ~PZHash();
    PZHash(const PZHash&) = delete;
    PZHash& operator=(const PZHash&) = delete;

    // Discards everything and prepares an empty table of bucketCount buckets, with nodes for
    // expectedCount values; false (reported when memory runs out) leaves the hash empty.
    bool Init(int expectedCount, int bucketCount);
    // Stores value at the head of the bucket's chain (bucket in 0..bucket count-1, not checked);
    // returns the node count. When a new block cannot be allocated the hash is cleared, nothing
    // is stored and 0 is returned: Init it again before further use.
    int Add(int bucket, int value);
    // Empties out and appends the bucket's values, most recently added first.
    bool GetBucket(int bucket, PZIntArray* out) const;
    // The first of the bucket's values, most recently added first, that match accepts; -1 when
    // none does. Nothing is copied: a merge tests each chain entry in place.
    template <class F> int FindInBucket(int bucket, F match) const
    {
        for (const Node* node = m_buckets ? m_buckets[bucket] : nullptr; node; node = node->next)
            if (match(node->value))
                return node->value;
        return -1;
    }
    // Chain-length statistics: histogram[L] = buckets holding L values; traced when print is set.
    // Returns the total number of values.
    int Dump(PZIntArray* histogram, bool print) const;
    // Frees the blocks, the block array's storage and the bucket table; all counts 0.
    void Clear();

    int GetNodeCount() const { return m_nodeCount; }
    int GetBucketCount() const { return m_bucketCount; }

private:
    struct Node
    {
        int value;
        Node* next;
    };

    bool AppendBlock();
    int BlockSize(int block) const;

    Node** m_buckets = nullptr;
    PZOArray<Node*> m_blocks;
    int m_blockSize = 10000;
    int m_nodeCount = 0;
    int m_bucketCount = 0;
    int m_expectedCount = 0;
    // Where the next node is taken: its block and slot, and the nodes allocated so far.
    int m_block = 0;
    int m_slot = 0;
    long long m_allocatedNodes = 0;
};

// The distinct values of a buffer through a PZHash of bucketCount buckets (<= 0 or >= count:
// count buckets), grouped by bucket (value mod buckets) and ascending within a bucket; written to
// out when given. Returns how many there are, or -1 when the table cannot be set up.
int PZGetDistinctValues(const int* values, int count, int bucketCount, int* out);

// key mod buckets, non-negative, for a table's many bucket look-ups. Keys that fit 32 bits take a
// multiply in place of the division (exact for every 32-bit key and divisor); others the plain way.
struct PZBucketDivisor
{
    uint32_t divisor;
    uint64_t reciprocal;

    explicit PZBucketDivisor(int buckets)
        : divisor(uint32_t(buckets)), reciprocal(UINT64_C(0xFFFFFFFFFFFFFFFF) / uint32_t(buckets) + 1) {}

    int operator()(long long key) const
    {
        if (key >= 0 && key <= INT64_C(0xFFFFFFFF))
        {
            const uint64_t low = reciprocal * uint64_t(key);
            return int((static_cast<unsigned __int128>(low) * divisor) >> 64);
        }
        const long long b = key % (long long)divisor;
        return int(b < 0 ? b + divisor : b);
    }
};
