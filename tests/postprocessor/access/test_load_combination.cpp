#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroLoadCombination.h"

#include "postprocessor/access/RigidBodyMotion.h"
#include "API/core/PZOArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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

TEST(LoadCombination, TermsOutsideTheCountAnswerNothing)
{
    const PZYarroLoadCombination c = Make({{A, 2.0f, 0.5f}});
    EXPECT_EQ(c.GetCaseId(0), A);
    EXPECT_EQ(c.GetPhase(0), 0.5f);
    for (int i : {-1, 1, 1000})
    {
        EXPECT_EQ(c.GetCaseId(i), -1);
        EXPECT_EQ(c.GetFactor(i), 0.0f);
        EXPECT_EQ(c.GetPhase(i), 0.0f);
    }
}

// A record of `points` in-plane points and one through-thickness point, 6 values a point and
// parts parts, every value its index + offset.
void FillRecord(PZYarroCombinationValues& record, int points, int parts, float offset)
{
    ASSERT_TRUE(record.Resize(points * 6 * parts, 1, points, 1));
    record.SetInPlanePoints(points);
    record.SetThroughThicknessPoints(1);
    record.GetPointsPerPly()[0] = 1;
    record.GetCoordinateSystems()[0] = PZVector(0.0f, 0.0f, 0.5f);
    record.SetCoordinateSystemKind(1);
    for (int i = 0; i < record.GetValueCount(); ++i)
        record.GetValues()[i] = float(i) + offset;
}

TEST(CombinationValues, ClearFreesAndCopiesAreDeep)
{
    PZYarroCombinationValues record;
    FillRecord(record, 3, 2, 0.0f);
    // Clearing frees what the record owns (the sanitizer build would report a leak otherwise).
    record.Clear();
    EXPECT_EQ(record.GetValues(), nullptr);
    EXPECT_EQ(record.GetCoordinateSystems(), nullptr);
    EXPECT_EQ(record.GetValueCount(), 0);

    PZYarroCombinationValues source;
    FillRecord(source, 3, 2, 0.5f);
    ASSERT_TRUE(record.CopyFrom(source));
    EXPECT_NE(record.GetValues(), source.GetValues());
    EXPECT_EQ(record.GetValueCount(), 36);
    EXPECT_EQ(record.GetInPlanePoints(), 3);
    EXPECT_EQ(record.GetCoordinateSystemKind(), 1);
    EXPECT_EQ(record.GetCoordinateSystems()[0].z, 0.5f);
    source.GetValues()[0] = 99.0f;
    EXPECT_EQ(record.GetValues()[0], 0.5f);
    ASSERT_TRUE(record.CopyFrom(record));   // itself: unchanged
    EXPECT_EQ(record.GetValues()[35], 35.5f);

    ASSERT_TRUE(record.CopySquared(source, 2));
    EXPECT_EQ(record.GetValues()[0], 99.0f * 99.0f);
    EXPECT_EQ(record.GetValues()[1], 1.5f * 1.5f);
    ASSERT_TRUE(record.CopySquared(source, 1));
    EXPECT_EQ(record.GetValues()[1], 1.5f);
}

// Sums of records of different layouts are meaningless: the sum is undefined throughout.
TEST(CombinationValues, AccumulateOnlyWhatMatches)
{
    PZYarroCombinationValues sum, real, complex;
    FillRecord(sum, 2, 1, 1.0f);
    FillRecord(real, 2, 1, 0.0f);
    FillRecord(complex, 2, 2, 0.0f);
    sum.Accumulate(real, 1);
    EXPECT_EQ(sum.GetValues()[3], 4.0f + 3.0f);
    sum.Accumulate(real, 2);
    EXPECT_EQ(sum.GetValues()[3], 7.0f + 9.0f);
    sum.Accumulate(real, 3);   // other kinds do nothing
    EXPECT_EQ(sum.GetValues()[3], 16.0f);
    sum.Accumulate(complex, 1);
    for (int i = 0; i < sum.GetValueCount(); ++i)
        ASSERT_EQ(sum.GetValues()[i], FLT_MAX) << i;

    // The float-array helpers alike; an undefined value stays undefined under the root.
    PZFloatArray total, part;
    part.AddGrow(3.0f);
    part.AddGrow(-4.0f);
    ASSERT_TRUE(AccumulateArray(total, part, 2));
    ASSERT_EQ(total.GetCount(), 2);
    EXPECT_EQ(total[1], 16.0f);
    SqrtArray(total.GetData(), total.GetCount(), 1);
    EXPECT_EQ(total[1], 16.0f);
    SqrtArray(total.GetData(), total.GetCount(), 2);
    EXPECT_EQ(total[1], 4.0f);
    part.AddGrow(1.0f);
    ASSERT_TRUE(AccumulateArray(total, part, 1));
    EXPECT_EQ(total[0], FLT_MAX);
    SqrtArray(total.GetData(), total.GetCount(), 2);
    EXPECT_EQ(total[0], FLT_MAX);
}

TEST(CombinationValues, ToRealAndLayout)
{
    PZYarroCombinationValues real;
    FillRecord(real, 3, 1, 0.0f);
    const float phase = 0.0f;
    EXPECT_TRUE(real.ToReal(&phase, 1));
    EXPECT_EQ(real.GetValueCount(), 18);
    EXPECT_EQ(real.GetValues()[17], 17.0f);
    const float twoPhases[2] = {0.0f, 1.0f};
    EXPECT_FALSE(real.ToReal(twoPhases, 2));   // neither one phase nor one per point
    EXPECT_FALSE(real.ToReal(nullptr, 1));

    // Phase pi / 2 gives minus the imaginary parts.
    PZYarroCombinationValues complex;
    FillRecord(complex, 3, 2, 0.0f);
    const float quarter = 3.1415927f / 2.0f;
    ASSERT_TRUE(complex.ToReal(&quarter, 1));
    EXPECT_EQ(complex.GetValueCount(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_NEAR(complex.GetValues()[i], -float(2 * i + 1), 1e-5) << i;
    EXPECT_TRUE(complex.IsLayoutValid());

    struct Damage
    {
        const char* what;
        void (*apply)(PZYarroCombinationValues&);
    };
    const Damage damages[] = {
        {"101 in-plane points for 100", [](PZYarroCombinationValues& r) { r.SetInPlanePoints(101); }},
        {"no through-thickness points", [](PZYarroCombinationValues& r) { r.SetThroughThicknessPoints(0); }},
        {"negative points", [](PZYarroCombinationValues& r) { r.SetInPlanePoints(-100); }},
        {"huge point counts",
         [](PZYarroCombinationValues& r) {
             r.SetInPlanePoints(0x40000000);
             r.SetThroughThicknessPoints(0x40000000);
         }},
        {"plies not adding up", [](PZYarroCombinationValues& r) { r.GetPointsPerPly()[0] = 2; }},
        {"negative ply entry", [](PZYarroCombinationValues& r) { r.GetPointsPerPly()[0] = -1; }},
    };
    for (const Damage& damage : damages)
    {
        PZYarroCombinationValues record;
        FillRecord(record, 100, 2, 0.0f);
        ASSERT_TRUE(record.IsLayoutValid());
        damage.apply(record);
        EXPECT_FALSE(record.IsLayoutValid()) << damage.what;
    }
    PZYarroCombinationValues empty;
    EXPECT_FALSE(empty.IsLayoutValid());
}

TEST(CombinationValues, RotationByItsRecords)
{
    PZYarroCombinationValues record;
    FillRecord(record, 2, 1, 0.0f);
    float v[3] = {1.0f, 2.0f, 3.0f}, expected[3] = {1.0f, 2.0f, 3.0f};
    record.RotateByCoordinateSystem(5, v);   // one record serves every point
    ASSERT_TRUE(RotateByRotationVector(0.0f, 0.0f, 0.5f, 1, expected));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(v[i], expected[i]);
    ASSERT_TRUE(record.Resize(record.GetValueCount(), 1, 2, 2));
    record.GetCoordinateSystems()[0] = PZVector(0.5f, 0.0f, 0.0f);
    record.GetCoordinateSystems()[1] = PZVector(0.0f, 0.5f, 0.0f);
    float w[3] = {1.0f, 2.0f, 3.0f}, expectedW[3] = {1.0f, 2.0f, 3.0f};
    record.RotateByCoordinateSystem(1, w);
    ASSERT_TRUE(RotateByRotationVector(0.0f, 0.5f, 0.0f, 1, expectedW));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(w[i], expectedW[i]);
    float u[3] = {1.0f, 2.0f, 3.0f};
    record.RotateByCoordinateSystem(2, u);   // no record for the point
    EXPECT_EQ(u[0], 1.0f);
    EXPECT_EQ(u[1], 2.0f);
}

}
