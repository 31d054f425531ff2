// The selection polygon the user draws over a viewport, in window pixels (y grows downwards). It
// keeps itself simple while it grows: a vertex whose new edge would cross an edge is refused with
// a message, and it cannot be closed while its closing edge would cross one. While it is drawn,
// its edges and a rubber-band edge to the mouse are XOR lines over the picture on screen; the
// outline last drawn is kept so that drawing it again removes it. Knows nothing of the model.
// Cost: adding or closing tests the new edge against every edge (linear in the vertices); a
// drawing is two polylines.
#pragma once

#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"

#include <climits>
#include <functional>
#include <vector>

class PZDoubleArray;

// A point in client pixels of the viewport window, y downwards.
struct PZPixelPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const PZPixelPoint&) const = default;
    // Either coordinate at INT_MAX marks "no point".
    bool IsDefined() const { return x != INT_MAX && y != INT_MAX; }
    static PZPixelPoint Undefined() { return {INT_MAX, INT_MAX}; }
};

// Whether the segments a1-a2 and b1-b2 (x, y) intersect, end points included. collinear is set
// when they are parallel and overlap and cleared when they cross; it is written only in those
// two outcomes, so the caller clears it first.
bool SegmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2], bool& collinear);
// The angle at v between the directions to p and to q in [0, 2 pi); with y up, the clockwise
// angle from p - v to q - v. 0 when both directions vanish or are parallel and alike.
double VertexAngle(const PZPixelPoint& p, const PZPixelPoint& v, const PZPixelPoint& q);

class ScreenPolygon
{
public:
    static constexpr int kNone = 0;
    static constexpr int kPolygon = 3;

    // Draws one line between two window points (the viewport's XOR line, or a test's recorder).
    using LineSink = std::function<void(const PZPixelPoint& from, const PZPixelPoint& to)>;

    ScreenPolygon() = default;

    void Begin(const PZPixelPoint& point, int kind);
    void Clear();
    bool IsActive() const { return m_kind != kNone; }
    int GetKind() const { return m_kind; }

    // Appends the point when CanAddPoint accepts it; else false with the message (if any).
    bool AddPoint(const PZPixelPoint& point, PZString* error = nullptr);
    bool CanAddPoint(const PZPixelPoint& point, PZString* error = nullptr) const;
    // tolerance < 1: closable whenever no edge is crossed; else the last vertex must also lie
    // within tolerance pixels of the first on both axes (refused without a message otherwise).
    bool CanClose(int tolerance, PZString* error = nullptr) const;
    // One vertex: the polygon ends (Clear); more: the last one is dropped.
    void RemoveLastPoint();

    void SetCurrentPoint(const PZPixelPoint& point) { m_current = point; }
    void ResetCurrentPoint() { m_current = PZPixelPoint::Undefined(); }
    const PZPixelPoint& GetCurrentPoint() const { return m_current; }

    int GetNumPoints() const { return int(m_vertices.size()); }
    const PZPixelPoint& GetPoint(int index) const { return m_vertices[size_t(index)]; }
    int IndexOf(const PZPixelPoint& point) const;
    // Closed: n edges for n > 1 (two vertices: there and back); open: n - 1; 0 for fewer.
    int GetNumEdges(bool closed) const;
    // Edge i from vertex i to vertex i + 1; the last vertex's edge closes the polygon.
    void GetEdge(int index, PZVector& from, PZVector& to) const;
    void GetEdgePixels(int index, PZPixelPoint& from, PZPixelPoint& to) const;
    // True when the vertices, read with y up, turn left overall (also for two or fewer).
    bool IsCounterClockwise() const;
    void Reverse();
    // x, y of each vertex; false when there is none or the array cannot be sized.
    bool CopyToDoubles(PZDoubleArray& values) const;

    // Removes the outline drawn last and draws the current figure with XOR lines on the active
    // view (PresentXorLines then shows them); false (nothing drawn, outline kept) without two
    // vertices or one and a current point.
    bool Draw();
    bool Draw(const LineSink& line);
    // The picture was drawn anew without the figure: the next drawing has nothing to remove.
    void ForgetOutline() { m_outline.clear(); }

private:
    std::vector<PZPixelPoint> m_vertices;
    std::vector<PZPixelPoint> m_outline;
    int m_kind = kNone;
    PZPixelPoint m_current = PZPixelPoint::Undefined();
};
