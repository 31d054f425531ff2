// Picking and selection records: an item of the display model (PZSelectItem), the same with
// the depth a pick ray hit it at (PZPickItem), the items of one pick (PZPickResult), the pick
// ray (PZRaySpecification) and the selected items of one frame set with their highlight
// settings (PZSelectionManager). So far the records hold their fields and the containers add,
// keep the nearest and clear; item queries, labels and the selection operations join them with
// picking. Cost: one small record per item.
#pragma once

#include "core/PZOObject.h"
#include "core/PZOString.h"
#include "core/PZOTemplateArray.h"
#include "core/PZOValueTypes.h"
#include "core/PZOVector.h"

#include <cfloat>
#include <climits>

class PZFrameSet;
class PZView;

class PZSelectItem : public PZObject
{
public:
    PZSelectItem() { SetClassName("PZSelectItem"); }
    PZSelectItem(const PZSelectItem&) = default;
    PZSelectItem& operator=(const PZSelectItem&) = default;

    PZubyte m_partType = 0;
    PZIndexID m_partTypeItem;
    int m_partItemVersion = -1;
    int m_geometryID = -1;
    int m_femModelID = -1;
    PZIndexID m_part;
    PZIndexID m_frame;
    PZIndexID m_element;
    PZIndexID m_node;
    int m_polygon = -1;
    int m_polygonEdge = -1;
    PZubyte m_elementNode = 255;
    PZubyte m_elementFace = 255;
    PZubyte m_elementFaceNode = 255;
    PZVector m_coordinate{FLT_MAX, FLT_MAX, FLT_MAX};
};

class PZPickItem : public PZSelectItem
{
public:
    PZPickItem() { SetClassName("PickItem"); }
    PZPickItem(const PZPickItem&) = default;
    PZPickItem& operator=(const PZPickItem&) = default;

    float m_depth = 1e30f;
    bool m_selectable = true;
    int m_user[2] = {0, 0};
};

using PZPickItemNRPArray = PZAEX<PZPickItem*, PZANRC<PZPickItem*>>;

class PZPickResult : public PZObject
{
public:
    PZPickResult() { SetClassName("PZPickResult"); }
    ~PZPickResult() override = default;
    PZPickResult(const PZPickResult&) = delete;
    PZPickResult& operator=(const PZPickResult&) = delete;

    int GetNumItems() const { return m_items.GetCount(); }
    PZPickItem* GetFirstItem() const { return GetItem(0); }
    PZPickItem* GetItem(int index) const { return index >= 0 && index < m_items.GetCount() ? m_items[index] : nullptr; }
    // Takes the item; while the result is single, the item replaces what it held.
    bool Add(PZPickItem* item);
    // Keeps the nearest hits: a nearer item clears the result, a farther one is dropped (and
    // deleted), an equal depth joins.
    void AddIfNearer(PZPickItem* item);
    void Clear() { m_items.SetSize(0); }
    int SetFrameIndex(int frameIndex);
    bool IsMultiple() const { return m_multiple; }
    void SetMultiple(bool multiple) { m_multiple = multiple; }

private:
    PZPickItemNRPArray m_items;
    bool m_multiple = true;
};

struct PZRaySpecification
{
    PZVector rayPoint;
    PZVector rayVect;
    float fRayRadius = 0.005f;
    PZView* view = nullptr;
    int pixel[2] = {INT_MAX, INT_MAX};
    int pickMode = 2;

    void Reset() { *this = PZRaySpecification(); }
};

using PZSelectItemNRPArray = PZAEX<PZSelectItem*, PZANRC<PZSelectItem*>>;

class PZSelectionManager : public PZObject
{
public:
    PZSelectionManager() { SetClassName("PZSelectionManager"); }
    ~PZSelectionManager() override = default;
    PZSelectionManager(const PZSelectionManager&) = delete;
    PZSelectionManager& operator=(const PZSelectionManager&) = delete;

    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    bool SetItemType(int type)
    {
        m_itemType = type;
        return true;
    }
    int GetItemType() const { return m_itemType; }
    int GetNumItems() const { return m_items.GetCount(); }
    const PZSelectItem* GetItem(int index) const { return m_items[index]; }
    // Takes the item.
    bool AddItem(PZSelectItem* item) { return m_items.Add(item) >= 0; }
    void Clear() { m_items.SetSize(0); }
    // --- declared for selection and picking, built by 44 ---
    bool HighlightAll();

    bool m_multiple = false;
    bool m_toggle = false;
    bool m_highlight = true;
    bool m_drawHighlight = true;
    PZubyte m_highlightColor[3] = {255, 255, 255};
    int m_highlightLineWidth = 2;
    int m_labelMode = 0;
    int m_labelOption = 0;
    PZString m_labelText;

private:
    int m_itemType = 4;
    PZSelectItemNRPArray m_items;
    PZFrameSet* m_frameSet = nullptr;
};
