#include "API/algorithms/PZOIsoSurface.h"

#include "API/core/PZONumeric.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"

#include <cmath>
#include <new>

bool PZIsoSurfaceSettings::operator==(const PZIsoSurfaceSettings& o) const
{
    return CommonFieldsEqual(o) && PZFloatEqual(m_isoValue, o.m_isoValue) && m_isoResultID == o.m_isoResultID;
}

namespace {

using IS = PZIsoSurfaceSettings;

// One property of group 116 applied through the settings' setters; a value from a file that is
// not finite keeps the current one.
struct Applier
{
    int id;
    void (*apply)(IS& s, const PZPropertyValue& p);
};

const Applier kAppliers[] = {
    {PZ_PS_IS_DESCRIPTION, [](IS& s, const PZPropertyValue& p) { s.SetName(p.GetString()); }},
    {PZ_PF_IS_ISO_SCALAR_VALUE,
     [](IS& s, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetIsoValue(p.GetFloat());
     }},
    {PZ_PR_IS_ISO_SCALAR_RESULT_ID, [](IS& s, const PZPropertyValue& p) { s.SetIsoScalarResultID(p.GetResultID()); }},
    {PZ_PR_IS_MAP_SCALAR_RESULT_ID, [](IS& s, const PZPropertyValue& p) { s.SetMapScalarResultID(p.GetResultID()); }},
    {PZ_PR_IS_MAP_VECTOR_RESULT_ID, [](IS& s, const PZPropertyValue& p) { s.SetMapVectorResultID(p.GetResultID()); }},
    {PZ_PB_IS_VISIBLE_PARTS_ONLY, [](IS& s, const PZPropertyValue& p) { s.SetVisiblePartsOnly(p.GetBool() != 0); }},
};

} // namespace

PZIsoSurfaceManager::PZIsoSurfaceManager() : PZItemManagerBase("Iso Surface %d")
{
    SetClassName("PZIsoSurfaceManager");
    m_template.SetName(PZString("Iso surface"));
}

PZItemSettings* PZIsoSurfaceManager::NewSettings(const PZItemSettings& from) const
{
    return new (std::nothrow) PZIsoSurfaceSettings(static_cast<const PZIsoSurfaceSettings&>(from));
}

void PZIsoSurfaceManager::SetIsoScalarResultID(int index, const PZIntPair& id)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZIsoSurfaceSettings&>(s).SetIsoScalarResultID(id);
    });
}

int PZIsoSurfaceManager::FindByIsoScalarResult(const PZIntPair& id) const
{
    for (int i = 0; i < GetNumIsoSurfaces(); ++i)
        if (GetIsoSurface(i)->GetIsoScalarResultID() == id)
            return i;
    return -1;
}

void PZIsoSurfaceManager::SetIsoSurface(int index, const PZIsoSurfaceSettings& settings)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZIsoSurfaceSettings&>(s) = settings;
    });
}

void PZIsoSurfaceManager::SetPartAttributes(int index, const PZFrameSetPartAttributes& attributes)
{
    ForEachInRange(index, [&](PZItemSettings&, PZFrameSetPartAttributes& a) { a.Copy(attributes); });
}

int PZIsoSurfaceManager::CollectScalarResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    for (int i = 0; i < GetNumIsoSurfaces(); ++i)
        if (GetIsoSurface(i)->GetIsoScalarResultID().first >= 0)
            ids.AddUniqueGrow(GetIsoSurface(i)->GetIsoScalarResultID());
    AddDefinedIDs(ids, &PZItemSettings::GetMapScalarResultID);
    AddDefinedIDs(ids, &PZItemSettings::GetContourResultID);
    return ids.GetCount();
}

bool PZIsoSurfaceManager::ApplyPropertyGroup(int index, const PZPropertyGroup& group)
{
    if (index < 0 || index >= GetNumIsoSurfaces())
        return true;
    return ApplyGroupTable(index, group, kAppliers, *GetIsoSurface(index));
}

bool PZIsoSurfaceManager::CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!StartGroup(index, group, PZ_CT_ISO_SURFACE, frameSetID))
        return false;
    const PZIsoSurfaceSettings& s = *GetIsoSurface(index);
    return group.SetString(PZ_PS_IS_DESCRIPTION, s.GetName(), false) &&
           group.SetFloat(PZ_PF_IS_ISO_SCALAR_VALUE, s.GetIsoValue(), false) &&
           group.SetResultID(PZ_PR_IS_ISO_SCALAR_RESULT_ID, s.GetIsoScalarResultID(), false) &&
           group.SetResultID(PZ_PR_IS_MAP_SCALAR_RESULT_ID, s.GetMapScalarResultID(), false) &&
           group.SetResultID(PZ_PR_IS_MAP_VECTOR_RESULT_ID, s.GetMapVectorResultID(), false) &&
           group.SetBool(PZ_PB_IS_VISIBLE_PARTS_ONLY, s.IsVisiblePartsOnly(), false);
}
