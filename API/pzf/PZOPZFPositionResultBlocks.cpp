#include "API/pzf/PZOPZFPositionResultBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <cstring>

namespace
{

constexpr int kHeaderSize = 52;
constexpr int kUnknownArrow = 999;

struct ArrowType
{
    int code;
    const char* name;
};

const ArrowType kArrowTypes[] = {
    {1, "NORMAL_ARROW"},         {2, "REVERSE_ARROW"},           {3, "DOUBLE_ARROW"},
    {4, "NORMAL_ARROW_OUTLINE"}, {101, "SYMMERRIC_ARROW"},       {102, "SYMMETRICREVERSE_ARROW"},
    {103, "SYMMETRIC_DOUBLE_ARROW"}, {104, "SYMMETRIC_LINE"},    {105, "SYMMETRIC_BARRED_LINE"},
};

// Directive words that only set a field.
struct FlagDirective
{
    const char* word;
    int32_t PZFPositionResultBlock::*field;
    int value;
};

} // namespace

// =============================================================================================
// *POSITIONRESULTS

PZFPositionResultBlock::PZFPositionResultBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_POSITIONRESULTS;
}

PZFPositionResultBlock::~PZFPositionResultBlock() = default;

const char* PZFPositionResultBlock::GetArrowTypeName(int code)
{
    for (const ArrowType& type : kArrowTypes)
        if (type.code == code)
            return type.name;
    return "UNKNOWN";
}

int PZFPositionResultBlock::GetArrowTypeCode(const PZString& text)
{
    const PZString upper = text.ToUpper();
    for (const ArrowType& type : kArrowTypes)
        if (upper == type.name)
            return type.code;
    return kUnknownArrow;
}

void PZFPositionResultBlock::SetVectorColor(uint8_t r, uint8_t g, uint8_t b)
{
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
}

void PZFPositionResultBlock::FreeBlock()
{
    m_ids.Free();
    m_positions.Free();
    m_values1D.Free();
    m_values3D.Free();
    m_arrows.Free();
    m_read = false;
}

bool PZFPositionResultBlock::Allocate(int count, bool withIDs, bool setCount)
{
    if (count < 1)
        return false;
    FreeBlock();
    bool ok = m_positions.Alloc(count, -1, setCount);
    if (m_dimension == 3)
        ok = ok && m_values3D.Alloc(count, -1, setCount) && m_arrows.Alloc(count, -1, setCount);
    else
        ok = ok && m_values1D.Alloc(count, -1, setCount);
    if (withIDs)
        ok = ok && m_ids.Alloc(count, -1, setCount);
    if (!ok)
    {
        FreeBlock();
        return SetAllocationError(PZ_LOCATION);
    }
    if (m_dimension == 3 && setCount)
        for (int i = 0; i < count; ++i)
            m_arrows[i] = 1;
    m_count = count;
    return true;
}

bool PZFPositionResultBlock::SetID(int index, int id)
{
    if (index < 0 || index >= m_ids.GetCount())
        return false;
    m_ids[index] = id;
    return true;
}

bool PZFPositionResultBlock::SetPosition(int index, const PZVector& position)
{
    if (index < 0 || index >= m_positions.GetCount())
        return false;
    m_positions[index] = position;
    return true;
}

bool PZFPositionResultBlock::Set1DResult(int index, float value, int id)
{
    if (index < 0 || index >= m_values1D.GetCount())
        return false;
    m_values1D[index] = value;
    return id < 0 || SetID(index, id);
}

bool PZFPositionResultBlock::Set3DResult(int index, const PZVector& vector, int id)
{
    if (index < 0 || index >= m_values3D.GetCount())
        return false;
    m_values3D[index] = vector;
    return id < 0 || SetID(index, id);
}

bool PZFPositionResultBlock::SetArrowType(int index, int type)
{
    if (index < 0 || index >= m_arrows.GetCount())
        return false;
    m_arrows[index] = type;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFPositionResultBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_parsed = false;
        m_read = false;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFPositionResultBlock::ParseASCII()
{
    m_count = 0;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
            return ParseDirective(line);
        if (m_count == INT_MAX)
            return FileError("Too many results");
        ++m_count;
        if (m_parser->GetFastParse())
            return true;
        // The arrow type (a number or its name) may follow a vector.
        PZFLineScanner scanner(~line);
        PZString word;
        int words = 0;
        while (scanner.Word(word))
            ++words;
        const int expected = m_dimension + (WithIDs() ? 4 : 3);
        if (words == expected || (m_dimension == 3 && words == expected + 1))
            return true;
        return FileError(PZString::FromFormat(WithIDs() ? "Error in results values. \nEach line must contain #dim + 4 "
                                                          "values when using %%WITH_ID\n%s"
                                                        : "Error in results values. \nEach line must contain #dim + 3 "
                                                          "values when using %%NO_ID (default)\n%s",
                                              ~m_parser->GetPositionText()));
    });
}

bool PZFPositionResultBlock::ParseDirective(const PZString& line)
{
    static const FlagDirective kFlags[] = {
        {"%MAP_NONE", &PZFPositionResultBlock::m_idMode, 0},
        {"%MAP_ID", &PZFPositionResultBlock::m_idMode, 1},
        {"%MAP_INDEX", &PZFPositionResultBlock::m_idMode, 2},
    };
    const PZString word = PZFFirstWord(~line);
    for (const FlagDirective& flag : kFlags)
        if (word == flag.word)
        {
            this->*flag.field = flag.value;
            return true;
        }
    if (word == "%DIMENSION")
    {
        int dimension = 0;
        if (!PZFIntAfterWord(~line, dimension) || (dimension != 1 && dimension != 3))
            return FileError(PZString::FromFormat("Wrong number of dimensions. Only 1 and 3 accepted\n%s",
                                                  ~m_parser->GetPositionText()));
        m_dimension = dimension;
    }
    else if (word == "%MAPTO_ELEMENTS")
    {
        if (line.Find('#') < 0)
            return FileError(PZString::FromFormat("No element block ID specified in %%MAPTO_ELEMENTS. Missing #ID.\n%s",
                                                  ~m_parser->GetPositionText()));
        m_mapToKind = 1;
        m_mapToBlockID = GetReferencedID(line);
    }
    else if (word == "%GLOBAL_POSITIONS" || word == "%LOCAL_POSITIONS")
        m_globalPositions = word == "%GLOBAL_POSITIONS";
    else if (word == "%GLOBAL_RESULTS" || word == "%LOCAL_RESULTS")
        m_globalResults = word == "%GLOBAL_RESULTS";
    else if (word == "%SCALINGFACTOR")
        PZFFloatAfterWord(~line, m_scaling);
    else if (word == "%VECTORCOLOR")
    {
        PZFLineScanner scanner(~line);
        PZString skipped;
        scanner.Word(skipped);
        for (uint8_t& component : m_color)
        {
            int value = 255;
            if (scanner.ReadInt(value) != PZFLineScanner::kOk)
                value = 255;
            component = uint8_t(value);
        }
    }
    else
        m_parser->Warning(PZString::FromFormat("Unknown identifier found in block.\n%s", ~m_parser->GetPositionText()));
    return true;
}

bool PZFPositionResultBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kHeaderSize))
        return false;
    int32_t words[11];
    for (int32_t& word : words)
        word = m_parser->ReadOneInt(nullptr);
    m_scaling = m_parser->ReadOneFloat(nullptr);
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error reading the header");
    const int dataSize = words[0];
    m_dimension = words[1];
    m_mapToKind = words[2];
    m_mapToBlockID = words[3];
    m_idMode = words[4];
    m_globalPositions = words[5] == 1;
    m_globalResults = words[6] == 1;
    m_count = words[7];
    for (int k = 0; k < 3; ++k)
        m_color[k] = uint8_t(words[8 + k] & 0xff);
    const char* wrong = nullptr;
    if (m_dimension != 1 && m_dimension != 3)
        wrong = "Illegal dimension";
    else if (m_idMode < 0 || m_idMode > 2)
        wrong = "Illegal ID mode";
    else if (m_mapToKind != 1 && m_mapToKind != -1)
        wrong = "Illegal map-to kind";
    if (wrong)
        return FileError(PZString::FromFormat("%s. %s", wrong, ~m_parser->GetPositionText()));
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (m_count < 0 || valueBytes < 0 || (int64_t)m_count * RecordSize() > valueBytes)
        return FileError(PZString::FromFormat("Illegal result count %d for a data section of %d bytes. %s", m_count,
                                              dataSize, ~m_parser->GetPositionText()));
    return SkipDataAndCheckEnd(dataSize);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFPositionResultBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    ClearError();
    if (!RestoreFilePosition())
        return false;
    if (m_count > 0 && !Allocate(m_count, WithIDs(), true))
        return Error("Error allocating memory for results");
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFPositionResultBlock::ReadASCII()
{
    // Every result line counted by the parse pass must convert: a line that does not, or a
    // directive among the results, would leave results that were sized but never set.
    int index = 0;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            if (index == 0)
                return true;
            return FileError(PZString::FromFormat("Directive among the result lines\n%s",
                                                  ~m_parser->GetPositionText()));
        }
        if (index >= m_count)
            return FileError(PZString::FromFormat("More result lines than counted\n%s", ~m_parser->GetPositionText()));
        return ReadResultLine(line, index++);
    });
    if (ok && index != m_count)
        return Error(PZString::FromFormat("%d result lines read, %d counted", index, m_count));
    return ok;
}

bool PZFPositionResultBlock::ReadResultLine(const PZString& line, int index)
{
    PZFLineScanner scanner(~line);
    int id = 0;
    float values[6] = {0, 0, 0, 0, 0, 0};
    bool ok = !WithIDs() || scanner.ReadInt(id) == PZFLineScanner::kOk;
    for (int k = 0; k < 3 + m_dimension && ok; ++k)
        ok = scanner.ReadFloat(values[k]) == PZFLineScanner::kOk;
    int arrow = 1;
    PZString word;
    if (ok && m_dimension == 3 && scanner.Word(word))
    {
        // A number, or the name the writer appends.
        if (PZFParseIntWord(~word, arrow) != PZFLineScanner::kOk)
            arrow = GetArrowTypeCode(word);
        ok = arrow != kUnknownArrow;
    }
    if (!ok || !scanner.AtEnd())
        return FileError(PZString::FromFormat("Error in result line\n%s", ~m_parser->GetPositionText()));
    if (WithIDs())
        m_ids[index] = id;
    m_positions[index].Set(values[0], values[1], values[2]);
    if (m_dimension == 3)
    {
        m_values3D[index].Set(values[3], values[4], values[5]);
        m_arrows[index] = arrow;
    }
    else
        m_values1D[index] = values[3];
    return true;
}

bool PZFPositionResultBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize, (int64_t)m_count * RecordSize()))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_count; ++i)
    {
        if (WithIDs())
            m_ids[i] = m_parser->ReadOneInt(nullptr);
        float xyz[3];
        for (float& v : xyz)
            v = m_parser->ReadOneFloat(nullptr);
        m_positions[i].Set(xyz[0], xyz[1], xyz[2]);
        if (m_dimension == 3)
        {
            for (float& v : xyz)
                v = m_parser->ReadOneFloat(nullptr);
            m_values3D[i].Set(xyz[0], xyz[1], xyz[2]);
            m_arrows[i] = m_parser->ReadOneInt(nullptr);
        }
        else
            m_values1D[i] = m_parser->ReadOneFloat(nullptr);
    }
    m_parser->FinishReadDataBlock();
    return !m_parser->HasError() || FileError("Error reading the results");
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PZFPositionResultBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_count <= 0)
        return Error("No results in block");
    if (m_dimension != 1 && m_dimension != 3)
        return Error("Result has illegal dimension.");
    if (m_mapToBlockID < 0)
        return Error("No map to block ID (element) specified.");
    const int n = m_dimension == 3 ? m_values3D.GetCount() : m_values1D.GetCount();
    if (m_positions.GetCount() < m_count || n < m_count || (m_dimension == 3 && m_arrows.GetCount() < m_count))
        return Error("Fewer values than results");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (WithIDs() && m_ids.GetCount() != m_count)
        return Error("Num IDs differs from num. results");
    return m_parser->IsASCII() ? WriteASCII() : WriteBinary();
}

bool PZFPositionResultBlock::WriteASCII()
{
    static const char* const kIDModes[] = {"%MAP_NONE", "%MAP_ID", "%MAP_INDEX"};
    m_parser->WriteLineF("%%DIMENSION %d", m_dimension);
    m_parser->WriteLineF("%%MAPTO_ELEMENTS #%d", m_mapToBlockID);
    m_parser->WriteLine(kIDModes[m_idMode >= 0 && m_idMode <= 2 ? m_idMode : 0]);
    m_parser->WriteLine(m_globalPositions ? "%GLOBAL_POSITIONS" : "%LOCAL_POSITIONS");
    m_parser->WriteLine(m_globalResults ? "%GLOBAL_RESULTS" : "%LOCAL_RESULTS");
    if (m_dimension == 3)
    {
        m_parser->WriteLineF("%%VECTORCOLOR %d %d %d", m_color[0], m_color[1], m_color[2]);
        if (m_scaling != 1.0f)
            m_parser->WriteLineF("%%SCALINGFACTOR %.9g", double(m_scaling));
    }
    for (int i = 0; i < m_count; ++i)
    {
        PZString line = WithIDs() ? PZString::FromFormat("%d ", m_ids[i]) : PZString();
        const PZVector& p = m_positions[i];
        line += PZString::FromFormat("%.9g %.9g %.9g", double(p.x), double(p.y), double(p.z));
        if (m_dimension == 3)
        {
            const PZVector& v = m_values3D[i];
            line += PZString::FromFormat(" %.9g %.9g %.9g", double(v.x), double(v.y), double(v.z));
            if (m_arrows[i] != 1)
                line += PZString::FromFormat(" %s", GetArrowTypeName(m_arrows[i]));
        }
        else
            line += PZString::FromFormat(" %.9g", double(m_values1D[i]));
        m_parser->WriteLine(line);
    }
    return WriteBlockEnd() || FileError("Error writing data block to file");
}

bool PZFPositionResultBlock::WriteBinary()
{
    if ((int64_t)m_count * RecordSize() > INT_MAX)
        return Error("Too many results for one block");
    if (!m_parser->StartWriteDataBlock(m_count * RecordSize()))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_count; ++i)
    {
        if (WithIDs())
            m_parser->Write(m_ids[i]);
        m_parser->Write(m_positions[i]);
        if (m_dimension == 3)
        {
            m_parser->Write(m_values3D[i]);
            m_parser->Write(m_arrows[i]);
        }
        else
            m_parser->Write(m_values1D[i]);
    }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[12] = {kHeaderSize,    dataSize, m_dimension,  m_mapToKind, m_mapToBlockID,
                                    m_idMode,       m_globalPositions ? 1 : 0,        m_globalResults ? 1 : 0,
                                    m_count,        m_color[0], m_color[1], m_color[2]};
        m_parser->Write(header, sizeof(header));
        m_parser->Write(m_scaling);
    });
}

bool PZFPositionResultBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Results block not parsed.");
    if (m_mapToKind == 1 && !m_parser->FindBlock(PZF_ELEMENTS, m_mapToBlockID))
        return Error(PZString::FromFormat("Element block (*ELEMENTS) with id = %dnot found in file", m_mapToBlockID));
    return true;
}

// =============================================================================================
// *TROVIKPOSITIONRESULT

PZFTrovikPositionResultBlock::PZFTrovikPositionResultBlock(PZFParser* parser, int id)
    : PZFStepTableBlock(parser, id, PZF_POSITIONRESULTS, "Position results block (*POSITIONRESULTS)")
{
    m_type = PZF_TROVIKPOSITIONRESULT;
}

PZFTrovikPositionResultBlock::~PZFTrovikPositionResultBlock() = default;

bool PZFTrovikPositionResultBlock::AddStep(PZFResultStep* step)
{
    return PZFAddResultStep(*this, m_steps, step);
}

// The text form names its result with "%RESULT_ID #n"; a block without one is known by its own
// block ID, so that two such blocks never share a result ID (and one hide the other).
bool PZFTrovikPositionResultBlock::ParseBlock()
{
    if (m_parser && m_parser->IsASCII())
        m_resultID = -1;
    if (!PZFStepTableBlock::ParseBlock())
        return false;
    if (m_parser->IsASCII() && m_resultID < 0)
        m_resultID = m_id;
    return true;
}

bool PZFTrovikPositionResultBlock::ParseOtherDirective(const PZString& word, const PZString& line)
{
    if (word == "%RESULT_ID")
    {
        m_resultID = line.Find('#') >= 0 ? GetReferencedID(line) : 0;
        return true;
    }
    // Reported as a warning too, and the failure carries the error, so that the caller learns
    // why the file was refused.
    const PZString text = PZString::FromFormat("Unknown directive found.\n%s", ~m_parser->GetPositionText());
    m_parser->Warning(text);
    return FileError(text);
}

// Result ID, name, step count.
int PZFTrovikPositionResultBlock::ReadHeaderWords()
{
    m_resultID = m_parser->ReadOneInt(nullptr);
    m_name = m_parser->ReadC80AsString(nullptr);
    m_name.Trim();
    return m_parser->ReadOneInt(nullptr);
}

bool PZFTrovikPositionResultBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_steps.GetCount() == 0)
        return Error("No steps in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    return m_parser->IsASCII() ? WriteASCII() : WriteBinary();
}

bool PZFTrovikPositionResultBlock::WriteASCII()
{
    if (m_resultID >= 0)
        m_parser->WriteLineF("%%RESULT_ID #%d", m_resultID);
    if (!m_name.IsBlank())
        m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
    if (!m_description.IsBlank())
        m_parser->WriteLineF("%%DESCRIPTION \"%s\"", ~m_description);
    PZFWriteResultStepsASCII(*this, *m_parser, m_steps);
    return WriteBlockEnd() || FileError("Error writing data block to file");
}

bool PZFTrovikPositionResultBlock::WriteBinary()
{
    if (!PZFWriteResultStepRecords(*this, *m_parser, m_steps, false))
        return false;
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t start[3] = {kStepHeaderSize, dataSize, m_resultID};
        m_parser->Write(start, sizeof(start));
        m_parser->WriteC80(m_name.Left(79));
        m_parser->Write(m_steps.GetCount());
    });
}
