#include "postprocessor/database/ResultCaseList.h"

#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <new>
#include <vector>

template <class Names>
int FindListName(const PZString& text, bool secondPass, int count, Names nameAt)
{
    const PZString wanted = text.ToTrimmed().ToUpper();
    for (int i = 0; i < count; ++i)
        if (nameAt(i).ToTrimmed().ToUpper() == ~wanted)
            return i;
    for (int i = 0; secondPass && i < count; ++i)
        if (nameAt(i).ToTrimmed().ToUpper().Find(wanted) >= 0)
            return i;
    return -1;
}

ResultCaseOccurrence* ResultCaseItem::GetOccurrence(int i) const
{
    return i >= 0 && i < occurrences.GetCount() ? occurrences[i] : nullptr;
}

int ResultCaseItem::FindOccurrenceByName(const PZString& text, bool secondPass) const
{
    return FindListName(text, secondPass, occurrences.GetCount(),
                        [this](int i) { return occurrences[i] ? occurrences[i]->name : PZString(); });
}

ResultCaseItem* ResultCaseRun::GetResultCase(int i) const
{
    return i >= 0 && i < cases.GetCount() ? cases[i] : nullptr;
}

int ResultCaseRun::FindCaseByName(const PZString& text, bool secondPass) const
{
    return FindListName(text, secondPass, cases.GetCount(),
                        [this](int i) { return cases[i] ? cases[i]->name : PZString(); });
}

ResultCaseRun* ResultCaseList::GetRun(int run) const
{
    return run >= 0 && run < m_runs.GetCount() ? m_runs[run] : nullptr;
}

int ResultCaseList::GetNumResultCases(int run) const
{
    const ResultCaseRun* r = GetRun(run);
    return r ? r->GetNumResultCases() : 0;
}

int ResultCaseList::GetNumOccurrences(int run, int caseIndex) const
{
    const ResultCaseRun* r = GetRun(run);
    const ResultCaseItem* item = r ? r->GetResultCase(caseIndex) : nullptr;
    return item ? item->GetNumOccurrences() : 0;
}

ResultCaseOccurrence* ResultCaseList::GetOccurrence(int caseIndex, int run, int occurrence) const
{
    const ResultCaseRun* r = GetRun(run);
    const ResultCaseItem* item = r ? r->GetResultCase(caseIndex) : nullptr;
    return item ? item->GetOccurrence(occurrence) : nullptr;
}

int ResultCaseList::GetResultCaseID(int caseIndex, int run, int occurrence) const
{
    const ResultCaseOccurrence* o = GetOccurrence(caseIndex, run, occurrence);
    return o ? o->resultCaseId : -1;
}

bool ResultCaseList::FindOccurrenceIndexes(int resultCaseId, int* caseIndex, int* run, int* occurrence) const
{
    for (int r = 0; r < GetNumRuns(); ++r)
        for (int c = 0; c < GetNumResultCases(r); ++c)
            for (int o = 0; o < GetNumOccurrences(r, c); ++o)
                if (GetResultCaseID(c, r, o) == resultCaseId)
                {
                    if (caseIndex)
                        *caseIndex = c;
                    if (run)
                        *run = r;
                    if (occurrence)
                        *occurrence = o;
                    return true;
                }
    return false;
}

bool ResultCaseList::GetCaseOccurrenceIDs(int resultCaseId, PZIntArray& out) const
{
    int c = -1, r = -1;
    if (!FindOccurrenceIndexes(resultCaseId, &c, &r))
        return false;
    for (int o = 0; o < GetNumOccurrences(r, c); ++o)
        out.AddGrow(GetResultCaseID(c, r, o));
    return true;
}

bool ResultCaseList::GetOccurrenceIDsByName(const PZString& runText, const PZString& caseText, PZIntArray& out) const
{
    const int r = FindRunByName(runText, true);
    const ResultCaseRun* run = GetRun(r);
    const int c = run ? run->FindCaseByName(caseText, true) : -1;
    if (c < 0)
        return false;
    for (int o = 0; o < GetNumOccurrences(r, c); ++o)
        out.AddGrow(GetResultCaseID(c, r, o));
    return true;
}

int ResultCaseList::FindRunByName(const PZString& text, bool secondPass) const
{
    return FindListName(text, secondPass, m_runs.GetCount(),
                        [this](int i) { return m_runs[i] ? m_runs[i]->name : PZString(); });
}

bool ResultCaseList::HasCaseNamed(const PZString& text) const
{
    for (int r = 0; r < GetNumRuns(); ++r)
        if (GetRun(r) && GetRun(r)->FindCaseByName(text, false) >= 0)
            return true;
    return false;
}

bool ResultCaseList::Place(const PZYarroResultCase& record, int run, int caseIndex, int occurrence)
{
    if (run >= m_runs.GetCount() && !m_runs.SetSize(run + 1))
        return false;
    if (!m_runs[run])
    {
        m_runs[run] = new (std::nothrow) ResultCaseRun;
        if (!m_runs[run])
            return false;
        m_runs[run]->runNumber = record.GetRunNumber();
        m_runs[run]->name = record.GetRunName();
    }
    ResultCaseRun& r = *m_runs[run];
    if (caseIndex >= r.cases.GetCount() && !r.cases.SetSize(caseIndex + 1))
        return false;
    if (!r.cases[caseIndex])
    {
        r.cases[caseIndex] = new (std::nothrow) ResultCaseItem;
        if (!r.cases[caseIndex])
            return false;
        r.cases[caseIndex]->caseNumber = record.GetCaseNumber();
        r.cases[caseIndex]->name = record.GetName();
    }
    ResultCaseItem& item = *r.cases[caseIndex];
    if (occurrence >= item.occurrences.GetCount() && !item.occurrences.SetSize(occurrence + 1))
        return false;
    if (item.occurrences[occurrence])
        return true;
    auto* o = new (std::nothrow) ResultCaseOccurrence;
    if (!o)
        return false;
    item.occurrences[occurrence] = o;
    for (int i = 0; i < record.GetReferenceLevelCount(); ++i)
    {
        o->references.AddGrow(record.GetReferenceLevelKind(i));
        o->referenceIds.AddGrow(record.GetReferenceLevelId(i));
        o->referenceValues.AddGrow(record.GetReferenceLevelValue(i));
    }
    o->name = record.GetOccurrenceName();
    o->resultCaseId = record.GetID();
    return true;
}

bool ResultCaseList::Fill(const YarroDisplayedDatabase* manager, int modelId)
{
    RemoveAll();
    PZIntArray models;
    if (!manager || !manager->GetFirstLevelModels(modelId, &models))
        return false;
    std::vector<PZYarroResultCase*> records;
    for (int m = 0; m < models.GetCount(); ++m)
        if (const PZYarroModel* model = manager->GetModel(models[m]))
            for (int i = 0; i < model->GetResultCaseCount(); ++i)
                if (PZYarroResultCase* record = model->GetResultCase(i))
                    records.push_back(record);
    SortResultCases(records.data(), int(records.size()));
    int previousRun = -1, previousCase = -1, previousId = -1;
    int run = -1, caseIndex = -1, occurrence = -1;
    for (const PZYarroResultCase* record : records)
    {
        if (run < 0 || record->GetRunNumber() != previousRun)
        {
            ++run;
            caseIndex = 0;
            occurrence = 0;
        }
        else if (record->GetCaseNumber() == previousCase && record->GetID() == previousId)
            continue;
        else if (record->GetCaseNumber() != previousCase)
        {
            ++caseIndex;
            occurrence = 0;
        }
        else
            ++occurrence;
        previousRun = record->GetRunNumber();
        previousCase = record->GetCaseNumber();
        previousId = record->GetID();
        if (!Place(*record, run, caseIndex, occurrence))
            return false;
    }
    for (int r = 0; r < GetNumRuns(); ++r)
        for (int c = 0; c < GetNumResultCases(r); ++c)
            if (GetNumOccurrences(r, c) == 1)
                GetOccurrence(c, r, 0)->name = "1";
    return true;
}
