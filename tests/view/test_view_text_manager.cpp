#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/view/PZOViewTextManager.h"
#include "tests/support/ScopedRecorder.h"

#include <gtest/gtest.h>

TEST(ViewTextItem, AnchorsAndOffsets)
{
    struct Case { int base, offsetX, offsetY, x, y; };
    const Case cases[] = {
        {8, -10, 0, 290, 0},     // bottom right, 10 pixels in
        {0, 0, 0, 0, 280},       // top left
        {4, 5, -5, 155, 135},    // centre, integer halves
        {7, 0, 0, 150, 0},
    };
    for (const Case& c : cases)
    {
        PZViewTextItem item;
        item.SetPositionBase(c.base);
        item.SetOffsetX(c.offsetX);
        item.SetOffsetY(c.offsetY);
        item.SetTextMargin(0);
        int box[4];
        item.ComputeBox(1, 100, 20, false, 400, 300, box);
        EXPECT_EQ(box[0], c.x) << c.base;
        EXPECT_EQ(box[1], c.y) << c.base;
        EXPECT_EQ(box[2], 100);
        EXPECT_EQ(box[3], 20);
    }
    // Three lines: three heights, two spacings, two margins; a vertical font lines them up sideways.
    PZViewTextItem item;
    int box[4];
    item.ComputeBox(3, 50, 12, false, 400, 300, box);
    EXPECT_EQ(box[3], 3 * 12 + 2 * 2 + 2 * 3);
    EXPECT_EQ(box[2], 50 + 2 * 3);
    item.ComputeBox(3, 12, 50, true, 400, 300, box);
    EXPECT_EQ(box[2], 3 * 12 + 2 * 2 + 2 * 3);
    EXPECT_EQ(box[3], 50 + 2 * 3);
}

// Only boxes that lie wholly right of and above the origin are drawn, and only visible ones.
TEST(ViewTextManager, DrawsNeitherBoxesBelowTheOriginNorHiddenItems)
{
    PZDrawContext dc;
    dc.SetViewportCache(0, 0, 400, 300);
    struct Case { int offsetY; bool visible; bool drawn; };
    const Case cases[] = {{0, true, true}, {-50, true, false}, {0, false, false}};
    for (const Case& c : cases)
    {
        PZViewTextManager manager;
        PZViewTextItem* item = new PZViewTextItem;
        item->SetPositionBase(PZViewTextItem::BOTTOM_LEFT);
        item->SetOffsetY(c.offsetY);
        item->SetVisible(c.visible);
        manager.AddItem(item);
        ScopedRecorder gl;
        EXPECT_TRUE(manager.DrawAll(dc));
        EXPECT_EQ(gl.Count(ScopedRecorder::CallType::BEGIN) > 0, c.drawn) << c.offsetY << " " << c.visible;
    }
}

TEST(ViewTextManager, FreeIDsAreReused)
{
    PZViewTextManager manager;
    EXPECT_EQ(manager.AddItem(new PZViewTextItem), 0);
    EXPECT_EQ(manager.AddItem(new PZViewTextItem), 1);
    EXPECT_EQ(manager.GetItem(1)->GetItemID(), 1);
    EXPECT_TRUE(manager.RemoveItemByID(0));
    EXPECT_FALSE(manager.RemoveItemByID(0));
    const int index = manager.AddItem(new PZViewTextItem);
    EXPECT_EQ(manager.GetItem(index)->GetItemID(), 0);
    EXPECT_EQ(manager.FindItemIndex(1), 0);
    EXPECT_EQ(manager.GetItemByID(7), nullptr);
    manager.SetNumItems(1);
    EXPECT_EQ(manager.GetNumItems(), 1);
    EXPECT_EQ(manager.GetFreeItemID(), 0);
}

TEST(ViewTextItem, PropertyGroupRoundTripAndChangeAnswers)
{
    PZViewTextItem item;
    EXPECT_TRUE(item.GetText() == "N/A");
    EXPECT_TRUE(item.SetText(PZString("Load case 1\nStep 2")));
    EXPECT_FALSE(item.SetText(PZString("Load case 1\nStep 2")));
    EXPECT_FALSE(item.SetVisible(true));
    EXPECT_TRUE(item.SetVisible(false));
    item.SetTextColor(PZColorByte(1, 2, 3));
    item.SetPositionBase(5);
    item.SetOffsetX(-4);
    item.SetBackgroundColor(PZColorRGBA{0.5f, 0.25f, 0.0f, 0.5f});
    item.SetDrawBorder(false);
    item.SetFontType(3);
    item.SetLineSpacing(6);
    item.SetTextMargin(1);
    item.SetItemID(4);
    PZPropertyGroup group;
    ASSERT_TRUE(item.GetPropertyGroup(group, 2));
    EXPECT_EQ(group.GetClassType(), PZ_CT_VIEW_TEXT);
    for (int id = PZ_PS_PZ_TEXT; id <= PZ_PI_PZ_LINE_SPACING; ++id)
        EXPECT_EQ(group.CountProperties(id), 1) << id;

    PZViewTextItem copy;
    ASSERT_TRUE(copy.ApplyPropertyGroup(group));
    EXPECT_TRUE(copy.GetText() == "Load case 1\nStep 2");
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetTextColor().blue, 3);
    EXPECT_EQ(copy.GetPositionBase(), 5);
    EXPECT_EQ(copy.GetOffsetX(), -4);
    EXPECT_EQ(copy.GetBackgroundColor().alpha, 0.5f);
    EXPECT_FALSE(copy.IsDrawBorder());
    EXPECT_EQ(copy.GetFontType(), 3);
    EXPECT_EQ(copy.GetLineSpacing(), 6);
    EXPECT_EQ(copy.GetTextMargin(), 1);
}
