// The display manager of the library instance: it owns the view manager (the views and the
// animation timer), the plot manager (every embedded 2D plot of the program) and the frame-set
// manager (the display models). A program installs its own subclass of any of them through the
// setters. Cost: three managers; RemoveAll walks every view once.
#pragma once

#include "API/core/PZOObject.h"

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
    PZViewManager* GetViewManager() const { return m_views; }
    PZPlotManager* GetPlotManager() const { return m_plots; }
    PZFrameSetManager* GetFrameSetManager() const { return m_frameSets; }

    // Each setter deletes the manager held before and takes ownership of the given one.
    void SetViewManager(PZViewManager* manager);
    void SetPlotManager(PZPlotManager* manager);
    void SetFrameSetManager(PZFrameSetManager* manager);

    // Views drop their frame sets and plots, then both managers let go of theirs.
    void RemoveAll();

private:
    PZViewManager* m_views = nullptr;
    PZPlotManager* m_plots = nullptr;
    PZFrameSetManager* m_frameSets = nullptr;
    PZTrovikAPIInstance* m_instance;
};
