#include "dialogs/PlotFileData.h"

#include "access/YarroDatabaseManager.h"

#include <new>

bool PlotFileData::Open(const PZString& /*fileName*/)
{
    return false;
}

PZPlotCurve* PlotFileData::CreateCurve(int /*block*/, int /*series*/)
{
    return nullptr;
}

PlotFileData* CreatePlotFileData()
{
    return new (std::nothrow) PlotFileData;
}

void PlotFileDataDeleter::operator()(PlotFileData* data) const
{
    delete data;
}

bool OpenPlotFile(PlotFileData& data, const PZString& fileName)
{
    return data.Open(fileName);
}

bool IsPlotFileOpen(const PlotFileData& data)
{
    return data.IsOpen();
}

PZPlotCurve* CreatePlotFileCurve(PlotFileData& data, int block, int series)
{
    return data.CreateCurve(block, series);
}
