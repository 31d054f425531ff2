#include "API/render/PZOLabel.h"

#include "API/core/PZOError.h"
#include "API/core/PZOStringArray.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>

namespace
{
// The lines of a label's text; a text without line breaks is one line.
PZStringArray Lines(const PZString& text)
{
    PZStringArray lines;
    lines.AddTokens(text, "\n", false, true);
    return lines;
}

void Color(const float* rgba) { PZGetDrawSeam()->Color4f(rgba[0], rgba[1], rgba[2], rgba[3]); }
}  // namespace

void PZLabelStyle::SetColorRGBA(int slot, PZubyte r, PZubyte g, PZubyte b, PZubyte a)
{
    if (slot < 0 || slot > 3)
        return;
    const PZubyte bytes[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
        colors[slot][c] = bytes[c] / 255.0f;
}

// ---------------------------------------------------------------- label

PZLabel::PZLabel() { SetClassName("PZLabel"); }

PZLabel::PZLabel(const PZString& text) : PZLabel() { m_text = text; }

PZLabel::PZLabel(const PZLabel& other) = default;

PZLabel& PZLabel::operator=(const PZLabel& other) = default;

void PZLabel::SetWindowPosition(float x, float y, float depth)
{
    m_windowPosition[0] = x, m_windowPosition[1] = y, m_windowPosition[2] = depth;
}

// ---------------------------------------------------------------- drawer

PZLabelDrawer::PZLabelDrawer(PZDrawContext* context) : m_context(context) { SetClassName("PZLabelDrawer"); }

PZLabelDrawer::~PZLabelDrawer() = default;

bool PZLabelDrawer::AddLabel(const PZLabel& label, int* index)
{
    try
    {
        m_labels.push_back(label);
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    const PZMatrix4* transformation = m_context ? m_context->GetModelTransformation() : nullptr;
    if (transformation)
    {
        PZVector moved = m_labels.back().GetPosition();
        moved.TransformPoint(*transformation);
        m_labels.back().SetPosition(moved);
    }
    if (index)
        *index = int(m_labels.size()) - 1;
    return true;
}

void PZLabelDrawer::SetStyleOverride(const PZLabelStyle& style)
{
    if (!m_override)
        m_override = std::make_unique<PZLabelStyle>();
    *m_override = style;
}

void PZLabelDrawer::Clear() { m_labels.clear(); }

PZBitmapFont* PZLabelDrawer::FontOf(const PZLabel& label) const
{
    // Styles come from files and commands: a font index outside the ten fonts draws with font 0.
    PZBitmapFont* font = m_context ? m_context->GetFont(StyleOf(label).font) : nullptr;
    return font ? font : (m_context ? m_context->GetFont(0) : nullptr);
}

PZIntPair PZLabelDrawer::GetTextExtent(const PZLabel& label) const
{
    PZBitmapFont* font = FontOf(label);
    if (!font)
        return PZIntPair(0, 0);
    const PZStringArray lines = Lines(label.GetText());
    if (lines.GetCount() <= 1)
        return font->GetTextSize(label.GetText());
    PZIntPair extent(0, 0);
    for (int i = 0; i < lines.GetCount(); ++i)
    {
        const PZIntPair size = font->GetTextSize(lines[i]);
        extent.first = std::max(extent.first, size.first);
        extent.second = std::max(extent.second, size.second);
    }
    return extent;
}

PZIntPair PZLabelDrawer::GetBoxSize(const PZIntPair& extent, int lineCount)
{
    return PZIntPair(extent.first + 6, extent.second * lineCount + 6);
}

bool PZLabelDrawer::Project(PZLabel& label) const
{
    double window[3];
    if (!m_context->ProjectToWindowExact(label.GetPosition(), window))
        return false;
    // Positions are kept relative to the viewport's corner, where the 2D projection starts.
    const int* viewport = m_context->GetViewport();
    const double x = window[0] - viewport[0], y = window[1] - viewport[1];
    if (x < 0.0 || y < 0.0 || x >= viewport[2] || y >= viewport[3])
        return false;
    label.SetWindowPosition(float(x), float(y), float(window[2]));
    return true;
}

void PZLabelDrawer::DrawOne(const PZLabel& label) const
{
    const PZLabelStyle& style = StyleOf(label);
    PZBitmapFont* font = FontOf(label);
    if (!font)
        return;
    PZDrawSeam* seam = PZGetDrawSeam();
    const PZStringArray lines = Lines(label.GetText());
    const int n = std::max(lines.GetCount(), 1);
    const PZIntPair extent = GetTextExtent(label);
    const float x = label.GetWindowPosition()[0], y = label.GetWindowPosition()[1];
    if (style.drawBackground)
    {
        const PZIntPair box = GetBoxSize(extent, n);
        const float x1 = x + float(box.first), y1 = y + float(box.second);
        Color(style.GetColor(1));
        seam->Rectf(x, y, x1, y1);
        Color(style.GetColor(2));
        seam->Begin(GL_LINE_LOOP);
        seam->Vertex3f(x, y, 0), seam->Vertex3f(x1, y, 0), seam->Vertex3f(x1, y1, 0), seam->Vertex3f(x, y1, 0);
        seam->End();
    }
    Color(style.GetColor(0));
    // The first line highest; with a box the text sits 3 pixels inside it, bottom-aligned.
    float lineY = y + float((n - 1) * extent.second);
    for (int i = 0; i < lines.GetCount(); ++i, lineY -= float(extent.second))
    {
        if (style.drawBackground)
            font->DrawTextAligned(x + 3, lineY + 3, lines[i], 1, 4, -1, nullptr, false, false);
        else
            font->DrawTextAligned(x + 3, lineY, lines[i], 1, 2, -1, nullptr, false, false);
    }
    if (style.drawMarker)
    {
        m_context->SetPointSize(style.markerSize);
        Color(style.GetColor(3));
        seam->Begin(GL_POINTS);
        seam->Vertex3f(x, y, 0);
        seam->End();
    }
}

bool PZLabelDrawer::Draw()
{
    if (m_labels.empty() || !m_context)
        return true;
    PZDrawSeam* seam = PZGetDrawSeam();
    m_context->EnableLighting(false);
    m_context->SetLineWidth(1);

    // Visibility: the probe sphere must win against the surface the point lies on.
    m_context->SetDepthFunc(GL_LEQUAL);
    seam->Enable(GL_CULL_FACE);
    std::vector<PZLabel*> probed;
    for (PZLabel& label : m_labels)
    {
        label.SetVisible(false);
        if (!Project(label))
            continue;
        if (label.GetStyle().alwaysShow)
        {
            label.SetVisible(true);
            continue;
        }
        Color(StyleOf(label).GetColor(3));
        try
        {
            probed.push_back(&label);
        }
        catch (const std::bad_alloc&)
        {
            break;   // the labels not probed stay hidden
        }
    }
    ProbeLabels(probed);
    m_context->SetDepthFunc(GL_LESS);
    seam->Disable(GL_CULL_FACE);

    // Labels are never clipped: every plane the context has is off while they are drawn.
    constexpr int kMostPlanes = 64;
    const int planes = std::clamp(seam->GetInteger(GL_MAX_CLIP_PLANES), 0, kMostPlanes);
    bool clipped[kMostPlanes] = {};
    for (int i = 0; i < planes; ++i)
    {
        clipped[i] = seam->IsEnabled(GL_CLIP_PLANE0 + i);
        if (clipped[i])
            seam->Disable(GL_CLIP_PLANE0 + i);
    }
    const bool twoD = m_context->Begin2DDrawing();
    m_context->EnableDepthTest(false);
    for (const PZLabel& label : m_labels)
        if (label.IsVisible())
            DrawOne(label);
    if (twoD)
        m_context->End2DDrawing(true);
    m_context->EnableDepthTest(true);
    m_context->EnableLighting(true);
    for (int i = 0; i < planes; ++i)
        if (clipped[i])
            seam->Enable(GL_CLIP_PLANE0 + i);
    return true;
}
