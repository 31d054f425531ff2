#include "API/core/PZOSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace
{

// Sizes around the insertion-sort threshold and well beyond it, in several shapes.
std::vector<std::vector<int>> IntCases()
{
    std::mt19937 rng(7);
    std::vector<std::vector<int>> cases;
    for (int n : {0, 1, 2, 3, 31, 32, 33, 34, 65, 1000, 100000})
    {
        std::vector<int> random(n), few(n), ascending(n), descending(n), organ(n);
        for (int i = 0; i < n; ++i)
        {
            random[i] = int(rng());
            few[i] = int(rng() % 3) - 1;
            ascending[i] = i;
            descending[i] = n - i;
            organ[i] = i < n / 2 ? i : n - i;
        }
        for (auto* c : {&random, &few, &ascending, &descending, &organ})
            cases.push_back(*c);
    }
    return cases;
}

std::vector<int> Identity(int n)
{
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(Sort, InPlaceSortsMatchTheStandardSort)
{
    for (const auto& c : IntCases())
    {
        std::vector<int> ints = c, expected = c;
        std::sort(expected.begin(), expected.end());
        PZSort(ints.data(), int(ints.size()));
        ASSERT_EQ(ints, expected) << "n=" << c.size();

        std::vector<PZint64> longs(c.begin(), c.end()), expectedLongs(c.begin(), c.end());
        for (auto& v : longs)
            v *= 1000003;
        for (auto& v : expectedLongs)
            v *= 1000003;
        std::sort(expectedLongs.begin(), expectedLongs.end());
        PZSort(longs.data(), int(longs.size()));
        ASSERT_EQ(longs, expectedLongs);

        std::vector<float> floats(c.begin(), c.end()), expectedFloats(c.begin(), c.end());
        std::sort(expectedFloats.begin(), expectedFloats.end());
        PZSort(floats.data(), int(floats.size()));
        ASSERT_EQ(floats, expectedFloats);

        std::vector<double> doubles(c.begin(), c.end()), expectedDoubles(c.begin(), c.end());
        std::sort(expectedDoubles.begin(), expectedDoubles.end());
        PZSort(doubles.data(), int(doubles.size()));
        ASSERT_EQ(doubles, expectedDoubles);
    }
}

TEST(Sort, IndexSortsOrderTheValuesAndLeaveThemInPlace)
{
    for (const auto& c : IntCases())
    {
        const int n = int(c.size());
        std::vector<int> indices(n, -7);
        const std::vector<int> before = c;
        EXPECT_EQ(PZSortIndices(c.data(), indices.data(), n), indices.data());
        ASSERT_EQ(c, before);
        std::vector<int> sortedIndices = indices;
        std::sort(sortedIndices.begin(), sortedIndices.end());
        ASSERT_EQ(sortedIndices, Identity(n)) << "not a permutation, n=" << n;
        for (int i = 1; i < n; ++i)
            ASSERT_LE(c[indices[i - 1]], c[indices[i]]);

        std::vector<float> floats(c.begin(), c.end());
        PZSortIndices(floats.data(), indices.data(), n);
        for (int i = 1; i < n; ++i)
            ASSERT_LE(floats[indices[i - 1]], floats[indices[i]]);
    }

    const float values[] = {3.0f, 1.0f, 2.0f};
    int order[3];
    PZSortIndices(values, order, 3);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(values[0], 3.0f);
}

// Up to 32 elements only the insertion sort runs, which keeps equal values in their order; the
// 33rd element sends the range through a partition, which exchanges equal values.
TEST(Sort, InsertionSortThresholdDecidesStability)
{
    std::vector<double> equal(33, 5.0);
    std::vector<int> indices(33);
    PZSortIndices(equal.data(), indices.data(), 32);
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 32), Identity(32));
    PZSortIndices(equal.data(), indices.data(), 33);
    EXPECT_NE(indices, Identity(33));

    // Stable for ties among different values too.
    std::vector<int> keys = {2, 1, 2, 1, 0, 2, 1, 0};
    std::vector<int> order(keys.size());
    PZSortIndices(keys.data(), order.data(), int(keys.size()));
    EXPECT_EQ(order, (std::vector<int>{4, 7, 1, 3, 6, 0, 2, 5}));
}

TEST(Sort, StringsSortByteWise)
{
    std::vector<PZString> s = {"b", "B", "", "abc", "ab", "a"};
    PZSort(s.data(), int(s.size()));
    std::vector<std::string> got;
    for (const auto& t : s)
        got.emplace_back(~t);
    EXPECT_EQ(got, (std::vector<std::string>{"", "B", "a", "ab", "abc", "b"}));

    std::vector<PZString> many;
    std::mt19937 rng(3);
    for (int i = 0; i < 500; ++i)
        many.push_back(PZString::FromFormat("k%u", unsigned(rng() % 200)));
    std::vector<int> order(many.size());
    PZSortIndices(many.data(), order.data(), int(many.size()));
    for (size_t i = 1; i < order.size(); ++i)
        ASSERT_FALSE(many[order[i - 1]] > many[order[i]]);
}

TEST(Sort, VectorsSortByTheGivenComponentOrder)
{
    const PZVector v[] = {{1, 0, 2}, {0, 5, 1}, {0, 1, 1}, {2, 0, 0}};
    int order[4];
    const int zxy[] = {2, 0, 1};
    PZSortIndices(v, order, 4, zxy);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{3, 2, 1, 0}));
    PZSortIndices(v, order, 4, nullptr);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{2, 1, 0, 3}));
}

TEST(Sort, IntPairsSortByTheChosenMemberFirst)
{
    const PZIntPair pairs[] = {{2, 5}, {1, 9}, {2, 1}, {0, 5}};
    int order[4];
    PZSortIndices(pairs, order, 4, true);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{3, 1, 2, 0}));
    PZSortIndices(pairs, order, 4, false);
    EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{2, 3, 0, 1}));
}

// Not-a-number values must not throw the partition off the end of the range: they sort first.
TEST(Sort, NaNValuesSortFirstWithoutLeavingTheRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int n : {5, 40, 1000})
    {
        std::vector<float> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = float((i * 37) % 101);
        v[n / 2] = nan;   // the middle element is the first pivot
        v[0] = nan;
        std::vector<float> copy = v;
        std::vector<int> idx(n);
        PZSortIndices(copy.data(), idx.data(), n);
        PZSort(v.data(), n);
        EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[1]));
        EXPECT_TRUE(std::is_sorted(v.begin() + 2, v.end()));
        EXPECT_TRUE(std::isnan(copy[idx[0]]) && std::isnan(copy[idx[1]]));
        for (int i = 3; i < n; ++i)
            ASSERT_LE(copy[idx[i - 1]], copy[idx[i]]);

        std::vector<double> d(v.begin(), v.end());
        std::reverse(d.begin(), d.end());
        PZSort(d.data(), n);
        EXPECT_TRUE(std::isnan(d[0]) && std::isnan(d[1]));
        EXPECT_TRUE(std::is_sorted(d.begin() + 2, d.end()));
    }
}

TEST(Sort, SimpleSorts)
{
    std::vector<int> a = {5, 3, 9, 1, 3};
    PZInsertionSort(a.data(), 5);
    EXPECT_EQ(a, (std::vector<int>{1, 3, 3, 5, 9}));
    std::vector<float> f = {2.5f, -1.0f, 0.0f};
    PZBubbleSort(f.data(), 3);
    EXPECT_EQ(f, (std::vector<float>{-1.0f, 0.0f, 2.5f}));
    std::vector<int> b = {4, 4, 2};
    PZBubbleSort(b.data(), 3);
    EXPECT_EQ(b, (std::vector<int>{2, 4, 4}));
}

TEST(Search, BinarySearchGivesIndexOrInsertionPosition)
{
    const int v[] = {10, 20, 30, 40};
    const int order[] = {0, 1, 2, 3};
    const int shuffled[] = {30, 10, 40, 20};
    const int shuffledOrder[] = {1, 3, 0, 2};
    struct Case { int value, index, pos; } cases[] = {
        {25, -1, 2}, {5, -1, 0}, {45, -1, 4}, {30, 2, 2}, {10, 0, 0}, {40, 3, 3}, {35, -1, 3}};
    for (const auto& c : cases)
    {
        int pos = -9;
        EXPECT_EQ(PZBinarySearch(v, c.value, 0, 3, &pos), c.index) << c.value;
        EXPECT_EQ(pos, c.pos) << c.value;
        pos = -9;
        EXPECT_EQ(PZBinarySearchIndexed(v, order, c.value, 0, 3, &pos), c.index);
        EXPECT_EQ(pos, c.pos);
        pos = -9;
        EXPECT_EQ(PZBinarySearchIndexed(shuffled, shuffledOrder, c.value, 0, 3, &pos), c.index);
        EXPECT_EQ(pos, c.pos);
        const float fv[] = {10, 20, 30, 40};
        pos = -9;
        EXPECT_EQ(PZBinarySearch(fv, float(c.value), 0, 3, &pos), c.index);
        EXPECT_EQ(pos, c.pos);
        const double dv[] = {10, 20, 30, 40};
        EXPECT_EQ(PZBinarySearch(dv, double(c.value), 0, 3, &pos), c.index);
    }
    int pos = -9;
    EXPECT_EQ(PZBinarySearch(static_cast<const int*>(nullptr), 1, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(PZBinarySearch(v, 1, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 0);
}

TEST(Search, InsertSorted)
{
    int buffer[5] = {1, 3, 5};
    EXPECT_FALSE(PZInsertSorted(buffer, 3, 3, 5, true));
    EXPECT_EQ((std::vector<int>(buffer, buffer + 3)), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(PZInsertSorted(buffer, 4, 3, 5, true));
    EXPECT_TRUE(PZInsertSorted(buffer, 3, 4, 5, false));
    EXPECT_EQ((std::vector<int>(buffer, buffer + 5)), (std::vector<int>{1, 3, 3, 4, 5}));
    EXPECT_FALSE(PZInsertSorted(buffer, 0, 5, 5, false));   // full
    int empty[1];
    EXPECT_TRUE(PZInsertSorted(empty, 7, 0, 1, true));
    EXPECT_EQ(empty[0], 7);
}

TEST(Search, SortednessAndUniqueValues)
{
    const int v[] = {1, 3, 2, 5, 4};
    int descents = -1;
    EXPECT_FALSE(PZIsSorted(v, 5));
    EXPECT_FALSE(PZIsSorted(v, 5, &descents));
    EXPECT_EQ(descents, 2);
    EXPECT_TRUE(PZIsSorted(v, 2, &descents));
    EXPECT_EQ(descents, 0);
    const int order[] = {0, 2, 1, 4, 3};
    EXPECT_TRUE(PZIsSortedIndexed(v, order, 5, &descents));

    const int sorted[] = {1, 1, 2, 5, 5, 5};
    int out[6];
    EXPECT_EQ(PZUniqueSorted(sorted, 6, out), 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(PZUniqueSorted(sorted, 6), 3);
    const int values[] = {5, 1, 5, 2};
    const int valueOrder[] = {1, 3, 0, 2};
    EXPECT_EQ(PZUniqueSortedIndexed(values, valueOrder, 4, out), 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(PZGetSortedUnique(values, 4, out), 3);
    EXPECT_EQ((std::vector<int>(out, out + 3)), (std::vector<int>{1, 2, 5}));

    int runs[18];
    ASSERT_EQ(PZGetValueRuns(sorted, nullptr, 6, runs), 3);
    EXPECT_EQ((std::vector<int>(runs, runs + 9)), (std::vector<int>{1, 0, 1, 2, 2, 2, 5, 3, 5}));
    ASSERT_EQ(PZGetValueRuns(values, valueOrder, 4, runs), 3);
    EXPECT_EQ((std::vector<int>(runs, runs + 9)), (std::vector<int>{1, 0, 0, 2, 1, 1, 5, 2, 3}));
}

TEST(Search, LinearSearches)
{
    const int polygon[] = {4, 8, 15, 16};
    EXPECT_EQ(PZFindPolygonEdge(8, 15, polygon, 4), 1);
    EXPECT_EQ(PZFindPolygonEdge(15, 8, polygon, 4), 1);
    EXPECT_EQ(PZFindPolygonEdge(16, 4, polygon, 4), 3);
    EXPECT_EQ(PZFindPolygonEdge(4, 16, polygon, 4), 3);
    EXPECT_EQ(PZFindPolygonEdge(4, 15, polygon, 4), -1);

    const int v[] = {7, 1, 7, 7};
    EXPECT_EQ(PZFindNthValue(v, 4, 7, 2), 2);
    EXPECT_EQ(PZFindNthValue(v, 4, 7, 4), -1);
    const PZubyte bytes[] = {0, 9, 9};
    EXPECT_EQ(PZFindNthByte(bytes, 3, 9, 1), 1);
    EXPECT_EQ(PZFindNthByte(bytes, 3, 1, 1), -1);

    int ident[3];
    EXPECT_EQ(PZFillIdentity(ident, 3), 3);
    EXPECT_EQ((std::vector<int>(ident, ident + 3)), (std::vector<int>{0, 1, 2}));
}

} // namespace
