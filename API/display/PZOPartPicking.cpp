// A display part's answers to a pick ray (its shown polygons and its beams drawn as tubes) and
// to a point (the element that holds it).
#include "API/data/PZOBBTree.h"
#include "API/core/PZOGeometry.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryPick.h"
#include "API/display/PZOPart.h"
#include "API/render/PZOClipPlanes.h"
#include "API/render/PZODrawContext.h"
#include "API/display/PZOSelection.h"
#include "API/display/PZOViewServices.h"

#include <new>

namespace
{
// Position of value among count entries (first occurrence), 255 when absent or beyond a byte.
PZubyte PositionOf(const int* values, int count, int value)
{
    for (int k = 0; k < count && k < 255; ++k)
        if (values[k] == value)
            return PZubyte(k);
    return 255;
}

// Points and lines have no area for the ray to cross: they are hit within the pick tolerance,
// the ray's radius times the size of the scene of the view that cast it (a few pixels at any
// zoom, as the radius shrinks with the zoom), or times the given size without such a view.
float PointAndLineTolerance(const PZRaySpecification& ray, float fallbackSize)
{
    const PZDrawContext* context = ray.view ? PZGetViewServices().GetDrawContext(ray.view) : nullptr;
    const float scene = context ? context->GetSceneSize() : 0.0f;
    const float size = scene > 0.0f && scene < 2.99e38f ? scene : fallbackSize;
    return size > 0.0f ? ray.fRayRadius * size : 0.0f;
}

PZElementExpansionManager* ExpansionsOf(const PZDataFEMPart* dataPart)
{
    const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
    return elements ? elements->GetElementExpansionManager() : nullptr;
}
} // namespace

bool PZPart::Pick(const PZRaySpecification& ray, PZPickResult& result)
{
    result.Clear();
    PZDisplayNodes* drawNodes = GetDrawNodes();
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!drawNodes || !PZGetNodes(m_displayNodes) || !m_partIFS || (record && !record->m_general.visible))
        return false;

    PZMatrix4 toWorld;
    const bool transformed = GetDrawTransformationMatrix(toWorld);
    PZIFSPickRay request(ray);
    if (transformed)
    {
        PZMatrix4 toPart;
        if (!toWorld.GetInverse(toPart))
            return false;   // a flattening transformation: nothing on the screen maps back
        request.rayPoint.TransformPoint(toPart);
        request.rayVect.TransformDirection(toPart);
    }

    PZBoundingBox box;
    const bool boxed = GetNodesBoundingBox(box, 0, true) && box.IsValid();
    const float extent = boxed ? box.GetMaxExtent() : 0.0f;
    request.pointTolerance = request.lineTolerance = PointAndLineTolerance(ray, extent);
    const bool beams = ExpansionsOf(m_dataPart) && (!record || record->m_general.expandElements);
    // Beam tubes reach beyond the node box, so only parts without them are rejected here.
    if (!beams && extent != 0.0f)
    {
        box.Expand(extent * ray.fRayRadius + request.lineTolerance);
        if (!box.IntersectRay(request.rayPoint, request.rayVect))
            return false;
    }

    request.SetPolygonMask(PZubyte(m_flagSummary & ~PZ_POLYGON_HIGHLIGHTED));
    // Ray parameters survive an affine transformation, so the world ray's limits hold here.
    const PZFrameSet* frameSet = GetFrameSet();
    if (const PZClipPlaneManager* clipPlanes = frameSet ? frameSet->GetClipPlaneManager() : nullptr)
        clipPlanes->GetClipRange(ray.rayPoint, ray.rayVect, request.farLimit, request.nearLimit);

    const PZubyte* flags = m_polygonFlags.GetCount() >= m_partIFS->GetNumPolygons() ? m_polygonFlags.GetData() : nullptr;
    bool hit = PZPickIFS(*m_partIFS->GetIFS(), request, drawNodes, flags, result);
    if (beams && PickExpandedBeams(request, result))
        hit = true;
    if (!hit || result.GetNumItems() == 0)
        return false;
    CompletePickItems(result, transformed ? &toWorld : nullptr);
    return true;
}

void PZPart::CompletePickItems(PZPickResult& result, const PZMatrix4* toWorld) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int numElements = elements ? elements->GetNumElements() : 0;
    const PZIntArray* elementIDs = elements ? elements->GetUserIDs() : nullptr;
    const PZNodes* nodeSet = PZGetNodes(m_displayNodes);
    const PZIntArray* nodeIDs = nodeSet ? nodeSet->GetIDs() : nullptr;
    PZIntArray faceNodes;
    for (int i = 0; i < result.GetNumItems(); ++i)
    {
        PZPickItem& item = *result.GetItem(i);
        item.m_part.Set(m_attributeIndex, GetDataPartID());
        item.m_geometryID = m_key.geometryID;
        item.m_femModelID = m_key.femModelID;
        item.m_partType = m_partType;
        const int element = item.m_element.index;
        const int node = item.m_node.index;
        if (element >= 0 && element < numElements)
        {
            item.m_element.id = elementIDs && element < elementIDs->GetCount() ? (*elementIDs)[element] : -1;
            if (node >= 0 && IsFEMPart())
            {
                item.m_elementNode =
                    PositionOf(elements->GetElementNodes(element), elements->GetNumElementNodes(element), node);
                const int face = item.m_polygon >= 0 && item.m_polygon < GetNumPolygons()
                                     ? m_partIFS->GetPolygonElementFace(item.m_polygon)
                                     : 255;
                item.m_elementFace = PZubyte(face);
                if (face != 255 && elements->GetElementSurface(element, face, faceNodes) && faceNodes.GetCount() > 0)
                    item.m_elementFaceNode = PositionOf(faceNodes.GetData(), faceNodes.GetCount(), node);
            }
        }
        if (IsFEMPart() && node >= 0 && item.m_node.id < 0)
            item.m_node.id = nodeIDs && node < nodeIDs->GetCount() ? (*nodeIDs)[node] : -1;
        if (toWorld)
            item.m_coordinate.TransformPoint(*toWorld);
    }
}

bool PZPart::PickExpandedBeams(const PZIFSPickRay& request, PZPickResult& result)
{
    const PZElementExpansionManager* expansions = ExpansionsOf(m_dataPart);
    const PZNodes* nodeSet = PZGetNodes(GetDrawNodes());
    if (!expansions || !nodeSet || !m_partIFS)
        return false;
    const PZVector* points = nodeSet->GetCoordinates().GetData();
    const int numNodes = nodeSet->GetNumNodes();
    const PZIntArray* ids = nodeSet->GetIDs();
    const int* connects = m_partIFS->GetConnects().GetData();
    const int numConnects = m_partIFS->GetNumConnects();
    const int numFlags = m_polygonFlags.GetCount();
    constexpr PZubyte kNotPicked = PZ_POLYGON_HIDDEN | PZ_POLYGON_HIGHLIGHTED | PZ_POLYGON_INVISIBLE;
    float best = 1e30f;
    int hits = 0;
    for (int p = 0; p < m_partIFS->GetNumPolygons(); ++p)
    {
        const int offset = m_partIFS->GetPolygonOffset(p);
        if (m_partIFS->GetIFS()->GetNodeCount(p) != 2 || offset < 0 || offset > numConnects - 2)
            continue;
        if (p < numFlags && (m_polygonFlags[p] & kNotPicked) != 0)
            continue;
        const int element = m_partIFS->GetPolygonElementIndex(p);
        const PZElementExpansion* expansion = element >= 0 ? expansions->GetExpansion(element) : nullptr;
        if (!expansion || expansion->GetExpansionKind() != 0)
            continue;
        const int* line = connects + offset;
        if (line[0] < 0 || line[0] >= numNodes || line[1] < 0 || line[1] >= numNodes)
            continue;
        const float radius = static_cast<const PZBeamCrossSection*>(expansion)->GetRadius();
        PZVector hit;
        float t = 0.0f;
        if (!PZIntersectRaySegment(points[line[0]], points[line[1]], radius, request.rayPoint, request.rayVect,
                                   request.radius, &hit, t) ||
            t > best)
            continue;
        auto* item = new (std::nothrow) PZPickItem;
        if (!item)
            continue;
        item->m_element.Set(element, -1);
        const int nearest = PZFindNearestPoint(line, 2, points, hit);
        item->m_node.Set(nearest, ids && nearest >= 0 && nearest < ids->GetCount() ? (*ids)[nearest] : -1);
        item->m_polygon = p;
        const int edge = PZFindNearestEdge(line, 2, points, hit);
        item->m_polygonEdge = edge >= 0 ? offset + edge : -1;
        item->m_coordinate = hit;
        item->m_depth = t;
        result.Add(item);
        best = t;
        ++hits;
    }
    return hits > 0;
}

bool PZPart::FindElementAtPoint(const PZVector& point, int* element, int* face, float tolerance, float* distance,
                                bool useSearchTree) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodeSet = PZGetNodes(GetDrawNodes());
    if (!elements || !nodeSet)
        return false;
    PZVector local = point;
    PZMatrix4 inverse;
    if (GetInverseDrawTransformationMatrix(inverse))
        local.TransformPoint(inverse);
    const PZAABBFEMPartElementsTree* tree = useSearchTree ? m_dataPart->GetSearchTree() : nullptr;
    if (tree)
    {
        int found = -1;
        if (!tree->FindElement(local, found))
            return false;
        if (element)
            *element = found;
        if (face)
        {
            int surface = -1;
            *face = element && elements->IsPointInElement(found, local, *nodeSet, &surface) ? surface : -1;
        }
        if (distance)
            *distance = 0.0f;
        return true;
    }
    int found = -1;
    int surface = -1;
    float gap = 0.0f;
    if (!elements->FindElementAtPoint(local, *nodeSet, found, surface, tolerance, &gap))
        return false;
    if (element)
        *element = found;
    if (face)
        *face = surface;
    if (distance)
        *distance = gap;
    return true;
}
