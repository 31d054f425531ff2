// The navigation cube of a view, in the form legend placement needs so far: its switch, the
// corner it is anchored to, its offset from that corner and its size in pixels, and the
// rectangle these give inside a viewport. Drawing, hit testing and the buttons join with the
// view. Cost: a few ints per view.
#pragma once

#include "core/PZOObject.h"

class PZView;

class PZNavigationCube : public PZObject
{
public:
    // Where the cube sits in the view; hidden keeps it out of the view whatever the switch says.
    enum Anchor { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3, HIDDEN = 4 };

    explicit PZNavigationCube(PZView* view = nullptr);

    // Back to the defaults: off, top right, 2 pixels from the corner, 125 x 125 pixels.
    void Reset();

    PZView* GetView() const { return m_view; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int GetAnchor() const { return m_anchor; }
    void SetAnchor(int anchor) { m_anchor = anchor; }
    void GetAnchorOffset(int* x, int* y) const;
    void SetAnchorOffset(int x, int y);
    void GetViewportSize(int* x, int* y) const;
    void SetViewportSize(int x, int y);

    // The cube's rectangle in a viewport of the given size (window coordinates, origin bottom
    // left, y up). False when the cube has no size, is hidden, or does not fit the viewport.
    bool GetViewportRect(int viewWidth, int viewHeight, int position[2], int size[2]) const;
    // Whether the window pixel (x, y), y downwards from the top, lies in the cube's rectangle
    // inside the owning view's viewport.
    bool IsInViewport(int x, int y) const;

private:
    PZView* m_view;
    bool m_enabled = false;
    int m_anchor = TOP_RIGHT;
    int m_offset[2] = {2, 2};
    int m_size[2] = {125, 125};
};
