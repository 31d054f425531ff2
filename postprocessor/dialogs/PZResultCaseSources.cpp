#include "dialogs/PZResultCaseSources.h"

#include "database/YarroDatabaseManager.h"
#include "access/YarroResultCase.h"
#include "commands/PZOAppAccess.h"
#include "database/PZODisplayState.h"
#include "display/PZOFrameSet.h"
#include "view/PZOView.h"

#include <QComboBox>
#include <QListWidget>

int GetActiveViewModelId()
{
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    PZView* view = GetView(0);
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    if (!manager || !frameSet)
        return -1;
    return manager->GetViewCaseModelId(frameSet->GetID());
}

PZString MakeSourceText(int caseId)
{
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    if (!manager)
        return PZString();
    PZString text = manager->GetRunText(caseId);
    const PZString caseText = manager->GetCaseText(caseId);
    if (!text.IsEmpty())
        text += ", ";
    text += caseText;
    const PZString occurrence = manager->GetOccurrenceText(caseId);
    if (!text.IsEmpty() && !occurrence.IsEmpty())
        text += ", ";
    return text + occurrence;
}

std::vector<PZResultCaseSource> CollectResultCaseSources(bool complexOnly)
{
    std::vector<PZResultCaseSource> sources;
    PZYarroDatabaseManager* manager = GetDatabaseManager();
    PZYarroDisplayState* state = GetDisplayState();
    if (!manager || !state)
        return sources;
    const int modelId = complexOnly ? GetActiveViewModelId() : -1;
    if (complexOnly && modelId < 0)
        return sources;
    const ResultCaseList& list = state->GetResultCaseList();
    for (int run = 0; run < list.GetNumRuns(); ++run)
        for (int c = 0; c < list.GetNumResultCases(run); ++c)
            for (int o = 0; o < list.GetNumOccurrences(run, c); ++o)
            {
                const ResultCaseOccurrence* occurrence = list.GetOccurrence(c, run, o);
                if (!occurrence)
                    continue;
                const int caseId = occurrence->resultCaseId;
                if (complexOnly)
                {
                    const PZYarroResultCase* resultCase = manager->GetResultCase(modelId, caseId);
                    if (!resultCase || !resultCase->IsComplex())
                        continue;
                }
                sources.push_back({caseId, PZString()});
            }
    // The texts only once the walk is done: they look the cases up in the same list.
    for (PZResultCaseSource& source : sources)
        source.text = MakeSourceText(source.caseId);
    return sources;
}

bool SourcesMatch(const QListWidget* list, const std::vector<PZResultCaseSource>& sources)
{
    if (!list || list->count() != int(sources.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() != sources[size_t(i)].caseId)
            return false;
    return true;
}

bool SourcesMatch(const QComboBox* list, const std::vector<PZResultCaseSource>& sources)
{
    if (!list || list->count() != int(sources.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() != sources[size_t(i)].caseId)
            return false;
    return true;
}

int SourceCaseId(const QListWidget* list, int row)
{
    const QListWidgetItem* item = list && row >= 0 && row < list->count() ? list->item(row) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

bool SelectedSourcesIncludeSRSS(const QListWidget* sources)
{
    const PZYarroDatabaseManager* manager = GetDatabaseManager();
    if (!manager)
        return false;
    const int modelId = GetActiveViewModelId();
    for (int row = 0; row < sources->count(); ++row)
        if (sources->item(row)->isSelected())
            if (const PZYarroResultCase* c = manager->GetResultCase(modelId, SourceCaseId(sources, row));
                c && c->GetDerivationKind() == PZYarroResultCase::kUserSRSSCombination)
                return true;
    return false;
}

PZString MakeEntryText(const PZString& sourceText, float factor)
{
    PZString head = sourceText;
    const int open = head.Find('(');
    if (open >= 0)
        head = head.Left(open);
    head.Trim();
    return PZString::FromFormat("%s (%g)", ~head, double(factor));
}
