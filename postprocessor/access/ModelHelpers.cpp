#include "postprocessor/access/ModelHelpers.h"

#include "API/core/PZOArray.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOVector.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"

#include <climits>
#include <new>

PZDataFEMElements* GetFirstPartElements(const PZDataFEMModel* model)
{
    PZDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    return part ? part->GetElements() : nullptr;
}

PZDataTransformations* GetOrCreateTransformations(PZDataFEMModel* model, int transformationID)
{
    if (!model)
        return nullptr;
    if (PZDataTransformations* found = model->GetTransformationsByID(transformationID))
        return found;
    auto* created = new (std::nothrow) PZDataTransformations();
    if (!created)
        return nullptr;
    created->SetID(transformationID);
    if (model->AddTransformations(created) < 0)
    {
        delete created;   // the model took no reference
        return nullptr;
    }
    return created;
}

bool CopyNodeCoordinates(const PZDataFEMModel* model, const PZMatrix4* matrix, PZFloatArray& coordinates)
{
    const PZDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
    if (!geometry || geometry->GetNumParts() < 1 || !geometry->GetPart(0))
        return false;
    const PZNodes* nodes = geometry->GetPart(0)->GetNodes();
    if (!nodes)
        return false;
    const PZVectorArray& points = nodes->GetCoordinates();
    const int count = points.GetCount();
    if (count <= 0 || !points.GetData())
        return false;
    // Three floats a node must still fit an int count.
    if (count > INT_MAX / 3 || !coordinates.Alloc(3 * count, -1, true))
        return false;
    float* out = coordinates.GetData();
    for (int i = 0; i < count; ++i)
    {
        PZVector p = points[i];
        if (matrix)
            p.TransformPoint(*matrix);
        out[3 * i] = p.x;
        out[3 * i + 1] = p.y;
        out[3 * i + 2] = p.z;
    }
    return true;
}
