// Cut surfaces of a frame set: results shown on a surface the caller supplies (a face set with
// its node set, placed by a matrix). The settings hold one counted reference on the surface and
// one on its node set; the manager's list of them (the list rules are PZItemManagerBase's) with
// their property group; and the cut surface as one frame shows it: the display part made from
// the surface, drawn, picked and coloured through the part. No grid, attachment or clip plane.
// Cost: a settings record is about a hundred bytes plus the two shared objects (never copied);
// range operations walk their range once.
#pragma once

#include "API/algorithms/PZODisplayedItem.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/core/PZOMatrix.h"

class PZDrawContext;
class PZNodes;
class PZPartIFS;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZViewSettings;

class PZCutSurfaceSettings : public PZItemSettings
{
public:
    PZCutSurfaceSettings();
    // Copies take one reference each on the source's surface and node set.
    PZCutSurfaceSettings(const PZCutSurfaceSettings& other);
    PZCutSurfaceSettings& operator=(const PZCutSurfaceSettings& other);
    ~PZCutSurfaceSettings() override;

    PZPartIFS* GetSurface() const { return m_surface; }
    // The object already held changes nothing; another (or null) releases the old one, keeps a
    // reference on the new one and counts one change.
    bool SetSurface(PZPartIFS* surface);
    PZNodes* GetNodes() const { return m_nodes; }
    bool SetNodes(PZNodes* nodes);
    const PZMatrix4& GetTransformation() const { return m_transformation; }
    // Compared element by element exactly.
    bool SetTransformation(const PZMatrix4& matrix) { return Change(m_transformation, matrix); }

    // Surface and node set by identity, the matrix exactly.
    bool operator==(const PZCutSurfaceSettings& other) const;
    bool operator!=(const PZCutSurfaceSettings& other) const { return !(*this == other); }

private:
    PZPartIFS* m_surface = nullptr;
    PZNodes* m_nodes = nullptr;
    PZMatrix4 m_transformation;
};

class PZCutSurfaceManager : public PZItemManagerBase
{
public:
    PZCutSurfaceManager();
    int GetNumCutSurfaces() const { return GetNumItems(); }
    int FindCutSurfaceIndex(int id) const { return FindIndex(id); }
    PZCutSurfaceSettings* GetCutSurface(int index) const
    {
        return static_cast<PZCutSurfaceSettings*>(GetItemSettings(index));
    }
    int GetCutSurfaceID(int index) const { return GetItemID(index); }
    void SetCutSurfaceID(int index, int id) { SetItemID(index, id); }
    // Each record of the range (index or -1) becomes a copy, ID, count and references included.
    void SetCutSurface(int index, const PZCutSurfaceSettings& settings);
    void SetPartAttributes(int index, const PZFrameSetPartAttributes& attributes);

    // Clears the name (a change whenever there was one), applies every known property through
    // the setters, then names a blank cut surface by its ID. Unknown IDs are ignored; a pointer
    // value that holds no object of the right kind gives no surface (or node set).
    bool ApplyPropertyGroup(int index, const PZPropertyGroup& group);
    // Class 121 with contexts (frame set, cut surface ID), the properties in their fixed order.
    bool CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const;

protected:
    PZItemSettings* NewSettings(const PZItemSettings& from) const override;
    const PZItemSettings& GetTemplateSettings() const override { return m_template; }

private:
    PZCutSurfaceSettings m_template;
};
