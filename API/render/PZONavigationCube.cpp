#include "render/PZONavigationCube.h"

#include "render/PZOView.h"

#include <algorithm>

PZNavigationCube::PZNavigationCube(PZView* view) : m_view(view)
{
    SetClassName("PZNavigationCube");
    Reset();
}

void PZNavigationCube::Reset()
{
    m_enabled = false;
    m_anchor = TOP_RIGHT;
    m_offset[0] = m_offset[1] = 2;
    m_size[0] = m_size[1] = 125;
}

void PZNavigationCube::GetAnchorOffset(int* x, int* y) const
{
    if (x)
        *x = m_offset[0];
    if (y)
        *y = m_offset[1];
}

void PZNavigationCube::SetAnchorOffset(int x, int y)
{
    m_offset[0] = x;
    m_offset[1] = y;
}

void PZNavigationCube::GetViewportSize(int* x, int* y) const
{
    if (x)
        *x = m_size[0];
    if (y)
        *y = m_size[1];
}

void PZNavigationCube::SetViewportSize(int x, int y)
{
    m_size[0] = x;
    m_size[1] = y;
}

bool PZNavigationCube::GetViewportRect(int viewWidth, int viewHeight, int position[2],
                                       int size[2]) const
{
    const int sx = m_size[0], sy = m_size[1];
    if (sx <= 0 || sy <= 0 || m_anchor < TOP_LEFT || m_anchor >= HIDDEN)
        return false;
    const int ox = m_offset[0], oy = m_offset[1];
    const bool right = m_anchor == TOP_RIGHT || m_anchor == BOTTOM_RIGHT;
    const bool top = m_anchor == TOP_LEFT || m_anchor == TOP_RIGHT;
    int px = right ? viewWidth - ox - sx : ox;
    int py = top ? viewHeight - oy - sy : oy;
    px = std::clamp(px, 0, std::max(viewWidth - 1, 0));
    py = std::clamp(py, 0, std::max(viewHeight - 1, 0));
    if (px + sx > viewWidth || py + sy > viewHeight)
        return false;
    position[0] = px;
    position[1] = py;
    size[0] = sx;
    size[1] = sy;
    return true;
}

bool PZNavigationCube::IsInViewport(int x, int y) const
{
    if (!m_view)
        return false;
    int w = 0, h = 0, position[2], size[2];
    m_view->GetViewportSize(&w, &h);
    if (!GetViewportRect(w, h, position, size))
        return false;
    const int yUp = h - y - 1;
    return x >= position[0] && x < position[0] + size[0] && yUp >= position[1] && yUp < position[1] + size[1];
}
