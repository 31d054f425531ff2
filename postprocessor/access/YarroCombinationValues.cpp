#include "access/YarroCombinationValues.h"

#include "core/PZOObject.h"

#include <cstddef>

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
}

void PZYarroCombinationValues::Clear()
{
    m_valueCount = m_plyCount = m_pointCount = m_recordCount = 0;
    m_values = nullptr;
    m_pointsPerPly = nullptr;
    m_points = nullptr;
    m_records = nullptr;
    m_inPlanePoints = m_throughThicknessPoints = 0;
    m_kind = 0;
}

void PZYarroCombinationValues::Free()
{
    PZFree(m_values);
    PZFree(m_pointsPerPly);
    PZFree(m_points);
    PZFree(m_records);
    Clear();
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

int PZYarroCombinationValues::GetKey() const
{
    return m_recordCount + 1000000 * m_kind;
}
