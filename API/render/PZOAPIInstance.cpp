#include "render/PZOAPIInstance.h"

#include "data/PZODataManager.h"
#include "render/PZODisplayManager.h"

#include "core/PZOError.h"
#include "files/PZOInfoHandler.h"

#include <new>

namespace {
PZTrovikAPIInstance* g_instance = nullptr;
}

PZTrovikAPIInstance::PZTrovikAPIInstance(int instanceID)
    : m_instanceID(instanceID), m_applicationName("TrovikAPI")
{
    SetClassName("PZTrovikAPIInstance");
    if (PZAPIGetRegisterInstance())
        g_instance = this;
}

PZTrovikAPIInstance::~PZTrovikAPIInstance()
{
    if (g_instance == this)
        g_instance = nullptr;
    m_initialised = false;
    // Frame sets draw from the data model: they go first.
    delete m_displayManager;
    m_displayManager = nullptr;
    // The data manager's databases may still write progress lines through the handler.
    delete m_dataManager;
    m_dataManager = nullptr;
    delete m_infoHandler;
    m_infoHandler = nullptr;
}

bool PZTrovikAPIInstance::Init()
{
    m_initialised = true;
    m_infoHandler = new (std::nothrow) PZInfoHandler;
    m_dataManager = new (std::nothrow) PZDataManager(this);
    m_displayManager = new (std::nothrow) PZDisplayManager(this);
    if (m_infoHandler && m_dataManager && m_displayManager && m_displayManager->Init())
        return true;
    m_initialised = false;
    delete m_displayManager;
    m_displayManager = nullptr;
    delete m_dataManager;
    delete m_infoHandler;
    m_dataManager = nullptr;
    m_infoHandler = nullptr;
    return PZAllocError(PZString("PZTrovikAPIInstance::Init()"), __FILE_NAME__, __LINE__);
}

PZInfoHandler* PZTrovikAPIInstance::SetInfoHandler(PZInfoHandler* handler)
{
    if (handler == m_infoHandler && handler)
        return m_infoHandler;
    delete m_infoHandler;
    m_infoHandler = handler ? handler : new (std::nothrow) PZInfoHandler;
    return m_infoHandler;
}

PZString& PZTrovikAPIInstance::GetApplicationName(PZString& name) const
{
    name = m_applicationName;
    return name;
}

PZTrovikAPIInstance* PZAPIInitTrovikAPI()
{
    auto* instance = new (std::nothrow) PZTrovikAPIInstance(1);
    if (!instance)
    {
        PZAllocError(PZString("PZAPIInitTrovikAPI()"), __FILE_NAME__, __LINE__);
        return nullptr;
    }
    if (!instance->Init())
    {
        delete instance;
        return nullptr;
    }
    return instance;
}

void PZAPIExitTrovikAPI()
{
    delete g_instance;
    g_instance = nullptr;
}

PZTrovikAPIInstance* PZAPIGetInstance() { return g_instance; }

PZInfoHandler* PZAPIGetInfoHandler() { return g_instance ? g_instance->GetInfoHandler() : nullptr; }

void PZAPISetRegisterInstance(bool on) { PZSetAllocationCheck(on); }
bool PZAPIGetRegisterInstance() { return PZAllocationCheckEnabled(); }
