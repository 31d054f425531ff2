#include "API/display/PZODataFEMPartResample.h"

#include "API/data/PZODataFEMPart.h"

#include "API/core/PZOError.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"

#include <new>

namespace
{
// The display part's data result of each kind, made with node mapping when missing and sized to
// the part's nodes; null after an allocation failure (reported).
PZDataPartScalarResult* SizedScalar(PZDataPartScalarResult* data, int n)
{
    if (data && data->GetNumResults() != n && !data->SetNumResults(n, true))
        return nullptr;
    return data;
}

template <class Holder>
PZDataPartScalarResult* EnsureScalarHolder(Holder* holder, int n, Holder*& made)
{
    made = nullptr;
    if (!holder)
    {
        holder = made = new (std::nothrow) Holder;
        if (!holder)
            return nullptr;
    }
    PZDataPartScalarResult* data = holder->GetDataResult();
    if (!data)
    {
        data = new (std::nothrow) PZDataPartScalarResult;
        if (!data)
            return nullptr;
        data->SetMapping(MAP_NODE);
        holder->SetDataResult(data);
    }
    return SizedScalar(data, n);
}
}  // namespace

bool PZResampleResults(const PZDataFEMPart& source, PZPart& part, const PZMatrix4* matrix,
                       const PZDataPartScalarResult* scalar, const PZDataPartScalarResult* contour,
                       const PZDataPartVectorResult* vector, PZNodes* nodes)
{
    PZDataFEMElements* elements = source.GetElements();
    if (!elements)
        return false;
    const int n = part.GetNumNodes();
    PZDataPartScalarResult* scalarOut = nullptr;
    PZDataPartScalarResult* contourOut = nullptr;
    PZDataPartVectorResult* vectorOut = nullptr;
    if (scalar)
    {
        PZPartScalarResult* made = nullptr;
        scalarOut = EnsureScalarHolder(part.GetScalarResult(), n, made);
        if (made)
            part.SetScalarResult(made);
        if (!scalarOut)
            return PZ_ALLOC_ERROR();
    }
    if (contour)
    {
        PZPartContourLines* made = nullptr;
        contourOut = EnsureScalarHolder(part.GetContourLines(), n, made);
        if (made)
            part.SetContourLines(made);
        if (!contourOut)
            return PZ_ALLOC_ERROR();
    }
    if (vector)
    {
        PZPartVectorResult* holder = part.GetNumVectorResults() > 0 ? part.GetVectorResult(0) : nullptr;
        if (!holder)
        {
            holder = new (std::nothrow) PZPartVectorResult;
            if (!holder)
                return PZ_ALLOC_ERROR();
            if (!part.AddVectorResult(holder))
                return delete holder, PZ_ALLOC_ERROR();
        }
        vectorOut = holder->GetDataResult();
        if (!vectorOut)
        {
            vectorOut = new (std::nothrow) PZDataPartVectorResult;
            if (!vectorOut)
                return PZ_ALLOC_ERROR();
            vectorOut->SetMapping(MAP_NODE);
            holder->SetDataResult(vectorOut);
        }
        if (vectorOut->GetNumVectors() != n && !vectorOut->SetNumVectors(n, true))
            return PZ_ALLOC_ERROR();
    }

    const PZNodes* displayNodes = PZGetNodes(part.GetDisplayNodes());
    PZNodes* sampled = nodes ? nodes : source.GetNodes();
    if (!displayNodes || !sampled)
        return false;
    PZVectorArray points;
    if (!points.SetValues(displayNodes->GetCoordinates()))
        return PZ_ALLOC_ERROR();
    if (matrix)
        points.TransformPoints(*matrix);
    PZIntArray found;
    if (sampled == source.GetNodes() ? !source.LocatePoints(points, found)
                           : !elements->FindElementsAtPoints(points, nullptr, *sampled, found))
        return false;

    for (int k = 0; k < points.GetCount() && k < found.GetCount() && k < n; ++k)
    {
        const int e = found[k];
        if (e < 0 || e >= elements->GetNumElements())
            continue;
        if (scalarOut)
            scalarOut->SetResult(k, PZDataFEMPart::SampleScalar(*scalar, *elements, *sampled, e, points[k], 1));
        if (contourOut)
            contourOut->SetResult(k, PZDataFEMPart::SampleScalar(*contour, *elements, *sampled, e, points[k], 1));
        if (vectorOut)
        {
            PZVector value(PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT, PZ_UNDEFINED_FLOAT);
            const PZVectorArray* vectors = vector->GetVectors();
            const int count = std::min(elements->GetNumElementNodes(e), 16);
            const int* corners = elements->GetElementNodes(e);
            bool usable = vectors != nullptr;
            for (int j = 0; j < count && usable; ++j)
                usable = corners[j] >= 0 && corners[j] < vectors->GetCount() && corners[j] < sampled->GetNumNodes();
            if (usable)
                PZInverseDistanceInterpolate(sampled->GetCoordinates().GetData(), corners, count, nullptr,
                                             vectors->GetData(), 1, &points[k], nullptr, &value);
            vectorOut->SetVector(k, value);
        }
    }
    return true;
}
