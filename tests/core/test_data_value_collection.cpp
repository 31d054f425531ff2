#include "API/core/PZODataValueCollection.h"

#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{

PZDataValue Entry(int a, int b, int c, int d, PZubyte flag, std::initializer_list<float> values)
{
    PZDataValue v;
    v.key[1] = a, v.key[3] = b, v.key[4] = c, v.key[5] = d;
    v.flag = flag;
    for (float x : values)
        v.AddValue(x);
    return v;
}

std::vector<float> Floats(const PZFloatArray& a)
{
    return std::vector<float>(a.GetData(), a.GetData() + a.GetCount());
}

std::vector<int> Ints(const PZIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

class Collection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Key a varies; b, c and d are 1, 2, 3 except in the last entry.
        c.AddValue(Entry(30, 1, 2, 3, 0, {3.0f}));
        c.AddValue(Entry(10, 1, 2, 3, 1, {1.0f}));
        c.AddValue(Entry(20, 1, 2, 3, 0, {2.0f}));
        c.AddValue(Entry(40, 9, 2, 3, 0, {4.0f}));
    }
    PZDataValueCollection c;
};

TEST_F(Collection, OneWildcardInStoredOrder)
{
    PZFloatArray values;
    PZIntArray keys;
    ASSERT_TRUE(c.GetValues(-1, 1, 2, 3, 255, values, &keys, false));
    EXPECT_EQ(Floats(values), (std::vector<float>{3.0f, 1.0f, 2.0f}));
    EXPECT_EQ(Ints(keys), (std::vector<int>{30, 10, 20}));
    // Outputs are appended to.
    ASSERT_TRUE(c.GetValues(40, -1, 2, 3, 255, values, &keys, false));
    EXPECT_EQ(Ints(keys), (std::vector<int>{30, 10, 20, 9}));
    EXPECT_EQ(std::string(c.GetClassName()), "PZDataValueColl");
}

TEST_F(Collection, SortedByTheOpenKey)
{
    PZFloatArray values;
    PZIntArray keys;
    ASSERT_TRUE(c.GetValues(-1, 1, 2, 3, 255, values, &keys, true));
    EXPECT_EQ(Floats(values), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(Ints(keys), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(c.GetEntry(3)->key[1], 40);   // the new order stays

    ASSERT_TRUE(c.SortValues(0, false));
    std::vector<int> order;
    for (int i = 0; i < c.GetNumValues(); ++i)
        order.push_back(c.GetEntry(i)->key[1]);
    EXPECT_EQ(order, (std::vector<int>{40, 30, 20, 10}));
}

TEST_F(Collection, FlagsMatchExactlyUnless255)
{
    PZFloatArray values;
    ASSERT_TRUE(c.GetValues(-1, 1, 2, 3, 1, values, nullptr, false));
    EXPECT_EQ(Floats(values), (std::vector<float>{1.0f}));
    values.Free();
    ASSERT_TRUE(c.GetValues(20, 1, 2, 3, 255, values, nullptr, false));   // no wildcard
    EXPECT_EQ(Floats(values), (std::vector<float>{2.0f}));
}

TEST_F(Collection, TwoWildcardsAreAnError)
{
    PZFloatArray values;
    PZIntArray keys;
    EXPECT_FALSE(c.GetValues(-1, -1, 2, 3, 255, values, &keys, true));
    EXPECT_EQ(values.GetCount(), 0);
    EXPECT_EQ(keys.GetCount(), 0);
    PZError error;
    EXPECT_TRUE(c.GetError(error, true));
    EXPECT_EQ(error.GetCode(), 1007);
    EXPECT_EQ(std::string(~error.GetMessage()), "More than one wildcard specified");
    EXPECT_EQ(std::string(~error.GetFunctionName()), "PZDataValueCollection::GetValues()");
}

TEST_F(Collection, VectorEntriesGiveThreeValues)
{
    PZDataValue v;
    v.key[1] = 50, v.key[3] = 1, v.key[4] = 2, v.key[5] = 3;
    v.SetVector(PZVector(7, 8, 9));
    ASSERT_EQ(c.AddValue(v), 4);
    PZFloatArray values;
    ASSERT_TRUE(c.GetValues(50, 1, 2, -1, 255, values, nullptr, false));
    EXPECT_EQ(Floats(values), (std::vector<float>{7, 8, 9}));
    c.RemoveAll();
    EXPECT_EQ(c.GetNumValues(), 0);
}

TEST(DataValue, ScalarsAndVectors)
{
    PZDataValue empty;
    EXPECT_EQ(empty.GetValue(), FLT_MAX);
    EXPECT_EQ(empty.flag, 255);
    EXPECT_EQ(empty.key[0], -1);
    PZVector v;
    const PZDataValue scalar = Entry(1, 1, 1, 1, 0, {5.0f});
    EXPECT_FALSE(scalar.GetVector(v));
    EXPECT_EQ(scalar.GetValue(), 5.0f);
    PZDataValue vector;
    vector.SetVector(PZVector(1, 2, 3));
    ASSERT_TRUE(vector.GetVector(v));
    EXPECT_EQ(v, PZVector(1, 2, 3));
    PZDataValue copy = vector;
    PZFloatArray out;
    copy.GetValues(out);
    EXPECT_EQ(out.GetCount(), 3);
}

TEST(DataValueCollectionAlloc, FailedCopyIsReported)
{
    PZDataValueCollection c;
    const PZDataValue v = Entry(1, 1, 1, 1, 0, {1.0f});
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(2);   // the entry itself succeeds, the copy of its values fails
        EXPECT_EQ(c.AddValue(v), -1);
    }
    EXPECT_EQ(c.GetNumValues(), 0);
    EXPECT_EQ(c.GetErrorCode(true), 1002);
    EXPECT_EQ(c.AddValue(v), 0);
}

TEST(DataValueCollectionAlloc, FailedGrowthOfTheEntriesIsReported)
{
    PZDataValueCollection c;
    const PZDataValue v = Entry(1, 1, 1, 1, 0, {1.0f});
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(3);   // the entry and its values succeed, the entries can't grow
        EXPECT_EQ(c.AddValue(v), -1);
    }
    EXPECT_EQ(c.GetNumValues(), 0);
    EXPECT_EQ(c.GetErrorCode(true), 1002);
}

} // namespace
