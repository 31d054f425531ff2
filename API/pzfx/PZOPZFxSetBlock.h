// The set block of a PZFx database (type 11, "Set"): one element set, its items grouped by the
// element block they belong to (references the reader of the database resolves), as element
// indices within the block or as element IDs. Only element sets exist in this format: any other
// item type or group block type gives 1251, in ReadMetaData too, so a database listing such a
// set fails to open. Opening reads the attributes alone (once); ReadBlock reads the groups.
// Files: per group g the items B-g (ints); a group without items has none. A group's count is
// checked against its file by the data-file rules.
// Cost: 4 bytes per item; AddItems finds its group by walking the groups.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxSetItemGroup
{
    int BlockID = -1;
    int BlockType = PZFX_BLOCK_NONE;
    PZIntArray items;
};

class PZFxSetBlock : public PZFxBlock
{
public:
    PZFxSetBlock(PZFxDatabase* database, int id);
    ~PZFxSetBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    // Drops the groups too, so a later read gives each group once.
    void FreeBlock() override;

    int GetSetID() const { return m_setID; }
    void SetSetID(int id) { m_setID = id; }
    PZString GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetItemType() const { return m_itemType; }
    // Only 4 (elements) is taken.
    bool SetItemType(int type);
    bool GetItemsSpecifiedAsIDs() const { return m_itemsAsIDs; }
    void SetItemsSpecifiedAsIDs(bool ids) { m_itemsAsIDs = ids; }
    int GetNumItemGroups() const { return int(m_groups.size()); }
    PZFxSetItemGroup* GetItemGroup(int index) const;
    void SetTotalNumItems(int count) { m_totalNumItems = count; }
    // The stored total when >= 0; INT_MAX (unknown) for a block neither loaded nor filled; else
    // the sum of the groups' counts.
    int GetTotalNumItems() const;
    // Appends to the group of that element block (made when missing).
    bool AddItems(const int* items, int count, int elementBlockID);
    bool AddItem(int item, int elementBlockID) { return AddItems(&item, 1, elementBlockID); }
    // Takes the group.
    bool AddItemGroup(PZFxSetItemGroup* group);

protected:
    bool LoadMetaData() override;

private:
    bool DoReadMetaData(const PZXmlElement* root);

    int m_setID = -1;
    PZString m_name;
    int m_itemType = 4;
    bool m_itemsAsIDs = false;
    int m_totalNumItems = -1;
    std::vector<std::unique_ptr<PZFxSetItemGroup>> m_groups;
};
