// The PZF plot file of the session: the graph commands ("graph openfile", "graph filecurve") and
// the plot setup dialog open it and turn the series of its 2D plot series blocks into plot
// curves. The database manager owns one. The file comes from outside: every block is read on
// demand, a block whose read fails counts as empty, and what becomes a curve is checked here.
// Cost: the parser's block list while a file is open; a block's values once it was read.
#pragma once

#include "API/core/PZOString.h"

#include <memory>

class PZF2DPlotSeriesBlock;
class PZFParser;
class PZPlotCurve;

class PlotFileData
{
public:
    PlotFileData();
    ~PlotFileData();
    PlotFileData(const PlotFileData&) = delete;
    PlotFileData& operator=(const PlotFileData&) = delete;

    // Drops the file open before, then parses the new one; false (nothing held, the reason in
    // GetErrorText) when it is no PZF file or a block cannot be framed.
    bool Open(const PZString& fileName);
    void Close();
    bool IsOpen() const { return m_parser != nullptr; }
    // Why the last Open failed (with the file and position where the parser knows them).
    const PZString& GetErrorText() const { return m_errorText; }
    // The open file's name; false when none is open.
    bool GetFileName(PZString& name) const;

    // Plot blocks are numbered 0.. in the file's ID order; series 0.. within a block.
    int GetNumPlotBlocks() const;
    // The block's name (any bytes); false when there is no such block or its read fails.
    bool GetPlotBlockName(PZString& name, int block) const;
    // 0 when the block does not exist or cannot be read.
    int GetNumSeries(int block) const;
    // The series' name (any bytes); empty when there is no such series.
    PZString GetSeriesName(int block, int series) const;
    // A new curve (the caller owns it) of the series' points, colour and name; null when the
    // block or series does not exist, the block cannot be read or the series has no points.
    PZPlotCurve* CreateCurve(int block, int series) const;
    // The first series of the block whose name is exactly name; -1 when none.
    int FindSeries(int block, const PZString& name) const;

private:
    // The block read and ready, or null.
    PZF2DPlotSeriesBlock* GetReadBlock(int block) const;

    std::unique_ptr<PZFParser> m_parser;
    PZString m_fileName;
    PZString m_errorText;
};

// The database manager's owner of its plot file: made without throwing (null when memory is out).
struct PlotFileDataDeleter
{
    void operator()(PlotFileData* data) const;
};
PlotFileData* CreatePlotFileData();
