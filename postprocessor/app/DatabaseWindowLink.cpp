#include "postprocessor/app/DatabaseWindowLink.h"

#include "postprocessor/app/Doc.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOStringArray.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/shell/HYView.h"

#include <QAction>

PZYarroDatabaseManager* DatabaseWindowLink::Manager() const
{
    return m_document ? m_document->GetDatabaseManager() : nullptr;
}

PZYarroDisplayState* DatabaseWindowLink::State() const
{
    PZYarroDatabaseManager* manager = Manager();
    return manager ? &manager->GetDisplayState() : nullptr;
}

const ModelList* DatabaseWindowLink::GetModelList()
{
    return State() ? &State()->GetModelList() : nullptr;
}

const ElementSetList* DatabaseWindowLink::GetElementSetList()
{
    return State() ? &State()->GetElementSetList() : nullptr;
}

const ResultCaseList* DatabaseWindowLink::GetResultCaseList()
{
    return State() ? &State()->GetResultCaseList() : nullptr;
}

const ResultAttributeTree* DatabaseWindowLink::GetResultAttributeTree()
{
    return State() ? &State()->GetResultAttributeTree() : nullptr;
}

void DatabaseWindowLink::RefillElementSetList()
{
    if (State())
        State()->FillElementSetList();
}

void DatabaseWindowLink::RefillResultCaseList()
{
    if (State())
        State()->FillResultCaseList();
}

bool DatabaseWindowLink::GetActiveSelection(int& run, int& caseIndex, int& occurrence, int& resultKey)
{
    const PZYarroViewAttributes* record = State() ? State()->GetActiveRecord() : nullptr;
    if (!record)
        return false;
    run = record->runIndex;
    caseIndex = record->caseIndex;
    occurrence = record->occurrenceIndex;
    resultKey = record->resultKey;
    return true;
}

int DatabaseWindowLink::GetActiveModelId() { return State() ? State()->GetActiveModelId() : -1; }

bool DatabaseWindowLink::GetVisibleSetIds(PZIntArray& ids)
{
    ids.SetCount(0);
    View* view = m_frame ? m_frame->GetViewForViewport(0) : nullptr;
    HYView* library = view ? view->GetLibraryView() : nullptr;
    if (!library)
        return false;
    const PZFrameSet* frameSet = library->GetCurrentFrameSet();
    const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
    return !generator || generator->GetVisibleSetIDs(ids);
}

PZString DatabaseWindowLink::GetActiveCaseKindText()
{
    PZYarroDisplayState* state = State();
    const PZYarroViewAttributes* record = state ? state->GetActiveRecord() : nullptr;
    const int modelId = state ? state->GetActiveModelId() : -1;
    if (!record || modelId < 0 || record->caseIndex < 0 || record->runIndex < 0)
        return PZString("");
    const int id = state->GetResultCaseList().GetResultCaseID(record->caseIndex, record->runIndex,
                                                               record->occurrenceIndex);
    const PZYarroResultCase* resultCase = id >= 0 ? Manager()->GetResultCase(modelId, id) : nullptr;
    if (!resultCase)
        return PZString("");
    PZString text = resultCase->GetKindText(true);
    if (resultCase->IsComplex())
        text += " (Complex)";
    return text;
}

PZString DatabaseWindowLink::GetAttributeName(int attribute)
{
    return Manager() ? Manager()->GetAttributeName(attribute) : PZString("");
}

PZString DatabaseWindowLink::GetComponentName(int attribute, int component)
{
    return Manager() ? Manager()->GetComponentName(attribute, component) : PZString("");
}

void DatabaseWindowLink::ModelSelect(const PZString& name)
{
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->model.ModelSelect(name);
}

void DatabaseWindowLink::SetSelect(const PZStringArray& names)
{
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->set.SetSelectMany(names);
}

void DatabaseWindowLink::ResultSelectCase(const PZString& caseName, const PZString& runName,
                                          const PZString& occurrenceName)
{
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->result.ResultSelectCase(caseName, runName, occurrenceName);
}

void DatabaseWindowLink::ResultSelect(const PZString& position, const PZString& attribute, const PZString& component)
{
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->result.ResultSelect(position, attribute, component);
}

void DatabaseWindowLink::ResultInfo()
{
    if (CommandSession* session = m_document ? m_document->GetCommandSession() : nullptr)
        session->result.ResultInfo();
}

QAction* DatabaseWindowLink::GetAction(int commandId)
{
    return m_frame ? m_frame->GetAction(commandId) : nullptr;
}
