// The 2D plot data block of a PZFx database (type 12, "Plot2D"): a named plot of variables, each
// a named column of floats (FLT_MAX undefined) in a data file B-v of its own; any two variables
// can be plotted against each other. A variable without values has no file and reads back
// empty; its count is checked against its file by the data-file rules.
// Cost: 4 bytes per value.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <memory>
#include <vector>

struct PZFxPlotVariable
{
    int ID = -1;
    PZString Name;
    PZFloatArray values;
};

class PZFx2DPlotDataBlock : public PZFxBlock
{
public:
    PZFx2DPlotDataBlock(PZFxDatabase* database, int id);
    ~PZFx2DPlotDataBlock() override;

    // Variables read follow any the block holds.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the variables, so a later read gives each once.
    void FreeBlock() override;

    PZString GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetNumVariables() const { return int(m_variables.size()); }
    PZFxPlotVariable* GetVariable(int index) const;
    // Takes the variable.
    bool AddVariable(PZFxPlotVariable* variable);
    // Replaces the variables by count empty ones.
    bool SetNumVariables(int count);

private:
    PZString m_name;
    std::vector<std::unique_ptr<PZFxPlotVariable>> m_variables;
};
