#include "data/PZODataManager.h"

#include "data/PZODataInterface.h"

#include <new>

PZDataManager::PZDataManager(PZTrovikAPIInstance* owner) : m_owner(owner)
{
    SetClassName("PZDataManager");
    m_directory = new (std::nothrow) PZDataInterfaceDirectory(this);
    if (!m_directory)
        PZ_ALLOC_ERROR();
    else
        m_directory->AddInterfaceFactory(1);
}

PZDataManager::~PZDataManager()
{
    delete m_directory;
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
