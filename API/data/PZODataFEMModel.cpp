#include "API/data/PZODataFEMModel.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataResults.h"

#include <algorithm>

PZDataFEMModel::PZDataFEMModel() { SetClassName("PZDataFEMModel"); }

PZDataFEMModel::~PZDataFEMModel() { PZRefCountClass::Release(m_geometry); }

void PZDataFEMModel::SetGeometry(PZDataFEMGeometry* geometry)
{
    if (geometry == m_geometry)
        return;
    PZRefCountClass::AddRef(geometry);
    PZRefCountClass::Release(m_geometry);
    m_geometry = geometry;
}

int PZDataFEMModel::FindPartIndex(int partID) const { return m_geometry ? m_geometry->FindPartIndex(partID) : -1; }

namespace
{
// Result ID -1 matches every result.
bool KeyMatches(const PZIntPair& wanted, const PZIntPair& key) { return wanted.first == -1 || wanted == key; }
} // namespace

bool PZDataFEMModel::GetScalarRange(const PZIntPair& key, PZMinMax& range, int mapping) const
{
    range.Reset();
    for (int i = 0; i < m_scalars.GetCount(); ++i)
        if (const PZDataScalarResult* r = m_scalars.Get(i); r && KeyMatches(key, r->GetKey()))
            range.Include(r->GetRange(mapping));
    return range.IsValid();
}

bool PZDataFEMModel::GetVectorRange(const PZIntPair& key, PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < m_vectors.GetCount(); ++i)
        if (const PZDataVectorResult* r = m_vectors.Get(i); r && KeyMatches(key, r->GetKey()))
            range.Include(r->GetLengthRange());
    return range.IsValid();
}

bool PZDataFEMModel::GetDisplacementRange(int id, PZMinMax& range) const
{
    range.Reset();
    for (int i = 0; i < m_displacements.GetCount(); ++i)
        if (const PZDataDisplacements* r = m_displacements.Get(i); r && (id == -1 || r->GetID() == id))
            range.Include(r->GetRange());
    return range.IsValid();
}

bool PZDataFEMModel::GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const
{
    if (!m_geometry)
        return false;
    box.Reset();
    const PZDataDisplacements* displacements = m_displacements.GetByKey(displacementID);
    const PZDataTransformations* transformations = m_transformations.GetByKey(transformationID);
    for (int i = 0; i < m_geometry->GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = m_geometry->GetPart(i);
        PZNodes* nodes = displacements ? PZDataPartDisplacements::GetDisplacedNodes(displacements->GetPart(i)) : nullptr;
        if (!nodes && part)
            nodes = part->GetNodes();
        if (!nodes || nodes->GetNumNodes() == 0)
            continue;
        PZBoundingBox partBox;
        nodes->GetBoundingBox(&partBox);
        if (const PZMatrix4* matrix = transformations ? transformations->GetMatrix(i) : nullptr)
            partBox.Transform(*matrix);
        box.Include(partBox);
    }
    return true;
}

bool PZDataFEMModel::ApplyDisplacementScaleFactor(float factor, int displacementID, const PZIntPair& vectorKey)
{
    PZDataDisplacements* displacements = m_displacements.GetByKey(displacementID);
    if (!displacements || !m_geometry)
        return false;
    const PZDataVectorResult* vectors = vectorKey.first >= 0 ? m_vectors.GetByKey(vectorKey) : nullptr;
    displacements->ApplyScaleFactor(factor, *m_geometry, vectors);
    return true;
}

bool PZDataFEMModel::CreateDisplacements(const PZIntPair& vectorKey, bool keepVectors, bool replace)
{
    const PZDataVectorResult* vectors = m_vectors.GetByKey(vectorKey);
    if (!vectors || !m_geometry)
        return false;
    PZDataDisplacements* result = m_displacements.GetByKey(vectorKey.first);
    const bool listed = result != nullptr;
    if (listed && !replace)
        return true;
    if (!result && !(result = new (std::nothrow) PZDataDisplacements))
        return PZ_ALLOC_ERROR();
    // The new result lives in the list from here on, so that a failure below loses nothing.
    if (!listed && m_displacements.Add(result) < 0)
    {
        delete result;
        return false;
    }
    result->SetID(vectorKey.first);
    const int parts = m_geometry->GetNumParts();
    if (!result->SetNumParts(parts))
        return false;
    for (int i = 0; i < parts; ++i)
    {
        const PZDataFEMPart* part = m_geometry->GetPart(i);
        const PZDataPartVectorResult* partVectors = vectors->GetPartResult(i);
        if (!part || !partVectors)
        {
            result->SetPart(i, nullptr);
            continue;
        }
        auto* partDisplacements = new (std::nothrow) PZDataPartDisplacements;
        auto* nodes = new (std::nothrow) PZNodes;
        const int n = part->GetNumNodes();
        if (!partDisplacements || !nodes || !nodes->SetNumNodes(n))
        {
            delete partDisplacements;
            delete nodes;
            return PZ_ALLOC_ERROR();
        }
        // Straight through the coordinate arrays: an animation makes this for every frame, and
        // a node record per node cost more than the sums. A node without a vector moves by the
        // undefined vector, as the vector result answers for it.
        if (n > 0)
        {
            const PZVector* from = part->GetNodes()->GetCoordinates().GetData();
            PZVector* to = nodes->EditCoordinates().GetData();
            const PZVectorArray* moves = partVectors->GetVectors();
            const int moved = moves ? std::min(n, moves->GetCount()) : 0;
            const PZVector* by = moved > 0 ? moves->GetData() : nullptr;
            for (int j = 0; j < moved; ++j)
                to[j] = PZVector(from[j].x + by[j].x, from[j].y + by[j].y, from[j].z + by[j].z);
            for (int j = moved; j < n; ++j)
                to[j] = PZVector(from[j].x + PZ_UNDEFINED_VECTOR.x, from[j].y + PZ_UNDEFINED_VECTOR.y,
                                 from[j].z + PZ_UNDEFINED_VECTOR.z);
        }
        partDisplacements->SetDisplacedNodes(nodes);
        result->SetPart(i, partDisplacements);
    }
    if (!keepVectors)
        m_vectors.RemoveByKey(vectorKey);
    return true;
}

bool PZDataFEMModel::CreateVectorResult(int displacementID, bool keepDisplacements, bool replace)
{
    const PZDataDisplacements* displacements = m_displacements.GetByKey(displacementID);
    if (!displacements || !m_geometry)
        return false;
    const PZIntPair key(displacementID, -1);
    PZDataVectorResult* result = m_vectors.GetByKey(key);
    const bool listed = result != nullptr;
    if (listed && !replace)
        return true;
    if (!result && !(result = new (std::nothrow) PZDataVectorResult))
        return PZ_ALLOC_ERROR();
    if (!listed && m_vectors.Add(result) < 0)
    {
        delete result;
        return false;
    }
    result->SetKey(displacementID, -1);
    const int parts = m_geometry->GetNumParts();
    for (int i = 0; i < parts; ++i)
    {
        const PZDataFEMPart* part = m_geometry->GetPart(i);
        const PZNodes* displaced = PZDataPartDisplacements::GetDisplacedNodes(displacements->GetPart(i));
        const PZNodes* nodes = part ? part->GetNodes() : nullptr;
        if (!displaced || !nodes || nodes->GetNumNodes() == 0)
        {
            result->SetPartResult(i, nullptr);
            continue;
        }
        auto* partVectors = new (std::nothrow) PZDataPartVectorResult;
        const int n = nodes->GetNumNodes();
        if (!partVectors || !partVectors->SetNumVectors(n, false))
        {
            delete partVectors;
            return PZ_ALLOC_ERROR();
        }
        // A displaced set shorter than the part's nodes leaves the rest undefined.
        for (int j = 0; j < n; ++j)
            partVectors->SetVector(j, j < displaced->GetNumNodes()
                                          ? displaced->GetPosition(j) - nodes->GetPosition(j)
                                          : PZVector(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
        result->SetPartResult(i, partVectors);
    }
    result->ComputeRanges();
    if (!keepDisplacements)
        m_displacements.RemoveByKey(displacementID);
    return true;
}

namespace
{
// Whether any holder besides the result itself shares one of its part results.
template <class RESULT, class GETPART>
bool IsUnused(const RESULT& result, int parts, GETPART getPart)
{
    int highest = 0;
    for (int i = 0; i < parts; ++i)
        if (const PZRefCountClass* part = getPart(result, i); part && part->GetRefCount() > highest)
            highest = part->GetRefCount();
    return highest == 1;
}

bool HasKey(const PZIntPairArray& keys, const PZIntPair& key) { return keys.Find(key) >= 0; }
} // namespace

int PZDataFEMModel::RemoveUnusedResults(const PZIntPairArray& scalarKeys, const PZIntPairArray& vectorKeys)
{
    int removed = 0;
    for (int i = m_scalars.GetCount() - 1; i >= 0; --i)
        if (m_scalars.Get(i) && !HasKey(scalarKeys, m_scalars.Get(i)->GetKey()))
            removed += m_scalars.Remove(i) ? 1 : 0;
    for (int i = m_vectors.GetCount() - 1; i >= 0; --i)
        if (m_vectors.Get(i) && !HasKey(vectorKeys, m_vectors.Get(i)->GetKey()))
            removed += m_vectors.Remove(i) ? 1 : 0;
    for (int i = m_visibilities.GetCount() - 1; i >= 0; --i)
        if (const PZDataVisibilityResult* r = m_visibilities.Get(i);
            r && IsUnused(*r, r->GetNumParts(), [](const PZDataVisibilityResult& v, int k) { return v.GetPartResult(k); }))
            removed += m_visibilities.Remove(i) ? 1 : 0;
    for (int i = m_elementResults.GetCount() - 1; i >= 0; --i)
        if (const PZDataElementResult* r = m_elementResults.Get(i);
            r && IsUnused(*r, r->GetNumParts(), [](const PZDataElementResult& e, int k) { return e.GetPart(k); }))
            removed += m_elementResults.Remove(i) ? 1 : 0;
    for (int i = m_displacements.GetCount() - 1; i >= 0; --i)
        if (const PZDataDisplacements* r = m_displacements.Get(i);
            r && IsUnused(*r, r->GetNumParts(), [](const PZDataDisplacements& d, int k) { return d.GetPart(k); }))
            removed += m_displacements.Remove(i) ? 1 : 0;
    return removed;
}

bool PZDataFEMModel::SelectByScalarRange(PZDataSet& set, const PZIntPair& key, int partID,
                                         const PZFloatRange& range) const
{
    const PZDataScalarResult* result = m_scalars.GetByKey(key);
    if (!result || !m_geometry)
        return false;
    for (int i = 0; i < m_geometry->GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = m_geometry->GetPart(i);
        const PZDataPartScalarResult* values = result->GetPartResult(i);
        if (!part || !values || (partID != -1 && part->GetID() != partID))
            continue;
        PZPartItemKey item;
        item.SetPart(m_geometry->GetID(), part->GetID());
        if (set.GetItemType() == PZDataSet::kElements && part->GetElements())
        {
            const PZDataFEMElements& elements = *part->GetElements();
            // Values stored per element are read straight; other mappings derive them.
            const PZFloatArray* stored = values->GetMapping() == MAP_ELEMENT ? values->GetValues() : nullptr;
            const int storedCount = stored ? stored->GetCount() : 0;
            for (int j = 0; j < part->GetNumElements(); ++j)
            {
                const float v = j < storedCount ? (*stored)[j] : values->GetElementValue(j, elements, nullptr);
                if (!range.Contains(v))
                    continue;
                item.itemIndex = j;
                set.Add(item);
            }
        }
        else if (set.GetItemType() == PZDataSet::kNodes && part->GetNumNodes() > 0)
        {
            const int n = values->GetNumResults() < part->GetNumNodes() ? values->GetNumResults() : part->GetNumNodes();
            for (int j = 0; j < n; ++j)
            {
                if (!range.Contains(values->GetResult(j)))
                    continue;
                item.itemIndex = j;
                set.Add(item);
            }
        }
    }
    return true;
}

bool PZDataFEMModel::SelectByElementProperty(PZDataSet& set, int property, int partID, const PZIntArray& values) const
{
    if (set.GetItemType() != PZDataSet::kElements || !m_geometry)
        return false;
    for (int i = 0; i < m_geometry->GetNumParts(); ++i)
    {
        const PZDataFEMPart* part = m_geometry->GetPart(i);
        const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
        if (!elements || (partID != -1 && part->GetID() != partID) || property < 0 ||
            property >= elements->GetNumUserProperties())
            continue;
        const int* data = elements->GetUserPropertyData(property);
        if (!data)
            continue;
        PZPartItemKey item;
        item.SetPart(m_geometry->GetID(), part->GetID());
        for (int j = 0; j < part->GetNumElements(); ++j)
        {
            if (values.Find(data[j]) < 0)
                continue;
            item.itemIndex = j;
            set.Add(item);
        }
    }
    return true;
}
