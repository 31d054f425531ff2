// Picking and selection: pick results keep the nearest hits, same-item tests, labels, the
// selection's add rules and its highlights in the parts of every frame.
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
PZSelectItem Element(int partIndex, int partID, int index, int id)
{
    PZSelectItem item;
    item.m_geometryID = 1;
    item.m_part = PZIndexID(partIndex, partID);
    item.m_element = PZIndexID(index, id);
    return item;
}

// A frame set of two frames with three parts each (part IDs 10, 11, 12).
struct TwoFrames
{
    PZFrameSet* frameSet = new PZFrameSet;
    TwoFrames()
    {
        frameSet->AddRef();
        frameSet->SetNumFrames(2);
        for (int f = 0; f < 2; ++f)
        {
            auto* frame = new PZFrame;
            frame->SetNumParts(3);
            for (int p = 0; p < 3; ++p)
            {
                auto* part = new PZPart;
                part->SetPartKey(PZDisplayPartKey{-1, 10 + p, -1, -1});
                frame->SetPart(p, part);
            }
            frameSet->SetFrame(f, frame);
        }
    }
    ~TwoFrames() { frameSet->Release(); }
    PZPart* Part(int frame, int part) const { return frameSet->GetFrame(frame)->GetPart(part); }
    int Highlighted() const
    {
        int n = 0;
        for (int f = 0; f < 2; ++f)
            for (int p = 0; p < 3; ++p)
                n += Part(f, p)->IsHighlighted();
        return n;
    }
};
} // namespace

TEST(PickResult, KeepsTheNearestHitsInArrivalOrder)
{
    PZPickResult result;
    int n = 0;
    for (float depth : {5.0f, 3.0f, 3.0f, 4.0f})
    {
        auto* item = new PZPickItem;
        item->m_depth = depth;
        item->m_polygon = n++;
        result.AddIfNearer(item);
    }
    ASSERT_EQ(result.GetNumItems(), 2);
    EXPECT_EQ(result.GetItem(0)->m_polygon, 1);
    EXPECT_EQ(result.GetItem(1)->m_polygon, 2);
    EXPECT_EQ(result.GetItem(2), nullptr);
    EXPECT_EQ(result.SetFrameIndex(4), 2);
    EXPECT_EQ(result.GetFirstItem()->m_frame.index, 4);

    // Merging: a farther result adds nothing, a nearer one replaces, an equal one joins.
    PZPickResult farther, nearer;
    farther.Add(new PZPickItem);
    farther.GetFirstItem()->m_depth = 9;
    EXPECT_TRUE(result.MergeNearest(farther));
    EXPECT_EQ(result.GetNumItems(), 2);
    nearer.Add(new PZPickItem);
    nearer.GetFirstItem()->m_depth = 1;
    nearer.GetFirstItem()->m_polygon = 42;
    EXPECT_TRUE(result.MergeNearest(nearer));
    EXPECT_TRUE(result.MergeNearest(nearer));
    ASSERT_EQ(result.GetNumItems(), 2);
    EXPECT_EQ(result.GetItem(1)->m_polygon, 42);
    EXPECT_EQ(result.SetPart(PZIndexID(2, 7)), 2);
    EXPECT_EQ(result.GetItem(1)->m_part, PZIndexID(2, 7));

    result.SetMultiple(false);
    result.Add(new PZPickItem);
    EXPECT_EQ(result.GetNumItems(), 1);
    result.Clear();
    EXPECT_EQ(result.GetFirstItem(), nullptr);
}

TEST(SelectItem, SameItemExactAndAsPattern)
{
    const PZSelectItem stored = Element(2, 12, 5, 105);
    const struct
    {
        const char* what;
        std::function<void(PZSelectItem&)> change;
        bool exact;
        bool pattern;
    } cases[] = {
        {"identical", [](PZSelectItem&) {}, true, true},
        {"other element", [](PZSelectItem& p) { p.m_element.index = 6; }, false, false},
        {"element index wildcard", [](PZSelectItem& p) { p.m_element.index = -1; }, false, true},
        {"element ID wildcard", [](PZSelectItem& p) { p.m_element.id = -1; }, false, true},
        {"part wildcards", [](PZSelectItem& p) { p.m_part = PZIndexID(-1, -1); }, false, true},
        {"geometry wildcard", [](PZSelectItem& p) { p.m_geometryID = -1; }, false, true},
        {"other geometry", [](PZSelectItem& p) { p.m_geometryID = 2; }, false, false},
        {"other part type", [](PZSelectItem& p) { p.m_partType = 2; }, false, false},
        {"FEM model ignored by patterns", [](PZSelectItem& p) { p.m_femModelID = 3; }, false, true},
        {"frame ignored", [](PZSelectItem& p) { p.m_frame = PZIndexID(4, 4); }, true, true},
        {"node ignored for elements", [](PZSelectItem& p) { p.m_node = PZIndexID(1, 1); }, true, true},
    };
    for (const auto& c : cases)
    {
        PZSelectItem other = stored;
        c.change(other);
        EXPECT_EQ(stored.IsSameItem(other, PZ_SELECT_ITEM_ELEMENT, true), c.exact) << c.what;
        EXPECT_EQ(stored.IsSameItem(other, PZ_SELECT_ITEM_ELEMENT, false), c.pattern) << c.what;
    }

    PZSelectItem node = stored;
    node.m_elementNode = 255;
    EXPECT_FALSE(node.HasItem(PZ_SELECT_ITEM_ELEMENT_NODE));
    node.m_elementNode = 2;
    EXPECT_TRUE(node.HasItem(PZ_SELECT_ITEM_ELEMENT_NODE));
    PZSelectItem otherLocal = node;
    otherLocal.m_elementNode = 3;
    EXPECT_FALSE(node.IsSameItem(otherLocal, PZ_SELECT_ITEM_ELEMENT_NODE, false));
    otherLocal.m_elementNode = 255;
    EXPECT_TRUE(node.IsSameItem(otherLocal, PZ_SELECT_ITEM_ELEMENT_NODE, false));
    for (int type : {PZ_SELECT_ITEM_ELEMENT_EDGE, PZ_SELECT_ITEM_INTERSECTION, PZ_SELECT_ITEM_2D_COORDINATE})
        EXPECT_FALSE(stored.HasItem(type)) << type;

    PZSelectItem point, near;
    point.m_coordinate = PZVector(1, 2, 3);
    near.m_coordinate = PZVector(1, 2, 3.0000001f);
    EXPECT_TRUE(point.IsSameItem(near, PZ_SELECT_ITEM_3D_COORDINATE, true));
    EXPECT_TRUE(point.IsSameItem(near, PZ_SELECT_ITEM_NONE, false));
}

TEST(SelectItem, Labels)
{
    EXPECT_EQ(std::string(~PZFormatItemLabel(-1, 6, 2)), "3:#7");
    EXPECT_EQ(std::string(~PZFormatItemLabel(1204, 6, 2)), "1204");

    PZSelectItem item = Element(2, 12, 5, -1);
    item.m_elementNode = 0, item.m_elementFace = 3, item.m_elementFaceNode = 1;
    item.m_polygon = 8, item.m_polygonEdge = 20;
    const struct
    {
        int type;
        const char* text;
    } cases[] = {
        {PZ_SELECT_ITEM_POLYGON, "#3:9"},           {PZ_SELECT_ITEM_POLYGON_EDGE, "#3:21"},
        {PZ_SELECT_ITEM_ELEMENT, "3:#6"},           {PZ_SELECT_ITEM_ELEMENT_NODE, "3:#6.1"},
        {PZ_SELECT_ITEM_ELEMENT_FACE, "3:#6.4"},    {PZ_SELECT_ITEM_ELEMENT_FACE_NODE, "3:#6.2"},
        {PZ_SELECT_ITEM_PART, "12"},                {PZ_SELECT_ITEM_INTERSECTION, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(~item.FormatItem(c.type)), c.text) << c.type;
    item.m_part.id = -1;
    EXPECT_EQ(std::string(~item.FormatItem(PZ_SELECT_ITEM_PART)), "3");   // index + 1 without an ID
    item.m_element.id = 1204;
    EXPECT_EQ(std::string(~item.GetItemText(PZ_SELECT_ITEM_ELEMENT_FACE)), "Element Face 1204.4");
}

TEST(SelectionManager, ToggleReplaceAndSingleSelection)
{
    PZSelectionManager selection;
    PZSelectItem node;
    node.m_node = PZIndexID(1, 1);
    EXPECT_FALSE(selection.Add(node));   // not an element

    ASSERT_TRUE(selection.Add(Element(0, 10, 3, 103)));
    EXPECT_TRUE(selection.Add(Element(0, 10, 4, 104)));
    EXPECT_EQ(selection.GetNumItems(), 1);   // single: only the new one
    EXPECT_EQ(selection.GetItem(0)->m_element.index, 4);
    EXPECT_STREQ(selection.GetItem(0)->GetClassName(), "PZSelectItem");

    selection.SetMultipleSelection(true);
    PZSelectItem again = Element(0, 10, 4, 104);
    again.m_femModelID = 9;
    EXPECT_TRUE(selection.Add(again));   // replaces the stored copy
    EXPECT_EQ(selection.GetNumItems(), 1);
    EXPECT_EQ(selection.GetItem(0)->m_femModelID, 9);
    selection.SetToggle(true);
    EXPECT_TRUE(selection.Add(again));   // removes it
    EXPECT_EQ(selection.GetNumItems(), 0);

    for (int i = 0; i < 3; ++i)
        selection.Add(Element(0, 10, i, 100 + i));
    selection.SetMultipleSelection(false);
    ASSERT_EQ(selection.GetNumItems(), 1);
    EXPECT_EQ(selection.GetItem(0)->m_element.index, 2);

    selection.SetItemType(PZ_SELECT_ITEM_NODE);
    EXPECT_EQ(selection.GetNumItems(), 0);
}

TEST(SelectionManager, FindGivesTheFirstMatchFromTheStart)
{
    PZSelectionManager selection;
    selection.SetMultipleSelection(true);
    PZPickResult picks;
    for (int part = 0; part < 3; ++part)
        for (int e = 0; e < 4; ++e)
        {
            auto* item = new PZPickItem;
            static_cast<PZSelectItem&>(*item) = Element(part, 10 + part, e, 100 * part + e);
            item->m_selectable = e != 3;
            picks.Add(item);
        }
    ASSERT_TRUE(selection.AddPickResult(picks));
    ASSERT_EQ(selection.GetNumItems(), 9);

    EXPECT_EQ(selection.Find(Element(1, 11, 2, 102), 4, 0), 5);
    EXPECT_EQ(selection.Find(Element(1, 11, 2, 102), 4, 6), -1);
    EXPECT_EQ(selection.Find(Element(-1, -1, 2, -1), 4, 0), 2);   // element 2 of any part
    EXPECT_EQ(selection.Find(Element(-1, -1, 2, -1), 4, 3), 5);
    EXPECT_EQ(selection.Find(Element(-1, -1, -1, 201), 4, 0), 7);   // by ID alone
    EXPECT_EQ(selection.Find(Element(-1, -1, 3, -1), 4, 0), -1);   // not selectable
    EXPECT_EQ(selection.FindElement(PZIndexID(2, 12), -1, 200, 1, 0), 6);
    EXPECT_EQ(selection.FindElement(PZIndexID(-1, -1), 0, 200, 1, 0), -1);

    // Positions stay right after removals.
    selection.RemoveAt(0);
    EXPECT_EQ(selection.Find(Element(1, 11, 2, 102), 4, 0), 4);
    selection.Clear();
    EXPECT_EQ(selection.Find(Element(1, 11, 2, 102), 4, 0), -1);

    PZPickResult empty;
    selection.Add(Element(0, 10, 1, 1));
    EXPECT_TRUE(selection.AddPickResult(empty));
    EXPECT_EQ(selection.GetNumItems(), 1);   // multiple: kept
}

// Enough items for the selection's index to grow many times over, with neighbouring numbers in
// four parts (keys that differ in one half only), items picked twice and items stored twice.
TEST(SelectionManager, LargePicksFindEachItemAtItsPosition)
{
    constexpr int kPerPart = 5000, kParts = 4;
    const auto id = [](int part, int e) { return 100000 * part + e; };
    PZSelectionManager selection;
    selection.SetMultipleSelection(true);
    PZPickResult picks;
    const auto pick = [&picks](const PZSelectItem& item) {
        auto* p = new PZPickItem;
        static_cast<PZSelectItem&>(*p) = item;
        picks.Add(p);
    };
    // Item (part, e) lands at position kPerPart * part + e: part 0 added one by one, the others
    // a pick each (the index grows while it holds items either way). Every seventh element of
    // part 2 is picked again with another FEM model ID, which replaces the stored copy in place.
    for (int e = 0; e < kPerPart; ++e)
        ASSERT_TRUE(selection.Add(Element(0, 10, e, id(0, e))));
    for (int part = 1; part < kParts; ++part)
    {
        picks.Clear();
        for (int e = 0; e < kPerPart; ++e)
            pick(Element(part, 10 + part, e, id(part, e)));
        ASSERT_TRUE(selection.AddPickResult(picks));
    }
    picks.Clear();
    for (int e = 0; e < kPerPart; e += 7)
    {
        PZSelectItem again = Element(2, 12, e, id(2, e));
        again.m_femModelID = 7;
        pick(again);
    }
    ASSERT_TRUE(selection.AddPickResult(picks));
    ASSERT_EQ(selection.GetNumItems(), kParts * kPerPart);

    int misplaced = 0, wrongCopy = 0;
    for (int e = 0; e < kPerPart; ++e)
        for (int part = 0; part < kParts; ++part)
        {
            const int at = selection.Find(Element(part, 10 + part, e, id(part, e)), 4, 0);
            misplaced += at != kPerPart * part + e;
            if (at >= 0)
                wrongCopy += selection.GetItem(at)->m_femModelID != (part == 2 && e % 7 == 0 ? 7 : -1);
        }
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(wrongCopy, 0);
    EXPECT_EQ(selection.Find(Element(0, 10, kPerPart, id(0, kPerPart)), 4, 0), -1);  // never picked
    EXPECT_EQ(selection.Find(Element(4, 14, 0, id(4, 0)), 4, 0), -1);                // no such part

    // Toggling part 1's first 100 elements off moves everything behind them forward.
    selection.SetToggle(true);
    picks.Clear();
    for (int e = 0; e < 100; ++e)
        pick(Element(1, 11, e, id(1, e)));
    ASSERT_TRUE(selection.AddPickResult(picks));
    EXPECT_EQ(selection.GetNumItems(), kParts * kPerPart - 100);
    EXPECT_EQ(selection.Find(Element(1, 11, 50, id(1, 50)), 4, 0), -1);
    EXPECT_EQ(selection.Find(Element(0, 10, 99, id(0, 99)), 4, 0), 99);
    EXPECT_EQ(selection.Find(Element(1, 11, 100, id(1, 100)), 4, 0), kPerPart);
    EXPECT_EQ(selection.Find(Element(3, 13, kPerPart - 1, id(3, kPerPart - 1)), 4, 0), kParts * kPerPart - 1 - 100);

    // One toggling pick: an item named twice goes and comes back (at the end), one not held
    // comes (after it), the others go; the rest keep their order.
    picks.Clear();
    pick(Element(0, 10, 5, id(0, 5)));
    pick(Element(0, 10, 7, id(0, 7)));
    pick(Element(0, 10, 5, id(0, 5)));
    pick(Element(1, 11, 3, id(1, 3)));  // toggled off above: comes back
    pick(Element(0, 10, 9, id(0, 9)));
    ASSERT_TRUE(selection.AddPickResult(picks));
    const int held = kParts * kPerPart - 100 - 3 + 2;
    ASSERT_EQ(selection.GetNumItems(), held);
    EXPECT_EQ(selection.Find(Element(0, 10, 7, id(0, 7)), 4, 0), -1);
    EXPECT_EQ(selection.Find(Element(0, 10, 9, id(0, 9)), 4, 0), -1);
    EXPECT_EQ(selection.Find(Element(0, 10, 6, id(0, 6)), 4, 0), 5);
    EXPECT_EQ(selection.Find(Element(0, 10, 8, id(0, 8)), 4, 0), 6);
    EXPECT_EQ(selection.Find(Element(0, 10, 10, id(0, 10)), 4, 0), 7);
    EXPECT_EQ(selection.Find(Element(0, 10, 5, id(0, 5)), 4, 0), held - 2);
    EXPECT_EQ(selection.Find(Element(1, 11, 3, id(1, 3)), 4, 0), held - 1);
    for (int i = 0; i < selection.GetNumItems(); ++i)
        ASSERT_NE(selection.GetItem(i), nullptr) << i;
    selection.SetToggle(false);

    // An item stored twice as it is: found at the first copy, from past it at the second.
    const int first = selection.GetNumItems();
    ASSERT_TRUE(selection.AddItem(new PZSelectItem(Element(0, 10, 0, id(0, 0)))));
    EXPECT_EQ(selection.Find(Element(0, 10, 0, id(0, 0)), 4, 0), 0);
    EXPECT_EQ(selection.Find(Element(0, 10, 0, id(0, 0)), 4, 1), first);
    EXPECT_EQ(selection.Find(Element(0, 10, 0, id(0, 0)), 4, first + 1), -1);
}

TEST(SelectionManager, DataSetsOfAnotherTypeAreRefused)
{
    PZSelectionManager selection;
    selection.SetMultipleSelection(true);
    selection.Add(Element(0, 10, 3, 103));
    selection.Add(Element(1, 11, 4, 104));
    PZDataSet nodes;
    nodes.SetItemType(PZDataSet::kNodes);
    EXPECT_EQ(selection.AddToDataSet(&nodes), 0);
    EXPECT_EQ(nodes.GetNumItems(), 0);

    PZDataSet elements;
    elements.SetItemType(PZDataSet::kElements);
    EXPECT_EQ(selection.AddToDataSet(&elements), 2);
    ASSERT_EQ(elements.GetNumItems(), 2);
    EXPECT_EQ(elements.GetItem(1)->partIndex, 1);   // the geometry ID
    EXPECT_EQ(elements.GetItem(1)->partID, 11);
    EXPECT_EQ(elements.GetItem(1)->itemIndex, 4);
    EXPECT_EQ(selection.AddToDataSet(&elements), 0);   // already there
    EXPECT_EQ(selection.RemoveFromDataSet(&elements), 2);
    EXPECT_EQ(elements.GetNumItems(), 0);
}

TEST(SelectionManager, HighlightsReachThePartsOfEveryFrame)
{
    TwoFrames model;
    PZSelectionManager* selection = model.frameSet->GetSelectionManager();
    ASSERT_NE(selection, nullptr);
    selection->SetItemType(PZ_SELECT_ITEM_PART);
    selection->SetMultipleSelection(true);

    const unsigned stamp = model.frameSet->GetModificationStamp();
    PZSelectItem part;
    part.m_part = PZIndexID(1, 11);
    ASSERT_TRUE(selection->Add(part));
    EXPECT_NE(model.frameSet->GetModificationStamp(), stamp);
    EXPECT_TRUE(model.Part(0, 1)->IsHighlighted());
    EXPECT_TRUE(model.Part(1, 1)->IsHighlighted());
    EXPECT_EQ(model.Highlighted(), 2);

    PZSelectItem noIndex;   // a part item needs its index
    noIndex.m_part = PZIndexID(-1, 12);
    selection->AddItem(new PZSelectItem(noIndex));
    EXPECT_FALSE(selection->HighlightItem(1, true));
    EXPECT_FALSE(selection->HighlightItem(2, true));
    EXPECT_EQ(model.Highlighted(), 2);

    selection->SetHighlight(false);
    EXPECT_EQ(model.Highlighted(), 0);
    selection->SetHighlight(true);
    EXPECT_EQ(model.Highlighted(), 2);
    selection->RemoveAt(0);
    EXPECT_EQ(model.Highlighted(), 0);

    selection->Add(part);
    model.frameSet->DeleteAll();
    EXPECT_EQ(selection->GetNumItems(), 0);
}

TEST(SelectItem, FramePartOfAVisualisationItem)
{
    TwoFrames model;
    PZFrame* frame = model.frameSet->GetFrame(1);
    auto* cut = new PZDisplayCutPlane(frame);
    auto* cutPart = new PZPart(PZ_PART_CUT_PLANE);
    cutPart->SetPartKey(PZDisplayPartKey{-1, 12, -1, -1});
    cut->AddPart(cutPart);
    frame->GetDisplayedCutPlanes().Add(cut);

    PZSelectItem item;
    item.m_part = PZIndexID(0, -1);
    EXPECT_EQ(item.GetFramePartIndex(model.frameSet), 0);
    item.m_partType = 2;
    item.m_partTypeItem = PZIndexID(0, 0);
    item.m_frame = PZIndexID(1, -1);
    EXPECT_EQ(item.GetFramePartIndex(model.frameSet), 2);
    item.m_frame.index = 0;   // that frame shows no cut plane
    EXPECT_EQ(item.GetFramePartIndex(model.frameSet), -1);
    item.m_frame.index = 5;
    EXPECT_EQ(item.GetFramePartIndex(model.frameSet), -1);
}

TEST(SelectionManager, SelectingElementsByNumber)
{
    // Every part of both frames holds three elements; part p's carry user IDs 100 p + 1, 2, 3.
    TwoFrames model;
    for (int p = 0; p < 3; ++p)
    {
        auto* elements = new PZDataFEMElements;
        const int nodes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        for (int e = 0; e < 3; ++e)
        {
            PZElement element;
            element.Set(9, nodes, 8, 100 * p + e + 1);
            ASSERT_TRUE(elements->AddElement(element));
        }
        auto* data = new PZDataFEMPart;
        data->SetID(10 + p);
        data->SetElements(elements);
        data->AddRef();
        for (int f = 0; f < 2; ++f)
            model.Part(f, p)->SetDataPart(data);
        data->Release();
    }
    PZSelectionManager* selection = model.frameSet->GetSelectionManager();
    selection->SetMultipleSelection(true);

    EXPECT_TRUE(selection->SelectElementByID(203, -1, -1, -1, true));
    ASSERT_EQ(selection->GetNumItems(), 1);   // both frames name the same item
    EXPECT_EQ(selection->GetItem(0)->m_element, PZIndexID(2, 203));
    EXPECT_EQ(selection->GetItem(0)->m_part, PZIndexID(2, 12));
    // Its highlight reached that part in both frames and no other part.
    const auto highlighted = [&](int frame, int part) {
        const PZPartHighlights* lists = model.Part(frame, part)->GetHighlights();
        const PZIntArray* elements = lists ? lists->GetItemList(PZ_SELECT_ITEM_ELEMENT) : nullptr;
        return elements ? elements->GetCount() : 0;
    };
    EXPECT_EQ(highlighted(0, 2), 1);
    EXPECT_EQ(highlighted(1, 2), 1);
    EXPECT_EQ(highlighted(0, 1) + highlighted(1, 1) + highlighted(0, 0), 0);

    EXPECT_FALSE(selection->SelectElementByID(999, -1, -1, -1, true));   // no part holds it
    EXPECT_FALSE(selection->SelectElement(3, 0, -1, -1, true));          // beyond the elements
    EXPECT_TRUE(selection->SelectElement(1, -1, -1, -1, true));          // element 1 of every part
    EXPECT_EQ(selection->GetNumItems(), 4);
    EXPECT_FALSE(selection->SelectNode(0, -1, -1, -1, true));            // not a node selection

    EXPECT_TRUE(selection->SelectElementInFrame(model.frameSet->GetFrame(1), -1, 102, -1, 11, -1));
    ASSERT_EQ(selection->GetNumItems(), 5);
    EXPECT_EQ(selection->GetItem(4)->m_element, PZIndexID(1, 102));
    EXPECT_FALSE(selection->SelectElementInFrame(model.frameSet->GetFrame(1), 0, -1, -1, 77, -1));

    selection->Clear();
    EXPECT_EQ(highlighted(0, 2) + highlighted(1, 2) + highlighted(1, 1), 0);
}
