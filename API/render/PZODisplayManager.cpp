#include "render/PZODisplayManager.h"

#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetManager.h"
#include "render/PZOViewManager.h"

#include <new>

PZDisplayManager::PZDisplayManager(PZTrovikAPIInstance* instance) : m_instance(instance)
{
    SetClassName("PZDisplayManager");
}

// The frame sets go before the views that show them.
PZDisplayManager::~PZDisplayManager()
{
    delete m_frameSets;
    delete m_views;
}

bool PZDisplayManager::Init()
{
    if (!m_frameSets)
        m_frameSets = new (std::nothrow) PZFrameSetManager(this);
    if (!m_views)
        m_views = new (std::nothrow) PZViewManager(this);
    return m_frameSets && m_views;
}

void PZDisplayManager::SetFrameSetManager(PZFrameSetManager* manager)
{
    if (manager == m_frameSets)
        return;
    delete m_frameSets;
    m_frameSets = manager;
}

void PZDisplayManager::SetViewManager(PZViewManager* manager)
{
    if (manager == m_views)
        return;
    delete m_views;
    m_views = manager;
}
