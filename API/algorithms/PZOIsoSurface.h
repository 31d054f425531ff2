// Iso surfaces of a frame set: the settings of one surface on which a scalar result equals a
// value, the manager's list of them (the list rules are PZItemManagerBase's) with their property
// group, and the iso surface as one frame shows it: the display parts cut out of every part of
// the frame, drawn, picked and coloured through the parts. No grid, attachment or clip plane.
// Cost: a settings record is a few dozen bytes; range operations walk their range once; a
// displayed iso surface costs what its parts cost.
#pragma once

#include "API/algorithms/PZODisplayedItem.h"
#include "API/algorithms/PZOItemManager.h"

class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZDrawContext;
class PZViewSettings;

class PZIsoSurfaceSettings : public PZItemSettings
{
public:
    float GetIsoValue() const { return m_isoValue; }
    bool SetIsoValue(float value) { return Change(m_isoValue, value); }
    const PZIntPair& GetIsoScalarResultID() const { return m_isoResultID; }
    bool SetIsoScalarResultID(const PZIntPair& id) { return Change(m_isoResultID, id); }

    // The iso value compares with a tolerance, everything else exactly.
    bool operator==(const PZIsoSurfaceSettings& other) const;
    bool operator!=(const PZIsoSurfaceSettings& other) const { return !(*this == other); }

private:
    float m_isoValue = 0.0f;
    PZIntPair m_isoResultID{-1, -1};
};

class PZIsoSurfaceManager : public PZItemManagerBase
{
public:
    PZIsoSurfaceManager();
    int GetNumIsoSurfaces() const { return GetNumItems(); }
    int FindIsoSurfaceIndex(int id) const { return FindIndex(id); }
    PZIsoSurfaceSettings* GetIsoSurface(int index) const
    {
        return static_cast<PZIsoSurfaceSettings*>(GetItemSettings(index));
    }
    int GetIsoSurfaceID(int index) const { return GetItemID(index); }
    void SetIsoSurfaceID(int index, int id) { SetItemID(index, id); }
    float GetIsoValue(int index) const { return GetIsoSurface(index)->GetIsoValue(); }
    void SetIsoValue(int index, float value) { GetIsoSurface(index)->SetIsoValue(value); }
    const PZIntPair& GetIsoScalarResultID(int index) const { return GetIsoSurface(index)->GetIsoScalarResultID(); }
    void SetIsoScalarResultID(int index, const PZIntPair& id);
    int FindByIsoScalarResult(const PZIntPair& id) const;
    // Each record of the range (index or -1) becomes a copy, ID and count included.
    void SetIsoSurface(int index, const PZIsoSurfaceSettings& settings);
    void SetPartAttributes(int index, const PZFrameSetPartAttributes& attributes);
    // The iso scalar, map scalar and contour results.
    int CollectScalarResultIDs(PZIntPairArray& ids) const override;

    // Clears the name, applies every known property through the setters, then names a blank
    // iso surface by its ID. Unknown IDs are ignored.
    bool ApplyPropertyGroup(int index, const PZPropertyGroup& group);
    // Class 116 with contexts (frame set, iso surface ID); the contour result is not written.
    bool CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const;

protected:
    PZItemSettings* NewSettings(const PZItemSettings& from) const override;
    const PZItemSettings& GetTemplateSettings() const override { return m_template; }

private:
    PZIsoSurfaceSettings m_template;
};
