#include "API/drawing/PZOPlotDraw.h"

#include "API/core/PZONumeric.h"
#include "API/render/PZOBitmapFont.h"
#include "API/drawing/PZOPlot.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <cfloat>
#include <climits>
#include <cmath>

int PZPlotToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

float PZPlotNiceStep(float x)
{
    if (!(x >= 1e-30f))
        return 0.0f;
    const double v = x;
    const double e = std::pow(10.0, std::floor(std::log10(v)));
    const double f = v / e;
    if (f <= 1.0)
        return float(e);
    if (f <= 2.0)
        return float(2.0 * e);
    if (f <= 5.0)
        return float(5.0 * e);
    return float(10.0 * e);
}

namespace {

// Margins of the layout and the room the curves need at least.
constexpr int kMargin = 15;
constexpr int kMinCurveRoom = 90;
constexpr int kMinPlotSize = 105;

void Color(const PZColorByte& c) { PZGetDrawSeam()->Color3ub(c.red, c.green, c.blue); }

void Line(const PZFloatPair& a, const PZFloatPair& b)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Begin(GL_LINES);
    seam->Vertex3f(a.first, a.second, 0.0f);
    seam->Vertex3f(b.first, b.second, 0.0f);
    seam->End();
}

// The colour, inverted when it cannot be told from the background (within 5 per component).
PZColorByte Contrasting(PZColorByte color, const PZColorByte& background)
{
    if (color.Equals(background, 5))
        color.Invert();
    return color;
}

// A filled rectangle, blended with alpha unless that is 255.
void FillRect(PZDrawContext& dc, const PZColorByte& c, PZubyte alpha, float x0, float y0, float x1, float y1)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    const bool blend = alpha != 255;
    dc.EnableBlending(blend);
    if (blend)
        seam->Color4ub(c.red, c.green, c.blue, alpha);
    else
        Color(c);
    seam->Rectf(x0, y0, x1, y1);
    if (blend)
        dc.EnableBlending(false);
}

int SaturatedDifference(int a, int b) { return PZPlotToInt(double(a) - double(b)); }

}  // namespace

// ---------------------------------------------------------------- axis update

void PZPlotAxis::Include(const PZFloatRange& range)
{
    if (range.IsUndefined())
        return;
    const auto widen = [this](float v) {
        if (v < m_min)
            m_min = v;
        if (v > m_max)
            m_max = v;
    };
    if (m_autoMin)
        widen(range.min);
    if (m_autoMax)
        widen(range.max);
}

void PZPlotAxis::Update()
{
    const bool undefined = !std::isfinite(m_min) || !std::isfinite(m_max) || PZIsUndefined(m_min) ||
                           PZIsUndefined(m_max);
    if (undefined || (m_min == PZ_RANGE_RESET_MIN && m_max == PZ_RANGE_RESET_MAX))
        m_min = m_max = 0.0f;
    if (m_max < m_min)
        m_max = m_min;
    if (!(m_step > 0.0f))
    {
        m_step = 1.0f;
        m_autoStep = true;
    }
    if (PZFloatEqual(m_min, m_max))
    {
        if (PZIsZero(m_max))
            m_max = 1.0f;
        else
        {
            m_max += std::fabs(m_max * 0.1f);
            m_min -= std::fabs(m_min * 0.1f);
        }
    }
    if (m_autoStep)
        m_step = PZPlotNiceStep((m_max - m_min) * 0.1f);
    else if (m_step > m_max - m_min)
        m_step = m_max - m_min;
    // A range too narrow for the nice step (below about 1e-29) gives 0, which no doubling can
    // bring up: it is treated like the non-positive step above.
    if (!(m_step > 0.0f) || !std::isfinite(m_step))
        m_step = 1.0f;
    if (m_autoMin)
    {
        float m = float(PZPlotToInt(m_min / m_step)) * m_step;
        if (m_min < m)
            m -= m_step;
        m_min = m;
    }
    m_firstTick = m_min;

    const float d = m_max - m_firstTick;
    int n = std::fabs(m_step) < 1e-30f ? INT_MAX : PZPlotToInt(d / m_step);
    while (n > kMaxTicks - 2 && std::isfinite(m_step * 2.0f))
    {
        m_step *= 2.0f;
        n = PZPlotToInt(d / m_step);
    }
    if (m_autoMax)
    {
        float t = m_firstTick + float(n) * m_step;
        if (!PZFloatEqual(m_max, t) && m_max > t && n < INT_MAX)
        {
            t += m_step;
            ++n;
        }
        m_max = t;
    }
    else if (n < INT_MAX)
    {
        ++n;
        const float t = m_firstTick + float(n) * m_step;
        if (!PZFloatEqual(t, m_max) && t > m_max)
            --n;
    }
    m_tickCount = n < 0 ? 0 : (n >= kMaxTicks ? kMaxTicks : n + 1);
    if (!m_tickLabels.Resize(m_tickCount, -1, true))
        m_tickCount = 0;

    float v = m_firstTick;
    for (int i = 0; i < m_tickCount; ++i, v += m_step)
        m_tickLabels[i].Format("%.5G", double(std::fabs(v) < m_step * 0.001f ? 0.0f : v));
}

// ---------------------------------------------------------------- plot update and placement

void PZPlot::Update()
{
    m_xAxis.ResetAutoEnds();
    m_yAxis.ResetAutoEnds();
    m_xData.Reset();
    m_yData.Reset();
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        const PZPlotCurve* curve = m_curves[i];
        if (!curve)
            continue;
        m_xAxis.Include(curve->GetXRange());
        m_yAxis.Include(curve->GetYRange());
        m_xData.Include(curve->GetXRange());
        m_yData.Include(curve->GetYRange());
    }
    m_xAxis.Update();
    m_yAxis.Update();
    if (m_xAxis.GetCrossAtOtherFirstTick())
        m_xAxis.SetCrossing(m_yAxis.GetFirstTick());
    if (m_yAxis.GetCrossAtOtherFirstTick())
        m_yAxis.SetCrossing(m_xAxis.GetFirstTick());
    m_layoutNeeded = true;
    m_xAxis.SetModified(false);
    m_yAxis.SetModified(false);
}

void PZPlot::ComputePlacement()
{
    int left, bottom, right, top;
    if (m_relative)
    {
        const double x0 = m_viewport.x0, y0 = m_viewport.y0;
        const double w = double(m_viewport.x1) - x0, h = double(m_viewport.y1) - y0;
        const PZRect& r = m_relativePlacement;
        left = PZPlotToInt(x0 + w * (double(r.minX) + 1.0) * 0.5);
        bottom = PZPlotToInt(y0 + h * (double(r.minY) + 1.0) * 0.5);
        right = PZPlotToInt(x0 + w * (double(r.maxX) + 1.0) * 0.5);
        top = PZPlotToInt(y0 + h * (double(r.maxY) + 1.0) * 0.5);
    }
    else
    {
        left = m_pixelPlacement.x0, bottom = m_pixelPlacement.y0;
        right = m_pixelPlacement.x1, top = m_pixelPlacement.y1;
    }
    m_plotArea.SetOrigin(left, bottom);
    m_plotArea.SetSize(SaturatedDifference(right, left), SaturatedDifference(top, bottom));
    m_plotArea.SetWorld(0.0f, float(m_plotArea.width), 0.0f, float(m_plotArea.height));
    m_layoutNeeded = true;
}

// ---------------------------------------------------------------- layout

PZIntPair PZPlot::MeasureText(PZDrawContext& dc, int fontIndex, const PZString& text) const
{
    PZBitmapFont* font = dc.GetFont(fontIndex);
    return font ? font->GetTextSize(text) : PZIntPair(0, 0);
}

bool PZPlot::DrawText(PZDrawContext& dc, int fontIndex, float x, float y, const PZString& text, int horizontal,
                      int vertical, int maxLength) const
{
    PZBitmapFont* font = dc.GetFont(fontIndex);
    return font && font->DrawTextAligned(x, y, text, horizontal, vertical, maxLength);
}

PZIntPair PZPlot::MeasureLegend(PZDrawContext& dc)
{
    int width = 0, height = 0;
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        if (!PZPlotCurve::IsVisible(m_curves[i]))
            continue;
        const PZIntPair size = MeasureText(dc, m_fonts[LEGEND_FONT], m_curves[i]->GetName());
        width = std::max(width, size.first);
        height += size.second + 4;
    }
    width += 22;
    if (!m_legendTitle.IsEmpty())
    {
        const PZIntPair size = MeasureText(dc, m_fonts[LEGEND_FONT], m_legendTitle);
        width = std::max(width, size.first);
        height += size.second + 4;
    }
    return PZIntPair(width + 8, height + 8);
}

void PZPlot::Layout(PZDrawContext& dc)
{
    int left = kMargin, bottom = kMargin, right = kMargin, top = kMargin;
    for (bool& shown : m_shown)
        shown = false;
    const int pw = m_plotArea.width, ph = m_plotArea.height;
    const auto fits = [](long long need, int room) { return need <= room; };

    if (pw >= kMinPlotSize && ph >= kMinPlotSize)
    {
        m_shown[SHOW_CURVES] = true;
        const int font = m_fonts[TICK_LABEL_FONT];
        int xLabelHeight = 0, yLabelWidth = 0;
        for (int i = 0; i < m_xAxis.GetTickCount(); ++i)
            xLabelHeight = std::max(xLabelHeight, MeasureText(dc, font, m_xAxis.GetTickLabels()[i]).second);
        for (int i = 0; i < m_yAxis.GetTickCount(); ++i)
            yLabelWidth = std::max(yLabelWidth, MeasureText(dc, font, m_yAxis.GetTickLabels()[i]).first);
        if (fits(yLabelWidth + (long long)kMinPlotSize, pw) && fits(xLabelHeight + kMargin + kMinCurveRoom, ph))
        {
            m_shown[SHOW_TICK_LABELS] = true;
            bottom = xLabelHeight + kMargin;
            left = yLabelWidth + kMargin;
        }
    }
    if (m_shown[SHOW_TICK_LABELS])
    {
        const int h = MeasureText(dc, m_fonts[X_TITLE_FONT], m_xAxis.GetTitle()).second;
        const int w = MeasureText(dc, m_fonts[Y_TITLE_FONT], m_yAxis.GetTitle()).first;
        if (fits(w + left + (long long)kMinCurveRoom, pw) && fits(h + bottom + (long long)kMinCurveRoom, ph))
        {
            m_shown[SHOW_AXIS_TITLES] = true;
            left += w;
            bottom += h;
        }
    }
    if (m_shown[SHOW_AXIS_TITLES] && m_showTitle)
    {
        const int th = MeasureText(dc, m_fonts[TITLE_FONT], m_title).second;
        if (fits(th + bottom + (long long)kMinCurveRoom, ph))
        {
            m_shown[SHOW_TITLE] = true;
            top = th + kMargin;
        }
    }
    if (m_showLegend)
    {
        const long long availableWidth = (long long)pw - kMinCurveRoom - left;
        const long long availableHeight = (long long)ph - bottom - top;
        const PZIntPair size = MeasureLegend(dc);
        if (size.first < availableWidth)
        {
            m_shown[SHOW_LEGEND] = true;
            const int height = int(std::min<long long>(size.second, availableHeight));
            m_legendBox[0] = pw - size.first - 7;
            m_legendBox[1] = ph - top - height;
            m_legendBox[2] = size.first;
            m_legendBox[3] = height;
            right = size.first + kMargin;
        }
    }
    m_curveArea.Clear();
    m_curvePixels.Clear();
    if (m_shown[SHOW_CURVES])
    {
        m_curvePixels.SetOrigin(m_plotArea.x + left, m_plotArea.y + bottom);
        m_curvePixels.SetSize(pw - right - left, ph - bottom - top);
        m_curveArea = m_curvePixels;
        m_curvePixels.SetWorld(0.0f, float(m_curvePixels.width), 0.0f, float(m_curvePixels.height));
        m_curveArea.SetWorld(m_xAxis.GetMin(), m_xAxis.GetMax(), m_yAxis.GetMin(), m_yAxis.GetMax());
    }
    m_layoutNeeded = false;
}

void PZPlot::UpdateEffectiveColors()
{
    m_effective[TEXT_COLOR] = Contrasting(m_textColor, m_background);
    m_effective[AXES_COLOR] = Contrasting(m_axesColor, m_background);
    m_effective[AXES_TEXT_COLOR] = Contrasting(m_axesTextColor, m_background);
    m_effective[LEGEND_TEXT_COLOR] = Contrasting(m_legendTextColor, m_legendBackground);
}

// ---------------------------------------------------------------- drawing

PZFloatPair PZPlot::ToPlotArea(float x, float y) const { return m_plotArea.MapPoint(PZFloatPair(x, y), m_curveArea); }

void PZPlot::GetAxisFrame(PZFloatPair& low, PZFloatPair& high, PZFloatPair& crossing) const
{
    const float xMin = m_xAxis.GetMin(), xMax = m_xAxis.GetMax();
    const float yMin = m_yAxis.GetMin(), yMax = m_yAxis.GetMax();
    low = ToPlotArea(xMin, yMin);
    high = ToPlotArea(xMax, yMax);
    crossing = ToPlotArea(m_yAxis.GetCrossing(xMin, xMax), m_xAxis.GetCrossing(yMin, yMax));
}

void PZPlot::Draw(PZDrawContext& dc, PZView*)
{
    if (m_xAxis.IsModified() || m_yAxis.IsModified())
        Update();
    if (m_layoutNeeded)
        Layout(dc);

    // The draw context's viewport and projection as the view left them, set again at the end.
    // (A reset cache holds INT_MAX in the viewport and FLT_MAX as near value: nothing to restore.)
    const int viewport[4] = {dc.GetViewport()[0], dc.GetViewport()[1], dc.GetViewport()[2], dc.GetViewport()[3]};
    float nearValue = 0.0f, farValue = 0.0f;
    dc.GetNearFar(nearValue, farValue);
    const bool viewportKnown = viewport[2] != INT_MAX;
    const bool projectionKnown = nearValue != FLT_MAX;
    const bool perspective = dc.IsPerspective();
    const float* frustum = dc.GetFrustumRect();
    const float rect[4] = {frustum[0], frustum[1], frustum[2], frustum[3]};

    dc.EnableDepthTest(false);
    dc.EnableLighting(false);
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->MatrixMode(GL_MODELVIEW);
    seam->PushMatrix();
    seam->LoadIdentity();

    m_plotArea.Apply(dc);
    DrawBackground(dc);
    m_plotArea.Apply(dc);
    if (m_shown[SHOW_CURVES] && GetNumCurves() > 0)
    {
        UpdateEffectiveColors();
        if (m_xAxis.GetShowGrid() || m_yAxis.GetShowGrid())
            DrawGrid(dc);
        DrawAxes(dc);
        DrawCurves(dc);
        if (m_shown[SHOW_TICK_LABELS])
            DrawTickLabels(dc);
        if (m_shown[SHOW_AXIS_TITLES])
            DrawAxisTitles(dc);
        if (m_shown[SHOW_TITLE])
            DrawTitle(dc);
        if (m_shown[SHOW_LEGEND])
            DrawLegend(dc);
        if (m_showPointMarkers)
            DrawPointMarkers(dc);
        if (m_showMarkerLines)
            DrawMarkerLines(dc);
    }
    else
        DrawMessage(dc);

    seam->MatrixMode(GL_MODELVIEW);
    seam->PopMatrix();
    if (viewportKnown)
        dc.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (projectionKnown)
        dc.SetProjection(nearValue, farValue, perspective, rect);
}

void PZPlot::DrawBackground(PZDrawContext& dc)
{
    FillRect(dc, m_background, m_backgroundAlpha, 0.0f, 0.0f, float(m_plotArea.width), float(m_plotArea.height));
}

void PZPlot::DrawMessage(PZDrawContext& dc)
{
    Color(m_effective[TEXT_COLOR]);
    const bool hasCurves = GetNumCurves() > 0;
    DrawText(dc, hasCurves ? 0 : m_fonts[TITLE_FONT], float(m_plotArea.width / 2), float(m_plotArea.height / 2),
             hasCurves ? "No room to display curves" : "No plot data to display", 2, 2, m_plotArea.width);
}

void PZPlot::DrawGrid(PZDrawContext& dc)
{
    Color(m_gridColor);
    dc.SetLineWidth(m_gridLineWidth);
    dc.SetLineStipple(m_gridStipple);
    const float xMin = m_xAxis.GetMin(), xMax = m_xAxis.GetMax();
    const float yMin = m_yAxis.GetMin(), yMax = m_yAxis.GetMax();
    // A grid line at value 0 is drawn solid: it marks the origin.
    const auto gridLine = [&](float v, const PZFloatPair& a, const PZFloatPair& b) {
        const bool solid = PZIsZero(v);
        if (solid)
            dc.SetLineStipple(0);
        Line(a, b);
        if (solid)
            dc.SetLineStipple(m_gridStipple);
    };
    if (m_xAxis.GetShowGrid())
    {
        float v = m_xAxis.GetFirstTick();
        for (int i = 0; i < m_xAxis.GetTickCount(); ++i, v += m_xAxis.GetStep())
            gridLine(v, ToPlotArea(v, yMin), ToPlotArea(v, yMax));
    }
    if (m_yAxis.GetShowGrid())
    {
        float v = m_yAxis.GetFirstTick();
        for (int i = 0; i < m_yAxis.GetTickCount(); ++i, v += m_yAxis.GetStep())
            gridLine(v, ToPlotArea(xMin, v), ToPlotArea(xMax, v));
    }
    dc.SetLineStipple(0);
}

void PZPlot::DrawAxes(PZDrawContext& dc)
{
    Color(m_effective[AXES_COLOR]);
    dc.SetLineWidth(m_axisLineWidth);
    PZFloatPair low, high, c;
    GetAxisFrame(low, high, c);
    Line(PZFloatPair(low.first, c.second), PZFloatPair(high.first, c.second));
    Line(PZFloatPair(c.first, low.second), PZFloatPair(c.first, high.second));
    const float half = float(m_tickLength) / 2.0f;
    const float yCross = m_xAxis.GetCrossing(m_yAxis.GetMin(), m_yAxis.GetMax());
    const float xCross = m_yAxis.GetCrossing(m_xAxis.GetMin(), m_xAxis.GetMax());
    float v = m_xAxis.GetFirstTick();
    for (int i = 0; i < m_xAxis.GetTickCount(); ++i, v += m_xAxis.GetStep())
    {
        const float x = ToPlotArea(v, yCross).first;
        Line(PZFloatPair(x, c.second - half), PZFloatPair(x, c.second + half));
    }
    v = m_yAxis.GetFirstTick();
    for (int i = 0; i < m_yAxis.GetTickCount(); ++i, v += m_yAxis.GetStep())
    {
        const float y = ToPlotArea(xCross, v).second;
        Line(PZFloatPair(c.first - half, y), PZFloatPair(c.first + half, y));
    }
}

void PZPlot::DrawCurves(PZDrawContext& dc)
{
    m_curveArea.Apply(dc);
    if (m_smoothCurves)
        dc.EnableLineSmoothing(true);
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        PZPlotCurve* curve = m_curves[i];
        if (!PZPlotCurve::IsVisible(curve))
            continue;
        dc.SetLineStipple(curve->GetStipple());
        curve->Draw(dc, m_background);
    }
    dc.SetLineStipple(0);
    if (m_smoothCurves)
        dc.EnableLineSmoothing(false);
}

void PZPlotCurve::Draw(PZDrawContext& dc, const PZColorByte& background)
{
    Color(Contrasting(m_color, background));
    dc.SetLineWidth(m_lineWidth);
    dc.SetCurrentFont(0);
    PZDrawSeam* seam = PZGetDrawSeam();
    const int n = GetNumPoints();
    // A point that is not a finite number breaks the line instead of sending it to OpenGL.
    bool open = false;
    for (int i = 0; i < n; i += m_stride)
    {
        const bool finite = std::isfinite(m_x[i]) && std::isfinite(m_y[i]);
        if (finite && !open)
            seam->Begin(GL_LINE_STRIP);
        else if (!finite && open)
            seam->End();
        open = finite;
        if (finite)
            seam->Vertex3f(m_x[i], m_y[i], 0.0f);
    }
    if (open)
        seam->End();

    Color(Contrasting(m_pointLabelColor, background));
    if (!m_showPointLabels || m_labels.GetCount() < 1)
        return;
    const int labelled = std::min(n, m_labels.GetCount());
    for (int i = 0; i < labelled; ++i)
        if (!m_labels[i].IsEmpty() && std::isfinite(m_x[i]) && std::isfinite(m_y[i]))
            dc.DrawText2D(m_x[i], m_y[i], ~m_labels[i]);
}

void PZPlot::DrawTickLabels(PZDrawContext& dc)
{
    m_plotArea.Apply(dc);
    Color(m_effective[AXES_TEXT_COLOR]);
    PZFloatPair low, high, c;
    GetAxisFrame(low, high, c);
    const float xMin = m_xAxis.GetMin(), yMin = m_yAxis.GetMin();
    const float yCross = m_xAxis.GetCrossing(yMin, m_yAxis.GetMax());
    const float xCross = m_yAxis.GetCrossing(xMin, m_xAxis.GetMax());
    const float offset = float(m_tickLength) * 2.0f / 3.0f;
    const int font = m_fonts[TICK_LABEL_FONT];
    // A label at the other axis's line would be crossed by it; left out unless that axis lies at
    // the edge of the range.
    const bool xAxisRaised = !PZFloatEqual(yCross, yMin);
    float v = m_xAxis.GetFirstTick();
    for (int i = 0; i < m_xAxis.GetTickCount(); ++i, v += m_xAxis.GetStep())
        if (!(xAxisRaised && PZFloatEqual(v, xCross)))
            DrawText(dc, font, ToPlotArea(v, yCross).first, c.second - offset, m_xAxis.GetTickLabels()[i], 2, 1, -1);
    const bool yAxisMoved = !PZFloatEqual(xCross, xMin);
    v = m_yAxis.GetFirstTick();
    for (int i = 0; i < m_yAxis.GetTickCount(); ++i, v += m_yAxis.GetStep())
        if (!(yAxisMoved && PZFloatEqual(v, yCross)))
            DrawText(dc, font, c.first - offset, ToPlotArea(xCross, v).second, m_yAxis.GetTickLabels()[i], 3, 2, -1);
}

PZString PZPlot::AxisTitleText(const PZPlotAxis& axis, const PZMinMax& data) const
{
    if (!m_minMaxInAxisTitles)
        return axis.GetTitle();
    PZString text;
    text.Format("%s (min: %g, max: %g)", ~axis.GetTitle(), double(data.min), double(data.max));
    return text;
}

PZString PZPlot::FittedAxisTitle(PZDrawContext& dc, int fontIndex, const PZPlotAxis& axis, const PZMinMax& data,
                                 int maxLength) const
{
    const PZString full = AxisTitleText(axis, data);
    PZBitmapFont* font = dc.GetFont(fontIndex);
    if (!m_minMaxInAxisTitles || !font || maxLength < 0)
        return full;
    // The font fits whole characters: the text fits when every one of them does.
    const auto fits = [font, maxLength](const PZString& text) {
        int characters = 0;
        for (const char* p = ~text; *p; ++p)
            characters += (static_cast<unsigned char>(*p) & 0xC0) != 0x80 ? 1 : 0;
        return font->FitText(text, maxLength, false) == characters;
    };
    if (fits(full))
        return full;
    PZString shorter;
    shorter.Format("%s (min: %.3g, max: %.3g)", ~axis.GetTitle(), double(data.min), double(data.max));
    return fits(shorter) ? shorter : axis.GetTitle();
}

void PZPlot::DrawAxisTitles(PZDrawContext& dc)
{
    m_plotArea.Apply(dc);
    Color(m_effective[AXES_TEXT_COLOR]);
    const int cx = m_curvePixels.x - m_plotArea.x, cy = m_curvePixels.y - m_plotArea.y;
    DrawText(dc, m_fonts[X_TITLE_FONT], float(cx + m_curvePixels.width / 2), 5.0f,
             FittedAxisTitle(dc, m_fonts[X_TITLE_FONT], m_xAxis, m_xData, m_curvePixels.width), 2, 4,
             m_curvePixels.width);
    DrawText(dc, m_fonts[Y_TITLE_FONT], 5.0f, float(cy + m_curvePixels.height / 2),
             FittedAxisTitle(dc, m_fonts[Y_TITLE_FONT], m_yAxis, m_yData, m_curvePixels.height), 1, 2,
             m_curvePixels.height);
}

void PZPlot::DrawTitle(PZDrawContext& dc)
{
    if (!m_showTitle)
        return;
    m_plotArea.Apply(dc);
    Color(m_effective[TEXT_COLOR]);
    const int cx = m_curvePixels.x - m_plotArea.x;
    DrawText(dc, m_fonts[TITLE_FONT], float(cx), float(m_plotArea.height - 5), m_title, 1, 1,
             SaturatedDifference(m_plotArea.width, cx));
}

void PZPlot::DrawLegend(PZDrawContext& dc)
{
    m_plotArea.Apply(dc);
    const int font = m_fonts[LEGEND_FONT];
    const int x = m_legendBox[0], y = m_legendBox[1], w = m_legendBox[2], h = m_legendBox[3];
    if (m_legendBackgroundOn)
        FillRect(dc, m_legendBackground, m_backgroundAlpha, float(x), float(y), float(x + w), float(y + h));
    const int x0 = x + 4, nameX = x0 + 22;
    int top = y + h - 4, remaining = h - 8;
    if (!m_legendTitle.IsEmpty())
    {
        const int th = MeasureText(dc, font, m_legendTitle).second;
        if (th <= remaining)
        {
            Color(m_effective[LEGEND_TEXT_COLOR]);
            DrawText(dc, font, float(x0), float(top), m_legendTitle, 1, 1, w - 8);
            top -= th + 4;
            remaining -= th + 4;
        }
    }
    const int visible = GetNumVisibleCurves();
    int rowHeight = visible > 0 ? remaining / visible : remaining;
    rowHeight = std::max(rowHeight, MeasureText(dc, font, "dummy").second);
    int centre = top - rowHeight / 2;
    for (int i = 0; i < m_curves.GetCount() && centre > y + rowHeight / 2; ++i)
    {
        const PZPlotCurve* curve = m_curves[i];
        if (!PZPlotCurve::IsVisible(curve))
            continue;
        Color(m_effective[LEGEND_TEXT_COLOR]);
        DrawText(dc, font, float(nameX), float(centre), curve->GetName(), 1, 2, w - 30);
        Color(curve->GetColor());
        dc.SetLineWidth(curve->GetLineWidth());
        if (m_stippledLegendLines)
            dc.SetLineStipple(curve->GetStipple());
        Line(PZFloatPair(float(x0), float(centre)), PZFloatPair(float(x0 + 20), float(centre)));
        PZDrawPointMarker(curve->GetMarker(), dc.GetFont(font), float(x0 + 10), float(centre));
        centre -= rowHeight;
    }
    if (m_stippledLegendLines)
        dc.SetLineStipple(0);
}

void PZPlot::DrawPointMarkers(PZDrawContext& dc)
{
    if (m_markersPerCurve < 1)
        return;
    m_plotArea.Apply(dc);
    PZBitmapFont* font = dc.GetFont(m_fonts[LEGEND_FONT]);
    for (int c = 0; c < m_curves.GetCount(); ++c)
    {
        const PZPlotCurve* curve = m_curves[c];
        if (!PZPlotCurve::IsVisible(curve))
            continue;
        const int n = curve->GetNumPoints();
        const int step = std::max(1, n / m_markersPerCurve);
        for (int i = step / 2; i < n; i += step)
        {
            const PZFloatPair p = curve->GetPoint(i);
            if (std::isfinite(p.first) && std::isfinite(p.second))
            {
                const PZFloatPair q = ToPlotArea(p.first, p.second);
                PZDrawPointMarker(curve->GetMarker(), font, q.first, q.second);
            }
        }
    }
}

void PZPlot::DrawMarkerLines(PZDrawContext& dc)
{
    m_plotArea.Apply(dc);
    Color(Contrasting(m_markerLineColor, m_background));
    const float xMin = m_xAxis.GetMin(), xMax = m_xAxis.GetMax();
    const float yMin = m_yAxis.GetMin(), yMax = m_yAxis.GetMax();
    const float mx = m_markerLine[0], my = m_markerLine[1];
    if (m_verticalMarkerLine && mx >= xMin && mx <= xMax)
        Line(ToPlotArea(mx, yMin), ToPlotArea(mx, yMax));
    if (m_horizontalMarkerLine && my >= yMin && my <= yMax)
        Line(ToPlotArea(xMin, my), ToPlotArea(xMax, my));
}
