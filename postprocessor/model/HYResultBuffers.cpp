#include "postprocessor/model/HYResultBuffers.h"
#include "postprocessor/results/YarroResultBuilders.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/model/HYDataFEMModel.h"

namespace
{

int CountOf(const HYDataFEMModel& model, int mapping)
{
    PZDataFEMGeometry* geometry = model.GetGeometry();
    const PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (mapping == 1)
        return part ? part->GetNumNodes() : 0;
    if (!elements)
        return 0;
    return mapping == 3 ? elements->GetConnects().GetCount() : elements->GetNumElements();
}

void SetBuffer(HYDataFEMModel* model, int mapping, int key, const PZString& title)
{
    if (!model)
        return;
    model->SetResultMapping(mapping);
    if (!model->AllocateResultTexts(CountOf(*model, mapping), false))
        model->AllocateResultTexts(0, false);
    model->SetResultKey(key);
    model->SetResultTitle(title);
}

}  // namespace

void SetNodalResultBuffer(HYDataFEMModel* model, int key, const PZString* name, const PZString* attributeText,
                          const PZString* componentText)
{
    SetBuffer(model, 1, key, MakeResultTitle("Nodal %s %s for %s", "Nodal result", name, attributeText, componentText));
}

void SetElementNodeResultBuffer(HYDataFEMModel* model, int key, const PZString* name, const PZString* attributeText,
                                const PZString* componentText)
{
    SetBuffer(model, 3, key,
              MakeResultTitle("Element %s %s for %s", "Element result", name, attributeText, componentText));
}

void SetElementResultBuffer(HYDataFEMModel* model, int key, const PZString* name, const PZString* attributeText,
                            const PZString* componentText)
{
    SetBuffer(model, 2, key,
              MakeResultTitle("Element average %s %s for %s", "Element average result", name, attributeText,
                              componentText));
}

HYDataFEMModel* GetPostprocessorFEMModel(PZDataFEMModel* model)
{
    return dynamic_cast<HYDataFEMModel*>(model);
}

PZStringArray* GetResultBufferTexts(HYDataFEMModel* model)
{
    return model ? &model->GetResultTexts() : nullptr;
}

void SetResultPointBuffer(HYDataFEMModel* model, int key, const PZString& title)
{
    if (!model)
        return;
    model->SetResultMapping(HY_LABEL_RESULT_POINTS);
    model->AllocateResultTexts(0, false);
    model->SetResultKey(key);
    model->SetResultTitle(title);
}
