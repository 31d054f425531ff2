#include "API/core/PZONumeric.h"

#include <bit>
#include <cfenv>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

// The ratio bounds are the float values nearest to 0.99999 and 1.00001, compared in double.
constexpr double kFloatRatioLow = static_cast<double>(0.99999f);
constexpr double kFloatRatioHigh = static_cast<double>(1.00001f);
constexpr double kDoubleRatioLow = 0.99999;
constexpr double kDoubleRatioHigh = 1.00001;

} // namespace

bool PZFloatEqual(float a, float b)
{
    if (a == b)
        return true;
    // L is the value of larger magnitude, b on a tie.
    float large = b;
    float small = a;
    if (std::fabs(a) > std::fabs(b))
    {
        large = a;
        small = b;
    }
    if (small == 0.0f)
        return PZIsZero(large);
    const double ratio = static_cast<double>(small) / static_cast<double>(large);
    return ratio >= kFloatRatioLow && ratio <= kFloatRatioHigh;
}

bool PZDoubleEqual(double a, double b)
{
    double large = b;
    double small = a;
    if (std::fabs(a) > std::fabs(b))
    {
        large = a;
        small = b;
    }
    if (std::fabs(large) == 0.0)
        return true;
    if (small == 0.0)
        return std::fabs(large) < PZ_DOUBLE_ZERO;
    const double ratio = small / large;
    return ratio >= kDoubleRatioLow && ratio <= kDoubleRatioHigh;
}

bool PZIsValidInRange(float v, float lo, float hi)
{
    return !std::isnan(v) && lo <= v && v <= hi;
}

bool PZIsValidInRange(double v, double lo, double hi)
{
    return !std::isnan(v) && lo <= v && v <= hi;
}

float PZSafeDivide(float a, float b)
{
    return b == 0.0f ? FLT_MAX : a / b;
}

double PZSafeDivideD(double a, double b)
{
    return b == 0.0 ? DBL_MAX : a / b;
}

int PZIntQuotient(float a, float b)
{
    if (PZIsZero(b))
        return INT_MAX;
    const double q = static_cast<double>(a) / static_cast<double>(b);
    // A quotient beyond the int range (or NaN) has no truncated int form; answer the
    // nearer bound rather than let the conversion be undefined.
    if (std::isnan(q) || q >= 2147483647.0)
        return INT_MAX;
    if (q <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(q);
}

int PZSignedSquare(int a, bool keepSign)
{
    const int sq = a * a;
    return keepSign && a < 0 ? -sq : sq;
}

float PZSignedSquare(float x, bool keepSign)
{
    if (std::fabs(x) < 1e-18f)
        return 0.0f;
    const float sq = x * x;
    return keepSign && x < 0.0f ? -sq : sq;
}

unsigned PZNextPowerOfTwo(unsigned x)
{
    if (x > 0x80000000u)
        return 0;   // 2^32 does not fit
    return std::bit_ceil(x);
}

double PZLog2(double x)
{
    return std::log(x) / std::log(2.0);
}

bool PZIsPowerOfTwo(unsigned x)
{
    return std::has_single_bit(x);
}

void PZEnableFloatExceptions(bool on)
{
    constexpr int kTrapped = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW;
    if (on)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(kTrapped);
    }
    else
    {
        fedisableexcept(FE_ALL_EXCEPT);
    }
#if defined(__x86_64__) || defined(__i386__)
    // The denormal-operand exception has no <fenv.h> name; its mask is bit 8 of the SSE
    // control register.
    constexpr unsigned kDenormalMask = 0x0100u;
    const unsigned csr = _mm_getcsr() & ~0x003Fu;   // clear sticky flags first
    _mm_setcsr(on ? (csr & ~kDenormalMask) : (csr | kDenormalMask));
#endif
}

void PZSolveQuadratic(double a, double b, double c, double* larger, double* smaller)
{
    if (!larger || !smaller)
        return;
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0)
    {
        *larger = 0.0;
        *smaller = 0.0;
        return;
    }
    const double root = std::sqrt(disc);
    double r1 = (-b + root) / (2.0 * a);
    double r2 = (-b - root) / (2.0 * a);
    if (r2 > r1)
        std::swap(r1, r2);
    *larger = r1;
    *smaller = r2;
}

float PZRound(float x)
{
    return x >= 0.0f ? std::floor(x + 0.5f) : std::ceil(x - 0.5f);
}

float PZRoundToDecimals(float x, int n)
{
    float t = x * std::pow(10.0f, static_cast<float>(n + 1));
    t = x >= 0.0f ? (t + 5.0f) * 0.1f : (t - 5.0f) * 0.1f;
    return std::trunc(t) / std::pow(10.0f, static_cast<float>(n));
}

double PZRoundToDecimals(double x, int n)
{
    double t = x * std::pow(10.0, n + 1);
    t = x >= 0.0 ? (t + 5.0) / 10.0 : (t - 5.0) / 10.0;
    return std::trunc(t) / std::pow(10.0, n);
}

double PZRoundToSignificantDigits(double x, int n)
{
    if (PZIsZeroD(x))
        return 0.0;
    if (!std::isfinite(x))
        return x;   // the scaling loop below would never end on an infinity
    double e = std::fabs(x);
    int f = 0;
    if (e > 1.0)
    {
        while (e > 1.0)
        {
            e *= 0.1;
            ++f;
        }
    }
    else
    {
        while (e < 0.1)
        {
            e *= 10.0;
            --f;
        }
    }
    const double scale = std::pow(10.0, n);
    const double r = std::floor(scale * e + 0.5) / scale * std::pow(10.0, f);
    return x < 0.0 ? -r : r;
}

float PZLinearInterpolate(float x, float x0, float x1, float y0, float y1)
{
    const float dx = x1 - x0;
    if (PZIsZero(dx))
        return FLT_MAX;
    return y0 + (x - x0) / dx * (y1 - y0);
}
