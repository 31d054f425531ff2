// The checks of a picture of a section through a cut-face model (CutFaceModels.h) seen from
// +z: the face's pixels against the bands of the legend the picture shows, each pixel's value
// taken from a listing of the shown result saved by the program and interpolated along the cut
// edges of each element onto the plane z = kPlaneZ.
#pragma once

#include "tests/postprocessor/app/CutFaceModels.h"
#include "tests/support/TempEnvironment.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cut_face
{

constexpr double kPlaneZ = 1.3;  // the section: z = 1.3, normal along +z, through the upper cells

// The values of a listing, by node (Nodes), by element and node position (Elements) or by
// element (Element average).
struct Listed
{
    std::map<int, double> nodes;
    std::map<int, std::vector<double>> elements;
    double min = 1e300, max = -1e300;
};

inline Listed ReadListing(const std::string& path)
{
    Listed listed;
    std::istringstream lines(ReadWholeFile(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream row(line);
        std::string model;
        int number = 0;
        if (!(row >> model >> number) || model != "SEL21.IND1")
            continue;
        std::vector<double> values;
        for (double v; row >> v;)
            values.push_back(v);
        for (double v : values)
            listed.min = std::min(listed.min, v), listed.max = std::max(listed.max, v);
        listed.elements[number] = values;
        if (values.size() == 1)
            listed.nodes[number] = values[0];
    }
    return listed;
}

// The section of one element: its corners on the plane, in the plane's x and y, with the value
// of the shown result there.
struct Section
{
    int element = 0;             // its number
    std::vector<Point> corners;  // x, y and the value in z
};

// The value the listing gives an element at its corner: the node's (Nodes), the element's at
// that node (Elements: the listing gives the corners first, in the type's corner order) or the
// element's own (Element average).
inline double CornerValue(const Model& model, const Listed& listed, const char* position, size_t element, int corner)
{
    const std::string where = position;
    if (where == "Nodes")
    {
        const int k = Corners(model.elements[element].type)[size_t(corner)];
        return listed.nodes.at(model.NodeNumber(model.elements[element].nodes[size_t(k)]));
    }
    const std::vector<double>& row = listed.elements.at(int(element) + 1);
    return where == "Elements" ? row.at(size_t(corner)) : row.at(0);
}

inline std::vector<Section> Sections(const Model& model, const Listed& listed, const char* position)
{
    std::vector<Section> sections;
    for (size_t e = 0; e < model.elements.size(); ++e)
    {
        const Element& element = model.elements[e];
        const std::vector<int> corners = Corners(element.type);
        Section section;
        section.element = int(e) + 1;
        for (const auto& [a, b] : Edges(element.type))
        {
            const Point& p = element.nodes[size_t(corners[size_t(a)])];
            const Point& q = element.nodes[size_t(corners[size_t(b)])];
            if ((p.z > kPlaneZ) == (q.z > kPlaneZ))
                continue;
            const double t = (kPlaneZ - p.z) / (q.z - p.z);
            const double va = CornerValue(model, listed, position, e, a);
            const double vb = CornerValue(model, listed, position, e, b);
            const Point at = Lerp(p, q, t);
            section.corners.push_back({at.x, at.y, va + t * (vb - va)});
        }
        if (section.corners.size() < 3)
            continue;
        // In order round their centre, so that the polygon's inside can be told.
        Point centre;
        for (const Point& c : section.corners)
            centre.x += c.x / section.corners.size(), centre.y += c.y / section.corners.size();
        std::sort(section.corners.begin(), section.corners.end(), [&](const Point& u, const Point& v) {
            return std::atan2(u.y - centre.y, u.x - centre.x) < std::atan2(v.y - centre.y, v.x - centre.x);
        });
        sections.push_back(section);
    }
    return sections;
}

inline bool Inside(const Section& s, double x, double y)
{
    const size_t n = s.corners.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Point& a = s.corners[i];
        const Point& b = s.corners[(i + 1) % n];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < -1e-9)
            return false;
    }
    return true;
}

// The value of a linear field through the section's corners at (x, y): the plane through the
// first three corners that are not on one line.
inline double LinearValue(const Section& s, double x, double y)
{
    const Point& a = s.corners[0];
    for (size_t i = 1; i + 1 < s.corners.size(); ++i)
    {
        const Point& b = s.corners[i];
        const Point& c = s.corners[i + 1];
        const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::fabs(det) < 1e-9)
            continue;
        const double u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
        const double v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
        return a.z + u * (b.z - a.z) + v * (c.z - a.z);
    }
    return a.z;
}

// The legend's band colours as the picture shows them, from the highest band down: the first
// column left of the model that crosses eleven differently coloured swatches (black, white,
// the text and the "Above" and "Below" boxes left out).
inline std::vector<QColor> LegendColours(const QImage& picture)
{
    for (int x = 4; x < picture.width() / 4; ++x)
    {
        std::vector<QColor> colours;
        for (int y = 0; y < picture.height(); ++y)
        {
            const QColor c = picture.pixelColor(x, y);
            const bool plain = c == QColor(0, 0, 0) || c == QColor(255, 255, 255) || c == QColor(128, 0, 128) ||
                               c == QColor(255, 192, 203);
            if (!plain && (colours.empty() || colours.back() != c))
                colours.push_back(c);
        }
        if (colours.size() == 11)
            return colours;
    }
    return {};
}

// The band (0 the lowest) whose colour the pixel shows, lit by any brightness; -1 for none (a
// grey face, the background, a line).
inline int BandOf(const QColor& pixel, const std::vector<QColor>& legend)
{
    for (size_t i = 0; i < legend.size(); ++i)
    {
        const int legendChannels[3] = {legend[i].red(), legend[i].green(), legend[i].blue()};
        const int channels[3] = {pixel.red(), pixel.green(), pixel.blue()};
        double low = 10, high = -10;
        bool fits = true;
        for (int c = 0; c < 3 && fits; ++c)
            if (legendChannels[c] == 0)
                fits = channels[c] <= 12;
            else
            {
                const double f = double(channels[c]) / legendChannels[c];
                low = std::min(low, f), high = std::max(high, f);
            }
        if (fits && high - low < 0.08 && low > 0.25)
            return int(legend.size() - 1 - i);
    }
    return -1;
}

inline int BandOfValue(double v, const Listed& listed)
{
    const int band = int(std::floor((v - listed.min) / (listed.max - listed.min) * 11));
    return std::clamp(band, 0, 10);
}

// The plane projective map taking four points onto four others (the picture's corners of the
// face onto the section's), solved from its eight equations.
struct Homography
{
    double h[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static Homography Between(const std::array<std::array<double, 2>, 4>& from,
                              const std::array<std::array<double, 2>, 4>& to)
    {
        double a[8][9] = {};
        for (int i = 0; i < 4; ++i)
        {
            const double x = from[size_t(i)][0], y = from[size_t(i)][1];
            const double u = to[size_t(i)][0], v = to[size_t(i)][1];
            const double rowU[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
            const double rowV[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
            std::copy(rowU, rowU + 9, a[2 * i]);
            std::copy(rowV, rowV + 9, a[2 * i + 1]);
        }
        for (int c = 0; c < 8; ++c)
        {
            int pivot = c;
            for (int r = c + 1; r < 8; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                    pivot = r;
            std::swap(a[c], a[pivot]);
            for (int r = 0; r < 8; ++r)
                if (r != c && a[c][c] != 0)
                {
                    const double f = a[r][c] / a[c][c];
                    for (int k = c; k < 9; ++k)
                        a[r][k] -= f * a[c][k];
                }
        }
        Homography m;
        for (int i = 0; i < 8; ++i)
            m.h[i] = a[i][i] != 0 ? a[i][8] / a[i][i] : 0;
        m.h[8] = 1;
        return m;
    }
    Point Map(double x, double y) const
    {
        const double w = h[6] * x + h[7] * y + h[8];
        return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w, 0};
    }
};

// Where a picture shows the face: the square the section makes of the block (x and y from 0
// to 2), the pixels in the legend's colours right of the legend, seen from +z with x to the
// right and y upwards. Its corners are the pixels furthest out along the diagonals; the view is
// taken as it comes, so the square may show turned or in perspective.
struct Face
{
    std::string failure;  // why no face was found; empty when it was
    std::vector<QColor> legend;
    Homography toWorld, toPicture;
    int left = 0, right = -1, top = 0, bottom = -1;

    Point World(double px, double py) const { return toWorld.Map(px, py); }
};

inline Face FindFace(const QImage& picture)
{
    Face face;
    face.legend = LegendColours(picture);
    if (face.legend.size() != 11)
    {
        face.failure = "no legend of eleven bands";
        return face;
    }
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() / 4; x < picture.width(); ++x)
            if (BandOf(picture.pixelColor(x, y), face.legend) >= 0)
                pixels.push_back({x, y});
    if (pixels.size() < size_t(picture.width() * picture.height() / 10))
    {
        face.failure = "no face in the legend's colours";
        return face;
    }
    auto extreme = [&](int sx, int sy) {
        return *std::max_element(pixels.begin(), pixels.end(), [&](const auto& a, const auto& b) {
            return sx * a.first + sy * a.second < sx * b.first + sy * b.second;
        });
    };
    // World (0, 0), (2, 0), (2, 2), (0, 2) at the lower left, lower right, upper right and
    // upper left corner.
    const std::pair<int, int> corners[4] = {extreme(-1, 1), extreme(1, 1), extreme(1, -1), extreme(-1, -1)};
    std::array<std::array<double, 2>, 4> picturePoints;
    for (size_t k = 0; k < 4; ++k)
        picturePoints[k] = {double(corners[k].first), double(corners[k].second)};
    face.toWorld = Homography::Between(picturePoints, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
    face.toPicture = Homography::Between({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, picturePoints);
    face.left = picture.width(), face.top = picture.height();
    for (const auto& [x, y] : pixels)
        face.left = std::min(face.left, x), face.right = std::max(face.right, x), face.top = std::min(face.top, y),
        face.bottom = std::max(face.bottom, y);
    return face;
}

// The section polygon of the model that holds a point of the plane; null outside the model.
inline const Section* SectionAt(const std::vector<Section>& sections, const Point& at)
{
    for (const Section& section : sections)
        if (Inside(section, at.x, at.y))
            return &section;
    return nullptr;
}

// What the check of a picture found.
struct FaceCheck
{
    std::string failure;  // why no pixel could be checked; empty when the face was found
    int checked = 0, wrong = 0;
    std::string firstWrong;
};

// The face's pixels, every third, whose band is certain (the band of the pixel and of its
// neighbours three pixels away is one: for a linear field the value there, otherwise every
// value between the corners of the section's polygon), against the band they show.
inline FaceCheck CheckFace(const QImage& picture, const Model& model, const Listed& listed, const char* position,
                           bool linear)
{
    FaceCheck result;
    if (listed.elements.empty() || listed.max - listed.min <= 1.0)
    {
        result.failure = "no listed values with bands to tell apart";
        return result;
    }
    const Face face = FindFace(picture);
    if (!face.failure.empty())
    {
        result.failure = face.failure;
        return result;
    }
    const std::vector<Section> sections = Sections(model, listed, position);
    for (int py = face.top + 3; py <= face.bottom - 3; py += 3)
        for (int px = face.left + 3; px <= face.right - 3; px += 3)
        {
            // The bands the pixel and its neighbours three pixels away should show.
            int lowest = 99, highest = -1;
            bool covered = true;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}})
            {
                const Section* s = SectionAt(sections, face.World(px + dx, py + dy));
                if (!s)
                {
                    covered = false;
                    break;
                }
                const Point at = face.World(px + dx, py + dy);
                double low = s->corners[0].z, high = low;
                if (linear)
                    low = high = LinearValue(*s, at.x, at.y);
                else
                    for (const Point& c : s->corners)
                        low = std::min(low, c.z), high = std::max(high, c.z);
                lowest = std::min(lowest, BandOfValue(low, listed));
                highest = std::max(highest, BandOfValue(high, listed));
            }
            if (!covered || (linear && lowest != highest))
                continue;
            ++result.checked;
            const int band = BandOf(picture.pixelColor(px, py), face.legend);
            if ((band < lowest || band > highest) && ++result.wrong == 1)
                result.firstWrong = "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") band " +
                                    std::to_string(band) + ", expected " + std::to_string(lowest) + " to " +
                                    std::to_string(highest);
        }
    return result;
}

}  // namespace cut_face
