// The two small containers that ride along with the messages to the report builder: the rows of
// cells of a table situation, and the named values (macros) that accompany every situation so
// the report builder can put them into its report texts. Both live for one send.
// Cost: a table holds one copy of every cell; the row list grows by an eighth at a time.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"

#include <memory>
#include <vector>

class PZReporterTable
{
public:
    PZReporterTable() = default;
    ~PZReporterTable() = default;
    PZReporterTable(const PZReporterTable&) = delete;
    PZReporterTable& operator=(const PZReporterTable&) = delete;

    // Appends a copy of the row; false when memory runs out (the table is then unchanged).
    bool AddRow(const PZStringArray& row);
    int GetNumRows() const { return int(m_rows.size()); }
    // The cells of the first row; 0 without rows.
    int GetNumColumns() const { return m_rows.empty() ? 0 : m_rows.front()->GetCount(); }
    // Null outside 0..rows-1.
    const PZStringArray* GetRow(int index) const;

private:
    std::vector<std::unique_ptr<PZStringArray>> m_rows;
};

class PZReporterMacroTable
{
public:
    PZReporterMacroTable() = default;
    virtual ~PZReporterMacroTable() = default;

    // Entries keep the order they were added in; duplicate names are kept.
    void Add(const PZString& name, const PZString& value);
    void AddInt(const PZString& name, int value);
    // The single-precision value as "%g".
    void AddFloat(const PZString& name, float value);
    // Entries whose name and value were both stored (the two arrays stay in step).
    int GetCount() const { return names.GetCount() < values.GetCount() ? names.GetCount() : values.GetCount(); }
    const PZStringArray& GetNames() const { return names; }
    const PZStringArray& GetValues() const { return values; }

private:
    PZStringArray names;
    PZStringArray values;
};
