#include "API/pzf/PZOPZFSetBlock.h"

#include "API/core/PZOUtils.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <new>

namespace
{

constexpr int kHeaderSize = 112;
constexpr int kItemHeaderSize = 12;
constexpr int kElementSet = 4;

} // namespace

PZFSetBlock::PZFSetBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_SET;
}

PZFSetBlock::~PZFSetBlock() = default;

bool PZFSetBlock::SetItemType(int type)
{
    if (type != kElementSet)
        return false;
    m_itemType = type;
    return true;
}

int PZFSetBlock::GetTotalNumItems() const
{
    if (m_total > 0)
        return m_total;
    if (m_parsed && !m_read)
        return INT_MAX;
    long long sum = 0;
    for (int i = 0; i < m_blocks.GetCount(); ++i)
        sum += m_blocks[i]->items.GetCount();
    return sum > INT_MAX ? INT_MAX : int(sum);
}

void PZFSetBlock::FreeBlock()
{
    for (int i = 0; i < m_blocks.GetCount(); ++i)
        m_blocks[i]->items.Free();
    m_read = false;
}

PZFSetItemBlock* PZFSetBlock::NewItemBlock(int blockID)
{
    PZFSetItemBlock* block = new (std::nothrow) PZFSetItemBlock;
    if (!block || m_blocks.Add(block) < 0)
    {
        delete block;
        SetAllocationError(PZ_LOCATION);
        return nullptr;
    }
    block->blockID = blockID;
    return block;
}

bool PZFSetBlock::AddItems(const int* items, int count, int elementBlockID)
{
    PZFSetItemBlock* block = nullptr;
    for (int i = 0; i < m_blocks.GetCount() && !block; ++i)
        if (m_blocks[i]->blockID == elementBlockID)
            block = m_blocks[i];
    if (!block && !(block = NewItemBlock(elementBlockID)))
        return false;
    for (int i = 0; i < count; ++i)
        if (!block->items.AddGrow(items[i]))
            return SetAllocationError("PZFSetBlock::AddItems()");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFSetBlock::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_parsed = false;
        m_read = false;
        m_blocks.SetSize(0);
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFSetBlock::ParseASCII()
{
    PZFSetItemBlock* current = nullptr;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] != '%')
        {
            if (!current)
                return FileError(PZString::FromFormat("SetBlock has data before the first %%BLOCK identifier.\n%s",
                                                      ~m_parser->GetPositionText()));
            ++current->scannedCount;
            return true;
        }
        const PZString word = PZFFirstWord(~line);
        int value = 0;
        if (word == "%BLOCK")
            return (current = NewItemBlock(GetReferencedID(line))) != nullptr;
        if (word == "%NAME")
            m_name = GetQuotedText(line);
        else if (word == "%SET_ID" && PZFIntAfterWord(~line, value))
            m_setID = value;
        else if (word == "%GEOMETRY_ID" && PZFIntAfterWord(~line, value))
            m_geometryID = value;
        else if (word == "%TOTAL_NUM_ITEMS" && PZFIntAfterWord(~line, value))
            m_total = value;
        else if (word == "%ELEMENT_SET")
            m_itemType = kElementSet;
        else if (word == "%MAP_ITEM_IDS" || word == "%MAP_ITEM_INDICES")
            m_mapItemIDs = word == "%MAP_ITEM_IDS" ? 1 : 0;
        return true;
    });
}

bool PZFSetBlock::ReadItemBlockHeader(int* blockID, int* count)
{
    const int size = m_parser->ReadOneInt(nullptr);
    *blockID = m_parser->ReadOneInt(nullptr);
    *count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading an item block header");
    if (size < kItemHeaderSize || size > 1024)
        return FileError(PZString::FromFormat("Illegal item block header size %d", size));
    // Extra header bytes are skipped here in the scan as in the read, so both stay in step.
    if (!m_parser->SkipBytes(size - kItemHeaderSize))
        return FileError("Error skipping an item block header");
    if (*count < 0 || 4LL * *count > m_parser->GetDataBlockRemaining())
        return FileError(PZString::FromFormat("Item block lists %d items, more than the data section holds", *count));
    return true;
}

bool PZFSetBlock::ParseBinary()
{
    int headerSize = 0;
    int dataSize = 0;
    if (!ReadHeaderStart(kHeaderSize, &headerSize, &dataSize))
        return false;
    m_setID = m_parser->ReadOneInt(nullptr);
    m_name = m_parser->ReadC80AsString(nullptr);
    m_name.Trim();
    m_itemType = m_parser->ReadOneInt(nullptr);
    m_mapItemIDs = uint8_t(m_parser->ReadOneInt(nullptr) & 0xff);
    const int count = m_parser->ReadOneInt(nullptr);
    m_geometryID = m_parser->ReadOneInt(nullptr);
    m_total = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || !m_parser->SkipBytes(headerSize - kHeaderSize))
        return FileError("Error reading the header");
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * kItemHeaderSize > valueBytes)
        return FileError(PZString::FromFormat("Illegal item block count %d for a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!m_parser->StartReadDataBlock(dataSize))
        return SetAllocationError(PZ_LOCATION);
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
    {
        int blockID = 0;
        int items = 0;
        ok = ReadItemBlockHeader(&blockID, &items) && m_parser->SkipBytes(4LL * items);
        PZFSetItemBlock* block = ok ? NewItemBlock(blockID) : nullptr;
        ok = block != nullptr;
        if (block)
            block->scannedCount = items;
    }
    m_parser->FinishReadDataBlock();
    m_dataSectionSize = dataSize;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFSetBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed.");
    ClearError();
    if (!RestoreFilePosition())
        return false;
    if (m_blocks.GetCount() > 0 && !(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
    {
        FreeBlock();
        return false;
    }
    if (m_mapItemIDs == 0)
        for (int i = 0; i < m_blocks.GetCount(); ++i)
        {
            PZIntArray& items = m_blocks[i]->items;
            if (items.GetCount() > 0 && !PZMakeZeroBased(items.GetData(), items.GetCount()))
            {
                FreeBlock();
                return SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "Internal PZF Error!");
            }
        }
    m_read = true;
    return true;
}

bool PZFSetBlock::ReadASCII()
{
    int current = -1;
    bool itemsRead = true;
    const bool ok = ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            if (PZFFirstWord(~line) != "%BLOCK")
                return true;
            if (!itemsRead || current + 1 >= m_blocks.GetCount())
                return FileError(PZString::FromFormat("Item block without items\n%s", ~m_parser->GetPositionText()));
            m_blocks[++current]->blockID = GetReferencedID(line);
            itemsRead = false;
            return true;
        }
        m_parser->UngetLine();
        PZFSetItemBlock* block = m_blocks[current];
        itemsRead = true;
        return ReadData(&block->items, block->scannedCount, 1, nullptr);
    });
    if (ok && !itemsRead)
        return Error("Item block without items");
    return ok;
}

bool PZFSetBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return SetAllocationError(PZ_LOCATION);
    bool ok = true;
    for (int i = 0; i < m_blocks.GetCount() && ok; ++i)
    {
        int count = 0;
        ok = ReadItemBlockHeader(&m_blocks[i]->blockID, &count) && ReadData(&m_blocks[i]->items, count, 1, nullptr);
    }
    m_parser->FinishReadDataBlock();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PZFSetBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_blocks.GetCount() == 0)
        return Error("No item blocks in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    return m_parser->IsASCII() ? WriteASCII() : WriteBinary();
}

bool PZFSetBlock::WriteASCII()
{
    const int shift = m_mapItemIDs == 0 ? 1 : 0;
    if (!m_name.IsBlank())
        m_parser->WriteLineF("%%NAME \"%s\"", ~m_name);
    if (m_setID >= 0)
        m_parser->WriteLineF("%%SET_ID %d", m_setID);
    if (m_geometryID >= 0)
        m_parser->WriteLineF("%%GEOMETRY_ID %d", m_geometryID);
    m_parser->WriteLineF("%%TOTAL_NUM_ITEMS %d", GetTotalNumItems());
    m_parser->WriteLine("%ELEMENT_SET");
    m_parser->WriteLine(m_mapItemIDs ? "%MAP_ITEM_IDS" : "%MAP_ITEM_INDICES");
    for (int i = 0; i < m_blocks.GetCount(); ++i)
    {
        const PZFSetItemBlock* block = m_blocks[i];
        m_parser->WriteLineF("%%BLOCK #%d", block->blockID);
        for (int k = 0; k < block->items.GetCount(); ++k)
            m_parser->WriteLineF("%d", block->items[k] + shift);
    }
    return WriteBlockEnd() || FileError("Error writing data block to file");
}

bool PZFSetBlock::WriteBinary()
{
    const int shift = m_mapItemIDs == 0 ? 1 : 0;
    long long payload = 0;
    for (int i = 0; i < m_blocks.GetCount(); ++i)
        payload += kItemHeaderSize + 4LL * m_blocks[i]->items.GetCount();
    if (payload > INT_MAX)
        return Error("Too many items for one block");
    if (!m_parser->StartWriteDataBlock(int(payload)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_blocks.GetCount(); ++i)
    {
        const PZFSetItemBlock* block = m_blocks[i];
        const int32_t header[3] = {kItemHeaderSize, block->blockID, block->items.GetCount()};
        m_parser->Write(header, sizeof(header));
        for (int k = 0; k < block->items.GetCount(); ++k)
            m_parser->Write(block->items[k] + shift);
    }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t start[3] = {kHeaderSize, dataSize, m_setID};
        m_parser->Write(start, sizeof(start));
        m_parser->WriteC80(m_name.Left(79));
        const int32_t rest[5] = {m_itemType, m_mapItemIDs, m_blocks.GetCount(), m_geometryID, GetTotalNumItems()};
        m_parser->Write(rest, sizeof(rest));
    });
}
