// Item numbers of a part by their user IDs, for selecting by number.
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"
#include "data/PZOGeometryRecords.h"
#include "data/PZOIFSGeometry.h"
#include "display/PZOPart.h"

int PZPart::GetElementIndexFromID(int id) const
{
    const PZDataFEMElements* elements = GetDataPart() ? GetDataPart()->GetElements() : nullptr;
    return elements ? elements->FindElementByID(id) : -1;
}

int PZPart::GetNodeIndexFromID(int id) const
{
    const PZNodes* drawn = PZGetNodes(GetDrawNodes());
    const int index = drawn ? drawn->FindIndexOfID(id) : -1;
    if (index >= 0)
        return index;
    const PZNodes* undisplaced = PZGetNodes(GetDisplayNodes());
    return undisplaced && undisplaced != drawn ? undisplaced->FindIndexOfID(id) : -1;
}
