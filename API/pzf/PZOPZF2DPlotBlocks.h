// 2D plot data beside the model: *2DPLOTSERIES (a plot of named series of (x, y) points with
// axis names and ranges) and *2DPLOTDATA (a table of variables by rows, any column plottable
// against any other).
// Cost: 8 bytes per series point and 4 per table value; counts read from a binary file are
// checked against its data section (in 64 bits) before anything is allocated.
#pragma once

#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

// Owned float arrays, one per series or variable.
class PZFFloatColumns
{
public:
    int GetCount() const { return m_columns.GetCount(); }
    // count new empty arrays in place of the old ones; false when allocation fails.
    bool Create(int count);
    void Free() { m_columns.SetSize(0); }
    // Null outside 0..count-1.
    PZFloatArray* Get(int index) const;

private:
    PZAEX<PZFloatArray*, PZANRC<PZFloatArray*>> m_columns;
};

class PZF2DPlotSeriesBlock : public PZFBlock
{
public:
    PZF2DPlotSeriesBlock(PZFParser* parser, int id);
    ~PZF2DPlotSeriesBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numSeries; }
    void FreeBlock() override;

    const PZString& GetName() const { return m_name; }
    const PZString& GetXAxisName() const { return m_axisNames[0]; }
    const PZString& GetYAxisName() const { return m_axisNames[1]; }
    // Axis values: 0 x min, 1 x max, 2 x unit, 3 y min, 4 y max, 5 y unit.
    float GetAxisValue(int which) const { return m_axis[which]; }
    bool IsAxisValueGiven(int which) const { return m_axisGiven[which]; }
    void SetAxisValue(int which, float value);
    const PZStringArray& GetSeriesNames() const { return m_seriesNames; }
    const PZStringArray& GetSeriesUnits() const { return m_seriesUnits; }
    PZVector GetSeriesColor(int series) const;
    void SetSeriesColor(int series, const PZVector& rgb);
    int GetNumPoints(int series) const;
    // Null when the series has no values.
    const PZFloatArray* GetXValues(int series) const { return m_x.Get(series); }
    const PZFloatArray* GetYValues(int series) const { return m_y.Get(series); }
    bool GetSeriesValues(int series, PZFloatArray* x, PZFloatArray* y) const;

    void SetName(const PZString& name) { m_name = name; }
    void SetXAxisName(const PZString& name) { m_axisNames[0] = name; }
    void SetYAxisName(const PZString& name) { m_axisNames[1] = name; }
    bool SetNumSeries(int n);
    void SetSeriesName(int series, const PZString& name);
    void SetSeriesUnit(int series, const PZString& unit);
    bool AddPoint(int series, float x, float y);
    bool SetSeriesValues(int series, const PZFloatArray& x, const PZFloatArray& y);

private:
    bool CreateValues(int n);
    bool TakeHeaderLine(const PZString& word, const PZString& line);
    bool ParseASCII();
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    bool WriteASCII();
    bool WriteBinary();

    PZString m_name;
    PZString m_axisNames[2];
    float m_axis[6] = {0, 0, 0, 0, 0, 0};
    bool m_axisGiven[6] = {false, false, false, false, false, false};
    int32_t m_numSeries = 0;
    PZFFloatColumns m_x;
    PZFFloatColumns m_y;
    PZFloatArray m_colors;   // red, green, blue per series; -1 = not given
    PZStringArray m_seriesNames;
    PZStringArray m_seriesUnits;
};

class PZF2DPlotDataBlock : public PZFBlock
{
public:
    enum VariableType { kNone = 0, kTime = 1, kStep = 2 };

    PZF2DPlotDataBlock(PZFParser* parser, int id);
    ~PZF2DPlotDataBlock() override;

    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override { return m_numVariables; }
    void FreeBlock() override;

    const PZString& GetName() const { return m_name; }
    char GetSeparator() const { return m_separator; }
    void SetSeparator(char separator) { m_separator = separator; }
    int GetNumVariables() const { return m_numVariables; }
    int GetNumRows() const;
    const PZStringArray& GetVariableNames() const { return m_names; }
    const PZStringArray& GetVariableUnits() const { return m_units; }
    const PZIntArray& GetVariableTypes() const { return m_types; }
    bool GetVariableValues(int variable, PZFloatArray* values) const;
    const PZFloatArray* GetVariableColumn(int variable) const { return m_columns.Get(variable); }

    void SetName(const PZString& name) { m_name = name; }
    bool SetNumVariables(int n);
    bool SetVariableName(int variable, const PZString& name);
    bool SetVariableUnit(int variable, const PZString& unit);
    bool SetVariableType(int variable, int type);
    bool AddRow();
    bool SetLastRowValue(int variable, float value);
    bool SetNumRows(int n);
    bool SetAllVariableValues(int variable, const PZFloatArray& values);

private:
    enum class Section { kNone, kNames, kTypes, kUnits, kData };
    bool ParseASCII();
    bool ParseBinary();
    bool TakeDirective(const PZString& line, Section* section, bool warn);
    bool ReadASCII();
    bool ReadBinary();
    bool ReadDataValues(const PZString& line, int* cursor);
    bool WriteASCII();
    bool WriteBinary();

    PZString m_name;
    char m_separator = ' ';
    int32_t m_numVariables = 0;
    int32_t m_numRows = 0;
    PZFFloatColumns m_columns;
    PZStringArray m_names;
    PZStringArray m_units;
    PZIntArray m_types;
};
