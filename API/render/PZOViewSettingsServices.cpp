#include "API/render/PZOViewSettingsServices.h"

#include <atomic>

namespace
{
const PZViewSettingsServices g_builtIn;
std::atomic<const PZViewSettingsServices*> g_installed{nullptr};
}

const PZViewSettingsServices& PZGetViewSettingsServices()
{
    const PZViewSettingsServices* installed = g_installed.load();
    return installed ? *installed : g_builtIn;
}

const PZViewSettingsServices* PZInstallViewSettingsServices(const PZViewSettingsServices* services)
{
    return g_installed.exchange(services);
}
