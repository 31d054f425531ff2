#include "API/display/PZOPartNodeValues.h"

#include "API/data/PZODataResults.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"

const float* PZPartNodeScalars(const PZPart& part, int numNodes)
{
    const PZDataPartScalarResult* data = PZPartScalarResult::GetDataResult(part.GetScalarResult());
    const PZFloatArray* values = data ? data->GetValueArray(MAP_NODE) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}

const PZVector* PZPartNodeVectors(const PZPart& part, int numNodes)
{
    const PZPartVectorResult* first = part.GetNumVectorResults() > 0 ? part.GetVectorResult(0) : nullptr;
    const PZDataPartVectorResult* data = PZPartVectorResult::GetDataResult(first);
    const PZVectorArray* values = data ? data->GetValueArray(MAP_NODE) : nullptr;
    return values && values->GetCount() >= numNodes ? values->GetData() : nullptr;
}
