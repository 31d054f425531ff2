#include "API/algorithms/PZOIsoSurfaceIntersector.h"

#include "API/algorithms/PZOIsoSurface.h"

PZIsoSurfaceIntersector::PZIsoSurfaceIntersector(const PZIsoSurfaceSettings& settings, const PZFloatArray* isoValues,
                                                 const PZFloatArray* fringeValues, int mapping,
                                                 const PZVectorArray* vectorValues, const PZFloatArray* contourValues,
                                                 int contourMapping, const PZVectorArray* nodePositions,
                                                 const PZBoundingBox* box)
    : PZSurfaceIntersector(fringeValues, mapping, vectorValues, contourValues, contourMapping, nodePositions, box),
      m_isoValue(settings.GetIsoValue()), m_isoValues(isoValues), m_isoKey(settings.GetIsoScalarResultID())
{
    // Fringes of the iso result itself carry its key; any other map its own.
    m_fringeKey = fringeValues && fringeValues == isoValues ? settings.GetIsoScalarResultID()
                                                            : settings.GetMapScalarResultID();
    m_contourKey = settings.GetContourResultID();
    m_vectorKey = settings.GetMapVectorResultID();
}

void PZIsoSurfaceIntersector::ComputeEdgePoint(int node0, int node1, int value0, int value1, int contour0,
                                               int contour1, PZVector* position, float* fringe, PZVector* vector,
                                               float* contour, PZVector* direction, float* t) const
{
    const float v0 = (*m_isoValues)[value0];
    const float den = SafeDenominator((*m_isoValues)[value1] - v0);
    const float s = (m_isoValue - v0) / den;
    if (position || direction)
    {
        const PZVector& p0 = (*m_nodes)[node0];
        const PZVector e = (*m_nodes)[node1] - p0;
        if (position)
            *position = p0 + e * s;
        if (direction)
            *direction = den > 0.0f ? e : -e;
    }
    if (fringe)
        *fringe = m_fringeValues == m_isoValues ? m_isoValue : Interpolate(m_fringeValues, value0, value1, s);
    if (contour)
        *contour = !m_contourValues                ? FLT_MAX
                   : m_contourValues == m_isoValues ? m_isoValue
                                                    : Interpolate(m_contourValues, contour0, contour1, s);
    if (vector)
        *vector = InterpolateVector(node0, node1, s);
    if (t)
        *t = s;
}
