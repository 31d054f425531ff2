#include "API/pzf/PZOPZFCrossSectionBlocks.h"

#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <climits>
#include <cmath>
#include <new>

namespace
{

struct CrossSectionType
{
    const char* keyword;
    int valuesPerLine;
};

// Row = type code.
const CrossSectionType kTypes[] = {
    {"IORH", 7}, {"PIPE", 2}, {"BOX", 6}, {"CYLINDER", 5}, {"L", 6},
    {"CHANNEL", 6}, {"BAR", 4}, {"UNSYMMETRIC_I", 9}, {"CONE", 2},
};
constexpr int kNumTypes = int(sizeof(kTypes) / sizeof(kTypes[0]));
constexpr int kBlockHeaderSize = 12;
constexpr int kOldRecordHeaderSize = 12;
constexpr int kRecordHeaderSize = 20;

bool IsTableType(int type) { return type >= 0 && type < kNumTypes; }

// Every word of a line, commas separating too.
int CountWords(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    int count = 0;
    while (scanner.Word(word))
        ++count;
    return count;
}

// Up to count leading numbers of a line; the rest stay 0.
void ScanFloats(const PZString& line, float* values, int count)
{
    PZFLineScanner scanner(~line);
    for (int i = 0; i < count; ++i)
        values[i] = 0.0f;
    for (int i = 0; i < count && scanner.ReadFloat(values[i]) == PZFLineScanner::kOk; ++i)
    {
    }
}

float WordValue(const PZString& word)
{
    PZFLineScanner scanner(~word);
    float value = 0.0f;
    return scanner.ReadFloat(value) == PZFLineScanner::kOk ? value : 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

int PZFCrossSectionRecord::GetEccentricityCount() const
{
    for (int i = 2; i >= 0; --i)
        if (eccentricity[i].x != 0.0f || eccentricity[i].y != 0.0f || eccentricity[i].z != 0.0f)
            return i + 1;
    return 0;
}

bool PZFCrossSectionRecord::HasOffsets() const
{
    return std::fabs(offsetY) >= 1e-30f || std::fabs(offsetZ) >= 1e-30f;
}

bool PZFCrossSectionArray::SetSize(int count)
{
    if (count < 0)
        return false;
    const int old = m_records.GetCount();
    if (!m_records.SetSize(count))
        return false;
    for (int i = old; i < count; ++i)
    {
        m_records[i] = new (std::nothrow) PZFCrossSectionRecord;
        if (!m_records[i])
        {
            m_records.SetSize(i);
            return PZ_ALLOC_ERROR();
        }
    }
    return true;
}

PZFCrossSectionRecord* PZFCrossSectionArray::Get(int index) const
{
    return index >= 0 && index < m_records.GetCount() ? m_records[index] : nullptr;
}

PZFCrossSectionRecord PZFCrossSectionArray::GetAt(int index) const
{
    const PZFCrossSectionRecord* record = Get(index);
    return record ? *record : PZFCrossSectionRecord();
}

const char* PZFCrossSectionKeyword(int type)
{
    return IsTableType(type) ? kTypes[type].keyword : "NONE";
}

int PZFCrossSectionTypeFromKeyword(const PZString& keyword)
{
    const PZString upper = keyword.ToTrimmed().ToUpper();
    for (int i = 0; i < kNumTypes; ++i)
        if (upper == kTypes[i].keyword)
            return i;
    return PZF_CROSS_SECTION_NONE;
}

// ---------------------------------------------------------------------------------------------
// Cross-sections

// No class name of its own: the block keeps its base's.
PZFCrossections::PZFCrossections(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_CROSSECTIONS;
}

PZFCrossections::~PZFCrossections() = default;

PZFloatArray PZFCrossections::GetParameters(int index) const
{
    const PZFCrossSectionRecord* record = m_records.Get(index);
    return record ? record->parameters : PZFloatArray();
}

PZVector PZFCrossections::GetEccentricity(int vector, int record) const
{
    if (vector < 0 || vector > 2)
        return PZVector(0, 0, 0);
    return m_records.GetAt(record).eccentricity[vector];
}

bool PZFCrossections::SetNumCrossSections(int n)
{
    return m_records.SetSize(n < 0 ? 0 : n);
}

void PZFCrossections::SetType(int type, int record)
{
    if (PZFCrossSectionRecord* r = m_records.Get(record))
        r->type = PZFCrossSectionTypeFromCode(type);
}

bool PZFCrossections::SetParameters(int record, const PZFloatArray& values)
{
    PZFCrossSectionRecord* r = m_records.Get(record);
    if (!r)
        return false;
    r->parameters = values;
    return r->parameters.GetCount() == values.GetCount() || SetAllocationError(PZ_LOCATION);
}

void PZFCrossections::SetEccentricities(const PZVector& e1, const PZVector& e2, const PZVector& e3, int record)
{
    if (PZFCrossSectionRecord* r = m_records.Get(record))
    {
        r->eccentricity[0] = e1;
        r->eccentricity[1] = e2;
        r->eccentricity[2] = e3;
    }
}

void PZFCrossections::SetOffsets(float y, float z, int record)
{
    if (PZFCrossSectionRecord* r = m_records.Get(record))
    {
        r->offsetY = y;
        r->offsetZ = z;
    }
}

bool PZFCrossections::ParseBlock()
{
    ClearError();
    return ParseFramed([this](bool ascii) {
        m_read = false;
        m_count = 0;
        return ascii ? ParseASCII() : ParseBinary();
    });
}

bool PZFCrossections::ParseASCII()
{
    if (!m_records.SetSize(0))
        return SetAllocationError(PZ_LOCATION);
    bool skipNext = false;
    return ReadBlockLines([&](const PZString& line) {
        if (skipNext)
        {
            skipNext = false;
            return true;
        }
        if ((~line)[0] != '%')
            return CheckParameterLine(line);
        PZFLineScanner scanner(~line, true);
        PZString word;
        scanner.Word(word);
        if (word == "%TYPE")
        {
            PZString keyword;
            scanner.Word(keyword);
            if (m_count == INT_MAX || !m_records.SetSize(m_count + 1))
                return SetAllocationError(PZ_LOCATION);
            m_records.Get(m_count)->type = PZFCrossSectionTypeFromKeyword(keyword);
            ++m_count;
        }
        else if (word == "%ECCENTRICITIES" || word == "%CENTER_YZ")
            skipNext = true;
        else
            m_parser->Warning("Unknown identifier found in cross section result block.");
        return true;
    });
}

bool PZFCrossections::CheckParameterLine(const PZString& line)
{
    if (m_count == 0)
        return FileError(PZString::FromFormat("No %%TYPE identifier in block\n%s", ~m_parser->GetPositionText()));
    const int type = m_records.Get(m_count - 1)->type;
    if (m_parser->GetFastParse() || !IsTableType(type) || CountWords(line) == kTypes[type].valuesPerLine)
        return true;
    return FileError(PZString::FromFormat("Error in %s cross section. \n%d values must be provided on the first "
                                          "line.\n%s",
                                          kTypes[type].keyword, kTypes[type].valuesPerLine,
                                          ~m_parser->GetPositionText()));
}

bool PZFCrossections::ParseBinary()
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int dataSize = m_parser->ReadOneInt(nullptr);
    const int count = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(headerSize, kBlockHeaderSize))
        return false;
    if (!m_parser->SkipBytes(headerSize - kBlockHeaderSize))
        return FileError("Error skipping header");
    // Every record takes at least its old 12-byte header.
    const int64_t valueBytes = PeekValueBytes(dataSize);
    if (count < 0 || valueBytes < 0 || (int64_t)count * kOldRecordHeaderSize > valueBytes)
        return FileError(PZString::FromFormat("%d cross-sections do not fit in a data section of %d bytes. %s", count,
                                              dataSize, ~m_parser->GetPositionText()));
    if (!SkipDataAndCheckEnd(dataSize))
        return false;
    m_count = count;
    return true;
}

bool PZFCrossections::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!(m_parser->IsASCII() ? ReadASCII() : ReadBinary()))
        return false;
    m_read = true;
    return true;
}

bool PZFCrossections::ReadASCII()
{
    enum class Mode { kParameters, kEccentricities, kOffsets };
    Mode mode = Mode::kParameters;
    PZFCrossSectionRecord* current = nullptr;
    int next = 0;
    return ReadBlockLines([&](const PZString& line) {
        if ((~line)[0] == '%')
        {
            const PZString word = PZFFirstWord(~line);
            mode = Mode::kParameters;
            if (word == "%TYPE")
            {
                current = m_records.Get(next++);
                if (!current)
                    return FileError("More %TYPE lines than when the block was parsed");
                // The record's parameters are those of its own lines, however often it is read.
                current->parameters.SetCount(0);
            }
            else if (word == "%ECCENTRICITIES")
                mode = Mode::kEccentricities;
            else if (word == "%CENTER_YZ")
                mode = Mode::kOffsets;
            return true;
        }
        if (!current)
            return FileError(PZString::FromFormat("No %%TYPE identifier in block\n%s", ~m_parser->GetPositionText()));
        if (mode == Mode::kEccentricities)
        {
            float values[9];
            ScanFloats(line, values, 9);
            for (int v = 0; v < 3; ++v)
                current->eccentricity[v].Set(values[3 * v], values[3 * v + 1], values[3 * v + 2]);
        }
        else if (mode == Mode::kOffsets)
        {
            float values[2];
            ScanFloats(line, values, 2);
            current->offsetY = values[0];
            current->offsetZ = values[1];
        }
        else
        {
            PZFLineScanner scanner(~line, true);
            PZString word;
            while (scanner.Word(word))
                if (!current->parameters.AddGrow(WordValue(word)))
                    return SetAllocationError(PZ_LOCATION);
        }
        mode = Mode::kParameters;
        return true;
    });
}

bool PZFCrossections::ReadBinary()
{
    if (!SkipHeader())
        return FileError("Error skipping header");
    if (!m_parser->StartReadDataBlock(m_dataSectionSize))
        return FileError("Error reading data block from file");
    // The records' smallest size bounds the count before anything is allocated.
    bool ok = (int64_t)m_count * kOldRecordHeaderSize <= m_parser->GetDataBlockRemaining();
    if (!ok)
        FileError(PZString::FromFormat("%d cross-sections do not fit in the data section", m_count));
    else if (!m_records.SetSize(m_count))
        ok = SetAllocationError(PZ_LOCATION);
    for (int i = 0; ok && i < m_count; ++i)
        ok = ReadBinaryRecord(m_records.Get(i));
    m_parser->FinishReadDataBlock();
    return ok;
}

bool PZFCrossections::ReadBinaryRecord(PZFCrossSectionRecord* record)
{
    const int headerSize = m_parser->ReadOneInt(nullptr);
    const int type = m_parser->ReadOneInt(nullptr);
    const int n = m_parser->ReadOneInt(nullptr);
    int eccentricities = 0;
    int offsets = 0;
    if (headerSize > kOldRecordHeaderSize)
    {
        eccentricities = m_parser->ReadOneInt(nullptr);
        offsets = m_parser->ReadOneInt(nullptr);
    }
    if (m_parser->HasError())
        return FileError("Error reading data block from file");
    if (headerSize < kOldRecordHeaderSize || headerSize > PZF_MAX_HEADER_SIZE)
        return FileError(PZString::FromFormat("Illegal cross-section record header size %d", headerSize));
    if (headerSize > kRecordHeaderSize && !m_parser->SkipBytes(headerSize - kRecordHeaderSize))
        return FileError("Error reading data block from file");
    if (eccentricities < 0 || eccentricities > 3)
        return FileError(PZString::FromFormat("Illegal eccentricity count %d", eccentricities));
    const int64_t valueBytes = 4 * ((int64_t)n + (eccentricities > 0 ? 9 : 0) + (offsets ? 2 : 0));
    if (n < 0 || valueBytes > m_parser->GetDataBlockRemaining())
        return FileError(PZString::FromFormat("%d cross-section parameters do not fit in the data section", n));
    *record = PZFCrossSectionRecord();
    record->type = PZFCrossSectionTypeFromCode(type);
    if (!record->parameters.Alloc(n, -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < n; ++i)
        record->parameters[i] = m_parser->ReadOneFloat(nullptr);
    if (eccentricities > 0)
        for (PZVector& e : record->eccentricity)
            m_parser->ReadOneVector(&e);
    if (offsets)
    {
        record->offsetY = m_parser->ReadOneFloat(nullptr);
        record->offsetZ = m_parser->ReadOneFloat(nullptr);
    }
    return !m_parser->HasError() || FileError("Error reading data block from file");
}

bool PZFCrossections::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    if (!(m_parser->IsASCII() ? WriteASCII() : WriteBinary()))
        return false;
    return WriteBlockEnd() || Error("Error writing data block to file");
}

bool PZFCrossections::WriteASCII()
{
    for (int i = 0; i < m_records.GetCount(); ++i)
    {
        const PZFCrossSectionRecord& r = *m_records.Get(i);
        m_parser->WriteLineF("%%TYPE %s", PZFCrossSectionKeyword(r.type));
        PZString values;
        for (int p = 0; p < r.parameters.GetCount(); ++p)
            values += PZString::FromFormat("%f ", double(r.parameters[p]));
        if (!values.IsBlank())
            m_parser->WriteLine(values);
        const int e = r.GetEccentricityCount();
        if (e > 0)
        {
            m_parser->WriteLine("%ECCENTRICITIES");
            PZString text;
            for (int v = 0; v < e; ++v)
                text += PZString::FromFormat(v == 0 ? "%g %g %g" : " %g %g %g", double(r.eccentricity[v].x),
                                             double(r.eccentricity[v].y), double(r.eccentricity[v].z));
            m_parser->WriteLine(text);
        }
        if (r.HasOffsets())
        {
            m_parser->WriteLine("%CENTER_YZ");
            m_parser->WriteLineF("%g %g", double(r.offsetY), double(r.offsetZ));
        }
    }
    return !m_parser->HasError() || FileError("Error writing data block to file");
}

bool PZFCrossections::WriteBinary()
{
    int64_t dataBytes = 0;
    for (int i = 0; i < m_records.GetCount(); ++i)
    {
        const PZFCrossSectionRecord& r = *m_records.Get(i);
        dataBytes += kRecordHeaderSize + 4 * (int64_t)r.parameters.GetCount() + (r.GetEccentricityCount() ? 36 : 0) +
                     (r.HasOffsets() ? 8 : 0);
    }
    if (dataBytes > INT_MAX)
        return Error("Too many cross-section values for one block");
    if (!m_parser->StartWriteDataBlock(int(dataBytes)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_records.GetCount(); ++i)
    {
        const PZFCrossSectionRecord& r = *m_records.Get(i);
        const int e = r.GetEccentricityCount();
        // A type outside the table is written as "none" with its values.
        const int32_t header[5] = {kRecordHeaderSize, PZFCrossSectionTypeToCode(r.type), r.parameters.GetCount(), e,
                                   r.HasOffsets() ? 1 : 0};
        m_parser->Write(header, sizeof(header));
        for (int p = 0; p < r.parameters.GetCount(); ++p)
            m_parser->Write(r.parameters[p]);
        if (e > 0)
            for (const PZVector& v : r.eccentricity)
                m_parser->Write(v);
        if (r.HasOffsets())
        {
            m_parser->Write(r.offsetY);
            m_parser->Write(r.offsetZ);
        }
    }
    int dataSize = 0;
    if (!m_parser->FinishWriteDataBlock(&dataSize))
        return FileError("Error writing data block to file");
    const int32_t header[3] = {kBlockHeaderSize, dataSize, m_records.GetCount()};
    m_parser->Write(header, sizeof(header));
    return m_parser->WriteDataBlock() || FileError("Error writing data block to file");
}

// ---------------------------------------------------------------------------------------------
// Directions

// No class name of its own: the block keeps its base's.
PZFDirections::PZFDirections(PZFParser* parser, int id) : PZFBlock(parser, id)
{
    m_type = PZF_DIRECTIONS;
}

PZFDirections::~PZFDirections() = default;

bool PZFDirections::SetNumDirections(int n)
{
    if (n < 0 || !m_directions.Alloc(n, -1, true))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

void PZFDirections::SetDirection(const PZVector& vector, int index)
{
    if (index >= 0 && index < m_directions.GetCount())
        m_directions[index] = vector;
}

bool PZFDirections::ParseBlock()
{
    ClearError();
    if (!m_parser || !SaveFilePosition())
        return false;
    m_read = false;
    m_count = 0;
    if (m_parser->IsASCII())
    {
        const bool ok = ReadBlockLines([this](const PZString& line) {
            if ((~line)[0] == '%')
            {
                m_parser->Warning("Unknown Identifier found in directions block.");
                return true;
            }
            if (!m_parser->GetFastParse() && CountWords(line) != 3)
                return FileError(PZString::FromFormat("Error in Direction. \n3 values (x,y,z) must be provided on "
                                                      "the first line.\n%s",
                                                      ~m_parser->GetPositionText()));
            if (m_count == INT_MAX)
                return FileError("Too many directions");
            ++m_count;
            return true;
        });
        if (!ok)
            return false;
    }
    else
    {
        const int headerSize = m_parser->ReadOneInt(nullptr);
        const int dataSize = m_parser->ReadOneInt(nullptr);
        const int count = m_parser->ReadOneInt(nullptr);
        if (m_parser->HasError())
            return FileError("Error reading the header");
        if (!CheckHeaderSize(headerSize, kBlockHeaderSize))
            return false;
        if (!m_parser->SkipBytes(headerSize - kBlockHeaderSize))
            return FileError("Error skipping header");
        const int64_t valueBytes = PeekValueBytes(dataSize);
        if (count < 0 || valueBytes < 0 || 12 * (int64_t)count != valueBytes)
            return FileError(PZString::FromFormat("%d directions do not fill a data section of %d bytes. %s", count,
                                                  dataSize, ~m_parser->GetPositionText()));
        if (!SkipDataAndCheckEnd(dataSize))
            return false;
        m_count = count;
    }
    m_parsed = true;
    return true;
}

bool PZFDirections::ReadBlock()
{
    if (m_read)
        return true;
    if (!m_parsed)
        return Error("Block not parsed");
    if (!RestoreFilePosition())
        return false;
    if (!SkipHeader())
        return FileError("Error skipping header");
    bool ok = true;
    if (m_parser->IsASCII())
    {
        if (!m_directions.Alloc(m_count, -1, false))
            return SetAllocationError(PZ_LOCATION);
        m_directions.SetCount(0);
        ok = ReadBlockLines([this](const PZString& line) {
            if ((~line)[0] == '%')
                return true;
            float xyz[3];
            ScanFloats(line, xyz, 3);
            return m_directions.AddGrow(PZVector(xyz[0], xyz[1], xyz[2])) || SetAllocationError(PZ_LOCATION);
        });
    }
    else
    {
        if (!m_parser->StartReadDataBlock(m_dataSectionSize, 12 * (int64_t)m_count))
            return FileError("Error reading data block from file");
        ok = m_directions.Alloc(m_count, -1, true) || SetAllocationError(PZ_LOCATION);
        for (int i = 0; ok && i < m_count; ++i)
            ok = m_parser->ReadOneVector(&m_directions[i]) || FileError("Error reading data block from file");
        m_parser->FinishReadDataBlock();
    }
    if (!ok)
        return false;
    m_read = true;
    return true;
}

bool PZFDirections::WriteBlock()
{
    if (!m_parser)
        return false;
    if (!WriteBlockHeader())
        return Error("Error writing the header");
    const int count = m_directions.GetCount();
    if (m_parser->IsASCII())
    {
        for (int i = 0; i < count; ++i)
            m_parser->WriteLineF("%f %f %f", double(m_directions[i].x), double(m_directions[i].y),
                                 double(m_directions[i].z));
    }
    else
    {
        if (count > INT_MAX / 12)
            return Error("Too many directions for one block");
        if (!m_parser->StartWriteDataBlock(12 * count))
            return SetAllocationError(PZ_LOCATION);
        for (int i = 0; i < count; ++i)
            m_parser->Write(m_directions[i]);
        int dataSize = 0;
        if (!m_parser->FinishWriteDataBlock(&dataSize))
            return FileError("Error writing data block to file");
        const int32_t header[3] = {kBlockHeaderSize, dataSize, count};
        m_parser->Write(header, sizeof(header));
        if (!m_parser->WriteDataBlock())
            return FileError("Error writing data block to file");
    }
    return WriteBlockEnd() || Error("Error writing data block to file");
}
