#include "dialogs/PlotFileData.h"

#include "access/YarroDatabaseManager.h"

#include <new>

PlotFileData* CreatePlotFileData()
{
    return new (std::nothrow) PlotFileData;
}

void PlotFileDataDeleter::operator()(PlotFileData* data) const
{
    delete data;
}
