#include "database/YarroModelRecords.h"

#include "access/ApplicationServices.h"
#include "access/FamilyElementTypes.h"
#include "access/PZYarroReader.h"
#include "database/YarroDatabaseManager.h"
#include "access/YarroModel.h"
#include "access/YarroResultCase.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZOElementTypes.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{

// Ids up to this multiple of the model count (plus a margin) get a dense index.
constexpr int64_t kDenseIndexFactor = 8;
constexpr int64_t kDenseIndexMargin = 4096;

PZDataFEMElements* PartZeroElements(const PZDataFEMModel* femModel)
{
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    return part ? part->GetElements() : nullptr;
}

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

bool IsCurvedSetShellType(int type)
{
    return (type >= 26 && type <= 29) || type == 34 || type == 35;
}

// --- the model list of the manager ---

bool PZYarroDatabaseManager::AddModel(PZYarroModel* model)
{
    return m_models.Add(model) >= 0;
}

void PZYarroDatabaseManager::RemoveAllModels()
{
    m_models.SetSize(0);
    m_modelIndex.Free();
    m_sparseIndex.clear();
}

bool PZYarroDatabaseManager::RebuildModelIndex()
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

int PZYarroDatabaseManager::GetModelIndex(int id) const
{
    if (!m_sparseIndex.empty())
    {
        auto it = std::upper_bound(m_sparseIndex.begin(), m_sparseIndex.end(), id,
                                   [](int value, const auto& entry) { return value < entry.first; });
        return it != m_sparseIndex.begin() && (it - 1)->first == id ? (it - 1)->second : -1;
    }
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

void PZYarroDatabaseManager::RollUpCounts()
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

// --- the model record ---

PZYarroResultCase* PZYarroModel::FindCaseWithElementForces() const
{
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
        if (PZYarroResultCase* c = GetResultCase(i); c && c->GetDerivationKind() == 0 && c->HasComponent(2, 4, 16))
            return c;
    return nullptr;
}

PZYarroResultCase* PZYarroModel::FindCaseWithElementStresses() const
{
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
        if (PZYarroResultCase* c = GetResultCase(i); c && c->GetDerivationKind() == 0 && c->HasComponent(2, 1, 6))
            return c;
    return nullptr;
}

void PZYarroModel::AttachFEMModel(PZDataFEMModel* femModel, PZYarroReader* reader)
{
    const PZDataFEMElements* elements = PartZeroElements(femModel);
    if (!elements)
        return;
    const int* types = elements->GetNumUserProperties() > 0 ? elements->GetUserPropertyData(0) : nullptr;
    PZYarroElementContent& has = m_elementContent;
    for (int i = 0; types && i < elements->GetNumElements(); ++i)
    {
        const int t = types[i];
        RegisterElementType(t, i);
        // Dimension rules consider only the family's own types.
        const bool own = t >= 1 && t <= kFamilyElementTypeLastOwn;
        const int dimension = own ? GetElementTypeDimension(t) : -1;
        const bool membrane = t == 3 || t == 6 || t == 8 || t == 9;
        const bool shell = dimension == 2 && !membrane;
        has.beams = has.beams || (dimension == 1 && t != 10);
        has.truss = has.truss || t == 10;
        has.membranes = has.membranes || membrane;
        has.secondOrderMembranes = has.secondOrderMembranes || t == 6 || t == 8;
        has.shells = has.shells || shell;
        const int nodes = own ? GetElementTypeNodeCount(t) : 0;
        has.secondOrderShells = has.secondOrderShells || (shell && (nodes == 6 || nodes == 8));
        has.shellsOutsideCurvedSet = has.shellsOutsideCurvedSet || (shell && !IsCurvedSetShellType(t));
        has.curvedSetShells = has.curvedSetShells || IsCurvedSetShellType(t);
        has.layeredShells = has.layeredShells || t == 27 || t == 29 || t == 34 || t == 35;
        has.solids = has.solids || dimension == 3;
    }
    m_elementKindsKnown = true;
    // The reader refines a case's availability only for a model whose element types are known.
    m_elementTypesRegistered = true;
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
    {
        PZYarroResultCase* resultCase = GetResultCase(i);
        if (!resultCase)
            continue;
        if (resultCase->GetDerivationKind() == 0 && reader)
            reader->GetAvailableResults(this, resultCase);
        resultCase->RestrictAvailabilityToModel(*this);
    }
}

bool PZYarroModel::BuildNodeElementTable(const PZDataFEMModel* femModel)
{
    FreeNodeElementTable();
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!elements || elements->GetNumElements() == 0)
        return false;
    const int nodeCount = part->GetNumNodes();
    const int elementCount = elements->GetNumElements();
    // Nodes per element of each library type, 0 for types without faces (lines, points).
    int nodesOfType[PZ_NUM_ELEMENT_TYPES];
    for (int t = 0; t < PZ_NUM_ELEMENT_TYPES; ++t)
        nodesOfType[t] = PZElementTypeTable[t].numSurfaces > 0 ? PZElementTypeTable[t].numNodes : 0;
    const int* connects = elements->GetConnects().GetData();
    const int connectCount = elements->GetConnects().GetCount();
    const int* starts = elements->GetElementStarts().GetData();
    const int* types = elements->GetElementTypeArray();
    const int commonType = elements->GetCommonElementType();
    auto nodesOf = [&](int e) {
        const int t = types ? types[e] : commonType;
        const int n = t >= 0 && t < PZ_NUM_ELEMENT_TYPES ? nodesOfType[t] : 0;
        return starts[e] >= 0 && starts[e] <= connectCount - n ? n : 0;
    };
    if (nodeCount <= 0 || !m_nodeElementStarts.Alloc(nodeCount + 1, -1, true))
        return false;
    int* offsets = m_nodeElementStarts.GetData();
    std::fill(offsets, offsets + nodeCount + 1, 0);
    // Counting pass; node indices outside the part are passed over.
    int64_t total = 0;
    for (int e = 0; e < elementCount; ++e)
    {
        const int* c = connects + starts[e];
        for (int j = 0, n = nodesOf(e); j < n; ++j)
            if (uint32_t(c[j]) < uint32_t(nodeCount))
            {
                ++offsets[c[j] + 1];
                ++total;
            }
    }
    if (total > INT_MAX / 2 || !m_nodeElementPairs.Alloc(int(total * 2), -1, true))
    {
        FreeNodeElementTable();
        return false;
    }
    for (int n = 0; n < nodeCount; ++n)
        offsets[n + 1] += offsets[n];
    // Filling pass in element order, so each node's pairs keep the order of a per-node append.
    // The offsets serve as fill positions (each ends at the next node's start) and are shifted
    // back afterwards, so no second array of node size is needed.
    int* pairs = m_nodeElementPairs.GetData();
    for (int e = 0; e < elementCount; ++e)
    {
        const int* c = connects + starts[e];
        for (int j = 0, n = nodesOf(e); j < n; ++j)
            if (uint32_t(c[j]) < uint32_t(nodeCount))
            {
                const int at = offsets[c[j]]++;
                pairs[2 * at] = e;
                pairs[2 * at + 1] = j;
            }
    }
    for (int n = nodeCount; n > 0; --n)
        offsets[n] = offsets[n - 1];
    offsets[0] = 0;
    return true;
}

void PZYarroModel::FreeNodeElementTable()
{
    m_nodeElementStarts.Free();
    m_nodeElementPairs.Free();
}

const int* PZYarroModel::GetNodeElements(int node, int* count)
{
    if (count)
        *count = 0;
    if (m_nodeElementStarts.GetCount() == 0 &&
        !BuildNodeElementTable(GetDatabaseStateObject(kYarroStaticStateId, m_id)))
        return nullptr;
    if (node < 0 || node + 1 >= m_nodeElementStarts.GetCount())
        return nullptr;
    const int first = m_nodeElementStarts[node];
    if (count)
        *count = m_nodeElementStarts[node + 1] - first;
    return m_nodeElementPairs.GetData() + 2 * first;
}

void PZYarroRemapElementProperty(PZDataFEMModel* femModel, const PZIntArray& from, const PZIntArray& to)
{
    PZDataFEMElements* elements = PartZeroElements(femModel);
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
