#include "interfaces/PZOQueryValues.h"

#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMPart.h"
#include "data/PZOGeometryRecords.h"

#include <cfloat>

int PZQueryPartNodePosition(const PZDataFEMPart* part, int nodeIndex)
{
    const PZIntArray* sources = part && part->GetNodes() ? part->GetNodes()->GetSourceIndices() : nullptr;
    return sources && nodeIndex >= 0 && nodeIndex < sources->GetCount() ? (*sources)[nodeIndex] : -1;
}

float PZQueryScalarValue(const PZFloatArray& scalars, int mapping, const PZDataFEMPart* part, int index,
                         PZubyte subItem)
{
    if (mapping == 1 || mapping == 2)
        return index >= 0 && index < scalars.GetCount() ? scalars[index] : FLT_MAX;
    if (mapping != 3 || !part || !part->GetElements() || index < 0 || index >= part->GetElements()->GetNumElements())
        return FLT_MAX;
    const PZDataFEMElements& elements = *part->GetElements();
    const int sub = subItem == 255 ? 0 : subItem;
    const int at = int(elements.GetElementNodes(index) - elements.GetElementNodes(0)) + sub;
    return sub < elements.GetNumElementNodes(index) && at < scalars.GetCount() ? scalars[at] : FLT_MAX;
}
