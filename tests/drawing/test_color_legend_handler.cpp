#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"

#include <gtest/gtest.h>

namespace
{
PZColorLegend* NewLegend(int type, PZIntPair id)
{
    PZColorLegend* legend = new PZColorLegend();
    legend->SetLegendType(type);
    legend->SetResultID(id);
    return legend;
}
}  // namespace

TEST(ColorLegendHandler, KeysAndIndices)
{
    PZColorLegendHandler handler;
    PZColorLegend* a = NewLegend(0, PZIntPair(7, 1));
    PZColorLegend* b = NewLegend(1, PZIntPair(7, 2));
    PZColorLegend* c = NewLegend(0, PZIntPair(7, 2));
    EXPECT_EQ(handler.AddLegend(a), 0);
    EXPECT_EQ(handler.AddLegend(b), 1);
    EXPECT_EQ(handler.AddLegend(c), 2);
    EXPECT_EQ(c->GetTextureID(), 2);
    EXPECT_EQ(handler.FindLegend(0, PZIntPair(7, 2)), c);
    EXPECT_EQ(handler.FindLegend(1, PZIntPair(7, 1)), nullptr);
    EXPECT_EQ(handler.GetLegend(3), nullptr);
    handler.RemoveAll();
    EXPECT_EQ(handler.GetNumLegends(), 0);
}

TEST(ColorLegendHandler, UpdateSkipsReleasedTables)
{
    PZColorLegendHandler handler;
    PZColorLegend* released = NewLegend(0, PZIntPair(1, 0));
    PZColorLegend* current = NewLegend(0, PZIntPair(2, 0));
    handler.AddLegend(released);
    handler.AddLegend(current);
    released->Update();
    current->Update();
    EXPECT_FALSE(handler.UpdateLegends());

    released->ReleaseColorTable();
    EXPECT_TRUE(released->IsColorTableEmpty());
    EXPECT_FALSE(handler.UpdateLegends());
    EXPECT_TRUE(released->NeedsUpdate());

    current->SetColorScheme(3, true);
    EXPECT_TRUE(handler.UpdateLegends());
    EXPECT_FALSE(current->NeedsUpdate());
    EXPECT_TRUE(released->IsColorTableEmpty());
}
