#include "API/pzf/PZOPZFVisibilityBlock.h"

#include "API/pzf/PZOPZFParser.h"

PZFTrovikVisibilityBlock::PZFTrovikVisibilityBlock(PZFParser* parser, int id)
    : PZFStepTableBlock(parser, id, PZF_RESULTS, "Results block (*RESULTS)")
{
    SetClassName("PZFTrovikVisibilityBlock");
    m_type = PZF_TROVIKVISIBILITY;
}

PZFTrovikVisibilityBlock::~PZFTrovikVisibilityBlock() = default;

bool PZFTrovikVisibilityBlock::ParseOtherDirective(const PZString& word, const PZString&)
{
    if (word != "%DEFAULTVISIBLE" && word != "%DEFAULTINVISIBLE")
        return FileError(PZString::FromFormat("Illegal directive found.\n%s", ~m_parser->GetPositionText()));
    m_defaultVisible = word == "%DEFAULTVISIBLE";
    return true;
}

// Name, default visibility, step count.
int PZFTrovikVisibilityBlock::ReadHeaderWords()
{
    m_name = m_parser->ReadC80AsString(nullptr);
    m_name.Trim();
    m_defaultVisible = (m_parser->ReadOneInt(nullptr) & 0xff) != 0;
    return m_parser->ReadOneInt(nullptr);
}

bool PZFTrovikVisibilityBlock::WriteBlock()
{
    return Error("PZFTrovikVisibilityBlock::WriteBlock, not implemented yet");
}
