// The curves of a PZF plot file that the graph commands and the plot dialog open. The database
// manager owns one; reading the file follows with the plot dialog: until then no file opens.
// Cost: nothing until a file is read.
#pragma once

#include "core/PZOString.h"

class PZPlotCurve;

class PlotFileData
{
public:
    PlotFileData() = default;
    PlotFileData(const PlotFileData&) = delete;
    PlotFileData& operator=(const PlotFileData&) = delete;

    // Drops the file open before; false when the file cannot be read.
    bool Open(const PZString& fileName);
    bool IsOpen() const { return false; }
    // A new curve of the series of a plot block (0-based; the caller owns it); null when either
    // does not exist.
    PZPlotCurve* CreateCurve(int block, int series);
};
