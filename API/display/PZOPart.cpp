#include "API/display/PZOPart.h"
#include "API/display/PZOPartColouring.h"
#include "API/display/PZOPartPainter.h"
#include "API/display/PZOPartHighlighter.h"
#include "API/display/PZOPartLabeler.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleMethods.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometry.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOBoundingBoxDraw.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
template <class T>
void Hold(T*& slot, T* object)
{
    if (slot == object)
        return;
    PZRefCountClass::Release(slot);
    slot = object;
    PZRefCountClass::AddRef(slot);
}

bool IsDefined(const PZVector* v) { return v && v->x <= 2.99e38f && v->y <= 2.99e38f && v->z <= 2.99e38f; }

PZNodes* NodesOf(const PZDisplayNodes* nodes) { return PZGetNodes(nodes); }

// The node set's box joined into the box: what including every position gives, the set keeping
// it until its positions change.
void IncludeNodeBox(PZBoundingBox& box, const PZNodes& nodes)
{
    if (const PZBoundingBox* own = nodes.GetBoundingBox())
        box.Include(*own);
}

// The element exists and every node it names is one of the nodes (the element geometry
// routines read them unchecked).
bool ElementFitsNodes(const PZDataFEMElements* elements, int element, const PZNodes* nodes)
{
    if (!elements || !nodes || element < 0 || element >= elements->GetNumElements())
        return false;
    const int* elementNodes = elements->GetElementNodes(element);
    for (int k = 0, n = elements->GetNumElementNodes(element); k < n; ++k)
        if (!nodes->IsValidIndex(elementNodes[k]))
            return false;
    return true;
}
}   // namespace

// --- levels of detail ---

PZPartLOD::PZPartLOD() { SetClassName("PZPartLOD"); }

PZPartLOD::~PZPartLOD()
{
    PZRefCountClass::Release(m_partIFS);
    PZRefCountClass::Release(m_displayNodes);
}

void PZPartLOD::SetPartIFS(PZPartIFS* partIFS) { Hold(m_partIFS, partIFS); }
void PZPartLOD::SetDisplayNodes(PZDisplayNodes* nodes) { Hold(m_displayNodes, nodes); }
int PZPartLOD::GetNumNodes() const { return m_displayNodes ? m_displayNodes->GetNumNodes() : 0; }
int PZPartLOD::GetNumPolygons() const { return m_partIFS ? m_partIFS->GetNumPolygons() : 0; }

// --- display part ---

PZPart::PZPart(int partType) : m_partType(PZubyte(partType))
{
    SetClassName("PZPart");
    // The particle methods sit beneath the display parts and read a part through these.
    static const bool particleAccess = [] {
        PZParticleTraceMethod::PartAccess access;
        access.nodes = [](const PZPart& part) -> const PZNodes* {
            const PZDisplayNodes* nodes = part.GetDrawNodes();
            return nodes ? nodes->GetNodes() : nullptr;
        };
        access.elements = [](const PZPart& part) -> const PZDataFEMElements* {
            return part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
        };
        access.state = [](const PZPart& part) -> const PZDataState* {
            return part.GetFrame() ? part.GetFrame()->GetDataState() : nullptr;
        };
        access.dataKey = [](const PZPart& part) {
            const PZDisplayPartKey& key = part.GetPartKey();
            return PZPartKey(-1, key.femModelID, -1, key.partID);
        };
        PZParticleTraceMethod::SetPartAccess(access);
        return true;
    }();
    (void)particleAccess;
}

PZPart::~PZPart()
{
    PZFree(m_matrix);
    PZRefCountClass::Release(m_partIFS);
    PZRefCountClass::Release(m_displayNodes);
    PZRefCountClass::Release(m_displacements);
    PZRefCountClass::Release(m_scalarResult);
    PZRefCountClass::Release(m_contourLines);
    PZRefCountClass::Release(m_itemColors);
    m_vectorResults.SetSize(0);
    m_elementResults.SetSize(0);
    m_lodParts.SetSize(0);
    PZRefCountClass::Release(m_complementIFS);
    PZRefCountClass::Release(m_complementNodes);
    PZRefCountClass::Release(m_dataPart);
}

PZPart* PZPart::Clone() const
{
    PZPart* part = new (std::nothrow) PZPart(PZ_PART_FEM);
    if (!part)
    {
        PZAllocError(PZString("PZPart::Clone()"), __FILE_NAME__, __LINE__);
        return nullptr;
    }
    if (!part->CopyMembers(*this))
    {
        delete part;
        return nullptr;
    }
    return part;
}

bool PZPart::CopyMembers(const PZPart& source)
{
    m_attributeIndex = source.m_attributeIndex;
    m_key = source.m_key;
    m_partType = source.m_partType;
    m_box = source.m_box;
    m_displacedBox = source.m_displacedBox;
    m_frame = source.m_frame;
    std::memcpy(m_dataPartStamps, source.m_dataPartStamps, sizeof(m_dataPartStamps));
    SetPartIFS(source.m_partIFS);
    m_polygonFlags.Free();   // SetPartIFS reset them; the source's flags follow
    SetDisplayNodes(source.m_displayNodes);
    SetDisplacements(source.m_displacements);
    SetScalarResult(source.m_scalarResult);
    SetContourLines(source.m_contourLines);
    SetItemColors(source.m_itemColors);
    SetDataPart(source.m_dataPart);
    for (int i = 0; i < source.m_vectorResults.GetCount(); ++i)
        if (!AddVectorResult(source.m_vectorResults[i]))
            return false;
    for (int i = 0; i < source.m_elementResults.GetCount(); ++i)
        if (!AddElementResult(source.m_elementResults[i]))
            return false;
    if (!SetTransformationMatrix(source.m_matrix))
        return false;
    if (!m_polygonFlags.SetValues(source.m_polygonFlags))
        return PZAllocError(PZString("PZPart::CopyMembers()"), __FILE_NAME__, __LINE__);
    m_flagSummary = source.m_flagSummary;
    return true;
}

PZFrameSet* PZPart::GetFrameSet() const { return m_frame ? m_frame->GetFrameSet() : nullptr; }

PZFrameSetPartAttributes* PZPart::GetPartAttributes() const
{
    const PZFrameSet* frameSet = GetFrameSet();
    if (!frameSet || m_attributeIndex < 0)
        return nullptr;
    // Item parts take their records from the item's manager.
    const PZItemManagerBase* items = nullptr;
    switch (m_partType)
    {
    case PZ_PART_ISO_SURFACE: items = frameSet->GetIsoSurfaceManager(); break;
    case PZ_PART_CUT_PLANE: items = frameSet->GetCutPlaneManager(); break;
    case PZ_PART_CUT_SURFACE: items = frameSet->GetCutSurfaceManager(); break;
    default:
        return m_attributeIndex < frameSet->GetNumPartAttributes() ? frameSet->GetPartAttributes(m_attributeIndex)
                                                                   : nullptr;
    }
    return items && m_attributeIndex < items->GetNumItems() ? items->GetPartAttributes(m_attributeIndex) : nullptr;
}

int PZPart::GetDrawStyle(int viewOverride) const
{
    if (viewOverride != 7 && m_partType == PZ_PART_FEM)
        return viewOverride;
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    return record ? record->m_general.drawStyle : 0;
}

void PZPart::SetPartIFS(PZPartIFS* partIFS)
{
    if (partIFS == m_partIFS)
        return;
    Hold(m_partIFS, partIFS);
    // The flags belong to the polygons they were set on.
    ResetPolygonFlags();
}

void PZPart::SetDisplayNodes(PZDisplayNodes* displayNodes) { Hold(m_displayNodes, displayNodes); }
void PZPart::SetDisplacements(PZPartDisplacements* displacements) { Hold(m_displacements, displacements); }
void PZPart::SetScalarResult(PZPartScalarResult* result) { Hold(m_scalarResult, result); }
void PZPart::SetContourLines(PZPartContourLines* lines) { Hold(m_contourLines, lines); }
void PZPart::SetItemColors(PZPartItemColors* colors) { Hold(m_itemColors, colors); }
void PZPart::SetDataPart(PZDataFEMPart* dataPart) { Hold(m_dataPart, dataPart); }
void PZPart::SetComplementIFS(PZPartIFS* partIFS) { Hold(m_complementIFS, partIFS); }
void PZPart::SetComplementNodes(PZDisplayNodes* nodes) { Hold(m_complementNodes, nodes); }
int PZPart::GetDataPartID() const { return m_dataPart ? m_dataPart->GetID() : -1; }

bool PZPart::AddVectorResult(PZPartVectorResult* result)
{
    if (m_vectorResults.Add(result) >= 0)
        return true;
    return PZAllocError(PZString("PZPart::AddVectorResult()"), __FILE_NAME__, __LINE__);
}

bool PZPart::AddElementResult(PZPartElementResult* result)
{
    if (m_elementResults.Add(result) >= 0)
        return true;
    return PZAllocError(PZString("PZPart::AddElementResult()"), __FILE_NAME__, __LINE__);
}

bool PZPart::SetPolygonFlags(int polygon, PZubyte bits)
{
    if (polygon < 0 || polygon >= m_polygonFlags.GetCount())
        return false;
    m_polygonFlags[polygon] |= bits;
    m_flagSummary |= bits;
    return true;
}

void PZPart::ResetPolygonFlags()
{
    const int n = m_partIFS ? m_partIFS->GetNumPolygons() : 0;
    if (n > 0 && m_polygonFlags.Alloc(n, -1, true))
        m_polygonFlags.Fill(0);
    else
        m_polygonFlags.Free();
    m_flagSummary = 0;
}

void PZPart::RecomputeFlagSummary()
{
    PZubyte summary = 0;
    for (int p = 0; p < m_polygonFlags.GetCount(); ++p)
        summary |= m_polygonFlags[p];
    m_flagSummary = summary;
}

int PZPart::GetPolygonMask() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    return record && record->m_fringe.drawFringeColors ? 15 : 13;
}

bool PZPart::IsPolygonShown(int polygon, int mask) const
{
    if (m_flagSummary == 0 || polygon < 0 || polygon >= m_polygonFlags.GetCount())
        return true;
    return (m_polygonFlags[polygon] & mask) == 0;
}

bool PZPart::SetTransformationMatrix(const float* matrix)
{
    return PZStoreMatrix(m_matrix, matrix, "PZPart::SetTransformationMatrix()");
}

bool PZPart::GetDrawTransformationMatrix(PZMatrix4& matrix) const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!record || !record->m_general.transformations)
        return false;
    const bool hasRecordMatrix = record->GetTransformationMatrix(matrix.m);
    if (hasRecordMatrix)
    {
        if (m_matrix)
        {
            PZMatrix4 own;
            std::memcpy(own.m, m_matrix, sizeof(own.m));
            matrix.Multiply(own);
        }
        return true;
    }
    if (!m_matrix)
        return false;
    std::memcpy(matrix.m, m_matrix, sizeof(matrix.m));
    return true;
}

PZDisplayNodes* PZPart::GetDrawNodes() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    PZDisplayNodes* displaced = m_displacements ? m_displacements->GetDisplacedNodes() : nullptr;
    if (record && record->m_general.displacements && NodesOf(displaced))
        return displaced;
    return m_displayNodes;
}

bool PZPart::GetNodePosition(PZVector& position, int node, bool scaled) const
{
    const PZNodes* undisplaced = NodesOf(m_displayNodes);
    if (!undisplaced || !undisplaced->IsValidIndex(node))
        return false;
    const PZVector u = undisplaced->GetPosition(node);
    position = u;
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const PZNodes* displaced = m_displacements ? NodesOf(m_displacements->GetDisplacedNodes()) : nullptr;
    if (!record || !record->m_general.displacements || !displaced || !displaced->IsValidIndex(node))
        return true;
    const PZVector d = displaced->GetPosition(node);
    const PZDataPartDisplacements* data = m_displacements->GetDataDisplacements();
    const float s = data ? data->GetScaleFactor() : 1.0f;
    if (scaled || PZFloatEqual(s, 1.0f) || PZIsZero(s))
    {
        position = d;
        return true;
    }
    position = PZVector(u.x + (d.x - u.x) / s, u.y + (d.y - u.y) / s, u.z + (d.z - u.z) / s);
    return true;
}

bool PZPart::GetNodesBoundingBox(PZBoundingBox& box, int nodeChoice, bool cached) const
{
    if (!m_partIFS)
        return false;
    bool displaced = nodeChoice == 2;
    if (nodeChoice == 0)
        displaced = GetDrawNodes() != m_displayNodes;
    if (cached)
    {
        if (displaced && !m_displacements)
            return false;
        box = displaced ? m_displacedBox : m_box;
        return true;
    }
    const PZNodes* nodes = displaced ? (m_displacements ? NodesOf(m_displacements->GetDisplacedNodes()) : nullptr)
                                     : NodesOf(m_displayNodes);
    if (!nodes)
        return false;
    box.Reset();
    IncludeNodeBox(box, *nodes);
    return true;
}

bool PZPart::GetBoundingBox(PZBoundingBox& box, int nodeChoice, bool untransformed, bool cached) const
{
    if (!GetNodesBoundingBox(box, nodeChoice, cached))
        return false;
    PZMatrix4 matrix;
    if (!untransformed && GetDrawTransformationMatrix(matrix))
        box.Transform(matrix);
    return true;
}

// The mean of the nodes' positions, drawn (the draw nodes as they are) or as the part places them;
// false when a node is outside the node set.
bool PZPart::MeanOfNodes(PZVector& position, const int* indices, int count, bool drawn) const
{
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (drawn && !nodes)
        return false;
    PZVector sum;
    for (int k = 0; k < count; ++k)
    {
        PZVector p;
        if (drawn)
        {
            if (!nodes->IsValidIndex(indices[k]))
                return false;
            p = nodes->GetPosition(indices[k]);
        }
        else if (!GetNodePosition(p, indices[k], false))
            return false;
        sum = PZVector(sum.x + p.x, sum.y + p.y, sum.z + p.z);
    }
    position = PZVector(sum.x / count, sum.y / count, sum.z / count);
    return true;
}

bool PZPart::GetElementCentroid(PZVector& position, int element, bool drawn) const
{
    position = PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (!elements || element < 0 || element >= elements->GetNumElements() || (drawn && !nodes))
        return false;
    const int* elementNodes = elements->GetElementNodes(element);
    const int count = elements->GetNumElementNodes(element);
    if (count <= 0)
        return false;
    return MeanOfNodes(position, elementNodes, count, drawn);
}

bool PZPart::PullTowardElementCenter(int element, PZVector* points, int count, float f) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (!ElementFitsNodes(elements, element, nodes))
        return false;
    PZVector c;
    elements->GetElementCenter(element, *nodes, c);
    for (int i = 0; i < count; ++i)
    {
        PZVector& p = points[i];
        p = PZVector(p.x + f * (c.x - p.x), p.y + f * (c.y - p.y), p.z + f * (c.z - p.z));
    }
    return true;
}

int PZPart::GetElementNodeItem(int element, int node) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!elements || element < 0 || element >= elements->GetNumElements())
        return -1;
    const int* nodes = elements->GetElementNodes(element);
    const int size = elements->GetNumElementNodes(element);
    for (int j = 0; j < size; ++j)
        if (nodes[j] == node)
            return elements->GetElementStarts()[element] + j;
    return -1;
}

namespace
{
bool FaceHoldsNode(const PZDataFEMElements& elements, int element, int face, int node)
{
    PZIntArray faceNodes;
    if (!elements.GetElementSurface(element, face, faceNodes))
        return false;
    for (int k = 0; k < faceNodes.GetCount(); ++k)
        if (faceNodes[k] == node)
            return true;
    return false;
}
}   // namespace

bool PZPart::FindNearestElementFace(int element, const PZVector& point, PZubyte& face, int node) const
{
    face = 255;
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (!ElementFitsNodes(elements, element, nodes) || !elements->HasNeighbourInformation())
        return false;
    // A neighbour hides the face unless the face set marks the neighbour hidden (flag bit 0).
    const int flagCount = m_partIFS ? m_partIFS->GetNumElementFlags() : 0;
    const PZubyte* flags = flagCount > 0 ? m_partIFS->GetIFS()->GetElementFlags() : nullptr;
    double best = 1e30;
    for (int s = 0, n = elements->GetNumElementSurfaces(element); s < n && s < 255; ++s)
    {
        int neighbour = -1;
        elements->GetNeighbour(element, s, neighbour);
        const bool outside = neighbour < 0 || (flags && neighbour < flagCount && (flags[neighbour] & 1));
        if (!outside || (node >= 0 && !FaceHoldsNode(*elements, element, s, node)))
            continue;
        PZVector c;
        elements->GetElementSurfaceCenter(element, s, *nodes, c);
        const double dx = double(c.x) - point.x, dy = double(c.y) - point.y, dz = double(c.z) - point.z;
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best)
        {
            best = distance;
            face = PZubyte(s);
        }
    }
    return face != 255;
}

bool PZPart::EyeInPartSpace(const PZVector& eye, PZVector& local, PZMatrix4& matrix) const
{
    local = eye;
    if (!GetDrawTransformationMatrix(matrix))
        return false;
    PZMatrix4 inverse;
    if (matrix.GetInverse(inverse))
        local.TransformPoint(inverse);
    return true;
}

bool PZPart::GetNearestElementFaceCenter(int element, const PZVector& point, PZVector& centre, bool transform) const
{
    // Faces are compared in part space: a world point is taken there first.
    PZVector local = point;
    PZMatrix4 matrix;
    const bool moved = transform && EyeInPartSpace(point, local, matrix);
    PZubyte face = 255;
    if (!FindNearestElementFace(element, local, face))
        return false;
    m_dataPart->GetElements()->GetElementSurfaceCenter(element, face, *NodesOf(GetDrawNodes()), centre);
    if (moved)
        centre.TransformPoint(matrix);
    return true;
}

bool PZPart::GetWorldElementNodeLabelPosition(int element, int nodePosition, const PZVector& eye,
                                              PZVector& position) const
{
    PZVector local;
    PZMatrix4 matrix;
    const bool moved = EyeInPartSpace(eye, local, matrix);
    if (!GetElementNodeLabelPosition(element, nodePosition, local, position))
        return false;
    if (moved)
        position.TransformPoint(matrix);
    return true;
}

bool PZPart::GetElementNodeLabelPosition(int element, int nodePosition, const PZVector& point, PZVector& position) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (!ElementFitsNodes(elements, element, nodes) || nodePosition < 0 ||
        nodePosition >= elements->GetNumElementNodes(element))
        return false;
    const int node = elements->GetElementNodes(element)[nodePosition];
    const PZVector at = nodes->GetPosition(node);
    PZVector target;
    const int type = elements->GetElementType(element);
    if (type == 0 || type == 1)   // beams have no faces: toward the element centre
        elements->GetElementCenter(element, *nodes, target);
    else
    {
        PZubyte face = 255;
        if (!FindNearestElementFace(element, point, face, node))
            return false;
        elements->GetElementSurfaceCenter(element, face, *nodes, target);
    }
    if (!IsDefined(&target))
    {
        position = at;
        return true;
    }
    position = PZVector(at.x + 0.25f * (target.x - at.x), at.y + 0.25f * (target.y - at.y),
                        at.z + 0.25f * (target.z - at.z));
    return true;
}

bool PZPart::GetItemScalarValue(int itemType, const PZPartItemKey& key, float& value, bool& interpolated) const
{
    value = FLT_MAX;
    const PZDataPartScalarResult* result = PZPartScalarResult::GetDataResult(m_scalarResult);
    if (!result)
        return false;
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    switch (itemType)
    {
    case 1: value = result->GetNodeValue(key.itemIndex, &interpolated); break;
    case 4:
        if (elements)
            value = result->GetElementValue(key.itemIndex, *elements, &interpolated);
        break;
    case 5:
        if (elements)
            value = result->GetElementNodeValue(key.itemIndex, key.subItem, *elements, &interpolated);
        break;
    default: break;
    }
    return value <= 2.99e38f;
}

bool PZPart::GetPixelArea(PZDrawContext* context, const PZPlane& nearPlane, int& pixels) const
{
    PZBoundingBox box;
    return GetBoundingBox(box, 0, false, true) && box.IsValid() && PZGetProjectedPixelArea(box, context, nearPlane, pixels);
}

bool PZPart::UpdateBoundingBoxes(bool force, bool undisplaced, bool displaced)
{
    if (!m_partIFS)
        return false;
    auto update = [this](PZBoundingBox& box, const PZDisplayNodes* nodes) {
        box.Reset();
        const PZNodes* set = NodesOf(nodes);
        if (!set)
            return;
        // The node sets' own boxes: every writer of positions marks its set's box out of date
        // (PZNodes::EditCoordinates), so a box is computed once for the positions it covers.
        IncludeNodeBox(box, *set);
        if (m_complementIFS && NodesOf(m_complementNodes))
            IncludeNodeBox(box, *NodesOf(m_complementNodes));
        box.valid = false;
    };
    if (undisplaced && (force || m_box.valid))
        update(m_box, m_displayNodes);
    if (displaced && m_displacements && (force || m_displacedBox.valid))
        update(m_displacedBox, m_displacements->GetDisplacedNodes());
    return true;
}

bool PZPart::GetPolygonCentroid(PZVector& position, int polygon, bool drawn) const
{
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    if (!m_partIFS || !nodes || polygon < 0 || polygon >= m_partIFS->GetNumPolygons())
        return false;
    const PZIFS* ifs = m_partIFS->GetIFS();
    const int* corners = ifs->GetPolygon(polygon);
    const int count = ifs->GetNodeCount(polygon);
    if (count <= 0)
        return false;
    return MeanOfNodes(position, corners, count, drawn);
}

bool PZPart::GetItemPosition(int itemType, const PZPartItemKey& key, const PZVector* offset, PZVector& position) const
{
    const bool hasOffset = IsDefined(offset);
    const PZNodes* nodes = NodesOf(GetDrawNodes());
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int item = key.itemIndex;
    switch (itemType)
    {
    case 1:   // node
        if (!nodes || !nodes->IsValidIndex(item))
            return false;
        position = nodes->GetPosition(item);
        if (hasOffset)
            position = PZVector(position.x + offset->x, position.y + offset->y, position.z + offset->z);
        break;
    case 2:   // polygon
        if (!GetPolygonCentroid(position, item, true))
            return false;
        break;
    case 4:   // element
        if (!ElementFitsNodes(elements, item, nodes))
            return false;
        elements->GetElementCenter(item, *nodes, position);
        break;
    case 5:   // element node
    {
        if (!elements || !nodes || item < 0 || item >= elements->GetNumElements() ||
            key.subItem >= elements->GetNumElementNodes(item))
            return false;
        const int node = elements->GetElementNodes(item)[key.subItem];
        if (!nodes->IsValidIndex(node))
            return false;
        position = nodes->GetPosition(node);
        break;
    }
    case 9:   // part
        if (hasOffset)
            position = *offset;
        else
        {
            PZBoundingBox box;
            if (!GetNodesBoundingBox(box, 0, true))
                return false;
            box.GetCenter(position);
        }
        break;
    default:
        // Edges and faces have no position of their own here.
        return false;
    }
    PZMatrix4 matrix;
    if (GetDrawTransformationMatrix(matrix))
        position.TransformPoint(matrix);
    return true;
}

bool PZPart::GetItemPositionInfo(int itemType, const PZPartItemKey& key, int, const PZVector* offset,
                                 PZVector& position) const
{
    return GetItemPosition(itemType, key, offset, position);
}

bool PZPart::GetItemLocalPosition(int itemType, const PZPartItemKey& key, const PZVector& point, PZVector& position) const
{
    position = PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
    PZVector world;
    if (!GetItemPosition(itemType, key, nullptr, world) || itemType != 9)
        return false;
    position = point;
    PZMatrix4 inverse;
    if (GetInverseDrawTransformationMatrix(inverse))
        position.TransformPoint(inverse);
    return true;
}

bool PZPart::GetInverseDrawTransformationMatrix(PZMatrix4& matrix) const
{
    return GetDrawTransformationMatrix(matrix) && matrix.Invert();
}

bool PZPart::GetTransformedNodePosition(int node, PZVector& position, bool useDrawNodes) const
{
    const PZNodes* nodes = NodesOf(useDrawNodes ? GetDrawNodes() : m_displayNodes);
    if (!nodes || !nodes->IsValidIndex(node))
        return false;
    position = nodes->GetPosition(node);
    PZMatrix4 matrix;
    if (GetDrawTransformationMatrix(matrix))
        position.TransformPoint(matrix);
    return true;
}

void PZPart::GetNodeNormal(int node, PZVector& normal) const
{
    const PZDisplayNodes* draw = GetDrawNodes();
    const PZNormals* normals = draw ? draw->GetNodeNormals() : nullptr;
    if (!normals || node < 0 || node >= normals->GetNumNormals())
    {
        normal = PZVector(0, 0, 1);
        return;
    }
    const PZbyte* b = normals->GetData() + 3 * node;
    normal = PZVector(DecodeNormalByte(b[0]), DecodeNormalByte(b[1]), DecodeNormalByte(b[2]));
}

int PZPart::CompareDataPart(const PZPart& other) const
{
    if (GetDataPartID() != other.GetDataPartID() || GetGeometryID() != other.GetGeometryID())
        return 0;
    return GetDataPartID() >= 0 && GetGeometryID() >= 0 ? 1 : -1;
}

int PZPart::GetGeometryID() const { return m_dataPart ? m_dataPart->GetGeometryID() : -1; }
int PZPart::GetNumNodes() const { return m_displayNodes ? m_displayNodes->GetNumNodes() : 0; }
int PZPart::GetNumPolygons() const { return m_partIFS ? m_partIFS->GetNumPolygons() : 0; }
int PZPart::GetNumConnects() const { return m_partIFS ? m_partIFS->GetIFS()->GetNumConnects() : 0; }

int PZPart::GetNumElements() const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    return elements ? elements->GetNumElements() : 0;
}

void PZPart::SetVectorResult(int index, PZPartVectorResult* result) { Hold(m_vectorResults[index], result); }
void PZPart::SetElementResult(int index, PZPartElementResult* result) { Hold(m_elementResults[index], result); }

int PZPart::FindVectorResultIndex(const PZIntPair& resultID) const
{
    for (int i = 0; i < m_vectorResults.GetCount(); ++i)
        if (m_vectorResults[i] && m_vectorResults[i]->GetResultID() == resultID)
            return i;
    return -1;
}

int PZPart::FindElementResultIndex(const PZIntPair& resultID) const
{
    for (int i = 0; i < m_elementResults.GetCount(); ++i)
        if (m_elementResults[i] && m_elementResults[i]->GetResultID() == resultID)
            return i;
    return -1;
}

void PZPart::GetDataPartStamps(int* stamps) const { std::memcpy(stamps, m_dataPartStamps, sizeof(m_dataPartStamps)); }
void PZPart::SetDataPartStamps(const int* stamps) { std::memcpy(m_dataPartStamps, stamps, sizeof(m_dataPartStamps)); }

bool PZPart::AddLODPart(PZPartLOD* level)
{
    if (m_lodParts.Add(level) >= 0)
        return true;
    return PZAllocError(PZString("PZPart::AddLODPart()"), __FILE_NAME__, __LINE__);
}

bool PZPart::RemoveDuplicatedNodes()
{
    const PZVector* nodes = m_displayNodes ? m_displayNodes->GetNodeCoordinates() : nullptr;
    if (!m_partIFS || !nodes)
        return true;
    PZIntArray& connects = m_partIFS->GetConnects();
    return PZRemoveDuplicatedNodes(connects.GetData(), connects.GetCount(), nodes, m_displayNodes->GetNumNodes());
}

// --- handed to PZPartLabeler (PZOPartLabeler.h) ---
bool PZPart::GetLabelShare(int countKind, int& max, int& sortMax) const
{
    return PZPartLabeler::GetLabelShare(*this, countKind, max, sortMax);
}
int PZPart::GetNodeUserID(int node) const { return PZPartLabeler::GetNodeUserID(*this, node); }
int PZPart::GetElementUserID(int element) const { return PZPartLabeler::GetElementUserID(*this, element); }
void PZPart::FormatNodeLabel(int node, int labelType, PZString& text) const
{
    PZPartLabeler::FormatNodeLabel(*this, node, labelType, text);
}
void PZPart::FormatElementLabel(int element, int face, int labelType, PZString& text) const
{
    PZPartLabeler::FormatElementLabel(*this, element, face, labelType, text);
}
void PZPart::DrawNodeLabels(PZDrawContext* context, bool referencedOnly, int labelType, const PZViewSettings* settings)
{
    PZPartLabeler::DrawNodeLabels(*this, context, referencedOnly, labelType, settings);
}
void PZPart::DrawElementLabels(PZDrawContext* context, int labelType, const PZViewSettings* settings)
{
    PZPartLabeler::DrawElementLabels(*this, context, labelType, settings);
}

// --- handed to PZPartHighlighter (PZOPartHighlighter.h) ---
int PZPart::AddHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions)
{
    return PZPartHighlighter::AddHighlightItems(*this, itemType, items, positions);
}
bool PZPart::RemoveHighlightItems(int itemType, const PZIntArray& items, const PZIntArray& positions)
{
    return PZPartHighlighter::RemoveHighlightItems(*this, itemType, items, positions);
}
int PZPart::AddHighlight3DCoordinates(const PZVectorArray& points)
{
    return PZPartHighlighter::AddHighlight3DCoordinates(*this, points);
}
bool PZPart::RemoveHighlight3DCoordinates(const PZVectorArray& points)
{
    return PZPartHighlighter::RemoveHighlight3DCoordinates(*this, points);
}
void PZPart::ClearHighlights() { PZPartHighlighter::ClearHighlights(*this); }

bool PZPart::MakeHighlights()
{
    if (!m_highlights)
        m_highlights.reset(new (std::nothrow) PZPartHighlights);
    return m_highlights != nullptr;
}

// --- handed to PZPartHighlighter (PZOPartHighlighter.h) ---
void PZPart::DrawPartHighlight(PZDrawContext* context, const PZViewSettings* settings)
{
    PZPartHighlighter::DrawPartHighlight(*this, context, settings);
}
void PZPart::DrawHighlights(PZDrawContext* context, const PZViewSettings* settings)
{
    PZPartHighlighter::DrawHighlights(*this, context, settings);
}
void PZPart::DrawHighlightedPolygons(PZDrawContext* context, const PZIntArray& polygons, const PZViewSettings* settings)
{
    PZPartHighlighter::DrawHighlightedPolygons(*this, context, polygons, settings);
}
void PZPart::DrawHighlightedElements(PZDrawContext* context, const PZIntArray& elementList)
{
    PZPartHighlighter::DrawHighlightedElements(*this, context, elementList);
}
void PZPart::DrawHighlightedNodes(PZDrawContext* context, const PZIntArray& nodeList, bool spheres)
{
    PZPartHighlighter::DrawHighlightedNodes(*this, context, nodeList, spheres);
}
void PZPart::DrawHighlightedPolygonEdges(PZDrawContext* context, const PZIntArray& edges, const PZIntArray& polygons)
{
    PZPartHighlighter::DrawHighlightedPolygonEdges(*this, context, edges, polygons);
}
void PZPart::DrawHighlightLabels(PZDrawContext* context, int itemType, int labelMode, int userProperty,
                                 const PZString& prefix, const PZIntArray& items, const PZIntArray* subItems,
                                 const PZViewSettings* settings)
{
    PZPartHighlighter::DrawHighlightLabels(*this, context, itemType, labelMode, userProperty, prefix, items,
                                                  subItems, settings);
}
void PZPart::DrawHighlightCoordinateLabels(PZDrawContext* context, const PZString& prefix,
                                           const PZVectorArray& points, const PZViewSettings* settings)
{
    PZPartHighlighter::DrawHighlightCoordinateLabels(*this, context, prefix, points, settings);
}
bool PZPart::AppendScalarValueText(int itemType, const PZPartItemKey& key, const PZString& format, PZString& text) const
{
    return PZPartHighlighter::AppendScalarValueText(*this, itemType, key, format, text);
}

// --- handed to PZPartPainter (PZOPartPainter.h) ---
void PZPart::DrawSingleColor(PZDrawContext* context, const PZViewSettings* settings, bool navigating, int level,
                             const PZIntArray* polygons)
{
    PZPartPainter::DrawSingleColor(*this, context, settings, navigating, level, polygons);
}
void PZPart::DrawFringes(PZDrawContext* context, const PZViewSettings* settings, bool navigating,
                         const PZIntArray* polygons)
{
    PZPartPainter::DrawFringes(*this, context, settings, navigating, polygons);
}
int PZPart::NavigationStyle(int style, const PZViewSettings* settings, bool navigating)
{
    return PZPartPainter::NavigationStyle(style, settings, navigating);
}
void PZPart::PaintSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level)
{
    PZPartPainter::PaintSurfaces(*this, context, settings, level);
}
void PZPart::PaintSurfaceList(PZDrawContext* context, const PZIntArray& polygons, const PZViewSettings* settings)
{
    PZPartPainter::PaintSurfaceList(*this, context, polygons, settings);
}
void PZPart::PaintFringeSurfaces(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                 const PZViewSettings* settings)
{
    PZPartPainter::PaintFringeSurfaces(*this, context, legend, smooth, settings);
}
void PZPart::PaintFringeSurfaceList(PZDrawContext* context, const PZColorLegend* legend, bool smooth,
                                    const PZIntArray& polygons, const PZViewSettings* settings)
{
    PZPartPainter::PaintFringeSurfaceList(*this, context, legend, smooth, polygons, settings);
}
bool PZPart::PaintUniformSurfaces(PZDrawContext* context, const PZViewSettings* settings, int level)
{
    return PZPartPainter::PaintUniformSurfaces(*this, context, settings, level);
}
PZElementExpansionManager* PZPart::GetDrawnExpansions() const { return PZPartPainter::GetDrawnExpansions(*this); }
bool PZPart::WantsTransparentLegendVertexShader(const PZString& vendor)
{
    return PZPartPainter::WantsTransparentLegendVertexShader(vendor);
}
bool PZPart::BeginTransparentLegendShader(PZDrawContext* context, const PZFrameSetPartAttributes& attributes)
{
    return PZPartPainter::BeginTransparentLegendShader(*this, context, attributes);
}
void PZPart::EndTransparentLegendShader(PZDrawContext* context)
{
    PZPartPainter::EndTransparentLegendShader(*this, context);
}
bool PZPart::PaintSurfacesFromBuffers(PZDrawContext* context, const PZViewSettings* settings, int level)
{
    return PZPartPainter::PaintSurfacesFromBuffers(*this, context, settings, level);
}
bool PZPart::PaintFringeSurfacesFromBuffers(PZDrawContext* context, const PZColorLegend* legend,
                                            const PZViewSettings* settings)
{
    return PZPartPainter::PaintFringeSurfacesFromBuffers(*this, context, legend, settings);
}
void PZPart::FillSurfaceBuffers(int first, int last, float* positions, float* normals, float* texCoords, bool smooth,
                                int& count, const PZColorLegend* legend) const
{
    PZPartPainter::FillSurfaceBuffers(*this, first, last, positions, normals, texCoords, smooth, count, legend);
}
void PZPart::PaintEdges(PZDrawContext* context, const PZViewSettings* settings, bool outline, int level,
                        bool undisplaced)
{
    PZPartPainter::PaintEdges(*this, context, settings, outline, level, undisplaced);
}
void PZPart::PaintFringeEdges(PZDrawContext* context, const PZViewSettings* settings, const PZColorLegend* legend,
                              bool outline)
{
    PZPartPainter::PaintFringeEdges(*this, context, settings, legend, outline);
}
void PZPart::PaintPoints(PZDrawContext* context, bool referencedOnly, int level)
{
    PZPartPainter::PaintPoints(*this, context, referencedOnly, level);
}
void PZPart::PaintFringePoints(PZDrawContext* context, const PZColorLegend* legend, bool referencedOnly)
{
    PZPartPainter::PaintFringePoints(*this, context, legend, referencedOnly);
}
void PZPart::DrawComplementMesh(PZDrawContext* context, const PZViewSettings* settings)
{
    PZPartPainter::DrawComplementMesh(*this, context, settings);
}
bool PZPart::IsDimmed(const PZDrawContext* context) const { return PZPartPainter::IsDimmed(*this, context); }
void PZPart::BeginLinesAndPoints(PZDrawContext* context) { PZPartPainter::BeginLinesAndPoints(*this, context); }
void PZPart::EndLinesAndPoints(PZDrawContext* context) { PZPartPainter::EndLinesAndPoints(*this, context); }

// --- handed to PZPartColouring (PZOPartColouring.h) ---
int PZPart::GetFringesType() const { return PZPartColouring::GetFringesType(*this); }
int PZPart::GetFringeMapping() const { return PZPartColouring::GetFringeMapping(*this); }
int PZPart::GetContourMappingType() const { return PZPartColouring::GetContourMappingType(*this); }
PZColorLegend* PZPart::GetFringeColorLegend() const { return PZPartColouring::GetFringeColorLegend(*this); }
const PZushort* PZPart::GetFringeColorIndices(int* fringesType, int* colorKind, bool secondItemColors) const
{
    return PZPartColouring::GetFringeColorIndices(*this, fringesType, colorKind, secondItemColors);
}
void PZPart::UpdateFringeColors(bool force) { PZPartColouring::UpdateFringeColors(*this, force); }
void PZPart::UpdateContourLines() { PZPartColouring::UpdateContourLines(*this); }
bool PZPart::UpdateFringeVisibility() { return PZPartColouring::UpdateFringeVisibility(*this); }
void PZPart::UpdateDisplacedGeometry(bool displaced)
{
    PZPartColouring::UpdateDisplacedGeometry(*this, displaced);
}
bool PZPart::PrepareForDrawing() { return PZPartColouring::PrepareForDrawing(*this); }
void PZPart::SetUpToDate(bool upToDate) { PZPartColouring::SetUpToDate(*this, upToDate); }
bool PZPart::DetachDataResults() { return PZPartColouring::DetachDataResults(*this); }
int PZPart::GetPolygonNodeElementNodeIndex(int polygon, int k) const
{
    return PZPartColouring::GetPolygonNodeElementNodeIndex(*this, polygon, k);
}
bool PZPart::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range, bool overPolygons, bool nodeAverage) const
{
    return PZPartColouring::GetScalarResultRange(*this, resultID, range, overPolygons, nodeAverage);
}
bool PZPart::GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    return PZPartColouring::GetVectorResultRange(*this, resultID, range);
}
bool PZPart::SetVectorScale(const PZIntPair& resultID, float scale)
{
    return PZPartColouring::SetVectorScale(*this, resultID, scale);
}
bool PZPart::GetDisplacementRange(PZMinMax& range) const { return PZPartColouring::GetDisplacementRange(*this, range); }
void PZPart::DrawExpandedElements(PZDrawContext* context, PZElementExpansionManager* manager,
                                  const PZViewSettings* settings, const PZColorLegend* legend)
{
    PZPartColouring::DrawExpandedElements(*this, context, manager, settings, legend);
}
bool PZPart::SetupTexture(PZDrawContext* context) const { return PZPartColouring::SetupTexture(*this, context); }
