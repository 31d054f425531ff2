// Triangulation of the closed selection polygon: a front end that takes the polygon as 3-D
// points (only x and y count) with an index list and gives three point positions per triangle,
// and the triangulation of simple polygons in the plane it works through: a randomized-
// incremental trapezoidation (segments inserted in phases into a point-location structure of x,
// y and sink nodes), the trapezoids split into monotone polygons, and each monotone polygon cut
// into triangles along its reflex chain. The outer contour runs counter-clockwise with y up,
// holes clockwise; the front end turns a clockwise polygon round before it triangulates.
// Cost: the working tables are fixed (1000 segments, 4000 trapezoids, 8000 query nodes, about
// 1 MB) and belong to one call, so calls on different threads do not meet; 335 points at most.
// Time n log* n for the trapezoids, linear for the rest.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

// Triangulates contourCount contours (vertex counts in contourSizes) whose vertices follow one
// another in vertices[1 ...] (entry 0 carries no vertex). Writes up to triangleCapacity triples
// of 1-based vertex numbers and returns how many it wrote; -1 when a table overflowed or the
// input could not be trapezoidated (with the message on standard error).
int TriangulateSimplePolygon(int contourCount, const int* contourSizes, const double (*vertices)[2],
                             int (*triangles)[3], int triangleCapacity);

class PZPolygonTriangulator
{
public:
    PZPolygonTriangulator() { Reset(); }

    void Reset();
    // Copies points and index list and computes the normal; a normal pointing down (z < 0)
    // turns the index list round. False (record emptied) for fewer than 3 points or points on
    // one line.
    bool SetPolygon(const PZVectorArray& points, const PZIntArray& indexList);
    // Three positions in the points array per triangle, n - 2 triangles. False for fewer than 3
    // points, more than 335 ("Too many points."), or when no valid triangulation results.
    bool Triangulate2D(PZIntArray& triangles, PZString* error) const;

    const PZVector& GetNormal() const { return m_normal; }
    const PZIntArray& GetIndexList() const { return m_indexList; }

private:
    PZVectorArray m_points;
    PZIntArray m_indexList;
    PZVector m_normal;
};

// SetPolygon, then Triangulate2D.
bool TriangulatePolygon(const PZVectorArray& points, const PZIntArray& indexList, PZIntArray& triangles,
                        PZString* error);
