// The results of one state of a PZF file: scalar, vector, displacement, visibility and element
// (position) results. A loader finds the step block of the result, takes its step in effect for
// the state and applies each value block of that step to the parts made from the block the
// values belong to; the parts' node source indices turn value positions into part items.
// Values outside a block, or IDs the block lacks, leave an item undefined.
#include "API/interfaces/PZODataInterfacePZF.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZOReaderParts.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFPositionResultBlocks.h"
#include "API/pzf/PZOPZFResultBlock.h"
#include "API/pzf/PZOPZFResultStepBlocks.h"
#include "API/pzf/PZOPZFVisibilityBlock.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>

namespace
{

bool EnsureRead(PZFBlock& block)
{
    return block.IsRead() || !block.IsParsed() || block.ReadBlock();
}

// Which source block of a part a value block of the mapping belongs to (PZFPartIndex kinds).
int SourceKindOf(int mapping)
{
    return mapping == PZF_PER_NODE ? 2 : mapping == PZF_PER_FACE ? 1 : 0;
}

const char* MappingName(int mapping)
{
    static const char* const kNames[] = {"PER_NODE", "PER_ELEMENT", "PER_FACE", "PER_ELEMENT_NODE",
                                         "PER_ELEMENT_FACE", "PER_ELEMENT_FACE_NODE"};
    return mapping >= 0 && mapping <= 5 ? kNames[mapping] : "unknown";
}

// The part's items for a mapping; -1 when the part lacks what the mapping needs.
int ItemsOf(const PZDataFEMPart& part, int mapping)
{
    const PZDataFEMElements* elements = part.GetElements();
    switch (mapping)
    {
    case PZF_PER_NODE: return part.GetNodes() ? part.GetNumNodes() : -1;
    case PZF_PER_FACE: return part.GetPartIFS() ? part.GetNumPolygons() : -1;
    case PZF_PER_ELEMENT: return elements ? elements->GetNumElements() : -1;
    case PZF_PER_ELEMENT_NODE: return elements ? elements->GetNumConnects() : -1;
    case PZF_PER_ELEMENT_FACE: return PZCountElementFaceItems(elements, false);
    case PZF_PER_ELEMENT_FACE_NODE: return PZCountElementFaceItems(elements, true);
    default: return -1;
    }
}

// Where item i of the part takes its value from in the block: a value position, or -1. Node and
// element items go by ID when both the block and the part's items have IDs.
class ValueSource
{
public:
    ValueSource(const PZDataFEMPart& part, PZFResultBlock& block, int mapping) : m_block(block)
    {
        const bool blockIDs = block.HasIDs();
        if (mapping == PZF_PER_NODE && part.GetNodes())
        {
            m_sources = PZSourceIndexView(part.GetNodes());
            m_ids = blockIDs ? part.GetNodes()->GetIDs() : nullptr;
        }
        else if (mapping == PZF_PER_ELEMENT && part.GetElements() && blockIDs)
            m_ids = part.GetElements()->GetUserIDs();
        m_count = block.GetNumResults();
    }

    int operator()(int i) const
    {
        int source = i;
        if (m_ids && i < m_ids->GetCount())
            source = m_block.GetResultIndex((*m_ids)[i]);
        else if (m_sources.IsPresent())
            source = m_sources[i];
        return source >= 0 && source < m_count ? source : -1;
    }

private:
    PZFResultBlock& m_block;
    PZSourceIndexView m_sources{nullptr};
    const PZIntArray* m_ids = nullptr;
    int m_count = 0;
};

// One part slot per part of the geometry (the result objects come fresh from the database).
template <class Result>
bool SizePartSlots(Result& result, int parts)
{
    return parts <= result.GetNumParts() || result.SetPartResult(parts - 1, nullptr);
}

// Fills the slot of part p from one value block holding count values: by position, or through
// the block's IDs or the part's source indices, so that items without a value keep what the slot
// holds. resize(target, n) sizes the slot, data(target) gives its values. False when the slot
// cannot be made or sized.
template <class PartResult, class Result, class Value, class Resize, class Data>
bool FillPartSlot(Result& result, int p, const PZDataFEMPart& part, PZFResultBlock& block, int mapping, int n,
                  const Value* values, int count, Resize resize, Data data)
{
    PartResult* target = result.GetPartResult(p);
    if (!target)
    {
        target = new (std::nothrow) PartResult;
        if (!target || !result.SetPartResult(p, target))
        {
            PZRefCountClass::Release(target);
            return false;
        }
    }
    if (!resize(*target, n))
        return false;
    target->SetMapping(PZDataPZFInterface::ToDataResultMapping(mapping));
    // A part without items (a group of no elements, or of a type the reader does not know) has
    // an empty slot, which holds no value array at all.
    if (n == 0)
        return true;
    Value* out = data(*target);
    if (!out)
        return false;
    if (mapping != PZF_PER_NODE && mapping != PZF_PER_ELEMENT)
    {
        for (int i = 0, last = std::min(n, count); i < last; ++i)
            out[i] = values[i];
    }
    else
    {
        const ValueSource source(part, block, mapping);
        for (int i = 0; i < n; ++i)
        {
            const int s = source(i);
            if (s >= 0 && s < count)
                out[i] = values[s];
        }
    }
    return true;
}

// Whether every item of the part takes the block's value of its own position (the part's nodes
// are the block's node block in order, or its elements are the block's), so that the block's
// values are the slot's whole content as they stand.
bool TakesValuesInOrder(const PZDataFEMPart& part, PZFResultBlock& block, int mapping, int n)
{
    if (block.HasIDs() || n != block.GetNumResults() || (mapping != PZF_PER_NODE && mapping != PZF_PER_ELEMENT))
        return false;
    const PZSourceIndexView view(mapping == PZF_PER_NODE ? part.GetNodes() : nullptr);
    if (view.IsIdentity())
        return view.GetCount() >= n;
    const PZIntArray* sources =
        mapping == PZF_PER_NODE && part.GetNodes() ? part.GetNodes()->GetSourceIndices() : nullptr;
    if (!sources)
        return true;
    if (sources->GetCount() < n)
        return false;
    const int* source = sources->GetData();
    for (int i = 0; i < n; ++i)
        if (source[i] != i)
            return false;
    return true;
}

// One part whose items take the block's values in order: the block's array becomes the slot's
// values (no fresh array filled and copied into); the block reads its values again when asked
// (it is freed after use anyway). False when the part does not qualify or nothing was taken.
bool TakeScalarValues(PZDataScalarResult& result, int p, const PZDataFEMPart& part, PZFResultBlock& block, int mapping)
{
    PZFloatArray& values = block.Get1DResults();
    const int n = ItemsOf(part, mapping);
    if (block.GetDimension() != 1 || n <= 0 || values.GetCount() != n || values.IsShared() ||
        !TakesValuesInOrder(part, block, mapping, n))
        return false;
    PZDataPartScalarResult* target = result.GetPartResult(p);
    if (!target)
    {
        target = new (std::nothrow) PZDataPartScalarResult;
        if (!target || !result.SetPartResult(p, target))
        {
            PZRefCountClass::Release(target);
            return false;
        }
    }
    if (!target->GetValues())
        return false;
    target->SetMapping(PZDataPZFInterface::ToDataResultMapping(mapping));
    target->GetValues()->SetDataPtr(values.DetachDataPtr(), n);
    block.FreeBlock();
    return true;
}

}   // namespace

PZFBlock* PZDataPZFInterface::ReadStateValueBlock(int type, const char* typeName, int id, const char* ownerName,
                                                  int ownerID, const PZString& location)
{
    PZFBlock* values = m_parser->FindBlock(type, id);
    if (!values)
    {
        SetError(location, 1200, "Could not find %s block with ID #%d. Referenced by %s block with ID #%d", typeName,
                 id, ownerName, ownerID);
        return nullptr;
    }
    if (!EnsureRead(*values))
    {
        SetErrorFrom(location, values, PZString(""));
        return nullptr;
    }
    return values;
}

// ---- scalars and vectors ----

template <class Result, class Apply>
bool PZDataPZFInterface::LoadStepResults(int type, const PZFEMResultSpec& spec, Result& result, PZProgress* progress,
                                         const char* message, const char* kind, Apply apply)
{
    ClearError();
    const int stateIndex = GetStateIndex(spec.m_stateID);
    PZFResultStepBlock* block = FindResultStepBlock(type, spec.m_resultID, spec.m_sectionID);
    if (!block)
        return SetError(PZ_LOCATION, 1210, PZString(""));
    if (!EnsureRead(*block))
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!SizePartSlots(result, geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString(message));
    const PZFPartIndex index = geometry ? PZFPartIndex(*geometry) : PZFPartIndex(PZDataFEMGeometry());
    const int count = block->GetNumResultBlocks(stateIndex);
    for (int k = 0; k < count; ++k)
    {
        PZProgress::ReportProgress(progress, k * 100 / count);
        const int id = block->GetResultBlockID(stateIndex, k);
        auto* values = static_cast<PZFResultBlock*>(
            ReadStateValueBlock(PZF_RESULTS, "*RESULTS", id, kind, block->GetID(), PZ_LOCATION));
        if (!values)
            return false;
        if (geometry && !apply(*geometry, index, *values))
        {
            values->FreeBlock();
            return false;
        }
        values->FreeBlock();
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFInterface::GetScalar(const PZFEMResultSpec& spec, PZDataScalarResult& result, PZProgress* progress)
{
    return LoadStepResults(PZF_TROVIKSCALAR, spec, result, progress, "Getting Scalar Result...", "*TROVIKSCALAR",
                           [&](const PZDataFEMGeometry& geometry, const PZFPartIndex& index, PZFResultBlock& values) {
                               return ApplyScalarResultBlock(geometry, index, values, result) ||
                                      PushError(PZ_LOCATION, 1200, "Error applying scalar results from PZF file.");
                           });
}

bool PZDataPZFInterface::GetVector(const PZFEMResultSpec& spec, PZDataVectorResult& result, PZProgress* progress)
{
    return LoadStepResults(PZF_TROVIKVECTOR, spec, result, progress, "Getting Vector Result...", "*TROVIKVECTOR",
                           [&](const PZDataFEMGeometry& geometry, const PZFPartIndex& index, PZFResultBlock& values) {
                               return ApplyVectorResultBlock(geometry, index, values, result) ||
                                      PushError(PZ_LOCATION, 1200, "Error applying vector results from PZF file.");
                           });
}

bool PZDataPZFInterface::ApplyScalarResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                                PZFResultBlock& block, PZDataScalarResult& result)
{
    const int mapping = block.GetMapping();
    const std::vector<int>& parts = index.Find(SourceKindOf(mapping), block.GetMapToBlockID(-1));
    if (parts.empty())
        return true;
    // Vectors referenced as scalars give their lengths.
    PZFloatArray lengths;
    const float* values = nullptr;
    int count = 0;
    if (block.GetDimension() == 1)
    {
        values = block.Get1DResults().GetData();
        count = block.Get1DResults().GetCount();
    }
    else if (block.GetDimension() == 3 && block.Get3DResults().GetCount() > 0)
    {
        const PZVectorArray& vectors = block.Get3DResults();
        count = vectors.GetCount();
        if (!lengths.Alloc(count, -1, true))
            return SetError(PZ_LOCATION, 1002, PZString(""));
        for (int i = 0; i < count; ++i)
            lengths[i] = std::sqrt(vectors[i].x * vectors[i].x + vectors[i].y * vectors[i].y + vectors[i].z * vectors[i].z);
        values = lengths.GetData();
    }
    else
        return true;
    const bool byPosition = mapping != PZF_PER_NODE && mapping != PZF_PER_ELEMENT;
    if (byPosition && block.HasIDs())
        return SetError(PZ_LOCATION, 1007, "ID mapped results not supported for %s mapping (*RESULTS block %d)",
                        MappingName(mapping), block.GetID());
    if (parts.size() == 1 && TakeScalarValues(result, parts[0], *geometry.GetPart(parts[0]), block, mapping))
        return true;
    for (int p : parts)
    {
        const PZDataFEMPart& part = *geometry.GetPart(p);
        const int n = ItemsOf(part, mapping);
        if (n >= 0 && !FillPartSlot<PZDataPartScalarResult>(
                          result, p, part, block, mapping, n, values, count,
                          [](PZDataPartScalarResult& t, int size) {
                              return t.GetNumResults() == size || t.SetNumResults(size, true);
                          },
                          [](PZDataPartScalarResult& t) { return t.GetValues() ? t.GetValues()->GetData() : nullptr; }))
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

bool PZDataPZFInterface::ApplyVectorResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                                PZFResultBlock& block, PZDataVectorResult& result)
{
    const int mapping = block.GetMapping();
    if (block.GetDimension() != 3 || block.Get3DResults().GetCount() == 0)
        return true;
    const PZVectorArray& vectors = block.Get3DResults();
    const int count = vectors.GetCount();
    for (int p : index.Find(SourceKindOf(mapping), block.GetMapToBlockID(-1)))
    {
        const PZDataFEMPart& part = *geometry.GetPart(p);
        const int n = ItemsOf(part, mapping);
        if (n >= 0 &&
            !FillPartSlot<PZDataPartVectorResult>(
                result, p, part, block, mapping, n, vectors.GetData(), count,
                [](PZDataPartVectorResult& t, int size) {
                    return t.GetNumVectors() == size || t.SetNumVectors(size, true);
                },
                [](PZDataPartVectorResult& t) { return t.GetVectors() ? t.GetVectors()->GetData() : nullptr; }))
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

// ---- displacements ----

bool PZDataPZFInterface::GetDisplacement(const PZFEMResultSpec& spec, PZDataDisplacements& result,
                                         PZProgress* progress)
{
    ClearError();
    if (m_parser->GetNumBlocks(PZF_TROVIKDISPLACEMENT) == 0)
        return CreateDisplacementFromVector(spec, result, progress);
    const int stateIndex = GetStateIndex(spec.m_stateID);
    result.SetID(spec.m_resultID);
    PZFTrovikDisplacementBlock* block = nullptr;
    for (int b = 0; !block && b < m_parser->GetNumBlocks(PZF_TROVIKDISPLACEMENT); ++b)
    {
        auto* candidate = static_cast<PZFTrovikDisplacementBlock*>(m_parser->GetBlockByIndex(PZF_TROVIKDISPLACEMENT, b));
        if (candidate->GetResultID() == spec.m_resultID)
            block = candidate;
    }
    if (!block)
        return SetError(PZ_LOCATION, 1210, PZString(""));
    if (!EnsureRead(*block))
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!result.SetNumParts(geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting Displacement Result..."));
    const PZFPartIndex index = geometry ? PZFPartIndex(*geometry) : PZFPartIndex(PZDataFEMGeometry());
    const int count = block->GetNumResultBlocks(stateIndex);
    for (int k = 0; k < count; ++k)
    {
        const int id = block->GetResultBlockID(stateIndex, k);
        auto* values = static_cast<PZFResultBlock*>(
            ReadStateValueBlock(PZF_RESULTS, "*RESULTS", id, "*TROVIKDISPLACEMENT", block->GetID(), PZ_LOCATION));
        if (!values)
            return false;
        const bool applied = !geometry || ApplyDisplacementResultBlock(*geometry, index, *values, result, block->IsRelative());
        values->FreeBlock();
        if (!applied)
            return PushError(PZ_LOCATION, 1200, "Error applying displacement results from PZF file.");
        PZProgress::ReportProgress(progress, (k + 1) * 100 / count);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFInterface::ApplyDisplacementResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                                      PZFResultBlock& block, PZDataDisplacements& result, bool relative)
{
    if (block.GetMapping() != PZF_PER_NODE || block.GetDimension() != 3 || block.Get3DResults().GetCount() == 0)
        return true;
    const PZVectorArray& vectors = block.Get3DResults();
    for (int p : index.Find(2, block.GetMapToBlockID(-1)))
    {
        const PZDataFEMPart& part = *geometry.GetPart(p);
        if (!part.GetNodes())
            continue;
        // Every node with a value moves (nodes the block gives nothing for stay in place).
        const ValueSource source(part, block, PZF_PER_NODE);
        if (!PZSetDisplacedPartNodes(result, p, part, vectors, source, relative))
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

bool PZDataPZFInterface::CreateDisplacementFromVector(const PZFEMResultSpec& spec, PZDataDisplacements& result,
                                                      PZProgress* progress)
{
    auto* vectors = new (std::nothrow) PZDataVectorResult;
    if (!vectors)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    vectors->AddRef();
    struct Holder
    {
        PZDataVectorResult* vectors;
        ~Holder() { vectors->Release(); }
    } holder{vectors};
    if (!GetVector(spec, *vectors, progress))
        return false;
    const int count = vectors->GetNumParts();
    if (!result.SetNumParts(count))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    result.SetID(spec.m_resultID);
    PZProgress::ReportMessage(progress, PZString("Getting Displacement Result..."));
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    for (int i = 0; i < count; ++i)
    {
        auto* target = new (std::nothrow) PZDataPartDisplacements;
        if (!target || !result.SetPart(i, target))
        {
            PZRefCountClass::Release(target);
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
        const PZDataPartVectorResult* part = vectors->GetPartResult(i);
        const PZDataFEMPart* femPart = geometry && i < geometry->GetNumParts() ? geometry->GetPart(i) : nullptr;
        // Only vectors given per node move nodes.
        if (part && femPart && femPart->GetNodes() && part->GetMapping() == 1)
        {
            auto* moved = new (std::nothrow) PZNodes;
            if (!moved || !moved->CopyCoordinates(femPart->GetNodes()->GetCoordinates()))
            {
                PZRefCountClass::Release(moved);
                return SetError(PZ_LOCATION, 1002, PZString(""));
            }
            PZVectorArray& positions = moved->EditCoordinates();
            for (int j = 0, last = std::min(positions.GetCount(), part->GetNumVectors()); j < last; ++j)
            {
                const PZVector v = part->GetVector(j);
                if (!PZIsUndefinedVector(v))
                    positions[j] = positions[j] + v;
            }
            target->SetDisplacedNodes(moved);
        }
        PZProgress::ReportProgress(progress, i * 100 / count);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

// ---- visibility ----

bool PZDataPZFInterface::GetVisibility(const PZFEMResultSpec& spec, PZDataVisibilityResult& result,
                                       PZProgress* progress)
{
    ClearError();
    const int stateIndex = GetStateIndex(spec.m_stateID);
    auto* block = static_cast<PZFTrovikVisibilityBlock*>(m_parser->FindBlock(PZF_TROVIKVISIBILITY, spec.m_resultID));
    if (!block)
        return SetError(PZ_LOCATION, 1210, PZString(""));
    if (!EnsureRead(*block))
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    const PZubyte defaultFlag = block->IsDefaultVisible() ? 1 : 0;
    const PZubyte listedFlag = defaultFlag ? 0 : 1;
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!result.SetNumParts(geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting Visibility Result..."));
    const PZFPartIndex index = geometry ? PZFPartIndex(*geometry) : PZFPartIndex(PZDataFEMGeometry());
    const int count = block->GetNumResultBlocks(stateIndex);
    auto fail = [&](bool recorded) {
        PZProgress::ReportProgress(progress, 100);
        result.SetNumParts(0);
        return recorded;
    };
    for (int k = 0; k < count; ++k)
    {
        const int id = block->GetResultBlockID(stateIndex, k);
        auto* values = static_cast<PZFResultBlock*>(
            ReadStateValueBlock(PZF_RESULTS, "*RESULTS", id, "*TROVIKVISIBILITY", block->GetID(), PZ_LOCATION));
        if (!values)
            return fail(false);
        if (geometry && values->GetMapping() == PZF_PER_ELEMENT && values->GetDimension() == 1 &&
            values->GetNumResults() > 0)
        {
            const PZFloatArray& flags = values->Get1DResults();
            for (int p : index.Find(0, values->GetMapToBlockID(-1)))
            {
                const PZDataFEMPart& part = *geometry->GetPart(p);
                const int n = part.GetNumElements();
                auto* shown = new (std::nothrow) PZUbyteArray;
                if (!shown || !shown->Alloc(n, -1, true))
                {
                    delete shown;
                    return fail(SetError(PZ_LOCATION, 1002, PZString("")));
                }
                for (int e = 0; e < n; ++e)
                    (*shown)[e] = defaultFlag;
                PZDataPartVisibilityResult* target = result.GetPartResult(p);
                if (!target)
                {
                    target = new (std::nothrow) PZDataPartVisibilityResult;
                    if (!target || !result.SetPartResult(p, target))
                    {
                        delete shown;
                        PZRefCountClass::Release(target);
                        return fail(SetError(PZ_LOCATION, 1002, PZString("")));
                    }
                }
                const ValueSource source(part, *values, PZF_PER_ELEMENT);
                for (int e = 0; e < n; ++e)
                {
                    const int s = source(e);
                    if (s >= 0 && flags[s] > 0.5f)
                        (*shown)[e] = listedFlag;
                }
                target->SetVisibilityPtr(shown);
            }
        }
        values->FreeBlock();
        PZProgress::ReportProgressCount(progress, k + 1, count);
    }
    result.SetID(spec.m_resultID);
    PZProgress::ReportProgress(progress, 100);
    return true;
}

// ---- element (position) results ----

bool PZDataPZFInterface::GetElementResult(const PZFEMResultSpec& spec, PZDataElementResult& result,
                                          PZProgress* progress)
{
    ClearError();
    const int stateIndex = GetStateIndex(spec.m_stateID);
    PZFTrovikPositionResultBlock* block = FindPositionResultBlock(spec.m_resultID);
    if (!block)
        return SetError(PZ_LOCATION, 1210, PZString(""));
    if (!EnsureRead(*block))
        return SetErrorFrom(PZ_LOCATION, block, PZString(""));
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!result.SetNumParts(geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting element result..."));
    const PZFPartIndex index = geometry ? PZFPartIndex(*geometry) : PZFPartIndex(PZDataFEMGeometry());
    const int count = block->GetNumResultBlocks(stateIndex);
    for (int k = 0; k < count; ++k)
    {
        const int id = block->GetResultBlockID(stateIndex, k);
        auto* values = static_cast<PZFPositionResultBlock*>(ReadStateValueBlock(
            PZF_POSITIONRESULTS, "*POSITIONRESULTS", id, "*TROVIKPOSITIONRESULT", block->GetID(), PZ_LOCATION));
        if (!values)
            return false;
        const bool applied = !geometry || ApplyElementResultBlock(*geometry, index, *values, result);
        values->FreeBlock();
        if (!applied)
            return PushError(PZ_LOCATION, 1200, "Error applying element results from PZF file.");
        PZProgress::ReportProgress(progress, (k + 1) * 100 / count);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFInterface::ApplyElementResultBlock(const PZDataFEMGeometry& geometry, const PZFPartIndex& index,
                                                 PZFPositionResultBlock& block, PZDataElementResult& result)
{
    const bool scalar = block.GetDimension() == 1;
    const PZIntArray& ids = block.GetIDs();
    const int items = std::min({block.GetNumItems(), block.GetPositions().GetCount(),
                                scalar ? block.GetValues1D().GetCount() : block.GetValues3D().GetCount()});
    for (int p : index.Find(0, block.GetMapToBlockID()))
    {
        const PZDataFEMPart& part = *geometry.GetPart(p);
        const PZDataFEMElements* elements = part.GetElements();
        const PZIntArray* elementIDs = elements ? elements->GetUserIDs() : nullptr;
        PZDataPartElementResult* target = result.GetPart(p);
        if (!target)
        {
            target = new (std::nothrow) PZDataPartElementResult;
            if (!target)
                return SetError(PZ_LOCATION, 1002, PZString(""));
            result.SetPart(p, target);
            target->SetColor(block.GetVectorColor());
            target->m_factor = block.GetScalingFactor();
        }
        const int n = part.GetNumElements();
        if (!(scalar ? target->SetNum1DResults(std::max(n, target->GetNum1DResults()))
                     : target->SetNum3DResults(std::max(n, target->GetNum3DResults()))))
            return SetError(PZ_LOCATION, 1002, PZString(""));
        if (!elementIDs || ids.GetCount() < items)
            continue;
        std::unordered_map<int, int> byID;
        byID.reserve(size_t(elementIDs->GetCount()));
        for (int e = elementIDs->GetCount() - 1; e >= 0; --e)
            byID[(*elementIDs)[e]] = e;
        for (int j = 0; j < items; ++j)
        {
            const auto found = byID.find(ids[j]);
            if (found == byID.end() || found->second >= n)
                continue;
            const int e = found->second;
            bool added;
            if (scalar)
            {
                PZDataElementResult1D* list = PZElementResultList1D(*target, e);
                if (!list)
                    return SetError(PZ_LOCATION, 1002, PZString(""));
                added = list->AddValue(block.GetPositions()[j], block.GetValues1D()[j]);
            }
            else
            {
                PZDataElementResult3D* list = PZElementResultList3D(*target, e);
                if (!list)
                    return SetError(PZ_LOCATION, 1002, PZString(""));
                const int style = j < block.GetArrowTypes().GetCount() ? block.GetArrowTypes()[j] : 1;
                added = list->AddValue(block.GetPositions()[j], block.GetValues3D()[j], style);
            }
            if (!added)
                return SetError(PZ_LOCATION, 1002, PZString(""));
        }
    }
    return true;
}
