// The curves of a PZF plot file that the graph commands and the plot dialog open. The database
// manager owns one; reading the file follows with the plot dialog.
// Cost: nothing until a file is read.
#pragma once

class PlotFileData
{
public:
    PlotFileData() = default;
    PlotFileData(const PlotFileData&) = delete;
    PlotFileData& operator=(const PlotFileData&) = delete;

    bool IsOpen() const { return false; }
};
