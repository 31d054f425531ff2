#include "postprocessor/shell/DatabaseWindowContent.h"

#include "postprocessor/access/YarroResultNames.h"
#include "API/core/PZOArray.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/model/ModelList.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "postprocessor/database/ResultCaseList.h"

namespace
{

void AddModel(const ModelListEntry* entry, int depth, std::vector<DatabaseTreeRow>& rows)
{
    if (!entry)
        return;
    DatabaseTreeRow row;
    row.depth = depth;
    row.data = entry->modelId;
    row.image = entry->kind == 1 ? kImageHierarchy : kImageModel;
    row.columns[0] = entry->name;
    row.columns[1] = PZString::FromFormat("%d", entry->nodeCount);
    row.columns[2] = PZString::FromFormat("%d", entry->elementCount);
    rows.push_back(row);
    for (int i = 0; i < entry->GetNumChildren(); ++i)
        AddModel(entry->GetChild(i), depth + 1, rows);
}

void AddResultNode(const ResultAttributeNode* node, int depth, int image, std::vector<DatabaseTreeRow>& rows)
{
    DatabaseTreeRow row;
    row.depth = depth;
    row.data = node->key;
    row.image = image;
    row.columns[0] = node->name;
    row.columns[1] = node->info;
    rows.push_back(row);
    // Only attributes carry a picture; their components and what lies below them none.
    for (int i = 0; i < node->GetNumChildren(); ++i)
        if (const ResultAttributeNode* child = node->GetChild(i))
            AddResultNode(child, depth + 1, child->level == 1 ? kImageResult : kImageNone, rows);
}

} // namespace

void MakeModelTreeRows(const ModelList& models, std::vector<DatabaseTreeRow>& rows)
{
    rows.clear();
    for (int i = 0; i < models.GetCount(); ++i)
        AddModel(models.GetEntry(i), 0, rows);
}

void MakeSetListRows(const ElementSetList& sets, std::vector<DatabaseTreeRow>& rows)
{
    rows.clear();
    PZIntArray order;
    sets.GetSetDisplayOrder(order);
    rows.reserve(size_t(order.GetCount()));
    for (int i = 0; i < order.GetCount(); ++i)
    {
        const ElementSetListEntry* entry = sets.Find(order[i]);
        if (!entry)
            continue;
        DatabaseTreeRow row;
        row.data = entry->setId;
        row.image = entry->kind == 1 ? kImageCreatedSet : kImageReadSet;
        row.columns[0] = entry->superelementName.IsEmpty() ? PZString("UNKNOWN") : entry->superelementName;
        row.columns[1] = entry->numberedName;
        row.columns[2] = entry->description;
        rows.push_back(row);
    }
}

void MakeResultTreeRows(const ResultAttributeTree& tree, std::vector<DatabaseTreeRow>& rows)
{
    rows.clear();
    const struct
    {
        const ResultAttributeNode* root;
        int position;
        int image;
    } roots[] = {
        {tree.GetNodalRoot(), 3, kImageNodalRoot},
        {tree.GetElementRoot(), 2, kImageElementRoot},
        {tree.GetElementAverageRoot(), 4, kImageElementAverageRoot},
        {tree.GetResultPointRoot(), 0, kImageResultPointRoot},
        {tree.GetSurfaceResultPointRoot(), 1, kImageSurfaceResultPointRoot},
    };
    for (const auto& root : roots)
    {
        if (!root.root)
            continue;
        DatabaseTreeRow row;
        row.data = root.root->key;
        row.image = root.image;
        row.columns[0] = PZString(GetResultNameText(root.position));
        rows.push_back(row);
        for (int i = 0; i < root.root->GetNumChildren(); ++i)
            if (const ResultAttributeNode* attribute = root.root->GetChild(i))
                AddResultNode(attribute, 1, kImageResult, rows);
    }
}

bool CandidateExists(const ResultCaseList& list, const ResultCaseCandidate& candidate)
{
    return list.GetOccurrence(candidate.caseIndex, candidate.run, candidate.occurrence) != nullptr;
}

bool FirstExistingCandidate(const ResultCaseList& list, std::initializer_list<ResultCaseCandidate> candidates,
                            ResultCaseCandidate& found)
{
    for (const ResultCaseCandidate& candidate : candidates)
        if (CandidateExists(list, candidate))
        {
            found = candidate;
            return true;
        }
    return false;
}

bool CandidateNames(const ResultCaseList& list, const ResultCaseCandidate& candidate, PZString& runName,
                    PZString& caseName, PZString& occurrenceName)
{
    const ResultCaseRun* run = list.GetRun(candidate.run);
    const ResultCaseItem* item = run ? run->GetResultCase(candidate.caseIndex) : nullptr;
    const ResultCaseOccurrence* occurrence = item ? item->GetOccurrence(candidate.occurrence) : nullptr;
    if (!occurrence)
        return false;
    runName = run->GetName();
    caseName = item->GetName();
    occurrenceName = occurrence->GetName();
    return true;
}

namespace
{

void SetSlider(ResultCaseSlider& slider, int count, int index)
{
    if (count > 0)
        slider = {PZString("1"), PZString::FromFormat("%d", count), 1, count, index + 1};
    else
        slider = {PZString("0"), PZString("0"), 0, 1, 0};
}

} // namespace

ResultCaseControls MakeResultCaseControls(const ResultCaseList& list, int run, int caseIndex, int occurrence)
{
    ResultCaseControls controls;
    for (int r = 0; r < list.GetNumRuns(); ++r)
        controls.runs.push_back(list.GetRun(r) ? list.GetRun(r)->GetName() : PZString(""));
    controls.runEnabled = list.GetNumRuns() > 1;
    controls.run = run >= 0 && run < int(controls.runs.size()) ? run : -1;

    const ResultCaseRun* runItem = list.GetRun(run);
    const int caseCount = runItem ? runItem->GetNumResultCases() : 0;
    for (int c = 0; c < caseCount; ++c)
        controls.cases.push_back(runItem->GetResultCase(c) ? runItem->GetResultCase(c)->GetName() : PZString(""));
    controls.caseIndex = caseIndex >= 0 && caseIndex < caseCount ? caseIndex : -1;
    controls.caseEnabled = caseCount > 1;
    SetSlider(controls.caseSlider, caseCount, caseIndex);

    const ResultCaseItem* item = runItem ? runItem->GetResultCase(caseIndex) : nullptr;
    const int occurrenceCount = item ? item->GetNumOccurrences() : 0;
    for (int o = 0; o < occurrenceCount; ++o)
        controls.occurrences.push_back(item->GetOccurrence(o) ? item->GetOccurrence(o)->GetName() : PZString(""));
    controls.occurrence = occurrence >= 0 && occurrence < occurrenceCount ? occurrence : -1;
    controls.occurrenceEnabled = occurrenceCount > 1;
    SetSlider(controls.occurrenceSlider, occurrenceCount, occurrence);
    return controls;
}
