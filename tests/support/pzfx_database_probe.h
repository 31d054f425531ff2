// Reads every database of untrusted PZFx bytes the way the PZFx reader does: the bytes as a
// memory archive, read-only (optionally with a password), each listed database parsed and every
// block of its table of contents read, asked its counts and looked into. Shared by the fuzz
// target and the damaged-database tests. Every call must end true or with an error.
#pragma once

#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/pzfx/PZOPZFx2DPlotDataBlock.h"
#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <cstddef>
#include <cstdint>

struct PZFxDatabaseProbeResult
{
    bool consistent = true;   // every failure came with an error
    int blocksRead = 0;
};

// The questions a reader asks of a loaded block, by its class: false when a conversion failed
// without an error.
inline bool ProbePZFxBlock(PZFxBlock* block)
{
    if (auto* nodes = dynamic_cast<PZFxNodeBlock*>(block))
    {
        nodes->GetNodeIndex(0);
        nodes->GetNodeIndex(1);
    }
    if (auto* elements = dynamic_cast<PZFxElementBlock*>(block))
    {
        elements->GetElementIndex(0);
        PZIntArray ids;
        elements->GetCombinedElementIDArray(ids);
        block->ClearError();
        PZDataFEMElements* converted = elements->GetFEMElements();
        if (!converted && !block->HasError())
            return false;
        delete converted;
    }
    if (auto* faces = dynamic_cast<PZFxIndexedFaceSetBlock*>(block))
    {
        block->ClearError();
        PZPartIFS* converted = faces->GetIFS();
        if (!converted && !block->HasError())
            return false;
        delete converted;
    }
    if (auto* values = dynamic_cast<PZFxResultValuesBlock*>(block))
    {
        values->GetValueIndex(1);
        values->GetValueIndex(10);
    }
    if (auto* result = dynamic_cast<PZFxResultBlock*>(block))
        result->GetStateByID(1);
    if (auto* motion = dynamic_cast<PZFxTransformationResultsBlock*>(block))
        motion->FindState(1);
    if (auto* set = dynamic_cast<PZFxSetBlock*>(block))
        set->GetTotalNumItems();
    if (auto* item = dynamic_cast<PZFxPrecomputedItemBlock*>(block))
        item->FindState(1);
    if (auto* plot = dynamic_cast<PZFx2DPlotDataBlock*>(block))
        plot->GetVariable(0);
    if (auto* sections = dynamic_cast<PZFxCrossSectionsBlock*>(block))
        sections->GetCrossSection(0);
    if (auto* info = dynamic_cast<PZFxStateInfoBlock*>(block))
        info->FindState(1);
    if (auto* geometry = dynamic_cast<PZFxGeometryBlock*>(block))
    {
        geometry->GetStateByID(1);
        geometry->FindPart(1, 1);
        geometry->GetNextGeometryID();
    }
    return true;
}

inline PZFxDatabaseProbeResult ProbePZFxDatabases(const uint8_t* data, size_t size, const char* password)
{
    PZFxDatabaseProbeResult result;
    PZZipMemFile memory;
    memory.Attach(const_cast<PZubyte*>(data), int(size));
    PZFxAccess access;
    if (!access.Open(&memory, 1))
    {
        result.consistent = access.HasError();
        return result;
    }
    if (password && !access.SetPassword(PZString(password)))
        result.consistent = false;
    const int count = access.GetNumDatabases();
    for (int i = 0; i < count && i < 16 && !access.IsClosed(); ++i)
    {
        PZFxDatabaseEntry entry;
        if (!access.GetDatabase(i, &entry))
            continue;
        PZFxDatabase database(&access);
        if (!database.Parse(entry.XmlPath) && !database.HasError())
            result.consistent = false;
        database.FindResultBlock(0, 1, -1);
        database.FindTransformationResultsBlock(1);
        const PZFxBlockDB* blocks = database.GetBlockDB();
        for (int b = 0; blocks && b < blocks->GetTotalNumBlocks() && !access.IsClosed(); ++b)
        {
            PZFxBlock* block = blocks->GetBlockAt(b);
            block->ClearError();
            if (auto* nodes = dynamic_cast<PZFxNodeBlock*>(block))
                nodes->GetNumNodes();
            if (auto* elements = dynamic_cast<PZFxElementBlock*>(block))
                elements->GetNumElements();
            block->ClearError();
            if (block->ReadBlock())
            {
                ++result.blocksRead;
                if (!ProbePZFxBlock(block))
                    result.consistent = false;
                block->FreeBlock();
            }
            else if (!block->HasError())
                result.consistent = false;
        }
    }
    return result;
}
