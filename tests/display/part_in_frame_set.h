// The frame around a display part under test: a frame set with one frame whose only part is the
// given one, drawn with the frame set's part attribute record 0; and a data part of one hexahedron.
#pragma once

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Takes one reference to the frame set (the caller releases it); the frame owns the part.
inline void PutPartInOneFrame(PZFrameSet& frameSet, PZPart* part)
{
    frameSet.AddRef();
    frameSet.SetNumFrames(1);
    frameSet.SetFrame(0, frameSet.CreateFrame());
    frameSet.GetFrame(0)->SetNumParts(1);
    frameSet.GetFrame(0)->SetPart(0, part);
    frameSet.SetNumPartAttributes(1);
    part->SetAttributeIndex(0);
}

// Element 0 a hexahedron over nodes 0..7; no nodes of its own.
inline PZDataFEMPart* NewOneHexDataPart()
{
    auto* elements = new PZDataFEMElements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    PZElement element;
    element.Set(9, hex, 8);
    EXPECT_TRUE(elements->AddElement(element));
    auto* data = new PZDataFEMPart;
    data->SetElements(elements);
    return data;
}

// Elements of the given types and node lists (starts running over the lists), with counts set.
inline PZDataFEMElements* NewElements(const std::vector<std::pair<int, std::vector<int>>>& list)
{
    int connects = 0;
    for (const auto& element : list)
        connects += int(element.second.size());
    auto* elements = new PZDataFEMElements;
    elements->Allocate(int(list.size()), connects, true, false, false, 0, true);
    int c = 0;
    for (size_t e = 0; e < list.size(); ++e)
    {
        elements->SetElementTypeRaw(int(e), list[e].first);
        elements->SetElementNodeStart(int(e), c);
        for (int node : list[e].second)
            elements->GetConnects()[c++] = node;
    }
    return elements;
}
