#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include "API/core/PZOTypes.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <memory>
#include <random>
#include <vector>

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

TEST(ResultCase, KindTitles)
{
    const char* const titles[16] = {
        "Static linear analysis",
        "Free harmonic response analysis (eigenvalues)",
        "Forced linear harmonic response analysis, frequency domain",
        "Forced linear arbitrary response analysis, time domain",
        "Static non-linear analysis",
        "Forced non-linear arbitrary response analysis, time domain",
        "Quasi-static linear analysis",
        "Forced linear frequency response analysis, periodic non-harmonic loads",
        "Axisymmetric analysis with non-axisymmetrix loads",
        "Linear buckling analysis",
        "Tovel analysis, time domain",
        "Sandhovrik analysis, time domain",
        "Wave loading with rigid body motion",
        "Load case",
        "Pelvik analysis",
        "Dornak analysis",
    };
    for (int kind = 0; kind < 16; ++kind)
        for (int offset : {0, 100})
        {
            PZYarroResultCase c;
            c.SetKind(kind + offset);
            EXPECT_STREQ(~c.GetKindText(false), titles[kind]);
            EXPECT_STREQ(~c.GetKindText(true), titles[kind]);   // no sources: no derivation
        }
    for (int kind : {-1, 16, 99, 116, 1000})
    {
        PZYarroResultCase c;
        c.SetKind(kind);
        EXPECT_STREQ(~c.GetKindText(true), "Unknown analysis type") << kind;
    }

    struct Row
    {
        int derivation;
        bool sources;
        const char* expected;   // with derivation; the kind is 113
    };
    const Row rows[] = {
        {0, true, "Imported combination of Load case"},
        {1, true, "User scale"},
        {2, true, "User scan"},
        {3, true, "User combination"},
        {5, true, "User combination of type SRSS"},
        {4, true, "User defined values"},
        {4, false, "User defined values"},
        {1, false, "Load case"},   // a derived case without sources keeps its analysis title
        {3, false, "Load case"},
        {0, false, "Load case"},
        {6, true, "Load case"},
    };
    for (const Row& row : rows)
    {
        PZYarroResultCase c;
        c.SetKind(113);
        c.SetDerivationKind(row.derivation);
        if (row.sources)
        {
            ASSERT_TRUE(c.SetSourceCount(1));
            ASSERT_TRUE(c.AddSource(4, 1.0f, 0.0f, 0));
        }
        EXPECT_STREQ(~c.GetKindText(true), row.expected) << row.derivation << " " << row.sources;
        EXPECT_STREQ(~c.GetKindText(false), "Load case");
    }
}

TEST(ResultCase, ReferenceTextsRunAndOccurrenceNames)
{
    PZYarroResultCase c;
    EXPECT_STREQ(~c.GetReferenceText(), "<noname>");
    EXPECT_STREQ(~c.GetOccurrenceName(), "<noname>");
    ASSERT_TRUE(c.AddReferenceLevel(2, 3, 1.5f));
    ASSERT_TRUE(c.AddReferenceLevel(5, 7, 0.7853982f));
    EXPECT_STREQ(~c.GetReferenceText(), "7_3: Wave dir. 45 deg, Time 1.5 s");
    EXPECT_STREQ(~c.GetOccurrenceName(), "7_3: Wave dir. 45 deg, Time 1.5 s");
    EXPECT_TRUE(c.HasTimeReference());
    EXPECT_EQ(c.GetTimeValue(), 1.5f);
    c.SetDerivationKind(PZYarroResultCase::kUserScan);
    EXPECT_STREQ(~c.GetOccurrenceName(), "1");

    struct Row
    {
        int kind, id;
        float value;
        const char* expected;
    };
    const float twoPi = 2.0f * 3.1415927f;
    const Row rows[] = {
        {1, 1, 2.0f * twoPi, "Resp. freq. 2 Hz"},     {2, 1, 0.25f, "Time 0.25 s"},
        {3, 1, 3.1415927f, "Angle 180 deg"},          {4, 1, 1e-7f, "Load param. 1e-07"},
        {5, 1, 3.1415927f / 2.0f, "Wave dir. 90 deg"}, {6, 1, 12.5f, "Wave height 12.5"},
        {7, 1, 0.5f * twoPi, "Excit. freq. 0.5 Hz"},  {8, 1, 300.0f, "Water depth 300"},
        {9, 1, 1234567.0f, "Crit.load level 1.23457e+06"}, {10, 42, 0.0f, "Case 42"},
        {0, 1, 1.0f, "Unknown ref type"},             {11, 1, 1.0f, "Unknown ref type"},
    };
    // Numbers in the "C" notation whatever the locale.
    const bool comma = UseCommaLocale(LC_NUMERIC);
    for (const Row& row : rows)
    {
        PZYarroResultCase level;
        ASSERT_TRUE(level.AddReferenceLevel(row.kind, row.id, row.value));
        EXPECT_STREQ(~level.GetReferenceLevelText(0), row.expected);
    }
    if (comma)
        setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(~c.GetReferenceLevelText(2), "Unknown ref type");
    EXPECT_STREQ(~c.GetReferenceLevelText(-1), "Unknown ref type");
    PZYarroResultCase none;
    EXPECT_FALSE(none.HasTimeReference());
    EXPECT_EQ(none.GetTimeValue(), FLT_MAX);

    c.SetRunNumber(9999);
    EXPECT_STREQ(~c.GetRunName(), "User");
    c.SetRunNumber(0);
    EXPECT_STREQ(~c.GetRunName(), "0");
}

TEST(ResultCase, DerivationTestsAndDeletion)
{
    struct Row
    {
        int derivation;
        bool scan, combination, userValues, stored;
    };
    const Row rows[] = {{0, false, false, false, false}, {1, false, false, false, false},
                        {2, true, false, false, true},   {3, false, true, false, true},
                        {4, false, false, true, true},   {5, false, true, false, true}};
    for (const Row& row : rows)
    {
        PZYarroResultCase c;
        c.SetDerivationKind(row.derivation);
        EXPECT_EQ(c.IsUserScan(), row.scan) << row.derivation;
        EXPECT_EQ(c.IsUserCombination(), row.combination) << row.derivation;
        EXPECT_EQ(c.IsUserDefinedValues(), row.userValues) << row.derivation;
        EXPECT_EQ(c.HasStoredValues(), row.stored) << row.derivation;
    }

    // Harmonic frequencies: a reference value of kinds 2, 7, 102 and 107.
    for (int kind : {2, 7, 102, 107, 1, 113})
    {
        PZYarroResultCase c;
        c.SetKind(kind);
        c.SetComplex(true);
        c.SetReferenceValue(3.0f);
        EXPECT_EQ(c.HasHarmonicFrequency(), kind % 100 == 2 || kind % 100 == 7) << kind;
        c.SetReferenceValue(FLT_MAX);
        EXPECT_FALSE(c.HasHarmonicFrequency());
    }

    PZYarroResultCase database;
    database.SetID(5);
    database.SetKind(2);
    database.SetComplex(true);
    database.MarkDeleted();
    EXPECT_FALSE(database.IsDeleted());
    EXPECT_EQ(database.GetID(), 5);
    EXPECT_TRUE(database.IsComplex());

    PZYarroResultCase derived;
    derived.SetDerivationKind(PZYarroResultCase::kUserCombination);
    derived.SetID(3);
    derived.SetModelId(1);
    derived.SetCaseNumber(3);
    derived.SetRunNumber(9999);
    derived.SetKind(102);
    derived.SetComplex(true);
    derived.SetReferenceValue(2.0f);
    derived.SetUserText("Mine");
    derived.MarkDeleted();
    EXPECT_TRUE(derived.IsDeleted());
    EXPECT_EQ(derived.GetID(), -9999);
    EXPECT_EQ(derived.GetModelId(), -9999);
    EXPECT_EQ(derived.GetCaseNumber(), -9999);
    EXPECT_EQ(derived.GetRunNumber(), -9999);
    EXPECT_EQ(derived.GetKind(), -9999);
    EXPECT_EQ(derived.GetReferenceValue(), FLT_MAX);
    EXPECT_FALSE(derived.IsComplex());
    EXPECT_STREQ(~derived.GetUserText(), "!");
}

TEST(ResultCase, AvailabilityQueries)
{
    PZYarroResultCase c;
    EXPECT_TRUE(c.HasOnlyNodalResults());   // nothing available
    c.SetAvailable(3, 7, 40, true);
    c.SetAvailable(3, 13, 80, true);
    c.SetAvailable(0, 10, 60, true);   // the scan index goes with any case
    EXPECT_TRUE(c.HasOnlyNodalResults());
    EXPECT_TRUE(c.HasAttribute(3, 7));
    EXPECT_FALSE(c.HasAttribute(2, 7));
    EXPECT_FALSE(c.HasAttribute(3, 16));
    c.SetAvailable(2, 7, 40, true);   // displacements at elements are no nodal result
    EXPECT_FALSE(c.HasOnlyNodalResults());

    PZIntArray list;
    ASSERT_TRUE(c.GetAvailableAttributes(3, &list));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 13);
    EXPECT_FALSE(c.GetAvailableAttributes(5, &list));
    EXPECT_FALSE(c.GetAvailableAttributes(3, nullptr));
    PZIntArray components;
    c.SetAvailable(3, 7, 39, true);
    ASSERT_TRUE(c.GetAvailableComponents(3, 7, &components));
    ASSERT_EQ(components.GetCount(), 2);
    EXPECT_EQ(components[0], 39);
    EXPECT_EQ(components[1], 40);
    EXPECT_FALSE(c.GetAvailableComponents(3, 16, &components));
}

// Availability restricted by the model's elements, every result available to start with but
// the velocities and accelerations at nodes and the displacement RX. Expectations worked out by
// hand, one character per probe below ('1' kept).
TEST(ResultCase, AvailabilityRestrictedToTheModel)
{
    struct Probe
    {
        int position, attribute, component;
    };
    const Probe probes[] = {
        {2, 1, 6},   {2, 1, 7},   {2, 1, 8},   {2, 1, 10},  {2, 4, 16}, {2, 11, 67}, {2, 5, 22},
        {0, 5, 22},  {2, 5, 28},  {2, 6, 31},  {2, 6, 37},  {2, 6, 33}, {1, 1, 6},   {2, 0, 2},
        {2, 0, 4},   {2, 2, 15},  {2, 2, 13},  {3, 7, 40},  {3, 1, 12}, {4, 6, 35},  {1, 7, 40},
    };
    auto content = [](bool beams, bool membranes, bool shells, bool secondOrder, bool outside, bool curved,
                      bool solids) {
        PZYarroElementContent c;
        c.beams = beams;
        c.membranes = membranes;
        c.shells = shells;
        c.secondOrderShells = secondOrder;
        c.shellsOutsideCurvedSet = outside;
        c.curvedSetShells = curved;
        c.solids = solids;
        return c;
    };
    struct Row
    {
        const char* what;
        PZYarroElementContent has;
        const char* expected;
    };
    const Row rows[] = {
        {"beams only", content(true, false, false, false, false, false, false), "100011000000000011000"},
        {"membranes only", content(false, true, false, false, false, false, false), "110000000100000011100"},
        {"curved-set shells only", content(false, false, true, true, false, true, false), "110100101111101111111"},
        {"second-order shells", content(false, false, true, true, true, false, false), "110100111111001111110"},
        {"first-order shells", content(false, false, true, false, true, false, false), "110000110110000011100"},
        {"solids only", content(false, false, false, false, false, false, true), "111100000000011111100"},
        {"everything", content(true, true, true, true, true, true, true), "111111111111111111111"},
    };
    for (const Row& row : rows)
    {
        PZYarroModel model;
        model.SetElementContent(row.has);
        PZYarroResultCase c;
        for (int p = 0; p < kYarroPositionCount; ++p)
            for (int a = 0; a < kYarroAttributeCount; ++a)
                c.SetAttributeAvailable(p, a, true);
        c.SetAttributeAvailable(3, 8, false);
        c.SetAttributeAvailable(3, 9, false);
        c.SetAvailable(3, 7, 43, false);
        c.RestrictAvailabilityToModel(model);
        for (size_t i = 0; i < std::size(probes); ++i)
        {
            const Probe& probe = probes[i];
            EXPECT_EQ(c.HasComponent(probe.position, probe.attribute, probe.component), row.expected[i] == '1')
                << row.what << ": " << probe.position << "/" << probe.attribute << "/" << probe.component;
        }
        // Not complex: the velocities and accelerations stay as they were.
        EXPECT_FALSE(c.HasComponent(3, 8, 47)) << row.what;
    }

    // A complex case with a frequency gives its nodes the displacements' velocities and
    // accelerations; without a frequency nothing is copied.
    for (float frequency : {2.0f, FLT_MAX})
    {
        PZYarroModel model;
        PZYarroResultCase c;
        c.SetComplex(true);
        c.SetReferenceValue(frequency);
        c.SetAttributeAvailable(3, 7, true);
        c.SetAvailable(3, 7, 43, false);
        c.SetAvailable(3, 9, 57, true);
        c.RestrictAvailabilityToModel(model);
        const bool copied = frequency < 2.99e38f;
        for (int k = 0; k < 7; ++k)
        {
            EXPECT_EQ(c.HasComponent(3, 8, 46 + k), copied && k != 4) << k;
            EXPECT_EQ(c.HasComponent(3, 9, 53 + k), copied ? k != 4 : k == 4) << k;
        }
    }
}

TEST(ResultCase, SortedByRunCaseAndId)
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<PZYarroResultCase>> owned;
    std::vector<PZYarroResultCase*> cases;
    for (int i = 0; i < 300; ++i)
    {
        owned.push_back(std::make_unique<PZYarroResultCase>());
        owned.back()->SetRunNumber(int(random() % 4));
        owned.back()->SetCaseNumber(int(random() % 20));
        owned.back()->SetID(i);   // distinct keys
        cases.push_back(owned.back().get());
    }
    std::shuffle(cases.begin(), cases.end(), random);
    std::vector<PZYarroResultCase*> expected = cases;
    auto before = [](const PZYarroResultCase* a, const PZYarroResultCase* b) {
        if (a->GetRunNumber() != b->GetRunNumber())
            return a->GetRunNumber() < b->GetRunNumber();
        if (a->GetCaseNumber() != b->GetCaseNumber())
            return a->GetCaseNumber() < b->GetCaseNumber();
        return a->GetID() < b->GetID();
    };
    std::sort(expected.begin(), expected.end(), before);
    SortResultCases(cases.data(), int(cases.size()));
    EXPECT_EQ(cases, expected);

    // A sorted list stays exactly as it is, equal keys included.
    std::vector<PZYarroResultCase*> ties = {owned[0].get(), owned[1].get(), owned[2].get(), owned[3].get()};
    for (PZYarroResultCase* c : ties)
    {
        c->SetRunNumber(1);
        c->SetCaseNumber(1);
        c->SetID(1);
    }
    const std::vector<PZYarroResultCase*> unchanged = ties;
    SortResultCases(ties.data(), int(ties.size()));
    EXPECT_EQ(ties, unchanged);
    SortResultCases(nullptr, 3);
    SortResultCases(ties.data(), 1);
}

}
