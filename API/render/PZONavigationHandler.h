// The mouse navigation of a view, in the form the display model needs so far: whether a
// navigation is in progress, which parts read to draw lighter while the camera moves. Camera
// moves, modes and the mouse handlers join with the view. Cost: one flag per view.
#pragma once

#include "core/PZOObject.h"

class PZView;

class PZNavigationHandler : public PZObject
{
public:
    explicit PZNavigationHandler(PZView* view = nullptr) : m_view(view)
    {
        SetClassName("PZNavigationHandler");
    }

    PZView* GetView() const { return m_view; }
    bool IsNavigating() const { return m_navigating; }
    void SetNavigating(bool on) { m_navigating = on; }

private:
    PZView* m_view;
    bool m_navigating = false;
};
