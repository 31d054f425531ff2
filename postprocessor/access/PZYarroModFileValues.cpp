// The value blocks of the user-data store (PZYarroModFile.h): nodal and per-record values, scan
// indices, user vectors and element values, written and read back.
#include "postprocessor/access/PZYarroModFile.h"

#include "postprocessor/access/YarroModShared.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOVector.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/UnitConversion.h"
#include "postprocessor/access/YarroResultNames.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>

using namespace yarro_mod;

namespace
{
constexpr float kUndefined = FLT_MAX;
constexpr float kUndefinedLimit = 2.99e38f;
constexpr int kSubHeaderSize = PZYarroBlock2003Header::kSize;
constexpr int64_t kElementHeaderEnd = 8 + 32;  // type, ID and the 1003 header

// Undefined values stay undefined: a factor below 1 would otherwise make them huge defined ones.
void Scale(float* values, int n, float factor)
{
    if (factor == 1.0f)
        return;
    for (int i = 0; i < n; ++i)
        values[i] = PZScaleDefined(values[i], factor);
}

bool IsUndefined(const PZVector& v) { return v.x > kUndefinedLimit || v.y > kUndefinedLimit || v.z > kUndefinedLimit; }

// Whether index is in the ascending filter; the cursor moves forward with ascending indices.
bool InFilter(const PZIntArray& filter, int& cursor, int index)
{
    while (cursor < filter.GetCount() && filter[cursor] < index)
        ++cursor;
    return cursor < filter.GetCount() && filter[cursor] == index;
}

// The per-element lists of element value data sized to n slots.
bool SizeSlotLists(PZYarroElementValues& data, int n)
{
    return SizeArray(data.ValueOffsets(), n) && SizeArray(data.PlyOffsets(), n) &&
           SizeArray(data.CoordinateSystemOffsets(), n) && SizeArray(data.CoordinateOffsets(), n) &&
           SizeArray(data.Plies(), n) && SizeArray(data.InPlanePoints(), n) &&
           SizeArray(data.ThroughThicknessPoints(), n) && SizeArray(data.CoordinateSystemKeys(), n);
}

void SetEmptySlot(PZYarroElementValues& data, int slot)
{
    data.ValueOffsets()[slot] = data.PlyOffsets()[slot] = data.CoordinateSystemOffsets()[slot] =
        data.CoordinateOffsets()[slot] = -1;
    data.Plies()[slot] = data.InPlanePoints()[slot] = data.ThroughThicknessPoints()[slot] =
        data.CoordinateSystemKeys()[slot] = 0;
}

// The running totals of the four merged lists.
struct Totals
{
    int64_t values = 0, kinds = 0, corners = 0, points = 0;
};

// A slot's starts and counts from its sub-block header; the totals move past it.
void SetSlot(PZYarroElementValues& data, int slot, const PZYarroBlock2003Header& h, Totals& at)
{
    data.ValueOffsets()[slot] = h.valueCount > 0 ? int(at.values) : -1;
    data.PlyOffsets()[slot] = h.pointKindCount > 0 ? int(at.kinds) : -1;
    data.CoordinateSystemOffsets()[slot] = h.cornerCount > 0 ? int(at.corners) : -1;
    data.CoordinateOffsets()[slot] = h.pointCount > 0 ? int(at.points) : -1;
    data.Plies()[slot] = h.layerCount;
    data.InPlanePoints()[slot] = h.pointGroupCount;
    data.ThroughThicknessPoints()[slot] = h.surfaceCount;
    data.CoordinateSystemKeys()[slot] = h.packedCornerCount;
    at.values += h.valueCount;
    at.kinds += h.pointKindCount;
    at.corners += h.cornerCount;
    at.points += h.pointCount;
}
}  // namespace

namespace
{
// UnitCycle's component for element blocks: the factors of one point's values, one part (see
// ElementFactors).
constexpr int kElementPoints = -2;
constexpr int kTensorSize = 6, kResultantSize = 8;

// Converts one element's values (in-plane x through-thickness points, each a tensor or a shell's
// resultants, one or two parts a value) with the factors of an element block: the stored
// tensor's six, then, for R-STRESS, the eight of the resultants that layered shells keep
// themselves. The size of a point tells which of the two an element holds.
void ApplyElementUnits(const std::vector<float>& factors, float* values, int64_t count, int inPlane, int through,
                       bool toFile)
{
    if (factors.size() < size_t(kTensorSize) || !values || count <= 0)
        return;
    const int64_t points = int64_t(inPlane) * through;
    const int64_t perPoint = points > 0 && count % points == 0 ? count / points : 0;
    const bool resultants = factors.size() == size_t(kTensorSize + kResultantSize) &&
                            (perPoint == kResultantSize || perPoint == 2 * kResultantSize);
    const float* cycle = factors.data() + (resultants ? kTensorSize : 0);
    const int n = resultants ? kResultantSize : kTensorSize;
    // A layout that fits neither is taken as real tensors, as every element of a stress is.
    const int parts = perPoint == 2 * n ? 2 : 1;
    for (int64_t i = 0; i < count; ++i)
    {
        const float f = cycle[(i % (n * parts)) / parts];
        if (values[i] <= kUndefinedLimit && f != 1.0f)
            values[i] = toFile ? float(double(values[i]) / f) : values[i] * f;
    }
}

// The same for every slot of merged element data; a slot's values run to the next slot's start.
void ApplyElementUnits(const std::vector<float>& factors, PZYarroElementValues& data)
{
    if (factors.empty())
        return;
    const int total = data.Values().GetCount();
    int previous = -1;
    const auto convert = [&](int slot, int end) {
        const int start = data.ValueOffsets()[slot];
        ApplyElementUnits(factors, data.Values().GetPtr(start), end - start, data.InPlanePoints()[slot],
                          data.ThroughThicknessPoints()[slot], false);
    };
    for (int s = 0; s < data.GetElementCount(); ++s)
    {
        const int start = data.ValueOffsets()[s];
        if (start < 0 || start >= total)
            continue;
        if (previous >= 0)
            convert(previous, start);
        previous = s;
    }
    if (previous >= 0)
        convert(previous, total);
}
}  // namespace

#define MOD_FAIL(code, ...) SetError(PZ_LOCATION, code, __VA_ARGS__)

// ---------------------------------------------------------------------------------------------
// Finding value blocks

bool PZYarroModFile::MatchValueBlock(const PZYarroModIndexEntries& entries, int32_t id, int position, int attribute,
                                     int64_t* offset)
{
    const int64_t at = m_pair.FindBlockOffset(entries, id);
    if (at < 0 || !m_pair.Seek(at))
        return false;
    std::unique_ptr<PZYarroBlockHeader> header(m_pair.ReadBlockHeader());
    if (!header || header->blockID != id)
        return false;
    bool match = false;
    switch (header->blockType)
    {
        case kModElementValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1003Header&>(*header);
            match = h.position == position && h.attribute == attribute;
            break;
        }
        case kModItemValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1004Header&>(*header);
            match = h.position == position && h.attribute == attribute;
            break;
        }
        case kModScanIndexBlock: match = attribute == 60; break;
        case kModUserVectorBlock: match = attribute == 14; break;
        default: break;
    }
    if (match && offset)
        *offset = at;
    return match;
}

// The value list of the case (block IDs, or records when *records is set) and the index entries of
// its model; the file stays open.
int PZYarroModFile::LoadCaseValueList(const PZYarroResultCase* rc, int modelID, PZYarroModIndexEntries& entries,
                                      PZIntArray& list, bool* records)
{
    PZYarroBlock1002Header header;
    const int64_t caseOffset = LoadCase(rc->GetCaseNumber(), modelID, entries, nullptr, &header);
    if (caseOffset < 0)
        return -8;
    const int read = ReadCaseValueList(header, caseOffset, list, records);
    return read == -7 ? -7 : read != 1 ? -8 : 1;
}

int PZYarroModFile::FindValueBlock(const PZYarroResultCase* rc, int position, int attribute, int modelID,
                                   int64_t* offset)
{
    if (!rc)
        return -9;
    if (m_pair.OpenForRead() != 1)
        return -6;
    PZYarroModIndexEntries entries;
    PZIntArray ids;
    bool records = false;
    int result = LoadCaseValueList(rc, modelID, entries, ids, &records);
    if (result == 1 && records)
        result = -8;
    if (result == 1)
    {
        result = -8;
        for (int i = 0; i < ids.GetCount() && result != 1; ++i)
            if (MatchValueBlock(entries, ids[i], position, attribute, offset))
                result = 1;
    }
    m_pair.Close();
    return result;
}

int PZYarroModFile::FindValueRecordBlock(const PZYarroResultCase* rc, int position, int attribute, int component,
                                         int sourceCase, int modelID, int64_t* offset)
{
    if (!rc)
        return -9;
    if (m_pair.OpenForRead() != 1)
        return -6;
    PZYarroModIndexEntries entries;
    PZIntArray records;
    bool isRecords = false;
    int result = LoadCaseValueList(rc, modelID, entries, records, &isRecords);
    if (result == 1 && !isRecords)
        result = -8;
    if (result == 1)
    {
        result = -8;
        for (int r = 0; r + 4 < records.GetCount(); r += 5)
            if (records[r + 1] == position && records[r + 2] == attribute && records[r + 3] == component &&
                records[r + 4] == StoredCaseNumber(modelID, sourceCase))
            {
                const int64_t at = m_pair.FindBlockOffset(entries, records[r]);
                if (at >= 0)
                {
                    *offset = at;
                    result = 1;
                }
                break;
            }
    }
    m_pair.Close();
    return result;
}

bool PZYarroModFile::IsOfEarlierLayerOrder(const PZYarroResultCase* rc, int position, int attribute, int modelID)
{
    if (!rc || m_pair.OpenForRead() != 1)
        return false;
    PZYarroModIndexEntries entries;
    PZIntArray ids;
    bool records = false;
    int64_t offset = 0;
    int32_t id = -1;
    if (LoadCaseValueList(rc, modelID, entries, ids, &records) == 1 && !records)
        for (int i = 0; i < ids.GetCount() && id < 0; ++i)
            if (MatchValueBlock(entries, ids[i], position, attribute, &offset))
                id = ids[i];
    m_pair.Close();
    return id >= 0 && id < m_pair.GetFileUnitsFrom();
}

// ---------------------------------------------------------------------------------------------
// Units

std::vector<float> PZYarroModFile::UnitCycle(int32_t blockID, int attribute, int component,
                                             const PZYarroResultCase* rc) const
{
    std::vector<float> cycle;
    const UnitConversion* conversion = GetUnitSettings();
    if (blockID < m_pair.GetFileUnitsFrom() || !conversion || !conversion->IsEnabled())
        return cycle;
    // The pattern the database's own values are converted with (the reader's conversion).
    PZFloatArray factors;
    if (component == kElementPoints)
    {
        // Element values are those of the attribute they are derived from (the reader's, as
        // the sources were read): beam stresses keep the beam forces, the other stresses the
        // stress tensor; layered shells give their resultants themselves.
        const bool derived = attribute == kYarroPStress || attribute == kYarroPMStress || attribute == kYarroDStress ||
                             attribute == kYarroRStress || attribute == kYarroBStress;
        PZFloatArray resultants;
        if (!conversion->GetComponentFactors(factors, derived ? GetSourceAttribute(attribute) : attribute) ||
            (attribute == kYarroRStress && !conversion->GetComponentFactors(resultants, attribute)))
            return cycle;
        if (factors.GetCount() != kTensorSize ||
            (resultants.GetCount() != 0 && resultants.GetCount() != kResultantSize))
            return cycle;
        for (int i = 0; i < factors.GetCount(); ++i)
            cycle.push_back(factors[i]);
        for (int i = 0; i < resultants.GetCount(); ++i)
            cycle.push_back(resultants[i]);
        if (std::all_of(cycle.begin(), cycle.end(), [](float f) { return f == 1.0f; }))
            cycle.clear();
        return cycle;
    }
    if (component >= 0)
        factors.AddGrow(conversion->GetResultFactor(attribute, component));
    else if (!conversion->GetComponentFactors(factors, attribute))
        return cycle;
    const int parts = rc && rc->IsComplex() ? 2 : 1;
    bool any = false;
    for (int i = 0; i < factors.GetCount(); ++i)
    {
        any = any || factors[i] != 1.0f;
        cycle.insert(cycle.end(), size_t(parts), factors[i]);
    }
    if (!any)
        cycle.clear();
    return cycle;
}

void PZYarroModFile::ApplyUnits(const std::vector<float>& cycle, float* values, int64_t count, bool toFile)
{
    if (cycle.empty() || !values)
        return;
    const size_t n = cycle.size();
    for (int64_t i = 0; i < count; ++i)
        if (values[i] <= kUndefinedLimit)
            values[i] = toFile ? float(double(values[i]) / cycle[size_t(i) % n]) : values[i] * cycle[size_t(i) % n];
}

// ---------------------------------------------------------------------------------------------
// Writers

// Opens the pair for update (creating it when asked), finds or writes the case block and takes
// the place of the new value block. The file stays open on success.
int PZYarroModFile::PrepareValueBlock(int modelID, const PZYarroResultCase* rc, bool create, int32_t* valueID,
                                      int64_t* place, int32_t* caseID, int64_t bytes)
{
    if (!rc)
        return -9;
    if ((create ? m_pair.OpenOrCreateForUpdate() : m_pair.OpenForUpdate()) != 1)
        return -6;
    int result = 1;
    if (FindCaseBlock(rc->GetCaseNumber(), modelID, caseID) < 0)
    {
        if (m_caseNumberTaken && !RenumberNewCase(modelID, rc->GetCaseNumber()))
        {
            m_pair.Close();
            return -6;
        }
        int64_t caseOffset = 0;
        if (!create || m_pair.GetNewBlockPlace(caseID, &caseOffset,
                                               8 + kCaseHeaderSize + int64_t(m_pair.GetCaseBlockCapacity())) != 1)
            result = -1;
        if (result == 1)
            result = WriteUserCaseBlock(rc, modelID, *caseID, caseOffset);
        if (result == 1)
            result = m_pair.AppendIndexEntry(kModCaseBlock, *caseID, caseOffset);
        result = m_pair.CutBackFailedAppend(result, caseOffset);
        if (result == 1)
            m_caseBlocks[{modelID, rc->GetCaseNumber()}] = *caseID;
    }
    if (result == 1)
        result = m_pair.TakeFileUnits();
    if (result == 1 && m_pair.GetNewBlockPlace(valueID, place, bytes) != 1)
        result = -1;
    if (result != 1)
        m_pair.Close();
    return result;
}

namespace
{
// The first words of a 1004 header, filled from the case.
void FillItemHeader(PZYarroBlock1004Header& h, const PZYarroResultCase* rc, int position, int attribute, int count,
                    int storage)
{
    h.blockType = kModItemValueBlock;
    h.headerSize = 32;
    h.payloadSize = 4 * count;
    h.position = position;
    h.attribute = attribute;
    h.defaultComponent = rc->GetDefaultComponent(position, attribute);
    h.evaluationKind = rc->GetEvaluationKind(position, attribute);
    h.valueCount = count;
    h.storageCode = storage;
}
}  // namespace

bool PZYarroModFile::StartValueBlock(int64_t place, int32_t type, int32_t valueID, PZYarroBlockHeader& header)
{
    return m_pair.Seek(place) && m_pair.WriteBlockStart(type, valueID) == 1 && header.Write(&m_pair) == 1;
}

int PZYarroModFile::EnterValueBlock(bool written, int32_t type, int32_t valueID, int64_t place, int32_t caseID,
                                    const int32_t* record)
{
    int result = written ? 1 : -3;
    if (result == 1)
        result = m_pair.AppendIndexEntry(type, valueID, place);
    result = m_pair.CutBackFailedAppend(result, place);
    if (result == 1)
        result = ListValueBlock(caseID, valueID, record);
    return result;
}

int PZYarroModFile::WriteNodalValues(int attribute, int modelID, const PZYarroResultCase* rc,
                                     const PZFloatArray& values)
{
    const int n = values.GetCount();
    if (n > INT32_MAX / 4)
        return -10;
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    int result = PrepareValueBlock(modelID, rc, true, &valueID, &place, &caseID, 8 + 32 + 4LL * n);
    if (result != 1)
        return result;
    PZYarroBlock1004Header h;
    FillItemHeader(h, rc, 3, attribute, n, 1);
    std::vector<float> stored(values.GetData(), values.GetData() + n);
    ApplyUnits(UnitCycle(valueID, attribute, -1, rc), stored.data(), n, true);
    // The block, then its entry, then its place in the case: each step leaves a readable pair.
    const bool written =
        StartValueBlock(place, kModItemValueBlock, valueID, h) && (n <= 0 || m_pair.WriteFloats(stored.data(), n) == n);
    result = EnterValueBlock(written, kModItemValueBlock, valueID, place, caseID, nullptr);
    m_pair.Close();
    return result;
}

int PZYarroModFile::WriteRecordValues(int position, int attribute, int component, int sourceCase, int modelID,
                                      const PZYarroResultCase* rc, const float* values, int count)
{
    if (count < 0 || (count > 0 && !values))
        return -9;
    if (count > INT32_MAX / 4)
        return -10;
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    int result = PrepareValueBlock(modelID, rc, true, &valueID, &place, &caseID, 8 + 32 + 4LL * count);
    if (result != 1)
        return result;
    PZYarroBlock1004Header h;
    FillItemHeader(h, rc, position, attribute, count, 3);
    std::vector<float> stored(values, values + count);
    ApplyUnits(UnitCycle(valueID, attribute, component, rc), stored.data(), count, true);
    const bool written = StartValueBlock(place, kModItemValueBlock, valueID, h) &&
                         (count <= 0 || m_pair.WriteFloats(stored.data(), count) == count);
    const int32_t record[4] = {position, attribute, component, StoredCaseNumber(modelID, sourceCase)};
    result = EnterValueBlock(written, kModItemValueBlock, valueID, place, caseID, record);
    m_pair.Close();
    return result;
}

int PZYarroModFile::WriteScanIndex(int position, int attribute, int modelID, const PZYarroResultCase* rc,
                                   const PZIntArray& integers, const PZFloatArray& floats)
{
    if (!rc)
        return -9;
    const int ni = integers.GetCount(), nf = floats.GetCount();
    if (8 + 4LL * (int64_t(ni) + nf) > INT32_MAX)
        return -10;
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    // Only an existing pair and an existing case take a scan index.
    int result = PrepareValueBlock(modelID, rc, false, &valueID, &place, &caseID, 8 + 16 + 8 + 4LL * (ni + nf));
    if (result != 1)
        return result;
    PZYarroBlock1005Header h;
    h.headerSize = 16;
    h.payloadSize = 8 + 4 * (ni + nf);
    h.position = position;
    h.attribute = attribute;
    const int32_t counts[2] = {ni, nf};
    const bool written =
        StartValueBlock(place, kModScanIndexBlock, valueID, h) && m_pair.WriteInts(&counts[0], 1) == 1 &&
        (ni <= 0 || m_pair.WriteInts(integers.GetData(), ni) == ni) && m_pair.WriteInts(&counts[1], 1) == 1 &&
        (nf <= 0 || m_pair.WriteFloats(floats.GetData(), nf) == nf);
    result = EnterValueBlock(written, kModScanIndexBlock, valueID, place, caseID, nullptr);
    m_pair.Close();
    return result;
}

int PZYarroModFile::WriteScanIndex(int position, int attribute, int modelID, const PZYarroResultCase* rc,
                                   ScanIndexPieces& pieces)
{
    if (!rc)
        return -9;
    const long long entries = pieces.EntryCount();
    if (entries < 0)
        return -9;
    if (8 + 8LL * entries > INT32_MAX)
        return -10;
    const int n = int(entries);
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    // Only an existing pair and an existing case take a scan index.
    int result = PrepareValueBlock(modelID, rc, false, &valueID, &place, &caseID, 8 + 16 + 8 + 8LL * n);
    if (result != 1)
        return result;
    PZYarroBlock1005Header h;
    h.headerSize = 16;
    h.payloadSize = 8 + 8 * n;
    h.position = position;
    h.attribute = attribute;
    // The integer array, then the float array, each led by its count: the pieces are made twice.
    constexpr int kPiece = 1 << 14;
    std::unique_ptr<int32_t[]> integers(new (std::nothrow) int32_t[kPiece]);
    std::unique_ptr<float[]> floats(new (std::nothrow) float[kPiece]);
    bool written = integers && floats && StartValueBlock(place, kModScanIndexBlock, valueID, h);
    for (int array = 0; array < 2 && written; ++array)
    {
        written = m_pair.WriteInts(&n, 1) == 1;
        pieces.Rewind();
        long long done = 0;
        while (written)
        {
            const int k = pieces.Next(integers.get(), floats.get(), kPiece);
            if (k <= 0)
                break;
            done += k;
            written = done <= n && (array == 0 ? m_pair.WriteInts(integers.get(), k) == k
                                               : m_pair.WriteFloats(floats.get(), k) == k);
        }
        if (written && done != n)
            result = -9;
        written = written && done == n;
    }
    const int entered = EnterValueBlock(written, kModScanIndexBlock, valueID, place, caseID, nullptr);
    m_pair.Close();
    return result == -9 ? -9 : entered;
}

int PZYarroModFile::WriteUserVectors(int modelID, const PZYarroResultCase* rc, const PZVectorArray& vectors)
{
    const int n = vectors.GetCount();
    if (4 + 12LL * n > INT32_MAX)
        return -10;
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    int result = PrepareValueBlock(modelID, rc, true, &valueID, &place, &caseID, 8 + 8 + 4 + 12LL * n);
    if (result != 1)
        return result;
    PZYarroBlock1006Header h;
    h.headerSize = 8;
    h.payloadSize = 4 + 12 * n;
    const bool written = StartValueBlock(place, kModUserVectorBlock, valueID, h) && m_pair.WriteInts(&n, 1) == 1 &&
                         (n <= 0 || m_pair.WriteVectors(vectors.GetData(), n) == n);
    result = EnterValueBlock(written, kModUserVectorBlock, valueID, place, caseID, nullptr);
    m_pair.Close();
    return result;
}

// --- streaming element values ---

void PZYarroModFile::ResetStreaming()
{
    delete[] m_slotTable;
    m_slotTable = nullptr;
    m_slotCount = 0;
    m_streamHeader = -1;
    m_streamPayload = -1;
    m_streamPosition = -1;
    m_streamBroken = false;
}

int PZYarroModFile::BeginWriteElementSlots(int position, int attribute, int modelID, const PZYarroResultCase* rc,
                                           int elementCount)
{
    if (!rc || elementCount < 0)
        return -9;
    if (m_pair.IsStreaming())
        return -6;
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    // The table is allocated before anything is written, so running out of memory changes nothing.
    auto* table = new (std::nothrow) int64_t[elementCount > 0 ? elementCount : 1];
    if (!table)
        return -7;
    int32_t valueID = 0, caseID = 0;
    int64_t place = 0;
    int result = PrepareValueBlock(modelID, rc, true, &valueID, &place, &caseID);
    if (result == 1 && width * elementCount > INT32_MAX - 44)
        result = -10;
    if (result != 1)
    {
        delete[] table;
        m_pair.Close();
        return result;
    }
    const int64_t tableSize = (m_pair.GetVersion() >= 4 ? 8 : 4) * int64_t(elementCount);
    PZYarroBlock1003Header h;
    h.headerSize = 32;
    h.payloadSize = int32_t(tableSize);
    h.position = position;
    h.attribute = attribute;
    h.defaultComponent = rc->GetDefaultComponent(position, attribute);
    h.evaluationKind = rc->GetEvaluationKind(position, attribute);
    h.slotCount = elementCount;
    h.subBlockType = kModElementSubBlock;
    for (int i = 0; i < elementCount; ++i)
        table[i] = -1;
    const bool written = StartValueBlock(place, kModElementValueBlock, valueID, h) &&
                         (elementCount <= 0 || m_pair.WriteOffsets(table, elementCount) == elementCount);
    result = EnterValueBlock(written, kModElementValueBlock, valueID, place, caseID, nullptr);
    // The open handle becomes the streaming handle: the lock on the pair stays held until the
    // write ends, so no other program writes in between.
    const int64_t end = result == 1 ? m_pair.SeekEnd() : -1;
    if (result != 1 || end < 0)
    {
        delete[] table;
        m_pair.Close();
        return result == 1 ? -3 : result;
    }
    m_pair.BeginStreaming();
    m_writeCycle = UnitCycle(valueID, attribute, kElementPoints, rc);
    m_slotTable = table;
    m_slotCount = elementCount;
    m_streamHeader = place + 8;
    m_streamPayload = int32_t(tableSize);
    m_streamPosition = end;
    return 1;
}

int PZYarroModFile::WriteElementSlot(int slot, const PZYarroCombinationValues& element)
{
    if (!m_pair.IsStreaming() || !m_slotTable)
        return -6;
    if (slot < 0 || slot >= m_slotCount)
        return -9;
    if (m_streamBroken)
        return -3;
    PZYarroBlock2003Header h;
    h.headerSize = kSubHeaderSize;
    h.slot = slot;
    h.pointGroupCount = element.GetInPlanePoints();
    h.surfaceCount = element.GetThroughThicknessPoints();
    h.layerCount = element.GetPlyCount();
    h.packedCornerCount = element.GetKey();
    h.valueCount = element.GetValueCount();
    h.pointKindCount = element.GetPlyCount();
    h.cornerCount = element.GetCoordinateSystemCount();
    h.pointCount = element.GetPointCount();
    const int64_t payload = h.ComputePayloadSize();
    if (int64_t(m_streamPayload) + kSubHeaderSize + payload > INT32_MAX)
        return -10;  // the block's payload size is a 32-bit field
    h.payloadSize = int32_t(payload);
    bool ok = h.WriteStreamed(&m_pair) == 1;
    const float* values = element.GetValues();
    std::vector<float> stored;
    if (!m_writeCycle.empty() && h.valueCount > 0)
    {
        stored.assign(values, values + h.valueCount);
        ApplyElementUnits(m_writeCycle, stored.data(), h.valueCount, h.pointGroupCount, h.surfaceCount, true);
        values = stored.data();
    }
    ok = ok && (h.valueCount == 0 || m_pair.PutFloatsStreamed(values, h.valueCount));
    ok = ok && (h.pointKindCount == 0 ||
                m_pair.WriteIntsStreamed(element.GetPointsPerPly(), h.pointKindCount) == h.pointKindCount);
    ok = ok && (h.cornerCount == 0 || m_pair.PutVectorsStreamed(element.GetCoordinateSystems(), h.cornerCount));
    ok = ok && (h.pointCount == 0 || m_pair.PutVectorsStreamed(element.GetPoints(), h.pointCount));
    if (!ok)
    {
        m_streamBroken = true;
        return -3;
    }
    m_slotTable[slot] = m_streamPosition;
    m_streamPosition += kSubHeaderSize + payload;
    m_streamPayload += int32_t(kSubHeaderSize + payload);
    return 1;
}

int PZYarroModFile::EndWriteElementSlots()
{
    if (!m_pair.IsStreaming() || !m_slotTable)
        return -6;
    // The sizes and the table last: until then the block reads as one without values.
    m_pair.EndStreaming();
    int result = 1;
    if (!m_pair.Seek(m_streamHeader + 4) || m_pair.WriteInts(&m_streamPayload, 1) != 1 ||
        !m_pair.Seek(m_streamHeader + 32) ||
        (m_slotCount > 0 && m_pair.WriteOffsets(m_slotTable, m_slotCount) != m_slotCount))
        result = -3;
    if (!m_pair.Flush())
        result = -3;
    // The bytes of a slot that failed half-way end the file: cut them off, keeping the good slots.
    if (result == 1 && !m_pair.Truncate(m_streamPosition))
        result = -3;
    ResetStreaming();
    m_pair.Close();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Readers

int PZYarroModFile::OpenValueBlock(int64_t offset, int32_t type, PZYarroBlockHeader** out)
{
    if (m_pair.OpenForRead() != 1)
        return -6;
    if (m_pair.CheckHeader() != 1 || !m_pair.Seek(offset))
        return -8;
    // Another type is a block found for the attribute alone (scan indices, user vectors): not
    // the kind looked for, no damage.
    std::unique_ptr<PZYarroBlockHeader> header(m_pair.ReadBlockHeader());
    if (!header || header->blockType != type)
        return -8;
    *out = header.release();
    return 1;
}

// The values of the item-value block at the offset, its count checked against its payload.
int PZYarroModFile::ReadItemValueBlock(int64_t offset, PZFloatArray& values, int32_t* blockID)
{
    PZYarroBlockHeader* raw = nullptr;
    int result = OpenValueBlock(offset, kModItemValueBlock, &raw);
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    const auto* h = static_cast<const PZYarroBlock1004Header*>(raw);
    *blockID = result == 1 ? h->blockID : -1;
    if (result == 1 && (h->valueCount < 0 || 4LL * h->valueCount != h->payloadSize))
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: item values: %d values in %d bytes",
                 ~m_pair.GetModPath(), (long long)offset, h->valueCount, h->payloadSize);
        result = -1;
    }
    const int n = result == 1 ? h->valueCount : 0;
    if (result == 1 && !SizeArray(values, n))
        result = -7;
    if (result == 1 && n > 0 && m_pair.ReadFloats(values.GetData(), n) != n)
        result = -1;
    return result;
}

int PZYarroModFile::ReadNodalValues(int attribute, int modelID, const PZYarroResultCase* rc, float factor,
                                    PZFloatArray& values, const PZIntArray* nodeFilter, int nodeCount)
{
    int64_t offset = 0;
    int result = FindValueBlock(rc, 3, attribute, modelID, &offset);
    if (result != 1)
        return result;
    ClearError();
    int32_t id = -1;
    result = NoteValueReadFailure(ReadItemValueBlock(offset, values, &id), offset, rc, modelID, 3, attribute);
    const int n = values.GetCount();
    if (result == 1)
        ApplyUnits(UnitCycle(id, attribute, -1, rc), values.GetData(), n, false);
    if (result == 1)
    {
        if (nodeFilter && nodeCount > 0 && n % nodeCount == 0)
        {
            const int perNode = n / nodeCount;
            int cursor = 0;
            for (int node = 0; node < nodeCount; ++node)
            {
                float* at = values.GetPtr(node * perNode);
                if (InFilter(*nodeFilter, cursor, node))
                    Scale(at, perNode, factor);
                else
                    for (int k = 0; k < perNode; ++k)
                        at[k] = kUndefined;
            }
        }
        else
            Scale(values.GetData(), n, factor);
    }
    m_pair.Close();
    return result;
}

int PZYarroModFile::ReadRecordValues(int position, int attribute, int component, int sourceCase, int modelID,
                                     const PZYarroResultCase* rc, float factor, PZFloatArray& values)
{
    int64_t offset = 0;
    int result = FindValueRecordBlock(rc, position, attribute, component, sourceCase, modelID, &offset);
    if (result != 1)
        return result;
    ClearError();
    int32_t id = -1;
    result = NoteValueReadFailure(ReadItemValueBlock(offset, values, &id), offset, rc, modelID, position, attribute);
    const int n = values.GetCount();
    if (result == 1)
        ApplyUnits(UnitCycle(id, attribute, component, rc), values.GetData(), n, false);
    if (result == 1)
        Scale(values.GetData(), n, factor);
    m_pair.Close();
    return result;
}

int PZYarroModFile::ReadScanIndex(int position, int* attribute, int modelID, const PZYarroResultCase* rc,
                                  PZIntArray& integers, PZFloatArray& floats)
{
    int64_t offset = 0;
    int result = FindValueBlock(rc, position, 60, modelID, &offset);
    if (result != 1)
        return result;
    ClearError();
    PZYarroBlockHeader* raw = nullptr;
    result = OpenValueBlock(offset, kModScanIndexBlock, &raw);
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    const auto* h = static_cast<const PZYarroBlock1005Header*>(raw);
    if (result == 1 && h->position != position)
        result = -8;  // another position's scan index: not there, no damage
    const int64_t words = result == 1 ? h->payloadSize / 4 : 0;
    int32_t ni = 0, nf = 0;
    if (result == 1 && m_pair.ReadInts(&ni, 1) != 1)
        result = -1;
    if (result == 1 && ni <= 0)
    {
        if (ni < 0)
            MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: scan index of %d items", ~m_pair.GetModPath(),
                     (long long)offset, ni);
        result = -8;
    }
    if (result == 1 && 2 + int64_t(ni) > words)
        result = -1;  // more integers than the block holds
    if (result == 1 && !SizeArray(integers, ni))
        result = -7;
    if (result == 1 && m_pair.ReadInts(integers.GetData(), ni) != ni)
        result = -1;
    if (result == 1 && ni + 1 < words)
    {
        if (m_pair.ReadInts(&nf, 1) != 1)
            result = -1;
        else if (nf <= 0)
        {
            if (nf < 0)
                MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: scan index with %d phases",
                         ~m_pair.GetModPath(), (long long)offset, nf);
            result = -8;
        }
        else if (2 + int64_t(ni) + nf > words)
            result = -1;
        else if (!SizeArray(floats, nf))
            result = -7;
        else if (m_pair.ReadFloats(floats.GetData(), nf) != nf)
            result = -1;
    }
    if (result == 1 && attribute)
        *attribute = h->attribute;
    m_pair.Close();
    return NoteValueReadFailure(result, offset, rc, modelID, position, 10);
}

int PZYarroModFile::ReadUserVectors(int modelID, const PZYarroResultCase* rc, PZVectorArray& vectors, float factor,
                                    const PZIntArray* nodeFilter, int expectedCount)
{
    int64_t offset = 0;
    int result = FindValueBlock(rc, -1, 14, modelID, &offset);
    if (result != 1)
        return result;
    ClearError();
    PZYarroBlockHeader* raw = nullptr;
    result = OpenValueBlock(offset, kModUserVectorBlock, &raw);
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    int32_t n = 0;
    if (result == 1 && m_pair.ReadInts(&n, 1) != 1)
        result = -1;
    if (result == 1 && n < 0)
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: %d user vectors", ~m_pair.GetModPath(),
                 (long long)offset, n);
    if (result == 1 && n <= 0)
        result = -8;
    if (result == 1 && 4 + 12LL * n > raw->payloadSize)
        result = -1;
    if (result == 1 && n != expectedCount)
        result = 0;
    if (result == 1 && !SizeArray(vectors, n))
        result = -7;
    if (result == 1 && m_pair.ReadVectors(vectors.GetData(), n) != n)
        result = -1;
    if (result == 1)
    {
        int cursor = 0;
        for (int i = 0; i < n; ++i)
        {
            PZVector& v = vectors[i];
            if (nodeFilter && !InFilter(*nodeFilter, cursor, i))
                v = PZVector(kUndefined, kUndefined, kUndefined);
            else if (!IsUndefined(v))
                v = PZVector(v.x * factor, v.y * factor, v.z * factor);
        }
    }
    m_pair.Close();
    return NoteValueReadFailure(result, offset, rc, modelID, 3, 14);
}

// --- element values ---

int PZYarroModFile::LocateElementBlock(int position, int attribute, int modelID, const PZYarroResultCase* rc,
                                       PZYarroBlock1003Header* out, int64_t* tableStart)
{
    int64_t offset = 0;
    int result = FindValueBlock(rc, position, attribute, modelID, &offset);
    if (result != 1)
        return result;
    ClearError();
    PZYarroBlockHeader* raw = nullptr;
    result = OpenValueBlock(offset, kModElementValueBlock, &raw);
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    if (result != 1)
    {
        m_pair.Close();
        return NoteValueReadFailure(result, offset, rc, modelID, position, attribute);
    }
    *out = static_cast<const PZYarroBlock1003Header&>(*raw);
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    if (out->subBlockType != kModElementSubBlock || out->slotCount < 0 || width * out->slotCount > out->payloadSize)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: element block of %d slots in %d bytes",
                 ~m_pair.GetModPath(), (long long)offset, out->slotCount, out->payloadSize);
        m_pair.Close();
        return NoteValueReadFailure(-8, offset, rc, modelID, position, attribute);
    }
    *tableStart = offset + kElementHeaderEnd;
    m_readCycle = UnitCycle(out->blockID, attribute, kElementPoints, rc);
    m_streamTableEnd = *tableStart + width * out->slotCount;
    m_streamBlockEnd = *tableStart + out->payloadSize;
    return 1;
}

// A sub-block header at offset, checked against its element block.
int PZYarroModFile::ReadSub2003(int64_t offset, PZYarroBlock2003Header& h, int slot)
{
    if (offset < m_streamTableEnd || offset + kSubHeaderSize > m_streamBlockEnd || !m_pair.Seek(offset) ||
        h.Read(&m_pair) != 1)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: element values outside their block",
                 ~m_pair.GetModPath(), (long long)offset);
        return -1;
    }
    if (h.headerSize != kSubHeaderSize || h.valueCount < 0 || h.pointKindCount < 0 || h.cornerCount < 0 ||
        h.pointCount < 0 || h.layerCount != h.pointKindCount || h.payloadSize != h.ComputePayloadSize() ||
        offset + kSubHeaderSize + h.ComputePayloadSize() > m_streamBlockEnd)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, "%s, position %lld: element values with counts that do not fit",
                 ~m_pair.GetModPath(), (long long)offset);
        return -1;
    }
    // Each element's values name their element: a table entry overwritten with the place of
    // another element's values would give this element those.
    if (h.slot != slot)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA,
                 "%s, position %lld: the values of element index %d, where the table "
                 "names them for element index %d",
                 ~m_pair.GetModPath(), (long long)offset, h.slot, slot);
        return -1;
    }
    return 1;
}

int PZYarroModFile::ReadSlotInto(int64_t offset, int slot, PZYarroCombinationValues& element)
{
    if (offset < 0)
    {
        element.Free();
        return 1;
    }
    PZYarroBlock2003Header h;
    if (ReadSub2003(offset, h, slot) != 1)
        return -1;
    if (!element.Resize(h.valueCount, h.pointKindCount, h.pointCount, h.cornerCount))
        return -7;
    element.SetInPlanePoints(h.pointGroupCount);
    element.SetThroughThicknessPoints(h.surfaceCount);
    element.SetKey(h.packedCornerCount);
    const bool ok =
        (h.valueCount == 0 || m_pair.ReadFloats(element.GetValues(), h.valueCount) == h.valueCount) &&
        (h.pointKindCount == 0 || m_pair.ReadInts(element.GetPointsPerPly(), h.pointKindCount) == h.pointKindCount) &&
        (h.cornerCount == 0 || m_pair.ReadVectors(element.GetCoordinateSystems(), h.cornerCount) == h.cornerCount) &&
        (h.pointCount == 0 || m_pair.ReadVectors(element.GetPoints(), h.pointCount) == h.pointCount);
    return ok ? 1 : -1;
}

// The slots of the table (all, or only one when only >= 0) into merged element data, in one
// pass: each sub-block's header is checked, then its lists are read straight into place.
int PZYarroModFile::ReadSlotsInto(const int64_t* table, int slotCount, int only, const PZIntArray* filter,
                                  PZYarroElementValues& data, int slotBase)
{
    const int first = only >= 0 ? only : 0;
    const int last = only >= 0 ? only : slotCount - 1;
    const int slots = only >= 0 ? 1 : slotCount;
    if (!SizeSlotLists(data, slots))
        return -7;
    data.Values().SetCount(0);
    data.PointsPerPly().SetCount(0);
    data.CoordinateSystems().SetCount(0);
    data.PointCoordinates().SetCount(0);
    Totals totals;
    int cursor = 0;
    PZYarroBlock2003Header h;
    for (int s = first; s <= last; ++s)
    {
        const int at = s - first;
        const bool wanted = !filter || only >= 0 || InFilter(*filter, cursor, s);
        if (!wanted || table[s] < 0)
        {
            SetEmptySlot(data, at);
            continue;
        }
        if (ReadSub2003(table[s], h, slotBase + s) != 1)
            return -1;
        SetSlot(data, at, h, totals);
        if (totals.values > INT_MAX || totals.kinds > INT_MAX || totals.corners > INT_MAX || totals.points > INT_MAX)
            return -1;
        // The counts are checked against the block, which the file holds: room for them is bounded.
        if (!data.MakeRoom(h.valueCount, h.pointKindCount, h.pointCount, h.cornerCount))
            return -7;
        PZFloatArray& values = data.Values();
        PZIntArray& kinds = data.PointsPerPly();
        PZVectorArray& corners = data.CoordinateSystems();
        PZVectorArray& points = data.PointCoordinates();
        const bool ok =
            (h.valueCount == 0 || m_pair.ReadFloats(values.GetPtr(values.GetCount()), h.valueCount) == h.valueCount) &&
            (h.pointKindCount == 0 ||
             m_pair.ReadInts(kinds.GetPtr(kinds.GetCount()), h.pointKindCount) == h.pointKindCount) &&
            (h.cornerCount == 0 ||
             m_pair.ReadVectors(corners.GetPtr(corners.GetCount()), h.cornerCount) == h.cornerCount) &&
            (h.pointCount == 0 || m_pair.ReadVectors(points.GetPtr(points.GetCount()), h.pointCount) == h.pointCount);
        if (!ok)
            return -1;
        values.SetCount(int(totals.values));
        kinds.SetCount(int(totals.kinds));
        corners.SetCount(int(totals.corners));
        points.SetCount(int(totals.points));
    }
    return 1;
}

int PZYarroModFile::ReadElementSlots(int position, int attribute, const PZYarroResultCase* rc, int modelID, int slot,
                                     float factor, PZYarroElementValues& data, const PZIntArray* slotFilter)
{
    PZYarroBlock1003Header h;
    int64_t tableStart = 0;
    int result = LocateElementBlock(position, attribute, modelID, rc, &h, &tableStart);
    if (result != 1)
        return result;
    if (slot < -1 || slot >= h.slotCount)
    {
        m_pair.Close();
        return -8;
    }
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    if (slot >= 0)
    {
        // One slot: its own table entry only.
        int64_t offset = -1;
        if (!m_pair.Seek(tableStart + width * slot) || m_pair.ReadOffsets(&offset, 1) != 1)
            result = -1;
        if (result == 1)
            result = ReadSlotsInto(&offset, 1, 0, nullptr, data, slot);
    }
    else
    {
        // The table is bounded by its block, which the file holds.
        PZTypedArray<int64_t> table;
        if (!SizeArray(table, h.slotCount))
            result = -7;
        else if (!m_pair.Seek(tableStart) ||
                 (h.slotCount > 0 && m_pair.ReadOffsets(table.GetData(), h.slotCount) != h.slotCount))
            result = -1;
        if (result == 1)
            result = ReadSlotsInto(table.GetData(), h.slotCount, -1, slotFilter, data);
    }
    if (result == 1)
    {
        ApplyElementUnits(m_readCycle, data);
        Scale(data.Values().GetData(), data.Values().GetCount(), factor);
    }
    m_pair.Close();
    return NoteValueReadFailure(result, tableStart - kElementHeaderEnd, rc, modelID, position, attribute);
}

int PZYarroModFile::ReadElementSlotRange(int position, int attribute, const PZYarroResultCase* rc, int modelID,
                                         int first, int count, float factor, PZYarroElementValues& data)
{
    PZYarroBlock1003Header h;
    int64_t tableStart = 0;
    int result = LocateElementBlock(position, attribute, modelID, rc, &h, &tableStart);
    if (result != 1)
        return result;
    if (first < 0 || count < 0)
    {
        m_pair.Close();
        return -8;
    }
    // Slots past the block's end have no values, as in a whole read of a shorter block.
    const int slots = int(std::max<int64_t>(0, std::min<int64_t>(count, int64_t(h.slotCount) - first)));
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    PZTypedArray<int64_t> table;
    if (!SizeArray(table, std::max(slots, 1)))
        result = -7;
    else if (slots > 0 &&
             (!m_pair.Seek(tableStart + width * first) || m_pair.ReadOffsets(table.GetData(), slots) != slots))
        result = -1;
    if (result == 1)
        result = slots > 0 ? ReadSlotsInto(table.GetData(), slots, -1, nullptr, data, first)
                           : (data.Allocate(0, false) ? 1 : -7);
    if (result == 1)
    {
        ApplyElementUnits(m_readCycle, data);
        Scale(data.Values().GetData(), data.Values().GetCount(), factor);
    }
    m_pair.Close();
    return NoteValueReadFailure(result, tableStart - kElementHeaderEnd, rc, modelID, position, attribute);
}

int PZYarroModFile::ReadElementSlot(int position, int attribute, int modelID, const PZYarroResultCase* rc, int slot,
                                    float factor, PZYarroCombinationValues& element)
{
    PZYarroBlock1003Header h;
    int64_t tableStart = 0;
    int result = LocateElementBlock(position, attribute, modelID, rc, &h, &tableStart);
    if (result != 1)
        return result;
    if (slot < -1 || slot >= h.slotCount)
    {
        m_pair.Close();
        return -8;  // no such slot: looked for, not damaged
    }
    if (slot >= 0)
    {
        const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
        int64_t offset = -1;
        if (!m_pair.Seek(tableStart + width * slot) || m_pair.ReadOffsets(&offset, 1) != 1)
            result = -1;
        else
            result = ReadSlotInto(offset, slot, element);
        if (result == 1)
        {
            ApplyElementUnits(m_readCycle, element.GetValues(), element.GetValueCount(), element.GetInPlanePoints(),
                              element.GetThroughThicknessPoints(), false);
            Scale(element.GetValues(), element.GetValueCount(), factor);
        }
    }
    m_pair.Close();
    return NoteValueReadFailure(result, tableStart - kElementHeaderEnd, rc, modelID, position, attribute);
}

int PZYarroModFile::BeginReadElementSlots(int position, int attribute, int modelID, const PZYarroResultCase* rc,
                                          int slotCount)
{
    if (slotCount < 0)
        return -9;
    ResetStreaming();
    PZYarroBlock1003Header h;
    int64_t tableStart = 0;
    int result = LocateElementBlock(position, attribute, modelID, rc, &h, &tableStart);
    if (result != 1)
        return result;
    m_slotTable = new (std::nothrow) int64_t[slotCount > 0 ? slotCount : 1];
    if (!m_slotTable)
    {
        m_pair.Close();
        return -7;
    }
    // Slots beyond the stored table have no values.
    const int stored = slotCount < h.slotCount ? slotCount : h.slotCount;
    for (int i = stored; i < slotCount; ++i)
        m_slotTable[i] = -1;
    if (!m_pair.Seek(tableStart) || (stored > 0 && m_pair.ReadOffsets(m_slotTable, stored) != stored))
    {
        ResetStreaming();
        m_pair.Close();
        return -1;
    }
    m_slotCount = slotCount;
    return 1;
}

int PZYarroModFile::ReadStreamedElementSlot(int slot, float factor, PZYarroElementValues& data)
{
    if (!m_pair.IsOpen() || !m_slotTable)
        return 0;
    if (slot < 0 || slot >= m_slotCount)
        return -9;
    const int result = ReadSlotsInto(m_slotTable, m_slotCount, slot, nullptr, data);
    if (result == 1)
    {
        ApplyElementUnits(m_readCycle, data);
        Scale(data.Values().GetData(), data.Values().GetCount(), factor);
    }
    return result;
}

int PZYarroModFile::ReadStreamedElementSlot(int slot, float factor, PZYarroCombinationValues& element)
{
    if (!m_pair.IsOpen() || !m_slotTable)
        return 0;
    if (slot < 0 || slot >= m_slotCount)
        return -9;
    const int result = ReadSlotInto(m_slotTable[slot], slot, element);
    if (result == 1)
    {
        ApplyElementUnits(m_readCycle, element.GetValues(), element.GetValueCount(), element.GetInPlanePoints(),
                          element.GetThroughThicknessPoints(), false);
        Scale(element.GetValues(), element.GetValueCount(), factor);
    }
    return result;
}

int PZYarroModFile::EndReadElementSlots()
{
    ResetStreaming();
    m_pair.Close();
    return 1;
}
