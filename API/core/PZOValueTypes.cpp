#include "API/core/PZOValueTypes.h"

#include <cstdint>

// ---- PZIntPair ---------------------------------------------------------------------------

void PZIntPair::FitInto(const PZIntPair& box)
{
    if (IsZero() || box.IsZero())
        return;
    // A flat pair (one side 0) has no finite aspect ratio: it stretches along its non-zero side
    // instead of dividing by zero.
    if (second == 0)
    {
        first = box.first;
        return;
    }
    if (first == 0)
    {
        second = box.second;
        return;
    }
    // 64-bit products: the intermediate of two screen sizes may pass INT_MAX, the result does not.
    const int64_t width = static_cast<int64_t>(first) * box.second / second;
    if (width <= box.first)
    {
        first = static_cast<int>(width);
        second = box.second;
    }
    else
    {
        second = static_cast<int>(static_cast<int64_t>(box.first) * second / first);
        first = box.first;
    }
}

// ---- PZRect ------------------------------------------------------------------------------

void PZRect::Translate(float dx, float dy)
{
    minX += dx;
    maxX += dx;
    minY += dy;
    maxY += dy;
}

void PZRect::Inflate(float dx, float dy)
{
    minX -= dx;
    maxX += dx;
    minY -= dy;
    maxY += dy;
}

bool PZRect::Intersect(const PZRect& other)
{
    minX = other.minX > minX ? other.minX : minX;
    maxX = other.maxX < maxX ? other.maxX : maxX;
    minY = other.minY > minY ? other.minY : minY;
    maxY = other.maxY < maxY ? other.maxY : maxY;
    bool overlap = true;
    if (!(maxX - minX > 0.0f))
    {
        minX = maxX = 0.0f;
        overlap = false;
    }
    if (!(maxY - minY > 0.0f))
    {
        minY = maxY = 0.0f;
        overlap = false;
    }
    return overlap;
}

void PZRect::Normalize()
{
    if (minX > maxX)
        PZSwap(&minX, &maxX);
    if (minY > maxY)
        PZSwap(&minY, &maxY);
}

void PZIntRect::Normalize()
{
    if (x0 > x1)
        PZSwap(&x0, &x1);
    if (y0 > y1)
        PZSwap(&y0, &y1);
}

// ---- ranges ------------------------------------------------------------------------------

bool PZFloatRange::Get(float* minValue, float* maxValue) const
{
    if (minValue)
        *minValue = min;
    if (maxValue)
        *maxValue = max;
    return IsValid();
}

bool PZFloatRange::Contains(float v) const
{
    if (min <= v && v <= max)
        return true;
    if (v < min)
        return PZFloatEqual(v, min);
    return v > max && PZFloatEqual(v, max);
}

bool PZFloatRange::Clamp(float* v) const
{
    return PZClampValue(v, min, max);
}

float PZFloatRange::GetRelative(float v) const
{
    const float length = max - min;
    if (PZIsZero(length))
        return FLT_MAX;
    return (v - min) / length;
}

bool PZFloatRange::IsUndefinedOrReset() const
{
    return PZIsUndefined(min) || PZIsUndefined(max) || (min == PZ_RANGE_RESET_MIN && max == PZ_RANGE_RESET_MAX);
}

bool PZFloatRange::Include(float v)
{
    if (PZIsUndefined(v))
        return false;
    bool changed = false;
    if (v < min)
    {
        min = v;
        changed = true;
    }
    if (v > max)
    {
        max = v;
        changed = true;
    }
    return changed;
}

bool PZFloatRange::Include(const PZFloatRange& other)
{
    if (PZIsUndefined(other.min) || PZIsUndefined(other.max))
        return false;
    bool changed = false;
    if (other.min < min)
    {
        min = other.min;
        changed = true;
    }
    if (other.max > max)
    {
        max = other.max;
        changed = true;
    }
    return changed;
}

void PZMinMax::Reset()
{
    PZFloatRange::Reset();
    minIndex = maxIndex = -1;
}

bool PZMinMax::Include(float v, int index)
{
    if (PZIsUndefined(v))
        return false;
    bool changed = false;
    if (v < min)
    {
        min = v;
        minIndex = index;
        changed = true;
    }
    if (v > max)
    {
        max = v;
        maxIndex = index;
        changed = true;
    }
    return changed;
}

bool PZMinMax::Include(const PZMinMax& other)
{
    if (PZIsUndefined(other.min) || PZIsUndefined(other.max))
        return false;
    bool changed = false;
    if (other.min < min)
    {
        min = other.min;
        minIndex = other.minIndex;
        changed = true;
    }
    if (other.max > max)
    {
        max = other.max;
        maxIndex = other.maxIndex;
        changed = true;
    }
    return changed;
}

namespace {

template <typename Range, typename T>
bool IncludeValue(Range& r, T v)
{
    bool changed = false;
    if (v < r.min)
    {
        r.min = v;
        changed = true;
    }
    if (v > r.max)
    {
        r.max = v;
        changed = true;
    }
    return changed;
}

// The smaller minimum and the larger maximum; a range in its reset state changes nothing.
template <typename Range>
bool IncludeRange(Range& r, const Range& other)
{
    bool changed = false;
    if (other.min < r.min)
    {
        r.min = other.min;
        changed = true;
    }
    if (other.max > r.max)
    {
        r.max = other.max;
        changed = true;
    }
    return changed;
}

template <typename Range, typename T>
bool GetBoth(const Range& r, T* minValue, T* maxValue)
{
    if (minValue)
        *minValue = r.min;
    if (maxValue)
        *maxValue = r.max;
    return r.IsValid();
}

} // namespace

bool PZIntRange::Get(int* minValue, int* maxValue) const { return GetBoth(*this, minValue, maxValue); }
bool PZIntRange::Clamp(int* v) const { return PZClampValue(v, min, max); }
bool PZIntRange::Include(int v) { return IncludeValue(*this, v); }

bool PZIntRange::Include(const PZIntRange& other) { return IncludeRange(*this, other); }

bool PZUintRange::Get(PZuint* minValue, PZuint* maxValue) const { return GetBoth(*this, minValue, maxValue); }
bool PZUintRange::Clamp(PZuint* v) const { return PZClampValue(v, min, max); }
bool PZUintRange::Include(PZuint v) { return IncludeValue(*this, v); }

bool PZUintRange::Include(const PZUintRange& other) { return IncludeRange(*this, other); }

// ---- keys --------------------------------------------------------------------------------

namespace {

bool MemberMatches(int a, int b, bool wildcard)
{
    return a == b || (wildcard && (a < 0 || b < 0));
}

} // namespace

bool PZPartKey::Matches(const PZPartKey& other, bool frameIndexToo, bool frameIDToo, bool wildcard) const
{
    return MemberMatches(partIndex, other.partIndex, wildcard) && MemberMatches(partID, other.partID, wildcard) &&
           (!frameIndexToo || MemberMatches(frameIndex, other.frameIndex, wildcard)) &&
           (!frameIDToo || MemberMatches(frameID, other.frameID, wildcard));
}

bool PZPartKey::IsValid(bool needFrameIndex, bool needFrameID) const
{
    return partIndex >= 0 && partID >= 0 && (!needFrameIndex || frameIndex >= 0) && (!needFrameID || frameID >= 0);
}

bool PZPartItemKey::Matches(const PZPartItemKey& other, bool frameIndexToo, bool frameIDToo, bool wildcard) const
{
    if (!PZPartKey::Matches(other, frameIndexToo, frameIDToo, wildcard))
        return false;
    if (wildcard && (itemIndex < 0 || other.itemIndex < 0))
        return true;
    if (itemIndex != other.itemIndex)
        return false;
    return wildcard || subItem == other.subItem;
}

bool PZPartItemKey::IsValid(int itemType) const
{
    const bool part = partIndex >= 0 && partID >= 0;
    switch (itemType)
    {
    case PZ_SELECT_ITEM_NONE:
        return false;
    case PZ_SELECT_ITEM_NODE:
    case PZ_SELECT_ITEM_POLYGON:
    case PZ_SELECT_ITEM_POLYGON_EDGE:
    case PZ_SELECT_ITEM_ELEMENT:
        return part && itemIndex >= 0;
    case PZ_SELECT_ITEM_ELEMENT_NODE:
    case PZ_SELECT_ITEM_ELEMENT_FACE:
    case PZ_SELECT_ITEM_ELEMENT_FACE_NODE:
    case PZ_SELECT_ITEM_ELEMENT_EDGE:
        return part && itemIndex >= 0 && subItem != PZ_UNDEFINED_UBYTE;
    case PZ_SELECT_ITEM_PART:
        return part;
    default:
        // intersections, coordinates and any higher number need no key; negative numbers are
        // not item types and are treated like "None"
        return itemType > PZ_SELECT_ITEM_PART;
    }
}
