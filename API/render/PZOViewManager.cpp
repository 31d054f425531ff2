#include "render/PZOViewManager.h"

PZViewManager::PZViewManager(PZDisplayManager* owner) : m_owner(owner) { SetClassName("PZViewManager"); }

bool PZViewManager::CheckAbort(const PZAbortCheckRecord* record) const
{
    return m_userInputCheck ? m_userInputCheck(record) : IsUserInputPending();
}
