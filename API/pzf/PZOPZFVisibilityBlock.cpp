#include "pzf/PZOPZFVisibilityBlock.h"

#include "pzf/PZOPZFParser.h"
#include "pzf/PZOPZFText.h"

namespace
{

constexpr int kHeaderSize = 96;
// A step record without IDs: number, 80-character name, time, ID count.
constexpr int kStepRecordSize = 92;

} // namespace

PZFTrovikVisibilityBlock::PZFTrovikVisibilityBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFTrovikVisibilityBlock");
    m_type = PZF_TROVIKVISIBILITY;
}

PZFTrovikVisibilityBlock::~PZFTrovikVisibilityBlock() = default;

void PZFTrovikVisibilityBlock::FreeBlock()
{
    m_steps.Free();
    m_read = false;
}

bool PZFTrovikVisibilityBlock::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    m_parsed = false;
    if (!(m_parser->IsASCII() ? ParseASCII() : ParseBinary()))
        return false;
    m_parsed = true;
    return true;
}

bool PZFTrovikVisibilityBlock::ParseASCII()
{
    if (!m_steps.StartCount())
        return Error("Error Allocation memory");
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
            return m_steps.CountIDLine(*this, *m_parser, line);
        const PZString word = PZFFirstWord(~line);
        if (word == "%STEP")
            return m_steps.CountStep(*this, *m_parser);
        if (word == "%NAME")
            m_name = GetQuotedText(line);
        else if (word == "%DESCRIPTION")
        {
            if (line.Find('#') >= 0)
                m_descriptionID = GetReferencedID(line);
            else
                m_description = GetQuotedText(line);
        }
        else if (word == "%DEFAULTVISIBLE" || word == "%DEFAULTINVISIBLE")
            m_defaultVisible = word == "%DEFAULTVISIBLE";
        else if (word != "%STEPNAME" && word != "%STEPTIME")
            return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
        return true;
    });
}

bool PZFTrovikVisibilityBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kHeaderSize))
        return false;
    const int dataSize = m_parser->ReadOneInt(nullptr);
    m_name = m_parser->ReadC80AsString(nullptr);
    m_name.Trim();
    m_defaultVisible = (m_parser->ReadOneInt(nullptr) & 0xff) != 0;
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error reading the header");
    return m_steps.SetBinaryCount(*this, *m_parser, count, PeekValueBytes(dataSize), kStepRecordSize) &&
           SkipDataAndCheckEnd(dataSize);
}

bool PZFTrovikVisibilityBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    ClearError();
    if (!RestoreFilePosition())
        return false;
    const bool ascii = m_parser->IsASCII();
    if (!m_steps.Allocate(*this, ascii) || !(ascii ? ReadASCII() : ReadBinary()))
    {
        m_steps.Free();
        return false;
    }
    m_read = true;
    return true;
}

bool PZFTrovikVisibilityBlock::ReadASCII()
{
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
            return m_steps.ReadIDLine(*this, *m_parser);
        bool ok = true;
        m_steps.ReadStepLine(*this, *m_parser, PZFFirstWord(~line), line, ok);
        return ok;
    });
}

bool PZFTrovikVisibilityBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading the step data section");
    bool ok = true;
    for (int i = 0; i < m_steps.GetNumSteps() && ok; ++i)
        ok = m_steps.ReadBinaryStep(*this, *m_parser, i);
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZFTrovikVisibilityBlock::WriteBlock()
{
    return Error("PZFTrovikVisibilityBlock::WriteBlock, not implemented yet");
}

bool PZFTrovikVisibilityBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Block not parsed.");
    if (!m_read)
        return true;
    return m_steps.CheckReferences(*this, *m_parser, PZF_RESULTS, "Results block (*RESULTS)");
}
