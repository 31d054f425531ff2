// Part colouring, fringe visibility and expanded beams: the update passes a display part runs
// when results, attributes or node positions change, and the choices the painters read from it.
//
// Fringe visibility with the filter on walks the polygons twice and, for solids, keeps its work
// tables (the element faces and elements of the polygons that take part, one int each) only for
// the length of the pass. Ranges over polygons read every polygon node once.
#include "display/PZOPart.h"

#include "core/PZOSort.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataResults.h"
#include "data/PZOElementTypes.h"
#include "data/PZOGeometryRecords.h"
#include "data/PZOElementExpansion.h"
#include "display/PZOFrameGenerator.h"
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetAttributes.h"
#include "data/PZOFrameSetPartAttributes.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegend.h"
#include "drawing/PZODrawContextPartTexture.h"
#include "drawing/PZOElementExpansionDraw.h"
#include "drawing/PZOScalarSettings.h"
#include "render/PZODrawContext.h"
#include "render/PZODrawSeam.h"
#include "image/PZOImage.h"
#include "core/PZOPartitioner.h"
#include "render/PZOViewSettings.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace
{
constexpr int kUndefinedMapping = MAP_UNDEFINED;
const PZIntPair kUndefinedID(-1, -1);

// Colour kind of a fringe mapping: 1 one index per polygon, 2 per node, 3 per polygon node.
int ColorKindOfMapping(int mapping)
{
    static const int kKinds[8] = {0, 2, 1, 3, 1, 3, 1, 3};
    return mapping >= 0 && mapping < 8 ? kKinds[mapping] : 0;
}

// The element's first face number, -1 without face numbering.
int FirstFaceOf(const PZDataFEMElements& elements, int element)
{
    return elements.HasNeighbourInformation() ? elements.GetNeighbourStartIndex(element) : -1;
}

// Index of the polygon's element face in the face numbering, -1 when the polygon has no element,
// the face byte says "no face" (beams) or the element has no face numbering. Writing under the
// raw first face + 255 of a beam would land outside the per-face work array.
int ElementFaceSlot(const PZPartIFS& ifs, const PZDataFEMElements& elements, int polygon, int numFaces)
{
    const int element = ifs.GetPolygonElementIndex(polygon);
    const int face = ifs.GetPolygonElementFace(polygon);
    if (element < 0 || element >= elements.GetNumElements() || face == PZ_NO_SURFACE ||
        face >= elements.GetNumElementSurfaces(element))
        return -1;
    const int first = FirstFaceOf(elements, element);
    return first < 0 || first + face >= numFaces ? -1 : first + face;
}

float ValueAt(const PZFloatArray* values, int index)
{
    return values && index >= 0 && index < values->GetCount() ? (*values)[index] : PZ_UNDEFINED_FLOAT;
}

int NodeCountOf(const PZPartIFS& ifs, int polygon) { return ifs.GetIFS()->GetNodeCount(polygon); }
}   // namespace

// --- fringe and contour choices ---

int PZPart::GetFringesType() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const int type = record ? record->m_fringe.fringesType : 3;
    if (type != 3)
        return type;
    return m_itemColors ? 2 : 0;
}

int PZPart::GetFringeMapping() const
{
    switch (GetFringesType())
    {
    case 1: return MAP_NODE;
    case 0:
    {
        const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(m_scalarResult);
        return data ? data->GetMapping() : kUndefinedMapping;
    }
    default: return kUndefinedMapping;
    }
}

int PZPart::GetContourMappingType() const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const int type = record ? record->m_fringe.contourMappingType : 3;
    if (type != 2 && type != 3)
        return type;
    const PZDataPartScalarResult* data = PZPartContourLines::GetDataResult(m_contourLines);
    return data && data->GetMapping() == MAP_ELEMENT_NODE ? 1 : 0;
}

PZColorLegend* PZPart::GetFringeColorLegend() const
{
    const PZFrameSet* frameSet = GetFrameSet();
    if (!frameSet)
        return nullptr;
    if (GetFringesType() == 2)
        return frameSet->GetColorLegend(1, kUndefinedID);
    if (m_scalarResult)
        return frameSet->GetColorLegend(0, m_scalarResult->GetResultID());
    return frameSet->GetColorLegend(2, kUndefinedID);
}

const PZushort* PZPart::GetFringeColorIndices(int* fringesType, int* colorKind, bool secondItemColors) const
{
    const int type = GetFringesType();
    const PZushort* indices = nullptr;
    int kind = 0;
    switch (type)
    {
    case 0:
        indices = PZPartScalarResult::GetColorIndices(m_scalarResult);
        kind = ColorKindOfMapping(GetFringeMapping());
        break;
    case 1:
        indices = m_scalarResult ? m_scalarResult->GetNodeColorIndices() : nullptr;
        kind = ColorKindOfMapping(MAP_NODE);
        break;
    case 2:
        indices = secondItemColors ? PZPartItemColors::GetElementColorIndices(m_itemColors)
                                   : PZPartItemColors::GetPolygonColorIndices(m_itemColors);
        kind = 1;
        break;
    default: break;
    }
    if (fringesType)
        *fringesType = type;
    if (colorKind)
        *colorKind = kind;
    return indices;
}

// --- fringe colours and contour lines ---

void PZPart::UpdateFringeColors(bool force)
{
    const PZFrameSet* frameSet = GetFrameSet();
    if (!m_partIFS || !m_scalarResult || !frameSet)
        return;
    const PZColorLegend* legend = frameSet->GetColorLegend(0, m_scalarResult->GetResultID());
    if (!legend || (!force && m_scalarResult->GetFlag()))
        return;
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    m_scalarResult->UpdateFringeColors(*legend, m_partIFS, elements, GetNumNodes());
    m_scalarResult->UpdateNodeAverageResultColors(*legend, GetNumNodes());
    m_scalarResult->SetFlag(true);
}

void PZPart::UpdateContourLines()
{
    if (!m_partIFS || m_partIFS->GetNumPolygons() == 0)
    {
        SetContourLines(nullptr);
        return;
    }
    const PZFrameSet* frameSet = GetFrameSet();
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!m_contourLines || m_contourLines->GetResultID().first < 0 || !frameSet || !nodes)
        return;
    const PZScalarSettings* settings = frameSet->GetScalarSettings(m_contourLines->GetResultID());
    const PZColorLegend* legend = frameSet->GetColorLegend(0, m_contourLines->GetResultID());
    if (!settings || !legend)
        return;
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const bool flagged = m_flagSummary != 0 && m_polygonFlags.GetCount() >= m_partIFS->GetNumPolygons();
    m_contourLines->UpdateContourLines(*settings, *legend, *m_partIFS, nodes->GetCoordinates(), elements,
                                       flagged ? m_polygonFlags.GetData() : nullptr,
                                       flagged ? PZubyte(GetPolygonMask()) : PZubyte(0));
}

// --- fringe visibility ---

namespace
{
// Clears the bits on every polygon and in the summary, when the summary says any polygon has them.
void ClearBits(PZubyte* flags, int count, PZubyte& summary, PZubyte bits)
{
    if (!(summary & bits))
        return;
    for (int i = 0; i < count; ++i)
        flags[i] &= PZubyte(~bits);
    summary &= PZubyte(~bits);
}
}   // namespace

bool PZPart::UpdateFringeVisibility()
{
    if (!m_partIFS)
        return false;
    const PZFrameSet* frameSet = GetFrameSet();
    const PZScalarSettings* settings = frameSet ? frameSet->GetScalarSettings(kUndefinedID) : nullptr;
    // The flags follow the face set; a face set grown after it was handed over is read only as
    // far as the flags reach.
    const int count = std::min(m_partIFS->GetNumPolygons(), m_polygonFlags.GetCount());
    if (m_partType == PZ_PART_UNDEFINED || count == 0 || !settings)
        return true;
    PZubyte* flags = m_polygonFlags.GetData();
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    const bool fringes = record && record->m_fringe.drawFringeColors;

    if (!settings->GetFilter())
    {
        ClearBits(flags, count, m_flagSummary, PZ_POLYGON_FILTERED);
        ClearBits(flags, count, m_flagSummary, PZ_POLYGON_HIDDEN);
        MarkPolygonFlagsChanged();
        PrepareForDrawing();
        return true;
    }

    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(m_scalarResult);
    if (!data)
    {
        if (settings->GetFilterPartsNoResult() && fringes)
        {
            for (int i = 0; i < count; ++i)
                flags[i] |= PZ_POLYGON_HIDDEN;
            m_flagSummary |= PZ_POLYGON_HIDDEN;
        }
        else
        {
            for (int i = 0; i < count; ++i)
                flags[i] &= PZubyte(~PZ_POLYGON_HIDDEN);
            m_flagSummary &= PZubyte(~PZ_POLYGON_HIDDEN);
        }
        return true;
    }

    const PZFloatArray* nodeValues = data->GetValueArray(MAP_NODE);
    const PZFloatArray* elementValues = data->GetValueArray(MAP_ELEMENT);
    const PZFloatArray* elementNodeValues = data->GetValueArray(MAP_ELEMENT_NODE);
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int m = GetFringeMapping();
    if ((m == MAP_NODE && !nodeValues) || (m == MAP_ELEMENT && !elementValues) ||
        (m == MAP_ELEMENT_NODE && !elementNodeValues))
    {
        // Nothing to filter by: the polygons lose the bits the summary loses, so the two agree.
        for (int i = 0; i < count; ++i)
            flags[i] &= PZubyte(~(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN));
        m_flagSummary &= PZubyte(~(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN));
        return true;
    }
    m_flagSummary &= PZubyte(~(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN));

    if (fringes)
    {
        const PZFloatRange& range = settings->GetVisibleRange();
        const bool inverted = settings->GetInvertedFiltering();
        const int numElements = elements ? elements->GetNumElements() : 0;
        for (int i = 0; i < count; ++i)
        {
            bool inside = true;
            const int element = m_partIFS->GetPolygonElementIndex(i);
            if (m == MAP_NODE)
            {
                const int* nodes = m_partIFS->GetPolygon(i);
                for (int k = 0, n = NodeCountOf(*m_partIFS, i); inside && k < n; ++k)
                    inside = range.Contains(ValueAt(nodeValues, nodes[k]));
            }
            else if (m == MAP_ELEMENT)
                inside = range.Contains(ValueAt(elementValues, element >= 0 && element < numElements ? element : -1));
            else if (m == MAP_ELEMENT_NODE)
            {
                for (int k = 0, n = NodeCountOf(*m_partIFS, i); inside && k < n; ++k)
                    inside = range.Contains(ValueAt(elementNodeValues, GetPolygonNodeElementNodeIndex(i, k)));
            }
            if (inverted)
                inside = !inside;
            if (inside)
                flags[i] &= PZubyte(~PZ_POLYGON_FILTERED);
            else
            {
                flags[i] |= PZ_POLYGON_FILTERED;
                m_flagSummary |= PZ_POLYGON_FILTERED;
            }
        }
        for (int i = 0; i < count; ++i)
            flags[i] &= PZubyte(~PZ_POLYGON_HIDDEN);
    }
    else
    {
        // Bit 1 is recomputed below as well: a stale one (a part hidden for lack of a result
        // that has one now) would keep the part hidden with nothing to clear it.
        for (int i = 0; i < count; ++i)
            flags[i] &= PZubyte(~(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN));
        m_flagSummary |= PZ_POLYGON_HIDDEN;
    }

    // The held table or its compact form: neither is unpacked for this.
    const int numFaces = elements && elements->HasNeighbourInformation() ? elements->GetNumNeighbourEntries() : 0;
    if (!elements || elements->GetNumElements() == 0 || numFaces == 0)
        return true;
    if (!HideFacesBetweenShownElements(*elements, numFaces, m, fringes))
        return false;
    MarkPolygonFlagsChanged();
    PrepareForDrawing();
    return true;
}

namespace
{
// Integer keys (element faces or elements, all >= 0) to one int each, sized for the keys one
// pass meets: a part's polygons touch a small share of a model's element faces, so a table of
// them costs far less than an array over every face of the model, which would have to be
// written whole on every pass.
class CompactIntMap
{
public:
    bool Reserve(int keys)
    {
        size_t size = 16;
        while (size < 2 * size_t(std::max(keys, 1)))
            size *= 2;
        m_slots.reset(new (std::nothrow) Slot[size]);
        if (!m_slots)
            return false;
        m_mask = size - 1;
        std::fill_n(m_slots.get(), size, Slot{-1, 0});
        return true;
    }
    // The value of key, inserted as fresh when absent.
    int& operator[](int key)
    {
        size_t i = Home(key);
        while (m_slots[i].key != key && m_slots[i].key >= 0)
            i = (i + 1) & m_mask;
        if (m_slots[i].key < 0)
            m_slots[i] = Slot{key, m_fresh};
        return m_slots[i].value;
    }
    const int* Find(int key) const
    {
        for (size_t i = Home(key);; i = (i + 1) & m_mask)
        {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (m_slots[i].key < 0)
                return nullptr;
        }
    }
    void SetFresh(int value) { m_fresh = value; }

private:
    struct Slot
    {
        int key;
        int value;
    };
    size_t Home(int key) const { return size_t((uint32_t(key) * 0x9E3779B1u) ^ (uint32_t(key) >> 15)) & m_mask; }
    std::unique_ptr<Slot[]> m_slots;
    size_t m_mask = 0;
    int m_fresh = 0;
};
}   // namespace

// The element faces and the per-element counts are kept only for the polygons that take part
// (the faces between shown elements can only be among theirs), so the pass costs in proportion
// to the part's polygons, not to the model's element faces.
bool PZPart::HideFacesBetweenShownElements(const PZDataFEMElements& elements, int numFaces, int mapping,
                                           bool fringes)
{
    static const char* kFunction = "PZPart::UpdateFringeVisibility()";
    const int numElements = elements.GetNumElements();
    const int count = std::min(m_partIFS->GetNumPolygons(), m_polygonFlags.GetCount());
    PZubyte* flags = m_polygonFlags.GetData();
    const auto takesPart = [&](int i) { return !fringes || !(flags[i] & PZ_POLYGON_FILTERED); };

    // Each polygon's element face (-1 when it does not take part or has none).
    std::unique_ptr<int[]> slots(new (std::nothrow) int[size_t(std::max(count, 1))]);
    if (!slots)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    int taking = 0;
    for (int i = 0; i < count; ++i)
    {
        slots[i] = takesPart(i) ? ElementFaceSlot(*m_partIFS, elements, i, numFaces) : -1;
        taking += slots[i] >= 0;
    }
    // The last polygon recorded under each element face, and how many polygons each element has
    // recorded (needed for node values only).
    const bool counting = fringes && mapping == MAP_NODE;
    CompactIntMap faceRecord, faceCount;
    faceRecord.SetFresh(-1);
    if (!faceRecord.Reserve(taking) || (counting && !faceCount.Reserve(taking)))
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    for (int i = 0; i < count; ++i)
    {
        if (slots[i] < 0)
            continue;
        faceRecord[slots[i]] = i;
        if (counting)
            ++faceCount[m_partIFS->GetPolygonElementIndex(i)];
    }
    const auto allFacesShown = [&](int element) {
        const int* recorded = faceCount.Find(element);
        return (recorded ? *recorded : 0) == elements.GetNumElementSurfaces(element);
    };
    constexpr int kAhead = 16;
    for (int j = 0; j < count; ++j)
    {
        // Neighbour entries lie scattered through the model: fetch them ahead.
        if (j + kAhead < count && slots[j + kAhead] >= 0)
            elements.PrefetchSurfaceNeighbour(slots[j + kAhead]);
        // Flags set earlier in this loop count: a polygon hidden here takes no further part.
        if (slots[j] < 0 || !takesPart(j))
            continue;
        const int element = m_partIFS->GetPolygonElementIndex(j);
        // The element across the face (its own slot holds it) and the face of it that faces back.
        const int neighbour = elements.GetSurfaceNeighbour(slots[j], element);
        if (neighbour < 0 || neighbour >= numElements)
            continue;
        const int first = FirstFaceOf(elements, neighbour);
        if (first < 0)
            continue;
        int neighbourFace = -1;
        for (int t = 0, n = elements.GetNumElementSurfaces(neighbour); t < n && first + t < numFaces; ++t)
            if (elements.GetSurfaceNeighbour(first + t, neighbour) == element)
            {
                neighbourFace = t;
                break;
            }
        const int* recorded = neighbourFace < 0 ? nullptr : faceRecord.Find(first + neighbourFace);
        if (!recorded)
            continue;
        const int other = *recorded;
        if (!fringes)
        {
            flags[j] |= PZ_POLYGON_HIDDEN;
            flags[other] |= PZ_POLYGON_HIDDEN;
            m_flagSummary |= PZ_POLYGON_HIDDEN;
        }
        else if (mapping == MAP_ELEMENT)
        {
            flags[j] |= PZ_POLYGON_FILTERED;
            flags[other] |= PZ_POLYGON_FILTERED;
            m_flagSummary |= PZ_POLYGON_FILTERED;
        }
        else if (mapping == MAP_NODE)
        {
            if (allFacesShown(element))
            {
                flags[j] |= PZ_POLYGON_FILTERED;
                m_flagSummary |= PZ_POLYGON_FILTERED;
            }
            if (allFacesShown(neighbour))
            {
                flags[other] |= PZ_POLYGON_FILTERED;
                m_flagSummary |= PZ_POLYGON_FILTERED;
            }
        }
    }
    return true;
}

void PZPart::MarkPolygonFlagsChanged()
{
    m_partIFS->SetFlag(false);
    m_partIFS->SetTypesOutOfDate(true);
    // Contour lines leave out the hidden polygons: the next result colouring draws them anew.
    if (m_contourLines)
        m_contourLines->SetIFSSerialNumber(-1);
}

// --- geometry after moved nodes and preparing for drawing ---

void PZPart::UpdateDisplacedGeometry(bool displaced)
{
    const PZFrameSet* frameSet = GetFrameSet();
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const bool canNormals = m_partIFS && frameSet && m_dataPart;
    const bool perFace = frameSet && frameSet->GetFrameGenerator() && frameSet->GetFrameGenerator()->GetSameNormalPerFace();
    if (displaced)
    {
        if (m_displacements)
        {
            if (canNormals && m_displacements->GetDisplacedNodes())
                m_partIFS->ComputeNormals(m_displacements->GetDisplacedNodes(), perFace, elements,
                                          frameSet->GetAttributes().GetNormalEdgeThreshold());
            UpdateBoundingBoxes(true, false, true);
        }
    }
    else if (canNormals && m_displayNodes)
    {
        m_partIFS->ComputeNormals(m_displayNodes, perFace, elements, frameSet->GetAttributes().GetNormalEdgeThreshold());
        const bool flagged = m_flagSummary != 0 && m_polygonFlags.GetCount() >= m_partIFS->GetNumPolygons();
        m_partIFS->ComputeEdgeTypes(m_displayNodes->GetPolygonNormals(), frameSet->GetAttributes().GetOutlineCreaseAngle(),
                                    flagged ? m_polygonFlags.GetData() : nullptr,
                                    flagged ? PZubyte(GetPolygonMask()) : PZubyte(0));
        UpdateBoundingBoxes(true, true, false);
    }
    UpdateContourLines();
}

bool PZPart::PrepareForDrawing()
{
    if (!m_partIFS)
        return false;
    const PZFrameSet* frameSet = GetFrameSet();
    const float crease = frameSet ? frameSet->GetAttributes().GetOutlineCreaseAngle() : 1.0471976f;
    const auto update = [crease](PZPartIFS* ifs, const PZDisplayNodes* nodes, const PZubyte* flags, PZubyte mask) {
        if (!ifs || ifs->GetFlag())
            return;
        ifs->SetTypesOutOfDate(true);
        ifs->UpdateTypes(nodes, crease, flags, mask);
        ifs->SetFlag(true);
    };
    const bool flagged = m_flagSummary != 0 && m_polygonFlags.GetCount() >= m_partIFS->GetNumPolygons();
    update(m_partIFS, GetDrawNodes(), flagged ? m_polygonFlags.GetData() : nullptr,
           flagged ? PZubyte(GetPolygonMask()) : PZubyte(0));
    update(m_complementIFS, m_complementNodes, nullptr, 0);
    for (int i = 0; i < m_lodParts.GetCount(); ++i)
        if (m_lodParts[i])
            update(m_lodParts[i]->GetPartIFS(), m_lodParts[i]->GetDisplayNodes(), nullptr, 0);
    return true;
}

void PZPart::SetUpToDate(bool upToDate)
{
    PZRefCountClass* components[] = {m_partIFS, m_displayNodes, m_displacements, m_scalarResult, m_contourLines};
    for (PZRefCountClass* component : components)
        if (component)
            component->SetFlag(upToDate);
    for (int i = 0; i < m_vectorResults.GetCount(); ++i)
        if (m_vectorResults[i])
            m_vectorResults[i]->SetFlag(upToDate);
    for (int i = 0; i < m_elementResults.GetCount(); ++i)
        if (m_elementResults[i])
            m_elementResults[i]->SetFlag(upToDate);
}

bool PZPart::DetachDataResults()
{
    SetDataPart(nullptr);
    if (m_scalarResult)
        m_scalarResult->SetDataResult(nullptr);
    if (m_displacements)
        m_displacements->SetDataDisplacements(nullptr);
    if (m_contourLines)
        m_contourLines->SetDataResult(nullptr);
    for (int i = 0; i < m_vectorResults.GetCount(); ++i)
        if (m_vectorResults[i])
            m_vectorResults[i]->SetDataResult(nullptr);
    return true;
}

// --- ranges ---

int PZPart::GetPolygonNodeElementNodeIndex(int polygon, int k) const
{
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!m_partIFS || !elements || polygon < 0 || polygon >= m_partIFS->GetNumPolygons() || k < 0 ||
        k >= NodeCountOf(*m_partIFS, polygon))
        return -1;
    const int element = m_partIFS->GetPolygonElementIndex(polygon);
    if (element < 0 || element >= elements->GetNumElements())
        return -1;
    const int position = PZFindNthValue(elements->GetElementNodes(element), elements->GetNumElementNodes(element),
                                        m_partIFS->GetPolygon(polygon)[k], 1);
    return position < 0 ? -1 : elements->GetElementStarts()[element] + position;
}

bool PZPart::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range, bool overPolygons,
                                  bool nodeAverage) const
{
    range.Reset();
    const PZDataPartScalarResult* data = nullptr;
    int mapping = kUndefinedMapping;
    if (m_contourLines && m_contourLines->GetResultID() == resultID && m_contourLines->GetDataResult())
    {
        data = m_contourLines->GetDataResult();
        mapping = MAP_NODE;
    }
    if (m_scalarResult && m_scalarResult->GetResultID() == resultID && m_scalarResult->GetDataResult())
    {
        data = m_scalarResult->GetDataResult();
        mapping = GetFringeMapping();
    }
    if (GetFringesType() == 1 && nodeAverage)
        mapping = MAP_NODE;
    const PZFloatArray* values = data ? data->GetValueArray(mapping) : nullptr;
    if (!values || values->GetCount() == 0)
        return false;
    if (!overPolygons)
    {
        static_cast<PZMinMax&>(range) = data->GetRange(mapping);
        return range.IsValid();
    }
    if (!m_partIFS)
        return false;
    const PZDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    PZIntArray faceNodeStarts;
    if (mapping == MAP_SURFACE_NODE && elements && !elements->ComputeElementSurfaceNodeStartArray(faceNodeStarts))
        return false;
    const auto include = [&](int index) { range.Include(ValueAt(values, index), index); };
    for (int i = 0, n = m_partIFS->GetNumPolygons(); i < n; ++i)
    {
        const int element = m_partIFS->GetPolygonElementIndex(i);
        const bool hasElement = elements && element >= 0 && element < elements->GetNumElements();
        const int face = m_partIFS->GetPolygonElementFace(i);
        const int first = hasElement ? FirstFaceOf(*elements, element) : -1;
        const int faceSlot = first < 0 || face == PZ_NO_SURFACE ? -1 : first + face;
        switch (mapping)
        {
        case MAP_ELEMENT:
            if (hasElement)
                include(element);
            break;
        case MAP_SURFACE:
            if (faceSlot >= 0)
                include(faceSlot);
            break;
        case MAP_POLYGON: include(i); break;
        default:
            for (int k = 0, m = NodeCountOf(*m_partIFS, i); k < m; ++k)
            {
                if (mapping == MAP_NODE)
                    include(m_partIFS->GetPolygon(i)[k]);
                else if (mapping == MAP_ELEMENT_NODE)
                {
                    const int index = GetPolygonNodeElementNodeIndex(i, k);
                    if (index >= 0)
                        include(index);
                }
                else if (mapping == MAP_SURFACE_NODE)
                {
                    if (faceSlot >= 0 && faceSlot < faceNodeStarts.GetCount())
                        include(faceNodeStarts[faceSlot] + k);
                }
                else if (mapping == MAP_POLYGON_NODE)
                    include(m_partIFS->GetPolygonOffset(i) + k);
            }
            break;
        }
    }
    return range.IsValid();
}

bool PZPart::GetVectorResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < m_vectorResults.GetCount(); ++i)
    {
        const PZPartVectorResult* result = m_vectorResults[i];
        if (result && result->GetResultID() == resultID && result->GetDataResult())
            range.Include(result->GetDataResult()->GetLengthRange());
    }
    return range.IsValid();
}

bool PZPart::SetVectorScale(const PZIntPair& resultID, float scale)
{
    bool found = false;
    for (int i = 0; i < m_vectorResults.GetCount(); ++i)
        if (m_vectorResults[i] && m_vectorResults[i]->GetResultID() == resultID)
        {
            m_vectorResults[i]->SetScale(scale);
            found = true;
        }
    return found;
}

bool PZPart::GetDisplacementRange(PZMinMax& range) const
{
    range.Reset();
    const PZNodes* nodes = PZGetNodes(m_displayNodes);
    const PZNodes* displaced = m_displacements ? PZGetNodes(m_displacements->GetDisplacedNodes()) : nullptr;
    if (!nodes || !displaced)
        return false;
    const PZDataPartDisplacements* data = m_displacements->GetDataDisplacements();
    float scale = data ? data->GetScaleFactor() : 1.0f;
    if (!(scale > 0.0f) || PZIsUndefined(scale))
        scale = 1.0f;
    for (int i = 0, n = std::min(nodes->GetNumNodes(), displaced->GetNumNodes()); i < n; ++i)
    {
        const PZVector d = displaced->GetPosition(i) - nodes->GetPosition(i);
        range.Include(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / scale, i);
    }
    return range.IsValid();
}

// --- expanded beams ---

namespace
{
// One pass of DrawExpandedElements: the open line batch and how colours are applied.
struct BeamPass
{
    PZDrawContext& context;
    PZDrawSeam& seam;
    const PZColorLegend* legend;
    PZubyte alpha;
    bool smoothLines;
    bool open = false;
    int lastNode = -1;   // the end of the last line of an open strip

    void Colour(int index) const
    {
        if (!legend->GetTexturedFringes())
        {
            legend->SetGLColor(index, alpha);
            return;
        }
        float s = 0.0f, t = 0.0f;
        legend->GetTextureCoordinate(index, &s, &t);
        seam.TexCoord2f(s, t);
    }
    void Open(unsigned int mode)
    {
        if (smoothLines)
        {
            context.EnableLighting(false);
            context.EnableLineSmoothing(true);
        }
        seam.Begin(mode);
        open = true;
        lastNode = -1;
    }
    void Close()
    {
        if (!open)
            return;
        seam.End();
        if (smoothLines)
        {
            context.EnableLighting(true);
            context.EnableLineSmoothing(false);
        }
        open = false;
        lastNode = -1;
    }
    void Vertex(const PZVector& p) const { seam.Vertex3f(p.x, p.y, p.z); }
};

float LargestSectionRadius(const PZElementExpansionManager& manager)
{
    float radius = 0.0f;
    for (int i = 0, n = manager.GetNumExpansions(true); i < n; ++i)
    {
        const PZElementExpansion* expansion = manager.GetExpansionAt(i);
        if (expansion && expansion->GetExpansionKind() == 0)
            radius = std::max(radius, static_cast<const PZBeamCrossSection*>(expansion)->GetRadius());
    }
    return radius;
}
}   // namespace

void PZPart::DrawExpandedElements(PZDrawContext* context, PZElementExpansionManager* manager,
                                  const PZViewSettings* settings, const PZColorLegend* legend)
{
    const PZNodes* nodes = PZGetNodes(GetDrawNodes());
    if (!context || !manager || !nodes || nodes->GetNumNodes() == 0 || !m_partIFS || m_partIFS->GetNumConnects() == 0)
        return;
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    int type = 0, kind = 0;
    const PZushort* indices = legend ? GetFringeColorIndices(&type, &kind, false) : nullptr;
    const int m = GetFringeMapping();
    const bool colouring = legend && indices;
    const bool perPolygon = colouring && (type == 2 || m == MAP_ELEMENT || m == MAP_SURFACE);
    const bool perEnd = colouring && !perPolygon;
    const bool strips = m == MAP_NODE;
    const bool smoothLines = settings && settings->GetDrawSettings().GetSmoothLines();

    PZPartitionerPlanes partitioner;
    if (!context->SetupPartitioner(&partitioner, true))
        return;
    partitioner.OffsetPlanes(LargestSectionRadius(*manager));

    BeamPass pass{*context, *PZGetDrawSeam(), legend, PZubyte(colouring && record ? record->m_material.alphaFront : 255),
                  smoothLines};
    const PZVector& eye = context->GetEyePosition();
    const float eccentricityScale = record ? record->m_general.eccentricityScale : 1.0f;
    // A line end, in its node's colour when the colours go per end.
    auto end = [&](PZushort colour, const PZVector& position) {
        if (perEnd)
            pass.Colour(colour);
        pass.Vertex(position);
    };
    const int count = std::min(m_partIFS->GetNumPolygons(), m_polygonFlags.GetCount());
    const int numNodes = nodes->GetNumNodes();
    int previousElement = -1;
    for (int i = 0; i < count; ++i)
    {
        const int element = m_partIFS->GetPolygonElementIndex(i);
        const int previous = previousElement;
        previousElement = element;
        if (m_polygonFlags[i] & (PZ_POLYGON_HIDDEN | PZ_POLYGON_HIGHLIGHTED | PZ_POLYGON_INVISIBLE) ||
            NodeCountOf(*m_partIFS, i) < 2)
            continue;
        const int* polygon = m_partIFS->GetPolygon(i);
        if (polygon[0] < 0 || polygon[0] >= numNodes || polygon[1] < 0 || polygon[1] >= numNodes)
            continue;
        const PZVector& p0 = nodes->GetPosition(polygon[0]);
        const PZVector& p1 = nodes->GetPosition(polygon[1]);
        const int offset = m_partIFS->GetPolygonOffset(i);
        const PZushort c0 = perEnd ? indices[kind == 2 ? polygon[0] : offset] : 0;
        const PZushort c1 = perEnd ? indices[kind == 2 ? polygon[1] : offset + 1] : 0;
        const PZElementExpansion* expansion =
            element >= 0 && element < manager->GetNumItems() ? manager->GetExpansion(element) : nullptr;
        if (expansion && expansion->GetExpansionKind() != 0)
            expansion = nullptr;

        if (!expansion)
        {
            pass.Close();
            context->SetLineWidth(record ? record->m_general.polygonLineWidth : 1);
            pass.seam.Begin(GL_LINES);
            end(c0, p0);
            end(c1, p1);
            pass.seam.End();
            continue;
        }
        const auto* section = static_cast<const PZBeamCrossSection*>(expansion);
        float radius = section->GetRadius();
        if (radius < 0.0f)
            radius = 1.0f;
        const float limit = context->ComputeScreenScale(2.0f * radius, 1.0f);
        const PZVector toEye = eye - p0;
        if (manager->GetLevelOfDetail() && toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z >= limit * limit)
        {
            // A strip goes on only from the node where the last line ended; any other line
            // starts a strip of its own so no segment joins two unconnected beams.
            const bool continues = strips && pass.open && pass.lastNode == polygon[0];
            if (pass.open && strips && !continues)
                pass.Close();
            if (!pass.open)
                pass.Open(strips ? GL_LINE_STRIP : GL_LINES);
            if (!smoothLines)
            {
                const PZVector d = p1 - p0;
                PZVector n = d.Cross(toEye).Cross(d);
                n.Normalize();
                pass.seam.Normal3f(n.x, n.y, n.z);
            }
            if (perPolygon)
                pass.Colour(indices[i]);
            if (!continues)
                end(c0, p0);
            end(c1, p1);
            pass.lastNode = polygon[1];
            continue;
        }
        if (!partitioner.ClipSegment(p0, p1))
            continue;
        pass.Close();
        if (perPolygon)
            pass.Colour(indices[i]);
        const int k = previous == element ? 1 : 0;
        const PZVector* e1 = manager->GetEccentricity(element, k);
        const PZVector* e2 = manager->GetEccentricity(element, k + 1);
        const PZVector none(0, 0, 0);
        PZDrawBeamSection(*section, *manager->GetDirection(element), p0, p1, e1 ? *e1 : none, e2 ? *e2 : none,
                          eccentricityScale, false, perEnd ? legend : nullptr, c0, c1);
    }
    pass.Close();
}

// --- texture set-up ---

namespace
{
// The model scale of the texture generation: the attribute's own, or one that maps the box
// onto the unit texture (keeping the aspect: by its largest extent), tiled when repeating.
PZVector TextureModelScale(const PZPartTextureAttributes& texture, const PZBoundingBox& box)
{
    PZVector scale(texture.modelScale[0], texture.modelScale[1], texture.modelScale[2]);
    if (texture.autoModelScale)
    {
        const PZVector size = box.max - box.min;
        if (texture.keepTextureAspect)
        {
            const float e = std::max(size.x, std::max(size.y, size.z));
            const float inverse = e == 0.0f ? 1.0f : 1.0f / e;
            scale = PZVector(inverse, inverse, inverse);
        }
        else
        {
            const auto invert = [](float v) { return v == 0.0f ? v : 1.0f / v; };
            scale = PZVector(invert(size.x), invert(size.y), invert(size.z));
        }
    }
    if (texture.wrapMode == GL_REPEAT)
        scale = PZVector(scale.x * texture.tileFactor, scale.y * texture.tileFactor, scale.z * texture.tileFactor);
    return scale;
}
}   // namespace

bool PZPart::SetupTexture(PZDrawContext* context) const
{
    const PZFrameSetPartAttributes* record = GetPartAttributes();
    if (!context || !record || !PZApplyPartTexture(*context, record->m_texture, m_attributeIndex))
        return false;
    const PZPartTextureAttributes& texture = record->m_texture;
    PZBoundingBox box;
    GetBoundingBox(box, 0, true, true);
    const PZVector scale = TextureModelScale(texture, box);
    context->SetTextureScale(scale.x, scale.y, scale.z);
    context->SetTextureMappingMode(texture.texturePlane);
    context->SetTextureBox(texture.autoCoordBox ? box
                                                : PZBoundingBox(texture.coordBoxMin[0], texture.coordBoxMin[1],
                                                                texture.coordBoxMin[2], texture.coordBoxMax[0],
                                                                texture.coordBoxMax[1], texture.coordBoxMax[2]));
    float imageScale[2] = {texture.imageScale[0], texture.imageScale[1]};
    if (texture.autoImageScale)
    {
        imageScale[0] = imageScale[1] = 1.0f;
        const PZIntPair size = texture.image ? texture.image->GetSize() : PZIntPair(0, 0);
        if (!(size.first == 0 && size.second == 0) && size.first != size.second)
        {
            if (size.second < size.first)
                imageScale[0] = float(size.second) / float(size.first);
            else
                imageScale[1] = float(size.first) / float(size.second);
        }
    }
    context->SetTextureRepeat(imageScale[0], imageScale[1]);
    return true;
}
