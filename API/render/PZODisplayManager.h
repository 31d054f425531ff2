// The display manager of the library instance: it owns the frame-set manager and the view
// manager, which answers the display model's questions of the rendering side (the number format
// of labels, whether a long drawing loop should stop). A program installs its own subclass of
// either manager through the setters. The plot manager joins it with the plot subsystem.
// Cost: two managers.
#pragma once

#include "core/PZOObject.h"

class PZTrovikAPIInstance;
class PZFrameSetManager;
class PZPlotManager;
class PZViewManager;

class PZDisplayManager : public PZObject
{
public:
    explicit PZDisplayManager(PZTrovikAPIInstance* instance);
    ~PZDisplayManager() override;
    PZDisplayManager(const PZDisplayManager&) = delete;
    PZDisplayManager& operator=(const PZDisplayManager&) = delete;

    // False when a manager could not be created.
    bool Init();

    PZTrovikAPIInstance* GetAPIInstance() const { return m_instance; }
    PZFrameSetManager* GetFrameSetManager() const { return m_frameSets; }
    PZViewManager* GetViewManager() const { return m_views; }

    // Each setter deletes the manager held before and takes ownership of the given one.
    void SetFrameSetManager(PZFrameSetManager* manager);
    void SetViewManager(PZViewManager* manager);

    // --- declared for view property groups, built by mgr ---
    PZPlotManager* GetPlotManager() const;

private:
    PZTrovikAPIInstance* m_instance;
    PZFrameSetManager* m_frameSets = nullptr;
    PZViewManager* m_views = nullptr;
};
