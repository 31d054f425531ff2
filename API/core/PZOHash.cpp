#include "API/core/PZOHash.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOSort.h"
#include "API/core/PZOTrace.h"

#include <cstring>

PZHash::~PZHash()
{
    Clear();
}

void PZHash::Clear()
{
    for (int i = 0; i < m_blocks.GetCount(); ++i)
        PZFree(m_blocks[i]);
    m_blocks.SetSize(0);
    PZFree(m_buckets);
    m_buckets = nullptr;
    m_nodeCount = m_bucketCount = m_expectedCount = 0;
    m_block = m_slot = 0;
    m_allocatedNodes = 0;
}

// Blocks made by Init are full except the last; blocks appended later are full.
int PZHash::BlockSize(int block) const
{
    if (m_expectedCount > 0)
    {
        const int initBlocks = (m_expectedCount - 1) / m_blockSize + 1;
        if (block == initBlocks - 1)
            return (m_expectedCount - 1) % m_blockSize + 1;
    }
    return m_blockSize;
}

bool PZHash::Init(int expectedCount, int bucketCount)
{
    Clear();
    m_bucketCount = bucketCount;
    m_expectedCount = expectedCount;
    if (bucketCount <= 0)
    {
        Clear();
        return false;
    }
    // A table of one bucket per node of a large model is written all over: in large pages it
    // faults in a few times instead of once per 4 KB.
    const size_t tableBytes = size_t(bucketCount) * sizeof(Node*);
    m_buckets = static_cast<Node**>(PZMallocLarge(tableBytes));
    if (!m_buckets)
    {
        Clear();
        return PZAllocError("PZHash::Init()", __FILE_NAME__, __LINE__);
    }
    std::memset(static_cast<void*>(m_buckets), 0, tableBytes);
    if (expectedCount > 0)
    {
        const int blocks = (expectedCount - 1) / m_blockSize + 1;
        if (!m_blocks.SetSize(blocks))
        {
            Clear();
            return false;
        }
        for (int i = 0; i < blocks; ++i)
        {
            m_blocks[i] = static_cast<Node*>(PZCalloc(size_t(BlockSize(i)), sizeof(Node)));
            if (!m_blocks[i])
            {
                Clear();
                return PZAllocError("PZHash::Init()", __FILE_NAME__, __LINE__);
            }
            m_allocatedNodes += BlockSize(i);
        }
    }
    m_nodeCount = 0;
    return true;
}

bool PZHash::AppendBlock()
{
    Node* block = static_cast<Node*>(PZCalloc(size_t(m_blockSize), sizeof(Node)));
    if (!block)
        return false;
    if (m_blocks.Add(block) < 0)
    {
        PZFree(block);
        return false;
    }
    m_allocatedNodes += m_blockSize;
    return true;
}

int PZHash::Add(int bucket, int value)
{
    if (!m_buckets)
        return 0;
    if (m_nodeCount >= m_allocatedNodes && !AppendBlock())
    {
        Clear();
        return 0;
    }
    if (m_slot >= BlockSize(m_block))
    {
        ++m_block;
        m_slot = 0;
    }
    Node* node = &m_blocks[m_block][m_slot++];
    node->value = value;
    node->next = m_buckets[bucket];
    m_buckets[bucket] = node;
    return ++m_nodeCount;
}

bool PZHash::GetBucket(int bucket, PZIntArray* out) const
{
    if (!out)
        return false;
    out->SetCount(0);
    if (!m_buckets)
        return true;
    for (const Node* node = m_buckets[bucket]; node; node = node->next)
        if (!out->AddGrow(node->value))
            return false;
    return true;
}

int PZHash::Dump(PZIntArray* histogram, bool print) const
{
    PZIntArray lengths;
    int total = 0;
    int longest = 0;
    for (int b = 0; b < m_bucketCount && m_buckets; ++b)
    {
        int length = 0;
        for (const Node* node = m_buckets[b]; node; node = node->next)
            ++length;
        total += length;
        while (lengths.GetCount() <= length)
            lengths.AddGrow(0);
        ++lengths[length];
        if (length > longest)
            longest = length;
    }
    if (print)
    {
        PZTrace("Dumping bucket fill rate, total number of elements=%d", total);
        for (int length = 0; length < lengths.GetCount(); ++length)
            PZTrace("%7d buckets with %d elements", lengths[length], length);
    }
    if (histogram)
        *histogram = lengths;
    return total;
}

int PZGetDistinctValues(const int* values, int count, int bucketCount, int* out)
{
    if (count <= 0)
        return 0;   // no values: none distinct (a table of no buckets could not be set up)
    if (bucketCount <= 0 || bucketCount >= count)
        bucketCount = count;
    PZHash hash;
    if (!hash.Init(count, bucketCount))
        return -1;
    for (int i = 0; i < count; ++i)
    {
        int bucket = values[i] % bucketCount;
        if (bucket < 0)
            bucket += bucketCount;
        hash.Add(bucket, values[i]);
    }
    int distinct = 0;
    PZIntArray chain;
    for (int b = 0; b < bucketCount; ++b)
    {
        if (!hash.GetBucket(b, &chain))
            return -1;
        // A full sort rather than an insertion sort: one bucket may hold every value.
        PZSort(chain.GetData(), chain.GetCount());
        distinct += PZUniqueSorted(chain.GetData(), chain.GetCount(), out ? out + distinct : nullptr);
    }
    return distinct;
}
