// A displayed item made of display parts (a cut plane, iso surface or cut surface as one frame
// shows it): the parts built for it, which it owns, picked, ranged and drawn together. It lives
// with the display parts; the item's settings copy beneath it is the algorithms' PZDisplayedItem.
// Cost: one pointer per part.
#pragma once

#include "API/algorithms/PZODisplayedItem.h"
#include "API/core/PZOTemplateArray.h"

class PZDrawContext;
class PZPart;
class PZPickResult;
class PZViewSettings;
struct PZMinMax;
struct PZPartKey;
struct PZRaySpecification;

// A displayed item made of display parts, which it owns.
class PZDisplayedPartsItem : public PZDisplayedItem
{
public:
    PZDisplayedPartsItem();   // out of line: the part list's release needs the complete part
    ~PZDisplayedPartsItem() override;
    PZDisplayedPartsItem(const PZDisplayedPartsItem&) = delete;
    PZDisplayedPartsItem& operator=(const PZDisplayedPartsItem&) = delete;

    virtual void ClearParts();
    int GetNumParts() const { return m_parts.GetCount(); }
    PZPart* GetPart(int index) const { return m_parts[index]; }
    // The parts in order (GetNumParts of them; null when there are none).
    PZPart* const* GetParts() const { return m_parts.GetCount() > 0 ? m_parts.GetData() : nullptr; }
    // Takes the part; -1 when the list cannot grow (the part stays with the caller).
    int AddPart(PZPart* part);
    // Every part finds the item's part-attribute record in its manager under this index.
    void SetPartAttributesIndex(int index);
    // The first index from start whose part matches the key (part index and ID, frame index
    // and ID, with wildcards); -1 if none or start is out of range.
    int FindPart(const PZPartKey& key, int start) const;
    void UpdateFringeColors();   // forced on every part
    void UpdateContourLines();
    // Each part picked on its own; its hits are stamped with the part's index and ID and the
    // nearest are kept. True when any part was hit.
    bool Pick(const PZRaySpecification& ray, PZPickResult& result) const;
    // The parts' merged range when the ID is the item's map scalar or contour result (vector:
    // its map vector result); whether the merged range is valid.
    bool GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    bool GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const;
    // True at once for another result; otherwise whether any part took the scale.
    bool SetVectorScale(float scale, const PZIntPair& resultID);

protected:
    // Draws every part (surfaces, level 0); offsetParts switches polygon offset fill on around
    // each. Returns the scale of the first part with a vector result (1 without one).
    float DrawParts(PZDrawContext* context, const PZViewSettings* settings, bool navigating, bool offsetParts) const;

private:
    PZAEX<PZPart*, PZANRC<PZPart*>> m_parts;
};
