// Selecting the items of a frame that lie in a region of the view (a rubber band, a line or a
// half-space). Cost: one point test per node or element of every part.
#include "display/PZOFrame.h"

#include "core/PZOMatrix.h"
#include "display/PZOPart.h"
#include "render/PZOPartitioner.h"
#include "render/PZOSelection.h"

namespace
{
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
        PZVector position;
        if (type == PZ_SELECT_ITEM_NODE)
        {
            for (int node = 0; node < part->GetNumNodes(); ++node)
                if (part->GetTransformedNodePosition(node, position, true) && planes.IsPointInside(position))
                    selection.SelectNodeInFrame(this, node, -1, i, -1, -1);
            continue;
        }
        for (int element = 0; element < part->GetNumElements(); ++element)
            if (DrawnElementCentre(*part, element, position) && planes.IsPointInside(position))
                selection.SelectElementInFrame(this, element, -1, i, -1, -1);
    }
    return true;
}
