#include "postprocessor/access/PZYarroElementValues.h"

#include "postprocessor/access/RigidBodyMotion.h"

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
    PZYarroElementValues huge = Block(1, 0, 48);   // point counts from a damaged file
    huge.InPlanePoints()[0] = huge.ThroughThicknessPoints()[0] = 0x40000000;
    EXPECT_EQ(huge.GetValuesPerPoint(), 0);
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
}

// A million elements cost their bookkeeping, not room for values that may never be read; the
// merged arrays grow by doubling from what is appended.
TEST(ElementValues, RoomGrowsWithWhatIsAppended)
{
    PZYarroElementValues block;
    ASSERT_TRUE(block.Allocate(1000000, true));
    EXPECT_EQ(block.GetElementCount(), 1000000);
    EXPECT_LT(block.Values().GetCapacity(), 100000);
    EXPECT_LT(block.CoordinateSystems().GetCapacity(), 100000);

    ASSERT_TRUE(block.MakeRoom(100, 3, 5, 7));
    EXPECT_GE(block.Values().GetCapacity(), 100);
    EXPECT_GE(block.PointsPerPly().GetCapacity(), 3);
    EXPECT_GE(block.PointCoordinates().GetCapacity(), 5);
    EXPECT_GE(block.CoordinateSystems().GetCapacity(), 7);
    block.Values().SetCount(block.Values().GetCapacity());
    const int full = block.Values().GetCapacity();
    ASSERT_TRUE(block.MakeRoom(1, 0, 0, 0));
    EXPECT_GE(block.Values().GetCapacity(), 2 * full);
    EXPECT_EQ(block.Values().GetCount(), full);
    // More than an int can count is refused, not wrapped.
    EXPECT_FALSE(block.MakeRoom(0x7fffffff, 0, 0, 0));

    ASSERT_TRUE(block.Compact());
    EXPECT_LE(block.Values().GetCapacity(), 1024);
    EXPECT_EQ(GetOtherTensorSize(6), 8);
    EXPECT_EQ(GetOtherTensorSize(8), 6);
    EXPECT_EQ(GetOtherTensorSize(0), 6);
}

// One complex element of 3 in-plane points and 4 through-thickness points in two plies (1 and
// 3 points), 6 values per point, behind an element without values.
struct TwoPlyBlock
{
    static constexpr int kInPlane = 3, kThrough = 4, kPerPoint = 6, kParts = 2;
    PZYarroElementValues block;

    static float Value(int layer, int point, int k, int part) { return layer * 1000 + point * 100 + k * 10 + part; }

    TwoPlyBlock()
    {
        EXPECT_TRUE(block.Allocate(2, true));
        for (int i = 0; i < 5; ++i)   // values of another element before this one's
            block.Values().AddGrow(-1.0f);
        block.ValueOffsets()[1] = 5;
        block.InPlanePoints()[1] = kInPlane;
        block.ThroughThicknessPoints()[1] = kThrough;
        block.Plies()[1] = 2;
        block.PointsPerPly().AddGrow(9);   // another element's ply
        block.PlyOffsets()[1] = 1;
        block.PointsPerPly().AddGrow(1);
        block.PointsPerPly().AddGrow(3);
        for (int l = 0; l < kThrough; ++l)
            for (int p = 0; p < kInPlane; ++p)
                for (int k = 0; k < kPerPoint; ++k)
                    for (int part = 0; part < kParts; ++part)
                        block.Values().AddGrow(Value(l, p, k, part));
        block.CoordinateSystemOffsets()[1] = 0;
        block.CoordinateSystems().AddGrow(PZVector(0.0f, 0.0f, 1.0f));
        block.SetCoordinateSystemKey(1, 1, 0);
    }
};

TEST(ElementValues, ComplexTwoPlyElementReadThroughTheLayout)
{
    TwoPlyBlock b;
    const float* values = b.block.GetElementValues(1, 6, 2);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(b.block.GetElementValues(0, 6, 2), nullptr);   // no values
    for (int l = 0; l < TwoPlyBlock::kThrough; ++l)
        for (int p = 0; p < TwoPlyBlock::kInPlane; ++p)
        {
            const float* point = values + (l * TwoPlyBlock::kInPlane + p) * 6 * 2;
            for (int k = 0; k < 6; ++k)
            {
                ASSERT_EQ(point[2 * k], TwoPlyBlock::Value(l, p, k, 0));
                ASSERT_EQ(point[2 * k + 1], TwoPlyBlock::Value(l, p, k, 1));
            }
        }
    // Read as 8 values a point the element would run past the block.
    EXPECT_FALSE(b.block.IsElementLayoutValid(1, 8, 2));
    EXPECT_TRUE(b.block.IsElementLayoutValid(1, 6, 1));
}

// Each damaged layout makes the element one without values, never a read outside the block.
TEST(ElementValues, DamagedLayoutsAreRefused)
{
    struct Damage
    {
        const char* what;
        void (*apply)(PZYarroElementValues&);
    };
    const Damage damages[] = {
        {"offset past the values", [](PZYarroElementValues& b) { b.ValueOffsets()[1] = 6; }},
        {"offset far past the values", [](PZYarroElementValues& b) { b.ValueOffsets()[1] = 0x7ffffff0; }},
        {"no through-thickness points", [](PZYarroElementValues& b) { b.ThroughThicknessPoints()[1] = 0; }},
        {"negative in-plane points", [](PZYarroElementValues& b) { b.InPlanePoints()[1] = -3; }},
        {"huge point counts",
         [](PZYarroElementValues& b) { b.InPlanePoints()[1] = b.ThroughThicknessPoints()[1] = 0x40000000; }},
        {"negative ply count", [](PZYarroElementValues& b) { b.Plies()[1] = -2; }},
        {"a million plies", [](PZYarroElementValues& b) { b.Plies()[1] = 1000000; }},
        {"ply offset outside", [](PZYarroElementValues& b) { b.PlyOffsets()[1] = 2; }},
        {"negative ply offset", [](PZYarroElementValues& b) { b.PlyOffsets()[1] = -1; }},
        {"plies not adding up", [](PZYarroElementValues& b) { b.PointsPerPly()[2] = 2; }},
        {"negative ply entry", [](PZYarroElementValues& b) { b.PointsPerPly()[1] = -1; b.PointsPerPly()[2] = 5; }},
        {"coordinate offset outside", [](PZYarroElementValues& b) { b.CoordinateOffsets()[1] = 1; }},
        {"coordinate systems 999999", [](PZYarroElementValues& b) { b.SetCoordinateSystemKey(1, 999999, 0); }},
        {"negative coordinate-system key", [](PZYarroElementValues& b) { b.CoordinateSystemKeys()[1] = -7; }},
        {"coordinate-system offset outside", [](PZYarroElementValues& b) { b.CoordinateSystemOffsets()[1] = 1; }},
    };
    for (const Damage& damage : damages)
    {
        TwoPlyBlock b;
        ASSERT_TRUE(b.block.IsElementLayoutValid(1, 6, 2));
        damage.apply(b.block);
        EXPECT_FALSE(b.block.IsElementLayoutValid(1, 6, 2)) << damage.what;
        EXPECT_EQ(b.block.GetElementValues(1, 6, 2), nullptr) << damage.what;
        float v[3] = {1.0f, 2.0f, 3.0f};
        b.block.RotateByCoordinateSystem(1, 0, v);   // never reads outside either
    }
    TwoPlyBlock b;
    EXPECT_FALSE(b.block.IsElementLayoutValid(2, 6, 2));
    EXPECT_FALSE(b.block.IsElementLayoutValid(-1, 6, 2));
    EXPECT_FALSE(b.block.IsElementLayoutValid(1, 0, 2));
}

// One record turns every point; with a record per point each point has its own, and a point
// without a record stays as it is.
TEST(ElementValues, RotationByOneOrPerPointRecords)
{
    const PZVector records[3] = {PZVector(0.0f, 0.0f, 1.0f), PZVector(1.0f, 0.0f, 0.0f), PZVector(0.0f, 0.5f, 0.0f)};
    PZYarroElementValues block;
    ASSERT_TRUE(block.Allocate(2, false));
    block.CoordinateSystems().AddGrow(records[0]);   // element 0: one record
    block.CoordinateSystemOffsets()[0] = 0;
    block.SetCoordinateSystemKey(0, 1, 0);
    for (const PZVector& r : records)                // element 1: a record per point, kind 2
        block.CoordinateSystems().AddGrow(r);
    block.CoordinateSystemOffsets()[1] = 1;
    block.SetCoordinateSystemKey(1, 3, 2);

    for (int point = 0; point < 3; ++point)
    {
        float one[3] = {1.0f, 2.0f, 3.0f}, expected[3] = {1.0f, 2.0f, 3.0f};
        block.RotateByCoordinateSystem(0, point, one);
        ASSERT_TRUE(RotateByRotationVector(records[0].x, records[0].y, records[0].z, 0, expected));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(one[i], expected[i]) << point;

        float own[3] = {1.0f, 2.0f, 3.0f}, expectedOwn[3] = {1.0f, 2.0f, 3.0f};
        block.RotateByCoordinateSystem(1, point, own);
        ASSERT_TRUE(RotateByRotationVector(records[point].x, records[point].y, records[point].z, 2, expectedOwn));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(own[i], expectedOwn[i]) << point;
    }
    float unchanged[3] = {1.0f, 2.0f, 3.0f};
    block.RotateByCoordinateSystem(1, 3, unchanged);
    block.RotateByCoordinateSystem(5, 0, unchanged);
    EXPECT_EQ(unchanged[0], 1.0f);
    EXPECT_EQ(unchanged[2], 3.0f);
}

}
