#include "API/pzfx/PZOPZFxSetBlock.h"

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"

#include <climits>
#include <new>

namespace {

constexpr int kElementItems = 4;

} // namespace

PZFxSetBlock::PZFxSetBlock(PZFxDatabase* database, int id) : PZFxBlock(database, id)
{
    SetClassName("PZFxSetBlock");
    m_type = PZFX_BLOCK_SET;
}

PZFxSetBlock::~PZFxSetBlock() = default;

bool PZFxSetBlock::SetItemType(int type)
{
    if (type != kElementItems)
        return false;
    m_itemType = type;
    return true;
}

PZFxSetItemGroup* PZFxSetBlock::GetItemGroup(int index) const
{
    return PZFxRecordAt(m_groups, index);
}

int PZFxSetBlock::GetTotalNumItems() const
{
    if (m_totalNumItems >= 0)
        return m_totalNumItems;
    if (!m_loaded && m_groups.empty())
        return INT_MAX;
    long long total = 0;
    for (const auto& group : m_groups)
        total += group->items.GetCount();
    return int(std::min<long long>(total, INT_MAX));
}

bool PZFxSetBlock::AddItemGroup(PZFxSetItemGroup* group)
{
    return AddOwnedRecord(PZ_LOCATION, m_groups, group, "No item group");
}

bool PZFxSetBlock::AddItems(const int* items, int count, int elementBlockID)
{
    if (count < 0 || (count > 0 && !items))
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Invalid items (%d)", count);
    PZFxSetItemGroup* group = nullptr;
    for (const auto& candidate : m_groups)
        if (candidate->BlockID == elementBlockID)
        {
            group = candidate.get();
            break;
        }
    if (!group)
    {
        auto made = std::unique_ptr<PZFxSetItemGroup>(new (std::nothrow) PZFxSetItemGroup);
        if (!made)
            return SetAllocationError(PZ_LOCATION);
        made->BlockID = elementBlockID;
        made->BlockType = PZFX_BLOCK_ELEMENTS;
        if (!AddItemGroup(made.get()))
            return false;
        group = made.release();
    }
    return count == 0 || group->items.SetValues(items, count, group->items.GetCount()) || SetAllocationError(PZ_LOCATION);
}

bool PZFxSetBlock::DoReadMetaData(const PZXmlElement* root)
{
    m_setID = root->GetAttributeInt("SetID", -1);
    m_name = root->GetAttributeString("Name", PZString(""));
    m_itemsAsIDs = root->GetAttributeBool("ItemsSpecifiedAsIDs", false);
    m_totalNumItems = root->GetAttributeInt("TotalNumItems", 0);
    PZString itemType = root->GetAttributeString("ItemType", PZString("Element"));
    itemType.TrimLeft();
    itemType.TrimRight();
    if (!(itemType.ToLower() == "element"))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Only element sets are supported");
    return true;
}

bool PZFxSetBlock::LoadMetaData()
{
    PZFxXmlDocument document(false);
    const PZXmlElement* root = GetRootElement(document);
    if (!root)
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_XML, "%s", "");
    return DoReadMetaData(root);
}

bool PZFxSetBlock::ReadBlock()
{
    if (m_loaded)
        return true;
    PZFxXmlDocument document(false);
    const PZXmlElement* root = StartRead(document);
    if (!root || !DoReadMetaData(root))
        return false;
    for (const PZXmlElement* element = root->FirstChildElement("Items"); element;
         element = element->NextSiblingElement("Items"))
    {
        auto group = std::unique_ptr<PZFxSetItemGroup>(new (std::nothrow) PZFxSetItemGroup);
        if (!group)
            return SetAllocationError(PZ_LOCATION);
        group->BlockID = element->GetAttributeInt("BlockID", -1);
        group->BlockType = PZFxBlockTypeFromName(element->GetAttributeString("BlockType", PZString("")));
        if (group->BlockType != PZFX_BLOCK_ELEMENTS)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Only element sets are supported");
        PZString fileName;
        int count = -1;
        if (m_database->GetFile(element, fileName, &count) && !m_database->ReadDataInt(fileName, group->items, count))
            return SetErrorFrom(PZ_LOCATION, m_database, "Error reading set data");
        if (!AddItemGroup(group.get()))
            return false;
        group.release();
    }
    m_loaded = true;
    return true;
}

bool PZFxSetBlock::WriteBlock()
{
    if (m_itemType != kElementItems)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_BLOCK_XML, "Only element sets are supported");
    PZFxXmlDocument document(true);
    PZXmlElement* root = StartWrite(document);
    if (!root)
        return false;
    root->SetAttributeInt("SetID", m_setID);
    root->SetAttributeString("Name", m_name);
    root->SetAttributeBool("ItemsSpecifiedAsIDs", m_itemsAsIDs);
    root->SetAttributeInt("TotalNumItems", GetTotalNumItems());
    root->SetAttributeString("ItemType", PZString("Element"));
    const PZString base = GetBaseName();
    for (size_t g = 0; g < m_groups.size(); ++g)
    {
        const PZFxSetItemGroup& group = *m_groups[g];
        PZXmlElement* element = root->AddElement("Items");
        if (!element)
            return SetAllocationError(PZ_LOCATION);
        element->SetAttributeInt("BlockID", group.BlockID);
        element->SetAttributeString("BlockType", PZString(PZFxBlockTypeName(group.BlockType)));
        if (group.items.GetCount() == 0)
            continue;
        const PZString name = PZString::FromFormat("%s-%.4d", ~base, int(g) + 1);
        if (!m_database->WriteDataInt(name, group.items, 1) || !m_database->AddFile(element, name, group.items.GetCount()))
            return SetErrorFrom(PZ_LOCATION, m_database, "%s", "");
    }
    return FinishWrite(document);
}

void PZFxSetBlock::FreeBlock()
{
    m_groups.clear();
    m_loaded = false;
}
