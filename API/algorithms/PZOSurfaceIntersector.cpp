#include "API/algorithms/PZOSurfaceIntersector.h"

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
