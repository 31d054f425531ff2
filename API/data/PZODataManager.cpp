#include "API/data/PZODataManager.h"

#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODatabase.h"
#include "API/files/PZOPath.h"

#include <atomic>
#include <new>

// Every failure replaces the one before, so the error always tells the latest cause.
PZDataManager::PZDataManager(PZTrovikAPIInstance* owner) : PZErrorBase(true), m_owner(owner)
{
    SetClassName("PZDataManager");
    m_images = new (std::nothrow) PZDataImageManager;
    m_directory = new (std::nothrow) PZDataInterfaceDirectory(this);
    if (!m_directory || !m_images)
        PZ_ALLOC_ERROR();
    if (m_directory)
        m_directory->AddInterfaceFactory(1);
}

PZDataManager::~PZDataManager()
{
    delete m_images;
    delete m_directory;
    m_images = nullptr;
    m_directory = nullptr;
    for (int i = 0; i < m_databases.GetCount(); ++i)
        delete m_databases[i];
}

int PZDataManager::GetInterfaceType(const PZStringArray& fileNames)
{
    if (fileNames.GetCount() == 0 || !m_directory)
        return 0;
    return m_directory->GetInterfaceType(fileNames);
}

int PZDataManager::GetInterfaceType(const PZString& fileName)
{
    PZStringArray names;
    if (!names.AddGrow(fileName))
        return 0;
    return GetInterfaceType(names);
}

PZDataInterface* PZDataManager::CreateInterface(int type)
{
    return m_directory ? m_directory->CreateInterface(type) : nullptr;
}

PZDatabase* PZDataManager::CreateDatabaseObject()
{
    return new (std::nothrow) PZDatabase;
}

PZString PZDataManager::MakeUniqueName(const PZString& name) const
{
    auto taken = [this](const PZString& candidate) {
        for (int i = 0; i < m_databases.GetCount(); ++i)
            if (m_databases[i] && m_databases[i]->GetName().Compare(candidate) == 0)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    PZString candidate;
    for (int n = 2;; ++n)
        if (!taken(candidate.Format("%s (%d)", ~name, n)))
            return candidate;
}

// Last ID + 1 when free; otherwise the smallest ID from 0 up that no database has.
int PZDataManager::NextDatabaseID()
{
    int id = m_lastDatabaseID + 1;
    if (HasDatabaseID(id))
        for (id = 0; HasDatabaseID(id); ++id)
        {
        }
    m_lastDatabaseID = id;
    return id;
}

int PZDataManager::FindDatabaseIndex(int id, const PZIntArray* subset) const
{
    const int n = subset ? subset->GetCount() : m_databases.GetCount();
    for (int k = 0; k < n; ++k)
    {
        const int i = subset ? (*subset)[k] : k;
        if (i >= 0 && i < m_databases.GetCount() && m_databases[i] && m_databases[i]->GetID() == id)
            return i;
    }
    return -1;
}

int PZDataManager::AddDatabase(PZDatabase* database)
{
    const int index = m_databases.Add(database);
    if (index >= 0 && database)
        database->SetDataManager(this);
    return index;
}

PZDatabase* PZDataManager::AddCreateDatabase(const PZStringArray& fileNames, int id, int type)
{
    if (type == 0)
        type = GetInterfaceType(fileNames);
    if (type == 0)
    {
        SetError(PZ_LOCATION, 1302, PZString(""));
        return nullptr;
    }
    PZDataInterface* reader = CreateInterface(type);
    if (!reader)
    {
        SetError(PZ_LOCATION, 1301, PZString(""));
        return nullptr;
    }
    PZDatabase* database = CreateDatabaseObject();
    if (!database)
    {
        delete reader;
        SetError(PZ_LOCATION, 1002, PZString(""));
        return nullptr;
    }
    database->SetDataManager(this);
    database->SetInterface(reader);
    database->SetFileNames(fileNames);
    const PZString first = fileNames.GetCount() > 0 ? fileNames[0] : PZString("");
    database->SetName(MakeUniqueName(PZGetFileName(first, true)));
    const int lastID = m_lastDatabaseID;
    database->SetID(id == -1 ? NextDatabaseID() : id);
    if (AddDatabase(database) < 0)
    {
        m_lastDatabaseID = lastID;
        delete database;
        SetError(PZ_LOCATION, 1002, PZString(""));
        return nullptr;
    }
    return database;
}

PZDatabase* PZDataManager::AddCreateDatabase(const PZString& fileName, int id, int type)
{
    PZStringArray names;
    if (!names.AddGrow(fileName))
    {
        SetError(PZ_LOCATION, 1002, PZString(""));
        return nullptr;
    }
    return AddCreateDatabase(names, id, type);
}

PZDatabase* PZDataManager::OpenDatabase(int type, const PZStringArray& fileNames, PZProgress* progress)
{
    PZDatabase* database = AddCreateDatabase(fileNames, -1, type);
    if (!database)
        return nullptr;
    if (database->Open(progress))
        return database;
    SetErrorFrom(PZ_LOCATION, database, PZString(""));
    // The new database is the last entry; removing exactly it leaves the list as it was even
    // when another database shares its ID.
    m_databases.RemoveAt(m_databases.GetCount() - 1);
    delete database;
    return nullptr;
}

PZDatabase* PZDataManager::OpenDatabase(int type, const PZString& fileName, PZProgress* progress)
{
    PZStringArray names;
    if (!names.AddGrow(fileName))
    {
        SetError(PZ_LOCATION, 1002, PZString(""));
        return nullptr;
    }
    return OpenDatabase(type, names, progress);
}

void PZDataManager::RemoveAllDatabases()
{
    for (int i = 0; i < m_databases.GetCount(); ++i)
        delete m_databases[i];
    m_databases.SetSize(0);
    if (m_images)
        m_images->RemoveAllImages();
}


namespace
{
std::atomic<PZDataManager::ResultKeysInUseWalk> g_resultKeysInUseWalk{nullptr};
}

void PZDataManager::SetResultKeysInUseWalk(ResultKeysInUseWalk walk) { g_resultKeysInUseWalk = walk; }

void PZDataManager::GetResultKeysInUse(const PZDatabase* database, PZIntPairArray& scalarKeys,
                                       PZIntPairArray& vectorKeys) const
{
    if (const ResultKeysInUseWalk walk = g_resultKeysInUseWalk)
        walk(*this, database, scalarKeys, vectorKeys);
}
