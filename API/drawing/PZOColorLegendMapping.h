// Colour schemes of the colour legends and the value-to-colour-index mapping.
//
// A legend colours values through 16-bit colour indices: 0 undefined, 1 below the range, 2 above
// the range, 3 + k the legend's colour k. This file holds the fifteen colour schemes (colour
// stops of the interpolated colour scale, the continuous scheme colour, end colours and alphas,
// the fixed spectrum rows for up to 13 levels) and the mapper that turns a value into an index.
// The legend's own mapping operations (colour table, fringe texture, texture coordinates,
// ComputeColorIndices) are implemented in PZOColorLegendMapping.cpp on PZColorLegend.
//
// Cost: the scheme functions are a few float operations; the mapper costs one subtraction, one
// multiplication, one addition and one truncation per value in linear mode (a log10 in
// logarithmic mode) and allocates nothing.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOTypes.h"

#include <cmath>

enum PZColorIndex : PZushort
{
    PZ_COLOR_INDEX_UNDEFINED = 0,
    PZ_COLOR_INDEX_BELOW = 1,
    PZ_COLOR_INDEX_ABOVE = 2,
    PZ_COLOR_INDEX_FIRST = 3,
};

constexpr int PZ_NUM_COLOR_SCHEMES = 15;   // schemes 0 .. 14
// The most levels a legend holds: the colour indices 3 .. 65535 of the 16-bit index.
constexpr int PZ_MAX_LEGEND_LEVELS = 65533;

// One colour stop of a scheme's interpolated colour scale, at range.min + (unit x L) x factor;
// the first stop of a scheme sits on range.min and the last on range.max exactly.
struct PZColorStop
{
    float unit;
    float factor;
    PZColorByte color;
    PZubyte alpha;
};

// The stops of a scheme in increasing order; schemes outside 1 .. 14 use scheme 0's stops.
int PZGetSchemeStops(int scheme, const PZColorStop** stops);
// The colour of the scheme at relative position t (clamped to [0, 1]). False, with nothing
// written (not even the alpha), for a scheme outside 0 .. 14.
bool PZGetSchemeColorAt(int scheme, float t, PZColorByte* color, PZubyte* alpha);
// Above and below colours of a scheme; false with nothing written outside 0 .. 14.
bool PZGetSchemeEndColorsOf(int scheme, PZColorByte* above, PZColorByte* below);
// Above alpha 255; below alpha 0 for scheme 14, else 255.
void PZGetSchemeAlphasOf(int scheme, PZubyte* above, PZubyte* below);
// Row i (bottom first) of the fixed spectrum for n levels of scheme 0 or 1; false when
// there is no such row (other schemes, n outside 1 .. 13, i outside 0 .. n - 1).
bool PZGetSpectrumColor(int scheme, int n, int i, PZColorByte* color);

// Maps values to colour indices for a legend of n colours over (min, max). Prepared once per
// call of ComputeColorIndices; Map is the per-value kernel.
class PZColorIndexMapper
{
public:
    PZColorIndexMapper(int numColors, float min, float max, bool logarithmic);

    PZushort Map(float v) const
    {
        // Undefined values and NaNs; a NaN fails every comparison, so each branch is written to
        // let it fall through to 0.
        if (!(v <= kUndefinedAbove))
            return PZ_COLOR_INDEX_UNDEFINED;
        float x;
        if (m_logarithmic)
        {
            if (v <= 0.0f)
                return PZ_COLOR_INDEX_BELOW;
            x = float((std::log10(double(v)) - m_logMin) / m_logLength * m_last + 0.5);
        }
        else
        {
            x = m_factor * (v - m_min) + 0.5f;
        }
        if (x >= 0.0f && x < m_count)
            return PZushort(PZ_COLOR_INDEX_FIRST + int(x));
        if (x < 0.0f)
            return PZ_COLOR_INDEX_BELOW;
        if (x >= m_count)
            return PZ_COLOR_INDEX_ABOVE;
        return PZ_COLOR_INDEX_UNDEFINED;   // a position that is not a number
    }

    // The linear kernel written without branches, so that a whole array maps at the speed of
    // the bare formula; same answers as Map for a linear mapper.
    PZushort MapLinear(float v) const
    {
        const float x = m_factor * (v - m_min) + 0.5f;
        // Clamped before the truncation so that it is defined for every x (a NaN x gives 0).
        float clamped = x > 0.0f ? x : 0.0f;
        clamped = clamped < m_count ? clamped : m_count;
        int index = PZ_COLOR_INDEX_FIRST + int(clamped);
        index = x < 0.0f ? PZ_COLOR_INDEX_BELOW : index;
        index = x >= m_count ? PZ_COLOR_INDEX_ABOVE : index;
        return PZushort(v <= kUndefinedAbove ? index : PZ_COLOR_INDEX_UNDEFINED);
    }
    bool IsLogarithmic() const { return m_logarithmic; }

    static constexpr float kUndefinedAbove = 2.99e38f;

private:
    float m_min;
    float m_factor;
    float m_count;
    bool m_logarithmic;
    double m_logMin = 0.0;
    double m_logLength = 0.0;
    double m_last = 0.0;
};
