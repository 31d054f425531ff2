// Results of the PZFx exporter: one result block per scalar, vector, displacement and element
// result with one state entry per exported state listing a values block per part, and the
// first transformation result with a matrix block per transformed part.
//
// With the display model the values are taken for what is written: through each part's
// polygon mappings (or the first-order mapping), element-node values corners first like the
// elements, and per-polygon values written as per-element values (the written elements are the
// shown polygons). Index maps are built once per part and kind and shared by every result; an
// entry outside the value array is refused, never read.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <unordered_set>

#define PZFEXPORT_LOCATION(name) PZMakeLocation(__FILE_NAME__, "bool PZFExport::" name "()", __LINE__)

namespace
{
constexpr int kResultScalar = 0;
constexpr int kResultVector = 1;
constexpr int kResultDisplacement = 2;
constexpr int kResultElement = 5;
constexpr int kFringesNodeAverage = 1;

const PZDataResultInfo* FindInfo(const PZDataResultInfoINPArray& infos, int id)
{
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && infos[i]->m_iID == id)
            return infos[i];
    return nullptr;
}

// The shown polygons of a part in order: index, connect offset and node count; the same
// polygons the element writer keeps.
template <class Visit>
void ForEachShownPolygon(const PZPart& part, Visit visit)
{
    const PZPartIFS* partIFS = part.GetPartIFS();
    const PZIFS* faceSet = partIFS ? partIFS->GetIFS() : nullptr;
    if (!faceSet)
        return;
    const PZUbyteArray& flags = part.GetPolygonFlags();
    const bool flagged = flags.GetCount() >= faceSet->GetNumPolygons();
    const int mask = part.GetPolygonMask();
    for (int p = 0; p < faceSet->GetNumPolygons(); ++p)
    {
        if (flagged && (flags[p] & mask) != 0)
            continue;
        const int count = faceSet->GetNodeCount(p);
        if (count > 0 && count <= 255)
            visit(p, faceSet->GetPolygonOffset(p), count);
    }
}

int BlockMapping(bool polygonModel, bool perNode, int mapping)
{
    // The display model writes shown polygons as elements: per-polygon and per-surface values
    // become per-element values, per-polygon-node values per-element-node values. Node averages
    // and outlines are per node.
    if (perNode)
        return MAP_NODE;
    if (!polygonModel)
        return mapping;
    switch (mapping)
    {
    case MAP_SURFACE:
    case MAP_POLYGON:
        return MAP_ELEMENT;
    case MAP_POLYGON_NODE:
        return MAP_ELEMENT_NODE;
    default:
        return mapping;
    }
}

PZPartKey DataKey(const PZPart& part)
{
    const PZDisplayPartKey& key = part.GetPartKey();
    return PZPartKey(key.stateID, key.femModelID, key.geometryID, key.partID);
}

// Kinds of index map: a polygon mapping of the display part, or the first-order mapping of a
// value mapping (10 + mapping).
enum MapKind
{
    kMapPolygonNodeToNode = 1,
    kMapPolygonToElement = 2,
    kMapPolygonNodeToElementNode = 3,
    kMapPolygonToSurface = 4,
    kMapShownPolygons = 6,
    kMapShownPolygonNodes = 7,
    kMapFirstOrder = 10,
};

bool IsUndefinedValue(float v) { return !(v <= PZ_UNDEFINED_FLOAT_LIMIT); }
}   // namespace

struct PZFxExport::ResultRun
{
    PZFxDatabase* database = nullptr;
    const PZFxGeometryBlock* geometry = nullptr;
    const PZFrameSet* frameSet = nullptr;
    const PZDatabaseMetaData* meta = nullptr;
    const PZFrameGenerator* generator = nullptr;
    PZProgress* progress = nullptr;
    bool outline = false;
    bool nodeAverage = false;
    int nextResultID = 1;
    int nextValueID = 1;
    // Index maps by part and kind, built once and shared by every result.
    std::map<std::pair<const PZPart*, int>, std::unique_ptr<PZIntArray>> maps;
};

// A result block found in the database (read, extended, written back and freed) or a new one
// the call owns.
struct PZFxExport::ResultBlockHandle
{
    PZFxResultBlock* block = nullptr;
    std::unique_ptr<PZFxResultBlock> owned;
};

// The state entries of a result or transformation results block, their IDs kept in a hash
// set so that many states cost no quadratic search. A block whose only entry has ID -1 holds
// every state.
struct PZFxExport::ResultStates
{
    template <class Block>
    explicit ResultStates(Block& block)
        : add([&block](PZFxResultState* state) { return block.AddState(state); })
    {
        for (int i = 0; i < block.GetNumStates(); ++i)
            if (block.GetState(i))
                ids.insert(block.GetState(i)->stateID);
        every = block.GetNumStates() == 1 && ids.count(-1) == 1;
    }
    bool Has(int stateID) const { return every || ids.count(stateID) > 0; }
    bool Add(PZFxResultState* state)
    {
        if (!add(state))
            return false;
        ids.insert(state->stateID);
        every = false;
        return true;
    }

    std::unordered_set<int> ids;
    bool every = false;
    std::function<bool(PZFxResultState*)> add;
};

bool PZFxExport::IsExportedResultPart(const PZPart* part) const
{
    // The parts the geometry records list, in the same order.
    return IsExportedPart(part) && (m_options.PolygonModel || part->GetDataPart());
}

const PZIntArray* PZFxExport::GetIndexMap(ResultRun& run, const PZPart& part, int kind)
{
    const auto key = std::make_pair(&part, kind);
    const auto found = run.maps.find(key);
    if (found != run.maps.end())
        return found->second.get();
    auto map = std::unique_ptr<PZIntArray>(new (std::nothrow) PZIntArray);
    if (!map)
        return SetAllocationError(PZ_LOCATION), nullptr;
    bool ok = true;
    if (kind >= kMapFirstOrder)
    {
        // False without FEM elements (the map stays empty: no values) or after an error.
        if (!GetFirstOrderResultMapping(run.frameSet, part, kind - kMapFirstOrder, *map) && part.GetDataPart() &&
            part.GetDataPart()->GetElements() && part.GetDataPart()->GetElements()->GetNumElements() > 0)
            return nullptr;
    }
    else
    {
        switch (kind)
        {
        case kMapPolygonNodeToNode:
            ok = part.GetPolygonNodeToPartNodeMapping(*map, run.outline);
            break;
        case kMapPolygonToElement:
            ok = part.GetPolygonToElementMapping(*map);
            break;
        case kMapPolygonToSurface:
            ok = part.GetPolygonToElementSurfaceMapping(*map);
            break;
        case kMapPolygonNodeToElementNode:
        {
            PZIntArray polygonOrder;
            ok = part.GetPolygonNodeToElementNodeMapping(polygonOrder);
            // The element nodes of 6- and 8-node elements are written corners first.
            int position = 0;
            ForEachShownPolygon(part, [&](int, int, int count) {
                if (ok && position + count <= polygonOrder.GetCount())
                    ok = AppendInElementOrder(*map, polygonOrder.GetData() + position, count);
                position += count;
            });
            break;
        }
        case kMapShownPolygons:
            ForEachShownPolygon(part, [&](int p, int, int) { ok = ok && map->AddGrow(p); });
            break;
        case kMapShownPolygonNodes:
            ForEachShownPolygon(part, [&](int, int offset, int count) {
                int positions[256];
                for (int k = 0; k < count; ++k)
                    positions[k] = offset + k;
                ok = ok && AppendInElementOrder(*map, positions, count);
            });
            break;
        default:
            break;
        }
    }
    if (!ok)
        return SetAllocationError(PZ_LOCATION), nullptr;
    const PZIntArray* result = map.get();
    try
    {
        run.maps.emplace(key, std::move(map));
    }
    catch (const std::bad_alloc&)
    {
        return SetAllocationError(PZ_LOCATION), nullptr;
    }
    return result;
}

const PZIntArray* PZFxExport::GetValueIndexMap(ResultRun& run, const PZPart& part, int dataMapping, bool perNode,
                                               bool& unsupported)
{
    unsupported = false;
    if (m_options.FirstOrderNodesOnly && !run.outline)
    {
        const int mapping = perNode ? MAP_NODE : dataMapping;
        if (mapping != MAP_NODE && mapping != MAP_ELEMENT && mapping != MAP_ELEMENT_NODE)
        {
            unsupported = true;
            return nullptr;
        }
        return GetIndexMap(run, part, kMapFirstOrder + mapping);
    }
    if (perNode || dataMapping == MAP_NODE)
        return GetIndexMap(run, part, kMapPolygonNodeToNode);
    switch (dataMapping)
    {
    case MAP_ELEMENT:
        return GetIndexMap(run, part, kMapPolygonToElement);
    case MAP_ELEMENT_NODE:
        return GetIndexMap(run, part, kMapPolygonNodeToElementNode);
    case MAP_SURFACE:
        return GetIndexMap(run, part, kMapPolygonToSurface);
    case MAP_POLYGON:
        return GetIndexMap(run, part, kMapShownPolygons);
    case MAP_POLYGON_NODE:
        return GetIndexMap(run, part, kMapShownPolygonNodes);
    default:
        unsupported = true;
        return nullptr;
    }
}

bool PZFxExport::OpenResultBlock(ResultRun& run, int resultType, const PZIntPair& ids, const PZString& name,
                                 int mapping, ResultBlockHandle& handle, const char* readError)
{
    if (auto* found = dynamic_cast<PZFxResultBlock*>(run.database->FindResultBlock(resultType, ids.first, ids.second)))
    {
        found->FreeBlock();
        if (!found->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, found, 1105, "%s", readError);
        handle.block = found;
        return true;
    }
    handle.owned.reset(new (std::nothrow) PZFxResultBlock(run.database, run.nextResultID++));
    if (!handle.owned)
        return SetAllocationError(PZ_LOCATION);
    handle.block = handle.owned.get();
    handle.block->SetResultType(resultType);
    handle.block->SetResultMapping(mapping);
    handle.block->SetResultAndSectionID(ids.first, ids.second);
    // The reader refuses a result without a name: an unnamed one is written under its ID.
    handle.block->SetName(name.IsEmpty() ? PZString::FromFormat("Result %d", ids.first) : name);
    return true;
}

bool PZFxExport::FinishResultBlock(ResultBlockHandle& handle)
{
    const bool written = handle.block->WriteBlock();
    if (!written)
        SetErrorFrom(PZ_LOCATION, handle.block, 1106, "Error writing result block %d", handle.block->GetID());
    if (!handle.owned)
        handle.block->FreeBlock();
    handle.owned.reset();
    handle.block = nullptr;
    return written;
}

bool PZFxExport::ExportResultStates(ResultRun& run, ResultStates& states, int progressStage,
                                    const PartWriter& writePart)
{
    // Progress in three stages over the frames: scalars and element results, vectors, displacements.
    for (int i = 0, n = GetNumExportFrames(run.frameSet); i < n; ++i)
    {
        const PZFrame* frame = GetFrame(run.frameSet, i);
        if (!frame)
            continue;
        const int stateID = GetExportStateID(run.frameSet, i);
        const PZFxGeometryState* geometry = GetGeometryStateForFrame(run.geometry, run.frameSet, i);
        if (!geometry)
            return SetError(PZ_LOCATION, 1007, "Cannot find the geometry state (%d) for the given frame (%d)", stateID,
                            i);
        const int entryID = stateID >= 0 ? stateID : i + 1;
        if (states.Has(entryID))
            continue;
        auto entry = std::unique_ptr<PZFxResultState>(new (std::nothrow) PZFxResultState);
        if (!entry)
            return SetAllocationError(PZ_LOCATION);
        entry->stateID = entryID;
        size_t exported = 0;
        for (int j = 0; j < frame->GetNumParts(); ++j)
        {
            const PZPart* part = frame->GetPart(j);
            if (!IsExportedResultPart(part))
                continue;
            if (exported >= geometry->parts.size())
                return SetError(PZ_LOCATION, 1007, "No geometry record for part %d of frame %d", j, i);
            const PZFxGeometryPart& record = *geometry->parts[exported++];
            int valueID = -1;
            if (!writePart(*frame, *part, record, valueID))
                return false;
            if (valueID >= 0 && !entry->valueBlockIDs.AddGrow(valueID))
                return SetAllocationError(PZ_LOCATION);
        }
        if (!states.Add(entry.get()))
            return SetAllocationError(PZ_LOCATION);
        entry.release();
        PZProgress::ReportProgressCount(run.progress, progressStage * n + i, 3 * n);
    }
    return true;
}

bool PZFxExport::ExportResults(PZFxDatabase* database, const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                               PZProgress* progress)
{
    // A frame set without its database is reported, not a silent false.
    const PZDatabase* source = frameSet ? frameSet->GetDatabase() : nullptr;
    if (!database || !block || !source)
        return SetError(PZ_LOCATION, 1007, "No database associated with the frameset");
    PZProgress::ReportProgress(progress, 0);
    ResultRun run;
    run.progress = progress;
    run.database = database;
    run.geometry = block;
    run.frameSet = frameSet;
    run.meta = source->GetMetaData();
    run.generator = frameSet->GetFrameGenerator();
    if (!run.meta || !run.generator)
        return SetError(PZ_LOCATION, 1007, "No meta data found for the frameset's database");
    run.nextResultID = m_nextResultBlockID;
    run.nextValueID = m_nextResultValuesBlockID;
    run.outline = IsOutlineModel(frameSet);
    if (frameSet->GetNumPartAttributes() > 0 && frameSet->GetPartAttributes(0))
    {
        PZPropertyValue fringes(PZ_PI_PA_FRINGES_TYPE);
        run.nodeAverage = frameSet->GetPartAttributes(0)->GetProperty(PZ_PI_PA_FRINGES_TYPE, fringes) &&
                          fringes.GetInt() == kFringesNodeAverage;
    }
    const bool polygons = m_options.PolygonModel;
    const PZFrameGenerator* generator = run.generator;

    // Scalars: what the generator draws, and without the display model what the items use.
    PZIntPairArray scalars;
    if (polygons)
    {
        scalars.AddUniqueGrow(generator->GetFringeResultID());
        scalars.AddUniqueGrow(generator->GetContourResultID());
        scalars.RemoveNegative();
    }
    else
        frameSet->CollectResultIDs(scalars, true);
    for (int r = 0; r < scalars.GetCount(); ++r)
        if (!ExportScalarResult(run, scalars.Get(r)))
            return false;

    // Vectors: the generator's, then (without the display model) those the items use.
    PZIntPairArray vectors;
    PZIntPairArray itemVectors;
    vectors.AddUniqueGrow(generator->GetVectorResultIDs());
    if (!polygons)
    {
        const PZItemManagerBase* managers[] = {frameSet->GetIsoSurfaceManager(), frameSet->GetCutPlaneManager(),
                                               frameSet->GetCutSurfaceManager(), frameSet->GetParticleTraceManager()};
        for (const PZItemManagerBase* items : managers)
        {
            PZIntPairArray ids;
            if (items && items->CollectVectorResultIDs(ids) > 0)
                itemVectors.AddUniqueGrow(ids);
        }
        itemVectors.RemoveNegative();
        vectors.AddUniqueGrow(itemVectors);
    }
    vectors.RemoveNegative();
    for (int r = 0; r < vectors.GetCount(); ++r)
        if (!ExportVectorResult(run, vectors.Get(r), r, itemVectors.Find(vectors.Get(r)) >= 0))
            return false;

    if (generator->GetDisplacementResultID() >= 0 && !ExportDisplacementResult(run, generator->GetDisplacementResultID()))
        return false;
    // Only the first transformation result is exported.
    if (generator->GetTransformationResultIDs().GetCount() > 0 &&
        !ExportTransformationResult(run, generator->GetTransformationResultIDs()[0]))
        return false;
    const PZIntPairArray& elementResults = generator->GetElementResultIDs();
    for (int j = 0; j < elementResults.GetCount(); ++j)
        if (elementResults.Get(j).first >= 0 && !ExportElementResult(run, elementResults.Get(j), j))
            return false;

    m_nextResultBlockID = run.nextResultID;
    m_nextResultValuesBlockID = run.nextValueID;
    PZProgress::ReportProgress(progress, 100);
    return true;
}


bool PZFxExport::ExportScalarResult(ResultRun& run, const PZIntPair& id)
{
    const PZDataResultInfo* info = FindInfo(run.meta->m_apScalarInfo, id.first);
    if (!info)
        return SetError(PZ_LOCATION, 1007, "No meta data found for scalar result");
    const PZColorLegend* legend = run.frameSet->GetColorLegend(0, id);
    if (!legend)
        return SetError(PZ_LOCATION, 1007, "No color legend found for scalar result");
    const PZFloatRange range = legend->GetRange();
    const bool perNode = run.nodeAverage || run.outline;
    ResultBlockHandle handle;
    if (!OpenResultBlock(run, kResultScalar, id, info->m_sName,
                         BlockMapping(m_options.PolygonModel, perNode, info->m_resultMapping), handle,
                         "Error reading result block"))
        return false;
    const PZFrameGenerator* generator = run.generator;
    ResultStates states(*handle.block);
    const bool ok = ExportResultStates(run, states, 0, [&](const PZFrame& frame, const PZPart& part,
                                                                         const PZFxGeometryPart& record, int& valueID) {
        const PZDataPartScalarResult* data = nullptr;
        if (id == generator->GetFringeResultID())
            data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
        else if (id == generator->GetContourResultID())
            data = PZPartContourLines::GetDataResult(part.GetContourLines());
        else if (frame.GetDataState())
            data = frame.GetDataState()->GetPartScalarResult(DataKey(part), id);
        if (!data)
            return true;
        const PZIntArray* map = nullptr;
        if (m_options.PolygonModel)
        {
            bool unsupported = false;
            map = GetValueIndexMap(run, part, data->GetMapping(), perNode, unsupported);
            if (unsupported)
                return SetError(PZ_LOCATION, 2002,
                                "Export of element surface or element surface node results are not supported");
            if (!map)
                return false;
            if (map->GetCount() == 0)
                return true;
        }
        valueID = run.nextValueID++;
        if (!Write1DResults(run.database, *data, valueID, record.blockID, range, map, perNode ? MAP_NODE : 99))
            return PushError(PZ_LOCATION, 1007, "Scalar result %d (section %d) of part %d not written", id.first,
                             id.second, record.partID);
        return true;
    });
    return ok && FinishResultBlock(handle);
}

bool PZFxExport::ExportVectorResult(ResultRun& run, const PZIntPair& id, int index, bool itemResult)
{
    const PZDataResultInfo* info = FindInfo(run.meta->m_apVectorInfo, id.first);
    if (!info)
        return SetError(PZ_LOCATION, 1007, "No meta data found for vector result");
    ResultBlockHandle handle;
    if (!OpenResultBlock(run, kResultVector, id, info->m_sName,
                         BlockMapping(m_options.PolygonModel, run.outline, info->m_resultMapping), handle,
                         "Error reading result block"))
        return false;
    // The largest length over all frames; none known: vectors are not normalised.
    PZMinMax lengths;
    const float largest = run.frameSet->GetVectorResultRange(lengths, id) ? lengths.max : 0.0f;
    ResultStates states(*handle.block);
    const bool ok = ExportResultStates(run, states, 1, [&](const PZFrame& frame, const PZPart& part,
                                                                         const PZFxGeometryPart& record, int& valueID) {
        const PZDataPartVectorResult* data = nullptr;
        if (part.GetNumVectorResults() > index)
            data = PZPartVectorResult::GetDataResult(part.GetVectorResult(index));
        else if (!m_options.PolygonModel && itemResult && frame.GetDataState())
            data = frame.GetDataState()->GetPartVectorResult(DataKey(part), id);
        if (!data)
            return true;
        const PZIntArray* map = nullptr;
        if (m_options.PolygonModel)
        {
            bool unsupported = false;
            map = GetValueIndexMap(run, part, data->GetMapping(), run.outline, unsupported);
            if (unsupported)
                return SetError(PZ_LOCATION, 2002,
                                "Export of element surface or element surface node results are not supported");
            if (!map)
                return false;
            if (map->GetCount() == 0)
                return true;
        }
        valueID = run.nextValueID++;
        if (!Write3DResults(run.database, *data, valueID, record.blockID, largest, map, run.outline ? MAP_NODE : 99))
            return PushError(PZ_LOCATION, 1007, "Vector result %d (section %d) of part %d not written", id.first,
                             id.second, record.partID);
        return true;
    });
    return ok && FinishResultBlock(handle);
}

bool PZFxExport::ExportDisplacementResult(ResultRun& run, int id)
{
    const PZDataResultInfo* info = FindInfo(run.meta->m_apDisplacementInfo, id);
    if (!info)
        return SetError(PZ_LOCATION, 1007, "No meta data found for displacement result");
    ResultBlockHandle handle;
    if (!OpenResultBlock(run, kResultDisplacement, PZIntPair(id, -1), info->m_sName, info->m_resultMapping, handle,
                         "Error reading result block"))
        return false;
    if (handle.owned)
    {
        const float scale = run.frameSet->GetDatabase()->GetDisplacementScale(id);
        if (!IsUndefinedValue(scale))
            handle.block->SetDefaultScaleFactor(scale);
        if (m_options.ApplyDisplacementScale)
            handle.block->SetDefaultScaleFactor(1.0f);
    }
    ResultStates states(*handle.block);
    const bool ok = ExportResultStates(
        run, states, 2, [&](const PZFrame& frame, const PZPart& part, const PZFxGeometryPart& record, int& valueID) {
            const PZPartDisplacements* displacements = part.GetDisplacements();
            const PZDataPartDisplacements* data = displacements ? displacements->GetDataDisplacements() : nullptr;
            if (!data)
                return true;
            const PZIntArray* map = nullptr;
            if (m_options.PolygonModel)
            {
                map = m_options.FirstOrderNodesOnly && !run.outline
                          ? GetIndexMap(run, part, kMapFirstOrder + int(MAP_NODE))
                          : GetIndexMap(run, part, kMapPolygonNodeToNode);
                if (!map)
                    return false;
                if (map->GetCount() == 0)
                    return true;
            }
            const PZNodes* undisplaced = PZGetNodes(part.GetDisplayNodes());
            if (!undisplaced && part.GetDataPart())
                undisplaced = part.GetDataPart()->GetNodes();
            // The displacement vectors the positions were made from, when the model keeps them.
            const PZDataPartVectorResult* vectors =
                frame.GetDataState() ? frame.GetDataState()->GetPartVectorResult(DataKey(part), PZIntPair(id, -1))
                                     : nullptr;
            valueID = run.nextValueID++;
            if (!WriteDisplacementResults(run.database, *data, valueID, record.blockID, undisplaced, map, vectors))
                return PushError(PZ_LOCATION, 1007, "Displacement result %d of part %d not written", id, record.partID);
            return true;
        });
    return ok && FinishResultBlock(handle);
}

bool PZFxExport::ExportTransformationResult(ResultRun& run, int id)
{
    const PZDataTransformationInfo* info = nullptr;
    for (int i = 0; i < run.meta->m_apTransformationInfo.GetCount() && !info; ++i)
        if (run.meta->m_apTransformationInfo[i] && run.meta->m_apTransformationInfo[i]->m_iID == id)
            info = run.meta->m_apTransformationInfo[i];
    if (!info)
        return SetError(PZ_LOCATION, 1007, "No meta data found for transformation result");
    PZFxTransformationResultsBlock* block =
        dynamic_cast<PZFxTransformationResultsBlock*>(run.database->FindTransformationResultsBlock(id));
    std::unique_ptr<PZFxTransformationResultsBlock> owned;
    if (block)
    {
        block->FreeBlock();
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, 1105, "Error reading result block");
    }
    else
    {
        owned.reset(new (std::nothrow) PZFxTransformationResultsBlock(
            run.database, run.database->GetNextFreeBlockID(PZFX_BLOCK_TRANSFORMATION_RESULTS)));
        if (!owned)
            return SetAllocationError(PZ_LOCATION);
        block = owned.get();
        block->SetName(info->m_sName);
        block->SetResultID(id);
    }
    int nextID = run.database->GetNextFreeBlockID(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES);
    ResultStates states(*block);
    const bool ok = ExportResultStates(run, states, 2, [&](const PZFrame&, const PZPart& part,
                                                        const PZFxGeometryPart& record, int& valueID) {
        const float* matrix = part.GetTransformationMatrix();
        if (!matrix)
            return true;
        PZFxTransformationResultValuesBlock values(run.database, nextID);
        values.SetMapToBlockID(record.blockID);
        values.SetMapToBlockType(record.blockType);
        PZMatrix4 m;
        for (int k = 0; k < 16; ++k)
            m.m[k] = matrix[k];
        values.SetMatrix(m);
        if (!values.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &values, 1106, "Error writing transformation block %d", nextID);
        valueID = nextID++;
        return true;
    });
    if (!ok)
        return false;
    const bool written = block->WriteBlock();
    if (!written)
        SetErrorFrom(PZ_LOCATION, block, 1106, "Error writing transformation results block %d", block->GetID());
    if (!owned)
        block->FreeBlock();
    return written;
}

bool PZFxExport::ExportElementResult(ResultRun& run, const PZIntPair& id, int index)
{
    const PZDataResultInfo* info = FindInfo(run.meta->m_apElementResultInfo, id.first);
    if (!info)
        return SetError(PZ_LOCATION, 1007, "No meta data found for element result");
    ResultBlockHandle handle;
    if (!OpenResultBlock(run, kResultElement, id, info->m_sName, info->m_resultMapping, handle,
                         "Error reading element result block"))
        return false;
    ResultStates states(*handle.block);
    const bool ok = ExportResultStates(run, states, 0, [&](const PZFrame&, const PZPart& part,
                                                                         const PZFxGeometryPart& record, int& valueID) {
        const PZPartElementResult* result = part.GetNumElementResults() > index ? part.GetElementResult(index) : nullptr;
        if (!result)
            return true;
        valueID = run.nextValueID++;
        return WriteElementResults(run.database, *result, valueID, record.blockID, part);
    });
    return ok && FinishResultBlock(handle);
}

// --- value blocks ---

namespace
{
// The values through the index map (every entry inside the array), or all of them.
template <class Array, class Add>
bool TakeValues(const Array& values, const PZIntArray* map, int& badIndex, Add add)
{
    const int count = map ? map->GetCount() : values.GetCount();
    for (int k = 0; k < count; ++k)
    {
        const int i = map ? (*map)[k] : k;
        if (i < 0 || i >= values.GetCount())
        {
            badIndex = i;
            return false;
        }
        if (!add(values[i]))
            return false;
    }
    return true;
}

// Whether the vectors are the displacements the positions were made from: each position is its
// node moved by factor x vector, to the rounding of the float sums, wherever the vector is
// defined. Another result of the same ID fails this at its first node that moves.
bool VectorsMakePositions(const PZDataPartVectorResult* vectors, const PZVectorArray& positions,
                          const PZVectorArray& nodes, float factor)
{
    if (!vectors || vectors->GetNumVectors() < positions.GetCount())
        return false;
    const auto near = [](float position, float node, float move) {
        const float tolerance = 1e-4f * (std::fabs(node) + std::fabs(move)) + 1e-30f;
        return std::fabs(position - (node + move)) <= tolerance;
    };
    for (int j = 0; j < positions.GetCount(); ++j)
    {
        const PZVector v = vectors->GetVector(j);
        if (PZIsUndefinedVector(v))
            continue;
        const PZVector& p = positions[j];
        const PZVector& x = nodes[j];
        if (!near(p.x, x.x, factor * v.x) || !near(p.y, x.y, factor * v.y) || !near(p.z, x.z, factor * v.z))
            return false;
    }
    return true;
}
}   // namespace

bool PZFxExport::Write1DResults(PZFxDatabase* database, const PZDataPartScalarResult& result, int blockID,
                                int mapToBlockID, const PZFloatRange& legendRange, const PZIntArray* indexMap,
                                int mapping)
{
    const PZFloatArray* values = result.GetValueArray(mapping == 99 ? result.GetMapping() : mapping);
    if (!values)
        return SetError(PZFEXPORT_LOCATION("Write1DResults"), 1007, "The result holds no values for mapping %d",
                        mapping == 99 ? result.GetMapping() : mapping);
    PZFxResultValuesBlock block(database, blockID);
    block.SetNumDimensions(1);
    block.SetMapToBlockID(mapToBlockID);
    const int count = indexMap ? indexMap->GetCount() : values->GetCount();
    if (count > 0 && !block.Allocate(count, false, false))
        return SetAllocationError(PZFEXPORT_LOCATION("Write1DResults"));
    const float width = legendRange.max - legendRange.min;
    const bool normalize = m_options.NormalizeResultValues;
    int badIndex = 0;
    const bool taken = TakeValues(*values, indexMap, badIndex, [&](float v) {
        // Undefined values stay undefined, whatever the legend.
        if (normalize)
            v = IsUndefinedValue(v) || std::fabs(width) < 1e-30f ? FLT_MAX : (v - legendRange.min) / width;
        return block.AddScalar(v);
    });
    if (!taken)
        return badIndex < 0 || badIndex >= values->GetCount()
                   ? SetError(PZFEXPORT_LOCATION("Write1DResults"), 1007, "Value index %d outside the %d values",
                              badIndex, values->GetCount())
                   : SetAllocationError(PZFEXPORT_LOCATION("Write1DResults"));
    if (!block.WriteBlock())
        return SetErrorFrom(PZFEXPORT_LOCATION("Write1DResults"), &block, 1106, "Error writing values block %d",
                            blockID);
    return true;
}

bool PZFxExport::Write3DResults(PZFxDatabase* database, const PZDataPartVectorResult& result, int blockID,
                                int mapToBlockID, float largestLength, const PZIntArray* indexMap, int mapping)
{
    const PZVectorArray* values = result.GetValueArray(mapping == 99 ? result.GetMapping() : mapping);
    if (!values)
        return SetError(PZFEXPORT_LOCATION("Write3DResults"), 1007, "The result holds no vectors for mapping %d",
                        mapping == 99 ? result.GetMapping() : mapping);
    PZFxResultValuesBlock block(database, blockID);
    block.SetNumDimensions(3);
    block.SetMapToBlockID(mapToBlockID);
    const int count = indexMap ? indexMap->GetCount() : values->GetCount();
    if (count > 0 && !block.Allocate(count, false, false))
        return SetAllocationError(PZFEXPORT_LOCATION("Write3DResults"));
    const bool normalize = m_options.NormalizeResultValues && std::fabs(largestLength) >= 1e-30f &&
                           !IsUndefinedValue(largestLength);
    int badIndex = 0;
    const bool taken = TakeValues(*values, indexMap, badIndex, [&](PZVector v) {
        // Without normalising, vectors are written as held; normalised, undefined stays undefined.
        if (!m_options.NormalizeResultValues)
            return block.AddVector(v.x, v.y, v.z);
        if (PZIsUndefinedVector(v) || std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z))
            v = PZ_UNDEFINED_VECTOR;
        else if (normalize)
            v = PZVector(v.x / largestLength, v.y / largestLength, v.z / largestLength);
        return block.AddVector(v.x, v.y, v.z);
    });
    if (!taken)
        return badIndex < 0 || badIndex >= values->GetCount()
                   ? SetError(PZFEXPORT_LOCATION("Write3DResults"), 1007, "Value index %d outside the %d values",
                              badIndex, values->GetCount())
                   : SetAllocationError(PZFEXPORT_LOCATION("Write3DResults"));
    if (!block.WriteBlock())
        return SetErrorFrom(PZFEXPORT_LOCATION("Write3DResults"), &block, 1106, "Error writing values block %d",
                            blockID);
    return true;
}

bool PZFxExport::WriteDisplacementResults(PZFxDatabase* database, const PZDataPartDisplacements& displacements,
                                          int blockID, int mapToBlockID, const PZNodes* undisplaced,
                                          const PZIntArray* indexMap, const PZDataPartVectorResult* vectors)
{
    // The data model keeps displaced positions; the file keeps what the reader adds to each
    // node: the displacement, at factor 1 or (ApplyDisplacementScale) as shown.
    const PZNodes* displaced = displacements.GetDisplacedNodes();
    if (!displaced)
        return SetError(PZFEXPORT_LOCATION("WriteDisplacementResults"), 1007, "The displacements hold no positions");
    const PZVectorArray& positions = displaced->GetCoordinates();
    if (!undisplaced || undisplaced->GetNumNodes() < positions.GetCount())
        return SetError(PZFEXPORT_LOCATION("WriteDisplacementResults"), 1007,
                        "The displacements hold more positions than the part has nodes");
    const float scale = displacements.GetScaleFactor();
    const bool asShown = m_options.ApplyDisplacementScale;
    // A position less its node keeps only the digits the coordinate left it: the vectors the
    // positions were made from are the displacement itself.
    const PZDataPartVectorResult* exact =
        !asShown && VectorsMakePositions(vectors, positions, undisplaced->GetCoordinates(), scale) ? vectors : nullptr;
    // Dividing by a factor of 0 (or 1) would give nothing back.
    const double divisor = asShown || std::fabs(scale) < 1e-30f ? 1.0 : double(scale);
    PZFxResultValuesBlock block(database, blockID);
    block.SetNumDimensions(3);
    block.SetMapToBlockID(mapToBlockID);
    const int count = indexMap ? indexMap->GetCount() : positions.GetCount();
    if (count > 0 && !block.Allocate(count, false, false))
        return SetAllocationError(PZFEXPORT_LOCATION("WriteDisplacementResults"));
    int badIndex = 0;
    int k = 0;
    const bool taken = TakeValues(positions, indexMap, badIndex, [&](const PZVector& p) {
        const int i = indexMap ? (*indexMap)[k] : k;
        ++k;
        if (exact && !PZIsUndefinedVector(exact->GetVector(i)))
        {
            const PZVector v = exact->GetVector(i);
            return block.AddVector(v.x, v.y, v.z);
        }
        const PZVector& node = undisplaced->GetCoordinates()[i];
        return block.AddVector(float((double(p.x) - node.x) / divisor), float((double(p.y) - node.y) / divisor),
                               float((double(p.z) - node.z) / divisor));
    });
    if (!taken)
        return badIndex < 0 || badIndex >= positions.GetCount()
                   ? SetError(PZFEXPORT_LOCATION("WriteDisplacementResults"), 1007,
                              "Value index %d outside the %d positions", badIndex, positions.GetCount())
                   : SetAllocationError(PZFEXPORT_LOCATION("WriteDisplacementResults"));
    if (!block.WriteBlock())
        return SetErrorFrom(PZFEXPORT_LOCATION("WriteDisplacementResults"), &block, 1106,
                            "Error writing values block %d", blockID);
    return true;
}

bool PZFxExport::WriteElementResults(PZFxDatabase* database, const PZPartElementResult& result, int blockID,
                                     int mapToBlockID, const PZPart& part)
{
    const PZString location = PZMakeLocation(__FILE_NAME__, "bool PZFxExport::WriteElementResults()", __LINE__);
    const PZDataPartElementResult* data = result.GetDataResult();
    if (!data)
        return SetError(location, 1007, PZString());
    const int dimension = data->GetNum3DResults() > 0 ? 3 : 1;
    const int entries = dimension == 3 ? data->GetNum3DResults() : data->GetNum1DResults();
    const int items = dimension == 3 ? data->GetTotalNum3DValues() : data->GetTotalNum1DValues();
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    if ((elements ? elements->GetNumElements() : 0) != entries)
        return SetError(location, 1007, "Mismatch between number of elements in the part and in the element result.");
    PZFxPositionResultValuesBlock block(database, blockID);
    block.SetDimension(dimension);
    block.SetGlobalPositions(!m_options.LocalElementResultPositions);
    block.SetGlobalResults(!m_options.LocalElementResults);
    block.SetMapToBlockID(mapToBlockID);
    if (items > 0 && !block.Allocate(items))
        return SetAllocationError(location);
    if (dimension == 3)
    {
        PZubyte rgb[3] = {0, 0, 0};
        data->GetColor(rgb);
        block.SetVectorColor(PZColorByte{rgb[0], rgb[1], rgb[2]});
        block.SetScalingFactor(result.GetScale());
    }
    int point = 0;
    for (int e = 0; e < entries; ++e)
    {
        if (dimension == 1)
        {
            const PZDataElementResult1D* values = data->Get1DResult(e);
            for (int i = 0; values && i < values->GetNumValues() && point < items; ++i, ++point)
                if (!block.SetPosition(point, values->GetPosition(i), e) ||
                    !block.SetScalarValue(point, values->GetValue(i), e))
                    return SetAllocationError(location);
            continue;
        }
        const PZDataElementResult3D* values = data->Get3DResult(e);
        for (int i = 0; values && i < values->GetNumValues() && point < items; ++i, ++point)
            if (!block.SetPosition(point, values->GetPosition(i), e) ||
                !block.SetVectorValue(point, values->GetValue(i), e) || !block.SetVectorType(point, values->GetStyle(i), e))
                return SetAllocationError(location);
    }
    if (!block.WriteBlock())
        return SetErrorFrom(location, &block, 1106, "Error writing element result block %d", blockID);
    return true;
}
