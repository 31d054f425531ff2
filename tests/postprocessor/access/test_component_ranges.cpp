#include "postprocessor/access/YarroComponentRanges.h"

#include <gtest/gtest.h>

namespace
{

TEST(ComponentRanges, EveryAttributeOwnsItsRange)
{
    struct Row
    {
        int attribute, first, last;
    };
    // PM-STRESS (3) lies out of sequence, GENERIC (15) spans all 93 components.
    const Row rows[] = {{0, 0, 5},   {1, 6, 12},  {2, 13, 15},  {3, 89, 90},  {4, 16, 21},  {5, 22, 30},
                        {6, 31, 38}, {7, 39, 45}, {8, 46, 52},  {9, 53, 59},  {10, 60, 66}, {11, 67, 74},
                        {12, 75, 78}, {13, 79, 84}, {14, 85, 88}, {15, 0, 92}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.attribute);
        EXPECT_EQ(GetFirstComponentOfAttribute(row.attribute), row.first);
        EXPECT_EQ(GetLastComponentOfAttribute(row.attribute), row.last);
        EXPECT_TRUE(IsComponentOfAttribute(row.attribute, row.first));
        EXPECT_TRUE(IsComponentOfAttribute(row.attribute, row.last));
        EXPECT_FALSE(IsComponentOfAttribute(row.attribute, row.last + 1));
        EXPECT_FALSE(IsComponentOfAttribute(row.attribute, row.first - 1));
    }
    // The fifteen specific ranges cover components 0..90 exactly once.
    int owners[kYarroComponentCount] = {};
    for (int a = 0; a < 15; ++a)
        for (int c = GetFirstComponentOfAttribute(a); c <= GetLastComponentOfAttribute(a); ++c)
            ++owners[c];
    for (int c = 0; c < kYarroComponentCount; ++c)
        EXPECT_EQ(owners[c], c <= 90 ? 1 : 0) << "component " << c;
}

TEST(ComponentRanges, OutsideTheAttributesNothingBelongs)
{
    EXPECT_FALSE(IsComponentOfAttribute(3, 13));   // P1 of P-STRESS is not PM-STRESS's
    EXPECT_FALSE(IsComponentOfAttribute(-1, 0));
    EXPECT_FALSE(IsComponentOfAttribute(16, 0));
    EXPECT_FALSE(IsComponentOfAttribute(15, 93));
    EXPECT_FALSE(IsComponentOfAttribute(15, -1));
    EXPECT_EQ(GetFirstComponentOfAttribute(16), -1);
    EXPECT_EQ(GetLastComponentOfAttribute(-1), -1);
}

TEST(ComponentRanges, StoredValuesPerPoint)
{
    for (int attribute = 0; attribute < kYarroAttributeCount; ++attribute)
        EXPECT_EQ(GetAttributeComponentCount(attribute), attribute == 6 ? 8 : 6) << attribute;
}

}
