// User combinations and scans of one first-level model: the element values of several source
// cases (database cases through the reader's element path, stored cases from the MOD store),
// each times its factor and made real when complex, summed, summed in squares or scanned for the
// extreme location by location, then written to the MOD store one element at a time; nodal
// vector attributes the same per node.
//
// Undefined values never take part: a sum or SRSS with an undefined term is undefined there, a
// scan never takes an undefined value, and factors leave undefined values undefined.
// Memory: one accumulator record per element plus the raw block of one slice of one source
// (kYarroSourceSliceElements elements; the whole model of a source averaged at Nodes and of one
// whose access reads no element ranges); the scan adds one source index and one value per
// location, and one phase when a source is complex. The nodal path holds six floats
// per node for the sum and one source.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/database/YarroElementReaders.h"

#include <array>
#include <memory>

class PZString;

class PZYarroCombinationValues;

// The elements a source is read in at a time: a slice of a few MB of values for solid and shell
// elements, read in a call to the access (or the MOD store) of its own.
constexpr int kYarroSourceSliceElements = 1 << 14;

// The elements of one source case, read for a combination or scan of (position, attribute):
// at Nodes the strains and stresses are averaged over compatible neighbours first. Elements are
// asked for in ascending order, so that each slice of a sliced read is read once. Its bodies
// are in YarroSourceElements.cpp.
class YarroSourceElements
{
public:
    YarroSourceElements(const YarroDatabaseParts& database, int modelId, PZYarroResultCase& source, int position,
                        int attribute, const PZYarroEvaluationSettings& settings);
    // False when the model's elements in the static state are missing or the read is refused.
    bool Open();
    const YarroElementContext& Context() const { return m_context; }
    // Whether a slice of a stored source could not be read: the source fails as a whole.
    bool Failed() const;
    // Whether the element's family type delivers the result.
    bool Delivers(int element) const;
    // The element's values times the factor (undefined values kept) into the record, complex
    // pairs when the source is; false, the record emptied, when the element has none.
    bool Read(int element, float factor, PZYarroCombinationValues& record);
    // The block holding the element's values (null when it has none), the element's entry in it
    // and the values per point its layout is read with first (0 when unknown).
    const PZYarroElementValues* Block(int element, int* valuesPerPoint, int* entry);

private:
    const YarroDatabaseParts& m_database;
    YarroResultRead m_read;
    YarroElementContext m_context;
    int m_readPosition;
    int m_typePosition;
    bool m_averaged;
    std::unique_ptr<YarroRawElementReader> m_raw;
    int m_wholePerPoint = -1;
    // Per family type (they run 1 to 183): -1 not asked yet, 0 no, 1 the type delivers the result.
    mutable std::array<signed char, 184> m_delivers = MakeUnknownTypes();
    static std::array<signed char, 184> MakeUnknownTypes()
    {
        std::array<signed char, 184> types;
        types.fill(-1);
        return types;
    }
};

// Copies element e of the block into the record, values times the factor; false (record
// emptied) when the element has no valid layout.
bool CopyElementToRecord(const PZYarroElementValues& block, int element, int parts, float factor,
                         PZYarroCombinationValues& record);
// Evaluates a complex record at one phase (count 1) or a phase per point; pairs with an
// undefined part stay undefined. True for a record that is already real.
bool MakeRecordReal(PZYarroCombinationValues& record, const float* phases, int phaseCount);
// The phase-scanning form of an extreme kind: 5, 6 true maximum (6); 7, 10 absolute maximum
// (10); 8, 11 true minimum (11); 9, 12 absolute minimum (12); -1 for any other kind.
int GetPhaseScanKind(int evaluationKind);
// Whether (position, attribute) is combined per node rather than per element.
bool IsCombinedPerNode(int position, int attribute);
// The information message of an SRSS of shell stress parts: the bytes its sums would take in
// memory (4 x 9 x plies x element-node entries), computed and printed in 64 bits.
PZString MakeSrssEstimateMessage(const PZString& modelName, int plyCount, long long entryCount);
