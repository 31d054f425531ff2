// First-order polygons of the PZFx exporter: a display part written as the visible faces of its
// FEM elements reduced to their corner nodes, and the index lists that make node, element and
// element-node values follow those polygons. Both walk the elements through one visitor, so the
// geometry and its values cannot drift apart (face-less elements get the same set selection in
// both).
#include "API/interfaces/PZOPZFxExport.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/pzfx/PZOPZFxElementBlock.h"

#include <new>
#include <vector>

namespace
{
constexpr int kBeam3 = 1;
const int kBeam3Ends[2] = {0, 2};

enum class Walk
{
    Done,
    NoElements,   // no FEM part or no elements: nothing to write, no error
    SetsMissing,  // the set lookup of the part failed
    NoMemory,
};

// Calls visit(element, localNodes, count, face) for every visible face of every element (its
// first-order corners) and every face-less element the set selection keeps (its first-order
// nodes), in element order. A face is visible when some polygon of the display part comes from
// it.
template <class Visit>
Walk WalkFirstOrderPolygons(const PZFrameSet* frameSet, const PZPart& part, Visit visit)
{
    const PZDataFEMPart* femPart = part.GetDataPart();
    const PZDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
    const int numElements = elements ? elements->GetNumElements() : 0;
    if (numElements <= 0)
        return Walk::NoElements;

    std::vector<int> firstFace;
    std::vector<unsigned char> visible;
    try
    {
        firstFace.resize(size_t(numElements));
        int faces = 0;
        for (int e = 0; e < numElements; ++e)
        {
            firstFace[size_t(e)] = faces;
            faces += elements->GetNumElementSurfaces(e);
        }
        visible.assign(size_t(faces), 0);
    }
    catch (const std::bad_alloc&)
    {
        return Walk::NoMemory;
    }
    const PZPartIFS* partIFS = part.GetPartIFS();
    const int numPolygons = partIFS && partIFS->GetIFS() ? partIFS->GetNumPolygons() : 0;
    for (int p = 0; p < numPolygons; ++p)
    {
        const int element = partIFS->GetPolygonElementIndex(p);
        const int face = partIFS->GetPolygonElementFace(p);
        if (element < 0 || element >= numElements || face == PZ_NO_SURFACE ||
            face >= elements->GetNumElementSurfaces(element))
            continue;
        visible[size_t(firstFace[size_t(element)] + face)] = 1;
    }

    // Set selection of face-less elements (set mode 1: the visible sets only, 2: the rest).
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    const int setMode = generator ? generator->GetSetMode() : 0;
    std::vector<unsigned char> selected;
    if (setMode != 0)
    {
        const PZDatabase* database = frameSet->GetDatabase();
        const PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
        PZIntArray indices;
        const PZDisplayPartKey& key = part.GetPartKey();
        if (sets && !sets->GetPartItemIndices(key.geometryID, femPart->GetID(), generator->GetVisibleSetIDs(), indices))
            return Walk::SetsMissing;
        try
        {
            selected.assign(size_t(numElements), setMode != 1);
        }
        catch (const std::bad_alloc&)
        {
            return Walk::NoMemory;
        }
        for (int i = 0; i < indices.GetCount(); ++i)
            if (indices[i] >= 0 && indices[i] < numElements)
                selected[size_t(indices[i])] = setMode == 1;
    }

    for (int e = 0; e < numElements; ++e)
    {
        const PZElementType type = elements->GetElementType(e);
        if (!PZIsValidElementType(type) || type == PZ_ELEMENT_TYPE_UNKNOWN || type == PZ_ELEMENT_TYPE_NULL)
            continue;
        const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
        if (info.numSurfaces == 0)
        {
            if (!selected.empty() && !selected[size_t(e)])
                continue;
            if (type == kBeam3)
            {
                if (!visit(e, kBeam3Ends, 2, -1))
                    return Walk::NoMemory;
                continue;
            }
            int local[8];
            const int count = info.numCornerNodes < 8 ? info.numCornerNodes : 8;
            for (int k = 0; k < count; ++k)
                local[k] = k;
            if (!visit(e, local, count, -1))
                return Walk::NoMemory;
            continue;
        }
        const int faces = elements->GetNumElementSurfaces(e);
        for (int f = 0; f < faces && f < info.numSurfaces; ++f)
        {
            if (!visible[size_t(firstFace[size_t(e)] + f)] || !info.cornerSurfaces)
                continue;
            const PZElementSurfaceInfo& corners = info.cornerSurfaces[f];
            int local[8];
            const int count = corners.numNodes < 8 ? corners.numNodes : 8;
            for (int k = 0; k < count; ++k)
                local[k] = corners.nodes[k];
            if (!visit(e, local, count, f))
                return Walk::NoMemory;
        }
    }
    return Walk::Done;
}

// The element's node at a local index, -1 outside the element.
int ElementNode(const PZDataFEMElements& elements, int element, int local)
{
    return local < elements.GetNumElementNodes(element) ? elements.GetElementNodes(element)[local] : -1;
}
}   // namespace

bool PZFxExport::ExportFirstOrderPolys(PZFxDatabase* database, const PZFrameSet* frameSet, const PZPart& part,
                                       int blockID)
{
    const PZDataFEMPart* femPart = part.GetDataPart();
    const PZDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
    const PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    if (!nodes && femPart)
        nodes = femPart->GetNodes();
    const int numNodes = nodes ? nodes->GetNumNodes() : 0;

    // The polygons in walking order, node indices of the part; nodes outside the part (a damaged
    // connectivity) drop their polygon.
    std::vector<std::vector<int>> polygons;
    PZIntArray used;
    if (numNodes > 0 && !used.Alloc(numNodes, -1, true))
        return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__));
    used.Fill(-1);
    const Walk walk = WalkFirstOrderPolygons(frameSet, part, [&](int element, const int* local, int count, int) {
        try
        {
            std::vector<int> polygon;
            for (int k = 0; k < count; ++k)
            {
                const int node = ElementNode(*elements, element, local[k]);
                if (node < 0 || node >= numNodes)
                    return true;
                polygon.push_back(node);
            }
            for (int node : polygon)
                used[node] = 1;
            polygons.push_back(std::move(polygon));
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    });
    if (walk == Walk::NoElements)
        return true;
    if (walk == Walk::NoMemory)
        return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__));
    if (walk == Walk::SetsMissing)
        return SetError(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__), 1007,
                        "Cannot find the sets of part %d", femPart->GetID());

    if (polygons.empty())
    {
        // No visible face and no face-less element: the part reads back empty.
        PZFxElementBlock empty(database, blockID);
        empty.SetNodeBlockID(blockID);
        empty.SetMapToNodeIDs(false);
        if (!WriteNodes(database, nullptr, nullptr, blockID, nullptr))
            return false;
        if (!empty.WriteBlock())
            return SetErrorFrom(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__), &empty,
                                1106, "Error writing element block %d", blockID);
        return true;
    }

    // Only the nodes the polygons use, in ascending order of their index in the part.
    int connects = 0;
    for (const auto& polygon : polygons)
        connects += int(polygon.size());
    PZIFS faceSet;
    if (!faceSet.Allocate(int(polygons.size()), connects, false, 0, false, false, false))
        return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__));
    for (const auto& polygon : polygons)
        if (!faceSet.AddPolygon(polygon.data(), int(polygon.size()), -1))
            return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::ExportFirstOrderPolys()", __LINE__));
    for (int i = 0, running = 0; i < used.GetCount(); ++i)
        if (used[i] == 1)
            used[i] = running++;
    return WriteNodes(database, &nodes->GetCoordinates(), nodes->GetIDs(), blockID, &used) &&
           WritePolygonsAsElements(database, faceSet, nullptr, 0, nullptr, blockID, &used, false);
}

bool PZFxExport::GetFirstOrderResultMapping(const PZFrameSet* frameSet, const PZPart& part, int mappingType,
                                            PZIntArray& indices)
{
    const PZDataFEMPart* femPart = part.GetDataPart();
    const PZDataFEMElements* elements = femPart ? femPart->GetElements() : nullptr;
    if (!elements || elements->GetNumElements() <= 0)
        return false;
    const PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    if (!nodes)
        nodes = femPart->GetNodes();
    const int numNodes = nodes ? nodes->GetNumNodes() : 0;

    PZIntArray flagged;
    if (mappingType == 1 && numNodes > 0 && !flagged.Alloc(numNodes, -1, true))
        return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::GetFirstOrderResultMapping()", __LINE__));
    flagged.Fill(-1);
    bool ok = true;
    const Walk walk = WalkFirstOrderPolygons(frameSet, part, [&](int element, const int* local, int count, int) {
        // Polygons whose nodes fall outside the part are not written; their values are not taken.
        for (int k = 0; k < count; ++k)
        {
            const int node = ElementNode(*elements, element, local[k]);
            if (node < 0 || node >= numNodes)
                return true;
        }
        switch (mappingType)
        {
        case 1:
            for (int k = 0; k < count; ++k)
                flagged[ElementNode(*elements, element, local[k])] = 1;
            break;
        case 2:
            ok = indices.AddGrow(element);
            break;
        case 3:
        {
            const int start = elements->GetElementStarts()[element];
            for (int k = 0; k < count && ok; ++k)
                ok = indices.AddGrow(start + local[k]);
            break;
        }
        default:
            break;
        }
        return ok;
    });
    if (walk == Walk::NoElements)
        return false;
    if (walk == Walk::NoMemory)
        return SetAllocationError(PZMakeLocation(__FILE_NAME__, "PZFExport::GetFirstOrderResultMapping()", __LINE__));
    if (walk == Walk::SetsMissing)
        return SetError(PZMakeLocation(__FILE_NAME__, "PZFExport::GetFirstOrderResultMapping()", __LINE__), 1007,
                        "Cannot find the sets of part %d", femPart->GetID());
    if (mappingType == 1)
        for (int i = 0; i < flagged.GetCount(); ++i)
            if (flagged[i] == 1 && !indices.AddGrow(i))
                return SetAllocationError(
                    PZMakeLocation(__FILE_NAME__, "PZFExport::GetFirstOrderResultMapping()", __LINE__));
    return true;
}
