#include "API/algorithms/PZOPlaneIntersector.h"

#include "API/algorithms/PZOCutPlane.h"

PZPlaneIntersector::PZPlaneIntersector(const PZCutPlaneSettings& settings, const PZFloatArray* fringeValues,
                                       int fringeMapping, const PZVectorArray* vectorValues,
                                       const PZFloatArray* contourValues, int contourMapping,
                                       const PZVectorArray* nodePositions, const PZBoundingBox* box)
    : PZSurfaceIntersector(fringeValues, fringeMapping, vectorValues, contourValues, contourMapping, nodePositions, box),
      m_point(settings.GetPosition()), m_normal(settings.GetNormal()), m_planeConstant(Dot(m_point, m_normal))
{
    m_fringeKey = settings.GetMapScalarResultID();
    m_contourKey = settings.GetContourResultID();
    m_vectorKey = settings.GetMapVectorResultID();
}

void PZPlaneIntersector::ComputeEdgePoint(int node0, int node1, int value0, int value1, int contour0, int contour1,
                                          PZVector* position, float* fringe, PZVector* vector, float* contour,
                                          PZVector* direction, float* t) const
{
    const PZVector& p0 = (*m_nodes)[node0];
    const PZVector e = (*m_nodes)[node1] - p0;
    const float den = SafeDenominator(Dot(m_normal, e));
    const float s = (m_planeConstant - Dot(m_normal, p0)) / den;
    if (position)
        *position = p0 + e * s;
    if (fringe)
        *fringe = Interpolate(m_fringeValues, value0, value1, s);
    if (contour)
        *contour = Interpolate(m_contourValues, contour0, contour1, s);
    if (vector)
        *vector = InterpolateVector(node0, node1, s);
    if (direction)
        *direction = m_normal;
    if (t)
        *t = s;
}
