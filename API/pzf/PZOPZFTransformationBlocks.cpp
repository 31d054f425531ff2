#include "API/pzf/PZOPZFTransformationBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace
{

constexpr int kResultHeaderSize = 16;
constexpr int kMatrixBytes = 48;   // 12 floats
constexpr int kHeaderSize = 96;
// A step record without matrices: number, 80-character name, time, two matrix counts.
constexpr int kStepRecordSize = 96;
constexpr int kMaxSteps = 10000;

int CountWords(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    int words = 0;
    while (scanner.Word(word))
        ++words;
    return words;
}

} // namespace

void PZFMatrixFromTwelve(const float* twelve, float* matrix)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
            matrix[4 * row + column] = twelve[3 * row + column];
        matrix[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
    }
}

// =============================================================================================
// *TRANSFORMATIONRESULT

PZFTransformationResultBlock::PZFTransformationResultBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_TRANSFORMATIONRESULT;
}

PZFTransformationResultBlock::~PZFTransformationResultBlock() = default;

void PZFTransformationResultBlock::FreeBlock()
{
    m_matrix.reset();
    m_read = false;
}

float* PZFTransformationResultBlock::SetMatrix(const float* values)
{
    if (!m_matrix)
        m_matrix.reset(new (std::nothrow) float[16]);
    if (m_matrix && values)
        std::memcpy(m_matrix.get(), values, 16 * sizeof(float));
    return m_matrix.get();
}

bool PZFTransformationResultBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_parsed = false;
    m_read = false;
    if (m_parser->IsASCII())
    {
        const bool ok = ReadBlockLines([&](const PZString& line) {
            if ((~line)[0] != '%')
            {
                if (m_parser->GetFastParse() || CountWords(line) == 3)
                    return true;
                return FileError(PZString::FromFormat("Error in matrix. \nEach line must contain 3 values.\n%s",
                                                      ~m_parser->GetPositionText()));
            }
            const PZString word = PZFFirstWord(~line);
            if (word == "%IFS_BLOCK_ID")
                m_ifsBlockID = line.Find('#') >= 0 ? GetReferencedID(line) : 0;
            else if (word == "%ELEMENT_BLOCK_ID")
                m_elementBlockID = line.Find('#') >= 0 ? GetReferencedID(line) : 0;
            else
                m_parser->Warning(PZString::FromFormat("Unknown Identifier found in transformation result block.\n%s",
                                                       ~m_parser->GetPositionText()));
            return true;
        });
        if (!ok)
            return false;
    }
    else
    {
        int headerSize = 0;
        int dataSize = 0;
        if (!ReadHeaderStart(kResultHeaderSize, &headerSize, &dataSize))
            return false;
        m_ifsBlockID = m_parser->ReadOneInt(nullptr);
        m_elementBlockID = m_parser->ReadOneInt(nullptr);
        if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - kResultHeaderSize))
            return FileError("Error reading the header");
        // The matrix is stored unbuffered: the section holds its 48 bytes as they are.
        if (dataSize < kMatrixBytes)
            return FileError(PZString::FromFormat("Data section of %d bytes holds no matrix. %s", dataSize,
                                                  ~m_parser->GetPositionText()));
        if (!SkipDataAndCheckEnd(dataSize))
            return false;
    }
    m_parsed = true;
    return true;
}

bool PZFTransformationResultBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    ClearError();
    if (!RestoreFilePosition())
        return false;
    if (!SetMatrix(nullptr))
        return SetAllocationError(PZ_LOCATION);
    float twelve[12] = {};
    bool ok;
    if (m_parser->IsASCII())
        ok = ReadASCII();
    else
    {
        ok = SkipHeader();
        for (float& v : twelve)
            v = m_parser->ReadOneFloat(nullptr);
        ok = (ok && !m_parser->HasError()) || FileError("Error reading the matrix");
        if (ok)
            PZFMatrixFromTwelve(twelve, m_matrix.get());
    }
    if (!ok)
    {
        FreeBlock();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFTransformationResultBlock::ReadASCII()
{
    // Four value lines after the directives; a missing or unreadable value is 0.
    float twelve[12] = {};
    int row = 0;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
            return true;
        PZFLineScanner scanner(~line, true);
        for (int column = 0; column < 3; ++column)
            if (scanner.ReadFloat(twelve[3 * row + column]) != PZFLineScanner::kOk)
                twelve[3 * row + column] = 0.0f;
        return ++row < 4;
    });
    if (!ok)
        return false;
    if (row < 4)
        return Error(PZString::FromFormat("The matrix has %d of its 4 lines", row));
    PZFMatrixFromTwelve(twelve, m_matrix.get());
    return true;
}

bool PZFTransformationResultBlock::WriteBlock()
{
    // -1 is "none"; any other value is a given ID (-99 names the whole model).
    if (!m_parser || (m_ifsBlockID != -1 && m_elementBlockID != -1))
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (!m_matrix)
        return false;
    const float* m = m_matrix.get();
    if (m_parser->IsASCII())
    {
        if (m_ifsBlockID != -1)
            m_parser->WriteLineF("%%IFS_BLOCK_ID #%d", m_ifsBlockID);
        else if (m_elementBlockID != -1)
            m_parser->WriteLineF("%%ELEMENT_BLOCK_ID #%d", m_elementBlockID);
        for (int row = 0; row < 4; ++row)
            m_parser->WriteLineF("%.9g %.9g %.9g", double(m[4 * row]), double(m[4 * row + 1]), double(m[4 * row + 2]));
    }
    else
    {
        // Straight to the file: no data-block buffer, no size word, never compressed.
        const int32_t header[4] = {kResultHeaderSize, kMatrixBytes, m_ifsBlockID, m_elementBlockID};
        m_parser->Write(header, sizeof(header));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 3; ++column)
                m_parser->Write(m[4 * row + column]);
    }
    return WriteBlockEnd() || FileError("Error writing data block to file");
}

PZString PZFTransformationResultBlock::GetDumpText()
{
    PZString text = PZFBlock::GetDumpText() +
                    PZString::FromFormat("\nIFS block ID: %d\nElement block ID: %d", m_ifsBlockID, m_elementBlockID);
    if (!m_matrix)
        return text;
    static const char* const kFormats[] = {"\n %8.6f  %8.6f  %8.6f  %8.6f\n", " %8.6f  %8.6f  %8.6f  %8.6f\n",
                                           " %8.6f  %8.6f  %8.6f  %8.6f\n", " %8.6f  %8.6f  %8.6f  %8.6f"};
    const float* m = m_matrix.get();
    for (int r = 0; r < 4; ++r)
        text += PZString::FromFormat(kFormats[r], double(m[r]), double(m[4 + r]), double(m[8 + r]), double(m[12 + r]));
    return text;
}

// =============================================================================================
// *TRANSFORMATIONS

PZFTransformationBlock::PZFTransformationBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFTransformationBlock");
    m_type = PZF_TRANSFORMATIONS;
}

PZFTransformationBlock::~PZFTransformationBlock() = default;

void PZFTransformationBlock::FreeBlock()
{
    m_steps.reset();
    m_read = false;
}

bool PZFTransformationBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_parsed = false;
        FreeBlock();
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFTransformationBlock::ParseASCII()
{
    // Matrix lines before the first "%STEP" form step 1, so they are counted as a step.
    m_numSteps = 0;
    int values = 0;
    const auto whole = [&] { return values % (m_withIDs ? 13 : 12) == 0; };
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
        {
            if (m_numSteps == 0)
                m_numSteps = 1;
            const int words = CountWords(line);
            if (m_withIDs && values % 13 == 0)
            {
                if (words != 1)
                    return FileError(PZString::FromFormat("The block ID must be specifed on a separate line.\n%s",
                                                          ~m_parser->GetPositionText()));
                ++values;
                return true;
            }
            if (words != 3)
                return FileError(PZString::FromFormat("3 values must be specified on each line.\n%s",
                                                      ~m_parser->GetPositionText()));
            values += 3;
            return true;
        }
        const PZString word = PZFFirstWord(~line);
        if (word == "%STEP")
        {
            if (!whole())
                return FileError(PZString::FromFormat("12 or 13 values must be specified for matrix in each step.\n%s",
                                                      ~m_parser->GetPositionText()));
            if (m_numSteps >= kMaxSteps)
                return FileError(PZString::FromFormat("Too many steps in Geometry block\n%s",
                                                      ~m_parser->GetPositionText()));
            ++m_numSteps;
            values = 0;
        }
        else if (word == "%NAME")
            m_name = GetQuotedText(line);
        else if (word == "%WITH_ID" || word == "%NO_ID")
            m_withIDs = word == "%WITH_ID";
        else if (word != "%INDEXEDFACESET" && word != "%ELEMENTS" && word != "%STEPNAME" && word != "%STEPTIME")
            return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
        return true;
    });
    if (!ok)
        return false;
    if (!whole())
        return FileError("12 or 13 values must be specified for each step.");
    return true;
}

bool PZFTransformationBlock::ParseBinary()
{
    int headerSize = 0;
    int dataSize = 0;
    if (!ReadHeaderStart(kHeaderSize, &headerSize, &dataSize))
        return false;
    m_name = m_parser->ReadC80AsString(nullptr);
    m_name.Trim();
    m_withIDs = (m_parser->ReadOneInt(nullptr) & 0xff) != 0;
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error reading the header");
    // The section is stored unbuffered: its size is the size of the step records themselves.
    if (count < 0 || count > kMaxSteps || dataSize < 0 || (int64_t)count * kStepRecordSize > dataSize)
        return FileError(PZString::FromFormat("Illegal step count %d for a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    m_numSteps = count;
    return SkipDataAndCheckEnd(dataSize);
}

bool PZFTransformationBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    ClearError();
    if (!RestoreFilePosition())
        return false;
    FreeBlock();
    if (m_numSteps > 0)
    {
        m_steps.reset(new (std::nothrow) Step[m_numSteps]);
        if (!m_steps)
            return Error("Error allocating memory");
        for (int i = 0; i < m_numSteps; ++i)
        {
            m_steps[i].number = i + 1;
            m_steps[i].time = float(i);
        }
    }
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFTransformationBlock::AddMatrix(Step& step, bool faceSets, int id, const float* twelve)
{
    PZFMatrixRecord record;
    record.blockID = id;
    PZFMatrixFromTwelve(twelve, record.m);
    PZOArray<PZFMatrixRecord>& list = faceSets ? step.faceSetMatrices : step.elementMatrices;
    return list.Add(record) >= 0 || SetAllocationError(PZ_LOCATION);
}

bool PZFTransformationBlock::ReadASCII()
{
    // Step slots follow the counting pass: "%STEP" opens the next slot, and matrix lines before
    // any "%STEP" open slot 0; never more slots than were counted.
    int current = -1;
    bool faceSets = false;
    const auto open = [&](int position) {
        if (position >= m_numSteps)
            return FileError(PZString::FromFormat("More steps than counted\n%s", ~m_parser->GetPositionText()));
        current = position;
        return true;
    };
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const PZString word = PZFFirstWord(~line);
            if (word == "%STEP")
            {
                int number = 0;
                if (!PZFIntAfterWord(~line, number))
                    return FileError(PZString::FromFormat("%%STEP without a number\n%s", ~m_parser->GetPositionText()));
                if (!open(current + 1))
                    return false;
                m_steps[current].number = number;
                m_steps[current].name = PZString();
                m_steps[current].time = FLT_MAX;
            }
            else if (word == "%STEPNAME" && current >= 0)
                m_steps[current].name = GetQuotedText(line);
            else if (word == "%STEPTIME" && current >= 0 && !PZFFloatAfterWord(~line, m_steps[current].time))
                return FileError(PZString::FromFormat("%%STEPTIME without a number\n%s", ~m_parser->GetPositionText()));
            else if (word == "%INDEXEDFACESET" || word == "%ELEMENTS")
                faceSets = word == "%INDEXEDFACESET";
            return true;
        }
        if (current < 0 && !open(0))
            return false;
        int id = -1;
        if (m_withIDs)
        {
            PZFLineScanner scanner(~line, true);
            if (scanner.ReadInt(id) != PZFLineScanner::kOk || !scanner.AtEnd())
                return FileError(PZString::FromFormat("Illegal block ID line\n%s", ~m_parser->GetPositionText()));
        }
        else
            m_parser->UngetLine();
        float twelve[12];
        return ReadData(twelve, 3, 4, nullptr) && AddMatrix(m_steps[current], faceSets, id, twelve);
    });
}

bool PZFTransformationBlock::ReadBinaryMatrices(Step& step, int count, bool faceSets)
{
    for (int i = 0; i < count; ++i)
    {
        const int id = m_withIDs ? m_parser->ReadOneInt(nullptr) : -1;
        float twelve[12];
        for (float& v : twelve)
            v = m_parser->ReadOneFloat(nullptr);
        if (m_parser->HasError())
            return FileError("Error reading a matrix");
        if (!AddMatrix(step, faceSets, id, twelve))
            return false;
    }
    return true;
}

bool PZFTransformationBlock::ReadBinary()
{
    // Straight from the file: the counts are checked against what the section has left.
    if (!SkipHeader())
        return FileError("Error skipping header");
    int64_t left = m_dataSectionSize;
    const int matrixBytes = kMatrixBytes + (m_withIDs ? 4 : 0);
    for (int s = 0; s < m_numSteps; ++s)
    {
        Step& step = m_steps[s];
        step.number = m_parser->ReadOneInt(nullptr);
        step.name = m_parser->ReadC80AsString(nullptr);
        step.name.Trim();
        step.time = m_parser->ReadOneFloat(nullptr);
        const int elements = m_parser->ReadOneInt(nullptr);
        const int faceSets = m_parser->ReadOneInt(nullptr);
        if (m_parser->HasError())
            return FileError("Error reading a step record");
        left -= kStepRecordSize;
        if (elements < 0 || faceSets < 0 || ((int64_t)elements + faceSets) * matrixBytes > left)
            return Error(PZString::FromFormat("Step %d lists %d and %d matrices, more than the data section holds",
                                              step.number, elements, faceSets));
        left -= ((int64_t)elements + faceSets) * matrixBytes;
        if (!ReadBinaryMatrices(step, elements, false) || !ReadBinaryMatrices(step, faceSets, true))
            return false;
    }
    return true;
}

bool PZFTransformationBlock::WriteBlock()
{
    return Error("PZFTransformationBlock::WriteBlock, not implemented yet");
}

bool PZFTransformationBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Block not parsed.");
    if (!m_withIDs || !m_steps)
        return true;
    for (int s = 0; s < m_numSteps; ++s)
    {
        const Step& step = m_steps[s];
        for (int i = 0; i < step.faceSetMatrices.GetCount(); ++i)
            if (!m_parser->FindBlock(PZF_INDEXEDFACESET, step.faceSetMatrices[i].blockID))
                return Error(PZString::FromFormat("Indexed face set block (*INDEXEDFACESET) with ID = %d not found in file.",
                                                  step.faceSetMatrices[i].blockID));
        for (int i = 0; i < step.elementMatrices.GetCount(); ++i)
            if (!m_parser->FindBlock(PZF_ELEMENTS, step.elementMatrices[i].blockID))
                return Error(PZString::FromFormat("Element block (*ELEMENTS) with ID = %d not found in file.",
                                                  step.elementMatrices[i].blockID));
    }
    return true;
}
