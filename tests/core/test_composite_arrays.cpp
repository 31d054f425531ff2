#include "API/core/PZOCompositeArrays.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Entries = std::vector<std::pair<int, std::string>>;

Entries EntriesOf(const PZIDNameArray& a)
{
    Entries entries;
    for (int i = 0; i < a.GetCount(); ++i)
        entries.emplace_back(a.GetID(i), ~a.GetName(i));
    return entries;
}

PZIDNameArray IDNames(const Entries& entries)
{
    PZIDNameArray a;
    for (const auto& [id, name] : entries)
        a.AddGrow(id, name.c_str());
    return a;
}

std::vector<std::pair<int, int>> PairsOf(const PZIntPairArray& a)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < a.GetCount(); ++i)
        pairs.emplace_back(a.Get(i).first, a.Get(i).second);
    return pairs;
}

PZIntPairArray Pairs(std::initializer_list<std::pair<int, int>> pairs)
{
    PZIntPairArray a;
    for (const auto& [first, second] : pairs)
        a.AddGrow(PZIntPair(first, second));
    return a;
}

TEST(IDNameArray, AddSortedKeepsIDsUnique)
{
    PZIDNameArray a = IDNames({{2, "two"}, {7, "seven"}});
    EXPECT_TRUE(a.AddSorted(5, "five"));
    EXPECT_EQ(EntriesOf(a), (Entries{{2, "two"}, {5, "five"}, {7, "seven"}}));
    EXPECT_FALSE(a.AddSorted(5, "again"));
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.FindSortedID(7), 2);
    EXPECT_EQ(a.GetNextFreeID(5, true), 6);
}

TEST(IDNameArray, RemovingAndSorting)
{
    PZIDNameArray a = IDNames({{3, "a"}, {1, "b"}, {3, "c"}});
    EXPECT_TRUE(a.RemoveID(3));
    EXPECT_EQ(EntriesOf(a), (Entries{{1, "b"}}));
    EXPECT_FALSE(a.RemoveID(3));

    PZIDNameArray b = IDNames({{1, "b"}, {2, "a"}});
    EXPECT_TRUE(b.SortByName(false));
    EXPECT_EQ(EntriesOf(b), (Entries{{2, "a"}, {1, "b"}}));
    EXPECT_TRUE(b.IsSortedByName());
    EXPECT_TRUE(b.SortByID(true));
    EXPECT_EQ(EntriesOf(b), (Entries{{1, "b"}, {2, "a"}}));

    PZIDNameArray c = IDNames({{9, "x"}, {4, "y"}, {6, "z"}, {4, "w"}});
    EXPECT_TRUE(c.RemoveIDs(PZMakeIntArray(6, 8)));
    EXPECT_TRUE(c.SortByID(true));
    EXPECT_EQ(c.GetIDs().GetCount(), 3);
    EXPECT_EQ(c.GetID(2), 9);
    EXPECT_EQ(~c.GetName(2), std::string("x"));
    c.Remove(0, 1);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetNames().GetCount(), 2);
}

TEST(IDNameArray, AppendingParallelArrays)
{
    PZIDNameArray a;
    PZIntArray ids = PZMakeIntArray(1, 2);
    PZStringArray names;
    names.AddGrow("a");
    names.AddGrow("b");
    names.AddGrow("c");
    EXPECT_FALSE(a.AddGrow(ids, names));
    EXPECT_EQ(a.GetCount(), 0);
    names.Remove(2);
    EXPECT_TRUE(a.AddGrow(ids, names));
    EXPECT_TRUE(a.AddGrow(a));
    EXPECT_EQ(EntriesOf(a), (Entries{{1, "a"}, {2, "b"}, {1, "a"}, {2, "b"}}));
    EXPECT_TRUE(a.Insert(1, 5, "e"));
    a.ShiftIn(6, "f");
    EXPECT_EQ(EntriesOf(a), (Entries{{5, "e"}, {2, "b"}, {1, "a"}, {2, "b"}, {6, "f"}}));
    EXPECT_EQ(a.FindName("B", 0, false), 1);
    EXPECT_EQ(a.FindID(2, 2), 3);
    int id = 0;
    PZString name;
    a.Get(4, &id, &name);
    EXPECT_EQ(id, 6);
    EXPECT_EQ(~name, std::string("f"));
    PZIntArray copy;
    a.GetIDs(&copy);
    EXPECT_EQ(copy.GetCount(), 5);
}

TEST(IntPairArray, SortsByFirstThenSecond)
{
    PZIntPairArray a = Pairs({{2, 5}, {1, 9}, {2, 1}});
    a.Sort(false);
    EXPECT_EQ(PairsOf(a), (std::vector<std::pair<int, int>>{{1, 9}, {2, 1}, {2, 5}}));
    EXPECT_TRUE(a.IsSorted());
    PZIntPairArray one = Pairs({{4, 4}});
    one.Sort(false);
    EXPECT_EQ(PairsOf(one), (std::vector<std::pair<int, int>>{{4, 4}}));

    // A long run of equal first values in descending second order.
    PZIntPairArray run;
    for (int i = 0; i < 20000; ++i)
        run.AddGrow(PZIntPair(7, 20000 - i));
    run.Sort(true);
    EXPECT_TRUE(run.IsSorted());
    EXPECT_EQ(run.Get(0).second, 1);
}

TEST(IntPairArray, UniqueAndNegative)
{
    PZIntPairArray a = Pairs({{-1, 0}, {4, 1}, {-2, 3}});
    a.RemoveNegative();
    EXPECT_EQ(PairsOf(a), (std::vector<std::pair<int, int>>{{4, 1}}));
    bool added = true;
    EXPECT_TRUE(a.AddUniqueGrow(PZIntPair(4, 1), &added));
    EXPECT_FALSE(added);
    EXPECT_TRUE(a.AddUniqueGrow(Pairs({{4, 2}, {4, 1}}), &added));
    EXPECT_TRUE(added);
    EXPECT_EQ(a.Find(PZIntPair(4, 2)), 1);
    EXPECT_EQ(a.Find(PZIntPair(4, 2), 2), -1);
    EXPECT_EQ(PZIntPairArray().Find(PZIntPair(0, 0)), -1);
    EXPECT_TRUE(a == Pairs({{4, 1}, {4, 2}}));
    EXPECT_TRUE(a != Pairs({{4, 2}, {4, 1}}));
}

TEST(PartKeyArray, FindWithFlagsAndWildcard)
{
    PZPartKeyArray keys;
    keys.AddGrow(PZPartKey(0, 10, 1, 100));
    keys.AddGrow(PZPartKey(-1, 11, 2, 200));
    EXPECT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys.Find(PZPartKey(5, 11, 2, 200), true, false, false), -1);
    EXPECT_EQ(keys.Find(PZPartKey(5, 11, 2, 200), true, false, true), 1);
    EXPECT_EQ(keys.Find(PZPartKey(5, 99, 1, 100), false, false, false), 0);
    EXPECT_EQ(keys.Find(PZPartKey(5, 99, 1, 100), false, true, false), -1);
    EXPECT_EQ(keys.Get(1).partID, 200);
}

} // namespace
