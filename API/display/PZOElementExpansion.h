// Element expansions: the solids (beam cross-sections) drawn in place of line elements. The
// manager is owned by the element arrays it belongs to; for now it holds nothing and only
// exists so that its owner can keep, replace and delete it.
#pragma once

class PZElementExpansionManager
{
public:
    PZElementExpansionManager() = default;
    ~PZElementExpansionManager();
    PZElementExpansionManager(const PZElementExpansionManager&) = delete;
    PZElementExpansionManager& operator=(const PZElementExpansionManager&) = delete;
};
