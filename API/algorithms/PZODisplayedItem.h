// What one frame shows of one visualisation item (a cut plane, iso surface, cut surface or
// particle trace): a copy of the settings it was last computed from, so the frame set can tell
// a stale item by its ID and modification count. The surface kinds add the display parts built
// for it (display/PZODisplayedPartsItem.h). Cost: the settings copy.
#pragma once

#include "API/algorithms/PZOItemManager.h"
#include "API/core/PZOTemplateArray.h"


class PZDisplayedItem : public PZObject
{
public:
    int GetID() const { return m_settings.GetID(); }
    const PZItemSettings& GetSettings() const { return m_settings; }
    void SetSettings(const PZItemSettings& settings) { m_settings = settings; }
    const PZIntPair& GetMapScalarResultID() const { return m_settings.GetMapScalarResultID(); }

private:
    PZItemSettings m_settings;
};
