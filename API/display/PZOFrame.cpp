#include "API/display/PZOFrame.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataState.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOScalarSettings.h"

#include <new>

PZFrame::PZFrame() { SetClassName("PZFrame"); }

// Parts first, then the data state, then the displayed items kind by kind.
PZFrame::~PZFrame()
{
    m_parts.SetSize(0);
    PZRefCountClass::Release(m_dataState);
    m_cutPlanes.SetSize(0);
    m_cutSurfaces.SetSize(0);
    m_isoSurfaces.SetSize(0);
    m_particleTraces.SetSize(0);
}

int PZFrame::GetNumItems(int kind) const
{
    switch (kind)
    {
    case PZ_FRAME_ITEM_CUT_PLANES: return m_cutPlanes.GetCount();
    case PZ_FRAME_ITEM_CUT_SURFACES: return m_cutSurfaces.GetCount();
    case PZ_FRAME_ITEM_ISO_SURFACES: return m_isoSurfaces.GetCount();
    case PZ_FRAME_ITEM_PARTICLE_TRACES: return m_particleTraces.GetCount();
    default: return 0;
    }
}

PZFrame* PZFrame::Clone() const
{
    PZFrame* frame = new (std::nothrow) PZFrame;
    if (!frame || !frame->SetNumParts(GetNumParts()))
    {
        delete frame;
        PZAllocError(PZString("PZFrame::Clone()"), __FILE_NAME__, __LINE__);
        return nullptr;
    }
    frame->m_frameSet = m_frameSet;
    frame->m_stateID = m_stateID;
    frame->m_frameType = m_frameType;
    frame->SetDataState(m_dataState);
    for (int i = 0; i < GetNumParts(); ++i)
    {
        if (!m_parts[i])
            continue;
        PZPart* part = m_parts[i]->Clone();
        if (!part)
        {
            delete frame;
            return nullptr;
        }
        frame->SetPart(i, part);
    }
    return frame;
}

void PZFrame::SetDataState(PZDataState* state)
{
    if (state == m_dataState)
        return;
    PZRefCountClass::Release(m_dataState);
    m_dataState = state;
    PZRefCountClass::AddRef(m_dataState);
}

bool PZFrame::SetNumParts(int n) { return m_parts.SetSize(n < 0 ? 0 : n); }

void PZFrame::SetPart(int index, PZPart* part)
{
    if (m_parts[index] != part)
        delete m_parts[index];
    m_parts[index] = part;
    if (part)
    {
        // A frame's part takes its attribute record by its slot.
        part->SetFrame(this);
        part->SetAttributeIndex(index);
    }
    m_box.valid = true;
}

PZPart* PZFrame::DetachPart(int index)
{
    PZPart* part = m_parts[index];
    m_parts[index] = nullptr;
    m_box.valid = true;
    return part;
}

int PZFrame::FindPartIndex(int dataPartID) const
{
    for (int i = 0; i < GetNumParts(); ++i)
        if (m_parts[i] && m_parts[i]->GetDataPartID() == dataPartID)
            return i;
    return -1;
}

PZPart* PZFrame::FindPart(int dataPartID) const
{
    const int i = FindPartIndex(dataPartID);
    return i >= 0 ? m_parts[i] : nullptr;
}

bool PZFrame::GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror)
{
    // The cache holds the combination views ask for on every draw.
    const bool cacheable = mode == 0 && !noTransform && !withMirror;
    if (cacheable && useCache && !m_box.valid)
    {
        box = m_box;
        box.valid = false;
        return true;
    }
    const int nodeChoice = mode == 0 ? 0 : (mode == 1 ? 1 : 2);
    bool found = false;
    PZBoundingBox result;
    result.Reset();
    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZBoundingBox partBox;
        if (m_parts[i] && m_parts[i]->GetBoundingBox(partBox, nodeChoice, noTransform, useCache) && partBox.IsValid())
        {
            result.Include(partBox);
            found = true;
        }
    }
    if (!found)
        return false;
    box.min = result.min;
    box.max = result.max;
    if (cacheable)
    {
        m_box = result;
        m_box.valid = false;
    }
    return true;
}

void PZFrame::InvalidateBoundingBox() { m_box.valid = true; }

void PZFrame::UpdateBoundingBox(bool force)
{
    if (!force && !m_box.valid)
        return;
    m_box.valid = true;
    PZBoundingBox box;
    GetBoundingBox(box, 0, false, false, false);
}

bool PZFrame::UpdateFringeVisibility()
{
    for (int i = 0; i < GetNumParts(); ++i)
        if (m_parts[i])
            m_parts[i]->UpdateFringeVisibility();
    m_fringeVisibilityDirty = false;
    return true;
}

bool PZFrame::PreparePartsForDrawing()
{
    for (int i = 0; i < GetNumParts(); ++i)
        if (m_parts[i])
            m_parts[i]->UpdateBoundingBoxes(false, true, true);
    m_box.valid = true;
    return true;
}

bool PZFrame::UpdateDisplacements(bool)
{
    for (int i = 0; i < GetNumParts(); ++i)
        if (m_parts[i])
            m_parts[i]->UpdateBoundingBoxes(true, false, true);
    m_box.valid = true;
    return true;
}

void PZFrame::SetPartsUpToDate(bool upToDate)
{
    for (int i = 0; i < GetNumParts(); ++i)
        if (m_parts[i])
            m_parts[i]->SetUpToDate(upToDate);
    if (!upToDate)
        m_box.valid = true;
}

// Fringe colours and contour lines of the parts follow the generator's fringe and contour
// results; a part is recomputed only when its face set changed since (serial number), its
// result is another, or on force. The visualisation items join when their display parts do.
void PZFrame::UpdateResultColors(const PZIntPair& resultID, bool force)
{
    const PZFrameGenerator* generator = m_frameSet ? m_frameSet->GetFrameGenerator() : nullptr;
    if (!generator)
        return;
    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZPart* part = m_parts[i];
        const PZPartIFS* surface = part ? part->GetPartIFS() : nullptr;
        if (!surface)
            continue;
        const int serial = surface->GetSerialNumber();
        PZPartScalarResult* scalar = part->GetScalarResult();
        if (scalar && resultID == generator->GetFringeResultID())
        {
            if (force || scalar->GetResultID() != resultID || scalar->GetIFSSerialNumber() != serial)
                part->UpdateFringeColors(force);
            scalar->SetIFSSerialNumber(serial);
        }
        PZPartContourLines* contours = part->GetContourLines();
        if (contours && resultID == generator->GetContourResultID())
        {
            if (force || contours->GetIFSSerialNumber() != serial)
                part->UpdateContourLines();
            if (PZPartContourLines* kept = part->GetContourLines())
                kept->SetIFSSerialNumber(serial);
        }
    }
    UpdateItemResultColors(resultID);
}

// --- result colours and ranges of the visualisation items ---
namespace
{
template <class Array> void RecolourItems(Array& items, const PZIntPair& resultID)
{
    for (int i = 0; i < items.GetCount(); ++i)
    {
        if (!items[i])
            continue;
        const PZItemSettings& settings = items[i]->GetSettings();
        if (settings.GetMapScalarResultID() == resultID)
            items[i]->UpdateFringeColors();
        if (settings.GetContourResultID() == resultID)
            items[i]->UpdateContourLines();
    }
}

template <class Array> void MergeItemRanges(const Array& items, const PZIntPair& resultID, bool vectors, PZMinMax& range)
{
    for (int i = 0; i < items.GetCount(); ++i)
    {
        PZMinMax itemRange;
        if (items[i] && (vectors ? items[i]->GetVectorResultRange(resultID, itemRange)
                                 : items[i]->GetScalarResultRange(resultID, itemRange)))
            range.Include(itemRange);
    }
}
} // namespace

// Items whose map scalar (or contour) result is the one given recompute their colours; particle
// traces take the frame set's fringe legend of it.
void PZFrame::UpdateItemResultColors(const PZIntPair& resultID)
{
    RecolourItems(m_cutPlanes, resultID);
    RecolourItems(m_cutSurfaces, resultID);
    RecolourItems(m_isoSurfaces, resultID);
    const PZColorLegend* legend = m_frameSet ? m_frameSet->GetColorLegend(0, resultID) : nullptr;
    for (int i = 0; i < m_particleTraces.GetCount(); ++i)
        if (m_particleTraces[i] && m_particleTraces[i]->GetMapScalarResultID() == resultID)
            m_particleTraces[i]->UpdateFringeColorIndices(legend);
}

// What the cut planes, iso surfaces and particle traces report for the result; used when the
// parts give no valid range.
void PZFrame::MergeItemResultRange(const PZIntPair& resultID, bool vectors, PZMinMax& range) const
{
    MergeItemRanges(m_cutPlanes, resultID, vectors, range);
    MergeItemRanges(m_isoSurfaces, resultID, vectors, range);
    for (int i = 0; i < m_particleTraces.GetCount(); ++i)
    {
        PZMinMax traceRange;
        const PZDisplayParticleTrace* trace = m_particleTraces[i];
        if (trace && (vectors ? trace->GetMapVectorLengthRange(resultID, traceRange)
                              : trace->GetMapScalarRange(resultID, traceRange)))
            range.Include(traceRange);
    }
}

// The data state's range of the result over every FEM model; used when the parts give none.
static void MergeDataStateRange(const PZFloatRange& stateRange, bool found, PZMinMax& range)
{
    if (!found || !stateRange.IsValid())
        return;
    PZMinMax merged;
    merged.Include(stateRange.min, -1);
    merged.Include(stateRange.max, -1);
    range.Include(merged);
}

// Merged over the parts that show the result (only the visible ones when its settings ask for
// visible items), else the data state's range in the result's value mapping (1 without a
// metadata record), else over the visualisation items.
bool PZFrame::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    const PZScalarSettings* settings = m_frameSet ? m_frameSet->GetScalarSettings(resultID) : nullptr;
    const bool visibleOnly = settings && settings->GetComputeMinMaxVisItems();
    for (int i = 0; i < GetNumParts(); ++i)
    {
        const PZPart* part = m_parts[i];
        if (!part || !part->GetScalarResult())
            continue;
        const PZFrameSetPartAttributes* record = part->GetPartAttributes();
        if (visibleOnly && record && !record->m_general.visible)
            continue;
        PZMinMax partRange;
        if (part->GetScalarResultRange(resultID, partRange, false, false))
            range.Include(partRange);
    }
    if (!range.IsValid() && m_dataState)
    {
        const int recorded = m_frameSet ? m_frameSet->GetScalarResultMapping(resultID.first) : -1;
        PZFloatRange stateRange;
        const bool found = m_dataState->GetScalarRange(-1, resultID, stateRange, recorded < 0 ? 1 : recorded);
        MergeDataStateRange(stateRange, found, range);
    }
    if (!range.IsValid())
        MergeItemResultRange(resultID, false, range);
    return range.IsValid();
}

bool PZFrame::GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZMinMax partRange;
        if (m_parts[i] && m_parts[i]->GetVectorResultRange(resultID, partRange))
            range.Include(partRange);
    }
    if (!range.IsValid() && m_dataState)
    {
        PZFloatRange stateRange;
        const bool found = m_dataState->GetVectorRange(-1, resultID, stateRange);
        MergeDataStateRange(stateRange, found, range);
    }
    if (!range.IsValid())
        MergeItemResultRange(resultID, true, range);
    return range.IsValid();
}

bool PZFrame::GetDisplacementRange(PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < GetNumParts(); ++i)
    {
        PZMinMax partRange;
        if (m_parts[i] && m_parts[i]->GetDisplacementRange(partRange))
            range.Include(partRange);
    }
    return range.IsValid();
}

PZPart* PZFrame::FindPart(const PZPartKey& key) const
{
    for (int i = 0; i < GetNumParts(); ++i)
    {
        if (!m_parts[i])
            continue;
        const PZDisplayPartKey& own = m_parts[i]->GetPartKey();
        if (PZPartKey(-1, own.femModelID, own.geometryID, own.partID).Matches(key, false, true, true))
            return m_parts[i];
    }
    return nullptr;
}

bool PZFrame::GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const
{
    const PZPart* part = FindPart(key);
    return part && part->GetItemPosition(itemType, key, offset, position);
}

bool PZFrame::GetItemPositionInfo(int itemType, const PZPartItemKey& key, int info, const PZVector* offset,
                                  PZVector& position) const
{
    const PZPart* part = FindPart(key);
    return part && part->GetItemPositionInfo(itemType, key, info, offset, position);
}

bool PZFrame::GetItemScalarValue(int itemType, const PZPartItemKey& key, float& value, bool& interpolated) const
{
    const PZPart* part = FindPart(key);
    return part && part->GetItemScalarValue(itemType, key, value, interpolated);
}
