// The database manager's life: construction, opening a results database through the reader,
// the MOD scan of stored user cases, the next user numbers, and the end that writes the user
// sets to the MOD store. Also the per-viewport set scope and the names the reader may give.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroCombinationValues.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/database/YarroModelTree.h"
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroStaticGeometry.h"
#include "postprocessor/database/YarroElementReaders.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOProgress.h"
#include "postprocessor/access/HYProgress.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/results/PZYarroKeyTable.h"

#include <algorithm>
#include <new>

namespace
{

// The largest case ID a result key holds (17 bits).
constexpr int kLargestCaseId = 131071;

// The library's frame sets and databases go before a database is opened and when the manager
// ends: they show and hold the old database's models.
void RemoveLibraryData()
{
    if (PZDisplayManager* display = PZAPIGetDisplayManager())
        display->RemoveAll();
    if (PZDataManager* data = PZAPIGetDataManager())
        data->RemoveAllDatabases();
}

void Step(PZProgress& progress, const char* message, int percent)
{
    progress.ReportMessage(PZString(message));
    progress.ReportProgress(percent);
}

}  // namespace

PZYarroDatabaseManager::PZYarroDatabaseManager()
    : m_displayState(CreateYarroDisplayState(this)), m_plotFileData(CreatePlotFileData()),
      m_modelTree(std::make_unique<YarroModelTree>()), m_parts{*m_modelTree, m_reader,
                                                               m_modFile,    *m_displayState,
                                                               *this,        m_principalVectorLengthFactor,
                                                               m_keyTables,  m_viewportSets},
      m_staticGeometry(std::make_unique<YarroStaticGeometry>(m_parts, m_beamSectionNames)),
      m_scanIndexTexts(std::make_unique<YarroScanIndexTexts>(m_parts)),
      m_resultLoader(std::make_unique<YarroResultLoader>(m_parts, *m_scanIndexTexts)),
      m_userCaseStore(std::make_unique<YarroUserCaseStore>(
          m_parts, [this](int modelId) { return EnsureStaticStateModel(modelId); }))
{
    for (int t = 0; t < kKeyTableCount; ++t)
        m_keyTables.tables[t] = std::make_unique<PZYarroKeyTable>(t == kDisplacements || t == kCaseTransformations);
    m_extraModelTransformation.SetIdentity();
}

PZYarroDatabaseManager::~PZYarroDatabaseManager()
{
    CloseUserDataStoreTellingTheUser();
    RemoveAllModels();
    m_reader.reset();
    m_userCaseStore->GetCombinationRecords().SetSize(0);
    // Only a manager that opened a database owns the library's data.
    if (m_ownsLibraryData)
        RemoveLibraryData();
}

PZString PZYarroDatabaseManager::SaveSetDefinitions()
{
    if (!m_modFile)
        return PZString();
    m_modFile->ClearWriteFailure();
    const int result = m_modFile->SaveSetDefinitions();
    if (result == -10)
        return PZString("MOD file index is full; set definitions could not be written");
    // A pair refused at the open was told then; with the sets as the pair holds them nothing is
    // lost (a read-only results folder is no fault while the user changes no set).
    if (result >= 0 || !m_modFile->GetRefusal().IsEmpty() || !m_modFile->HasUnstoredSetChanges())
        return PZString();
    const PZString& why = m_modFile->GetWriteFailure();
    return why.IsEmpty() ? PZString("User sets could not be stored in ") + m_modFile->GetModPath()
                         : PZString("User sets could not be stored: ") + why;
}

void PZYarroDatabaseManager::SaveSetDefinitionsOnClose()
{
    // A box, not a line: the window that would show the line may be closing with the database.
    if (const PZString failure = SaveSetDefinitions(); !failure.IsEmpty())
    {
        if (m_earlierStoreFailure.IsEmpty())
            m_earlierStoreFailure = failure;
        GetApplicationServices().ShowMessageBox(failure);
    }
}

const PZString& PZYarroDatabaseManager::CloseUserDataStoreTellingTheUser()
{
    if (m_modFile)
    {
        SaveSetDefinitionsOnClose();
        m_modFile.reset();
    }
    return m_earlierStoreFailure;
}

void PZYarroDatabaseManager::TakeOnEarlierStoreFailure(const PZString& failure)
{
    if (m_earlierStoreFailure.IsEmpty())
        m_earlierStoreFailure = failure;
}

PZString PZYarroDatabaseManager::CloseUserDataStore()
{
    const PZString failure = SaveSetDefinitions();
    m_modFile.reset();
    if (m_earlierStoreFailure.IsEmpty())
        return failure;
    if (failure.IsEmpty())
        return m_earlierStoreFailure;
    return m_earlierStoreFailure + PZString("; ") + failure;
}

bool PZYarroDatabaseManager::Open(const PZStringArray& files, int kind)
{
    HYProgress progress;
    // A second database in one document: the user sets of the first reach its MOD store now,
    // before the library database that holds them is deleted.
    CloseUserDataStoreTellingTheUser();
    RemoveLibraryData();
    m_ownsLibraryData = true;
    m_reader.reset(new (std::nothrow) PZYarroReader(m_accessFactory));
    if (!m_reader)
        return false;
    Step(progress, "Open file - Initializing HIFTOOL...", 0);
    m_openFailure = "";
    if (!m_reader->Open(files, kind))
    {
        if (const PZYarroDBAccess* access = m_reader->GetFirstAccess())
            m_openFailure = access->GetOpenFailure();
        m_reader.reset();
        return false;
    }
    m_databaseName = files.GetCount() > 0 ? files[0] : PZString();

    PZDataManager* dataManager = PZAPIGetDataManager();
    PZDatabase* database = dataManager ? new (std::nothrow) PZDatabase : nullptr;
    if (!database)
        return false;
    database->SetID(kYarroDatabaseId);
    database->SetDataManager(dataManager);
    if (dataManager->AddDatabase(database) < 0)
    {
        delete database;
        return false;
    }
    NoteOpenedFiles(*m_displayState, kind, files.GetCount());

    Step(progress, "Open file - Getting model hierarchy...", 15);
    RemoveAllModels();
    for (int t = 0; t < kKeyTableCount; ++t)
        m_keyTables.tables[t]->RemoveAll();
    if (!m_reader->ReadHierarchy(*this) || GetModelCount() == 0 || !RebuildModelIndex())
    {
        m_openFailure = "the file holds no model that can be read";
        return false;
    }
    RollUpCounts();
    ApplyExtraModelTransformation();

    Step(progress, "Open file - Getting result cases from HIFTOOL...", 75);
    if (!m_reader->ReadResultCases(*this))
        return false;
    Step(progress, "Open file - Getting sets from HIFTOOL...", 90);
    if (!m_reader->ReadSets(*this))
        return false;
    Step(progress, "Open file - Getting materials from HIFTOOL...", 95);
    return m_reader->ReadMaterials(*this);
}

bool PZYarroDatabaseManager::ScanModFile()
{
    m_modFile.reset();
    HYProgress progress;
    progress.ReportMessage(PZString("Open file - Scanning .mod file"));
    m_modFile.reset(new (std::nothrow) PZYarroModFile);
    if (!m_modFile)
        return false;
    const int opened = m_modFile->Open(this);
    // A pair that is refused (a link or FIFO under its name) is not touched again; the database
    // goes on without it.
    if (!m_modFile->GetRefusal().IsEmpty())
        ShowErrorMessage(m_modFile->GetRefusal());
    if (opened != 1 && opened != -2)
        return false;

    PZIntArray modelIds, caseIds;
    PZTypedArray<int64_t> offsets;
    PZYarroModIndexEntries entries;
    PZIntPair range = progress.BeginSubRange(0, 25);
    m_modFile->ListUserCases(modelIds, caseIds, offsets, entries, &progress);
    progress.EndSubRange(range);

    range = progress.BeginSubRange(25, 100);
    int leaves = 0;
    for (int i = 0; i < GetModelCount(); ++i)
        if (const PZYarroModel* model = GetModelAt(i); model && !model->HasChildren())
            ++leaves;
    const int64_t steps = int64_t(modelIds.GetCount()) * leaves;
    int64_t done = 0;
    for (int i = 0; i < GetModelCount(); ++i)
    {
        PZYarroModel* model = GetModelAt(i);
        if (!model)
        {
            progress.EndSubRange(range);
            return false;
        }
        if (model->HasChildren())
            continue;
        for (int e = 0; e < modelIds.GetCount(); ++e, ++done)
        {
            if (steps > 0 && done % 64 == 0)
                progress.ReportProgress(int(100 * done / steps));
            if (modelIds[e] != model->GetID())
                continue;
            PZYarroResultCase* resultCase = m_modFile->ReadUserCase(offsets[e], entries);
            if (!resultCase)
            {
                progress.EndSubRange(range);
                return false;
            }
            // A result key holds case IDs 0..131071, and one ID names one case of a model.
            const int id = resultCase->GetID();
            if (id < 0 || id > kLargestCaseId || model->FindResultCase(id))
            {
                ShowErrorMessage(
                    PZString::FromFormat("%s: stored case %d of model %d skipped: its ID is "
                                         "outside 0..131071 or already used",
                                         ~m_modFile->GetModPath(), id, model->GetID()));
                delete resultCase;
                continue;
            }
            if (resultCase->GetDerivationKind() == 5)
                resultCase->SetAvailable(2, 1, 12, false);
            if (!model->AddResultCase(resultCase))
            {
                delete resultCase;
                progress.EndSubRange(range);
                return false;
            }
        }
    }
    progress.EndSubRange(range);
    return true;
}

void PZYarroDatabaseManager::ComputeNextUserNumbers()
{
    int largestCase = 0, largestSet = 0;
    for (int i = 0; i < GetModelCount(); ++i)
    {
        const PZYarroModel* model = GetModelAt(i);
        if (!model)
            continue;
        for (int c = 0; c < model->GetResultCaseCount(); ++c)
            if (const PZYarroResultCase* resultCase = model->GetResultCase(c))
                largestCase = std::max(largestCase, resultCase->GetID());
        for (int s = 0; s < model->GetElementSetCount(); ++s)
            largestSet = std::max(largestSet, model->GetElementSetAt(s)->GetID());
    }
    if (const PZDataSetManager* sets = GetDatabaseSets())
        for (int s = 0; s < sets->GetNumSets(); ++s)
            if (const PZDataSet* set = sets->GetSet(s))
            {
                int number = 0;
                UnpackSetID(set->GetID(), nullptr, &number);
                largestSet = std::max(largestSet, number);
            }
    m_userCaseStore->SetNextUserCaseNumber(largestCase + 100);
    m_nextUserSetNumber = m_firstSessionSetNumber = largestSet + 100;
}

// --- viewports and names ---

void PZYarroDatabaseManager::SetViewportSetScope(int viewport, int code)
{
    m_viewportSets.SetViewportSetScope(viewport, code);
}

int PZYarroDatabaseManager::GetViewportSetScope(int viewport) const
{
    return m_viewportSets.GetViewportSetScope(viewport);
}

PZString PZYarroDatabaseManager::GetViewportSetScopeText(int viewport) const
{
    switch (GetViewportSetScope(viewport))
    {
        case 1: return PZString("Limited to current set");
        case 2: return PZString("Limited to complement of current set");
        default: return PZString();
    }
}

PZString PZYarroDatabaseManager::GetAttributeName(int attribute) const { return m_parts.GetAttributeName(attribute); }

PZString PZYarroDatabaseManager::GetComponentName(int attribute, int component) const
{
    return m_parts.GetComponentName(attribute, component);
}

PZDataFEMModel* PZYarroDatabaseManager::GetResultFEMModel(int modelId) const
{
    return GetDatabaseStateObject(kYarroStaticStateId, modelId);
}

const float* PZYarroDatabaseManager::GetModelShellThicknessValues(int modelId) const
{
    return GetShellThicknessValues(GetResultFEMModel(modelId));
}
