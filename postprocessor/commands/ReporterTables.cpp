#include "postprocessor/commands/ReporterTables.h"

#include <algorithm>
#include <new>

bool PZReporterTable::AddRow(const PZStringArray& row)
{
    try
    {
        if (m_rows.size() == m_rows.capacity())
        {
            const size_t step = std::clamp<size_t>(m_rows.size() / 8, 4, 1024);
            m_rows.reserve(m_rows.size() + step);
        }
        m_rows.push_back(std::make_unique<PZStringArray>(row));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

const PZStringArray* PZReporterTable::GetRow(int index) const
{
    return index >= 0 && index < GetNumRows() ? m_rows[size_t(index)].get() : nullptr;
}

void PZReporterMacroTable::Add(const PZString& name, const PZString& value)
{
    names.AddGrow(name);
    values.AddGrow(value);
}

void PZReporterMacroTable::AddInt(const PZString& name, int value)
{
    Add(name, PZString::FromFormat("%d", value));
}

void PZReporterMacroTable::AddFloat(const PZString& name, float value)
{
    Add(name, PZString::FromFormat("%g", double(value)));
}
