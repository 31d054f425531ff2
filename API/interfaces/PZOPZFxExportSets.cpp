// The sets and 2D plot data of the PZFx exporter: element sets of the FEM model as set blocks
// over the exported element blocks, and each curve of the view's shown plots as one block.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/drawing/PZOPlot.h"
#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"

#include <climits>
#include <memory>
#include <new>

namespace
{
const PZDataSetInfo* FindSetInfo(const PZDatabaseMetaData* meta, int setID)
{
    for (int i = 0; meta && i < meta->m_apSetInfo.GetCount(); ++i)
        if (meta->m_apSetInfo[i] && meta->m_apSetInfo[i]->m_iID == setID)
            return meta->m_apSetInfo[i];
    return nullptr;
}

// The block of that part of that library geometry, over every record of the block; -1 when none.
int FindPartBlock(const PZFxGeometryBlock& block, int apiGeometryID, int partID, int& blockType)
{
    for (int r = 0; r < block.GetNumStates(); ++r)
    {
        const PZFxGeometryState* state = block.GetState(r);
        for (size_t p = 0; state && p < state->parts.size(); ++p)
        {
            const PZFxGeometryPart& part = *state->parts[p];
            if (part.partID == partID && part.apiGeometryID == apiGeometryID)
            {
                blockType = part.blockType;
                return part.blockID;
            }
        }
    }
    return -1;
}

// The last ID of the type in the database; 0 when it holds none.
int LargestBlockID(const PZFxDatabase& database, int type)
{
    const int count = database.GetNumBlocks(type);
    const PZFxBlock* last = count > 0 ? database.GetBlock(type, count - 1) : nullptr;
    return last ? last->GetID() : 0;
}
}   // namespace

bool PZFxExport::ExportSets(PZFxDatabase* database, const PZFxGeometryBlock* block, const PZFrameSet* frameSet,
                            PZProgress* progress)
{
    PZDatabase* source = frameSet ? frameSet->GetDatabase() : nullptr;
    if (!source || !database || !block)
        return false;
    const PZDatabaseMetaData* meta = source->GetMetaData();
    const PZDataSetManager* loaded = source->GetSetManager();
    const PZFrameGenerator* generator = frameSet->GetFrameGenerator();
    const int listSize = m_options.ExportAllSets ? (meta ? meta->m_apSetInfo.GetCount() : 0)
                                                 : (loaded ? loaded->GetNumSets() : 0);
    // Set blocks follow those a reused database holds, so no two share an ID.
    const int offset = LargestBlockID(*database, PZFX_BLOCK_SET);
    if (offset > INT_MAX - listSize)
        return SetError(PZ_LOCATION, 1007, "No set block ID left after block ID %d of the database", offset);

    for (int i = 0; i < listSize; ++i)
    {
        const PZDataSet* set = nullptr;
        std::unique_ptr<PZDataSet> filled;
        const PZDataSetInfo* info = nullptr;
        if (m_options.ExportAllSets)
        {
            info = meta->m_apSetInfo[i];
            if (!info)
                continue;
            set = loaded ? loaded->GetSetByID(info->m_iID) : nullptr;
            if (!set)
            {
                // Not loaded: read from the source over the geometries of the exported states.
                filled.reset(new (std::nothrow) PZDataSet);
                PZFEMSetSpec spec;
                PZOArray<PZDataFEMGeometry*> geometries;
                for (int f = 0; f < frameSet->GetNumFrames(); ++f)
                {
                    const PZFrame* frame = frameSet->GetFrame(f);
                    const PZDataState* state = frame ? frame->GetDataState() : nullptr;
                    for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
                    {
                        PZDataFEMGeometry* geometry = state->GetFEMModel(m) ? state->GetFEMModel(m)->GetGeometry() : nullptr;
                        bool known = false;
                        for (int k = 0; k < geometries.GetCount() && !known; ++k)
                            known = geometries[k] == geometry;
                        if (geometry && !known && geometries.Add(geometry) < 0)
                            return SetAllocationError(PZ_LOCATION);
                    }
                }
                if (!filled)
                    return SetAllocationError(PZ_LOCATION);
                spec.m_setID = info->m_iID;
                filled->SetID(info->m_iID);
                filled->SetItemType(PZDataSet::kElements);
                PZDataInterface* reader = source->GetInterface();
                if (!spec.SetGeometries(geometries) || !reader || !reader->GetSet(spec, *filled, nullptr))
                    return SetError(PZ_LOCATION, 1105, "Cannot load set from interface");
                set = filled.get();
            }
        }
        else
        {
            set = loaded->GetSet(i);
            if (!set || !generator || generator->GetVisibleSetIDs().Find(set->GetID()) < 0)
                continue;
            info = FindSetInfo(meta, set->GetID());
        }
        if (set->GetNumItems() == 0 || set->GetItemType() != PZDataSet::kElements)
            continue;

        PZProgress::ReportProgressCount(progress, i, listSize);
        PZFxSetBlock setBlock(database, offset + i + 1);
        setBlock.SetSetID(set->GetID());
        setBlock.SetItemType(PZDataSet::kElements);
        setBlock.SetItemsSpecifiedAsIDs(false);
        if (info)
            setBlock.SetName(info->m_sName);
        int total = 0;
        for (int first = 0; first < set->GetNumItems();)
        {
            const PZPartItemKey& head = *set->GetItem(first);
            int end = first + 1;
            while (end < set->GetNumItems() && set->GetItem(end)->partIndex == head.partIndex &&
                   set->GetItem(end)->partID == head.partID)
                ++end;
            int blockType = -1;
            const int blockID = FindPartBlock(*block, head.partIndex, head.partID, blockType);
            if (blockID >= 0 && blockType != PZFX_BLOCK_ELEMENTS)
                return SetError(PZ_LOCATION, 1007, PZString(""));
            // A run whose part the database does not hold: the same error at every run.
            if (blockID < 0)
                return SetError(PZ_LOCATION, 1007, "Set %d: part %d of geometry %d is not in the database",
                                set->GetID(), head.partID, head.partIndex);
            PZIntArray items;
            for (int k = first; k < end; ++k)
                if (!items.AddGrow(set->GetItem(k)->itemIndex))
                    return SetAllocationError(PZ_LOCATION);
            if (!setBlock.AddItems(items.GetData(), items.GetCount(), blockID))
                return SetAllocationError(PZ_LOCATION);
            total += items.GetCount();
            first = end;
        }
        setBlock.SetTotalNumItems(total);
        if (!setBlock.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &setBlock, 1106, PZString(""));
    }
    PZProgress::ReportProgressCount(progress, listSize, listSize);
    return true;
}

bool PZFxExport::Export2DPlotData(PZFxDatabase* database, int& firstBlockID, const std::vector<PZPlot*>& plots)
{
    if (!database)
        return SetError(PZ_LOCATION, 1007, "No database for the 2D plot data");
    const int largest = LargestBlockID(*database, PZFX_BLOCK_PLOT_2D);
    int curves = 0;
    for (const PZPlot* plot : plots)
        if (PZPlot::IsVisible(plot))
            curves += plot->GetNumCurves();
    if (largest > INT_MAX - 1 - curves)
        return SetError(PZ_LOCATION, 1007, "No 2D plot block ID left after block ID %d of the database", largest);
    firstBlockID = largest + 1;
    int blockID = firstBlockID;
    for (const PZPlot* plot : plots)
    {
        if (!PZPlot::IsVisible(plot))
            continue;
        for (int c = 0; c < plot->GetNumCurves(); ++c)
        {
            const PZPlotCurve* curve = plot->GetCurve(c);
            PZFx2DPlotDataBlock data(database, blockID++);
            auto x = std::unique_ptr<PZFxPlotVariable>(new (std::nothrow) PZFxPlotVariable);
            auto y = std::unique_ptr<PZFxPlotVariable>(new (std::nothrow) PZFxPlotVariable);
            if (!x || !y)
                return SetAllocationError(PZ_LOCATION);
            x->Name = PZString("X Values");
            y->Name = PZString("Y Values");
            if (curve && (!x->values.SetValues(curve->GetXValues()) || !y->values.SetValues(curve->GetYValues())))
                return SetAllocationError(PZ_LOCATION);
            if (!data.AddVariable(x.get()))
                return SetAllocationError(PZ_LOCATION);
            x.release();
            if (!data.AddVariable(y.get()))
                return SetAllocationError(PZ_LOCATION);
            y.release();
            if (!data.WriteBlock())
                return SetErrorFrom(PZ_LOCATION, &data, 1106, PZString(""));
        }
    }
    return true;
}
