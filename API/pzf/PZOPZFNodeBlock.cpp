#include "API/pzf/PZOPZFNodeBlock.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <new>

PZFNodeBlock::PZFNodeBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFNodeBlock");
    m_type = PZF_NODES;
}

PZFNodeBlock::~PZFNodeBlock() { delete m_lookup; }

PZString PZFNodeBlock::GetDumpText()
{
    return PZFBlock::GetDumpText() +
           PZString::FromFormat("\nNum nodes: %d\nWith ID: %d", m_scannedCount, HasIDs() ? 1 : 0);
}

bool PZFNodeBlock::ParseBlock()
{
    return ParseFramed([this](bool ascii) {
        m_scannedIDs = false;
        m_scannedCount = 0;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFNodeBlock::ParseASCII()
{
    return ReadBlockLines([this](const PZString& line) {
        if ((~line)[0] == '%')
        {
            PZFLineScanner scanner(~line);
            PZString word;
            scanner.Word(word);
            if (word == "%NO_ID")
                m_scannedIDs = false;
            else if (word == "%WITH_ID")
                m_scannedIDs = true;
            else
                return FileError(PZString::FromFormat("Unknown Identifier found in block.\n%s",
                                                      ~m_parser->GetPositionText()));
            return true;
        }
        if (m_scannedCount == INT_MAX)
            return FileError("Too many nodes");
        ++m_scannedCount;
        if (m_parser->GetFastParse())
            return true;
        if (!PZFLineHoldsValues(~line, m_scannedIDs, 3, false))
            return FileError(PZString::FromFormat(
                m_scannedIDs ? "Error in node values. \nEach line must contain 4 values when using %%WITH_ID\n%s"
                             : "Error in node values. \nEach line must contain 3 values when using %%NO_ID (default)\n%s",
                ~m_parser->GetPositionText()));
        return true;
    });
}

bool PZFNodeBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int idWord = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, 16) || !m_parser->SkipBytes(headerSize - 16))
        return m_parser->HasError() ? FileError("Error skipping header") : false;
    m_scannedIDs = idWord == 1;
    if (count < 0)
        return FileError(PZString::FromFormat("Illegal node count %d. %s", count, ~m_parser->GetPositionText()));
    // An uncompressed section holds exactly the records; a compressed one is checked on reading.
    const long long valueBytes = (long long)count * RecordBytes();
    if (!m_parser->IsCompressed() && valueBytes != dataSize)
        return FileError(PZString::FromFormat("%d nodes do not fill a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_scannedCount = count;
    return true;
}

bool PZFNodeBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (m_scannedCount < 1)
    {
        m_read = true;
        return true;
    }
    const bool binary = !m_parser->IsASCII();
    // The section is read (and its size checked against the node count) before the arrays are
    // sized, so a damaged count never allocates more than the file really holds.
    if (binary && !m_parser->StartReadDataBlock(m_dataSectionSize, (long long)m_scannedCount * RecordBytes()))
        return FileError("Error reading node values");
    // Coordinates are kept as the file holds them.
    bool ok = !m_scannedIDs && AdoptSection(&m_nodes, m_scannedCount, true);
    if (!ok)
    {
        if (!m_nodes.AllocLarge(m_scannedCount) || (m_scannedIDs && !m_nodeIDs.AllocLarge(m_scannedCount)))
        {
            m_parser->FinishReadDataBlock();
            return SetAllocationError(PZ_LOCATION);
        }
        ok = ReadData(&m_nodes, m_scannedCount, m_scannedIDs ? &m_nodeIDs : nullptr);
    }
    m_parser->FinishReadDataBlock();
    if (!ok)
        return PushError(PZ_LOCATION, "Error reading node values");
    if (m_scannedIDs)
    {
        delete m_lookup;
        m_lookup = new (std::nothrow) PZIntArrayLookup(m_nodeIDs);
        if (!m_lookup || !m_lookup->Build())
        {
            delete m_lookup;
            m_lookup = nullptr;
            return SetAllocationError(PZ_LOCATION);
        }
    }
    m_read = true;
    return true;
}

bool PZFNodeBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int count = m_nodes.GetCount();
    const bool withIDs = !m_nodeIDs.IsEmpty();
    if (withIDs && m_nodeIDs.GetCount() != count)
        return Error("Num IDs differs from num. nodes");
    if (m_parser->IsASCII())
    {
        if (withIDs)
            m_parser->WriteLine("%WITH_ID");
        for (int i = 0; i < count; ++i)
        {
            const PZVector& v = m_nodes[i];
            if (withIDs)
                m_parser->WriteLineF("%d %g %g %g", m_nodeIDs[i], double(v.x), double(v.y), double(v.z));
            else
                m_parser->WriteLineF("%g %g %g", double(v.x), double(v.y), double(v.z));
        }
        return WriteBlockEnd() || Error("Error writing data block to file");
    }
    const int recordBytes = withIDs ? 16 : 12;
    if (count > INT_MAX / recordBytes)
        return Error("Too many nodes for one block");
    if (!m_parser->StartWriteDataBlock(count * recordBytes))
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
        m_parser->Write(m_nodes.GetData(), count * 12);   // the records are the array's bytes
    else
        for (int i = 0; i < count; ++i)
        {
            m_parser->Write(m_nodeIDs[i]);
            m_parser->Write(m_nodes[i]);
        }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[4] = {16, dataSize, withIDs ? 1 : 0, count};
        m_parser->Write(header, sizeof(header));
    });
}

void PZFNodeBlock::FreeBlock()
{
    m_nodes.Free();
    m_nodeIDs.Free();
    delete m_lookup;
    m_lookup = nullptr;
    m_read = false;
}

bool PZFNodeBlock::HasIDs() const
{
    if (m_parsed && !m_read)
        return m_scannedIDs;
    return m_nodeIDs.GetCount() > 0 || m_nodeIDs.GetCapacity() > 0;
}

int PZFNodeBlock::GetNodeIndex(int id)
{
    if (HasIDs())
    {
        if (!m_lookup)
        {
            // A block filled in memory gets its lookup on first use.
            m_lookup = new (std::nothrow) PZIntArrayLookup(m_nodeIDs);
            if (!m_lookup || !m_lookup->Build())
            {
                delete m_lookup;
                m_lookup = nullptr;
                return -1;
            }
        }
        return m_lookup->Find(id);
    }
    return id >= 0 && id < GetNumItems() ? id : -1;
}

bool PZFNodeBlock::Allocate(int count, bool withIDs)
{
    if (count < 1)
        return false;
    delete m_lookup;
    m_lookup = nullptr;
    if (!m_nodes.Alloc(count, -1, false) || (withIDs && !m_nodeIDs.Alloc(count, -1, false)))
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
        m_nodeIDs.Free();
    return true;
}

bool PZFNodeBlock::AddNode(float x, float y, float z, int id)
{
    if (m_nodes.GetCount() >= m_nodes.GetCapacity())
        return false;
    m_nodes.SetCount(m_nodes.GetCount() + 1);
    m_nodes[m_nodes.GetCount() - 1].Set(x, y, z);
    if (id < 0)
        return true;
    if (m_nodeIDs.GetCount() >= m_nodeIDs.GetCapacity())
        return false;
    m_nodeIDs.SetCount(m_nodeIDs.GetCount() + 1);
    m_nodeIDs[m_nodeIDs.GetCount() - 1] = id;
    delete m_lookup;
    m_lookup = nullptr;
    return true;
}

bool PZFNodeBlock::SetNodes(const PZVector* coordinates, int count, const int* ids)
{
    delete m_lookup;
    m_lookup = nullptr;
    if (!coordinates || count < 0 || !m_nodes.SetValues(coordinates, count, 0))
        return false;
    return !ids || m_nodeIDs.SetValues(ids, count, 0);
}

bool PZFNodeBlock::SetNodes(const PZVectorArray& coordinates, const PZIntArray* ids)
{
    delete m_lookup;
    m_lookup = nullptr;
    m_nodes = coordinates;
    if (ids)
        m_nodeIDs = *ids;
    else
        m_nodeIDs.Free();
    return true;
}
