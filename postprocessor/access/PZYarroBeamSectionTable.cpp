#include "postprocessor/access/PZYarroBeamSectionTable.h"

bool PZYarroBeamSectionTable::Allocate(int elementCount)
{
    m_records.SetSize(0);
    if (elementCount <= 0)
    {
        m_firstRecord.Free();
        m_recordCounts.Free();
        return elementCount == 0;
    }
    if (!m_firstRecord.Alloc(elementCount, -1, true) || !m_recordCounts.Alloc(elementCount, -1, true))
    {
        m_firstRecord.Free();
        m_recordCounts.Free();
        return false;
    }
    m_firstRecord.Fill(-1);
    m_recordCounts.Fill(0);
    return true;
}

bool PZYarroBeamSectionTable::Add(int element, int localNode, const BeamSectionRecord& record)
{
    if (element < 0 || element >= m_firstRecord.GetCount())
        return false;
    const int index = m_records.Add(record);
    if (index < 0)
        return false;
    // An element's records are the run that starts at its local node 0 and continues while
    // its nodes follow directly; a record after another element's breaks the run.
    if (localNode == 0)
    {
        m_firstRecord[element] = index;
        m_recordCounts[element] = 1;
    }
    else if (m_firstRecord[element] >= 0 && index == m_firstRecord[element] + m_recordCounts[element] &&
             localNode == m_recordCounts[element])
        ++m_recordCounts[element];
    return true;
}

int PZYarroBeamSectionTable::RecordIndex(int element, int localNode) const
{
    if (element < 0 || element >= m_firstRecord.GetCount() || localNode < 0)
        return -1;
    const int first = m_firstRecord[element];
    if (first < 0 || localNode >= m_recordCounts[element] || localNode >= m_records.GetCount() - first)
        return -1;
    return first + localNode;
}

bool PZYarroBeamSectionTable::Get(int element, int localNode, BeamSectionRecord& record) const
{
    const int index = RecordIndex(element, localNode);
    if (index < 0)
        return false;
    record = m_records[index];
    return true;
}

bool PZYarroBeamSectionTable::Set(int element, int localNode, const BeamSectionRecord& record)
{
    const int index = RecordIndex(element, localNode);
    if (index < 0)
        return false;
    m_records[index] = record;
    return true;
}

// --- records by position, for a pass over all of them (unit conversion) ---
bool PZYarroBeamSectionTable::GetRecordAt(int i, BeamSectionRecord& record) const
{
    if (i < 0 || i >= m_records.GetCount())
        return false;
    record = m_records[i];
    return true;
}

bool PZYarroBeamSectionTable::SetRecordAt(int i, const BeamSectionRecord& record)
{
    if (i < 0 || i >= m_records.GetCount())
        return false;
    m_records[i] = record;
    return true;
}
