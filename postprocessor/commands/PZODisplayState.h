// The display state of an open database: the four viewports' attribute records, the viewport
// order (position 0 is the active viewport), the single-file flag, and the lists the database
// window shows and the selection commands match names against. The database manager owns it;
// applying a record to the library's views and frame sets follows with the display commands.
// Cost: four records and the lists.
#pragma once

#include "commands/PZOViewAttributes.h"
#include "shell/ElementSetList.h"
#include "shell/ModelList.h"
#include "shell/ResultAttributeTree.h"
#include "shell/ResultCaseList.h"

class PZYarroDisplayState
{
public:
    PZYarroDisplayState();

    // The record of viewport 1..4; null outside.
    PZYarroViewAttributes* GetViewAttributes(int viewport);
    // The viewport number at a position of the viewport order (0: active); -1 outside.
    int GetViewportRecord(int position) const;
    // The record of the active viewport.
    PZYarroViewAttributes* GetActiveRecord() { return GetViewAttributes(GetViewportRecord(0)); }

    // Kind 0 or 1: one file given; kind 2: false; others leave it.
    bool IsSingleFile() const { return m_singleFile; }
    void SetSingleFile(bool single) { m_singleFile = single; }

    ModelList& GetModelList() { return m_models; }
    ResultCaseList& GetResultCaseList() { return m_resultCases; }
    ElementSetList& GetElementSetList() { return m_sets; }
    ResultAttributeTree& GetResultAttributeTree() { return m_resultTree; }

    // Result loading calls these after it changed what a viewport shows; they answer true.
    bool ApplyResultSelection(int viewport);
    bool ApplyViewSettings(int viewport);

private:
    PZYarroViewAttributes m_records[4];
    int m_viewportOrder[4] = {1, 2, 3, 4};
    bool m_singleFile = false;
    ModelList m_models;
    ResultCaseList m_resultCases;
    ElementSetList m_sets;
    ResultAttributeTree m_resultTree;
};
