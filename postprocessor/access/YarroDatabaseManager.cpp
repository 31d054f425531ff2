#include "access/YarroDatabaseManager.h"

#include "access/YarroModel.h"
#include "access/YarroResultCase.h"

namespace
{
// Model ids come from the results file: the id index (one int per id up to the largest) is
// refused beyond 64 MB rather than letting a damaged file ask for gigabytes.
constexpr int kLargestModelId = 1 << 24;
}

PZYarroDatabaseManager::PZYarroDatabaseManager() = default;

PZYarroDatabaseManager::~PZYarroDatabaseManager() = default;

bool PZYarroDatabaseManager::AddModel(PZYarroModel* model)
{
    return m_models.Add(model) >= 0;
}

void PZYarroDatabaseManager::RemoveAllModels()
{
    m_models.SetSize(0);
    m_modelIndex.Free();
}

bool PZYarroDatabaseManager::RebuildModelIndex()
{
    m_modelIndex.Free();
    int largest = -1;
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZYarroModel* model = m_models[i];
        if (!model)
            continue;
        if (model->GetID() < 0 || model->GetID() > kLargestModelId)
            return false;
        if (model->GetID() > largest)
            largest = model->GetID();
    }
    if (largest < 0)
        return true;
    if (!m_modelIndex.Alloc(largest + 1, -1, true))
        return false;
    m_modelIndex.Fill(-1);
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (m_models[i])
            m_modelIndex[m_models[i]->GetID()] = i;
    return true;
}

int PZYarroDatabaseManager::GetModelIndex(int id) const
{
    return id >= 0 && id < m_modelIndex.GetCount() ? m_modelIndex[id] : -1;
}

PZYarroModel* PZYarroDatabaseManager::GetModel(int id) const
{
    return GetModelAt(GetModelIndex(id));
}

PZYarroModel* PZYarroDatabaseManager::GetModelAt(int position) const
{
    return position >= 0 && position < m_models.GetCount() ? m_models[position] : nullptr;
}

bool PZYarroDatabaseManager::IsAncestor(int a, int b) const
{
    const PZYarroModel* model = GetModel(a);
    if (a == b || !model)
        return false;
    // A tree read from a file may hold a parent cycle: no walk is longer than the model count.
    for (int steps = 0; steps < m_models.GetCount(); ++steps)
    {
        const int parent = model->GetParentId();
        if (parent == b)
            return true;
        model = GetModel(parent);
        if (!model)
            return false;
    }
    return false;
}

bool PZYarroDatabaseManager::GetFirstLevelModels(int m, PZIntArray* out) const
{
    const PZYarroModel* model = GetModel(m);
    if (!model || !out)
        return false;
    if (model->IsFirstLevel())
        return out->AddGrow(m);
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZYarroModel* candidate = m_models[i];
        if (candidate && candidate->IsFirstLevel() && IsAncestor(candidate->GetID(), m) &&
            !out->AddGrow(candidate->GetID()))
            return false;
    }
    return true;
}

PZYarroResultCase* PZYarroDatabaseManager::GetResultCase(int m, int caseId) const
{
    PZIntArray firstLevel;
    if (!GetFirstLevelModels(m, &firstLevel))
        return nullptr;
    for (int i = 0; i < firstLevel.GetCount(); ++i)
    {
        const PZYarroModel* model = GetModel(firstLevel[i]);
        PZYarroResultCase* resultCase = model ? model->FindResultCase(caseId) : nullptr;
        if (resultCase)
            return resultCase;
    }
    return nullptr;
}
