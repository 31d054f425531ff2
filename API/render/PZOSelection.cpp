#include "render/PZOSelection.h"

bool PZPickResult::Add(PZPickItem* item)
{
    if (!m_multiple && m_items.GetCount() > 0)
        m_items.SetSize(0);
    if (m_items.Add(item) >= 0)
        return true;
    delete item;
    return false;
}

void PZPickResult::AddIfNearer(PZPickItem* item)
{
    if (m_items.GetCount() > 0 && m_items[0]->m_depth != item->m_depth)
    {
        if (item->m_depth > m_items[0]->m_depth)
        {
            delete item;
            return;
        }
        m_items.SetSize(0);
    }
    Add(item);
}

int PZPickResult::SetFrameIndex(int frameIndex)
{
    for (int i = 0; i < m_items.GetCount(); ++i)
        m_items[i]->m_frame.index = frameIndex;
    return m_items.GetCount();
}
