#include "postprocessor/database/YarroModelRecords.h"

#include "postprocessor/access/ModelHelpers.h"
#include "postprocessor/database/YarroModelTree.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{

// Ids up to this multiple of the model count (plus a margin) get a dense index.
constexpr int64_t kDenseIndexFactor = 8;
constexpr int64_t kDenseIndexMargin = 4096;

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// --- the model list of the tree ---

bool YarroModelTree::AddModel(PZYarroModel* model)
{
    return m_models.Add(model) >= 0;
}

void YarroModelTree::RemoveAllModels()
{
    m_models.SetSize(0);
    m_modelIndex.Free();
    m_sparseIndex.clear();
}

bool YarroModelTree::RebuildModelIndex()
{
    m_modelIndex.Free();
    m_sparseIndex.clear();
    int largest = -1;
    bool negative = false;
    for (int i = 0; i < m_models.GetCount(); ++i)
        if (const PZYarroModel* model = m_models[i])
        {
            largest = std::max(largest, model->GetID());
            negative = negative || model->GetID() < 0;
        }
    if (largest < 0 && !negative)
        return true;
    const int64_t denseLimit = kDenseIndexFactor * m_models.GetCount() + kDenseIndexMargin;
    if (!negative && largest < denseLimit)
    {
        if (!m_modelIndex.Alloc(largest + 1, -1, true))
            return false;
        m_modelIndex.Fill(-1);
        for (int i = 0; i < m_models.GetCount(); ++i)
            if (m_models[i])
                m_modelIndex[m_models[i]->GetID()] = i;
        return true;
    }
    // Sparse or negative ids from a file: (id, position) sorted by id, the last model of an id
    // winning as in the dense index.
    try
    {
        m_sparseIndex.reserve(size_t(m_models.GetCount()));
        for (int i = 0; i < m_models.GetCount(); ++i)
            if (m_models[i])
                m_sparseIndex.emplace_back(m_models[i]->GetID(), i);
    }
    catch (const std::bad_alloc&)
    {
        m_sparseIndex.clear();
        return false;
    }
    std::stable_sort(m_sparseIndex.begin(), m_sparseIndex.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

int YarroModelTree::GetModelIndex(int id) const
{
    if (!m_sparseIndex.empty())
    {
        auto it = std::upper_bound(m_sparseIndex.begin(), m_sparseIndex.end(), id,
                                   [](int value, const auto& entry) { return value < entry.first; });
        return it != m_sparseIndex.begin() && (it - 1)->first == id ? (it - 1)->second : -1;
    }
    return id >= 0 && id < m_modelIndex.GetCount() ? m_modelIndex[id] : -1;
}

PZYarroModel* YarroModelTree::GetModel(int id) const
{
    return GetModelAt(GetModelIndex(id));
}

PZYarroModel* YarroModelTree::GetModelAt(int position) const
{
    return position >= 0 && position < m_models.GetCount() ? m_models[position] : nullptr;
}

void YarroModelTree::RollUpCounts()
{
    const int count = m_models.GetCount();
    // Sums in 64 bits per model, written back clamped once all are added.
    std::vector<int64_t> nodes(size_t(count), 0), elements(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        if (m_models[i])
        {
            nodes[size_t(i)] = m_models[i]->GetNodeCount();
            elements[size_t(i)] = m_models[i]->GetElementCount();
        }
    // The walk of model i marks the ancestors it passed, so a parent loop adds to each once.
    std::vector<int> passedBy(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        const PZYarroModel* model = m_models[i];
        if (!model || !model->IsFirstLevel())
            continue;
        int parent = model->GetParentId();
        for (int steps = 0; steps < count; ++steps)
        {
            const int at = GetModelIndex(parent);
            if (at < 0 || at == i || passedBy[size_t(at)] == i)
                break;
            passedBy[size_t(at)] = i;
            nodes[size_t(at)] += model->GetNodeCount();
            elements[size_t(at)] += model->GetElementCount();
            parent = m_models[at]->GetParentId();
        }
    }
    for (int i = 0; i < count; ++i)
        if (m_models[i])
        {
            m_models[i]->SetNodeCount(ClampToInt(nodes[size_t(i)]));
            m_models[i]->SetElementCount(ClampToInt(elements[size_t(i)]));
        }
}

void PZYarroRemapElementProperty(PZDataFEMModel* femModel, const PZIntArray& from, const PZIntArray& to)
{
    PZDataFEMElements* elements = GetFirstPartElements(femModel);
    if (!elements || elements->GetNumUserProperties() < 2 || !elements->GetUserPropertyArray(1))
        return;
    PZIntArray& property = *elements->GetUserPropertyArray(1);
    const int pairs = std::min(from.GetCount(), to.GetCount());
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
