#include "API/drawing/PZOScalarSettings.h"

#include "API/core/PZONumeric.h"
#include "API/files/PZOAPIProperties.h"

#include <algorithm>
#include <cmath>

namespace
{
template <typename T>
bool Change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

using BoolSetter = bool (PZScalarSettings::*)(bool);
struct BoolProperty
{
    int id;
    BoolSetter set;
};
// The boolean properties that a group applies in its own order.
constexpr BoolProperty kBoolProperties[] = {
    {PZ_PB_SA_AUTO_FULL_RANGE, &PZScalarSettings::SetAutoFullRange},
    {PZ_PB_SA_FILTER, &PZScalarSettings::SetFilter},
    {PZ_PB_SA_SHOW_FILTER_RANGE, &PZScalarSettings::SetShowFilterRange},
    {PZ_PB_SA_INVERTED_FILTERING, &PZScalarSettings::SetInvertedFiltering},
    {PZ_PB_SA_SHOW_MIN_MAX, &PZScalarSettings::SetShowMinMax},
    {PZ_PB_SA_COMPUTE_MIN_MAX_VIS_ITEMS, &PZScalarSettings::SetComputeMinMaxVisItems},
    {PZ_PB_SA_FILTER_PARTS_NO_RESULT, &PZScalarSettings::SetFilterPartsNoResult},
};
}  // namespace

PZScalarSettings::PZScalarSettings() { SetClassName("PZScalarSettings"); }

bool PZScalarSettings::SetResultID(const PZIntPair& id) { return Change(m_resultID, id); }
bool PZScalarSettings::SetAutoFullRange(bool on) { return Change(m_autoFullRange, on); }

bool PZScalarSettings::SetFilter(bool on)
{
    if (!Change(m_filter, on))
        return false;
    m_showFilterRange = on;
    return true;
}

bool PZScalarSettings::SetShowFilterRange(bool on) { return Change(m_showFilterRange, on); }
bool PZScalarSettings::SetInvertedFiltering(bool on) { return Change(m_invertedFiltering, on); }
bool PZScalarSettings::SetFilterPartsNoResult(bool on) { return Change(m_filterPartsNoResult, on); }

bool PZScalarSettings::SetVisibleRange(float min, float max)
{
    if (PZFloatEqual(min, m_visibleRange.min) && PZFloatEqual(max, m_visibleRange.max))
        return false;
    m_visibleRange = PZFloatRange(min, max);
    return true;
}

bool PZScalarSettings::SetShowMinMax(bool on) { return Change(m_showMinMax, on); }
bool PZScalarSettings::SetComputeMinMaxVisItems(bool on) { return Change(m_computeMinMaxVisItems, on); }
bool PZScalarSettings::SetNumContourLevels(int n)
{
    return Change(m_numContourLevels, std::min(n, kMaxNumContourLevels));
}

bool PZScalarSettings::ApplyProperties(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        if (p->GetID() == PZ_PI_SA_NUM_CONTOUR_LEVELS)
            SetNumContourLevels(p->GetInt());
        for (const BoolProperty& b : kBoolProperties)
            if (p->GetID() == b.id)
                (this->*b.set)(p->GetBool() != 0);
    }
    // Filter ends from a file that are not finite keep the current ones.
    float min = group.GetFloat(PZ_PF_SA_VISIBLE_RANGE_MIN, m_visibleRange.min);
    float max = group.GetFloat(PZ_PF_SA_VISIBLE_RANGE_MAX, m_visibleRange.max);
    SetVisibleRange(std::isfinite(min) ? min : m_visibleRange.min, std::isfinite(max) ? max : m_visibleRange.max);
    return true;
}

bool PZScalarSettings::GetProperties(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_SCALAR_SETTINGS))
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, m_resultID.first);
    group.SetContext(2, m_resultID.second);
    return group.SetBool(PZ_PB_SA_AUTO_FULL_RANGE, m_autoFullRange) && group.SetBool(PZ_PB_SA_FILTER, m_filter) &&
           group.SetBool(PZ_PB_SA_SHOW_FILTER_RANGE, m_showFilterRange) &&
           group.SetBool(PZ_PB_SA_INVERTED_FILTERING, m_invertedFiltering) &&
           group.SetFloat(PZ_PF_SA_VISIBLE_RANGE_MIN, m_visibleRange.min) &&
           group.SetFloat(PZ_PF_SA_VISIBLE_RANGE_MAX, m_visibleRange.max) &&
           group.SetBool(PZ_PB_SA_SHOW_MIN_MAX, m_showMinMax) &&
           group.SetBool(PZ_PB_SA_COMPUTE_MIN_MAX_VIS_ITEMS, m_computeMinMaxVisItems) &&
           group.SetInt(PZ_PI_SA_NUM_CONTOUR_LEVELS, m_numContourLevels) &&
           group.SetBool(PZ_PB_SA_FILTER_PARTS_NO_RESULT, m_filterPartsNoResult);
}
