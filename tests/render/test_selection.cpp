// Pick results keep the nearest hits.
#include "render/PZOSelection.h"

#include <gtest/gtest.h>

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

    result.SetMultiple(false);
    result.Add(new PZPickItem);
    EXPECT_EQ(result.GetNumItems(), 1);
    result.Clear();
    EXPECT_EQ(result.GetFirstItem(), nullptr);
}
