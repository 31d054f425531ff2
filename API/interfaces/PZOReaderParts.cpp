#include "interfaces/PZOReaderParts.h"

#include <new>

PZDataPartDisplacements* PZPartDisplacementsOf(PZDataDisplacements& result, int p)
{
    PZDataPartDisplacements* target = result.GetPart(p);
    if (target)
        return target;
    target = new (std::nothrow) PZDataPartDisplacements;
    if (!target || !result.SetPart(p, target))
    {
        PZRefCountClass::Release(target);
        return nullptr;
    }
    return target;
}

PZNodes* PZCopyPartNodes(const PZDataFEMPart& part)
{
    auto* copy = new (std::nothrow) PZNodes;
    if (!copy || !copy->CopyCoordinates(part.GetNodes()->GetCoordinates()))
    {
        PZRefCountClass::Release(copy);
        return nullptr;
    }
    return copy;
}

PZDataElementResult1D* PZElementResultList1D(PZDataPartElementResult& target, int e)
{
    PZDataElementResult1D* list = target.Get1DResult(e);
    if (list)
        return list;
    list = new (std::nothrow) PZDataElementResult1D;
    if (!list || !target.Set1DResult(e, list))
    {
        delete list;
        return nullptr;
    }
    return list;
}

PZDataElementResult3D* PZElementResultList3D(PZDataPartElementResult& target, int e)
{
    PZDataElementResult3D* list = target.Get3DResult(e);
    if (list)
        return list;
    list = new (std::nothrow) PZDataElementResult3D;
    if (!list || !target.Set3DResult(e, list))
    {
        delete list;
        return nullptr;
    }
    return list;
}
