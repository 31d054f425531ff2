#include "API/drawing/PZOPlot.h"

#include "API/core/PZONumeric.h"
#include "API/drawing/PZOPlotDraw.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"

#include <cfloat>
#include <cmath>

namespace {

PZColorByte FromPackedBGR(PZuint packed)
{
    return PZColorByte(PZubyte(packed & 0xFF), PZubyte((packed >> 8) & 0xFF), PZubyte((packed >> 16) & 0xFF));
}

// Includes the finite values of an array in a range; NaN and infinities stay out so that the
// axes derived from it stay finite.
void IncludeFinite(PZMinMax& range, float v, int index)
{
    if (std::isfinite(v))
        range.Include(v, index);
}

}  // namespace

// ---------------------------------------------------------------- PZPlotRange

void PZPlotRange::UpdateScales()
{
    xScale = width != 0 ? (xMax - xMin) / float(width) : 0.0f;
    yScale = height != 0 ? (yMax - yMin) / float(height) : 0.0f;
}

void PZPlotRange::SetOrigin(int originX, int originY)
{
    x = originX, y = originY;
    UpdateScales();
}

void PZPlotRange::SetSize(int w, int h)
{
    width = w, height = h;
    UpdateScales();
}

void PZPlotRange::SetWorld(float minX, float maxX, float minY, float maxY)
{
    xMin = minX, xMax = maxX, yMin = minY, yMax = maxY;
    UpdateScales();
}

bool PZPlotRange::Apply(PZDrawContext& dc) const
{
    const float rect[4] = {xMin, yMin, xMax, yMax};
    const bool viewport = dc.SetViewport(x, y, width, height);
    return dc.SetProjection(-1.0f, 1.0f, false, rect) && viewport;
}

PZFloatPair PZPlotRange::MapPoint(const PZFloatPair& point, const PZPlotRange& source) const
{
    if (source.xScale == 0.0f && source.yScale == 0.0f)
        return PZFloatPair(0.0f, 0.0f);
    // A zero scale on one axis only leaves that coordinate at the source's edge.
    const float px =
        source.xScale != 0.0f ? (point.first - source.xMin) / source.xScale + float(source.x) : float(source.x);
    const float py =
        source.yScale != 0.0f ? (point.second - source.yMin) / source.yScale + float(source.y) : float(source.y);
    return PZFloatPair((px - float(x)) * xScale + xMin, (py - float(y)) * yScale + yMin);
}

// ---------------------------------------------------------------- PZPlotAxis

PZPlotAxis::PZPlotAxis() { SetClassName("PZPlotAxis"); }

void PZPlotAxis::SetTitle(const PZString& title)
{
    m_title = title;
    m_modified = true;
}

void PZPlotAxis::SetMin(float min)
{
    m_min = min;
    m_autoMin = false;
    m_modified = true;
    Update();
}

void PZPlotAxis::SetMax(float max)
{
    m_max = max;
    m_autoMax = false;
    m_modified = true;
    Update();
}

void PZPlotAxis::SetRange(float min, float max)
{
    m_min = min, m_max = max;
    m_autoMin = m_autoMax = false;
    m_modified = true;
    Update();
}

void PZPlotAxis::ResetAutoEnds()
{
    if (m_autoMin)
        m_min = PZ_RANGE_RESET_MIN;
    if (m_autoMax)
        m_max = PZ_RANGE_RESET_MAX;
}

float PZPlotAxis::GetCrossing(float lo, float hi) const
{
    if (m_crossing < lo)
        return lo;
    return m_crossing > hi ? hi : m_crossing;
}

// ---------------------------------------------------------------- PZPlotCurve

PZPlotCurve::PZPlotCurve() : m_name("Curve name") { SetClassName("PZPlotCurve"); }

int PZPlotCurve::GetNumPoints() const { return m_x.GetCount() < m_y.GetCount() ? m_x.GetCount() : m_y.GetCount(); }

void PZPlotCurve::RebuildRanges()
{
    m_xRange.Reset();
    m_yRange.Reset();
    const int n = GetNumPoints();
    for (int i = 0; i < n; ++i)
    {
        IncludeFinite(m_xRange, m_x[i], i);
        IncludeFinite(m_yRange, m_y[i], i);
    }
}

bool PZPlotCurve::SetValues(const PZFloatArray& x, const PZFloatArray& y)
{
    m_x = x;
    m_y = y;
    const bool copied = m_x.GetCount() == x.GetCount() && m_y.GetCount() == y.GetCount();
    if (!copied)
        m_x.Free(), m_y.Free();
    RebuildRanges();
    return copied;
}

int PZPlotCurve::AddPoint(float x, float y)
{
    const int n = GetNumPoints();
    // Both arrays keep the same count: a failed second append takes the first back.
    if (!m_x.SetGrow(n, x))
        return -1;
    if (!m_y.SetGrow(n, y))
    {
        m_x.SetCount(n);
        return -1;
    }
    m_x.SetCount(n + 1), m_y.SetCount(n + 1);
    IncludeFinite(m_xRange, x, n);
    IncludeFinite(m_yRange, y, n);
    return n + 1;
}

int PZPlotCurve::AddPoint(float x, float y, const PZString& label)
{
    if (!m_labels.AddGrow(label))
        return -1;
    return AddPoint(x, y);
}

void PZPlotCurve::SetColor(PZuint packedBGR) { m_color = FromPackedBGR(packedBGR); }
void PZPlotCurve::SetMarkerColor(PZuint packedBGR) { m_marker.color = FromPackedBGR(packedBGR); }

bool PZPlotCurve::GetProperties(PZPropertyGroupAPI& group, int viewID, int plotID) const
{
    if (!group.SetClassType(PZ_CT_EMBEDDED_2D_PLOT_CURVE))
        return false;
    group.SetContext(0, viewID);
    group.SetContext(1, plotID);
    group.SetContext(2, m_id);
    return group.SetString(PZ_PS_EC_NAME, m_name) && group.SetColor(PZ_PC_EC_LINE_COLOR, m_color) &&
           group.SetInt(PZ_PI_EC_POINT_MARKER_TYPE, m_marker.type) &&
           group.SetInt(PZ_PI_EC_2DPLOT_BLOCK_ID, -1) && group.SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, -1) &&
           group.SetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1) &&
           group.SetColor(PZ_PC_EC_POINT_MARKER_COLOR, m_marker.color);
}

bool PZPlotCurve::ApplyProperties(const PZPropertyGroup& group, PZPlotCurveSource* source)
{
    m_name = group.GetString(PZ_PS_EC_NAME, m_name);
    m_color = group.GetColor(PZ_PC_EC_LINE_COLOR, m_color);
    m_marker.type = group.GetInt(PZ_PI_EC_POINT_MARKER_TYPE, m_marker.type);
    m_marker.color = group.GetColor(PZ_PC_EC_POINT_MARKER_COLOR, m_marker.color);
    if (source)
    {
        source->blockID = group.GetInt(PZ_PI_EC_2DPLOT_BLOCK_ID, -1);
        source->xVariable = group.GetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_X, -1);
        source->yVariable = group.GetInt(PZ_PI_EC_2DPLOT_VARIABLE_IDX_Y, -1);
    }
    return true;
}

// ---------------------------------------------------------------- PZPlot

PZPlot::PZPlot() : m_markerLine{FLT_MAX, FLT_MAX}
{
    SetClassName("PZPlot");
    m_xAxis.SetTitle("X Axis");
    m_yAxis.SetTitle("Y Axis");
}

PZPlot::~PZPlot() { m_curves.SetSize(0); }

void PZPlot::SetTitle(const PZString& title)
{
    m_title = title;
    m_layoutNeeded = true;
}

void PZPlot::SetBackgroundColor(PZuint packedBGR) { m_background = FromPackedBGR(packedBGR); }

void PZPlot::SetViewport(int x, int y, int width, int height)
{
    m_viewport.Set(x, y, PZPlotToInt(double(x) + width), PZPlotToInt(double(y) + height));
    ComputePlacement();
}

void PZPlot::SetPixelPlacement(const PZIntRect& rect)
{
    m_pixelPlacement = rect;
    m_relative = false;
    ComputePlacement();
}

void PZPlot::SetRelativePlacement(const PZRect& rect)
{
    m_relativePlacement = rect;
    m_relative = true;
    ComputePlacement();
}

bool PZPlot::CoversViewport() const
{
    if (!m_visible || m_backgroundAlpha != 255)
        return false;
    if (m_relative)
        return m_relativePlacement == PZRect(-1.0f, -1.0f, 1.0f, 1.0f);
    return m_pixelPlacement == PZIntRect(0, 0, m_viewport.GetWidth(), m_viewport.GetHeight());
}

int PZPlot::AddCurve(PZPlotCurve* curve)
{
    const int index = m_curves.Add(curve);
    Update();
    return index;
}

void PZPlot::SetNumCurves(int n)
{
    m_curves.SetSize(n < 0 ? 0 : n);
    m_layoutNeeded = true;
}

int PZPlot::GetNumVisibleCurves() const
{
    int n = 0;
    for (int i = 0; i < m_curves.GetCount(); ++i)
        n += PZPlotCurve::IsVisible(m_curves[i]);
    return n;
}

// ---------------------------------------------------------------- property groups

const PZPlot::ColorProperty PZPlot::kColorProperties[7] = {
    {PZ_PC_EP_BACKGROUND_COLOR, &PZPlot::m_background},
    {PZ_PC_EP_TEXT_COLOR, &PZPlot::m_textColor},
    {PZ_PC_EP_AXES_COLOR, &PZPlot::m_axesColor},
    {PZ_PC_EP_AXES_TEXT_COLOR, &PZPlot::m_axesTextColor},
    {PZ_PC_EP_AXES_GRIDLINES_COLOR, &PZPlot::m_gridColor},
    {PZ_PC_EP_CURVELEGEND_BACKGROUND_COLOR, &PZPlot::m_legendBackground},
    {PZ_PC_EP_CURVELEGEND_TEXT_COLOR, &PZPlot::m_legendTextColor}};

void PZPlot::GetPlacement(bool relative, float place[4]) const
{
    if (relative)
    {
        const PZRect& r = m_relativePlacement;
        place[0] = r.minX, place[1] = r.minY, place[2] = r.maxX, place[3] = r.maxY;
    }
    else
    {
        const PZIntRect& r = m_pixelPlacement;
        place[0] = float(r.x0), place[1] = float(r.y0), place[2] = float(r.x1), place[3] = float(r.y1);
    }
}

bool PZPlot::GetProperties(PZPropertyGroupAPI& group, int viewID) const
{
    if (!group.SetClassType(PZ_CT_EMBEDDED_2D_PLOT))
        return false;
    group.SetContext(0, viewID);
    group.SetContext(1, m_id);
    float place[4];
    GetPlacement(m_relative, place);
    bool ok = group.SetString(PZ_PS_EP_TITLE, m_title) && group.SetString(PZ_PS_EP_X_AXIS_TITLE, m_xAxis.GetTitle()) &&
              group.SetString(PZ_PS_EP_Y_AXIS_TITLE, m_yAxis.GetTitle()) &&
              group.SetFloat(PZ_PF_EP_X_MIN, m_xAxis.GetMin()) && group.SetFloat(PZ_PF_EP_X_MAX, m_xAxis.GetMax()) &&
              group.SetFloat(PZ_PF_EP_Y_MIN, m_yAxis.GetMin()) && group.SetFloat(PZ_PF_EP_Y_MAX, m_yAxis.GetMax()) &&
              group.SetBool(PZ_PB_EP_SHOW_CURVE_LEGEND, m_showLegend) &&
              group.SetBool(PZ_PB_EP_SHOW_MARKER_LINES, m_showMarkerLines) &&
              group.SetInt(PZ_PI_EP_BACKGROUND_ALPHA, m_backgroundAlpha) &&
              group.SetBool(PZ_PB_EP_RELATIVE_PLACEMENT, m_relative) && group.SetFloat(PZ_PF_EP_POS_BOTTOM, place[1]) &&
              group.SetFloat(PZ_PF_EP_POS_LEFT, place[0]) && group.SetFloat(PZ_PF_EP_POS_TOP, place[3]) &&
              group.SetFloat(PZ_PF_EP_POS_RIGHT, place[2]);
    for (const ColorProperty& c : kColorProperties)
        ok = ok && group.SetColor(c.id, this->*c.member);
    return ok;
}

bool PZPlot::CollectPropertyGroups(PZPropertyGroupAPI& parent, int viewID) const
{
    PZPropertyGroupAPI* plotGroup = parent.AddCreateGroup(-1, PZ_CT_EMBEDDED_2D_PLOT);
    if (!plotGroup || !GetProperties(*plotGroup, viewID))
        return false;
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        const PZPlotCurve* curve = m_curves[i];
        if (!curve)
            continue;
        PZPropertyGroupAPI* curveGroup = parent.AddCreateGroup(-1, PZ_CT_EMBEDDED_2D_PLOT_CURVE);
        if (!curveGroup || !curve->GetProperties(*curveGroup, viewID, m_id))
            return false;
    }
    return true;
}

bool PZPlot::ApplyProperties(const PZPropertyGroup& group)
{
    // The ends start from the current ranges; given ends replace them, and an end that is not a
    // finite number counts as absent.
    float ends[4] = {m_xAxis.GetMin(), m_xAxis.GetMax(), m_yAxis.GetMin(), m_yAxis.GetMax()};
    const int endIDs[4] = {PZ_PF_EP_X_MIN, PZ_PF_EP_X_MAX, PZ_PF_EP_Y_MIN, PZ_PF_EP_Y_MAX};
    for (int i = 0; i < 4; ++i)
    {
        const float v = group.GetFloat(endIDs[i], ends[i]);
        if (std::isfinite(v))
            ends[i] = v;
    }
    PZPlotAxis* axes[2] = {&m_xAxis, &m_yAxis};
    for (int a = 0; a < 2; ++a)
    {
        const float min = ends[2 * a], max = ends[2 * a + 1];
        if (PZIsUndefined(min) || PZIsUndefined(max) || min > max)
        {
            axes[a]->SetAutoMin(true);
            axes[a]->SetAutoMax(true);
        }
        else
            axes[a]->SetRange(min, max);
    }

    SetTitle(group.GetString(PZ_PS_EP_TITLE, m_title));
    if (group.FindProperty(PZ_PS_EP_X_AXIS_TITLE))
        m_xAxis.SetTitle(group.GetString(PZ_PS_EP_X_AXIS_TITLE, PZString()));
    if (group.FindProperty(PZ_PS_EP_Y_AXIS_TITLE))
        m_yAxis.SetTitle(group.GetString(PZ_PS_EP_Y_AXIS_TITLE, PZString()));
    SetShowLegend(group.GetBool(PZ_PB_EP_SHOW_CURVE_LEGEND, m_showLegend));
    if (group.FindProperty(PZ_PB_EP_SHOW_MARKER_LINES))
    {
        const bool on = group.GetBool(PZ_PB_EP_SHOW_MARKER_LINES, false);
        m_showMarkerLines = on;
        m_verticalMarkerLine = on;
    }
    const int alpha = group.GetInt(PZ_PI_EP_BACKGROUND_ALPHA, m_backgroundAlpha);
    m_backgroundAlpha = PZubyte(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    for (const ColorProperty& c : kColorProperties)
        this->*c.member = group.GetColor(c.id, this->*c.member);
    ApplyPlacementProperties(group);
    return true;
}

void PZPlot::ApplyPlacementProperties(const PZPropertyGroup& group)
{
    const bool relative = group.GetBool(PZ_PB_EP_RELATIVE_PLACEMENT, m_relative);
    // The placement in the target mode; values that are not finite keep the current one.
    float place[4];
    GetPlacement(relative, place);
    const int ids[4] = {PZ_PF_EP_POS_LEFT, PZ_PF_EP_POS_BOTTOM, PZ_PF_EP_POS_RIGHT, PZ_PF_EP_POS_TOP};
    for (int i = 0; i < 4; ++i)
    {
        const float v = group.GetFloat(ids[i], place[i]);
        if (std::isfinite(v))
            place[i] = v;
    }
    if (relative)
        SetRelativePlacement(PZRect(place[0], place[1], place[2], place[3]));
    else
        SetPixelPlacement(
            PZIntRect(PZPlotToInt(place[0]), PZPlotToInt(place[1]), PZPlotToInt(place[2]), PZPlotToInt(place[3])));
}

PZPlotCurve* PZPlot::ApplyCurveProperties(const PZPropertyGroupAPI& group, PZPlotCurveSource* source)
{
    if (group.GetNumContexts() < 3)
        return nullptr;
    const int curveID = group.GetContext(2);
    PZPlotCurve* curve = GetCurveByID(curveID);
    if (!curve)
    {
        curve = new (std::nothrow) PZPlotCurve;
        if (!curve)
            return nullptr;
        curve->SetID(curveID);
        if (AddCurve(curve) < 0)
        {
            delete curve;
            return nullptr;
        }
    }
    curve->ApplyProperties(group, source);
    m_layoutNeeded = true;
    return curve;
}

// ---------------------------------------------------------------- PZPlotManager

PZPlotManager::PZPlotManager() { SetClassName("PZPlotManager"); }

PZPlotManager::~PZPlotManager() { m_plots.SetSize(0); }

int PZPlotManager::AddPlot(PZPlot* plot)
{
    if (!plot)
        return -1;
    if (plot->GetID() < 0)
        plot->SetID(m_plots.GetFreeID());
    return m_plots.Add(plot);
}

void PZPlotManager::SetNumPlots(int n) { m_plots.SetSize(n < 0 ? 0 : n); }
