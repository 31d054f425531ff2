// Legend model: range rules, level operations, property groups and untrusted groups.
#include "API/drawing/PZOColorLegend.h"
#include "API/files/PZOAPIProperties.h"

#include "tests/support/QuietErrorsTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
std::vector<float> Boundaries(const PZColorLegend& legend)
{
    std::vector<float> out;
    for (int i = 0; i < legend.GetNumLevels(); ++i)
        out.push_back(legend.GetLevel(i)->range.min);
    if (legend.GetNumLevels() > 0)
        out.push_back(legend.GetLevel(legend.GetNumLevels() - 1)->range.max);
    return out;
}

// A levels-mode legend over (min, max) without levels.
void MakeEmptyLevels(PZColorLegend& legend, float min, float max)
{
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(min, max), true);
    legend.SetNumLevels(0, true);
}

void ExpectSameProperties(const PZPropertyGroupAPI& a, const PZPropertyGroupAPI& b)
{
    ASSERT_EQ(a.GetNumProperties(), b.GetNumProperties());
    EXPECT_EQ(a.GetContextList(), b.GetContextList());
    for (int i = 0; i < a.GetNumProperties(); ++i)
        EXPECT_TRUE(*a.GetProperty(i) == *b.GetProperty(i)) << a.GetProperty(i)->GetID();
}
}  // namespace

TEST(ColorLegend, NewLegendHoldsTheDefaultScale)
{
    PZColorLegend legend;
    EXPECT_STREQ(legend.GetClassName(), "PZColorLegend");
    EXPECT_EQ(legend.GetLegendMode(), 1);
    EXPECT_EQ(legend.GetNumLevels(), 6);
    EXPECT_FALSE(legend.NeedsUpdate());
    EXPECT_EQ(legend.GetLevel(6), nullptr);
    EXPECT_EQ(legend.GetLevel(-1), nullptr);
}

TEST(ColorLegend, SetRangeWidensAndReportsChanges)
{
    struct Case
    {
        bool logarithmic;
        PZFloatRange in, out;
    };
    const Case cases[] = {
        {false, {5, 5}, {5, 10}},           {false, {-4, -4}, {-4, -2}},     {false, {0, 0}, {0, 1}},
        {true, {-3, 100}, {1e-30f, 100}},   {true, {-3, -1}, {1e-10f, 1}},   {false, {10, 2}, {10, 2}},
    };
    for (const Case& c : cases)
    {
        PZColorLegend legend;
        legend.SetLogarithmicMode(c.logarithmic, true);
        legend.SetRange(PZFloatRange(3, 4), true);
        EXPECT_TRUE(legend.SetRange(c.in, true));
        EXPECT_EQ(legend.GetRange(), c.out) << c.in.min << " " << c.in.max;
    }
    PZColorLegend legend;
    legend.SetRange(PZFloatRange(0, 10), true);
    legend.Update();
    legend.SetFringesOutdated(false);
    EXPECT_FALSE(legend.SetRange(PZFloatRange(0, 10), true));
    EXPECT_FALSE(legend.NeedsUpdate());
    EXPECT_FALSE(legend.GetFringesOutdated());
    // The levels were rescaled from (0, 1) onto (0, 10).
    EXPECT_FLOAT_EQ(legend.GetLevel(0)->range.max, 1.25f);

    // Logarithmic levels spread evenly in log10.
    PZColorLegend log;
    log.SetLegendMode(0);
    log.SetNumLevels(2, true);
    log.SetLogarithmicMode(true, true);
    log.SetRange(PZFloatRange(1, 100), true);
    EXPECT_FLOAT_EQ(log.GetLevel(0)->range.max, 10.0f);
}

TEST(ColorLegend, SplittingLevels)
{
    PZColorLegend legend;
    MakeEmptyLevels(legend, 0, 10);
    EXPECT_TRUE(legend.SplitLevelAt(0.0f));
    EXPECT_TRUE(legend.SplitLevelAt(10.0f));
    EXPECT_EQ(legend.GetNumLevels(), 0);
    EXPECT_FALSE(legend.SplitLevelAt(10.5f));
    EXPECT_TRUE(legend.SplitLevelAt(4.0f));
    EXPECT_TRUE(legend.SplitLevelAt(2.0f));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 2, 4, 10}));

    PZFloatArray values;
    values.AddGrow(6.0f);
    values.AddGrow(20.0f);
    EXPECT_FALSE(legend.SplitLevelsAtValues(values));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 2, 4, 6, 10}));

    PZColorLegendLevel found;
    int index = -1;
    EXPECT_TRUE(legend.FindLevel(5.0f, &found, &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(legend.FindLevel(11.0f, nullptr, nullptr));
}

TEST(ColorLegend, LevelsFromStep)
{
    PZColorLegend legend;
    MakeEmptyLevels(legend, 0, 10);
    ASSERT_TRUE(legend.SetLevelsFromValueAndStep(7, 2));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 1, 3, 5, 7, 9, 10}));
    // A value outside the range is moved into it by whole steps.
    ASSERT_TRUE(legend.SetLevelsFromValueAndStep(27, 2));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 1, 3, 5, 7, 9, 10}));

    // With two or more levels the list is cut to two and stepped from the second's minimum.
    MakeEmptyLevels(legend, 0, 10);
    legend.SplitLevelAt(4);
    legend.SplitLevelAt(8);
    ASSERT_TRUE(legend.AddLevelsWithStep(3));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 1, 4, 7, 10}));
    // With fewer than two, from range.min upwards.
    MakeEmptyLevels(legend, 0, 10);
    ASSERT_TRUE(legend.AddLevelsWithStep(4));
    EXPECT_EQ(Boundaries(legend), (std::vector<float>{0, 4, 8, 10}));
}

TEST(ColorLegend, StepsThatCannotEndAreRefused)
{
    PZColorLegend legend;
    MakeEmptyLevels(legend, 0, 10);
    legend.SplitLevelAt(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float step : {0.0f, -1.0f, nan, INFINITY, 1e-6f})
    {
        EXPECT_FALSE(legend.AddLevelsWithStep(step)) << step;
        EXPECT_FALSE(legend.SetLevelsFromValueAndStep(3, step)) << step;
        EXPECT_EQ(legend.GetNumLevels(), 2);
    }
    // A step below the float spacing of the range's values never moves them.
    MakeEmptyLevels(legend, 1e8f, 2e8f);
    EXPECT_FALSE(legend.AddLevelsWithStep(1.0f));
    EXPECT_FALSE(legend.SetLevelsFromValueAndStep(1.5e8f, 1.0f));
}

TEST(ColorLegend, LevelCountLimits)
{
    PZColorLegend legend;
    legend.SetLegendMode(0);
    EXPECT_FALSE(legend.SetNumLevels(-1, true));
    EXPECT_FALSE(legend.SetNumLevels(65534, true));
    EXPECT_FALSE(legend.SetNumLevels(INT_MAX, true));
    EXPECT_EQ(legend.GetNumLevels(), 10);
    EXPECT_TRUE(legend.SetNumLevels(3, false));
    EXPECT_EQ(Boundaries(legend).size(), 4u);

    // A sets legend has one colour and one texel per level.
    PZColorLegend sets;
    sets.SetLegendType(1);
    sets.SetLegendMode(0);
    ASSERT_TRUE(sets.SetNumLevels(40, true));
    sets.GetLevel(7)->levelID = 77;
    ASSERT_TRUE(sets.Update());
    EXPECT_EQ(sets.GetNumLevelColors(), 40);
    EXPECT_EQ(sets.GetNumTextureTexels(), 40);
    EXPECT_EQ(sets.GetColorIndexOfLevelID(77), 10);
    EXPECT_EQ(sets.GetColorIndexOfLevelID(78), 0);
}

TEST(ColorLegend, SchemeOutsideTheTableKeepsColors)
{
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetNumLevels(14, true);   // colours from the continuous scheme, not the spectrum table
    legend.SetAboveColor(PZColorByte(1, 2, 3), 200);
    const PZColorByte level3 = legend.GetLevel(3)->topColor;
    ASSERT_TRUE(legend.SetColorScheme(99, true));
    EXPECT_EQ(legend.GetColorScheme(), 99);
    EXPECT_EQ(legend.GetAboveColor(), PZColorByte(1, 2, 3));
    EXPECT_EQ(legend.GetAboveAlpha(), 200);
    EXPECT_EQ(legend.GetLevel(3)->topColor, level3);
    // In interpolated mode the stops fall back to scheme 0.
    ASSERT_TRUE(legend.SetLegendMode(1));
    EXPECT_EQ(legend.GetNumLevels(), 6);
    EXPECT_TRUE(legend.Update());
}

TEST(ColorLegend, LegendGroupRoundTrip)
{
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetNumLevels(4, true);
    legend.SetRange(PZFloatRange(-2, 6), true);
    legend.SetColorScheme(9, true);
    legend.SetDescription("Stress\nMPa");
    legend.SetAboveColorText("Over");
    legend.SetDrawPosition(11, 12);
    legend.SetDrawSize(13, 14);
    legend.SetScaling(0.5f, 2.0f);
    legend.SetResultID(PZIntPair(7, 2));
    legend.SetBelowColor(PZColorByte(9, 8, 7), 100);
    legend.GetLevel(1)->SetTopColor(PZColorByte(1, 2, 3), 40);
    legend.GetLevel(1)->name = "one";

    PZPropertyGroupAPI parent;
    ASSERT_TRUE(legend.CreatePropertyGroups(parent, 5));
    ASSERT_EQ(parent.GetNumGroups(), 5);
    const PZPropertyGroupAPI* group = parent.GetGroup(0);
    EXPECT_EQ(group->GetClassType(), PZ_CT_COLOR_LEGEND_SETTINGS);
    EXPECT_EQ(group->GetContextList().GetCount(), 4);
    EXPECT_EQ(group->GetProperty(0)->GetID(), PZ_PI_CL_NUM_LEVELS);
    EXPECT_EQ(parent.GetGroup(2)->GetClassType(), PZ_CT_COLOR_LEGEND_LEVEL);
    EXPECT_EQ(parent.GetGroup(2)->GetContext(4), 1);

    PZColorLegend copy;
    copy.SetResultID(PZIntPair(7, 2));
    ASSERT_TRUE(copy.ApplyProperties(*group));
    for (int i = 1; i < parent.GetNumGroups(); ++i)
    {
        PZColorLegendLevel* level = copy.GetLevel(parent.GetGroup(i)->GetContext(4));
        ASSERT_NE(level, nullptr);
        level->ApplyProperties(*parent.GetGroup(i));
    }
    PZPropertyGroupAPI again;
    ASSERT_TRUE(copy.CreatePropertyGroups(again, 5));
    ASSERT_EQ(again.GetNumGroups(), 5);
    ExpectSameProperties(*parent.GetGroup(0), *again.GetGroup(0));
    // Applied levels are user-specified whatever the group said; the rest must agree.
    EXPECT_TRUE(copy.GetLevel(0)->colorSpecified);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(copy.GetLevel(i)->topColor, legend.GetLevel(i)->topColor);
        EXPECT_EQ(copy.GetLevel(i)->topAlpha, legend.GetLevel(i)->topAlpha);
        EXPECT_EQ(copy.GetLevel(i)->range, legend.GetLevel(i)->range);
    }
    EXPECT_STREQ(~copy.GetLevel(1)->name, "one");
}

TEST(ColorLegend, GroupWithoutModeMeansTenEvenLevels)
{
    PZColorLegend legend;
    PZPropertyGroupAPI group;
    group.SetInt(PZ_PI_CL_LEGEND_COLORING, 4);
    ASSERT_TRUE(legend.ApplyProperties(group));
    EXPECT_EQ(legend.GetLegendMode(), 0);
    EXPECT_EQ(legend.GetNumLevels(), 10);
    EXPECT_FLOAT_EQ(legend.GetLevel(0)->range.max, 0.1f);

    PZPropertyGroupAPI withCount;
    withCount.SetInt(PZ_PI_CL_NUM_LEVELS, 3);
    PZColorLegend other;
    other.ApplyProperties(withCount);
    EXPECT_EQ(other.GetNumLevels(), 3);
}

class ColorLegendUntrusted : public QuietErrorsTest
{
};

TEST_F(ColorLegendUntrusted, BadValuesKeepTheLegendWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PZColorLegend legend;
    legend.SetLegendMode(0);
    legend.SetRange(PZFloatRange(2, 4), true);
    for (int count : {-1, INT_MAX})
    {
        PZPropertyGroupAPI group;
        group.SetInt(PZ_PI_CL_LEGEND_MODE, 0);
        group.SetInt(PZ_PI_CL_NUM_LEVELS, count);
        group.SetInt(PZ_PI_CL_LEGEND_COLORING, 99);
        group.SetFloat(PZ_PF_CL_RANGE_MIN, nan);
        group.SetFloat(PZ_PF_CL_RANGE_MAX, INFINITY);
        group.SetFloat(PZ_PF_CL_DRAW_SIZE_X, -INFINITY);
        group.SetFloat(PZ_PF_CL_SCALE_FIRST_DEGREE_TERM, nan);
        group.SetFloat(PZ_PF_CL_MIN_TICK_MARK_TEXT_DIST, nan);
        group.SetInt(PZ_PI_CL_ABOVE_ALPHA, 300);
        group.SetInt(PZ_PI_CL_NUM_INTERP_CONT_LEVELS, INT_MAX);
        ASSERT_TRUE(legend.ApplyProperties(group));
        EXPECT_EQ(legend.GetNumLevels(), 10);
        EXPECT_EQ(legend.GetRange(), PZFloatRange(2, 4));
        float w, h, constant, factor;
        legend.GetDrawSize(&w, &h);
        legend.GetScaling(&constant, &factor);
        EXPECT_EQ(w, 100.0f);
        EXPECT_EQ(factor, 1.0f);
        EXPECT_EQ(legend.GetMinTickMarkTextDist(), 15.0f);
        EXPECT_EQ(legend.GetAboveAlpha(), 255);
        EXPECT_TRUE(legend.Update());
    }
    // Minimum above maximum: nothing breaks, every defined value takes the first colour.
    PZPropertyGroupAPI inverted;
    inverted.SetInt(PZ_PI_CL_LEGEND_MODE, 1);
    inverted.SetFloat(PZ_PF_CL_RANGE_MIN, 10);
    inverted.SetFloat(PZ_PF_CL_RANGE_MAX, -10);
    legend.ApplyProperties(inverted);
    ASSERT_TRUE(legend.Update());
    EXPECT_EQ(legend.GetNumTextureTexels(), 819);   // the band count from the file, limited
    for (float v : {-20.0f, 0.0f, 20.0f})
        EXPECT_EQ(legend.GetColorIndex(v), 3);

    // A level group with non-finite ends keeps the level's range.
    PZPropertyGroupAPI levelGroup;
    levelGroup.SetFloat(PZ_PF_LL_RANGE_MIN, nan);
    levelGroup.SetInt(PZ_PI_LL_TOP_ALPHA, -5);
    PZColorLegendLevel level;
    level.ApplyProperties(levelGroup);
    EXPECT_EQ(level.range, PZFloatRange(0, 1));
    EXPECT_EQ(level.topAlpha, 0);
    EXPECT_TRUE(level.colorSpecified);
}
