#include "API/algorithms/PZOCutSurface.h"

#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <cmath>
#include <new>

// --- settings ---

namespace {

// The counted-reference rule: the same object changes nothing; another replaces the held one.
template <class T> bool Hold(T*& held, T* object)
{
    if (held == object)
        return false;
    PZRefCountClass::AddRef(object);
    PZRefCountClass::Release(held);
    held = object;
    return true;
}

} // namespace

PZCutSurfaceSettings::PZCutSurfaceSettings() { m_transformation.SetIdentity(); }

PZCutSurfaceSettings::PZCutSurfaceSettings(const PZCutSurfaceSettings& other)
    : PZItemSettings(other), m_transformation(other.m_transformation)
{
    Hold(m_surface, other.m_surface);
    Hold(m_nodes, other.m_nodes);
}

PZCutSurfaceSettings& PZCutSurfaceSettings::operator=(const PZCutSurfaceSettings& other)
{
    if (this == &other)
        return *this;
    PZItemSettings::operator=(other);
    Hold(m_surface, other.m_surface);
    Hold(m_nodes, other.m_nodes);
    m_transformation = other.m_transformation;
    return *this;
}

PZCutSurfaceSettings::~PZCutSurfaceSettings()
{
    Hold(m_surface, static_cast<PZPartIFS*>(nullptr));
    Hold(m_nodes, static_cast<PZNodes*>(nullptr));
}

bool PZCutSurfaceSettings::SetSurface(PZPartIFS* surface)
{
    if (!Hold(m_surface, surface))
        return false;
    IncrementModificationCount();
    return true;
}

bool PZCutSurfaceSettings::SetNodes(PZNodes* nodes)
{
    if (!Hold(m_nodes, nodes))
        return false;
    IncrementModificationCount();
    return true;
}

bool PZCutSurfaceSettings::operator==(const PZCutSurfaceSettings& o) const
{
    return CommonFieldsEqual(o) && m_surface == o.m_surface && m_nodes == o.m_nodes &&
           m_transformation == o.m_transformation;
}

// --- manager ---

namespace {

using CS = PZCutSurfaceSettings;

bool IsFinite(const PZMatrix4& m)
{
    for (float v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

// One property of group 121 applied through the settings' setters. A matrix that is not
// finite keeps the current one; a pointer value only gives an object of the asked kind (a
// value read from a file holds none).
struct Applier
{
    int id;
    void (*apply)(CS& s, const PZPropertyValue& p);
};

const Applier kAppliers[] = {
    {PZ_PS_CU_DESCRIPTION, [](CS& s, const PZPropertyValue& p) { s.SetName(p.GetString()); }},
    {PZ_PR_CU_MAP_SCALAR_RES_ID, [](CS& s, const PZPropertyValue& p) { s.SetMapScalarResultID(p.GetResultID()); }},
    {PZ_PR_CU_MAP_VECTOR_RES_ID, [](CS& s, const PZPropertyValue& p) { s.SetMapVectorResultID(p.GetResultID()); }},
    {PZ_PR_CU_CONTOUR_LINES_RES_ID, [](CS& s, const PZPropertyValue& p) { s.SetContourResultID(p.GetResultID()); }},
    {PZ_PM_CU_TRANSFORMATION_MATRIX,
     [](CS& s, const PZPropertyValue& p) {
         if (p.IsReadableAs(PZ_PT_MATRIX) && IsFinite(p.GetMatrix()))
             s.SetTransformation(p.GetMatrix());
     }},
    {PZ_PB_CU_VISIBLE_PARTS_ONLY, [](CS& s, const PZPropertyValue& p) { s.SetVisiblePartsOnly(p.GetBool() != 0); }},
    {PZ_PP_CU_PART_IFS_PTR,
     [](CS& s, const PZPropertyValue& p) { s.SetSurface(dynamic_cast<PZPartIFS*>(p.GetPointer())); }},
    {PZ_PN_CU_NODES_PTR, [](CS& s, const PZPropertyValue& p) { s.SetNodes(dynamic_cast<PZNodes*>(p.GetPointer())); }},
};

} // namespace

PZCutSurfaceManager::PZCutSurfaceManager() : PZItemManagerBase("Cut Surface %d")
{
    SetClassName("PZCutSurfaceManager");
    // The template shares its name with the iso surfaces' template.
    m_template.SetName(PZString("Iso surface"));
}

PZItemSettings* PZCutSurfaceManager::NewSettings(const PZItemSettings& from) const
{
    return new (std::nothrow) PZCutSurfaceSettings(static_cast<const PZCutSurfaceSettings&>(from));
}

void PZCutSurfaceManager::SetCutSurface(int index, const PZCutSurfaceSettings& settings)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZCutSurfaceSettings&>(s) = settings;
    });
}

void PZCutSurfaceManager::SetPartAttributes(int index, const PZFrameSetPartAttributes& attributes)
{
    ForEachInRange(index, [&](PZItemSettings&, PZFrameSetPartAttributes& a) { a.Copy(attributes); });
}

bool PZCutSurfaceManager::ApplyPropertyGroup(int index, const PZPropertyGroup& group)
{
    if (index < 0 || index >= GetNumCutSurfaces())
        return true;
    return ApplyGroupTable(index, group, kAppliers, *GetCutSurface(index));
}

bool PZCutSurfaceManager::CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!StartGroup(index, group, PZ_CT_CUT_SURFACE, frameSetID))
        return false;
    const PZCutSurfaceSettings& s = *GetCutSurface(index);
    return group.SetString(PZ_PS_CU_DESCRIPTION, s.GetName(), false) &&
           group.SetResultID(PZ_PR_CU_MAP_SCALAR_RES_ID, s.GetMapScalarResultID(), false) &&
           group.SetResultID(PZ_PR_CU_MAP_VECTOR_RES_ID, s.GetMapVectorResultID(), false) &&
           group.SetResultID(PZ_PR_CU_CONTOUR_LINES_RES_ID, s.GetContourResultID(), false) &&
           group.SetMatrix(PZ_PM_CU_TRANSFORMATION_MATRIX, s.GetTransformation(), false) &&
           group.SetBool(PZ_PB_CU_VISIBLE_PARTS_ONLY, s.IsVisiblePartsOnly(), false) &&
           group.SetPointer(PZ_PP_CU_PART_IFS_PTR, s.GetSurface(), false) &&
           group.SetPointer(PZ_PN_CU_NODES_PTR, s.GetNodes(), false);
}
