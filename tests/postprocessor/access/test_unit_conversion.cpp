#include "postprocessor/access/UnitConversion.h"

#include "API/core/PZOArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ConversionCase
{
    int from, to;
    double factor;
};

TEST(UnitConversion, FactorsBetweenUnits)
{
    const ConversionCase cases[] = {
        {2, 4, (1 / 0.0254) * 0.001},          // millimetre on file shown in inches
        {7, 11, 1 / 4.44822161526},             // kilonewton to kilopound-force
        {1, 2, 1000},  {2, 1, 0.001}, {3, 2, 10}, {5, 4, 12}, {4, 5, 0.0254 / 0.3048},
        {6, 9, 1 / 9.80665}, {10, 6, 4.44822161526}, {8, 7, 1000}, {9, 10, 9.80665 / 4.44822161526},
        {1, 1, 1}, {6, 6, 1},
    };
    for (const ConversionCase& c : cases)
    {
        float factor = -1.0f;
        ASSERT_TRUE(ConvertUnitValue(factor, c.from, c.to)) << c.from << "->" << c.to;
        EXPECT_FLOAT_EQ(factor, float(c.factor)) << c.from << "->" << c.to;
    }
    float untouched = 5.0f;
    EXPECT_FALSE(ConvertUnitValue(untouched, 0, 0));
    EXPECT_FALSE(ConvertUnitValue(untouched, 1, 6));
    EXPECT_FALSE(ConvertUnitValue(untouched, 12, 1));
    EXPECT_EQ(untouched, 5.0f);
}

TEST(UnitConversion, TableLookups)
{
    EXPECT_EQ(GetNumUnits(), 12);
    EXPECT_EQ(FindUnitBySymbol(PZString("mm")), 2);
    EXPECT_EQ(FindUnitBySymbol(PZString("MM")), 2);
    EXPECT_EQ(FindUnitBySymbol(PZString(" mm ")), 2);
    EXPECT_EQ(FindUnitBySymbol(PZString("MN")), 8);   // upper-cased both: "mN" would find it too
    EXPECT_EQ(FindUnitBySymbol(PZString("parsec")), 0);
    EXPECT_STREQ(~GetUnitSymbol(11), "kipf");
    EXPECT_STREQ(~GetUnitSymbol(40), "<none>");
    EXPECT_EQ(GetUnitKind(40), 0);
    EXPECT_EQ(GetUnitIndex(40), -1);
    int lengths = 0, forces = 0;
    for (int i = 0; i < GetNumUnits(); ++i)
    {
        lengths += GetUnitRow(i).kind == kUnitKindLength;
        forces += GetUnitRow(i).kind == kUnitKindForce;
    }
    EXPECT_EQ(lengths, 5);
    EXPECT_EQ(forces, 6);
}

TEST(UnitConversion, PairsRefuseMismatchedUnits)
{
    UnitPair pair;
    ASSERT_TRUE(pair.Set(1, 2));
    EXPECT_FALSE(pair.Set(1, 6));   // length to force
    EXPECT_FALSE(pair.Set(0, 0));   // "<none>"
    EXPECT_FALSE(pair.Set(FindUnitBySymbol(PZString("furlong")), 1));
    EXPECT_EQ(pair.GetFromUnit(), 1);
    EXPECT_EQ(pair.GetToUnit(), 2);
    EXPECT_EQ(pair.GetFactor(), 1000.0f);
}

TEST(UnitConversion, ResultFactors)
{
    UnitConversion setting;
    ASSERT_TRUE(setting.SetLengthUnits(1, 2));   // m -> mm
    ASSERT_TRUE(setting.SetForceUnits(6, 7));    // N -> kN
    // Off: every factor is 1, whatever the pairs hold.
    EXPECT_EQ(setting.GetLengthFactor(), 1.0f);
    EXPECT_EQ(setting.GetResultFactor(1, 6), 1.0f);
    setting.SetEnabled(true);
    EXPECT_EQ(setting.GetLengthFactor(), 1000.0f);
    EXPECT_FLOAT_EQ(setting.GetResultFactor(1, 6), 1e-9f);      // F / L^2
    EXPECT_FLOAT_EQ(setting.GetResultFactor(4, 16), 0.001f);    // F
    EXPECT_FLOAT_EQ(setting.GetResultFactor(4, 19), 1.0f);      // F L
    EXPECT_FLOAT_EQ(setting.GetResultFactor(6, 31), 1e-6f);     // F / L
    EXPECT_FLOAT_EQ(setting.GetResultFactor(7, 40), 1000.0f);   // L
    EXPECT_EQ(setting.GetResultFactor(7, 43), 1.0f);            // rotations stay
    EXPECT_EQ(setting.GetResultFactor(0, 0), 1.0f);             // strains stay
    EXPECT_STREQ(~setting.GetLengthDisplaySymbol(), "mm");
    EXPECT_STREQ(~setting.GetForceDisplaySymbol(), "kN");

    PZFloatArray factors;
    ASSERT_TRUE(setting.GetComponentFactors(factors, 7));   // 40..45, 39 skipped
    const std::vector<float> want = {1000, 1000, 1000, 1, 1, 1};
    ASSERT_EQ(factors.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(factors[i], want[i]);
    ASSERT_TRUE(setting.GetComponentFactors(factors, 1));   // 6..11, VONMISES skipped
    EXPECT_EQ(factors.GetCount(), 6);
    ASSERT_TRUE(setting.GetComponentFactors(factors, 6));   // resultants: 8 stored values
    EXPECT_EQ(factors.GetCount(), 8);
    ASSERT_TRUE(setting.GetComponentFactors(factors, 2));
    EXPECT_EQ(factors.GetCount(), 0);

    UnitConversion copy;
    copy.CopyFrom(setting);
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(copy.GetForcePair().GetToUnit(), 7);
    copy.Reset();
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.GetLengthPair().GetToUnit(), 1);
    EXPECT_EQ(copy.GetForcePair().GetFromUnit(), 6);
}

}  // namespace
