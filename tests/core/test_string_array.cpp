#include "API/core/PZOStringArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Texts(const PZStringArray& a)
{
    std::vector<std::string> texts;
    for (int i = 0; i < a.GetCount(); ++i)
        texts.emplace_back(~a[i]);
    return texts;
}

PZStringArray Strings(std::initializer_list<const char*> values)
{
    PZStringArray a;
    for (const char* v : values)
        a.AddGrow(v);
    return a;
}

TEST(StringArray, StorageFollowsTheTypedArrayRules)
{
    PZStringArray a;
    std::vector<int> capacities;
    for (int i = 0; i < 60; ++i)
    {
        ASSERT_TRUE(a.AddGrow(PZString::FromFormat("s%d", i)));
        if (capacities.empty() || capacities.back() != a.GetCapacity())
            capacities.push_back(a.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63}));
    EXPECT_EQ(~a[59], std::string("s59"));
    ASSERT_TRUE(a.AddGrow(a[0]));   // an element of the array itself, across a growth
    EXPECT_EQ(~a[60], std::string("s0"));

    // Every allocated element is a constructed (empty) string.
    PZStringArray b;
    ASSERT_TRUE(b.Alloc(3, 5, false));
    EXPECT_TRUE(b.GetData()[2].IsEmpty());
    b.Fill("x");
    EXPECT_EQ(~b.GetData()[2], std::string("x"));

    // Copies take capacity, count and strings, but keep their own grow step.
    PZStringArray c;
    c.Alloc(0, 7, false);
    c = a;
    EXPECT_EQ(c.GetCapacity(), a.GetCapacity());
    EXPECT_EQ(c.GetGrowStep(), 7);
    EXPECT_TRUE(c == a);
    c[1] = "changed";
    EXPECT_TRUE(c != a);

    ASSERT_TRUE(a.Resize(-1, -1, false));
    EXPECT_EQ(a.GetCapacity(), 61);
    EXPECT_TRUE(a.Resize(0, -1, false));
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(StringArray, EqualityTellsNullFromEmpty)
{
    PZStringArray a, b;
    a.AddGrow(PZString());
    b.AddGrow(PZString(""));
    EXPECT_TRUE(a != b);
    PZStringArray c;
    c.AddGrow(PZString());
    EXPECT_TRUE(a == c);
}

TEST(StringArray, SharedAndAdoptedBlocks)
{
    PZString* block = PZStringArray::NewBlock(2);
    ASSERT_NE(block, nullptr);
    block[0] = "a";
    block[1] = "b";
    {
        PZStringArray a;
        a.SetSharedDataPtr(block, 2);
        ASSERT_TRUE(a.AddGrow("c"));   // a copy of its own
        a[0] = "z";
        EXPECT_EQ(Texts(a), (std::vector<std::string>{"z", "b", "c"}));
    }
    EXPECT_EQ(~block[0], std::string("a"));
    PZStringArray owner;
    owner.SetDataPtr(block, 2);
    PZString* back = owner.DetachDataPtr();
    EXPECT_EQ(back, block);
    PZStringArray::DeleteBlock(back);
}

TEST(StringArray, InsertRemoveShift)
{
    PZStringArray a = Strings({"a", "b", "c", "d"});
    ASSERT_TRUE(a.Insert(1, "x"));
    ASSERT_TRUE(a.Insert(0, Strings({"p", "q"})));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"p", "q", "a", "x", "b", "c", "d"}));
    ASSERT_TRUE(a.Insert(2, a));
    EXPECT_EQ(a.GetCount(), 14);
    EXPECT_EQ(a.Remove(2, 7), 7);
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"p", "q", "a", "x", "b", "c", "d"}));
    EXPECT_EQ(a.Remove(3), 3);
    a.ShiftIn("e");
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"q", "a", "e"}));
    const PZString more[] = {"m", "n"};
    ASSERT_TRUE(a.SetValues(more, 2, 2));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"q", "a", "m", "n"}));
}

TEST(StringArray, FindingStrings)
{
    const PZStringArray a = Strings({"Alpha", "beta", "gamma beta", "xbeta"});
    EXPECT_EQ(a.Find("alpha", 0, true), -1);
    EXPECT_EQ(a.Find("alpha", 0, false), 0);
    EXPECT_EQ(a.Find("beta", 2), -1);
    int offset = -1;
    EXPECT_EQ(a.FindContaining("BETA", 2, false, &offset), 2);
    EXPECT_EQ(offset, 6);
    EXPECT_EQ(a.FindContaining("BETA", 0, true, &offset), -1);
    int number = 0;
    EXPECT_EQ(a.FindEarliest("Bet", &number), 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(a.FindEarliest("a", &number), 0);
    EXPECT_EQ(number, 1);

    const PZStringArray sorted = Strings({"ant", "bee", "beetle", "bet", "cat"});
    EXPECT_EQ(sorted.FindSorted("bet"), 3);
    EXPECT_EQ(sorted.FindSorted("be"), -1);
    EXPECT_EQ(sorted.FindSortedRange("bee", 3, 0, -1, &number), 1);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(sorted.FindSortedRange("be", 2, 0, -1, &number), 1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(sorted.FindSortedRange("dog", 3, 0, -1, &number), -1);
    EXPECT_EQ(number, 0);
}

TEST(StringArray, Tokens)
{
    struct Case { const char* text; bool trim, keepEmpty; bool quoted; std::vector<std::string> tokens; };
    const Case cases[] = {
        {"a,,b", false, false, false, {"a", "b"}},
        {"a,,b", false, true, false, {"a", "", "b"}},
        {" a , b ", true, false, false, {"a", "b"}},
        {" a , b ", false, false, false, {" a ", " b "}},
        {"a,", false, true, false, {"a"}},
        {"one", false, false, false, {"one"}},
        {"x,\"y,z\",w", false, false, true, {"x", "y,z", "w"}},
        {"\"q\",,r", false, true, true, {"q", "", "r"}},
    };
    for (const auto& c : cases)
    {
        PZStringArray a;
        const bool ok = c.quoted ? a.AddQuotedTokens(c.text, ',', c.trim, c.keepEmpty)
                                 : a.AddTokens(c.text, ",", c.trim, c.keepEmpty);
        ASSERT_TRUE(ok) << c.text;
        EXPECT_EQ(Texts(a), c.tokens) << c.text;
    }
    PZStringArray words;
    words.AddTokens("k1 := v1 := v2", " := ", false, false);
    EXPECT_EQ(Texts(words), (std::vector<std::string>{"k1", "v1", "v2"}));
}

TEST(StringArray, Joining)
{
    EXPECT_EQ(~PZStringArray().Join(", "), std::string(""));
    EXPECT_EQ(~Strings({"one"}).Join(", "), std::string("one"));
    EXPECT_EQ(~Strings({"a", "b", "c"}).Join(", "), std::string("a, b, c"));
    PZIntArray widths;
    widths.AddGrow(4);
    widths.AddGrow(0);
    EXPECT_EQ(~Strings({"ab", "cd", "ef"}).JoinPadded(widths, "|", '.', true, false),
              std::string("ab..|cd|ef"));
    widths[1] = 3;
    EXPECT_EQ(~Strings({"ab", "cdef"}).JoinPadded(widths, "|", ' ', false, true),
              std::string("  ab|cde"));
}

TEST(StringArray, SortingAndDuplicates)
{
    PZStringArray a = Strings({"b", "B", "a", "b", "A", "a"});
    EXPECT_FALSE(a.IsSorted());
    int* order = a.GetSortedIndices(true);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(std::vector<int>(order, order + 6), (std::vector<int>{4, 1, 2, 5, 0, 3}));
    PZFree(order);
    EXPECT_TRUE(a.RemoveDuplicates(false));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"A", "B", "a", "b"}));
    EXPECT_EQ(a.GetCapacity(), 6);
    EXPECT_TRUE(a.IsSorted());
    PZStringArray empty;
    EXPECT_FALSE(empty.RemoveDuplicates(false));
}

} // namespace
