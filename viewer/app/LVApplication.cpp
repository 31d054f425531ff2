#include "viewer/app/LVApplication.h"

#include "viewer/app/LVMainWindowServices.h"
#include "viewer/app/LVPreferences.h"
#include "viewer/app/LVUIHintRegistry.h"
#include "viewer/lumen/PZAUInterfacePZFTrovik6.h"
#include "viewer/platform/PZQ3DMouseHandler.h"
#include "viewer/platform/PZQStringConvert.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/view/PZOView.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <glib.h>

#include <algorithm>
#include <new>
#include <unordered_map>

namespace
{
constexpr QEvent::Type k3DMouseMotion = QEvent::Type(2000);
constexpr QEvent::Type k3DMouseButton = QEvent::Type(2001);

// A long draw asks this between pieces: the GUI thread is busy drawing, so whatever waits in the
// event loop's queue arrived from the user (or a timer) during the draw.
bool UserInputPending(const PZAbortCheckRecord*)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib") && g_main_context_pending(nullptr);
}

// The metadata's part information records by part ID, each geometry record's first one for that
// ID in record order: what PZDatabaseMetaData::GetFEMPartInfo finds, without a search per part.
class PartInfoIndex
{
public:
    explicit PartInfoIndex(const PZDatabaseMetaData* metaData)
    {
        for (int g = 0; metaData && g < metaData->m_apFEMGeometryInfo.GetCount(); ++g)
        {
            const PZDataFEMGeometryInfo* geometry = metaData->m_apFEMGeometryInfo[g];
            for (int p = 0; geometry && p < geometry->m_apPartInfo.GetCount(); ++p)
            {
                PZDataFEMPartInfo* part = geometry->m_apPartInfo[p];
                if (!part)
                    continue;
                std::vector<Candidate>& candidates = m_byPart[part->GetID()];
                if (candidates.empty() || candidates.back().geometry != geometry)
                    candidates.push_back({geometry, part});
            }
        }
    }
    const PZDataFEMPartInfo* Find(int geometryID, int partID) const
    {
        const auto it = m_byPart.find(partID);
        if (it == m_byPart.end())
            return nullptr;
        for (const Candidate& candidate : it->second)
            if (candidate.geometry->HasGeometryID(geometryID))
                return candidate.part;
        return nullptr;
    }

private:
    struct Candidate
    {
        const PZDataFEMGeometryInfo* geometry;
        const PZDataFEMPartInfo* part;
    };
    std::unordered_map<int, std::vector<Candidate>> m_byPart;
};

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AddUnique(std::vector<int>& ids, int id)
{
    if (!Contains(ids, id))
        ids.push_back(id);
}

// The directory keeps a reader it accepts; a refused one stays the caller's and is deleted here.
bool Register(PZDataInterfaceDirectory& directory, PZDataInterface* reader)
{
    if (!reader)
        return false;
    if (!directory.AddInterface(reader))
    {
        delete reader;
        return false;
    }
    return true;
}
}   // namespace

bool registerDataInterfaces(PZDataInterfaceDirectory& directory, PZDataInterface* pzf, PZDataInterface* pzfx)
{
    directory.RemoveAllInterfaces();
    const bool pzfAdded = Register(directory, pzf);
    const bool pzfxAdded = Register(directory, pzfx);
    return pzfAdded && pzfxAdded;
}

LVSignalBlocker::LVSignalBlocker(QObject* object) : m_object(object)
{
    if (m_object)
        m_wasBlocked = m_object->blockSignals(true);
}

LVSignalBlocker::~LVSignalBlocker()
{
    if (m_object)
        m_object->blockSignals(m_wasBlocked);
}

Qt::CheckState toCheckState(int8_t value)
{
    if (value == 0)
        return Qt::Unchecked;
    if (value == 1)
        return Qt::Checked;
    return Qt::PartiallyChecked;
}

LVApplication::LVApplication(int& argc, char** argv) : PZQApplication(argc, argv)
{
}

LVApplication::~LVApplication()
{
    m_mouseHandler.reset();
}

LVApplication* LVApplication::instance()
{
    return qobject_cast<LVApplication*>(QCoreApplication::instance());
}

bool LVApplication::initialize()
{
    if (!InitAPI())
        return false;
    PZTrovikAPIInstance* api = GetAPIInstance();
    PZDisplayManager* display = api->GetDisplayManager();
    if (m_viewManagerFactory && display)
    {
        if (PZViewManager* manager = m_viewManagerFactory(display))
            display->SetViewManager(manager);
    }
    if (PZViewManager* manager = viewManager())
        manager->SetUserInputCheck(&UserInputPending);

    PZDataManager* data = api->GetDataManager();
    PZDataInterfaceDirectory* directory = data ? data->GetInterfaceDirectory() : nullptr;
    if (!directory)
        return false;
    if (!registerDataInterfaces(*directory, new (std::nothrow) PZAUInterfacePZFTrovik6(api),
                                new (std::nothrow) PZDataPZFxInterface(api)))
        return false;

    m_mouseHandler = std::make_unique<PZQ3DMouseHandler>(this, productNameString());
    armCleanup(kFirstCleanupDelay);
    return true;
}

void LVApplication::setMainWindow(LVMainWindowServices* window)
{
    m_mainWindow = window;
    if (window)
        SetMainWidget(window->windowWidget());
}

void LVApplication::setCleanupTimer(CleanupTimer timer)
{
    m_cleanupTimer = std::move(timer);
}

void LVApplication::armCleanup(int milliseconds)
{
    if (m_cleanupTimer)
        m_cleanupTimer(milliseconds);
    else
        QTimer::singleShot(milliseconds, this, &LVApplication::slotCleanupData);
}

PZViewManager* LVApplication::viewManager() const
{
    PZTrovikAPIInstance* api = GetAPIInstance();
    PZDisplayManager* display = api ? api->GetDisplayManager() : nullptr;
    return display ? display->GetViewManager() : nullptr;
}

PZView* LVApplication::activeView() const
{
    return m_mainWindow ? m_mainWindow->activeView() : nullptr;
}

PZQAPIViewWidget* LVApplication::activeViewWidget() const
{
    return m_mainWindow ? m_mainWindow->activeViewWidget() : nullptr;
}

const LVCaseInfo& LVApplication::caseInfo(int caseID, bool& found) const
{
    const auto it = m_cases.find(caseID);
    found = it != m_cases.end();
    return found ? it->second : m_defaultCase;
}

const LVDatabaseInfo& LVApplication::databaseInfo(int databaseID, bool& found) const
{
    const auto it = m_databases.find(databaseID);
    found = it != m_databases.end();
    return found ? it->second : m_defaultDatabase;
}

bool LVApplication::nextCaseInfo(int caseID, LVCaseInfo& info) const
{
    if (m_cases.empty() || caseID < 0)
        return false;
    auto it = m_cases.find(caseID);
    if (it == m_cases.end() || ++it == m_cases.end())
    {
        info = m_defaultCase;
        return false;
    }
    info = it->second;
    return true;
}

bool LVApplication::previousCaseInfo(int caseID, LVCaseInfo& info) const
{
    if (m_cases.empty() || caseID < 0)
        return false;
    auto it = m_cases.find(caseID);
    if (it == m_cases.end() || it == m_cases.begin())
    {
        info = m_defaultCase;
        return false;
    }
    info = std::prev(it)->second;
    return true;
}

PZFrameSet* LVApplication::caseFrameSet(int caseID) const
{
    PZTrovikAPIInstance* api = GetAPIInstance();
    PZDisplayManager* display = api ? api->GetDisplayManager() : nullptr;
    PZFrameSetManager* frameSets = display ? display->GetFrameSetManager() : nullptr;
    return frameSets ? frameSets->FindFrameSet(caseID) : nullptr;
}

const std::vector<LVPartListEntry>& LVApplication::partList(int caseID, bool& found)
{
    found = false;
    const auto record = m_cases.find(caseID);
    if (record == m_cases.end())
        return m_defaultPartList;
    if (const auto cached = m_partLists.find(caseID); cached != m_partLists.end())
    {
        found = true;
        return cached->second;
    }
    PZFrameSet* frameSet = caseFrameSet(caseID);
    if (!frameSet)
        return m_defaultPartList;

    std::vector<LVPartListEntry>& list = m_partLists[caseID];
    PZIntArray partIDs, modelIDs;
    if (frameSet->GetNumPartAttributes() > 0)
        frameSet->GetPartAttributeIDs(0, frameSet->GetNumPartAttributes() - 1, partIDs, &modelIDs);
    // One pass over the display parts: each record's part ID gets its first display part, in
    // frame order and then part order, as a search per record would find it. The pass ends as
    // soon as every record's part ID has one.
    std::unordered_map<int, const PZPart*> firstPart;
    for (int i = 0; i < partIDs.GetCount(); ++i)
        firstPart.emplace(partIDs[i], nullptr);
    size_t unresolved = firstPart.size();
    for (int f = 0; unresolved > 0 && f < frameSet->GetNumFrames(); ++f)
    {
        const PZFrame* frame = frameSet->GetFrame(f);
        for (int p = 0; frame && unresolved > 0 && p < frame->GetNumParts(); ++p)
        {
            const PZPart* part = frame->GetPart(p);
            if (!part)
                continue;
            const auto it = firstPart.find(part->GetPartKey().partID);
            if (it != firstPart.end() && !it->second)
            {
                it->second = part;
                --unresolved;
            }
        }
    }
    PZDatabase* database = frameSet->GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    const PartInfoIndex infos(metaData);
    for (int i = 0; i < partIDs.GetCount(); ++i)
    {
        const auto hit = firstPart.find(partIDs[i]);
        if (!hit->second)
            continue;
        LVPartListEntry entry;
        if (const PZDataFEMPartInfo* info = infos.Find(hit->second->GetPartKey().geometryID, partIDs[i]))
        {
            entry.name = PZQStringConvert::toQString(info->m_sName);
            entry.description = PZQStringConvert::toQString(info->m_sDescription);
        }
        entry.caseID = record->second.caseID;
        entry.databaseID = record->second.databaseID;
        entry.key[1] = i < modelIDs.GetCount() ? modelIDs[i] : -1;
        entry.key[3] = partIDs[i];
        list.push_back(entry);
    }
    found = true;
    return list;
}

const std::vector<LVSetListEntry>& LVApplication::setList(int caseID, bool& found)
{
    found = false;
    const auto record = m_cases.find(caseID);
    if (record == m_cases.end())
        return m_defaultSetList;
    if (const auto cached = m_setLists.find(caseID); cached != m_setLists.end())
    {
        found = true;
        return cached->second;
    }
    PZFrameSet* frameSet = caseFrameSet(caseID);
    if (!frameSet)
        return m_defaultSetList;
    std::vector<LVSetListEntry>& list = m_setLists[caseID];
    PZDatabase* database = frameSet->GetDatabase();
    if (const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr)
    {
        for (int i = 0; i < metaData->m_apSetInfo.GetCount(); ++i)
        {
            const PZDataSetInfo* info = metaData->m_apSetInfo[i];
            if (!info)
                continue;
            LVSetListEntry entry;
            entry.name = PZQStringConvert::toQString(info->m_sName);
            entry.description = PZQStringConvert::toQString(info->m_sDescription);
            entry.caseID = record->second.caseID;
            entry.databaseID = record->second.databaseID;
            entry.setID = info->m_iID;
            list.push_back(entry);
        }
    }
    found = true;
    return list;
}

void LVApplication::resetFileData()
{
    if (PZTrovikAPIInstance* api = GetAPIInstance())
    {
        if (PZDataManager* data = api->GetDataManager())
            data->RemoveAllDatabases();
        if (PZDisplayManager* display = api->GetDisplayManager())
            display->RemoveAll();
    }
    m_fileInformation = FileInformation();
    m_databases.clear();
    m_cases.clear();
    m_partLists.clear();
    m_setLists.clear();
}

void LVApplication::customEvent(QEvent* event)
{
    if (event->type() != k3DMouseMotion && event->type() != k3DMouseButton)
        return;
    if (!m_mouseHandler || !m_mouseHandler->IsConnected())
        return;
    PZView* view = activeView();
    if (!view || !m_mouseHandler->HandleEvent(event, view))
        return;
    view->Redraw(true);
    if (m_mainWindow && m_mainWindow->syncNavigation())
        if (PZViewManager* manager = viewManager())
            manager->RedrawLinkedViews(view);
}

void LVApplication::slotCleanupData()
{
    PZTrovikAPIInstance* api = GetAPIInstance();
    if (!LVPreferences().keepData && api)
    {
        // Frame sets in use: each view's current and superimposed frame sets and those its
        // multi-case animation steps through.
        std::vector<int> frameSetIDs;
        std::vector<int> databaseIDs;
        auto use = [&](const PZFrameSet* frameSet) {
            if (!frameSet)
                return;
            AddUnique(frameSetIDs, frameSet->GetID());
            if (const PZFrameGenerator* generator = frameSet->GetFrameGenerator())
                AddUnique(databaseIDs, generator->GetDatabaseID());
        };
        for (PZView* view : m_mainWindow ? m_mainWindow->viewportViews() : std::vector<PZView*>())
        {
            if (!view)
                continue;
            use(view->GetCurrentFrameSet());
            for (int s = 0; s < view->GetNumSuperimposedFrameSets(); ++s)
                use(view->GetSuperimposedFrameSet(s));
            const PZAnimationControl* animation = view->GetAnimationControl();
            for (int a = 0; a < animation->GetNumAnimationFrames(); ++a)
                use(view->GetFrameSet(animation->GetAnimationFrame(a).GetFrameSetIndex()));
        }
        if (PZFrameSetManager* frameSets = api->GetDisplayManager() ? api->GetDisplayManager()->GetFrameSetManager()
                                                                      : nullptr)
        {
            for (int i = 0; i < frameSets->GetNumFrameSets(); ++i)
            {
                PZFrameSet* frameSet = frameSets->GetFrameSet(i);
                if (frameSet && !Contains(frameSetIDs, frameSet->GetID()))
                    frameSet->SetNumFrames(0);
            }
        }
        if (PZDataManager* data = api->GetDataManager())
        {
            for (int i = 0; i < data->GetNumDatabases(); ++i)
            {
                PZDatabase* database = data->GetDatabase(i);
                // Only the states go: the database keeps its reader, metadata and sets, so
                // that showing one of its cases again loads them again.
                if (database && !Contains(databaseIDs, database->GetID()))
                    while (database->GetNumStates() > 0)
                        database->RemoveState(database->GetNumStates() - 1);
            }
        }
    }
    armCleanup(kCleanupInterval);
}
