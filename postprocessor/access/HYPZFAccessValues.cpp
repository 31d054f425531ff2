// The PZF access's geometry and result values: nodes, coordinates, elements with their beam
// cross-sections, result availability, generic component names and the result readers.
#include "postprocessor/access/HYPZFAccessValues.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/HYPZFAccess.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOElementExpansion.h"
#include "API/pzf/PZOPZFCrossSectionBlocks.h"
#include "API/pzf/PZOPZFElementBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFSurfaceHeader.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/core/PZOParallel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>
#include <new>
#include <vector>

namespace
{

// Attribute and position codes of the results a case offers.
enum : int
{
    kAttributeDisplacement = 7,
    kAttributeGeneric = 15,
    kPositionElements = 2,
    kPositionNodes = 3,
};
// Displacement components "ALL", "X", "Y", "Z".
constexpr int kDisplacementAll = 39;
// The generic family rows of the library's element types.
constexpr int kFirstGenericFamilyType = 164;
constexpr int kLibraryElementTypes = 20;
// Axis names of vector components.
const char* const kAxisNames[] = {"X ", "Y ", "Z "};

int Count(const PZIntArray* list)
{
    return list ? list->GetCount() : 0;
}

// The beam section a cross-section record describes, with its first parameters in field
// order; null for another type or a record with fewer parameters than the shape takes.
PZBeamCrossSection* MakeSection(int type, const PZFloatArray& parameters, bool* failed)
{
    std::unique_ptr<PZBeamCrossSection> section;
    switch (type)
    {
        case PZ_BEAM_SECTION_IORH: section.reset(new (std::nothrow) PZBeamCrossSectionIORH); break;
        case PZ_BEAM_SECTION_PIPE: section.reset(new (std::nothrow) PZBeamCrossSectionPipe); break;
        case PZ_BEAM_SECTION_BOX: section.reset(new (std::nothrow) PZBeamCrossSectionBox); break;
        case PZ_BEAM_SECTION_CYLINDER: section.reset(new (std::nothrow) PZBeamCrossSectionCylinder); break;
        default: return nullptr;
    }
    if (!section)
    {
        *failed = true;
        return nullptr;
    }
    const int count = section->GetNumParameters();
    if (parameters.GetCount() < count)
        return nullptr;
    for (int i = 0; i < count; ++i)
        section->SetParameter(i, parameters[i]);
    return section.release();
}

} // namespace

int HYPZFComponents::GetNumComponents() const
{
    return 3 * Count(vectors) + Count(nodeScalars) + Count(elementScalars) + Count(elementNodeScalars);
}

HYPZFComponents::Kind HYPZFComponents::GetKind(int component, int* blockID, int* axis) const
{
    if (component < 0)
        return kNone;
    const PZIntArray* lists[] = {vectors, nodeScalars, elementScalars, elementNodeScalars};
    int first = 0;
    for (int k = 0; k < 4; ++k)
    {
        const int width = k == kVector ? 3 : 1;
        const int size = width * Count(lists[k]);
        if (component < first + size)
        {
            const int offset = component - first;
            if (blockID)
                *blockID = (*lists[k])[offset / width];
            if (axis)
                *axis = offset % width;
            return Kind(k);
        }
        first += size;
    }
    return kNone;
}

int HYPZFComponents::GetComponent(Kind kind, int blockID) const
{
    const PZIntArray* lists[] = {vectors, nodeScalars, elementScalars, elementNodeScalars};
    if (kind < kVector || kind > kElementNodeScalar || !lists[kind])
        return -1;
    int first = 0;
    for (int k = 0; k < kind; ++k)
        first += (k == kVector ? 3 : 1) * Count(lists[k]);
    const int at = lists[kind]->FindSorted(blockID);
    return at < 0 ? -1 : first + (kind == kVector ? 3 * at : at);
}

int ToFamilyElementType(int libraryType)
{
    return libraryType >= 0 && libraryType < kLibraryElementTypes ? kFirstGenericFamilyType + libraryType : 0;
}

namespace
{
// Item i's number: from the file's list, or i + 1 where the file numbers its items in order
// and no list is kept.
int NumberAt(const PZIntArray& numbers, int i) { return numbers.IsEmpty() ? i + 1 : numbers[i]; }
} // namespace

bool HYPZFAccess::EnsureNodeNumbers(int part)
{
    Part& record = m_parts[size_t(part)];
    const int count = record.nodeCount;
    if (record.nodeNumbersKnown)
        return true;
    if (!record.nodes->ReadBlock())
        return false;
    const PZIntArray& ids = record.nodes->GetNodeIDs();
    if (record.nodes->HasIDs() && ids.GetCount() == count && count > 0)
    {
        if (!record.nodeNumbers.Alloc(count, -1, true))
            return false;
        std::copy(ids.GetData(), ids.GetData() + count, record.nodeNumbers.GetData());
    }
    else
        record.nodeNumbers.Free();
    record.nodeNumbersKnown = true;
    return true;
}

bool HYPZFAccess::ReadNodes(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices)
{
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || modelID >= kFirstForeignModelID || nodeCount != m_parts[size_t(part)].nodeCount)
        return false;
    if (!EnsureNodeNumbers(part) || !indices.Alloc(nodeCount, -1, true) || !numbers.Alloc(nodeCount, -1, true))
        return false;
    const PZIntArray& known = m_parts[size_t(part)].nodeNumbers;
    // Two arrays of fresh pages, whose first touch costs most: on the library's threads.
    const auto fill = [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
        {
            indices[i] = i;
            numbers[i] = NumberAt(known, i);
        }
        return true;
    };
    if (!PZParallelChunks(nodeCount, 1 << 16, fill))
        fill(0, 0, nodeCount);
    return true;
}

bool HYPZFAccess::ReadNodesByRule(int modelID, int nodeCount, PZIntArray& numbers, PZIntArray& indices,
                                  bool& numbersInOrder, bool& indicesInOrder)
{
    numbersInOrder = indicesInOrder = false;
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || modelID >= kFirstForeignModelID || nodeCount != m_parts[size_t(part)].nodeCount ||
        !EnsureNodeNumbers(part))
        return false;
    const PZIntArray& known = m_parts[size_t(part)].nodeNumbers;
    // Nodes are held in the file's order (index i for node i); without IDs of the file they are
    // numbered in that order too. Neither list is written out for a rule (8 bytes a node of
    // fresh pages otherwise, and a pass to find the rule again).
    indices.Free();
    indicesInOrder = true;
    numbersInOrder = known.IsEmpty();
    if (numbersInOrder)
    {
        numbers.Free();
        return true;
    }
    return numbers.SetValues(known);
}

bool HYPZFAccess::ReadCoordinates(int modelID, int nodeCount, PZVectorArray& coordinates)
{
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || modelID >= kFirstForeignModelID || nodeCount != m_parts[size_t(part)].nodeCount)
        return false;
    PZFNodeBlock* nodes = m_parts[size_t(part)].nodes;
    // Coordinates handed over before are read anew.
    if (nodes->IsRead() && nodes->GetNodes().GetCount() != nodeCount)
        nodes->FreeBlock();
    if (!nodes->ReadBlock() || nodes->GetNodes().GetCount() != nodeCount)
        return false;
    // The block's array becomes the caller's: the coordinates are not copied. The block keeps
    // its IDs for the element read, which frees it.
    PZVectorArray& read = nodes->GetNodes();
    if (read.IsShared())
        coordinates = read;
    else
        coordinates.SetDataPtr(read.DetachDataPtr(), nodeCount);
    return coordinates.GetCount() == nodeCount;
}

bool HYPZFAccess::EnsureElementNumbers(int part)
{
    Part& record = m_parts[size_t(part)];
    PZFElementBlock* block = record.elements;
    const int count = block->GetNumElements();
    if (record.elementNumbersKnown)
        return true;
    if (!block->ReadBlock())
        return false;
    if (!block->HasElementIDs() || count <= 0)
    {
        record.elementNumbers.Free();
        record.elementNumbersKnown = true;
        return true;
    }
    if (!record.elementNumbers.Alloc(count, -1, true))
        return false;
    for (int j = 0, g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const PZFElementGroup* group = block->GetElementGroup(g);
        for (int i = 0; i < group->count && j < count; ++i, ++j)
            record.elementNumbers[j] = i < group->ids.GetCount() ? group->ids[i] : -1;
    }
    record.elementNumbersKnown = true;
    return true;
}

bool HYPZFAccess::ReadElements(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                               PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                               PZFloatArray* /*thicknesses*/, PZYarroBeamSectionTable** /*beamSections*/,
                               PZElementExpansionManager** expansions, PZStringArray* /*sectionNames*/,
                               PZIntArray* /*sectionIndices*/)
{
    return ReadElementLists(modelID, elementCount, nodeIndices, firstNode, numbers, familyTypes, materials, expansions,
                            nullptr);
}

bool HYPZFAccess::ReadElementsByRule(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                                     PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                                     PZFloatArray* /*thicknesses*/, PZYarroBeamSectionTable** /*beamSections*/,
                                     PZElementExpansionManager** expansions, PZStringArray* /*sectionNames*/,
                                     PZIntArray* /*sectionIndices*/, ElementRules& rules)
{
    rules = ElementRules();
    return ReadElementLists(modelID, elementCount, nodeIndices, firstNode, numbers, familyTypes, materials, expansions,
                            &rules);
}

bool HYPZFAccess::ReadElementLists(int modelID, int elementCount, PZIntArray* nodeIndices, PZIntArray* firstNode,
                                   PZIntArray* numbers, PZIntArray* familyTypes, PZIntArray* materials,
                                   PZElementExpansionManager** expansions, ElementRules* rules)
{
    if (expansions)
        *expansions = nullptr;
    const int part = GetPartIndex(modelID);
    if (!IsPart(part) || modelID >= kFirstForeignModelID || !nodeIndices || !firstNode || !numbers ||
        !familyTypes || !materials)
        return false;
    PZFElementBlock* block = m_parts[size_t(part)].elements;
    PZFNodeBlock* nodes = m_parts[size_t(part)].nodes;
    const int n = block->GetNumElements();
    // An element block read anew checks its references against the node block's count, which
    // a node block whose coordinates were handed over no longer gives: that one is read anew.
    if (!block->IsRead() && nodes->IsRead() && nodes->GetNodes().GetCount() != m_parts[size_t(part)].nodeCount)
        nodes->FreeBlock();
    if (elementCount != n || !block->ReadBlock() || !nodes->ReadBlock())
        return false;
    // The groups go straight into the caller's arrays: no intermediate copy of the connectivity.
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const PZFElementGroup* group = block->GetElementGroup(g);
        if (!PZIsValidElementType(group->elementType) ||
            group->connectivity.GetCount() != group->count * PZGetElementTypeInfo(group->elementType).numNodes)
            return false;
    }
    std::unique_ptr<PZElementExpansionManager> manager;
    if (!CreateBeamExpansions(block, &manager))
        return false;
    const int connects = block->GetNumElementNodes();
    if (!EnsureElementNumbers(part))
        return false;
    // The lists that follow a rule are not written out when the caller takes rules (4 bytes an
    // element of fresh pages each, found to be the rule again afterwards).
    // One family type when every group that holds elements has the same (groups may be empty).
    int firstType = 0;
    bool oneType = n > 0, typeSeen = false;
    for (int g = 0; g < block->GetNumElementGroups() && oneType; ++g)
        if (const PZFElementGroup* group = block->GetElementGroup(g); group->count > 0)
        {
            const int type = ToFamilyElementType(group->elementType);
            oneType = !typeSeen || type == firstType;
            firstType = type;
            typeSeen = true;
        }
    const bool numbersByRule = rules && n > 0 && m_parts[size_t(part)].elementNumbers.IsEmpty();
    const bool typesByRule = rules && oneType;
    const bool materialsByRule = rules && n > 0;
    const auto list = [n](PZIntArray* array, bool byRule) {
        if (!byRule)
            return array->Alloc(n, -1, true);
        array->Free();
        return true;
    };
    if (!firstNode->Alloc(n, -1, true) || !list(numbers, numbersByRule) || !list(familyTypes, typesByRule) ||
        !list(materials, materialsByRule))
        return false;
    // References are node IDs or node positions, as the element block keeps them. Positions of
    // one group are checked where they lie, in the block's array handed over: no second copy of
    // the connectivity, the largest array of a model, is made.
    const bool byID = PZFResolveMapping(block->GetMapNodeIDs(), nodes) == PZF_MAP_NODE_IDS;
    const bool inPlace = !byID && block->TakeConnectivity(*nodeIndices);
    if (!inPlace && !nodeIndices->Alloc(connects, -1, true))
        return false;
    // The part's node count: the block's coordinates may have been handed over already.
    const int nodeCount = m_parts[size_t(part)].nodeCount;
    const PZIntArray& elementNumbers = m_parts[size_t(part)].elementNumbers;
    int* out = nodeIndices->GetData();
    // Element by element in chunks, on the library's threads when references are positions
    // (a look-up by ID builds its index on first use and stays on this thread). A chunk stops at
    // its first bad reference; the first of all is the one reported.
    constexpr int kNoBadElement = INT_MAX;
    for (int j = 0, s = 0, g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const PZFElementGroup* group = block->GetElementGroup(g);
        const int k = PZGetElementTypeInfo(group->elementType).numNodes;
        const int type = ToFamilyElementType(group->elementType);
        const int* references = inPlace ? out + s : group->connectivity.GetData();
        const int firstElement = j, firstSlot = s;
        const int grain = 1 << 14;
        std::vector<int> bad(size_t(PZChunkCount(group->count, grain)), kNoBadElement);
        auto body = [&](int chunk, int begin, int end) {
            for (int e = begin; e < end; ++e)
            {
                const int at = firstElement + e;
                (*firstNode)[at] = firstSlot + e * k;
                if (!typesByRule)
                    (*familyTypes)[at] = type;
                if (!materialsByRule)
                    (*materials)[at] = 1;
                if (!numbersByRule)
                    (*numbers)[at] = NumberAt(elementNumbers, at);
                int* slots = out + firstSlot + e * k;
                for (int q = 0; q < k; ++q)
                {
                    const int reference = references[e * k + q];
                    const int index = byID                                      ? nodes->GetNodeIndex(reference)
                                      : reference >= 0 && reference < nodeCount ? reference
                                                                                : -1;
                    if (index < 0)
                    {
                        bad[size_t(chunk)] = e;
                        return true;
                    }
                    slots[q] = index;
                }
            }
            return true;
        };
        if (byID)
            for (int chunk = 0; chunk < int(bad.size()); ++chunk)
                body(chunk, chunk * grain, std::min(group->count, (chunk + 1) * grain));
        else if (!PZParallelChunks(group->count, grain, body))
            return false;
        const int first = bad.empty() ? kNoBadElement : *std::min_element(bad.begin(), bad.end());
        if (first != kNoBadElement)
        {
            // A node index of -1 would reach every later array lookup: refuse the part.
            int reference = 0;
            for (int q = 0; q < k; ++q)
            {
                reference = references[first * k + q];
                if ((byID                                      ? nodes->GetNodeIndex(reference)
                     : reference >= 0 && reference < nodeCount ? reference
                                                               : -1) < 0)
                    break;
            }
            ShowErrorMessage(
                "Inconsistent PZF file %s. Element %d of element block %d refers node %d "
                "which does not exist",
                ~m_fileName, NumberAt(elementNumbers, firstElement + first), block->GetID(), reference);
            return false;
        }
        j += group->count;
        s += group->count * k;
    }
    // The caller holds the elements now, and the model its nodes (read before its elements):
    // the blocks keep their counts and read again on demand.
    block->FreeBlock();
    nodes->FreeBlock();
    if (rules)
    {
        rules->numbersInOrder = numbersByRule;
        rules->oneFamilyType = typesByRule;
        rules->familyType = firstType;
        rules->oneMaterial = materialsByRule;
        rules->material = 1;
    }
    if (manager)
        manager->SetLevelOfDetail(true);
    if (expansions)
        *expansions = manager.release();
    return true;
}

bool HYPZFAccess::CreateBeamExpansions(PZFElementBlock* block, std::unique_ptr<PZElementExpansionManager>* out)
{
    bool referenced = false;
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const PZFElementGroup* group = block->GetElementGroup(g);
        referenced = referenced || group->crossSectionID >= 0 || group->directionID >= 0;
    }
    if (!referenced)
        return true;
    std::unique_ptr<PZElementExpansionManager> manager(new (std::nothrow) PZElementExpansionManager);
    const int count = block->GetNumElements();
    if (!manager || !manager->SetNumItems(count, true))
        return false;
    const PZVector undefined(FLT_MAX, FLT_MAX, FLT_MAX);
    for (int item = 0, g = 0; g < block->GetNumElementGroups(); ++g)
    {
        const PZFElementGroup* group = block->GetElementGroup(g);
        int index = -1;
        PZVector direction = undefined;
        auto* sections = group->crossSectionID >= 0 ? static_cast<PZFCrossections*>(
                                                          m_parser->FindBlock(PZF_CROSSECTIONS, group->crossSectionID))
                                                    : nullptr;
        if (sections && sections->ReadBlock() && sections->GetRecords().GetCount() > 0)
        {
            const PZFCrossSectionRecord record = sections->GetRecords().GetAt(0);
            bool failed = false;
            PZBeamCrossSection* section = MakeSection(record.type, sections->GetParameters(0), &failed);
            if (failed)
                return false;
            if (section && (index = manager->AddExpansion(section)) < 0)
                return false;
        }
        auto* directions = group->directionID >= 0
                               ? static_cast<PZFDirections*>(m_parser->FindBlock(PZF_DIRECTIONS, group->directionID))
                               : nullptr;
        if (directions && directions->ReadBlock() && directions->GetDirections().GetCount() > 0)
            direction = directions->GetDirections()[0];
        for (int i = 0; i < group->count && item < count; ++i, ++item)
        {
            manager->SetExpansionIndex(item, index);
            manager->SetDirection(item, direction);
        }
    }
    *out = std::move(manager);
    return true;
}

bool HYPZFAccess::GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase)
{
    const int modelID = model.GetID();
    const int part = GetPartIndex(modelID);
    if (modelID >= kFirstForeignModelID || !IsPart(part))
        return true;
    const Part& record = m_parts[size_t(part)];
    const int caseVector = GetCaseVectorID(modelID, resultCase.GetID());
    for (int i = 0; i < m_vectorIDs.GetCount(); ++i)
    {
        const int id = m_vectorIDs[i];
        if (record.vectorIDs.FindSorted(id) < 0)
            continue;
        if (id == caseVector)
            for (int c = kDisplacementAll; c <= kDisplacementAll + 3; ++c)
                resultCase.SetAvailable(kPositionNodes, kAttributeDisplacement, c, true);
        else
            for (int axis = 0; axis < 3 && 3 * i + axis <= kPZFLastOfferedComponent; ++axis)
                resultCase.SetAvailable(kPositionNodes, kAttributeGeneric, 3 * i + axis, true);
    }
    struct Scalars
    {
        const PZIntArray& ids;
        HYPZFComponents::Kind kind;
        int position;
    };
    const Scalars scalars[] = {{record.nodeScalarIDs, HYPZFComponents::kNodeScalar, kPositionNodes},
                               {record.elementScalarIDs, HYPZFComponents::kElementScalar, kPositionElements},
                               {record.elementNodeScalarIDs, HYPZFComponents::kElementNodeScalar, kPositionElements}};
    for (const Scalars& s : scalars)
        for (int i = 0; i < s.ids.GetCount(); ++i)
        {
            const int component = m_components.GetComponent(s.kind, s.ids[i]);
            if (component >= 0 && component <= kPZFLastOfferedComponent)
                resultCase.SetAvailable(s.position, kAttributeGeneric, component, true);
        }
    return true;
}

PZString HYPZFAccess::GetAttributeName(int /*attribute*/)
{
    return "SCALARS";
}

PZString HYPZFAccess::GetComponentName(int /*attribute*/, int component)
{
    int id = -1;
    int axis = 0;
    const HYPZFComponents::Kind kind = m_components.GetKind(component, &id, &axis);
    if (kind == HYPZFComponents::kNone)
        return PZString();
    const int type = kind == HYPZFComponents::kVector ? PZF_TROVIKVECTOR : PZF_TROVIKSCALAR;
    if (!m_parser || !m_parser->FindBlock(type, id))
        return PZString::FromFormat("Component %d", component);
    if (kind == HYPZFComponents::kVector)
        return PZString(kAxisNames[axis]) + GetVectorName(id);
    return GetStepBlockName(PZF_TROVIKSCALAR, id, "Scalar %d");
}

int HYPZFAccess::GetResultClass(int position, int attribute, int component)
{
    if (position == kPositionElements && attribute == kAttributeGeneric)
    {
        if (m_components.IsElementNodeScalarComponent(component))
            return kResultClassPerElementNode;
        if (m_components.IsElementScalarComponent(component))
            return kResultClassPerElement;
    }
    return PZYarroDBAccess::GetResultClass(position, attribute, component);
}

bool HYPZFAccess::GetResultFlag(int position, int attribute, int component)
{
    return position == kPositionElements && attribute == kAttributeGeneric &&
           m_components.IsElementScalarComponent(component) &&
           (m_producer == kPZFProducerTovel || m_producer == kPZFProducerDornak);
}

PZYarroResultCase* HYPZFAccess::ResolveCase(PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                            float* factor)
{
    if (!resultCase)
        return nullptr;
    if (resultCase->IsUserScale())
    {
        if (resultCase->GetSourceCount() != 1 || !manager)
            return nullptr;
        PZYarroResultCase* source = manager->GetResultCase(resultCase->GetModelId(), resultCase->GetSourceCase(0));
        if (!source)
            return nullptr;
        *factor *= resultCase->GetSourceFactor(0);
        resultCase = source;
    }
    if (!resultCase->IsFromDatabase())
        return nullptr;
    // Values of a file changed under the session would be another file's (or none): refused,
    // and said once.
    if (IsFileChanged())
    {
        if (!m_changeReported)
            ShowErrorMessage(
                "The results file %s was changed by another program after it was opened: its values are "
                "not read again. Open it again to read what it holds now.",
                ~GetFileName());
        m_changeReported = true;
        return nullptr;
    }
    const int part = GetPartIndex(resultCase->GetModelId());
    return IsPart(part) && resultCase->GetModelId() < kFirstForeignModelID && GetStepIndex(resultCase->GetID()) >= 0
               ? resultCase
               : nullptr;
}

PZFResultBlock* HYPZFAccess::FindResults(int stepType, int resultID, int stepIndex, int mapping, int dimension,
                                         int mapToBlockID, bool reportMissing)
{
    auto* step = static_cast<PZFResultStepBlock*>(m_parser->FindBlock(stepType, resultID));
    if (!step || !step->ReadBlock())
        return nullptr;
    const int count = step->GetNumResultBlocks(stepIndex);
    for (int n = 0; n < count; ++n)
    {
        const int id = step->GetResultBlockID(stepIndex, n);
        auto* block = static_cast<PZFResultBlock*>(m_parser->FindBlock(PZF_RESULTS, id));
        if (!block)
        {
            if (!reportMissing)
                continue;
            PZString name = step->GetName();
            if (name.IsEmpty())
                name = step->GetDescription();
            ShowErrorMessage("Inconsistent PZF file. Result \"%s\" step %d refers *RESULTS block with ID = %d which "
                             "do not exist (%s)",
                             ~name, stepIndex + 1, id, ~m_fileName);
            return nullptr;
        }
        if (block->GetMapping() == mapping && block->GetDimension() == dimension &&
            block->GetMapToBlockID(mapping) == mapToBlockID)
            return block;
    }
    return nullptr;
}

PZFResultBlock* HYPZFAccess::FindVectorResults(int vectorID, int stepIndex, int part)
{
    PZFNodeBlock* nodes = GetPartNodeBlock(part);
    return nodes ? FindResults(PZF_TROVIKVECTOR, vectorID, stepIndex, PZF_PER_NODE, 3, nodes->GetID(), true)
                 : nullptr;
}

PZFResultBlock* HYPZFAccess::FindNodeScalarResults(int scalarID, int stepIndex, int part)
{
    PZFNodeBlock* nodes = GetPartNodeBlock(part);
    return nodes ? FindResults(PZF_TROVIKSCALAR, scalarID, stepIndex, PZF_PER_NODE, 1, nodes->GetID(), false)
                 : nullptr;
}

PZFResultBlock* HYPZFAccess::FindElementScalarResults(int scalarID, int stepIndex, int part)
{
    PZFElementBlock* elements = GetPartElementBlock(part);
    return elements
               ? FindResults(PZF_TROVIKSCALAR, scalarID, stepIndex, PZF_PER_ELEMENT, 1, elements->GetID(), true)
               : nullptr;
}

PZFResultBlock* HYPZFAccess::FindElementNodeScalarResults(int scalarID, int stepIndex, int part)
{
    PZFElementBlock* elements = GetPartElementBlock(part);
    return elements ? FindResults(PZF_TROVIKSCALAR, scalarID, stepIndex, PZF_PER_ELEMENT_NODE, 1, elements->GetID(),
                                  false)
                    : nullptr;
}

bool HYPZFAccess::CopyResults(PZFResultBlock* block, const PZIntArray* numbers, int partCount, int axis, float factor,
                              int stride, PZFloatArray& values, const char* what)
{
    const bool vector = axis >= 0;
    const bool mapped = numbers && block->HasIDs();
    const int available = block->GetNumResults();
    // A block must cover its part: a shorter one would hand on values the part does not have.
    if (!mapped && available < partCount)
    {
        ShowErrorMessage("Inconsistent PZF file %s. *RESULTS block %d holds %d values for %d %s", ~m_fileName,
                         block->GetID(), available, partCount, what);
        block->FreeBlock();
        return false;
    }
    if (!values.Alloc(stride * partCount, -1, true))
    {
        block->FreeBlock();
        return false;
    }
    float* out = values.GetData();
    std::fill(out, out + stride * partCount, 0.0f);
    const float* scalars = vector ? nullptr : block->Get1DResults().GetData();
    const PZVector* vectors = vector ? block->Get3DResults().GetData() : nullptr;
    for (int i = 0; i < partCount; ++i)
    {
        const int at = mapped ? block->GetResultIndex(NumberAt(*numbers, i)) : i;
        if (at < 0 || at >= available)
            continue;
        float* target = out + stride * i;
        if (!vector)
            *target = PZScaleDefined(scalars[at], factor);
        else if (stride == 1)
            *target = PZScaleDefined(axis == 0 ? vectors[at].x : axis == 1 ? vectors[at].y : vectors[at].z, factor);
        else
        {
            target[0] = PZScaleDefined(vectors[at].x, factor);
            target[1] = PZScaleDefined(vectors[at].y, factor);
            target[2] = PZScaleDefined(vectors[at].z, factor);
        }
    }
    block->FreeBlock();
    return true;
}

bool HYPZFAccess::ReadGeneralResults(int position, int attribute, int component, PZYarroModelList* manager,
                                     PZYarroResultCase* resultCase, float scale, PZFloatArray& values)
{
    if ((position != kPositionElements && position != kPositionNodes) || attribute != kAttributeGeneric || !m_parser)
        return false;
    float factor = scale;
    PZYarroResultCase* source = ResolveCase(manager, resultCase, &factor);
    if (!source)
        return false;
    const int part = GetPartIndex(source->GetModelId());
    const int step = GetStepIndex(source->GetID());
    Part& record = m_parts[size_t(part)];
    int id = -1;
    int axis = 0;
    PZFResultBlock* block = nullptr;
    switch (m_components.GetKind(component, &id, &axis))
    {
        case HYPZFComponents::kVector:
            if (record.vectorIDs.FindSorted(id) < 0 || !(block = FindVectorResults(id, step, part)))
                return false;
            break;
        case HYPZFComponents::kNodeScalar:
            if (record.nodeScalarIDs.FindSorted(id) < 0 || !(block = FindNodeScalarResults(id, step, part)))
                return false;
            break;
        case HYPZFComponents::kElementScalar:
            if (record.elementScalarIDs.FindSorted(id) < 0 || !(block = FindElementScalarResults(id, step, part)))
                return false;
            break;
        case HYPZFComponents::kElementNodeScalar:
            if (record.elementNodeScalarIDs.FindSorted(id) < 0 ||
                !(block = FindElementNodeScalarResults(id, step, part)))
                return false;
            break;
        default: return false;
    }
    const HYPZFComponents::Kind kind = m_components.GetKind(component);
    if (!block->ReadBlock() || block->GetDimension() != (kind == HYPZFComponents::kVector ? 3 : 1))
        return false;
    switch (kind)
    {
        case HYPZFComponents::kVector:
        case HYPZFComponents::kNodeScalar:
            if (!EnsureNodeNumbers(part))
                return false;
            return CopyResults(block, &record.nodeNumbers, record.nodeCount,
                               kind == HYPZFComponents::kVector ? axis : -1, factor, 1, values, "nodes");
        case HYPZFComponents::kElementScalar:
            if (!EnsureElementNumbers(part))
                return false;
            return CopyResults(block, &record.elementNumbers, record.elements->GetNumElements(), -1, factor, 1,
                               values, "elements");
        default:
            // Values per element node come in block order, one per node of every element.
            return CopyResults(block, nullptr, record.elements->GetNumElementNodes(), -1, factor, 1, values,
                               "element nodes");
    }
}

bool HYPZFAccess::ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase,
                                   float scale, PZFloatArray& values, const PZMatrix4* /*transformation*/,
                                   const PZIntArray* /*nodeFilter*/)
{
    if (attribute != kAttributeDisplacement || !m_parser)
        return false;
    float factor = scale;
    PZYarroResultCase* source = ResolveCase(manager, resultCase, &factor);
    if (!source)
        return false;
    const int part = GetPartIndex(source->GetModelId());
    Part& record = m_parts[size_t(part)];
    const int id = GetCaseVectorID(source->GetModelId(), source->GetID());
    if (id < 0 || record.vectorIDs.FindSorted(id) < 0)
        return false;
    PZFResultBlock* block = FindVectorResults(id, GetStepIndex(source->GetID()), part);
    if (!block || !block->ReadBlock() || block->GetDimension() != 3 || !EnsureNodeNumbers(part))
        return false;
    return CopyResults(block, &record.nodeNumbers, record.nodeCount, 0, factor, 6, values, "nodes");
}
