#include "API/drawing/PZOGlyphTable.h"

namespace {
#include "API/drawing/PZOGlyphTableData.inc"
}  // namespace

void PZGlyphTable::GetRange(int& first, int& last)
{
    first = kFirstCode;
    last = kLastCode;
}

bool PZGlyphTable::GetGlyph(int code, int& triangleCount, const float*& vertices, float* xRange, float* yRange,
                            float* zRange)
{
    if (code < kFirstCode || code > kLastCode)
        return false;
    const PZGlyphTableEntry& entry = kGlyphEntries[code - kFirstCode];
    triangleCount = entry.triangleCount;
    vertices = kGlyphVertices + entry.firstVertex;
    float* ranges[3] = {xRange, yRange, zRange};
    const float* sources[3] = {entry.xRange, entry.yRange, entry.zRange};
    for (int axis = 0; axis < 3; ++axis)
        if (ranges[axis])
            ranges[axis][0] = sources[axis][0], ranges[axis][1] = sources[axis][1];
    return true;
}
