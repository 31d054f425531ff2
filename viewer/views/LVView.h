// The viewer's view: a library view shown in one of the main window's view widgets. It adds a
// title built from the case names, a home camera that "Reset View" returns to, a rotation point
// placed by picking when a rotation starts, a projection switch that keeps the camera, the flags
// the View menu and the viewports read, and a redraw of every view sharing one of its cases.
// GUI thread only.
#pragma once

#include "API/view/PZONavigationHandler.h"
#include "API/view/PZOView.h"

#include <cfloat>

class LVView : public PZView
{
public:
    explicit LVView(int viewID);
    ~LVView() override;

    // The stored title, or the case's name; " + name" for each named superimposed case.
    void GetTitle(PZString& title) const override;
    // Back to the home viewpoint (the library's default camera until one is stored).
    void ResetViewpoint(bool redraw) override;

    // The camera just after a case was assigned, fitted to the viewport's present shape.
    void setHomeViewpoint(const PZViewpoint& viewpoint, float zoomFactor);
    bool hasHomeViewpoint() const { return m_homeZoomFactor != FLT_MAX; }
    // The viewport was resized. While the camera still shows the home picture, its zoom is the
    // home zoom as far as the whole model fits the new shape, smaller where the model would run
    // out at the sides (a narrow view) or under the legend or the information box. A camera the
    // user moved is left alone.
    void viewportResized();
    // Switches the projection without resetting the camera; nothing when unchanged.
    void setPerspectiveProjection(bool on, bool redraw);
    // The fast-single-frame render setting from its preference byte: 0 off, 1 on, 255 automatic
    // (on when the render context's OpenGL has vertex buffer objects; a view without a render
    // context is then left alone).
    void applyFastSingleFrame(int preference);

    bool automaticRotationPoint() const { return m_automaticRotationPointEnabled; }
    void setAutomaticRotationPoint(bool on) { m_automaticRotationPointEnabled = on; }
    bool isSpinning() const { return m_spinning; }
    void setSpinning(bool on) { m_spinning = on; }
    // 0 zoom navigation, 1 walk navigation.
    int navigationType() const { return m_navigationType; }
    void setNavigationType(int type) { m_navigationType = type; }

    // A mouse move of a navigation at (x, y); a rotation's first move places the rotation point
    // first when that is switched on.
    void navigationMouseMove(int x, int y);
    // The mouse release: whether the navigation changed the picture.
    bool endNavigation();
    // The mean of the points picked under five pixels around the viewport's centre becomes the
    // rotation point; unchanged when nothing is hit.
    void computeAutomaticRotationPoint();
    // The pick ray of a viewport pixel (rows from the top), the one the view picks along: the
    // superimposed cases are picked along it too.
    bool pickRay(int x, int y, PZRaySpecification& ray);
    // Picks the current case at a viewport pixel; select hands the hit to the case's selection
    // manager, notify tells the frame-set manager's pick handler.
    bool pickAt(int x, int y, PZPickResult* result, bool notify, bool select = false);
    // Redraws every other view showing one of this view's cases, then this one.
    void redrawViewsSharingCases(bool paintNow);

private:
    bool m_navigationStarted = false;
    bool m_automaticRotationPointEnabled = false;
    bool m_spinning = false;
    int m_navigationType = 0;
    PZViewpoint m_homeViewpoint;
    float m_homeZoomFactor = FLT_MAX;
    float m_shownHomeZoom = FLT_MAX;   // the zoom the home picture is shown with at the present size

    // The home zoom, made smaller when the model does not fit the viewport's shape with it.
    float fittedHomeZoom();
    // The factor by which the picture at the present camera shrinks so that the model runs
    // under neither the legend nor the information box (1 when it does not, or cannot tell).
    float overlayClearance() const;
};
