#include "API/data/PZODataFEMPart.h"

#include "API/data/PZOBBTree.h"
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOGeometryMath.h"
#include "API/core/PZOMatrix.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabaseAccess.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/core/PZOPartitioner.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
const PZElementTypeInfo& Info(PZElementType type) { return PZGetElementTypeInfo(type); }

template <class T>
void Replace(T*& slot, T* object)
{
    if (slot == object)
        return;
    PZRefCountClass::Release(slot);
    slot = object;
    PZRefCountClass::AddRef(slot);
}

// The ascending list without repeats: a list naming an element twice must not delete the element
// that moved into its place.
bool SortedUnique(const PZIntArray& list, PZIntArray& out)
{
    out = list;
    if (out.GetCount() != list.GetCount())
        return false;
    out.Sort(false);
    return out.RemoveDuplicates(true);
}

// The connectivity whose node indices a part's node set serves: the elements', else the polygons'.
PZIntArray* UsedConnectivity(PZDataFEMPart& part)
{
    if (part.GetElements())
        return &part.GetElements()->GetConnects();
    return part.GetPartIFS() ? &part.GetPartIFS()->GetConnects() : nullptr;
}

// Node IDs of a node list, -1 for every node without an ID array.
void IndicesToIDs(const PZNodes& nodes, const int* indices, int count, int* out)
{
    const PZIntArray* ids = nodes.GetIDs();
    for (int k = 0; k < count; ++k)
        out[k] = ids && indices[k] >= 0 && indices[k] < ids->GetCount() ? (*ids)[indices[k]] : -1;
}
} // namespace

// ================================================================================================
// Level of detail

PZDataFEMPartLOD::PZDataFEMPartLOD() { SetClassName("PZDataFEMPartLOD"); }

PZDataFEMPartLOD::~PZDataFEMPartLOD()
{
    PZRefCountClass::Release(m_nodes);
    PZRefCountClass::Release(m_polygons);
}

void PZDataFEMPartLOD::SetNodes(PZNodes* nodes) { Replace(m_nodes, nodes); }
int PZDataFEMPartLOD::GetNumNodes() const { return m_nodes ? m_nodes->GetNumNodes() : 0; }
void PZDataFEMPartLOD::SetPartIFS(PZPartIFS* polygons) { Replace(m_polygons, polygons); }
int PZDataFEMPartLOD::GetNumPolygons() const { return m_polygons ? m_polygons->GetNumPolygons() : 0; }

// ================================================================================================
// Part: identity and sub-objects

PZDataFEMPart::PZDataFEMPart() { SetClassName("PZDataFEMPart"); }

PZDataFEMPart::~PZDataFEMPart()
{
    PZRefCountClass::Release(m_elements);
    PZRefCountClass::Release(m_nodes);
    PZRefCountClass::Release(m_polygons);
    delete[] m_transformation;
    delete m_searchTree;
}

int PZDataFEMPart::GetGeometryID() const { return m_geometry ? m_geometry->GetID() : -1; }

void PZDataFEMPart::SetID(int id)
{
    const int old = m_id;
    m_id = id;
    if (m_geometry && old != id)
        m_geometry->PartIDChanged(old, id);
}

int PZDataFEMPart::GetIndex() const { return m_geometry ? m_geometry->FindPartIndex(m_id) : -1; }

PZPartKey PZDataFEMPart::GetKey() const
{
    PZPartKey key;
    key.partIndex = GetGeometryID();
    key.partID = m_id;
    return key;
}

void PZDataFEMPart::SetElements(PZDataFEMElements* elements)
{
    Replace(m_elements, elements);
    ElementsChanged();
}

void PZDataFEMPart::SetNodes(PZNodes* nodes)
{
    Replace(m_nodes, nodes);
    NodesChanged();
}

void PZDataFEMPart::SetPartIFS(PZPartIFS* polygons)
{
    Replace(m_polygons, polygons);
    PolygonsChanged();
}

int PZDataFEMPart::GetNumElements() const { return m_elements ? m_elements->GetNumElements() : 0; }
int PZDataFEMPart::GetNumNodes() const { return m_nodes ? m_nodes->GetNumNodes() : 0; }
int PZDataFEMPart::GetNumPolygons() const { return m_polygons ? m_polygons->GetNumPolygons() : 0; }

float* PZDataFEMPart::SetTransformation(const float* matrix)
{
    if (!m_transformation && !(m_transformation = new (std::nothrow) float[16]))
        return nullptr;
    std::memcpy(m_transformation, matrix, 16 * sizeof(float));
    return m_transformation;
}

int PZDataFEMPart::AddLOD(PZDataFEMPartLOD* lod) { return m_lods.Add(lod); }

// ================================================================================================
// Part: elements

bool PZDataFEMPart::GetElement(int i, PZElement& record, bool withNodeIDs, bool withNodeRecords) const
{
    if (!m_elements || !m_nodes)
        return PZDebugError(PZ_FUNCTION, __FILE_NAME__, __LINE__, "No elements or nodes available");
    if (!m_elements->GetElement(i, record))
        return false;
    const PZIntArray* list = record.GetNodeList();
    const int count = list ? list->GetCount() : 0;
    if (withNodeIDs)
    {
        PZIntArray ids;
        if (!ids.Alloc(count, -1, true))
            return PZ_ALLOC_ERROR(), false;
        IndicesToIDs(*m_nodes, list->GetData(), count, ids.GetData());
        return record.SetConnects(ids);
    }
    if (withNodeRecords)
    {
        PZNode* nodes = new (std::nothrow) PZNode[count > 0 ? count : 1];
        if (!nodes)
            return PZ_ALLOC_ERROR(), false;
        for (int k = 0; k < count; ++k)
            if ((*list)[k] >= 0 && (*list)[k] < m_nodes->GetNumNodes())
                m_nodes->GetNode((*list)[k], nodes[k]);
        record.SetNodesPtr(nodes);
    }
    return true;
}

PZElement* PZDataFEMPart::ConvertedCopy(const PZElement& record, const char*) const
{
    if (!record.GetNodeList() || !m_nodes)
        return nullptr;
    PZElement* copy = new (std::nothrow) PZElement(record);
    if (!copy)
        return PZ_ALLOC_ERROR(), nullptr;
    if (!copy->ConvertIDsToIndices(*m_nodes))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool PZDataFEMPart::SetElement(int i, const PZElement& record, bool recordHoldsIDs, bool results, PZDatabaseAccess* database)
{
    if (!m_elements || i < 0 || i >= m_elements->GetNumElements())
        return false;
    const PZElementType former = m_elements->GetElementType(i);
    ElementsChanged();
    if (recordHoldsIDs)
    {
        PZElement* copy = ConvertedCopy(record, nullptr);
        const bool stored = copy && m_elements->SetElement(i, *copy);
        delete copy;
        if (!stored)
            return false;
    }
    else if (!m_elements->SetElement(i, record))
        return false;
    return !results || AdaptResultsToElementType(i, former, record.GetType(), database);
}

bool PZDataFEMPart::AddElements(const PZElement* records, int n, bool recordsHoldIDs, bool results, PZDatabaseAccess* database)
{
    if (!m_elements)
    {
        m_elements = new (std::nothrow) PZDataFEMElements();
        if (!m_elements)
            return PZ_ALLOC_ERROR(), false;
        m_elements->AddRef();
    }
    ElementsChanged();
    const int formerElements = m_elements->GetNumElements();
    int added = 0;
    bool broughtNodes = false;
    for (int r = 0; r < n; ++r)
    {
        const PZElement& record = records[r];
        if (recordsHoldIDs)
        {
            // A record whose IDs do not all name nodes is skipped: IDs are never stored as indices.
            PZElement* copy = ConvertedCopy(record, nullptr);
            const bool stored = copy && m_elements->AddElement(*copy);
            delete copy;
            added += stored ? 1 : 0;
            continue;
        }
        if (!record.GetNodes())
        {
            if (m_elements->AddElement(record))
                ++added;
            continue;
        }
        const int first = GetNumNodes(), count = record.GetNumNodes();
        if (!AppendNodes(record.GetNodes(), count))
            return false;
        PZIntArray indices;
        if (!indices.SetConsecutive(count, first))
            return PZ_ALLOC_ERROR(), false;
        PZElement copy(record);
        if (!copy.Set(record.GetType(), indices, record.GetUserID(), record.GetSourceIndex()))
            return false;
        broughtNodes = true;
        if (results)
        {
            PZIntArray list;
            if (!list.AddGrow(first) || !list.AddGrow(count) || !UpdateResults(true, true, list, database))
                return false;
        }
        if (m_elements->AddElement(copy))
            ++added;
    }
    if (broughtNodes)
        NodesChanged();
    if (results && added > 0)
    {
        PZIntArray list;
        if (!list.AddGrow(formerElements) || !list.AddGrow(added) || !UpdateResults(false, true, list, database))
            return false;
    }
    return true;
}

bool PZDataFEMPart::DeleteElement(int i, bool results, PZDatabaseAccess* database)
{
    PZIntArray list;
    return list.AddGrow(i) && DeleteElements(list, results, database);
}

bool PZDataFEMPart::DeleteElementByID(int userID, bool results, PZDatabaseAccess* database)
{
    const int i = m_elements ? m_elements->FindElementByID(userID) : -1;
    return i >= 0 && DeleteElement(i, results, database);
}

bool PZDataFEMPart::DeleteElements(const PZIntArray& indices, bool results, PZDatabaseAccess* database)
{
    if (indices.IsEmpty() || !m_elements)
        return false;
    PZIntArray sorted;
    if (!SortedUnique(indices, sorted))
        return PZ_ALLOC_ERROR(), false;
    for (int k = sorted.GetCount() - 1; k >= 0; --k)
        if (sorted[k] >= 0 && sorted[k] < m_elements->GetNumElements())
            m_elements->RemoveElement(sorted[k]);
    ElementsChanged();
    return !results || UpdateResults(false, false, sorted, database);
}

bool PZDataFEMPart::GetElementsUsingNode(int node, PZIntArray& out) const
{
    return m_elements && m_elements->FindElementsWithNode(node, out);
}

bool PZDataFEMPart::GetElementsUsingNodeID(int userID, PZIntArray& out) const
{
    const int i = m_nodes ? m_nodes->FindIndexOfID(userID) : -1;
    return i >= 0 && GetElementsUsingNode(i, out);
}

// ================================================================================================
// Part: nodes

bool PZDataFEMPart::GetNode(int i, PZNode& record) const
{
    if (!m_nodes)
        return PZDebugError(PZ_FUNCTION, __FILE_NAME__, __LINE__, "No elements or nodes available");
    if (!m_nodes->IsValidIndex(i))
        return false;
    m_nodes->GetNode(i, record);
    return true;
}

bool PZDataFEMPart::SetNode(int i, const PZNode& record)
{
    if (!m_nodes)
        return PZDebugError(PZ_FUNCTION, __FILE_NAME__, __LINE__, "No nodes available");
    if (!m_nodes->IsValidIndex(i))
        return false;
    m_nodes->SetNode(i, record);
    NodesChanged();
    return true;
}

bool PZDataFEMPart::AppendNodes(const PZNode* records, int n)
{
    if (!m_nodes)
    {
        m_nodes = new (std::nothrow) PZNodes(n >= 1 && records[0].id >= 0, n >= 1 && records[0].sourceIndex >= 0);
        if (!m_nodes)
            return PZ_ALLOC_ERROR(), false;
        m_nodes->AddRef();
    }
    return m_nodes->AddNodes(records, n) || (PZ_ALLOC_ERROR(), false);
}

bool PZDataFEMPart::AddNodes(const PZNode* records, int n, bool results, PZDatabaseAccess* database)
{
    const int first = GetNumNodes();
    if (!AppendNodes(records, n))
        return false;
    NodesChanged();
    PZIntArray list;
    return !results || n < 1 || (list.AddGrow(first) && list.AddGrow(n) && UpdateResults(true, true, list, database));
}

bool PZDataFEMPart::InsertNode(int i, const PZNode& record, bool results, PZDatabaseAccess* database)
{
    if (!m_nodes || i < 0 || i > m_nodes->GetNumNodes())
        return false;
    if (!m_nodes->InsertNode(i, record))
        return PZ_ALLOC_ERROR(), false;
    NodesChanged();
    if (m_elements)
    {
        PZIntArray& connects = m_elements->GetConnects();
        for (int j = 0; j < connects.GetCount(); ++j)
            connects[j] += connects[j] >= i ? 1 : 0;
    }
    PZIntArray list;
    return !results || (list.AddGrow(i) && list.AddGrow(1) && UpdateResults(true, true, list, database));
}

bool PZDataFEMPart::DeleteNode(int i, bool results, PZDatabaseAccess* database)
{
    if (!m_nodes)
        return PZDebugError(PZ_FUNCTION, __FILE_NAME__, __LINE__, "No nodes available");
    if (!m_nodes->IsValidIndex(i))
        return false;
    PZIntArray users;
    if (m_elements && !m_elements->FindElementsWithNode(i, users))
        return PZ_ALLOC_ERROR(), false;
    if (!users.IsEmpty() && !DeleteElements(users, results, database))
        return false;
    m_nodes->RemoveNode(i);
    NodesChanged();
    if (m_elements)
    {
        PZIntArray& connects = m_elements->GetConnects();
        for (int j = 0; j < connects.GetCount(); ++j)
            connects[j] -= connects[j] > i ? 1 : 0;
    }
    PZIntArray list;
    return !results || (list.AddGrow(i) && UpdateResults(true, false, list, database));
}

bool PZDataFEMPart::DeleteNodeByID(int userID, bool results, PZDatabaseAccess* database)
{
    const int i = m_nodes ? m_nodes->FindIndexOfID(userID) : -1;
    return i >= 0 && DeleteNode(i, results, database);
}

bool PZDataFEMPart::DeleteUnusedNodes(bool results, PZDatabaseAccess* database)
{
    if (!m_nodes)
        return false;
    const int n = m_nodes->GetNumNodes();
    PZIntArray newIndex;
    if (!newIndex.Alloc(n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    newIndex.Fill(-1);
    PZIntArray* connects = UsedConnectivity(*this);
    if (connects)
        for (int j = 0; j < connects->GetCount(); ++j)
            if ((*connects)[j] >= 0 && (*connects)[j] < n)
                newIndex[(*connects)[j]] = 0;
    PZIntArray removed;
    int kept = 0;
    for (int i = 0; i < n; ++i)
    {
        if (newIndex[i] < 0)
        {
            if (!removed.AddGrow(i))
                return PZ_ALLOC_ERROR(), false;
        }
        else
            newIndex[i] = kept++;
    }
    // Runs of unused nodes leave the set from the highest down.
    for (int k = removed.GetCount() - 1; k >= 0;)
    {
        int first = k;
        while (first > 0 && removed[first - 1] == removed[first] - 1)
            --first;
        m_nodes->RemoveNode(removed[first], k - first + 1);
        k = first - 1;
    }
    if (connects)
        for (int j = 0; j < connects->GetCount(); ++j)
            if ((*connects)[j] >= 0 && (*connects)[j] < n)
                (*connects)[j] = newIndex[(*connects)[j]];
    NodesChanged();
    ElementsChanged();
    m_nodes->SetBoundingBoxOutOfDate();
    return !results || removed.IsEmpty() || UpdateResults(true, false, removed, database);
}

// ================================================================================================
// Part: polygons

bool PZDataFEMPart::GetPolygon(int i, PZPolygon& record, bool withNodeIDs, bool withNodeRecords) const
{
    if (!m_polygons || !m_nodes)
        return PZDebugError(PZ_FUNCTION, __FILE_NAME__, __LINE__, "No IFS or nodes available");
    if (i < 0 || i >= m_polygons->GetNumPolygons() || !m_polygons->GetPolygonRecord(i, record))
        return false;
    const int count = record.GetNumNodes();
    const int* indices = record.GetNodeIndices();
    if (withNodeIDs)
    {
        int ids[256];
        IndicesToIDs(*m_nodes, indices, count, ids);
        const int element = record.GetElementIndex();
        const bool set = record.Set(ids, count);
        record.SetElementIndex(element);
        return set;
    }
    if (withNodeRecords)
    {
        PZNode* nodes = new (std::nothrow) PZNode[count > 0 ? count : 1];
        if (!nodes)
            return PZ_ALLOC_ERROR(), false;
        for (int k = 0; k < count; ++k)
            if (m_nodes->IsValidIndex(indices[k]))
                m_nodes->GetNode(indices[k], nodes[k]);
        return record.SetNodesPtr(nodes, count);
    }
    return true;
}

bool PZDataFEMPart::SetPolygon(int i, const PZPolygon& record, bool recordHoldsIDs)
{
    if (!m_polygons || i < 0 || i >= m_polygons->GetNumPolygons())
        return false;
    PolygonsChanged();
    if (!recordHoldsIDs)
        return m_polygons->SetPolygonRecord(i, record);
    PZPolygon copy(record);
    return m_nodes && copy.ConvertIDsToIndices(*m_nodes) && m_polygons->SetPolygonRecord(i, copy);
}

bool PZDataFEMPart::AddPolygons(const PZPolygon* records, int n, bool recordsHoldIDs)
{
    if (!m_polygons)
    {
        m_polygons = new (std::nothrow) PZPartIFS();
        if (!m_polygons)
            return PZ_ALLOC_ERROR(), false;
        m_polygons->AddRef();
    }
    PolygonsChanged();
    bool broughtNodes = false;
    for (int r = 0; r < n; ++r)
    {
        const PZPolygon& record = records[r];
        if (recordsHoldIDs)
        {
            // A record whose IDs do not all name nodes is skipped.
            PZPolygon copy(record);
            if (record.GetNodeList() && m_nodes && copy.ConvertIDsToIndices(*m_nodes))
                m_polygons->AddPolygonRecord(copy);
            continue;
        }
        if (!record.GetNodes())
        {
            m_polygons->AddPolygonRecord(record);
            continue;
        }
        const int first = GetNumNodes(), count = record.GetNumNodes();
        if (!AppendNodes(record.GetNodes(), count))
            return false;
        PZIntArray indices;
        PZPolygon copy(record);
        if (!indices.SetConsecutive(count, first) || !copy.Set(indices))
            return PZ_ALLOC_ERROR(), false;
        copy.SetElementIndex(record.GetElementIndex());
        m_polygons->AddPolygonRecord(copy);
        broughtNodes = true;
    }
    if (broughtNodes)
        NodesChanged();
    return true;
}

bool PZDataFEMPart::DeletePolygon(int i)
{
    if (!m_polygons || !m_polygons->RemovePolygon(i))
        return false;
    PolygonsChanged();
    return true;
}

bool PZDataFEMPart::DeletePolygons(const PZIntArray& indices)
{
    if (indices.IsEmpty() || !m_polygons)
        return false;
    PZIntArray sorted;
    if (!SortedUnique(indices, sorted))
        return PZ_ALLOC_ERROR(), false;
    for (int k = sorted.GetCount() - 1; k >= 0; --k)
        m_polygons->RemovePolygon(sorted[k]);
    PolygonsChanged();
    return true;
}

// ================================================================================================
// Part: results

bool PZDataFEMPart::UpdateResults(bool nodes, bool insert, const PZIntArray& list, PZDatabaseAccess* database)
{
    if (list.IsEmpty() || !m_geometry || !database)
        return true;
    // An insertion names (first, count) and keeps that order; a deletion is sorted.
    PZIntArray sorted(list);
    if (!insert)
        sorted.Sort();
    const int index = GetIndex();
    if (index < 0)
        return false;
    // A model listed by two states is kept in step once.
    PZOArray<PZDataFEMModel*> models;
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        const PZDataState* state = database->GetState(s);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || !model->GetGeometry() || model->GetGeometry()->GetID() != m_geometry->GetID())
                continue;
            bool seen = false;
            for (int k = 0; k < models.GetCount() && !seen; ++k)
                seen = models[k] == model;
            if (!seen && models.Add(model) < 0)
                return false;
        }
    }
    for (int k = 0; k < models.GetCount(); ++k)
        if (!UpdateModelResults(*models[k], index, nodes, insert, sorted))
            return false;
    return true;
}

namespace
{
// Entries of one element in a value array of each element-based mapping, by element type.
int EntriesOfType(int mapping, PZElementType type)
{
    if (!PZIsValidElementType(type))
        return 0;
    const PZElementTypeInfo& info = PZGetElementTypeInfo(type);
    switch (mapping)
    {
    case MAP_ELEMENT_NODE: return info.numNodes;
    case MAP_SURFACE: return info.numSurfaces;
    case MAP_SURFACE_NODE: return PZGetElementTypeNumSurfaceNodes(type);
    default: return -1;
    }
}

// Where element i's entries start in a value array of that mapping; -1 when unknown.
int FirstEntryOf(int mapping, const PZDataFEMElements& elements, int i)
{
    switch (mapping)
    {
    case MAP_ELEMENT_NODE: return elements.GetElementStarts().GetCount() > i ? elements.GetElementStarts()[i] : -1;
    case MAP_SURFACE: return elements.GetNeighbourStartIndex(i);
    case MAP_SURFACE_NODE: return elements.GetElementSurfaceNodeOffset(i, 0);
    default: return -1;
    }
}
} // namespace

// The element's share of each element-based value array grows (undefined values) or shrinks at
// the element's first entry, so the values after it stay with their elements.
bool PZDataFEMPart::AdaptResultsToElementType(int i, PZElementType formerType, PZElementType newType,
                                              PZDatabaseAccess* database)
{
    if (!database)
        return true;
    const int index = GetIndex();
    if (index < 0)
        return false;
    if (!m_elements || !m_geometry)
        return true;
    for (int s = 0; s < database->GetNumStates(); ++s)
    {
        const PZDataState* state = database->GetState(s);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            const PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || model->GetGeometry() != m_geometry)
                continue;
            for (int r = 0; r < model->GetNumScalarResults(); ++r)
            {
                const PZDataScalarResult* result = model->GetScalarResult(r);
                PZDataPartScalarResult* part = result ? result->GetPartResult(index) : nullptr;
                PZFloatArray* values = part ? part->GetValues() : nullptr;
                const int mapping = part ? part->GetMapping() : 0;
                const int former = EntriesOfType(mapping, formerType);
                const int first = FirstEntryOf(mapping, *m_elements, i);
                if (!values || former < 0 || first < 0 || first > values->GetCount())
                    continue;
                const int change = EntriesOfType(mapping, newType) - former;
                for (int k = 0; k < change; ++k)
                    if (!values->Insert(first, PZ_UNDEFINED_FLOAT))
                        return false;
                if (change < 0)
                    values->Remove(first, -change);
            }
        }
    }
    return true;
}

namespace
{
// Displaced positions follow the part's nodes: new nodes at the origin, without ID or source.
bool UpdateDisplacedNodes(PZNodes& nodes, bool insert, const PZIntArray& list)
{
    if (!insert)
    {
        for (int k = list.GetCount() - 1; k >= 0; --k)
            if (nodes.IsValidIndex(list[k]))
                nodes.RemoveNode(list[k]);
        return true;
    }
    const int first = list[0];
    const int count = list[1];
    if (first < 0 || first > nodes.GetNumNodes())
        return false;
    for (int k = 0; k < count; ++k)
    {
        // At the end the nodes are appended, elsewhere inserted one after the other.
        const bool ok = first + k >= nodes.GetNumNodes() ? nodes.AddNode(PZVector(0, 0, 0), -1, -1) >= 0
                                                         : nodes.InsertNode(first + k, PZVector(0, 0, 0), -1, -1);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool PZDataFEMPart::UpdateModelResults(PZDataFEMModel& model, int partIndex, bool nodes, bool insert,
                                       const PZIntArray& list) const
{
    if (insert && list.GetCount() < 2)
        return false;
    const int first = insert ? list[0] : 0;
    const int count = insert ? list[1] : 0;
    for (int r = 0; r < model.GetNumScalarResults(); ++r)
    {
        const PZDataScalarResult* result = model.GetScalarResult(r);
        PZDataPartScalarResult* part = result ? result->GetPartResult(partIndex) : nullptr;
        if (part && !(insert ? part->InsertItems(nodes, first, count, *this) : part->RemoveItems(nodes, list, *this)))
            return false;
    }
    for (int r = 0; r < model.GetNumVectorResults(); ++r)
    {
        const PZDataVectorResult* result = model.GetVectorResult(r);
        PZDataPartVectorResult* part = result ? result->GetPartResult(partIndex) : nullptr;
        if (part && !(insert ? part->InsertItems(nodes, first, count) : part->RemoveItems(nodes, list)))
            return false;
    }
    for (int r = 0; !nodes && r < model.GetNumElementResults(); ++r)
    {
        const PZDataElementResult* result = model.GetElementResult(r);
        PZDataPartElementResult* part =
            result && partIndex < result->GetNumParts() ? result->GetPart(partIndex) : nullptr;
        if (part && !(insert ? part->InsertElements(first, count) : part->RemoveElements(list)))
            return false;
    }
    for (int r = 0; nodes && r < model.GetNumDisplacements(); ++r)
    {
        const PZDataDisplacements* result = model.GetDisplacements(r);
        PZNodes* displaced = result ? PZDataPartDisplacements::GetDisplacedNodes(result->GetPart(partIndex)) : nullptr;
        if (displaced && !UpdateDisplacedNodes(*displaced, insert, list))
            return false;
    }
    return true;
}

bool PZDataFEMPart::SelectElementsCutByPartitioner(const PZPartitioner& partitioner, PZDataSet& set,
                                                   const PZUbyteArray* flags, PZubyte mask, PZubyte value) const
{
    if (!m_elements || !m_nodes)
        return false;
    const PZVectorArray& coordinates = m_nodes->GetCoordinates();
    PZPartItemKey item;
    item.SetPart(m_geometry ? m_geometry->GetID() : -1, m_id);
    const int numElements = m_elements->GetNumElements();
    for (int i = 0; i < numElements; ++i)
    {
        if (flags && (i >= flags->GetCount() || ((*flags)[i] & mask) != value))
            continue;
        const PZElementType type = m_elements->GetElementType(i);
        const int* connects = m_elements->GetElementNodes(i);
        const int numNodes = m_elements->GetNumElementNodes(i);
        const PZElementTypeInfo* info = type >= 0 && type < PZ_NUM_ELEMENT_TYPES ? &PZElementTypeTable[type] : nullptr;
        bool cut = false;
        if (info && info->numSurfaces > 1 && info->surfaces)
        {
            for (int s = 0; s < info->numSurfaces && !cut; ++s)
            {
                const PZElementSurfaceInfo& surface = info->surfaces[s];
                int surfaceNodes[8];
                int n = 0;
                for (int k = 0; k < surface.numNodes && k < 8; ++k)
                    if (surface.nodes[k] < numNodes)
                        surfaceNodes[n++] = connects[surface.nodes[k]];
                cut = partitioner.IsPolygonCut(coordinates, surfaceNodes, n);
            }
        }
        else
        {
            cut = partitioner.IsPolygonCut(coordinates, connects, numNodes);
        }
        if (!cut)
            continue;
        item.itemIndex = i;
        set.Add(item);
    }
    return true;
}

bool PZDataFEMGeometry::SelectElementsCutByPartitioner(const PZPartitioner& partitioner, PZDataSet& set) const
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i] && !m_parts[i]->SelectElementsCutByPartitioner(partitioner, set))
            return false;
    return true;
}

bool PZDataFEMPart::ResampleScalarAtPoints(const PZVectorArray& points, const PZDataPartScalarResult& result,
                                           PZFloatArray& out) const
{
    if (!m_elements || !m_nodes)
        return false;
    PZIntArray found;
    if (!LocatePoints(points, found))
        return false;
    // Entries the output gains start undefined: a point in no element leaves its entry as it was.
    const int had = out.GetCount();
    if (had < points.GetCount())
    {
        if (!out.Resize(points.GetCount(), -1, true))
            return PZ_ALLOC_ERROR(), false;
        for (int k = had; k < out.GetCount(); ++k)
            out[k] = PZ_UNDEFINED_FLOAT;
    }
    for (int k = 0; k < points.GetCount() && k < found.GetCount(); ++k)
    {
        const int e = found[k];
        if (e >= 0 && e < m_elements->GetNumElements())
            out[k] = SampleScalar(result, *m_elements, *m_nodes, e, points[k], 2);
    }
    return true;
}

bool PZDataFEMPart::LocatePoints(const PZVectorArray& points, PZIntArray& found) const
{
    // A tree built for other nodes or elements could name elements that no longer exist.
    const bool treeFits = m_searchTree && m_searchTree->GetRoot() && m_treeNodesCount == m_nodesChanged &&
                          m_treeElementsCount == m_elementsChanged;
    if (!treeFits)
        return m_elements->FindElementsAtPoints(points, nullptr, *m_nodes, found);
    if (!found.Alloc(points.GetCount(), -1, true))
        return PZ_ALLOC_ERROR();
    for (int k = 0; k < points.GetCount(); ++k)
    {
        int element = -1;
        found[k] = m_searchTree->FindElement(points[k], element) ? element : -1;
    }
    return true;
}

bool PZDataFEMPart::CreateSearchTree(bool force)
{
    if (!force && m_searchTree && m_treeNodesCount == m_nodesChanged && m_treeElementsCount == m_elementsChanged)
        return true;
    delete m_searchTree;
    m_searchTree = new (std::nothrow) PZAABBFEMPartElementsTree();
    if (!m_searchTree)
        return PZ_ALLOC_ERROR();
    m_searchTree->SetPart(this);
    m_searchTree->SetCreateLeafGroups(true);
    if (!m_searchTree->BuildTree())
        return PZ_ALLOC_ERROR();
    m_treeNodesCount = m_nodesChanged;
    m_treeElementsCount = m_elementsChanged;
    return true;
}

void PZDataFEMPart::DeleteSearchTree()
{
    delete m_searchTree;
    m_searchTree = nullptr;
    m_treeNodesCount = -1;
    m_treeElementsCount = -1;
}

// ================================================================================================
// Geometry

PZDataFEMGeometry::PZDataFEMGeometry() { SetClassName("PZDataFEMGeometry"); }

PZDataFEMGeometry::~PZDataFEMGeometry()
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
        LetGo(m_parts[i]);
}

bool PZDataFEMGeometry::SetNumParts(int n)
{
    for (int i = std::max(n, 0); i < m_parts.GetCount(); ++i)
        LetGo(m_parts[i]);
    const bool ok = m_parts.SetSize(std::max(n, 0));
    RebuildPartIndex();
    return ok;
}

// A part leaving the list may live on elsewhere: it must not tell this geometry of later changes.
void PZDataFEMGeometry::LetGo(PZDataFEMPart* part)
{
    if (!part)
        return;
    if (part->GetGeometry() == this)
        part->SetGeometry(nullptr);
    part->Release();
}

void PZDataFEMGeometry::RebuildPartIndex()
{
    m_partIndex.clear();
    m_partIDsRepeat = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i] && !m_partIndex.emplace(m_parts[i]->GetID(), i).second)
            m_partIDsRepeat = true;   // the first part of an ID wins
}

void PZDataFEMGeometry::PartIDChanged(int oldID, int newID)
{
    (void)oldID;
    (void)newID;
    RebuildPartIndex();
}

int PZDataFEMGeometry::FindPartIndex(int partID) const
{
    const auto found = m_partIndex.find(partID);
    if (found != m_partIndex.end())
    {
        const int i = found->second;
        if (i < m_parts.GetCount() && m_parts[i] && m_parts[i]->GetID() == partID)
            return i;
    }
    else
        return -1;
    // A part whose ID changed while it was also in another geometry: the plain search.
    for (int i = 0; i < m_parts.GetCount(); ++i)
        if (m_parts[i] && m_parts[i]->GetID() == partID)
            return i;
    return -1;
}

PZDataFEMPart* PZDataFEMGeometry::GetPartByID(int partID) const
{
    const int i = FindPartIndex(partID);
    return i >= 0 ? m_parts[i] : nullptr;
}

bool PZDataFEMGeometry::SetPart(int i, PZDataFEMPart* part)
{
    if (i < 0 || i >= m_parts.GetCount() || (part && HoldsPartID(part->GetID())))
        return false;
    if (m_parts[i] != part)
    {
        if (m_parts[i])
        {
            const auto entry = m_partIndex.find(m_parts[i]->GetID());
            if (entry != m_partIndex.end() && entry->second == i)
                m_partIndex.erase(entry);
        }
        LetGo(m_parts[i]);
        m_parts[i] = part;
        PZRefCountClass::AddRef(part);
        if (part)
            m_partIndex.emplace(part->GetID(), i);
        if (m_partIDsRepeat)
            RebuildPartIndex();   // another slot may hold the ID just let go
    }
    if (part)
        part->SetGeometry(this);
    return true;
}

int PZDataFEMGeometry::AddPart(PZDataFEMPart* part)
{
    if (!part || HoldsPartID(part->GetID()))
        return -1;
    const int i = m_parts.Add(part);
    if (i < 0)
        return -1;
    part->AddRef();
    part->SetGeometry(this);
    m_partIndex.emplace(part->GetID(), i);
    return i;
}

bool PZDataFEMGeometry::RemovePart(int i)
{
    if (i < 0 || i >= m_parts.GetCount() || !m_parts[i])
        return false;
    LetGo(m_parts[i]);
    m_parts.RemoveAt(i);
    RebuildPartIndex();
    return true;
}

bool PZDataFEMGeometry::GetBoundingBox(PZBoundingBox& out) const
{
    out.Reset();
    bool found = false;
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataFEMPart* part = m_parts[i];
        if (!part || part->GetNumNodes() < 1)
            continue;
        PZBoundingBox box = *part->GetNodes()->GetBoundingBox();
        if (const float* m = part->GetTransformation())
        {
            PZMatrix4 matrix;
            std::memcpy(matrix.m, m, sizeof(matrix.m));
            box.Transform(matrix);
        }
        out.Include(box);
        found = true;
    }
    return found;
}

template <class F>
int PZDataFEMGeometry::ForEachNodeSet(F&& apply)
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        PZDataFEMPart* part = m_parts[i];
        if (!part)
            continue;
        if (part->GetNodes())
        {
            apply(*part->GetNodes());
            part->NodesChanged();
        }
        for (int k = 0; k < part->GetNumLODs(); ++k)
            if (part->GetLOD(k)->GetNodes())
                apply(*part->GetLOD(k)->GetNodes());
    }
    return m_parts.GetCount();
}

int PZDataFEMGeometry::TranslateNodes(const PZVector& v)
{
    return ForEachNodeSet([&](PZNodes& nodes) { nodes.Translate(v); });
}

int PZDataFEMGeometry::ScaleNodes(float factor)
{
    return ForEachNodeSet([&](PZNodes& nodes) { nodes.Scale(factor); });
}

int PZDataFEMGeometry::ScaleNodes(float sx, float sy, float sz)
{
    return ForEachNodeSet([&](PZNodes& nodes) { nodes.ScaleComponents(sx, sy, sz); });
}

namespace
{
// One part of the split: ID, element count, connectivity length, common type (-1 mixed) and
// where its run starts in the sorted element order.
struct PartSlot
{
    int id;
    int count = 0;
    int connects = 0;
    int type;
    int first;
};

// Gives every listed part a compact node set of the nodes its connectivity uses (V indices
// become local numbers in V's order; source index = V index).
bool SplitNodes(PZDataFEMPart* const* parts, int numParts, const PZNodes& shared)
{
    const int n = shared.GetNumNodes();
    PZIntArray map;
    if (!map.Alloc(n, -1, true))
        return PZ_ALLOC_ERROR(), false;
    map.Fill(-1);
    const PZIntArray* ids = shared.GetIDs();
    for (int p = 0; p < numParts; ++p)
    {
        PZDataFEMPart* part = parts[p];
        PZIntArray* connects = part ? UsedConnectivity(*part) : nullptr;
        if (!connects)
            continue;
        int lowest = n, highest = -1;
        for (int j = 0; j < connects->GetCount(); ++j)
        {
            const int v = (*connects)[j];
            if (v < 0 || v >= n)
                continue;
            map[v] = 0;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        int local = 0;
        for (int v = lowest; v <= highest; ++v)
            if (map[v] >= 0)
                map[v] = local++;
        for (int j = 0; j < connects->GetCount(); ++j)
        {
            const int v = (*connects)[j];
            (*connects)[j] = v >= 0 && v < n ? map[v] : -1;
        }
        PZNodes* nodes = new (std::nothrow) PZNodes(ids != nullptr, true);
        if (!nodes || !nodes->SetNumNodes(local))
        {
            delete nodes;
            return PZ_ALLOC_ERROR(), false;
        }
        PZVectorArray& xyz = nodes->EditCoordinates();
        PZIntArray localIDs, sources;
        if ((ids && !localIDs.Alloc(local, -1, true)) || !sources.Alloc(local, -1, true))
        {
            delete nodes;
            return PZ_ALLOC_ERROR(), false;
        }
        for (int v = lowest; v <= highest; ++v)
        {
            const int k = map[v];
            if (k < 0)
                continue;
            xyz[k] = shared.GetPosition(v);
            if (ids)
                localIDs[k] = (*ids)[v];
            sources[k] = v;
            map[v] = -1;
        }
        if ((ids && !nodes->CopyIDArray(localIDs)) || !nodes->CopySourceIndexArray(sources))
        {
            delete nodes;
            return PZ_ALLOC_ERROR(), false;
        }
        nodes->SetBoundingBoxOutOfDate();
        part->SetNodes(nodes);
    }
    return true;
}
} // namespace

bool PZDataFEMGeometry::CreateParts(const PZDataFEMElements& elements, PZNodes& nodes, const PZIntArray& partIDs)
{
    const int numElements = std::min(elements.GetNumElements(), partIDs.GetCount());
    int* order = numElements > 0 ? partIDs.GetSortedIndices(true) : nullptr;
    if (numElements > 0 && !order)
        return PZ_ALLOC_ERROR(), false;
    PZTypedArray<PartSlot> slots;
    // Elements past the part IDs have no part; only the first numElements IDs are sorted.
    int k0 = 0;
    for (int k = 0; k < partIDs.GetCount(); ++k)
    {
        const int e = order[k];
        if (e >= numElements)
            continue;
        const PZElementType type = elements.GetElementType(e);
        if (slots.IsEmpty() || partIDs[e] != slots[slots.GetCount() - 1].id)
        {
            PartSlot slot{partIDs[e], 0, 0, type, k0};
            if (!slots.AddGrow(slot))
                return PZFree(order), PZ_ALLOC_ERROR(), false;
        }
        PartSlot& slot = slots[slots.GetCount() - 1];
        ++slot.count;
        slot.connects += Info(type).numNodes;
        if (type != slot.type)
            slot.type = -1;
        order[k0++] = e;
    }
    const bool withIDs = elements.GetUserIDs() != nullptr;
    const PZIntArray* sources = elements.GetSourceIndices();
    const int numProperties = elements.GetNumUserProperties();
    bool ok = true;
    for (int s = 0; s < slots.GetCount() && ok; ++s)
    {
        const PartSlot& slot = slots[s];
        PZDataFEMPart* part = new (std::nothrow) PZDataFEMPart();
        PZDataFEMElements* out = new (std::nothrow) PZDataFEMElements();
        PZNodes* empty = new (std::nothrow) PZNodes(false, false);
        if (!part || !out || !empty ||
            !out->Allocate(slot.count, slot.connects, slot.type < 0, withIDs, true, numProperties, true))
        {
            delete part, delete out, delete empty;
            PZ_ALLOC_ERROR();
            ok = false;
            break;
        }
        if (slot.type >= 0)
            out->SetCommonElementType(slot.type);
        int position = 0;
        for (int j = 0; j < slot.count; ++j)
        {
            const int e = order[slot.first + j];
            const PZElementType type = elements.GetElementType(e);
            if (slot.type < 0)
                out->SetElementTypeRaw(j, type);
            out->SetElementNodeStart(j, position);
            const int count = Info(type).numNodes;
            std::memcpy(out->GetConnects().GetData() + position, elements.GetElementNodes(e), size_t(count) * sizeof(int));
            if (withIDs)
                (*out->GetUserIDs())[j] = (*elements.GetUserIDs())[e];
            for (int p = 0; p < numProperties; ++p)
                out->SetUserProperty(p, j, elements.GetUserProperty(p, e));
            out->SetElementSourceIndex(j, sources ? (*sources)[e] : e);
            position += count;
        }
        part->SetID(slot.id);
        part->SetElements(out);
        part->SetNodes(empty);
        if (AddPart(part) < 0)
        {
            delete part;
            PZ_ALLOC_ERROR();
            ok = false;
        }
    }
    PZFree(order);
    if (!ok)
        return false;
    // Every part, a single one included, gets the compact node set its connectivity needs.
    if (!SplitNodes(m_parts.GetData(), m_parts.GetCount(), nodes))
        return PZ_ALLOC_ERROR(), false;
    return true;
}

bool PZDataFEMGeometry::SplitPartNodes(PZNodes& nodes)
{
    if (m_parts.GetCount() <= 1)
        return true;
    return SplitNodes(m_parts.GetData(), m_parts.GetCount(), nodes);
}

bool PZDataFEMGeometry::SplitSharedNodes()
{
    if (m_parts.GetCount() <= 1)
        return true;
    PZNodes* shared = m_parts[0] ? m_parts[0]->GetNodes() : nullptr;
    if (!shared)
        return false;
    for (int i = 1; i < m_parts.GetCount(); ++i)
        if (m_parts[i] && m_parts[i]->GetNodes() != shared)
            return true;
    shared->AddRef();   // the parts let go of it while being split
    const bool ok = SplitPartNodes(*shared);
    shared->Release();
    return ok;
}

bool PZDataFEMGeometry::GetGlobalToLocalElementMapping(PZIntArray& partIndices, PZIntArray& localIndices) const
{
    const int total = GetTotalNumElements();
    if (!partIndices.Alloc(total, -1, true) || !localIndices.Alloc(total, -1, true))
        return PZ_ALLOC_ERROR(), false;
    partIndices.Fill(-1);
    localIndices.Fill(-1);
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        const PZDataFEMElements* elements = m_parts[i] ? m_parts[i]->GetElements() : nullptr;
        const PZIntArray* sources = elements ? elements->GetSourceIndices() : nullptr;
        if (!sources)
            continue;
        for (int j = 0; j < elements->GetNumElements() && j < sources->GetCount(); ++j)
        {
            const int g = (*sources)[j];
            if (g >= 0 && g < total)
            {
                partIndices[g] = i;
                localIndices[g] = j;
            }
        }
    }
    return true;
}

int PZDataFEMGeometry::GetTotalNumNodes() const
{
    int n = 0;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        n += m_parts[i] ? m_parts[i]->GetNumNodes() : 0;
    return n;
}

int PZDataFEMGeometry::GetTotalNumElements() const
{
    int n = 0;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        n += m_parts[i] ? m_parts[i]->GetNumElements() : 0;
    return n;
}

int PZDataFEMGeometry::GetTotalNumElementNodes() const
{
    int n = 0;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        n += m_parts[i] && m_parts[i]->GetElements() ? m_parts[i]->GetElements()->GetConnects().GetCount() : 0;
    return n;
}

int PZDataFEMGeometry::GetTotalNumPolygons() const
{
    int n = 0;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        n += m_parts[i] ? m_parts[i]->GetNumPolygons() : 0;
    return n;
}

int PZDataFEMGeometry::GetTotalNumPolygonNodes() const
{
    int n = 0;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        n += m_parts[i] && m_parts[i]->GetPartIFS() ? m_parts[i]->GetPartIFS()->GetNumConnects() : 0;
    return n;
}

bool PZDataFEMGeometry::FindNodeByID(int userID, int* nodeIndex, int* slot) const
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        const int k = m_parts[i] && m_parts[i]->GetNodes() ? m_parts[i]->GetNodes()->FindIndexOfID(userID) : -1;
        if (k >= 0)
        {
            if (nodeIndex)
                *nodeIndex = k;
            if (slot)
                *slot = i;
            return true;
        }
    }
    return false;
}

bool PZDataFEMGeometry::FindElementByID(int userID, int* elementIndex, int* slot) const
{
    for (int i = 0; i < m_parts.GetCount(); ++i)
    {
        const int k = m_parts[i] && m_parts[i]->GetElements() ? m_parts[i]->GetElements()->FindElementByID(userID) : -1;
        if (k >= 0)
        {
            if (elementIndex)
                *elementIndex = k;
            if (slot)
                *slot = i;
            return true;
        }
    }
    return false;
}

namespace
{
// Inverse-distance weighting at a point over an element's first (at most 16) nodes: the node
// values, or (valuesStart >= 0) the element's own entries from that position, one per node.
float WeightedAtPoint(const PZFloatArray& values, const PZDataFEMElements& elements, const PZNodes& nodes, int e,
                      int valuesStart, const PZVector& point, int power)
{
    const int count = std::min(elements.GetNumElementNodes(e), 16);
    const int* corners = elements.GetElementNodes(e);
    if (valuesStart >= 0 && valuesStart > values.GetCount() - count)
        return PZ_UNDEFINED_FLOAT;
    PZVector where[16];
    float own[16];
    int local[16];
    for (int j = 0; j < count; ++j)
    {
        if (corners[j] < 0 || corners[j] >= nodes.GetNumNodes() || (valuesStart < 0 && corners[j] >= values.GetCount()))
            return PZ_UNDEFINED_FLOAT;
        where[j] = nodes.GetCoordinates()[corners[j]];
        own[j] = valuesStart >= 0 ? values[valuesStart + j] : values[corners[j]];
        local[j] = j;
    }
    float value = PZ_UNDEFINED_FLOAT;
    PZInverseDistanceInterpolate(where, local, count, own, nullptr, power, &point, &value, nullptr);
    return value;
}

} // namespace

// A scalar part result at a point of element e: node values and element-node values weighted by
// inverse distance over the element's nodes, element values as they are, other mappings undefined.
float PZDataFEMPart::SampleScalar(const PZDataPartScalarResult& result, const PZDataFEMElements& elements,
                                   const PZNodes& nodes, int e, const PZVector& point, int power)
{
    const PZFloatArray& values = *result.GetValues();
    switch (result.GetMapping())
    {
    case MAP_ELEMENT:
        return result.GetResult(e);
    case MAP_NODE:
        return WeightedAtPoint(values, elements, nodes, e, -1, point, power);
    case MAP_ELEMENT_NODE:
        return WeightedAtPoint(values, elements, nodes, e, elements.GetElementStarts()[e], point, power);
    default:
        return PZ_UNDEFINED_FLOAT;
    }
}
