// The parser's block database: one list of blocks per block type, ordered by ascending block ID,
// IDs unique within a type; adding a block whose type and ID exist replaces the older block.
//
// Each list keeps its blocks in the order they came plus a map from ID to position; it is sorted
// by ID only when a caller addresses blocks by position (GetBlockByIndex, GetBlockAt,
// FindBlockIndex, GetInsertIndex). So adding n blocks in any order costs O(n) and the first
// positional access O(n log n), never O(n^2), and finding by type and ID is O(1).
// The database holds one reference to each block and releases it on removal and Clear.
#pragma once

#include "API/core/PZOObject.h"
#include "API/pzf/PZOPZFBlockTypes.h"

#include <unordered_map>
#include <vector>

class PZFBlock;

class PZFBlockDB : public PZObject
{
public:
    PZFBlockDB();
    ~PZFBlockDB() override;
    PZFBlockDB(const PZFBlockDB&) = delete;
    PZFBlockDB& operator=(const PZFBlockDB&) = delete;

    // False for null, a type outside the table or no memory; replaced tells whether a block of
    // the same type and ID was let go for it.
    bool AddBlock(PZFBlock* block, bool* replaced = nullptr);
    PZFBlock* FindBlock(int type, int id) const;
    int FindBlockIndex(int type, int id) const;
    PZFBlock* GetBlockByIndex(int type, int position) const;
    int GetNumBlocks(int type) const;
    int GetTotalNumBlocks() const;
    PZFBlock* GetBlockAt(int n) const;
    int GetNextFreeID(int type) const;
    // Where a block of that ID would go: -1 when the ID is present.
    int GetInsertIndex(int type, int id) const;
    void Clear();

private:
    struct List
    {
        std::vector<PZFBlock*> blocks;
        std::unordered_map<int, int> positions;   // ID -> position in blocks
        bool sorted = true;
        bool hasMax = false;
        int maxID = 0;
    };

    const List* GetList(int type) const;
    void Sort(const List& list) const;

    mutable List m_lists[PZF_NUM_BLOCK_TYPES];
    int m_total = 0;
};
