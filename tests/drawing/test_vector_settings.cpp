#include "API/drawing/PZOVectorSettings.h"
#include "API/core/PZOBoundingBox.h"
#include "API/files/PZOAPIProperties.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(VectorSettings, FreshDefaults)
{
    PZVectorSettings s;
    EXPECT_STREQ(s.GetClassName(), "PZVectorSetting");
    EXPECT_EQ(s.GetResultID(), PZIntPair(-1, -1));
    EXPECT_TRUE(s.GetShowVectors());
    EXPECT_EQ(s.GetDrawMode(), 0);
    EXPECT_EQ(s.GetVectorType(), 1);
    EXPECT_EQ(s.GetVectorColor(), PZColorByte(255, 255, 255));
    EXPECT_TRUE(s.GetAutomaticScale());
    EXPECT_FLOAT_EQ(s.GetMaxVectorModelExtRatio(), 0.2f);
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(s.GetNullVectorThreshold(), 0.003f);
    EXPECT_EQ(s.GetNullVectorPointSize(), 2);
    EXPECT_TRUE(s.GetLocalCoords());
    EXPECT_TRUE(s.GetShowOnlyRefNodes());
}

TEST(VectorSettings, AutomaticScaleFactor)
{
    struct Case
    {
        PZBoundingBox box;
        float longest;
        float factor;
    };
    const Case cases[] = {
        {PZBoundingBox(0, 0, 0, 10, 4, 2), 5.0f, 0.4f},
        {PZBoundingBox(0, 0, 0, 10, 4, 2), 0.0f, 1.0f},
        {PZBoundingBox(1, 1, 1, 1, 1, 1), 5.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        PZVectorSettings s;
        s.SetMaxVectorModelExtRatio(0.5f);   // moves the factor, recomputed below anyway
        s.SetMaxVectorModelExtRatio(0.2f);
        EXPECT_TRUE(s.ComputeAutomaticScaleFactor(c.box, c.longest));
        EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), c.factor) << c.longest;
    }
}

TEST(VectorSettings, RatioRuleCarriesTheFactor)
{
    PZVectorSettings s;
    s.ComputeAutomaticScaleFactor(PZBoundingBox(0, 0, 0, 10, 4, 2), 5.0f);
    EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.1f));
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 0.2f);
    EXPECT_FALSE(s.SetMaxVectorModelExtRatio(-0.1f));
    EXPECT_FLOAT_EQ(s.GetMaxVectorModelExtRatio(), 0.1f);
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 0.2f);
    EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.1f));
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 0.2f);
    // From a ratio of 0 the factor is only multiplied.
    EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.0f));
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 0.0f);
    EXPECT_TRUE(s.SetMaxVectorModelExtRatio(0.5f));
    EXPECT_FLOAT_EQ(s.GetAutomaticScaleFactor(), 0.0f);
    // The effective scale: automatic, else the fixed factor times the part's own scale.
    s.ComputeAutomaticScaleFactor(PZBoundingBox(0, 0, 0, 10, 4, 2), 5.0f);
    EXPECT_FLOAT_EQ(s.GetEffectiveScale(3.0f), 1.0f);
    s.SetAutomaticScale(false);
    s.SetVectorScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(s.GetEffectiveScale(3.0f), 6.0f);
}

TEST(VectorSettings, SettersCompareAsTheirKindAsks)
{
    PZVectorSettings s;
    EXPECT_FALSE(s.SetArrowSize(1.000001f));
    EXPECT_FLOAT_EQ(s.GetArrowSize(), 1.0f);
    EXPECT_TRUE(s.SetArrowSize(1.1f));
    EXPECT_FALSE(s.SetNullVectorThreshold(0.0030000001f));
    EXPECT_TRUE(s.SetVisibleRange(1.0f, 2.0f));
    EXPECT_FALSE(s.SetVisibleRange(PZFloatRange(1.000001f, 2.0f)));
    EXPECT_TRUE(s.SetDisplayOffsetVector(PZVector(0, 0, 1)));
    EXPECT_FALSE(s.SetDisplayOffsetVector(PZVector(0, 0, 1.000001f)));
    // The fixed scale factor compares exactly.
    EXPECT_TRUE(s.SetVectorScaleFactor(1.000001f));
    EXPECT_FALSE(s.SetVectorColor(PZColorByte(255, 255, 255)));
    EXPECT_TRUE(s.SetResultID(PZIntPair(2, 0)));
    EXPECT_FALSE(s.SetResultID(PZIntPair(2, 0)));
}

TEST(VectorSettings, ThinningStepAndStart)
{
    struct Case
    {
        int skip, offset;
        int64_t step;
        int first;
    };
    const Case cases[] = {{0, 0, 1, 0}, {2, 5, 3, 5}, {-5, -3, 1, 0}, {INT_MAX, 0, int64_t(INT_MAX) + 1, 0}};
    for (const Case& c : cases)
    {
        PZVectorSettings s;
        s.SetDrawSkipBy(c.skip);
        s.SetDrawStartOffset(c.offset);
        EXPECT_EQ(s.GetDrawStep(), c.step) << c.skip;
        EXPECT_EQ(s.GetDrawFirst(), c.first) << c.offset;
    }
    // The largest skip draws the first of many vectors only.
    PZVectorSettings s;
    s.SetDrawSkipBy(INT_MAX);
    int drawn = 0;
    for (int64_t i = s.GetDrawFirst(); i < 1000000; i += s.GetDrawStep())
        ++drawn;
    EXPECT_EQ(drawn, 1);
}

TEST(VectorSettings, GroupRoundTripInItsOrder)
{
    PZVectorSettings s;
    s.SetResultID(PZIntPair(7, 1));
    s.SetDrawMode(1);
    s.SetLocalCoords(false);
    s.SetVectorType(3);
    s.SetArrowSize(2.5f);
    s.SetLineWidth(4);
    s.SetColorMode(1);
    s.SetVectorColor(PZColorByte(10, 20, 30));
    s.SetClamp(true);
    s.SetClampRange(1, 3);
    s.SetFilter(true);
    s.SetVisibleRange(0.5f, 9);
    s.SetNullVectorPoints(true);
    s.SetDrawSkipBy(4);
    s.SetDrawStartOffset(2);
    s.SetDisplayOffsetVector(PZVector(1, 2, 3));
    PZPropertyGroupAPI group;
    ASSERT_TRUE(s.GetProperties(group, 12));
    EXPECT_EQ(group.GetClassType(), PZ_CT_VECTOR_SETTINGS);
    EXPECT_EQ(group.GetContext(0), 12);
    EXPECT_EQ(group.GetContext(1), 7);
    EXPECT_EQ(group.GetContext(2), 1);
    const int order[] = {8001, 8024, 8023, 8021, 8002, 8003, 8004, 8005, 8006, 8007, 8022, 8008,
                         8010, 8011, 8012, 8013, 8014, 8015, 8016, 8017, 8018, 8019, 8020, 8025};
    ASSERT_EQ(group.GetNumProperties(), int(std::size(order)));
    for (int i = 0; i < int(std::size(order)); ++i)
        EXPECT_EQ(group.GetProperty(i)->GetID(), order[i]);

    PZVectorSettings copy;
    ASSERT_TRUE(copy.ApplyProperties(group));
    PZPropertyGroupAPI again;
    copy.GetProperties(again, 12);
    for (int i = 0; i < int(std::size(order)); ++i)
        EXPECT_TRUE(*group.GetProperty(i) == *again.GetProperty(i)) << order[i];
    EXPECT_FALSE(copy.GetLocalCoords());
}

TEST(VectorSettings, PartialAndForeignGroups)
{
    PZVectorSettings s;
    s.SetVisibleRange(1, 5);
    PZPropertyGroupAPI onlyMin;
    onlyMin.SetFloat(PZ_PF_VA_VISIBLE_RANGE_MIN, 2);
    s.ApplyProperties(onlyMin);
    EXPECT_EQ(s.GetVisibleRange(), PZFloatRange(2, 5));

    // 8009 does not exist and 7009 belongs to the scalar settings: nothing changes.
    PZPropertyGroupAPI foreign;
    foreign.SetInt(8009, 4);
    foreign.SetInt(PZ_PI_SA_NUM_CONTOUR_LEVELS, 3);
    PZVectorSettings fresh, before;
    fresh.ApplyProperties(foreign);
    PZPropertyGroupAPI a, b;
    fresh.GetProperties(a, 0);
    before.GetProperties(b, 0);
    for (int i = 0; i < a.GetNumProperties(); ++i)
        EXPECT_TRUE(*a.GetProperty(i) == *b.GetProperty(i)) << a.GetProperty(i)->GetID();
}

TEST(VectorSettings, HostileGroupKeepsFiniteValues)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    PZPropertyGroupAPI group;
    group.SetInt(PZ_PI_VA_DRAW_SKIP_BY, INT_MAX);
    group.SetInt(PZ_PI_VA_DRAW_START_OFFSET, -3);
    group.SetFloat(PZ_PF_VA_ARROW_SIZE, nan);
    group.SetInt(PZ_PI_VA_VECTOR_TYPE, 999);
    group.SetVector(PZ_PV_VA_DISPLAY_OFFSET_VECTOR, PZVector(inf, 0, 0));
    group.SetFloat(PZ_PF_VA_VISIBLE_RANGE_MAX, inf);
    group.SetFloat(PZ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, nan);
    group.SetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, -inf);
    PZVectorSettings s;
    s.SetVisibleRange(1, 4);
    ASSERT_TRUE(s.ApplyProperties(group));
    EXPECT_FLOAT_EQ(s.GetArrowSize(), 1.0f);
    EXPECT_EQ(s.GetDisplayOffsetVector(), PZVector(0, 0, 0));
    EXPECT_EQ(s.GetVisibleRange(), PZFloatRange(1, 4));
    EXPECT_FLOAT_EQ(s.GetMaxVectorModelExtRatio(), 0.2f);
    EXPECT_FLOAT_EQ(s.GetVectorScaleFactor(), 1.0f);
    EXPECT_EQ(s.GetVectorType(), 999);   // the drawer coerces it
    EXPECT_EQ(s.GetDrawStep(), int64_t(INT_MAX) + 1);
    EXPECT_EQ(s.GetDrawFirst(), 0);
}
