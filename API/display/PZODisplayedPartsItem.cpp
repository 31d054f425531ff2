#include "API/display/PZODisplayedPartsItem.h"

#include "API/core/PZOError.h"
#include "API/display/PZOPart.h"
#include "API/render/PZODrawContext.h"
#include "API/display/PZOSelection.h"

#include <new>

PZDisplayedPartsItem::PZDisplayedPartsItem() = default;

PZDisplayedPartsItem::~PZDisplayedPartsItem() { m_parts.SetSize(0); }

void PZDisplayedPartsItem::ClearParts() { m_parts.SetSize(0); }

int PZDisplayedPartsItem::AddPart(PZPart* part)
{
    const int index = m_parts.Add(part);
    if (index < 0)
        PZAllocError(PZString("PZDisplayedPartsItem::AddPart()"), __FILE_NAME__, __LINE__);
    return index;
}

void PZDisplayedPartsItem::SetPartAttributesIndex(int index)
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i])
            m_parts[i]->SetAttributeIndex(index);
}

int PZDisplayedPartsItem::FindPart(const PZPartKey& key, int start) const
{
    if (start < 0 || start >= m_parts.GetCount())
        return -1;
    for (int i = start; i < m_parts.GetCount(); ++i)
    {
        if (!m_parts[i])
            continue;
        const PZPartKey own(PZIndexID(i, m_parts[i]->GetPartKey().partID), -1, -1);
        if (own.Matches(key, true, true, true))
            return i;
    }
    return -1;
}

void PZDisplayedPartsItem::UpdateFringeColors()
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i])
            m_parts[i]->UpdateFringeColors(true);
}

void PZDisplayedPartsItem::UpdateContourLines()
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i])
            m_parts[i]->UpdateContourLines();
}

bool PZDisplayedPartsItem::Pick(const PZRaySpecification& ray, PZPickResult& result) const
{
    bool hit = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        if (!m_parts[i])
            continue;
        PZPickResult own;
        if (!m_parts[i]->Pick(ray, own))
            continue;
        hit = true;
        // The part's result deletes its own items: the output takes stamped copies.
        for (int k = 0; k < own.GetNumItems(); ++k)
        {
            auto* item = new (std::nothrow) PZPickItem(*own.GetItem(k));
            if (!item)
                return hit;
            item->m_partTypeItem.Set(i, m_parts[i]->GetPartKey().partID);
            result.AddIfNearer(item);
        }
    }
    return hit;
}

bool PZDisplayedPartsItem::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    const PZItemSettings& settings = GetSettings();
    if (resultID == settings.GetMapScalarResultID() || resultID == settings.GetContourResultID())
        for (int i = 0; i < m_parts.GetCount(); ++i)
        {
            PZMinMax part;
            if (m_parts[i] && m_parts[i]->GetScalarResultRange(resultID, part, false, false))
                range.Include(part);
        }
    return range.IsValid();
}

bool PZDisplayedPartsItem::GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    if (resultID == GetSettings().GetMapVectorResultID())
        for (int i = 0; i < m_parts.GetCount(); ++i)
        {
            PZMinMax part;
            if (m_parts[i] && m_parts[i]->GetVectorResultRange(resultID, part))
                range.Include(part);
        }
    return range.IsValid();
}

bool PZDisplayedPartsItem::SetVectorScale(float scale, const PZIntPair& resultID)
{
    if (resultID != GetSettings().GetMapVectorResultID())
        return true;
    bool taken = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i] && m_parts[i]->SetVectorScale(resultID, scale))
            taken = true;
    return taken;
}

float PZDisplayedPartsItem::DrawParts(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                                      bool offsetParts) const
{
    float scale = 1.0f;
    bool scaleTaken = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZPart* part = m_parts[i];
        if (!part)
            continue;
        if (offsetParts && context)
            context->EnablePolygonOffset(true);
        part->Draw(context, settings, navigating, true, 0);
        if (offsetParts && context)
            context->EnablePolygonOffset(false);
        if (!scaleTaken && part->GetNumVectorResults() > 0 && part->GetVectorResult(0))
        {
            scale = part->GetVectorResult(0)->GetScale();
            scaleTaken = true;
        }
    }
    return scale;
}
