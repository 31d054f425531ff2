// The library singleton: created once by each program at start-up, it owns the library's
// top-level services and is freed at exit. For now it holds the information handler; the data
// manager and the display manager join it with their subsystems.
#pragma once

#include "core/PZOLibrarySwitches.h"
#include "core/PZOObject.h"
#include "core/PZOString.h"

class PZDataManager;
class PZDisplayManager;
class PZInfoHandler;

class PZTrovikAPIInstance : public PZObject
{
public:
    explicit PZTrovikAPIInstance(int instanceID);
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
    // The frame sets and what the display model asks of the rendering side, created by Init.
    PZDisplayManager* GetDisplayManager() const { return m_displayManager; }

    PZString& GetApplicationName(PZString& name) const;
    void SetApplicationName(const PZString& name) { m_applicationName = name; }

private:
    bool m_initialised = false;
    int m_instanceID;
    PZInfoHandler* m_infoHandler = nullptr;
    PZDataManager* m_dataManager = nullptr;
    PZDisplayManager* m_displayManager = nullptr;
    PZString m_applicationName;
};

// Entry layer: creates the singleton (instance ID 1) and initialises it; null on failure.
PZTrovikAPIInstance* PZAPIInitTrovikAPI();
void PZAPIExitTrovikAPI();
PZTrovikAPIInstance* PZAPIGetInstance();
PZInfoHandler* PZAPIGetInfoHandler();
// The register-instance switch: while on, each new instance becomes the singleton. It is the
// same switch the core consults as its allocation check.
void PZAPISetRegisterInstance(bool on);
bool PZAPIGetRegisterInstance();
