#include "API/drawing/PZOColorLegend.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/drawing/PZOColorLegendMapping.h"
#include "API/files/PZOAPIProperties.h"
#include "API/image/PZOImage.h"

#include <cmath>
#include <new>

namespace
{
PZubyte ToAlpha(int value)
{
    return PZubyte(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Floats from files that are not finite keep the current value.
float FiniteOr(const PZPropertyGroup& group, int id, float current)
{
    const float value = group.GetFloat(id, current);
    return std::isfinite(value) ? value : current;
}
}  // namespace

// ---------------------------------------------------------------- level

void PZColorLegendLevel::SetColor(const PZColorByte& rgb, PZubyte alpha)
{
    topColor = bottomColor = rgb;
    topAlpha = bottomAlpha = alpha;
    colorSpecified = true;
}

void PZColorLegendLevel::SetTopColor(const PZColorByte& rgb, PZubyte alpha)
{
    topColor = rgb;
    topAlpha = alpha;
    colorSpecified = true;
}

void PZColorLegendLevel::SetBottomColor(const PZColorByte& rgb, PZubyte alpha)
{
    bottomColor = rgb;
    bottomAlpha = alpha;
    colorSpecified = true;
}

bool PZColorLegendLevel::ApplyProperties(const PZPropertyGroup& group)
{
    PZColorByte top = topColor, bottom = bottomColor;
    int topA = topAlpha, bottomA = bottomAlpha;
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* p = group.GetProperty(i);
        switch (p->GetID())
        {
        case PZ_PC_LL_TOP_COLOR: top = p->GetColor(); break;
        case PZ_PC_LL_BOTTOM_COLOR: bottom = p->GetColor(); break;
        case PZ_PF_LL_RANGE_MIN:
            if (std::isfinite(p->GetFloat()))
                range.min = p->GetFloat();
            break;
        case PZ_PF_LL_RANGE_MAX:
            if (std::isfinite(p->GetFloat()))
                range.max = p->GetFloat();
            break;
        case PZ_PF_LL_SIZE:
            if (std::isfinite(p->GetFloat()))
                size = p->GetFloat();
            break;
        case PZ_PB_LL_COLOR_SPECIFIED: colorSpecified = p->GetBool() != 0; break;
        case PZ_PI_LL_LEVEL_ID: levelID = p->GetInt(); break;
        case PZ_PS_LL_LEVEL_NAME: name = p->GetString(); break;
        case PZ_PI_LL_TOP_ALPHA: topA = p->GetInt(); break;
        case PZ_PI_LL_BOTTOM_ALPHA: bottomA = p->GetInt(); break;
        default: break;
        }
    }
    SetTopColor(top, ToAlpha(topA));
    SetBottomColor(bottom, ToAlpha(bottomA));
    return true;
}

bool PZColorLegendLevel::GetProperties(PZPropertyGroupAPI& group, int frameSetID, int legendType, int resultID,
                                       int section, int levelIndex) const
{
    if (!group.SetClassType(PZ_CT_COLOR_LEGEND_LEVEL))
        return false;
    const int contexts[5] = {frameSetID, legendType, resultID, section, levelIndex};
    for (int i = 0; i < 5; ++i)
        group.SetContext(i, contexts[i]);
    return group.SetColor(PZ_PC_LL_TOP_COLOR, topColor) && group.SetColor(PZ_PC_LL_BOTTOM_COLOR, bottomColor) &&
           group.SetFloat(PZ_PF_LL_RANGE_MIN, range.min) && group.SetFloat(PZ_PF_LL_RANGE_MAX, range.max) &&
           group.SetFloat(PZ_PF_LL_SIZE, size) && group.SetBool(PZ_PB_LL_COLOR_SPECIFIED, colorSpecified) &&
           group.SetInt(PZ_PI_LL_LEVEL_ID, levelID) && group.SetString(PZ_PS_LL_LEVEL_NAME, name) &&
           group.SetInt(PZ_PI_LL_TOP_ALPHA, topAlpha) && group.SetInt(PZ_PI_LL_BOTTOM_ALPHA, bottomAlpha);
}

// ---------------------------------------------------------------- legend

PZColorLegend::PZColorLegend()
    : m_aboveText("Above"), m_belowText("Below"), m_undefinedText("Undefined"), m_description("")
{
    SetClassName("PZColorLegend");
    m_textureImage = new (std::nothrow) PZRGBImage();
    CreateLevels();
    Update();
}

PZColorLegend::~PZColorLegend()
{
    FreeColorTable();
    delete m_textureImage;
}

PZColorLegendLevel* PZColorLegend::GetLevel(int index)
{
    return index >= 0 && index < m_levels.GetCount() ? m_levels[index] : nullptr;
}

const PZColorLegendLevel* PZColorLegend::GetLevel(int index) const
{
    return index >= 0 && index < m_levels.GetCount() ? m_levels[index] : nullptr;
}

PZColorLegendLevel* PZColorLegend::InsertLevel(int index, const PZFloatRange& range)
{
    PZColorLegendLevel* level = new (std::nothrow) PZColorLegendLevel();
    if (!level)
    {
        PZAllocError("PZOArray::SetSize()", __FILE_NAME__, __LINE__);
        return nullptr;
    }
    if (!m_levels.InsertAt(index, level))
    {
        delete level;
        return nullptr;
    }
    level->range = range;
    return level;
}

bool PZColorLegend::SetNumLevels(int count, bool force)
{
    if (count < 0 || count > PZ_MAX_LEGEND_LEVELS)
        return false;
    const int oldCount = m_levels.GetCount();
    if (count == oldCount && !force)
        return true;
    if (m_legendType != 0)
    {
        AllocateTexture(count);
        SetNumLevelColors(count);
    }
    SetChanged();
    if (count < oldCount)
    {
        m_levels.SetSize(count);
    }
    else if (count > oldCount)
    {
        if (!m_levels.SetSize(count))
            return false;
        for (int i = oldCount; i < count; ++i)
        {
            m_levels[i] = new (std::nothrow) PZColorLegendLevel();
            if (!m_levels[i])
            {
                m_levels.SetSize(oldCount);
                return PZAllocError("PZOArray::SetSize()", __FILE_NAME__, __LINE__);
            }
        }
    }
    if (force)
        SpreadLevelsEvenly();
    SetDefaultLevelColors(false, true);
    return true;
}

bool PZColorLegend::SetLegendMode(int mode)
{
    if (mode == m_legendMode)
        return false;
    m_legendMode = mode;
    SetChanged();
    if (mode == 0)
        return SetNumLevels(0, true) && SetNumLevels(10, true);
    return CreateLevels();
}

bool PZColorLegend::SetRange(const PZFloatRange& range, bool rescaleLevels)
{
    PZFloatRange r = range;
    if (PZFloatEqual(r.min, r.max))
    {
        if (PZIsZero(r.min))
            r = PZFloatRange(0.0f, 1.0f);
        else
            r.max = r.min > 0.0f ? r.min * 2.0f : r.min * 0.5f;
    }
    if (m_logarithmic && r.min < PZ_FLOAT_ZERO)
    {
        if (r.max >= PZ_FLOAT_ZERO)
            r.min = PZ_FLOAT_ZERO;
        else
            r = PZFloatRange(1e-10f, 1.0f);
    }
    if (r == m_range)
        return false;
    if (rescaleLevels)
    {
        const float oldMin = m_range.min, oldLength = m_range.GetLength(), newLength = r.GetLength();
        for (int i = 0; i < m_levels.GetCount(); ++i)
        {
            PZFloatRange& lr = m_levels[i]->range;
            lr.min = r.min + newLength * (lr.min - oldMin) / oldLength;
            lr.max = r.min + newLength * (lr.max - oldMin) / oldLength;
        }
    }
    m_range = r;
    if (m_logarithmic)
        SpreadLevelsEvenly();
    SetChanged();
    return true;
}

bool PZColorLegend::SetLogarithmicMode(bool on, bool apply)
{
    if (on == m_logarithmic)
        return false;
    m_logarithmic = on;
    if (apply)
    {
        SetRange(m_range, true);
        SpreadLevelsEvenly();
    }
    SetChanged();
    return true;
}

bool PZColorLegend::SetColorScheme(int scheme, bool applyEndColors)
{
    m_colorScheme = scheme;
    PZColorByte above = m_aboveColor, below = m_belowColor;
    // A scheme without end colours (outside 0 .. 14) keeps the current ones and their alphas.
    if (applyEndColors && GetSchemeEndColors(scheme, &above, &below))
    {
        PZubyte aboveAlpha = 255, belowAlpha = 255;
        GetSchemeAlphas(scheme, &aboveAlpha, &belowAlpha);
        SetAboveColor(above, aboveAlpha);
        SetBelowColor(below, belowAlpha);
    }
    SetChanged();
    if (IsInterpolated())
        return CreateLevels();
    SetDefaultLevelColors(false, true);
    return true;
}

bool PZColorLegend::SpreadLevelsEvenly()
{
    const int n = m_levels.GetCount();
    if (n <= 0)
        return true;
    if (m_logarithmic)
    {
        const double a = std::log10(double(m_range.min));
        const double d = (std::log10(double(m_range.max)) - a) / n;
        for (int i = 0; i < n; ++i)
            m_levels[i]->range = PZFloatRange(float(std::pow(10.0, a + d * i)), float(std::pow(10.0, a + d * (i + 1))));
    }
    else
    {
        const float step = (m_range.max - m_range.min) / float(n);
        float lo = m_range.min;
        for (int i = 0; i < n; ++i)
        {
            const float hi = lo + step;
            m_levels[i]->range = PZFloatRange(lo, hi);
            lo = hi;
        }
    }
    SetChanged();
    return true;
}

bool PZColorLegend::SplitAt(float value, bool searchFromEnd)
{
    const int n = m_levels.GetCount();
    if (n == 0)
        return InsertLevel(0, PZFloatRange(m_range.min, value)) && InsertLevel(1, PZFloatRange(value, m_range.max));
    for (int k = 0; k < n; ++k)
    {
        const int i = searchFromEnd ? n - 1 - k : k;
        PZColorLegendLevel* level = m_levels[i];
        if (!level->range.Contains(value))
            continue;
        // A split that falls on a level boundary would leave an empty level; Contains lets a
        // value at the boundary count for both neighbours, so the search from the end may find
        // the upper one first.
        if (PZFloatEqual(value, level->range.min) || PZFloatEqual(value, level->range.max))
            return true;
        const float oldMax = level->range.max;
        level->range.max = value;
        return InsertLevel(i + 1, PZFloatRange(value, oldMax)) != nullptr;
    }
    return false;
}

bool PZColorLegend::SplitLevelAt(float value)
{
    if (!m_range.Contains(value))
        return false;
    if (PZFloatEqual(value, m_range.min) || PZFloatEqual(value, m_range.max))
        return true;
    if (m_levels.GetCount() >= PZ_MAX_LEGEND_LEVELS)
        return false;
    const bool split = SplitAt(value, false);
    SetDefaultLevelColors(false, true);
    SetChanged();
    return split;
}

bool PZColorLegend::SplitLevelsAtValues(const PZFloatArray& values)
{
    SetChanged();
    for (int i = 0; i < values.GetCount(); ++i)
        if (!SplitLevelAt(values[i]))
            return false;
    return true;
}

bool PZColorLegend::IsStepUsable(float step) const
{
    if (!(step > 0.0f) || !std::isfinite(step))
        return false;
    // A step too small to change the values of the range would never leave it.
    if (m_range.min + step == m_range.min || m_range.max - step == m_range.max)
        return false;
    return double(m_range.max - m_range.min) / step <= PZ_MAX_LEGEND_LEVELS - 2;
}

bool PZColorLegend::SplitRepeatedly(float base, float step, bool upwards)
{
    for (int k = 1;; ++k)
    {
        const float v = upwards ? base + float(k) * step : base - float(k) * step;
        if (upwards ? !(v < m_range.max) : !(v > m_range.min))
            return true;
        if (m_levels.GetCount() >= PZ_MAX_LEGEND_LEVELS || !SplitAt(v, upwards))
            return false;
    }
}

bool PZColorLegend::AddLevelsWithStep(float step)
{
    if (!IsStepUsable(step))
        return false;
    bool ok = true;
    if (m_levels.GetCount() < 2)
    {
        // Fewer than two levels: splits from range.min upwards, the last one kept clear of max.
        const float limit = m_range.max - 0.01f * step;
        for (float v = m_range.min + step; ok && v < limit; v += step)
            ok = m_levels.GetCount() < PZ_MAX_LEGEND_LEVELS && SplitAt(v, true);
    }
    else
    {
        SetNumLevels(2, false);
        // Cutting a longer list would leave the values above the second level without a level;
        // the second level reaches up to the range's end again before it is stepped through.
        m_levels[1]->range.max = m_range.max;
        const float base = m_levels[1]->range.min;
        ok = SplitRepeatedly(base, step, true) && SplitRepeatedly(base, step, false);
    }
    SetDefaultLevelColors(false, true);
    SetChanged();
    return ok;
}

bool PZColorLegend::SetLevelsFromValueAndStep(float value, float step)
{
    if (!IsStepUsable(step) || !std::isfinite(value))
        return false;
    SetNumLevels(0, true);
    if (value > m_range.max)
        value -= step * (std::trunc((value - m_range.max) / step) + 1.0f);
    if (value < m_range.min)
        value += step * (std::trunc((m_range.min - value) / step) + 1.0f);
    if (!m_range.Contains(value))
        return false;
    if (!SplitLevelAt(value) || !AddLevelsWithStep(step))
        return false;
    SetChanged();
    return true;
}

bool PZColorLegend::FindLevel(float value, PZColorLegendLevel* levelOut, int* indexOut) const
{
    for (int i = 0; i < m_levels.GetCount(); ++i)
    {
        if (!m_levels[i]->range.Contains(value))
            continue;
        if (levelOut)
            *levelOut = *m_levels[i];
        if (indexOut)
            *indexOut = i;
        return true;
    }
    return false;
}

float PZColorLegend::GetLevelRelativeSize(int index) const
{
    const PZColorLegendLevel* level = GetLevel(index);
    if (!level)
        return 1.0f;
    if (level->size > 0.0f)
        return level->size;
    const float length = level->range.GetLength();
    return length > 0.0f ? length : 1.0f;
}

float PZColorLegend::GetTotalRelativeSize(bool limitToMaxDrawLevels) const
{
    int n = m_levels.GetCount();
    if (limitToMaxDrawLevels && n >= m_maxNumDrawLevels)
        n = m_maxNumDrawLevels < 0 ? 0 : m_maxNumDrawLevels;
    float total = 0.0f;
    for (int i = 0; i < n; ++i)
        total += GetLevelRelativeSize(i);
    return total;
}

int PZColorLegend::GetColorIndexOfLevelID(int levelID) const
{
    for (int i = 0; i < m_levels.GetCount(); ++i)
        if (m_levels[i]->levelID == levelID)
            return i + PZ_COLOR_INDEX_FIRST;
    return 0;
}

bool PZColorLegend::GetLevelIDs(PZIntArray& ids) const
{
    if (!ids.Resize(m_levels.GetCount(), -1, true))
        return false;
    for (int i = 0; i < m_levels.GetCount(); ++i)
        ids[i] = m_levels[i]->levelID;
    return true;
}

// ---------------------------------------------------------------- plain settings

void PZColorLegend::SetLegendType(int type)
{
    m_legendType = type;
    SetChanged();
}

void PZColorLegend::SetMaxNumTickMarks(int n)
{
    if (n > 0)
        m_maxNumTickMarks = n;
}

void PZColorLegend::SetNumInterpContLevels(int n)
{
    m_numInterpContLevels = n;
    SetChanged();
}

void PZColorLegend::GetScaling(float* constant, float* firstDegree) const
{
    *constant = m_scaleConstant;
    *firstDegree = m_scaleFirstDegree;
}

void PZColorLegend::SetScaling(float constant, float firstDegree)
{
    m_scaleConstant = constant;
    m_scaleFirstDegree = firstDegree;
}

void PZColorLegend::SetUndefinedColor(const PZColorByte& rgb)
{
    m_undefinedColor = rgb;
    m_needsUpdate = true;
}

void PZColorLegend::SetBelowColor(const PZColorByte& rgb, PZubyte alpha)
{
    m_belowColor = rgb;
    m_belowAlpha = alpha;
    m_needsUpdate = true;
}

void PZColorLegend::SetAboveColor(const PZColorByte& rgb, PZubyte alpha)
{
    m_aboveColor = rgb;
    m_aboveAlpha = alpha;
    m_needsUpdate = true;
}

bool PZColorLegend::SetEndColorsFromLevels()
{
    const int n = m_levels.GetCount();
    if (n == 0)
        return false;
    SetBelowColor(m_levels[0]->bottomColor, 255);
    SetAboveColor(m_levels[n - 1]->topColor, 255);
    return true;
}

// ---------------------------------------------------------------- property groups

void PZColorLegend::ApplyLegendProperty(const PZPropertyGroup& group, int index)
{
    const PZPropertyValue* p = group.GetProperty(index);
    switch (p->GetID())
    {
    case PZ_PI_CL_NUM_LEVELS:
        if (!IsInterpolated())
            SetNumLevels(p->GetInt(), true);
        break;
    case PZ_PC_CL_UNDEFINED_COLOR: SetUndefinedColor(p->GetColor()); break;
    case PZ_PI_CL_DRAW_ABOVE_BELOW_COLORS: m_drawAboveBelow = p->GetInt(); break;
    case PZ_PB_CL_DRAW_UNDEFINED_COLOR: m_drawUndefined = p->GetBool() != 0; break;
    case PZ_PS_CL_ABOVE_COLOR_TEXT: m_aboveText = p->GetString(); break;
    case PZ_PS_CL_BELOW_COLOR_TEXT: m_belowText = p->GetString(); break;
    case PZ_PS_CL_UNDEFINED_COLOR_TEXT: m_undefinedText = p->GetString(); break;
    case PZ_PB_CL_TEXTURED_FRINGES: m_texturedFringes = p->GetBool() != 0; break;
    case PZ_PS_CL_DESCRIPTION: m_description = p->GetString(); break;
    case PZ_PB_CL_AUTO_DESCRIPTION: m_autoDescription = p->GetBool() != 0; break;
    case PZ_PI_CL_MAX_NUM_DRAW_LEVELS: m_maxNumDrawLevels = p->GetInt(); break;
    case PZ_PI_CL_MAX_NUM_TICKMARKS: SetMaxNumTickMarks(p->GetInt()); break;
    case PZ_PI_CL_DISPLAY_MODE: m_displayMode = p->GetInt(); break;
    case PZ_PB_CL_AUTO_PLACEMENT: m_autoPlacement = p->GetBool() != 0; break;
    case PZ_PB_CL_DRAW_TICKMARKS: m_drawTickMarks = p->GetBool() != 0; break;
    case PZ_PB_CL_LOGARITHMIC_MODE: SetLogarithmicMode(p->GetBool() != 0, true); break;
    case PZ_PI_CL_NUM_INTERP_CONT_LEVELS: SetNumInterpContLevels(p->GetInt()); break;
    case PZ_PI_CL_LEGEND_COLORING: SetColorScheme(p->GetInt(), false); break;
    case PZ_PF_CL_MIN_TICK_MARK_TEXT_DIST:
        if (std::isfinite(p->GetFloat()))
            m_minTickMarkTextDist = p->GetFloat();
        break;
    case PZ_PB_CL_DRAW_TEXT_CONTRAST_COLOR: m_drawTextContrastColor = p->GetBool() != 0; break;
    default: break;
    }
}

bool PZColorLegend::ApplyProperties(const PZPropertyGroup& group)
{
    SetLegendMode(group.GetInt(PZ_PI_CL_LEGEND_MODE, 0));
    for (int i = 0; i < group.GetNumProperties(); ++i)
        ApplyLegendProperty(group, i);

    const PZColorByte above = group.GetColor(PZ_PC_CL_ABOVE_COLOR, m_aboveColor);
    const PZColorByte below = group.GetColor(PZ_PC_CL_BELOW_COLOR, m_belowColor);
    const PZubyte aboveAlpha = ToAlpha(group.GetInt(PZ_PI_CL_ABOVE_ALPHA, m_aboveAlpha));
    const PZubyte belowAlpha = ToAlpha(group.GetInt(PZ_PI_CL_BELOW_ALPHA, m_belowAlpha));
    SetBelowColor(below, belowAlpha);
    SetAboveColor(above, aboveAlpha);

    SetDrawPosition(FiniteOr(group, PZ_PF_CL_DRAW_POSITION_X, m_drawPosition[0]),
                    FiniteOr(group, PZ_PF_CL_DRAW_POSITION_Y, m_drawPosition[1]));
    SetDrawSize(FiniteOr(group, PZ_PF_CL_DRAW_SIZE_X, m_drawSize[0]),
                FiniteOr(group, PZ_PF_CL_DRAW_SIZE_Y, m_drawSize[1]));
    SetScaling(FiniteOr(group, PZ_PF_CL_SCALE_CONSTANT_TERM, m_scaleConstant),
               FiniteOr(group, PZ_PF_CL_SCALE_FIRST_DEGREE_TERM, m_scaleFirstDegree));
    SetRange(PZFloatRange(FiniteOr(group, PZ_PF_CL_RANGE_MIN, m_range.min),
                          FiniteOr(group, PZ_PF_CL_RANGE_MAX, m_range.max)),
             true);
    return true;
}

bool PZColorLegend::GetProperties(PZPropertyGroupAPI& group, int frameSetID) const
{
    if (!group.SetClassType(PZ_CT_COLOR_LEGEND_SETTINGS))
        return false;
    const int contexts[4] = {frameSetID, m_legendType, m_resultID.first, m_resultID.second};
    for (int i = 0; i < 4; ++i)
        group.SetContext(i, contexts[i]);
    return group.SetInt(PZ_PI_CL_NUM_LEVELS, m_levels.GetCount()) &&
           group.SetColor(PZ_PC_CL_UNDEFINED_COLOR, m_undefinedColor) &&
           group.SetColor(PZ_PC_CL_BELOW_COLOR, m_belowColor) && group.SetColor(PZ_PC_CL_ABOVE_COLOR, m_aboveColor) &&
           group.SetInt(PZ_PI_CL_DRAW_ABOVE_BELOW_COLORS, m_drawAboveBelow) &&
           group.SetBool(PZ_PB_CL_DRAW_UNDEFINED_COLOR, m_drawUndefined) &&
           group.SetString(PZ_PS_CL_ABOVE_COLOR_TEXT, m_aboveText) &&
           group.SetString(PZ_PS_CL_BELOW_COLOR_TEXT, m_belowText) &&
           group.SetString(PZ_PS_CL_UNDEFINED_COLOR_TEXT, m_undefinedText) &&
           group.SetInt(PZ_PI_CL_LEGEND_MODE, m_legendMode) && group.SetFloat(PZ_PF_CL_RANGE_MIN, m_range.min) &&
           group.SetFloat(PZ_PF_CL_RANGE_MAX, m_range.max) &&
           group.SetBool(PZ_PB_CL_TEXTURED_FRINGES, m_texturedFringes) &&
           group.SetString(PZ_PS_CL_DESCRIPTION, m_description) &&
           group.SetBool(PZ_PB_CL_AUTO_DESCRIPTION, m_autoDescription) &&
           group.SetInt(PZ_PI_CL_MAX_NUM_DRAW_LEVELS, m_maxNumDrawLevels) &&
           group.SetInt(PZ_PI_CL_MAX_NUM_TICKMARKS, m_maxNumTickMarks) &&
           group.SetFloat(PZ_PF_CL_MIN_TICK_MARK_TEXT_DIST, m_minTickMarkTextDist) &&
           group.SetInt(PZ_PI_CL_DISPLAY_MODE, m_displayMode) &&
           group.SetFloat(PZ_PF_CL_DRAW_POSITION_X, m_drawPosition[0]) &&
           group.SetFloat(PZ_PF_CL_DRAW_POSITION_Y, m_drawPosition[1]) &&
           group.SetFloat(PZ_PF_CL_DRAW_SIZE_X, m_drawSize[0]) && group.SetFloat(PZ_PF_CL_DRAW_SIZE_Y, m_drawSize[1]) &&
           group.SetBool(PZ_PB_CL_AUTO_PLACEMENT, m_autoPlacement) &&
           group.SetFloat(PZ_PF_CL_SCALE_FIRST_DEGREE_TERM, m_scaleFirstDegree) &&
           group.SetFloat(PZ_PF_CL_SCALE_CONSTANT_TERM, m_scaleConstant) &&
           group.SetBool(PZ_PB_CL_DRAW_TICKMARKS, m_drawTickMarks) &&
           group.SetBool(PZ_PB_CL_LOGARITHMIC_MODE, m_logarithmic) &&
           group.SetInt(PZ_PI_CL_NUM_INTERP_CONT_LEVELS, m_numInterpContLevels) &&
           group.SetInt(PZ_PI_CL_LEGEND_COLORING, m_colorScheme) && group.SetInt(PZ_PI_CL_ABOVE_ALPHA, m_aboveAlpha) &&
           group.SetInt(PZ_PI_CL_BELOW_ALPHA, m_belowAlpha) &&
           group.SetBool(PZ_PB_CL_DRAW_TEXT_CONTRAST_COLOR, m_drawTextContrastColor);
}

bool PZColorLegend::CreatePropertyGroups(PZPropertyGroupAPI& parent, int frameSetID) const
{
    for (int i = -1; i < m_levels.GetCount(); ++i)
    {
        PZPropertyGroupAPI* group = new (std::nothrow) PZPropertyGroupAPI();
        if (!group)
            return PZ_ALLOC_ERROR();
        const bool filled = i < 0 ? GetProperties(*group, frameSetID)
                                  : m_levels[i]->GetProperties(*group, frameSetID, m_legendType, m_resultID.first,
                                                               m_resultID.second, i);
        if (!filled || !parent.AddGroup(group))
        {
            delete group;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- life

bool PZColorLegend::Update()
{
    if (!IsInterpolated() && m_levels.GetCount() == 0)
        return true;
    if (!BuildColorTable())
        return false;
    if (m_legendType != 2)
        BuildTexture();
    m_needsUpdate = false;
    return true;
}

void PZColorLegend::ReleaseColorTable()
{
    FreeColorTable();
    m_numLevelColors = 0;
    if (m_textureImage)
        m_textureImage->Free();
    m_numTextureTexels = 0;
    SetChanged();
}

void PZColorLegend::FreeColorTable()
{
    PZFree(m_colorTable);
    PZFree(m_texCoords);
    m_colorTable = nullptr;
    m_texCoords = nullptr;
}
