#include "algorithms/PZOItemManager.h"

#include "core/PZOError.h"

#include <new>

PZItemManagerBase::~PZItemManagerBase() { RemoveAll(); }

int PZItemManagerBase::AddItem(PZItemSettings* settings)
{
    if (settings->GetID() < 0)
        settings->SetID(m_items.GetFreeID());
    if (settings->GetName().IsBlank())
        settings->SetName(PZString::FromFormat(m_nameFormat, settings->GetID()));
    auto* record = new (std::nothrow) PZFrameSetPartAttributes;
    const int index = record ? m_items.Add(settings) : -1;
    if (index < 0 || m_records.Add(record) < 0)
    {
        if (index >= 0)
            m_items.RemoveAt(index, 1, false);
        delete settings;
        delete record;
        PZAllocError(PZString("PZItemManagerBase::AddItem()"), __FILE_NAME__, __LINE__);
        return -1;
    }
    record->SetFrameSet(m_frameSet);
    return index;
}

void PZItemManagerBase::RemoveAll()
{
    m_items.SetSize(0);
    m_records.SetSize(0);
}

void PZItemManagerBase::RefreshItems(bool visiblePartsOnly)
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i] && (!visiblePartsOnly || m_items[i]->IsVisiblePartsOnly()))
            m_items[i]->IncrementModificationCount();
}

void PZItemManagerBase::SetFilter(int mask, int value)
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i])
            m_items[i]->SetFilter(mask, value);
}

bool PZItemManagerBase::GetResultIDs(PZIntPairArray& scalarIDs, PZIntPairArray& vectorIDs) const
{
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        const PZItemSettings* item = m_items[i];
        if (!item)
            continue;
        if (item->GetScalarResultID().first >= 0 && !scalarIDs.AddUniqueGrow(item->GetScalarResultID()))
            return false;
        if (item->GetVectorResultID().first >= 0 && !vectorIDs.AddUniqueGrow(item->GetVectorResultID()))
            return false;
    }
    return true;
}

int PZItemManagerBase::FindItemByResult(const PZIntPair& resultID) const
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        if (m_items[i] && m_items[i]->GetScalarResultID() == resultID)
            return i;
    return -1;
}
