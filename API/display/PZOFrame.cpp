#include "display/PZOFrame.h"

#include "core/PZOError.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataState.h"
#include "display/PZOPart.h"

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
        part->SetFrame(this);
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

bool PZFrame::UpdateFringeVisibility()
{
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
    // Parts carry no up-to-date state of their own yet; a stale frame recomputes its box.
    if (!upToDate)
        m_box.valid = true;
}

bool PZFrame::GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const
{
    const int slot = key.partIndex;
    if (slot < 0 || slot >= GetNumParts() || !m_parts[slot])
        return false;
    return m_parts[slot]->GetItemPosition(itemType, key, offset, position);
}

bool PZFrame::GetItemPositionInfo(int itemType, const PZPartItemKey& key, int info, const PZVector* offset,
                                  PZVector& position) const
{
    const int slot = key.partIndex;
    if (slot < 0 || slot >= GetNumParts() || !m_parts[slot])
        return false;
    return m_parts[slot]->GetItemPositionInfo(itemType, key, info, offset, position);
}

bool PZFrame::GetItemScalarValue(int itemType, const PZPartItemKey& key, float& value, bool& interpolated) const
{
    const int slot = key.partIndex;
    if (slot < 0 || slot >= GetNumParts() || !m_parts[slot])
        return false;
    return m_parts[slot]->GetItemScalarValue(itemType, key, value, interpolated);
}
