#include "API/render/PZOClipPlanes.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <new>

namespace
{
constexpr int kPlaneValueIDs[4] = {PZ_PF_CS_PLANE_A, PZ_PF_CS_PLANE_B, PZ_PF_CS_PLANE_C, PZ_PF_CS_PLANE_D};

bool IsUnset(float limit) { return limit > 2.99e38f; }
} // namespace

PZClipPlane::PZClipPlane(int id) : m_id(id) { SetClassName("PZClipPlane"); }

bool PZClipPlane::IsActive() const
{
    return m_enabled && std::isfinite(m_plane.a) && std::isfinite(m_plane.b) && std::isfinite(m_plane.c) &&
           std::isfinite(m_plane.d);
}

bool PZClipPlane::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    float* values[4] = {&m_plane.a, &m_plane.b, &m_plane.c, &m_plane.d};
    for (int i = 0; i < 4; ++i)
        *values[i] = group.GetFloat(kPlaneValueIDs[i], *values[i]);
    if (group.FindProperty(PZ_PB_CS_ENABLE_PLANE))
        m_enabled = group.GetBool(PZ_PB_CS_ENABLE_PLANE, m_enabled);
    return true;
}

bool PZClipPlane::CreatePropertyGroup(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_CLIPPING_SETTINGS) || group.GetNumContexts() < 2)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, m_id);
    const float values[4] = {m_plane.a, m_plane.b, m_plane.c, m_plane.d};
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok = group.SetFloat(kPlaneValueIDs[i], values[i]) && ok;
    return group.SetBool(PZ_PB_CS_ENABLE_PLANE, m_enabled) && ok;
}

// --- manager ---

template <class Visit>
void PZClipPlaneManager::ForEachIndexedPlane(Visit visit) const
{
    const int limit = GetMaxClipPlanes();
    int index = 0;
    for (int i = 0; i < m_planes.GetCount() && index < limit; ++i)
    {
        const PZClipPlane* plane = m_planes[i];
        if (!plane || !plane->IsActive())
            continue;
        if (!visit(*plane, index++))
            return;
    }
}

namespace
{
void LoadClipPlane(PZDrawContext* context, const PZClipPlane& plane, int index, bool withEquations)
{
    const PZPlane& p = plane.GetPlane();
    const float equation[4] = {p.a, p.b, p.c, p.d};
    context->SetClipPlane(index, withEquations ? equation : nullptr);
}
} // namespace

bool PZClipPlaneManager::SetupClipPlanes(PZDrawContext* context, bool withEquations)
{
    if (!context)
        return false;
    bool any = false;
    ForEachIndexedPlane([&](const PZClipPlane& plane, int index) {
        LoadClipPlane(context, plane, index, withEquations);
        any = true;
        return true;
    });
    return any;
}

bool PZClipPlaneManager::SetupClipPlane(PZDrawContext* context, int id, bool withEquations)
{
    if (!context)
        return false;
    bool found = false;
    ForEachIndexedPlane([&](const PZClipPlane& plane, int index) {
        if (plane.GetID() != id)
            return true;
        LoadClipPlane(context, plane, index, withEquations);
        found = true;
        return false;
    });
    return found;
}

int PZClipPlaneManager::AddClipPlane(int id)
{
    PZClipPlane* plane = new (std::nothrow) PZClipPlane(id < 0 ? GetFreeID() : id);
    if (!plane)
    {
        PZ_ALLOC_ERROR();
        return -1;
    }
    const int index = m_planes.Add(plane);
    if (index < 0)
        delete plane;
    return index;
}

int PZClipPlaneManager::RemoveClipPlaneAt(int index)
{
    m_planes.RemoveAt(index, 1, true);
    return m_planes.GetCount();
}

bool PZClipPlaneManager::RemoveClipPlane(int id) { return m_planes.RemoveByID(id); }

void PZClipPlaneManager::RemoveAllClipPlanes() { m_planes.SetSize(0); }

int PZClipPlaneManager::GetMaxClipPlanes() const { return PZGetDrawSeam()->GetInteger(GL_MAX_CLIP_PLANES); }

int PZClipPlaneManager::FindClipPlane(int id) const { return m_planes.FindByID(id); }

int PZClipPlaneManager::GetFreeID() const { return m_planes.GetFreeID(); }

PZClipPlane* PZClipPlaneManager::GetClipPlaneByID(int id) const { return m_planes.GetByID(id); }

bool PZClipPlaneManager::GetClipRange(const PZVector& origin, const PZVector& direction, float& endLimit,
                                      float& startLimit) const
{
    const bool computeEnd = endLimit != 0.0f;
    const bool computeStart = startLimit != 0.0f;
    if (computeEnd)
        endLimit = FLT_MAX;
    if (computeStart)
        startLimit = FLT_MAX;
    // Only the planes OpenGL clips with limit the ray: those the walk gives an index.
    ForEachIndexedPlane([&](const PZClipPlane& plane, int) {
        PZVector normal;
        PZVector nearest;
        plane.GetPlane().GetNormal(normal);
        plane.GetPlane().GetPointOnPlane(nearest);
        float t = 0.0f;
        if (!PZIntersectLinePlane(normal, nearest, origin, direction, nullptr, &t))
            return true;
        if (normal.Dot(direction) >= 0.0)
        {
            // The ray enters the kept side here: the farthest entry wins.
            if (computeStart && (IsUnset(startLimit) || startLimit < t))
                startLimit = t;
        }
        else if (computeEnd && (IsUnset(endLimit) || endLimit > t))
        {
            // The ray leaves the kept side here: the nearest exit wins.
            endLimit = t;
        }
        return true;
    });
    return true;
}
