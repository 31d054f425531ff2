#include "API/render/PZOInfoBox.h"

#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/render/PZOViewSettings.h"
#include "API/render/PZOViewSettingsServices.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
PZColorByte Unpack(int rgb) { return PZColorByte(PZubyte(rgb & 255), PZubyte(rgb >> 8 & 255), PZubyte(rgb >> 16 & 255)); }

std::string Std(const PZString& s) { return std::string(~s); }

int Count(const PZStringArray& a) { return a.GetCount(); }

// Label column and the widths the automatic box width reserves for numbers and dates.
constexpr const char* kLabelColumnText = "Cont:";
constexpr const char* kDateWidthText = "  2001-08-29 ";
constexpr const char* kInfoWidthText = "min: 0.000000000  max: 0.000000000";
constexpr const char* kUserDateWidthText = "0000-00-00";

int Width(PZBitmapFont& font, const std::string& text) { return font.GetTextWidth(PZString(text.c_str())); }
}  // namespace

PZInfoBox::PZInfoBox()
{
    SetClassName("PZInfoBox");
    SetDefaultColors();
}

void PZInfoBox::Changed()
{
    if (m_owner)
        m_owner->MarkModified(true);
}

void PZInfoBox::Set(bool& field, bool on)
{
    field = on;
    Changed();
}

void PZInfoBox::SetWidth(int width) { m_width = width, Changed(); }
void PZInfoBox::SetCustomString1(const PZString& text) { m_custom1 = text, Changed(); }
void PZInfoBox::SetCustomString2(const PZString& text) { m_custom2 = text, Changed(); }

void PZInfoBox::SetCustomText(const PZString& text)
{
    m_customLines.Free();
    const std::string all = Std(text);
    size_t start = 0;
    for (;;)
    {
        const size_t end = all.find('\n', start);
        m_customLines.AddGrow(PZString(all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    Changed();
}

PZString PZInfoBox::GetCustomText() const
{
    std::string all;
    for (int i = 0; i < Count(m_customLines); ++i)
        all += (i ? "\n" : "") + Std(m_customLines[i]);
    return PZString(all.c_str());
}

void PZInfoBox::AddCustomTextLine(const PZString& line) { m_customLines.AddGrow(line), Changed(); }
void PZInfoBox::ClearCustomText() { m_customLines.Free(), Changed(); }

void PZInfoBox::SetBackgroundColor(int rgb, PZubyte alpha)
{
    m_backgroundColor = Unpack(rgb);
    m_backgroundAlpha = alpha;
    Changed();
}
void PZInfoBox::SetBorderColor(int rgb) { m_borderColor = Unpack(rgb), Changed(); }
void PZInfoBox::SetHeaderColor(int rgb) { m_headerColor = Unpack(rgb), Changed(); }
void PZInfoBox::SetTextColor(int rgb) { m_textColor = Unpack(rgb), Changed(); }

void PZInfoBox::SetDefaultColors()
{
    m_backgroundColor = PZColorByte(0, 0, 200);
    m_backgroundAlpha = 170;
    m_borderColor = PZColorByte(50, 200, 255);
    m_headerColor = PZColorByte(50, 200, 255);
    m_textColor = PZColorByte(255, 255, 255);
}

void PZInfoBox::GetDate(PZString& date, PZString& time) const
{
    const std::time_t now = m_clock ? m_clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date.Format("%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time.Format("%02d:%02d", local.tm_hour, local.tm_min);
}

// ---- wrap tokens

bool PZInfoBoxParseWrapToken(const PZString& line, int& maxLines)
{
    maxLines = 0;
    const std::string text = Std(line);
    const size_t open = text.find("{{WRAP");
    if (open == std::string::npos)
        return false;
    const size_t close = text.find("}}", open + 6);
    if (close == std::string::npos)
        return false;
    std::string inner = text.substr(open + 6, close - open - 6);
    const size_t first = inner.find_first_not_of(" \t");
    if (first == std::string::npos)
        return true;
    inner = inner.substr(first, inner.find_last_not_of(" \t") - first + 1);
    char* end = nullptr;
    const long value = std::strtol(inner.c_str(), &end, 10);
    if (end && *end == '\0' && value > 0 && value < 1000000)
        maxLines = int(value);
    return true;
}

PZString PZInfoBox::StripWrapTokens(const PZString& line)
{
    int limit = 0;
    if (!PZInfoBoxParseWrapToken(line, limit))
        return line;
    const std::string text = Std(line);
    const size_t close = text.find("}}", text.find("{{WRAP") + 6);
    return PZString(text.substr(close + 2).c_str());
}

bool PZInfoBox::WrapLine(const PZString& line, PZBitmapFont& font, int width, PZStringArray& lines)
{
    int limit = 0;
    if (!PZInfoBoxParseWrapToken(line, limit))
        return false;
    const std::string text = Std(StripWrapTokens(line));
    const size_t length = text.size();
    size_t d = 0;
    for (int k = 1; d < length; ++k)
    {
        // The longest piece from d whose width stays below the width.
        auto longest = [&](const char* suffix) {
            size_t n = 0;
            while (d + n < length && Width(font, text.substr(d, n + 1) + suffix) < width)
                ++n;
            return n;
        };
        if (limit > 0 && k >= limit)
        {
            const size_t n = longest("...");
            if (d + n >= length)
                lines.AddGrow(PZString(text.substr(d).c_str()));
            else
                lines.AddGrow(PZString((text.substr(d, n) + "...").c_str()));
            break;
        }
        // Wrapping below one character's width still takes one character per line, so it ends.
        const size_t n = std::max<size_t>(longest(""), 1);
        if (d + n >= length)
        {
            lines.AddGrow(PZString(text.substr(d).c_str()));
            break;
        }
        if (text[d + n - 1] == ' ')
        {
            lines.AddGrow(PZString(text.substr(d, n).c_str()));
            d += n;
        }
        else
        {
            const size_t keep = n >= 2 ? n - 1 : 1;
            lines.AddGrow(PZString((text.substr(d, keep) + "-").c_str()));
            d += keep;
        }
    }
    return true;
}

int PZInfoBox::CountWrappedLines(const PZString& line, PZBitmapFont& font, int width)
{
    PZStringArray pieces;
    WrapLine(line, font, width, pieces);
    return std::max(1, pieces.GetCount());
}

int PZInfoBox::GetMaxTextWidth(PZBitmapFont& font, const PZStringArray& strings)
{
    int widest = 0;
    for (int i = 0; i < strings.GetCount(); ++i)
        widest = std::max(widest, font.GetTextWidth(strings[i]));
    return widest;
}

// ---- layout

int PZInfoBox::LineCount() const
{
    auto shown = [](bool on, const PZString& text) { return on && !text.IsBlank() ? 1 : 0; };
    return (m_showAppName ? 1 : 0) + shown(m_showViewTitle, m_viewTitle) + shown(m_showDatabaseName, m_databaseName) +
           shown(m_showAnalysisTitle, m_analysisTitle) + shown(m_showCustom1, m_custom1) +
           shown(m_showCustom2, m_custom2) + (m_showModelNames ? Count(m_modelLines) : 0) +
           (m_showResultNames ? Count(m_resultNames) : 0) + (m_showResultInfo ? Count(m_resultInfos) : 0);
}

bool PZInfoBox::ComputeLayout(int width, int height, int lineHeight, PZInfoBoxRect& box, PZInfoBoxRect& textArea,
                              PZDrawContext& drawContext) const
{
    int c = m_width;
    if (width / 2 < c)
        return false;
    PZBitmapFont* font = drawContext.GetFont(0);
    int n = 0;
    if (!m_userMode)
    {
        n = LineCount();
        if (m_autoWidth && font)
        {
            const int e = font->GetTextWidth(kLabelColumnText) + 3;
            int t = 0;
            auto widen = [&t](bool on, int w) {
                if (on)
                    t = std::max(t, w);
            };
            widen(m_showAppName, font->GetTextWidth(m_appName) + font->GetTextWidth(kDateWidthText));
            widen(m_showViewTitle, font->GetTextWidth(m_viewTitle));
            widen(m_showAnalysisTitle, font->GetTextWidth(m_analysisTitle) + e);
            widen(m_showDatabaseName, font->GetTextWidth(m_databaseName) + e);
            widen(m_showCustom1, font->GetTextWidth(m_custom1));
            widen(m_showCustom2, font->GetTextWidth(m_custom2));
            widen(m_showModelNames, GetMaxTextWidth(*font, m_modelLines) + e);
            widen(m_showResultNames, GetMaxTextWidth(*font, m_resultNames) + e);
            widen(m_showResultInfo && Count(m_resultInfos) > 0, font->GetTextWidth(kInfoWidthText) + e);
            c = std::max(c, t + 10);
        }
    }
    else
    {
        n = Count(m_customLines) + (m_showAppName ? 1 : 0);
        if (m_autoWidth && font)
        {
            int t = 0;
            int limit = 0;
            for (int i = 0; i < Count(m_customLines); ++i)
            {
                if (PZInfoBoxParseWrapToken(m_customLines[i], limit))
                    continue;
                int w = font->GetTextWidth(m_customLines[i]);
                if (i == 0 && m_userModeDateTime)
                    w += font->GetTextWidth(kUserDateWidthText);
                t = std::max(t, w);
            }
            c = std::max(c, t + 10);
            for (int i = 0; i < Count(m_customLines); ++i)
                if (PZInfoBoxParseWrapToken(m_customLines[i], limit))
                    n += CountWrappedLines(m_customLines[i], *font, c) - 1;
        }
    }
    if (height / 2 < n * lineHeight)
        return false;
    box.right = width - 3;
    box.left = box.right - c;
    box.bottom = 2;
    box.top = n * lineHeight + 8;
    textArea = box;
    textArea.left += 3;
    textArea.right -= 3;
    return true;
}

// ---- plain text

void PZInfoBox::GetText(PZStringArray& lines) const
{
    PZString date, time;
    GetDate(date, time);
    if (m_userMode)
    {
        for (int i = 0; i < Count(m_customLines); ++i)
        {
            lines.AddGrow(m_customLines[i]);
            if (i == 0 && m_userModeDateTime)
                lines.AddGrow(PZString::FromFormat("%s %s", ~date, ~time));
        }
        return;
    }
    auto add = [&lines](bool on, const PZString& text) {
        if (on && !text.IsBlank())
            lines.AddGrow(text);
    };
    if (m_showAppName)
    {
        lines.AddGrow(m_appName);
        lines.AddGrow(date);
    }
    add(m_showViewTitle, m_viewTitle);
    if (m_showAppName || m_showViewTitle)
        lines.AddGrow(PZString(""));
    add(m_showCustom1, m_custom1);
    add(m_showCustom2, m_custom2);
    if (m_showDatabaseName && !m_databaseName.IsBlank())
        lines.AddGrow(PZString::FromFormat("DB: %s", ~m_databaseName));
    if (m_showAnalysisTitle && !m_analysisTitle.IsBlank())
        lines.AddGrow(PZString::FromFormat("AT: %s", ~m_analysisTitle));
    for (int i = 0; m_showModelNames && i < Count(m_modelLines); ++i)
        lines.AddGrow(PZString::FromFormat("Mod: %s", ~m_modelLines[i]));
    for (int i = 0; i < Count(m_resultLabels); ++i)
    {
        if (m_showResultNames)
            lines.AddGrow(PZString::FromFormat("%s %s", ~m_resultLabels[i], ~m_resultNames[i]));
        if (m_showResultInfo)
            lines.AddGrow(PZString::FromFormat("%s%s", ~m_resultLabels[i], ~m_resultInfos[i]));
    }
}

// ---- drawing

void PZInfoBox::Draw(PZDrawContext& drawContext) const
{
    PZBitmapFont* font = drawContext.GetFont(0);
    if (!font)
        return;
    PZIntPair viewport;
    drawContext.GetViewportSize(viewport);
    const int h = font->GetTextHeight("A") + 1;
    PZInfoBoxRect box, area;
    if (!ComputeLayout(viewport.first, viewport.second, h, box, area, drawContext))
        return;

    PZDrawSeam* gl = PZGetDrawSeam();
    drawContext.EnableDepthTest(false);
    drawContext.EnableDepthWrite(false);
    drawContext.EnableLighting(false);
    drawContext.SetLineWidth(1);
    drawContext.EnableLineSmoothing(false);
    drawContext.Begin2DDrawing();
    drawContext.EnableBlending(m_transparent);
    gl->Color4ub(m_backgroundColor.red, m_backgroundColor.green, m_backgroundColor.blue, m_backgroundAlpha);
    gl->Begin(GL_QUADS);
    gl->Vertex3f(float(box.left), float(box.bottom), 0), gl->Vertex3f(float(box.right), float(box.bottom), 0);
    gl->Vertex3f(float(box.right), float(box.top), 0), gl->Vertex3f(float(box.left), float(box.top), 0);
    gl->End();
    drawContext.EnableBlending(false);
    gl->Color3ub(m_borderColor.red, m_borderColor.green, m_borderColor.blue);
    gl->Begin(GL_LINE_LOOP);
    gl->Vertex3f(float(box.left), float(box.bottom), 0), gl->Vertex3f(float(box.right), float(box.bottom), 0);
    gl->Vertex3f(float(box.right), float(box.top), 0), gl->Vertex3f(float(box.left), float(box.top), 0);
    gl->End();

    const float x = float(area.left);
    float y = float(area.top - h);
    const int e = font->GetTextWidth(kLabelColumnText) + 3;
    const int clip = area.right - area.left;
    auto colour = [&drawContext](const PZColorByte& c) { drawContext.SetColor(c.red, c.green, c.blue); };
    auto text = [&](float at, const PZString& s) { font->DrawText(at, y, s); };
    auto clipped = [&](const PZString& s) { font->DrawTextFitted(x + float(e), y, s, clip - e, false); };
    auto right = [&](const PZString& s) { font->DrawTextAligned(float(area.right), y, s, 3, 3); };
    PZString date, time;
    GetDate(date, time);

    if (m_userMode)
    {
        int limit = 0;
        for (int i = 0; i < Count(m_customLines); ++i)
        {
            colour(i == 0 && m_showAppName ? m_headerColor : m_textColor);
            PZStringArray pieces;
            if (PZInfoBoxParseWrapToken(m_customLines[i], limit) && WrapLine(m_customLines[i], *font, clip, pieces))
                for (int k = 0; k < pieces.GetCount(); ++k, y -= float(h))
                    text(x, pieces[k]);
            else
            {
                text(x, m_customLines[i]);
                y -= float(h);
            }
            if (i == 0 && m_showAppName)
                y -= float(h);
        }
        if (m_userModeDateTime)
        {
            colour(m_headerColor);
            y = float(area.top - h);
            right(date);
            y -= float(h);
            right(time);
        }
    }
    else
    {
        colour(m_headerColor);
        if (m_showAppName)
        {
            text(x, m_appName);
            right(date);
            y -= float(h);
        }
        if (m_showViewTitle)
        {
            if (m_viewTitle.IsBlank())
                y -= 2;
            else
            {
                text(x, m_viewTitle);
                y -= float(h + 2);
            }
        }
        else if (m_showAppName)
            y -= 2;
        colour(m_textColor);
        for (const auto& [on, s] : {std::pair<bool, const PZString*>{m_showCustom1, &m_custom1}, {m_showCustom2, &m_custom2}})
            if (on && !s->IsBlank())
            {
                text(x, *s);
                y -= float(h);
            }
        const std::pair<const char*, const PZString*> labelled[2] = {
            {m_showDatabaseName ? "DB:" : nullptr, &m_databaseName}, {m_showAnalysisTitle ? "AT:" : nullptr, &m_analysisTitle}};
        for (const auto& [label, s] : labelled)
            if (label && !s->IsBlank())
            {
                text(x, label);
                clipped(*s);
                y -= float(h);
            }
        for (int i = 0; m_showModelNames && i < Count(m_modelLines); ++i)
        {
            if (i == 0)
                text(x, "Mod:");
            clipped(m_modelLines[i]);
            y -= float(h);
        }
        for (int i = 0; i < Count(m_resultLabels); ++i)
        {
            text(x, m_resultLabels[i]);
            if (m_showResultNames)
            {
                clipped(m_resultNames[i]);
                y -= float(h);
            }
            if (m_showResultInfo)
            {
                clipped(m_resultInfos[i]);
                y -= float(h);
            }
        }
    }
    drawContext.EnableDepthTest(true);
    drawContext.EnableDepthWrite(true);
    drawContext.End2DDrawing();
}

// ---- texts from the view and the frame set

void PZInfoBox::Update(const PZView* view, PZFrameSet* frameSet, int frameIndex)
{
    PZInfoBoxSource source;
    PZGetViewSettingsServices().ReadInfoBoxSource(*this, view, frameSet, frameIndex, source);
    if (source.hasViewTitle)
        m_viewTitle = source.viewTitle;
    if (source.hasApplicationName)
        m_appName = source.applicationName;
    m_modelLines = source.modelLines;
    m_resultLabels = source.resultLabels;
    m_resultNames = source.resultNames;
    m_resultInfos = source.resultInfos;
    if (source.hasDatabase)
        m_databaseName = source.databaseName;
}
