// Least forms of the frame set's settings and legend look-ups, so this branch builds and its
// colouring passes can be tried; the result-settings area replaces them.
#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "drawing/PZOColorLegend.h"
#include "drawing/PZOColorLegendHandler.h"
#include "drawing/PZOScalarSettings.h"

namespace
{
PZIntPair FringeResultOr(const PZFrameSet& frameSet, const PZIntPair& resultID)
{
    if (resultID.first >= 0 || !frameSet.GetFrameGenerator())
        return resultID;
    return frameSet.GetFrameGenerator()->GetFringeResultID();
}
}   // namespace

PZScalarSettings* PZFrameSet::GetScalarSettings(const PZIntPair& resultID) const
{
    const PZIntPair id = FringeResultOr(*this, resultID);
    for (int i = 0; i < GetNumScalarSettings(); ++i)
        if (m_scalarSettings[i] && m_scalarSettings[i]->GetResultID() == id)
            return m_scalarSettings[i];
    return nullptr;
}

PZColorLegend* PZFrameSet::GetColorLegend(int legendType, const PZIntPair& resultID) const
{
    if (!m_legends)
        return nullptr;
    return m_legends->FindLegend(legendType, legendType == 0 ? FringeResultOr(*this, resultID) : resultID);
}
