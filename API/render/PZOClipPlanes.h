// Clip planes of a frame set: user planes A x + B y + C z + D = 0 in model coordinates that cut
// away all drawing where the plane function is negative, through OpenGL's clip planes. The frame
// set owns one manager, applies and writes its planes as property groups, switches them on and
// off around each drawn copy and limits its pick rays to the space they keep (GetClipRange).
// The order of the list decides which OpenGL clip plane each enabled plane takes, so removing or
// disabling a plane moves the planes behind it to lower indices.
// A plane whose values are not all finite (a damaged settings file) takes no OpenGL clip plane
// and limits no pick ray.
// Cost: a handful of planes; every operation is linear in their number.
#pragma once

#include "API/core/PZOObject.h"
#include "API/core/PZOPlane.h"
#include "API/core/PZOTemplateArray.h"

class PZDrawContext;
class PZPropertyGroup;
class PZPropertyGroupAPI;

class PZClipPlane : public PZObject
{
public:
    explicit PZClipPlane(int id = -1);

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZPlane& GetPlane() const { return m_plane; }
    void SetPlane(const PZPlane& plane) { m_plane = plane; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Enabled and all four values finite: only such a plane clips.
    bool IsActive() const;

    // The four values default to their current ones; the enabled flag changes only when the
    // group holds it. Always true.
    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    // Class 112, context (frame set ID, plane ID), the four values and the enabled flag.
    bool CreatePropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const;

private:
    int m_id;
    PZPlane m_plane;
    bool m_enabled = true;
};

using PZClipPlaneIPArray = PZAIP<PZClipPlane*, PZANRC<PZClipPlane*>>;

class PZClipPlaneManager : public PZObject
{
public:
    PZClipPlaneManager() { SetClassName("PZClipPlaneManager"); }
    ~PZClipPlaneManager() override = default;
    PZClipPlaneManager(const PZClipPlaneManager&) = delete;
    PZClipPlaneManager& operator=(const PZClipPlaneManager&) = delete;

    // Each active plane in list order takes the next OpenGL clip plane (0, 1, ...) until
    // GetMaxClipPlanes is reached: with equations loads and enables it, without disables it.
    // True when at least one plane was set.
    virtual bool SetupClipPlanes(PZDrawContext* context, bool withEquations);
    // The same for the one active plane with that ID at the index the walk above gives it;
    // false when it is not met before the limit.
    virtual bool SetupClipPlane(PZDrawContext* context, int id, bool withEquations);

    // A plane with the ID (the smallest free one when negative) appended; its index, or -1.
    int AddClipPlane(int id);
    // Deletes the plane; the new count.
    int RemoveClipPlaneAt(int index);
    bool RemoveClipPlane(int id);
    void RemoveAllClipPlanes();
    void RemoveAll() { RemoveAllClipPlanes(); }

    // GL_MAX_CLIP_PLANES of the current OpenGL context, asked each time.
    int GetMaxClipPlanes() const;
    int GetNumClipPlanes() const { return m_planes.GetCount(); }
    int GetNumFreeClipPlanes() const { return GetMaxClipPlanes() - GetNumClipPlanes(); }
    int FindClipPlane(int id) const;
    int GetFreeID() const;
    PZClipPlane* GetClipPlane(int index) const { return m_planes[index]; }
    PZClipPlane* GetClipPlaneByID(int id) const;

    // Limits a ray origin + t direction to the kept space: a limit that is zero on entry stays
    // zero; the others start unlimited (FLT_MAX); each plane the ray enters raises the start
    // limit, each plane it leaves lowers the end limit. Planes parallel to the ray are skipped.
    bool GetClipRange(const PZVector& origin, const PZVector& direction, float& endLimit, float& startLimit) const;

private:
    // Walks the active planes with their OpenGL indices; stops at the limit or when visit
    // answers false.
    template <class Visit>
    void ForEachIndexedPlane(Visit visit) const;

    PZClipPlaneIPArray m_planes;
};
