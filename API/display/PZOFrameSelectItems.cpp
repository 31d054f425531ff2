// Selecting the items of a frame that lie in a region of the view (a rubber band, a line or a
// half-space). Only items of shown elements count: the frame generator's set filter (whole
// model, visible sets or their complement) applied to the parts' element visibility bytes.
// Cost: one point test per node or element of every part, plus one pass over the element
// connectivity per part when a filter hides elements.
#include "API/display/PZOFrame.h"

#include "API/core/PZOMatrix.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/core/PZOPartitioner.h"
#include "API/display/PZOSelection.h"

#include <vector>

namespace
{
// Which elements of a part take part: those whose visibility byte passes the set filter. No
// bytes, or a filter that lets everything through, keeps every element.
class ElementFilter
{
public:
    ElementFilter(const PZFrame& frame, const PZPart& part)
    {
        const PZFrameSet* frameSet = frame.GetFrameSet();
        const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        if (generator)
            m_mask = generator->GetSetFilterMask(), m_value = generator->GetSetFilterValue();
        const PZPartIFS* faces = part.GetPartIFS();
        if (faces && faces->GetIFS())
        {
            m_flags = faces->GetIFS()->GetElementFlags();
            m_count = faces->GetIFS()->GetNumElementFlags();
        }
    }
    bool Filters() const { return m_flags && (m_mask != 0 || m_value != 0); }
    bool Passes(int element) const
    {
        if (!Filters() || element < 0 || element >= m_count)
            return true;
        return PZubyte(m_flags[element] & m_mask) == m_value;
    }

private:
    const PZubyte* m_flags = nullptr;
    int m_count = 0;
    PZubyte m_mask = 0, m_value = 0;
};

// The element's centre as drawn, in the frame's space; false when the part cannot tell it.
bool DrawnElementCentre(const PZPart& part, int element, PZVector& centre)
{
    if (!part.GetElementCentroid(centre, element, true))
        return false;
    PZMatrix4 matrix;
    if (part.GetDrawTransformationMatrix(matrix))
        centre.TransformPoint(matrix);
    return true;
}

// Per node: whether a passing element uses it. Empty when every node counts.
std::vector<bool> ShownNodes(const PZPart& part, const ElementFilter& filter)
{
    std::vector<bool> shown;
    const PZDataFEMPart* data = part.GetDataPart();
    const PZDataFEMElements* elements = data ? data->GetElements() : nullptr;
    if (!filter.Filters() || !elements)
        return shown;
    const int nodes = part.GetNumNodes();
    shown.assign(size_t(nodes), false);
    for (int e = 0; e < elements->GetNumElements(); ++e)
    {
        if (!filter.Passes(e))
            continue;
        const int* used = elements->GetElementNodes(e);
        for (int k = 0; k < elements->GetNumElementNodes(e); ++k)
            if (used[k] >= 0 && used[k] < nodes)
                shown[size_t(used[k])] = true;
    }
    return shown;
}
} // namespace

bool PZFrame::SelectItems(const PZPartitionerPlanes& planes, PZSelectionManager& selection)
{
    const int type = selection.GetItemType();
    if (type != PZ_SELECT_ITEM_NODE && type != PZ_SELECT_ITEM_ELEMENT)
        return true;
    for (int i = 0; i < GetNumParts(); ++i)
    {
        const PZPart* part = GetPart(i);
        if (!part)
            continue;
        const ElementFilter filter(*this, *part);
        PZVector position;
        if (type == PZ_SELECT_ITEM_NODE)
        {
            const std::vector<bool> shown = ShownNodes(*part, filter);
            for (int node = 0; node < part->GetNumNodes(); ++node)
                if ((shown.empty() || shown[size_t(node)]) && part->GetTransformedNodePosition(node, position, true) &&
                    planes.IsPointInside(position))
                    selection.SelectNodeInFrame(this, node, -1, i, -1, -1);
            continue;
        }
        for (int element = 0; element < part->GetNumElements(); ++element)
            if (filter.Passes(element) && DrawnElementCentre(*part, element, position) && planes.IsPointInside(position))
                selection.SelectElementInFrame(this, element, -1, i, -1, -1);
    }
    return true;
}
