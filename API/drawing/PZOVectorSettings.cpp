#include "API/drawing/PZOVectorSettings.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZONumeric.h"
#include "API/files/PZOAPIProperties.h"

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

bool ChangeTolerant(float& field, float value)
{
    if (PZFloatEqual(field, value))
        return false;
    field = value;
    return true;
}

bool ChangeRange(PZFloatRange& range, float min, float max)
{
    if (PZFloatEqual(range.min, min) && PZFloatEqual(range.max, max))
        return false;
    range = PZFloatRange(min, max);
    return true;
}

bool IsFinite(const PZVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One property a group applies in its own order. Values from a file that are not finite keep
// the current ones.
using S = PZVectorSettings;
struct Applier
{
    int id;
    void (*apply)(S& s, const PZPropertyValue& p);
};
constexpr Applier kAppliers[] = {
    {PZ_PB_VA_SHOW_VECTORS, [](S& s, const PZPropertyValue& p) { s.SetShowVectors(p.GetBool() != 0); }},
    {PZ_PI_VA_VECTOR_DRAW_MODE, [](S& s, const PZPropertyValue& p) { s.SetDrawMode(p.GetInt()); }},
    {PZ_PB_VA_LOCAL_COORDS, [](S& s, const PZPropertyValue& p) { s.SetLocalCoords(p.GetBool() != 0); }},
    {PZ_PI_VA_VECTOR_TYPE, [](S& s, const PZPropertyValue& p) { s.SetVectorType(p.GetInt()); }},
    {PZ_PF_VA_ARROW_SIZE,
     [](S& s, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetArrowSize(p.GetFloat());
     }},
    {PZ_PI_VA_LINE_WIDTH, [](S& s, const PZPropertyValue& p) { s.SetLineWidth(p.GetInt()); }},
    {PZ_PI_VA_COLOR_MODE, [](S& s, const PZPropertyValue& p) { s.SetColorMode(p.GetInt()); }},
    {PZ_PC_VA_VECTOR_COLOR, [](S& s, const PZPropertyValue& p) { s.SetVectorColor(p.GetColor()); }},
    {PZ_PB_VA_SHOW_ONLY_REF_NODES, [](S& s, const PZPropertyValue& p) { s.SetShowOnlyRefNodes(p.GetBool() != 0); }},
    {PZ_PF_VA_NULL_VECTOR_THRESHOLD,
     [](S& s, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetNullVectorThreshold(p.GetFloat());
     }},
    {PZ_PB_VA_NULL_VECTOR_POINTS, [](S& s, const PZPropertyValue& p) { s.SetNullVectorPoints(p.GetBool() != 0); }},
    {PZ_PI_VA_NULL_VECTOR_POINT_SIZE, [](S& s, const PZPropertyValue& p) { s.SetNullVectorPointSize(p.GetInt()); }},
    {PZ_PB_VA_AUTO_SCALE, [](S& s, const PZPropertyValue& p) { s.SetAutomaticScale(p.GetBool() != 0); }},
    {PZ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT,
     [](S& s, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetMaxVectorModelExtRatio(p.GetFloat());
     }},
    {PZ_PF_VA_VECTOR_SCALE_FACTOR,
     [](S& s, const PZPropertyValue& p) {
         if (std::isfinite(p.GetFloat()))
             s.SetVectorScaleFactor(p.GetFloat());
     }},
    {PZ_PV_VA_DISPLAY_OFFSET_VECTOR,
     [](S& s, const PZPropertyValue& p) {
         if (IsFinite(p.GetVector()))
             s.SetDisplayOffsetVector(p.GetVector());
     }},
    {PZ_PB_VA_CLAMP, [](S& s, const PZPropertyValue& p) { s.SetClamp(p.GetBool() != 0); }},
    {PZ_PB_VA_FILTER, [](S& s, const PZPropertyValue& p) { s.SetFilter(p.GetBool() != 0); }},
    {PZ_PI_VA_DRAW_SKIP_BY, [](S& s, const PZPropertyValue& p) { s.SetDrawSkipBy(p.GetInt()); }},
    {PZ_PI_VA_DRAW_START_OFFSET, [](S& s, const PZPropertyValue& p) { s.SetDrawStartOffset(p.GetInt()); }},
};

// A range end from the group; the current end when absent or not finite.
float RangeEnd(const PZPropertyGroup& group, int id, float current)
{
    const float value = group.GetFloat(id, current);
    return std::isfinite(value) ? value : current;
}
}  // namespace

PZVectorSettings::PZVectorSettings() { SetClassName("PZVectorSettings"); }

bool PZVectorSettings::SetResultID(const PZIntPair& id) { return Change(m_resultID, id); }
bool PZVectorSettings::SetShowVectors(bool on) { return Change(m_showVectors, on); }
bool PZVectorSettings::SetDrawMode(int mode) { return Change(m_drawMode, mode); }
bool PZVectorSettings::SetVectorType(int type) { return Change(m_vectorType, type); }
bool PZVectorSettings::SetArrowSize(float size) { return ChangeTolerant(m_arrowSize, size); }
bool PZVectorSettings::SetLineWidth(int width) { return Change(m_lineWidth, width); }
bool PZVectorSettings::SetColorMode(int mode) { return Change(m_colorMode, mode); }
bool PZVectorSettings::SetVectorColor(const PZColorByte& color) { return Change(m_vectorColor, color); }
bool PZVectorSettings::SetShowOnlyRefNodes(bool on) { return Change(m_showOnlyRefNodes, on); }
bool PZVectorSettings::SetNullVectorThreshold(float threshold)
{
    return ChangeTolerant(m_nullVectorThreshold, threshold);
}
bool PZVectorSettings::SetNullVectorPoints(bool on) { return Change(m_nullVectorPoints, on); }
bool PZVectorSettings::SetNullVectorPointSize(int size) { return Change(m_nullVectorPointSize, size); }
bool PZVectorSettings::SetAutomaticScale(bool on) { return Change(m_automaticScale, on); }

bool PZVectorSettings::SetMaxVectorModelExtRatio(float ratio)
{
    if (ratio < 0.0f)
        return false;
    // The factor follows the ratio without a recomputation from the model.
    if (!PZFloatEqual(m_maxVectorModelExtRatio, 0.0f))
        m_automaticScaleFactor /= m_maxVectorModelExtRatio;
    m_automaticScaleFactor *= ratio;
    m_maxVectorModelExtRatio = ratio;
    return true;
}

bool PZVectorSettings::SetVectorScaleFactor(float factor) { return Change(m_vectorScaleFactor, factor); }

bool PZVectorSettings::SetDisplayOffsetVector(const PZVector& offset)
{
    if (PZFloatEqual(m_displayOffset.x, offset.x) && PZFloatEqual(m_displayOffset.y, offset.y) &&
        PZFloatEqual(m_displayOffset.z, offset.z))
        return false;
    m_displayOffset = offset;
    return true;
}

bool PZVectorSettings::SetClamp(bool on) { return Change(m_clamp, on); }
bool PZVectorSettings::SetClampRange(float min, float max) { return ChangeRange(m_clampRange, min, max); }
bool PZVectorSettings::SetFilter(bool on) { return Change(m_filter, on); }
bool PZVectorSettings::SetVisibleRange(float min, float max) { return ChangeRange(m_visibleRange, min, max); }

bool PZVectorSettings::ComputeAutomaticScaleFactor(const PZBoundingBox& box, float longestLength)
{
    const float extent = box.GetMaxExtent();
    m_automaticScaleFactor =
        (longestLength > 0.0f && extent > 0.0f) ? extent * m_maxVectorModelExtRatio / longestLength : 1.0f;
    return true;
}

float PZVectorSettings::GetEffectiveScale(float partScale) const
{
    return m_automaticScale ? m_automaticScaleFactor : m_vectorScaleFactor * partScale;
}

bool PZVectorSettings::ApplyProperties(const PZPropertyGroup& group)
{
    SetVisibleRange(RangeEnd(group, PZ_PF_VA_VISIBLE_RANGE_MIN, m_visibleRange.min),
                    RangeEnd(group, PZ_PF_VA_VISIBLE_RANGE_MAX, m_visibleRange.max));
    SetClampRange(RangeEnd(group, PZ_PF_VA_CLAMP_RANGE_MIN, m_clampRange.min),
                  RangeEnd(group, PZ_PF_VA_CLAMP_RANGE_MAX, m_clampRange.max));
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        for (const Applier& a : kAppliers)
            if (p->GetID() == a.id)
                a.apply(*this, *p);
    }
    return true;
}

bool PZVectorSettings::GetProperties(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_VECTOR_SETTINGS))
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, m_resultID.first);
    group.SetContext(2, m_resultID.second);
    return group.SetBool(PZ_PB_VA_SHOW_VECTORS, m_showVectors) && group.SetInt(PZ_PI_VA_VECTOR_DRAW_MODE, m_drawMode) &&
           group.SetBool(PZ_PB_VA_LOCAL_COORDS, m_localCoords) && group.SetInt(PZ_PI_VA_VECTOR_TYPE, m_vectorType) &&
           group.SetFloat(PZ_PF_VA_ARROW_SIZE, m_arrowSize) && group.SetInt(PZ_PI_VA_LINE_WIDTH, m_lineWidth) &&
           group.SetInt(PZ_PI_VA_COLOR_MODE, m_colorMode) && group.SetColor(PZ_PC_VA_VECTOR_COLOR, m_vectorColor) &&
           group.SetBool(PZ_PB_VA_SHOW_ONLY_REF_NODES, m_showOnlyRefNodes) &&
           group.SetBool(PZ_PB_VA_AUTO_SCALE, m_automaticScale) &&
           group.SetFloat(PZ_PF_VA_VECTOR_SCALE_FACTOR, m_vectorScaleFactor) &&
           group.SetFloat(PZ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT, m_maxVectorModelExtRatio) &&
           group.SetBool(PZ_PB_VA_CLAMP, m_clamp) && group.SetFloat(PZ_PF_VA_CLAMP_RANGE_MIN, m_clampRange.min) &&
           group.SetFloat(PZ_PF_VA_CLAMP_RANGE_MAX, m_clampRange.max) && group.SetBool(PZ_PB_VA_FILTER, m_filter) &&
           group.SetFloat(PZ_PF_VA_VISIBLE_RANGE_MIN, m_visibleRange.min) &&
           group.SetFloat(PZ_PF_VA_VISIBLE_RANGE_MAX, m_visibleRange.max) &&
           group.SetFloat(PZ_PF_VA_NULL_VECTOR_THRESHOLD, m_nullVectorThreshold) &&
           group.SetBool(PZ_PB_VA_NULL_VECTOR_POINTS, m_nullVectorPoints) &&
           group.SetInt(PZ_PI_VA_NULL_VECTOR_POINT_SIZE, m_nullVectorPointSize) &&
           group.SetInt(PZ_PI_VA_DRAW_SKIP_BY, m_drawSkipBy) &&
           group.SetInt(PZ_PI_VA_DRAW_START_OFFSET, m_drawStartOffset) &&
           group.SetVector(PZ_PV_VA_DISPLAY_OFFSET_VECTOR, m_displayOffset);
}
