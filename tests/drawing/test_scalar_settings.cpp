#include "API/drawing/PZOScalarSettings.h"
#include "API/files/PZOAPIProperties.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ScalarSettings, SettersReportChanges)
{
    PZScalarSettings settings;
    EXPECT_TRUE(settings.SetVisibleRange(1.0f, 2.0f));
    EXPECT_FALSE(settings.SetVisibleRange(1.0f, 2.0f));
    EXPECT_FALSE(settings.SetVisibleRange(1.000001f, 2.0f));
    EXPECT_TRUE(settings.SetFilter(true));
    EXPECT_TRUE(settings.GetShowFilterRange());
    EXPECT_FALSE(settings.SetFilter(true));
    EXPECT_TRUE(settings.SetResultID(PZIntPair(3, 1)));
    EXPECT_FALSE(settings.SetResultID(PZIntPair(3, 1)));
    EXPECT_FALSE(settings.SetNumContourLevels(17));
}

TEST(ScalarSettings, GroupRoundTripAndOrder)
{
    PZScalarSettings settings;
    settings.SetResultID(PZIntPair(4, 2));
    settings.SetAutoFullRange(false);
    settings.SetInvertedFiltering(true);
    settings.SetVisibleRange(-1.5f, 8.0f);
    settings.SetNumContourLevels(9);
    settings.SetFilterPartsNoResult(true);
    PZPropertyGroupAPI group;
    ASSERT_TRUE(settings.GetProperties(group, 6));
    EXPECT_EQ(group.GetClassType(), PZ_CT_SCALAR_SETTINGS);
    EXPECT_EQ(group.GetContext(0), 6);
    EXPECT_EQ(group.GetContext(1), 4);
    EXPECT_EQ(group.GetContext(2), 2);
    ASSERT_EQ(group.GetNumProperties(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(group.GetProperty(i)->GetID(), 7001 + i);

    PZScalarSettings copy;
    copy.SetResultID(PZIntPair(4, 2));
    ASSERT_TRUE(copy.ApplyProperties(group));
    PZPropertyGroupAPI again;
    copy.GetProperties(again, 6);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(*group.GetProperty(i) == *again.GetProperty(i)) << 7001 + i;

    // 7002 then 7003 leaves the filter range hidden; the other order shows it.
    for (bool filterFirst : {true, false})
    {
        PZPropertyGroupAPI ordered;
        if (filterFirst)
            ordered.SetBool(PZ_PB_SA_FILTER, true);
        ordered.SetBool(PZ_PB_SA_SHOW_FILTER_RANGE, false);
        if (!filterFirst)
            ordered.SetBool(PZ_PB_SA_FILTER, true);
        PZScalarSettings s;
        s.ApplyProperties(ordered);
        EXPECT_EQ(s.GetShowFilterRange(), !filterFirst);
    }
}

TEST(ScalarSettings, GroupsKeepTheRangeTheyDoNotSetWell)
{
    PZScalarSettings settings;
    settings.SetVisibleRange(1.0f, 2.0f);
    PZPropertyGroupAPI none;
    none.SetBool(PZ_PB_SA_SHOW_MIN_MAX, true);
    settings.ApplyProperties(none);
    EXPECT_EQ(settings.GetVisibleRange(), PZFloatRange(1.0f, 2.0f));
    EXPECT_TRUE(settings.GetShowMinMax());

    PZPropertyGroupAPI bad;
    bad.SetFloat(PZ_PF_SA_VISIBLE_RANGE_MIN, NAN);
    bad.SetFloat(PZ_PF_SA_VISIBLE_RANGE_MAX, 5.0f);
    settings.ApplyProperties(bad);
    EXPECT_EQ(settings.GetVisibleRange(), PZFloatRange(1.0f, 5.0f));
}

// A file may ask for any number of contour lines: more than the programs offer is drawn with
// the most they offer; the counts they offer, and a negative one (follow the legend), stay.
TEST(ScalarSettings, ContourLevelsFromAGroupAreKeptToTheLargestOffered)
{
    const struct
    {
        int asked;
        int kept;
    } cases[] = {{1000000000, 100}, {2147483647, 100}, {101, 100}, {100, 100}, {17, 17}, {0, 0}, {-1, -1}};
    for (const auto& c : cases)
    {
        PZPropertyGroupAPI group;
        group.SetInt(PZ_PI_SA_NUM_CONTOUR_LEVELS, c.asked);
        PZScalarSettings settings;
        settings.ApplyProperties(group);
        EXPECT_EQ(settings.GetNumContourLevels(), c.kept) << c.asked;
    }
}
