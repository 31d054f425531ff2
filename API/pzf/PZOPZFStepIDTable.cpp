#include "API/pzf/PZOPZFStepIDTable.h"

#include "API/pzf/PZOPZFBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"
#include "API/core/PZOUtils.h"

#include <cfloat>
#include <climits>
#include <new>

namespace
{

// A step record without IDs: number, 80-character name, time, ID count.
constexpr int kStepRecordSize = 92;

bool AtLine(PZFBlock& block, PZFParser& parser, const char* text)
{
    return block.FileError(PZString::FromFormat("%s\n%s", text, ~parser.GetPositionText()));
}

} // namespace

bool PZFStepIDTable::StartCount()
{
    Clear();
    m_current = 0;
    m_first = true;
    if (!m_counts.AddGrow(0))
        return false;
    m_numSteps = 1;
    return true;
}

bool PZFStepIDTable::CountStep(PZFBlock& block, PZFParser& parser)
{
    if (m_first)
    {
        m_counts[m_current] = 0;
        return true;
    }
    if (m_numSteps >= kMaxSteps)
        return AtLine(block, parser, "Too many steps in Geometry block");
    if (!m_counts.AddGrow(0))
        return block.Error("Error Allocation memory");
    m_current = m_numSteps++;
    return true;
}

bool PZFStepIDTable::CountIDLine(PZFBlock& block, PZFParser& parser, const PZString& line)
{
    m_first = false;
    const int ids = PZFBlock::CountIDs(line);
    if (ids < 0 || (long long)m_counts[m_current] + ids > PZGetIntListRangeLimit())
        return AtLine(block, parser, "Illegal ID line");
    m_counts[m_current] += ids;
    return true;
}

bool PZFStepIDTable::SetBinaryCount(PZFBlock& block, PZFParser& parser, int count, int64_t valueBytes,
                                    int minStepBytes)
{
    Clear();
    if (count < 0 || count > kMaxSteps || valueBytes < 0 || (int64_t)count * minStepBytes > valueBytes)
        return block.FileError(PZString::FromFormat("Illegal step count %d. %s", count, ~parser.GetPositionText()));
    m_numSteps = count;
    m_counts.Free();
    if (count > 0 && !m_counts.Alloc(count, -1, true))
        return block.Error("Error Allocation memory");
    for (int i = 0; i < count; ++i)
        m_counts[i] = 0;
    return true;
}

bool PZFStepIDTable::Allocate(PZFBlock& block, bool withIDArrays)
{
    Free();
    const int n = m_numSteps;
    if (n <= 0)
        return true;
    m_ids.reset(new (std::nothrow) PZIntArray[n]);
    if (!m_ids || !m_numbers.Alloc(n, -1, true) || !m_times.Alloc(n, -1, true) || !m_names.Alloc(n, -1, true))
    {
        Free();
        return block.Error("Error allocating memory");
    }
    for (int i = 0; i < n; ++i)
    {
        m_numbers[i] = i + 1;
        m_times[i] = FLT_MAX;
    }
    m_times[0] = 0.0f;
    if (withIDArrays)
        for (int i = 0; i < n; ++i)
            if (m_counts[i] > 0 && !m_ids[i].Alloc(m_counts[i], -1, true))
            {
                Free();
                return block.Error("Error allocating memory");
            }
    m_current = 0;
    m_first = true;
    return true;
}

bool PZFStepIDTable::ReadStepLine(PZFBlock& block, PZFParser& parser, const PZString& word, const PZString& line,
                                  bool& ok)
{
    ok = true;
    if (word == "%STEP")
    {
        int number = 0;
        if (!PZFIntAfterWord(~line, number))
        {
            ok = AtLine(block, parser, "%STEP without a number");
            return true;
        }
        if (!m_first)
            ++m_current;
        if (m_current >= m_numSteps)
        {
            ok = AtLine(block, parser, "More steps than counted");
            return true;
        }
        m_numbers[m_current] = number;
        m_names[m_current] = PZString();
        m_times[m_current] = FLT_MAX;
        return true;
    }
    if (word == "%STEPNAME")
    {
        m_names[m_current] = PZFBlock::GetQuotedText(line);
        return true;
    }
    if (word == "%STEPTIME")
    {
        if (!PZFFloatAfterWord(~line, m_times[m_current]))
            ok = AtLine(block, parser, "%STEPTIME without a number");
        return true;
    }
    return false;
}

bool PZFStepIDTable::ReadIDLine(PZFBlock& block, PZFParser& parser)
{
    m_first = false;
    parser.UngetLine();
    const int count = m_counts[m_current];
    if (count > 0)
        return block.ReadCommaSeparatedData(m_ids[m_current].GetData(), count);
    PZIntArray none;   // a line that lists nothing (e.g. only commas)
    return block.ReadIDList(&none) && (none.GetCount() == 0 || AtLine(block, parser, "More IDs than counted"));
}

bool PZFStepIDTable::ReadBinaryStep(PZFBlock& block, PZFParser& parser, int step)
{
    m_numbers[step] = parser.ReadOneInt(nullptr);
    m_names[step] = parser.ReadC80AsString(nullptr);
    m_names[step].Trim();
    m_times[step] = parser.ReadOneFloat(nullptr);
    const int count = parser.ReadOneInt(nullptr);
    if (parser.HasError())
        return block.FileError("Error reading a step record");
    if (count < 0 || 4LL * count > parser.GetDataBlockRemaining())
        return block.Error(PZString::FromFormat("Step %d lists %d result blocks, more than the data section holds",
                                                m_numbers[step], count));
    m_counts[step] = count;
    if (count > 0 && !m_ids[step].Alloc(count, -1, true))
        return block.Error("Error allocating memory");
    for (int i = 0; i < count; ++i)
        m_ids[step][i] = parser.ReadOneInt(nullptr);
    return !parser.HasError() || block.FileError("Error reading step block IDs");
}

void PZFStepIDTable::Free()
{
    m_ids.reset();
    m_numbers.Free();
    m_times.Free();
    m_names.Free();
}

void PZFStepIDTable::Clear()
{
    Free();
    m_counts.Free();
    m_numSteps = 0;
}

int PZFStepIDTable::GetStepForState(int stateIndex) const
{
    if (!m_ids || m_numSteps <= 0 || stateIndex < 0)
        return -1;
    return PZFFindRangeIndex(stateIndex, m_numbers.GetData(), m_numSteps);
}

int PZFStepIDTable::GetNumResultBlocks(int stateIndex) const
{
    const int step = GetStepForState(stateIndex);
    return step < 0 ? -1 : m_counts[step];
}

int PZFStepIDTable::GetResultBlockID(int stateIndex, int n) const
{
    const int step = GetStepForState(stateIndex);
    if (step < 0 || n < 0 || n >= m_counts[step] || n >= m_ids[step].GetCount())
        return -1;
    return m_ids[step][n];
}

bool PZFStepIDTable::CheckReferences(PZFBlock& block, PZFParser& parser, int type, const char* what) const
{
    for (int s = 0; s < m_numSteps && m_ids; ++s)
        for (int k = 0; k < m_ids[s].GetCount(); ++k)
            if (!parser.FindBlock(type, m_ids[s][k]))
                return block.Error(PZString::FromFormat("%s with ID = %d not found in file. Referenced in step %d", what,
                                                        m_ids[s][k], m_numbers[s]));
    return true;
}

// ---------------------------------------------------------------------------------------------
// PZFStepTableBlock

template <class Base>
bool PZFStepTableBlock<Base>::ParseBlock()
{
    this->ClearError();
    return this->ParseFramed([this](bool ascii) {
        this->m_read = false;
        this->m_parsed = false;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

template <class Base>
bool PZFStepTableBlock<Base>::ParseASCII()
{
    if (!m_table.StartCount())
        return this->Error("Error Allocation memory");
    PZFParser& parser = *this->m_parser;
    return this->ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
            return m_table.CountIDLine(*this, parser, line);
        const PZString word = PZFFirstWord(~line);
        if (word == "%STEP")
            return m_table.CountStep(*this, parser);
        if (word == "%NAME")
            m_name = PZFBlock::GetQuotedText(line);
        else if (word == "%DESCRIPTION")
        {
            if (line.Find('#') >= 0)
                m_descriptionID = PZFBlock::GetReferencedID(line);
            else
                m_description = PZFBlock::GetQuotedText(line);
        }
        else if (word != "%STEPNAME" && word != "%STEPTIME")
            return ParseOtherDirective(word, line);
        return true;
    });
}

template <class Base>
bool PZFStepTableBlock<Base>::ParseBinary()
{
    PZFParser& parser = *this->m_parser;
    int headerSize = 0;
    int dataSize = 0;
    if (!this->ReadHeaderStart(kStepHeaderSize, &headerSize, &dataSize))
        return false;
    const int count = ReadHeaderWords();
    if (parser.HasError() || !parser.SkipBytes(headerSize - kStepHeaderSize))
        return this->FileError("Error reading the header");
    return m_table.SetBinaryCount(*this, parser, count, this->PeekValueBytes(dataSize), kStepRecordSize) &&
           this->SkipDataAndCheckEnd(dataSize);
}

template <class Base>
bool PZFStepTableBlock<Base>::ReadBlock()
{
    if (this->m_read)
        return true;
    if (!this->m_parsed)
        return this->Error("Block not parsed.");
    this->ClearError();
    if (!this->RestoreFilePosition())
        return false;
    const bool ascii = this->m_parser->IsASCII();
    if (!m_table.Allocate(*this, ascii) || !(ascii ? ReadASCII() : ReadBinary()))
    {
        m_table.Free();
        return false;
    }
    this->m_read = true;
    return true;
}

template <class Base>
bool PZFStepTableBlock<Base>::ReadASCII()
{
    PZFParser& parser = *this->m_parser;
    return this->ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
            return m_table.ReadIDLine(*this, parser);
        bool ok = true;
        m_table.ReadStepLine(*this, parser, PZFFirstWord(~line), line, ok);
        return ok;
    });
}

template <class Base>
bool PZFStepTableBlock<Base>::ReadBinary()
{
    PZFParser& parser = *this->m_parser;
    if (!this->SkipHeader())
        return this->FileError("Error skipping header");
    if (!parser.StartReadDataBlock(this->m_dataSectionSize))
        return this->FileError("Error reading the step data section");
    bool ok = true;
    for (int i = 0; i < m_table.GetNumSteps() && ok; ++i)
        ok = m_table.ReadBinaryStep(*this, parser, i);
    parser.FinishReadDataBlock();
    return ok;
}

template <class Base>
void PZFStepTableBlock<Base>::FreeBlock()
{
    m_table.Free();
    this->m_read = false;
}

template <class Base>
bool PZFStepTableBlock<Base>::CheckReferences()
{
    if (!this->m_parsed)
        return this->Error("Block not parsed.");
    if (!this->m_read)
        return true;
    return m_table.CheckReferences(*this, *this->m_parser, m_referencedType, m_referencedWhat);
}

template class PZFStepTableBlock<PZFBlock>;
template class PZFStepTableBlock<PZFStepBlockBase>;
