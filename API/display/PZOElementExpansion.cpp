#include "display/PZOElementExpansion.h"

PZElementExpansionManager::~PZElementExpansionManager() = default;
