#include "API/view/PZOAPIInstance.h"

#include "API/data/PZODataManager.h"
#include "API/display/PZOTimerControl.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewLayerServices.h"
#include "API/view/PZOViewManager.h"

#include "API/core/PZOError.h"
#include "API/core/PZOOwnedPointer.h"
#include "API/files/PZOInfoHandler.h"

#include <cstdlib>
#include <new>

namespace {

PZTrovikAPIInstance* g_instance = nullptr;

PZInfoHandler* InstanceHandler(const PZTrovikAPIInstance* instance)
{
    if (!instance)
        instance = g_instance;
    return instance ? instance->GetInfoHandler() : nullptr;
}

// The library version as texts: major, minor, build and suffix.
constexpr const char* kVersionMajor = "2";
constexpr const char* kVersionMinor = "4";
constexpr const char* kVersionBuild = "12";
constexpr const char* kVersionSuffix = "";

}   // namespace

PZTrovikAPIInstance::PZTrovikAPIInstance(int instanceID)
    : m_instanceID(instanceID), m_applicationName("TrovikAPI")
{
    SetClassName("PZTrovikAPIInstance");
    // Reporters below the library's entry layer reach an instance's handler, or for none the
    // singleton's; the frame sets reach this instance through the view layer's services.
    PZInfoHandler::SetLibraryHandlerSource(&InstanceHandler);
    PZInstallViewLayerServices();
    if (PZAPIGetRegisterInstance())
        g_instance = this;
}

PZTrovikAPIInstance::~PZTrovikAPIInstance()
{
    // No tick may arrive while the services go.
    if (m_displayManager && m_displayManager->GetViewManager())
        m_displayManager->GetViewManager()->StopTimer();
    // Only this instance's own registration is cleared: an older instance deleted after a newer
    // one was registered leaves the newer one reachable.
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
    m_messageWindow = nullptr;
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

void PZTrovikAPIInstance::SetDataManager(PZDataManager* manager)
{
    PZReplaceOwned(m_dataManager, manager);
}

void PZTrovikAPIInstance::SetDisplayManager(PZDisplayManager* manager)
{
    PZReplaceOwned(m_displayManager, manager);
}

PZString& PZTrovikAPIInstance::GetApplicationName(PZString& name) const
{
    name = m_applicationName;
    return name;
}

void PZTrovikAPIInstance::SetMessageWindow(PZTimerWindow* window)
{
    m_messageWindow = window;
    PZViewManager* views = m_displayManager ? m_displayManager->GetViewManager() : nullptr;
    if (!window || !views)
        return;
    auto* control = new (std::nothrow) PZTimerControl;
    if (!control)
        return;
    control->SetWindow(window);
    views->SetTimerControl(control);
}

// ---------------------------------------------------------------------------------------------
// Entry layer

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

void PZAPISetMessageWindow(PZTimerWindow* window)
{
    if (g_instance)
        g_instance->SetMessageWindow(window);
}

PZView* PZAPICreateView(const PZWindowHandle* window, int viewID, int colorBits, bool doubleBuffer, bool software)
{
    const PZString location("PZAPICreateView()");
    auto* context = new (std::nothrow) PZRenderContextWin;
    if (!context)
    {
        PZAllocError(location, __FILE_NAME__, __LINE__);
        return nullptr;
    }
    if (!context->Create(window, 32, colorBits, doubleBuffer, software, false))
    {
        PZDebugError(location, __FILE_NAME__, __LINE__, "Error creating render context");
        delete context;
        return nullptr;
    }
    auto* view = new (std::nothrow) PZView(viewID);
    if (!view)
    {
        PZAllocError(location, __FILE_NAME__, __LINE__);
        delete context;
        return nullptr;
    }
    // From here the view's draw context owns the render context: deleting the view frees both.
    view->SetRenderContext(context);
    PZViewManager* views = PZAPIGetViewManager();
    if (!views || views->AddView(view) < 0)
    {
        delete view;
        PZDebugError(location, __FILE_NAME__, __LINE__, "The view manager refused view %d", viewID);
        return nullptr;
    }
    return view;
}

PZTrovikAPIInstance* PZAPIGetInstance() { return g_instance; }

PZDataManager* PZAPIGetDataManager() { return g_instance ? g_instance->GetDataManager() : nullptr; }

PZDataImageManager* PZAPIGetImageManager()
{
    const PZDataManager* data = PZAPIGetDataManager();
    return data ? data->GetImageManager() : nullptr;
}

PZDisplayManager* PZAPIGetDisplayManager() { return g_instance ? g_instance->GetDisplayManager() : nullptr; }

PZViewManager* PZAPIGetViewManager()
{
    const PZDisplayManager* display = PZAPIGetDisplayManager();
    return display ? display->GetViewManager() : nullptr;
}

PZFrameSetManager* PZAPIGetFrameSetManager()
{
    const PZDisplayManager* display = PZAPIGetDisplayManager();
    return display ? display->GetFrameSetManager() : nullptr;
}

PZPlotManager* PZAPIGetPlotManager()
{
    const PZDisplayManager* display = PZAPIGetDisplayManager();
    return display ? display->GetPlotManager() : nullptr;
}

PZInfoHandler* PZAPIGetInfoHandler() { return g_instance ? g_instance->GetInfoHandler() : nullptr; }

PZString& PZAPIGetApplicationName(PZString& name)
{
    if (g_instance)
        return g_instance->GetApplicationName(name);
    name = PZString();
    return name;
}

void PZAPISetApplicationName(const PZString& name)
{
    if (g_instance)
        g_instance->SetApplicationName(name);
}

int PZAPIGetVersion(int* major, int* minor, PZString* text, int* build)
{
    if (major)
        *major = std::atoi(kVersionMajor);
    if (minor)
        *minor = std::atoi(kVersionMinor);
    if (build)
        *build = std::atoi(kVersionBuild);
    if (text)
        *text = PZString::FromFormat("%s.%s%s", kVersionMajor, kVersionMinor, kVersionSuffix);
    return std::atoi(kVersionMajor);
}

int PZAPIGetMinorVersion() { return std::atoi(kVersionMinor); }

int PZAPIGetBuildNumber() { return std::atoi(kVersionBuild); }

PZString PZAPIGetVersionSuffix() { return PZString(kVersionSuffix); }

bool PZAPIIsDebugBuild()
{
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void PZAPISetRegisterInstance(bool on)
{
    if (on != PZAllocationCheckEnabled())
        PZSetAllocationCheck(on);
}

bool PZAPIGetRegisterInstance() { return PZAllocationCheckEnabled(); }
