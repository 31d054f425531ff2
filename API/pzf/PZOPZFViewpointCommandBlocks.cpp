#include "API/pzf/PZOPZFViewpointCommandBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFSimpleBlocks.h"
#include "API/pzf/PZOPZFText.h"

#include <cfloat>

namespace
{

constexpr int kViewpointHeaderSize = 92;
constexpr int kViewpointStepBytes = 4 + 80 + 4 + 36;
constexpr int kMaxCommandSteps = 10000;

int CountWords(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    int count = 0;
    while (scanner.Word(word))
        ++count;
    return count;
}

// "%STEP", "%STEPNAME" and "%STEPTIME" set a step's label; false for any other directive.
enum class StepLine { kNone, kStep, kName, kTime };
StepLine ClassifyStepLine(const PZString& word)
{
    if (word == "%STEP")
        return StepLine::kStep;
    if (word == "%STEPNAME")
        return StepLine::kName;
    if (word == "%STEPTIME")
        return StepLine::kTime;
    return StepLine::kNone;
}

// Applies a step label line to step index of labels.
void SetLabel(PZFStepLabels& labels, int index, StepLine kind, const PZString& line)
{
    if (kind == StepLine::kName)
        labels.names[index] = PZFBlock::GetQuotedText(line);
    else if (kind == StepLine::kTime)
    {
        float time = FLT_MAX;
        labels.times[index] = PZFFloatAfterWord(~line, time) ? time : FLT_MAX;
    }
    else if (kind == StepLine::kStep)
    {
        int number = 0;
        labels.numbers[index] = PZFIntAfterWord(~line, number) ? number : 0;
        labels.names[index] = "";
        labels.times[index] = FLT_MAX;
    }
}

} // namespace

bool PZFStepLabels::Create(int count)
{
    if (count < 0 || !names.Alloc(count, -1, true) || !times.Alloc(count, -1, true) ||
        !numbers.Alloc(count, -1, true))
        return false;
    for (int i = 0; i < count; ++i)
    {
        names[i] = "";
        times[i] = i == 0 ? 0.0f : FLT_MAX;
        numbers[i] = i == 0 ? 1 : 0;
    }
    return true;
}

void PZFStepLabels::Free()
{
    names.Free();
    times.Free();
    numbers.Free();
}

// ---------------------------------------------------------------------------------------------
// Viewpoints

PZFViewpointBlock::PZFViewpointBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFViewpointBlo");
    m_type = PZF_VIEWPOINTS;
}

PZFViewpointBlock::~PZFViewpointBlock() = default;

bool PZFViewpointBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_read = false;
        m_numSteps = 0;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFViewpointBlock::ParseASCII()
{
    const char* const kNineValues = "9 values (3 vectors) must be specified for each step.";
    int values = 0;
    bool first = true;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const StepLine kind = ClassifyStepLine(PZFFirstWord(~line));
            if (kind == StepLine::kNone)
                return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
            if (kind == StepLine::kStep)
            {
                // Vectors before the first "%STEP" form a step of their own.
                if ((!first || values > 0) && values != 9)
                    return FileError(PZString::FromFormat("%s\n%s", kNineValues, ~m_parser->GetPositionText()));
                m_numSteps += first && values > 0 ? 2 : 1;
                values = 0;
                first = false;
            }
            return true;
        }
        if (CountWords(line) != 3)
            return FileError(PZString::FromFormat("3 values must be specified on each line.\n%s",
                                                  ~m_parser->GetPositionText()));
        values += 3;
        return values <= 9 || FileError(PZString::FromFormat("%s\n%s", kNineValues, ~m_parser->GetPositionText()));
    });
    if (!ok)
        return false;
    if (values != 9)
        return FileError(kNineValues);
    if (first)
        m_numSteps = 1;
    return true;
}

bool PZFViewpointBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const PZString name = m_parser->ReadC80AsString(nullptr);
    const int steps = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kViewpointHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kViewpointHeaderSize))
        return FileError("Error skipping header");
    // The steps are stored straight in the file, never through the (compressing) data buffer.
    if (steps < 0 || dataSize < 0 || (int64_t)steps * kViewpointStepBytes > dataSize)
        return FileError(PZString::FromFormat("%d viewpoint steps do not fit in a data section of %d bytes. %s",
                                              steps, dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_name = name.ToTrimmed();
    m_numSteps = steps;
    return true;
}

bool PZFViewpointBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!m_steps.Create(m_numSteps) || !m_vectors.Alloc(3 * m_numSteps, -1, true))
        return Error("Error allocating memory");
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    m_read = true;
    return true;
}

bool PZFViewpointBlock::ReadASCII()
{
    int step = 0;
    bool first = true;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const StepLine kind = ClassifyStepLine(PZFFirstWord(~line));
            if (kind == StepLine::kStep && !first)
                ++step;
            if (kind != StepLine::kNone)
            {
                if (step >= m_numSteps)
                    return Error("More viewpoint steps than when the block was parsed");
                SetLabel(m_steps, step, kind, line);
            }
            return true;
        }
        if (step >= m_numSteps)
            return Error("More viewpoint steps than when the block was parsed");
        UngetParserLine();
        PZVectorArray three;
        if (!Read3DData(&three, nullptr, 3, nullptr))
            return false;
        for (int v = 0; v < 3; ++v)
            m_vectors[3 * step + v] = three[v];
        first = false;
        return true;
    });
}

bool PZFViewpointBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    for (int i = 0; i < m_numSteps; ++i)
    {
        m_steps.numbers[i] = m_parser->ReadOneInt(nullptr);
        m_steps.names[i] = m_parser->ReadC80AsString(nullptr).ToTrimmed();
        m_steps.times[i] = m_parser->ReadOneFloat(nullptr);
        for (int v = 0; v < 3; ++v)
            m_parser->ReadOneVector(&m_vectors[3 * i + v]);
        if (m_parser->HasError())
            return FileError("Error reading data block from file");
    }
    return true;
}

bool PZFViewpointBlock::WriteBlock()
{
    return Error("PZFViewpointBlock::WriteBlock, not implemented yet");
}

void PZFViewpointBlock::FreeBlock()
{
    m_vectors.Free();
    m_steps.Free();
    m_read = false;
}

bool PZFViewpointBlock::GetViewpoint(int index, PZVector* first, PZVector* second, PZVector* third)
{
    if (index < 0 || index >= m_numSteps || !ReadBlock() || 3 * index + 2 >= m_vectors.GetCount())
        return false;
    if (first)
        *first = m_vectors[3 * index];
    if (second)
        *second = m_vectors[3 * index + 1];
    if (third)
        *third = m_vectors[3 * index + 2];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Command lines

PZFTrovikCommandBlock::PZFTrovikCommandBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFTrovikComman");
    m_type = PZF_TROVIKCOMMANDS;
}

PZFTrovikCommandBlock::~PZFTrovikCommandBlock() = default;

bool PZFTrovikCommandBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    m_numSteps = 0;
    m_lineCounts.SetCount(0);
    if (!m_parser->IsASCII())
    {
        // The block holds text lines only: in a binary file it is passed over by its frame.
        if (!PZFSkipBinaryBlock(*this, nullptr))
            return false;
        m_parsed = true;
        return true;
    }
    if (!m_lineCounts.AddGrow(0))
        return Error("Error Allocation memory");
    m_numSteps = 1;
    bool first = true;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
        {
            first = false;
            ++m_lineCounts[m_numSteps - 1];
            return m_lineCounts[m_numSteps - 1] < INT32_MAX || FileError("Too many command lines");
        }
        const PZString word = PZFFirstWord(~line);
        if (word == "%STARTUP")
            m_startup = true;
        else if (word == "%NAME")
            m_name = GetQuotedText(line);
        else if (word == "%STEP")
        {
            if (!first)
            {
                if (m_numSteps == kMaxCommandSteps)
                    return FileError(PZString::FromFormat("Too many steps in Geometry block\n%s",
                                                          ~m_parser->GetPositionText()));
                if (!m_lineCounts.AddGrow(0))
                    return Error("Error Allocation memory");
                ++m_numSteps;
            }
            m_lineCounts[m_numSteps - 1] = 0;
        }
        else if (ClassifyStepLine(word) == StepLine::kNone)
            return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
        return true;
    });
    if (!ok)
        return false;
    m_parsed = true;
    return true;
}

bool PZFTrovikCommandBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!m_parser->IsASCII())
    {
        m_read = true;
        return true;
    }
    if (!RestoreFilePosition())
        return false;
    int64_t total = 0;
    if (!m_firstLines.Alloc(m_numSteps, -1, true))
        return Error("Error allocating memory");
    for (int i = 0; i < m_numSteps; ++i)
    {
        m_firstLines[i] = int(total);
        total += m_lineCounts[i];
    }
    if (total > INT32_MAX || !m_steps.Create(m_numSteps) || !m_lines.Alloc(int(total), -1, true))
        return Error("Error allocating memory");
    int step = 0;
    int lineIndex = 0;
    bool first = true;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const StepLine kind = ClassifyStepLine(PZFFirstWord(~line));
            if (kind == StepLine::kStep && !first)
                ++step;
            if (kind == StepLine::kStep)
                lineIndex = 0;
            if (kind != StepLine::kNone)
            {
                if (step >= m_numSteps)
                    return Error("More command steps than when the block was parsed");
                SetLabel(m_steps, step, kind, line);
            }
            return true;
        }
        first = false;
        if (step >= m_numSteps || lineIndex >= m_lineCounts[step])
            return Error("More command lines than when the block was parsed");
        // The line without its line break, otherwise exactly as in the file.
        int length = line.GetLength();
        while (length > 0 && ((~line)[length - 1] == '\n' || (~line)[length - 1] == '\r'))
            --length;
        m_lines[m_firstLines[step] + lineIndex++] = line.Left(length);
        return true;
    });
    if (!ok)
        return false;
    m_read = true;
    return true;
}

bool PZFTrovikCommandBlock::WriteBlock()
{
    return Error("PZFTrovikCommandBlock::WriteBlock, not implemented yet");
}

void PZFTrovikCommandBlock::FreeBlock()
{
    m_lines.Free();
    m_firstLines.Free();
    m_steps.Free();
    m_read = false;
}

int PZFTrovikCommandBlock::GetNumLines(int step) const
{
    return step >= 0 && step < m_lineCounts.GetCount() ? m_lineCounts[step] : 0;
}

const PZString* PZFTrovikCommandBlock::GetCommandLine(int step, int line) const
{
    if (!m_read || step < 0 || step >= m_firstLines.GetCount() || line < 0 || line >= GetNumLines(step))
        return nullptr;
    return &m_lines[m_firstLines[step] + line];
}
