#include "API/data/PZODataState.h"

#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabaseAccess.h"

PZDataState::PZDataState() { SetClassName("PZDataState"); }

PZDataState::~PZDataState() = default;

const PZDataStateInfo* PZDataState::GetStateInfo() const
{
    const PZDatabaseMetaData* metaData = m_database ? m_database->GetMetaDataRecords() : nullptr;
    return metaData ? metaData->m_apStateInfo.GetByID(m_id) : nullptr;
}

int PZDataState::FindFEMModelIndex(int modelID) const
{
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i] && m_models[i]->GetID() == modelID)
            return i;
    return -1;
}

PZDataFEMModel* PZDataState::GetFEMModelByID(int modelID) const
{
    const int i = FindFEMModelIndex(modelID);
    return i >= 0 ? m_models[i] : nullptr;
}

int PZDataState::AddFEMModel(PZDataFEMModel* model) { return m_models.Add(model); }

void PZDataState::SetFEMModel(int i, PZDataFEMModel* model)
{
    if (m_models[i] == model)
        return;
    PZRefCountClass::AddRef(model);
    PZRefCountClass::Release(m_models[i]);
    m_models[i] = model;
}

bool PZDataState::RemoveFEMModel(int i)
{
    if (i < 0 || i >= m_models.GetCount() || !m_models[i])
        return false;
    m_models.RemoveAt(i, 1, true);
    return true;
}

int PZDataState::GetFEMModelIDs(PZIntArray& ids) const
{
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i])
            ids.AddGrow(m_models[i]->GetID());
    return m_models.GetCount();
}

template <class F>
void PZDataState::ForEachModel(const PZIntArray* models, F&& visit) const
{
    const int n = models ? models->GetCount() : m_models.GetCount();
    for (int k = 0; k < n; ++k)
    {
        PZDataFEMModel* model = models ? GetFEMModelByID((*models)[k]) : m_models[k];
        if (model && !visit(*model))
            return;
    }
}

PZDataFEMGeometry* PZDataState::FindGeometry(int geometryID) const
{
    PZDataFEMGeometry* found = nullptr;
    ForEachModel(nullptr, [&](PZDataFEMModel& model) {
        if (model.GetGeometry() && model.GetGeometry()->GetID() == geometryID)
            found = model.GetGeometry();
        return !found;
    });
    return found;
}

void PZDataState::GetGeometryIDs(PZIntArray& ids, const PZIntArray* models) const
{
    // The filter only decides which models pass; the list order gives the order.
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZDataFEMModel* model = m_models[i];
        if (model && model->GetGeometry() && (!models || models->Find(model->GetID()) >= 0))
            ids.AddUniqueGrow(model->GetGeometry()->GetID());
    }
}

int PZDataState::GetNumParts(const PZIntArray* models) const
{
    int total = 0;
    ForEachModel(models, [&](PZDataFEMModel& model) {
        total += model.GetGeometry() ? model.GetGeometry()->GetNumParts() : 0;
        return true;
    });
    return total;
}

bool PZDataState::LocatePart(int runningIndex, int* localIndex, PZDataFEMModel** model,
                             const PZIntArray* models) const
{
    if (runningIndex < 0)
        return false;
    int sum = 0;
    bool found = false;
    ForEachModel(models, [&](PZDataFEMModel& candidate) {
        const int parts = candidate.GetGeometry() ? candidate.GetGeometry()->GetNumParts() : 0;
        if (runningIndex < sum + parts)
        {
            if (localIndex)
                *localIndex = runningIndex - sum;
            if (model)
                *model = &candidate;
            found = true;
            return false;
        }
        sum += parts;
        return true;
    });
    return found;
}

PZDataFEMModel* PZDataState::GetPartModel(int runningIndex, const PZIntArray* models) const
{
    PZDataFEMModel* model = nullptr;
    return LocatePart(runningIndex, nullptr, &model, models) ? model : nullptr;
}

PZDataFEMPart* PZDataState::GetPart(int runningIndex, const PZIntArray* models) const
{
    PZDataFEMModel* model = nullptr;
    int local = -1;
    return LocatePart(runningIndex, &local, &model, models) ? model->GetGeometry()->GetPart(local) : nullptr;
}

PZPartKey PZDataState::GetPartKey(int runningIndex, const PZIntArray* models) const
{
    PZDataFEMModel* model = nullptr;
    int local = -1;
    PZPartKey key;
    if (!LocatePart(runningIndex, &local, &model, models))
        return key;
    const PZDataFEMGeometry* geometry = model->GetGeometry();
    const PZDataFEMPart* part = geometry->GetPart(local);
    key.partIndex = geometry->GetID();
    key.partID = part ? part->GetID() : -1;
    key.frameIndex = m_id;
    key.frameID = model->GetID();
    return key;
}

bool PZDataState::FindPart(const PZPartKey& part, PZDataFEMModel** model, int* index) const
{
    *model = GetFEMModelByID(part.frameID);
    *index = *model ? (*model)->FindPartIndex(part.partID) : -1;
    return *index >= 0;
}

PZDataPartScalarResult* PZDataState::GetPartScalarResult(const PZPartKey& part, const PZIntPair& key) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataScalarResult* r = FindPart(part, &model, &i) ? model->GetScalarResultByID(key) : nullptr;
    return r ? r->GetPartResult(i) : nullptr;
}

PZDataPartVectorResult* PZDataState::GetPartVectorResult(const PZPartKey& part, const PZIntPair& key) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataVectorResult* r = FindPart(part, &model, &i) ? model->GetVectorResultByID(key) : nullptr;
    return r ? r->GetPartResult(i) : nullptr;
}

PZDataPartElementResult* PZDataState::GetPartElementResult(const PZPartKey& part, const PZIntPair& key) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataElementResult* r = FindPart(part, &model, &i) ? model->GetElementResultByID(key) : nullptr;
    return r && i < r->GetNumParts() ? r->GetPart(i) : nullptr;
}

PZDataPartDisplacements* PZDataState::GetPartDisplacements(const PZPartKey& part, int id) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataDisplacements* r = FindPart(part, &model, &i) ? model->GetDisplacementsByID(id) : nullptr;
    return r ? r->GetPart(i) : nullptr;
}

PZDataPartVisibilityResult* PZDataState::GetPartVisibility(const PZPartKey& part, int id) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataVisibilityResult* r = FindPart(part, &model, &i) ? model->GetVisibilityResultByID(id) : nullptr;
    return r ? r->GetPartResult(i) : nullptr;
}

const PZMatrix4* PZDataState::GetPartTransformation(const PZPartKey& part, int id) const
{
    PZDataFEMModel* model;
    int i;
    const PZDataTransformations* r = FindPart(part, &model, &i) ? model->GetTransformationsByID(id) : nullptr;
    return r ? r->GetMatrix(i) : nullptr;
}

namespace
{
// Merges the range a model reports only when it is valid.
template <class F>
bool UnionOfRanges(const PZDataState& state, int modelID, PZFloatRange& range, F&& modelRange)
{
    range.Reset();
    for (int i = 0; i < state.GetNumFEMModels(); ++i)
    {
        const PZDataFEMModel* model = state.GetFEMModel(i);
        if (!model || (modelID != -1 && model->GetID() != modelID))
            continue;
        PZMinMax part;
        if (modelRange(*model, part))
            range.Include(PZFloatRange(part.min, part.max));
    }
    return range.IsValid();
}
} // namespace

bool PZDataState::GetScalarRange(int modelID, const PZIntPair& key, PZFloatRange& range, int mapping) const
{
    return UnionOfRanges(*this, modelID, range,
                         [&](const PZDataFEMModel& m, PZMinMax& r) { return m.GetScalarRange(key, r, mapping); });
}

bool PZDataState::GetVectorRange(int modelID, const PZIntPair& key, PZFloatRange& range) const
{
    return UnionOfRanges(*this, modelID, range,
                         [&](const PZDataFEMModel& m, PZMinMax& r) { return m.GetVectorRange(key, r); });
}

bool PZDataState::GetDisplacementRange(int modelID, int id, PZFloatRange& range) const
{
    return UnionOfRanges(*this, modelID, range,
                         [&](const PZDataFEMModel& m, PZMinMax& r) { return m.GetDisplacementRange(id, r); });
}

bool PZDataState::GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const
{
    box.Reset();
    bool any = false;
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        PZBoundingBox modelBox;
        if (m_models[i] && m_models[i]->GetBoundingBox(modelBox, displacementID, transformationID))
            box.Include(modelBox);
        any = any || m_models[i];
    }
    return any;
}

void PZDataState::SetDisplacementScale(float scale, int displacementID, const PZIntPair& vectorKey)
{
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i])
            m_models[i]->ApplyDisplacementScaleFactor(scale, displacementID, vectorKey);
}

int PZDataState::RemoveUnusedResults(const PZIntPairArray& scalarKeys, const PZIntPairArray& vectorKeys)
{
    int removed = 0;
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i])
            removed += m_models[i]->RemoveUnusedResults(scalarKeys, vectorKeys);
    return removed;
}

namespace
{
template <class F>
int SumOverGeometries(const PZDataState& state, F&& count)
{
    int total = 0;
    for (int i = 0; i < state.GetNumFEMModels(); ++i)
        if (const PZDataFEMModel* model = state.GetFEMModel(i); model && model->GetGeometry())
            total += count(*model->GetGeometry());
    return total;
}
} // namespace

int PZDataState::GetTotalNumNodes() const
{
    return SumOverGeometries(*this, [](const PZDataFEMGeometry& g) { return g.GetTotalNumNodes(); });
}
int PZDataState::GetTotalNumElements() const
{
    return SumOverGeometries(*this, [](const PZDataFEMGeometry& g) { return g.GetTotalNumElements(); });
}
int PZDataState::GetTotalNumElementNodes() const
{
    return SumOverGeometries(*this, [](const PZDataFEMGeometry& g) { return g.GetTotalNumElementNodes(); });
}
