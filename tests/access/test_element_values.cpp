#include "access/YarroElementValues.h"

#include <gtest/gtest.h>

namespace
{

// A block of elementCount elements of which only `withValues` has values: 4 in-plane points,
// 2 through-thickness points and `values` values, followed by one more element with values.
PZYarroElementValues Block(int elementCount, int withValues, int values)
{
    PZYarroElementValues block;
    EXPECT_TRUE(block.Allocate(elementCount, false));
    block.InPlanePoints()[withValues] = 4;
    block.ThroughThicknessPoints()[withValues] = 2;
    block.ValueOffsets()[withValues] = 0;
    for (int i = 0; i < values; ++i)
        block.Values().AddGrow(float(i));
    if (withValues + 1 < elementCount)
    {
        block.ValueOffsets()[withValues + 1] = values;
        for (int i = 0; i < 7; ++i)
            block.Values().AddGrow(0.0f);
    }
    return block;
}

TEST(ElementValues, ValuesPerPointFromTheFirstElementWithValues)
{
    struct Row
    {
        int values, expected;
    };
    // b = 4 x 2 = 8 points: 6b and 12b (complex) tensors, 8b and 16b shell resultants.
    const Row rows[] = {{48, 6}, {96, 6}, {64, 8}, {128, 8}, {50, 0}, {0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.values);
        EXPECT_EQ(Block(1, 0, row.values).GetValuesPerPoint(), row.expected);
        // The first element has no values; the third starts where the second's end.
        EXPECT_EQ(Block(3, 1, row.values).GetValuesPerPoint(), row.expected);
    }
    PZYarroElementValues empty;
    EXPECT_EQ(empty.GetValuesPerPoint(), 0);
    PZYarroElementValues noValues;
    ASSERT_TRUE(noValues.Allocate(3, false));
    EXPECT_EQ(noValues.GetValuesPerPoint(), 0);
}

TEST(ElementValues, CoordinateSystemKeys)
{
    EXPECT_EQ(PackCountAndKind(3, 2), 2000003);
    int count = 0, kind = 0;
    UnpackCountAndKind(2000003, &count, &kind);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kind, 2);
    UnpackCountAndKind(7, nullptr, nullptr);   // outputs are optional

    PZYarroElementValues block;
    ASSERT_TRUE(block.Allocate(2, false));
    EXPECT_EQ(block.CoordinateSystemKeys()[1], -1);
    block.SetCoordinateSystemKey(1, 3, 2);
    EXPECT_EQ(block.GetCoordinateSystemCount(1), 3);
    EXPECT_EQ(block.GetCoordinateSystemKind(1), 2);
    block.SetCoordinateSystemKey(2, 5, 1);   // outside: ignored
    EXPECT_EQ(block.GetCoordinateSystemCount(2), 0);
    EXPECT_EQ(block.GetCoordinateSystemKind(-1), 0);
}

TEST(ElementValues, AllocateResetCompactAndCopy)
{
    PZYarroElementValues block;
    ASSERT_TRUE(block.Allocate(10, true));
    EXPECT_EQ(block.GetElementCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(block.ValueOffsets()[i], -1);
        EXPECT_EQ(block.Plies()[i], 0);
        EXPECT_EQ(block.CoordinateOffsets()[i], 0);
    }
    EXPECT_EQ(block.Values().GetCount(), 0);
    EXPECT_GE(block.Values().GetCapacity(), 3000);
    EXPECT_GE(block.PointCoordinates().GetCapacity(), 50);

    block.Values().AddGrow(1.0f);
    block.PointsPerPly().AddGrow(2);
    block.CoordinateSystems().AddGrow(PZVector(1, 0, 0));
    const PZYarroElementValues copy(block);
    EXPECT_EQ(copy.Values().GetCount(), 1);
    EXPECT_EQ(copy.ValueOffsets().GetCount(), 10);

    ASSERT_TRUE(block.Reset());
    EXPECT_EQ(block.Values().GetCount(), 0);
    EXPECT_EQ(block.PointsPerPly().GetCount(), 0);
    EXPECT_EQ(block.CoordinateSystems().GetCount(), 0);
    EXPECT_EQ(block.GetElementCount(), 10);
    EXPECT_EQ(copy.Values().GetCount(), 1);

    // Without coordinates asked for, none of the earlier ones stay.
    ASSERT_TRUE(block.Allocate(4, false));
    EXPECT_EQ(block.CoordinateOffsets().GetCount(), 0);
    EXPECT_EQ(block.PointCoordinates().GetCount(), 0);

    ASSERT_TRUE(block.Compact());
    EXPECT_EQ(block.GetElementCount(), 0);
    EXPECT_LE(block.Values().GetCapacity(), 1024);
    EXPECT_EQ(block.CoordinateSystemKeys().GetCapacity(), 1);
    EXPECT_EQ(block.CoordinateSystemKeys().GetCount(), 0);

    EXPECT_FALSE(block.Allocate(-1, false));
    EXPECT_TRUE(block.Allocate(0, false));
    EXPECT_EQ(block.GetElementCount(), 0);
    // More room than an int can count is refused, not wrapped.
    EXPECT_FALSE(block.Allocate(8000000, false));
}

}
