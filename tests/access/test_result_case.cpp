#include "access/YarroLoadCombination.h"
#include "access/YarroResultCase.h"

#include "core/PZOTypes.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{

TEST(ResultCase, StartsEmpty)
{
    const PZYarroResultCase c;
    EXPECT_EQ(c.GetID(), -1);
    EXPECT_EQ(c.GetModelId(), -1);
    EXPECT_EQ(c.GetCaseNumber(), -1);
    EXPECT_EQ(c.GetRunNumber(), -1);
    EXPECT_EQ(c.GetKind(), -1);
    EXPECT_EQ(c.GetReferenceValue(), FLT_MAX);
    EXPECT_FALSE(c.IsComplex());
    EXPECT_TRUE(c.IsFromDatabase());
    EXPECT_TRUE(c.IsExtendable());
    EXPECT_FALSE(c.IsDeleted());
    EXPECT_EQ(c.GetTransformation(), nullptr);
    EXPECT_EQ(c.GetLoadCombination(), nullptr);
    EXPECT_EQ(c.GetSourceCount(), 0);
    EXPECT_EQ(c.GetReferenceLevelCount(), 0);
    for (int p = 0; p < kYarroPositionCount; ++p)
        for (int a = 0; a < kYarroAttributeCount; ++a)
        {
            ASSERT_EQ(c.GetEvaluationKind(p, a), 5);
            ASSERT_EQ(c.GetDefaultComponent(p, a), -1);
            for (int k = 0; k < kYarroComponentCount; ++k)
                ASSERT_FALSE(c.HasComponent(p, a, k));
        }
}

TEST(ResultCase, Names)
{
    struct Row
    {
        const char* label;
        const char* userText;
        int kind, derivation, caseNumber;
        const char* expected;
    };
    const Row rows[] = {
        {"", "ignored", 13, 0, 7, "7"},          // a database case: its number
        {"Storm", "ignored", 13, 0, 7, "Storm"}, // a label names every case
        {"", "Tovel", 10, 0, 7, "Tovel"},        // kind 10 and 110 are named by text
        {"", "Tovel", 110, 0, 7, "Tovel"},
        {"", "My scale", 13, 1, 9999, "My scale"},
        {"", "", 13, 3, 12, ""},
    };
    for (const Row& row : rows)
    {
        PZYarroResultCase c;
        c.SetLabel(row.label);
        c.SetUserText(row.userText);
        c.SetKind(row.kind);
        c.SetDerivationKind(row.derivation);
        c.SetCaseNumber(row.caseNumber);
        EXPECT_STREQ(~c.GetName(), row.expected) << row.kind << " " << row.derivation;
    }
}

TEST(ResultCase, DerivationAndReferenceValue)
{
    PZYarroResultCase c;
    c.SetDerivationKind(PZYarroResultCase::kUserScale);
    EXPECT_TRUE(c.IsUserScale());
    EXPECT_TRUE(c.IsDerived());
    EXPECT_FALSE(c.IsFromDatabase());

    // A frequency counts only for a complex case, and only while defined.
    c.SetReferenceValue(6.25f);
    EXPECT_FALSE(c.HasReferenceValue());
    c.SetComplex(true);
    EXPECT_TRUE(c.HasReferenceValue());
    EXPECT_EQ(c.GetReferenceValue(), 6.25f);
    c.SetReferenceValue(3.0e38f);
    EXPECT_FALSE(c.HasReferenceValue());
    c.SetReferenceValue(2.99e38f);
    EXPECT_TRUE(c.HasReferenceValue());
}

TEST(ResultCase, ReferenceLevels)
{
    PZYarroResultCase c;
    ASSERT_TRUE(c.AddReferenceLevel(2, 3, 1.5f));
    ASSERT_TRUE(c.AddReferenceLevel(5, 7, 0.7853982f));
    EXPECT_EQ(c.GetReferenceLevelCount(), 2);
    EXPECT_EQ(c.GetReferenceLevelKind(1), 5);
    EXPECT_EQ(c.GetReferenceLevelId(1), 7);
    EXPECT_EQ(c.GetReferenceLevelValue(0), 1.5f);
    EXPECT_EQ(c.GetReferenceLevelKind(2), -1);
    EXPECT_EQ(c.GetReferenceLevelId(-1), -1);
    EXPECT_EQ(c.GetReferenceLevelValue(2), 0.0f);
}

TEST(ResultCase, AvailabilitySettersIgnoreTriplesOutOfRange)
{
    PZYarroResultCase c;
    const int outside[][3] = {{-1, 0, 0}, {5, 0, 0}, {0, -1, 0}, {0, 16, 0}, {0, 0, -1}, {0, 0, 93}};
    for (const auto& t : outside)
    {
        c.SetAvailable(t[0], t[1], t[2], true);
        EXPECT_FALSE(c.HasComponent(t[0], t[1], t[2]));
        if (t[2] == 0)   // the rows whose position or attribute lies outside
            c.SetAttributeAvailable(t[0], t[1], true);
    }
    int available = 0;
    for (int p = 0; p < kYarroPositionCount; ++p)
        for (int a = 0; a < kYarroAttributeCount; ++a)
            for (int k = 0; k < kYarroComponentCount; ++k)
                available += c.HasComponent(p, a, k);
    EXPECT_EQ(available, 0);

    c.SetAvailable(3, 7, 40, true);
    EXPECT_TRUE(c.HasComponent(3, 7, 40));
    EXPECT_FALSE(c.HasComponent(2, 7, 40));
    c.SetAvailable(3, 7, 40, false);
    EXPECT_FALSE(c.HasComponent(3, 7, 40));

    // The whole attribute is its range: PM-STRESS is 89..90 only.
    c.SetAttributeAvailable(2, 3, true);
    for (int k = 0; k < kYarroComponentCount; ++k)
        EXPECT_EQ(c.HasComponent(2, 3, k), k == 89 || k == 90) << k;
    c.SetAttributeAvailable(2, 3, false);
    EXPECT_FALSE(c.HasComponent(2, 3, 89));
}

TEST(ResultCase, PerAttributeSettings)
{
    PZYarroResultCase c;
    c.SetDefaultComponent(2, 1, 16);   // NXX is no G-STRESS component
    EXPECT_EQ(c.GetDefaultComponent(2, 1), -1);
    c.SetDefaultComponent(2, 15, 16);  // GENERIC spans every component
    EXPECT_EQ(c.GetDefaultComponent(2, 15), 16);
    c.SetDefaultComponent(2, 1, 93);
    EXPECT_EQ(c.GetDefaultComponent(2, 1), -1);

    c.SetEvaluationKind(4, 15, 7);
    EXPECT_EQ(c.GetEvaluationKind(4, 15), 7);
    c.SetEvaluationKind(5, 0, 1);
    c.SetEvaluationKind(0, 16, 1);
    EXPECT_EQ(c.GetEvaluationKind(5, 0), -1);
    EXPECT_EQ(c.GetDefaultComponent(0, 16), -1);
}

TEST(ResultCase, SourceTermsStayWithinTheirRoom)
{
    PZYarroResultCase c;
    EXPECT_FALSE(c.AddSource(1, 1.0f, 0.0f, 0));   // no lists yet
    EXPECT_EQ(c.GetSourceCase(0), -1);
    EXPECT_EQ(c.GetSourceFactor(0), 0.0f);
    EXPECT_EQ(c.GetSourcePhase(0), 0.0f);
    EXPECT_EQ(c.GetSourceCriterion(0), -1);

    ASSERT_TRUE(c.SetSourceCount(2));
    EXPECT_EQ(c.GetSourceCount(), 0);
    EXPECT_TRUE(c.AddSource(4, 2.0f, 0.5f, 0));
    EXPECT_TRUE(c.AddSource(5, -1.0f, 1.5f, 1));
    EXPECT_FALSE(c.AddSource(6, 1.0f, 0.0f, 0));   // beyond the reserved room
    EXPECT_EQ(c.GetSourceCount(), 2);
    EXPECT_EQ(c.GetSourceCase(1), 5);
    EXPECT_EQ(c.GetSourceFactor(0), 2.0f);
    EXPECT_EQ(c.GetSourcePhase(1), 1.5f);
    EXPECT_EQ(c.GetSourceCriterion(1), 1);
    EXPECT_EQ(c.GetSourceCase(2), -1);
    EXPECT_EQ(c.GetSourceCase(-1), -1);

    ASSERT_TRUE(c.SetSourceCount(0));
    EXPECT_EQ(c.GetSourceCount(), 0);
    EXPECT_EQ(c.GetSourceCase(0), -1);
}

TEST(ResultCase, OwnsTransformationAndLoadCombination)
{
    PZYarroResultCase c;
    EXPECT_FALSE(c.SetTransformation(nullptr));
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    ASSERT_TRUE(c.SetTransformation(values));
    ASSERT_NE(c.GetTransformation(), nullptr);
    EXPECT_EQ(c.GetTransformation()->m[12], 12.0f);   // row by row: translation x

    auto* first = new PZYarroLoadCombination();
    first->Add(3, 1.0f, 0.0f);
    c.SetLoadCombination(first);
    EXPECT_EQ(c.GetLoadCombination(), first);
    c.SetLoadCombination(new PZYarroLoadCombination());   // frees the first
    EXPECT_EQ(c.GetLoadCombination()->GetCount(), 0);
}

}
