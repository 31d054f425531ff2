#include "API/pzf/PZOPZFBlockDB.h"

#include "API/pzf/PZOPZFBlock.h"

#include <algorithm>
#include <new>

PZFBlockDB::PZFBlockDB() { SetClassName("PZFBlockDB"); }

PZFBlockDB::~PZFBlockDB() { Clear(); }

const PZFBlockDB::List* PZFBlockDB::GetList(int type) const
{
    return type >= 0 && type < PZF_NUM_BLOCK_TYPES ? &m_lists[type] : nullptr;
}

void PZFBlockDB::Sort(const List& constList) const
{
    List& list = const_cast<List&>(constList);
    if (list.sorted)
        return;
    std::sort(list.blocks.begin(), list.blocks.end(),
              [](const PZFBlock* a, const PZFBlock* b) { return a->GetID() < b->GetID(); });
    for (size_t i = 0; i < list.blocks.size(); ++i)
        list.positions[list.blocks[i]->GetID()] = int(i);
    list.sorted = true;
}

bool PZFBlockDB::AddBlock(PZFBlock* block, bool* replaced)
{
    if (replaced)
        *replaced = false;
    if (!block)
        return false;
    List* list = const_cast<List*>(GetList(block->GetType()));
    if (!list)
        return false;
    const int id = block->GetID();
    const auto found = list->positions.find(id);
    if (found != list->positions.end())
    {
        // Same ID, same place in the order: the new block takes the old one's position.
        PZFBlock*& slot = list->blocks[size_t(found->second)];
        if (slot == block)
            return true;
        block->AddRef();
        slot->Release();
        slot = block;
        if (replaced)
            *replaced = true;
        return true;
    }
    try
    {
        list->blocks.push_back(block);
        try
        {
            list->positions.emplace(id, int(list->blocks.size() - 1));
        }
        catch (const std::bad_alloc&)
        {
            list->blocks.pop_back();
            throw;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    block->AddRef();
    if (list->hasMax && id < list->maxID)
        list->sorted = false;
    if (!list->hasMax || id > list->maxID)
        list->maxID = id;
    list->hasMax = true;
    ++m_total;
    return true;
}

PZFBlock* PZFBlockDB::FindBlock(int type, int id) const
{
    const List* list = GetList(type);
    if (!list)
        return nullptr;
    const auto found = list->positions.find(id);
    return found == list->positions.end() ? nullptr : list->blocks[size_t(found->second)];
}

int PZFBlockDB::FindBlockIndex(int type, int id) const
{
    const List* list = GetList(type);
    if (!list || id < 0 || list->blocks.empty())
        return -1;
    Sort(*list);
    const auto found = list->positions.find(id);
    return found == list->positions.end() ? -1 : found->second;
}

PZFBlock* PZFBlockDB::GetBlockByIndex(int type, int position) const
{
    const List* list = GetList(type);
    if (!list || position < 0 || size_t(position) >= list->blocks.size())
        return nullptr;
    Sort(*list);
    return list->blocks[size_t(position)];
}

int PZFBlockDB::GetNumBlocks(int type) const
{
    const List* list = GetList(type);
    return list ? int(list->blocks.size()) : 0;
}

int PZFBlockDB::GetTotalNumBlocks() const { return m_total; }

PZFBlock* PZFBlockDB::GetBlockAt(int n) const
{
    if (n < 0)
        return nullptr;
    for (int type = 0; type < PZF_NUM_BLOCK_TYPES; ++type)
    {
        const int count = GetNumBlocks(type);
        if (n < count)
            return GetBlockByIndex(type, n);
        n -= count;
    }
    return nullptr;
}

int PZFBlockDB::GetNextFreeID(int type) const
{
    const List* list = GetList(type);
    return list && list->hasMax ? list->maxID + 1 : 0;
}

int PZFBlockDB::GetInsertIndex(int type, int id) const
{
    const List* list = GetList(type);
    if (!list || list->blocks.empty())
        return 0;
    if (list->positions.count(id))
        return -1;
    Sort(*list);
    const auto at = std::lower_bound(list->blocks.begin(), list->blocks.end(), id,
                                     [](const PZFBlock* b, int value) { return b->GetID() < value; });
    return int(at - list->blocks.begin());
}

void PZFBlockDB::Clear()
{
    for (List& list : m_lists)
    {
        for (PZFBlock* block : list.blocks)
            block->Release();
        list.blocks = std::vector<PZFBlock*>();
        list.positions = std::unordered_map<int, int>();
        list.sorted = true;
        list.hasMax = false;
        list.maxID = 0;
    }
    m_total = 0;
}
