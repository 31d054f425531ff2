// The result-case list of the display state: runs, their result cases and the occurrences of
// each case, with the names the user sees and types.
#pragma once

class ResultCaseList
{
public:
    int GetNumRuns() const { return 0; }
    // The (case, run, occurrence) indexes of the first occurrence with the result-case ID.
    bool FindOccurrenceIndexes(int, int* = nullptr, int* = nullptr, int* = nullptr) const { return false; }
    int GetNumOccurrences(int, int) const { return 0; }
};
