#include "API/display/PZOViewServices.h"

#include <atomic>

namespace
{
const PZViewServices g_builtIn;
std::atomic<const PZViewServices*> g_installed{nullptr};
}

void PZViewServices::GetViewportSize(const PZView*, int* width, int* height) const
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

const PZViewServices& PZGetViewServices()
{
    const PZViewServices* installed = g_installed.load();
    return installed ? *installed : g_builtIn;
}

const PZViewServices* PZInstallViewServices(const PZViewServices* services) { return g_installed.exchange(services); }
