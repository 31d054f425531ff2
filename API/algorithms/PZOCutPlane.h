// Cut planes of a frame set: the settings of one plane through the model, the part-attribute
// record that says how its geometry is drawn (with the grid switches), the manager's list of
// them (the list rules are PZItemManagerBase's) with their property group, and the cut plane as
// one frame shows it: the display parts cut out of every part of the frame, drawn, picked and
// coloured through the parts, with its optional regular grid (PZOCutPlaneGrid).
// Cost: a settings record is about a hundred bytes; every range operation walks its range once;
// a displayed cut plane costs what its parts and its grid cost.
#pragma once

#include "API/algorithms/PZOCutPlaneGrid.h"
#include "API/algorithms/PZODisplayedItem.h"
#include "API/algorithms/PZOItemManager.h"
#include "API/core/PZOError.h"
#include "API/core/PZOVector.h"

class PZFrame;
class PZPropertyGroup;
class PZPropertyGroupAPI;
class PZDrawContext;
class PZViewSettings;

class PZCutPlaneSettings : public PZItemSettings
{
public:
    const PZVector& GetPosition() const { return m_position; }
    bool SetPosition(const PZVector& position) { return Change(m_position, position); }
    // Not normalised: the plane test and the edge points do not need it.
    const PZVector& GetNormal() const { return m_normal; }
    bool SetNormal(const PZVector& normal) { return Change(m_normal, normal); }
    bool GetUsePerNodeScalar() const { return m_usePerNodeScalar; }
    bool SetUsePerNodeScalar(bool on) { return Change(m_usePerNodeScalar, on); }
    int GetAssociatedClipPlaneID() const { return m_clipPlaneID; }
    bool SetAssociatedClipPlaneID(int id) { return Change(m_clipPlaneID, id); }
    bool GetComputeGrid() const { return m_computeGrid; }
    bool SetComputeGrid(bool on) { return Change(m_computeGrid, on); }
    float GetGridSpacing() const { return m_gridSpacing; }
    bool GetRelativeGridSpacing() const { return m_relativeGridSpacing; }
    // One change when either differs.
    bool SetGridSpacing(float spacing, bool relative);
    float GetGridOffsetI() const { return m_gridOffsetI; }
    bool SetGridOffsetI(float offset) { return Change(m_gridOffsetI, offset); }
    float GetGridOffsetJ() const { return m_gridOffsetJ; }
    bool SetGridOffsetJ(float offset) { return Change(m_gridOffsetJ, offset); }
    float GetGridRotation() const { return m_gridRotation; }
    bool SetGridRotation(float radians) { return Change(m_gridRotation, radians); }
    bool GetVectorsAsDisplacement() const { return m_vectorsAsDisplacement; }
    bool SetVectorsAsDisplacement(bool on) { return Change(m_vectorsAsDisplacement, on); }
    int GetAttachToPartIndex() const { return m_attachToPartIndex; }
    bool SetAttachToPartIndex(int index) { return Change(m_attachToPartIndex, index); }

    // Position and normal compare as planes, spacing, offsets and rotation with a tolerance.
    bool operator==(const PZCutPlaneSettings& other) const;
    bool operator!=(const PZCutPlaneSettings& other) const { return !(*this == other); }

private:
    PZVector m_position{0.0f, 0.0f, 0.0f};
    PZVector m_normal{0.0f, 0.0f, 1.0f};
    bool m_usePerNodeScalar = true;
    int m_clipPlaneID = -1;
    bool m_computeGrid = false;
    float m_gridSpacing = 0.1f;
    bool m_relativeGridSpacing = true;
    float m_gridOffsetI = 0.5f;
    float m_gridOffsetJ = 0.5f;
    float m_gridRotation = 0.0f;
    bool m_vectorsAsDisplacement = false;
    int m_attachToPartIndex = -1;
};

class PZCutPlanePartAttributes : public PZFrameSetPartAttributes
{
public:
    void SetDefaults(int colorIndex) override;
    // The base attributes, then the three grid switches.
    bool CopyCutPlaneAttributes(const PZCutPlanePartAttributes& other);

    bool m_showGridLines = false;
    bool m_showGridVectors = true;
    bool m_showGridLabels = false;
};

class PZCutPlaneManager : public PZItemManagerBase
{
public:
    PZCutPlaneManager();
    int GetNumCutPlanes() const { return GetNumItems(); }
    int FindCutPlaneIndex(int id) const { return FindIndex(id); }
    PZCutPlaneSettings* GetCutPlane(int index) const { return static_cast<PZCutPlaneSettings*>(GetItemSettings(index)); }
    int GetCutPlaneID(int index) const { return GetItemID(index); }
    void SetCutPlaneID(int index, int id) { SetItemID(index, id); }
    const PZVector& GetPosition(int index) const { return GetCutPlane(index)->GetPosition(); }
    void SetPosition(int index, const PZVector& position) { GetCutPlane(index)->SetPosition(position); }
    const PZVector& GetNormal(int index) const { return GetCutPlane(index)->GetNormal(); }
    void SetNormal(int index, const PZVector& normal) { GetCutPlane(index)->SetNormal(normal); }
    // Each record of the range (index or -1) becomes a copy, ID and count included.
    void SetCutPlane(int index, const PZCutPlaneSettings& settings);
    void SetPartAttributes(int index, const PZCutPlanePartAttributes& attributes);
    PZCutPlanePartAttributes* GetPartAttributes(int index) const
    {
        return static_cast<PZCutPlanePartAttributes*>(PZItemManagerBase::GetPartAttributes(index));
    }

    // Clears the name (a change whenever there was one), applies every known property through
    // the setters, then names a blank cut plane by its ID. Unknown IDs are ignored.
    bool ApplyPropertyGroup(int index, const PZPropertyGroup& group);
    // Class 115 with contexts (frame set, cut plane ID), the properties in their fixed order.
    bool CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const;

protected:
    PZItemSettings* NewSettings(const PZItemSettings& from) const override;
    PZFrameSetPartAttributes* NewPartAttributes(const PZFrameSetPartAttributes& from) const override;
    const PZItemSettings& GetTemplateSettings() const override { return m_template; }
    const PZFrameSetPartAttributes& GetTemplatePartAttributes() const override { return m_templateAttributes; }

private:
    PZCutPlaneSettings m_template;
    PZCutPlanePartAttributes m_templateAttributes;
};
