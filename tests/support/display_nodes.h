// Display nodes over a list of points, for tests of face sets: the node set is held by the
// display nodes alone, which the caller releases.
#pragma once

#include "API/core/PZOVector.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"

#include <vector>

// Not yet referenced: for handing straight to a part, which takes its own reference.
inline PZDisplayNodes* NewDisplayNodes(const std::vector<PZVector>& points)
{
    PZDisplayNodes* display = new PZDisplayNodes();
    PZNodes* nodes = new PZNodes();
    for (const PZVector& p : points)
        nodes->AddNode(p);
    display->SetNodes(nodes);
    return display;
}

inline PZDisplayNodes* MakeDisplayNodes(const std::vector<PZVector>& points)
{
    PZDisplayNodes* display = NewDisplayNodes(points);
    display->AddRef();
    return display;
}

// The polygons appended to a face set reserved for exactly them, with element map and face map.
template <class FaceSet>
inline void AddAll(FaceSet& ifs, const std::vector<std::vector<int>>& polygons, const std::vector<int>& elements = {},
                   const std::vector<int>& faces = {})
{
    int connects = 0;
    for (const auto& p : polygons)
        connects += int(p.size());
    ifs.Allocate(int(polygons.size()), connects, true, 0, true, false, false);
    PZubyte local[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (size_t i = 0; i < polygons.size(); ++i)
        ifs.AddElementFacePolygon(polygons[i].data(), local, int(polygons[i].size()),
                                  elements.empty() ? int(i) + 100 : elements[i], faces.empty() ? 255 : faces[i]);
}
