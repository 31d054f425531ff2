#include "render/PZOViewManager.h"
PZView* PZViewManager::GetActiveView() const { return nullptr; }
