#include "API/algorithms/PZOCutPlane.h"

#include "API/core/PZONumeric.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZOViewSettings.h"

#include <cmath>
#include <new>

// --- settings ---

bool PZCutPlaneSettings::SetGridSpacing(float spacing, bool relative)
{
    if (m_gridSpacing == spacing && m_relativeGridSpacing == relative)
        return false;
    m_gridSpacing = spacing;
    m_relativeGridSpacing = relative;
    IncrementModificationCount();
    return true;
}

bool PZCutPlaneSettings::operator==(const PZCutPlaneSettings& o) const
{
    if (GetModificationCount() != o.GetModificationCount() || GetID() != o.GetID() ||
        GetName().Compare(o.GetName()) != 0)
        return false;
    // The same plane: the first position lies in the second plane and the normals are parallel.
    if (!(std::fabs(o.m_normal.Dot(m_position - o.m_position)) < 1e-30) || !PZVectorsParallel(m_normal, o.m_normal))
        return false;
    PZubyte mask, value, otherMask, otherValue;
    GetElementFilter(mask, value);
    o.GetElementFilter(otherMask, otherValue);
    return GetMapScalarResultID() == o.GetMapScalarResultID() && GetContourResultID() == o.GetContourResultID() &&
           GetMapVectorResultID() == o.GetMapVectorResultID() && m_usePerNodeScalar == o.m_usePerNodeScalar &&
           m_clipPlaneID == o.m_clipPlaneID && m_computeGrid == o.m_computeGrid &&
           PZFloatEqual(m_gridSpacing, o.m_gridSpacing) && PZFloatEqual(m_gridOffsetI, o.m_gridOffsetI) &&
           PZFloatEqual(m_gridOffsetJ, o.m_gridOffsetJ) && PZFloatEqual(m_gridRotation, o.m_gridRotation) &&
           m_relativeGridSpacing == o.m_relativeGridSpacing && IsVisiblePartsOnly() == o.IsVisiblePartsOnly() &&
           mask == otherMask && value == otherValue && m_vectorsAsDisplacement == o.m_vectorsAsDisplacement &&
           m_attachToPartIndex == o.m_attachToPartIndex;
}

// --- part attributes ---

void PZCutPlanePartAttributes::SetDefaults(int colorIndex)
{
    PZFrameSetPartAttributes::SetDefaults(colorIndex);
    m_showGridLines = false;
    m_showGridVectors = true;
    m_showGridLabels = false;
}

bool PZCutPlanePartAttributes::CopyCutPlaneAttributes(const PZCutPlanePartAttributes& other)
{
    const bool copied = Copy(other);
    m_showGridLines = other.m_showGridLines;
    m_showGridVectors = other.m_showGridVectors;
    m_showGridLabels = other.m_showGridLabels;
    return copied;
}

// --- manager ---

namespace {

using CP = PZCutPlaneSettings;

bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One property of group 115 applied through the settings' setters. Values from a file that are
// not finite keep the current ones.
struct Applier
{
    int id;
    void (*apply)(CP& s, PZCutPlanePartAttributes& a, const PZPropertyValue& p);
};

const Applier kAppliers[] = {
    {PZ_PS_CP_DESCRIPTION, [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetName(p.GetString()); }},
    {PZ_PV_CP_POSITION,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (IsFinite(p.GetVector()))
             s.SetPosition(p.GetVector());
     }},
    {PZ_PV_CP_NORMAL,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (IsFinite(p.GetVector()))
             s.SetNormal(p.GetVector());
     }},
    {PZ_PR_CP_MAP_SCALAR_RES_ID,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetMapScalarResultID(p.GetResultID()); }},
    {PZ_PR_CP_MAP_VECTOR_RES_ID,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetMapVectorResultID(p.GetResultID()); }},
    {PZ_PR_CP_CONTOUR_LINES_RES_ID,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetContourResultID(p.GetResultID()); }},
    {PZ_PB_CP_COMPUTE_GRID,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetComputeGrid(p.GetBool() != 0); }},
    {PZ_PB_CP_VISIBLE_PARTS_ONLY,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetVisiblePartsOnly(p.GetBool() != 0); }},
    {PZ_PB_CP_USE_PER_NODE_SCALAR_RES,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetUsePerNodeScalar(p.GetBool() != 0); }},
    {PZ_PB_CP_VEC_RES_AS_DISPLACEMENT,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetVectorsAsDisplacement(p.GetBool() != 0); }},
    {PZ_PF_CP_GRID_SPACING,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetGridSpacing(p.GetFloat(), s.GetRelativeGridSpacing());
     }},
    {PZ_PB_CP_RELATIVE_GRID_SPACING,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         s.SetGridSpacing(s.GetGridSpacing(), p.GetBool() != 0);
     }},
    {PZ_PF_CP_GRID_OFFSET_I,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetGridOffsetI(p.GetFloat());
     }},
    {PZ_PF_CP_GRID_OFFSET_J,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetGridOffsetJ(p.GetFloat());
     }},
    {PZ_PF_CP_GRID_ROTATION,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetGridRotation(p.GetFloat());
     }},
    {PZ_PI_CP_ASSOCIATED_CLIP_PLANE_ID,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetAssociatedClipPlaneID(p.GetInt()); }},
    {PZ_PI_CP_ATTACH_TO_PART_INDEX,
     [](CP& s, PZCutPlanePartAttributes&, const PZPropertyValue& p) { s.SetAttachToPartIndex(p.GetInt()); }},
    {PZ_PB_CP_SHOW_REG_GRID_LINES,
     [](CP&, PZCutPlanePartAttributes& a, const PZPropertyValue& p) { a.m_showGridLines = p.GetBool() != 0; }},
    {PZ_PB_CP_SHOW_REG_GRID_VECTORS,
     [](CP&, PZCutPlanePartAttributes& a, const PZPropertyValue& p) { a.m_showGridVectors = p.GetBool() != 0; }},
    {PZ_PB_CP_SHOW_REG_GRID_LABELS,
     [](CP&, PZCutPlanePartAttributes& a, const PZPropertyValue& p) { a.m_showGridLabels = p.GetBool() != 0; }},
};

} // namespace

PZCutPlaneManager::PZCutPlaneManager() : PZItemManagerBase("Cutplane %d")
{
    SetClassName("PZCutPlaneManager");
    m_template.SetName(PZString("Cutting plane"));
    SetItemAttributeDefaults(m_templateAttributes);
}

PZItemSettings* PZCutPlaneManager::NewSettings(const PZItemSettings& from) const
{
    return new (std::nothrow) PZCutPlaneSettings(static_cast<const PZCutPlaneSettings&>(from));
}

PZFrameSetPartAttributes* PZCutPlaneManager::NewPartAttributes(const PZFrameSetPartAttributes& from) const
{
    auto* record = new (std::nothrow) PZCutPlanePartAttributes;
    if (record && !record->CopyCutPlaneAttributes(static_cast<const PZCutPlanePartAttributes&>(from)))
    {
        delete record;
        return nullptr;
    }
    return record;
}

void PZCutPlaneManager::SetCutPlane(int index, const PZCutPlaneSettings& settings)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) {
        static_cast<PZCutPlaneSettings&>(s) = settings;
    });
}

void PZCutPlaneManager::SetPartAttributes(int index, const PZCutPlanePartAttributes& attributes)
{
    ForEachInRange(index, [&](PZItemSettings&, PZFrameSetPartAttributes& a) {
        static_cast<PZCutPlanePartAttributes&>(a).CopyCutPlaneAttributes(attributes);
    });
}

bool PZCutPlaneManager::ApplyPropertyGroup(int index, const PZPropertyGroup& group)
{
    if (index < 0 || index >= GetNumCutPlanes())
        return true;
    return ApplyGroupTable(index, group, kAppliers, *GetCutPlane(index), *GetPartAttributes(index));
}

bool PZCutPlaneManager::CreatePropertyGroup(int index, PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!StartGroup(index, group, PZ_CT_CUTPLANE, frameSetID))
        return false;
    const PZCutPlaneSettings& s = *GetCutPlane(index);
    const PZCutPlanePartAttributes& a = *GetPartAttributes(index);
    // The order is the format's: readers of older files expect it.
    return group.SetString(PZ_PS_CP_DESCRIPTION, s.GetName(), false) &&
           group.SetVector(PZ_PV_CP_POSITION, s.GetPosition(), false) &&
           group.SetVector(PZ_PV_CP_NORMAL, s.GetNormal(), false) &&
           group.SetResultID(PZ_PR_CP_MAP_SCALAR_RES_ID, s.GetMapScalarResultID(), false) &&
           group.SetBool(PZ_PB_CP_USE_PER_NODE_SCALAR_RES, s.GetUsePerNodeScalar(), false) &&
           group.SetResultID(PZ_PR_CP_CONTOUR_LINES_RES_ID, s.GetContourResultID(), false) &&
           group.SetResultID(PZ_PR_CP_MAP_VECTOR_RES_ID, s.GetMapVectorResultID(), false) &&
           group.SetInt(PZ_PI_CP_ASSOCIATED_CLIP_PLANE_ID, s.GetAssociatedClipPlaneID(), false) &&
           group.SetBool(PZ_PB_CP_COMPUTE_GRID, s.GetComputeGrid(), false) &&
           group.SetFloat(PZ_PF_CP_GRID_SPACING, s.GetGridSpacing(), false) &&
           group.SetBool(PZ_PB_CP_RELATIVE_GRID_SPACING, s.GetRelativeGridSpacing(), false) &&
           group.SetFloat(PZ_PF_CP_GRID_OFFSET_I, s.GetGridOffsetI(), false) &&
           group.SetFloat(PZ_PF_CP_GRID_OFFSET_J, s.GetGridOffsetJ(), false) &&
           group.SetFloat(PZ_PF_CP_GRID_ROTATION, s.GetGridRotation(), false) &&
           group.SetBool(PZ_PB_CP_VISIBLE_PARTS_ONLY, s.IsVisiblePartsOnly(), false) &&
           group.SetBool(PZ_PB_CP_SHOW_REG_GRID_LINES, a.m_showGridLines, false) &&
           group.SetBool(PZ_PB_CP_SHOW_REG_GRID_VECTORS, a.m_showGridVectors, false) &&
           group.SetBool(PZ_PB_CP_SHOW_REG_GRID_LABELS, a.m_showGridLabels, false) &&
           group.SetBool(PZ_PB_CP_VEC_RES_AS_DISPLACEMENT, s.GetVectorsAsDisplacement(), false) &&
           group.SetInt(PZ_PI_CP_ATTACH_TO_PART_INDEX, s.GetAttachToPartIndex(), false);
}
