#include "postprocessor/access/PZYarroElementValues.h"

#include "postprocessor/access/RigidBodyMotion.h"

#include <climits>

namespace
{
constexpr int kKeyFactor = 1000000;

// n entries, every one value.
bool SizeAndFill(PZIntArray& array, int n, int value)
{
    if (!array.Alloc(n, -1, true))
        return false;
    array.Fill(value);
    return true;
}

// Room for more entries after the count, the capacity at least doubling; false when that does
// not fit in an int or memory fails.
template <class Array>
bool MakeRoomFor(Array& array, long long more)
{
    const long long needed = (long long)array.GetCount() + (more > 0 ? more : 0);
    if (needed <= array.GetCapacity())
        return true;
    if (needed > INT_MAX)
        return false;
    const long long doubled = 2LL * array.GetCapacity();
    const long long capacity = doubled > needed ? (doubled > INT_MAX ? INT_MAX : doubled) : needed;
    return array.Resize(int(capacity), -1, false);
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

int GetOtherTensorSize(int valuesPerPoint)
{
    return valuesPerPoint == 6 ? 8 : 6;
}

int GetValuesPerPointOf(long long values, long long points)
{
    // points above values can match no count (and would overflow the products below).
    if (points <= 0 || values <= 0 || points > values)
        return 0;
    if (values == 6 * points || values == 12 * points)
        return 6;
    if (values == 8 * points || values == 16 * points)
        return 8;
    return 0;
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
    if (n < 0)
        return false;
    Reset();
    if (n == 0)
    {
        Compact();
        m_coordinateSystemKeys.Free();
        return true;
    }
    const bool ok = SizeAndFill(m_valueOffsets, n, -1) && SizeAndFill(m_inPlanePoints, n, 0) &&
                    SizeAndFill(m_throughThicknessPoints, n, 0) && SizeAndFill(m_plies, n, 0) &&
                    SizeAndFill(m_plyOffsets, n, 0) && SizeAndFill(m_coordinateSystemOffsets, n, 0) &&
                    SizeAndFill(m_coordinateSystemKeys, n, -1);
    if (ok && withPointCoordinates)
        return SizeAndFill(m_coordinateOffsets, n, 0);
    // No coordinates asked for: none of an earlier use may be taken for this one's.
    m_coordinateOffsets.Free();
    return ok;
}

bool PZYarroElementValues::MakeRoom(int values, int plyEntries, int points, int coordinateSystems)
{
    return MakeRoomFor(m_values, values) && MakeRoomFor(m_pointsPerPly, plyEntries) &&
           MakeRoomFor(m_pointCoordinates, points) && MakeRoomFor(m_coordinateSystems, coordinateSystems);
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
    return GetValuesPerPointOf(a, b);
}

bool PZYarroElementValues::IsElementLayoutValid(int element, int valuesPerPoint, int parts) const
{
    const int n = m_valueOffsets.GetCount();
    if (element < 0 || element >= n || element >= m_inPlanePoints.GetCount() ||
        element >= m_throughThicknessPoints.GetCount() || valuesPerPoint < 1 || parts < 1)
        return false;
    const long long offset = m_valueOffsets[element];
    const long long inPlane = m_inPlanePoints[element];
    const long long through = m_throughThicknessPoints[element];
    const long long room = m_values.GetCount() - offset;
    const long long perPoint = (long long)valuesPerPoint * parts;
    // Points times values per point is bounded by the room before it is formed: both point
    // counts come from files and their product alone may already not fit.
    if (offset < 0 || inPlane < 1 || through < 1 || room < 0 || inPlane * through > room / perPoint)
        return false;

    const int plies = element < m_plies.GetCount() ? m_plies[element] : 0;
    if (plies < 0)
        return false;
    if (plies > 0)
    {
        const long long plyOffset = element < m_plyOffsets.GetCount() ? m_plyOffsets[element] : -1;
        if (plyOffset < 0 || plyOffset + plies > m_pointsPerPly.GetCount())
            return false;
        long long sum = 0;
        for (int i = 0; i < plies; ++i)
        {
            const int points = m_pointsPerPly[int(plyOffset) + i];
            if (points < 0)
                return false;
            sum += points;
        }
        if (sum != through)
            return false;
    }

    if (element < m_coordinateOffsets.GetCount())
    {
        const int coordinateOffset = m_coordinateOffsets[element];
        if (coordinateOffset < -1 || coordinateOffset > m_pointCoordinates.GetCount())
            return false;
    }
    if (element < m_coordinateSystemKeys.GetCount() && m_coordinateSystemKeys[element] != -1)
    {
        const long long key = m_coordinateSystemKeys[element];
        const long long records = GetCoordinateSystemCount(element);
        if (key < 0 || records < 0)
            return false;
        if (records > 0)
        {
            const long long first =
                element < m_coordinateSystemOffsets.GetCount() ? m_coordinateSystemOffsets[element] : -1;
            if (first < 0 || first + records > m_coordinateSystems.GetCount())
                return false;
        }
    }
    return true;
}

const float* PZYarroElementValues::GetElementValues(int element, int valuesPerPoint, int parts) const
{
    return IsElementLayoutValid(element, valuesPerPoint, parts) ? m_values.GetData() + m_valueOffsets[element]
                                                                : nullptr;
}

void PZYarroElementValues::RotateByCoordinateSystem(int element, int point, float* vector) const
{
    const int records = GetCoordinateSystemCount(element);
    if (!vector || records < 1 || element >= m_coordinateSystemOffsets.GetCount())
        return;
    const long long first = m_coordinateSystemOffsets[element];
    if (first < 0 || (records > 1 && (point < 0 || point >= records)))
        return;
    const long long record = first + (records > 1 ? point : 0);
    if (record >= m_coordinateSystems.GetCount())
        return;
    const PZVector& r = m_coordinateSystems[int(record)];
    RotateByRotationVector(r.x, r.y, r.z, GetCoordinateSystemKind(element), vector);
}
