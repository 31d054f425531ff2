// A small results database of shells written with our interface-file library, as an analysis
// would leave it: a top model (number 300) over two superelements of second-order quadrilateral
// shells, two elements each, side by side:
//   model 2 ("SEL31.IND1"): plain shells (no layers), with a surface pressure on both elements;
//   model 3 ("SEL32.IND2"): layered shells.
// One static case (ID 1, run 1, case 5) holds nodal displacements along x and stresses at
// 2 x 2 x 2 result points of every element, so both models have results at the shells' upper and
// lower surfaces as well as at their inner points.
#pragma once

#include "platform/hif/HifStore.h"

#include <string>
#include <vector>

namespace shell_database {

constexpr int kTopModel = 1;
constexpr int kPlainShells = 2;
constexpr int kLayeredShells = 3;
constexpr int kCaseId = 1;
constexpr int kCaseNumber = 5;
constexpr int kElementsPerModel = 2;
constexpr int kPlainShellType = 28;     // eight-node quadrilateral shell
constexpr int kLayeredShellType = 29;   // the same with layers
constexpr float kPressure = 7.5f;

// Gauss points of two-point integration.
constexpr float kG = 0.57735f;

// "RDPOINTS" words 2 onward: coordinate reference, element type, points, grid size
// (k * 10000 + j * 100 + i), transformations, layers, then each point's entry and its three
// words.
inline std::vector<float> PointWords(int coordinates, int type)
{
    std::vector<float> words{0, 0, float(coordinates), float(type), 8, 20202, 0, 1};
    for (int p = 1; p <= 8; ++p)
        words.insert(words.end(), {float(p), 0.25f, 0.5f, 0.75f});
    return words;
}

// "RDIELCOR" words 2 onward: flag, the grid lines through the thickness, along y and along x,
// then (real, integer) pairs.
inline std::vector<float> CoordinateWords(bool layered)
{
    std::vector<float> words{0, 0, -kG, kG, -kG, kG, -kG, kG};
    if (layered)
        words.insert(words.end(), {-1.0f, 2});
    return words;
}

// One superelement: kElementsPerModel eight-node shells in a row along x, starting at shift.
inline void AddShells(hesko::hif::HifWriter& w, int model, int type, float shift, bool pressure)
{
    const int columns = 2 * kElementsPerModel + 1, rows = 3;
    // Node numbers on the lattice of corner and mid-side points; the elements' centres are none.
    std::vector<int> number(size_t(columns * rows), 0);
    int nodes = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            if (i % 2 == 1 && j % 2 == 1)
                continue;
            number[size_t(j * columns + i)] = ++nodes;
            w.Add(model, "GNODE", {nodes}, {float(nodes), float(nodes)});
            w.Add(model, "GCOORD", {nodes}, {float(nodes), 0.5f * float(i) + shift, 0.5f * float(j), 0});
        }
    const auto at = [&](int i, int j) { return float(number[size_t(j * columns + i)]); };
    for (int e = 1; e <= kElementsPerModel; ++e)
    {
        const int x = 2 * (e - 1);
        // Corners and mid-sides in turn, round the element.
        w.Add(model, "GELMNT1", {e},
              {float(e), float(e), float(type), 0, at(x, 0), at(x + 1, 0), at(x + 2, 0), at(x + 2, 1), at(x + 2, 2),
               at(x + 1, 2), at(x, 2), at(x, 1)});
        w.Add(model, "GELREF1", {e}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }

    const bool layered = type == kLayeredShellType;
    const int coordinates = layered ? 8 : 7;
    w.Add(model, "RDIELCOR", {coordinates}, CoordinateWords(layered));
    w.Add(model, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    w.Add(model, "RDNODRES", {1}, {0, 3, 1, 2, 3});
    w.Add(model, "RDRESREF", {kCaseId}, {float(kCaseId), 1, float(kCaseNumber), 0, 0, 1, 2, 1, 1.0f});
    for (int e = 1; e <= kElementsPerModel; ++e)
    {
        w.Add(model, "RDPOINTS", {1, e}, PointWords(coordinates, type));
        // Six stress codes per point, growing from point to point and element to element.
        std::vector<float> stress{0, float(e), 1, 1};
        for (int p = 0; p < 8; ++p)
            for (int c = 1; c <= 6; ++c)
                stress.push_back(float(10 * e + p) * float(c) + shift);
        w.Add(model, "RVSTRESS", {kCaseId, e}, stress);
        if (pressure)
            // Kind 1 (pressure), real, one value for all the element's nodes.
            w.Add(model, "BEUSLO", {kCaseId, e}, {0, 1, 0, 0, 0, 1, 0, 0, kPressure});
    }
    for (int n = 1; n <= nodes; ++n)
        w.Add(model, "RVNODDIS", {kCaseId, n}, {0, float(n), 1, 0, 0.01f * float(n), 0, 0});
}

// Writes the database; false with the library's error text when the file cannot be written.
inline bool Write(const std::string& path, std::string* error)
{
    using namespace hesko::hif;
    HifWriter w(HifContent::Results, HifFormat::Database);
    // Hierarchy words 2 onward: number, index, level, transformation, parent, children.
    w.Add(0, "HIERARCH", {kTopModel}, {0, 300, 0, 2, 0, 0, 2, float(kPlainShells), float(kLayeredShells)});
    w.Add(0, "HIERARCH", {kPlainShells}, {0, 31, 1, 1, 0, float(kTopModel), 0});
    w.Add(0, "HIERARCH", {kLayeredShells}, {0, 32, 2, 1, 0, float(kTopModel), 0});
    AddShells(w, kPlainShells, kPlainShellType, 0.0f, true);
    AddShells(w, kLayeredShells, kLayeredShellType, float(kElementsPerModel), false);
    return w.Write(path, error);
}

}  // namespace shell_database
