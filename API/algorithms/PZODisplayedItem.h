// What one frame shows of one visualisation item (a cut plane, iso surface, cut surface or
// particle trace): a copy of the settings it was last computed from, so the frame set can tell
// a stale item by its ID and modification count, and, for the surface kinds, the display parts
// built for it. The computation that fills the parts and their drawing join with each kind.
// Cost: the settings copy plus one pointer per part.
#pragma once

#include "algorithms/PZOItemManager.h"
#include "core/PZOTemplateArray.h"

class PZPart;

class PZDisplayedItem : public PZObject
{
public:
    int GetID() const { return m_settings.GetID(); }
    const PZItemSettings& GetSettings() const { return m_settings; }
    void SetSettings(const PZItemSettings& settings) { m_settings = settings; }

private:
    PZItemSettings m_settings;
};

// A displayed item made of display parts, which it owns.
class PZDisplayedPartsItem : public PZDisplayedItem
{
public:
    PZDisplayedPartsItem() = default;
    ~PZDisplayedPartsItem() override;
    PZDisplayedPartsItem(const PZDisplayedPartsItem&) = delete;
    PZDisplayedPartsItem& operator=(const PZDisplayedPartsItem&) = delete;

    virtual void ClearParts();
    int GetNumParts() const { return m_parts.GetCount(); }
    PZPart* GetPart(int index) const { return m_parts[index]; }
    // Takes the part; -1 when the list cannot grow (the part stays with the caller).
    int AddPart(PZPart* part);
    // Every part finds the item's part-attribute record in its manager under this index.
    void SetPartAttributesIndex(int index);

private:
    PZAEX<PZPart*, PZANRC<PZPart*>> m_parts;
};
