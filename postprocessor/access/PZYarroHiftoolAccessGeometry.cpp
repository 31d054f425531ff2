#include "postprocessor/access/PZYarroHiftoolAccessGeometry.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/RigidBodyMotion.h"
#include "postprocessor/access/SectionProperties.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"
#include "postprocessor/access/YarroHiftoolNotANumbers.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZOElementExpansion.h"
#include "platform/hif/HifLibrary.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"

#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{

constexpr float kUndefined = 3.4028235e38f;
constexpr int kNoShape = -999;
constexpr int kNameLength = 8;
enum ReferenceKind
{
    kGeometry = 0,
    kFixation = 1,
    kEccentricity = 2,
    kTransformation = 3
};

// Grows a list by doubling, so appending a model's worth of entries stays linear (the
// arrays' own step is capped and would copy the list once per thousand entries).
template <class Array, class T> bool Append(Array& list, T value)
{
    if (list.GetCount() == list.GetCapacity())
    {
        const long long size = list.GetCapacity() < 64 ? 64 : 2LL * list.GetCapacity();
        if (size > 0x7fffffffLL || !list.Resize(int(size)))
            return false;
    }
    return list.AddGrow(value);
}

// Sizes a list to count entries (contents undefined until written).
template <class Array> bool SizeTo(Array& list, int count)
{
    return list.Alloc(count, -1, true) && list.GetCount() == count;
}

// A section record as HIFSEC answers it: the trimmed upper-case name ("" when there is none).
struct SectionRecord
{
    bool read = false;
    char rawName[kNameLength];
    PZString name;
    std::vector<float> words;
};

// A cross-section shape: the record, the library's shape and the words of its parameters in
// the shape's table order. Word 0 marks a value worked out below (the pipe's thickness), a
// negative word a value taken as an integer code (the orientation).
struct ShapeRule
{
    const char* record;
    int typeCode;
    int words[8];
};

const ShapeRule kShapeRules[] = {
    {"GIORH", PZ_BEAM_SECTION_IORH, {3, 5, 6, 4, 7, 8}},
    {"GDOBO", PZ_BEAM_SECTION_IORH, {3, 5, 6, 4, 5, 7}},
    {"GPIPE", PZ_BEAM_SECTION_PIPE, {4, 0}},
    {"GBOX", PZ_BEAM_SECTION_BOX, {3, 7, 6, 4, 5}},
    {"GLSEC", PZ_BEAM_SECTION_L, {3, 5, 4, 6, -9}},
    {"GCHAN", PZ_BEAM_SECTION_CHANNEL, {3, 5, 4, 6, -10}},
    {"GBARM", PZ_BEAM_SECTION_BAR, {3, 4, 5}},
    {"GUSYI", PZ_BEAM_SECTION_UNSYMMETRIC_I, {3, 4, 5, 6, 7, 8, 9, 10}},
};

bool IsDrawnBeamType(int type)
{
    return IsBeamElementType(type) && type != 16 && type != 17 && type != 18 && type != 19 && type != 40;
}

bool IsVectorDirectionType(int type) { return type == 2 || type == 15 || type == 23; }

// What one ReadElements call looks up once per reference: shell thicknesses, section records,
// beam-section values and expansion indices. Built at the start of the call, gone at its end.
class ElementLookups
{
public:
    explicit ElementLookups(int& status) : m_status(status) {}

    float Thickness(int reference)
    {
        if (reference == 0)
            return kUndefined;
        auto found = m_thicknesses.find(reference);
        if (found != m_thicknesses.end())
            return found->second;
        HiftoolRecord record;
        const float value =
            PZYarroHiftoolAccess::ReadRecord("GELTH", &reference, 1, record, m_status) && record.Holds(3)
                ? record.Word(3)
                : kUndefined;
        m_thicknesses.emplace(reference, value);
        return value;
    }

    // The section record of a kind ("GBEAMG" or "SECTION") for a reference, read once.
    const SectionRecord& Section(const char* kind, int reference)
    {
        auto& cache = std::strcmp(kind, "GBEAMG") == 0 ? m_general : m_shapes;
        SectionRecord& section = cache[reference];
        if (section.read)
            return section;
        section.read = true;
        std::unique_ptr<HiftoolRecord> record(new (std::nothrow) HiftoolRecord());
        if (!record)
            return section;
        int count = 0;
        const int capacity = HiftoolRecord::kCapacity;
        HIFSEC(kind, int(std::strlen(kind)), &reference, section.rawName, kNameLength, &count, record->words,
               &capacity);
        if (count < 1 || count > capacity)
            return section;
        section.name.Assign(section.rawName, kNameLength);
        section.name = PZString(~section.name);
        section.name.Trim();
        section.name.MakeUpper();
        section.words.assign(record->words, record->words + count);
        return section;
    }

    // Two moduli then two offsets of a reference's section.
    void Properties(int reference, float values[4])
    {
        const SectionRecord& general = Section("GBEAMG", reference);
        const SectionRecord& shape = Section("SECTION", reference);
        char blank[kNameLength];
        std::memset(blank, ' ', sizeof blank);
        SectionPropertiesFromRecords(general.words.empty() ? blank : general.rawName, int(general.words.size()),
                                     general.words.data(), shape.words.empty() ? blank : shape.rawName,
                                     int(shape.words.size()), shape.words.data(), &values[0], &values[1], &values[2],
                                     &values[3]);
    }

    // The eight beam-section values of a reference; false when it has no general section.
    bool BeamValues(int reference, BeamSectionRecord& out)
    {
        auto found = m_beamValues.find(reference);
        if (found != m_beamValues.end())
        {
            out = found->second;
            return true;
        }
        const SectionRecord& general = Section("GBEAMG", reference);
        if (general.words.size() < 13 || !general.name.StartsWith("GBEAMG"))
            return false;
        float properties[4];
        Properties(reference, properties);
        static const int kWords[6] = {4, 9, 10, 11, 12, 13};
        for (int k = 0; k < 6; ++k)
            out.values[k] = general.words[size_t(kWords[k] - 1)];
        out.values[6] = properties[0];
        out.values[7] = properties[1];
        m_beamValues.emplace(reference, out);
        return true;
    }

    // The expansion index of a reference's cross-section, kNoShape when it has no drawable one.
    int ExpansionIndex(int reference, PZElementExpansionManager& manager)
    {
        auto found = m_expansions.find(reference);
        if (found != m_expansions.end())
            return found->second;
        m_expansions[reference] = kNoShape;
        const SectionRecord& shape = Section("SECTION", reference);
        PZFloatArray values;
        int typeCode = -1;
        if (!ShapeValues(shape, values, typeCode))
            return kNoShape;
        float properties[4];
        Properties(reference, properties);
        values[0] = -properties[2];
        values[1] = -properties[3];
        PZBeamCrossSection* section = PZBeamCrossSection::Create(typeCode, values);
        if (!section)
            return kNoShape;
        const int index = manager.AddExpansion(section);
        if (index < 0)
        {
            delete section;
            return kNoShape;
        }
        m_expansions[reference] = index;
        return index;
    }

private:
    // Offsets (filled later) and the shape's parameters; false for a name without a drawable
    // shape or a record that does not hold the words its shape uses.
    static bool ShapeValues(const SectionRecord& shape, PZFloatArray& values, int& typeCode)
    {
        for (const ShapeRule& rule : kShapeRules)
        {
            if (shape.name != rule.record)
                continue;
            const int count = PZBeamCrossSection::GetNumParametersOf(rule.typeCode);
            if (count < 0 || !values.Alloc(2 + count, -1, true))
                return false;
            values.Fill(0.0f);
            const auto word = [&shape](int n) { return shape.words[size_t(n - 1)]; };
            const auto holds = [&shape](int n) { return n >= 1 && size_t(n) <= shape.words.size(); };
            for (int k = 0; k < count; ++k)
            {
                const int w = rule.words[k];
                if (w == 0)
                {
                    // The pipe's wall: its own word when given, else half the diameters' difference.
                    if (!holds(5))
                        return false;
                    values[2 + k] = word(5) > 0.0f ? word(5) : (word(4) - word(3)) * 0.5f;
                    continue;
                }
                const int n = w < 0 ? -w : w;
                if (!holds(n))
                    return false;
                values[2 + k] = w < 0 ? float(int(word(n))) : word(n);
            }
            typeCode = rule.typeCode;
            return true;
        }
        return false;
    }

    int& m_status;
    std::unordered_map<int, float> m_thicknesses;
    std::unordered_map<int, SectionRecord> m_general;
    std::unordered_map<int, SectionRecord> m_shapes;
    std::unordered_map<int, BeamSectionRecord> m_beamValues;
    std::unordered_map<int, int> m_expansions;
};

// The vector of words 3 to 5 of a record keyed by a reference; false when not found.
bool ReadVector(const char* name, int reference, PZVector& v, int& status)
{
    HiftoolRecord record;
    if (!PZYarroHiftoolAccess::ReadRecord(name, &reference, 1, record, status) || !record.Holds(5))
        return false;
    v.Set(record.Word(3), record.Word(4), record.Word(5));
    return true;
}

// The beam's local z axis: a direction vector for the plain beams, else (0, 0, 1) turned back
// by the transformation's direction cosines.
PZVector BeamDirection(int type, int transformation, int& status)
{
    PZVector direction(0.0f, 0.0f, 1.0f);
    if (IsVectorDirectionType(type))
    {
        ReadVector("GUNIVEC", transformation, direction, status);
        return direction;
    }
    HiftoolRecord record;
    if (!PZYarroHiftoolAccess::ReadRecord("BNTRCOS", &transformation, 1, record, status) || !record.Holds(11))
        return direction;
    PZMatrix4 matrix;
    matrix.SetIdentity();
    matrix.SetBlock(record.words + 2, 0, 0, 3, 3);
    matrix.InvertRigid();
    direction.TransformDirection(matrix);
    return direction;
}

// One element being read: its two records and where its per-node references are.
struct ElementReader
{
    const HiftoolRecord& element;
    const HiftoolRecord& references;
    int familyNodes;
    const int* order;
    int nodes;

    bool Reference(int kind, int localNode, int& reference) const
    {
        return HiftoolNodeReference(references, familyNodes, kind, order[localNode], reference);
    }
    // The element's reference of a kind: its word, or the first node's entry when negative.
    bool ElementReference(int kind, int& reference) const
    {
        return HiftoolNodeReference(references, familyNodes, kind, order[0], reference);
    }
};

// The cross-section of one beam element: its shape, direction and node eccentricities in the
// manager. A beam without a drawable section is left without one; only a reference list the
// record does not hold fails.
bool AddExpansion(int e, int type, const ElementReader& reader, ElementLookups& lookups,
                  PZElementExpansionManager& manager, int& status)
{
    int geometry = 0, transformation = 0, eccentricity = 0;
    if (!reader.ElementReference(kGeometry, geometry) || !reader.ElementReference(kTransformation, transformation))
        return false;
    if (geometry == 0 || transformation == 0)
        return true;
    const int index = lookups.ExpansionIndex(geometry, manager);
    if (index < 0)
        return true;
    const PZVector direction = BeamDirection(type, transformation, status);
    if (!reader.references.Holds(12))
        return false;
    if (reader.references.IntWord(12) != 0)
    {
        for (int j = 0; j < reader.nodes; ++j)
        {
            if (!reader.Reference(kEccentricity, j, eccentricity))
                return false;
            PZVector offset(0.0f, 0.0f, 0.0f);
            if (eccentricity != 0 && !ReadVector("GECCEN", eccentricity, offset, status))
                offset.Set(0.0f, 0.0f, 0.0f);
            manager.SetEccentricity(e, j, offset);
        }
    }
    manager.SetDirection(e, direction);
    manager.SetExpansionIndex(e, index);
    return true;
}

}  // namespace

bool HiftoolNodeReference(const HiftoolRecord& references, int familyNodes, int kind, int familyNode, int& reference)
{
    if (kind < 0 || kind > 3 || !references.Holds(13))
        return false;
    reference = references.IntWord(10 + kind);
    if (reference >= 0)
        return true;
    long long word = 14;
    for (int k = 0; k < kind; ++k)
        if (references.IntWord(10 + k) < 0)
            word += familyNodes;
    if (familyNode < 0 || familyNode >= familyNodes || !references.Holds(word + familyNode))
        return false;
    reference = references.IntWord(int(word + familyNode));
    return true;
}

bool PZYarroHiftoolAccess::ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices)
{
    if (nodeCount < 1 || !SelectModel(modelID) || CountRecords("GNODE", &modelID, 1, m_status) != nodeCount ||
        !SizeTo(numbers, nodeCount) || !SizeTo(indices, nodeCount))
        return false;
    HiftoolRecord record;
    for (int i = 1; i <= nodeCount; ++i)
    {
        if (!ReadRecord("GNODE", &i, 1, record, m_status) || !record.Holds(3) || record.IntWord(3) != i)
            return false;
        numbers[i - 1] = record.IntWord(2);
        indices[i - 1] = record.IntWord(3);
    }
    return true;
}

bool PZYarroHiftoolAccess::ReadCoordinates(int modelID, int nodeCount, PZVectorArray& coordinates)
{
    if (nodeCount < 1 || !SelectModel(modelID) || CountRecords("GCOORD", &modelID, 1, m_status) != nodeCount ||
        !SizeTo(coordinates, nodeCount))
        return false;
    HiftoolRecord record;
    HiftoolNotANumbers notANumbers;
    for (int i = 1; i <= nodeCount; ++i)
    {
        if (!ReadRecord("GCOORD", &i, 1, record, m_status) || !record.Holds(5) || record.IntWord(2) != i)
            return false;
        notANumbers.CountWords(record, 3, 5, "GCOORD", {i});
        float xyz[3] = {record.Word(3), record.Word(4), record.Word(5)};
        HiftoolUndefineNotANumbers(xyz, 3);
        coordinates.SetAt(i - 1, xyz[0], xyz[1], xyz[2]);
    }
    ReportNotANumbers(notANumbers, modelID, "GCOORD");
    return true;
}

bool PZYarroHiftoolAccess::ReadElements(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                                        PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                                        PZFloatArray* thicknesses, PZYarroBeamSectionTable** beamSections,
                                        PZElementExpansionManager** expansions, PZStringArray* sectionNames,
                                        PZIntArray* sectionIndices)
{
    if (!nodeIndices || !firstNode || !numbers || !familyTypes || !materials || !sectionNames || !sectionIndices)
        return false;
    if (elementCount < 1 || !SelectModel(modelID) || CountRecords("GELMNT1", &modelID, 1, m_status) != elementCount)
        return false;
    // Node numbers are checked against the model's nodes before they become indices.
    const int modelNodes = CountRecords("GNODE", &modelID, 1, m_status);
    if (!SizeTo(*firstNode, elementCount) || !SizeTo(*numbers, elementCount) || !SizeTo(*familyTypes, elementCount) ||
        !SizeTo(*materials, elementCount) || !SizeTo(*sectionIndices, elementCount))
        return false;

    ElementLookups lookups(m_status);
    std::unique_ptr<PZYarroBeamSectionTable> table;
    std::unique_ptr<PZElementExpansionManager> manager;
    std::unique_ptr<HiftoolRecord> element(new (std::nothrow) HiftoolRecord());
    std::unique_ptr<HiftoolRecord> references(new (std::nothrow) HiftoolRecord());
    if (!element || !references)
        return false;
    int nodeTotal = 0;
    for (int i = 1; i <= elementCount; ++i)
    {
        const int e = i - 1;
        if (!ReadRecord("GELMNT1", &i, 1, *element, m_status) || !ReadRecord("GELREF1", &i, 1, *references, m_status) ||
            !element->Holds(5) || !references->Holds(13) || element->IntWord(3) != i)
            return false;
        int type = element->IntWord(4);
        if (type < 0 || type >= kFamilyElementTypeCount)
            type = 0;
        int n = GetElementTypeNodeCount(type);
        n = n < 0 ? 0 : (n > kFamilyElementMaxNodes ? kFamilyElementMaxNodes : n);
        const ElementReader reader{*element, *references, element->count - 5, GetElementTypeNodeOrder(type), n};

        (*sectionIndices)[e] = kNoSectionName;
        if (IsDrawnBeamType(type))
        {
            if (beamSections && !table)
            {
                table.reset(new (std::nothrow) PZYarroBeamSectionTable());
                if (!table || !table->Allocate(elementCount))
                    return false;
            }
            if (expansions && !manager)
            {
                manager.reset(new (std::nothrow) PZElementExpansionManager(3));
                if (!manager || !manager->SetNumItems(elementCount, true))
                    return false;
            }
            int geometry = 0;
            if (n > 0 && !reader.ElementReference(kGeometry, geometry))
                return false;
            if (geometry != 0)
            {
                char text[kNameLength + 1];
                int characters = 0, status = 0;
                GTXT73("TDSECT", 6, &geometry, text, kNameLength, &characters, &status);
                PZString name;
                if (status == 0)
                {
                    name.Assign(text, kNameLength);
                    name = PZString(~name);
                    name.Trim();
                }
                else
                    name = PZString::FromFormat("%d", geometry);
                int position = sectionNames->Find(name);
                if (position < 0)
                {
                    position = sectionNames->GetCount();
                    if (!sectionNames->AddGrow(name))
                        return false;
                }
                (*sectionIndices)[e] = position;
            }
        }

        (*firstNode)[e] = nodeTotal;
        (*numbers)[e] = element->IntWord(2);
        (*familyTypes)[e] = type;
        (*materials)[e] = references->IntWord(3);
        for (int j = 0; j < n; ++j)
        {
            const long long word = 6LL + reader.order[j];
            if (!element->Holds(word))
                return false;
            const int node = element->IntWord(int(word));
            if (node < 1 || node > modelNodes || !Append(*nodeIndices, node - 1))
                return false;
            if (thicknesses)
            {
                int geometry = 0;
                if (!reader.Reference(kGeometry, j, geometry) || !Append(*thicknesses, lookups.Thickness(geometry)))
                    return false;
            }
            if (table)
            {
                int geometry = 0;
                if (!reader.Reference(kGeometry, j, geometry))
                    return false;
                BeamSectionRecord values;
                if (geometry != 0 && (!lookups.BeamValues(geometry, values) || !table->Add(e, j, values)))
                    return false;
            }
        }
        if (manager && IsDrawnBeamType(type) && n > 0 && !AddExpansion(e, type, reader, lookups, *manager, m_status))
            return false;
        nodeTotal += n;
    }

    if (manager && manager->GetNumExpansions(false) == 0)
        manager.reset();
    if (beamSections)
        *beamSections = table.release();
    if (expansions)
        *expansions = manager.release();
    return true;
}

bool PZYarroHiftoolAccess::RotateByRotationVector(float x, float y, float z, int halfTurnAxis, float* vector)
{
    return ::RotateByRotationVector(x, y, z, halfTurnAxis, vector);
}

bool PZYarroHiftoolAccess::RigidBodyMotionToNodes(int scratchCase, bool complex, int nodeCount,
                                                  const float* coordinates, float* output, int* status)
{
    return ::RigidBodyMotionToNodes(scratchCase, complex, nodeCount, coordinates, output, status);
}
