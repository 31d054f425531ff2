#include "API/core/PZONumeric.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <csignal>
#include <cstdlib>

namespace {

struct FloatPairCase
{
    float a, b;
    bool equal;
};

TEST(Numeric, FloatEqualAtItsEdges)
{
    const FloatPairCase cases[] = {
        {1e-31f, 0.0f, true},           // zero side: within 1e-30 of an exact zero
        {0.0f, -1e-31f, true},
        {0.0f, 2e-30f, false},
        {1e-31f, -1e-31f, false},       // opposite signs, neither exactly zero
        {1e-31f, 2e-31f, false},        // ratio 0.5 even though both are tiny
        {100000.0f, 100000.5f, true},
        {1.0f, 1.00002f, false},
        {1.0f, 1.000009f, true},        // ratio just inside 0.99999
        {1.0f, 1.000011f, false},       // ratio just outside
        {-2.0f, 2.0f, false},
        {-3.0f, -3.0000001f, true},
        {FLT_MAX, FLT_MAX, true},
        {0.0f, -0.0f, true},
        {NAN, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PZFloatEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(PZFloatEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a << " (swapped)";
    }
}

TEST(Numeric, DoubleEqualAtItsEdges)
{
    struct Case { double a, b; bool equal; };
    const Case cases[] = {
        {0.0, -0.0, true},
        {1e-61, 0.0, true},
        {1e-59, 0.0, false},
        {1e-70, -1e-70, false},
        {1.0, 1.000009, true},
        {1.0, 1.000011, false},
        {-5.0, 5.0, false},
        {123456789.0, 123456789.0, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PZDoubleEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(PZDoubleEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a << " (swapped)";
    }
}

TEST(Numeric, ZeroTestsAreStrict)
{
    EXPECT_TRUE(PZIsZero(9.99e-31f));
    EXPECT_FALSE(PZIsZero(1e-30f));
    EXPECT_FALSE(PZIsZero(-1e-30f));
    EXPECT_TRUE(PZIsZeroD(-9.9e-61));
    EXPECT_FALSE(PZIsZeroD(1e-60));
    EXPECT_FALSE(PZIsZero(NAN));
}

TEST(Numeric, OrderingComparisonsTolerateNearlyEqualValues)
{
    EXPECT_FALSE(PZFloatLess(1.0f, 1.000001f));
    EXPECT_TRUE(PZFloatLess(1.0f, 1.1f));
    EXPECT_TRUE(PZFloatLessOrEqual(1.000001f, 1.0f));
    EXPECT_FALSE(PZFloatLessOrEqual(1.1f, 1.0f));
    EXPECT_FALSE(PZFloatGreater(1.000001f, 1.0f));
    EXPECT_TRUE(PZFloatGreater(-1.0f, -1.1f));
    EXPECT_TRUE(PZFloatGreaterOrEqual(1.0f, 1.000001f));
    EXPECT_FALSE(PZFloatGreaterOrEqual(1.0f, 1.1f));
}

TEST(Numeric, ValidInRangeRejectsNaN)
{
    EXPECT_TRUE(PZIsValidInRange(0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(PZIsValidInRange(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(PZIsValidInRange(1.5f, 0.0f, 1.0f));
    EXPECT_FALSE(PZIsValidInRange(NAN, -INFINITY, INFINITY));
    EXPECT_TRUE(PZIsValidInRange(0.0, 0.0, 0.0));
    EXPECT_FALSE(PZIsValidInRange(std::nan(""), 0.0, 1.0));
}

TEST(Numeric, SafeDivisionsAnswerMarkersForZeroDivisors)
{
    EXPECT_EQ(PZSafeDivide(1.0f, 0.0f), FLT_MAX);
    EXPECT_EQ(PZSafeDivide(1.0f, 4.0f), 0.25f);
    EXPECT_EQ(PZSafeDivideD(1.0, 0.0), DBL_MAX);
    EXPECT_EQ(PZSafeDivideD(-1.0, 4.0), -0.25);
    EXPECT_EQ(PZIntQuotient(7.0f, 2.0f), 3);
    EXPECT_EQ(PZIntQuotient(-7.0f, 2.0f), -3);
    EXPECT_EQ(PZIntQuotient(1.0f, 1e-31f), INT_MAX);
    // beyond the int range the quotient is clamped instead of overflowing
    EXPECT_EQ(PZIntQuotient(1.0f, 1e-20f), INT_MAX);
    EXPECT_EQ(PZIntQuotient(-1.0f, 1e-20f), INT_MIN);
}

TEST(Numeric, SignedSquares)
{
    EXPECT_EQ(PZSignedSquare(-3, true), -9);
    EXPECT_EQ(PZSignedSquare(-3, false), 9);
    EXPECT_EQ(PZSignedSquare(-3.0f, true), -9.0f);
    EXPECT_EQ(PZSignedSquare(3.0f, true), 9.0f);
    EXPECT_EQ(PZSignedSquare(1e-19f, false), 0.0f);
    EXPECT_GT(PZSignedSquare(1e-17f, false), 0.0f);
}

TEST(Numeric, PowersOfTwo)
{
    const struct { unsigned x, next; bool power; } cases[] = {
        {0, 1, false}, {1, 1, true}, {2, 2, true}, {3, 4, false}, {64, 64, true}, {96, 128, false},
        {1024, 1024, true}, {1025, 2048, false}, {0x80000000u, 0x80000000u, true},
        {0x80000001u, 0, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PZNextPowerOfTwo(c.x), c.next) << c.x;
        EXPECT_EQ(PZIsPowerOfTwo(c.x), c.power) << c.x;
    }
    EXPECT_EQ(PZPowerOfTwo(10), 1024);
    EXPECT_DOUBLE_EQ(PZLog2(8.0), 3.0);
}

TEST(Numeric, QuadraticPutsLargerRootFirst)
{
    double r1 = 99, r2 = 99;
    PZSolveQuadratic(1, -3, 2, &r1, &r2);
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    PZSolveQuadratic(-1, 3, -2, &r1, &r2);   // negative leading coefficient
    EXPECT_DOUBLE_EQ(r1, 2.0);
    EXPECT_DOUBLE_EQ(r2, 1.0);
    PZSolveQuadratic(1, 0, 1, &r1, &r2);
    EXPECT_EQ(r1, 0.0);
    EXPECT_EQ(r2, 0.0);
    r1 = 7;
    PZSolveQuadratic(1, -3, 2, &r1, nullptr);
    EXPECT_EQ(r1, 7.0);
}

TEST(Numeric, SignAndRoundHalvesAwayFromZero)
{
    EXPECT_EQ(PZSign(0.0f), 1);
    EXPECT_EQ(PZSign(-0.1f), -1);
    EXPECT_EQ(PZRound(2.5f), 3.0f);
    EXPECT_EQ(PZRound(-2.5f), -3.0f);
    EXPECT_EQ(PZRound(2.49f), 2.0f);
    EXPECT_EQ(PZRound(-2.49f), -2.0f);
}

TEST(Numeric, RoundToDecimals)
{
    const struct { double x; int n; double expected; } cases[] = {
        {1.25, 1, 1.3}, {-1.25, 1, -1.3}, {1.24, 1, 1.2}, {-0.05, 1, -0.1}, {2.5, 0, 3.0},
        {-2.5, 0, -3.0}, {3.14159, 3, 3.142}, {1234.5, -2, 1200.0}, {0.0, 2, 0.0},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(PZRoundToDecimals(static_cast<float>(c.x), c.n), static_cast<float>(c.expected))
            << c.x << " to " << c.n;
        EXPECT_NEAR(PZRoundToDecimals(c.x, c.n), c.expected, 1e-12 * (1 + std::fabs(c.expected)))
            << c.x << " to " << c.n;
    }
}

TEST(Numeric, RoundToSignificantDigits)
{
    const struct { double x; int n; double expected; } cases[] = {
        {123456, 2, 120000}, {0.0012345, 3, 0.00123}, {-987, 1, -1000}, {1.0, 3, 1.0},
        {0.1, 2, 0.1}, {99.95, 3, 100.0}, {1e-70, 3, 0.0}, {-0.000456789, 2, -0.00046},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PZRoundToSignificantDigits(c.x, c.n), c.expected, 1e-12 * std::fabs(c.expected))
            << c.x << " to " << c.n;
    EXPECT_EQ(PZRoundToSignificantDigits(INFINITY, 3), INFINITY);   // must not loop forever
}

TEST(Numeric, LinearInterpolation)
{
    EXPECT_FLOAT_EQ(PZLinearInterpolate(1.5f, 1.0f, 2.0f, 10.0f, 20.0f), 15.0f);
    EXPECT_FLOAT_EQ(PZLinearInterpolate(3.0f, 1.0f, 2.0f, 10.0f, 20.0f), 30.0f);
    EXPECT_EQ(PZLinearInterpolate(1.0f, 2.0f, 2.0f, 0.0f, 1.0f), FLT_MAX);
}

TEST(NumericDeathTest, FloatExceptionsTrapOnlyWhileEnabled)
{
    volatile double zero = 0.0;
    PZEnableFloatExceptions(false);
    volatile double inf = 1.0 / zero;   // masked: no trap
    EXPECT_TRUE(std::isinf(inf));
    EXPECT_EXIT(
        {
            PZEnableFloatExceptions(true);
            volatile double r = 1.0 / zero;
            (void)r;
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGFPE), "");
}

} // namespace
