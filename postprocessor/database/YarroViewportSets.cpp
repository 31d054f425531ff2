// The set scope of the viewports: which elements and nodes of a model the current sets of a
// viewport leave (its frame generator's visible sets and set mode, over the library's set
// manager), and the scope code the last load of each viewport kept.
#include "postprocessor/database/YarroViewportSets.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/view/PZOView.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"

namespace
{

PZDataFEMPart* PartZero(const PZDataFEMModel* model)
{
    PZDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
    return geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
}

}  // namespace

void YarroViewportSets::SetViewportSetScope(int viewport, int code)
{
    if (viewport >= 1 && viewport <= 4)
        m_setScope[viewport - 1] = code;
}

int YarroViewportSets::GetViewportSetScope(int viewport) const
{
    return viewport >= 1 && viewport <= 4 ? m_setScope[viewport - 1] : 0;
}

int YarroViewportSets::GetViewportSetElements(int viewId, int modelId, PZIntArray* out) const
{
    if (!out)
        return 0;
    out->SetCount(0);
    const PZViewManager* views = PZAPIGetViewManager();
    const PZView* view = views ? views->GetViewByID(viewId) : nullptr;
    const PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    if (!generator || generator->GetVisibleSetIDs().GetCount() == 0 || generator->GetSetMode() == 0)
        return 0;
    const int mode = generator->GetSetMode();
    const PZDataSetManager* sets = GetDatabaseSets();
    if (!sets || !sets->GetPartItemIndices(modelId, modelId, generator->GetVisibleSetIDs(), *out))
        return 0;
    const PZDataFEMPart* part = PartZero(GetDatabaseStateObject(kYarroStaticStateId, modelId));
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!elements)
        return 0;
    const int count = elements->GetNumElements();
    PZIntArray sorted;
    for (int i = 0; i < out->GetCount(); ++i)
        if ((*out)[i] >= 0 && (*out)[i] < count)
            sorted.InsertSortedUnique((*out)[i]);
    if (sorted.GetCount() == count)
    {
        out->SetCount(0);
        return mode == 1 ? 0 : 2;
    }
    if (sorted.GetCount() == 0)
    {
        out->SetCount(0);
        return mode == 1 ? 1 : 0;
    }
    if (mode == 1)
    {
        *out = sorted;
        return 1;
    }
    out->SetCount(0);
    for (int e = 0, s = 0; e < count; ++e)
    {
        if (s < sorted.GetCount() && sorted[s] == e)
            ++s;
        else
            out->AddGrow(e);
    }
    return 2;
}

int YarroViewportSets::GetViewportSetNodes(int viewId, int modelId, PZIntArray* out) const
{
    if (!out)
        return 0;
    PZIntArray elementList;
    const int code = GetViewportSetElements(viewId, modelId, &elementList);
    out->SetCount(0);
    const PZDataFEMPart* part = PartZero(GetDatabaseStateObject(kYarroStaticStateId, modelId));
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (code == 0 || !elements)
        return 0;
    for (int i = 0; i < elementList.GetCount(); ++i)
    {
        const int e = elementList[i];
        const int* nodes = elements->GetElementNodes(e);
        for (int k = 0; k < elements->GetNumElementNodes(e); ++k)
            out->InsertSortedUnique(nodes[k]);
    }
    return code;
}
