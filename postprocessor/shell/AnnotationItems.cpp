#include "postprocessor/shell/AnnotationItems.h"

#include "API/render/PZODrawContext.h"

#include <cmath>
#include <new>

namespace
{

// Window depth of the overlay: just behind the near plane, in front of the scene.
constexpr double kOverlayDepth = 0.001;

PZAnnotationItem* MakeArrow(float x, float y)
{
    return new (std::nothrow) PZArrowItem(x, y);
}

} // namespace

void PixelToNormalized(int px, int py, int width, int height, float& x, float& y)
{
    const float halfWidth = float(width) / 2.0f, halfHeight = float(height) / 2.0f;
    x = (float(px) - halfWidth) / halfWidth;
    y = (float(py) - halfHeight) / halfHeight;
}

void NormalizedToPixel(float x, float y, int width, int height, int& px, int& py)
{
    px = int(float(width) / 2.0f * (x + 1.0f));
    py = int(float(height) / 2.0f * (y + 1.0f));
}

bool IsInsideNormalized(float x, float y) { return x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f; }

// ---------------------------------------------------------------- items

bool PZAnnotationItem::SetPosition(float x, float y)
{
    if (!IsInsideNormalized(x, y))
        return false;
    m_x = x, m_y = y;
    return true;
}

float PZAnnotationItem::GetDistance(float x, float y) const { return std::hypot(m_x - x, m_y - y); }

bool PZAnnotationItem::ToWorld(PZDrawContext& context, float x, float y, int width, int height, PZVector& world)
{
    int px = 0, py = 0;
    NormalizedToPixel(x, y, width, height, px, py);
    const int* viewport = context.GetViewport();
    return context.UnprojectFromWindow(viewport[0] + px, viewport[1] + height - py, kOverlayDepth, world);
}

void PZAnnotationItem::ApplyColor(PZDrawContext& context, bool highlighted, const PZColorByte& color)
{
    if (highlighted)
        context.SetColor(255, 255, 0);
    else
        context.SetColor(color.red, color.green, color.blue);
}

PZArrowItem::PZArrowItem(float x, float y) : m_endX(x), m_endY(y)
{
    SetPosition(x, y);
    m_complete = false;
}

bool PZArrowItem::SetEnd(float x, float y)
{
    if (!IsInsideNormalized(x, y))
        return false;
    m_endX = x, m_endY = y;
    m_complete = true;
    return true;
}

bool PZArrowItem::MoveTo(float x, float y)
{
    const float endX = x - m_x + m_endX, endY = y - m_y + m_endY;
    if (!IsInsideNormalized(endX, endY) || !IsInsideNormalized(x, y))
        return false;
    m_x = x, m_y = y;
    m_endX = endX, m_endY = endY;
    return true;
}

bool PZArrowItem::Draw(PZDrawContext& context, int width, int height, bool highlighted, const PZColorByte& color)
{
    int tailX = 0, tailY = 0, tipX = 0, tipY = 0;
    NormalizedToPixel(m_x, m_y, width, height, tailX, tailY);
    NormalizedToPixel(m_endX, m_endY, width, height, tipX, tipY);
    tailY = height - tailY, tipY = height - tipY;
    const int* viewport = context.GetViewport();
    auto world = [&](double px, double py, PZVector& point) {
        return context.UnprojectFromWindow(viewport[0] + int(px), viewport[1] + int(py), kOverlayDepth, point);
    };
    PZVector tail, tip;
    if (!world(tailX, tailY, tail) || !world(tipX, tipY, tip))
        return false;
    ApplyColor(context, highlighted, color);
    context.DrawLine(tail, tip);
    const double dx = tipX - tailX, dy = tipY - tailY;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return true;   // a zero-length arrow has no head
    const double ux = dx / length, uy = dy / length;
    const double baseX = tipX - 10.0 * ux, baseY = tipY - 10.0 * uy;
    // The perpendicular (1, -dx/dy), or (0, 1) for a level arrow, at half the head's width.
    double sx = 0.0, sy = 1.0;
    if (uy != 0.0)
        sx = 1.0, sy = -ux / uy;
    const double s = 5.0 / std::hypot(sx, sy);
    sx *= s, sy *= s;
    PZVector left, right;
    if (!world(baseX + sx, baseY + sy, left) || !world(baseX - sx, baseY - sy, right))
        return false;
    context.DrawLine(tip, left);
    context.DrawLine(tip, right);
    return true;
}

PZTextItem::PZTextItem(float x, float y, const PZString& text) : m_text(text) { SetPosition(x, y); }

bool PZTextItem::Draw(PZDrawContext& context, int width, int height, bool highlighted, const PZColorByte& color)
{
    PZVector anchor;
    if (!ToWorld(context, m_x, m_y, width, height, anchor))
        return false;
    ApplyColor(context, highlighted, color);
    context.SetCurrentFont(0);
    return context.DrawText(anchor, ~m_text);
}

// ---------------------------------------------------------------- the list

PZAnnotationItem* PZAnnotationList::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? m_items[size_t(index)].get() : nullptr;
}

bool PZAnnotationList::Add(std::unique_ptr<PZAnnotationItem> item)
{
    if (!item)
        return false;
    try
    {
        m_items.push_back(std::move(item));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void PZAnnotationList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_items.erase(m_items.begin() + index);
}

void PZAnnotationList::Clear()
{
    m_items.clear();
    highlightedItem = -1;
    grabbedItem = -1;
}

int PZAnnotationList::FindNearest(float x, float y) const
{
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < GetCount(); ++i)
    {
        const float distance = m_items[size_t(i)]->GetDistance(x, y);
        if (nearest < 0 || distance < best)
            nearest = i, best = distance;
    }
    return nearest;
}

void PZAnnotationList::DrawAll(PZDrawContext& context, int width, int height, const PZColorByte& color) const
{
    for (int i = 0; i < GetCount(); ++i)
        m_items[size_t(i)]->Draw(context, width, height, i == highlightedItem, color);
}

// ---------------------------------------------------------------- the tools

namespace
{

void Normalized(PZAnnotationHost& host, int x, int y, float& nx, float& ny)
{
    int width = 0, height = 0;
    host.GetClientSize(width, height);
    PixelToNormalized(x, y, width, height, nx, ny);
}

// The arrow being dragged out: the last item while it is incomplete.
PZArrowItem* DraggedArrow(PZAnnotationList& items)
{
    PZAnnotationItem* last = items.GetLast();
    return last && !last->IsComplete() ? dynamic_cast<PZArrowItem*>(last) : nullptr;
}

} // namespace

void AnnotationToolButtonDown(int tool, PZAnnotationHost& host, int x, int y)
{
    PZAnnotationList& items = host.GetAnnotationItems();
    float nx = 0.0f, ny = 0.0f;
    Normalized(host, x, y, nx, ny);
    switch (tool)
    {
    case PZ_TOOL_ARROW:
        items.Add(std::unique_ptr<PZAnnotationItem>(MakeArrow(nx, ny)));
        break;
    case PZ_TOOL_TEXT:
    {
        PZString text;
        if (!host.AskItemText(x, y, text))
            break;
        std::unique_ptr<PZAnnotationItem> item(new (std::nothrow) PZTextItem(nx, ny, text));
        if (!item)
            break;
        item->SetComplete(true);
        if (items.Add(std::move(item)))
            host.RedrawView();
        break;
    }
    case PZ_TOOL_GRABBER:
    {
        items.grabbedItem = items.highlightedItem = items.FindNearest(nx, ny);
        if (const PZAnnotationItem* grabbed = items.GetItem(items.grabbedItem))
        {
            int width = 0, height = 0, px = 0, py = 0;
            host.GetClientSize(width, height);
            NormalizedToPixel(grabbed->GetX(), grabbed->GetY(), width, height, px, py);
            host.MoveCursorTo(px, py);
        }
        host.RedrawView();
        break;
    }
    case PZ_TOOL_ERASER:
    {
        const int nearest = items.FindNearest(nx, ny);
        if (nearest < 0)
            break;
        items.Remove(nearest);
        host.InvalidateView();
        items.highlightedItem = items.FindNearest(nx, ny);
        break;
    }
    default:
        break;
    }
}

void AnnotationToolMouseMove(int tool, PZAnnotationHost& host, int x, int y, bool leftButtonDown)
{
    PZAnnotationList& items = host.GetAnnotationItems();
    float nx = 0.0f, ny = 0.0f;
    Normalized(host, x, y, nx, ny);
    const bool any = items.GetCount() > 0;
    switch (tool)
    {
    case PZ_TOOL_ARROW:
        if (PZArrowItem* arrow = DraggedArrow(items))
        {
            // A point outside the window leaves the tip where it was.
            arrow->SetEnd(nx, ny);
            arrow->SetComplete(false);
            host.InvalidateView();
        }
        break;
    case PZ_TOOL_GRABBER:
        if (leftButtonDown)
        {
            if (PZAnnotationItem* grabbed = items.GetItem(items.grabbedItem))
            {
                grabbed->MoveTo(nx, ny);
                host.InvalidateView();
            }
            break;
        }
        [[fallthrough]];
    case PZ_TOOL_ERASER:
        items.highlightedItem = items.FindNearest(nx, ny);
        if (any)
            host.RedrawView();
        break;
    default:
        break;
    }
}

void AnnotationToolButtonUp(int tool, PZAnnotationHost& host, int x, int y)
{
    if (tool == PZ_TOOL_NONE)
        return;
    PZAnnotationList& items = host.GetAnnotationItems();
    PZArrowItem* arrow = DraggedArrow(items);
    if (!arrow)
        return;
    float nx = 0.0f, ny = 0.0f;
    Normalized(host, x, y, nx, ny);
    arrow->SetEnd(nx, ny);
    arrow->SetComplete(true);   // also when the button came up outside the window
    items.highlightedItem = items.grabbedItem = -1;
    host.InvalidateView();
}
