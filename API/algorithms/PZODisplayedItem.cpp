#include "algorithms/PZODisplayedItem.h"

#include "core/PZOError.h"
#include "display/PZOPart.h"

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
