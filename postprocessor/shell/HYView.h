// The postprocessor's library view: one per viewport, showing the viewport's case. Beside three
// settings of its own (frustum culling and polygon offset on, mesh factor 0) it turns what the
// user draws over the viewport into selection geometry: a closed selection polygon into screen
// triangles and then into plane partitioners (one per triangle, and a plane and a slab per edge),
// a screen area between two corners into a partitioner, and an element set into its complement
// within the elements shown. It also draws rubber-band figures as XOR lines over the picture on
// screen, and hands out the information box as one text.
//
// XOR lines: a window surface here has no dependable front buffer, so the picture on screen is
// kept in a framebuffer object of the view's size, filled by one scene draw when a figure starts;
// the lines are XORed into it and the result shown with one textured square and a buffer swap.
// Drawing a line twice removes it, and the scene is not drawn again while the figure changes.
// Off-screen contexts (batch runs, tests) take the same path.
// Cost: partitioners are a few unprojections per triangle and edge; the overlay holds one RGB
// texture of the viewport's size while a figure is drawn.
#pragma once

#include "postprocessor/shell/ScreenPolygon.h"

#include "API/view/PZOView.h"

#include <memory>
#include <vector>

class HYViewCase;
class PZDataSet;
class PZIntArray;
class PZPartitionerPlanes;

using HYPartitionerList = std::vector<std::unique_ptr<PZPartitionerPlanes>>;

class HYView : public PZView
{
public:
    explicit HYView(int viewID);
    ~HYView() override;

    // The view's first frame set, null when it shows none or another kind.
    HYViewCase* GetCase() const;

    // Three vertex indices per triangle; "Need 3 or more points." or the triangulation's message.
    bool TriangulateScreenPolygon(const ScreenPolygon& polygon, PZIntArray& triangles, PZString* error) const;
    // Per triangle six planes (three sides, three vertex planes); per edge of the closed polygon
    // one partitioner with its plane (points on it kept) and one with its two end caps. False
    // when a vertex lies outside the viewport; the lists keep what was made before.
    bool BuildPolygonPartitioners(const ScreenPolygon& polygon, const PZIntArray& triangles,
                                  HYPartitionerList& trianglePartitioners, HYPartitionerList& edgePartitioners,
                                  HYPartitionerList& slabPartitioners);
    // The library view's volume of the area kind between the corners; onPlane keeps points on
    // the planes too.
    bool BuildScreenAreaPartitioner(const PZPixelPoint& corner0, const PZPixelPoint& corner1, int kind,
                                    PZPartitionerPlanes& partitioner, bool onPlane);
    // Replaces the element set by the elements of the current frame's parts it does not hold;
    // false without a current frame.
    bool ComplementOfShownElements(PZDataSet& set) const;
    // The information box's lines (wrapping tokens removed) joined with CR LF.
    const PZString& GetInfoBoxText(PZString& text) const;

    // A point on the camera's ray through a window pixel (y downwards): its near point (depth 0)
    // or one further along it (depth 1); false outside the viewport.
    bool WindowToWorld(const PZPixelPoint& point, double depth, PZVector& world);

    // --- XOR lines over the picture on screen ---
    // Draws the scene once into the kept picture; false without a render context or
    // framebuffer objects (no lines are shown then).
    bool BeginXorOverlay();
    bool IsXorOverlayActive() const;
    // XORs one white line between two window pixels into the kept picture.
    bool DrawXorOverlayLine(const PZPixelPoint& from, const PZPixelPoint& to);
    // Shows the kept picture with its lines and swaps the buffers.
    bool PresentXorOverlay();
    // Releases the kept picture; the next figure draws the scene again.
    void EndXorOverlay();

private:
    struct XorOverlay;
    bool MakeTrianglePartitioner(const PZPixelPoint corners[3], PZPartitionerPlanes& partitioner);
    std::unique_ptr<XorOverlay> m_overlay;
};

// An XOR line between two window pixels over the active view (begun on first use); nothing
// without an active postprocessor view with a render context.
void DrawXorLine(const PZPixelPoint& from, const PZPixelPoint& to);
// Shows the XOR lines drawn so far on the active view.
void PresentXorLines();
// Releases the active view's kept picture (when the figure is done).
void EndXorLines();
