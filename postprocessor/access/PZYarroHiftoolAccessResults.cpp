#include "postprocessor/access/PZYarroHiftoolAccessResults.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/RigidBodyMotion.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/access/YarroHiftoolNotANumbers.h"

#include "API/core/PZOArray.h"
#include "platform/hif/HifLibrary.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroLoadCombination.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{

constexpr float kUndefined = 3.4028235e38f;
constexpr int kFirstOfSeveral = 7351;
constexpr int kLastOfSeveral = 7352;
constexpr int kReactions = 13;
constexpr int kSurfaceLoads = 12;
constexpr int kPressureComponent = 75;
constexpr int kTractionComponent = 76;

// Positions of the availability table.
constexpr int kPoints = 0, kSurfacePoints = 1, kElements = 2, kNodes = 3, kAverage = 4;

struct AttributeRecords
{
    int attribute;
    const char* values;
    const char* description;
};

const AttributeRecords kRecords[] = {
    {0, "RVSTRAIN", "RDSTRAIN"}, {1, "RVSTRESS", "RDSTRESS"}, {4, "RVFORCES", "RDFORCES"}, {6, "RVFORCES", "RDFORCES"},
    {7, "RVNODDIS", "RDNODRES"}, {8, "RVNODVEL", "RDNODRES"}, {9, "RVNODACC", "RDNODRES"}, {13, "RVNODREA", "RDNODREA"},
};

const AttributeRecords* Records(int attribute)
{
    for (const AttributeRecords& r : kRecords)
        if (r.attribute == attribute)
            return &r;
    return nullptr;
}

bool IsNodalAttribute(int attribute) { return attribute == 7 || attribute == 8 || attribute == 9 || attribute == 13; }

// Code renumbering of forces (4) and resultant stresses (6): codes mapped to 0 are dropped
// into the negative (not a component), the others onto the attribute's components.
int RenumberCode(int attribute, int code)
{
    if (attribute == 4)
    {
        if (code >= 4 && code <= 6)
            return -code;
        if (code >= 10 && code <= 12)
            return code - 6;
    }
    else if (attribute == 6)
    {
        switch (code)
        {
            case 4:
            case 7:
            case 8: return -code;
            case 5: return 4;
            case 6: return 5;
            case 10: return 6;
            case 11: return 7;
            case 13: return 8;
            default: break;
        }
    }
    return code;
}

// Reads a record that may share its keys with others: success for 0, 7351 and 7352.
bool ReadSharedRecord(const char* name, const int* keys, HiftoolRecord& record, int& status)
{
    int capacity = HiftoolRecord::kCapacity, words = 0, keyCount = 2;
    GRES73(name, int(std::strlen(name)), &words, keys, &keyCount, record.words, &capacity, &status);
    const bool found = status == 0 || status == kFirstOfSeveral || status == kLastOfSeveral;
    record.count = (found && words >= 1 && words <= capacity) ? words : 0;
    return found && record.count > 0;
}

bool ReadNextShared(const char* name, HiftoolRecord& record, int& status)
{
    char padded[17];
    PZYarroHiftoolAccess::PadBlank(padded, name, 16);
    int capacity = HiftoolRecord::kCapacity, words = 0;
    GREC73(padded, 15, &words, record.words, &capacity, &status);
    const bool found = status == 0 || status == kFirstOfSeveral || status == kLastOfSeveral;
    record.count = (found && words >= 1 && words <= capacity) ? words : 0;
    return found && record.count > 0;
}

// A surface-load record's layout: kind, complex flag, value count; false when the record does
// not hold its header or its values.
struct SurfaceLoadLayout
{
    int kind = 0;
    bool complex = false;
    int values = 0;
};

bool GetLayout(const HiftoolRecord& record, SurfaceLoadLayout& layout)
{
    if (!record.Holds(9))
        return false;
    layout.kind = record.IntWord(3);
    layout.complex = record.Word(4) > 0.5f;
    layout.values = record.IntWord(7);
    return record.HoldsEntries(10, layout.values, layout.complex ? 2 : 1);
}

// The counted records' first keys: GNRC73 with two zero keys writes them back.

// A 3 x 3 matrix (column by column) of a "BNTRCOS" reference; the identity below 1.
bool ReadNodeAxes(int reference, float matrix[9], int& status)
{
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (reference < 1)
    {
        std::memcpy(matrix, kIdentity, sizeof kIdentity);
        return true;
    }
    HiftoolRecord record;
    if (!PZYarroHiftoolAccess::ReadRecord("BNTRCOS", &reference, 1, record, status) || !record.Holds(11))
        return false;
    std::memcpy(matrix, record.words + 2, 9 * sizeof(float));
    return true;
}

// Turns a node's values (one per code, b parts each) from its own axes to the global ones.
bool ToGlobalAxes(int node, const std::vector<int>& codes, int parts, float* values, int& status)
{
    HiftoolRecord dof;
    if (!PZYarroHiftoolAccess::ReadRecord("BNDOF", &node, 1, dof, status) || !dof.Holds(4))
        return false;
    float t1[9], t2[9];
    const int r1 = dof.IntWord(3), r2 = dof.IntWord(4);
    if (!ReadNodeAxes(r1, t1, status))
        return false;
    if (r2 == r1)
        std::memcpy(t2, t1, sizeof t1);
    else if (!ReadNodeAxes(r2, t2, status))
        return false;
    for (int part = 0; part < parts; ++part)
    {
        for (int group = 0; group < 2; ++group)
        {
            float in[3] = {0, 0, 0}, out[3];
            int slot[3] = {-1, -1, -1};
            for (size_t j = 0; j < codes.size(); ++j)
            {
                const int u = codes[j] - 1 - 3 * group;
                if (u >= 0 && u < 3)
                {
                    slot[u] = int(j);
                    in[u] = values[j * size_t(parts) + size_t(part)];
                }
            }
            TransposedMatrixTimesVector3(group == 0 ? t1 : t2, in, out);
            for (int u = 0; u < 3; ++u)
                if (slot[u] >= 0)
                    values[size_t(slot[u]) * size_t(parts) + size_t(part)] = out[u];
        }
    }
    return true;
}

void MarkAttribute(PZYarroResultCase& rc, int attribute, std::initializer_list<int> positions)
{
    for (int p : positions)
        rc.SetAttributeAvailable(p, attribute, true);
}

void MarkComponent(PZYarroResultCase& rc, int attribute, int component, std::initializer_list<int> positions)
{
    for (int p : positions)
        rc.SetAvailable(p, attribute, component, true);
}

}  // namespace

PZYarroResultCase* HiftoolDatabaseCase(PZYarroModelList* manager, PZYarroResultCase* resultCase, float& scale)
{
    if (resultCase && resultCase->IsUserScale())
    {
        if (resultCase->GetSourceCount() != 1 || !manager)
            return nullptr;
        const float factor = resultCase->GetSourceFactor(0);
        resultCase = manager->GetResultCase(resultCase->GetModelId(), resultCase->GetSourceCase(0));
        scale *= factor;
    }
    return resultCase && resultCase->IsFromDatabase() ? resultCase : nullptr;
}

const char* HiftoolResultRecordName(int attribute)
{
    const AttributeRecords* r = Records(attribute);
    return r ? r->values : "";
}

const char* HiftoolDescriptionRecordName(int attribute)
{
    const AttributeRecords* r = Records(attribute);
    return r ? r->description : "";
}

int HiftoolCountWithFirstKeys(const char* name, int keys[2], int& status)
{
    keys[0] = keys[1] = 0;
    int count = 0, keyCount = 2;
    GNRC73(name, int(std::strlen(name)), &count, keys, &keyCount, &status);
    return status == 0 ? count : 0;
}

bool HiftoolReadCaseRecord(const char* name, const PZYarroResultCase& resultCase, int number, HiftoolRecord& record,
                           int& status)
{
    const int terms = resultCase.GetSourceCount();
    if (terms <= 0)
    {
        const int keys[2] = {resultCase.GetID(), number};
        return PZYarroHiftoolAccess::ReadRecord(name, keys, 2, record, status);
    }
    std::vector<float> triples;
    triples.reserve(size_t(terms) * 3);
    for (int t = 0; t < terms; ++t)
    {
        triples.push_back(float(resultCase.GetSourceCase(t)));
        triples.push_back(resultCase.GetSourceFactor(t));
        triples.push_back(resultCase.GetSourcePhase(t));
    }
    return PZYarroHiftoolAccess::ReadCombinedRecord(name, number, triples.data(), terms, resultCase.IsComplex() ? 1 : 0,
                                                    record, status);
}

std::vector<int> HiftoolCaseRecordKeys(const PZYarroResultCase& resultCase, int number)
{
    if (resultCase.GetSourceCount() > 0)
        return {number};
    return {resultCase.GetID(), number};
}

std::string HiftoolCaseRecordKind(const char* name, const PZYarroResultCase& resultCase)
{
    return std::string(name) + " case " + std::to_string(resultCase.GetID());
}

bool HiftoolDescriptionCodes(const HiftoolRecord& record, int attribute, PZIntArray& codes)
{
    const int count = record.IntWord(3);
    if (!record.Holds(3) || !record.HoldsEntries(4, count, 1))
        return false;
    for (int j = 0; j < count; ++j)
        if (!codes.AddUniqueGrow(RenumberCode(attribute, record.IntWord(4 + j))))
            return false;
    return true;
}

bool PZYarroHiftoolAccess::ReadComponentCodes(int descriptionRef, int attribute, PZIntArray& codes)
{
    const AttributeRecords* r = Records(attribute);
    HiftoolRecord record;
    return r && ReadRecord(r->description, &descriptionRef, 1, record, m_status) &&
           HiftoolDescriptionCodes(record, attribute, codes);
}

bool PZYarroHiftoolAccess::ProbeNodalRecord(int attribute, const PZYarroResultCase& resultCase, int nodeIndex,
                                            PZFloatArray& values)
{
    HiftoolRecord record;
    if (!IsNodalAttribute(attribute) ||
        !HiftoolReadCaseRecord(HiftoolResultRecordName(attribute), resultCase, nodeIndex + 1, record, m_status))
        return false;
    return values.Alloc(record.count, -1, true) && values.SetValues(record.words, record.count);
}

bool PZYarroHiftoolAccess::ProbeElementRecord(int attribute, const PZYarroResultCase& resultCase, int elementIndex,
                                              int elementType, PZFloatArray& values)
{
    HiftoolRecord record;
    if (IsNodalAttribute(attribute) || !Records(attribute) || !IsResultApplicable(elementType, -1, attribute, -1) ||
        !HiftoolReadCaseRecord(HiftoolResultRecordName(attribute), resultCase, elementIndex + 1, record, m_status))
        return false;
    return values.Alloc(record.count, -1, true) && values.SetValues(record.words, record.count);
}

bool PZYarroHiftoolAccess::ReadSurfaceLoad(int loadCase, int element, int kind, HiftoolRecord& record)
{
    const int keys[2] = {loadCase, element};
    if (!ReadSharedRecord("BEUSLO", keys, record, m_status))
        return false;
    while (record.IntWord(3) != kind)
        if (m_status != kFirstOfSeveral || !ReadNextShared("BEUSLO", record, m_status))
            return false;
    SurfaceLoadLayout layout;
    if (!GetLayout(record, layout))
        return false;
    if (kind == 3)
        return true;
    std::unique_ptr<HiftoolRecord> next(new (std::nothrow) HiftoolRecord());
    if (!next)
        return false;
    // The following records of the same layout add their values into the first.
    while (m_status == kFirstOfSeveral && ReadNextShared("BEUSLO", *next, m_status))
    {
        SurfaceLoadLayout other;
        if (next->count != record.count || next->count < 10 || !GetLayout(*next, other) || other.kind != kind ||
            other.values != layout.values || other.complex != layout.complex)
            continue;
        for (int w = 10; w <= record.count; ++w)
            record.words[w - 1] += next->words[w - 1];
    }
    return true;
}

bool PZYarroHiftoolAccess::ReadSurfaceLoads(int attribute, int component, PZYarroModelList* manager,
                                            PZYarroResultCase* resultCase, int elementIndex, int familyType,
                                            float scale, float* values, int nodeCount)
{
    if (attribute != kSurfaceLoads || !IsComponentOfAttribute(attribute, component) || !values || nodeCount < 1 ||
        !resultCase)
        return false;
    const int kind = component == kPressureComponent ? 1 : 2;
    const int direction = component - kTractionComponent;
    if (!SelectModel(resultCase->GetModelId()))
        return false;
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc)
        return false;
    std::vector<std::pair<int, float>> terms;
    if (const PZYarroLoadCombination* combination = rc->GetLoadCombination())
        for (int t = 0; t < combination->GetCount(); ++t)
            terms.emplace_back(combination->GetCaseId(t), combination->GetFactor(t));
    if (terms.empty())
        terms.emplace_back(rc->GetID(), 1.0f);

    const bool complexCase = rc->IsComplex();
    const int parts = complexCase ? 2 : 1;
    const int* order = GetElementTypeNodeOrder(familyType);
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    if (!record)
        return false;
    HiftoolNotANumbers notANumbers;
    for (size_t term = 0; term < terms.size(); ++term)
    {
        const float f = terms[term].second * scale;
        SurfaceLoadLayout layout;
        if (!ReadSurfaceLoad(terms[term].first, elementIndex + 1, kind, *record) || !GetLayout(*record, layout))
            return false;
        const int t = layout.values;
        notANumbers.CountWords(*record, 10, 9 + (layout.complex ? 2 * t : t), "BEUSLO",
                               {terms[term].first, elementIndex + 1});
        const float* v = record->words + 9;
        for (int k = 0; k < nodeCount; ++k)
        {
            const int o = order[k];
            int at = -1;
            if (kind == 2)
            {
                const int m = t / nodeCount;
                if (m < 1 || m > 3 || t % nodeCount != 0 || direction >= m)
                    return false;
                at = m * o + direction;
            }
            else if (t == nodeCount)
                at = o;
            else if (t == 1)
                at = 0;
            else
                return false;
            if (at < 0 || at >= t)
                return false;
            const float re = f * v[at];
            const float im = layout.complex ? f * v[t + at] : 0.0f;
            float* out = values + size_t(k) * size_t(parts);
            if (term == 0)
            {
                out[0] = re;
                if (complexCase)
                    out[1] = im;
            }
            else
            {
                out[0] += re;
                if (complexCase)
                    out[1] += im;
            }
        }
    }
    if (notANumbers.GetCount() > 0)
    {
        HiftoolUndefineNotANumbers(values, size_t(nodeCount) * size_t(parts));
        ReportNotANumbers(notANumbers, rc->GetModelId(), "BEUSLO case " + std::to_string(rc->GetID()));
    }
    return true;
}

bool PZYarroHiftoolAccess::ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                            float scale, PZFloatArray& values, const PZMatrix4* /*transformation*/,
                                            const PZIntArray* nodeFilter)
{
    const PZYarroResultCase* rc = HiftoolDatabaseCase(manager, resultCase, scale);
    if (!rc || !IsNodalAttribute(attribute))
        return false;
    int modelID = rc->GetModelId();
    if (!SelectModel(modelID))
        return false;
    const int n = CountRecords("GNODE", &modelID, 1, m_status);
    const int parts = rc->IsComplex() ? 2 : 1;
    const int block = 6 * parts;
    if ((long long)n * block > 0x7fffffffLL || !values.Alloc(n * block, -1, true))
        return n == 0 && (values.SetCount(0), true);
    values.Fill(0.0f);

    // Velocities and accelerations of a case at a frequency come from its displacements.
    const bool derived = attribute != kReactions && rc->HasReferenceValue();
    const int readAttribute = derived ? 7 : attribute;
    const char* name = HiftoolResultRecordName(readAttribute);
    const int axesWord = readAttribute == kReactions ? 6 : 5;
    const int firstValue = axesWord + 1;

    std::unordered_map<int, std::vector<int>> descriptions;
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    if (!record)
        return false;
    std::vector<float> nodeValues;
    // A value that is not a number runs through the axes and the derivation as one (it spoils
    // only what it touches) and becomes undefined at the end.
    HiftoolNotANumbers notANumbers;
    for (int i = 0; i < n; ++i)
    {
        float* out = values.GetData() + size_t(i) * size_t(block);
        if (nodeFilter && nodeFilter->FindSorted(i) < 0)
        {
            for (int k = 0; k < block; ++k)
                out[k] = kUndefined;
            continue;
        }
        if (!HiftoolReadCaseRecord(name, *rc, i + 1, *record, m_status) || !record->Holds(axesWord))
            continue;
        const int reference = record->IntWord(4);
        auto found = descriptions.find(reference);
        if (found == descriptions.end())
        {
            PZIntArray codes;
            std::vector<int> list;
            if (ReadComponentCodes(reference, readAttribute, codes))
                list.assign(codes.GetData(), codes.GetData() + codes.GetCount());
            found = descriptions.emplace(reference, std::move(list)).first;
        }
        const std::vector<int>& codes = found->second;
        if (codes.empty() || !record->HoldsEntries(firstValue, int(codes.size()), parts))
            continue;
        notANumbers.CountWords(*record, firstValue, firstValue + int(codes.size()) * parts - 1, name,
                               HiftoolCaseRecordKeys(*rc, i + 1));
        nodeValues.assign(record->words + firstValue - 1, record->words + firstValue - 1 + codes.size() * parts);
        if (record->IntWord(axesWord) == 1 &&
            !ToGlobalAxes(record->IntWord(3), codes, parts, nodeValues.data(), m_status))
            continue;
        for (size_t j = 0; j < codes.size(); ++j)
        {
            const int u = codes[j];
            if (u < 1 || u > 6)
                continue;
            out[(u - 1) * parts] = PZScaleDefined(nodeValues[j * parts], scale);
            if (parts == 2)
                out[(u - 1) * parts + 1] = PZScaleDefined(nodeValues[j * parts + 1], scale);
        }
        if (derived && attribute != 7)
        {
            const float w = rc->GetReferenceValue();
            for (int u = 0; u < 6; ++u)
            {
                const float re = out[u * parts], im = parts == 2 ? out[u * parts + 1] : 0.0f;
                const float newRe = attribute == 8 ? -(w * im) : -(w * w * re);
                const float newIm = attribute == 8 ? w * re : -(w * w * im);
                out[u * parts] = newRe;
                if (parts == 2)
                    out[u * parts + 1] = newIm;
            }
        }
    }
    if (notANumbers.GetCount() > 0)
    {
        HiftoolUndefineNotANumbers(values.GetData(), size_t(values.GetCount()));
        ReportNotANumbers(notANumbers, modelID, HiftoolCaseRecordKind(name, *rc));
    }
    return true;
}

bool PZYarroHiftoolAccess::GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase)
{
    if (!model.IsFirstLevel() || model.HasChildren() || !model.AreElementTypesRegistered() ||
        model.GetID() != resultCase.GetModelId() || !resultCase.IsFromDatabase() || !SelectModel(model.GetID()))
        return false;
    PZYarroResultCase& rc = resultCase;
    PZFloatArray probe;
    const PZIntArray& types = model.GetElementTypes();
    for (int k = 0; k < types.GetCount(); ++k)
    {
        const int b = types[k];
        const int c = model.GetFirstElementOfType(b);
        if (b < 0 || b >= kFamilyElementTypeCount || c < 0 || c >= model.GetElementCount())
            continue;
        const auto has = [&](int attribute) { return ProbeElementRecord(attribute, rc, c, b, probe); };
        if (IsBeamElementType(b))
        {
            if (has(4))
            {
                MarkAttribute(rc, 4, {kPoints, kElements, kAverage});
                if (model.GetBeamProperties())
                    MarkAttribute(rc, 11, {kPoints, kElements, kAverage});
            }
        }
        else if (IsTrussElementType(b))
        {
            if (has(1))
                MarkComponent(rc, 1, 6, {kPoints, kElements, kAverage});
        }
        else if (IsShellElementType(b))
        {
            const bool surface = HasSurfaceResultPoints(b);
            if (has(0))
            {
                MarkAttribute(rc, 0, {kPoints, kElements, kAverage, kNodes});
                if (surface)
                    MarkAttribute(rc, 0, {kSurfacePoints});
            }
            if (has(1))
            {
                for (int a : {1, 2})
                {
                    MarkAttribute(rc, a, {kPoints, kElements, kAverage, kNodes});
                    if (surface)
                        MarkAttribute(rc, a, {kSurfacePoints});
                }
                MarkAttribute(rc, 3, {kElements, kAverage, kNodes});
                MarkAttribute(rc, 5, {surface ? kSurfacePoints : kPoints, kElements, kAverage, kNodes});
                if (!IsLayeredShellElementType(b))
                    MarkAttribute(rc, 6, {kElements, kAverage, kNodes});
            }
            if (IsLayeredShellElementType(b) && has(6))
                MarkAttribute(rc, 6, {kElements, kAverage, kPoints});
            if (!rc.HasComponent(kElements, kSurfaceLoads, kPressureComponent) &&
                !rc.HasComponent(kElements, kSurfaceLoads, kTractionComponent))
                MarkSurfaceLoads(rc, c, b);
        }
        else if (IsSolidElementType(b) || IsMembraneElementType(b))
        {
            if (has(0))
                MarkAttribute(rc, 0, {kPoints, kElements, kAverage, kNodes});
            if (has(1))
            {
                MarkAttribute(rc, 1, {kPoints, kElements, kAverage, kNodes});
                MarkAttribute(rc, 2, {kPoints, kElements, kAverage, kNodes});
                MarkAttribute(rc, 3, {kElements, kAverage, kNodes});
                if (IsMembraneElementType(b))
                    MarkAttribute(rc, 6, {kElements, kAverage, kNodes});
            }
        }
    }

    // Nodal results: the first node's record tells which degrees of freedom a case holds.
    static const int kFirstComponent[3] = {40, 47, 54};
    for (int a = 7; a <= 9; ++a)
    {
        if (!ProbeNodalRecord(a, rc, 0, probe) || probe.GetCount() < 4)
            continue;
        PZIntArray codes;
        if (!ReadComponentCodes(int(probe[3]), a, codes))
            continue;
        int translations = 0;
        for (int j = 0; j < codes.GetCount(); ++j)
        {
            const int u = codes[j];
            if (u < 1 || u > 6)
                continue;
            rc.SetAvailable(kNodes, a, kFirstComponent[a - 7] + u - 1, true);
            translations += u <= 3 ? 1 : 0;
        }
        if (translations == 3)
            rc.SetAvailable(kNodes, a, kFirstComponent[a - 7] - 1, true);
    }

    int keys[2];
    if (HiftoolCountWithFirstKeys("RVNODREA", keys, m_status) > 0 &&
        ProbeNodalRecord(kReactions, rc, keys[1] - 1, probe))
        for (int component = 79; component <= 84; ++component)
            rc.SetAvailable(kNodes, kReactions, component, true);
    return true;
}

void PZYarroHiftoolAccess::MarkSurfaceLoads(PZYarroResultCase& rc, int firstElement, int elementType)
{
    const PZYarroLoadCombination* combination = rc.GetLoadCombination();
    const int loadCase = combination && combination->GetCount() > 0 ? combination->GetCaseId(0) : rc.GetID();
    int keys[2];
    if (HiftoolCountWithFirstKeys("BEUSLO", keys, m_status) <= 0 || keys[0] < 1 || keys[0] < loadCase || keys[1] < 1)
        return;
    std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
    if (!record)
        return;
    int found = 0;
    for (int e = firstElement + 1; e <= keys[1] && found == 0; ++e)
        for (int kind = 1; kind <= 2 && found == 0; ++kind)
            if (ReadSurfaceLoad(loadCase, e, kind, *record))
                found = kind;
    if (found == 0 || (m_status != 0 && m_status <= 7350))
        return;
    if (found == 1)
    {
        rc.SetAvailable(kElements, kSurfaceLoads, kPressureComponent, true);
        return;
    }
    const int n = GetElementTypeNodeCount(elementType);
    const int t = record->IntWord(7);
    if (n < 1 || t % n != 0)
        return;
    for (int d = 0; d < t / n && kTractionComponent + d <= GetLastComponentOfAttribute(kSurfaceLoads); ++d)
        rc.SetAvailable(kElements, kSurfaceLoads, kTractionComponent + d, true);
}
