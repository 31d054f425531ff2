#include "API/pzf/PZOPZFResultBlock.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <cstring>
#include <new>

namespace
{

constexpr int kHeaderSize = 28;

// The mapping directives, indexed by mapping code.
const char* const kMappingDirectives[] = {"%PER_NODE",         "%PER_ELEMENT",         "%PER_FACE",
                                          "%PER_ELEMENT_NODE", "%PER_ELEMENT_FACE", "%PER_ELEMENT_FACE_NODE"};
constexpr int kNumMappings = int(sizeof(kMappingDirectives) / sizeof(kMappingDirectives[0]));

int MappingOfDirective(const PZString& word)
{
    for (int code = 0; code < kNumMappings; ++code)
        if (word == kMappingDirectives[code])
            return code;
    return -1;
}

} // namespace

PZFResultBlock::PZFResultBlock(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    SetClassName("PZFResultBlock");
    m_type = PZF_RESULTS;
}

PZFResultBlock::~PZFResultBlock() { delete m_lookup; }

void PZFResultBlock::DropLookup()
{
    delete m_lookup;
    m_lookup = nullptr;
}

PZString PZFResultBlock::GetDumpText()
{
    return PZFBlock::GetDumpText() + PZString::FromFormat("\nNum dim: %d\nNum results: %d\nMap to block: #%d"
                                                          "\nMapping type: %d",
                                                          m_dimension, GetNumResults(), m_mapToBlockID, m_mapping);
}

void PZFResultBlock::FreeBlock()
{
    m_values1D.Free();
    m_values3D.Free();
    m_ids.Free();
    DropLookup();
    m_read = false;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool PZFResultBlock::ParseBlock()
{
    return ParseFramed([this](bool ascii) {
        m_withIDs = false;
        m_numParsedValues = 0;
        m_dimension = 1;
        m_mapToBlockID = -1;
        m_mapping = 0;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFResultBlock::ParseASCII()
{
    bool values = false;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            // A directive after the values would be read as a value line by ReadBlock.
            if (values)
                return FileError(PZString::FromFormat("Directive after the result values.\n%s",
                                                      ~m_parser->GetPositionText()));
            return ParseDirective(line);
        }
        values = true;
        if (m_numParsedValues == INT_MAX)
            return FileError("Too many result values");
        ++m_numParsedValues;
        if (m_parser->GetFastParse() || PZFLineHoldsValues(~line, m_withIDs, m_dimension, true))
            return true;
        return FileError(PZString::FromFormat(
            m_withIDs ? "Error in results values. \nEach line must contain #dim + 1 values when using %%WITH_ID\n%s"
                      : "Error in results values. \nEach line must contain #dim values when using %%NO_ID (default)\n%s",
            ~m_parser->GetPositionText()));
    });
}

bool PZFResultBlock::ParseDirective(const PZString& line)
{
    const PZString word = PZFFirstWord(~line);
    const PZString where = m_parser->GetPositionText();
    if (word == "%DIMENSION")
    {
        int dimension = 0;
        if (!PZFIntAfterWord(~line, dimension) || (dimension != 1 && dimension != 3))
            return FileError(PZString::FromFormat("Wrong number of dimensions. Only 1 and 3 accepted\n%s", ~where));
        m_dimension = dimension;
        return true;
    }
    if (word == "%NO_ID" || word == "%WITH_ID")
    {
        m_withIDs = word == "%WITH_ID";
        return true;
    }
    const int mapping = MappingOfDirective(word);
    const bool polygonNode = word == "%PER_POLYGON_NODE";
    if (mapping < 0 && !polygonNode)
        return FileError(PZString::FromFormat("Unknown Identifier found in block.\n%s", ~where));
    if (line.Find('#') < 0)
        return FileError(PZString::FromFormat("No node block ID specified in %s. Missing #ID.\n%s", ~word, ~where));
    if (polygonNode)
        return FileError(PZString::FromFormat("Resultsmapping %%PER_POLYGON_NODE is not implemented.\n%s", ~where));
    m_mapToBlockID = GetReferencedID(line);
    m_mapping = mapping;
    return true;
}

bool PZFResultBlock::ParseBinary()
{
    int32_t words[7];
    for (int32_t& w : words)
        w = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(words[0], kHeaderSize) || !m_parser->SkipBytes(words[0] - kHeaderSize))
        return m_parser->HasError() ? FileError("Error skipping header") : false;
    if (words[2] != 1 && words[2] != 3)
        return FileError(PZString::FromFormat("Wrong number of dimensions. Only 1 and 3 accepted\n%s",
                                              ~m_parser->GetPositionText()));
    m_dimension = words[2];
    m_mapToBlockID = words[3];
    m_mapping = words[4];   // codes outside 0..5 are kept; they match no query
    m_withIDs = words[5] == 1;
    const int count = words[6];
    const int dataSize = words[1];
    // The records must fit the data section before the count is believed.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * RecordBytes() > valueBytes)
        return FileError(PZString::FromFormat("%d result values do not fit a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_numParsedValues = count;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

bool PZFResultBlock::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Results block not parsed.");
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    FreeBlock();
    if (m_numParsedValues > 0)
    {
        const bool binary = !m_parser->IsASCII();
        if (binary && !m_parser->StartReadDataBlock(m_dataSectionSize, (int64_t)m_numParsedValues * RecordBytes()))
            return FileError("Error reading results data section");
        PZIntArray* ids = m_withIDs ? &m_ids : nullptr;
        const int n = m_numParsedValues;
        // Values are kept as the file holds them.
        const bool adopted =
            !ids && (m_dimension == 1 ? AdoptSection(&m_values1D, n, true) : AdoptSection(&m_values3D, n, true));
        const bool sized = adopted || ((m_dimension == 1 ? m_values1D.AllocLarge(n) : m_values3D.AllocLarge(n)) &&
                                       (!ids || ids->AllocLarge(n)));
        const bool ok = adopted || ((sized || SetAllocationError(PZ_LOCATION)) &&
                                    (m_dimension == 1 ? ReadData(&m_values1D, n, 1, ids) : ReadData(&m_values3D, n, ids)));
        m_parser->FinishReadDataBlock();
        if (!ok)
        {
            FreeBlock();
            return PushError(PZ_LOCATION, m_dimension == 1 ? "Error reading 1D results from PZF file"
                                                           : "Error reading 3D results from PZF file");
        }
    }
    if (m_withIDs)
    {
        m_lookup = new (std::nothrow) PZIntArrayLookup(m_ids);
        if (!m_lookup || !m_lookup->Build())
        {
            FreeBlock();
            return SetAllocationError(PZ_LOCATION);
        }
    }
    m_read = true;
    return true;
}

bool PZFResultBlock::WriteBlock()
{
    if (!m_parser)
        return false;
    if (m_dimension != 1 && m_dimension != 3)
        return Error("Result has illegal dimension.");
    if (GetMapToBlockID(-1) < 0)
        return Error("No map to block ID (node or element) specified.");
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int count = GetNumResults();
    const bool withIDs = !m_ids.IsEmpty();
    if (withIDs && m_ids.GetCount() != count)
        return Error("Num IDs differs from num. results");
    const bool one = m_dimension == 1;
    if (m_parser->IsASCII())
    {
        m_parser->WriteLine(withIDs ? "%WITH_ID" : "%NO_ID");
        m_parser->WriteLineF("%%DIMENSION %d", m_dimension);
        if (m_mapping < 0 || m_mapping >= kNumMappings)
            return Error(PZString::FromFormat("Mapping code %d has no directive", m_mapping));
        m_parser->WriteLineF("%s #%d", kMappingDirectives[m_mapping], m_mapToBlockID);
        for (int i = 0; i < count; ++i)
        {
            if (one && withIDs)
                m_parser->WriteLineF("%d %g", m_ids[i], double(m_values1D[i]));
            else if (one)
                m_parser->WriteLineF("%g", double(m_values1D[i]));
            else
            {
                const PZVector& v = m_values3D[i];
                if (withIDs)
                    m_parser->WriteLineF("%d %g %g %g", m_ids[i], double(v.x), double(v.y), double(v.z));
                else
                    m_parser->WriteLineF("%g %g %g", double(v.x), double(v.y), double(v.z));
            }
        }
        return WriteBlockEnd() || FileError("Error writing data block to file");
    }
    const int recordBytes = (one ? 4 : 12) + (withIDs ? 4 : 0);
    if (count > INT_MAX / recordBytes)
        return Error("Too many results for one block");
    if (!m_parser->StartWriteDataBlock(count * recordBytes))
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
    {
        // Records without IDs are the value array's bytes as they stand.
        if (one)
            m_parser->Write(m_values1D.GetData(), count * 4);
        else
            m_parser->Write(m_values3D.GetData(), count * 12);
    }
    else
        for (int i = 0; i < count; ++i)
        {
            m_parser->Write(m_ids[i]);
            if (one)
                m_parser->Write(m_values1D[i]);
            else
                m_parser->Write(m_values3D[i]);
        }
    return WriteBinaryFrame([&](int dataSize) {
        const int32_t header[7] = {kHeaderSize, dataSize, m_dimension, m_mapToBlockID, m_mapping, withIDs ? 1 : 0, count};
        m_parser->Write(header, sizeof(header));
    });
}

bool PZFResultBlock::CheckReferences()
{
    if (!m_parsed)
        return Error("Results block not parsed.");
    if (m_mapping == PZF_PER_NODE && !m_parser->FindBlock(PZF_NODES, m_mapToBlockID))
        return Error(PZString::FromFormat("Node block (*NODES) with id = %dnot found in file", m_mapToBlockID));
    if (m_mapping == PZF_PER_ELEMENT && !m_parser->FindBlock(PZF_ELEMENTS, m_mapToBlockID))
        return Error(PZString::FromFormat("Element block (*ELEMENTS) with id = %dnot found in file", m_mapToBlockID));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Queries and setters

int PZFResultBlock::GetMapToBlockID(int mapping) const
{
    return mapping == m_mapping || mapping == -1 ? m_mapToBlockID : -1;
}

bool PZFResultBlock::HasIDs() const
{
    if (m_parsed && !m_read)
        return m_withIDs;
    return m_ids.GetCount() > 0 || m_ids.GetCapacity() > 0;
}

int PZFResultBlock::GetResultIndex(int id)
{
    if (!HasIDs())
        return id >= 1 && id <= GetNumResults() ? id - 1 : -1;
    if (!m_lookup)
    {
        // A block filled in memory gets its index on first use.
        m_lookup = new (std::nothrow) PZIntArrayLookup(m_ids);
        if (!m_lookup || !m_lookup->Build())
        {
            DropLookup();
            return -1;
        }
    }
    return m_lookup->Find(id);
}

bool PZFResultBlock::Allocate(int count, bool withIDs, bool setCount)
{
    if (count < 1)
        return false;
    DropLookup();
    const bool ok = m_dimension == 1 ? m_values1D.Alloc(count, -1, setCount) : m_values3D.Alloc(count, -1, setCount);
    if (!ok || (withIDs && !m_ids.Alloc(count, -1, setCount)))
        return SetAllocationError(PZ_LOCATION);
    if (!withIDs)
        m_ids.Free();
    return true;
}

bool PZFResultBlock::SetResults(const void* values, int count, const int32_t* ids)
{
    if (!values || count < 1)
        return false;
    DropLookup();
    const bool ok = m_dimension == 1 ? m_values1D.SetValues(static_cast<const float*>(values), count, 0)
                                     : m_values3D.SetValues(static_cast<const PZVector*>(values), count, 0);
    if (!ok)
        return SetAllocationError(PZ_LOCATION);
    if (!ids)
    {
        m_ids.Free();
        return true;
    }
    return m_ids.SetValues(ids, GetNumResults(), 0) || SetAllocationError(PZ_LOCATION);
}

bool PZFResultBlock::Set1DResults(const PZFloatArray& values, const PZIntArray* ids)
{
    if (m_dimension != 1)
        return false;
    DropLookup();
    m_values1D = values;
    if (ids)
        m_ids = *ids;
    else
        m_ids.Free();
    return true;
}

bool PZFResultBlock::Set3DResults(const PZVectorArray& values, const PZIntArray* ids)
{
    if (m_dimension != 3)
        return false;
    DropLookup();
    m_values3D = values;
    if (ids)
        m_ids = *ids;
    else
        m_ids.Free();
    return true;
}

bool PZFResultBlock::AddID(int id)
{
    if (id < 0)
        return true;
    if (m_ids.GetCount() >= m_ids.GetCapacity())
        return false;
    m_ids.SetCount(m_ids.GetCount() + 1);
    m_ids[m_ids.GetCount() - 1] = id;
    DropLookup();
    return true;
}

bool PZFResultBlock::Add1DResult(float value, int id)
{
    if (m_dimension != 1 || m_values1D.GetCount() >= m_values1D.GetCapacity())
        return false;
    m_values1D.SetCount(m_values1D.GetCount() + 1);
    m_values1D[m_values1D.GetCount() - 1] = value;
    return AddID(id);
}

bool PZFResultBlock::Add3DResult(float x, float y, float z, int id)
{
    if (m_dimension != 3 || m_values3D.GetCount() >= m_values3D.GetCapacity())
        return false;
    m_values3D.SetCount(m_values3D.GetCount() + 1);
    m_values3D[m_values3D.GetCount() - 1].Set(x, y, z);
    return AddID(id);
}

bool PZFResultBlock::Set1DResult(int index, float value, int id)
{
    if (m_dimension != 1 || index < 0 || index >= m_values1D.GetCount())
        return false;
    m_values1D[index] = value;
    if (id < 0)
        return true;
    if (index >= m_ids.GetCount())
        return false;
    m_ids[index] = id;
    DropLookup();
    return true;
}

bool PZFResultBlock::Set3DResult(int index, float x, float y, float z, int id)
{
    if (m_dimension != 3 || index < 0 || index >= m_values3D.GetCount())
        return false;
    m_values3D[index].Set(x, y, z);
    if (id < 0)
        return true;
    if (index >= m_ids.GetCount())
        return false;
    m_ids[index] = id;
    DropLookup();
    return true;
}
