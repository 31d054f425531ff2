#include "API/view/PZODisplayManager.h"

#include "API/core/PZOOwnedPointer.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/drawing/PZOPlot.h"
#include "API/view/PZOViewLayerServices.h"
#include "API/view/PZOViewManager.h"

#include <new>

PZDisplayManager::PZDisplayManager(PZTrovikAPIInstance* instance) : m_instance(instance)
{
    SetClassName("PZDisplayManager");
    PZInstallViewLayerServices();
}

// The views go first and let go of their frame sets and plots; each pointer is cleared at once,
// so a frame set released last never reaches a deleted view manager.
PZDisplayManager::~PZDisplayManager()
{
    delete m_views;
    m_views = nullptr;
    delete m_plots;
    m_plots = nullptr;
    delete m_frameSets;
    m_frameSets = nullptr;
}

bool PZDisplayManager::Init()
{
    if (!m_views)
        m_views = new (std::nothrow) PZViewManager(this);
    if (!m_plots)
        m_plots = new (std::nothrow) PZPlotManager;
    if (!m_frameSets)
        m_frameSets = new (std::nothrow) PZFrameSetManager(this);
    return m_views && m_plots && m_frameSets;
}

void PZDisplayManager::SetViewManager(PZViewManager* manager)
{
    PZReplaceOwned(m_views, manager);
}

void PZDisplayManager::SetPlotManager(PZPlotManager* manager)
{
    PZReplaceOwned(m_plots, manager);
}

void PZDisplayManager::SetFrameSetManager(PZFrameSetManager* manager)
{
    PZReplaceOwned(m_frameSets, manager);
}

void PZDisplayManager::RemoveAll()
{
    if (m_views)
        m_views->RemoveAllFrameSetsAndPlots();
    if (m_frameSets)
        m_frameSets->RemoveAll();
    if (m_plots)
        m_plots->SetNumPlots(0);
}
