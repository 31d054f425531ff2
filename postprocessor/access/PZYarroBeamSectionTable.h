// The beam cross-section values of a model's elements: one 8-value record per beam element
// node, an element's records consecutive in node order, and per element the position of its
// first record. The element reader fills it; the beam stresses read it.
//
// Memory: 8 bytes per element plus 32 bytes per record; Add is amortised O(1), Get and Set O(1).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOTemplateArray.h"
#include "postprocessor/access/BeamSectionRecord.h"

class PZYarroBeamSectionTable
{
public:
    PZYarroBeamSectionTable() = default;
    PZYarroBeamSectionTable(const PZYarroBeamSectionTable&) = delete;
    PZYarroBeamSectionTable& operator=(const PZYarroBeamSectionTable&) = delete;

    // Empties the table and gives every one of elementCount elements no record (-1). False when
    // the per-element list cannot be sized (the table is then empty).
    bool Allocate(int elementCount);
    // Appends the record of (element, local node); local node 0 makes it the element's first
    // record. False for an element outside the table or when the records cannot grow.
    bool Add(int element, int localNode, const BeamSectionRecord& record);
    // The record of (element, local node); false (record untouched) when the element has no
    // record for that node: a local node past the element's own records never reaches the
    // next element's.
    bool Get(int element, int localNode, BeamSectionRecord& record) const;
    // Overwrites that record; false under the same conditions.
    bool Set(int element, int localNode, const BeamSectionRecord& record);

    // --- records by position, for a pass over all of them (unit conversion) ---
    // Record i of the table in storage order; false (record untouched) outside the records.
    bool GetRecordAt(int i, BeamSectionRecord& record) const;
    bool SetRecordAt(int i, const BeamSectionRecord& record);

    int GetElementCount() const { return m_firstRecord.GetCount(); }
    int GetRecordCount() const { return m_records.GetCount(); }

private:
    // Position of (element, local node) in the records, -1 when there is none.
    int RecordIndex(int element, int localNode) const;

    PZIntArray m_firstRecord;
    PZIntArray m_recordCounts; // records of each element, from its first one
    PZOArray<BeamSectionRecord> m_records;
};
