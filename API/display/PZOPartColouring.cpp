// Part colouring, fringe visibility and expanded beams: the update passes a display part runs
// when results, attributes or node positions change, and the choices the painters read from it.
//
// Fringe visibility with the filter on walks the polygons twice and, for solids, keeps its work
// tables (the element faces and elements of the polygons that take part, one int each) only for
// the length of the pass. Ranges over polygons read every polygon node once.
#include "API/display/PZOPartColouring.h"

#include "API/display/PZOPart.h"

#include "API/core/PZOSort.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOElementTypes.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOElementExpansion.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZODrawContextPartTexture.h"
#include "API/drawing/PZOElementExpansionDraw.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/image/PZOImage.h"
#include "API/core/PZOPartitioner.h"
#include "API/render/PZOViewSettings.h"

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

int PZPartColouring::GetFringesType(const PZPart& part)
{
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    const int type = record ? record->m_fringe.fringesType : 3;
    if (type != 3)
        return type;
    return part.GetItemColors() ? 2 : 0;
}

int PZPartColouring::GetFringeMapping(const PZPart& part)
{
    switch (part.GetFringesType())
    {
    case 1: return MAP_NODE;
    case 0:
    {
        const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
        return data ? data->GetMapping() : kUndefinedMapping;
    }
    default: return kUndefinedMapping;
    }
}

int PZPartColouring::GetContourMappingType(const PZPart& part)
{
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    const int type = record ? record->m_fringe.contourMappingType : 3;
    if (type != 2 && type != 3)
        return type;
    const PZDataPartScalarResult* data = PZPartContourLines::GetDataResult(part.GetContourLines());
    return data && data->GetMapping() == MAP_ELEMENT_NODE ? 1 : 0;
}

PZColorLegend* PZPartColouring::GetFringeColorLegend(const PZPart& part)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    if (!frameSet)
        return nullptr;
    if (part.GetFringesType() == 2)
        return frameSet->GetColorLegend(1, kUndefinedID);
    if (part.GetScalarResult())
        return frameSet->GetColorLegend(0, part.GetScalarResult()->GetResultID());
    return frameSet->GetColorLegend(2, kUndefinedID);
}

const PZushort* PZPartColouring::GetFringeColorIndices(const PZPart& part, int* fringesType, int* colorKind,
                                                       bool secondItemColors)
{
    const int type = part.GetFringesType();
    const PZushort* indices = nullptr;
    int kind = 0;
    switch (type)
    {
    case 0:
        indices = PZPartScalarResult::GetColorIndices(part.GetScalarResult());
        kind = ColorKindOfMapping(part.GetFringeMapping());
        break;
    case 1:
        indices = part.GetScalarResult() ? part.GetScalarResult()->GetNodeColorIndices() : nullptr;
        kind = ColorKindOfMapping(MAP_NODE);
        break;
    case 2:
        indices = secondItemColors ? PZPartItemColors::GetElementColorIndices(part.GetItemColors())
                                   : PZPartItemColors::GetPolygonColorIndices(part.GetItemColors());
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

void PZPartColouring::UpdateFringeColors(PZPart& part, bool force)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    if (!part.GetPartIFS() || !part.GetScalarResult() || !frameSet)
        return;
    const PZColorLegend* legend = frameSet->GetColorLegend(0, part.GetScalarResult()->GetResultID());
    if (!legend || (!force && part.GetScalarResult()->GetFlag()))
        return;
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    part.GetScalarResult()->UpdateFringeColors(*legend, part.GetPartIFS(), elements, part.GetNumNodes());
    part.GetScalarResult()->UpdateNodeAverageResultColors(*legend, part.GetNumNodes());
    part.GetScalarResult()->SetFlag(true);
}

void PZPartColouring::UpdateContourLines(PZPart& part)
{
    if (!part.GetPartIFS() || part.GetPartIFS()->GetNumPolygons() == 0)
    {
        part.SetContourLines(nullptr);
        return;
    }
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!part.GetContourLines() || part.GetContourLines()->GetResultID().first < 0 || !frameSet || !nodes)
        return;
    const PZScalarSettings* settings = frameSet->GetScalarSettings(part.GetContourLines()->GetResultID());
    const PZColorLegend* legend = frameSet->GetColorLegend(0, part.GetContourLines()->GetResultID());
    if (!settings || !legend)
        return;
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const bool flagged =
        part.GetFlagSummary() != 0 && part.GetPolygonFlags().GetCount() >= part.GetPartIFS()->GetNumPolygons();
    part.GetContourLines()->UpdateContourLines(*settings, *legend, *part.GetPartIFS(), nodes->GetCoordinates(),
                                               elements, flagged ? part.GetPolygonFlags().GetData() : nullptr,
                                               flagged ? PZubyte(part.GetPolygonMask()) : PZubyte(0));
}

// --- fringe visibility ---

namespace
{
// Clears the bits on every polygon and in the summary, when the summary says any polygon has them.
void ClearBits(PZPart& part, PZubyte* flags, int count, PZubyte bits)
{
    if (!(part.GetFlagSummary() & bits))
        return;
    for (int i = 0; i < count; ++i)
        flags[i] &= PZubyte(~bits);
    part.SetFlagSummaryBits(bits, false);
}
}   // namespace

bool PZPartColouring::UpdateFringeVisibility(PZPart& part)
{
    if (!part.GetPartIFS())
        return false;
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZScalarSettings* settings = frameSet ? frameSet->GetScalarSettings(kUndefinedID) : nullptr;
    // The flags follow the face set; a face set grown after it was handed over is read only as
    // far as the flags reach.
    const int count = std::min(part.GetPartIFS()->GetNumPolygons(), part.GetPolygonFlags().GetCount());
    if (part.GetPartType() == PZ_PART_UNDEFINED || count == 0 || !settings)
        return true;
    PZubyte* flags = part.GetPolygonFlagData();
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    const bool fringes = record && record->m_fringe.drawFringeColors;

    if (!settings->GetFilter())
    {
        ClearBits(part, flags, count, PZ_POLYGON_FILTERED);
        ClearBits(part, flags, count, PZ_POLYGON_HIDDEN);
        MarkPolygonFlagsChanged(part);
        part.PrepareForDrawing();
        return true;
    }

    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    if (!data)
    {
        if (settings->GetFilterPartsNoResult() && fringes)
        {
            for (int i = 0; i < count; ++i)
                flags[i] |= PZ_POLYGON_HIDDEN;
            part.SetFlagSummaryBits(PZ_POLYGON_HIDDEN, true);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                flags[i] &= PZubyte(~PZ_POLYGON_HIDDEN);
            part.SetFlagSummaryBits(PZ_POLYGON_HIDDEN, false);
        }
        return true;
    }

    const PZFloatArray* nodeValues = data->GetValueArray(MAP_NODE);
    const PZFloatArray* elementValues = data->GetValueArray(MAP_ELEMENT);
    const PZFloatArray* elementNodeValues = data->GetValueArray(MAP_ELEMENT_NODE);
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const int m = part.GetFringeMapping();
    if ((m == MAP_NODE && !nodeValues) || (m == MAP_ELEMENT && !elementValues) ||
        (m == MAP_ELEMENT_NODE && !elementNodeValues))
    {
        // Nothing to filter by: the polygons lose the bits the summary loses, so the two agree.
        for (int i = 0; i < count; ++i)
            flags[i] &= PZubyte(~(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN));
        part.SetFlagSummaryBits(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN, false);
        return true;
    }
    part.SetFlagSummaryBits(PZ_POLYGON_FILTERED | PZ_POLYGON_HIDDEN, false);

    if (fringes)
    {
        const PZFloatRange& range = settings->GetVisibleRange();
        const bool inverted = settings->GetInvertedFiltering();
        const int numElements = elements ? elements->GetNumElements() : 0;
        for (int i = 0; i < count; ++i)
        {
            bool inside = true;
            const int element = part.GetPartIFS()->GetPolygonElementIndex(i);
            if (m == MAP_NODE)
            {
                const int* nodes = part.GetPartIFS()->GetPolygon(i);
                for (int k = 0, n = NodeCountOf(*part.GetPartIFS(), i); inside && k < n; ++k)
                    inside = range.Contains(ValueAt(nodeValues, nodes[k]));
            }
            else if (m == MAP_ELEMENT)
                inside = range.Contains(ValueAt(elementValues, element >= 0 && element < numElements ? element : -1));
            else if (m == MAP_ELEMENT_NODE)
            {
                for (int k = 0, n = NodeCountOf(*part.GetPartIFS(), i); inside && k < n; ++k)
                    inside = range.Contains(ValueAt(elementNodeValues, part.GetPolygonNodeElementNodeIndex(i, k)));
            }
            if (inverted)
                inside = !inside;
            if (inside)
                flags[i] &= PZubyte(~PZ_POLYGON_FILTERED);
            else
            {
                flags[i] |= PZ_POLYGON_FILTERED;
                part.SetFlagSummaryBits(PZ_POLYGON_FILTERED, true);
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
        part.SetFlagSummaryBits(PZ_POLYGON_HIDDEN, true);
    }

    // The held table or its compact form: neither is unpacked for this.
    const int numFaces = elements && elements->HasNeighbourInformation() ? elements->GetNumNeighbourEntries() : 0;
    if (!elements || elements->GetNumElements() == 0 || numFaces == 0)
        return true;
    if (!HideFacesBetweenShownElements(part, *elements, numFaces, m, fringes))
        return false;
    MarkPolygonFlagsChanged(part);
    part.PrepareForDrawing();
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
bool PZPartColouring::HideFacesBetweenShownElements(PZPart& part, const PZDataFEMElements& elements, int numFaces,
                                                    int mapping, bool fringes)
{
    static const char* kFunction = "PZPart::UpdateFringeVisibility()";
    const int numElements = elements.GetNumElements();
    const int count = std::min(part.GetPartIFS()->GetNumPolygons(), part.GetPolygonFlags().GetCount());
    PZubyte* flags = part.GetPolygonFlagData();
    const auto takesPart = [&](int i) { return !fringes || !(flags[i] & PZ_POLYGON_FILTERED); };

    // Each polygon's element face (-1 when it does not take part or has none).
    std::unique_ptr<int[]> slots(new (std::nothrow) int[size_t(std::max(count, 1))]);
    if (!slots)
        return PZAllocError(kFunction, __FILE_NAME__, __LINE__);
    int taking = 0;
    for (int i = 0; i < count; ++i)
    {
        slots[i] = takesPart(i) ? ElementFaceSlot(*part.GetPartIFS(), elements, i, numFaces) : -1;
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
            ++faceCount[part.GetPartIFS()->GetPolygonElementIndex(i)];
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
        const int element = part.GetPartIFS()->GetPolygonElementIndex(j);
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
            part.SetFlagSummaryBits(PZ_POLYGON_HIDDEN, true);
        }
        else if (mapping == MAP_ELEMENT)
        {
            flags[j] |= PZ_POLYGON_FILTERED;
            flags[other] |= PZ_POLYGON_FILTERED;
            part.SetFlagSummaryBits(PZ_POLYGON_FILTERED, true);
        }
        else if (mapping == MAP_NODE)
        {
            if (allFacesShown(element))
            {
                flags[j] |= PZ_POLYGON_FILTERED;
                part.SetFlagSummaryBits(PZ_POLYGON_FILTERED, true);
            }
            if (allFacesShown(neighbour))
            {
                flags[other] |= PZ_POLYGON_FILTERED;
                part.SetFlagSummaryBits(PZ_POLYGON_FILTERED, true);
            }
        }
    }
    return true;
}

void PZPartColouring::MarkPolygonFlagsChanged(PZPart& part)
{
    part.GetPartIFS()->SetFlag(false);
    part.GetPartIFS()->SetTypesOutOfDate(true);
    // Contour lines leave out the hidden polygons: the next result colouring draws them anew.
    if (part.GetContourLines())
        part.GetContourLines()->SetIFSSerialNumber(-1);
}

// --- geometry after moved nodes and preparing for drawing ---

void PZPartColouring::UpdateDisplacedGeometry(PZPart& part, bool displaced)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    const bool canNormals = part.GetPartIFS() && frameSet && part.GetDataPart();
    const bool perFace =
        frameSet && frameSet->GetFrameGenerator() && frameSet->GetFrameGenerator()->GetSameNormalPerFace();
    if (displaced)
    {
        if (part.GetDisplacements())
        {
            if (canNormals && part.GetDisplacements()->GetDisplacedNodes())
                part.GetPartIFS()->ComputeNormals(part.GetDisplacements()->GetDisplacedNodes(), perFace, elements,
                                                  frameSet->GetAttributes().GetNormalEdgeThreshold());
            part.UpdateBoundingBoxes(true, false, true);
        }
    }
    else if (canNormals && part.GetDisplayNodes())
    {
        part.GetPartIFS()->ComputeNormals(part.GetDisplayNodes(), perFace, elements,
                                          frameSet->GetAttributes().GetNormalEdgeThreshold());
        const bool flagged =
            part.GetFlagSummary() != 0 && part.GetPolygonFlags().GetCount() >= part.GetPartIFS()->GetNumPolygons();
        part.GetPartIFS()->ComputeEdgeTypes(part.GetDisplayNodes()->GetPolygonNormals(),
                                            frameSet->GetAttributes().GetOutlineCreaseAngle(),
                                            flagged ? part.GetPolygonFlags().GetData() : nullptr,
                                            flagged ? PZubyte(part.GetPolygonMask()) : PZubyte(0));
        part.UpdateBoundingBoxes(true, true, false);
    }
    part.UpdateContourLines();
}

bool PZPartColouring::PrepareForDrawing(PZPart& part)
{
    if (!part.GetPartIFS())
        return false;
    const PZFrameSet* frameSet = part.GetFrameSet();
    const float crease = frameSet ? frameSet->GetAttributes().GetOutlineCreaseAngle() : 1.0471976f;
    const auto update = [crease](PZPartIFS* ifs, const PZDisplayNodes* nodes, const PZubyte* flags, PZubyte mask) {
        if (!ifs || ifs->GetFlag())
            return;
        ifs->SetTypesOutOfDate(true);
        ifs->UpdateTypes(nodes, crease, flags, mask);
        ifs->SetFlag(true);
    };
    const bool flagged =
        part.GetFlagSummary() != 0 && part.GetPolygonFlags().GetCount() >= part.GetPartIFS()->GetNumPolygons();
    update(part.GetPartIFS(), part.GetDrawNodes(), flagged ? part.GetPolygonFlags().GetData() : nullptr,
           flagged ? PZubyte(part.GetPolygonMask()) : PZubyte(0));
    update(part.GetComplementIFS(), part.GetComplementNodes(), nullptr, 0);
    for (int i = 0; i < part.GetNumLODParts(); ++i)
        if (part.GetLODPart(i))
            update(part.GetLODPart(i)->GetPartIFS(), part.GetLODPart(i)->GetDisplayNodes(), nullptr, 0);
    return true;
}

void PZPartColouring::SetUpToDate(PZPart& part, bool upToDate)
{
    PZRefCountClass* components[] = {part.GetPartIFS(), part.GetDisplayNodes(), part.GetDisplacements(),
                                     part.GetScalarResult(), part.GetContourLines()};
    for (PZRefCountClass* component : components)
        if (component)
            component->SetFlag(upToDate);
    for (int i = 0; i < part.GetNumVectorResults(); ++i)
        if (part.GetVectorResult(i))
            part.GetVectorResult(i)->SetFlag(upToDate);
    for (int i = 0; i < part.GetNumElementResults(); ++i)
        if (part.GetElementResult(i))
            part.GetElementResult(i)->SetFlag(upToDate);
}

bool PZPartColouring::DetachDataResults(PZPart& part)
{
    part.SetDataPart(nullptr);
    if (part.GetScalarResult())
        part.GetScalarResult()->SetDataResult(nullptr);
    if (part.GetDisplacements())
        part.GetDisplacements()->SetDataDisplacements(nullptr);
    if (part.GetContourLines())
        part.GetContourLines()->SetDataResult(nullptr);
    for (int i = 0; i < part.GetNumVectorResults(); ++i)
        if (part.GetVectorResult(i))
            part.GetVectorResult(i)->SetDataResult(nullptr);
    return true;
}

// --- ranges ---

int PZPartColouring::GetPolygonNodeElementNodeIndex(const PZPart& part, int polygon, int k)
{
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    if (!part.GetPartIFS() || !elements || polygon < 0 || polygon >= part.GetPartIFS()->GetNumPolygons() || k < 0 ||
        k >= NodeCountOf(*part.GetPartIFS(), polygon))
        return -1;
    const int element = part.GetPartIFS()->GetPolygonElementIndex(polygon);
    if (element < 0 || element >= elements->GetNumElements())
        return -1;
    const int position = PZFindNthValue(elements->GetElementNodes(element), elements->GetNumElementNodes(element),
                                        part.GetPartIFS()->GetPolygon(polygon)[k], 1);
    return position < 0 ? -1 : elements->GetElementStarts()[element] + position;
}

bool PZPartColouring::GetScalarResultRange(const PZPart& part, const PZIntPair& resultID, PZMinMax& range,
                                           bool overPolygons, bool nodeAverage)
{
    range.Reset();
    const PZDataPartScalarResult* data = nullptr;
    int mapping = kUndefinedMapping;
    if (part.GetContourLines() && part.GetContourLines()->GetResultID() == resultID &&
        part.GetContourLines()->GetDataResult())
    {
        data = part.GetContourLines()->GetDataResult();
        mapping = MAP_NODE;
    }
    if (part.GetScalarResult() && part.GetScalarResult()->GetResultID() == resultID &&
        part.GetScalarResult()->GetDataResult())
    {
        data = part.GetScalarResult()->GetDataResult();
        mapping = part.GetFringeMapping();
    }
    if (part.GetFringesType() == 1 && nodeAverage)
        mapping = MAP_NODE;
    const PZFloatArray* values = data ? data->GetValueArray(mapping) : nullptr;
    if (!values || values->GetCount() == 0)
        return false;
    if (!overPolygons)
    {
        static_cast<PZMinMax&>(range) = data->GetRange(mapping);
        return range.IsValid();
    }
    if (!part.GetPartIFS())
        return false;
    const PZDataFEMElements* elements = part.GetDataPart() ? part.GetDataPart()->GetElements() : nullptr;
    PZIntArray faceNodeStarts;
    if (mapping == MAP_SURFACE_NODE && elements && !elements->ComputeElementSurfaceNodeStartArray(faceNodeStarts))
        return false;
    const auto include = [&](int index) { range.Include(ValueAt(values, index), index); };
    for (int i = 0, n = part.GetPartIFS()->GetNumPolygons(); i < n; ++i)
    {
        const int element = part.GetPartIFS()->GetPolygonElementIndex(i);
        const bool hasElement = elements && element >= 0 && element < elements->GetNumElements();
        const int face = part.GetPartIFS()->GetPolygonElementFace(i);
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
            for (int k = 0, m = NodeCountOf(*part.GetPartIFS(), i); k < m; ++k)
            {
                if (mapping == MAP_NODE)
                    include(part.GetPartIFS()->GetPolygon(i)[k]);
                else if (mapping == MAP_ELEMENT_NODE)
                {
                    const int index = part.GetPolygonNodeElementNodeIndex(i, k);
                    if (index >= 0)
                        include(index);
                }
                else if (mapping == MAP_SURFACE_NODE)
                {
                    if (faceSlot >= 0 && faceSlot < faceNodeStarts.GetCount())
                        include(faceNodeStarts[faceSlot] + k);
                }
                else if (mapping == MAP_POLYGON_NODE)
                    include(part.GetPartIFS()->GetPolygonOffset(i) + k);
            }
            break;
        }
    }
    return range.IsValid();
}

bool PZPartColouring::GetVectorResultRange(const PZPart& part, const PZIntPair& resultID, PZMinMax& range)
{
    range.Reset();
    for (int i = 0; i < part.GetNumVectorResults(); ++i)
    {
        const PZPartVectorResult* result = part.GetVectorResult(i);
        if (result && result->GetResultID() == resultID && result->GetDataResult())
            range.Include(result->GetDataResult()->GetLengthRange());
    }
    return range.IsValid();
}

bool PZPartColouring::SetVectorScale(PZPart& part, const PZIntPair& resultID, float scale)
{
    bool found = false;
    for (int i = 0; i < part.GetNumVectorResults(); ++i)
        if (part.GetVectorResult(i) && part.GetVectorResult(i)->GetResultID() == resultID)
        {
            part.GetVectorResult(i)->SetScale(scale);
            found = true;
        }
    return found;
}

bool PZPartColouring::GetDisplacementRange(const PZPart& part, PZMinMax& range)
{
    range.Reset();
    const PZNodes* nodes = PZGetNodes(part.GetDisplayNodes());
    const PZNodes* displaced =
        part.GetDisplacements() ? PZGetNodes(part.GetDisplacements()->GetDisplacedNodes()) : nullptr;
    if (!nodes || !displaced)
        return false;
    const PZDataPartDisplacements* data = part.GetDisplacements()->GetDataDisplacements();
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

void PZPartColouring::DrawExpandedElements(PZPart& part, PZDrawContext* context, PZElementExpansionManager* manager,
                                           const PZViewSettings* settings, const PZColorLegend* legend)
{
    const PZNodes* nodes = PZGetNodes(part.GetDrawNodes());
    if (!context || !manager || !nodes || nodes->GetNumNodes() == 0 || !part.GetPartIFS() ||
        part.GetPartIFS()->GetNumConnects() == 0)
        return;
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    int type = 0, kind = 0;
    const PZushort* indices = legend ? part.GetFringeColorIndices(&type, &kind, false) : nullptr;
    const int m = part.GetFringeMapping();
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
    const int count = std::min(part.GetPartIFS()->GetNumPolygons(), part.GetPolygonFlags().GetCount());
    const int numNodes = nodes->GetNumNodes();
    int previousElement = -1;
    for (int i = 0; i < count; ++i)
    {
        const int element = part.GetPartIFS()->GetPolygonElementIndex(i);
        const int previous = previousElement;
        previousElement = element;
        if (part.GetPolygonFlags()[i] & (PZ_POLYGON_HIDDEN | PZ_POLYGON_HIGHLIGHTED | PZ_POLYGON_INVISIBLE) ||
            NodeCountOf(*part.GetPartIFS(), i) < 2)
            continue;
        const int* polygon = part.GetPartIFS()->GetPolygon(i);
        if (polygon[0] < 0 || polygon[0] >= numNodes || polygon[1] < 0 || polygon[1] >= numNodes)
            continue;
        const PZVector& p0 = nodes->GetPosition(polygon[0]);
        const PZVector& p1 = nodes->GetPosition(polygon[1]);
        const int offset = part.GetPartIFS()->GetPolygonOffset(i);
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

bool PZPartColouring::SetupTexture(const PZPart& part, PZDrawContext* context)
{
    const PZFrameSetPartAttributes* record = part.GetPartAttributes();
    if (!context || !record || !PZApplyPartTexture(*context, record->m_texture, part.GetAttributeIndex()))
        return false;
    const PZPartTextureAttributes& texture = record->m_texture;
    PZBoundingBox box;
    part.GetBoundingBox(box, 0, true, true);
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
