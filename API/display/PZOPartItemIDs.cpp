// Item numbers of a part by their user IDs, for selecting by number.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"

int PZPart::GetElementIndexFromID(int id) const
{
    const PZDataFEMElements* elements = GetDataPart() ? GetDataPart()->GetElements() : nullptr;
    return elements ? elements->FindElementByID(id) : -1;
}

// A node's ID belongs to the model's node, not to where it is drawn: the displaced nodes of a
// deformed part are positions only, in the same order as the undisplaced nodes, and carry no
// IDs. So the IDs are those of the undisplaced display nodes, or, where these have none, those
// of the draw nodes.
const PZNodes* PZPart::GetIdentifiedNodes() const
{
    const PZNodes* undisplaced = PZGetNodes(GetDisplayNodes());
    if (undisplaced && undisplaced->GetIDs())
        return undisplaced;
    const PZNodes* drawn = PZGetNodes(GetDrawNodes());
    return drawn && drawn->GetIDs() ? drawn : undisplaced;
}

int PZPart::GetNodeIndexFromID(int id) const
{
    const PZNodes* nodes = GetIdentifiedNodes();
    return nodes ? nodes->FindIndexOfID(id) : -1;
}
