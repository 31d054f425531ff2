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

class PZYarroDatabaseManager;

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
    // The view-wide settings of the four records pushed into their views; true.
    bool ApplyAllViewSettings();

    // Rebuilds the model list from the manager's models in their order: the first as the root,
    // every other one under its parent (kind 1 when it has sub-models); false without a manager.
    bool FillModelList(const PZYarroDatabaseManager* manager);
    // Rebuilds the element-set list; emptied until the set records are listed.
    bool FillElementSetList(const PZYarroDatabaseManager* manager);

    // The dock bars shown (database window, command and message window), the viewport layout
    // (0 one, 1 two above each other, 2 two side by side, 3 four) and synchronised navigation.
    bool showDatabaseWindow = false;
    bool showCommandWindow = true;
    int viewportLayout = 0;
    bool syncNavigation = false;

private:
    PZYarroViewAttributes m_records[4];
    int m_viewportOrder[4] = {1, 2, 3, 4};
    bool m_singleFile = false;
    ModelList m_models;
    ResultCaseList m_resultCases;
    ElementSetList m_sets;
    ResultAttributeTree m_resultTree;
};
