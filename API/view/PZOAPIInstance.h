// The library singleton and the library's entry layer. A program creates the singleton once at
// start-up (PZAPIInitTrovikAPI); it owns the data manager, the display manager (views, plots,
// frame sets) and the information handler. Once the program has a place for the animation
// timer's ticks (a posted event in a toolkit program, a PZTimerMessageQueue headless), it hands
// it over with PZAPISetMessageWindow and answers every tick with
// PZViewManager::OnAnimationTimer. PZAPICreateView makes a view with a render context on a
// program's window. The entry functions run on the GUI thread; the singleton pointer and the
// register switch are plain globals. Cost: the three services; nothing per call.
#pragma once

#include "API/core/PZOLibrarySwitches.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"

class PZDataImageManager;
class PZDataManager;
class PZDisplayManager;
class PZFrameSetManager;
class PZInfoHandler;
class PZPlotManager;
class PZTimerWindow;
class PZView;
class PZViewManager;
struct PZWindowHandle;

class PZTrovikAPIInstance : public PZObject
{
public:
    explicit PZTrovikAPIInstance(int instanceID);
    // Stops the animation timer before any service goes.
    ~PZTrovikAPIInstance() override;
    PZTrovikAPIInstance(const PZTrovikAPIInstance&) = delete;
    PZTrovikAPIInstance& operator=(const PZTrovikAPIInstance&) = delete;

    // Creates the services; on an allocation failure deletes what it made and returns false.
    bool Init();
    bool IsInitialised() const { return m_initialised; }
    int GetInstanceID() const { return m_instanceID; }

    PZInfoHandler* GetInfoHandler() const { return m_infoHandler; }
    // Deletes the held handler and takes the given one; null installs a new default handler.
    PZInfoHandler* SetInfoHandler(PZInfoHandler* handler);

    // The root of the data model, created by Init.
    PZDataManager* GetDataManager() const { return m_dataManager; }
    // The views, plots and frame sets, created by Init.
    PZDisplayManager* GetDisplayManager() const { return m_displayManager; }
    // Each setter deletes the manager held before and takes ownership of the given one.
    void SetDataManager(PZDataManager* manager);
    void SetDisplayManager(PZDisplayManager* manager);

    PZString& GetApplicationName(PZString& name) const;
    void SetApplicationName(const PZString& name) { m_applicationName = name; }

    // Stores the tick target (not owned; it must outlive the instance's timer). A target installs
    // a new timer control in the view manager; null only forgets the target and leaves the
    // installed control as it is.
    void SetMessageWindow(PZTimerWindow* window);
    PZTimerWindow* GetMessageWindow() const { return m_messageWindow; }

private:
    bool m_initialised = false;
    int m_instanceID;
    PZDataManager* m_dataManager = nullptr;
    PZDisplayManager* m_displayManager = nullptr;
    PZInfoHandler* m_infoHandler = nullptr;
    PZString m_applicationName;
    PZTimerWindow* m_messageWindow = nullptr;
};

// --- entry layer; the getters answer null while no singleton exists ---
// Creates the singleton (instance ID 1) and initialises it; null on failure.
PZTrovikAPIInstance* PZAPIInitTrovikAPI();
void PZAPIExitTrovikAPI();
void PZAPISetMessageWindow(PZTimerWindow* window);
// A render context on the window (32 depth bits, no stereo) and a view with the ID in the
// singleton's view manager; null when the context cannot be made or the manager refuses the
// view (then nothing of either is left).
PZView* PZAPICreateView(const PZWindowHandle* window, int viewID, int colorBits, bool doubleBuffer, bool software);
PZTrovikAPIInstance* PZAPIGetInstance();
PZDataManager* PZAPIGetDataManager();
PZDataImageManager* PZAPIGetImageManager();
PZDisplayManager* PZAPIGetDisplayManager();
PZViewManager* PZAPIGetViewManager();
PZFrameSetManager* PZAPIGetFrameSetManager();
PZPlotManager* PZAPIGetPlotManager();
PZInfoHandler* PZAPIGetInfoHandler();
PZString& PZAPIGetApplicationName(PZString& name);
void PZAPISetApplicationName(const PZString& name);

// Fills each output given (2, 4, "2.4", 12) and returns the major number.
int PZAPIGetVersion(int* major, int* minor, PZString* text, int* build);
int PZAPIGetMinorVersion();
int PZAPIGetBuildNumber();
PZString PZAPIGetVersionSuffix();
// True when the library was built with its debug checks (without NDEBUG).
bool PZAPIIsDebugBuild();

// The register-instance switch: while on, each new instance becomes the singleton. It is the
// same switch the core consults as its allocation check.
void PZAPISetRegisterInstance(bool on);
bool PZAPIGetRegisterInstance();
