// Free text items placed in a view: each anchored to one of nine viewport positions with a pixel
// offset, an optional filled background and border, a colour, one of the draw context's fonts,
// a margin and a line spacing; texts may have several lines. Drawn in 2D after the scene.
// Cost: one small record per item; measuring an item is one text extent per line.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOArray.h"

#include <memory>
#include <vector>

class PZDrawContext;
class PZPropertyGroup;

class PZViewTextItem
{
public:
    // Anchors in the viewport, top row first.
    enum Base { TOP_LEFT, TOP_CENTRE, TOP_RIGHT, MIDDLE_LEFT, CENTRE, MIDDLE_RIGHT, BOTTOM_LEFT, BOTTOM_CENTRE, BOTTOM_RIGHT };
    // The draw context's fonts 0-6; the vertical one stacks lines side by side.
    enum { FONT_MEDIUM_VERTICAL = 4, NUM_FONT_TYPES = 7 };

    // Every setter answers whether the value changed.
    const PZString& GetText() const { return m_text; }
    bool SetText(const PZString& text);
    int GetItemID() const { return m_itemID; }
    bool SetItemID(int id) { return Change(m_itemID, id); }
    bool IsVisible() const { return m_visible; }
    bool SetVisible(bool on) { return Change(m_visible, on); }
    PZColorByte GetTextColor() const { return m_textColor; }
    bool SetTextColor(const PZColorByte& c);
    int GetPositionBase() const { return m_positionBase; }
    bool SetPositionBase(int base) { return Change(m_positionBase, base); }
    int GetOffsetX() const { return m_offsetX; }
    bool SetOffsetX(int x) { return Change(m_offsetX, x); }
    int GetOffsetY() const { return m_offsetY; }
    bool SetOffsetY(int y) { return Change(m_offsetY, y); }
    bool IsDrawBackground() const { return m_drawBackground; }
    bool SetDrawBackground(bool on) { return Change(m_drawBackground, on); }
    PZColorRGBA GetBackgroundColor() const { return m_backgroundColor; }
    bool SetBackgroundColor(const PZColorRGBA& c);
    bool IsDrawBorder() const { return m_drawBorder; }
    bool SetDrawBorder(bool on) { return Change(m_drawBorder, on); }
    PZColorByte GetBorderColor() const { return m_borderColor; }
    bool SetBorderColor(const PZColorByte& c);
    int GetTextMargin() const { return m_textMargin; }
    bool SetTextMargin(int pixels) { return Change(m_textMargin, pixels); }
    int GetLineSpacing() const { return m_lineSpacing; }
    bool SetLineSpacing(int pixels) { return Change(m_lineSpacing, pixels); }
    int GetFontType() const { return m_fontType; }
    bool SetFontType(int type) { return Change(m_fontType, type); }

    bool ApplyPropertyGroup(const PZPropertyGroup& group);
    bool GetPropertyGroup(PZPropertyGroup& group, int viewID) const;

    // The item's box (x, y, width, height; origin bottom left) for lines whose largest extent is
    // (lineWidth, lineHeight) in a viewport of the given size.
    void ComputeBox(int lineCount, int lineWidth, int lineHeight, bool verticalFont, int viewWidth, int viewHeight,
                    int box[4]) const;

private:
    template <typename T>
    static bool Change(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    PZString m_text = "N/A";
    int m_itemID = -1;
    bool m_visible = true;
    PZColorByte m_textColor{0, 0, 0};
    int m_positionBase = TOP_RIGHT;
    int m_offsetX = 0;
    int m_offsetY = 0;
    bool m_drawBackground = true;
    PZColorRGBA m_backgroundColor{1.0f, 1.0f, 0.0f, 1.0f};
    bool m_drawBorder = true;
    PZColorByte m_borderColor{255, 255, 255};
    int m_textMargin = 3;
    int m_lineSpacing = 2;
    int m_fontType = 2;
};

class PZViewTextManager : public PZObject, public PZErrorBase
{
public:
    PZViewTextManager();
    ~PZViewTextManager() override;
    PZViewTextManager(const PZViewTextManager&) = delete;
    PZViewTextManager& operator=(const PZViewTextManager&) = delete;

    int GetNumItems() const { return int(m_items.size()); }
    // Items beyond n are deleted; new places stay empty.
    bool SetNumItems(int n);
    PZViewTextItem* GetItem(int index) const;
    PZViewTextItem* GetItemByID(int id) const;
    int FindItemIndex(int id) const;
    // Takes the item; the replaced one is deleted.
    bool SetItem(int index, PZViewTextItem* item);
    // Takes the item, giving it a free ID when it has none; its index, or -1.
    int AddItem(PZViewTextItem* item);
    bool RemoveItemAt(int index);
    bool RemoveItemByID(int id);
    void DeleteAllItems() { m_items.clear(); }
    // The smallest ID >= 0 no item has.
    int GetFreeItemID() const;

    bool DrawAll(PZDrawContext& drawContext);
    // False when the draw context lacks the item's font; a box partly outside the viewport's
    // lower or left edge is not drawn.
    bool DrawItem(PZDrawContext& drawContext, const PZViewTextItem& item);
    // (left, bottom, right, top) in pixels; all 0 when the item or its font is missing.
    void GetItemRect(int rect[4], PZDrawContext& drawContext, int index) const;
    bool FindItemsAt(PZDrawContext& drawContext, int x, int y, PZIntArray& indices) const;

private:
    static bool MeasureItem(PZDrawContext& drawContext, const PZViewTextItem& item, int box[4], int* lineHeight,
                            int* lineWidth);

    std::vector<std::unique_ptr<PZViewTextItem>> m_items;
};
