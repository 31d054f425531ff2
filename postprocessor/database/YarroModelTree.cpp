// The model tree's queries over the superelement tree: each answers for a model id over
// the first-level models below it (or the model itself when it is first-level). Every walk up
// a parent chain is bounded by the model count, so a parent loop from a file ends.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/YarroModelTree.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

YarroModelTree::YarroModelTree() = default;

YarroModelTree::~YarroModelTree() = default;

namespace
{

// Ids up to this multiple of the model count (plus a margin) get a dense index.
constexpr int64_t kDenseIndexFactor = 8;
constexpr int64_t kDenseIndexMargin = 4096;

int ClampToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

// --- the model list of the tree ---

bool YarroModelTree::AddModel(PZYarroModel* model) { return m_models.Add(model) >= 0; }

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

PZYarroModel* YarroModelTree::GetModel(int id) const { return GetModelAt(GetModelIndex(id)); }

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

bool YarroModelTree::IsAncestor(int a, int b) const
{
    const PZYarroModel* model = GetModel(a);
    if (a == b || !model)
        return false;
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

bool YarroModelTree::GetFirstLevelModels(int m, PZIntArray* out) const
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

bool YarroModelTree::GetDescendantModels(int m, PZIntArray* out) const
{
    const PZYarroModel* model = GetModel(m);
    if (!model || !out)
        return false;
    if (model->IsFirstLevel())
        return true;
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZYarroModel* candidate = m_models[i];
        if (candidate && IsAncestor(candidate->GetID(), m) && !out->AddGrow(candidate->GetID()))
            return false;
    }
    return true;
}

template <class Test>
bool YarroModelTree::AnyFirstLevel(int m, Test test) const
{
    PZIntArray ids;
    if (!GetFirstLevelModels(m, &ids))
        return false;
    for (int i = 0; i < ids.GetCount(); ++i)
        if (const PZYarroModel* model = GetModel(ids[i]); model && test(*model))
            return true;
    return false;
}

bool YarroModelTree::GetElementTypes(int m, PZIntArray* out) const
{
    PZIntArray ids;
    if (!out || !GetFirstLevelModels(m, &ids))
        return false;
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        const PZYarroModel* model = GetModel(ids[i]);
        if (!model || !out->InsertSortedUnique(model->GetElementTypes()))
            return false;
    }
    return true;
}

bool YarroModelTree::GetMaterials(int m, PZIDNameArray* out) const
{
    const PZYarroModel* model = GetModel(m);
    if (!model || !out)
        return false;
    *out = model->GetMaterials();
    return true;
}

int YarroModelTree::GetMaxLayerCount(int m) const
{
    int largest = 0;
    AnyFirstLevel(m, [&](const PZYarroModel& model) {
        largest = std::max({largest, model.GetLayerCount(), 1});
        return false;
    });
    return largest;
}

#define YARRO_ELEMENT_KIND_QUERY(Name, flag)                                                                      \
    bool YarroModelTree::Name(int m) const                                                                        \
    {                                                                                                             \
        return AnyFirstLevel(m, [](const PZYarroModel& model) { return model.GetElementContent().flag; });        \
    }
YARRO_ELEMENT_KIND_QUERY(HasBeamElements, beams)
YARRO_ELEMENT_KIND_QUERY(HasTrussElements, truss)
YARRO_ELEMENT_KIND_QUERY(HasShellElements, shells)
YARRO_ELEMENT_KIND_QUERY(HasMembraneElements, membranes)
YARRO_ELEMENT_KIND_QUERY(HasSecondOrderMembranes, secondOrderMembranes)
YARRO_ELEMENT_KIND_QUERY(HasSecondOrderShells, secondOrderShells)
YARRO_ELEMENT_KIND_QUERY(HasShellsOutsideCurvedSet, shellsOutsideCurvedSet)
YARRO_ELEMENT_KIND_QUERY(HasCurvedSetShells, curvedSetShells)
YARRO_ELEMENT_KIND_QUERY(HasLayeredShellElements, layeredShells)
YARRO_ELEMENT_KIND_QUERY(HasSolidElements, solids)
#undef YARRO_ELEMENT_KIND_QUERY

int YarroModelTree::FindModelIdByName(const PZString& name, bool firstLevelOnly) const
{
    const PZString wanted = name.ToTrimmed().ToUpper();
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZYarroModel* model = m_models[i];
        if (!model || (firstLevelOnly && !model->IsFirstLevel()))
            continue;
        if (model->GetName().ToTrimmed().ToUpper() == ~wanted)
            return model->GetID();
    }
    return -1;
}

bool YarroModelTree::GetModelNames(PZStringArray* out, int level) const
{
    if (!out)
        return false;
    out->Free();
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        const PZYarroModel* model = m_models[i];
        if (model && (level < 0 || model->GetLevel() == level))
            out->AddGrow(model->GetName());
    }
    return true;
}

PZYarroResultCase* YarroModelTree::GetResultCase(int m, int caseId) const
{
    PZYarroResultCase* found = nullptr;
    AnyFirstLevel(m, [&](const PZYarroModel& model) { return (found = model.FindResultCase(caseId)) != nullptr; });
    return found;
}

int YarroModelTree::FindCaseNumberByName(int m, const PZString& name) const
{
    if (!GetModel(m))
        return 0;
    int found = -1;
    AnyFirstLevel(m, [&](const PZYarroModel& model) {
        for (int i = 0; i < model.GetResultCaseCount(); ++i)
            if (const PZYarroResultCase* resultCase = model.GetResultCase(i);
                resultCase && resultCase->GetUserText() == ~name)
            {
                found = resultCase->GetID();
                return true;
            }
        return false;
    });
    return found;
}

bool YarroModelTree::HasCombinationWithComplexSource(int m, int caseId) const
{
    return AnyFirstLevel(m, [caseId](const PZYarroModel& model) {
        const PZYarroResultCase* resultCase = model.FindResultCase(caseId);
        if (!resultCase || resultCase->GetSourceCount() <= 0)
            return false;
        for (int i = 0; i < resultCase->GetSourceCount(); ++i)
            if (const PZYarroResultCase* source = model.FindResultCase(resultCase->GetSourceCase(i));
                source && source->IsComplex())
                return true;
        return false;
    });
}

bool YarroModelTree::HasCaseTransformation(int m, int caseId) const
{
    return AnyFirstLevel(m, [caseId](const PZYarroModel& model) {
        const PZYarroResultCase* resultCase = model.FindResultCase(caseId);
        return resultCase && resultCase->GetTransformation();
    });
}

PZMatrix4 YarroModelTree::GetModelToModelMatrix(int from, int to, bool invert) const
{
    PZMatrix4 matrix;
    matrix.SetIdentity();
    if (!IsAncestor(from, to))
        return matrix;
    const PZYarroModel* model = GetModel(from);
    matrix = model->GetTransformation();
    for (int steps = 0; steps < GetModelCount(); ++steps)
    {
        model = GetModel(model->GetParentId());
        if (!model || model->GetID() == to)
            break;
        // Row vectors: a point goes through this model's transformation after those below.
        PZMatrix4 next = model->GetTransformation();
        next.Multiply(matrix);
        matrix = next;
    }
    if (invert)
        matrix.InvertRigid();
    return matrix;
}

int YarroModelTree::DeleteUserCase(PZYarroModFile* const mod, const PZString& name)
{
    if (!mod)
        return -1;
    int deleted = 0;
    for (int i = 0; i < m_models.GetCount(); ++i)
    {
        PZYarroModel* model = m_models[i];
        for (int c = 0; model && c < model->GetResultCaseCount(); ++c)
        {
            PZYarroResultCase* resultCase = model->GetResultCase(c);
            if (!resultCase || resultCase->GetDerivationKind() == 0 || resultCase->GetUserText() != ~name)
                continue;
            const int result = mod->DeleteUserCase(model->GetID(), resultCase->GetID());
            // A store error keeps the case: it is still in the store and would come back at the
            // next open.
            if (result == -7)
                return -3;
            if (result == -4 || result == -2 || result == -1)
                return -2;
            resultCase->SetDeleted(true);
            ++deleted;
        }
    }
    return deleted;
}

namespace
{

bool InsertMembers(const PZYarroSet& set, PZIntArray* out)
{
    const PZIntArray& members = set.GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
        if (!out->InsertSortedUnique(members[i] - 1))
            return false;
    return true;
}

// The element indices of the library set's items that belong to the model.
void InsertSetItems(const PZDataSet& set, int modelId, bool anyModel, PZIntArray* out)
{
    for (int i = 0; i < set.GetNumItems(); ++i)
        if (const PZPartItemKey* item = set.GetItem(i); item && (anyModel || item->partIndex == modelId))
            out->InsertSortedUnique(item->itemIndex);
}

}  // namespace

int YarroModelTree::GetSetElementIndices(int model, int setId, PZIntArray* out) const
{
    if (!out)
        return 0;
    out->SetCount(0);
    const PZYarroModel* record = GetModel(model);
    if (const PZYarroSet* own = record ? record->FindElementSet(setId) : nullptr)
    {
        InsertMembers(*own, out);
        return out->GetCount();
    }
    PZDataSetManager* sets = GetDatabaseSets();
    if (!sets)
        return 0;
    if (const PZDataSet* set = sets->GetSetByID(PackSetID(model, setId)))
    {
        InsertSetItems(*set, model, true, out);
        return out->GetCount();
    }
    const PZYarroModel* ancestor = record ? GetModel(record->GetParentId()) : nullptr;
    for (int steps = 0; ancestor && steps < m_models.GetCount(); ++steps)
    {
        if (const PZDataSet* set = sets->GetSetByID(PackSetID(ancestor->GetID(), setId)))
        {
            InsertSetItems(*set, model, false, out);
            return out->GetCount();
        }
        ancestor = GetModel(ancestor->GetParentId());
    }
    return 0;
}

int YarroModelTree::GetSetNodeIndices(int model, int setId, PZIntArray* out) const
{
    if (!out)
        return 0;
    out->SetCount(0);
    const PZYarroModel* record = GetModel(model);
    if (const PZYarroSet* own = record ? record->FindNodeSet(setId) : nullptr)
    {
        InsertMembers(*own, out);
        return out->GetCount();
    }
    PZIntArray elements;
    const PZDataFEMModel* femModel = GetDatabaseStateObject(kYarroStaticStateId, model);
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* block = part ? part->GetElements() : nullptr;
    if (!block || GetSetElementIndices(model, setId, &elements) == 0)
        return 0;
    for (int i = 0; i < elements.GetCount(); ++i)
    {
        const int e = elements[i];
        if (e < 0 || e >= block->GetNumElements())
            continue;
        const int* nodes = block->GetElementNodes(e);
        for (int j = 0; j < block->GetNumElementNodes(e); ++j)
            out->InsertSortedUnique(nodes[j]);
    }
    return out->GetCount();
}
