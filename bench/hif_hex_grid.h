// A hexahedron block of side^3 "LHEX" elements ((side + 1)^3 nodes) as an interface file of our
// interface-file library: one first-level model under a top model, one case with displacements
// at every node and stresses at the 8 corner points of every element. The results access and the
// derived listings benchmarks read it.
#pragma once

#include "platform/hif/HifStore.h"

#include <string>
#include <vector>

struct HifHexGrid
{
    int side = 0, nodes = 0, elements = 0;
};

// Writes the block to path; false with the library's error text when it cannot be written.
inline bool WriteHifHexGrid(int side, const std::string& path, HifHexGrid* grid, std::string* error)
{
    using namespace hesko::hif;
    constexpr int kModel = 1, kCase = 1, kSpalt = 1;
    grid->side = side;
    const int n = side + 1;
    grid->nodes = n * n * n;
    grid->elements = side * side * side;
    HifWriter w(HifContent::Results, HifFormat::Database);
    // Hierarchy words 2 onward: number, index, level, transformation, parent, children.
    w.Add(0, "HIERARCH", {9}, {0, 300, 0, 2, 0, 0, 1, float(kModel)});
    w.Add(0, "HIERARCH", {kModel}, {0, 31, 1, 1, 0, 9, 0});
    w.Add(kModel, "RDRESREF", {kCase}, {float(kCase), 1, 1, 0, 0, 1, 2, 1, 1.0f});
    for (int i = 1; i <= grid->nodes; ++i)
    {
        const int x = (i - 1) % n, y = ((i - 1) / n) % n, z = (i - 1) / (n * n);
        w.Add(kModel, "GNODE", {i}, {float(i), float(i)});
        w.Add(kModel, "GCOORD", {i}, {float(i), float(x), float(y), float(z)});
        w.Add(kModel, "RVNODDIS", {kCase, i}, {0, float(i), 1, 0, 0.001f * x, 0.002f * y, 0.003f * z});
    }
    w.Add(kModel, "RDNODRES", {1}, {0, 3, 1, 2, 3});
    w.Add(kModel, "RDSTRESS", {1}, {0, 6, 1, 2, 3, 4, 5, 6});
    const float g2 = 0.57735f;
    w.Add(kModel, "RDIELCOR", {7}, {0, 0, -g2, g2, -g2, g2, -g2, g2});
    std::vector<float> points{0, 0, 7, 21, 8, 20202, 0, 1};
    for (int p = 1; p <= 8; ++p)
        points.insert(points.end(), {float(p), 0.25f, 0.5f, 0.75f});
    std::vector<float> stress(4 + 48, 1.0f);
    int e = 0;
    for (int k = 0; k < side; ++k)
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
            {
                ++e;
                const int b = (k * n + j) * n + i + 1;
                w.Add(kModel, "GELMNT1", {e},
                      {float(e), float(e), 21, 0, float(b), float(b + 1), float(b + n + 1), float(b + n),
                       float(b + n * n), float(b + n * n + 1), float(b + n * n + n + 1), float(b + n * n + n)});
                w.Add(kModel, "GELREF1", {e}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                w.Add(kModel, "RDPOINTS", {kSpalt, e}, points);
                stress[0] = 0;
                stress[1] = float(e);
                stress[2] = kSpalt;
                stress[3] = 1;
                for (int v = 4; v < 52; ++v)
                    stress[size_t(v)] = float(e % 97) + v;
                w.Add(kModel, "RVSTRESS", {kCase, e}, stress);
            }
    return w.Write(path, error);
}
