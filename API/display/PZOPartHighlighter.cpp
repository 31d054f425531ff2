// What a display part has highlighted: adding and removing highlight items and free points, and
// the polygon flag bit 4 the selection manager draws them with.
#include "API/display/PZOPartHighlighter.h"

#include "API/core/PZOError.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSelection.h"

#include <new>

namespace
{
// The record's item types (kNode ... kElementNode).
using enum PZPartHighlights::ItemType;

bool Components3Equal(const PZVector& a, const PZVector& b)
{
    return PZFloatEqual(a.x, b.x) && PZFloatEqual(a.y, b.y) && PZFloatEqual(a.z, b.z);
}

// Keeps the entries whose (value, companion value) pass keep, in order, in one pass.
template <class Keep>
int CompactInStep(PZIntArray& list, PZIntArray* companion, Keep keep)
{
    int kept = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const int partner = companion ? (*companion)[i] : 0;
        if (!keep(list[i], partner))
            continue;
        list[kept] = list[i];
        if (companion)
            (*companion)[kept] = partner;
        ++kept;
    }
    const int removed = list.GetCount() - kept;
    list.SetCount(kept);
    if (companion)
        companion->SetCount(kept);
    return removed;
}
} // namespace

// --- adding and removing ---

bool PZPartHighlighter::EnsureHighlights(PZPart& part, const char* location)
{
    return part.MakeHighlights() || PZAllocError(location, __FILE_NAME__, __LINE__);
}

bool PZPartHighlighter::IsHighlightDrawingOn(const PZPart& part)
{
    const PZFrameSet* frameSet = part.GetFrameSet();
    const PZSelectionManager* selection = frameSet ? frameSet->GetSelectionManager() : nullptr;
    return selection && selection->m_drawHighlight;
}

int PZPartHighlighter::GetHighlightItemLimit(const PZPart& part, int itemType)
{
    switch (itemType)
    {
    case kNode: return part.GetNumNodes();
    case kPolygon: return part.GetNumPolygons();
    case kEdge: return part.GetNumConnects();
    case kElement:
    case kElementNode: return part.GetNumElements();
    default: return 0;
    }
}

int PZPartHighlighter::AddHighlightItems(PZPart& part, int itemType, const PZIntArray& items,
                                         const PZIntArray& positions)
{
    if (!EnsureHighlights(part, "PZPart::AddHighlightItems"))
        return 0;
    PZPartHighlights& record = *part.GetHighlights();
    const int limit = GetHighlightItemLimit(part, itemType);
    PZIntArray* list = record.ListOf(itemType);
    std::unordered_set<int>* index = record.IndexOf(itemType);
    int taken = 0;
    for (int i = 0; i < items.GetCount(); ++i)
    {
        const int item = items[i];
        if (!list || item < 0 || item >= limit)
            continue;
        if (itemType == kElementNode)
        {
            // A pair without its position cannot be told apart: skip it.
            if (i >= positions.GetCount())
                continue;
            const int position = positions[i];
            if (record.m_pairIndex.count(PZPartHighlights::PairKey(item, position)))
                continue;
            if (!record.m_elementNodes.AddGrow(item))
                continue;
            if (!record.m_elementNodePositions.AddGrow(position))
            {
                record.m_elementNodes.SetCount(record.m_elementNodes.GetCount() - 1);
                continue;
            }
            record.m_pairIndex.insert(PZPartHighlights::PairKey(item, position));
            ++taken;
            continue;
        }
        int polygon = -1;
        if (itemType == kEdge && (polygon = part.GetPartIFS()->GetPolygonOfConnect(item)) < 0)
            continue;
        if (!index->count(item))
        {
            if (!list->AddGrow(item))
                continue;
            if (itemType == kEdge && !record.m_edgePolygons.AddGrow(polygon))
            {
                list->SetCount(list->GetCount() - 1);
                continue;
            }
            index->insert(item);
        }
        ++taken;
    }
    if (taken > 0 && IsHighlightDrawingOn(part) && (itemType == kPolygon || itemType == kElement))
    {
        const PZIntArray none;
        MarkHighlightedPolygons(part, itemType == kPolygon ? items : none, itemType == kElement ? items : none, true);
    }
    return taken;
}

bool PZPartHighlighter::RemoveHighlightItems(PZPart& part, int itemType, const PZIntArray& items,
                                             const PZIntArray& positions)
{
    if (!part.GetHighlights() || !part.GetHighlights()->ListOf(itemType))
        return false;
    PZPartHighlights& record = *part.GetHighlights();
    PZIntArray* list = record.ListOf(itemType);
    if (itemType == kElementNode)
    {
        std::unordered_set<std::int64_t> gone;
        for (int i = 0; i < items.GetCount() && i < positions.GetCount(); ++i)
        {
            const std::int64_t key = PZPartHighlights::PairKey(items[i], positions[i]);
            if (record.m_pairIndex.erase(key))
                gone.insert(key);
        }
        if (!gone.empty())
            CompactInStep(*list, &record.m_elementNodePositions, [&](int item, int position) {
                return !gone.count(PZPartHighlights::PairKey(item, position));
            });
        return true;
    }
    std::unordered_set<int>& index = *record.IndexOf(itemType);
    std::unordered_set<int> gone;
    PZIntArray removed;
    for (int i = 0; i < items.GetCount(); ++i)
        if (index.erase(items[i]))
        {
            gone.insert(items[i]);
            removed.AddGrow(items[i]);
        }
    if (gone.empty())
        return true;
    // Every value is in its list once, so one pass keeps order and companions in step.
    CompactInStep(*list, itemType == kEdge ? &record.m_edgePolygons : nullptr,
                  [&](int item, int) { return !gone.count(item); });
    if (itemType == kPolygon || itemType == kElement)
    {
        const PZIntArray none;
        if (MarkHighlightedPolygons(part, itemType == kPolygon ? removed : none, itemType == kElement ? removed : none,
                                    false))
            part.RecomputeFlagSummary();
    }
    return true;
}

bool PZPartHighlighter::MarkHighlightedPolygons(PZPart& part, const PZIntArray& polygons, const PZIntArray& elements,
                                                bool on)
{
    const int n = part.GetPolygonFlags().GetCount();
    if (n == 0)
        return false;
    PZubyte* flags = part.GetPolygonFlagData();
    bool changed = false;
    auto mark = [&](int p) {
        if (on)
            flags[p] |= PZ_POLYGON_HIGHLIGHTED;
        else
            flags[p] &= PZubyte(~PZ_POLYGON_HIGHLIGHTED);
        changed = true;
    };
    for (int i = 0; i < polygons.GetCount(); ++i)
        if (polygons[i] >= 0 && polygons[i] < n)
            mark(polygons[i]);
    if (elements.GetCount() > 0 && part.GetPartIFS() && part.GetPartIFS()->GetPolygonElementMap())
    {
        // One pass over the polygons for all elements, not one per element.
        std::unordered_set<int> wanted;
        for (int i = 0; i < elements.GetCount(); ++i)
            if (elements[i] >= 0)
                wanted.insert(elements[i]);
        for (int p = 0; p < n && p < part.GetPartIFS()->GetNumPolygons(); ++p)
            if (wanted.count(part.GetPartIFS()->GetPolygonElementIndex(p)))
                mark(p);
    }
    if (on && changed)
        part.SetFlagSummaryBits(PZ_POLYGON_HIGHLIGHTED, true);
    return changed;
}

int PZPartHighlighter::AddHighlight3DCoordinates(PZPart& part, const PZVectorArray& points)
{
    if (!EnsureHighlights(part, "PZPart::AddHighlight3DCoordinates"))
        return 0;
    PZVectorArray& list = part.GetHighlights()->m_coordinates;
    int added = 0;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        bool present = false;
        for (int k = 0; k < list.GetCount() && !present; ++k)
            present = Components3Equal(list[k], points[i]);
        if (!present && list.AddGrow(points[i]))
            ++added;
    }
    return added;
}

bool PZPartHighlighter::RemoveHighlight3DCoordinates(PZPart& part, const PZVectorArray& points)
{
    if (!part.GetHighlights())
        return false;
    PZVectorArray& list = part.GetHighlights()->m_coordinates;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const int found = list.Find(points[i], false);
        if (found >= 0)
            list.Remove(found, 1);
    }
    return true;
}

void PZPartHighlighter::ClearHighlights(PZPart& part)
{
    if (part.GetPartIFS())
    {
        PZubyte* flags = part.GetPolygonFlagData();
        for (int p = 0; p < part.GetPolygonFlags().GetCount(); ++p)
            flags[p] &= PZubyte(~PZ_POLYGON_HIGHLIGHTED);
        part.SetFlagSummaryBits(PZ_POLYGON_HIGHLIGHTED, false);
    }
    if (part.GetHighlights())
        part.GetHighlights()->Clear();
}
