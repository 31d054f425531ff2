#include "API/drawing/PZOColorLegendMapping.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
using C = PZColorByte;

// ---- colour stops per scheme ----
constexpr PZColorStop kStops0[] = {
    {0.01f, 0.0f, C(0, 0, 255), 255},    {0.01f, 12.5f, C(0, 128, 255), 255}, {0.01f, 35.0f, C(0, 255, 255), 255},
    {0.01f, 50.0f, C(0, 255, 0), 255},   {0.01f, 65.0f, C(255, 255, 0), 255}, {0.01f, 87.5f, C(255, 128, 0), 255},
    {0.01f, 100.0f, C(255, 0, 0), 255}};
constexpr PZColorStop kStops1[] = {
    {0.01f, 0.0f, C(255, 0, 0), 255},    {0.01f, 12.5f, C(255, 128, 0), 255}, {0.01f, 35.0f, C(255, 255, 0), 255},
    {0.01f, 50.0f, C(0, 255, 0), 255},   {0.01f, 65.0f, C(0, 255, 255), 255}, {0.01f, 87.5f, C(0, 128, 255), 255},
    {0.01f, 100.0f, C(0, 0, 255), 255}};
constexpr PZColorStop kStops2[] = {{1, 0, C(0, 0, 0), 255}, {1, 1, C(255, 255, 255), 255}};
constexpr PZColorStop kStops3[] = {{1, 0, C(255, 255, 255), 255}, {1, 1, C(0, 0, 0), 255}};
constexpr PZColorStop kStops4[] = {{1, 0, C(0, 0, 255), 255}, {1, 1, C(255, 0, 0), 255}};
constexpr PZColorStop kStops5[] = {{1, 0, C(255, 0, 0), 255}, {1, 1, C(0, 0, 255), 255}};
constexpr PZColorStop kStops6[] = {{1, 0, C(0, 0, 255), 255}, {1, 1, C(0, 255, 0), 255}};
constexpr PZColorStop kStops7[] = {{1, 0, C(255, 255, 0), 255}, {1, 1, C(255, 0, 0), 255}};
constexpr PZColorStop kStops8[] = {{0.25f, 0, C(0, 255, 255), 255},
                                   {0.25f, 1, C(0, 0, 255), 255},
                                   {0.25f, 2, C(255, 0, 0), 255},
                                   {0.25f, 3, C(255, 255, 0), 255},
                                   {0.25f, 4, C(255, 255, 255), 255}};
constexpr PZColorStop kStops9[] = {
    {0.5f, 0, C(0, 255, 0), 255}, {0.5f, 1, C(255, 255, 0), 255}, {0.5f, 2, C(255, 0, 0), 255}};
constexpr PZColorStop kStops10[] = {{1, 0, C(255, 0, 0), 255}, {1, 1, C(255, 255, 0), 255}};
constexpr PZColorStop kStops14[] = {{1, 0, C(255, 255, 255), 0}, {1, 1, C(255, 255, 255), 255}};

// Tables of the table schemes 11 to 13.
constexpr PZColorByte kTableA[] = {C(0, 0, 0),       C(16, 80, 79),    C(27, 159, 155),  C(96, 213, 87),
                                   C(170, 234, 37),  C(240, 215, 16),  C(255, 167, 0),   C(255, 64, 17),
                                   C(252, 137, 125), C(255, 200, 200), C(255, 255, 255)};
constexpr PZColorByte kTableB[] = {C(0, 0, 0),     C(18, 0, 130),   C(95, 0, 142),   C(159, 0, 146),
                                   C(193, 6, 135), C(225, 48, 65),  C(240, 86, 0),   C(240, 126, 0),
                                   C(255, 166, 0), C(255, 205, 0),  C(255, 237, 94), C(255, 255, 255)};
constexpr PZColorByte kTableC[] = {C(0, 0, 0), C(218, 20, 5), C(210, 210, 30), C(218, 218, 218)};

struct TableScheme
{
    const PZColorByte* colors;
    int segments;   // colours - 1
    float unit;     // stop spacing as a fraction of the range
};
constexpr TableScheme kTableSchemes[3] = {
    {kTableA, 10, 0.1f}, {kTableB, 11, 0.09090909f}, {kTableC, 3, 0.33333334f}};

// Stops of the table schemes, built from their tables once.
struct TableStops
{
    PZColorStop stops[3][12];
    TableStops()
    {
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k <= kTableSchemes[s].segments; ++k)
                stops[s][k] = {kTableSchemes[s].unit, float(k), kTableSchemes[s].colors[k], 255};
    }
};
const TableStops& GetTableStops()
{
    static const TableStops stops;
    return stops;
}

struct SchemeEnds
{
    PZColorByte above;
    PZColorByte below;
};
constexpr SchemeEnds kEnds[PZ_NUM_COLOR_SCHEMES] = {
    {C(255, 0, 0), C(0, 0, 255)},       {C(0, 0, 255), C(255, 0, 0)},     {C(255, 255, 255), C(0, 0, 0)},
    {C(0, 0, 0), C(255, 255, 255)},     {C(255, 0, 0), C(0, 0, 255)},     {C(0, 0, 255), C(255, 0, 0)},
    {C(0, 255, 0), C(0, 0, 255)},       {C(255, 0, 0), C(255, 255, 0)},   {C(255, 255, 255), C(0, 255, 255)},
    {C(255, 0, 0), C(0, 255, 0)},       {C(255, 255, 0), C(255, 0, 0)},   {C(255, 255, 255), C(0, 0, 0)},
    {C(255, 255, 255), C(0, 0, 0)},     {C(218, 218, 218), C(0, 0, 0)},   {C(255, 255, 255), C(255, 255, 255)}};

// Fixed spectrum of scheme 0 for n = 1 .. 13 levels, bottom level first; row n starts at
// kSpectrumStart[n - 1].
constexpr PZColorByte kSpectrum[] = {
    C(0, 0, 255),
    C(0, 0, 255), C(255, 0, 0),
    C(0, 0, 255), C(0, 255, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 255, 255), C(255, 255, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 185, 255), C(0, 255, 255), C(0, 255, 0), C(255, 186, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 185, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 186, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 120, 255), C(0, 200, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 185, 0),
    C(255, 0, 0),
    C(0, 0, 255), C(0, 120, 255), C(0, 200, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0), C(255, 200, 0),
    C(255, 120, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 100, 255), C(0, 160, 255), C(0, 210, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0),
    C(255, 200, 0), C(255, 120, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 100, 255), C(0, 160, 255), C(0, 210, 255), C(0, 255, 255), C(0, 255, 0), C(255, 255, 0),
    C(255, 210, 0), C(255, 160, 0), C(255, 100, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 90, 255), C(0, 140, 255), C(0, 180, 255), C(0, 220, 255), C(0, 255, 255), C(0, 255, 0),
    C(255, 255, 0), C(255, 210, 0), C(255, 160, 0), C(255, 100, 0), C(255, 0, 0),
    C(0, 0, 255), C(0, 90, 255), C(0, 140, 255), C(0, 180, 255), C(0, 220, 255), C(0, 255, 255), C(0, 255, 0),
    C(255, 255, 0), C(255, 220, 0), C(255, 180, 0), C(255, 140, 0), C(255, 90, 0), C(255, 0, 0)};
constexpr int kMaxSpectrumLevels = 13;
constexpr int SpectrumStart(int n) { return n * (n - 1) / 2; }
static_assert(sizeof(kSpectrum) / sizeof(kSpectrum[0]) == SpectrumStart(kMaxSpectrumLevels + 1));

PZubyte Channel(float value) { return PZubyte(int(value)); }

// The shaped ramps of the two spectrum schemes, x = (t - a) / (b - a).
float Rise(float t, float a, float b) { const float x = (t - a) / (b - a); return 255.0f * (1.0f - (1.0f - x) * (1.0f - x)); }
float Fall(float t, float a, float b) { const float x = (t - a) / (b - a); return 255.0f * (1.0f - x * x); }
float Up(float t, float a, float b) { return 255.0f * ((t - a) / (b - a)); }
float Down(float t, float a, float b) { return 255.0f * (1.0f - (t - a) / (b - a)); }

C Rgb(float r, float g, float b) { return C(Channel(r), Channel(g), Channel(b)); }

C SpectrumSchemeColor(float t)
{
    if (t < 0.35f)
        return Rgb(0, Rise(t, 0, 0.35f), 255);
    if (t < 0.5f)
        return Rgb(0, 255, Down(t, 0.35f, 0.5f));
    if (t < 0.65f)
        return Rgb(Up(t, 0.5f, 0.65f), 255, 0);
    return Rgb(255, Fall(t, 0.65f, 1.0f), 0);
}

C ReversedSpectrumSchemeColor(float t)
{
    if (t < 0.35f)
        return Rgb(255, Rise(t, 0, 0.35f), 0);
    if (t < 0.5f)
        return Rgb(Down(t, 0.35f, 0.5f), 255, 0);
    if (t < 0.65f)
        return Rgb(0, 255, Up(t, 0.5f, 0.65f));
    return Rgb(0, Fall(t, 0.65f, 1.0f), 255);
}

C MetalSchemeColor(float t)
{
    if (t < 0.25f)
        return Rgb(0, 255 * (1 - 4 * t), 255);
    if (t < 0.5f)
    {
        const float u = 4 * (t - 0.25f);
        return Rgb(255 * u, 0, 255 * (1 - u));
    }
    if (t < 0.75f)
        return Rgb(255, 255 * 4 * (t - 0.5f), 0);
    return Rgb(255, 255, 255 * 4 * (t - 0.75f));
}

C TableSchemeColor(const TableScheme& scheme, float t)
{
    const float position = float(scheme.segments) * t;
    const float whole = std::floor(position);
    const int i = int(whole);
    const int j = i < scheme.segments ? i + 1 : i;
    const float f = position - whole;
    const C& a = scheme.colors[i];
    const C& b = scheme.colors[j];
    return Rgb(a.red + (b.red - a.red) * f, a.green + (b.green - a.green) * f, a.blue + (b.blue - a.blue) * f);
}
}  // namespace

// ---------------------------------------------------------------- scheme functions

int PZGetSchemeStops(int scheme, const PZColorStop** stops)
{
    struct Entry
    {
        const PZColorStop* stops;
        int count;
    };
#define PZ_STOPS(s) {s, int(sizeof(s) / sizeof(s[0]))}
    static const Entry kTable[PZ_NUM_COLOR_SCHEMES] = {
        PZ_STOPS(kStops0), PZ_STOPS(kStops1), PZ_STOPS(kStops2),  PZ_STOPS(kStops3), PZ_STOPS(kStops4),
        PZ_STOPS(kStops5), PZ_STOPS(kStops6), PZ_STOPS(kStops7),  PZ_STOPS(kStops8), PZ_STOPS(kStops9),
        PZ_STOPS(kStops10), {GetTableStops().stops[0], 11},        {GetTableStops().stops[1], 12},
        {GetTableStops().stops[2], 4},         PZ_STOPS(kStops14)};
#undef PZ_STOPS
    const Entry& entry = kTable[scheme >= 0 && scheme < PZ_NUM_COLOR_SCHEMES ? scheme : 0];
    *stops = entry.stops;
    return entry.count;
}

bool PZGetSchemeColorAt(int scheme, float t, PZColorByte* color, PZubyte* alpha)
{
    if (scheme < 0 || scheme >= PZ_NUM_COLOR_SCHEMES)
        return false;
    if (alpha)
        *alpha = 255;
    // Clamping written so that a NaN position lands on 0.
    t = t > 1.0f ? 1.0f : (t >= 0.0f ? t : 0.0f);
    const float u = 1.0f - t;
    switch (scheme)
    {
    case 0: *color = SpectrumSchemeColor(t); break;
    case 1: *color = ReversedSpectrumSchemeColor(t); break;
    case 2: *color = Rgb(255 * t, 255 * t, 255 * t); break;
    case 3: *color = Rgb(255 * u, 255 * u, 255 * u); break;
    case 4: *color = Rgb(255 * t, 0, 255 * u); break;
    case 5: *color = Rgb(255 * u, 0, 255 * t); break;
    case 6: *color = Rgb(0, 255 * t, 255 * u); break;
    case 7: *color = Rgb(255, 255 * u, 0); break;
    case 8: *color = MetalSchemeColor(t); break;
    case 9: *color = t < 0.5f ? Rgb(255 * 2 * t, 255, 0) : Rgb(255, 255 * (1 - 2 * (t - 0.5f)), 0); break;
    case 10: *color = Rgb(255, 255 * t, 0); break;
    case 11: case 12: case 13: *color = TableSchemeColor(kTableSchemes[scheme - 11], t); break;
    case 14:
        *color = C(255, 255, 255);
        if (alpha)
            *alpha = Channel(255 * t);
        break;
    default: break;
    }
    return true;
}

bool PZGetSchemeEndColorsOf(int scheme, PZColorByte* above, PZColorByte* below)
{
    if (scheme < 0 || scheme >= PZ_NUM_COLOR_SCHEMES)
        return false;
    *above = kEnds[scheme].above;
    *below = kEnds[scheme].below;
    return true;
}

void PZGetSchemeAlphasOf(int scheme, PZubyte* above, PZubyte* below)
{
    *above = 255;
    *below = scheme == 14 ? 0 : 255;
}

bool PZGetSpectrumColor(int scheme, int n, int i, PZColorByte* color)
{
    if ((scheme != 0 && scheme != 1) || n < 1 || n > kMaxSpectrumLevels || i < 0 || i >= n)
        return false;
    if (scheme == 1)
    {
        // The reversed spectrum reads the rows backwards; its single level is red.
        if (n == 1)
        {
            *color = PZ_COLOR_RED;
            return true;
        }
        i = n - 1 - i;
    }
    *color = kSpectrum[SpectrumStart(n) + i];
    return true;
}

PZColorIndexMapper::PZColorIndexMapper(int numColors, float min, float max, bool logarithmic)
    : m_min(min), m_count(float(numColors))
{
    const float length = max - min;
    // An empty or inverted range sends every defined value to the first colour, in both modes.
    m_logarithmic = logarithmic && length > 0.0f;
    m_factor = length > 0.0f ? float(numColors - 1) / length : 0.0f;
    // Without a length every position is 0.5; measuring from 0 keeps v - min from overflowing.
    if (!(length > 0.0f))
        m_min = 0.0f;
    if (m_logarithmic)
    {
        m_logMin = std::log10(double(min));
        m_logLength = std::log10(double(max)) - m_logMin;
        m_last = double(numColors - 1);
    }
}

namespace
{
using MapFunction = PZushort (PZColorIndexMapper::*)(float) const;

// g++ vectorises a function on request; clang has no such attribute (its loop vectoriser is on
// at the optimisation levels the build uses).
#if defined(__clang__)
#define PZ_VECTORISED
#else
#define PZ_VECTORISED __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif

// The loops of ComputeColorIndices, one per kernel so that each inlines its own; they answer
// how many outputs they wrote.
// The linear kernel is straight-line code; vectorising its loop lets a million values map at
// the speed of the bare formula (the library is otherwise built without the vectoriser).
template <MapFunction map>
PZ_VECTORISED int MapDirectT(const PZColorIndexMapper& mapper, const float* values, int count, PZushort* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = (mapper.*map)(values[i]);
    return count;
}

// values[indices[k]] for k < n, values[0] for a position outside the values. Processors with
// AVX2 gather eight at a time; the others load one by one.
void GatherValuesScalar(const float* values, int numValues, const int* indices, int from, int n, float* gathered)
{
    for (int k = from; k < n; ++k)
        gathered[k] = values[unsigned(indices[k]) < unsigned(numValues) ? indices[k] : 0];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void GatherValuesAvx2(const float* values, int numValues, const int* indices, int n,
                                                      float* gathered)
{
    const __m256i below = _mm256_set1_epi32(-1);
    const __m256i limit = _mm256_set1_epi32(numValues);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + k));
        const __m256i valid = _mm256_and_si256(_mm256_cmpgt_epi32(at, below), _mm256_cmpgt_epi32(limit, at));
        _mm256_storeu_ps(gathered + k, _mm256_i32gather_ps(values, _mm256_and_si256(at, valid), 4));
    }
    GatherValuesScalar(values, numValues, indices, k, n, gathered);
}
#endif

void GatherValues(const float* values, int numValues, const int* indices, int n, float* gathered)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return GatherValuesAvx2(values, numValues, indices, n, gathered);
#endif
    GatherValuesScalar(values, numValues, indices, 0, n, gathered);
}

template <MapFunction map>
PZ_VECTORISED int MapIndexedT(const PZColorIndexMapper& mapper, const float* values, int numValues, const int* indices, int count,
                PZushort* out)
{
    // The values are gathered a chunk at a time into a small buffer that the direct kernel then
    // maps in vector registers; mapping them straight from their scattered places keeps the
    // whole loop scalar.
    constexpr int kChunk = 512;
    float gathered[kChunk];
    for (int first = 0; first < count; first += kChunk)
    {
        const int n = count - first < kChunk ? count - first : kChunk;
        const int* chunk = indices + first;
        // A position outside the values reads value 0 and answers undefined, without a branch.
        GatherValues(values, numValues, chunk, n, gathered);
        MapDirectT<map>(mapper, gathered, n, out + first);
        for (int k = 0; k < n; ++k)
            out[first + k] = unsigned(chunk[k]) < unsigned(numValues) ? out[first + k] : PZushort(0);
    }
    return count;
}
}  // namespace

// ---------------------------------------------------------------- legend: schemes and levels

bool PZColorLegend::GetSchemeEndColors(int scheme, PZColorByte* above, PZColorByte* below) const
{
    return PZGetSchemeEndColorsOf(scheme, above, below);
}

void PZColorLegend::GetSchemeAlphas(int scheme, PZubyte* above, PZubyte* below) const
{
    PZGetSchemeAlphasOf(scheme, above, below);
}

bool PZColorLegend::GetSchemeColor(float t, PZColorByte* color, PZubyte* alpha) const
{
    return PZGetSchemeColorAt(m_colorScheme, t, color, alpha);
}

bool PZColorLegend::GetDefaultLevelColor(int index, int count, float t, PZColorByte* color, bool tIsValue,
                                         PZubyte* alpha) const
{
    if (count <= kMaxSpectrumLevels && PZGetSpectrumColor(m_colorScheme, count, index, color))
        return true;
    if (tIsValue)
    {
        const float length = m_range.max - m_range.min;
        if (PZIsZero(length))
            return false;
        t = (t - m_range.min) / length;
    }
    return GetSchemeColor(t, color, alpha);
}

bool PZColorLegend::SetDefaultLevelColors(bool reversed, bool onlyUnspecified)
{
    const int n = m_levels.GetCount();
    if (n == 0)
        return false;
    if (n == 1)
    {
        // A colour the scheme cannot give leaves the level's own.
        PZColorLegendLevel* level = m_levels[0];
        PZColorByte color = level->topColor;
        if (GetDefaultLevelColor(0, 1, 0.0f, &color, false, nullptr))
        {
            level->topColor = level->bottomColor = color;
            level->topAlpha = level->bottomAlpha = 255;
        }
        level->colorSpecified = false;
    }
    else
    {
        if (reversed)
        {
            const PZColorByte below = m_belowColor;
            m_belowColor = m_aboveColor;
            m_aboveColor = below;
        }
        for (int i = 0; i < n; ++i)
        {
            PZColorLegendLevel* level = m_levels[i];
            if (onlyUnspecified && level->colorSpecified)
                continue;
            const int j = reversed ? n - 1 - i : i;
            PZColorByte color = level->topColor;
            PZubyte alpha = 255;
            if (GetDefaultLevelColor(j, n, float(j) / float(n - 1), &color, false, &alpha))
            {
                level->topColor = level->bottomColor = color;
                level->topAlpha = level->bottomAlpha = alpha;
            }
            level->colorSpecified = false;
        }
    }
    m_needsUpdate = true;
    return true;
}

bool PZColorLegend::InsertColorStop(float value, const PZColorByte& rgb, PZubyte alpha)
{
    if (!m_range.Contains(value))
        return false;
    SetChanged();
    const int n = m_levels.GetCount();
    if (n == 0)
    {
        if (PZFloatEqual(value, m_range.min) || PZFloatEqual(value, m_range.max))
        {
            PZColorLegendLevel* level = InsertLevel(0, m_range);
            if (!level)
                return false;
            const bool atMin = PZFloatEqual(value, m_range.min);
            level->bottomColor = atMin ? rgb : m_belowColor;
            level->bottomAlpha = atMin ? alpha : m_belowAlpha;
            level->topColor = atMin ? m_aboveColor : rgb;
            level->topAlpha = atMin ? m_aboveAlpha : alpha;
            return true;
        }
        PZColorLegendLevel* lower = InsertLevel(0, PZFloatRange(m_range.min, value));
        PZColorLegendLevel* upper = lower ? InsertLevel(1, PZFloatRange(value, m_range.max)) : nullptr;
        if (!upper)
            return false;
        lower->bottomColor = m_belowColor, lower->bottomAlpha = m_belowAlpha;
        lower->topColor = rgb, lower->topAlpha = alpha;
        upper->bottomColor = rgb, upper->bottomAlpha = alpha;
        upper->topColor = m_aboveColor, upper->topAlpha = m_aboveAlpha;
        return true;
    }
    bool onBoundary = false;
    for (int i = 0; i < n; ++i)
    {
        PZColorLegendLevel* level = m_levels[i];
        if (PZFloatEqual(value, level->range.min))
        {
            level->bottomColor = rgb, level->bottomAlpha = alpha;
            onBoundary = true;
        }
        else if (PZFloatEqual(value, level->range.max))
        {
            level->topColor = rgb, level->topAlpha = alpha;
            onBoundary = true;
        }
        else if (!onBoundary && level->range.Contains(value))
        {
            const PZFloatRange upperRange(value, level->range.max);
            PZColorLegendLevel* upper = InsertLevel(i + 1, upperRange);
            if (!upper)
                return false;
            level = m_levels[i];
            upper->topColor = level->topColor, upper->topAlpha = level->topAlpha;
            upper->bottomColor = rgb, upper->bottomAlpha = alpha;
            level->range.max = value;
            level->topColor = rgb, level->topAlpha = alpha;
            return true;
        }
    }
    return true;
}

bool PZColorLegend::CreateLevels()
{
    m_levels.SetSize(0);
    SetChanged();
    const PZColorStop* stops = nullptr;
    const int count = PZGetSchemeStops(m_colorScheme, &stops);
    const float length = m_range.GetLength();
    for (int k = 0; k < count; ++k)
    {
        float value = m_range.min + (stops[k].unit * length) * stops[k].factor;
        if (k == 0)
            value = m_range.min;
        else if (k == count - 1)
            value = m_range.max;
        if (!InsertColorStop(value, stops[k].color, stops[k].alpha))
            return false;
    }
    return true;
}

void PZColorLegend::GetLevelColorAt(const PZColorLegendLevel& level, float value, PZColorByte* color,
                                    PZubyte* alpha) const
{
    const float length = level.range.max - level.range.min;
    float t = length > 0.0f ? (value - level.range.min) / length : 0.0f;
    t = t > 1.0f ? 1.0f : (t >= 0.0f ? t : 0.0f);
    const PZColorByte& b = level.bottomColor;
    const PZColorByte& a = level.topColor;
    *color = Rgb(b.red + (a.red - b.red) * t, b.green + (a.green - b.green) * t, b.blue + (a.blue - b.blue) * t);
    if (alpha)
        *alpha = Channel(level.bottomAlpha + (level.topAlpha - level.bottomAlpha) * t);
}

// ---------------------------------------------------------------- legend: colour indices

void PZColorLegend::ComputeColorIndices(const float* values, int numValues, const int* indices, int numOut,
                                        PZushort* out) const
{
    if (numOut <= 0 || numValues < 0)
        return;
    int i = 0;
    if (numValues > 0)
    {
        const PZColorIndexMapper mapper(m_numLevelColors, m_range.min, m_range.max, m_logarithmic);
        if (indices && mapper.IsLogarithmic())
            i = MapIndexedT<&PZColorIndexMapper::Map>(mapper, values, numValues, indices, numOut, out);
        else if (indices)
            i = MapIndexedT<&PZColorIndexMapper::MapLinear>(mapper, values, numValues, indices, numOut, out);
        else if (mapper.IsLogarithmic())
            i = MapDirectT<&PZColorIndexMapper::Map>(mapper, values, numOut < numValues ? numOut : numValues, out);
        else
            i = MapDirectT<&PZColorIndexMapper::MapLinear>(mapper, values, numOut < numValues ? numOut : numValues, out);
    }
    for (; i < numOut; ++i)
        out[i] = PZ_COLOR_INDEX_UNDEFINED;
}

PZushort PZColorLegend::GetColorIndex(float value) const
{
    return PZColorIndexMapper(m_numLevelColors, m_range.min, m_range.max, m_logarithmic).Map(value);
}

void PZColorLegend::GetTextureCoordinate(int colorIndex, float* s, float* t) const
{
    const bool known = m_texCoords && colorIndex > 0 && colorIndex < m_numLevelColors + PZ_COLOR_INDEX_FIRST;
    if (!known)
    {
        *s = m_texCoords ? m_texCoords[0] : 0.5f;
        *t = 0.9875f;
        return;
    }
    *s = m_texCoords[colorIndex];
    *t = 0.0125f;
}

void PZColorLegend::GetColorOfIndex(int colorIndex, PZColorByte* color) const
{
    const bool inTable = colorIndex >= 0 && colorIndex < m_numLevelColors + PZ_COLOR_INDEX_FIRST;
    if (m_texturedFringes)
    {
        const int width = m_textureImage ? m_textureImage->GetSize().first : 0;
        if (colorIndex == 0 || !inTable || !m_texCoords || width == 0 || !m_textureImage->GetData())
        {
            *color = m_undefinedColor;
            return;
        }
        int x = int(float(width) * m_texCoords[colorIndex] + 0.5f);
        x = x < width ? x : width - 1;
        *color = m_textureImage->GetPixel(x, 0);
        return;
    }
    if (!inTable || !m_colorTable)
    {
        *color = m_undefinedColor;
        return;
    }
    const PZubyte* entry = m_colorTable + 3 * colorIndex;
    *color = C(entry[0], entry[1], entry[2]);
}

void PZColorLegend::SetGLColor(int colorIndex, PZubyte alpha) const
{
    PZColorByte color;
    const bool inTable = m_colorTable && colorIndex >= 0 && colorIndex < m_numLevelColors + PZ_COLOR_INDEX_FIRST;
    color = inTable ? C(m_colorTable[3 * colorIndex], m_colorTable[3 * colorIndex + 1], m_colorTable[3 * colorIndex + 2])
                    : m_undefinedColor;
    PZGetDrawSeam()->Color4ub(color.red, color.green, color.blue, alpha);
}

void PZColorLegend::SetGLColorOfValue(float value, PZubyte alpha) const
{
    const PZushort index = GetColorIndex(value);
    if (!m_texturedFringes)
    {
        SetGLColor(index, alpha);
        return;
    }
    float s, t;
    GetTextureCoordinate(index, &s, &t);
    PZGetDrawSeam()->TexCoord2f(s, t);
}

// ---------------------------------------------------------------- legend: colour table

bool PZColorLegend::SetNumLevelColors(int n)
{
    if (n <= 0)
    {
        FreeColorTable();
        m_numLevelColors = 0;
        return true;
    }
    if (n == m_numLevelColors && m_colorTable && m_texCoords)
        return true;
    FreeColorTable();
    m_colorTable = static_cast<PZubyte*>(PZMalloc(size_t(n + 3) * 3));
    m_texCoords = static_cast<float*>(PZMalloc(size_t(n + 3) * sizeof(float)));
    SetChanged();
    if (!m_colorTable || !m_texCoords)
    {
        FreeColorTable();
        m_numLevelColors = 0;
        return PZAllocError("PZColorLegend::SetNumLevelColors()", "PZOColorLegend.cpp", __LINE__);
    }
    m_numLevelColors = n;
    return true;
}

bool PZColorLegend::BuildColorTable()
{
    const int n = m_legendType != 0 ? m_levels.GetCount() : m_numScalarColors;
    if (!SetNumLevelColors(n))
        return false;
    if (!m_colorTable)
        return true;
    const PZColorByte fixed[3] = {m_undefinedColor, m_belowColor, m_aboveColor};
    for (int i = 0; i < 3; ++i)
    {
        m_colorTable[3 * i] = fixed[i].red;
        m_colorTable[3 * i + 1] = fixed[i].green;
        m_colorTable[3 * i + 2] = fixed[i].blue;
    }
    const int levels = m_levels.GetCount();
    if (levels == 0)
        return true;
    const double step = n < 2 ? 1.0 : (double(m_range.max) - double(m_range.min)) / double(n - 1);
    double value = m_range.min;
    int current = 0;
    PZubyte* entry = m_colorTable + 3 * PZ_COLOR_INDEX_FIRST;
    for (int k = 0; k < n; ++k, value += step, entry += 3)
    {
        if (double(m_levels[current]->range.max) < value && current < levels - 1)
            ++current;
        PZColorByte color;
        GetLevelColorAt(*m_levels[current], float(value), &color, nullptr);
        entry[0] = color.red, entry[1] = color.green, entry[2] = color.blue;
    }
    return true;
}

// ---------------------------------------------------------------- legend: fringe texture

bool PZColorLegend::UsesAlpha() const
{
    if (m_aboveAlpha != 255 || m_belowAlpha != 255)
        return true;
    for (int i = 0; i < m_levels.GetCount(); ++i)
        if (m_levels[i]->topAlpha != 255 || m_levels[i]->bottomAlpha != 255)
            return true;
    return false;
}

bool PZColorLegend::AllocateTexture(int texels)
{
    if (!m_textureImage)
        return false;
    if (texels <= 0)
    {
        m_textureImage->Free();
        m_numTextureTexels = 0;
        return true;
    }
    if (m_textureImage->GetData() && texels == m_numTextureTexels)
        return true;
    // In 64 bits: a band count from a file may be near the int limit.
    int64_t total = int64_t(texels) + int64_t(0.2 * texels);
    if (total > m_maxTextureWidth)
    {
        texels = int(std::floor(0.8 * m_maxTextureWidth));
        total = m_maxTextureWidth;
    }
    const int width = int(PZNextPowerOfTwo(unsigned(total)));
    if (texels <= 0 || width <= 0 || !m_textureImage->Alloc(width, 8, true))
    {
        m_textureImage->Free();
        m_numTextureTexels = 0;
        return false;
    }
    m_numTextureTexels = texels;
    SetChanged();
    return true;
}

bool PZColorLegend::ReplaceTextureImage(int bytesPerPixel)
{
    PZRGBImage* image = bytesPerPixel == 4 ? new (std::nothrow) PZRGBAImage() : new (std::nothrow) PZRGBImage();
    if (!image)
        return PZ_ALLOC_ERROR();
    const PZIntPair size = m_textureImage->GetSize();
    if (size.first > 0 && !image->Alloc(size.first, size.second, true))
    {
        delete image;
        return false;
    }
    image->SetChangeCount(m_textureImage->GetChangeCount());
    delete m_textureImage;
    m_textureImage = image;
    return true;
}

void PZColorLegend::WriteTexel(int x, const PZColorByte& color, PZubyte alpha)
{
    m_textureImage->SetPixel(x, 0, color);
    if (m_textureImage->GetBytesPerPixel() == 4)
        m_textureImage->SetAlpha(x, 0, alpha);
}

void PZColorLegend::ComputeScalarTexel(int k, int texels, int& level, PZColorByte* color, PZubyte* alpha) const
{
    float v;
    if (m_logarithmic)
    {
        const double a = std::log10(double(m_range.min));
        const double d = std::log10(double(m_range.max)) - a;
        v = float(std::pow(10.0, a + k * d / texels));
    }
    else
    {
        const float step = texels < 2 ? 1.0f : (m_range.max - m_range.min) / float(texels - 1);
        v = m_range.min + float(k) * step;
    }
    if (!m_levels[level]->range.Contains(v) && level < m_levels.GetCount() - 1)
        ++level;
    GetLevelColorAt(*m_levels[level], v, color, alpha);
}

bool PZColorLegend::BuildTexture()
{
    int texels = int(std::floor(0.8 * m_maxTextureWidth));
    if (IsInterpolated())
        texels = m_numInterpContLevels;
    else if (m_legendType != 0)
        texels = m_levels.GetCount();
    AllocateTexture(texels);
    if (!m_textureImage)
        return true;
    const int bytesPerPixel = UsesAlpha() ? 4 : 3;
    if (m_textureImage->GetBytesPerPixel() != bytesPerPixel && !ReplaceTextureImage(bytesPerPixel))
        return true;
    const int width = m_textureImage->GetSize().first;
    const int count = m_numTextureTexels;
    if (!m_textureImage->GetData() || count <= 0)
        return true;
    m_textureImage->Fill(m_undefinedColor);
    const int margin = (width - count) / 2;
    const int levels = m_levels.GetCount();
    int level = 0;
    for (int k = 0; k < count && levels > 0; ++k)
    {
        PZColorByte color;
        PZubyte alpha = 255;
        if (m_legendType != 0)
        {
            // A sets or parts legend has one texel per level; texels past the levels stay undefined.
            if (k >= levels)
                break;
            color = m_levels[k]->topColor;
            alpha = m_levels[k]->topAlpha;
        }
        else
        {
            ComputeScalarTexel(k, count, level, &color, &alpha);
        }
        WriteTexel(margin + k, color, alpha);
    }
    if (margin > 0)
        WriteTexel(margin - 1, m_textureImage->GetPixel(margin, 0), m_textureImage->GetAlpha(margin, 0));
    if (margin + count < width)
        WriteTexel(margin + count, m_textureImage->GetPixel(margin + count - 1, 0),
                   m_textureImage->GetAlpha(margin + count - 1, 0));
    for (int x = 0; x < margin - 1; ++x)
        WriteTexel(x, m_belowColor, m_belowAlpha);
    for (int x = margin + count + 1; x < width; ++x)
        WriteTexel(x, m_aboveColor, m_aboveAlpha);
    ComputeTextureCoordinates(margin);
    m_textureImage->Touch();
    return true;
}

void PZColorLegend::ComputeTextureCoordinates(int margin)
{
    if (!m_texCoords)
        return;
    const int width = m_textureImage ? m_textureImage->GetSize().first : 0;
    const float w = width > 0 ? float(width) : 1.0f;
    const int n = m_numLevelColors;
    const float start = float(margin) / w;
    const float span = float(m_numTextureTexels) / w;
    for (int k = 0; k < n; ++k)
    {
        float s = start + span * (n < 2 ? 0.5f : float(k) / float(n - 1));
        s = s < 0.01f ? 0.01f : (s > 0.99f ? 0.99f : s);
        m_texCoords[PZ_COLOR_INDEX_FIRST + k] = s;
    }
    m_texCoords[PZ_COLOR_INDEX_UNDEFINED] = 0.5f;
    m_texCoords[PZ_COLOR_INDEX_BELOW] = 0.01f;
    m_texCoords[PZ_COLOR_INDEX_ABOVE] = 0.99f;
}

bool PZColorLegend::HasTexture() const
{
    return m_colorTable && m_texCoords && m_textureImage && m_textureImage->GetData();
}

int PZColorLegend::GetTextureSerial() const { return m_textureImage ? m_textureImage->GetChangeCount() : 0; }

bool PZColorLegend::UploadTexture(PZDrawContext* /*context: the texture is bound by the caller*/)
{
    PZDrawSeam* gl = PZGetDrawSeam();
    const int maxSize = gl->GetInteger(GL_MAX_TEXTURE_SIZE);
    if (maxSize > 0 && maxSize < m_numTextureTexels)
    {
        m_maxTextureWidth = maxSize;
        if (IsInterpolated())
            m_numInterpContLevels = maxSize;
        BuildTexture();
    }
    if (!m_textureImage || !m_textureImage->GetData())
        return false;
    const PZIntPair size = m_textureImage->GetSize();
    const int bytesPerPixel = m_textureImage->GetBytesPerPixel();
    const int alignment = gl->GetInteger(GL_UNPACK_ALIGNMENT);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->TexImage2D(GL_TEXTURE_2D, 0, bytesPerPixel, size.first, size.second, 0,
                   bytesPerPixel == 4 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, m_textureImage->GetData());
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gl->TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->Disable(GL_TEXTURE_GEN_S);
    gl->Disable(GL_TEXTURE_GEN_T);
    return true;
}
