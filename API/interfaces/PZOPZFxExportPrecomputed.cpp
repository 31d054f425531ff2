// The precomputed items of the PZFx exporter's display model: cut planes, cut surfaces and iso
// surfaces as computed for every frame, each item one block with a state entry per frame whose
// parts point to node, face-set and value blocks, and a cut plane's grid.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataResults.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxPrecomputedItemBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/display/PZODisplayedPartsItem.h"

#include <cfloat>
#include <functional>
#include <memory>
#include <new>

namespace
{
constexpr int kItemCutPlane = 0;
constexpr int kItemIsoSurface = 1;
constexpr int kItemCutSurface = 2;
constexpr int kItemParticleTrace = 3;
constexpr int kCutPlaneHiddenStyle = 7;
}   // namespace

bool PZFxExport::ExportPrecomputedItems(PZFxDatabase* database, PZFrameSet* frameSet, int caseID,
                                        PZProgress* progress)
{
    if (!database || !frameSet)
        return SetError(PZ_LOCATION, 1007, "No database associated with the frameset");
    struct Kind
    {
        int type;
        const char* message;
        const PZItemManagerBase* manager;
        std::function<const PZDisplayedPartsItem*(PZFrame&, int)> item;
    };
    const Kind kinds[] = {
        {kItemCutPlane, "Exporting cutting planes...", frameSet->GetCutPlaneManager(),
         [&](PZFrame& frame, int h) -> const PZDisplayedPartsItem* {
             frame.UpdateCutPlanes(*frameSet->GetCutPlaneManager(), false, nullptr);
             return h < frame.GetNumCutPlanes() ? frame.GetCutPlane(h) : nullptr;
         }},
        {kItemCutSurface, "Exporting cut surfaces...", frameSet->GetCutSurfaceManager(),
         [&](PZFrame& frame, int h) -> const PZDisplayedPartsItem* {
             frame.UpdateCutSurfaces(*frameSet->GetCutSurfaceManager(), false, nullptr);
             return h < frame.GetNumCutSurfaces() ? frame.GetCutSurface(h) : nullptr;
         }},
        {kItemIsoSurface, "Exporting iso surfaces...", frameSet->GetIsoSurfaceManager(),
         [&](PZFrame& frame, int h) -> const PZDisplayedPartsItem* {
             frame.UpdateIsoSurfaces(*frameSet->GetIsoSurfaceManager(), false, nullptr);
             return h < frame.GetNumIsoSurfaces() ? frame.GetIsoSurface(h) : nullptr;
         }},
    };
    for (const Kind& kind : kinds)
        if (kind.manager && !ExportSurfaceItems(database, *frameSet, kind.type, kind.message, *kind.manager,
                                                kind.item, caseID, progress))
            return false;
    return ExportParticleTraces(database, *frameSet, caseID, progress);
}

bool PZFxExport::ExportParticleTraces(PZFxDatabase* database, PZFrameSet& frameSet, int caseID, PZProgress* progress)
{
    const PZParticleTraceManager* manager = frameSet.GetParticleTraceManager();
    if (!manager || manager->GetNumTraces() == 0)
        return true;
    PZProgress::ReportMessage(progress, PZString("Exporting particle traces..."));
    frameSet.UpdateParticleTraces(nullptr, false);
    const int savedNode = m_nextNodeBlockID;
    const int savedValues = m_nextResultValuesBlockID;
    auto fail = [&]() {
        m_nextNodeBlockID = savedNode;
        m_nextResultValuesBlockID = savedValues;
        return false;
    };
    auto valuesBlock = [&](const PZFloatArray* floats, const PZVectorArray* vectors, int& target) {
        PZFxResultValuesBlock block(database, TakeResultValuesBlockID());
        block.SetNumDimensions(floats ? 1 : 3);
        const bool set = floats ? block.SetResults(*floats) : block.SetResults(*vectors);
        if (!set)
            return SetAllocationError(PZ_LOCATION);
        if (!block.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &block, 1106, PZString(""));
        target = block.GetID();
        return true;
    };
    for (int k = 0; k < manager->GetNumTraces(); ++k)
    {
        const PZParticleTraceSettings* settings = manager->GetSettings(k);
        PZFxPrecomputedItemBlock block(database, TakePrecomputedItemBlockID());
        block.SetItemType(kItemParticleTrace);
        block.SetItemID(settings ? settings->GetID() : k);
        block.SetCaseID(caseID);
        for (int i = 0; i < frameSet.GetNumFrames(); ++i)
        {
            PZFrame* frame = frameSet.GetFrame(i);
            if (!frame)
                continue;
            auto entry = std::unique_ptr<PZFxPrecomputedItemState>(new (std::nothrow) PZFxPrecomputedItemState);
            if (!entry)
                return SetAllocationError(PZ_LOCATION), fail();
            entry->ID = frame->GetStateID() >= 0 ? frame->GetStateID() : i + 1;
            const PZDisplayParticleTrace* trace = k < frame->GetNumParticleTraces() ? frame->GetParticleTrace(k) : nullptr;
            entry->PositionNodeBlockID = TakeNodeBlockID();
            if (!WriteNodes(database, trace ? &trace->GetPoints() : nullptr, nullptr, entry->PositionNodeBlockID, nullptr))
                return PushError(PZ_LOCATION, 1106, PZString("")), fail();
            if (trace && trace->GetTimes() && !valuesBlock(trace->GetTimes(), nullptr, entry->TimeResultBlockID))
                return fail();
            if (trace && trace->GetMapScalars())
            {
                PZFloatArray scalars;
                if (!scalars.SetValues(*trace->GetMapScalars()))
                    return SetAllocationError(PZ_LOCATION), fail();
                const PZColorLegend* legend =
                    settings ? frameSet.GetColorLegend(0, settings->GetMapScalarResultID()) : nullptr;
                if (m_options.NormalizeResultValues && legend)
                {
                    const PZFloatRange& range = legend->GetRange();
                    const float length = range.max - range.min;
                    // An undefined value stays undefined, as in the results.
                    for (int v = 0; v < scalars.GetCount(); ++v)
                        if (scalars[v] != FLT_MAX)
                            scalars[v] = length < 1e-30f ? FLT_MAX : (scalars[v] - range.min) / length;
                }
                if (!valuesBlock(&scalars, nullptr, entry->TraceScalarResultBlockID))
                    return fail();
            }
            if (trace && trace->GetMapVectors() && !valuesBlock(nullptr, trace->GetMapVectors(), entry->TraceVectorResultBlockID))
                return fail();
            if (!block.AddState(entry.get()))
                return SetAllocationError(PZ_LOCATION), fail();
            entry.release();
        }
        if (!block.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &block, 1106, PZString("")), fail();
    }
    return true;
}

bool PZFxExport::ExportSurfaceItems(PZFxDatabase* database, PZFrameSet& frameSet, int itemType, const char* message,
                                    const PZItemManagerBase& manager,
                                    const std::function<const PZDisplayedPartsItem*(PZFrame&, int)>& itemOf,
                                    int caseID, PZProgress* progress)
{
    PZProgress::ReportMessage(progress, PZString(message));
    // The counters change only when the whole kind is written.
    const int savedNode = m_nextNodeBlockID;
    const int savedValues = m_nextResultValuesBlockID;
    auto fail = [&]() {
        m_nextNodeBlockID = savedNode;
        m_nextResultValuesBlockID = savedValues;
        return false;
    };
    for (int h = 0; h < manager.GetNumItems(); ++h)
    {
        const PZItemSettings* settings = manager.GetItemSettings(h);
        PZFxPrecomputedItemBlock block(database, TakePrecomputedItemBlockID());
        block.SetItemType(itemType);
        block.SetItemID(settings ? settings->GetID() : h);
        block.SetCaseID(caseID);
        for (int i = 0; i < frameSet.GetNumFrames(); ++i)
        {
            PZFrame* frame = frameSet.GetFrame(i);
            if (!frame)
                continue;
            auto entry = std::unique_ptr<PZFxPrecomputedItemState>(new (std::nothrow) PZFxPrecomputedItemState);
            if (!entry)
                return SetAllocationError(PZ_LOCATION), fail();
            entry->ID = frame->GetStateID() >= 0 ? frame->GetStateID() : i + 1;
            const PZDisplayedPartsItem* item = itemOf(*frame, h);
            for (int p = 0; item && p < item->GetNumParts(); ++p)
            {
                const PZPart* part = item->GetPart(p);
                if (!part)
                    continue;
                if (itemType == kItemCutPlane)
                {
                    const PZFrameSetPartAttributes* attributes = manager.GetPartAttributes(part->GetAttributeIndex());
                    PZPropertyValue visible(PZ_PB_PA_VISIBLE);
                    PZPropertyValue style(PZ_PI_PA_DRAW_STYLE);
                    const bool shown = !attributes || !attributes->GetProperty(PZ_PB_PA_VISIBLE, visible) ||
                                       visible.GetBool();
                    const bool hiddenStyle = attributes && attributes->GetProperty(PZ_PI_PA_DRAW_STYLE, style) &&
                                             style.GetInt() == kCutPlaneHiddenStyle;
                    if (!shown || hiddenStyle)
                        continue;
                }
                // A reader gives a cut surface its surface's transformation again; cut planes and iso
                // surfaces it shows as written, so these are written where they are drawn.
                if (!ExportItemPart(database, frameSet, *part, settings, itemType != kItemCutSurface, *entry))
                    return fail();
            }
            if (itemType == kItemCutPlane && item)
                if (const PZCutPlaneGrid* grid = static_cast<const PZDisplayCutPlane*>(item)->GetGrid())
                    if (!ExportCutPlaneGrid(database, *grid, *entry))
                        return fail();
            if (!block.AddState(entry.get()))
                return SetAllocationError(PZ_LOCATION), fail();
            entry.release();
        }
        if (!block.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &block, 1106, PZString("")), fail();
    }
    return true;
}

bool PZFxExport::ExportItemPart(PZFxDatabase* database, const PZFrameSet& frameSet, const PZPart& part,
                                const PZItemSettings* settings, bool transformed, PZFxPrecomputedItemState& entry)
{
    auto record = std::unique_ptr<PZFxPrecomputedItemPart>(new (std::nothrow) PZFxPrecomputedItemPart);
    if (!record)
        return SetAllocationError(PZ_LOCATION);
    const int blockID = TakeNodeBlockID();
    record->IFSBlockID = blockID;
    record->NodeBlockID = blockID;
    const PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    const PZPartIFS* partIFS = part.GetPartIFS();
    PZMatrix4 matrix;
    const bool moved = transformed && part.GetDrawTransformationMatrix(matrix);
    if (!WriteNodes(database, nodes ? &nodes->GetCoordinates() : nullptr, nullptr, blockID, nullptr,
                    moved ? matrix.m : nullptr) ||
        !WriteIndexedFaceSet(database, partIFS ? partIFS->GetIFS() : nullptr, blockID))
        return false;

    auto scalarBlock = [&](const PZDataPartScalarResult* data, const PZIntPair& resultID, int& target, int* mapping) {
        if (!data)
            return true;
        const PZColorLegend* legend = frameSet.GetColorLegend(0, resultID);
        if (!legend)
            return SetError(PZ_LOCATION, 1007, "No color legend found for scalar result");
        const int valuesID = TakeResultValuesBlockID();
        if (!Write1DResults(database, *data, valuesID, blockID, legend->GetRange(), nullptr, 99))
            return false;
        target = valuesID;
        if (mapping)
            *mapping = data->GetMapping();
        return true;
    };
    const PZPartScalarResult* fringe = part.GetScalarResult();
    if (settings && settings->GetMapScalarResultID().first >= 0 && fringe &&
        !scalarBlock(fringe->GetDataResult(), fringe->GetResultID(), record->FringesResultBlockID,
                     &record->FringesResultMapping))
        return false;
    const PZPartContourLines* contours = part.GetContourLines();
    if (settings && settings->GetContourResultID().first >= 0 && contours &&
        !scalarBlock(contours->GetDataResult(), contours->GetResultID(), record->ContourLinesResultBlockID, nullptr))
        return false;
    if (settings && settings->GetMapVectorResultID().first >= 0 && part.GetNumVectorResults() > 0)
    {
        const PZPartVectorResult* vector = part.GetVectorResult(0);
        const PZDataPartVectorResult* data = vector ? vector->GetDataResult() : nullptr;
        if (data)
        {
            PZMinMax lengths;
            const float largest = frameSet.GetVectorResultRange(lengths, vector->GetResultID()) ? lengths.max : 1.0f;
            const int valuesID = TakeResultValuesBlockID();
            if (!Write3DResults(database, *data, valuesID, blockID, largest, nullptr, 99))
                return false;
            record->VectorResultBlockID = valuesID;
        }
    }
    entry.parts.push_back(std::move(record));
    return true;
}

bool PZFxExport::ExportCutPlaneGrid(PZFxDatabase* database, const PZCutPlaneGrid& grid, PZFxPrecomputedItemState& entry)
{
    const int gridID = TakeNodeBlockID();
    entry.GridNodeBlockID = gridID;
    entry.NumI = grid.GetNumI();
    entry.NumJ = grid.GetNumJ();
    if (!WriteNodes(database, &grid.GetPoints(), nullptr, gridID, nullptr))
        return PushError(PZ_LOCATION, 1106, PZString(""));
    auto valuesBlock = [&](int dimensions, const PZFloatArray* floats, const PZVectorArray* vectors, int& target) {
        PZFxResultValuesBlock block(database, TakeResultValuesBlockID());
        block.SetNumDimensions(dimensions);
        block.SetMapToBlockID(gridID);
        const bool set = floats ? block.SetResults(*floats) : block.SetResults(*vectors);
        if (!set)
            return SetAllocationError(PZ_LOCATION);
        if (!block.WriteBlock())
            return SetErrorFrom(PZ_LOCATION, &block, 1106, PZString(""));
        target = block.GetID();
        block.FreeBlock();
        return true;
    };
    PZFloatArray computed;
    if (!computed.Resize(grid.GetValid().GetCount(), -1, true))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    for (int k = 0; k < computed.GetCount(); ++k)
        computed[k] = float(grid.GetValid()[k]);
    if (!valuesBlock(1, &computed, nullptr, entry.ComputedResultBlockID))
        return false;
    if (grid.GetScalars() && !valuesBlock(1, grid.GetScalars(), nullptr, entry.GridScalarResultBlockID))
        return false;
    if (grid.GetVectors() && !valuesBlock(3, nullptr, grid.GetVectors(), entry.GridVectorResultBlockID))
        return false;
    return true;
}
