// Small plain value types passed around the whole library: pairs of numbers, closed ranges that
// accumulate minima and maxima from a reset state, float and integer rectangles, the selection
// keys that name a part of a frame and an item of that part, and scalar range helpers.
//
// No virtual functions, no heap; every operation is O(1). Colours are in PZOColor.h.
#pragma once

#include "API/core/PZONumeric.h"
#include "API/core/PZOSelectItemTypes.h"

// ---- pairs -------------------------------------------------------------------------------

struct PZFloatPair
{
    float first = 0.0f;
    float second = 0.0f;

    constexpr PZFloatPair() = default;
    constexpr PZFloatPair(float a, float b) : first(a), second(b) {}
    bool operator==(const PZFloatPair& o) const { return first == o.first && second == o.second; }
    bool operator!=(const PZFloatPair& o) const { return !(*this == o); }
    void SetUndefined() { first = second = PZ_UNDEFINED_FLOAT; }
    bool IsUndefined() const { return first == PZ_UNDEFINED_FLOAT || second == PZ_UNDEFINED_FLOAT; }
};

struct PZUintPair
{
    PZuint first = 0;
    PZuint second = 0;

    constexpr PZUintPair() = default;
    constexpr PZUintPair(PZuint a, PZuint b) : first(a), second(b) {}
    bool operator==(const PZUintPair& o) const { return first == o.first && second == o.second; }
    bool operator!=(const PZUintPair& o) const { return !(*this == o); }
    void SetUndefined() { first = second = static_cast<PZuint>(PZ_UNDEFINED_INT); }
    bool IsZero() const { return first == 0 && second == 0; }
    bool IsUndefined() const
    {
        return first == static_cast<PZuint>(PZ_UNDEFINED_INT) || second == static_cast<PZuint>(PZ_UNDEFINED_INT);
    }
};

// A pair of indices or IDs (default (-1, -1)), or a width and a height (undefined: INT_MAX).
struct PZIntPair
{
    int first = -1;
    int second = -1;

    constexpr PZIntPair() = default;
    constexpr PZIntPair(int a, int b) : first(a), second(b) {}
    bool operator==(const PZIntPair& o) const { return first == o.first && second == o.second; }
    bool operator!=(const PZIntPair& o) const { return !(*this == o); }
    void SetUndefined() { first = second = PZ_UNDEFINED_INT; }
    bool IsZero() const { return first == 0 && second == 0; }
    bool IsUndefined() const { return first == PZ_UNDEFINED_INT || second == PZ_UNDEFINED_INT; }
    // As (width, height): scales to touch the box on one side, keeping the aspect ratio.
    void FitInto(const PZIntPair& box);
};

inline constexpr PZIntPair PZ_INDEX_PAIR_UNDEFINED(-1, -1);

// ---- rectangles --------------------------------------------------------------------------

struct PZRect
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    constexpr PZRect() = default;
    constexpr PZRect(float x0, float y0, float x1, float y1) : minX(x0), minY(y0), maxX(x1), maxY(y1) {}
    bool operator==(const PZRect& o) const
    {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
    bool operator!=(const PZRect& o) const { return !(*this == o); }

    void Set(float x0, float y0, float x1, float y1) { *this = PZRect(x0, y0, x1, y1); }
    void SetZero() { *this = PZRect(); }
    void Translate(float dx, float dy);
    void Inflate(float dx, float dy);
    // This becomes the intersection; an axis without overlap collapses to (0, 0) and answers false.
    bool Intersect(const PZRect& other);
    void Normalize();   // exchanges min and max of an axis where min > max
    float GetWidth() const { return maxX - minX; }
    float GetHeight() const { return maxY - minY; }
    PZFloatPair GetSize() const { return PZFloatPair(GetWidth(), GetHeight()); }
    // The maximum edges are outside.
    bool Contains(float x, float y) const { return minX <= x && x < maxX && minY <= y && y < maxY; }
    void SetUndefined() { minX = minY = maxX = maxY = PZ_UNDEFINED_FLOAT; }
    bool IsUndefined() const
    {
        return PZIsUndefined(minX) || PZIsUndefined(minY) || PZIsUndefined(maxX) || PZIsUndefined(maxY);
    }
};

struct PZIntRect
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    constexpr PZIntRect() = default;
    constexpr PZIntRect(int ax0, int ay0, int ax1, int ay1) : x0(ax0), y0(ay0), x1(ax1), y1(ay1) {}
    bool operator==(const PZIntRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool operator!=(const PZIntRect& o) const { return !(*this == o); }

    void Set(int ax0, int ay0, int ax1, int ay1) { *this = PZIntRect(ax0, ay0, ax1, ay1); }
    void SetZero() { *this = PZIntRect(); }
    void Normalize();
    int GetWidth() const { return x1 - x0; }
    int GetHeight() const { return y1 - y0; }
    PZIntPair GetSize() const { return PZIntPair(GetWidth(), GetHeight()); }
    bool IsZero() const { return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0; }
    bool IsEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }
};

// ---- ranges ------------------------------------------------------------------------------
// A default range is in its reset state: empty, not valid, ready to include values.

constexpr float PZ_RANGE_RESET_MIN = 1e30f;
constexpr float PZ_RANGE_RESET_MAX = -1e30f;

struct PZFloatRange
{
    float min = PZ_RANGE_RESET_MIN;
    float max = PZ_RANGE_RESET_MAX;

    constexpr PZFloatRange() = default;
    constexpr PZFloatRange(float minValue, float maxValue) : min(minValue), max(maxValue) {}
    bool operator==(const PZFloatRange& o) const { return min == o.min && max == o.max; }
    bool operator!=(const PZFloatRange& o) const { return !(*this == o); }

    void SetZero() { min = max = 0.0f; }
    bool Get(float* minValue, float* maxValue) const;   // copies both out; answers IsValid
    float GetLength() const { return max - min; }
    // min <= v <= max, a v just outside an end still counting when PZFloatEqual to it.
    bool Contains(float v) const;
    bool Clamp(float* v) const;                 // true when v was moved to an end
    float GetRelative(float v) const;           // (v - min) / length; FLT_MAX for a zero length
    void Reset() { min = PZ_RANGE_RESET_MIN; max = PZ_RANGE_RESET_MAX; }
    bool IsValid() const { return !PZIsUndefined(min) && !PZIsUndefined(max) && min <= max; }
    bool IsUndefined() const { return !IsValid(); }
    bool IsUndefinedOrReset() const;
    // Widens to contain v; undefined values (above 2.99e38) are ignored. True when it changed.
    bool Include(float v);
    bool Include(const PZFloatRange& other);
};

// A float range that also remembers where its minimum and maximum came from.
struct PZMinMax : PZFloatRange
{
    int minIndex = -1;
    int maxIndex = -1;

    constexpr PZMinMax() = default;
    void Reset();
    bool Include(float v, int index);
    bool Include(const PZMinMax& other);
};

struct PZIntRange
{
    int min = INT_MAX;
    int max = -INT_MAX;   // INT_MIN + 1

    constexpr PZIntRange() = default;
    constexpr PZIntRange(int minValue, int maxValue) : min(minValue), max(maxValue) {}

    void SetZero() { min = max = 0; }
    bool Get(int* minValue, int* maxValue) const;
    int GetLength() const { return max - min; }
    bool Contains(int v) const { return min <= v && v <= max; }
    bool Clamp(int* v) const;
    void Reset() { min = INT_MAX; max = -INT_MAX; }
    bool IsValid() const { return min != INT_MAX && max != INT_MAX && max >= min; }
    bool IsUndefined() const { return !IsValid(); }
    bool Include(int v);
    bool Include(const PZIntRange& other);
};

struct PZUintRange
{
    PZuint min = UINT_MAX;
    PZuint max = 0;

    constexpr PZUintRange() = default;
    constexpr PZUintRange(PZuint minValue, PZuint maxValue) : min(minValue), max(maxValue) {}

    void SetZero() { min = max = 0; }
    bool Get(PZuint* minValue, PZuint* maxValue) const;
    PZuint GetLength() const { return max - min; }
    bool Contains(PZuint v) const { return min <= v && v <= max; }
    bool Clamp(PZuint* v) const;
    void Reset() { min = UINT_MAX; max = 0; }
    bool IsValid() const { return min != UINT_MAX && max != UINT_MAX && max >= min; }
    bool IsUndefined() const { return !IsValid(); }
    bool Include(PZuint v);
    bool Include(const PZUintRange& other);
};

// ---- selection keys ----------------------------------------------------------------------
// An index is a position in a list, an ID the user's number of the same thing; -1 is "not set".

struct PZIndexID
{
    int index = -1;
    int id = -1;

    constexpr PZIndexID() = default;
    constexpr PZIndexID(int indexValue, int idValue) : index(indexValue), id(idValue) {}
    void Set(int indexValue, int idValue) { index = indexValue; id = idValue; }
    void SetUndefined() { index = id = -1; }
    bool operator==(const PZIndexID& o) const { return index == o.index && id == o.id; }
    bool operator!=(const PZIndexID& o) const { return !(*this == o); }
    // both: index and ID set; otherwise either of them.
    bool IsValid(bool both) const { return both ? (index >= 0 && id >= 0) : (index >= 0 || id >= 0); }
};

// A part by its own (index, ID) and the (index, ID) of the frame that holds it.
struct PZPartKey
{
    int partIndex = -1;
    int partID = -1;
    int frameIndex = -1;
    int frameID = -1;

    constexpr PZPartKey() = default;
    // Note the order: frame first.
    constexpr PZPartKey(int frameIndexValue, int frameIDValue, int partIndexValue, int partIDValue)
        : partIndex(partIndexValue), partID(partIDValue), frameIndex(frameIndexValue), frameID(frameIDValue) {}
    constexpr PZPartKey(const PZIndexID& part, int frameIndexValue, int frameIDValue)
        : partIndex(part.index), partID(part.id), frameIndex(frameIndexValue), frameID(frameIDValue) {}

    void Set(int frameIndexValue, int frameIDValue, int partIndexValue, int partIDValue)
    {
        *this = PZPartKey(frameIndexValue, frameIDValue, partIndexValue, partIDValue);
    }
    void Set(const PZIndexID& part, int frameIndexValue, int frameIDValue)
    {
        *this = PZPartKey(part, frameIndexValue, frameIDValue);
    }
    void SetUndefined() { *this = PZPartKey(); }
    bool operator==(const PZPartKey& o) const
    {
        return partIndex == o.partIndex && partID == o.partID && frameIndex == o.frameIndex && frameID == o.frameID;
    }
    bool operator!=(const PZPartKey& o) const { return !(*this == o); }

    // Part index and ID always, frame index and ID only when asked; with wildcard a negative
    // member on either side matches anything.
    bool Matches(const PZPartKey& other, bool frameIndexToo, bool frameIDToo, bool wildcard) const;
    bool IsValid(bool needFrameIndex, bool needFrameID) const;
};

// An item of a part: its index within the part and, for element nodes, faces and edges, a
// sub-item (255 = none).
struct PZPartItemKey : PZPartKey
{
    int itemIndex = -1;
    PZubyte subItem = PZ_UNDEFINED_UBYTE;

    constexpr PZPartItemKey() = default;
    constexpr PZPartItemKey(int frameIndexValue, int frameIDValue, int partIndexValue, int partIDValue, int item,
                            PZubyte sub)
        : PZPartKey(frameIndexValue, frameIDValue, partIndexValue, partIDValue), itemIndex(item), subItem(sub) {}
    constexpr PZPartItemKey(const PZPartKey& part, int item, PZubyte sub)
        : PZPartKey(part), itemIndex(item), subItem(sub) {}

    void Set(int frameIndexValue, int frameIDValue, int partIndexValue, int partIDValue, int item, PZubyte sub)
    {
        *this = PZPartItemKey(frameIndexValue, frameIDValue, partIndexValue, partIDValue, item, sub);
    }
    void Set(const PZPartKey& part, int item, PZubyte sub) { *this = PZPartItemKey(part, item, sub); }
    // The first two part values: the data model keeps geometry ID and part ID there.
    void SetPart(int geometryID, int partIDValue)
    {
        partIndex = geometryID;
        partID = partIDValue;
    }
    void SetUndefined() { *this = PZPartItemKey(); }
    bool operator==(const PZPartItemKey& o) const
    {
        return PZPartKey::operator==(o) && itemIndex == o.itemIndex && subItem == o.subItem;
    }
    bool operator!=(const PZPartItemKey& o) const { return !(*this == o); }

    bool Matches(const PZPartItemKey& other, bool frameIndexToo, bool frameIDToo, bool wildcard) const;
    using PZPartKey::IsValid;
    // Whether the key names an item of the given type (PZSelectItemType); frames never count.
    bool IsValid(int itemType) const;
};

// ---- scalar helpers ----------------------------------------------------------------------

inline bool PZInRange(int v, int lo, int hi) { return lo <= v && v <= hi; }
inline bool PZInRange(unsigned v, unsigned lo, unsigned hi) { return lo <= v && v <= hi; }
inline bool PZInRange(float v, float lo, float hi) { return lo <= v && v <= hi; }

// v below lo becomes lo, above hi becomes hi (true); otherwise unchanged (false).
template <typename T>
inline bool PZClampValue(T* v, T lo, T hi)
{
    if (*v < lo)
    {
        *v = lo;
        return true;
    }
    if (*v > hi)
    {
        *v = hi;
        return true;
    }
    return false;
}
inline bool PZClamp(int* v, int lo, int hi) { return PZClampValue(v, lo, hi); }
inline bool PZClamp(unsigned* v, unsigned lo, unsigned hi) { return PZClampValue(v, lo, hi); }
inline bool PZClamp(float* v, float lo, float hi) { return PZClampValue(v, lo, hi); }

inline void PZSwap(int* a, int* b) { const int t = *a; *a = *b; *b = t; }
inline void PZSwap(float* a, float* b) { const float t = *a; *a = *b; *b = t; }
