#include "API/pzf/PZOPZFStateInfoBlock.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <new>

namespace
{

constexpr int kHeaderSize = 12;
constexpr int kRecordSize = 112;
constexpr int kShortestRecord = 100;

const char* const kKindDirectives[] = {"%REF_TIME", "%REF_FREQUENCY", "%REF_LOADCASE", "%REF_OTHER"};

} // namespace

PZFTrovikStateInfoBlock::PZFTrovikStateInfoBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFTrovikStateInfoBlock");
    m_type = PZF_TROVIKSTATEINFO;
}

void PZFTrovikStateInfoBlock::FreeBlock()
{
    m_states.SetSize(0);
    m_read = false;
}

bool PZFTrovikStateInfoBlock::AddState(PZFStateInfoRecord* record)
{
    return record && (m_states.Add(record) >= 0 || SetAllocationError(PZ_LOCATION));
}

int PZFTrovikStateInfoBlock::FindStateIndex(int stateID) const
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        if (m_states[i]->stateID == stateID)
            return i;
    return -1;
}

PZFStateInfoRecord* PZFTrovikStateInfoBlock::FindState(int stateID)
{
    const int i = FindStateIndex(stateID);
    return i < 0 ? nullptr : m_states[i];
}

PZFStateInfoRecord* PZFTrovikStateInfoBlock::FindStateByStep(int step)
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        if (m_states[i]->step == step)
            return m_states[i];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFTrovikStateInfoBlock::ParseBlock()
{
    return ParseFramed([this](bool ascii) {
        m_scannedCount = 0;
        if (!ascii)
            return ParseBinary();
        return ReadBlockLines([this](const PZString& line) {
            if (PZFFirstWord(~line) == "%STATE_ID")
            {
                if (m_scannedCount == INT_MAX)
                    return FileError("Too many states");
                ++m_scannedCount;
            }
            return true;
        });
    });
}

bool PZFTrovikStateInfoBlock::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kHeaderSize) || !m_parser->SkipBytes(headerSize - kHeaderSize))
        return m_parser->HasError() ? FileError("Error skipping header") : false;
    // Every record takes at least its shortest size in the data section.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * kShortestRecord > valueBytes)
        return FileError(PZString::FromFormat("Illegal state count %d for a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_scannedCount = count;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool PZFTrovikStateInfoBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    FreeBlock();
    if (m_scannedCount < 1)
    {
        m_read = true;
        return true;
    }
    if (!m_states.SetSize(m_scannedCount))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_scannedCount; ++i)
    {
        m_states[i] = new (std::nothrow) PZFStateInfoRecord;
        if (!m_states[i])
        {
            m_states.SetSize(i);
            return Error("Error allocating memory");
        }
    }
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        PZFStateInfoRecord* record = m_states[i];
        if (record->stateID < 0)
            record->stateID = record->step;
        if (record->name.IsBlank())
            record->name = PZString::FromFormat("State %d", record->stateID);
    }
    m_read = true;
    return true;
}

bool PZFTrovikStateInfoBlock::ReadASCII()
{
    int current = -1;
    return ReadBlockLines([&](const PZString& line) { return ReadLine(line, current); });
}

bool PZFTrovikStateInfoBlock::ReadLine(const PZString& line, int& current)
{
    const PZString word = PZFFirstWord(~line);
    if (word == "%STATE_ID")
    {
        // The parse counted these lines; a file changed since has no record for more.
        if (++current >= m_states.GetCount())
            return FileError("More states than the block was parsed with");
        PZFIntAfterWord(~line, m_states[current]->stateID);
        return true;
    }
    int kind = -1;
    for (int k = 0; k < 4; ++k)
        if (word == kKindDirectives[k])
            kind = k;
    const bool known = kind >= 0 || word == "%STEP" || word == "%STATE_NAME" || word == "%REF_VALUE" ||
                       word == "%GROUP" || word == "%PARENT";
    if (!known)
        return true;
    if (current < 0)
        return Error(PZString::FromFormat("STATE_ID not defined before %s", ~word));
    PZFStateInfoRecord* record = m_states[current];
    if (kind >= 0)
        record->referenceKind = kind;
    else if (word == "%STEP")
        PZFIntAfterWord(~line, record->step);
    else if (word == "%STATE_NAME")
        record->name = GetQuotedText(line);
    else if (word == "%REF_VALUE")
        PZFFloatAfterWord(~line, record->referenceValue);
    else if (word == "%GROUP")
        record->group = true;
    else
        PZFIntAfterWord(~line, record->parentID);
    return true;
}

bool PZFTrovikStateInfoBlock::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return SetAllocationError(PZ_LOCATION);
    bool ok = true;
    for (int i = 0; i < m_states.GetCount() && ok; ++i)
        ok = ReadBinaryRecord(m_states[i]);
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZFTrovikStateInfoBlock::ReadBinaryRecord(PZFStateInfoRecord* record)
{
    const int size = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading a state record");
    if (size < kShortestRecord || size > PZF_MAX_HEADER_SIZE || size - 4 > m_parser->GetDataBlockRemaining())
        return FileError("Illegal header size found.");
    // Only the fields the record holds are read; a shorter record leaves the rest at defaults.
    m_parser->ReadOneInt(nullptr);
    record->stateID = m_parser->ReadOneInt(nullptr);
    record->step = m_parser->ReadOneInt(nullptr);
    record->name = m_parser->ReadC80AsString(nullptr);
    record->name.Trim();
    int used = 96;
    if (used + 4 <= size)
    {
        record->referenceValue = m_parser->ReadOneFloat(nullptr);
        used += 4;
    }
    if (used + 4 <= size)
    {
        record->referenceKind = m_parser->ReadOneInt(nullptr);
        used += 4;
    }
    if (used + 4 <= size)
    {
        record->group = (m_parser->ReadOneInt(nullptr) & 0xff) != 0;
        used += 4;
    }
    if (used + 4 <= size)
    {
        record->parentID = m_parser->ReadOneInt(nullptr);
        used += 4;
    }
    if (m_parser->HasError() || !m_parser->SkipBytes(size - used))
        return FileError("Error reading a state record");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PZFTrovikStateInfoBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_states.GetCount() == 0)
        return Error("No state info in block");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int count = m_states.GetCount();
    if (m_parser->IsASCII())
    {
        for (int i = 0; i < count; ++i)
        {
            const PZFStateInfoRecord* r = m_states[i];
            m_parser->WriteLineF("%%STATE_ID %d", r->stateID);
            if (r->step > 0)
                m_parser->WriteLineF("%%STEP %d", r->step);
            if (!r->name.IsBlank())
                m_parser->WriteLineF("%%STATE_NAME \"%s\"", ~r->name);
            if (r->referenceValue <= 2.99e38f)
                m_parser->WriteLineF("%%REF_VALUE %g", double(r->referenceValue));
            if (r->referenceKind >= 0 && r->referenceKind <= 3)
                m_parser->WriteLine(kKindDirectives[r->referenceKind]);
            if (r->group)
                m_parser->WriteLine("%GROUP");
            if (r->parentID >= 0)
                m_parser->WriteLineF("%%PARENT %d", r->parentID);
        }
        return WriteBlockEnd() || FileError("Error writing data block to file");
    }
    if (count > INT_MAX / kRecordSize)
        return Error("Too many states for one block");
    if (!m_parser->StartWriteDataBlock(count * kRecordSize))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count; ++i)
    {
        const PZFStateInfoRecord* r = m_states[i];
        const int32_t head[4] = {kRecordSize, 0, r->stateID, r->step};
        m_parser->Write(head, sizeof(head));
        m_parser->WriteC80(r->name.Left(79));
        m_parser->Write(r->referenceValue);
        const int32_t tail[3] = {r->referenceKind, r->group ? 1 : 0, r->parentID};
        m_parser->Write(tail, sizeof(tail));
    }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[3] = {kHeaderSize, dataSize, count};
        m_parser->Write(header, sizeof(header));
    });
}
