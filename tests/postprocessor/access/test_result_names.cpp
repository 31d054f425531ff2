#include "postprocessor/access/YarroResultNames.h"

#include "API/core/PZOArray.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace
{

// The user-interface names, entry by entry: positions, attributes, then the 93 components.
const char* const kExpectedNames[kYarroResultNameCount] = {
    "Resultpoints", "Surface resultpoints", "Elements", "Nodes", "Element average",
    "G-STRAIN", "G-STRESS", "P-STRESS", "PM-STRESS", "G-FORCE", "D-STRESS", "R-STRESS", "DISPLACEMENT", "VELOCITY",
    "ACCELERATION", "MISC", "B-STRESS", "SURFACE-LOADS", "REACTION-FORCE", "USER-VECTOR", "GENERIC",
    "EPSXX", "EPSYY", "EPSZZ", "GAMXY", "GAMXZ", "GAMYZ",
    "SIGXX", "SIGYY", "SIGZZ", "TAUXY", "TAUXZ", "TAUYZ", "VONMISES",
    "P1", "P2", "P3",
    "NXX", "NXY", "NXZ", "MXX", "MXY", "MXZ",
    "SIGMX", "SIGMY", "SIGBX", "SIGBY", "TAUMXY", "TAUBXY", "TAUBXZ", "TAUBYZ", "MVONMISES",
    "NXX", "NXY", "NXZ", "NYY", "NYZ", "MXY", "MXX", "MYY",
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",
    "ALL", "X", "Y", "Z", "RX", "RY", "RZ",
    "SCANINDEX", "COORDSYS-X", "COORDSYS-Y", "COORDSYS-Z", "P1-VECTOR", "P2-VECTOR", "P3-VECTOR",
    "SIGXX", "SIGBYX", "SIGBZX", "TAUTX", "TAUXY", "TAUXZ", "SIGBYX2", "SIGBZX2",
    "NORMAL-PRESSURE", "DOF1-PRESSURE", "DOF2-PRESSURE", "DOF3-PRESSURE",
    "X-FORCE", "Y-FORCE", "Z-FORCE", "RX-MOMENT", "RY-MOMENT", "RZ-MOMENT",
    "ALL", "X", "Y", "Z",
    "P1", "P2",
    "P1-VECTOR", "P2-VECTOR",
};

TEST(ResultNames, EveryNameAsShown)
{
    for (int i = 0; i < kYarroResultNameCount; ++i)
        EXPECT_STREQ(GetResultNameText(i), kExpectedNames[i]) << i;
    for (int a = 0; a < kYarroAttributeCount; ++a)
        EXPECT_STREQ(GetAttributeName(a), kExpectedNames[5 + a]) << a;
    for (int c = 0; c < kYarroComponentCount; ++c)
        EXPECT_STREQ(GetComponentName(c), kExpectedNames[21 + c]) << c;
    EXPECT_STREQ(GetResultNameText(2), "Elements");
    EXPECT_STREQ(GetAttributeName(3), "PM-STRESS");
    EXPECT_STREQ(GetComponentName(89), "P1");

    const char* const evaluations[kYarroEvaluationKindCount] = {
        "Phase", "Magnitude", "Real", "Imaginary", "Phase shift", "True maximum", "Phase of true maximum",
        "Absolute maximum", "True minimum", "Absolute minimum", "Phase of absolute maximum",
        "Phase of true minimum", "Phase of absolute minimum"};
    for (int k = 0; k < kYarroEvaluationKindCount; ++k)
    {
        EXPECT_STREQ(GetEvaluationName(k), evaluations[k]) << k;
        EXPECT_TRUE(IsValidEvaluationKind(k));
    }
    EXPECT_FALSE(IsValidEvaluationKind(-1));
    EXPECT_FALSE(IsValidEvaluationKind(13));
}

// Each predicate over every (attribute, component) pair, against its definition written out as
// the set of pairs (or attributes) for which it holds.
TEST(ResultNames, PredicatesOverAllPairs)
{
    const std::set<std::pair<int, int>> nonLinear = {{1, 12}, {2, -1}, {3, -1}, {5, 30}};
    const std::set<int> combinable = {0, 1, 4, 7, 8, 9, 13};
    const std::set<std::pair<int, int>> vectors = {{7, 39}, {8, 46}, {9, 53}, {14, 85}};
    const std::set<std::pair<int, int>> transverse = {{5, 28}, {5, 29}, {6, 33}, {6, 35}};
    for (int a = -1; a <= kYarroAttributeCount; ++a)
    {
        for (int c = -1; c <= kYarroComponentCount; ++c)
        {
            SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(c));
            const bool linear = !nonLinear.count({a, c}) && !nonLinear.count({a, -1});
            ASSERT_EQ(IsLinearComponent(a, c), linear);
            const bool vectorAttribute = a == 7 || a == 8 || a == 9 || a == 14;
            ASSERT_EQ(IsVectorResult(a, c), vectors.count({a, c}) > 0 || (vectorAttribute && c == -1));
            ASSERT_EQ(IsTransverseShearComponent(a, c), transverse.count({a, c}) > 0);
            int vectorIndex = 0;
            if (a == 7 || a == 8 || a == 9)
                vectorIndex = c - (40 + 7 * (a - 7));
            else if (a == 13)
                vectorIndex = c - 79;
            else if (a == 14)
                vectorIndex = c - 86;
            ASSERT_EQ(GetVectorComponentIndex(a, c), vectorIndex);
            for (int p = -1; p <= kYarroPositionCount; ++p)
            {
                const bool valid = p >= 0 && p < 5 && a >= 0 && a < 16 && c >= GetFirstComponentOfAttribute(a) &&
                                   c <= GetLastComponentOfAttribute(a) && c >= 0;
                ASSERT_EQ(IsValidResultTriple(p, a, c), valid) << p;
            }
        }
        EXPECT_EQ(IsCombinableAttribute(a), combinable.count(a) > 0) << a;
        EXPECT_EQ(GetSourceAttribute(a), a == 0 ? 0 : (a == 4 || a == 11 ? 4 : 1)) << a;
        for (int p = -1; p <= kYarroPositionCount; ++p)
        {
            const bool averaged = a == 0 || a == 1 || a == 5 || a == 6;
            const bool nodal = a == 7 || a == 8 || a == 9 || a == 13 || a == 14 || a == 15;
            EXPECT_EQ(IsAveragedNodalAttribute(p, a), p == 3 && averaged) << p << "/" << a;
            EXPECT_EQ(IsNodalAttribute(p, a), p == 3 && nodal) << p << "/" << a;
        }
    }
    for (int k = -1; k <= 13; ++k)
        EXPECT_EQ(IsPhaseEvaluation(k), k == 4 || k == 6 || k == 10 || k == 11 || k == 12) << k;

    PZIntArray list;
    list.AddGrow(99);
    GetCombinableAttributes(list);
    ASSERT_EQ(list.GetCount(), 8);   // appended after what was there
    EXPECT_EQ(list[0], 99);
    const int expected[] = {0, 1, 4, 7, 8, 9, 13};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list[i + 1], expected[i]);

    // The edge cases around the out-of-sequence PM-STRESS and the all-spanning GENERIC.
    EXPECT_TRUE(IsValidResultTriple(0, 3, 89));
    EXPECT_FALSE(IsValidResultTriple(0, 3, 13));
    EXPECT_TRUE(IsValidResultTriple(4, 15, 0));
    EXPECT_TRUE(IsValidResultTriple(4, 15, 92));
    EXPECT_FALSE(IsValidResultTriple(5, 1, 6));
    EXPECT_FALSE(IsValidResultTriple(0, 16, 0));
    EXPECT_TRUE(IsLinearComponent(15, 12));
    EXPECT_FALSE(IsLinearComponent(3, 89));
    EXPECT_TRUE(IsVectorResult(9, -1));
    EXPECT_FALSE(IsVectorResult(7, 40));
}

// Family element types of the table: truss 10 (TESS), beam 15 (BEAS), membrane 3 (CSTA), shells
// 25 (3 nodes), 24 (4 nodes), 26 (6 nodes, curved set), 28 (8 nodes, curved set), layered 27 and
// 29, solid 20 (IHEX), and the types outside the table's families 0 and 184.
TEST(ResultNames, ResultsOfElementTypes)
{
    enum
    {
        kTruss = 10,
        kBeam = 15,
        kMembrane = 3,
        kShell3 = 25,
        kShell4 = 24,
        kShell6 = 26,
        kShell8 = 28,
        kLayered6 = 27,
        kLayered8 = 29,
        kSolid = 20,
    };
    struct Row
    {
        int attribute, component;
        // Expected per position 0..4, one string per type: truss, beam, membrane, shell 3, 4, 6,
        // 8, layered 6, layered 8, solid ('1' true).
        const char* expected[5];
    };
    const int types[] = {kTruss, kBeam, kMembrane, kShell3, kShell4, kShell6, kShell8, kLayered6, kLayered8, kSolid};
    const Row rows[] = {
        // G-STRESS SIGXX: trusses and every type of dimension 2 or more; surface points only on
        // the surface-point shells (24..29).
        {1, 6, {"1011111111", "0001111110", "1011111111", "1011111111", "1011111111"}},
        {1, -1, {"1011111111", "0001111110", "1011111111", "1011111111", "1011111111"}},
        {1, 7, {"0011111111", "0001111110", "0011111111", "0011111111", "0011111111"}},
        // SIGZZ and EPSZZ need a solid; TAUXZ, GAMYZ and P3 a solid or 6 or 8 nodes.
        {1, 8, {"0000000001", "0000000000", "0000000001", "0000000001", "0000000001"}},
        {0, 2, {"0000000001", "0000000000", "0000000001", "0000000001", "0000000001"}},
        {1, 10, {"0000011111", "0000011110", "0000011111", "0000011111", "0000011111"}},
        {0, 5, {"0000011111", "0000011110", "0000011111", "0000011111", "0000011111"}},
        {2, 15, {"0000011111", "0000011110", "0000011111", "0000011111", "0000011111"}},
        {3, 89, {"0011111111", "0001111110", "0011111111", "0011111111", "0011111111"}},
        // Beams only for G-FORCE and B-STRESS.
        {4, 16, {"0100000000", "0000000000", "0100000000", "0100000000", "0100000000"}},
        {11, 67, {"0100000000", "0000000000", "0100000000", "0100000000", "0100000000"}},
        // D-STRESS on shells; the transverse shears on second-order shells.
        {5, 22, {"0001111110", "0001111110", "0001111110", "0001111110", "0001111110"}},
        {5, 28, {"0000011110", "0000011110", "0000011110", "0000011110", "0000011110"}},
        // R-STRESS: position 0 only layered shells, position 3 no layered shells; membranes
        // keep the membrane forces but not the moments.
        {6, 31, {"0000000110", "0001111110", "0011111110", "0011111000", "0011111110"}},
        {6, 33, {"0000000110", "0000011110", "0000011110", "0000011000", "0000011110"}},
        {6, 37, {"0000000110", "0001111110", "0001111110", "0001111000", "0001111110"}},
        {6, -1, {"0000000110", "0001111110", "0011111110", "0011111000", "0011111110"}},
        // The normal pressure only on shells; the other surface loads and the nodal
        // attributes everywhere.
        {12, 75, {"0001111110", "0001111110", "0001111110", "0001111110", "0001111110"}},
        {12, 76, {"1111111111", "0001111110", "1111111111", "1111111111", "1111111111"}},
        {7, 39, {"1111111111", "0001111110", "1111111111", "1111111111", "1111111111"}},
    };
    for (const Row& row : rows)
        for (int position = 0; position < 5; ++position)
            for (int t = 0; t < 10; ++t)
                EXPECT_EQ(IsResultOfElementType(types[t], position, row.attribute, row.component),
                          row.expected[position][t] == '1')
                    << "type " << types[t] << " position " << position << " attribute " << row.attribute
                    << " component " << row.component;
    for (int position = 0; position < 5; ++position)
    {
        EXPECT_FALSE(IsResultOfElementType(0, position, 7, 39));
        EXPECT_FALSE(IsResultOfElementType(184, position, 7, 39));
        EXPECT_FALSE(IsResultOfElementType(-3, position, 1, 6));
    }
    // A type without an element (point masses have dimension 0) delivers nothing.
    EXPECT_FALSE(IsResultOfElementType(11, 2, 7, 39));
    // The library's own types (164..183) count by their dimension and node count.
    EXPECT_TRUE(IsResultOfElementType(183, 2, 1, 8));
}

TEST(ResultNames, ToleranceComparisons)
{
    struct Row
    {
        double a, b;
        bool greater, less;
    };
    const Row rows[] = {
        {2.0, 1.0, true, false},       {1.0, 2.0, false, true},          {1.000001, 1.0, false, false},
        {1.0, 1.000001, false, false}, {1.0001, 1.0, true, false},       {1e-31, 0.0, false, false},
        {0.0, -1e-31, false, false},   {-1.0, -1.000001, false, false}, {1e300, 1.0, true, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(IsGreaterThan(row.a, row.b), row.greater) << row.a << " " << row.b;
        EXPECT_EQ(IsLessThan(row.a, row.b), row.less) << row.a << " " << row.b;
    }
}

}
