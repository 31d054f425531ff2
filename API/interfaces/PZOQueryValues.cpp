#include "API/interfaces/PZOQueryValues.h"

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZOGeometryRecords.h"

#include <cfloat>

bool PZQueryItemsIndexed(const PZFEMQuerySpec& spec)
{
    for (int i = 0; i < spec.GetNumQueryItems(); ++i)
        if (spec.GetQueryItem(i).part.index < 0 || spec.GetQueryItem(i).item.index < 0)
            return false;
    return true;
}

PZDataValue PZQueryValueRecord(const PZFEMQuerySpec& spec, const PZFEMQueryItem& item, int stateID, int resultID)
{
    PZDataValue value;
    value.key[0] = spec.m_femModelID;
    value.key[1] = resultID;
    value.key[3] = stateID;
    value.key[4] = item.part.id;
    value.key[5] = item.item.id >= 0 ? item.item.id : item.item.index + 1;
    value.flag = item.subItem;
    return value;
}

const PZDataFEMPart* PZQueryItemPart(const PZFEMQuerySpec& spec, const PZFEMQueryItem& item)
{
    const PZDataFEMGeometry* geometry = spec.GetGeometry();
    return geometry && item.part.index >= 0 && item.part.index < geometry->GetNumParts()
               ? geometry->GetPart(item.part.index)
               : nullptr;
}

PZVector PZQueryVectorValue(const PZVectorArray& vectors, int index)
{
    return index >= 0 && index < vectors.GetCount() ? vectors[index] : PZVector(FLT_MAX, FLT_MAX, FLT_MAX);
}

int PZQueryPartNodePosition(const PZDataFEMPart* part, int nodeIndex)
{
    const PZSourceIndexView sources(part ? part->GetNodes() : nullptr);
    return nodeIndex >= 0 ? sources[nodeIndex] : -1;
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
