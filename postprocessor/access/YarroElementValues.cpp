#include "access/YarroElementValues.h"

#include <climits>

namespace
{
constexpr int kKeyFactor = 1000000;

// Reserved room per element when a block is allocated.
constexpr long long kValuesPerElement = 300;
constexpr long long kPlyEntriesPerElement = 3;
constexpr long long kPointsPerElement = 5;

// Room for n x perElement entries, none in use; false when that does not fit in an int.
template <class Array>
bool Reserve(Array& array, int n, long long perElement, int growStep = -1)
{
    const long long size = n * perElement;
    return size <= INT_MAX && array.Alloc(int(size), growStep, false);
}

// n entries, every one value.
bool SizeAndFill(PZIntArray& array, int n, int value)
{
    if (!array.Alloc(n, -1, true))
        return false;
    array.Fill(value);
    return true;
}

// Keeps the values but no more room than capacity (shrinking only).
template <class Array>
bool ShrinkTo(Array& array, int capacity)
{
    array.SetCount(0);
    return array.GetCapacity() <= capacity || array.Resize(capacity);
}
}

int PackCountAndKind(int count, int kind)
{
    return count + kind * kKeyFactor;
}

void UnpackCountAndKind(int key, int* count, int* kind)
{
    if (count)
        *count = key % kKeyFactor;
    if (kind)
        *kind = key / kKeyFactor;
}

bool PZYarroElementValues::Allocate(int elementCount, bool withPointCoordinates)
{
    const int n = elementCount;
    // Checked before anything is allocated: the value room is the largest reservation.
    if (n < 0 || n * kValuesPerElement > INT_MAX)
        return false;
    if (n == 0)
    {
        Compact();
        m_coordinateSystemKeys.Free();
        return true;
    }
    bool ok = SizeAndFill(m_valueOffsets, n, -1) && SizeAndFill(m_inPlanePoints, n, 0) &&
              SizeAndFill(m_throughThicknessPoints, n, 0) && SizeAndFill(m_plies, n, 0) &&
              SizeAndFill(m_plyOffsets, n, 0) && SizeAndFill(m_coordinateSystemOffsets, n, 0) &&
              SizeAndFill(m_coordinateSystemKeys, n, -1);
    ok = ok && Reserve(m_values, n, kValuesPerElement) && Reserve(m_pointsPerPly, n, kPlyEntriesPerElement) &&
         Reserve(m_coordinateSystems, n, kPointsPerElement, n);
    if (ok && withPointCoordinates)
        return SizeAndFill(m_coordinateOffsets, n, 0) && Reserve(m_pointCoordinates, n, kPointsPerElement, n);
    // No coordinates asked for: none of an earlier use may be taken for this one's.
    m_coordinateOffsets.Free();
    m_pointCoordinates.SetCount(0);
    return ok;
}

bool PZYarroElementValues::Reset()
{
    m_values.SetCount(0);
    m_pointsPerPly.SetCount(0);
    m_pointCoordinates.SetCount(0);
    m_coordinateSystems.SetCount(0);
    return true;
}

bool PZYarroElementValues::Compact()
{
    bool ok = ShrinkTo(m_values, 1024);
    ok = ShrinkTo(m_pointsPerPly, 256) && ok;
    ok = ShrinkTo(m_pointCoordinates, 256) && ok;
    ok = ShrinkTo(m_coordinateSystems, 256) && ok;
    m_valueOffsets.Free();
    m_inPlanePoints.Free();
    m_throughThicknessPoints.Free();
    m_plies.Free();
    m_plyOffsets.Free();
    m_coordinateOffsets.Free();
    m_coordinateSystemOffsets.Free();
    ok = m_coordinateSystemKeys.Alloc(1, -1, false) && ok;
    return ok;
}

void PZYarroElementValues::SetCoordinateSystemKey(int element, int count, int kind)
{
    if (element >= 0 && element < m_coordinateSystemKeys.GetCount())
        m_coordinateSystemKeys[element] = PackCountAndKind(count, kind);
}

int PZYarroElementValues::GetCoordinateSystemCount(int element) const
{
    if (element < 0 || element >= m_coordinateSystemKeys.GetCount())
        return 0;
    int count = 0;
    UnpackCountAndKind(m_coordinateSystemKeys[element], &count, nullptr);
    return count;
}

int PZYarroElementValues::GetCoordinateSystemKind(int element) const
{
    if (element < 0 || element >= m_coordinateSystemKeys.GetCount())
        return 0;
    int kind = 0;
    UnpackCountAndKind(m_coordinateSystemKeys[element], nullptr, &kind);
    return kind;
}

int PZYarroElementValues::GetValuesPerPoint() const
{
    const int n = m_valueOffsets.GetCount();
    if (n == 0 || m_inPlanePoints.GetCount() < n || m_throughThicknessPoints.GetCount() < n)
        return 0;
    int first = 0;
    while (first < n && m_valueOffsets[first] < 0)
        ++first;
    if (first == n)
        return 0;
    // The first element's values end where the next element with values begins.
    long long end = m_values.GetCount();
    for (int i = first + 1; i < n; ++i)
        if (m_valueOffsets[i] > 0)
        {
            end = m_valueOffsets[i];
            break;
        }
    const long long a = end - m_valueOffsets[first];
    const long long b = (long long)m_inPlanePoints[first] * m_throughThicknessPoints[first];
    if (a <= 0 || b <= 0)
        return 0;
    if (a == 6 * b || a == 12 * b)
        return 6;
    if (a == 8 * b || a == 16 * b)
        return 8;
    return 0;
}
