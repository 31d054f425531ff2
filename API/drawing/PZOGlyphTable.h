// The polygon font's built-in glyph table: triangulated outlines of the printable characters
// 33 ("!") to 126 ("~").
//
// Units: the baseline is y = 0, capitals reach 0.71582, lower case 0.5303, descenders -0.2104;
// glyphs start at x = 0 and their x maximum is the right edge of the ink; all z are 0. The
// table is static data written by tools/glyphtable from the DejaVu Sans outlines; callers
// point into it and never copy or free it.
// Cost: about 1800 triangles in all, some 65 KB of constant data.
#pragma once

// One glyph: its triangle count, the index of its first vertex's x in the vertex list, and
// its x, y and z ranges (min, max).
struct PZGlyphTableEntry
{
    int triangleCount;
    int firstVertex;
    float xRange[2];
    float yRange[2];
    float zRange[2];
};

class PZGlyphTable
{
public:
    PZGlyphTable() = delete;

    static constexpr int kFirstCode = 33;
    static constexpr int kLastCode = 126;

    // First and last code: 33 and 126.
    static void GetRange(int& first, int& last);
    // The triangle count, the vertex list (3 x count vertices of x, y, z) and the ranges of a
    // code; false (outputs untouched) for a code outside 33..126. Ranges may be null.
    static bool GetGlyph(int code, int& triangleCount, const float*& vertices, float* xRange = nullptr,
                         float* yRange = nullptr, float* zRange = nullptr);
};
