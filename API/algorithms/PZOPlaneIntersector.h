// The plane intersector: cuts elements with a cut plane (a point and a normal, not normalised);
// a corner exactly on the plane counts as below. Edge points are interpolated by the signed
// distances of the edge's ends.
// Cost: one dot product per corner; an edge point is a handful of multiplications.
#pragma once

#include "API/algorithms/PZOSurfaceIntersector.h"

class PZCutPlaneSettings;

class PZPlaneIntersector final : public PZSurfaceIntersector
{
public:
    PZPlaneIntersector(const PZCutPlaneSettings& settings, const PZFloatArray* fringeValues, int fringeMapping,
                       const PZVectorArray* vectorValues, const PZFloatArray* contourValues, int contourMapping,
                       const PZVectorArray* nodePositions, const PZBoundingBox* box);

    PZVector GetNormal() const override { return m_normal; }
    bool OrientsPolygons() const override { return true; }
    int GetType() const override { return 2; }
    bool IsAbove(int node, int, int) const override
    {
        return node >= 0 && node < GetNumNodes() && Dot((*m_nodes)[node], m_normal) > m_planeConstant;
    }
    bool IsAboveChecked(int node, int, int) const { return Dot((*m_nodes)[node], m_normal) > m_planeConstant; }
    int ClassifyElement(const PZDataFEMElements& elements, int element, int& mask) const override
    {
        return Classify(*this, elements, element, mask);
    }
    void ComputeEdgePoint(int node0, int node1, int value0, int value1, int contour0, int contour1,
                          PZVector* position, float* fringe, PZVector* vector, float* contour, PZVector* direction,
                          float* t) const override;

    const PZVector& GetPoint() const { return m_point; }
    float GetPlaneConstant() const { return m_planeConstant; }

private:
    PZVector m_point;
    PZVector m_normal;
    float m_planeConstant;
};
