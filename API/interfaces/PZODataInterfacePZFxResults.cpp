// Scalar, vector and displacement results of one state of a PZFx database. A result block lists
// per state the values blocks that hold its values; each values block belongs to one node,
// element or face-set block and is applied to the parts made from that block (found through the
// geometry's block-to-parts index), one values block in memory at a time.
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/interfaces/PZODataInterfacePZF.h"
#include "API/interfaces/PZOReaderParts.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{

// The source-block kind (PZFPartIndex) a values block of the mapping belongs to; -1 for none.
int SourceKindOf(int mapping)
{
    switch (mapping)
    {
    case MAP_NODE: return 2;
    case MAP_ELEMENT:
    case MAP_ELEMENT_NODE:
    case MAP_SURFACE:
    case MAP_SURFACE_NODE: return 0;
    case MAP_POLYGON:
    case MAP_POLYGON_NODE: return 1;
    default: return -1;
    }
}

// The part's items for the mapping; -1 when the part lacks what the mapping needs.
int ItemsOf(const PZDataFEMPart& part, int mapping)
{
    const PZDataFEMElements* elements = part.GetElements();
    switch (mapping)
    {
    case MAP_NODE: return part.GetNodes() ? part.GetNumNodes() : -1;
    case MAP_ELEMENT: return elements ? elements->GetNumElements() : -1;
    case MAP_ELEMENT_NODE: return elements ? elements->GetNumConnects() : -1;
    case MAP_SURFACE: return PZCountElementFaceItems(elements, false);
    case MAP_SURFACE_NODE: return PZCountElementFaceItems(elements, true);
    case MAP_POLYGON: return part.GetPartIFS() ? part.GetNumPolygons() : -1;
    case MAP_POLYGON_NODE: return part.GetPartIFS() ? part.GetPartIFS()->GetConnects().GetCount() : -1;
    default: return -1;
    }
}

// Where item i of the part takes its value from in the block: a value position, or -1. Nodes and
// elements go by ID when both the block and the part's items have IDs; nodes otherwise by their
// source index.
class ValueSource
{
public:
    ValueSource(const PZDataFEMPart& part, PZFxResultValuesBlock& block, int mapping, int count)
        : m_block(block), m_count(count)
    {
        if (mapping == MAP_NODE && part.GetNodes())
        {
            m_ids = block.HasIDs() ? part.GetNodes()->GetIDs() : nullptr;
            m_sources = PZSourceIndexView(m_ids ? nullptr : part.GetNodes());
            m_bySource = !m_ids;
        }
        else if (mapping == MAP_ELEMENT && part.GetElements() && block.HasIDs())
            m_ids = part.GetElements()->GetUserIDs();
        m_byID = m_ids != nullptr;
    }
    // Without IDs items go by position up to the smaller count.
    int operator()(int i) const
    {
        int source = i;
        if (m_byID)
            source = i < m_ids->GetCount() ? m_block.GetValueIndex((*m_ids)[i]) : -1;
        else if (m_bySource)
            source = m_sources[i];
        return source >= 0 && source < m_count ? source : -1;
    }

private:
    PZFxResultValuesBlock& m_block;
    PZSourceIndexView m_sources{nullptr};
    const PZIntArray* m_ids = nullptr;
    bool m_byID = false;
    bool m_bySource = false;
    int m_count;
};

// The slot of part p, made when missing; null without memory.
template <class PartResult, class Result>
PartResult* SlotOf(Result& result, int p)
{
    PartResult* target = result.GetPartResult(p);
    if (target)
        return target;
    target = new (std::nothrow) PartResult;
    if (!target || !result.SetPartResult(p, target))
    {
        PZRefCountClass::Release(target);
        return nullptr;
    }
    return target;
}

template <class Result>
bool SizePartSlots(Result& result, int parts)
{
    return parts <= result.GetNumParts() || result.SetPartResult(parts - 1, nullptr);
}

}   // namespace

template <class Result, class Apply>
bool PZDataPZFxInterface::LoadResults(int type, const PZFEMResultSpec& spec, Result& result, PZProgress* progress,
                                      const char* message, Apply apply)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    const int resultID = spec.m_resultID, sectionID = spec.m_sectionID;
    auto* block = static_cast<PZFxResultBlock*>(m_database->FindResultBlock(type, resultID, sectionID));
    if (!block)
        return SetError(PZ_LOCATION, 1210, "Cannot find block for result (ID %d, section ID %d) (DB ID %d)", resultID,
                        sectionID, db);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!SizePartSlots(result, geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString(message));
    const PZFxResultState* state = block->GetStateByID(spec.m_stateID);
    if (!state)
    {
        if (type == 0)
            return true;
        return SetError(PZ_LOCATION, 1252,
                        "Cannot find result definition for state ID %d (result ID %d, section ID %d) (DB ID %d)",
                        spec.m_stateID, resultID, sectionID, db);
    }
    const int mapping = block->GetResultMapping();
    const PZFPartIndex index = geometry ? PZFPartIndex(*geometry) : PZFPartIndex(PZDataFEMGeometry());
    const int n = state->valueBlockIDs.GetCount();
    for (int k = 0; k < n; ++k)
    {
        PZProgress::ReportProgress(progress, 100 * k / n);
        const int id = state->valueBlockIDs[k];
        auto* values = static_cast<PZFxResultValuesBlock*>(m_database->GetBlockByID(PZFX_BLOCK_RESULT_VALUES, id));
        if (!values)
            return SetError(PZ_LOCATION, 1200,
                            "Could not find result values block (block ID %d) referenced by result block (block ID %d) "
                            "(result ID %d, section ID %d) (DB ID %d)",
                            id, block->GetID(), resultID, sectionID, db);
        const int kind = SourceKindOf(mapping);
        // The values the parts made from the mapped block can take: a node block's nodes (the
        // parts take theirs by source index into it), else the parts' items.
        const auto itemLimit = [&](int mapTo) {
            if (!geometry || kind < 0)
                return -1;
            long long items = 0;
            for (int p : index.Find(kind, mapTo))
                items += std::max(ItemsOf(*geometry->GetPart(p), mapping), 0);
            if (items == 0)
                return 0;
            if (mapping == MAP_NODE)
                if (auto* nodes = dynamic_cast<PZFxNodeBlock*>(m_database->GetBlockByID(PZFX_BLOCK_NODES, mapTo)))
                {
                    int declared = 0;
                    if (nodes->CountNodes(declared) && declared > 0)
                        items = std::max<long long>(items, declared);
                }
            return int(std::min<long long>(items, 0x7fffffff));
        };
        if (!values->ReadBlockWithin(itemLimit))
            return SetErrorFrom(PZ_LOCATION, values, "(result ID %d, section ID %d) (DB ID %d)", resultID, sectionID,
                                db);
        bool applied = true;
        if (geometry && kind >= 0)
            for (int p : index.Find(kind, values->GetMapToBlockID()))
                if (!(applied = apply(*geometry->GetPart(p), p, *values, mapping)))
                    break;
        values->FreeBlock();
        if (!applied)
            return PushError(PZ_LOCATION, 1200, "Error applying %s results from PZFx file. (result ID %d, section ID %d) (DB ID %d)",
                             type == 0 ? "scalar" : type == 1 ? "vector" : "displacement", resultID, sectionID, db);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFxInterface::GetScalar(const PZFEMResultSpec& spec, PZDataScalarResult& result, PZProgress* progress)
{
    return LoadResults(0, spec, result, progress, "Getting Scalar Result...",
                       [&](const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping) {
                           return ApplyScalarValues(part, p, block, mapping, result);
                       });
}

bool PZDataPZFxInterface::GetVector(const PZFEMResultSpec& spec, PZDataVectorResult& result, PZProgress* progress)
{
    return LoadResults(1, spec, result, progress, "Getting Vector Result...",
                       [&](const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping) {
                           return ApplyVectorValues(part, p, block, mapping, result);
                       });
}

bool PZDataPZFxInterface::GetDisplacement(const PZFEMResultSpec& spec, PZDataDisplacements& result, PZProgress* progress)
{
    result.SetID(spec.m_resultID);
    const PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!result.SetNumParts(geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    struct Slots
    {
        PZDataDisplacements& result;
        int GetNumParts() const { return result.GetNumParts(); }
        bool SetPartResult(int, void*) { return true; }
    } slots{result};
    return LoadResults(2, spec, slots, progress, "Getting Displacement Result...",
                       [&](const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping) {
                           return ApplyDisplacementValues(part, p, block, mapping, result);
                       });
}

bool PZDataPZFxInterface::ApplyScalarValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping,
                                            PZDataScalarResult& result)
{
    const int c = ItemsOf(part, mapping);
    if (c < 0)
        return true;
    // Vectors read as scalars give their lengths.
    PZFloatArray lengths;
    const PZFloatArray* source = block.GetScalarValues();
    if (const PZVectorArray* vectors = block.GetVectorValues())
    {
        if (!lengths.Alloc(vectors->GetCount(), -1, true))
            return SetError(PZ_LOCATION, 1002, PZString(""));
        for (int i = 0; i < vectors->GetCount(); ++i)
        {
            const PZVector& v = (*vectors)[i];
            lengths[i] = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        }
        source = &lengths;
    }
    if (!source || source->GetCount() == 0)
        return true;
    auto* target = SlotOf<PZDataPartScalarResult>(result, p);
    if (!target || (target->GetNumResults() != c && !target->SetNumResults(c, true)))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    const int count = source->GetCount();
    const ValueSource from(part, block, mapping, count);
    float* out = target->GetValues()->GetData();
    for (int j = 0; j < c; ++j)
        if (const int s = from(j); s >= 0)
            out[j] = (*source)[s];
    target->SetMapping(mapping);
    return true;
}

bool PZDataPZFxInterface::ApplyVectorValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block, int mapping,
                                            PZDataVectorResult& result)
{
    const int c = ItemsOf(part, mapping);
    const PZVectorArray* vectors = block.GetVectorValues();
    if (c < 0 || !vectors || vectors->GetCount() == 0)
        return true;
    auto* target = SlotOf<PZDataPartVectorResult>(result, p);
    if (!target || (!target->GetVectors() && !target->SetNumVectors(c, true)))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    const ValueSource from(part, block, mapping, vectors->GetCount());
    PZVectorArray& out = *target->GetVectors();
    for (int j = 0, last = std::min(c, out.GetCount()); j < last; ++j)
        if (const int s = from(j); s >= 0)
            out[j] = (*vectors)[s];
    target->SetMapping(mapping);
    return true;
}

bool PZDataPZFxInterface::ApplyDisplacementValues(const PZDataFEMPart& part, int p, PZFxResultValuesBlock& block,
                                                  int mapping, PZDataDisplacements& result)
{
    const PZVectorArray* vectors = block.GetVectorValues();
    if (mapping != MAP_NODE || !part.GetNodes() || !vectors)
        return true;
    // The data model keeps displaced positions: each node with a value moves by it.
    const ValueSource from(part, block, MAP_NODE, vectors->GetCount());
    if (!PZSetDisplacedPartNodes(result, p, part, *vectors, from, true))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    return true;
}

// ---- element (position) results ----

bool PZDataPZFxInterface::GetElementResult(const PZFEMResultSpec& spec, PZDataElementResult& result,
                                           PZProgress* progress)
{
    ClearError();
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    const int resultID = spec.m_resultID, sectionID = spec.m_sectionID;
    auto* block = static_cast<PZFxResultBlock*>(m_database->FindResultBlock(5, resultID, sectionID));
    if (!block)
        return SetError(PZ_LOCATION, 1210, "Cannot find block for result (ID %d, section ID %d) (DB ID %d)", resultID,
                        sectionID, db);
    if (!block->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
    PZDataFEMGeometry* geometry = spec.GetGeometry();
    if (!result.SetNumParts(geometry ? geometry->GetNumParts() : 0))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    PZProgress::ReportMessage(progress, PZString("Getting Element Result..."));
    const PZFxResultState* state = block->GetStateByID(spec.m_stateID);
    if (!state)
        return SetError(PZ_LOCATION, 1252,
                        "Cannot find result definition for state ID %d (result ID %d, section ID %d) (DB ID %d)",
                        spec.m_stateID, resultID, sectionID, db);
    const int n = state->valueBlockIDs.GetCount();
    for (int k = 0; k < n; ++k)
    {
        PZProgress::ReportProgress(progress, 100 * k / n);
        const int id = state->valueBlockIDs[k];
        auto* values = static_cast<PZFxPositionResultValuesBlock*>(
            m_database->GetBlockByID(PZFX_BLOCK_POSITION_RESULT_VALUES, id));
        if (!values)
            return SetError(PZ_LOCATION, 1200,
                            "Could not find result values block (block ID %d) referenced by result block (block ID %d) "
                            "(result ID %d, section ID %d) (DB ID %d)",
                            id, block->GetID(), resultID, sectionID, db);
        if (!values->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, values, "(result ID %d, section ID %d) (DB ID %d)", resultID, sectionID, db);
        const bool applied = !geometry || ApplyElementResultBlock(*geometry, *values, result);
        values->FreeBlock();
        if (!applied)
            return PushError(PZ_LOCATION, 1200,
                             "Error applying element results from PZFx file. (result ID %d, section ID %d) (DB ID %d)",
                             resultID, sectionID, db);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFxInterface::ApplyElementResultBlock(const PZDataFEMGeometry& geometry,
                                                  PZFxPositionResultValuesBlock& block, PZDataElementResult& result)
{
    const bool scalar = block.GetDimension() == 1;
    const PZIntArray& indices = block.GetElementIndices();
    const int entries = block.GetPositions().GetCount();
    const PZFPartIndex index(geometry);
    for (int p : index.Find(0, block.GetMapToBlockID()))
    {
        const PZDataFEMPart& part = *geometry.GetPart(p);
        PZDataPartElementResult* target = result.GetPart(p);
        if (!target)
        {
            target = new (std::nothrow) PZDataPartElementResult;
            if (!target)
                return SetError(PZ_LOCATION, 1002, PZString(""));
            result.SetPart(p, target);
            const PZColorByte color = block.GetVectorColor();
            const PZubyte rgb[3] = {color.red, color.green, color.blue};
            target->SetColor(rgb);
            target->m_factor = block.GetScalingFactor();
        }
        const int elements = part.GetNumElements();
        if (!(scalar ? target->SetNum1DResults(elements) : target->SetNum3DResults(elements)))
        {
            SetError(PZ_LOCATION, 1002, PZString(""));
            continue;
        }
        for (int n = 0; n < entries; ++n)
        {
            // The element index comes from the file: one outside the part's elements would write
            // outside its arrays.
            const int e = n < indices.GetCount() ? indices[n] : -1;
            if (e < 0 || e >= elements)
                return SetError(PZ_LOCATION, 1007,
                                "Position result values block (block ID %d): entry %d names element %d of %d (DB ID %d)",
                                block.GetID(), n, e, elements, DatabaseID());
            bool added;
            if (scalar)
            {
                PZDataElementResult1D* list = PZElementResultList1D(*target, e);
                if (!list)
                    return SetError(PZ_LOCATION, 1002, PZString(""));
                added = n < block.GetScalarValues().GetCount() &&
                        list->AddValue(block.GetPositions()[n], block.GetScalarValues()[n]);
            }
            else
            {
                PZDataElementResult3D* list = PZElementResultList3D(*target, e);
                if (!list)
                    return SetError(PZ_LOCATION, 1002, PZString(""));
                const int type = n < block.GetVectorTypes().GetCount() ? block.GetVectorTypes()[n] : 1;
                added = n < block.GetVectorValues().GetCount() &&
                        list->AddValue(block.GetPositions()[n], block.GetVectorValues()[n], type);
            }
            if (!added)
                return SetError(PZ_LOCATION, 1002, PZString(""));
        }
    }
    return true;
}
