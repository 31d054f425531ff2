#include "API/view/PZOViewTextManager.h"

#include "API/render/PZOBitmapFont.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"

#include <GL/gl.h>

#include <algorithm>
#include <new>
#include <string>

namespace
{
bool SameColor(const PZColorByte& a, const PZColorByte& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::vector<PZString> SplitLines(const PZString& text)
{
    std::vector<PZString> lines;
    const std::string all = ~text;
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.emplace_back(all.substr(start, end - start).c_str());
    lines.emplace_back(all.substr(start).c_str());
    return lines;
}

void Rectangle(PZDrawSeam* gl, unsigned int mode, int x, int y, int w, int h)
{
    gl->Begin(mode);
    gl->Vertex3f(float(x), float(y), 0), gl->Vertex3f(float(x + w), float(y), 0);
    gl->Vertex3f(float(x + w), float(y + h), 0), gl->Vertex3f(float(x), float(y + h), 0);
    gl->End();
}
} // namespace

// ---------------------------------------------------------------- item

bool PZViewTextItem::SetText(const PZString& text)
{
    if (std::string(~m_text) == ~text)
        return false;
    m_text = text;
    return true;
}

bool PZViewTextItem::SetTextColor(const PZColorByte& c)
{
    const bool changed = !SameColor(m_textColor, c);
    m_textColor = c;
    return changed;
}

bool PZViewTextItem::SetBorderColor(const PZColorByte& c)
{
    const bool changed = !SameColor(m_borderColor, c);
    m_borderColor = c;
    return changed;
}

bool PZViewTextItem::SetBackgroundColor(const PZColorRGBA& c)
{
    const PZColorRGBA& o = m_backgroundColor;
    const bool changed = o.red != c.red || o.green != c.green || o.blue != c.blue || o.alpha != c.alpha;
    m_backgroundColor = c;
    return changed;
}

bool PZViewTextItem::ApplyPropertyGroup(const PZPropertyGroup& group)
{
    for (int i = 0; i < group.GetNumProperties(); ++i)
    {
        const PZPropertyValue* v = group.GetProperty(i);
        if (!v)
            continue;
        switch (v->GetID())
        {
        case PZ_PS_PZ_TEXT: SetText(v->GetString()); break;
        case PZ_PB_PZ_VISIBLE: m_visible = v->GetBool() != 0; break;
        case PZ_PC_PZ_TEXT_COLOR: m_textColor = v->GetColor(); break;
        case PZ_PI_PZ_POSITION_BASE: m_positionBase = v->GetInt(); break;
        case PZ_PI_PZ_POSITION_OFFSET_X: m_offsetX = v->GetInt(); break;
        case PZ_PI_PZ_POSITION_OFFSET_Y: m_offsetY = v->GetInt(); break;
        case PZ_PB_PZ_DRAW_BACKGROUND: m_drawBackground = v->GetBool() != 0; break;
        case PZ_PT_PZ_BACKGROUND_COLOR: m_backgroundColor = v->GetColorRGBA(); break;
        case PZ_PB_PZ_DRAW_BORDER: m_drawBorder = v->GetBool() != 0; break;
        case PZ_PC_PZ_BORDER_COLOR: m_borderColor = v->GetColor(); break;
        case PZ_PI_PZ_FONT_TYPE: m_fontType = v->GetInt(); break;
        case PZ_PI_PZ_TEXT_MARGIN: m_textMargin = v->GetInt(); break;
        case PZ_PI_PZ_LINE_SPACING: m_lineSpacing = v->GetInt(); break;
        default: break;
        }
    }
    return true;
}

bool PZViewTextItem::GetPropertyGroup(PZPropertyGroup& group, int viewID) const
{
    group.SetClassType(PZ_CT_VIEW_TEXT);
    if (auto* api = dynamic_cast<PZPropertyGroupAPI*>(&group))
    {
        PZIntArray contexts;
        if (contexts.AddGrow(viewID) && contexts.AddGrow(m_itemID))
            api->SetContextList(contexts);
    }
    group.SetString(PZ_PS_PZ_TEXT, m_text);
    group.SetBool(PZ_PB_PZ_VISIBLE, m_visible);
    group.SetColor(PZ_PC_PZ_TEXT_COLOR, m_textColor);
    group.SetInt(PZ_PI_PZ_POSITION_BASE, m_positionBase);
    group.SetInt(PZ_PI_PZ_POSITION_OFFSET_X, m_offsetX);
    group.SetInt(PZ_PI_PZ_POSITION_OFFSET_Y, m_offsetY);
    group.SetBool(PZ_PB_PZ_DRAW_BACKGROUND, m_drawBackground);
    group.SetColorRGBA(PZ_PT_PZ_BACKGROUND_COLOR, m_backgroundColor);
    group.SetBool(PZ_PB_PZ_DRAW_BORDER, m_drawBorder);
    group.SetColor(PZ_PC_PZ_BORDER_COLOR, m_borderColor);
    group.SetInt(PZ_PI_PZ_FONT_TYPE, m_fontType);
    group.SetInt(PZ_PI_PZ_TEXT_MARGIN, m_textMargin);
    group.SetInt(PZ_PI_PZ_LINE_SPACING, m_lineSpacing);
    return true;
}

void PZViewTextItem::ComputeBox(int n, int lineWidth, int lineHeight, bool verticalFont, int viewWidth,
                                int viewHeight, int box[4]) const
{
    const int gaps = (n - 1) * m_lineSpacing;
    const int w = verticalFont ? 2 * m_textMargin + gaps + n * lineWidth : 2 * m_textMargin + lineWidth;
    const int h = verticalFont ? 2 * m_textMargin + lineHeight : 2 * m_textMargin + gaps + n * lineHeight;
    const int column = m_positionBase % 3, row = m_positionBase / 3;
    int x = column == 1 ? viewWidth / 2 - w / 2 : (column == 2 ? viewWidth - w : 0);
    int y = row == 0 ? viewHeight - h : (row == 1 ? viewHeight / 2 - h / 2 : 0);
    if (m_positionBase < 0 || m_positionBase > BOTTOM_RIGHT)
        x = y = 0;
    box[0] = x + m_offsetX;
    box[1] = y + m_offsetY;
    box[2] = w;
    box[3] = h;
}

// ---------------------------------------------------------------- manager

PZViewTextManager::PZViewTextManager() { SetClassName("PZViewTextManager"); }

PZViewTextManager::~PZViewTextManager() = default;

bool PZViewTextManager::SetNumItems(int n)
{
    if (n < 0)
        return false;
    try
    {
        m_items.resize(size_t(n));
    }
    catch (const std::bad_alloc&)
    {
        return PZ_ALLOC_ERROR();
    }
    return true;
}

PZViewTextItem* PZViewTextManager::GetItem(int index) const
{
    return index >= 0 && index < GetNumItems() ? m_items[size_t(index)].get() : nullptr;
}

int PZViewTextManager::FindItemIndex(int id) const
{
    for (int i = 0; i < GetNumItems(); ++i)
        if (m_items[size_t(i)] && m_items[size_t(i)]->GetItemID() == id)
            return i;
    return -1;
}

PZViewTextItem* PZViewTextManager::GetItemByID(int id) const { return GetItem(FindItemIndex(id)); }

bool PZViewTextManager::SetItem(int index, PZViewTextItem* item)
{
    if (index < 0 || index >= GetNumItems())
    {
        delete item;
        return false;
    }
    m_items[size_t(index)].reset(item);
    return true;
}

int PZViewTextManager::AddItem(PZViewTextItem* item)
{
    if (!item)
        return -1;
    if (item->GetItemID() < 0)
        item->SetItemID(GetFreeItemID());
    try
    {
        m_items.emplace_back(item);
    }
    catch (const std::bad_alloc&)
    {
        delete item;
        PZ_ALLOC_ERROR();
        return -1;
    }
    return GetNumItems() - 1;
}

bool PZViewTextManager::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetNumItems())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

bool PZViewTextManager::RemoveItemByID(int id) { return RemoveItemAt(FindItemIndex(id)); }

int PZViewTextManager::GetFreeItemID() const
{
    std::vector<int> ids;
    for (const auto& item : m_items)
        if (item && item->GetItemID() >= 0)
            ids.push_back(item->GetItemID());
    std::sort(ids.begin(), ids.end());
    int free = 0;
    for (int id : ids)
        if (id == free)
            ++free;
        else if (id > free)
            break;
    return free;
}

bool PZViewTextManager::MeasureItem(PZDrawContext& dc, const PZViewTextItem& item, int box[4], int* lineHeight,
                                    int* lineWidth)
{
    PZBitmapFont* font = item.GetFontType() >= 0 && item.GetFontType() < PZViewTextItem::NUM_FONT_TYPES
                             ? dc.GetFont(item.GetFontType())
                             : nullptr;
    if (!font)
        return false;
    const std::vector<PZString> lines = SplitLines(item.GetText());
    int w = 0, h = 0;
    for (const PZString& line : lines)
    {
        const PZIntPair size = font->GetTextSize(line);
        w = std::max(w, size.first);
        h = std::max(h, size.second);
    }
    PZIntPair viewport;
    dc.GetViewportSize(viewport);
    item.ComputeBox(int(lines.size()), w, h, item.GetFontType() == PZViewTextItem::FONT_MEDIUM_VERTICAL,
                    viewport.first, viewport.second, box);
    *lineWidth = w;
    *lineHeight = h;
    return true;
}

bool PZViewTextManager::DrawItem(PZDrawContext& dc, const PZViewTextItem& item)
{
    int box[4], w = 0, h = 0;
    if (!MeasureItem(dc, item, box, &h, &w))
        return false;
    const int x = box[0], y = box[1];
    // A box pushed past the lower or left edge is left out whole rather than clipped.
    if (x < 0 || y < 0)
        return true;
    PZDrawSeam* gl = PZGetDrawSeam();
    if (item.IsDrawBackground())
    {
        const PZColorRGBA& c = item.GetBackgroundColor();
        dc.EnableBlending(c.alpha != 1.0f);
        dc.SetColor4f(c.red, c.green, c.blue, c.alpha);
        Rectangle(gl, GL_QUADS, x, y, box[2], box[3]);
    }
    if (item.IsDrawBorder())
    {
        const PZColorByte& c = item.GetBorderColor();
        dc.SetColor(c.red, c.green, c.blue);
        Rectangle(gl, GL_LINE_LOOP, x, y, box[2], box[3]);
    }
    const PZColorByte& c = item.GetTextColor();
    dc.SetColor(c.red, c.green, c.blue);
    PZBitmapFont* font = dc.GetFont(item.GetFontType());
    const bool vertical = item.GetFontType() == PZViewTextItem::FONT_MEDIUM_VERTICAL;
    const int margin = item.GetTextMargin(), spacing = item.GetLineSpacing();
    float tx = float(x + margin), ty = float(y + box[3] - h - margin);
    for (const PZString& line : SplitLines(item.GetText()))
    {
        font->DrawText(tx, ty, line);
        if (vertical)
            tx += float(spacing + w);
        else
            ty -= float(spacing + h);
    }
    return true;
}

bool PZViewTextManager::DrawAll(PZDrawContext& dc)
{
    if (m_items.empty())
        return true;
    dc.EnableLighting(false);
    dc.SetLineWidth(1);
    dc.Begin2DDrawing();
    dc.EnableDepthTest(false);
    for (const auto& item : m_items)
    {
        // A hidden item stays hidden.
        if (item && item->IsVisible())
            DrawItem(dc, *item);
    }
    dc.End2DDrawing();
    dc.EnableDepthTest(true);
    dc.EnableLighting(true);
    dc.EnableBlending(false);
    return true;
}

void PZViewTextManager::GetItemRect(int rect[4], PZDrawContext& dc, int index) const
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    const PZViewTextItem* item = GetItem(index);
    int box[4], w = 0, h = 0;
    if (!item || !MeasureItem(dc, *item, box, &h, &w))
        return;
    rect[0] = box[0], rect[1] = box[1], rect[2] = box[0] + box[2], rect[3] = box[1] + box[3];
}

bool PZViewTextManager::FindItemsAt(PZDrawContext& dc, int x, int y, PZIntArray& indices) const
{
    indices.Free();
    for (int i = 0; i < GetNumItems(); ++i)
    {
        int r[4];
        GetItemRect(r, dc, i);
        if (GetItem(i) && r[0] <= x && x <= r[2] && r[1] <= y && y <= r[3] && (r[2] > r[0] || r[3] > r[1]))
            indices.AddGrow(i);
    }
    return indices.GetCount() > 0;
}
