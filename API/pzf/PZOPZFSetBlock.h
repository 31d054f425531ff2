// One named element set (*SET): a set ID, its geometry, and per element block a list of items,
// each an element ID or a 1-based element position (0-based once read).
//
// Item positions are kept as read and are not checked here: the data interface must check them
// against the element block before it uses them.
// ASCII: directives, then "%BLOCK #id" lines each followed by one item per line. Binary: a
// 112-byte header, then per item block {header size, block ID, count, rest of header, items}.
// Cost: 4 bytes per item; reading is linear in the items.
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <climits>

struct PZFSetItemBlock
{
    int32_t blockID = -1;
    PZIntArray items;
    int32_t scannedCount = 0;
};

class PZFSetBlock : public PZFBlock
{
public:
    PZFSetBlock(PZFParser* parser, int id);
    ~PZFSetBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return GetTotalNumItems(); }
    void FreeBlock() override;

    int GetSetID() const { return m_setID; }
    void SetSetID(int id) { m_setID = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetItemType() const { return m_itemType; }
    bool SetItemType(int type);
    uint8_t GetMapItemIDs() const { return m_mapItemIDs; }
    void SetMapItemIDs(uint8_t map) { m_mapItemIDs = map; }
    int GetGeometryID() const { return m_geometryID; }
    void SetGeometryID(int id) { m_geometryID = id; }

    int GetNumItemBlocks() const { return m_blocks.GetCount(); }
    PZFSetItemBlock* GetItemBlock(int position) { return m_blocks[position]; }
    // The given total when above 0; INT_MAX while parsed but not read; else the sum of the items.
    int GetTotalNumItems() const;
    bool AddItems(const int* items, int count, int elementBlockID);
    bool AddItem(int item, int elementBlockID) { return AddItems(&item, 1, elementBlockID); }

private:
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    bool ReadItemBlockHeader(int* blockID, int* count);
    bool WriteASCII();
    bool WriteBinary();
    PZFSetItemBlock* NewItemBlock(int blockID);

    int32_t m_setID = -1;
    PZString m_name;
    int32_t m_itemType = 4;
    uint8_t m_mapItemIDs = 0;
    int32_t m_geometryID = -1;
    int32_t m_total = 0;
    PZAEX<PZFSetItemBlock*, PZANRC<PZFSetItemBlock*>> m_blocks;
};
