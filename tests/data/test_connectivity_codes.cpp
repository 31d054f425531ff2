// The compact copy of a node list gives the list back entry for entry, whatever the lists hold
// (any int, elements of any size and none, sizes that change, numberings with and without
// order) and wherever its chunks end, on any number of threads; it refuses starts that do not
// split the list, and decoding with other starts fails instead of writing a wrong list.
#include "API/data/PZOConnectivityCodes.h"
#include "tests/support/ScopedParallel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
struct List
{
    std::vector<int> nodes, starts;
    void Add(const std::vector<int>& element)
    {
        starts.push_back(int(nodes.size()));
        nodes.insert(nodes.end(), element.begin(), element.end());
    }
};

// A block of side^3 hexahedra numbered row by row.
List Grid(int side)
{
    List list;
    const int n = side + 1;
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                const int b = (k * n + j) * n + i;
                list.Add({b, b + 1, b + n + 1, b + n, b + n * n, b + n * n + 1, b + n * n + n + 1, b + n * n + n});
            }
    return list;
}

struct Case
{
    const char* name;
    std::function<List()> make;
};

const Case kCases[] = {
    {"one element",
     [] {
         List l;
         l.Add({7, 3, 9});
         return l;
     }},
    {"hexahedra row by row, across several chunks", [] { return Grid(30); }},
    {"quadrilaterals of one size",
     [] {
         List l;
         for (int q = 0; q < 40000; ++q)
             l.Add({q, q + 1, q + 202, q + 201});
         return l;
     }},
    {"sizes that change, elements of no node among them",
     [] {
         List l;
         for (int e = 0; e < 50000; ++e)
         {
             std::vector<int> element;
             for (int k = 0; k < e % 11; ++k)
                 element.push_back(3 * e + k * (e % 5));
             l.Add(element);
         }
         return l;
     }},
    {"random node numbers",
     [] {
         List l;
         std::mt19937 random(7);
         std::uniform_int_distribution<int> node(0, 5000000);
         for (int e = 0; e < 30000; ++e)
             l.Add({node(random), node(random), node(random), node(random), node(random), node(random), node(random),
                    node(random)});
         return l;
     }},
    {"the ends of int and negative numbers",
     [] {
         List l;
         for (int e = 0; e < 20000; ++e)
             l.Add({INT_MIN + e, INT_MAX - e, -1, 0, e % 2 ? INT_MAX : INT_MIN, -e, e, INT_MIN});
         return l;
     }},
    {"an element larger than any element type",
     [] {
         List l;
         std::vector<int> big;
         for (int k = 0; k < 100; ++k)
             big.push_back(k * k);
         l.Add({1, 2});
         l.Add(big);
         l.Add(big);
         l.Add({5});
         return l;
     }},
};

std::vector<int> RoundTrip(const List& list, size_t* bytes = nullptr)
{
    PZConnectivityCodes codes;
    EXPECT_TRUE(codes.Encode(list.nodes.data(), int(list.nodes.size()), list.starts.data(), int(list.starts.size())));
    EXPECT_EQ(codes.GetCount(), int(list.nodes.size()));
    if (bytes)
        *bytes = codes.GetBytes();
    std::vector<int> out(list.nodes.size(), 0x5a5a5a5a);
    EXPECT_TRUE(codes.Decode(list.starts.data(), int(list.starts.size()), out.data()));
    return out;
}
}  // namespace

TEST(ConnectivityCodes, GiveTheListBackAtEveryThreadCount)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const List list = c.make();
        for (int threads : {1, 2, 8})
            for (int grainLimit : {1000, 1 << 30})
            {
                SCOPED_TRACE(std::to_string(threads) + " threads, chunks of at most " + std::to_string(grainLimit));
                ScopedParallel scope(threads, 0, grainLimit);
                EXPECT_TRUE(RoundTrip(list) == list.nodes);
            }
    }
}

TEST(ConnectivityCodes, ARowByRowMeshTakesAByteAnElement)
{
    const List grid = Grid(40);
    size_t bytes = 0;
    EXPECT_TRUE(RoundTrip(grid, &bytes) == grid.nodes);
    // 64,000 hexahedra: a tag each, and a few steps where a row or a layer ends.
    EXPECT_LT(bytes, size_t(64000) * 5 / 4);
    EXPECT_GE(bytes, size_t(64000));
}

TEST(ConnectivityCodes, RefuseStartsThatDoNotSplitTheList)
{
    const std::vector<int> nodes = {1, 2, 3, 4, 5, 6};
    const struct
    {
        const char* what;
        std::vector<int> starts;
    } bad[] = {
        {"a first start past the list's first entry", {1, 3}},
        {"starts that go back", {0, 4, 2}},
        {"a start past the list's end", {0, 7}},
        {"a negative start", {0, -1}},
    };
    for (const auto& b : bad)
    {
        SCOPED_TRACE(b.what);
        PZConnectivityCodes codes;
        EXPECT_FALSE(codes.Encode(nodes.data(), int(nodes.size()), b.starts.data(), int(b.starts.size())));
        std::vector<int> out(nodes.size());
        EXPECT_FALSE(codes.Decode(b.starts.data(), int(b.starts.size()), out.data())) << "nothing held";
    }
}

TEST(ConnectivityCodes, DecodingWithOtherStartsFails)
{
    const List grid = Grid(6);
    PZConnectivityCodes codes;
    ASSERT_TRUE(codes.Encode(grid.nodes.data(), int(grid.nodes.size()), grid.starts.data(), int(grid.starts.size())));
    std::vector<int> out(grid.nodes.size());
    std::vector<int> moved = grid.starts;
    moved[100] -= 1;  // element 99 one node shorter, element 100 one longer
    EXPECT_FALSE(codes.Decode(moved.data(), int(moved.size()), out.data()));
    EXPECT_FALSE(codes.Decode(grid.starts.data(), int(grid.starts.size()) - 1, out.data())) << "fewer elements";
    // Varying sizes: the starts decide where each element's numbers end.
    List mixed;
    for (int e = 0; e < 300; ++e)
        mixed.Add(std::vector<int>(size_t(1 + e % 4), e));
    ASSERT_TRUE(
        codes.Encode(mixed.nodes.data(), int(mixed.nodes.size()), mixed.starts.data(), int(mixed.starts.size())));
    out.assign(mixed.nodes.size(), 0);
    moved = mixed.starts;
    moved[150] += 1;
    EXPECT_FALSE(codes.Decode(moved.data(), int(moved.size()), out.data()));
    EXPECT_TRUE(codes.Decode(mixed.starts.data(), int(mixed.starts.size()), out.data()));
    EXPECT_TRUE(out == mixed.nodes);
}
