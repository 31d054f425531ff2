// Element results of one model read in one pass: one growing array of values for all elements
// plus, per element, where its values, plies, point coordinates and coordinate systems start
// and how its values are laid out (in-plane points, through-thickness points, plies). The
// results access fills it; loaders, node averaging and derived results read it.
//
// Value layout of one element: through-thickness point L and in-plane point P start at
// offset + (L x in-plane points + P) x values per point x parts (2 for complex values, else 1).
// Blocks are filled from results and MOD files, so a reader runs IsElementLayoutValid on an
// element before it reads the element's values: an element that fails has no values.
// Memory: nine ints of bookkeeping per element; the merged arrays (values, points per ply, point
// coordinates, coordinate systems) hold what was appended, growing by doubling (MakeRoom).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"

// Coordinate-system key of an element: record count + 1000000 x record kind.
int PackCountAndKind(int count, int kind);
void UnpackCountAndKind(int key, int* count, int* kind);
// The other of the two point sizes: 8 (shell resultants) for 6 (a tensor), else 6.
int GetOtherTensorSize(int valuesPerPoint);
// Values per point when `values` values cover `points` points: 6 (a tensor) or 8 (shell
// resultants), real or complex (twice as many); 0 for any other count.
int GetValuesPerPointOf(long long values, long long points);

class PZYarroElementValues
{
public:
    PZYarroElementValues() = default;
    PZYarroElementValues(const PZYarroElementValues&) = default;
    PZYarroElementValues& operator=(const PZYarroElementValues&) = default;

    // Sizes the per-element arrays to elementCount (value offsets and keys -1, the rest 0) and
    // empties the merged arrays, which then grow with what is appended; the point coordinates
    // only when asked for.
    bool Allocate(int elementCount, bool withPointCoordinates);
    // Room for that many more entries in each merged array, the capacity at least doubling.
    bool MakeRoom(int values, int plyEntries, int points, int coordinateSystems);
    // Empties the merged arrays (values, points per ply, coordinates, coordinate systems).
    bool Reset();
    // Back to the footprint of one element: the merged arrays keep room for 1024 values and 256
    // entries, the per-element arrays are freed, the key array keeps one entry; all counts 0.
    bool Compact();

    void SetCoordinateSystemKey(int element, int count, int kind);
    // Count and kind of an element's coordinate systems; 0 for an element outside the arrays.
    int GetCoordinateSystemCount(int element) const;
    int GetCoordinateSystemKind(int element) const;

    // Values per point of the block: 6 (a tensor) or 8 (shell resultants), 0 when unknown.
    int GetValuesPerPoint() const;

    // Whether the element's layout lies inside the block, checked before its values are read:
    // at least one point, offset + in-plane x through-thickness points x valuesPerPoint x parts
    // inside the values; ply offset and entries inside the points per ply and adding up to the
    // through-thickness points; coordinate offset and coordinate-system records inside theirs.
    // False for an element without values or outside the block.
    bool IsElementLayoutValid(int element, int valuesPerPoint, int parts) const;
    // The element's values when its layout is valid, else null.
    const float* GetElementValues(int element, int valuesPerPoint, int parts) const;

    // Turns the vector by the element's coordinate system for the point: the only record, or
    // record number point; nothing without records or when the record lies outside the block.
    void RotateByCoordinateSystem(int element, int point, float* vector) const;

    int GetElementCount() const { return m_valueOffsets.GetCount(); }

    PZFloatArray& Values() { return m_values; }
    const PZFloatArray& Values() const { return m_values; }
    PZIntArray& ValueOffsets() { return m_valueOffsets; }
    const PZIntArray& ValueOffsets() const { return m_valueOffsets; }
    PZIntArray& InPlanePoints() { return m_inPlanePoints; }
    const PZIntArray& InPlanePoints() const { return m_inPlanePoints; }
    PZIntArray& ThroughThicknessPoints() { return m_throughThicknessPoints; }
    const PZIntArray& ThroughThicknessPoints() const { return m_throughThicknessPoints; }
    PZIntArray& Plies() { return m_plies; }
    const PZIntArray& Plies() const { return m_plies; }
    PZIntArray& PointsPerPly() { return m_pointsPerPly; }
    const PZIntArray& PointsPerPly() const { return m_pointsPerPly; }
    PZIntArray& PlyOffsets() { return m_plyOffsets; }
    const PZIntArray& PlyOffsets() const { return m_plyOffsets; }
    PZVectorArray& PointCoordinates() { return m_pointCoordinates; }
    const PZVectorArray& PointCoordinates() const { return m_pointCoordinates; }
    PZIntArray& CoordinateOffsets() { return m_coordinateOffsets; }
    const PZIntArray& CoordinateOffsets() const { return m_coordinateOffsets; }
    PZVectorArray& CoordinateSystems() { return m_coordinateSystems; }
    const PZVectorArray& CoordinateSystems() const { return m_coordinateSystems; }
    PZIntArray& CoordinateSystemOffsets() { return m_coordinateSystemOffsets; }
    const PZIntArray& CoordinateSystemOffsets() const { return m_coordinateSystemOffsets; }
    PZIntArray& CoordinateSystemKeys() { return m_coordinateSystemKeys; }
    const PZIntArray& CoordinateSystemKeys() const { return m_coordinateSystemKeys; }

private:
    PZFloatArray m_values;
    PZIntArray m_valueOffsets;
    PZIntArray m_inPlanePoints;
    PZIntArray m_throughThicknessPoints;
    PZIntArray m_plies;
    PZIntArray m_pointsPerPly;
    PZIntArray m_plyOffsets;
    PZVectorArray m_pointCoordinates;
    PZIntArray m_coordinateOffsets;
    PZVectorArray m_coordinateSystems;
    PZIntArray m_coordinateSystemOffsets;
    PZIntArray m_coordinateSystemKeys;
};
