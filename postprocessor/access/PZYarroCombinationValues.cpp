#include "postprocessor/access/PZYarroCombinationValues.h"

#include "postprocessor/access/RigidBodyMotion.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTypes.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// One buffer of the record: freed and allocated anew when its count changes.
template <class T>
bool ResizeBuffer(T*& buffer, int& count, int newCount)
{
    if (newCount == count && (buffer || count <= 0))
        return true;
    PZFree(buffer);
    buffer = nullptr;
    count = 0;
    if (newCount <= 0)
        return true;
    buffer = static_cast<T*>(PZMalloc(size_t(newCount) * sizeof(T)));
    if (!buffer)
        return false;
    count = newCount;
    return true;
}

template <class T>
void CopyBuffer(T* to, const T* from, int count)
{
    if (count > 0)
        std::memcpy(to, from, size_t(count) * sizeof(T));
}

// Adds the other's values (kind 1) or their squares (kind 2). A term that is undefined makes
// the sum undefined: adding it would give a huge defined number or infinity.
void AccumulateValues(float* values, const float* other, int count, int kind)
{
    for (int i = 0; i < count; ++i)
    {
        if (PZIsUndefined(values[i]) || PZIsUndefined(other[i]))
            values[i] = PZ_UNDEFINED_FLOAT;
        else
            values[i] += kind == 2 ? other[i] * other[i] : other[i];
    }
}

void FillUndefined(float* values, int count)
{
    for (int i = 0; i < count; ++i)
        values[i] = PZ_UNDEFINED_FLOAT;
}
}

void PZYarroCombinationValues::Clear()
{
    PZFree(m_values);
    PZFree(m_pointsPerPly);
    PZFree(m_points);
    PZFree(m_records);
    m_valueCount = m_plyCount = m_pointCount = m_recordCount = 0;
    m_values = nullptr;
    m_pointsPerPly = nullptr;
    m_points = nullptr;
    m_records = nullptr;
    m_inPlanePoints = m_throughThicknessPoints = 0;
    m_kind = 0;
}

bool PZYarroCombinationValues::Resize(int valueCount, int plyCount, int pointCount, int recordCount)
{
    bool ok = ResizeBuffer(m_values, m_valueCount, valueCount);
    ok = ResizeBuffer(m_pointsPerPly, m_plyCount, plyCount) && ok;
    ok = ResizeBuffer(m_points, m_pointCount, pointCount) && ok;
    ok = ResizeBuffer(m_records, m_recordCount, recordCount) && ok;
    return ok;
}

void PZYarroCombinationValues::Fill(float value)
{
    for (int i = 0; i < m_valueCount; ++i)
        m_values[i] = value;
}

bool PZYarroCombinationValues::CopyFrom(const PZYarroCombinationValues& other)
{
    if (&other == this)
        return true;
    if (!Resize(other.m_valueCount, other.m_plyCount, other.m_pointCount, other.m_recordCount))
    {
        Clear();
        return false;
    }
    CopyBuffer(m_values, other.m_values, m_valueCount);
    CopyBuffer(m_pointsPerPly, other.m_pointsPerPly, m_plyCount);
    CopyBuffer(m_points, other.m_points, m_pointCount);
    CopyBuffer(m_records, other.m_records, m_recordCount);
    m_inPlanePoints = other.m_inPlanePoints;
    m_throughThicknessPoints = other.m_throughThicknessPoints;
    m_kind = other.m_kind;
    return true;
}

bool PZYarroCombinationValues::CopySquared(const PZYarroCombinationValues& other, int kind)
{
    if (!CopyFrom(other))
        return false;
    if (kind == 2)
        for (int i = 0; i < m_valueCount; ++i)
            if (!PZIsUndefined(m_values[i]))
                m_values[i] *= m_values[i];
    return true;
}

void PZYarroCombinationValues::Accumulate(const PZYarroCombinationValues& other, int kind)
{
    if (kind != 1 && kind != 2)
        return;
    if (other.m_valueCount != m_valueCount)
    {
        FillUndefined(m_values, m_valueCount);
        return;
    }
    AccumulateValues(m_values, other.m_values, m_valueCount, kind);
}

int PZYarroCombinationValues::GetValuesPerPoint() const
{
    return GetValuesPerPointOf(m_valueCount, (long long)m_inPlanePoints * m_throughThicknessPoints);
}

bool PZYarroCombinationValues::ToReal(const float* phases, int phaseCount)
{
    const long long points = (long long)m_inPlanePoints * m_throughThicknessPoints;
    const int perPoint = GetValuesPerPoint();
    if (!phases || (phaseCount != 1 && phaseCount != points))
        return false;
    if (m_valueCount != 2 * points * perPoint)
        return m_valueCount == points * perPoint;
    // In place: the real value of pair i lands at i, never ahead of a pair still to be read.
    PZYarroEvaluationSettings atPhase;
    atPhase.linearKind = 0;
    for (long long p = 0; p < points; ++p)
    {
        atPhase.phase = phases[phaseCount == 1 ? 0 : p];
        for (int k = 0; k < perPoint; ++k)
        {
            const long long i = p * perPoint + k;
            m_values[i] = EvaluateComplex(m_values[2 * i], m_values[2 * i + 1], atPhase);
        }
    }
    m_valueCount /= 2;
    return true;
}

bool PZYarroCombinationValues::IsLayoutValid() const
{
    if (m_valueCount < 0 || m_plyCount < 0 || m_pointCount < 0 || m_recordCount < 0 || m_inPlanePoints < 1 ||
        m_throughThicknessPoints < 1)
        return false;
    if ((m_valueCount > 0 && !m_values) || (m_plyCount > 0 && !m_pointsPerPly) || (m_pointCount > 0 && !m_points) ||
        (m_recordCount > 0 && !m_records))
        return false;
    if (GetValuesPerPoint() == 0)
        return false;
    if (m_plyCount == 0)
        return true;
    long long sum = 0;
    for (int i = 0; i < m_plyCount; ++i)
    {
        if (m_pointsPerPly[i] < 0)
            return false;
        sum += m_pointsPerPly[i];
    }
    return sum == m_throughThicknessPoints;
}

int PZYarroCombinationValues::GetKey() const
{
    return m_recordCount + 1000000 * m_kind;
}

void PZYarroCombinationValues::RotateByCoordinateSystem(int point, float* vector) const
{
    if (!vector || m_recordCount < 1 || !m_records)
        return;
    const int record = m_recordCount == 1 ? 0 : point;
    if (record < 0 || record >= m_recordCount)
        return;
    const PZVector& r = m_records[record];
    RotateByRotationVector(r.x, r.y, r.z, m_kind, vector);
}

bool AccumulateArray(PZFloatArray& array, const PZFloatArray& other, int kind)
{
    if (array.GetCount() == 0 && other.GetCount() > 0)
    {
        if (!array.Alloc(other.GetCount(), -1, true))
            return false;
        array.Fill(0.0f);
    }
    if (kind != 1 && kind != 2)
        return true;
    if (array.GetCount() != other.GetCount())
    {
        FillUndefined(array.GetData(), array.GetCount());
        return true;
    }
    AccumulateValues(array.GetData(), other.GetData(), array.GetCount(), kind);
    return true;
}

void SqrtArray(float* values, int count, int kind)
{
    if (kind != 2 || !values)
        return;
    // An undefined value stays undefined rather than turning into its square root.
    for (int i = 0; i < count; ++i)
        if (!PZIsUndefined(values[i]))
            values[i] = float(std::sqrt(double(values[i])));
}
