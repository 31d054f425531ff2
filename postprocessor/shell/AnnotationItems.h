// Arrows and text labels the user draws over a viewport with the Draw palette, and the tools
// that make, move and erase them. Items live in normalised window coordinates (x and y in -1..1
// across the client area, y downwards like the pixels), so a resized window keeps each item at
// the same fraction of its size; they are drawn with OpenGL over the scene in every redraw and
// are kept nowhere but in their viewport. The tools talk to their viewport through a small host
// interface (its item list, repaint requests, the text dialog, the mouse cursor), so they run
// and are tested without a window.
// Cost: nearest-item searches are linear in the items; an item draws one to three lines or one
// text.
#pragma once

#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

#include <memory>
#include <vector>

class PZDrawContext;

// Normalised window coordinates of a client pixel, and back (truncated).
void PixelToNormalized(int px, int py, int width, int height, float& x, float& y);
void NormalizedToPixel(float x, float y, int width, int height, int& px, int& py);
bool IsInsideNormalized(float x, float y);

class PZAnnotationItem
{
public:
    virtual ~PZAnnotationItem() = default;

    // Moves the item so that its anchor is at the point; false (unchanged) when it would leave
    // the window.
    virtual bool MoveTo(float x, float y) = 0;
    // Draws the item over a viewport of the size; a highlighted item is yellow whatever colour
    // is given.
    virtual bool Draw(PZDrawContext& context, int width, int height, bool highlighted, const PZColorByte& color) = 0;

    // Sets the anchor only inside the window.
    bool SetPosition(float x, float y);
    // Euclidean distance between the anchor and the point, in normalised coordinates.
    float GetDistance(float x, float y) const;
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    bool IsComplete() const { return m_complete; }
    void SetComplete(bool on) { m_complete = on; }

protected:
    // A pixel of the viewport as a point on the window depth 0.001 (y flipped for OpenGL).
    static bool ToWorld(PZDrawContext& context, float x, float y, int width, int height, PZVector& world);
    static void ApplyColor(PZDrawContext& context, bool highlighted, const PZColorByte& color);

    float m_x = 0.0f, m_y = 0.0f;
    bool m_complete = false;
};

// An arrow from its anchor (the tail) to its end (the tip), with a head 10 pixels long and wide.
class PZArrowItem : public PZAnnotationItem
{
public:
    // Tail at the point (kept at (0, 0) outside the window), tip at the point, incomplete.
    PZArrowItem(float x, float y);

    // Inside the window: the tip moves there and the arrow is complete; else false.
    bool SetEnd(float x, float y);
    float GetEndX() const { return m_endX; }
    float GetEndY() const { return m_endY; }
    // Keeps direction and length; false when the tip would leave the window.
    bool MoveTo(float x, float y) override;
    bool Draw(PZDrawContext& context, int width, int height, bool highlighted, const PZColorByte& color) override;

private:
    float m_endX, m_endY;
};

class PZTextItem : public PZAnnotationItem
{
public:
    PZTextItem(float x, float y, const PZString& text);

    const PZString& GetText() const { return m_text; }
    bool MoveTo(float x, float y) override { return SetPosition(x, y); }
    // The text in the draw context's font 0 at the anchor.
    bool Draw(PZDrawContext& context, int width, int height, bool highlighted, const PZColorByte& color) override;

private:
    PZString m_text;
};

// A viewport's items in drawing order, with the one drawn highlighted and the one being moved.
class PZAnnotationList
{
public:
    int GetCount() const { return int(m_items.size()); }
    PZAnnotationItem* GetItem(int index) const;
    PZAnnotationItem* GetLast() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    // Takes the item; false (and the item deleted) when the list cannot grow.
    bool Add(std::unique_ptr<PZAnnotationItem> item);
    // Deletes the item; later items move up.
    void Remove(int index);
    // Deletes every item; nothing is highlighted or grabbed then.
    void Clear();
    // The item whose anchor lies nearest the normalised point (the lower index on a tie, no
    // distance limit); -1 without items.
    int FindNearest(float x, float y) const;
    // Every item in order; the highlighted one in yellow.
    void DrawAll(PZDrawContext& context, int width, int height, const PZColorByte& color) const;

    int highlightedItem = -1;
    int grabbedItem = -1;

private:
    std::vector<std::unique_ptr<PZAnnotationItem>> m_items;
};

// What the tools need of the viewport that shows the items.
class PZAnnotationHost
{
public:
    virtual ~PZAnnotationHost() = default;
    virtual PZAnnotationList& GetAnnotationItems() = 0;
    // Empties the list, highlights nothing and invalidates the view ("Thrashcan").
    virtual void DeleteAllAnnotationItems() = 0;
    // The palette is closing: the view forgets it.
    virtual void ForgetToolbox() = 0;
    // A repaint through the view's window; a redraw through the library view.
    virtual void InvalidateView() = 0;
    virtual void RedrawView() = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    // The text dialog at a client pixel; false when cancelled.
    virtual bool AskItemText(int x, int y, PZString& text) = 0;
    // Puts the mouse cursor on a client pixel.
    virtual void MoveCursorTo(int x, int y) = 0;
};

// The palette's tools, routed mouse events in client pixels.
enum PZAnnotationTool
{
    PZ_TOOL_NONE = 0,
    PZ_TOOL_ARROW = 1,
    PZ_TOOL_TEXT = 2,
    PZ_TOOL_GRABBER = 3,
    PZ_TOOL_ERASER = 4,
};

void AnnotationToolButtonDown(int tool, PZAnnotationHost& host, int x, int y);
void AnnotationToolMouseMove(int tool, PZAnnotationHost& host, int x, int y, bool leftButtonDown);
void AnnotationToolButtonUp(int tool, PZAnnotationHost& host, int x, int y);
