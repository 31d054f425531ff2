#include "postprocessor/shell/ScreenPolygon.h"

#include "API/core/PZOArray.h"
#include "API/core/PZONumeric.h"
#include "postprocessor/shell/HYView.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{

// The single-precision pi the angle tests have always used.
constexpr double kPi = 3.1415927;

// Whether v lies outside [min(p, q), max(p, q)] as the segment test orders its bounds.
bool OutsideSpan(float a1, float a2, float b1, float b2, float bDelta)
{
    const float lo = std::min(a1, a2), hi = std::max(a1, a2);
    if (bDelta > 0)
        return hi < b2 || b1 < lo;
    return hi < b1 || b2 < lo;
}

// The parameter test of the segment intersection: value must lie between 0 and f.
bool OutsideParameter(float value, float f)
{
    if (f > 0)
        return value < 0 || value > f;
    return value > 0 || value < f;
}

void ToFloats(const PZPixelPoint& p, float out[2])
{
    out[0] = float(p.x);
    out[1] = float(p.y);
}

} // namespace

bool SegmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2], bool& collinear)
{
    const float ax = a2[0] - a1[0], bx = b1[0] - b2[0];
    if (OutsideSpan(a1[0], a2[0], b1[0], b2[0], bx))
        return false;
    const float ay = a2[1] - a1[1], by = b1[1] - b2[1];
    if (OutsideSpan(a1[1], a2[1], b1[1], b2[1], by))
        return false;
    const float cx = a1[0] - b1[0], cy = a1[1] - b1[1];
    const float f = ay * bx - ax * by;
    const float d = by * cx - bx * cy;
    if (OutsideParameter(d, f))
        return false;
    const float e = ax * cy - ay * cx;
    if (OutsideParameter(e, f))
        return false;
    if (std::fabs(f) < 1e-30f)
    {
        collinear = true;
        return false;
    }
    collinear = false;
    return true;
}

double VertexAngle(const PZPixelPoint& p, const PZPixelPoint& v, const PZPixelPoint& q)
{
    const double ux = double(p.x) - v.x, uy = double(p.y) - v.y;
    const double wx = double(q.x) - v.x, wy = double(q.y) - v.y;
    const double dot = ux * wx + uy * wy;
    const double c = uy * wx - ux * wy;
    if (dot == 0.0 && c == 0.0)
        return 0.0;
    double angle = std::atan2(c, dot);
    if (angle < 0.0)
        angle += 2.0 * kPi;
    return angle;
}

void ScreenPolygon::Begin(const PZPixelPoint& point, int kind)
{
    Clear();
    m_kind = kind;
    try
    {
        m_vertices.push_back(point);
    }
    catch (const std::bad_alloc&)
    {
        m_kind = kNone;
        return;
    }
    m_current = point;
}

void ScreenPolygon::Clear()
{
    m_kind = kNone;
    std::vector<PZPixelPoint>().swap(m_vertices);
    m_outline.clear();
    m_current = PZPixelPoint::Undefined();
}

bool ScreenPolygon::AddPoint(const PZPixelPoint& point, PZString* error)
{
    if (!CanAddPoint(point, error))
        return false;
    try
    {
        m_vertices.push_back(point);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool ScreenPolygon::CanAddPoint(const PZPixelPoint& point, PZString* error) const
{
    if (IndexOf(point) >= 0)
        return false;
    const int n = GetNumPoints();
    if (n < 2)
        return true;
    const PZPixelPoint& last = m_vertices[size_t(n - 1)];
    float newFrom[2], newTo[2];
    ToFloats(last, newFrom);
    ToFloats(point, newTo);
    for (int i = 0; i <= n - 2; ++i)
    {
        float from[2], to[2];
        ToFloats(m_vertices[size_t(i)], from);
        ToFloats(m_vertices[size_t(i + 1)], to);
        bool collinear = false;
        const bool crosses = SegmentsIntersect(from, to, newFrom, newTo, collinear);
        if (i < n - 2)
        {
            if (crosses)
            {
                if (error)
                    *error = "Can't add point. New edge would intersect an existing edge.";
                return false;
            }
        }
        else if (collinear && PZIsZero(float(VertexAngle(point, last, m_vertices[size_t(n - 2)]))))
        {
            // The last edge always touches the new one at their common vertex; only running back
            // along it is an error.
            if (error)
                *error = "Can't add point. New edge would overlap the previous edge.";
            return false;
        }
    }
    return true;
}

bool ScreenPolygon::CanClose(int tolerance, PZString* error) const
{
    const int n = GetNumPoints();
    if (n <= 2)
    {
        if (error)
            *error = "Not enough points to close polygon.";
        return false;
    }
    const PZPixelPoint& first = m_vertices.front();
    const PZPixelPoint& last = m_vertices.back();
    float closeFrom[2], closeTo[2];
    ToFloats(last, closeFrom);
    ToFloats(first, closeTo);
    // The first and the last edge share an end with the closing edge.
    for (int i = 1; i <= n - 3; ++i)
    {
        float from[2], to[2];
        ToFloats(m_vertices[size_t(i)], from);
        ToFloats(m_vertices[size_t(i + 1)], to);
        bool collinear = false;
        if (SegmentsIntersect(from, to, closeFrom, closeTo, collinear))
        {
            if (error)
                *error = "Can't close polygon. Last edge would intersect an existing edge.";
            return false;
        }
    }
    if (tolerance < 1)
        return true;
    return std::abs(first.x - last.x) <= tolerance && std::abs(first.y - last.y) <= tolerance;
}

void ScreenPolygon::RemoveLastPoint()
{
    if (m_vertices.empty())
        return;
    if (m_vertices.size() == 1)
    {
        Clear();
        return;
    }
    m_vertices.pop_back();
}

int ScreenPolygon::IndexOf(const PZPixelPoint& point) const
{
    const auto it = std::find(m_vertices.begin(), m_vertices.end(), point);
    return it == m_vertices.end() ? -1 : int(it - m_vertices.begin());
}

int ScreenPolygon::GetNumEdges(bool closed) const
{
    const int n = GetNumPoints();
    if (n <= 1)
        return 0;
    return closed ? n : n - 1;
}

void ScreenPolygon::GetEdgePixels(int index, PZPixelPoint& from, PZPixelPoint& to) const
{
    const int n = GetNumPoints();
    from = m_vertices[size_t(index)];
    to = m_vertices[size_t(index + 1 < n ? index + 1 : 0)];
}

void ScreenPolygon::GetEdge(int index, PZVector& from, PZVector& to) const
{
    PZPixelPoint a, b;
    GetEdgePixels(index, a, b);
    from = PZVector(float(a.x), float(a.y), 0.0f);
    to = PZVector(float(b.x), float(b.y), 0.0f);
}

bool ScreenPolygon::IsCounterClockwise() const
{
    const int n = GetNumPoints();
    if (n <= 2)
        return true;
    // The turns at the first and the last vertex stay out of the sum.
    double turn = 0.0;
    for (int i = 1; i <= n - 2; ++i)
        turn += kPi - VertexAngle(m_vertices[size_t(i - 1)], m_vertices[size_t(i)], m_vertices[size_t(i + 1)]);
    return turn >= 0.0;
}

void ScreenPolygon::Reverse() { std::reverse(m_vertices.begin(), m_vertices.end()); }

bool ScreenPolygon::CopyToDoubles(PZDoubleArray& values) const
{
    const int n = GetNumPoints();
    if (n == 0 || !values.Alloc(2 * n, -1, true))
        return false;
    for (int i = 0; i < n; ++i)
    {
        values[2 * i] = m_vertices[size_t(i)].x;
        values[2 * i + 1] = m_vertices[size_t(i)].y;
    }
    return true;
}

bool ScreenPolygon::Draw()
{
    return Draw([](const PZPixelPoint& from, const PZPixelPoint& to) { DrawXorLine(from, to); });
}

bool ScreenPolygon::Draw(const LineSink& line)
{
    const bool withCurrent = m_current.IsDefined();
    const size_t figure = m_vertices.size() + (withCurrent ? 1 : 0);
    if (figure < 2)
        return false;
    std::vector<PZPixelPoint> outline;
    try
    {
        outline.reserve(figure);
        outline = m_vertices;
        if (withCurrent)
            outline.push_back(m_current);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Drawing a line again with XOR removes it.
    for (size_t i = 1; i < m_outline.size(); ++i)
        line(m_outline[i - 1], m_outline[i]);
    for (size_t i = 1; i < outline.size(); ++i)
        line(outline[i - 1], outline[i]);
    m_outline.swap(outline);
    return true;
}
