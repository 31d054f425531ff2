#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOSort.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOTrace.h"

#include "tests/support/alloc_failure.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

template <class A>
std::vector<typename A::ValueType> Values(const A& a)
{
    return std::vector<typename A::ValueType>(a.GetData(), a.GetData() + a.GetCount());
}

PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

TEST(IntArray, AppendingGrowsByAnEighthBetween4And1024)
{
    PZIntArray a;
    std::vector<int> capacities;
    for (int i = 0; i < 20000; ++i)
    {
        ASSERT_TRUE(a.AddGrow(i));
        if (capacities.empty() || capacities.back() != a.GetCapacity())
            capacities.push_back(a.GetCapacity());
    }
    EXPECT_EQ(std::vector<int>(capacities.begin(), capacities.begin() + 13),
              (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 50, 56}));
    // Steps of 1024 once the capacity reaches 8192.
    for (size_t i = 1; i < capacities.size(); ++i)
    {
        if (capacities[i - 1] >= 8192)
        {
            EXPECT_EQ(capacities[i] - capacities[i - 1], 1024);
        }
    }
    EXPECT_EQ(a.GetCount(), 20000);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(a[i], i);

    PZIntArray ten;
    for (int i = 0; i < 10; ++i)
        ten.AddGrow(i);
    EXPECT_EQ(ten.GetCount(), 10);
    EXPECT_EQ(ten.GetCapacity(), 12);
}

TEST(IntArray, GrowStep)
{
    PZIntArray a;
    a.Alloc(100);
    EXPECT_EQ(a.GetGrowStep(), 12);
    a.Alloc(10000);
    EXPECT_EQ(a.GetGrowStep(), 1024);
    a.Alloc(10000, 9);
    EXPECT_EQ(a.GetGrowStep(), 9);
    a.Alloc(2);
    EXPECT_EQ(a.GetGrowStep(), 4);

    // A fixed step of 0 still makes room for the element being written.
    PZIntArray zero;
    zero.Alloc(2, 0, false);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(zero.AddGrow(i));
    ASSERT_TRUE(zero.Insert(0, 9));
    EXPECT_EQ(Values(zero), (std::vector<int>{9, 0, 1, 2, 3, 4}));
}

TEST(IntArray, AllocResizeFree)
{
    PZIntArray a;
    EXPECT_TRUE(a.Alloc(0, -1, false));   // capacity already 0
    EXPECT_TRUE(a.Alloc(8, -1, true));
    EXPECT_EQ(a.GetCount(), 8);
    EXPECT_FALSE(a.Alloc(0, -1, false));  // releases the buffer
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);

    a = Ints({1, 2, 3});
    ASSERT_GT(a.GetCapacity(), 3);
    EXPECT_TRUE(a.Resize(-1, 7, false));   // shrink to the count
    EXPECT_EQ(a.GetCapacity(), 3);
    EXPECT_EQ(a.GetGrowStep(), 7);
    EXPECT_TRUE(a.Resize(2, -1, false));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2}));
    EXPECT_TRUE(a.Resize(6, -1, true));
    EXPECT_EQ(a.GetCount(), 6);
    EXPECT_TRUE(a.Resize(0, -1, false));
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(IntArray, SharedAndDetachedBuffers)
{
    int* shared = static_cast<int*>(PZMalloc(3 * sizeof(int)));
    shared[0] = 1, shared[1] = 2, shared[2] = 3;
    {
        PZIntArray a;
        a.SetSharedDataPtr(shared, 3);
        EXPECT_TRUE(a.IsShared());
        a[0] = 10;   // the array writes the giver's buffer
        ASSERT_TRUE(a.AddGrow(4));   // growth copies into a buffer of its own
        EXPECT_FALSE(a.IsShared());
        EXPECT_NE(a.GetData(), shared);
        a[1] = 20;
        EXPECT_EQ(Values(a), (std::vector<int>{10, 20, 3, 4}));
        PZIntArray b;
        b.SetSharedDataPtr(shared, 3);
        b.Free();
        b.SetSharedDataPtr(shared, 3);
    }   // neither Free nor the destructors released it
    EXPECT_EQ(shared[0], 10);
    EXPECT_EQ(shared[1], 2);

    PZIntArray owner;
    owner.SetDataPtr(shared, 3);
    EXPECT_FALSE(owner.IsShared());
    int* back = owner.DetachDataPtr();
    EXPECT_EQ(back, shared);
    EXPECT_EQ(owner.GetCount(), 0);
    EXPECT_EQ(owner.GetCapacity(), 0);
    owner.SetDataPtr(back, 3);   // released by the array this time
}

TEST(IntArray, CopyTakesCapacityCountAndStep)
{
    PZIntArray a;
    a.Alloc(10, 3, false);
    a.AddGrow(5);
    a.AddGrow(6);
    PZIntArray b(a);
    EXPECT_EQ(b.GetCapacity(), 10);
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.GetGrowStep(), 3);
    EXPECT_TRUE(b == a);
    b[1] = 7;
    EXPECT_TRUE(b != a);
    PZIntArray empty;
    b = empty;
    EXPECT_EQ(b.GetCapacity(), 0);
    auto& self = b;   // through a reference: the same object, as a caller might pass it
    b = self;
    EXPECT_EQ(b.GetCount(), 0);
}

TEST(IntArray, InsertRemoveAndFriends)
{
    PZIntArray a = Ints({1, 2, 3, 4});
    ASSERT_EQ(a.GetCapacity(), 4);
    ASSERT_TRUE(a.Insert(0, 0));   // full: grows and shifts everything
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(a.Insert(a.GetCount(), 5));
    ASSERT_TRUE(a.Insert(2, Ints({7, 8})));
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 7, 8, 2, 3, 4, 5}));
    ASSERT_TRUE(a.Insert(1, a));   // itself
    EXPECT_EQ(a.GetCount(), 16);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[9], 1);

    a = Ints({0, 1, 2, 3, 4});
    EXPECT_EQ(a.Remove(2, -1), 2);
    a = Ints({0, 1, 2, 3, 4});
    EXPECT_EQ(a.Remove(1, 2), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 3, 4}));
    a.ShiftIn(9);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 4, 9}));
    a.AddToAll(1);
    a.Reverse();
    EXPECT_EQ(Values(a), (std::vector<int>{10, 5, 4}));
    a.Swap(0, 2);
    EXPECT_EQ(Values(a), (std::vector<int>{4, 5, 10}));
    ASSERT_TRUE(a.AddGrow(Ints({5, 6})));
    EXPECT_TRUE(a.RemoveValue(5));
    EXPECT_EQ(Values(a), (std::vector<int>{4, 10, 6}));
    EXPECT_FALSE(a.RemoveValue(5));
    EXPECT_TRUE(a.RemoveValues(Ints({4, 6, 99})));
    EXPECT_EQ(Values(a), (std::vector<int>{10}));
    EXPECT_FALSE(PZIntArray().RemoveValue(1));

    PZIntArray b;
    ASSERT_TRUE(b.SetValues(Ints({1, 2, 3}), -1, 2, 1));
    EXPECT_EQ(b.GetCount(), 4);
    EXPECT_EQ(b.GetCapacity(), 4);   // exactly the size needed
    EXPECT_EQ(b[2], 2);
    ASSERT_TRUE(b.SetConsecutive(6, 10));
    EXPECT_EQ(Values(b), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    b.SetRange(4, -1, 0);
    EXPECT_EQ(Values(b), (std::vector<int>{10, 11, 12, 13, 0, 0}));
    PZIntArray range;
    b.GetRange(range, 1, 2);
    EXPECT_EQ(Values(range), (std::vector<int>{11, 12}));
    b.Fill(3);
    b.Resize(-1, -1, false);
    EXPECT_EQ(Values(b), (std::vector<int>(6, 3)));

    EXPECT_EQ(Values(PZMakeIntArray(4, 8, INT_MAX, 5)), (std::vector<int>{4, 8, 5}));
    EXPECT_EQ(Values(PZMakeIntArray(4, 8)), (std::vector<int>{4, 8}));
}

// A growth that cannot allocate leaves the array as it was; the reporting operations also mark
// the process-wide allocation-failed flag.
TEST(IntArray, FailedGrowthLeavesTheArrayUnchanged)
{
    PZAllocationFailed(true);
    PZIntArray a = Ints({1, 2, 3, 4});
    const int* before = a.GetData();
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        EXPECT_FALSE(a.Insert(0, 9));
    }
    EXPECT_TRUE(PZAllocationFailed(true));
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        EXPECT_FALSE(a.AddGrow(5));   // no report
    }
    EXPECT_FALSE(PZAllocationFailed(true));
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        EXPECT_FALSE(a.AddGrow(a));
    }
    EXPECT_TRUE(PZAllocationFailed(true));
    EXPECT_EQ(a.GetData(), before);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.GetCapacity(), 4);

    PZIntArray copy;
    {
        ScopedAllocationFailure failure;
        FailAllocationAfter(1);
        copy = a;
    }
    EXPECT_TRUE(PZAllocationFailed(true));
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(IntArray, SearchingAndSortedOperations)
{
    PZIntArray a = Ints({5, 1, 5, 3});
    EXPECT_EQ(a.Find(5), 0);
    EXPECT_EQ(a.Find(5, 1), 2);
    EXPECT_EQ(a.Find(5, -1, false), 2);
    EXPECT_EQ(a.Find(5, 1, false), 0);
    EXPECT_EQ(a.Find(7), -1);
    EXPECT_EQ(PZIntArray().Find(1), -1);
    EXPECT_FALSE(a.IsSorted());

    int* order = a.GetSortedIndices(true);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{1, 3, 0, 2}));
    PZFree(order);
    EXPECT_EQ(PZIntArray().GetSortedIndices(true), nullptr);

    PZIntArray unique;
    ASSERT_TRUE(a.GetSortedUnique(unique));
    EXPECT_EQ(Values(unique), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(unique.GetCapacity(), 3);

    a.Sort(true);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 5, 5}));
    int pos = -1;
    EXPECT_EQ(a.FindSorted(4, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(PZIntArray().FindSorted(4, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 0);

    ASSERT_TRUE(a.InsertSorted(4));
    ASSERT_TRUE(a.InsertSorted(0));
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 3, 4, 5, 5}));
    bool inserted = true;
    int index = -7;
    ASSERT_TRUE(a.InsertSortedUnique(3, &inserted, &index));
    EXPECT_FALSE(inserted);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(a.GetCount(), 6);
    ASSERT_TRUE(a.InsertSortedUnique(2, &inserted, &index));
    EXPECT_TRUE(inserted);
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(a.InsertSortedUnique(Ints({2, 9}), &inserted));
    EXPECT_TRUE(inserted);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 9}));
}

TEST(IntArray, SetOperations)
{
    PZIntArray a = Ints({1, 2, 3});
    bool added = false;
    ASSERT_TRUE(a.AddUniqueGrow(2, &added));
    EXPECT_FALSE(added);
    ASSERT_TRUE(a.AddUniqueGrow(Ints({3, 4}), &added));
    EXPECT_TRUE(added);
    a.AddUnique(4, &added);   // room is there: capacity 4 -> 8 after the append above
    EXPECT_FALSE(added);
    ASSERT_TRUE(a.Union(Ints({9, 1})));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4, 9}));
    EXPECT_TRUE(a.Subtract(Ints({2, 9})));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 4}));
    ASSERT_TRUE(a.Intersect(Ints({4, 7, 1})));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 4}));
    ASSERT_TRUE(a.Intersect(PZIntArray()));
    EXPECT_EQ(a.GetCapacity(), 0);
}

TEST(IntArray, RemoveDuplicates)
{
    PZIntArray a = Ints({5, 1, 5, 3, 1});
    EXPECT_TRUE(a.RemoveDuplicates(false));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(a.GetCapacity(), 5);   // the old count
    EXPECT_TRUE(a.RemoveDuplicates(true));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 5}));
    PZIntArray empty;
    EXPECT_FALSE(empty.RemoveDuplicates(false));
}

TEST(IntArray, CompactIndices)
{
    PZIntArray a = Ints({7, 2, 7, 9});
    PZIntArray map;
    int newMax = -1;
    ASSERT_TRUE(a.CompactIndices(-1, map, &newMax));
    EXPECT_EQ(Values(a), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(newMax, 2);
    std::vector<int> expectedMap(10, -1);
    expectedMap[2] = 0, expectedMap[7] = 1, expectedMap[9] = 2;
    EXPECT_EQ(Values(map), expectedMap);

    // A value outside 0..maxValue is refused before anything is written.
    for (int bad : {-1, 6})
    {
        PZIntArray b = Ints({3, bad, 1});
        PZIntArray m;
        EXPECT_FALSE(b.CompactIndices(5, m, &newMax));
        EXPECT_EQ(Values(b), (std::vector<int>{3, bad, 1}));
        EXPECT_EQ(m.GetCount(), 0);
    }
    PZIntArray negative = Ints({-4, 2});
    EXPECT_FALSE(negative.CompactIndices(-1, map, &newMax));
    EXPECT_FALSE(PZIntArray().CompactIndices(-1, map, &newMax));
}

TEST(IntArray, GetNextFreeValue)
{
    const PZIntArray run = Ints({1, 3, 4, 4, 5, 9});
    EXPECT_EQ(run.GetNextFreeValue(3, true), 6);
    EXPECT_EQ(run.GetNextFreeValue(2, true), 2);
    EXPECT_EQ(Ints({9, 4, 1, 5, 4, 3}).GetNextFreeValue(3, false), 6);
    EXPECT_EQ(Ints({1, 2}).GetNextFreeValue(3, true), 3);
    EXPECT_EQ(Ints({1, 2, INT_MAX}).GetNextFreeValue(1, true), 3);
    EXPECT_EQ(Ints({1, INT_MAX}).GetNextFreeValue(1, true), 2);
    EXPECT_EQ(PZIntArray().GetNextFreeValue(5, false), 5);
}

TEST(IntArray, MinMaxSumMean)
{
    const PZIntArray a = Ints({4, -2, 9, 1});
    int lo = 0, hi = 0;
    ASSERT_TRUE(a.GetMinMax(&lo, &hi));
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 9);
    ASSERT_TRUE(a.GetMinMax(nullptr, &hi, 3, 100));
    EXPECT_EQ(hi, 1);
    EXPECT_FALSE(PZIntArray().GetMinMax(&lo, &hi));
    EXPECT_EQ(a.Sum(), 12);
    EXPECT_EQ(a.Sum(1, 2), 7);
    // "To the end" divides by the values actually summed.
    EXPECT_DOUBLE_EQ(a.Mean(), 3.0);
    EXPECT_DOUBLE_EQ(a.Mean(2, -1), 5.0);
    EXPECT_DOUBLE_EQ(a.Mean(0, 0), 0.0);
    EXPECT_EQ(PZIntArray().Sum(), 0);
    const PZIntArray big = Ints({INT_MAX, INT_MAX});
    EXPECT_DOUBLE_EQ(big.Mean(), double(INT_MAX));
}

TEST(IntIndexArray, FindsThroughTheSortedIndex)
{
    PZIntIndexArray a;
    for (int v : {40, 10, 30, 20})
        a.AddGrow(v);
    EXPECT_EQ(a.FindIndexNoBuild(30), -1);
    EXPECT_EQ(a.FindIndex(30), 2);
    EXPECT_EQ(a.FindIndexNoBuild(10), 1);
    EXPECT_EQ(a.FindIndex(35), -1);
    PZIntIndexArray copy(a);
    EXPECT_EQ(copy.FindIndexNoBuild(40), 0);
    // Growth releases the index; a stale index never reads beyond what it was built for.
    a.AddGrow(50);   // capacity 4 -> grows
    EXPECT_EQ(a.FindIndexNoBuild(40), -1);
    EXPECT_EQ(a.FindIndex(50), 4);
    a.Free();
    EXPECT_EQ(a.FindIndexNoBuild(50), -1);
}

TEST(IntArrayLookup, BoundArrayAndOutsideBuffer)
{
    const PZIntArray a = Ints({8, 3, 5});
    PZIntArrayLookup lookup(a);
    EXPECT_EQ(lookup.Find(5), 2);
    EXPECT_EQ(lookup.Find(4), -1);
    const int outside[] = {1, 2, 6};
    {
        PZIntArrayLookup wrapped(outside, 3);
        EXPECT_EQ(wrapped.Find(6), 2);
    }
    EXPECT_EQ(outside[2], 6);
    PZIntArray empty;
    PZIntArrayLookup none(empty);
    EXPECT_FALSE(none.Build());
    EXPECT_EQ(none.Find(1), -1);
}

TEST(FloatArray, UndefinedValuesAreSkipped)
{
    PZFloatArray f;
    for (float v : {2.0f, FLT_MAX, -1.0f, 3.0f})
        f.AddGrow(v);
    float lo = 0, hi = 0;
    ASSERT_TRUE(f.GetMinMax(&lo, &hi));
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 3.0f);
    EXPECT_FLOAT_EQ(f.Sum(), 4.0f);
    // The mean divides by the defined values summed, not by the range length.
    EXPECT_FLOAT_EQ(f.Mean(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(f.Mean(1, 1), 0.0f);
    f.Scale(2.0f);
    f.AddToAll(1.0f);
    f.ScaleAndOffset(1.0f, 0.0f);
    EXPECT_EQ(Values(f), (std::vector<float>{5.0f, FLT_MAX, -1.0f, 7.0f}));

    const PZMinMax range = f.GetMinMax();
    EXPECT_EQ(range.min, -1.0f);
    EXPECT_EQ(range.minIndex, 2);
    EXPECT_EQ(range.max, 7.0f);
    EXPECT_EQ(range.maxIndex, 3);

    PZFloatArray undefinedOnly;
    undefinedOnly.AddGrow(FLT_MAX);
    EXPECT_FALSE(undefinedOnly.GetMinMax(&lo, &hi));
    EXPECT_EQ(lo, 1e30f);
    EXPECT_EQ(hi, -1e30f);
}

TEST(FloatArray, TolerantSearchesAndBrackets)
{
    PZFloatArray f;
    for (float v : {1.0f, 2.0f, 4.0f, 8.0f})
        f.AddGrow(v);
    EXPECT_EQ(f.Find(4.000001f), 2);
    EXPECT_EQ(f.Find(4.1f), -1);
    int pos = -1;
    EXPECT_EQ(f.FindSorted(4.000001f, true, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(f.FindSorted(4.000001f, false, 0, -1, &pos), 2);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(f.FindSorted(3.0f, false, 0, -1, &pos), -1);

    struct Case { float value; bool ok; int lower, upper; float t; } cases[] = {
        {0.5f, false, -1, -1, 0.0f}, {9.0f, false, -1, -1, 0.0f}, {1.0f, true, 0, 0, 0.0f},
        {8.0f, true, 3, 3, 0.0f},    {2.0f, true, 1, 1, 0.0f},    {3.0f, true, 1, 2, 0.5f},
        {7.0f, true, 2, 3, 0.75f}};
    for (const auto& c : cases)
    {
        int lower = 9, upper = 9;
        float t = 9;
        EXPECT_EQ(f.GetBracket(c.value, &lower, &upper, &t), c.ok) << c.value;
        EXPECT_EQ(lower, c.lower) << c.value;
        EXPECT_EQ(upper, c.upper) << c.value;
        EXPECT_FLOAT_EQ(t, c.t) << c.value;
    }
    PZDoubleArray d;
    for (double v : {1.0, 2.0, 4.0})
        d.AddGrow(v);
    int lower = 0, upper = 0;
    double t = 0;
    EXPECT_TRUE(d.GetBracket(3.0, &lower, &upper, &t));
    EXPECT_EQ(lower, 1);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(d.Find(2.0 + 1e-13), 1);
    EXPECT_EQ(d.FindSorted(2.0 + 1e-15), 1);
    EXPECT_EQ(d.FindSorted(2.0 + 1e-10), -1);
}

TEST(FloatArray, SortingAndConversion)
{
    PZFloatArray f;
    for (float v : {3.0f, 1.0f, 2.0f})
        f.AddGrow(v);
    PZIntArray order;
    ASSERT_TRUE(f.GetSortedIndices(order, true));
    EXPECT_EQ(Values(order), (std::vector<int>{1, 2, 0}));
    int* buffer = f.GetSortedIndices(true);
    EXPECT_EQ(std::vector<int>(buffer, buffer + 3), (std::vector<int>{1, 2, 0}));
    PZFree(buffer);
    f.Sort(true);
    EXPECT_TRUE(f.IsSorted());
    EXPECT_EQ(Values(f), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    ASSERT_TRUE(PZFloatArray().GetSortedIndices(order, true));
    EXPECT_EQ(order.GetCapacity(), 0);

    PZDoubleArray d;
    ASSERT_TRUE(d.SetValues(f));
    EXPECT_EQ(Values(d), (std::vector<double>{1.0, 2.0, 3.0}));
    d[0] = 0.5;
    PZFloatArray back;
    ASSERT_TRUE(back.SetValues(d, 2, 1, 0));
    EXPECT_EQ(Values(back).size(), 3u);
    EXPECT_EQ(back[1], 0.5f);
    EXPECT_EQ(back[2], 2.0f);

    PZFloatArray a, b, r;
    a.AddGrow(0.0f), a.AddGrow(FLT_MAX);
    b.AddGrow(10.0f), b.AddGrow(1.0f);
    ASSERT_TRUE(r.Interpolate(a, b, 0.25f));
    EXPECT_EQ(Values(r), (std::vector<float>{2.5f, FLT_MAX}));

    // Equality is tolerant for floats.
    PZFloatArray x, y;
    x.AddGrow(1.0f);
    y.AddGrow(1.000001f);
    EXPECT_TRUE(x == y);
}

TEST(DoubleArray, MinMax)
{
    PZDoubleArray d;
    int index = 0;
    EXPECT_EQ(d.GetMin(&index), 3.4028234663852886e38);
    EXPECT_EQ(index, -1);
    for (double v : {2.0, -3.0, DBL_MAX, -3.0})
        d.AddGrow(v);
    EXPECT_EQ(d.GetMin(&index), -3.0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(d.GetMax(&index), DBL_MAX);
    EXPECT_EQ(index, 2);
    double lo = 0, hi = 0;
    ASSERT_TRUE(d.GetMinMax(&lo, &hi));
    EXPECT_EQ(hi, 2.0);
    EXPECT_EQ(d.Sum(), -4.0);
    d.Scale(2.0);
    EXPECT_EQ(d[2], DBL_MAX);
    EXPECT_EQ(d[0], 4.0);
}

TEST(SmallArrays, InterpolateAndBits)
{
    PZUshortArray a, b, r;
    a.AddGrow(10);
    b.AddGrow(20);
    ASSERT_TRUE(r.Interpolate(a, b, 0.26f));
    EXPECT_EQ(r[0], 13);
    ASSERT_TRUE(r.Interpolate(b, a, 0.26f));
    EXPECT_EQ(r[0], 18);   // 20 + trunc(-2.6 + 0.5)
    PZUintArray ua, ub, ur;
    ua.AddGrow(100);
    ub.AddGrow(200);
    ASSERT_TRUE(ur.Interpolate(ua, ub, 0.5f));
    EXPECT_EQ(ur[0], 150u);

    PZUbyteArray flags;
    for (int i = 0; i < 4; ++i)
        flags.AddGrow(0);
    flags.SetBits(0x05, 1, 2);
    EXPECT_EQ(Values(flags), (std::vector<PZubyte>{0, 5, 5, 0}));
    flags.ClearBits(0x01);
    EXPECT_EQ(Values(flags), (std::vector<PZubyte>{0, 4, 4, 0}));
    EXPECT_EQ(flags.OrRange(), 4);
    EXPECT_EQ(flags.OrRange(3, 1), 0);
    EXPECT_EQ(PZUbyteArray().OrRange(), 0);
    ASSERT_TRUE(flags.ExtendCount(10, true, false));
    EXPECT_EQ(flags.GetCount(), 10);
    ASSERT_TRUE(flags.ExtendCount(20, true, true));
    EXPECT_EQ(flags.GetCount(), 10);
}

class ArrayDump : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/pzarrayXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_oldName = PZGetTraceFileName();
        PZSetTraceFileName(PZString((m_dir + "/trace.txt").c_str()));
    }
    void TearDown() override
    {
        PZSetTraceFileName(m_oldName);
        std::remove((m_dir + "/trace.txt").c_str());
        rmdir(m_dir.c_str());
    }
    std::string Trace() const
    {
        std::ifstream in(m_dir + "/trace.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_dir;
    PZString m_oldName;
};

TEST_F(ArrayDump, WritesValuesThroughTheTrace)
{
    Ints({1, 22, 3}).Dump(", ");
    PZIntArray().Dump(", ");
    PZFloatArray f;
    f.AddGrow(0.5f);
    f.AddGrow(2.0f);
    f.Dump(";", "%.2f");
    const std::string text = Trace();
    EXPECT_NE(text.find("1, 22, 3\n<empty>\n0.50;2.00\n"), std::string::npos) << text;
}

} // namespace
