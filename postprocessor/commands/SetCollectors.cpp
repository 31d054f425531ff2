#include "postprocessor/commands/SetCollectors.h"

#include "API/core/PZOMatrix.h"
#include "API/core/PZOPartitioner.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

ElementCollector::ElementCollector(PZDataSet& set) : m_set(set)
{
    m_set.RemoveAllItems();
    m_set.SetItemType(PZDataSet::kElements);
}

bool ElementCollector::Reserve(int more)
{
    if (more <= 0)
        return true;
    if (m_room - m_count >= more)
        return true;
    if (!m_set.SetNumItems(m_count + more))
        return false;
    m_room = m_count + more;
    return true;
}

void ElementCollector::Finish()
{
    m_set.SetNumItems(m_count);
    m_room = m_count;
    m_set.Sort();
}

PZPartItemKey PartElementKey(int geometryID, int partID)
{
    PZPartItemKey key;
    key.SetPart(geometryID, partID);
    return key;
}

bool CollectElementsByIds(const PZDataFEMGeometry& geometry, const PZIntArray& sortedIds, const PZPartItemKey& key,
                          ElementCollector& out)
{
    const int wanted = sortedIds.GetCount();
    if (wanted == 0)
        return true;
    if (!out.Reserve(wanted))
        return false;
    std::vector<unsigned char> found(size_t(wanted), 0);
    std::vector<std::pair<int, int>> byId;
    PZPartItemKey item = key;
    for (int p = 0; p < geometry.GetNumParts(); ++p)
    {
        const PZDataFEMPart* part = geometry.GetPart(p);
        const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
        const PZIntArray* ids = elements ? elements->GetUserIDs() : nullptr;
        if (!ids || ids->GetCount() == 0)
            continue;
        const int count = ids->GetCount();
        // (ID, element) ascending by ID, then element: the first element of an ID comes first.
        const bool ascending = ids->IsSorted();
        if (!ascending)
        {
            byId.resize(size_t(count));
            for (int e = 0; e < count; ++e)
                byId[size_t(e)] = {(*ids)[e], e};
            std::sort(byId.begin(), byId.end());
        }
        auto idAt = [&](int i) { return ascending ? (*ids)[i] : byId[size_t(i)].first; };
        auto elementAt = [&](int i) { return ascending ? i : byId[size_t(i)].second; };
        int cursor = 0;
        for (int w = 0; w < wanted; ++w)
        {
            const int id = sortedIds[w];
            while (cursor < count && idAt(cursor) < id)
                ++cursor;
            if (cursor == count)
                break;
            if (found[size_t(w)] || idAt(cursor) != id)
                continue;
            found[size_t(w)] = 1;
            item.itemIndex = elementAt(cursor);
            out.Add(item);
        }
    }
    return true;
}

namespace {

// The part's node positions through the matrix; the coordinates themselves without one.
const PZVector* PlacedNodes(const PZNodes& nodes, const float* matrix, std::vector<PZVector>& placed)
{
    const PZVectorArray& coordinates = nodes.GetCoordinates();
    if (!matrix)
        return coordinates.GetData();
    PZMatrix4 m;
    std::memcpy(m.m, matrix, sizeof(m.m));
    placed.assign(coordinates.GetData(), coordinates.GetData() + coordinates.GetCount());
    for (PZVector& p : placed)
        p.TransformPoint(m);
    return placed.data();
}

// Runs test(nodes, count) for every element whose connectivity stays within the node list and
// adds those it accepts.
template <class Test>
bool CollectByNodes(const PZDataFEMPart& part, const PZPartItemKey& partKey, ElementCollector& out, Test test)
{
    const PZDataFEMElements* elements = part.GetElements();
    const PZNodes* nodes = part.GetNodes();
    if (!elements || !nodes)
        return false;
    const int count = elements->GetNumElements();
    if (!out.Reserve(count))
        return false;
    const int numNodes = nodes->GetNumNodes();
    PZPartItemKey key = partKey;
    for (int e = 0; e < count; ++e)
    {
        const int* used = elements->GetElementNodes(e);
        const int n = elements->GetNumElementNodes(e);
        bool valid = n > 0;
        for (int k = 0; k < n && valid; ++k)
            valid = used[k] >= 0 && used[k] < numNodes;
        if (!valid || !test(used, n))
            continue;
        key.itemIndex = e;
        out.Add(key);
    }
    return true;
}

}  // namespace

bool CollectPartElementsInBox(const PZDataFEMPart& part, const float* matrix, const float box[6], bool touched,
                              const PZPartItemKey& partKey, ElementCollector& out)
{
    if (!part.GetNodes())
        return false;
    std::vector<PZVector> placed;
    const PZVector* xyz = PlacedNodes(*part.GetNodes(), matrix, placed);
    // One test per node, shared by the elements around it.
    const int numNodes = part.GetNodes()->GetNumNodes();
    std::vector<unsigned char> inside(size_t(numNodes > 0 ? numNodes : 0));
    for (int i = 0; i < numNodes; ++i)
    {
        const PZVector& p = xyz[i];
        inside[size_t(i)] = p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] &&
                            p.z <= box[5];
    }
    return CollectByNodes(part, partKey, out, [&](const int* used, int n) {
        for (int k = 0; k < n; ++k)
            if ((inside[size_t(used[k])] != 0) == touched)
                return touched;
        return !touched;
    });
}

bool CollectPartElementsInPartitioner(const PZDataFEMPart& part, const float* matrix, const PZPartitioner& region,
                                      const PZPartItemKey& partKey, ElementCollector& out)
{
    if (!part.GetNodes())
        return false;
    std::vector<PZVector> placed;
    const PZVector* xyz = PlacedNodes(*part.GetNodes(), matrix, placed);
    PZVectorArray points;
    return CollectByNodes(part, partKey, out, [&](const int* used, int n) {
        if (points.GetCount() != n && !points.Resize(n, -1, true))
            return false;
        for (int k = 0; k < n; ++k)
            points[k] = xyz[used[k]];
        return region.ArePointsInside(points);
    });
}

bool ResultValueTest::Passes(float value) const
{
    if (PZIsUndefined(value))
        return false;
    const bool hasMin = !PZIsUndefined(min), hasMax = !PZIsUndefined(max);
    if (hasMin && hasMax)
        return PZFloatRange(min, max).Contains(value);
    if (hasMin)
        return value >= min;
    if (hasMax)
        return value <= max;
    return false;
}

bool CollectPartElementsByValues(const PZDataFEMPart& part, const PZDataPartScalarResult* scalar,
                                 const PZDataPartElementResult* elementResult, const ResultValueTest& test,
                                 const PZPartItemKey& partKey, ElementCollector& out)
{
    const PZDataFEMElements* elements = part.GetElements();
    if (!elements)
        return false;
    const int count = elements->GetNumElements();
    if (!out.Reserve(count))
        return false;
    PZPartItemKey key = partKey;
    const PZIntArray& starts = elements->GetElementStarts();
    const PZIntArray& connects = elements->GetConnects();
    if (scalar && scalar->GetValues())
    {
        const PZFloatArray& values = *scalar->GetValues();
        const int numValues = values.GetCount();
        const int mapping = scalar->GetMapping();
        for (int e = 0; e < count && (mapping == MAP_NODE || mapping == MAP_ELEMENT || mapping == MAP_ELEMENT_NODE); ++e)
        {
            bool passes = false;
            if (mapping == MAP_ELEMENT)
                passes = e < numValues && test.Passes(values[e]);
            else
            {
                const int n = elements->GetNumElementNodes(e);
                for (int k = 0; k < n && !passes; ++k)
                {
                    const int position = starts[e] + k;
                    const int index = mapping == MAP_ELEMENT_NODE ? position
                                      : position < connects.GetCount() ? connects[position]
                                                                       : -1;
                    passes = index >= 0 && index < numValues && test.Passes(values[index]);
                }
            }
            if (passes)
            {
                key.itemIndex = e;
                out.Add(key);
            }
        }
    }
    if (elementResult)
    {
        if (!out.Reserve(count))
            return false;
        const int numResults = elementResult->GetNum1DResults();
        for (int e = 0; e < count && e < numResults; ++e)
        {
            const PZDataElementResult1D* along = elementResult->Get1DResult(e);
            if (!along)
                continue;
            for (int i = 0; i < along->GetNumValues(); ++i)
                if (test.Passes(along->GetValue(i)))
                {
                    key.itemIndex = e;
                    out.Add(key);
                    break;
                }
        }
    }
    return true;
}

bool CollectPartElementsByElementNodeRange(const PZDataFEMPart& part, const PZDataPartScalarResult& values,
                                           const PZFloatRange& range, const PZPartItemKey& partKey,
                                           ElementCollector& out)
{
    const PZDataFEMElements* elements = part.GetElements();
    if (!elements)
        return false;
    const int count = elements->GetNumElements();
    if (!out.Reserve(count))
        return false;
    PZPartItemKey key = partKey;
    for (int e = 0; e < count; ++e)
    {
        const int n = elements->GetNumElementNodes(e);
        for (int k = 0; k < n; ++k)
        {
            const float v = values.GetElementNodeValue(e, k, *elements, nullptr);
            if (!PZIsUndefined(v) && range.Contains(v))
            {
                key.itemIndex = e;
                out.Add(key);
                break;
            }
        }
    }
    return true;
}

bool CollectPartShownElements(const PZDataSetManager& sets, const PZIntArray& visibleSetIDs, int setMode,
                              int numElements, const PZPartItemKey& partKey, ElementCollector& out)
{
    if (numElements <= 0)
        return true;
    PZPartItemKey key = partKey;
    if (setMode != 1 && setMode != 2)
    {
        if (!out.Reserve(numElements))
            return false;
        for (int e = 0; e < numElements; ++e)
        {
            key.itemIndex = e;
            out.Add(key);
        }
        return true;
    }
    PZIntArray held;
    if (!sets.GetPartItemIndices(partKey.partIndex, partKey.partID, visibleSetIDs, held))
        return false;
    std::vector<unsigned char> inSets(size_t(numElements), 0);
    for (int i = 0; i < held.GetCount(); ++i)
        if (held[i] >= 0 && held[i] < numElements)
            inSets[size_t(held[i])] = 1;
    if (!out.Reserve(numElements))
        return false;
    const unsigned char wanted = setMode == 1 ? 1 : 0;
    for (int e = 0; e < numElements; ++e)
        if (inSets[size_t(e)] == wanted)
        {
            key.itemIndex = e;
            out.Add(key);
        }
    return true;
}
