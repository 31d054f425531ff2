#include "API/pzf/PZOPZFSimpleBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <new>

namespace
{

bool RefuseBinary(PZFBlock& block)
{
    return block.Error("This block type has no binary form and cannot be written to a binary file");
}

// Material and description blocks write what they parsed, in text files only.
bool CanWriteParsedText(PZFBlock& block)
{
    if (!block.IsParsed())
        return block.Error("Block not parsed");
    if (!block.GetParser())
        return false;
    return block.GetParser()->IsASCII() || RefuseBinary(block);
}

} // namespace

bool PZFSkipBinaryBlock(PZFBlock& block, int* headerSize)
{
    PZFParser* parser = block.GetParser();
    const int header = parser->ReadOneInt(nullptr);
    const int dataSize = parser->ReadOneInt(nullptr);
    if (parser->HasError())
        return block.FileError("Error reading the header");
    if (!block.CheckHeaderSize(header, 8))
        return false;
    if (!parser->SkipBytes(header - 8))
        return block.FileError("Error skipping header");
    if (headerSize)
        *headerSize = header;
    return block.SkipDataAndCheckEnd(dataSize);
}

// ---------------------------------------------------------------------------------------------
// Unknown block

PZFUnknownBlock::PZFUnknownBlock(PZFParser* parser, int id, int createdType)
    : PZFBlock(parser, id), m_createdType(createdType)
{
}

bool PZFUnknownBlock::Skip()
{
    if (!m_parser)
        return false;
    if (!m_parser->IsASCII())
        return PZFSkipBinaryBlock(*this, &m_headerSize);
    return ReadBlockLines([](const PZString&) { return true; });
}

bool PZFUnknownBlock::ParseBlock()
{
    if (!SaveFilePosition() || !Skip())
        return false;
    m_parsed = true;
    return true;
}

bool PZFUnknownBlock::ReadBlock()
{
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition() || !Skip())
        return false;
    m_read = true;
    return true;
}

bool PZFUnknownBlock::WriteBlock() { return Error("An unknown block cannot be written"); }

int PZFUnknownBlock::GetNumItems()
{
    if (!m_parser || m_parser->IsASCII())
        return -1;
    const long long items = (long long)m_headerSize + (m_dataSectionSize > 0 ? m_dataSectionSize : 0);
    return items > INT_MAX ? INT_MAX : int(items);
}

// ---------------------------------------------------------------------------------------------
// Colour block

PZFColorBlock::PZFColorBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFColorBlock");
    m_type = PZF_COLORS;
}

bool PZFColorBlock::ParseBlock()
{
    return ParseFramed([this](bool ascii) {
        m_parsed = false;
        m_count = 0;
        return ascii ? ReadBlockLines([this](const PZString& line) { return ParseLine(line); })
                     : PZFSkipBinaryBlock(*this, nullptr);
    });
}

bool PZFColorBlock::ParseLine(const PZString& line)
{
    if ((~line)[0] == '%')
    {
        const PZString word = PZFFirstWord(~line);
        if (word == "%NO_ID")
            m_withIDs = false;
        else if (word == "%WITH_ID")
            m_withIDs = true;
        else if (word == "%BYTE_COLORS")
            m_byteColors = true;
        else if (word == "%FLOAT_COLORS")
            m_byteColors = false;
        else
            return FileError(PZString::FromFormat("Unknown Identifier found in block.\n%s",
                                                  ~m_parser->GetPositionText()));
        return true;
    }
    if (m_count == INT_MAX)
        return FileError("Too many colours");
    ++m_count;
    if (m_parser->GetFastParse())
        return true;
    if (!PZFLineHoldsValues(~line, m_withIDs, 3, true))
        return FileError(PZString::FromFormat("Each colour line must hold %d values.\n%s", m_withIDs ? 4 : 3,
                                              ~m_parser->GetPositionText()));
    return true;
}

bool PZFColorBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!m_parser->IsASCII())
    {
        m_read = true;   // passed over: a binary file holds no colours we read
        return true;
    }
    if (!RestoreFilePosition())
        return false;
    if (m_count < 1)
    {
        m_read = true;
        return true;
    }
    if (!m_colors.Alloc(m_count, -1, true) || (m_withIDs && !m_ids.Alloc(m_count, -1, true)))
    {
        FreeBlock();
        return SetAllocationError(PZ_LOCATION);
    }
    if (!SkipHeader())
    {
        FreeBlock();
        return FileError("Error skipping directives");
    }
    if (!Read3DData(&m_colors, nullptr, m_count, m_withIDs ? &m_ids : nullptr))
    {
        FreeBlock();
        return false;
    }
    for (int i = 0; i < m_count; ++i)
    {
        float* c = &m_colors[i].x;
        for (int k = 0; k < 3; ++k)
        {
            if (m_byteColors)
                c[k] *= 0.003921569f;
            c[k] = c[k] > 1.0f ? 1.0f : (c[k] < 0.0f ? 0.0f : c[k]);
        }
    }
    m_read = true;
    return true;
}

bool PZFColorBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!m_parser->IsASCII())
        return RefuseBinary(*this);
    const int count = m_colors.GetCount();
    if (m_withIDs && m_ids.GetCount() != count)
        return Error("Num IDs differs from num. colours");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (m_withIDs)
        m_parser->WriteLine("%WITH_ID");
    m_parser->WriteLine("%FLOAT_COLORS");
    for (int i = 0; i < count; ++i)
    {
        const PZVector& c = m_colors[i];
        if (m_withIDs)
            m_parser->WriteLineF("%d %g %g %g", m_ids[i], double(c.x), double(c.y), double(c.z));
        else
            m_parser->WriteLineF("%g %g %g", double(c.x), double(c.y), double(c.z));
    }
    return WriteBlockEnd() || Error("Error writing the colours");
}

void PZFColorBlock::FreeBlock()
{
    m_colors.Free();
    m_ids.Free();
    m_read = false;
}

bool PZFColorBlock::SetColors(const PZVectorArray& colors, const PZIntArray* ids)
{
    if (ids && ids->GetCount() != colors.GetCount())
        return Error("Num IDs differs from num. colours");
    m_colors = colors;
    m_withIDs = ids != nullptr;
    if (ids)
        m_ids = *ids;
    else
        m_ids.Free();
    m_count = colors.GetCount();
    m_byteColors = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Material block

PZFMaterialBlock::PZFMaterialBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFMaterialBlock");
    m_type = PZF_MATERIALS;
}

namespace
{

struct MaterialKeyword
{
    const char* word;
    int values;   // 3: one of the colours (slot), 1: shininess (slot 0) or alpha (slot 1)
    int slot;
};

const MaterialKeyword kMaterialKeywords[] = {
    {"%AMBIENT", 3, 0}, {"%DIFFUSE", 3, 1}, {"%SPECULAR", 3, 2},
    {"%EMISSIVE", 3, 3}, {"%SHININESS", 1, 0}, {"%ALPHA", 1, 1},
};

} // namespace

bool PZFMaterialBlock::ParseLine(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    scanner.Word(word);
    for (const MaterialKeyword& keyword : kMaterialKeywords)
    {
        if (!(word == keyword.word))
            continue;
        float values[3] = {};
        int count = 0;
        bool ok = true;
        while (ok && !scanner.AtEnd())
        {
            float value = 0.0f;
            ok = count < 3 && scanner.ReadFloat(value) == PZFLineScanner::kOk;
            if (ok)
                values[count++] = value;
        }
        if (!ok || count != keyword.values)
            return FileError(keyword.values == 3
                                 ? PZString::FromFormat("Not 3 parameters to %s section\n%s", keyword.word,
                                                        ~m_parser->GetPositionText())
                                 : PZString::FromFormat("Not 1 parameter to %s section\n%s", keyword.word,
                                                        ~m_parser->GetPositionText()));
        if (keyword.values == 3)
            for (int k = 0; k < 3; ++k)
                m_colors[keyword.slot][k] = values[k];
        else if (keyword.slot == 0)
            m_shininess = values[0];
        else
            m_alpha = values[0];
        return true;
    }
    return FileError(PZString::FromFormat("Unknown Identifier found in block.\n%s", ~m_parser->GetPositionText()));
}

bool PZFMaterialBlock::ParseBlock()
{
    return ParseFramed([this](bool ascii) {
        m_parsed = false;
        return ascii ? ReadBlockLines([this](const PZString& line) { return ParseLine(line); })
                     : PZFSkipBinaryBlock(*this, nullptr);
    });
}

bool PZFMaterialBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (m_parser->IsASCII() && (!RestoreFilePosition() || !SkipHeader()))
        return FileError("Error skipping header");
    m_read = true;
    return true;
}

bool PZFMaterialBlock::WriteBlock()
{
    if (!CanWriteParsedText(*this))
        return false;
    m_parser->WriteLineF("%s %d", GetTypeName(), m_id);
    for (int slot = 0; slot < 4; ++slot)
        m_parser->WriteLineF("%s %g %g %g", kMaterialKeywords[slot].word, double(m_colors[slot][0]),
                             double(m_colors[slot][1]), double(m_colors[slot][2]));
    m_parser->WriteLineF("%%SHININESS %g", double(m_shininess));
    m_parser->WriteLineF("%%ALPHA %g", double(m_alpha));
    return !m_parser->HasError() || Error("Error writing the material");
}

// ---------------------------------------------------------------------------------------------
// Description block

PZFDescriptionBlock::PZFDescriptionBlock(PZFParser* parser, int id) : PZFBlock(parser, id), m_text("")
{
    SetClassName("PZFDescriptionBlock");
    m_type = PZF_DESCRIPTION;
}

bool PZFDescriptionBlock::ParseBlock()
{
    if (!m_parser || !SaveFilePosition())
        return false;
    m_text = "";
    if (!m_parser->IsASCII())
        return m_parsed = PZFSkipBinaryBlock(*this, nullptr);
    PZString line = m_parser->ReadLine();
    if (!line.StartsWith("%BEGIN"))
    {
        if (!line.IsEmpty() && (~line)[0] == '*')
            m_parser->UngetLine();
        return FileError(PZString::FromFormat("%%BEGIN not found in *DESCRIPTION block\n%s",
                                              ~m_parser->GetPositionText()));
    }
    for (;;)
    {
        line = m_parser->ReadLine();
        if (line.IsEmpty() || (~line)[0] == '*')
        {
            if (!line.IsEmpty())
                m_parser->UngetLine();
            return FileError(PZString::FromFormat("No end of description block found. Missing %%END\n%s",
                                                  ~m_parser->GetPositionText()));
        }
        if (line.StartsWith("%END"))
            break;
        m_text += line;
    }
    m_parsed = true;
    return true;
}

bool PZFDescriptionBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (m_parser->IsASCII() &&
        (!RestoreFilePosition() || !ReadBlockLines([](const PZString& line) { return !line.StartsWith("%END"); })))
        return false;
    m_read = true;
    return true;
}

bool PZFDescriptionBlock::WriteBlock()
{
    if (!CanWriteParsedText(*this))
        return false;
    m_parser->WriteLineF("%s %d", GetTypeName(), m_id);
    m_parser->WriteLine("%BEGIN");
    m_parser->WriteLine(m_text);
    m_parser->WriteLine("%END");
    return !m_parser->HasError() || Error("Error writing the description");
}
