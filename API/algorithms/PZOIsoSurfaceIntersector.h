// The iso-surface intersector: cuts elements where a scalar result (the iso values, indexed with
// the fringe mapping) equals the iso value; a corner exactly at the value counts as below. Edge
// directions point towards increasing values, so the surface's polygons all face one way.
// Cost: one array read per corner; an edge point is a handful of multiplications.
#pragma once

#include "API/algorithms/PZOSurfaceIntersector.h"

class PZIsoSurfaceSettings;

class PZIsoSurfaceIntersector final : public PZSurfaceIntersector
{
public:
    PZIsoSurfaceIntersector(const PZIsoSurfaceSettings& settings, const PZFloatArray* isoValues,
                            const PZFloatArray* fringeValues, int mapping, const PZVectorArray* vectorValues,
                            const PZFloatArray* contourValues, int contourMapping, const PZVectorArray* nodePositions,
                            const PZBoundingBox* box);

    PZVector GetNormal() const override { return m_normal; }
    bool OrientsPolygons() const override { return true; }
    int GetType() const override { return 1; }
    bool IsAbove(int, int value, int) const override
    {
        return m_isoValues && value >= 0 && value < m_isoValues->GetCount() && (*m_isoValues)[value] > m_isoValue;
    }
    bool IsAboveChecked(int, int value, int) const { return (*m_isoValues)[value] > m_isoValue; }
    int ClassifyElement(const PZDataFEMElements& elements, int element, int& mask) const override
    {
        return Classify(*this, elements, element, mask);
    }
    void ComputeEdgePoint(int node0, int node1, int value0, int value1, int contour0, int contour1,
                          PZVector* position, float* fringe, PZVector* vector, float* contour, PZVector* direction,
                          float* t) const override;
    // The base check, with fringe and iso values required and the value index inside both.
    bool CheckIndices(int node, int value, int contour) const override
    {
        return m_fringeValues && m_isoValues && CheckBaseIndices(node, value, contour) &&
               unsigned(value) < unsigned(m_isoValues->GetCount());
    }

    float GetIsoValue() const { return m_isoValue; }
    const PZIntPair& GetIsoResultKey() const { return m_isoKey; }

private:
    float m_isoValue;
    const PZFloatArray* m_isoValues;
    PZIntPair m_isoKey;
    PZVector m_normal{0.0f, 0.0f, 0.0f};
};
