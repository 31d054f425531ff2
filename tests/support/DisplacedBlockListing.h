// A results database of a block of 3 x 2 x 1 hexahedra (4 x 3 x 2 nodes) far from the origin
// (coordinates about 1000), one superelement SEL21.IND1 under a top model, with nodal
// displacements in `states` occurrences of run 1, case 12 ("1: Time 1 s", ...), as the interface
// file maker reads it. Displacements far below the coordinates in size show what a displaced
// position less its node loses of them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

constexpr int kDisplacedBlockNx = 4, kDisplacedBlockNy = 3, kDisplacedBlockNz = 2;
constexpr int kDisplacedBlockNodes = kDisplacedBlockNx * kDisplacedBlockNy * kDisplacedBlockNz;

// component(s, n, c): the text of displacement component c of node n (1-based) in state s.
inline std::string DisplacedBlockListing(int states, const std::function<std::string(int, int, int)>& component)
{
    constexpr int nx = kDisplacedBlockNx, ny = kDisplacedBlockNy, nz = kDisplacedBlockNz;
    std::string text =
        "content results\nformat database\n"
        "record 0 HIERARCH 1 : 0 100 0 2 0 0 1 2\nrecord 0 HIERARCH 2 : 0 21 1 1 0 1 0\n";
    int n = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                ++n;
                char line[160];
                std::snprintf(line, sizeof line, "record 2 GNODE %d : %d %d\nrecord 2 GCOORD %d : %d %.4f %.4f %.4f\n",
                              n, n, n, n, n, 1000.0 + 0.7 * i, -500.0 + 0.9 * j, 250.0 + 1.1 * k);
                text += line;
            }
    int e = 0;
    for (int j = 0; j < ny - 1; ++j)
        for (int i = 0; i < nx - 1; ++i)
        {
            ++e;
            const int b = j * nx + i + 1, up = nx * ny;
            text +=
                "record 2 GELMNT1 " + std::to_string(e) + " : " + std::to_string(e) + " " + std::to_string(e) + " 21 0";
            for (int node : {b, b + 1, b + nx + 1, b + nx, b + up, b + up + 1, b + up + nx + 1, b + up + nx})
                text += " " + std::to_string(node);
            text += "\nrecord 2 GELREF1 " + std::to_string(e) + " : 0 1 0 0 0 0 0 0 0 0 0 0\n";
        }
    text += "record 2 RDNODRES 1 : 0 3 1 2 3\n";
    for (int s = 1; s <= states; ++s)
    {
        text += "record 2 RDRESREF " + std::to_string(s) + " : " + std::to_string(s) + " 1 12 0 0 1 2 " +
                std::to_string(s) + " " + std::to_string(s) + "\n";
        for (int node = 1; node <= kDisplacedBlockNodes; ++node)
            text += "record 2 RVNODDIS " + std::to_string(s) + " " + std::to_string(node) + " : 0 " +
                    std::to_string(node) + " 1 0 " + component(s, node, 0) + " " + component(s, node, 1) + " " +
                    component(s, node, 2) + "\n";
    }
    return text;
}
