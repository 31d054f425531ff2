#include "access/YarroCombinationValues.h"
#include "access/YarroLoadCombination.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{

using Term = std::tuple<int, float, float>;

PZYarroLoadCombination Make(const std::vector<Term>& terms)
{
    PZYarroLoadCombination c;
    for (const auto& [id, factor, phase] : terms)
        EXPECT_TRUE(c.Add(id, factor, phase));
    return c;
}

std::vector<Term> Terms(const PZYarroLoadCombination& c)
{
    std::vector<Term> terms;
    for (int i = 0; i < c.GetCount(); ++i)
        terms.emplace_back(c.GetCaseId(i), c.GetFactor(i), c.GetPhase(i));
    return terms;
}

constexpr int A = 11, B = 12, C = 21, D = 22;

TEST(LoadCombination, ExpandsEveryTermByItsOwnCombination)
{
    PZYarroLoadCombination top = Make({{A, 2.0f, 0.3f}, {B, 0.5f, 0.1f}});
    top.SetFlag(true);
    const PZYarroLoadCombination forA = Make({{C, 1.0f, 0.7f}, {D, 3.0f, 0.0f}});
    const PZYarroLoadCombination forB = Make({{C, 4.0f, 0.0f}});
    const PZYarroLoadCombination* lower[] = {&forA, &forB};

    ASSERT_TRUE(top.Compose(lower, 2));
    // Nothing merged (C twice), factors multiplied, every phase 0.
    EXPECT_EQ(Terms(top), (std::vector<Term>{{C, 2.0f, 0.0f}, {D, 6.0f, 0.0f}, {C, 2.0f, 0.0f}}));
    EXPECT_TRUE(top.GetFlag());
    EXPECT_EQ(Terms(forA), (std::vector<Term>{{C, 1.0f, 0.7f}, {D, 3.0f, 0.0f}}));
}

TEST(LoadCombination, ComposeEdgeCases)
{
    PZYarroLoadCombination empty;
    EXPECT_TRUE(empty.Compose(nullptr, 0));
    EXPECT_EQ(empty.GetCount(), 0);

    // Too few lower combinations, or a missing one, leave the combination as it was.
    PZYarroLoadCombination two = Make({{A, 2.0f, 0.0f}, {B, 1.0f, 0.0f}});
    const PZYarroLoadCombination one = Make({{C, 1.0f, 0.0f}});
    const PZYarroLoadCombination* tooFew[] = {&one};
    EXPECT_FALSE(two.Compose(tooFew, 1));
    const PZYarroLoadCombination* withNull[] = {&one, nullptr};
    EXPECT_FALSE(two.Compose(withNull, 2));
    EXPECT_EQ(Terms(two), (std::vector<Term>{{A, 2.0f, 0.0f}, {B, 1.0f, 0.0f}}));

    // A term may stand for the combination itself.
    PZYarroLoadCombination self = Make({{A, 3.0f, 0.0f}});
    const PZYarroLoadCombination* itself[] = {&self};
    ASSERT_TRUE(self.Compose(itself, 1));
    EXPECT_EQ(Terms(self), (std::vector<Term>{{A, 9.0f, 0.0f}}));
}

TEST(LoadCombination, CopiesAreIndependent)
{
    PZYarroLoadCombination original = Make({{A, 2.0f, 0.5f}});
    original.SetFlag(true);
    PZYarroLoadCombination copy(original);
    PZYarroLoadCombination assigned;
    assigned = original;
    original.Add(B, 1.0f, 0.0f);
    EXPECT_EQ(Terms(copy), (std::vector<Term>{{A, 2.0f, 0.5f}}));
    EXPECT_EQ(Terms(assigned), Terms(copy));
    EXPECT_TRUE(copy.GetFlag());
    EXPECT_TRUE(assigned.GetFlag());
}

TEST(CombinationValues, ResizeFillAndKey)
{
    PZYarroCombinationValues record;
    EXPECT_EQ(record.GetValueCount(), 0);
    EXPECT_EQ(record.GetValues(), nullptr);

    ASSERT_TRUE(record.Resize(48, 2, 8, 3));
    EXPECT_EQ(record.GetValueCount(), 48);
    EXPECT_EQ(record.GetPlyCount(), 2);
    EXPECT_EQ(record.GetPointCount(), 8);
    EXPECT_EQ(record.GetCoordinateSystemCount(), 3);
    record.Fill(1.5f);
    for (int i = 0; i < 48; ++i)
        ASSERT_EQ(record.GetValues()[i], 1.5f);

    // A buffer whose count stays is kept with its contents; a count of 0 drops it.
    const float* values = record.GetValues();
    ASSERT_TRUE(record.Resize(48, 0, 8, 3));
    EXPECT_EQ(record.GetValues(), values);
    EXPECT_EQ(record.GetValues()[47], 1.5f);
    EXPECT_EQ(record.GetPlyCount(), 0);
    EXPECT_EQ(record.GetPointsPerPly(), nullptr);

    record.SetCoordinateSystemKind(2);
    EXPECT_EQ(record.GetKey(), 2000003);
    PZYarroCombinationValues restored;
    restored.SetKey(2000003);
    EXPECT_EQ(restored.GetCoordinateSystemKind(), 2);

    record.Free();
    EXPECT_EQ(record.GetValueCount(), 0);
    EXPECT_EQ(record.GetValues(), nullptr);
    EXPECT_EQ(record.GetKey(), 0);
}

}
