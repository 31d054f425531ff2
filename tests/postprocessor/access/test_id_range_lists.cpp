#include "postprocessor/access/IdRangeLists.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOUtils.h"
#include "API/core/PZOPartitioner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Values(const PZIntArray& a) { return std::vector<int>(a.GetData(), a.GetData() + a.GetCount()); }

struct ParseCase
{
    const char* text;
    bool ok;
    std::vector<int> values;
};

TEST(IdRangeLists, ParseTable)
{
    const ParseCase cases[] = {
        {"1 3-5,9", true, {1, 3, 4, 5, 9}},
        {"10-12 11 abc", true, {0, 10, 11, 12}},   // a malformed word reads as 0
        {"-4", true, {0, 1, 2, 3, 4}},              // empty low bound
        {"5-3", true, {}},
        {"7-", true, {}},                           // empty high bound is 0
        {"", true, {}},
        {"  \t  ", true, {}},
        {"1 , 3", true, {0, 1, 3}},   // the library's word reader: a comma after a blank is a word
        {"9 9 9,8\t8", true, {8, 9}},
        {"2147483645-2147483647", true, {2147483645, 2147483646, 2147483647}},
        {"99999999999999999999", true, {2147483647}},   // saturates instead of wrapping
        {"-2147483648-2147483647", false, {}},          // billions of values: refused
        {"1-2147483647", false, {}},
    };
    for (const ParseCase& c : cases)
    {
        PZIntArray ids;
        EXPECT_EQ(ParseIdRangeList(PZString(c.text), ids), c.ok) << c.text;
        EXPECT_EQ(Values(ids), c.values) << c.text;
    }
}

TEST(IdRangeLists, AppendsToWhatTheArrayHolds)
{
    PZIntArray ids;
    ids.AddGrow(20);
    ids.AddGrow(4);
    ASSERT_TRUE(ParseIdRangeList(PZString("3-5"), ids));
    EXPECT_EQ(Values(ids), (std::vector<int>{3, 4, 5, 20}));
    ASSERT_TRUE(ParseIdRangeList(PZString(""), ids));
    EXPECT_EQ(Values(ids), (std::vector<int>{3, 4, 5, 20}));
}

// The list-range limit bounds one range and the whole text: many wide ranges that overlap
// still count once, but their union may not pass the limit.
TEST(IdRangeLists, ListRangeLimit)
{
    const int saved = PZGetIntListRangeLimit();
    PZSetIntListRangeLimit(100);
    PZIntArray ids;
    EXPECT_TRUE(ParseIdRangeList(PZString("1-100 1-100 50-60"), ids));
    EXPECT_EQ(ids.GetCount(), 100);
    PZIntArray wide;
    EXPECT_FALSE(ParseIdRangeList(PZString("1-101"), wide));
    EXPECT_EQ(wide.GetCount(), 0);
    EXPECT_FALSE(ParseIdRangeList(PZString("1-60 201-260"), wide));
    PZSetIntListRangeLimit(saved);
}

TEST(IdRangeLists, HostileTexts)
{
    const std::string longWord(1000, '7');
    const std::string longRange = longWord + "-" + longWord;
    std::string manyRanges;
    for (int i = 0; i < 2000; ++i)
        manyRanges += "1-9999999 ";
    for (const std::string& text : {longWord, longRange, manyRanges, std::string("-") + longWord,
                                    std::string("--5 - -- ,-,"), std::string("1e39 nan -inf")})
    {
        PZIntArray ids;
        ParseIdRangeList(PZString(text.c_str()), ids);   // true or false, never a hang or crash
        EXPECT_LE(ids.GetCount(), PZGetIntListRangeLimit());
    }
}

struct FormatCase
{
    std::vector<int> values;
    const char* text;
};

TEST(IdRangeLists, FormatTable)
{
    const FormatCase cases[] = {
        {{1, 2, 3, 7, 9, 10}, "1-3 7 9-10"},
        {{5, 5}, "5-5 5"},
        {{4, 5}, "4-5"},
        {{8}, "8"},
        {{}, ""},
        {{-3, -2, 0}, "-3--2 0"},
        {{2147483646, 2147483647}, "2147483646-2147483647"},
        {{-2147483647 - 1, 2147483647}, "-2147483648 2147483647"},
    };
    for (const FormatCase& c : cases)
    {
        PZIntArray ids;
        for (int v : c.values)
            ids.AddGrow(v);
        EXPECT_STREQ(~FormatIdRangeList(ids), c.text);
    }
}

TEST(IdRangeLists, FormatThenParseRoundTrip)
{
    PZIntArray ids;
    ASSERT_TRUE(ParseIdRangeList(PZString("1 3-5,9 100-120 7"), ids));
    PZIntArray again;
    ASSERT_TRUE(ParseIdRangeList(FormatIdRangeList(ids), again));
    EXPECT_EQ(Values(again), Values(ids));
}

struct PlaneCase
{
    const char* text;
    bool ok;
    int planes;
};

TEST(PartitionPlanes, ParseTable)
{
    const PlaneCase cases[] = {
        {"PARAMS 1 0 0 1 -5 1 0 0", true, 1},
        {"params 1 0 0 1 -5 1 0 0", false, 0},   // lower case is read as the count: 0
        {"1 0 0 1 -5 1 0 0", true, 1},
        {"1 0 0 1 -5 1 2 0", false, 0},      // flag 2
        {"1 0 0 1e39 -5 1 0 0", false, 0},
        {"1 0 nan 1 -5 1 0 0", false, 0},
        {"1 0 0 -1e39 -5 1 0 0", false, 0},
        {"1 0 0 1 -5 1 0", true, 1},             // a missing last flag reads 0
        {"2 0 0 1 -5 1 0 0 1 0 0 0 0 0 1", true, 2},
        {"2 0 0 1 -5 1 0 0 1 0 0 0 0 0 7", false, 1},   // the first plane stays
        {"6", true, 6},                          // up to six planes missing read as zero
        {"7", false, 0},
        {"7   \t ", false, 0},                   // trailing blanks are no plane
        {"2 0 0 1 -5 1 0 0", true, 2},
        {"PARAMS 2000000000", false, 0},
        {"-3 0 0 1 0 1 0 0", false, 0},
        {"0", false, 0},
        {"", false, 0},
    };
    for (const PlaneCase& c : cases)
    {
        PZPartitionerPlanes partitioner;
        EXPECT_EQ(ParsePartitionPlanes(PZString(c.text), partitioner), c.ok) << c.text;
        EXPECT_EQ(partitioner.GetNumPlanes(), c.planes) << c.text;
    }
}

TEST(PartitionPlanes, PlaneAndKeptSides)
{
    PZPartitionerPlanes partitioner;
    ASSERT_TRUE(ParsePartitionPlanes(PZString("PARAMS 2 0 0 1 -5 1 0 0, 1,0,0,2 0 1 1"), partitioner));
    const PZPartitionPlane first = partitioner.GetPlaneCopy(0);
    EXPECT_EQ(first.GetPlane().c, 1.0f);
    EXPECT_EQ(first.GetPlane().d, -5.0f);
    EXPECT_EQ(first.GetKeepSides(), PZPartitionPlane::KEEP_POSITIVE);
    const PZPartitionPlane second = partitioner.GetPlaneCopy(1);
    EXPECT_EQ(second.GetPlane().a, 1.0f);
    EXPECT_EQ(second.GetPlane().d, 2.0f);
    EXPECT_EQ(second.GetKeepSides(), PZPartitionPlane::KEEP_ON | PZPartitionPlane::KEEP_NEGATIVE);
}

std::string Planes(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " 0 0 1 " + std::to_string(i) + " 1 0 0";
    return text;
}

struct PolygonCase
{
    std::string text;
    bool ok;
    int triangles, edgesA, edgesB;
};

TEST(PolygonPartitioners, ParseTable)
{
    const PolygonCase cases[] = {
        {"0 0", true, 0, 0, 0},
        {"1 0" + Planes(5), true, 1, 0, 0},              // the sixth plane reads as zero
        {"-1 0", false, 0, 0, 0},
        {"0 -1", false, 0, 0, 0},
        {"PARAMS 1 PARAMS 1" + Planes(9), true, 1, 1, 1},
        {"0 2" + Planes(6), true, 0, 2, 2},
        {"2 0" + Planes(6) + " 0 0 1 0 1 0 5", false, 1, 0, 0},   // a bad flag in the second
        {"1 0 0 0 nan 0 1 0 0", false, 0, 0, 0},
        {"2000000000 2000000000", false, 0, 0, 0},
        {"2 0", false, 0, 0, 0},                         // twelve planes missing
    };
    for (const PolygonCase& c : cases)
    {
        PZPartitionerPlanesList triangles, edgesA, edgesB;
        EXPECT_EQ(ParsePolygonPartitioners(PZString(c.text.c_str()), triangles, edgesA, edgesB), c.ok) << c.text;
        EXPECT_EQ(triangles.GetCount(), c.triangles) << c.text;
        EXPECT_EQ(edgesA.GetCount(), c.edgesA) << c.text;
        EXPECT_EQ(edgesB.GetCount(), c.edgesB) << c.text;
    }
}

TEST(PolygonPartitioners, PlanesGoWhereTheyBelong)
{
    PZPartitionerPlanesList triangles, edgesA, edgesB;
    ASSERT_TRUE(ParsePolygonPartitioners(PZString(("1 1" + Planes(9)).c_str()), triangles, edgesA, edgesB));
    ASSERT_EQ(triangles.GetCount(), 1);
    EXPECT_EQ(triangles[0]->GetNumPlanes(), 6);
    EXPECT_EQ(triangles[0]->GetPlaneCopy(5).GetPlane().d, 5.0f);
    ASSERT_EQ(edgesA.GetCount(), 1);
    ASSERT_EQ(edgesB.GetCount(), 1);
    EXPECT_EQ(edgesA[0]->GetNumPlanes(), 1);
    EXPECT_EQ(edgesA[0]->GetPlaneCopy(0).GetPlane().d, 6.0f);
    EXPECT_EQ(edgesB[0]->GetNumPlanes(), 2);
    EXPECT_EQ(edgesB[0]->GetPlaneCopy(1).GetPlane().d, 8.0f);
    // Missing planes read as (0, 0, 0, 0) keeping no side.
    PZPartitionerPlanesList t2, a2, b2;
    ASSERT_TRUE(ParsePolygonPartitioners(PZString(("1 0" + Planes(5)).c_str()), t2, a2, b2));
    const PZPartitionPlane missing = t2[0]->GetPlaneCopy(5);
    EXPECT_EQ(missing.GetPlane().c, 0.0f);
    EXPECT_EQ(missing.GetKeepSides(), 0);
}

}  // namespace
