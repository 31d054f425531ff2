// The result-case list of the display state: runs (ascending run number, the user run 9999
// last), the result cases of each run (ascending case number) and the occurrences of each case
// (ascending result-case ID), each with the name the user sees and types. The commands match
// names against it, in two passes: the exact name, then (where allowed) the first name that
// contains the text. Indexes are valid until the next Fill.
//
// Argument order: the index triple is (case, run, occurrence) throughout, as GetResultCaseID
// and GetOccurrence take it; callers that hold (run, case, occurrence) reorder.
// Cost: one small record per occurrence; Fill sorts the model's records once.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTemplateArray.h"

class YarroDisplayedDatabase;
class PZYarroResultCase;

class ResultCaseOccurrence
{
public:
    PZIntArray references;         // the record's case reference arrays, copied
    PZIntArray referenceIds;
    PZFloatArray referenceValues;
    PZString name;
    int resultCaseId = -1;
    const PZString& GetName() const { return name; }
};

class ResultCaseItem
{
public:
    int caseNumber = -1;
    PZString name;
    PZAEX<ResultCaseOccurrence*, PZANRC<ResultCaseOccurrence*>> occurrences;

    const PZString& GetName() const { return name; }
    int GetNumOccurrences() const { return occurrences.GetCount(); }
    ResultCaseOccurrence* GetOccurrence(int i) const;
    int FindOccurrenceByName(const PZString& text, bool secondPass) const;
    int FindOccurrence(const PZString& text, bool allowContained) const { return FindOccurrenceByName(text, allowContained); }
};

class ResultCaseRun
{
public:
    int runNumber = -1;
    PZString name;
    PZAEX<ResultCaseItem*, PZANRC<ResultCaseItem*>> cases;

    const PZString& GetName() const { return name; }
    int GetNumResultCases() const { return cases.GetCount(); }
    ResultCaseItem* GetResultCase(int i) const;
    int FindCaseByName(const PZString& text, bool secondPass) const;
    int FindCase(const PZString& text, bool allowContained) const { return FindCaseByName(text, allowContained); }
};

class ResultCaseList
{
public:
    // Rebuilds the list from the cases of the first-level models below the model; false (list
    // empty) without manager or first-level models.
    bool Fill(const YarroDisplayedDatabase* manager, int modelId);
    void RemoveAll() { m_runs.SetSize(0); }

    int GetNumRuns() const { return m_runs.GetCount(); }
    ResultCaseRun* GetRun(int run) const;
    int GetNumResultCases(int run) const;
    int GetNumOccurrences(int run, int caseIndex) const;
    ResultCaseOccurrence* GetOccurrence(int caseIndex, int run, int occurrence) const;
    // -1 when any index is negative or out of range.
    int GetResultCaseID(int caseIndex, int run, int occurrence) const;
    bool FindOccurrenceIndexes(int resultCaseId, int* caseIndex = nullptr, int* run = nullptr,
                               int* occurrence = nullptr) const;
    bool GetCaseOccurrenceIDs(int resultCaseId, PZIntArray& out) const;
    bool GetOccurrenceIDsByName(const PZString& runText, const PZString& caseText, PZIntArray& out) const;
    int FindRunByName(const PZString& text, bool secondPass) const;
    // Exact (first pass) match of a case name in any run.
    bool HasCaseNamed(const PZString& text) const;

    // The names other parts use for the same operations.
    int FindRun(const PZString& text, bool allowContained) const { return FindRunByName(text, allowContained); }
    bool GetOccurrenceIds(const PZString& runText, const PZString& caseText, PZIntArray& out) const
    {
        return GetOccurrenceIDsByName(runText, caseText, out);
    }
    bool HasCase(const PZString& text) const { return HasCaseNamed(text); }
    bool GetOccurrencesOfCase(int resultCaseId, PZIntArray& out) const { return GetCaseOccurrenceIDs(resultCaseId, out); }

private:
    // Adds the record at the indexes, creating run, case and occurrence where the slot is empty.
    bool Place(const PZYarroResultCase& record, int run, int caseIndex, int occurrence);
    PZAEX<ResultCaseRun*, PZANRC<ResultCaseRun*>> m_runs;
};
