#include "API/display/PZOSelection.h"

#include "API/algorithms/PZODisplayedItem.h"
#include "API/display/PZODisplayedPartsItem.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr PZubyte kNoByte = 255;

bool IsSet(float value) { return value <= 2.99e38f; }

// A pattern entry of -1 (255 for bytes) matches anything.
bool Matches(int value, int pattern) { return pattern == -1 || value == pattern; }
bool Matches(PZubyte value, PZubyte pattern) { return pattern == kNoByte || value == pattern; }

// The local byte of an element-node, element-face or element-face-node item.
PZubyte SubByte(const PZSelectItem& item, int type)
{
    switch (type)
    {
    case PZ_SELECT_ITEM_ELEMENT_NODE: return item.m_elementNode;
    case PZ_SELECT_ITEM_ELEMENT_FACE: return item.m_elementFace;
    case PZ_SELECT_ITEM_ELEMENT_FACE_NODE: return item.m_elementFaceNode;
    default: return kNoByte;
    }
}

// The hash index key of an item: its number for the type with its part index.
long long IndexKey(int number, int partIndex) { return (static_cast<long long>(number) << 32) | static_cast<unsigned>(partIndex); }

bool IsElementType(int type) { return type >= PZ_SELECT_ITEM_ELEMENT && type <= PZ_SELECT_ITEM_ELEMENT_FACE_NODE; }

// The types whose items carry a number that the selection's hash index keys on.
bool IsIndexedType(int type)
{
    return (type >= PZ_SELECT_ITEM_NODE && type <= PZ_SELECT_ITEM_ELEMENT_FACE_NODE) || type == PZ_SELECT_ITEM_PART;
}

// Fields compared for the item itself once the part fields agree; exact or against a pattern.
bool SameItemFields(const PZSelectItem& a, const PZSelectItem& b, int type, bool exact)
{
    const auto same = [exact](auto value, auto pattern) { return exact ? value == pattern : Matches(value, pattern); };
    switch (type)
    {
    case PZ_SELECT_ITEM_NODE: return same(a.m_node.index, b.m_node.index) && same(a.m_node.id, b.m_node.id);
    case PZ_SELECT_ITEM_POLYGON: return same(a.m_polygon, b.m_polygon);
    case PZ_SELECT_ITEM_POLYGON_EDGE: return same(a.m_polygonEdge, b.m_polygonEdge);
    case PZ_SELECT_ITEM_ELEMENT: return same(a.m_element.index, b.m_element.index) && same(a.m_element.id, b.m_element.id);
    case PZ_SELECT_ITEM_ELEMENT_NODE:
    case PZ_SELECT_ITEM_ELEMENT_FACE:
    case PZ_SELECT_ITEM_ELEMENT_FACE_NODE:
        return same(a.m_element.index, b.m_element.index) && same(a.m_element.id, b.m_element.id) &&
               same(SubByte(a, type), SubByte(b, type));
    case PZ_SELECT_ITEM_PART: return true;
    case PZ_SELECT_ITEM_3D_COORDINATE: return PZFloatEqual(a.m_coordinate, b.m_coordinate);
    default: return false;
    }
}

// The display part at the index of an iso surface (1), cut plane (2) or cut surface (3) of the frame.
PZPart* VisualisationItemPart(PZFrame* frame, int partType, int itemIndex, int partIndex)
{
    const PZDisplayedPartsItem* item = nullptr;
    const auto pick = [&](auto& items) {
        if (itemIndex >= 0 && itemIndex < items.GetCount())
            item = items[itemIndex];
    };
    switch (partType)
    {
    case 1: pick(frame->GetDisplayedIsoSurfaces()); break;
    case 2: pick(frame->GetDisplayedCutPlanes()); break;
    case 3: pick(frame->GetDisplayedCutSurfaces()); break;
    default: break;
    }
    if (!item || partIndex < 0 || partIndex >= item->GetNumParts())
        return nullptr;
    return item->GetPart(partIndex);
}

PZFrame* FrameAt(const PZFrameSet* frameSet, int index)
{
    return frameSet && index >= 0 && index < frameSet->GetNumFrames() ? frameSet->GetFrame(index) : nullptr;
}
} // namespace

PZString PZFormatItemLabel(int id, int index, int partIndex)
{
    return id >= 0 ? PZString::FromFormat("%d", id) : PZString::FromFormat("%d:#%d", partIndex + 1, index + 1);
}

// --- select item ---

void PZSelectItem::AssignItem(const PZSelectItem& other)
{
    char name[kClassNameSize];
    std::memcpy(name, GetClassName(), sizeof(name));
    PZSelectItem::operator=(other);
    SetClassName(name);
}

bool PZSelectItem::operator==(const PZSelectItem& o) const
{
    return m_partType == o.m_partType && m_partTypeItem == o.m_partTypeItem && m_partItemVersion == o.m_partItemVersion &&
           m_geometryID == o.m_geometryID && m_femModelID == o.m_femModelID && m_part == o.m_part &&
           m_frame == o.m_frame && m_element == o.m_element && m_node == o.m_node && m_polygon == o.m_polygon &&
           m_polygonEdge == o.m_polygonEdge && m_elementNode == o.m_elementNode && m_elementFace == o.m_elementFace &&
           m_elementFaceNode == o.m_elementFaceNode && PZFloatEqual(m_coordinate, o.m_coordinate);
}

int PZSelectItem::GetIndex(int type) const
{
    switch (type)
    {
    case PZ_SELECT_ITEM_NODE: return m_node.index;
    case PZ_SELECT_ITEM_POLYGON: return m_polygon;
    case PZ_SELECT_ITEM_POLYGON_EDGE: return m_polygonEdge;
    case PZ_SELECT_ITEM_PART: return m_part.index;
    default: return IsElementType(type) ? m_element.index : -1;
    }
}

int PZSelectItem::GetSubIndex(int type) const
{
    return type >= PZ_SELECT_ITEM_ELEMENT_NODE && type <= PZ_SELECT_ITEM_ELEMENT_FACE_NODE ? SubByte(*this, type) : -1;
}

int PZSelectItem::GetID(int type) const
{
    if (type == PZ_SELECT_ITEM_NODE)
        return m_node.id;
    if (type == PZ_SELECT_ITEM_PART)
        return m_part.id;
    return IsElementType(type) ? m_element.id : -1;
}

bool PZSelectItem::SetIndex(int value, int type)
{
    switch (type)
    {
    case PZ_SELECT_ITEM_NODE: m_node.index = value; return true;
    case PZ_SELECT_ITEM_POLYGON: m_polygon = value; return true;
    case PZ_SELECT_ITEM_POLYGON_EDGE: m_polygonEdge = value; return true;
    case PZ_SELECT_ITEM_PART: m_part.index = value; return true;
    default:
        if (!IsElementType(type))
            return false;
        m_element.index = value;
        return true;
    }
}

bool PZSelectItem::SetID(int value, int type)
{
    if (type == PZ_SELECT_ITEM_NODE)
        m_node.id = value;
    else if (type == PZ_SELECT_ITEM_PART)
        m_part.id = value;
    else if (IsElementType(type))
        m_element.id = value;
    else
        return false;
    return true;
}

bool PZSelectItem::HasItem(int type) const
{
    if (type == PZ_SELECT_ITEM_3D_COORDINATE)
        return IsSet(m_coordinate.x) && IsSet(m_coordinate.y) && IsSet(m_coordinate.z);
    if (type == PZ_SELECT_ITEM_ELEMENT_EDGE || GetIndex(type) < 0)
        return false;
    return GetSubIndex(type) != kNoByte;
}

bool PZSelectItem::IsSameItem(const PZSelectItem& other, int type, bool exact) const
{
    if (type == PZ_SELECT_ITEM_NONE)
        return *this == other;
    if (exact)
    {
        if (!HasItem(type) || !other.HasItem(type))
            return false;
        return m_partType == other.m_partType && m_partItemVersion == other.m_partItemVersion &&
               m_partTypeItem == other.m_partTypeItem && m_geometryID == other.m_geometryID &&
               m_femModelID == other.m_femModelID && m_part == other.m_part && SameItemFields(*this, other, type, true);
    }
    // The pattern need not name its item itself: its -1 entries are wildcards, so an element
    // pattern may give only the element ID.
    if (!HasItem(type))
        return false;
    return m_partType == other.m_partType && Matches(m_partTypeItem.id, other.m_partTypeItem.id) &&
           Matches(m_partTypeItem.index, other.m_partTypeItem.index) &&
           Matches(m_partItemVersion, other.m_partItemVersion) && Matches(m_geometryID, other.m_geometryID) &&
           Matches(m_part.id, other.m_part.id) && Matches(m_part.index, other.m_part.index) &&
           SameItemFields(*this, other, type, false);
}

PZIndexID PZSelectItem::GetDataPartKey() const { return PZIndexID(m_geometryID, m_part.id); }

int PZSelectItem::FillPartItemKey(PZPartItemKey& key, int type) const
{
    key.SetPart(m_geometryID, m_part.id);
    key.itemIndex = GetIndex(type);
    return key.itemIndex;
}

bool PZSelectItem::GetPartItemKey(PZPartItemKey& key, int type) const
{
    key.partIndex = m_geometryID;
    key.partID = m_part.id;
    key.frameIndex = -1;
    key.frameID = m_femModelID;
    // Polygon edges and element edges both name the edge by its connect position.
    key.itemIndex = type == PZ_SELECT_ITEM_ELEMENT_EDGE ? m_polygonEdge : GetIndex(type);
    key.subItem = type >= PZ_SELECT_ITEM_ELEMENT_NODE && type <= PZ_SELECT_ITEM_ELEMENT_FACE_NODE ? SubByte(*this, type)
                                                                                                   : kNoByte;
    if (type != PZ_SELECT_ITEM_PART && key.itemIndex < 0)
    {
        key.itemIndex = -1;
        key.subItem = kNoByte;
        return false;
    }
    return true;
}

bool PZSelectItem::QueryItem(PZFrameSet* frameSet, PZPartItemKey& key, int type, PZVector& point) const
{
    if (!GetPartItemKey(key, type))
        return false;
    const PZFrame* frame = FrameAt(frameSet, m_frame.index);
    if (!frame || m_part.index < 0 || m_part.index >= frame->GetNumParts())
        return false;
    const PZPart* part = frame->GetPart(m_part.index);
    return part && part->GetItemLocalPosition(type, key, m_coordinate, point);
}

int PZSelectItem::GetFramePartIndex(PZFrameSet* frameSet) const
{
    if (m_partType == 0)
        return m_part.index;
    PZFrame* frame = FrameAt(frameSet, m_frame.index);
    if (!frame)
        return -1;
    const PZPart* itemPart = VisualisationItemPart(frame, m_partType, m_partTypeItem.index, m_part.index);
    if (!itemPart)
        return -1;
    // The frame's part whose key matches on part ID and FEM model ID (negative: any).
    const PZDisplayPartKey& wanted = itemPart->GetPartKey();
    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const PZPart* part = frame->GetPart(i);
        if (!part)
            continue;
        const PZDisplayPartKey& key = part->GetPartKey();
        if ((wanted.partID < 0 || key.partID < 0 || key.partID == wanted.partID) &&
            (wanted.femModelID < 0 || key.femModelID < 0 || key.femModelID == wanted.femModelID))
            return i;
    }
    return -1;
}

PZString PZSelectItem::FormatItem(int type) const
{
    const PZString partPrefix = PZString::FromFormat("#%d:", m_part.index + 1);
    const PZString elementLabel = PZFormatItemLabel(m_element.id, m_element.index, m_part.index);
    switch (type)
    {
    case PZ_SELECT_ITEM_NODE: return PZFormatItemLabel(m_node.id, m_node.index, m_part.index);
    case PZ_SELECT_ITEM_POLYGON: return partPrefix + PZString::FromFormat("%d", m_polygon + 1);
    case PZ_SELECT_ITEM_POLYGON_EDGE: return partPrefix + PZString::FromFormat("%d", m_polygonEdge + 1);
    case PZ_SELECT_ITEM_ELEMENT: return elementLabel;
    case PZ_SELECT_ITEM_ELEMENT_NODE:
    case PZ_SELECT_ITEM_ELEMENT_FACE:
    case PZ_SELECT_ITEM_ELEMENT_FACE_NODE:
        return PZString::FromFormat("%s.%d", ~elementLabel, SubByte(*this, type) + 1);
    case PZ_SELECT_ITEM_PART:
        // Like node and element labels: the part's own ID when it has one, else its position.
        return PZString::FromFormat("%d", m_part.id >= 0 ? m_part.id : m_part.index + 1);
    default: return PZString("");
    }
}

PZString PZSelectItem::GetItemText(int type) const
{
    return PZString(PZSelectItemTypeName(type)) + " " + FormatItem(type);
}

void PZSelectItem::Dump()
{
    PZTrace(">>>>PZSelectItem");
    PZTrace("  Part type:\t\t\t%d", m_partType);
    PZTrace("  partTypeItem:      %d,%d", m_partTypeItem.index, m_partTypeItem.id);
    PZTrace("  part item version: %d", m_partItemVersion);
    PZTrace("  frame (idx,ID):    %d,%d", m_frame.index, m_frame.id);
    PZTrace("  part (idx,ID):     %d,%d", m_part.index, m_part.id);
    PZTrace("  geometry ID:       %d", m_geometryID);
    PZTrace("  FEMModel ID:       %d", m_femModelID);
    PZTrace("  element (idx,ID):  %d,%d", m_element.index, m_element.id);
    PZTrace("  element node:\t    %d", m_elementNode);
    PZTrace("  element face:\t    %d", m_elementFace);
    PZTrace("  element face node:\t%d", m_elementFaceNode);
}

// --- pick result ---

bool PZPickResult::Add(PZPickItem* item)
{
    if (!m_multiple && m_items.GetCount() > 0)
        m_items.SetSize(0);
    // A box pick brings up to millions of hits: growing by doubling keeps the copies few and
    // leaves no trail of freed blocks that would slow every later allocation.
    if (m_items.GetCount() == m_items.GetCapacity())
        m_items.SetSize(m_items.GetCount(), m_items.GetCount() < 16 ? 16 : m_items.GetCount());
    if (m_items.Add(item) >= 0)
        return true;
    delete item;
    return false;
}

void PZPickResult::AddIfNearer(PZPickItem* item)
{
    if (m_items.GetCount() > 0 && m_items[0]->m_depth != item->m_depth)
    {
        if (item->m_depth > m_items[0]->m_depth)
        {
            delete item;
            return;
        }
        m_items.SetSize(0);
    }
    Add(item);
}

bool PZPickResult::AddAll(const PZPickResult& other)
{
    for (int i = 0; i < other.GetNumItems(); ++i)
    {
        PZPickItem* copy = new (std::nothrow) PZPickItem(*other.m_items[i]);
        if (!copy)
            return PZAllocError(PZString("PZPickResult::Add()"), __FILE_NAME__, __LINE__);
        if (!Add(copy))
            return false;
        if (!m_multiple)
            break;
    }
    return true;
}

bool PZPickResult::MergeNearest(const PZPickResult& other)
{
    if (other.GetNumItems() == 0)
        return true;
    if (GetNumItems() > 0 && m_items[0]->m_depth != other.m_items[0]->m_depth)
    {
        if (other.m_items[0]->m_depth > m_items[0]->m_depth)
            return true;
        Clear();
    }
    return AddAll(other);
}

namespace
{
template <class Stamp>
int StampAll(PZPickItemNRPArray& items, Stamp stamp)
{
    for (int i = 0; i < items.GetCount(); ++i)
        stamp(*items[i]);
    return items.GetCount();
}
} // namespace

int PZPickResult::SetFrameIndex(int frameIndex)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_frame.index = frameIndex; });
}
int PZPickResult::SetFrameID(int frameID)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_frame.id = frameID; });
}
int PZPickResult::SetPart(const PZIndexID& part)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_part = part; });
}
int PZPickResult::SetGeometryID(int geometryID)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_geometryID = geometryID; });
}
int PZPickResult::SetFEMModelID(int femModelID)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_femModelID = femModelID; });
}
int PZPickResult::SetPartTypeItem(const PZIndexID& partTypeItem)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_partTypeItem = partTypeItem; });
}
int PZPickResult::SetPartItemVersion(int version)
{
    return StampAll(m_items, [=](PZPickItem& item) { item.m_partItemVersion = version; });
}

void PZRaySpecification::Dump() const
{
    PZTrace(">>>>PZRaySpecification");
    PZTrace("  rayPoint:\t\t\t%f %f %f", rayPoint.x, rayPoint.y, rayPoint.z);
    PZTrace("  rayVect:\t\t\t%f %f %f", rayVect.x, rayVect.y, rayVect.z);
    PZTrace("  fRayRadius:\t\t%f", fRayRadius);
}

// --- key index ---

void PZSelectionKeyIndex::FreeSlots::operator()(Slot* slots) const { PZFree(slots); }

void PZSelectionKeyIndex::Clear()
{
    m_slots.reset();
    m_mask = 0;
    m_count = 0;
    m_shift = 64;
}

size_t PZSelectionKeyIndex::Home(long long key) const
{
    // Fibonacci hashing: the top bits of the product spread neighbouring numbers.
    return size_t((static_cast<unsigned long long>(key) * 0x9E3779B97F4A7C15ull) >> m_shift);
}

void PZSelectionKeyIndex::Place(long long key, int position)
{
    size_t s = Home(key);
    while (m_slots[s].position >= 0)
        s = (s + 1) & m_mask;
    m_slots[s].key = key;
    m_slots[s].position = position;
}

// A table of at least twice count slots (a power of two), the positions placed again.
bool PZSelectionKeyIndex::Rehash(size_t count)
{
    int bits = 4;
    while (bits < 40 && (size_t(1) << bits) < 2 * count)
        ++bits;
    const size_t slots = size_t(1) << bits;
    std::unique_ptr<Slot[], FreeSlots> table(static_cast<Slot*>(PZMallocLarge(slots * sizeof(Slot))));
    if (!table)
    {
        Clear();
        return false;
    }
    std::memset(static_cast<void*>(table.get()), 0xff, slots * sizeof(Slot));  // every position -1
    table.swap(m_slots);
    const size_t oldSlots = table ? m_mask + 1 : 0;
    m_mask = slots - 1;
    m_shift = 64 - bits;
    for (size_t s = 0; s < oldSlots; ++s)
        if (table[s].position >= 0)
            Place(table[s].key, table[s].position);
    return true;
}

bool PZSelectionKeyIndex::Reserve(int count)
{
    return (m_slots && 2 * size_t(count) <= m_mask + 1) || Rehash(size_t(count));
}

bool PZSelectionKeyIndex::Add(long long key)
{
    // A full table doubles.
    const size_t slots = m_slots ? m_mask + 1 : 0;
    if (2 * (size_t(m_count) + 1) > slots && !Rehash(std::max(size_t(m_count) + 1, slots)))
        return false;
    Place(key, m_count++);
    return true;
}

// --- selection manager ---

PZSelectionManager::~PZSelectionManager() { Clear(); }

void PZSelectionManager::Touch()
{
    if (m_frameSet)
        m_frameSet->Touch();
}

void PZSelectionManager::SetFrameSet(PZFrameSet* frameSet)
{
    m_frameSet = frameSet;
    Touch();
}

bool PZSelectionManager::SetItemType(int type)
{
    if (type != m_itemType)
    {
        m_itemType = type;
        Clear();
    }
    return true;
}

bool PZSelectionManager::AddItem(PZSelectItem* item)
{
    const int index = m_items.Add(item);
    if (index < 0)
        return false;
    IndexItem(index);
    return true;
}

void PZSelectionManager::SetMultipleSelection(bool on)
{
    if (on == m_multiple)
        return;
    m_multiple = on;
    if (on || m_items.GetCount() == 0)
        return;
    PZSelectItem last;
    last.AssignItem(*m_items[m_items.GetCount() - 1]);
    Clear();
    Add(last);
}

void PZSelectionManager::SetHighlight(bool on)
{
    if (on == m_highlight)
        return;
    m_highlight = on;
    if (on)
        HighlightAll();
    else
        RemoveAllHighlights();
}

void PZSelectionManager::SetPickFlag(bool on)
{
    m_drawHighlight = on;
    Touch();
}

void PZSelectionManager::SetMode(int labelMode)
{
    m_labelMode = labelMode;
    Touch();
}

void PZSelectionManager::SetLabelOption(int option)
{
    m_labelOption = option;
    Touch();
}

void PZSelectionManager::SetHighlightColor(const PZubyte* rgb)
{
    std::memcpy(m_highlightColor, rgb, sizeof(m_highlightColor));
    Touch();
}

void PZSelectionManager::SetHighlightLineWidth(int width)
{
    m_highlightLineWidth = width;
    Touch();
}

void PZSelectionManager::SetLabelText(const PZString& text)
{
    m_labelText = text;
    Touch();
}

bool PZSelectionManager::Add(const PZSelectItem& item)
{
    if (!item.HasItem(m_itemType))
        return false;
    int b = Find(item, m_itemType, 0);
    if (b < 0)
    {
        PZSelectItem* copy = new (std::nothrow) PZSelectItem;
        if (!copy)
            return PZAllocError(PZString("PZSelectionManager::Add()"), __FILE_NAME__, __LINE__);
        copy->AssignItem(item);
        if (!m_multiple)
            Clear();
        b = m_items.Add(copy);
        if (b < 0)
        {
            delete copy;
            return false;
        }
        IndexItem(b);
    }
    else if (m_toggle)
    {
        if (m_leaveHoles)
            RemoveLeavingHole(b);
        else
            RemoveAt(b);
        return true;
    }
    else
    {
        // The item matched its stored copy, so the number the index keys on stays the same.
        m_items[b]->AssignItem(item);
    }
    if (m_highlight)
        HighlightItem(b, true);
    Touch();
    return true;
}

bool PZSelectionManager::AddPickResult(const PZPickResult& result)
{
    if (result.GetNumItems() == 0)
    {
        if (!m_multiple)
            Clear();
        return true;
    }
    if (m_multiple)
    {
        // A box pick may bring a million items: grow the list and the index once for all.
        const int room = m_items.GetCount() + result.GetNumItems();
        m_items.SetSize(m_items.GetCount(), result.GetNumItems());
        if (m_indexValid)
            m_indexValid = m_index.Reserve(room);
    }
    // The index's look-ups of a large pick land anywhere in its table: each item's slots are
    // fetched a few items ahead, so the look-ups do not wait on memory one by one.
    constexpr int kAhead = 16;
    m_leaveHoles = m_multiple && m_toggle;
    const auto keyOf = [&](int i, long long& key) {
        const PZPickItem* item = result.GetItem(i);
        const int number = item->GetIndex(m_itemType);
        key = IndexKey(number, item->m_part.index);
        return number >= 0 && item->m_part.index >= 0;
    };
    for (int i = 0; i < result.GetNumItems(); ++i)
    {
        // The item type is taken from the first item added, the index may be dropped on the way.
        const bool prefetch = m_multiple && m_indexValid && IsIndexedType(m_itemType);
        long long key = 0;
        if (prefetch && i + kAhead < result.GetNumItems() && keyOf(i + kAhead, key))
            m_index.Prefetch(key);
        const PZPickItem* item = result.GetItem(i);
        if (item->m_selectable && !Add(*item))
        {
            CloseHoles();
            m_items.SetSize(m_items.GetCount(), 0);
            return false;
        }
    }
    CloseHoles();
    m_items.SetSize(m_items.GetCount(), 0);   // back to the automatic growth step
    Touch();
    return true;
}

void PZSelectionManager::RemoveAt(int index)
{
    if (m_highlight)
        HighlightItem(index, false);
    m_items.RemoveAt(index, 1, true);
    m_indexValid = false;   // the positions behind it moved
    Touch();
}

void PZSelectionManager::RemoveLeavingHole(int index)
{
    if (m_highlight)
        HighlightItem(index, false);
    // The positions stay: the index keeps pointing at them, and look-ups pass over the hole.
    delete m_items[index];
    m_items[index] = nullptr;
    ++m_holes;
    Touch();
}

void PZSelectionManager::CloseHoles()
{
    m_leaveHoles = false;
    if (m_holes == 0)
        return;
    const int count = m_items.GetCount();
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (m_items[i])
            m_items[kept++] = m_items[i];
    // The moved pointers' old places are cleared first, so that shortening lets go of nothing.
    for (int i = kept; i < count; ++i)
        m_items[i] = nullptr;
    m_items.SetSize(kept, 0);
    m_holes = 0;
    m_indexValid = false;  // rebuilt once, at the next look-up
}

void PZSelectionManager::DeleteItems()
{
    m_items.SetSize(0);
    m_index.Clear();
    m_indexValid = true;
}

void PZSelectionManager::Clear()
{
    if (m_highlight)
        RemoveAllHighlights();
    DeleteItems();
    Touch();
}

void PZSelectionManager::IndexItem(int position) const
{
    if (!m_indexValid)
        return;
    const PZSelectItem* item = m_items[position];
    if (!m_index.Add(item ? IndexKey(item->GetIndex(m_itemType), item->m_part.index) : IndexKey(-1, -1)))
        m_indexValid = false;
}

const PZSelectionKeyIndex* PZSelectionManager::GetIndex() const
{
    if (!m_indexValid)
    {
        m_index.Clear();
        m_indexValid = m_index.Reserve(m_items.GetCount());
        for (int i = 0; i < m_items.GetCount() && m_indexValid; ++i)
            IndexItem(i);
    }
    return m_indexValid ? &m_index : nullptr;
}

int PZSelectionManager::Find(const PZSelectItem& item, int type, int start) const
{
    // The pattern must name something of the type: its item or at least the item's ID.
    if (!item.HasItem(type) && item.GetID(type) < 0)
        return -1;
    if (start < 0)
        start = 0;
    const int number = item.GetIndex(type);
    if (type == m_itemType && IsIndexedType(type) && number >= 0 && item.m_part.index >= 0)
    {
        // A pattern that gives the number and the part index matches only stored items with
        // the same two values.
        if (const PZSelectionKeyIndex* index = GetIndex())
        {
            int best = -1;
            index->ForEach(IndexKey(number, item.m_part.index), [&](int i) {
                if (i >= start && (best < 0 || i < best) && m_items[i] && m_items[i]->IsSameItem(item, type, false))
                    best = i;
            });
            return best;
        }
    }
    for (int i = start; i < m_items.GetCount(); ++i)
        if (m_items[i] && m_items[i]->IsSameItem(item, type, false))
            return i;
    return -1;
}

int PZSelectionManager::FindElement(const PZIndexID& part, int elementIndex, int elementID, int geometryID,
                                    int start) const
{
    if (!part.IsValid(false))
        return -1;
    PZSelectItem pattern;
    pattern.m_geometryID = geometryID;
    pattern.m_part = part;
    pattern.m_element = PZIndexID(elementIndex, elementID);
    return Find(pattern, PZ_SELECT_ITEM_ELEMENT, start);
}

namespace
{
// Element (4) or node (1) numbers of a part: count, index from a user ID, user ID of an index.
int NumberCount(const PZPart& part, int type) { return type == PZ_SELECT_ITEM_ELEMENT ? part.GetNumElements() : part.GetNumNodes(); }

int IndexFromID(const PZPart& part, int type, int id)
{
    return type == PZ_SELECT_ITEM_ELEMENT ? part.GetElementIndexFromID(id) : part.GetNodeIndexFromID(id);
}

int IDOfIndex(const PZPart& part, int type, int index)
{
    return type == PZ_SELECT_ITEM_ELEMENT ? part.GetElementUserID(index) : part.GetNodeUserID(index);
}

int PositionInFrame(const PZPart& part)
{
    const PZFrame* frame = part.GetFrame();
    for (int i = 0; frame && i < frame->GetNumParts(); ++i)
        if (frame->GetPart(i) == &part)
            return i;
    return -1;
}

PZSelectItem NumberItem(const PZPart& part, int partIndex, int type, int index, int id)
{
    PZSelectItem item;
    item.m_geometryID = part.GetGeometryID();
    item.m_part = PZIndexID(partIndex, part.GetDataPartID());
    (type == PZ_SELECT_ITEM_ELEMENT ? item.m_element : item.m_node) = PZIndexID(index, id);
    return item;
}
} // namespace

bool PZSelectionManager::SelectByNumber(int type, int index, int id, int partIndex, int partID, int geometryID,
                                        bool multiple)
{
    if (m_itemType != type || !m_frameSet)
        return false;
    PZOArray<PZPart*, PZPart*> parts;
    m_frameSet->CollectParts(partIndex < 0 ? -1 : partIndex, geometryID < 0 ? -1 : geometryID,
                             partID < 0 ? -1 : partID, parts);
    bool qualified = false;
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        const PZPart& part = *parts[i];
        const int number = index >= 0 ? index : IndexFromID(part, type, id);
        if (number < 0 || number >= NumberCount(part, type))
            continue;
        Add(NumberItem(part, PositionInFrame(part), type, number, index >= 0 ? -1 : id));
        qualified = true;
        if (!multiple)
            break;
    }
    if (qualified)
        Touch();
    return qualified;
}

bool PZSelectionManager::SelectElement(int elementIndex, int partIndex, int partID, int geometryID, bool multiple)
{
    return SelectByNumber(PZ_SELECT_ITEM_ELEMENT, elementIndex, -1, partIndex, partID, geometryID, multiple);
}

bool PZSelectionManager::SelectElementByID(int elementID, int partIndex, int partID, int geometryID, bool multiple)
{
    return elementID >= 0 && SelectByNumber(PZ_SELECT_ITEM_ELEMENT, -1, elementID, partIndex, partID, geometryID, multiple);
}

bool PZSelectionManager::SelectNode(int nodeIndex, int partIndex, int partID, int geometryID, bool multiple)
{
    return SelectByNumber(PZ_SELECT_ITEM_NODE, nodeIndex, -1, partIndex, partID, geometryID, multiple);
}

bool PZSelectionManager::SelectNodeByID(int nodeID, int partIndex, int partID, int geometryID, bool multiple)
{
    return nodeID >= 0 && SelectByNumber(PZ_SELECT_ITEM_NODE, -1, nodeID, partIndex, partID, geometryID, multiple);
}

bool PZSelectionManager::SelectInFrame(int type, PZFrame* frame, int index, int id, int partIndex, int partID,
                                       int geometryID)
{
    if (m_itemType != type || !frame)
        return false;
    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const PZPart* part = frame->GetPart(i);
        if (!part || (partIndex >= 0 && i != partIndex) || (partID >= 0 && part->GetDataPartID() != partID) ||
            (geometryID >= 0 && part->GetGeometryID() != geometryID))
            continue;
        const int number = index >= 0 ? index : IndexFromID(*part, type, id);
        if (number < 0 || number >= NumberCount(*part, type))
            continue;
        PZSelectItem item = NumberItem(*part, i, type, number, id >= 0 ? id : IDOfIndex(*part, type, number));
        item.m_frame.index = m_frameSet ? m_frameSet->FindFrameIndex(frame->GetStateID()) : -1;
        Add(item);
        return true;
    }
    Touch();
    return false;
}

bool PZSelectionManager::SelectElementInFrame(PZFrame* frame, int index, int id, int partIndex, int partID,
                                              int geometryID)
{
    return SelectInFrame(PZ_SELECT_ITEM_ELEMENT, frame, index, id, partIndex, partID, geometryID);
}

bool PZSelectionManager::SelectNodeInFrame(PZFrame* frame, int index, int id, int partIndex, int partID,
                                           int geometryID)
{
    return SelectInFrame(PZ_SELECT_ITEM_NODE, frame, index, id, partIndex, partID, geometryID);
}

int PZSelectionManager::ChangeDataSet(PZDataSet* set, bool add)
{
    if (!set || set->GetItemType() != m_itemType)
        return 0;
    int count = 0;
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        const PZSelectItem* item = m_items[i];
        PZPartItemKey key;
        key.SetPart(item->m_geometryID, item->m_part.id);
        key.itemIndex = item->GetIndex(m_itemType);
        key.subItem = kNoByte;
        count += add ? set->Add(key) : set->Remove(key);
    }
    Touch();
    return count;
}

int PZSelectionManager::AddToDataSet(PZDataSet* set) { return ChangeDataSet(set, true); }

int PZSelectionManager::RemoveFromDataSet(PZDataSet* set) { return ChangeDataSet(set, false); }

bool PZSelectionManager::HighlightItem(int index, bool on)
{
    if (!m_frameSet || index < 0 || index >= m_items.GetCount() || !m_items[index])
        return false;
    const PZSelectItem& item = *m_items[index];
    if (item.m_partType != 0)
        return true;   // parts of visualisation items carry no highlights
    const int d = item.GetIndex(m_itemType);
    if (m_itemType != PZ_SELECT_ITEM_3D_COORDINATE && d == -1)
        return false;
    const int e = item.GetSubIndex(m_itemType);
    PZOArray<PZPart*, PZPart*> parts;
    m_frameSet->CollectParts(item.m_part.index, item.m_geometryID, item.m_part.id, parts);
    PZIntArray items, subItems;
    PZVectorArray points;
    items.AddGrow(d);
    subItems.AddGrow(e);
    points.AddGrow(item.m_coordinate);
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        PZPart* part = parts[i];
        if (m_itemType == PZ_SELECT_ITEM_PART)
            part->SetHighlighted(on);
        else if (m_itemType == PZ_SELECT_ITEM_3D_COORDINATE)
            on ? (void)part->AddHighlight3DCoordinates(points) : (void)part->RemoveHighlight3DCoordinates(points);
        else if (on)
            part->AddHighlightItems(m_itemType, items, subItems);
        else
            part->RemoveHighlightItems(m_itemType, items, subItems);
    }
    Touch();
    return true;
}

bool PZSelectionManager::HighlightAll()
{
    if (!m_frameSet)
        return false;
    for (int i = 0; i < m_items.GetCount(); ++i)
        HighlightItem(i, true);
    return true;
}

bool PZSelectionManager::RemoveAllHighlights()
{
    if (!m_frameSet)
        return false;
    PZOArray<PZPart*, PZPart*> parts;
    m_frameSet->CollectParts(-1, -1, -1, parts);
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        parts[i]->ClearHighlights();
        parts[i]->SetHighlighted(false);
    }
    Touch();
    return true;
}

void PZSelectionManager::Dump()
{
    PZTrace(">>>>PZSelectionManager-------------------------------------------");
    PZTrace("item type: %d", m_itemType);
    PZTrace("#items:    %d", m_items.GetCount());
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i])
            m_items[i]->Dump();
}
