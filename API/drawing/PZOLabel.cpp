#include "drawing/PZOLabel.h"

#include "core/PZOError.h"
#include "drawing/PZOBitmapFont.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"

#include <GL/gl.h>

#include <new>

namespace
{
// Text black; background light yellow; border black; marker magenta.
const float kDefaultColors[4][4] = {{0, 0, 0, 1}, {1, 1, 0.8f, 1}, {0, 0, 0, 1}, {1, 0, 1, 1}};
}  // namespace

PZLabel::PZLabel()
{
    SetClassName("PZLabel");
    for (int slot = 0; slot < 4; ++slot)
        for (int c = 0; c < 4; ++c)
            m_colors[slot][c] = kDefaultColors[slot][c];
}

PZLabel::PZLabel(const PZString& text) : PZLabel() { m_text = text; }

PZLabel::PZLabel(const PZLabel& other) : PZObject(other), m_text(other.m_text), m_position(other.m_position)
{
    for (int slot = 0; slot < 4; ++slot)
        for (int c = 0; c < 4; ++c)
            m_colors[slot][c] = other.m_colors[slot][c];
}

PZLabel& PZLabel::operator=(const PZLabel& other)
{
    if (this != &other)
    {
        PZObject::operator=(other);
        m_text = other.m_text;
        m_position = other.m_position;
        for (int slot = 0; slot < 4; ++slot)
            for (int c = 0; c < 4; ++c)
                m_colors[slot][c] = other.m_colors[slot][c];
    }
    return *this;
}

void PZLabel::SetColorRGBA(int slot, PZubyte r, PZubyte g, PZubyte b, PZubyte a)
{
    if (slot < 0 || slot > 3)
        return;
    const PZubyte bytes[4] = {r, g, b, a};
    for (int c = 0; c < 4; ++c)
        m_colors[slot][c] = bytes[c] / 255.0f;
}

const float* PZLabel::GetColor(int slot) const { return m_colors[(slot < 0 || slot > 3) ? 0 : slot]; }

PZLabelDrawer::PZLabelDrawer(PZDrawContext* context) : m_context(context) { SetClassName("PZLabelDrawer"); }

PZLabelDrawer::~PZLabelDrawer() = default;

bool PZLabelDrawer::AddLabel(const PZLabel& label)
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
    return true;
}

bool PZLabelDrawer::DrawLabels()
{
    if (m_labels.empty() || !m_context)
        return true;
    PZDrawSeam* seam = PZGetDrawSeam();
    m_context->EnableLighting(false);
    m_context->SetLineWidth(1);
    bool clipped[6];
    for (int i = 0; i < 6; ++i)
    {
        clipped[i] = seam->IsEnabled(GL_CLIP_PLANE0 + i);
        if (clipped[i])
            seam->Disable(GL_CLIP_PLANE0 + i);
    }
    // Window positions come from the 3D matrices, before the 2D projection replaces them.
    std::vector<std::pair<int, int>> at(m_labels.size());
    std::vector<bool> shown(m_labels.size(), false);
    const int* viewport = m_context->GetViewport();
    for (size_t i = 0; i < m_labels.size(); ++i)
    {
        int& x = at[i].first;
        int& y = at[i].second;
        shown[i] = m_context->ProjectToWindow(m_labels[i].GetPosition(), x, y);
        // Pixel coordinates of the 2D projection start at the viewport's corner.
        x -= viewport[0], y -= viewport[1];
        shown[i] = shown[i] && x >= 0 && y >= 0 && x < viewport[2] && y < viewport[3];
    }
    const bool twoD = m_context->Begin2DDrawing();
    m_context->EnableDepthTest(false);
    PZBitmapFont* font = m_context->GetFont(m_context->GetCurrentFontIndex());
    for (size_t i = 0; i < m_labels.size(); ++i)
    {
        if (!shown[i])
            continue;
        const float* color = m_labels[i].GetColor(0);
        seam->Color4f(color[0], color[1], color[2], color[3]);
        font->DrawText(float(at[i].first), float(at[i].second), ~m_labels[i].GetText());
    }
    if (twoD)
        m_context->End2DDrawing(true);
    m_context->EnableDepthTest(true);
    m_context->EnableLighting(true);
    for (int i = 0; i < 6; ++i)
        if (clipped[i])
            seam->Enable(GL_CLIP_PLANE0 + i);
    return true;
}

void PZLabelDrawer::RemoveAllLabels() { m_labels.clear(); }
