// Picking and selection records: an item of the display model (PZSelectItem), the same with
// the depth a pick ray hit it at (PZPickItem), the items of one pick (PZPickResult), the pick
// ray (PZRaySpecification) and the selected items of one frame set with their highlight
// settings (PZSelectionManager), which enters its items as highlights into the parts of every
// frame and never draws.
// Cost at scale: one record of about 100 bytes per item and 32 to 64 bytes of index. Find
// compares items against a pattern whose -1 entries match anything; a pattern that names its
// item (element, node, polygon ...) and its part index is looked up in a hash index on the two,
// so adding n distinct items is linear in n; patterns with either one a wildcard scan the
// selection.
#pragma once

#include "API/core/PZOSelectItemTypes.h"

#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"

#include <cfloat>
#include <climits>
#include <memory>
#include <vector>

class PZDataSet;
class PZFrame;
class PZFrameSet;
class PZView;

// The label of a node or element: the ID when it is not negative, else "part:#item" with the
// part index + 1 and the item index + 1.
PZString PZFormatItemLabel(int id, int index, int partIndex);

class PZSelectItem : public PZObject
{
public:
    PZSelectItem() { SetClassName("PZSelectItem"); }
    PZSelectItem(const PZSelectItem&) = default;
    PZSelectItem& operator=(const PZSelectItem&) = default;
    void Dump() override;
    // Copies every field of other; the class name stays this record's own.
    void AssignItem(const PZSelectItem& other);

    // Every field equal, the coordinate within the float tolerance.
    bool operator==(const PZSelectItem& other) const;
    bool operator!=(const PZSelectItem& other) const { return !(*this == other); }

    // Index, sub-index and ID of the item of a type (node, polygon, element, element node ...;
    // -1 for a type without that field); the setters are false for such a type.
    int GetIndex(int type) const;
    int GetSubIndex(int type) const;
    int GetID(int type) const;
    bool SetIndex(int value, int type);
    bool SetID(int value, int type);
    // Whether the record names an item of the type.
    bool HasItem(int type) const;
    // Exact: the identifying fields equal. Otherwise other is a pattern whose -1 (255) entries
    // match anything; the FEM model ID is not compared then. Frame fields never are.
    bool IsSameItem(const PZSelectItem& other, int type, bool exact) const;

    // (geometry ID, part ID).
    PZIndexID GetDataPartKey() const;
    // Part (geometry ID, part ID) and the item's index for the type; returns that index.
    int FillPartItemKey(PZPartItemKey& key, int type) const;
    // Geometry ID, part ID, FEM model ID, item and sub-item; false (item -1) without an item
    // unless the type is a part.
    bool GetPartItemKey(PZPartItemKey& key, int type) const;
    // The extent point of the item in the part of its frame.
    bool QueryItem(PZFrameSet* frameSet, PZPartItemKey& key, int type, PZVector& point) const;
    // The index in its frame of the part the item lies on (for parts of cut planes, iso and cut
    // surfaces the frame part they were made from); -1 when any step fails.
    int GetFramePartIndex(PZFrameSet* frameSet) const;
    PZString FormatItem(int type) const;
    // The type's name, a blank and FormatItem.
    PZString GetItemText(int type) const;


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
    explicit PZPickItem(const PZSelectItem& item) : PZSelectItem(item) { SetClassName("PickItem"); }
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
    // Copies of the other's items in order (only the first while this result is single).
    bool AddAll(const PZPickResult& other);
    // Keeps the nearer of the two results; equal depths join.
    bool MergeNearest(const PZPickResult& other);
    void Clear() { m_items.SetSize(0); }
    // Each stamps every item and returns the item count.
    int SetFrameIndex(int frameIndex);
    int SetFrameID(int frameID);
    int SetPart(const PZIndexID& part);
    int SetGeometryID(int geometryID);
    int SetFEMModelID(int femModelID);
    int SetPartTypeItem(const PZIndexID& item);
    int SetPartItemVersion(int version);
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
    void Dump() const;
};

using PZSelectItemNRPArray = PZAEX<PZSelectItem*, PZANRC<PZSelectItem*>>;

// Positions 0, 1, 2 ... of a list by a 64-bit key, in one flat table of (key, position) slots
// found by linear probing, at most half full (32 to 64 bytes per position, no allocation per
// entry). A look-up reads the slots from the key's home on, mostly one cache line, and the table
// asks for large pages: a look-up fetched ahead (Prefetch) then waits neither on memory nor on
// the page tables, however large the table. Positions are added in order.
class PZSelectionKeyIndex
{
public:
    void Clear();
    // False when the table cannot grow (the index is then empty).
    bool Add(long long key);
    bool Reserve(int count);
    // A look-up to come, brought into the cache ahead of time.
    void Prefetch(long long key) const
    {
        if (m_slots)
            __builtin_prefetch(&m_slots[Home(key)]);
    }
    // Calls visit(position) for every position with the key, in no particular order.
    template <class Visit>
    void ForEach(long long key, Visit visit) const
    {
        if (!m_slots)
            return;
        for (size_t s = Home(key); m_slots[s].position >= 0; s = (s + 1) & m_mask)
            if (m_slots[s].key == key)
                visit(m_slots[s].position);
    }

private:
    struct Slot
    {
        long long key;
        int position;  // -1: empty
        int unused;
    };
    struct FreeSlots
    {
        void operator()(Slot* slots) const;
    };

    size_t Home(long long key) const;
    void Place(long long key, int position);
    bool Rehash(size_t count);

    std::unique_ptr<Slot[], FreeSlots> m_slots;
    size_t m_mask = 0;  // the slot count less one
    int m_count = 0;
    int m_shift = 64;
};

class PZSelectionManager : public PZObject
{
public:
    PZSelectionManager() { SetClassName("PZSelectionManager"); }
    // Clears the items, with their highlights.
    ~PZSelectionManager() override;
    PZSelectionManager(const PZSelectionManager&) = delete;
    PZSelectionManager& operator=(const PZSelectionManager&) = delete;
    void Dump() override;

    void SetFrameSet(PZFrameSet* frameSet);
    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    // A different type empties the selection.
    bool SetItemType(int type);
    int GetItemType() const { return m_itemType; }
    int GetNumItems() const { return m_items.GetCount(); }
    // The index must lie in [0, count).
    const PZSelectItem* GetItem(int index) const { return m_items[index]; }
    // Takes the item as it is (no type check, no highlight).
    bool AddItem(PZSelectItem* item);

    // Switching multiple off keeps only the last item.
    void SetMultipleSelection(bool on);
    bool IsMultipleSelection() const { return m_multiple; }
    void SetToggle(bool on) { m_toggle = on; }
    bool IsToggle() const { return m_toggle; }
    // On enters every item as a highlight, off removes all highlights.
    void SetHighlight(bool on);
    bool IsHighlight() const { return m_highlight; }
    // The parts draw their highlight items (and flag highlighted polygons) while on.
    void SetPickFlag(bool on);
    bool GetPickFlag() const { return m_drawHighlight; }
    void SetMode(int labelMode);
    int GetMode() const { return m_labelMode; }
    void SetLabelOption(int option);
    int GetLabelOption() const { return m_labelOption; }
    void SetHighlightColor(const PZubyte* rgb);
    const PZubyte* GetHighlightColor() const { return m_highlightColor; }
    void SetHighlightLineWidth(int width);
    int GetHighlightLineWidth() const { return m_highlightLineWidth; }
    void SetLabelText(const PZString& text);
    const PZString& GetLabelText() const { return m_labelText; }

    // Adds a copy of an item of the manager's type; an item already selected is removed while
    // toggle is on, else replaced. Without multiple the selection holds one item.
    bool Add(const PZSelectItem& item);
    // Every selectable item in order; an empty result clears a single selection.
    bool AddPickResult(const PZPickResult& result);
    void RemoveAt(int index);
    // Removes every item with its highlight.
    void Clear();
    // The first index from start whose item matches the pattern item for the type; -1.
    int Find(const PZSelectItem& item, int type, int start) const;
    // Find of an element pattern; -1 when the part pair is not valid.
    int FindElement(const PZIndexID& part, int elementIndex, int elementID, int geometryID, int start) const;

    // Selecting by number (element forms for item type 4, node forms for 1): in every frame the
    // parts that match part index, part ID and geometry ID (negative: any) that hold the item
    // (by index, or by ID for the ID forms) get it selected; with multiple off only the first
    // such part. False when no part qualified.
    bool SelectElement(int elementIndex, int partIndex, int partID, int geometryID, bool multiple);
    bool SelectElementByID(int elementID, int partIndex, int partID, int geometryID, bool multiple);
    bool SelectNode(int nodeIndex, int partIndex, int partID, int geometryID, bool multiple);
    bool SelectNodeByID(int nodeID, int partIndex, int partID, int geometryID, bool multiple);
    // The same in one frame, for its first matching part (index, or ID when the index is negative).
    bool SelectElementInFrame(PZFrame* frame, int index, int id, int partIndex, int partID, int geometryID);
    bool SelectNodeInFrame(PZFrame* frame, int index, int id, int partIndex, int partID, int geometryID);

    // Each selected item as a key of the set (or out of it); 0 for a set of another type.
    int AddToDataSet(PZDataSet* set);
    int RemoveFromDataSet(PZDataSet* set);

    // Enters (on) or removes the item's highlight in the matching parts of every frame.
    bool HighlightItem(int index, bool on);
    bool HighlightAll();
    bool RemoveAllHighlights();
    // A new change stamp for the frame set, when there is one.
    void Touch();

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
    void DeleteItems();
    bool SelectByNumber(int type, int index, int id, int partIndex, int partID, int geometryID, bool multiple);
    bool SelectInFrame(int type, PZFrame* frame, int index, int id, int partIndex, int partID, int geometryID);
    int ChangeDataSet(PZDataSet* set, bool add);
    // The hash index of the items' numbers for the manager's type, rebuilt when stale.
    void IndexItem(int position) const;
    // Null when the index cannot be built (Find then scans).
    const PZSelectionKeyIndex* GetIndex() const;
    // A toggling pick result takes its removals as holes and closes them once at its end: a
    // removal in place moves every item behind it and makes the index stale, which over a large
    // box pick made each later look-up rebuild it (quadratic in the items).
    void RemoveLeavingHole(int index);
    void CloseHoles();

    int m_itemType = 4;
    PZSelectItemNRPArray m_items;
    PZFrameSet* m_frameSet = nullptr;
    mutable PZSelectionKeyIndex m_index;
    mutable bool m_indexValid = true;  // empty, as the list
    bool m_leaveHoles = false;         // while a pick result is added in toggle mode
    int m_holes = 0;
};
