// The application's side of the database window: the display state's lists and the active
// viewport's selection that the window shows, the commands its clicks issue (journalled like
// typed lines) and the frame's actions that its popup menus carry. The shell cannot reach the
// display state or the command session itself; the application answers for them.
#pragma once

#include "API/core/PZOString.h"

class ElementSetList;
class ModelList;
class PZIntArray;
class PZStringArray;
class QAction;
class ResultAttributeTree;
class ResultCaseList;

class PZDatabaseWindowSource
{
public:
    virtual ~PZDatabaseWindowSource() = default;

    // The display state's lists; null without a database manager or display state.
    virtual const ModelList* GetModelList() = 0;
    virtual const ElementSetList* GetElementSetList() = 0;
    virtual const ResultCaseList* GetResultCaseList() = 0;
    virtual const ResultAttributeTree* GetResultAttributeTree() = 0;
    // The display state rebuilds a list from the database manager (nothing without one).
    virtual void RefillElementSetList() = 0;
    virtual void RefillResultCaseList() = 0;

    // The active viewport's run, case, occurrence and shown result key; false without its record.
    virtual bool GetActiveSelection(int& run, int& caseIndex, int& occurrence, int& resultKey) = 0;
    // The model shown by the active viewport's case; -1 without an active view or case.
    virtual int GetActiveModelId() = 0;
    // The sets the active viewport shows; false without an active view, true with an empty list
    // when the view has no case.
    virtual bool GetVisibleSetIds(PZIntArray& ids) = 0;
    // The kind line of the active record's occurrence ("" when it has none).
    virtual PZString GetActiveCaseKindText() = 0;
    // Names as the result-select command takes them.
    virtual PZString GetAttributeName(int attribute) = 0;
    virtual PZString GetComponentName(int attribute, int component) = 0;

    // --- commands, journalled ---
    virtual void ModelSelect(const PZString& name) = 0;
    virtual void SetSelect(const PZStringArray& names) = 0;
    virtual void ResultSelectCase(const PZString& caseName, const PZString& runName,
                                  const PZString& occurrenceName) = 0;
    virtual void ResultSelect(const PZString& position, const PZString& attribute, const PZString& component) = 0;
    virtual void ResultInfo() = 0;

    // The frame's action of a command id, so a popup item runs the menu's handler; null when the
    // frame has none.
    virtual QAction* GetAction(int commandId) = 0;
};
