// The state-info block of the PZFx exporter: one record per exported state with the options it
// was exported with.
#include "interfaces/PZOPZFxExport.h"

#include "data/PZODataMetaData.h"
#include "data/PZODatabase.h"
#include "data/PZOFrameSetPartAttributes.h"
#include "display/PZOFrame.h"
#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "files/PZOProperties.h"
#include "files/PZOPropertyIDs.h"
#include "pzfx/PZOPZFxDatabase.h"
#include "pzfx/PZOPZFxStateInfoBlock.h"

#include <cfloat>
#include <memory>
#include <new>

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

bool PZFxExport::ExportStateInfo(PZFxDatabase* database, const PZFrameSet* frameSet)
{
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
    return true;
}
