#include "API/drawing/PZOColorLegendHandler.h"

#include "API/drawing/PZOColorLegend.h"

PZColorLegendHandler::PZColorLegendHandler() { SetClassName("PZColorLegendHandler"); }

PZColorLegendHandler::~PZColorLegendHandler() { RemoveAll(); }

PZColorLegend* PZColorLegendHandler::GetLegend(int index) const
{
    return index >= 0 && index < m_legends.GetCount() ? m_legends[index] : nullptr;
}

int PZColorLegendHandler::AddLegend(PZColorLegend* legend)
{
    const int index = m_legends.Add(legend);
    if (legend)
        legend->SetTextureID(index);
    return index;
}

PZColorLegend* PZColorLegendHandler::FindLegend(int legendType, const PZIntPair& resultID) const
{
    for (int i = 0; i < m_legends.GetCount(); ++i)
    {
        PZColorLegend* legend = m_legends[i];
        if (legend && legend->GetLegendType() == legendType && legend->GetResultID() == resultID)
            return legend;
    }
    return nullptr;
}

bool PZColorLegendHandler::UpdateLegends()
{
    bool updated = false;
    for (int i = 0; i < m_legends.GetCount(); ++i)
    {
        PZColorLegend* legend = m_legends[i];
        // A released table belongs to a result no longer shown; it is rebuilt when used again.
        if (legend && legend->NeedsUpdate() && !legend->IsColorTableEmpty())
        {
            legend->Update();
            updated = true;
        }
    }
    return updated;
}

void PZColorLegendHandler::RemoveAll() { m_legends.SetSize(0); }
