#include "API/pzf/PZOPZF2DPlotBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <cfloat>
#include <climits>
#include <new>

namespace
{

constexpr int kSeriesHeaderSize = 276;
constexpr int kDataHeaderSize = 96;
constexpr int kTextField = 80;
// Longest text of one value as the writer prints it ("%f" of -FLT_MAX, 47 characters) with its
// separator: a line this close to the length limit may be a row the writer split.
constexpr int kSplitMargin = 48;

const char* const kAxisDirectives[6] = {"%XAXIS_MIN", "%XAXIS_MAX", "%XAXIS_UNIT",
                                        "%YAXIS_MIN", "%YAXIS_MAX", "%YAXIS_UNIT"};
const char* const kTypeNames[3] = {"NONE", "TIME", "STEP"};

// The line without its line break.
PZString Content(const PZString& line)
{
    int length = line.GetLength();
    while (length > 0 && ((~line)[length - 1] == '\n' || (~line)[length - 1] == '\r'))
        --length;
    return line.Left(length);
}

// The text after the first word of a directive line.
PZString RestAfterWord(const PZString& line)
{
    const char* p = ~line;
    while (*p == ' ' || *p == '\t')
        ++p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
        ++p;
    return PZString(p);
}

float NumberAfterWord(const PZString& line)
{
    float value = 0.0f;
    return PZFFloatAfterWord(~line, value) ? value : 0.0f;
}

// Values of a line split at the separator, double quotes protecting separators; each value is
// trimmed and stripped of every double quote. False for a quote that never closes.
bool SplitValues(const PZString& line, char separator, PZStringArray* values)
{
    const PZString text = Content(line);
    const char* p = ~text;
    bool quoted = false;
    PZString value;
    auto take = [&]() {
        value.Trim(true);
        const bool ok = values->AddGrow(value);
        value = "";
        return ok;
    };
    for (; *p; ++p)
    {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == separator && !quoted)
        {
            if (!take())
                return false;
        }
        else
            value += *p;
    }
    return !quoted && take();
}

int CountChar(const PZString& line, char c)
{
    int count = 0;
    for (const char* p = ~line; *p; ++p)
        count += *p == c;
    return count;
}

// Separator from its directive value; 0 when it is none of the accepted forms.
char SeparatorFromText(PZString text)
{
    text.Trim(true);
    if (text.GetLength() >= 2 && (~text)[0] == '"' && (~text)[text.GetLength() - 1] == '"')
        text = text.Mid(1, text.GetLength() - 2);
    if (text == "TAB")
        return '\t';
    if (text == "SPACE")
        return ' ';
    return text.GetLength() == 1 ? (~text)[0] : 0;
}

PZString SeparatorText(char separator)
{
    if (separator == '\t')
        return "TAB";
    if (separator == ' ')
        return "SPACE";
    return PZString::FromFormat("%c", separator);
}

// Appends a value to line (first: the line's first value of its row or list), writing the line
// first when the length limit would be passed. An empty value or one holding the separator goes
// between double quotes, so it reads back as one value.
void AppendLimited(PZFParser& parser, PZString& line, const PZString& value, char separator, bool first)
{
    const PZString text = value.IsEmpty() || value.Find(separator) >= 0 ? "\"" + value + "\"" : value;
    if (!first && line.GetLength() + 1 + text.GetLength() > PZFParser::kMaxLineLength)
    {
        parser.WriteLine(line);
        line = "";
        first = true;
    }
    if (!first)
        line += separator;
    line += text;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Columns

bool PZFFloatColumns::Create(int count)
{
    if (count < 0 || !m_columns.SetSize(0) || !m_columns.SetSize(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        m_columns[i] = new (std::nothrow) PZFloatArray;
        if (!m_columns[i])
        {
            m_columns.SetSize(i);
            return false;
        }
    }
    return true;
}

PZFloatArray* PZFFloatColumns::Get(int index) const
{
    return index >= 0 && index < m_columns.GetCount() ? m_columns[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Series

PZF2DPlotSeriesBlock::PZF2DPlotSeriesBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZF2DPlotSeries");
    m_type = PZF_2DPLOTSERIES;
}

PZF2DPlotSeriesBlock::~PZF2DPlotSeriesBlock() = default;

void PZF2DPlotSeriesBlock::SetAxisValue(int which, float value)
{
    if (which >= 0 && which < 6)
    {
        m_axis[which] = value;
        m_axisGiven[which] = true;
    }
}

PZVector PZF2DPlotSeriesBlock::GetSeriesColor(int series) const
{
    if (series < 0 || series >= m_numSeries || 3 * series + 2 >= m_colors.GetCount())
        return PZVector(1, 1, 1);
    return PZVector(m_colors[3 * series], m_colors[3 * series + 1], m_colors[3 * series + 2]);
}

void PZF2DPlotSeriesBlock::SetSeriesColor(int series, const PZVector& rgb)
{
    if (series >= 0 && 3 * series + 2 < m_colors.GetCount())
    {
        m_colors[3 * series] = rgb.x;
        m_colors[3 * series + 1] = rgb.y;
        m_colors[3 * series + 2] = rgb.z;
    }
}

int PZF2DPlotSeriesBlock::GetNumPoints(int series) const
{
    const PZFloatArray* x = m_x.Get(series);
    return x ? x->GetCount() : 0;
}

bool PZF2DPlotSeriesBlock::GetSeriesValues(int series, PZFloatArray* x, PZFloatArray* y) const
{
    const PZFloatArray* xs = m_x.Get(series);
    const PZFloatArray* ys = m_y.Get(series);
    if (!xs || !ys || !x || !y)
        return false;
    *x = *xs;
    *y = *ys;
    return x->GetCount() == xs->GetCount() && y->GetCount() == ys->GetCount();
}

bool PZF2DPlotSeriesBlock::CreateValues(int n)
{
    if (!m_x.Create(n) || !m_y.Create(n) || !m_colors.Alloc(3 * n, -1, true) || !m_seriesNames.Alloc(n, -1, true) ||
        !m_seriesUnits.Alloc(n, -1, true))
        return false;
    for (int i = 0; i < 3 * n; ++i)
        m_colors[i] = -1.0f;
    for (int i = 0; i < n; ++i)
    {
        m_seriesNames[i] = "";
        m_seriesUnits[i] = "";
    }
    return true;
}

bool PZF2DPlotSeriesBlock::SetNumSeries(int n)
{
    if (n < 1)
    {
        FreeBlock();
        m_numSeries = 0;
        return true;
    }
    if (!CreateValues(n))
        return SetAllocationError(PZ_LOCATION);
    m_numSeries = n;
    return true;
}

void PZF2DPlotSeriesBlock::SetSeriesName(int series, const PZString& name)
{
    if (series >= 0 && series < m_seriesNames.GetCount())
        m_seriesNames[series] = name;
}

void PZF2DPlotSeriesBlock::SetSeriesUnit(int series, const PZString& unit)
{
    if (series >= 0 && series < m_seriesUnits.GetCount())
        m_seriesUnits[series] = unit;
}

bool PZF2DPlotSeriesBlock::AddPoint(int series, float x, float y)
{
    PZFloatArray* xs = m_x.Get(series);
    PZFloatArray* ys = m_y.Get(series);
    return xs && ys && xs->AddGrow(x) && ys->AddGrow(y);
}

bool PZF2DPlotSeriesBlock::SetSeriesValues(int series, const PZFloatArray& x, const PZFloatArray& y)
{
    PZFloatArray* xs = m_x.Get(series);
    PZFloatArray* ys = m_y.Get(series);
    if (!xs || !ys)
        return false;
    *xs = x;
    *ys = y;
    return (xs->GetCount() == x.GetCount() && ys->GetCount() == y.GetCount()) || SetAllocationError(PZ_LOCATION);
}

bool PZF2DPlotSeriesBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_read = false;
        for (bool& given : m_axisGiven)
            given = false;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZF2DPlotSeriesBlock::TakeHeaderLine(const PZString& word, const PZString& line)
{
    if (word == "%NAME")
        m_name = GetQuotedText(line);
    else if (word == "%XAXIS_NAME")
        m_axisNames[0] = GetQuotedText(line);
    else if (word == "%YAXIS_NAME")
        m_axisNames[1] = GetQuotedText(line);
    else
    {
        for (int i = 0; i < 6; ++i)
            if (word == kAxisDirectives[i])
            {
                SetAxisValue(i, NumberAfterWord(line));
                return true;
            }
        return false;
    }
    return true;
}

bool PZF2DPlotSeriesBlock::ParseASCII()
{
    m_numSeries = 1;
    bool first = true;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const PZString word = PZFFirstWord(~line);
            if (TakeHeaderLine(word, line) || word == "%SERIES_NAME" || word == "%SERIES_UNIT" ||
                word == "%SERIES_COLOR")
                return true;
            if (word != "%SERIES")
                return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
            if (!first)
            {
                if (m_numSeries == INT_MAX)
                    return FileError("Too many series");
                ++m_numSeries;
            }
            return true;
        }
        PZFLineScanner scanner(~line, true);
        PZString w;
        int words = 0;
        while (scanner.Word(w))
            ++words;
        if (words != 2)
            return FileError(PZString::FromFormat("2 values (x y) must be specified on each line.\n%s",
                                                  ~m_parser->GetPositionText()));
        first = false;
        return true;
    });
}

bool PZF2DPlotSeriesBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const PZString name = m_parser->ReadC80AsString(nullptr);
    const PZString xName = m_parser->ReadC80AsString(nullptr);
    const PZString yName = m_parser->ReadC80AsString(nullptr);
    float axis[6];
    for (float& v : axis)
        v = m_parser->ReadOneFloat(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kSeriesHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kSeriesHeaderSize))
        return FileError("Error skipping header");
    // Each series takes at least its name, colour and point count.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * (kTextField + 16) > valueBytes)
        return FileError(PZString::FromFormat("%d series do not fit in a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_name = name.ToTrimmed();
    m_axisNames[0] = xName.ToTrimmed();
    m_axisNames[1] = yName.ToTrimmed();
    for (int i = 0; i < 6; ++i)
        m_axis[i] = axis[i];
    m_numSeries = count;
    return true;
}

bool PZF2DPlotSeriesBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!CreateValues(m_numSeries))
        return Error("Error allocating memory");
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    m_read = true;
    return true;
}

bool PZF2DPlotSeriesBlock::ReadASCII()
{
    int series = 0;
    bool first = true;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const PZString word = PZFFirstWord(~line);
            if (word == "%SERIES" && !first)
                ++series;
            if (series >= m_numSeries)
                return Error("More series than when the block was parsed");
            if (word == "%SERIES_NAME")
                m_seriesNames[series] = GetQuotedText(line);
            else if (word == "%SERIES_UNIT")
                m_seriesUnits[series] = GetQuotedText(line);
            else if (word == "%SERIES_COLOR")
            {
                const PZString values = RestAfterWord(line);
                PZFLineScanner scanner(~values);
                for (int c = 0; c < 3; ++c)
                {
                    float value = 0.0f;
                    m_colors[3 * series + c] = scanner.ReadFloat(value) == PZFLineScanner::kOk ? value : 0.0f;
                }
            }
            return true;
        }
        first = false;
        if (series >= m_numSeries)
            return Error("More series than when the block was parsed");
        PZFLineScanner scanner(~line);
        float x = FLT_MAX;
        float y = FLT_MAX;
        if (scanner.ReadFloat(x) != PZFLineScanner::kOk)
            x = FLT_MAX;
        else if (scanner.ReadFloat(y) != PZFLineScanner::kOk)
            y = FLT_MAX;
        return AddPoint(series, x, y) || SetAllocationError(PZ_LOCATION);
    });
}

bool PZF2DPlotSeriesBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading data block from file");
    bool ok = true;
    for (int s = 0; ok && s < m_numSeries; ++s)
    {
        m_seriesNames[s] = m_parser->ReadC80AsString(nullptr).ToTrimmed();
        for (int c = 0; c < 3; ++c)
            m_colors[3 * s + c] = m_parser->ReadOneFloat(nullptr);
        const int n = m_parser->ReadOneInt(nullptr);
        if (m_parser->HasError())
            ok = FileError("Error reading data block from file");
        else if (n < 0 || 8 * (int64_t)n > m_parser->GetDataBlockRemaining())
            ok = FileError(PZString::FromFormat("%d points do not fit in the data section", n));
        else if (!m_x.Get(s)->Alloc(n, -1, true) || !m_y.Get(s)->Alloc(n, -1, true))
            ok = Error("Error allocating memory");
        for (int i = 0; ok && i < n; ++i)
        {
            (*m_x.Get(s))[i] = m_parser->ReadOneFloat(nullptr);
            (*m_y.Get(s))[i] = m_parser->ReadOneFloat(nullptr);
        }
        if (ok && m_parser->HasError())
            ok = FileError("Error reading data block from file");
    }
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZF2DPlotSeriesBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_numSeries < 1)
        return Error("No series in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (!(m_parser->IsASCII() ? WriteASCII() : WriteBinary()))
        return false;
    return WriteBlockEnd() || Error("Error writing data block to file");
}

bool PZF2DPlotSeriesBlock::WriteASCII()
{
    const struct
    {
        const char* directive;
        const PZString& text;
    } names[] = {{"%NAME", m_name}, {"%XAXIS_NAME", m_axisNames[0]}, {"%YAXIS_NAME", m_axisNames[1]}};
    for (const auto& n : names)
        if (!n.text.IsBlank())
            m_parser->WriteLineF("%s \"%s\"", n.directive, ~n.text);
    for (int i = 0; i < 6; ++i)
        if (m_axisGiven[i])
            m_parser->WriteLineF("%s %f", kAxisDirectives[i], double(m_axis[i]));
    for (int s = 0; s < m_numSeries; ++s)
    {
        m_parser->WriteLineF("%%SERIES %d", s + 1);
        if (s < m_seriesNames.GetCount() && !m_seriesNames[s].IsBlank())
            m_parser->WriteLineF("%%SERIES_NAME \"%s\"", ~m_seriesNames[s]);
        if (s < m_seriesUnits.GetCount() && !m_seriesUnits[s].IsBlank())
            m_parser->WriteLineF("%%SERIES_UNIT \"%s\"", ~m_seriesUnits[s]);
        if (3 * s + 2 < m_colors.GetCount())
            m_parser->WriteLineF("%%SERIES_COLOR %f %f %f", double(m_colors[3 * s]), double(m_colors[3 * s + 1]),
                                 double(m_colors[3 * s + 2]));
        const PZFloatArray* x = m_x.Get(s);
        const PZFloatArray* y = m_y.Get(s);
        for (int i = 0; x && y && i < x->GetCount() && i < y->GetCount(); ++i)
            m_parser->WriteLineF("%f %f", double((*x)[i]), double((*y)[i]));
    }
    return !m_parser->HasError() || FileError("Error writing data block to file");
}

bool PZF2DPlotSeriesBlock::WriteBinary()
{
    // The data section holds exactly the bytes written.
    int64_t dataBytes = 0;
    for (int s = 0; s < m_numSeries; ++s)
        dataBytes += kTextField + 16 + 8 * (int64_t)GetNumPoints(s);
    if (dataBytes > INT_MAX)
        return Error("Too many points for one block");
    if (!m_parser->StartWriteDataBlock(int(dataBytes)))
        return SetAllocationError(PZ_LOCATION);
    for (int s = 0; s < m_numSeries; ++s)
    {
        m_parser->WriteC80(s < m_seriesNames.GetCount() ? m_seriesNames[s].Left(79) : PZString(""));
        const PZVector color = GetSeriesColor(s);
        m_parser->Write(color);
        const int n = GetNumPoints(s);
        m_parser->Write(n);
        const PZFloatArray* x = m_x.Get(s);
        const PZFloatArray* y = m_y.Get(s);
        for (int i = 0; i < n; ++i)
        {
            m_parser->Write((*x)[i]);
            m_parser->Write(i < y->GetCount() ? (*y)[i] : FLT_MAX);
        }
    }
    int dataSize = 0;
    if (!m_parser->FinishWriteDataBlock(&dataSize))
        return FileError("Error writing data block to file");
    m_parser->Write(kSeriesHeaderSize);
    m_parser->Write(dataSize);
    m_parser->WriteC80(m_name.Left(79));
    m_parser->WriteC80(m_axisNames[0].Left(79));
    m_parser->WriteC80(m_axisNames[1].Left(79));
    for (float v : m_axis)
        m_parser->Write(v);
    m_parser->Write(m_numSeries);
    return m_parser->WriteDataBlock() || FileError("Error writing data block to file");
}

void PZF2DPlotSeriesBlock::FreeBlock()
{
    m_x.Free();
    m_y.Free();
    m_colors.Free();
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// Data table

PZF2DPlotDataBlock::PZF2DPlotDataBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZF2DPlotDataBl");
    m_type = PZF_2DPLOTDATA;
}

PZF2DPlotDataBlock::~PZF2DPlotDataBlock() = default;

int PZF2DPlotDataBlock::GetNumRows() const
{
    const PZFloatArray* first = m_columns.Get(0);
    return first ? first->GetCount() : 0;
}

bool PZF2DPlotDataBlock::GetVariableValues(int variable, PZFloatArray* values) const
{
    const PZFloatArray* column = m_columns.Get(variable);
    if (!column || !values)
        return false;
    *values = *column;
    return values->GetCount() == column->GetCount();
}

bool PZF2DPlotDataBlock::SetNumVariables(int n)
{
    if (n < 1)
    {
        m_columns.Free();
        m_names.Free();
        m_types.Free();
        m_numVariables = 0;
        return true;
    }
    if (!m_columns.Create(n) || !m_names.Alloc(n, -1, true) || !m_units.Alloc(n, -1, true) ||
        !m_types.Alloc(n, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < n; ++i)
    {
        m_names[i] = "";
        m_units[i] = "";
        m_types[i] = kNone;
    }
    m_numVariables = n;
    return true;
}

bool PZF2DPlotDataBlock::SetVariableName(int variable, const PZString& name)
{
    if (variable >= 0 && variable < m_names.GetCount())
        m_names[variable] = name;
    return true;
}

bool PZF2DPlotDataBlock::SetVariableUnit(int variable, const PZString& unit)
{
    if (variable >= 0 && variable < m_units.GetCount())
        m_units[variable] = unit;
    return true;
}

bool PZF2DPlotDataBlock::SetVariableType(int variable, int type)
{
    if (variable >= 0 && variable < m_types.GetCount())
        m_types[variable] = type;
    return true;
}

bool PZF2DPlotDataBlock::AddRow()
{
    for (int v = 0; v < m_columns.GetCount(); ++v)
        if (!m_columns.Get(v)->AddGrow(FLT_MAX))
            return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZF2DPlotDataBlock::SetLastRowValue(int variable, float value)
{
    PZFloatArray* column = m_columns.Get(variable);
    if (!column || column->GetCount() == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, PZString(""));
    (*column)[column->GetCount() - 1] = value;
    return true;
}

bool PZF2DPlotDataBlock::SetNumRows(int n)
{
    for (int v = 0; v < m_columns.GetCount(); ++v)
    {
        PZFloatArray* column = m_columns.Get(v);
        if (n < 1)
            column->Free();
        else if (!column->Alloc(n, -1, true))
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZF2DPlotDataBlock::SetAllVariableValues(int variable, const PZFloatArray& values)
{
    PZFloatArray* column = m_columns.Get(variable);
    if (!column || column->GetCount() != values.GetCount())
        return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, PZString(""));
    for (int i = 0; i < values.GetCount(); ++i)
        (*column)[i] = values[i];
    return true;
}

bool PZF2DPlotDataBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_read = false;
        m_numVariables = 0;
        m_numRows = 0;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZF2DPlotDataBlock::TakeDirective(const PZString& line, Section* section, bool warn)
{
    const PZString word = PZFFirstWord(~line);
    if (word == "%NAME")
        m_name = GetQuotedText(line);
    else if (word == "%SEPARATOR")
    {
        const char separator = SeparatorFromText(Content(RestAfterWord(line)));
        if (!separator)
            return FileError(PZString::FromFormat("Illegal separator specified\n%s", ~m_parser->GetPositionText()));
        m_separator = separator;
    }
    else if (word == "%VARIABLE_NAMES")
        *section = Section::kNames;
    else if (word == "%VARIABLE_TYPES")
        *section = Section::kTypes;
    else if (word == "%VARIABLE_UNITS")
        *section = Section::kUnits;
    else if (word == "%DATA")
        *section = Section::kData;
    else if (warn)
        m_parser->Warning("Unknown directive found.");
    return true;
}

bool PZF2DPlotDataBlock::ParseASCII()
{
    Section section = Section::kNone;
    int64_t variables = 0;
    int64_t values = 0;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
            return TakeDirective(line, &section, true);
        if (section == Section::kNames)
        {
            PZStringArray names;
            if (!SplitValues(line, m_separator, &names))
                return FileError(PZString::FromFormat("Illegal 2D plot line:\n%s", ~Content(line)));
            variables += names.GetCount();
        }
        else if (section == Section::kData)
            values += CountChar(Content(line), m_separator) + 1;
        if (variables > INT_MAX || values > INT_MAX)
            return FileError("Too many 2D plot values");
        return true;
    });
    if (!ok)
        return false;
    m_numVariables = int(variables);
    m_numRows = variables > 0 ? int(values / variables) : 0;
    return true;
}

bool PZF2DPlotDataBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const PZString name = m_parser->ReadC80AsString(nullptr);
    const int variables = m_parser->ReadOneInt(nullptr);
    const int rows = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kDataHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kDataHeaderSize))
        return FileError("Error skipping header");
    const int64_t valueBytes = PeekValueBytes(dataSize);
    // The counts come from the file: refuse negative ones, and check the rows against the bytes
    // left after the names before multiplying, so that no product can overflow.
    bool fits = variables >= 0 && rows >= 0 && valueBytes >= 0;
    if (fits)
    {
        const int64_t namesBytes = (int64_t)variables * (kTextField + 4);
        const int64_t rowBytes = 4 * (int64_t)variables;
        fits = namesBytes <= valueBytes &&
               (rowBytes == 0 ? namesBytes == valueBytes
                              : rows <= (valueBytes - namesBytes) / rowBytes &&
                                    namesBytes + rowBytes * rows == valueBytes);
    }
    if (!fits)
        return FileError(PZString::FromFormat("%d variables of %d rows do not fill a data section of %d bytes. %s",
                                              variables, rows, dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_name = name.ToTrimmed();
    m_numVariables = variables;
    m_numRows = rows;
    return true;
}

bool PZF2DPlotDataBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!m_parser || m_parser->SetPosition(m_filePosition) != 0)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString(""));
    m_parser->SetLineNumber(m_lineNumber);
    if (m_numVariables < 1)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, PZString(""));
    const int n = m_numVariables;
    bool ok = m_columns.Create(n);
    for (int v = 0; ok && v < n; ++v)
        ok = m_columns.Get(v)->Alloc(m_numRows, -1, false);
    if (!ok || !m_names.Alloc(n, -1, false) || !m_units.Alloc(n, -1, false) || !m_types.Alloc(n, -1, false))
        return SetAllocationError(PZ_LOCATION);
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    m_read = true;
    return true;
}

bool PZF2DPlotDataBlock::ReadASCII()
{
    Section section = Section::kNone;
    int cursor = 0;
    bool continued = false;   // the last data line may have been a row the writer split
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
            return TakeDirective(line, &section, false);
        if (section == Section::kData)
        {
            if (!ReadDataValues(line, &cursor))
                return false;
            // Columns must be even after every line, unless the line reached the length limit.
            const PZString content = Content(line);
            continued = content.GetLength() >= PZFParser::kMaxLineLength - kSplitMargin;
            const int rows = GetNumRows();
            for (int v = 1; !continued && v < m_numVariables; ++v)
                if (m_columns.Get(v)->GetCount() != rows)
                    return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "Illegal 2D plot line:\n%s",
                                    ~content);
            return true;
        }
        PZStringArray values;
        if (!SplitValues(line, m_separator, &values))
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "Illegal 2D plot line:\n%s",
                            ~Content(line));
        for (int i = 0; i < values.GetCount() && !values[i].IsEmpty(); ++i)
        {
            // At most one name, type and unit per variable.
            bool ok = true;
            if (section == Section::kNames && m_names.GetCount() < m_numVariables)
                ok = m_names.AddGrow(values[i]);
            else if (section == Section::kUnits && m_units.GetCount() < m_numVariables)
                ok = m_units.AddGrow(values[i]);
            else if (section == Section::kTypes && m_types.GetCount() < m_numVariables)
            {
                const PZString upper = values[i].ToUpper();
                ok = m_types.AddGrow(upper == "TIME" ? kTime : (upper == "STEP" ? kStep : kNone));
            }
            if (!ok)
                return SetAllocationError(PZ_LOCATION);
        }
        return true;
    });
}

bool PZF2DPlotDataBlock::ReadDataValues(const PZString& line, int* cursor)
{
    PZStringArray values;
    if (!SplitValues(line, m_separator, &values))
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "Illegal 2D plot line:\n%s", ~Content(line));
    for (int i = 0; i < values.GetCount() && !values[i].IsEmpty(); ++i)
    {
        PZFloatArray* column = m_columns.Get(*cursor);
        if (column->GetCount() >= m_numRows)
            return SetError(PZ_LOCATION, PZ_ERROR_PZFX_INVALID_STRUCTURE, "Illegal 2D plot line:\n%s",
                            ~Content(line));
        PZFLineScanner scanner(~values[i]);
        float value = 0.0f;
        if (scanner.ReadFloat(value) != PZFLineScanner::kOk)
            value = 0.0f;
        column->SetCount(column->GetCount() + 1);
        (*column)[column->GetCount() - 1] = value;
        *cursor = (*cursor + 1) % m_numVariables;
    }
    return true;
}

bool PZF2DPlotDataBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    const int64_t expected = (int64_t)m_numVariables * (kTextField + 4) + 4 * (int64_t)m_numVariables * m_numRows;
    if (!m_parser->StartReadDataBlock(m_dataSectionSize, expected))
        return FileError("Error reading data block from file");
    for (int v = 0; v < m_numVariables; ++v)
        m_names.AddGrow(m_parser->ReadC80AsString(nullptr).ToTrimmed());
    for (int v = 0; v < m_numVariables; ++v)
    {
        m_types.AddGrow(m_parser->ReadOneInt(nullptr));
        m_units.AddGrow(PZString(""));
    }
    for (int v = 0; v < m_numVariables; ++v)
        m_columns.Get(v)->SetCount(m_numRows);
    for (int r = 0; r < m_numRows; ++r)
        for (int v = 0; v < m_numVariables; ++v)
            (*m_columns.Get(v))[r] = m_parser->ReadOneFloat(nullptr);
    m_parser->FinishReadDataBlock();
    return !m_parser->HasError() || FileError("Error reading data block from file");
}

bool PZF2DPlotDataBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_numVariables < 1)
        return Error("No series in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (!(m_parser->IsASCII() ? WriteASCII() : WriteBinary()))
        return false;
    return WriteBlockEnd() || Error("Error writing data block to file");
}

bool PZF2DPlotDataBlock::WriteASCII()
{
    if (!m_name.IsBlank())
        m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
    m_parser->WriteLineF("%%SEPARATOR \"%s\"", ~SeparatorText(m_separator));
    const int v = m_numVariables;
    PZString line;
    m_parser->WriteLine("%VARIABLE_NAMES");
    for (int i = 0; i < v; ++i)
        AppendLimited(*m_parser, line, i < m_names.GetCount() ? m_names[i] : PZString(""), m_separator, i == 0);
    m_parser->WriteLine(line);
    line = "";
    m_parser->WriteLine("%VARIABLE_TYPES");
    for (int i = 0; i < v; ++i)
    {
        const int type = i < m_types.GetCount() ? m_types[i] : kNone;
        AppendLimited(*m_parser, line, kTypeNames[type >= kNone && type <= kStep ? type : kNone], m_separator, i == 0);
    }
    m_parser->WriteLine(line);
    m_parser->WriteLine("%DATA");
    const int rows = GetNumRows();
    for (int r = 0; r < rows; ++r)
    {
        line = "";
        for (int i = 0; i < v; ++i)
        {
            const PZFloatArray* column = m_columns.Get(i);
            const float value = column && r < column->GetCount() ? (*column)[r] : FLT_MAX;
            AppendLimited(*m_parser, line, PZString::FromFormat("%f", double(value)), m_separator, i == 0);
        }
        m_parser->WriteLine(line);
    }
    return !m_parser->HasError() || FileError("Error writing data block to file");
}

bool PZF2DPlotDataBlock::WriteBinary()
{
    const int v = m_numVariables;
    const int rows = GetNumRows();
    // The data section holds exactly the bytes written.
    const int64_t dataBytes = (int64_t)v * (kTextField + 4) + 4 * (int64_t)v * rows;
    if (dataBytes > INT_MAX)
        return Error("Too many 2D plot values for one block");
    if (!m_parser->StartWriteDataBlock(int(dataBytes)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < v; ++i)
        m_parser->WriteC80(i < m_names.GetCount() ? m_names[i].Left(79) : PZString(""));
    for (int i = 0; i < v; ++i)
        m_parser->Write(i < m_types.GetCount() ? m_types[i] : int(kNone));
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < v; ++i)
        {
            const PZFloatArray* column = m_columns.Get(i);
            m_parser->Write(column && r < column->GetCount() ? (*column)[r] : FLT_MAX);
        }
    int dataSize = 0;
    if (!m_parser->FinishWriteDataBlock(&dataSize))
        return FileError("Error writing data block to file");
    const int32_t start[2] = {kDataHeaderSize, dataSize};
    m_parser->Write(start, sizeof(start));
    m_parser->WriteC80(m_name.Left(79));
    const int32_t counts[2] = {v, rows};
    m_parser->Write(counts, sizeof(counts));
    return m_parser->WriteDataBlock() || FileError("Error writing data block to file");
}

void PZF2DPlotDataBlock::FreeBlock()
{
    m_columns.Free();
    m_read = false;
}
