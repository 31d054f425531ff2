// A block of side x side x side unit hexahedra ((side + 1)^3 nodes, numbered x fastest), shared
// by the benchmarks that need a large solid model.
#pragma once

#include "API/core/PZOVector.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOGeometryRecords.h"

#include <cstring>

struct HexGrid
{
    PZNodes* nodes = new PZNodes();
    PZDataFEMElements* elements = new PZDataFEMElements();

    explicit HexGrid(int side)
    {
        const int n = side + 1;
        nodes->SetNumNodes(n * n * n);
        PZVector* xyz = nodes->EditCoordinates().GetData();
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    xyz[(k * n + j) * n + i] = PZVector(float(i), float(j), float(k));
        const int count = side * side * side;
        elements->Allocate(count, 8 * count, false, false, false, 0, true);
        elements->SetCommonElementType(9);
        int* connects = elements->GetConnects().GetData();
        int e = 0;
        for (int k = 0; k < side; ++k)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i, ++e)
                {
                    const int b = (k * n + j) * n + i;
                    const int hex[8] = {b, b + 1, b + n + 1, b + n, b + n * n, b + n * n + 1, b + n * n + n + 1,
                                        b + n * n + n};
                    std::memcpy(connects + 8 * e, hex, sizeof(hex));
                    elements->SetElementNodeStart(e, 8 * e);
                }
    }
    HexGrid(const HexGrid&) = delete;
    HexGrid& operator=(const HexGrid&) = delete;
};
