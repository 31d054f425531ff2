#include "API/pzf/PZOPZFElementPropertiesBlock.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>

namespace
{
constexpr int kHeaderSize = 96;
}

// No class name of its own: the block keeps its base's.
PZFElementPropertiesBlock::PZFElementPropertiesBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_ELEMENTPROPERTIES;
}

PZFElementPropertiesBlock::~PZFElementPropertiesBlock() = default;

bool PZFElementPropertiesBlock::SetPropertyIDs(const PZIntArray& ids)
{
    m_propertyIDs = ids;
    m_count = m_propertyIDs.GetCount();
    return true;
}

bool PZFElementPropertiesBlock::TakeDirective(const PZString& line)
{
    if ((~line)[0] != '%')
        return false;
    const PZString word = PZFFirstWord(~line);
    if (word == "%NAME")
        m_name = GetQuotedText(line);
    else if (word == "%ELEMENTS")
    {
        const int id = GetReferencedID(line);
        m_elementBlockID = id < 0 ? 0 : id;
    }
    return true;
}

// Only the first integer of a data line counts; lines not starting with one are passed over.
static bool LeadingInt(const PZString& line, int* value)
{
    PZFLineScanner scanner(~line);
    return scanner.ReadInt(*value) == PZFLineScanner::kOk;
}

bool PZFElementPropertiesBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_read = false;
        m_count = 0;
        if (!ascii)
            return ParseBinary();
        return ReadBlockLines([this](const PZString& line) {
            int value = 0;
            if (!TakeDirective(line) && LeadingInt(line, &value))
            {
                if (m_count == INT_MAX)
                    return FileError("Too many property IDs");
                ++m_count;
            }
            return true;
        });
    });
}

bool PZFElementPropertiesBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    const int elementBlockID = m_parser->ReadOneInt(nullptr);
    const PZString name = m_parser->ReadC80AsString(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error skipping header");
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || 4 * (int64_t)count != valueBytes)
        return FileError(PZString::FromFormat("%d property IDs do not fill a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_count = count;
    m_elementBlockID = elementBlockID;
    m_name = name.ToTrimmed();
    return true;
}

bool PZFElementPropertiesBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    m_propertyIDs.SetCount(0);
    if (m_parser->IsASCII())
    {
        const bool ok = ReadBlockLines([this](const PZString& line) {
            int value = 0;
            if (!TakeDirective(line) && LeadingInt(line, &value) && !m_propertyIDs.AddGrow(value))
                return SetAllocationError(PZ_LOCATION);
            return true;
        });
        if (!ok)
            return false;
        m_count = m_propertyIDs.GetCount();
    }
    else
    {
        if (!SkipHeader())
            return FileError("Error skipping header");
        if (!m_parser->StartReadDataBlock(m_dataSectionSize, 4 * (int64_t)m_count))
            return FileError("Error reading data block from file");
        bool ok = ReadData(&m_propertyIDs, m_count, 1, nullptr);
        m_parser->FinishReadDataBlock();
        if (!ok)
            return HasError() ? false
                              : FileError(PZString::FromFormat("Error reading data block from file\n%s",
                                                               ~m_parser->GetPositionText()));
    }
    m_read = true;
    return true;
}

bool PZFElementPropertiesBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int count = m_propertyIDs.GetCount();
    if (m_parser->IsASCII())
    {
        if (!m_name.IsBlank())
            m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
        if (m_elementBlockID > 0)
            m_parser->WriteLineF("%%ELEMENTS #%d", m_elementBlockID);
        for (int i = 0; i < count; ++i)
            m_parser->WriteLineF("%d", m_propertyIDs[i]);
        return WriteBlockEnd() || Error("Error writing data block to file");
    }
    if (count > INT_MAX / 4)
        return Error("Too many property IDs for one block");
    if (!m_parser->StartWriteDataBlock(4 * count))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
        m_parser->Write(m_propertyIDs[i]);
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[4] = {kHeaderSize, dataSize, count, m_elementBlockID};
        m_parser->Write(header, sizeof(header));
        m_parser->WriteC80(m_name.Left(79));
    });
}

bool PZFElementPropertiesBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Element propeties block not parsed");
    if (m_elementBlockID <= 0)
        return Error("No element block is specified in *ELEMENTPROPERTIES block.");
    PZFBlock* elements = m_parser ? m_parser->FindBlock(PZF_ELEMENTS, m_elementBlockID) : nullptr;
    if (!elements)
        return Error(PZString::FromFormat("Element block (*ELEMENTS) with ID = %d not found in file", m_elementBlockID));
    const int elementCount = elements->GetNumItems();
    if (elementCount != m_count)
        return Error(PZString::FromFormat(
            "Element block (*ELEMENTS) with ID = %d has got %d elements  while element properties block "
            "*ELEMENTPROPERTIES with ID = %d has got %d property IDs. These numbers must be equal.",
            m_elementBlockID, elementCount, m_id, m_count));
    return true;
}

void PZFElementPropertiesBlock::FreeBlock()
{
    m_propertyIDs.SetCount(0);
    m_read = false;
}
