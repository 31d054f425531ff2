// Solid models for the cut-face tests, written as hifmake listings: a block of 2 x 2 x 2 unit
// cells (x, y, z from 0 to 2) of one element type of an interface file, with stresses at result
// points that follow a field linear in x, y and z. The result points lie at the elements'
// corners, so that the values at the corner nodes are the field there whatever the program's
// extrapolation does between points; what a cut shows is computed from the listings the
// program saves, not from the field.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace cut_face
{

struct Point
{
    double x = 0, y = 0, z = 0;
};

inline Point Mid(const Point& a, const Point& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }
inline Point Lerp(const Point& a, const Point& b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

// The interface file's solid types.
enum Type
{
    kHexahedron = 21,
    kHexahedron20 = 20,
    kWedge = 32,
    kWedge15 = 30,
    kTetrahedron = 33,
    kTetrahedron10 = 31,
};

// sxx syy szz sxy syz szx at a point.
inline std::array<double, 6> Field(const Point& p)
{
    return {10 + 20 * p.x + 5 * p.y + 3 * p.z,
            30 - 8 * p.x + 6 * p.y - 2 * p.z,
            -5 + 2 * p.z,
            4 + 3 * p.y - p.x,
            1,
            2 + p.x};
}

struct Element
{
    int type = 0;
    std::vector<Point> nodes;  // the interface file's node order
};

// Positions of the corner nodes among an element's nodes, in the corner order of the type.
inline std::vector<int> Corners(int type)
{
    switch (type)
    {
        case kHexahedron: return {0, 1, 2, 3, 4, 5, 6, 7};
        case kHexahedron20: return {0, 2, 4, 6, 12, 14, 16, 18};
        case kWedge: return {0, 1, 2, 3, 4, 5};
        case kWedge15: return {0, 2, 4, 9, 11, 13};
        case kTetrahedron: return {0, 1, 2, 3};
        default: return {0, 2, 4, 9};
    }
}

// The edges of a type as pairs of corner numbers.
inline std::vector<std::pair<int, int>> Edges(int type)
{
    if (type == kHexahedron || type == kHexahedron20)
        return {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    if (type == kWedge || type == kWedge15)
        return {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    return {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
}

inline std::vector<Point> Ring(const std::vector<Point>& corners)
{
    std::vector<Point> ring;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        ring.push_back(corners[i]);
        ring.push_back(Mid(corners[i], corners[(i + 1) % corners.size()]));
    }
    return ring;
}

inline double Volume(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const Point u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z},
        w{d.x - a.x, d.y - a.y, d.z - a.z};
    return u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x);
}

// The 2 x 2 x 2 cells, each one hexahedron, two wedges (split along the diagonal of its base)
// or six tetrahedra (round the diagonal from its corner 0 to its corner 6).
inline std::vector<Element> Block(int type)
{
    std::vector<Element> elements;
    for (int cz = 0; cz < 2; ++cz)
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx)
            {
                const Point o{double(cx), double(cy), double(cz)};
                std::array<Point, 8> c;
                const int unit[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
                for (int k = 0; k < 8; ++k)
                    c[k] = {o.x + unit[k][0], o.y + unit[k][1], o.z + unit[k][2]};
                if (type == kHexahedron)
                    elements.push_back({type, std::vector<Point>(c.begin(), c.end())});
                else if (type == kHexahedron20)
                {
                    std::vector<Point> nodes = Ring({c[0], c[1], c[2], c[3]});
                    for (int k = 0; k < 4; ++k)
                        nodes.push_back(Mid(c[k], c[k + 4]));
                    const std::vector<Point> top = Ring({c[4], c[5], c[6], c[7]});
                    nodes.insert(nodes.end(), top.begin(), top.end());
                    elements.push_back({type, nodes});
                }
                else if (type == kWedge || type == kWedge15)
                    for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}})
                    {
                        const std::vector<Point> bottom = {c[t[0]], c[t[1]], c[t[2]]};
                        const std::vector<Point> top = {c[t[0] + 4], c[t[1] + 4], c[t[2] + 4]};
                        std::vector<Point> nodes;
                        if (type == kWedge)
                        {
                            nodes = bottom;
                            nodes.insert(nodes.end(), top.begin(), top.end());
                        }
                        else
                        {
                            nodes = Ring(bottom);
                            for (int k = 0; k < 3; ++k)
                                nodes.push_back(Mid(bottom[k], top[k]));
                            const std::vector<Point> ring = Ring(top);
                            nodes.insert(nodes.end(), ring.begin(), ring.end());
                        }
                        elements.push_back({type, nodes});
                    }
                else
                    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 7}, {7, 4}, {4, 5}, {5, 1}})
                    {
                        std::array<Point, 4> t = {c[0], c[a], c[b], c[6]};
                        if (Volume(t[0], t[1], t[2], t[3]) < 0)
                            std::swap(t[1], t[2]);
                        if (type == kTetrahedron)
                            elements.push_back({type, std::vector<Point>(t.begin(), t.end())});
                        else
                        {
                            std::vector<Point> nodes = Ring({t[0], t[1], t[2]});
                            for (int k = 0; k < 3; ++k)
                                nodes.push_back(Mid(t[k], t[3]));
                            nodes.push_back(t[3]);
                            elements.push_back({type, nodes});
                        }
                    }
            }
    return elements;
}

// The point of an element at natural coordinates (-1 to 1 along each grid direction of its
// result points; the tetrahedron's and the wedge's triangle as in the result-point grids).
inline Point AtNatural(const Element& e, double a, double b, double g)
{
    const std::vector<int> corners = Corners(e.type);
    std::vector<Point> c;
    for (int k : corners)
        c.push_back(e.nodes[size_t(k)]);
    Point p;
    auto add = [&p](const Point& q, double w) {
        p.x += w * q.x;
        p.y += w * q.y;
        p.z += w * q.z;
    };
    if (c.size() == 8)
    {
        const int signs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        for (int k = 0; k < 8; ++k)
            add(c[size_t(k)], (1 + a * signs[k][0]) * (1 + b * signs[k][1]) * (1 + g * signs[k][2]) / 8);
    }
    else if (c.size() == 6)
    {
        // The triangle's corners at (-1, -1), (1, -1) and (0, 1).
        const double l2 = (b + 1) / 2, l1 = (a + 1) / 2 - l2 / 2, l0 = 1 - l1 - l2;
        const double weights[3] = {l0, l1, l2};
        for (int k = 0; k < 3; ++k)
        {
            add(c[size_t(k)], weights[k] * (1 - g) / 2);
            add(c[size_t(k + 3)], weights[k] * (1 + g) / 2);
        }
    }
    else
    {
        add(c[0], 1 - (a + 1) / 2 - (b + 1) / 2 - (g + 1) / 2);
        add(c[1], (a + 1) / 2);
        add(c[2], (b + 1) / 2);
        add(c[3], (g + 1) / 2);
    }
    return p;
}

// A node's key: the coordinates in halves.
using NodeKey = std::tuple<long, long, long>;
inline NodeKey KeyOf(const Point& p) { return {std::lround(2 * p.x), std::lround(2 * p.y), std::lround(2 * p.z)}; }

struct Model
{
    std::vector<Element> elements;
    std::map<NodeKey, int> numbers;  // node numbers from 1
    std::string listing;             // what hifmake reads

    int NodeNumber(const Point& p) const { return numbers.at(KeyOf(p)); }
};

// The model of one type: superelement SEL21.IND1 of R100, run 1, case 5, one occurrence.
inline Model MakeModel(int type)
{
    Model m;
    m.elements = Block(type);
    std::string& text = m.listing;
    text =
        "content results\nformat database\nrecord 0 HIERARCH 1 : 0 100 0 2 0 0 1 2\n"
        "record 0 HIERARCH 2 : 0 21 1 1 0 1 0\n";
    std::vector<Point> order;
    for (const Element& e : m.elements)
        for (const Point& p : e.nodes)
            if (m.numbers.emplace(KeyOf(p), int(m.numbers.size()) + 1).second)
                order.push_back(p);
    auto number = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        return std::string(buffer);
    };
    for (size_t i = 0; i < order.size(); ++i)
    {
        const std::string n = std::to_string(i + 1);
        text += "record 2 GNODE " + n + " : " + n + " " + n + "\nrecord 2 GCOORD " + n + " : " + n + " " +
                number(order[i].x) + " " + number(order[i].y) + " " + number(order[i].z) + "\n";
    }
    for (size_t i = 0; i < m.elements.size(); ++i)
    {
        const std::string e = std::to_string(i + 1);
        text += "record 2 GELMNT1 " + e + " : " + e + " " + e + " " + std::to_string(type) + " 0";
        for (const Point& p : m.elements[i].nodes)
            text += " " + std::to_string(m.NodeNumber(p));
        text += "\nrecord 2 GELREF1 " + e + " : 0 1 0 0 0 0 0 0 0 0 0 0\n";
    }
    // The point grid: its lines at the corners; a wedge's triangle takes the middle line of
    // three for its apex, a tetrahedron the first point of each line (one plane of the grid
    // holds its corners 0 to 2, the other its corner 3 and two points of the field's extension
    // beyond it).
    const bool wedge = type == kWedge || type == kWedge15;
    const bool tetrahedron = type == kTetrahedron || type == kTetrahedron10;
    const std::vector<double> alpha = wedge ? std::vector<double>{-1, 0, 1} : std::vector<double>{-1, 1};
    const std::vector<double> beta = {-1, 1}, gamma = {-1, 1};
    std::vector<int> present(alpha.size() * beta.size(), 1);
    if (wedge)
        present = {1, 1, 1, 0, 1, 0};
    if (tetrahedron)
        present = {1, 1, 1, 0};
    text += "record 2 RDIELCOR 7 : 0 0 -1 1 -1 1";
    for (double a : alpha)
        text += " " + number(a);
    text +=
        "\nrecord 2 RDSTRESS 1 : 0 6 1 2 3 4 5 6\nrecord 2 RDNODRES 1 : 0 3 1 2 3\n"
        "record 2 RDRESREF 1 : 1 1 5 0 0 1 2 1 1\n";
    for (size_t i = 0; i < m.elements.size(); ++i)
    {
        const std::string e = std::to_string(i + 1);
        std::string entries, values;
        int points = 0;
        for (double g : gamma)
            for (size_t j = 0; j < beta.size(); ++j)
                for (size_t k = 0; k < alpha.size(); ++k)
                {
                    if (!present[k + alpha.size() * j])
                    {
                        entries += " 0";
                        continue;
                    }
                    entries += " " + std::to_string(++points) + " 0.25 0.5 0.75";
                    for (double v : Field(AtNatural(m.elements[i], alpha[k], beta[j], g)))
                        values += " " + number(v);
                }
        const int ijk = int(gamma.size()) * 10000 + int(beta.size()) * 100 + int(alpha.size());
        text += "record 2 RDPOINTS 1 " + e + " : 0 0 7 " + std::to_string(type) + " " + std::to_string(points) + " " +
                std::to_string(ijk) + " 0 1" + entries + "\n";
        text += "record 2 RVSTRESS 1 " + e + " : 0 " + e + " 1 1" + values + "\n";
    }
    return m;
}

}  // namespace cut_face
