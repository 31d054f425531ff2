// The library's fixed-width scalar types and undefined-value markers shared by every area.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>

using PZbyte = int8_t;
using PZubyte = uint8_t;
using PZshort = int16_t;
using PZushort = uint16_t;
using PZint = int32_t;
using PZuint = uint32_t;
using PZint64 = int64_t;
using PZuint64 = uint64_t;

// Undefined values: a float above 2.99e38, a double above 1e308, -1 for indices and identifiers,
// 255 for byte sub-items, INT_MAX for integer sizes.
constexpr float PZ_UNDEFINED_FLOAT = FLT_MAX;
constexpr float PZ_UNDEFINED_FLOAT_LIMIT = 2.99e38f;
constexpr double PZ_UNDEFINED_DOUBLE = DBL_MAX;
constexpr double PZ_UNDEFINED_DOUBLE_LIMIT = 1e308;
constexpr int PZ_UNDEFINED_INDEX = -1;
constexpr PZubyte PZ_UNDEFINED_UBYTE = 255;
constexpr int PZ_UNDEFINED_INT = INT_MAX;

inline bool PZIsUndefined(float value) { return value > PZ_UNDEFINED_FLOAT_LIMIT; }
inline bool PZIsUndefined(double value) { return value > PZ_UNDEFINED_DOUBLE_LIMIT; }
// The value times the factor; an undefined value stays undefined (a factor below 1 would
// otherwise turn it into a huge defined one).
inline float PZScaleDefined(float value, float factor) { return PZIsUndefined(value) ? value : value * factor; }
