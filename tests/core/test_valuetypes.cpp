#include "API/core/PZOValueTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(Pairs, DefaultsAndUndefinedStates)
{
    EXPECT_EQ(PZIntPair(), PZ_INDEX_PAIR_UNDEFINED);
    EXPECT_EQ(PZIntPair(), PZIntPair(-1, -1));
    EXPECT_FALSE(PZIntPair().IsUndefined());   // (-1, -1) is the index default, not the size marker
    PZIntPair size(3, 4);
    size.SetUndefined();
    EXPECT_TRUE(size.IsUndefined());
    EXPECT_TRUE(PZIntPair(0, INT_MAX).IsUndefined());
    EXPECT_TRUE(PZIntPair(0, 0).IsZero());
    EXPECT_NE(PZIntPair(0, 1), PZIntPair(0, 2));

    PZFloatPair f;
    EXPECT_FALSE(f.IsUndefined());
    f.SetUndefined();
    EXPECT_TRUE(f.IsUndefined());
    EXPECT_FALSE(PZFloatPair(3.0e38f, 0).IsUndefined());   // only FLT_MAX itself counts
    EXPECT_TRUE(PZFloatPair(0, FLT_MAX).IsUndefined());

    PZUintPair u;
    EXPECT_TRUE(u.IsZero());
    u.SetUndefined();
    EXPECT_TRUE(u.IsUndefined());
    EXPECT_EQ(u.first, 2147483647u);
    EXPECT_NE(u, PZUintPair());
}

TEST(Pairs, FitIntoKeepsAspectAndTouchesTheBox)
{
    const struct { PZIntPair size, box, expected; } cases[] = {
        {PZIntPair(1600, 1200), PZIntPair(800, 800), PZIntPair(800, 600)},
        {PZIntPair(1200, 1600), PZIntPair(800, 800), PZIntPair(600, 800)},
        {PZIntPair(100, 50), PZIntPair(1000, 1000), PZIntPair(1000, 500)},
        {PZIntPair(3, 7), PZIntPair(10, 10), PZIntPair(4, 10)},           // truncating division
        {PZIntPair(0, 0), PZIntPair(800, 800), PZIntPair(0, 0)},          // (0, 0): unchanged
        {PZIntPair(640, 480), PZIntPair(0, 0), PZIntPair(640, 480)},
        {PZIntPair(640, 0), PZIntPair(800, 600), PZIntPair(800, 0)},      // flat: no division by 0
        {PZIntPair(0, 480), PZIntPair(800, 600), PZIntPair(0, 600)},
        {PZIntPair(60000, 50000), PZIntPair(50000, 60000), PZIntPair(50000, 41666)},   // 64-bit products
    };
    for (const auto& c : cases)
    {
        PZIntPair p = c.size;
        p.FitInto(c.box);
        EXPECT_EQ(p, c.expected) << c.size.first << "x" << c.size.second << " into " << c.box.first << "x"
                                 << c.box.second;
    }
}

TEST(Rectangles, IntersectCollapsesEachEmptyAxisOnItsOwn)
{
    PZRect r(0, 0, 2, 2);
    EXPECT_FALSE(r.Intersect(PZRect(1, 3, 4, 5)));
    EXPECT_EQ(r, PZRect(1, 0, 2, 0));

    PZRect overlap(0, 0, 4, 4);
    EXPECT_TRUE(overlap.Intersect(PZRect(1, -1, 5, 2)));
    EXPECT_EQ(overlap, PZRect(1, 0, 4, 2));

    PZRect touching(0, 0, 1, 1);   // a shared edge is no overlap
    EXPECT_FALSE(touching.Intersect(PZRect(1, 0, 2, 1)));
    EXPECT_EQ(touching, PZRect(0, 0, 0, 1));
}

TEST(Rectangles, GeometryAndMarkers)
{
    PZRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_FALSE(r.Contains(5, 10));
    r.Translate(1, 2);
    EXPECT_EQ(r, PZRect(1, 2, 11, 12));
    r.Inflate(1, 2);
    EXPECT_EQ(r, PZRect(0, 0, 12, 14));
    EXPECT_EQ(r.GetSize(), PZFloatPair(12, 14));
    PZRect flipped(5, 6, 1, 2);
    flipped.Normalize();
    EXPECT_EQ(flipped, PZRect(1, 2, 5, 6));
    EXPECT_FALSE(flipped.IsUndefined());
    flipped.maxY = 3.0e38f;
    EXPECT_TRUE(flipped.IsUndefined());
    flipped.SetZero();
    EXPECT_EQ(flipped, PZRect());

    PZIntRect ir(4, 3, 0, 0);
    ir.Normalize();
    EXPECT_EQ(ir, PZIntRect(0, 0, 4, 3));
    EXPECT_EQ(ir.GetSize(), PZIntPair(4, 3));
    EXPECT_FALSE(ir.IsEmpty());
    EXPECT_TRUE(PZIntRect(1, 1, 1, 5).IsEmpty());
    EXPECT_TRUE(PZIntRect().IsZero());
}

TEST(Ranges, FloatRangeFromResetState)
{
    PZFloatRange r;
    r.SetZero();
    r.Reset();
    EXPECT_FALSE(r.IsValid());
    EXPECT_TRUE(r.IsUndefined());
    EXPECT_TRUE(r.IsUndefinedOrReset());
    float lo = 0, hi = 0;
    EXPECT_FALSE(r.Get(&lo, &hi));
    EXPECT_EQ(lo, 1e30f);
    EXPECT_EQ(hi, -1e30f);

    EXPECT_TRUE(r.Include(5));
    EXPECT_EQ(r, PZFloatRange(5, 5));
    EXPECT_TRUE(r.IsValid());
    EXPECT_FALSE(r.IsUndefinedOrReset());
    EXPECT_FALSE(r.Include(3.0e38f));
    EXPECT_FALSE(r.Include(5));
    EXPECT_TRUE(r.Include(-1));
    EXPECT_EQ(r, PZFloatRange(-1, 5));
    EXPECT_FALSE(r.Include(PZFloatRange(0, FLT_MAX)));   // undefined member: ignored
    EXPECT_TRUE(r.Include(PZFloatRange(0, 7)));
    EXPECT_EQ(r, PZFloatRange(-1, 7));
    EXPECT_FALSE(r.Include(PZFloatRange()));             // a reset range widens nothing
    EXPECT_TRUE(PZFloatRange(1, FLT_MAX).IsUndefinedOrReset());
    EXPECT_FALSE(PZFloatRange(2, 1).IsValid());
}

TEST(Ranges, FloatRangeQueries)
{
    const PZFloatRange unit(0, 1);
    EXPECT_TRUE(unit.Contains(1.000001f));
    EXPECT_FALSE(unit.Contains(1.1f));
    EXPECT_TRUE(unit.Contains(-1e-31f));   // equal to 0 within the zero tolerance
    EXPECT_FALSE(unit.Contains(-1e-6f));
    EXPECT_EQ(PZFloatRange(2, 2).GetRelative(3), FLT_MAX);
    EXPECT_FLOAT_EQ(PZFloatRange(2, 6).GetRelative(3), 0.25f);
    EXPECT_FLOAT_EQ(PZFloatRange(2, 6).GetLength(), 4.0f);
    float v = 7;
    EXPECT_TRUE(unit.Clamp(&v));
    EXPECT_EQ(v, 1.0f);
    v = -2;
    EXPECT_TRUE(unit.Clamp(&v));
    EXPECT_EQ(v, 0.0f);
    v = 0.5f;
    EXPECT_FALSE(unit.Clamp(&v));
}

TEST(Ranges, MinMaxFollowsTheIndices)
{
    PZMinMax m;
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.minIndex, -1);
    EXPECT_TRUE(m.Include(4.0f, 10));
    EXPECT_EQ(m.minIndex, 10);
    EXPECT_EQ(m.maxIndex, 10);
    EXPECT_TRUE(m.Include(-2.0f, 11));
    EXPECT_TRUE(m.Include(9.0f, 12));
    EXPECT_FALSE(m.Include(3.0f, 13));
    EXPECT_FALSE(m.Include(FLT_MAX, 14));
    EXPECT_EQ(m.min, -2.0f);
    EXPECT_EQ(m.minIndex, 11);
    EXPECT_EQ(m.max, 9.0f);
    EXPECT_EQ(m.maxIndex, 12);

    PZMinMax other;
    other.Include(-5.0f, 100);
    other.Include(1.0f, 101);
    EXPECT_TRUE(m.Include(other));
    EXPECT_EQ(m.min, -5.0f);
    EXPECT_EQ(m.minIndex, 100);
    EXPECT_EQ(m.maxIndex, 12);
    m.Reset();
    EXPECT_TRUE(m.IsUndefinedOrReset());
    EXPECT_EQ(m.maxIndex, -1);
}

TEST(Ranges, IntegerRangesFromResetState)
{
    PZIntRange r;
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.max, -2147483647);
    EXPECT_TRUE(r.Include(-2147483647));
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.min, -2147483647);
    EXPECT_EQ(r.max, -2147483647);
    EXPECT_TRUE(r.Include(PZIntRange(0, 5)));
    EXPECT_FALSE(r.Include(PZIntRange()));
    EXPECT_TRUE(r.Contains(5));
    EXPECT_FALSE(r.Contains(6));
    int v = 9;
    EXPECT_TRUE(r.Clamp(&v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(PZIntRange(1, INT_MAX).IsValid());

    PZUintRange u;
    EXPECT_FALSE(u.IsValid());
    EXPECT_TRUE(u.Include(0u));
    EXPECT_TRUE(u.IsValid());
    EXPECT_EQ(u.min, 0u);
    EXPECT_EQ(u.max, 0u);
    EXPECT_TRUE(u.Include(4000000000u));
    EXPECT_EQ(u.GetLength(), 4000000000u);
    unsigned lo = 1, hi = 1;
    EXPECT_TRUE(u.Get(&lo, &hi));
    EXPECT_EQ(hi, 4000000000u);
    u.Reset();
    EXPECT_FALSE(u.IsValid());
    EXPECT_FALSE(PZUintRange(3, 2).IsValid());
}

TEST(Keys, IndexIDValidity)
{
    PZIndexID k;
    EXPECT_FALSE(k.IsValid(false));
    k.Set(3, -1);
    EXPECT_TRUE(k.IsValid(false));
    EXPECT_FALSE(k.IsValid(true));
    k.Set(3, 7);
    EXPECT_TRUE(k.IsValid(true));
    EXPECT_NE(k, PZIndexID());
    k.SetUndefined();
    EXPECT_EQ(k, PZIndexID(-1, -1));
}

TEST(Keys, PartKeyConstructionPutsTheFrameFirst)
{
    const PZPartKey key(1, 2, 3, 4);   // frame index, frame ID, part index, part ID
    EXPECT_EQ(key.frameIndex, 1);
    EXPECT_EQ(key.frameID, 2);
    EXPECT_EQ(key.partIndex, 3);
    EXPECT_EQ(key.partID, 4);
    EXPECT_EQ(PZPartKey(PZIndexID(3, 4), 1, 2), key);
    PZPartKey set;
    set.Set(PZIndexID(3, 4), 1, 2);
    EXPECT_EQ(set, key);

    EXPECT_TRUE(key.IsValid(true, true));
    EXPECT_FALSE(PZPartKey(-1, 2, 3, 4).IsValid(true, false));
    EXPECT_TRUE(PZPartKey(-1, -1, 3, 4).IsValid(false, false));
    EXPECT_FALSE(PZPartKey(1, 2, 3, -1).IsValid(false, false));
}

TEST(Keys, PartKeyMatchingWithWildcards)
{
    const PZPartKey key(1, 2, 3, 4);
    const struct { PZPartKey other; bool frameIndex, frameID, wildcard, matches; } cases[] = {
        {PZPartKey(1, 2, 3, 4), true, true, false, true},
        {PZPartKey(9, 9, 3, 4), false, false, false, true},    // frames not asked for
        {PZPartKey(9, 2, 3, 4), true, false, false, false},
        {PZPartKey(1, 9, 3, 4), true, false, false, true},
        {PZPartKey(1, 2, -1, 4), true, true, false, false},
        {PZPartKey(1, 2, -1, 4), true, true, true, true},      // negative matches with wildcard
        {PZPartKey(-1, -1, -1, -1), true, true, true, true},
        {PZPartKey(1, 2, 3, 5), true, true, true, false},      // wildcard does not excuse a real difference
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(key.Matches(c.other, c.frameIndex, c.frameID, c.wildcard), c.matches)
            << c.other.frameIndex << "," << c.other.frameID << "," << c.other.partIndex << "," << c.other.partID;
        EXPECT_EQ(c.other.Matches(key, c.frameIndex, c.frameID, c.wildcard), c.matches) << "reversed";
    }
}

TEST(Keys, PartItemKeyMatchingWithWildcards)
{
    const PZPartItemKey key(1, 2, 3, 4, 10, 3);
    const struct { PZPartItemKey other; bool wildcard, matches; } cases[] = {
        {PZPartItemKey(1, 2, 3, 4, 10, 3), false, true},
        {PZPartItemKey(1, 2, 3, 4, 10, 4), true, true},      // equal items: sub-items ignored
        {PZPartItemKey(1, 2, 3, 4, 10, 4), false, false},
        {PZPartItemKey(1, 2, 3, 4, -1, 4), true, true},      // any item
        {PZPartItemKey(1, 2, 3, 4, -1, 3), false, false},
        {PZPartItemKey(1, 2, 3, 4, 11, 3), true, false},
        {PZPartItemKey(1, 2, 3, 5, 10, 3), true, false},     // another part
        {PZPartItemKey(PZPartKey(1, 2, -1, -1), 10, 4), true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key.Matches(c.other, true, true, c.wildcard), c.matches)
            << "item " << c.other.itemIndex << " sub " << int(c.other.subItem) << " wildcard " << c.wildcard;

    PZPartItemKey copy = key;
    EXPECT_EQ(copy, key);
    copy.subItem = 4;
    EXPECT_NE(copy, key);
    copy.SetUndefined();
    EXPECT_EQ(copy, PZPartItemKey());
    EXPECT_EQ(copy.subItem, 255);
}

TEST(Keys, PartItemKeyValidityByItemType)
{
    const PZPartItemKey full(-1, -1, 3, 4, 10, 2);        // frames are never required
    const PZPartItemKey noSub(-1, -1, 3, 4, 10, 255);
    const PZPartItemKey partOnly(-1, -1, 3, 4, -1, 255);
    const PZPartItemKey none;
    const struct { int type; bool full, noSub, partOnly, none; } cases[] = {
        {PZ_SELECT_ITEM_NONE, false, false, false, false},
        {PZ_SELECT_ITEM_NODE, true, true, false, false},
        {PZ_SELECT_ITEM_POLYGON_EDGE, true, true, false, false},
        {PZ_SELECT_ITEM_ELEMENT, true, true, false, false},
        {PZ_SELECT_ITEM_ELEMENT_NODE, true, false, false, false},
        {PZ_SELECT_ITEM_ELEMENT_EDGE, true, false, false, false},
        {PZ_SELECT_ITEM_PART, true, true, true, false},
        {PZ_SELECT_ITEM_INTERSECTION, true, true, true, true},
        {PZ_SELECT_ITEM_2D_COORDINATE, true, true, true, true},
        {99, true, true, true, true},
        {-1, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(full.IsValid(c.type), c.full) << "type " << c.type;
        EXPECT_EQ(noSub.IsValid(c.type), c.noSub) << "type " << c.type;
        EXPECT_EQ(partOnly.IsValid(c.type), c.partOnly) << "type " << c.type;
        EXPECT_EQ(none.IsValid(c.type), c.none) << "type " << c.type;
    }
    EXPECT_TRUE(full.IsValid(false, false));   // the part key's own rule is still reachable
}

TEST(Keys, SelectItemTypeNames)
{
    EXPECT_STREQ(PZSelectItemTypeName(0), "None");
    EXPECT_STREQ(PZSelectItemTypeName(7), "Element Face Node");
    EXPECT_STREQ(PZSelectItemTypeName(11), "3D coordinate");
    EXPECT_STREQ(PZSelectItemTypeName(12), "A 2D coordinate");
    EXPECT_STREQ(PZSelectItemTypeName(13), "Unknown");
    EXPECT_STREQ(PZSelectItemTypeName(-1), "Unknown");
}

TEST(ScalarHelpers, RangeClampAndSwap)
{
    EXPECT_TRUE(PZInRange(5, 5, 6));
    EXPECT_FALSE(PZInRange(7u, 5u, 6u));
    EXPECT_TRUE(PZInRange(0.5f, 0.0f, 1.0f));
    int i = -3;
    EXPECT_TRUE(PZClamp(&i, 0, 10));
    EXPECT_EQ(i, 0);
    unsigned u = 20;
    EXPECT_TRUE(PZClamp(&u, 0u, 10u));
    EXPECT_EQ(u, 10u);
    float f = 0.25f;
    EXPECT_FALSE(PZClamp(&f, 0.0f, 1.0f));
    EXPECT_EQ(f, 0.25f);
    int a = 1, b = 2;
    PZSwap(&a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    float x = 1, y = 2;
    PZSwap(&x, &y);
    EXPECT_EQ(x, 2.0f);
}

} // namespace
