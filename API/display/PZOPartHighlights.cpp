// The highlight record of a display part: its item lists and their hashed indexes.
#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"

#include <new>

// --- the record ---

bool PZPartHighlights::HasHighlights() const
{
    return m_nodes.GetCount() > 0 || m_polygons.GetCount() > 0 || m_elements.GetCount() > 0 ||
           m_polygonEdges.GetCount() > 0 || m_elementNodes.GetCount() > 0 || m_coordinates.GetCount() > 0;
}

const PZIntArray* PZPartHighlights::GetItemList(int itemType, const PZIntArray** companion) const
{
    if (companion)
        *companion = itemType == kEdge ? &m_edgePolygons : nullptr;
    return const_cast<PZPartHighlights*>(this)->ListOf(itemType);
}

const PZIntArray* PZPartHighlights::GetSubItemList(int itemType) const
{
    return itemType == kElementNode ? &m_elementNodePositions : nullptr;
}

const PZVectorArray& PZPartHighlights::GetCoordinates() const { return m_coordinates; }

void PZPartHighlights::Clear()
{
    for (PZIntArray* list : {&m_elements, &m_polygons, &m_nodes, &m_polygonEdges, &m_edgePolygons, &m_elementNodes,
                             &m_elementNodePositions})
        list->SetCount(0);
    m_coordinates.SetCount(0);
    for (auto& index : m_index)
        index.clear();
    m_pairIndex.clear();
}

std::unordered_set<int>* PZPartHighlights::IndexOf(int itemType)
{
    return itemType >= kNode && itemType <= kElement ? &m_index[itemType - 1] : nullptr;
}

PZIntArray* PZPartHighlights::ListOf(int itemType)
{
    switch (itemType)
    {
    case kNode: return &m_nodes;
    case kPolygon: return &m_polygons;
    case kEdge: return &m_polygonEdges;
    case kElement: return &m_elements;
    case kElementNode: return &m_elementNodes;
    default: return nullptr;
    }
}
