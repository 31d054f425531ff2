// Element intersectors: one finite element at a time, whether a surface (a plane, or the level
// of a scalar result) passes through it, which of its edges it cuts, and where, with the mapped
// result values there and a direction that later orients the section polygon. This is the
// shared base: the result arrays to map, the element classification both kinds share, the
// interpolation helpers and the index checks. The arrays are not owned and must outlive it.
//
// An element whose corners do not all pass the index check is classified as uncut, so the edge
// points never read outside the node, vector or iso arrays of a damaged file.
// Cost: no state between elements and no allocation; classification reads each corner once
// (eight flags kept on the stack); an edge point computes only the outputs asked for.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOValueTypes.h"
#include "API/core/PZOVector.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZOElementTypes.h"

#include <cfloat>
#include <cmath>

// Result mapping codes the intersectors index values with; any other code means no value.
enum PZIntersectorMapping
{
    PZ_INTERSECT_PER_NODE = 1,
    PZ_INTERSECT_PER_ELEMENT = 2,
    PZ_INTERSECT_PER_ELEMENT_NODE = 3,
};

class PZSurfaceIntersector
{
public:
    // box may be null: the box of the node positions is used then.
    PZSurfaceIntersector(const PZFloatArray* fringeValues, int fringeMapping, const PZVectorArray* vectorValues,
                         const PZFloatArray* contourValues, int contourMapping, const PZVectorArray* nodePositions,
                         const PZBoundingBox* box);
    virtual ~PZSurfaceIntersector() = default;
    PZSurfaceIntersector(const PZSurfaceIntersector&) = delete;
    PZSurfaceIntersector& operator=(const PZSurfaceIntersector&) = delete;

    virtual PZVector GetNormal() const { return PZVector(0.0f, 0.0f, 0.0f); }
    // Whether the surface computation turns each polygon to follow the summed directions.
    virtual bool OrientsPolygons() const { return false; }
    virtual int GetType() const = 0;   // 1 iso surface, 2 plane
    virtual bool IsAbove(int node, int value, int contour) const = 0;
    // The number of cut edges of the element and their mask (bit j: edge j of its type).
    virtual int ClassifyElement(const PZDataFEMElements& elements, int element, int& mask) const;
    // The point where the surface cuts the edge node0-node1 and the values there; every output
    // may be null and only those given are computed. value0/1 and contour0/1 are the two ends'
    // indices under the fringe and contour mappings.
    virtual void ComputeEdgePoint(int node0, int node1, int value0, int value1, int contour0, int contour1,
                                  PZVector* position, float* fringe, PZVector* vector, float* contour,
                                  PZVector* direction, float* t) const = 0;
    // Whether a corner's indices lie inside every array that is given.
    virtual bool CheckIndices(int node, int value, int contour) const { return CheckBaseIndices(node, value, contour); }

    // The stored box when valid, else that of the node positions; false without either.
    bool GetBoundingBox(PZBoundingBox& box) const;
    int GetNumNodes() const { return m_nodes ? m_nodes->GetCount() : 0; }
    int GetFringeMapping() const { return m_fringeMapping; }
    int GetContourMapping() const { return m_contourMapping; }
    const PZFloatArray* GetFringeValues() const { return m_fringeValues; }
    const PZFloatArray* GetContourValues() const { return m_contourValues; }
    const PZVectorArray* GetVectorValues() const { return m_vectorValues; }
    const PZIntPair& GetFringeResultKey() const { return m_fringeKey; }
    const PZIntPair& GetContourResultKey() const { return m_contourKey; }
    const PZIntPair& GetVectorResultKey() const { return m_vectorKey; }

    // The index a mapping gives a corner: the node, the element, the connectivity position, or -1.
    static int MapIndex(int mapping, int node, int element, int connectIndex)
    {
        return mapping == PZ_INTERSECT_PER_NODE           ? node
               : mapping == PZ_INTERSECT_PER_ELEMENT      ? element
               : mapping == PZ_INTERSECT_PER_ELEMENT_NODE ? connectIndex
                                                          : -1;
    }
    static bool MapsValues(int mapping)
    {
        return mapping >= PZ_INTERSECT_PER_NODE && mapping <= PZ_INTERSECT_PER_ELEMENT_NODE;
    }
    // A denominator too small to divide by keeps its sign at magnitude 1e-30 (zero becomes
    // +1e-30), so t keeps the side the edge's ends are on.
    static float SafeDenominator(float den)
    {
        if (std::fabs(den) < 1e-30f)
            return den < 0.0f ? -1e-30f : 1e-30f;
        return den;
    }
    static float Dot(const PZVector& a, const PZVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

protected:
    // The base cannot skip the checks: a subclass of its own may rely on them.
    bool IsAboveChecked(int node, int value, int contour) const { return IsAbove(node, value, contour); }
    // Inline, so the classification of a final subclass checks each corner without a call. One
    // unsigned comparison per index covers both ends of its range.
    // A mapping other than 1-3 gives no values: its index is not checked, and the values
    // interpolated at the surface are undefined.
    bool CheckBaseIndices(int node, int value, int contour) const
    {
        if (!m_nodes || unsigned(node) >= unsigned(m_nodes->GetCount()))
            return false;
        if (m_fringeValues && MapsValues(m_fringeMapping) && unsigned(value) >= unsigned(m_fringeValues->GetCount()))
            return false;
        if (m_contourValues && MapsValues(m_contourMapping) &&
            unsigned(contour) >= unsigned(m_contourValues->GetCount()))
            return false;
        return !m_vectorValues || node < m_vectorValues->GetCount();
    }
    // The classification written once; a final subclass passes itself so that the per-corner
    // calls are direct. Self::IsAboveChecked is IsAbove for indices CheckIndices accepted.
    template <class Self> static int Classify(const Self& self, const PZDataFEMElements& elements, int element, int& mask);
    // The corners' above flags; the balance of above over below, or kUncut when a corner fails
    // the index check.
    static constexpr int kUncut = 1 << 20;
    template <int FringeMapping, class Self>
    static int ClassifyCorners(const Self& self, const int* connects, int corners, int element, int first, bool* above);
    template <class Self>
    static int ClassifyInto(const Self& self, const PZDataFEMElements& elements, int element, int& mask);

    // (1 - t) a + t b of two values of an array; FLT_MAX without the array or outside it.
    static float Interpolate(const PZFloatArray* values, int i0, int i1, float t)
    {
        if (!values || i0 < 0 || i1 < 0 || i0 >= values->GetCount() || i1 >= values->GetCount())
            return FLT_MAX;
        return (1.0f - t) * (*values)[i0] + t * (*values)[i1];
    }
    // The vectors of two nodes interpolated; the undefined vector without vectors.
    PZVector InterpolateVector(int node0, int node1, float t) const
    {
        if (!m_vectorValues)
            return PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
        return (*m_vectorValues)[node0] * (1.0f - t) + (*m_vectorValues)[node1] * t;
    }

    const PZFloatArray* m_fringeValues;
    const PZFloatArray* m_contourValues;
    const PZVectorArray* m_vectorValues;
    PZIntPair m_fringeKey{-1, -1};
    PZIntPair m_contourKey{-1, -1};
    PZIntPair m_vectorKey{-1, -1};
    int m_fringeMapping;
    int m_contourMapping;
    const PZVectorArray* m_nodes;
    PZBoundingBox m_box;
};

template <class Self>
int PZSurfaceIntersector::Classify(const Self& self, const PZDataFEMElements& elements, int element, int& mask)
{
    // The mask is written only at the end: a store through the caller's reference could alias
    // the intersector's fields and would make the compiler reload them for every corner.
    int cutMask = 0;
    const int count = ClassifyInto(self, elements, element, cutMask);
    mask = cutMask;
    return count;
}

template <int FringeMapping, class Self>
int PZSurfaceIntersector::ClassifyCorners(const Self& self, const int* connects, int corners, int element, int first,
                                          bool* above)
{
    const int contourMapping = self.m_contourMapping;
    int balance = 0;
    for (int i = 0; i < corners; ++i)
    {
        const int node = connects[i];
        const int value = MapIndex(FringeMapping, node, element, first + i);
        const int contour = MapIndex(contourMapping, node, element, first + i);
        if (!self.CheckIndices(node, value, contour))
            return kUncut;
        above[i] = self.IsAboveChecked(node, value, contour);
        balance += above[i] ? 1 : -1;
    }
    return balance;
}

template <class Self>
int PZSurfaceIntersector::ClassifyInto(const Self& self, const PZDataFEMElements& elements, int element, int& mask)
{
    if (element < 0 || element >= elements.GetNumElements())
        return 0;
    const PZElementType type = elements.GetElementType(element);
    if (!PZIsValidElementType(type))
        return 0;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    const int corners = info.numCornerNodes;
    const int first = elements.GetElementStarts()[element];
    const PZIntArray& connectArray = elements.GetConnects();
    if (corners > 8 || first < 0 || first > connectArray.GetCount() - corners)
        return 0;
    const int* connects = connectArray.GetData() + first;
    bool above[8];
    // The fringe mapping is fixed for the whole surface: one loop per mapping keeps the index
    // choice out of the corner loop.
    int balance;
    switch (self.m_fringeMapping)
    {
    case PZ_INTERSECT_PER_NODE:
        balance = ClassifyCorners<PZ_INTERSECT_PER_NODE>(self, connects, corners, element, first, above);
        break;
    case PZ_INTERSECT_PER_ELEMENT:
        balance = ClassifyCorners<PZ_INTERSECT_PER_ELEMENT>(self, connects, corners, element, first, above);
        break;
    case PZ_INTERSECT_PER_ELEMENT_NODE:
        balance = ClassifyCorners<PZ_INTERSECT_PER_ELEMENT_NODE>(self, connects, corners, element, first, above);
        break;
    default:
        balance = ClassifyCorners<0>(self, connects, corners, element, first, above);
        break;
    }
    if (balance == kUncut)
        return 0;
    if (balance == corners || balance == -corners)
        return 0;
    int count = 0;
    for (int j = 0; j < info.numEdges; ++j)
    {
        const int a = info.edges[j].nodes[0], b = info.edges[j].nodes[1];
        if (a < corners && b < corners && above[a] != above[b])
        {
            mask |= 1 << j;
            ++count;
        }
    }
    return count;
}
