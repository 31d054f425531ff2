// The geometry block writers of the PZFx exporter: node blocks, face-set blocks and polygon
// surfaces written as element blocks.
#include "API/interfaces/PZOPZFxExport.h"

#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOElementExpansion.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/pzfx/PZOPZFxCrossSectionsBlock.h"
#include "API/pzfx/PZOPZFxElementBlock.h"
#include "API/pzfx/PZOPZFxIndexedFaceSetBlock.h"
#include "API/pzfx/PZOPZFxNodeBlock.h"

#include <cstring>
#include <memory>
#include <new>

namespace
{
constexpr int kEdgeShown = 2;

// Expansion data of elements first..end-1 when any of them has an expansion (not only the first:
// a group whose first element has none would else lose every section). False after an
// allocation failure.
bool AddExpansions(PZFxElementGroup& group, const PZElementExpansionManager& manager, int first, int end)
{
    const int items = manager.GetNumItems();
    bool any = false;
    for (int i = first; i < end && i < items && !any; ++i)
        any = manager.GetExpansion(i) != nullptr;
    if (!any)
        return true;
    PZElementExpansionManager& source = const_cast<PZElementExpansionManager&>(manager);
    const int eccentricities = manager.GetNumEccentricitiesPerItem();
    for (int i = first; i < end; ++i)
    {
        const bool known = i < items;
        if (!group.crossSectionMapping.AddGrow(known ? source.GetExpansionIndices()[i] : -1) ||
            !group.directions.AddGrow(known ? *manager.GetDirection(i) : PZVector{0, 0, 0}))
            return false;
        for (int k = 0; k < eccentricities; ++k)
        {
            const PZVector* e = known ? manager.GetEccentricity(i, k) : nullptr;
            if (!group.eccentricities.AddGrow(e ? *e : PZVector{0, 0, 0}))
                return false;
        }
    }
    return true;
}

int MappedNode(const PZIntArray* mapping, int node)
{
    return mapping && node >= 0 && node < mapping->GetCount() ? (*mapping)[node] : node;
}
}   // namespace

bool PZFxExport::AppendInElementOrder(PZIntArray& out, const int* items, int count)
{
    // Polygon order (corner, midside, corner, midside ...) to corners first, then the midside
    // nodes, for 6- and 8-node polygons; others as they are.
    const bool cornersFirst = count == 6 || count == 8;
    for (int k = 0; k < count; k += cornersFirst ? 2 : 1)
        if (!out.AddGrow(items[k]))
            return false;
    for (int k = 1; cornersFirst && k < count; k += 2)
        if (!out.AddGrow(items[k]))
            return false;
    return true;
}

bool PZFxExport::WriteNodes(PZFxDatabase* database, const PZVectorArray* coordinates, const PZIntArray* ids,
                            int blockID, const PZIntArray* mapping, const float* matrix)
{
    PZFxNodeBlock block(database, blockID);
    if (coordinates)
    {
        const bool withIDs = ids && ids->GetCount() == coordinates->GetCount();
        if (mapping)
        {
            const int n = coordinates->GetCount() < mapping->GetCount() ? coordinates->GetCount() : mapping->GetCount();
            int kept = 0;
            for (int i = 0; i < n; ++i)
                kept += (*mapping)[i] >= 0 ? 1 : 0;
            // Nothing kept (every polygon hidden): an empty node block.
            if (kept > 0 && !block.Allocate(kept, withIDs))
                return SetAllocationError(PZ_LOCATION);
            for (int i = 0; i < n; ++i)
            {
                if ((*mapping)[i] < 0)
                    continue;
                const PZVector& p = (*coordinates)[i];
                if (!block.AddNode(p.x, p.y, p.z, withIDs ? (*ids)[i] : -1))
                    return SetAllocationError(PZ_LOCATION);
            }
        }
        else if (!block.SetNodes(*coordinates, withIDs ? ids : nullptr))
            return SetAllocationError(PZ_LOCATION);
        if (matrix)
            block.TransformNodes(matrix);
    }
    if (!block.WriteBlock())
        return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing node block %d", blockID);
    return true;
}

bool PZFxExport::WriteElements(PZFxDatabase* database, const PZDataFEMElements* elements, int blockID)
{
    const int count = elements ? elements->GetNumElements() : 0;
    if (count <= 0)
        return SetError(PZ_LOCATION, 1006, "No elements to write for block %d", blockID);
    PZFxElementBlock block(database, blockID);
    block.SetNodeBlockID(blockID);
    block.SetMapToNodeIDs(false);
    const PZIntArray* ids = elements->GetUserIDs();
    const bool withIDs = ids && ids->GetCount() >= count;
    const int* starts = elements->GetElementStarts().GetData();
    const int listLength = elements->GetNumElementNodes(-1);
    // A packed node list stays packed: it is decoded straight into a group that takes it whole,
    // else once into this copy that the groups are gathered from.
    PZIntArray decoded;
    const auto nodeList = [&]() -> const int* {
        if (!elements->IsConnectsPacked())
            return elements->GetConnects().GetData();
        if (decoded.GetCount() == 0 && (!decoded.AllocLarge(listLength) || !elements->CopyConnects(decoded.GetData())))
            return nullptr;
        return decoded.GetData();
    };

    // Every run of consecutive elements of one type is one group; a single unknown type none.
    for (int first = 0; first < count;)
    {
        const PZElementType type = elements->GetElementType(first);
        int end = first + 1;
        while (end < count && elements->GetElementType(end) == type)
            ++end;
        if (type != PZ_ELEMENT_TYPE_UNKNOWN || elements->GetElementTypeArray())
        {
            auto group = std::unique_ptr<PZFxElementGroup>(new (std::nothrow) PZFxElementGroup);
            if (!group)
                return SetAllocationError(PZ_LOCATION);
            group->elementType = type;
            group->elementCount = end - first;
            // The group's arrays are sized once: its node references, in the list's order, are
            // one range of the list when its elements follow each other there.
            long long nodes = 0;
            bool oneRange = true;
            for (int i = first; i < end; ++i)
            {
                oneRange = oneRange && starts[i] == starts[first] + nodes;
                nodes += elements->GetNumElementNodes(i);
            }
            if (nodes > listLength || (nodes > 0 && !group->connects.AllocLarge(int(nodes))))
                return SetAllocationError(PZ_LOCATION);
            int* out = group->connects.GetData();
            if (oneRange && first == 0 && end == count && starts[0] == 0 && nodes == listLength &&
                elements->IsConnectsPacked())
            {
                if (!elements->CopyConnects(out))
                    return SetAllocationError(PZ_LOCATION);
            }
            else if (nodes > 0)
            {
                const int* list = nodeList();
                if (!list)
                    return SetAllocationError(PZ_LOCATION);
                if (oneRange)
                    std::memcpy(out, list + starts[first], sizeof(int) * size_t(nodes));
                else
                    for (int i = first; i < end; ++i)
                    {
                        const int n = elements->GetNumElementNodes(i);
                        std::memcpy(out, list + starts[i], sizeof(int) * size_t(n));
                        out += n;
                    }
            }
            if (withIDs && !group->elementIDs.SetValues(ids->GetData() + first, end - first))
                return SetAllocationError(PZ_LOCATION);
            const PZElementExpansionManager* manager = elements->GetElementExpansionManager();
            if (m_options.ExportElementExpansions && manager && !AddExpansions(*group, *manager, first, end))
                return SetAllocationError(PZ_LOCATION);
            if (!block.AddElementGroup(group.get()))
                return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing element block %d", blockID);
            group.release();
        }
        first = end;
    }
    const PZElementExpansionManager* manager = elements->GetElementExpansionManager();
    if (m_options.ExportElementExpansions && manager && manager->GetNumExpansions(true) > 0)
    {
        if (!WriteCrossSections(database, *manager, blockID))
            return PushError(PZ_LOCATION, 1106, "Error writing cross sections.");
        block.SetCrossSectionsID(blockID);
        block.SetNumEccPerElement(manager->GetNumEccentricitiesPerItem());
    }
    if (m_options.ExportElementProperties)
    {
        for (int k = 0; k < elements->GetNumUserProperties(); ++k)
        {
            const PZIntArray* values = const_cast<PZDataFEMElements*>(elements)->GetUserPropertyArray(k);
            if (values && values->GetCount() > 0 && !block.AddPropertyArray(*values))
                return SetAllocationError(PZ_LOCATION);
        }
    }
    if (!block.WriteBlock())
        return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing element block %d", blockID);
    return true;
}

bool PZFxExport::WriteCrossSections(PZFxDatabase* database, const PZElementExpansionManager& manager, int blockID)
{
    PZFxCrossSectionsBlock block(database, blockID);
    for (int i = 0, n = manager.GetNumExpansions(true); i < n; ++i)
    {
        auto section = std::unique_ptr<PZFxCrossSection>(new (std::nothrow) PZFxCrossSection);
        if (!section)
            return SetAllocationError(PZ_LOCATION);
        if (const PZElementExpansion* expansion = manager.GetExpansionAt(i))
        {
            section->type = expansion->GetTypeCode();
            expansion->GetParameterInfo(section->names, section->values);
        }
        if (block.AddCrossSection(section.get()) < 0)
            return SetAllocationError(PZ_LOCATION);
        section.release();
    }
    if (!block.WriteBlock())
        return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing cross sections.");
    return true;
}

bool PZFxExport::WriteIndexedFaceSet(PZFxDatabase* database, const PZIFS* faceSet, int blockID)
{
    if (!faceSet)
        return true;
    PZFxIndexedFaceSetBlock block(database, blockID);
    block.SetNodeBlockID(blockID);
    block.SetMapToNodeIDs(false);
    PZIntArray starts;
    for (int i = 0; i < faceSet->GetNumPolygons(); ++i)
        if (!starts.AddGrow(faceSet->GetPolygonOffset(i)))
            return SetAllocationError(PZ_LOCATION);
    if (!block.SetConnects(faceSet->GetConnects()) || !block.SetPolygonStarts(starts))
        return SetAllocationError(PZ_LOCATION);
    if (!block.WriteBlock())
        return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing the IFS block");
    return true;
}

bool PZFxExport::WritePolygonsAsElements(PZFxDatabase* database, const PZIFS& faceSet, const PZubyte* polygonFlags,
                                         int hiddenMask, const PZubyte* edgeFlags, int blockID,
                                         const PZIntArray* mapping, bool outline)
{
    PZFxElementBlock block(database, blockID);
    block.SetNodeBlockID(blockID);
    block.SetMapToNodeIDs(false);

    std::unique_ptr<PZFxElementGroup> group;
    int groupNodes = -1;
    // The group in making goes to the block; false after an allocation failure.
    auto finishGroup = [&]() {
        if (!group)
            return true;
        if (!block.AddElementGroup(group.get()))
            return false;
        group.release();
        return true;
    };

    const int polygons = faceSet.GetNumPolygons();
    int nodes[256];
    for (int i = 0; i < polygons; ++i)
    {
        if (polygonFlags && (polygonFlags[i] & hiddenMask) != 0)
            continue;
        const int count = faceSet.GetNodeCount(i);
        if (count <= 0 || count > 255)
            continue;
        const int offset = faceSet.GetPolygonOffset(i);
        const int* source = faceSet.GetPolygon(i);
        for (int k = 0; k < count; ++k)
            nodes[k] = MappedNode(mapping, source[k]);

        const int wanted = outline ? 2 : count;
        if (!group || groupNodes != wanted)
        {
            if (!finishGroup())
                return SetAllocationError(PZ_LOCATION);
            group.reset(new (std::nothrow) PZFxElementGroup);
            if (!group)
                return SetAllocationError(PZ_LOCATION);
            group->elementType = GetElementTypeForPolygon(wanted);
            groupNodes = wanted;
        }
        if (outline)
        {
            const int edges = count > 2 ? count : count - 1;
            for (int k = 0; k < edges; ++k)
            {
                if (!edgeFlags || (edgeFlags[offset + k] & kEdgeShown) == 0)
                    continue;
                group->connects.AddGrow(nodes[k]);
                group->connects.AddGrow(nodes[(k + 1) % count]);
                ++group->elementCount;
            }
        }
        else
        {
            if (!AppendInElementOrder(group->connects, nodes, count))
                return SetAllocationError(PZ_LOCATION);
            ++group->elementCount;
        }
    }
    if (!finishGroup())
        return SetAllocationError(PZ_LOCATION);
    if (!block.WriteBlock())
        return SetErrorFrom(PZ_LOCATION, &block, 1106, "Error writing element block %d", blockID);
    return true;
}
