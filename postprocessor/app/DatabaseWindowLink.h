// The application's answers to the database window: the display state's lists of the document's
// database manager, the active viewport's record and library view, the command session's
// commands (so clicks are journalled) and the main frame's action table.
#pragma once

#include "postprocessor/shell/PZDatabaseWindowSource.h"

class Doc;
class MainFrame;
class PZYarroDatabaseManager;
class PZYarroDisplayState;

class DatabaseWindowLink : public PZDatabaseWindowSource
{
public:
    DatabaseWindowLink(Doc* document, MainFrame* frame) : m_document(document), m_frame(frame) {}

    const ModelList* GetModelList() override;
    const ElementSetList* GetElementSetList() override;
    const ResultCaseList* GetResultCaseList() override;
    const ResultAttributeTree* GetResultAttributeTree() override;
    void RefillElementSetList() override;
    void RefillResultCaseList() override;
    bool GetActiveSelection(int& run, int& caseIndex, int& occurrence, int& resultKey) override;
    int GetActiveModelId() override;
    bool GetVisibleSetIds(PZIntArray& ids) override;
    PZString GetActiveCaseKindText() override;
    PZString GetAttributeName(int attribute) override;
    PZString GetComponentName(int attribute, int component) override;
    void ModelSelect(const PZString& name) override;
    void SetSelect(const PZStringArray& names) override;
    void ResultSelectCase(const PZString& caseName, const PZString& runName, const PZString& occurrenceName) override;
    void ResultSelect(const PZString& position, const PZString& attribute, const PZString& component) override;
    void ResultInfo() override;
    QAction* GetAction(int commandId) override;

private:
    PZYarroDatabaseManager* Manager() const;
    PZYarroDisplayState* State() const;

    Doc* m_document;
    MainFrame* m_frame;
};
