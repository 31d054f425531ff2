#include "views/LVViewManager.h"

LVViewManager::LVViewManager(PZDisplayManager* displayManager) : PZViewManager(displayManager)
{
}
