// The state-info and geometry blocks of the PZFx exporter: one record per exported state with
// the options it was exported with, and the geometry records with the blocks of their parts.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataState.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"

#include "API/core/PZOProgress.h"
#include "API/drawing/PZOScalarSettings.h"

#include <cfloat>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace
{
constexpr int kModeShapeStepFrame = 2;
constexpr int kDrawStyleOutline = 3;

const PZDataStateInfo* FindStateInfo(const PZFrameSet* frameSet, int stateID)
{
    const PZDatabase* database = frameSet->GetDatabase();
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    if (!meta)
        return nullptr;
    for (int i = 0; i < meta->m_apStateInfo.GetCount(); ++i)
        if (meta->m_apStateInfo[i] && meta->m_apStateInfo[i]->m_iID == stateID)
            return meta->m_apStateInfo[i];
    return nullptr;
}

// Bit 0: the part is visible; bit 1: it is drawn as outline.
int PartFlags(const PZFrameSetPartAttributes* attributes)
{
    if (!attributes)
        return 0;
    PZPropertyValue visible(PZ_PB_PA_VISIBLE);
    PZPropertyValue style(PZ_PI_PA_DRAW_STYLE);
    int flags = 0;
    if (attributes->GetProperty(PZ_PB_PA_VISIBLE, visible) && visible.GetBool())
        flags |= 1;
    if (attributes->GetProperty(PZ_PI_PA_DRAW_STYLE, style) && style.GetInt() == kDrawStyleOutline)
        flags |= 2;
    return flags;
}
}   // namespace

int PZFxExport::GetExportStateID(const PZFrameSet* frameSet, int index) const
{
    const PZFrame* frame = GetFrame(frameSet, index);
    if (!frame)
        return -1;
    return frame->GetFrameType() == kModeShapeStepFrame ? frame->GetStateID() + index : frame->GetStateID();
}

bool PZFxExport::ExportStateInfo(PZFxDatabase* database, const PZFrameSet* frameSet, PZProgress* progress)
{
    PZProgress::ReportProgress(progress, 0);
    if (!database || !frameSet)
        return SetError(PZ_LOCATION, 1007, "No database associated with the frameset");

    // A database shared with an earlier case keeps its records; new states are added.
    PZFxStateInfoBlock* block = dynamic_cast<PZFxStateInfoBlock*>(database->GetStateInfoBlock());
    std::unique_ptr<PZFxStateInfoBlock> created;
    if (block)
    {
        block->FreeBlock();
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, 1105, "Cannot read the state information block");
    }
    else
    {
        created.reset(new (std::nothrow) PZFxStateInfoBlock(database, 1));
        if (!created)
            return SetAllocationError(PZ_LOCATION);
        block = created.get();
    }

    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    for (int i = 0, n = GetNumExportFrames(frameSet); i < n; ++i)
    {
        if (!GetFrame(frameSet, i))
            continue;
        const int stateID = GetExportStateID(frameSet, i);
        if (block->FindState(stateID))
            continue;
        auto record = std::unique_ptr<PZFxStateDefinition>(new (std::nothrow) PZFxStateDefinition);
        if (!record)
            return SetAllocationError(PZ_LOCATION);
        record->ID = stateID;
        if (const PZDataStateInfo* info = FindStateInfo(frameSet, GetFrame(frameSet, i)->GetStateID()))
        {
            record->Name = info->m_sName;
            record->RefValue = info->m_fRefValue;
            record->RefType = info->m_refType;
        }
        record->ParentID = -1;
        record->Group = false;
        record->PolygonModel = m_options.PolygonModel;
        record->VisiblePartsOnly = m_options.VisiblePartsOnly;
        record->FirstOrderNodesOnly = m_options.FirstOrderNodesOnly;
        if (generator && !record->VisibleSetIDs.SetValues(generator->GetVisibleSetIDs()))
            return SetAllocationError(PZ_LOCATION);
        for (int p = 0; p < frameSet->GetNumPartAttributes(); ++p)
            if (!record->PartFlags.AddGrow(PartFlags(frameSet->GetPartAttributes(p))))
                return SetAllocationError(PZ_LOCATION);
        if (!block->AddState(record.get()))
            return SetAllocationError(PZ_LOCATION);
        record.release();
    }
    if (!block->WriteBlock())
        return SetErrorFrom(PZ_LOCATION, block, 1106, "Error writing the state information block");
    PZProgress::ReportProgress(progress, 100);
    return true;
}

namespace
{
void MapGeometries(const PZFxGeometryState& record, PZIntArray* apiIDs, PZIntArray* pzfxIDs)
{
    if (!apiIDs || !pzfxIDs)
        return;
    for (int k = 0; k < record.apiGeometryIDs.GetCount(); ++k)
        if (apiIDs->Find(record.apiGeometryIDs[k]) < 0)
        {
            apiIDs->AddGrow(record.apiGeometryIDs[k]);
            pzfxIDs->AddGrow(record.geometryID);
        }
}

// The database's name of the part; empty when it has none.
PZString PartName(const PZFrameSet& frameSet, const PZDisplayPartKey& key)
{
    const PZDatabase* database = frameSet.GetDatabase();
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    for (int g = 0; meta && g < meta->m_apFEMGeometryInfo.GetCount(); ++g)
    {
        const PZDataFEMGeometryInfo* geometry = meta->m_apFEMGeometryInfo[g];
        if (!geometry || !(geometry->m_iID.GetCount() == 0 || geometry->HasGeometryID(key.geometryID)))
            continue;
        for (int i = 0; i < geometry->m_apPartInfo.GetCount(); ++i)
            if (geometry->m_apPartInfo[i] && geometry->m_apPartInfo[i]->m_iID == key.partID)
                return geometry->m_apPartInfo[i]->m_sName;
    }
    return PZString();
}

bool SameIDs(const PZIntArray& a, const PZIntArray& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int k = 0; k < a.GetCount(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}
}   // namespace

bool PZFxExport::IsFilteredFringe(const PZFrameSet* frameSet) const
{
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!m_options.PolygonModel || !generator || generator->GetFringeResultID().first < 0)
        return false;
    const PZScalarSettings* settings = frameSet->GetScalarSettings(generator->GetFringeResultID());
    return settings && settings->GetFilter();
}

bool PZFxExport::IsExportedPart(const PZPart* part) const
{
    if (!part)
        return false;
    if (!m_options.VisiblePartsOnly)
        return true;
    PZPropertyValue visible(PZ_PB_PA_VISIBLE);
    const PZFrameSetPartAttributes* attributes = part->GetPartAttributes();
    return !(attributes && attributes->GetProperty(PZ_PB_PA_VISIBLE, visible) && !visible.GetBool());
}

namespace
{
// Every compared part of the frame shows the same face set over the same display nodes as the
// part at its position in the previous frame (parts without display nodes are not compared).
bool SameDisplayGeometry(const PZFrame& frame, const PZFrame& previous, const std::function<bool(const PZPart*)>& exported)
{
    for (int j = 0; j < frame.GetNumParts(); ++j)
    {
        const PZPart* part = frame.GetPart(j);
        if (!exported(part) || !part->GetDisplayNodes())
            continue;
        const PZPart* before = j < previous.GetNumParts() ? previous.GetPart(j) : nullptr;
        if (!before || before->GetPartIFS() != part->GetPartIFS() || before->GetDisplayNodes() != part->GetDisplayNodes())
            return false;
    }
    return true;
}
}   // namespace

PZFxGeometryState* PZFxExport::GetGeometryStateForFrame(const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                                                        int index) const
{
    const PZFrame* frame = GetFrame(frameSet, index);
    if (!block || !frame)
        return nullptr;
    if (block->GetNumStates() > 1)
    {
        const int stateID = frame->GetDataState() ? frame->GetDataState()->GetID() : index + 1;
        for (int r = 0; r < block->GetNumStates(); ++r)
            if (block->GetState(r) && block->GetState(r)->stateID == stateID)
                return block->GetState(r);
        return nullptr;
    }
    if (!frame->GetDataState())
        return block->GetNumStates() == 1 ? block->GetState(0) : nullptr;
    return FindGeometryState(block, frame);
}

bool PZFxExport::ExportGeometry(PZFxDatabase* database, PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                                PZIntArray* apiGeometryIDs, PZIntArray* pzfxGeometryIDs, PZProgress* progress)
{
    if (!database || !block || !frameSet)
        return SetError(PZ_LOCATION, 1007, "No database associated with the frameset");
    PZProgress::ReportProgress(progress, 0);
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    PZIntArray noModels;
    const PZIntArray* models = generator ? &generator->GetFEMModelIDs() : &noModels;
    const bool polygons = m_options.PolygonModel;
    const bool outline = IsOutlineModel(frameSet);
    const bool perState = IsFilteredFringe(frameSet);
    auto exported = [this](const PZPart* part) { return IsExportedPart(part); };

    // The geometry-ID list of every exported frame; do they (and the records already in the
    // block) all share one geometry? With the display model a frame whose parts show other
    // polygons or nodes than the previous frame's counts as another geometry too.
    const int n = GetNumExportFrames(frameSet);
    std::vector<PZIntArray> lists(size_t(n > 0 ? n : 0));
    std::vector<char> sameAsPrevious(size_t(n > 0 ? n : 0), 0);
    bool oneGeometry = !perState;
    for (int i = 0; i < n; ++i)
    {
        const PZFrame* frame = GetFrame(frameSet, i);
        if (frame && frame->GetDataState())
            frame->GetDataState()->GetGeometryIDs(lists[size_t(i)], models);
        const PZFrame* previous = i > 0 ? GetFrame(frameSet, i - 1) : nullptr;
        if (polygons && frame && previous)
            sameAsPrevious[size_t(i)] = SameDisplayGeometry(*frame, *previous, exported);
        if (i > 0 && (!SameIDs(lists[size_t(i)], lists[0]) || (polygons && !sameAsPrevious[size_t(i)])))
            oneGeometry = false;
    }
    for (int r = 0; r < block->GetNumStates() && oneGeometry && n > 0; ++r)
        oneGeometry = block->GetState(r) && SameIDs(block->GetState(r)->apiGeometryIDs, lists[0]);
    // A reused database whose states all shared one record: they get records of their own
    // before states of another geometry join (a reader needs one record per state then).
    if (!oneGeometry && !SplitSharedGeometryRecord(database, block))
        return false;

    const PZFxGeometryState* previousRecord = nullptr;
    for (int i = 0; i < n; ++i)
    {
        const PZFrame* frame = GetFrame(frameSet, i);
        if (!frame)
            continue;
        const int stateID = frame->GetDataState() ? frame->GetDataState()->GetID() : i + 1;
        PZFxGeometryState* existing = FindGeometryState(block, frame);
        // Frames without a data state share the one geometry's record as well.
        if (!existing && oneGeometry && previousRecord)
            existing = const_cast<PZFxGeometryState*>(previousRecord);
        const PZFxGeometryState* own = nullptr;
        for (int r = 0; r < block->GetNumStates() && !own; ++r)
            if (block->GetState(r) && block->GetState(r)->stateID == stateID)
                own = block->GetState(r);
        if (oneGeometry ? existing != nullptr : own != nullptr)
        {
            existing = const_cast<PZFxGeometryState*>(oneGeometry ? existing : own);
            MapGeometries(*existing, apiGeometryIDs, pzfxGeometryIDs);
            previousRecord = existing;
            continue;
        }
        auto record = std::unique_ptr<PZFxGeometryState>(new (std::nothrow) PZFxGeometryState);
        if (!record || !record->apiGeometryIDs.SetValues(lists[size_t(i)]))
            return SetAllocationError(PZ_LOCATION);
        record->stateID = stateID;
        record->geometryID = block->GetNextGeometryID();
        // A state showing what an earlier record holds lists that record's blocks again: the
        // FEM model by its geometry, the display model when nothing changed since the previous
        // frame (never with a filtered fringe, whose surface may change with every state).
        const PZFxGeometryState* source = polygons
                                              ? (!perState && sameAsPrevious[size_t(i)] ? previousRecord : nullptr)
                                              : existing;
        if (source)
        {
            for (const auto& part : source->parts)
            {
                auto copy = std::unique_ptr<PZFxGeometryPart>(new (std::nothrow) PZFxGeometryPart(*part));
                if (!copy)
                    return SetAllocationError(PZ_LOCATION);
                record->parts.push_back(std::move(copy));
            }
        }
        else if (!(polygons ? ExportDisplayParts(database, *frameSet, *frame, *record, outline)
                            : ExportFEMParts(database, *frame, *record)))
            return false;
        PZFxGeometryState& added = *record;
        if (!block->AddState(record.get()))
            return SetErrorFrom(PZ_LOCATION, block, "Cannot add the geometry record");
        record.release();
        MapGeometries(added, apiGeometryIDs, pzfxGeometryIDs);
        previousRecord = &added;
        PZProgress::ReportProgressCount(progress, i + 1, n);
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZFxExport::ExportDisplayParts(PZFxDatabase* database, const PZFrameSet& frameSet, const PZFrame& frame,
                                    PZFxGeometryState& record, bool outline)
{
    for (int j = 0; j < frame.GetNumParts(); ++j)
    {
        const PZPart* part = frame.GetPart(j);
        if (!IsExportedPart(part))
            continue;
        const int blockID = m_nextNodeBlockID;
        auto entry = std::unique_ptr<PZFxGeometryPart>(new (std::nothrow) PZFxGeometryPart);
        if (!entry)
            return SetAllocationError(PZ_LOCATION);
        entry->blockID = blockID;
        entry->partID = part->GetPartKey().partID;
        entry->apiGeometryID = part->GetPartKey().geometryID;
        entry->partName = PartName(frameSet, part->GetPartKey());
        entry->blockType = PZFX_BLOCK_ELEMENTS;

        if (!m_options.FirstOrderNodesOnly || outline)
        {
            PZIntArray mapping;
            if (!part->GetPartNodeToPolygonNodeMapping(mapping, outline))
                return SetAllocationError(PZ_LOCATION);
            const PZNodes* nodes = PZGetNodes(part->GetDisplayNodes());
            if (!WriteNodes(database, nodes ? &nodes->GetCoordinates() : nullptr, nodes ? nodes->GetIDs() : nullptr,
                            blockID, &mapping))
                return false;
            const PZPartIFS* partIFS = part->GetPartIFS();
            const PZIFS* faceSet = partIFS ? partIFS->GetIFS() : nullptr;
            const PZUbyteArray& flags = part->GetPolygonFlags();
            const bool flagged = faceSet && flags.GetCount() >= faceSet->GetNumPolygons();
            const bool edges = partIFS && faceSet && partIFS->GetNumEdgeTypes() >= faceSet->GetNumConnects();
            PZIFS none;
            if (!WritePolygonsAsElements(database, faceSet ? *faceSet : none, flagged ? flags.GetData() : nullptr,
                                         part->GetPolygonMask(), edges ? partIFS->GetEdgeTypes() : nullptr, blockID,
                                         &mapping, outline))
                return false;
        }
        else if (!ExportFirstOrderPolys(database, &frameSet, *part, blockID))
            return false;
        record.parts.push_back(std::move(entry));
        ++m_nextNodeBlockID;
    }
    return true;
}

bool PZFxExport::ExportFEMParts(PZFxDatabase* database, const PZFrame& frame, PZFxGeometryState& record)
{
    for (int j = 0; j < frame.GetNumParts(); ++j)
    {
        const PZPart* part = frame.GetPart(j);
        const PZDataFEMPart* femPart = part ? part->GetDataPart() : nullptr;
        if (!femPart || !IsExportedPart(part))
            continue;
        const int blockID = m_nextNodeBlockID;
        auto entry = std::unique_ptr<PZFxGeometryPart>(new (std::nothrow) PZFxGeometryPart);
        if (!entry)
            return SetAllocationError(PZ_LOCATION);
        entry->blockID = blockID;
        entry->partID = part->GetPartKey().partID;
        entry->apiGeometryID = part->GetPartKey().geometryID;
        if (const PZFrameSet* frameSet = frame.GetFrameSet())
            entry->partName = PartName(*frameSet, part->GetPartKey());

        const PZNodes* nodes = femPart->GetNodes();
        if (!WriteNodes(database, nodes ? &nodes->GetCoordinates() : nullptr, nodes ? nodes->GetIDs() : nullptr,
                        blockID, nullptr))
            return PushError(PZ_LOCATION, 1209, "Error writing nodes to PZFx file");
        const PZDataFEMElements* elements = femPart->GetElements();
        const PZPartIFS* faceSet = femPart->GetPartIFS();
        const PZIFS* polygons = faceSet ? faceSet->GetIFS() : nullptr;
        const bool hasElements = elements && elements->GetNumElements() > 0;
        if (hasElements)
        {
            if (!WriteElements(database, elements, blockID))
                return PushError(PZ_LOCATION, 1209, "Error writing elements to PZFx file");
            entry->blockType = PZFX_BLOCK_ELEMENTS;
        }
        else if (polygons)
        {
            if (!WriteIndexedFaceSet(database, polygons, blockID))
                return PushError(PZ_LOCATION, 1209, "Error writing indexed face set to PZFx file");
            entry->blockType = PZFX_BLOCK_INDEXED_FACE_SET;
        }
        else
        {
            // Neither elements nor a face set: an empty part rather than a failed export.
            PZFxElementBlock empty(database, blockID);
            empty.SetNodeBlockID(blockID);
            if (!empty.WriteBlock())
                return SetErrorFrom(PZ_LOCATION, &empty, 1209, "Error writing elements to PZFx file");
            entry->blockType = PZFX_BLOCK_ELEMENTS;
        }
        record.parts.push_back(std::move(entry));
        ++m_nextNodeBlockID;
    }
    return true;
}
