// Item colours of a part: legend colour indices per element and polygon from set membership
// or an element user property.
#include "API/display/PZOPartResults.h"

#include "API/core/PZOError.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kPageSize = 8192;

// The sets that colour, in the order that decides: the chosen ones by set-manager position,
// or every set in its order.
std::vector<const PZDataSet*> SetsInOrder(const PZPart& part, const PZDataSetManager& sets)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    const int mode = generator ? generator->GetSetMode() : 0;
    std::vector<int> chosen;
    if (generator)
        for (int i = 0; i < generator->GetVisibleSetIDs().GetCount(); ++i)
            chosen.push_back(generator->GetVisibleSetIDs()[i]);
    if (mode == 2)
    {
        std::vector<int> others;
        for (int s = 0; s < sets.GetNumSets(); ++s)
            if (const PZDataSet* set = sets.GetSet(s); set && std::find(chosen.begin(), chosen.end(), set->GetID()) == chosen.end())
                others.push_back(set->GetID());
        chosen.swap(others);
    }
    std::vector<const PZDataSet*> order;
    if (mode != 0 && !chosen.empty())
    {
        std::vector<int> positions;
        for (int id : chosen)
            if (const int i = sets.GetSetIndex(id); i >= 0)
                positions.push_back(i);
        std::sort(positions.begin(), positions.end());
        for (int i : positions)
            order.push_back(sets.GetSet(i));
    }
    else
        for (int s = 0; s < sets.GetNumSets(); ++s)
            order.push_back(sets.GetSet(s));
    return order;
}

// Calls colour(item index, colour index) for every element item of the part in the sets, set
// by set; the callee keeps the first colour an item gets.
template <class Colour>
void ForEachSetItem(const PZPart& part, const PZColorLegend& legend, const PZDatabase& database, Colour colour)
{
    const PZDataSetManager* sets = database.GetSetManager();
    if (!sets)
        return;
    const PZDisplayPartKey& key = part.GetPartKey();
    for (const PZDataSet* set : SetsInOrder(part, *sets))
    {
        if (!set || set->GetItemType() != PZDataSet::kElements)
            continue;
        const int index = legend.GetColorIndexOfLevelID(set->GetID());
        for (int i = 0; i < set->GetNumItems(); ++i)
        {
            const PZPartItemKey* item = set->GetItem(i);
            if (item && item->partIndex == key.geometryID && item->partID == key.partID)
                colour(item->itemIndex, PZushort(index));
        }
    }
}
} // namespace

bool PZPartItemColors::ComputeItemColorIndices(const PZPart& part, const PZColorLegend& legend,
                                               const PZDatabase& database)
{
    const PZDataFEMPart* data = part.GetDataPart();
    if (!data)
        return true;
    const PZDataFEMElements* elements = data->GetElements();
    if (!elements)
        return ComputeItemColorIndicesIFS(part, legend, database);
    const PZPartIFS* ifs = part.GetPartIFS();
    const int numPolygons = ifs ? ifs->GetNumPolygons() : 0;
    if (numPolygons == 0)
        return true;
    if (m_mode == 1 && (m_propertyIndex < 0 || m_propertyIndex >= elements->GetNumUserProperties() ||
                        !elements->GetUserPropertyData(m_propertyIndex)))
        return true;
    const int numElements = elements->GetNumElements();
    if ((m_polygonIndices.GetCount() != numPolygons && !m_polygonIndices.Resize(numPolygons, -1, true)) ||
        (m_elementIndices.GetCount() != numElements && !m_elementIndices.Resize(numElements, -1, true)))
        return PZAllocError(PZString("PZPartItemColors::ComputeItemColorIndices()"), __FILE_NAME__, __LINE__);
    if (m_mode == 0)
    {
        m_elementIndices.Fill(0);
        ForEachSetItem(part, legend, database, [&](int item, PZushort index) {
            if (item >= 0 && item < numElements && m_elementIndices[item] == 0)
                m_elementIndices[item] = index;
        });
    }
    else
    {
        const int* values = elements->GetUserPropertyData(m_propertyIndex);
        for (int e = 0; e < numElements; ++e)
            m_elementIndices[e] = PZushort(legend.GetColorIndexOfLevelID(values[e]));
    }
    for (int p = 0; p < numPolygons; ++p)
    {
        const int e = ifs->GetPolygonElementIndex(p);
        m_polygonIndices[p] = e >= 0 && e < numElements ? m_elementIndices[e] : PZushort(0);
    }
    return true;
}

bool PZPartItemColors::ComputeItemColorIndicesIFS(const PZPart& part, const PZColorLegend& legend,
                                                  const PZDatabase& database)
{
    const PZPartIFS* ifs = part.GetPartIFS();
    const int numPolygons = ifs ? ifs->GetNumPolygons() : 0;
    if (numPolygons == 0 || m_mode == 1)
        return true;
    if (!m_polygonIndices.Resize(numPolygons, -1, true))
        return PZAllocError(PZString("PZPartItemColors::ComputeItemColorIndicesIFS()"), __FILE_NAME__, __LINE__);
    m_elementIndices.Free();
    // Element indices of polygon parts may be large and scattered: pages are made where used.
    std::unordered_map<int, std::unique_ptr<PZushort[]>> pages;
    bool failed = false;
    if (m_mode == 0)
        ForEachSetItem(part, legend, database, [&](int item, PZushort index) {
            if (item < 0 || failed)
                return;
            std::unique_ptr<PZushort[]>& page = pages[item / kPageSize];
            if (!page)
            {
                page.reset(new (std::nothrow) PZushort[kPageSize]());
                if (!page)
                {
                    failed = true;
                    return;
                }
            }
            PZushort& entry = page[item % kPageSize];
            if (entry == 0)
                entry = index;
        });
    if (failed)
        return PZAllocError(PZString("PZPartItemColors::ComputeItemColorIndicesIFS()"), __FILE_NAME__, __LINE__);
    for (int p = 0; p < numPolygons; ++p)
    {
        const int e = ifs->GetPolygonElementIndex(p);
        const auto page = e >= 0 ? pages.find(e / kPageSize) : pages.end();
        m_polygonIndices[p] = page == pages.end() ? PZushort(0) : page->second[e % kPageSize];
    }
    return true;
}
