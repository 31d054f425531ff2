// The colour legends of one frame set, keyed by (legend type, result ID pair). Each legend's
// position in the handler is its handler index, the slot of its fringe texture in the frame
// set's display lists. The handler owns its legends.
// Cost: lookups are linear in the number of legends (a few per frame set).
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"

class PZColorLegend;

class PZColorLegendHandler : public PZObject
{
public:
    PZColorLegendHandler();
    ~PZColorLegendHandler() override;
    PZColorLegendHandler(const PZColorLegendHandler&) = delete;
    PZColorLegendHandler& operator=(const PZColorLegendHandler&) = delete;

    int GetNumLegends() const { return m_legends.GetCount(); }
    // Null outside the list.
    PZColorLegend* GetLegend(int index) const;
    // Takes the legend and sets its handler index: its position, or -1 (legend not taken) when
    // the list cannot grow.
    int AddLegend(PZColorLegend* legend);
    PZColorLegend* FindLegend(int legendType, const PZIntPair& resultID) const;
    // Updates every legend that needs it and still has its colour table; true when any did.
    bool UpdateLegends();
    void RemoveAll();

private:
    PZAEX<PZColorLegend*, PZANRC<PZColorLegend*>> m_legends;
};
