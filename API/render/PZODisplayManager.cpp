#include "render/PZODisplayManager.h"

#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetManager.h"

#include <new>

PZDisplayManager::PZDisplayManager(PZTrovikAPIInstance* instance) : m_instance(instance)
{
    SetClassName("PZDisplayManager");
}

PZDisplayManager::~PZDisplayManager() { delete m_frameSets; }

bool PZDisplayManager::Init()
{
    if (!m_frameSets)
        m_frameSets = new (std::nothrow) PZFrameSetManager(this);
    return m_frameSets != nullptr;
}

void PZDisplayManager::SetAbortCallback(PZAbortCheck callback, void* userObject)
{
    m_abortCheck = callback;
    m_abortObject = userObject;
}

bool PZDisplayManager::CheckAbort() const { return m_abortCheck ? m_abortCheck(m_abortObject) : HasPendingInput(); }
