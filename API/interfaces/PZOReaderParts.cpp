#include "API/interfaces/PZOReaderParts.h"

#include "API/data/PZODataFEMGeometry.h"

#include <cfloat>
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

PZVectorArray* PZNewUndefinedVectors(int count)
{
    auto* vectors = new (std::nothrow) PZVectorArray;
    if (!vectors || (count > 0 && !vectors->Alloc(count, -1, true)))
    {
        delete vectors;
        return nullptr;
    }
    const PZVector undefined(FLT_MAX, FLT_MAX, FLT_MAX);
    for (int k = 0; k < count; ++k)
        (*vectors)[k] = undefined;
    return vectors;
}

int PZCountElementFaceItems(const PZDataFEMElements* elements, bool surfaceNodes)
{
    if (!elements)
        return -1;
    long long n = 0;
    for (int e = 0; e < elements->GetNumElements(); ++e)
        n += surfaceNodes ? elements->GetNumElementSurfaceNodes(e) : elements->GetNumElementSurfaces(e);
    return n > 0x7fffffff ? -1 : int(n);
}

namespace
{
// The existing list, else a new one once set has taken it; null without memory.
template <class List, class Set>
List* ListOrNew(List* existing, Set set)
{
    if (existing)
        return existing;
    auto* list = new (std::nothrow) List;
    if (!list || !set(list))
    {
        delete list;
        return nullptr;
    }
    return list;
}
} // namespace

PZDataElementResult1D* PZElementResultList1D(PZDataPartElementResult& target, int e)
{
    return ListOrNew(target.Get1DResult(e), [&](PZDataElementResult1D* list) { return target.Set1DResult(e, list); });
}

PZDataElementResult3D* PZElementResultList3D(PZDataPartElementResult& target, int e)
{
    return ListOrNew(target.Get3DResult(e), [&](PZDataElementResult3D* list) { return target.Set3DResult(e, list); });
}
