#include "postprocessor/database/YarroModelRecords.h"

#include "postprocessor/access/ModelHelpers.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"

#include <algorithm>

void PZYarroRemapElementProperty(PZDataFEMModel* femModel, const PZIntArray& from, const PZIntArray& to)
{
    PZDataFEMElements* elements = GetFirstPartElements(femModel);
    const int pairs = std::min(from.GetCount(), to.GetCount());
    // Without a pair the materials stay as they are held (one material is held once).
    if (!elements || pairs == 0 || elements->GetNumUserProperties() < 2 || !elements->HasUserProperty(1) ||
        !elements->GetUserPropertyArray(1))
        return;
    PZIntArray& property = *elements->GetUserPropertyArray(1);
    // Each element's material is mapped once, from its original number: applying the pairs one
    // after another would carry a renumbered material on through a later pair (3 -> 1, then
    // 1 -> 2 would give the material that was 3 the number of another).
    for (int e = 0; e < property.GetCount(); ++e)
        for (int i = 0; i < pairs; ++i)
            if (property[e] == from[i])
            {
                property[e] = to[i];
                break;
            }
}
