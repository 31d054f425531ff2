// The values of one element as a user combination, scan or SRSS combination produces them, in
// the layout of one element of the element value block (YarroElementValues.h): values of
// through-thickness point L and in-plane point P start at (L x in-plane points + P) x values per
// point x parts (2 for complex values). The MOD file stores one such record per element.
//
// A plain record with four owned buffers, sized exactly and never grown; not copyable (a copy
// would share the buffers). Memory: the four counts times 4, 4, 12 and 12 bytes.
#pragma once

#include "core/PZOVector.h"

class PZYarroCombinationValues
{
public:
    PZYarroCombinationValues() = default;
    PZYarroCombinationValues(const PZYarroCombinationValues&) = delete;
    PZYarroCombinationValues& operator=(const PZYarroCombinationValues&) = delete;
    ~PZYarroCombinationValues() { Free(); }

    // Forgets the buffers without freeing them: for a record whose buffers were handed on.
    void Clear();
    // Frees the buffers, then clears.
    void Free();
    // Every buffer whose count differs is freed and, for a positive count, allocated anew (the
    // contents are not kept). False when an allocation fails; that buffer's count is then 0.
    bool Resize(int valueCount, int plyCount, int pointCount, int recordCount);
    void Fill(float value);

    // Coordinate-system record count + 1000000 x kind, as the MOD block header stores it.
    int GetKey() const;
    // Takes the kind from a stored key (the count comes with the records).
    void SetKey(int key) { m_kind = key / 1000000; }

    int GetValueCount() const { return m_valueCount; }
    float* GetValues() { return m_values; }
    const float* GetValues() const { return m_values; }
    int GetPlyCount() const { return m_plyCount; }
    int* GetPointsPerPly() { return m_pointsPerPly; }
    const int* GetPointsPerPly() const { return m_pointsPerPly; }
    int GetPointCount() const { return m_pointCount; }
    PZVector* GetPoints() { return m_points; }
    const PZVector* GetPoints() const { return m_points; }
    int GetCoordinateSystemCount() const { return m_recordCount; }
    PZVector* GetCoordinateSystems() { return m_records; }
    const PZVector* GetCoordinateSystems() const { return m_records; }

    int GetInPlanePoints() const { return m_inPlanePoints; }
    void SetInPlanePoints(int n) { m_inPlanePoints = n; }
    int GetThroughThicknessPoints() const { return m_throughThicknessPoints; }
    void SetThroughThicknessPoints(int n) { m_throughThicknessPoints = n; }
    int GetCoordinateSystemKind() const { return m_kind; }
    void SetCoordinateSystemKind(int kind) { m_kind = kind; }

private:
    int m_valueCount = 0;
    float* m_values = nullptr;
    int m_plyCount = 0;
    int* m_pointsPerPly = nullptr;
    int m_pointCount = 0;
    PZVector* m_points = nullptr;
    int m_recordCount = 0;
    PZVector* m_records = nullptr;
    int m_inPlanePoints = 0;
    int m_throughThicknessPoints = 0;
    int m_kind = 0;
};
