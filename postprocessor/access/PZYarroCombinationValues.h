// The values of one element as a user combination, scan or SRSS combination produces them, in
// the layout of one element of the element value block (PZYarroElementValues.h): values of
// through-thickness point L and in-plane point P start at (L x in-plane points + P) x values per
// point x parts (2 for complex values). The MOD file stores one such record per element. Also
// the SRSS helpers on plain float arrays.
//
// A plain record with four owned buffers, sized exactly and never grown; not copyable (CopyFrom
// makes the deep copy). Memory: the four counts times 4, 4, 12 and 12 bytes.
#pragma once

#include "API/core/PZOVector.h"

class PZFloatArray;

class PZYarroCombinationValues
{
public:
    PZYarroCombinationValues() = default;
    PZYarroCombinationValues(const PZYarroCombinationValues&) = delete;
    PZYarroCombinationValues& operator=(const PZYarroCombinationValues&) = delete;
    ~PZYarroCombinationValues() { Free(); }

    // Frees the buffers and sets every count to 0: the record owns what it points to.
    void Clear();
    void Free() { Clear(); }
    // Every buffer whose count differs is freed and, for a positive count, allocated anew (the
    // contents are not kept). False when an allocation fails; that buffer's count is then 0.
    bool Resize(int valueCount, int plyCount, int pointCount, int recordCount);
    void Fill(float value);

    // A deep copy of the other record's buffers, counts, points, plies and kind; false (this
    // record then empty) when memory fails. CopySquared with kind 2 squares every value.
    bool CopyFrom(const PZYarroCombinationValues& other);
    bool CopySquared(const PZYarroCombinationValues& other, int kind);
    // Kind 1 adds the other's values, kind 2 their squares; other kinds do nothing. A value
    // undefined in either record is undefined in the sum (squares keep it undefined too). Records of
    // different value counts (a real and a complex source, another ply count) cannot be summed:
    // every value of this record becomes undefined.
    void Accumulate(const PZYarroCombinationValues& other, int kind);

    // 6 (tensor) or 8 (shell resultants) when the value count is that many (or twice that many)
    // per point; 0 otherwise.
    int GetValuesPerPoint() const;
    // Evaluates complex values at one phase (count 1) or a phase per point (count = points),
    // halving the value count. True and unchanged for a real record; false for another phase
    // count or a value count that fits neither.
    bool ToReal(const float* phases, int phaseCount);
    // The layout check before the values are read: counts not negative, the value count one of
    // the points x values per point x parts, the plies' points adding up to the
    // through-thickness points.
    bool IsLayoutValid() const;

    // Coordinate-system record count + 1000000 x kind, as the MOD block header stores it.
    int GetKey() const;
    // Takes the kind from a stored key (the count comes with the records).
    void SetKey(int key) { m_kind = key / 1000000; }
    // Turns the vector by the point's coordinate system: the only record, or record number
    // point; nothing without a record for it.
    void RotateByCoordinateSystem(int point, float* vector) const;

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

// SRSS helpers. AccumulateArray: an empty array first takes the other's count of zeros; then
// kind 1 adds the other's values, kind 2 their squares (arrays of different counts become
// undefined throughout). SqrtArray: kind 2 takes every defined value's square root (in double).
bool AccumulateArray(PZFloatArray& array, const PZFloatArray& other, int kind);
void SqrtArray(float* values, int count, int kind);
