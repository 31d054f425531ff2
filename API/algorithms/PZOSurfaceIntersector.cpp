#include "algorithms/PZOSurfaceIntersector.h"

PZSurfaceIntersector::PZSurfaceIntersector(const PZFloatArray* fringeValues, int fringeMapping,
                                           const PZVectorArray* vectorValues, const PZFloatArray* contourValues,
                                           int contourMapping, const PZVectorArray* nodePositions,
                                           const PZBoundingBox* box)
    : m_fringeValues(fringeValues), m_contourValues(contourValues), m_vectorValues(vectorValues),
      m_fringeMapping(fringeMapping), m_contourMapping(contourMapping), m_nodes(nodePositions)
{
    if (box)
        m_box = *box;
    else
        m_box.Reset();
}

int PZSurfaceIntersector::ClassifyElement(const PZDataFEMElements& elements, int element, int& mask) const
{
    return Classify(*this, elements, element, mask);
}

bool PZSurfaceIntersector::CheckIndices(int node, int value, int contour) const
{
    if (!m_nodes || node < 0 || node >= m_nodes->GetCount())
        return false;
    if (m_fringeValues && (value < 0 || value >= m_fringeValues->GetCount()))
        return false;
    if (m_contourValues && (contour < 0 || contour >= m_contourValues->GetCount()))
        return false;
    return !m_vectorValues || node < m_vectorValues->GetCount();
}

bool PZSurfaceIntersector::GetBoundingBox(PZBoundingBox& box) const
{
    if (m_box.IsValid())
    {
        box = m_box;
        return true;
    }
    if (!m_nodes || m_nodes->GetCount() == 0)
        return false;
    box.Reset();
    box.Include(*m_nodes);
    return true;
}
