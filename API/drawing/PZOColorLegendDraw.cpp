// Drawing of a colour legend: the colour bar, its description, value texts, tick marks, the
// above, below and undefined boxes and the filter-range marks, in window pixels (y up).
#include "API/drawing/PZOColorLegend.h"

#include "API/core/PZONumeric.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOUtils.h"
#include "API/render/PZOBitmapFont.h"
#include "API/drawing/PZODrawRuler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kUndefinedIndex = 0;
constexpr int kBelowIndex = 1;
constexpr int kAboveIndex = 2;
constexpr int kFirstLevelIndex = 3;

// Where ticks and value texts go beside the bar.
struct TextSide
{
    float tickX0, tickX1;   // the tick line
    float textX;            // the anchor of value texts
    int alignment;          // 1 left (texts on the right), 3 right
};

TextSide SideOf(const PZRect& bar, bool textsRight)
{
    const float w = bar.GetWidth();
    if (textsRight)
        return {bar.maxX, bar.maxX + w / 4, bar.maxX + w / 2, 1};
    return {bar.minX - w / 4, bar.minX, bar.minX - 0.4f * w, 3};
}

void Line(PZDrawSeam* seam, float x0, float y0, float x1, float y1)
{
    seam->Begin(GL_LINES);
    seam->Vertex3f(x0, y0, 0), seam->Vertex3f(x1, y1, 0);
    seam->End();
}

void Outline(PZDrawSeam* seam, const PZRect& r)
{
    seam->Begin(GL_LINE_LOOP);
    seam->Vertex3f(r.minX, r.minY, 0), seam->Vertex3f(r.maxX, r.minY, 0);
    seam->Vertex3f(r.maxX, r.maxY, 0), seam->Vertex3f(r.minX, r.maxY, 0);
    seam->End();
}

void SetColor(PZDrawContext* context, const PZColorByte& c) { context->SetColor(c.red, c.green, c.blue); }

bool SameColor(const PZColorByte& a, const PZColorByte& b)
{
    return std::abs(a.red - b.red) <= 3 && std::abs(a.green - b.green) <= 3 && std::abs(a.blue - b.blue) <= 3;
}

// Bar position of a value: linear, or in log10 for logarithmic legends; clamped to the bar.
float BarY(float value, const PZFloatRange& range, const PZRect& bar, bool logarithmic)
{
    const float height = bar.GetHeight();
    double relative;
    if (logarithmic)
        relative = value > 0.0f && range.min > 0.0f && range.max > range.min
                       ? (std::log10(double(value)) - std::log10(double(range.min))) /
                             (std::log10(double(range.max)) - std::log10(double(range.min)))
                       : 0.0;
    else
        relative = (double(value) - range.min) / (double(range.max) - range.min);
    const float y = float(bar.minY + height * relative);
    return std::isfinite(y) ? std::clamp(y, bar.minY, bar.maxY) : bar.minY;
}
}  // namespace

bool PZColorLegend::Draw(PZDrawContext* context, const PZScalarSettings* settings, const PZColorByte& textColor)
{
    return DrawAt(context, m_drawPosition[0], m_drawPosition[1], m_drawSize[0], m_drawSize[1], settings, textColor,
                  true);
}

void PZColorLegend::FormatValue(PZString& out, const PZDrawContext* context, float value, const PZString& suffix) const
{
    const float scaled = ApplyScaling(value);
    PZString format = PZCheckedValueFormat(context ? context->GetNumberFormat() : PZString("%g"));
    format += " %s";
    out.Format(~format, PZIsZero(scaled) ? 0.0 : double(scaled), ~suffix);
}

bool PZColorLegend::IsAboveBelowDrawn() const
{
    if (m_legendType != 0)
        return false;
    if (m_drawAboveBelow != 2)
        return m_drawAboveBelow == 1;
    PZColorByte lowest, highest;
    GetColorOfIndex(kFirstLevelIndex, &lowest);
    GetColorOfIndex(m_numLevelColors + 2, &highest);
    return !(SameColor(m_belowColor, lowest) && SameColor(m_aboveColor, highest));
}

float PZColorLegend::TextSpacing(PZDrawContext* context) const
{
    PZBitmapFont* font = context ? context->GetFont(0) : nullptr;
    const float height = font ? float(font->GetTextHeight(PZString("X"))) : 0.0f;
    return std::max(m_minTickMarkTextDist, height + 1.0f);
}

void PZColorLegend::DrawExtraBox(PZDrawContext* context, const PZRect& box, const PZColorByte& textColor,
                                 int colorIndex, const PZString& caption, bool textsRight)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    if (m_texturedFringes && context->UseTexture(true, m_handlerIndex))
    {
        float s = 0.0f, t = 0.0f;
        GetTextureCoordinate(colorIndex, &s, &t);
        seam->TexCoord2f(s, t);
    }
    else
        SetGLColor(colorIndex, 255);
    seam->Rectf(box.minX, box.minY, box.maxX, box.maxY);
    context->EnableTexturing(false);
    SetColor(context, textColor);
    Outline(seam, box);
    if (caption.IsBlank())
        return;
    PZBitmapFont* font = context->GetFont(0);
    // Beside the box towards the view: a legend on the right edge keeps its captions inside.
    const float gap = float(font->GetAscent());
    font->DrawTextAligned(textsRight ? box.maxX + gap : box.minX - gap, (box.minY + box.maxY) / 2, caption,
                          textsRight ? 1 : 3, 2, -1, nullptr, false, m_drawTextContrastColor);
}

void PZColorLegend::DrawTickMarks(PZDrawContext* context, const PZRect& bar, const PZColorByte& textColor,
                                  float textHeightFactor, bool textsRight)
{
    const float length = m_range.max - m_range.min;
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    PZIntPair viewport;
    context->GetViewportSize(viewport);
    const float barHeight = bar.GetHeight();
    // At most one tick per pixel of the bar that can be seen, whatever the tick count says (the
    // comparison also turns a bar size that is not a number into one pixel).
    const float pixels = std::min(barHeight, float(viewport.second));
    const int wanted = std::clamp(m_maxNumTickMarks, 1, pixels >= 1.0f ? int(pixels) : 1);
    const double step = PZNiceNumber(length / float(wanted));
    if (!(step > 0.0) || !std::isfinite(step) || viewport.second <= 0)
        return;
    const int count = int(std::trunc(length / step));
    PZBitmapFont* font = context->GetFont(0);
    const float offset = float(font->GetAscent()) * textHeightFactor * 0.5f;
    const TextSide side = SideOf(bar, textsRight);
    PZDrawSeam* seam = PZGetDrawSeam();
    SetColor(context, textColor);
    const float spacing = TextSpacing(context);

    const auto text = [&](float value, float y) {
        PZString s;
        FormatValue(s, context, value, "");
        font->DrawTextAligned(side.textX, y, s, side.alignment, 3, -1, nullptr, false, m_drawTextContrastColor);
    };
    // A tick at v; its text only when far enough from the last text and from the limit.
    const auto tick = [&](double v, float& last, float limit) {
        const float y = float(bar.minY + (v - m_range.min) / length * barHeight);
        Line(seam, side.tickX0, y, side.tickX1, y);
        const float textY = y - offset;
        if (textY - last > spacing && limit - textY > spacing)
        {
            text(float(v), textY);
            last = textY;
        }
        return y;
    };

    float last = bar.minY;
    const bool oneSigned = (m_range.min > 0.0f && m_range.max > 0.0f) || (m_range.min < 0.0f && m_range.max < 0.0f);
    if (oneSigned)
    {
        double first = std::trunc(m_range.min / step) * step;
        if (first < m_range.min)
            first += step;
        if (m_range.min + 0.3 * step > first)
            first += step;
        for (int i = 0; i < count; ++i)
        {
            const double v = first + i * step;
            if (!(v < m_range.max - 0.3 * step))
                break;
            tick(v, last, bar.maxY);
        }
    }
    else
    {
        float zeroY = bar.minY;
        for (int i = 0; i < count; ++i)
        {
            const double v = i * step;
            if (!(std::fabs(v) < m_range.max - 0.2 * step))
                break;
            const float y = tick(v, last, bar.maxY);
            if (i == 0)
                zeroY = y;
        }
        const int below = int(std::trunc(std::fabs(m_range.min) / step));
        double first = -below * step;
        if (first < m_range.min)
            first += step;
        if (m_range.min + 0.2 * step > first)
            first += step;
        last = bar.minY;
        for (int i = 0; i < below; ++i)
        {
            const double v = first + i * step;
            if (!(v < -0.2 * step))
                break;
            tick(v, last, zeroY);
        }
    }
    // The end texts: the maximum always, the minimum when it does not run into it.
    Line(seam, side.tickX0, bar.minY, side.tickX1, bar.minY);
    if (bar.maxY - bar.minY > spacing)
        text(m_range.min, bar.minY - offset);
    Line(seam, side.tickX0, bar.maxY, side.tickX1, bar.maxY);
    text(m_range.max, bar.maxY - offset);
}

void PZColorLegend::DrawFilterRange(PZDrawContext* context, const PZRect& bar, const PZScalarSettings& settings,
                                    float factor)
{
    if (!settings.GetShowFilterRange() || !(m_range.max - m_range.min > 0.0f))
        return;
    const PZFloatRange& visible = settings.GetVisibleRange();
    const float ya = BarY(visible.min, m_range, bar, m_logarithmic);
    const float yb = BarY(visible.max, m_range, bar, m_logarithmic);
    PZDrawSeam* seam = PZGetDrawSeam();
    context->EnableBlending(true);
    context->SetColor4f(0.1f, 0.1f, 0.1f, 0.5f);
    if (settings.GetInvertedFiltering())
        seam->Rectf(bar.minX, ya, bar.maxX, yb);
    else
    {
        seam->Rectf(bar.minX, bar.minY, bar.maxX, ya);
        seam->Rectf(bar.minX, yb, bar.maxX, bar.maxY);
    }
    context->EnableBlending(false);
    context->SetColor(255, 0, 255);
    if (visible.min >= m_range.min)
        seam->Rectf(bar.minX, std::max(ya - 2 * factor, bar.minY), bar.maxX, ya + 2 * factor);
    if (visible.max <= m_range.max)
        seam->Rectf(bar.minX, yb - 2 * factor, bar.maxX, std::min(yb + 2 * factor, bar.maxY));
}

bool PZColorLegend::DrawAt(PZDrawContext* context, float x, float y, float width, float height,
                           const PZScalarSettings* settings, const PZColorByte& textColor, bool textsRight)
{
    if (!context || m_levels.GetCount() == 0 || IsColorTableEmpty())
        return false;
    PZDrawSeam* seam = PZGetDrawSeam();
    context->EnableDepthTest(false);
    context->EnableDepthWrite(false);
    context->EnableLighting(false);
    context->EnableLineSmoothing(false);
    context->SetSmoothShading(true);
    context->SetLineWidth(1);
    PZBitmapFont* font = context->GetFont(0);
    float bottom = y, top = y + height;
    const float x0 = x, x1 = x + width;
    // Extra boxes as tall as their captions, and far enough from the bar that a caption and the
    // end value beside it do not meet; at the usual font sizes 16 pixels and 4 between.
    const float textHeight = float(font->GetTextHeight(PZString("X")));
    const float boxHeight = std::max(16.0f, textHeight + 2.0f);
    const float boxStep = boxHeight + 4.0f;
    const float barGap = std::max(4.0f, textHeight + 1.0f - boxHeight / 2.0f);
    const bool undefinedBox = m_drawUndefined && m_legendType == 0;
    const bool aboveBelow = IsAboveBelowDrawn();
    const float lineStep = float(font->GetTextHeight("X") + 3);
    const float boxes = (undefinedBox ? boxStep : 0.0f) + (aboveBelow ? 2.0f * (boxHeight + barGap) : 0.0f);
    const float description = float(std::max(m_description.GetNumLines(), 1)) * lineStep;
    // In a small view the description gives way to the bar: two value texts must fit on it.
    const bool describe =
        !m_description.IsBlank() && height - boxes - description >= 2.0f * TextSpacing(context);

    if (describe)
    {
        context->EnableTexturing(false);
        SetColor(context, textColor);
        PZStringArray lines;
        lines.AddTokens(m_description, "\n", false, true);
        for (int i = 0; i < lines.GetCount(); ++i)
            font->DrawTextAligned(textsRight ? x0 : x1, top - float(i) * lineStep, lines[i], textsRight ? 1 : 3, 2, -1,
                                  nullptr, false, m_drawTextContrastColor);
        top -= description;
    }
    if (m_texturedFringes)
        context->EnableTextureModulate(false);
    if (undefinedBox)
    {
        DrawExtraBox(context, PZRect(x0, top - boxHeight, x1, top), textColor, kUndefinedIndex, m_undefinedText,
                     textsRight);
        top -= boxStep;
    }
    if (aboveBelow)
    {
        DrawExtraBox(context, PZRect(x0, top - boxHeight, x1, top), textColor, kAboveIndex, m_aboveText, textsRight);
        DrawExtraBox(context, PZRect(x0, bottom, x1, bottom + boxHeight), textColor, kBelowIndex, m_belowText,
                     textsRight);
        top -= boxHeight + barGap;
        bottom += boxHeight + barGap;
    }
    const PZRect bar(x0, bottom, x1, top);
    if (IsInterpolated())
        DrawInterpolatedBar(context, bar, settings, textColor, textsRight);
    else
        DrawLevelsBar(context, bar, settings, textColor, textsRight);
    SetColor(context, textColor);
    Outline(seam, bar);
    context->EnableDepthTest(true);
    context->EnableDepthWrite(true);
    return true;
}

void PZColorLegend::DrawInterpolatedBar(PZDrawContext* context, const PZRect& bar, const PZScalarSettings* settings,
                                        const PZColorByte& textColor, bool textsRight)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    const float barHeight = bar.GetHeight();
    if (UsesAlpha())
        context->SetColor(0, 0, 0);
    if (m_texturedFringes && context->UseTexture(true, m_handlerIndex))
    {
        float sLow = 0.0f, sHigh = 0.0f, t = 0.0f;
        GetTextureCoordinate(kFirstLevelIndex, &sLow, &t);
        GetTextureCoordinate(m_numLevelColors + 2, &sHigh, &t);
        seam->Begin(GL_QUADS);
        seam->TexCoord2f(sLow, 0.0125f), seam->Vertex3f(bar.minX, bar.minY, 0);
        seam->TexCoord2f(sLow, 0.0125f), seam->Vertex3f(bar.maxX, bar.minY, 0);
        seam->TexCoord2f(sHigh, 0.0125f), seam->Vertex3f(bar.maxX, bar.maxY, 0);
        seam->TexCoord2f(sHigh, 0.0125f), seam->Vertex3f(bar.minX, bar.maxY, 0);
        seam->End();
        context->EnableTexturing(false);
    }
    else
    {
        context->EnableTexturing(false);
        const float length = m_range.max - m_range.min;
        seam->Begin(GL_QUADS);
        for (int i = 0; i < m_levels.GetCount(); ++i)
        {
            const PZColorLegendLevel& level = *m_levels[i];
            const float yLow = bar.minY + barHeight * (level.range.min - m_range.min) / length;
            const float yHigh = bar.minY + barHeight * (level.range.max - m_range.min) / length;
            const PZColorByte& b = level.bottomColor;
            const PZColorByte& t = level.topColor;
            seam->Color3ub(b.red, b.green, b.blue);
            seam->Vertex3f(bar.minX, yLow, 0), seam->Vertex3f(bar.maxX, yLow, 0);
            seam->Color3ub(t.red, t.green, t.blue);
            seam->Vertex3f(bar.maxX, yHigh, 0), seam->Vertex3f(bar.minX, yHigh, 0);
        }
        seam->End();
    }
    if (settings)
        DrawFilterRange(context, bar, *settings, 1.0f);
    if (m_drawTickMarks)
        DrawTickMarks(context, bar, textColor, 1.0f, textsRight);
}

void PZColorLegend::DrawLevelsBar(PZDrawContext* context, const PZRect& bar, const PZScalarSettings* settings,
                                  const PZColorByte& textColor, bool textsRight)
{
    PZDrawSeam* seam = PZGetDrawSeam();
    const bool setsOrParts = m_legendType != 0;
    const int count = m_levels.GetCount();
    const int n = setsOrParts ? std::clamp(m_maxNumDrawLevels, 0, count) : count;
    const bool truncated = count > m_maxNumDrawLevels;
    const float total = GetTotalRelativeSize(setsOrParts);
    const float barHeight = bar.GetHeight();
    const bool alpha = UsesAlpha();
    context->EnableTexturing(false);
    if (alpha)
    {
        context->EnableBlending(true);
        context->SetColor(0, 0, 0);
        seam->Rectf(bar.minX, bar.minY, bar.maxX, bar.maxY);
    }
    // Level i spans lows[i] .. lows[i + 1].
    std::vector<float> lows(size_t(n) + 1, bar.minY);
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float r = GetLevelRelativeSize(i);
        lows[size_t(i)] = m_logarithmic ? bar.minY + barHeight * float(i) / float(n) : bar.minY + barHeight * sum / total;
        sum += r;
        lows[size_t(i) + 1] = m_logarithmic ? bar.minY + barHeight * float(i + 1) / float(n)
                                            : bar.minY + barHeight * sum / total;
    }
    seam->Begin(GL_QUADS);
    for (int i = 0; i < n; ++i)
    {
        const PZColorLegendLevel& level = *m_levels[i];
        const float yLow = lows[size_t(i)], yHigh = lows[size_t(i) + 1];
        seam->Color4ub(level.bottomColor.red, level.bottomColor.green, level.bottomColor.blue, level.bottomAlpha);
        seam->Vertex3f(bar.minX, yLow, 0), seam->Vertex3f(bar.maxX, yLow, 0);
        seam->Color4ub(level.topColor.red, level.topColor.green, level.topColor.blue, level.topAlpha);
        seam->Vertex3f(bar.maxX, yHigh, 0), seam->Vertex3f(bar.minX, yHigh, 0);
    }
    seam->End();
    if (alpha)
        context->EnableBlending(false);
    SetColor(context, textColor);

    const TextSide side = SideOf(bar, textsRight);
    PZBitmapFont* font = context->GetFont(0);
    const auto draw = [&](const PZString& text, float y) {
        font->DrawTextAligned(side.textX, y, text, side.alignment, 2, -1, nullptr, false, m_drawTextContrastColor);
    };
    Line(seam, bar.minX, bar.minY, bar.maxX, bar.minY);
    Line(seam, side.tickX0, bar.minY, side.tickX1, bar.minY);
    const bool scalar = m_legendType == 0;
    const float spacing = TextSpacing(context);
    PZString text;
    // The minimum at the bottom, unless the bar is too short for it and the top text.
    if (scalar && n > 0 && m_levels[0]->name.IsBlank() && bar.maxY - bar.minY > spacing)
    {
        FormatValue(text, context, m_range.min, "");
        draw(text, bar.minY);
    }
    float last = bar.minY;
    for (int i = 0; i < n; ++i)
    {
        const PZColorLegendLevel& level = *m_levels[i];
        const float yLow = lows[size_t(i)], yHigh = lows[size_t(i) + 1];
        if (scalar && level.name.IsBlank())
        {
            FormatValue(text, context, level.range.max, "");
            if (m_showLevelLetters && i < n - 1)
            {
                PZString letter;
                letter.Format("%c : ", 'A' + i);
                text = letter + text;
            }
            const bool room = yHigh - last > spacing && bar.maxY - yHigh > spacing;
            if (room || i == n - 1)
            {
                draw(text, yHigh);
                last = yHigh;
            }
        }
        else
        {
            if (setsOrParts && truncated && i == n - 1)
                text.Format("... #%d", count);
            else if (level.name.IsBlank())
                text.Format("%d", level.levelID);
            else
                text = level.name;
            draw(text, (yLow + yHigh) / 2);
        }
        Line(seam, bar.minX, yHigh, bar.maxX, yHigh);
        Line(seam, side.tickX0, yHigh, side.tickX1, yHigh);
    }
    if (settings)
        DrawFilterRange(context, bar, *settings, 1.0f);
}
