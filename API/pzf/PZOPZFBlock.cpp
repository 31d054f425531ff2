#include "API/pzf/PZOPZFBlock.h"

#include "API/core/PZOUtils.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFText.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

PZFBlock::PZFBlock(PZFParser* parser, int id) : m_id(id), m_parser(parser)
{
    SetClassName("PZFBlock");
}

PZFBlock::~PZFBlock() = default;

PZString PZFBlock::GetDumpText() { return PZString::FromFormat("%s - ID: %d", GetTypeName(), m_id); }

bool PZFBlock::Reparse(const PZFBlock& other)
{
    m_filePosition = other.m_filePosition;
    m_lineNumber = other.m_lineNumber;
    m_parsed = false;
    m_read = false;
    return RestoreFilePosition() && ParseBlock();
}

// ---------------------------------------------------------------------------------------------
// Framing helpers

bool PZFBlock::ParserIsASCII() const { return m_parser && m_parser->IsASCII(); }

bool PZFBlock::SaveFilePosition()
{
    if (!m_parser || !m_parser->GetPosition(&m_filePosition))
        return Error("Cannot read the file position");
    m_lineNumber = m_parser->GetLineNumber();
    return true;
}

bool PZFBlock::RestoreFilePosition()
{
    if (!m_parser || m_parser->SetPosition(m_filePosition) != 0)
        return FileError("Cannot return to the block's file position");
    m_parser->SetLineNumber(m_lineNumber);
    return true;
}

bool PZFBlock::SkipHeader()
{
    if (!m_parser)
        return false;
    if (m_parser->IsASCII())
    {
        for (;;)
        {
            const PZString line = m_parser->ReadLine();
            // The end of the file ends the directives (a last block may hold no data lines).
            if (line.IsEmpty())
                return !m_parser->HasError();
            if ((~line)[0] != '%')
            {
                m_parser->UngetLine();
                return true;
            }
        }
    }
    const int headerSize = m_parser->ReadOneInt(nullptr);
    m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    return CheckHeaderSize(headerSize, 8) && m_parser->SkipBytes(headerSize - 8);
}

bool PZFBlock::SkipDataAndCheckEnd(int dataSectionSize)
{
    if (!m_parser || m_parser->IsASCII())
        return false;
    // The section and the marker after it must lie inside the file.
    if (dataSectionSize < 0 || !m_parser->FitsInInput((int64_t)dataSectionSize + 4))
        return FileError(PZString::FromFormat("Illegal data section size %d. %s", dataSectionSize,
                                              ~m_parser->GetPositionText()));
    if (!m_parser->SkipBytes(dataSectionSize))
        return FileError("Error skipping the data section");
    const int marker = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || !m_parser->IsEndOfBlockMarker(marker))
        return FileError(PZString::FromFormat("End of block marker not found at expected position.\n%s",
                                              ~m_parser->GetPositionText()));
    m_dataSectionSize = dataSectionSize;
    return true;
}

int64_t PZFBlock::PeekValueBytes(int dataSectionSize)
{
    if (!m_parser || dataSectionSize < 0)
        return -1;
    if (!m_parser->IsCompressed())
        return dataSectionSize;
    if (dataSectionSize < 4)
        return dataSectionSize == 0 ? 0 : -1;
    PZFilePosition position = 0;
    if (!m_parser->GetPosition(&position))
        return -1;
    const int word = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError() || m_parser->SetPosition(position) != 0)
        return -1;
    return word >= 0 ? word : dataSectionSize - 4;
}

bool PZFBlock::CheckHeaderSize(int size, int minimum)
{
    if (size < minimum || size > PZF_MAX_HEADER_SIZE)
        return FileError("Illegal header size found.");
    return true;
}

bool PZFBlock::ReadHeaderStart(int minimum, int* headerSize, int* dataSize)
{
    *headerSize = m_parser->ReadOneInt(nullptr);
    if (m_parser->HasError())
        return FileError("Error reading the header");
    if (!CheckHeaderSize(*headerSize, minimum))
        return false;
    *dataSize = m_parser->ReadOneInt(nullptr);
    return true;
}

bool PZFBlock::WriteBlockHeader()
{
    if (!m_parser)
        return false;
    if (m_parser->IsASCII())
    {
        m_parser->WriteLineF("%s %d", GetTypeName(), m_id);
    }
    else
    {
        m_parser->Write(PZFBlockTypeToCode(m_type));
        m_parser->Write(m_id);
    }
    return !m_parser->HasError();
}

bool PZFBlock::WriteBlockEnd()
{
    if (!m_parser)
        return false;
    if (m_parser->IsASCII())
        m_parser->WriteLine("");
    else
        m_parser->WriteEndOfBlockMarker();
    return !m_parser->HasError();
}

PZString PZFBlock::GetQuotedText(const PZString& line)
{
    const int first = line.Find('"');
    if (first < 0)
        return PZString("");
    const int second = line.Find('"', first + 1);
    return second < 0 ? PZString("") : line.Mid(first + 1, second - first - 1);
}

int PZFBlock::GetReferencedID(const PZString& text)
{
    const int hash = text.Find('#');
    if (hash < 0)
        return -1;
    int id = -1;
    PZFLineScanner scanner(~text + hash + 1);
    return scanner.ReadInt(id) == PZFLineScanner::kOk ? id : -1;
}

// ---------------------------------------------------------------------------------------------
// ID lists

namespace
{

// A word of an ID list: one integer, or a range first-last (the '-' after the first character).
bool ParseIDWord(const PZString& word, long long& first, long long& last)
{
    const int dash = word.Find('-', 1);
    int a = 0;
    int b = 0;
    if (dash < 0)
    {
        if (PZFParseIntWord(~word, a) != PZFLineScanner::kOk)
            return false;
        first = last = a;
        return true;
    }
    if (PZFParseIntWord(~word.Left(dash), a) != PZFLineScanner::kOk ||
        PZFParseIntWord(~word.Mid(dash + 1), b) != PZFLineScanner::kOk)
        return false;
    first = a;
    last = b;
    return true;
}

} // namespace

bool PZFBlock::ReadIDList(PZIntArray* ids)
{
    if (!m_parser || !ids)
        return false;
    const long long limit = PZGetIntListRangeLimit();
    for (;;)
    {
        const PZString line = m_parser->ReadLine();
        if (line.IsEmpty())
            return TakeParserError();
        if ((~line)[0] == '*' || (~line)[0] == '%')
        {
            m_parser->UngetLine();
            return true;
        }
        PZFLineScanner scanner(~line, true);
        PZString word;
        while (scanner.Word(word))
        {
            long long first = 0;
            long long last = 0;
            if (!ParseIDWord(word, first, last))
                return Error(PZString::FromFormat("Illegal ID list entry \"%s\". %s", ~word,
                                                  ~m_parser->GetPositionText()));
            if (last >= first && ids->GetCount() + (last - first + 1) > limit)
                return Error(PZString::FromFormat("ID list longer than %lld values. %s", limit,
                                                  ~m_parser->GetPositionText()));
            for (long long v = first; v <= last; ++v)
                if (!ids->AddGrow(int(v)))
                    return SetAllocationError(PZ_LOCATION);
        }
    }
}

int PZFBlock::CountIDs(const PZString& line)
{
    PZFLineScanner scanner(~line, true);
    PZString word;
    long long count = 0;
    while (scanner.Word(word))
    {
        long long first = 0;
        long long last = 0;
        if (!ParseIDWord(word, first, last))
            return -1;
        if (last >= first)
            count += last - first + 1;
    }
    return count > INT_MAX ? INT_MAX : int(count);
}

bool PZFBlock::WriteIDList(const PZIntArray* ids)
{
    if (!m_parser || !ids)
        return false;
    PZString text("");
    const int n = ids->GetCount();
    for (int i = 0; i < n; ++i)
    {
        if (i % 10 == 9)
        {
            m_parser->WriteLine(text);
            text = "";
        }
        text += (*ids)[i];
        if (i < n - 1)
            text += ", ";
    }
    if (!text.IsBlank())
        m_parser->WriteLine(text);
    return !m_parser->HasError();
}

bool PZFBlock::ReadCommaSeparatedData(int* destination, int expectedCount)
{
    PZIntArray values;
    if (!ReadIDList(&values))
        return false;
    if (values.GetCount() != expectedCount || !destination)
        return FileError("ReadCommaSeparatedData: Internal error. To many values found.");
    for (int i = 0; i < expectedCount; ++i)
        destination[i] = values[i];
    return true;
}

// ---------------------------------------------------------------------------------------------
// The ReadData family

bool PZFBlock::TakeParserError()
{
    if (!m_parser || !m_parser->HasError())
        return true;
    return SetErrorFrom(PZ_LOCATION, m_parser, "%s\nBlock Type: %s. ID: %d", "Error reading block values",
                        GetTypeName(), m_id);
}

void* PZFBlock::TakeSectionRest(int64_t bytes, bool fileBytesKept)
{
    return m_parser && m_parser->IsBinary() ? m_parser->TakeDataBlockRest(bytes, fileBytesKept) : nullptr;
}

PZString PZFBlock::ReadParserLine() { return m_parser->ReadLine(); }
void PZFBlock::UngetParserLine() { m_parser->UngetLine(); }
bool PZFBlock::FinishWriteSection(int* dataSize) { return m_parser->FinishWriteDataBlock(dataSize); }
bool PZFBlock::WriteSectionAndBlockEnd() { return m_parser->WriteDataBlock() && WriteBlockEnd(); }

bool PZFBlock::ParserLinesEnded()
{
    if (m_parser->HasError())
        return FileError("Error reading the block's lines");
    return !HasError();
}

bool PZFBlock::SizeArray(PZArray* array, int count)
{
    if (array && array->GetCount() < count && !array->Resize(count, -1, true))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

bool PZFBlock::CheckItemsFit(int count, const ItemLayout& layout)
{
    // In a binary section the items must fit in the bytes the section holds; checked before the
    // caller's arrays are filled, so a damaged count fails at once.
    if (m_parser->IsASCII() || m_parser->GetDataBlockSize() == 0)
        return true;
    const long long recordBytes = 4LL * (layout.numInts + layout.numFloats + (layout.withIDs ? 1 : 0));
    if ((long long)count * recordBytes > m_parser->GetDataBlockSize())
        return Error(PZString::FromFormat("%d items of %lld bytes do not fit in a data section of %d bytes",
                                          count, recordBytes, m_parser->GetDataBlockSize()));
    return true;
}

bool PZFBlock::ReadItemLine(const ItemLayout& layout, int* id, int* ints, float* floats)
{
    const PZString line = m_parser->ReadLine();
    if (line.IsEmpty() || (~line)[0] == '*' || (~line)[0] == '%')
    {
        if (!line.IsEmpty())
            m_parser->UngetLine();
        if (m_parser->HasError())
            return TakeParserError();
        return Error(PZString::FromFormat("Fewer value lines than the block announced. %s",
                                          ~m_parser->GetPositionText()));
    }
    const bool words = layout.form != LineForm::kScan;
    PZFLineScanner scanner(~line, words);
    PZFLineScanner::Status status = PZFLineScanner::kOk;
    if (layout.withIDs)
    {
        status = scanner.ReadInt(*id);
        if (status == PZFLineScanner::kMissing && layout.form == LineForm::kFloatWords && scanner.AtEnd())
        {
            *id = -1;
            status = PZFLineScanner::kOk;
        }
    }
    for (int j = 0; j < layout.numInts && status == PZFLineScanner::kOk; ++j)
    {
        status = scanner.ReadInt(ints[j]);
        if (status == PZFLineScanner::kMissing && layout.form == LineForm::kIntWords && scanner.AtEnd())
        {
            ints[j] = 0;
            status = PZFLineScanner::kOk;
        }
    }
    for (int j = 0; j < layout.numFloats && status == PZFLineScanner::kOk; ++j)
    {
        status = scanner.ReadFloat(floats[j]);
        if (status == PZFLineScanner::kMissing && layout.form == LineForm::kFloatWords && scanner.AtEnd())
        {
            floats[j] = FLT_MAX;
            status = PZFLineScanner::kOk;
        }
    }
    if (status == PZFLineScanner::kMissing)
        return Error(PZString::FromFormat("Too few values on a line. %s", ~m_parser->GetPositionText()));
    if (status == PZFLineScanner::kInvalid)
        return Error(PZString::FromFormat("A number on the line is out of range. %s",
                                          ~m_parser->GetPositionText()));
    return true;
}

template <class Store>
bool PZFBlock::ReadBinaryItems(int count, const ItemLayout& layout, Store store, void* direct)
{
    const int idWords = layout.withIDs ? 1 : 0;
    const int words = idWords + layout.numInts + layout.numFloats;
    if (direct)
        return m_parser->ReadWords(direct, (int64_t)count * words) && TakeParserError();
    // Pieces of about 16 KB stay in the first-level cache between the read and the stores.
    const int perPiece = std::max(1, 4096 / words);
    PZIntArray piece;
    PZIntArray ints;
    PZFloatArray floats;
    if (!piece.Alloc(perPiece * words, -1, true) || (layout.numInts > 0 && !ints.Alloc(layout.numInts, -1, true)) ||
        (layout.numFloats > 0 && !floats.Alloc(layout.numFloats, -1, true)))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < count;)
    {
        const int n = std::min(perPiece, count - i);
        if (!m_parser->ReadWords(piece.GetData(), (int64_t)n * words))
            return TakeParserError();
        const int* record = piece.GetData();
        for (int r = 0; r < n; ++r, ++i, record += words)
        {
            const int id = layout.withIDs ? record[0] : -1;
            if (layout.numInts > 0)
                std::memcpy(ints.GetData(), record + idWords, sizeof(int) * size_t(layout.numInts));
            if (layout.numFloats > 0)
                std::memcpy(floats.GetData(), record + idWords + layout.numInts,
                            sizeof(float) * size_t(layout.numFloats));
            store(i, id, ints.GetData(), floats.GetData());
        }
    }
    return TakeParserError();
}

template <class Store>
bool PZFBlock::ReadItems(int count, const ItemLayout& layout, Store store, void* direct)
{
    if (!m_parsed)
        return Error("Block not parsed");
    if (count <= 0)
        return Error(layout.emptyText);
    if (!m_parser)
        return false;
    if (!CheckItemsFit(count, layout))
        return false;
    // Inside an open data section that holds them all, the items are read in bulk; otherwise
    // (no section, or a section that runs short) value by value, so a read that fails names
    // the value where it failed.
    const long long recordBytes = 4LL * (layout.numInts + layout.numFloats + (layout.withIDs ? 1 : 0));
    if (!m_parser->IsASCII() && m_parser->GetDataBlockSize() > 0 &&
        (long long)count * recordBytes <= m_parser->GetDataBlockRemaining())
        return ReadBinaryItems(count, layout, store, direct);
    PZIntArray ints;
    PZFloatArray floats;
    if ((layout.numInts > 0 && !ints.Alloc(layout.numInts, -1, true)) ||
        (layout.numFloats > 0 && !floats.Alloc(layout.numFloats, -1, true)))
        return SetAllocationError(PZ_LOCATION);
    const bool binary = !m_parser->IsASCII();
    for (int i = 0; i < count; ++i)
    {
        int id = -1;
        if (binary)
        {
            if (layout.withIDs)
                id = m_parser->ReadOneInt(nullptr);
            for (int j = 0; j < layout.numInts; ++j)
                ints[j] = m_parser->ReadOneInt(nullptr);
            for (int j = 0; j < layout.numFloats; ++j)
                floats[j] = m_parser->ReadOneFloat(nullptr);
            if (m_parser->HasError())
                break;
        }
        else if (!ReadItemLine(layout, &id, ints.GetData(), floats.GetData()))
        {
            return false;
        }
        store(i, id, ints.GetData(), floats.GetData());
    }
    return TakeParserError();
}

bool PZFBlock::ReadData(PZVectorArray* vectors, int count, PZIntArray* ids)
{
    const ItemLayout layout{0, 3, ids != nullptr, LineForm::kScan, "No nodes in block. Cannot read block"};
    if (!vectors || !SizeArray(vectors, count) || !SizeArray(ids, count))
        return vectors ? false : Error("Nothing to read into");
    static_assert(sizeof(PZVector) == 3 * sizeof(float), "a vector is its three floats");
    return ReadItems(
        count, layout,
        [&](int i, int id, const int*, const float* f) {
            (*vectors)[i].Set(f[0], f[1], f[2]);
            if (ids)
                (*ids)[i] = id;
        },
        ids ? nullptr : vectors->GetData());
}

bool PZFBlock::ReadData(PZIntArray* values, int count, int k, PZIntArray* ids)
{
    const ItemLayout layout{k, 0, ids != nullptr, k <= 8 ? LineForm::kScan : LineForm::kIntWords,
                            "No values in block. Cannot read block"};
    if (!values || k <= 0)
        return Error("Nothing to read into");
    if ((long long)k * count > INT_MAX || !SizeArray(values, k * count) || !SizeArray(ids, count))
        return SetAllocationError(PZ_LOCATION);
    return ReadItems(
        count, layout,
        [&](int i, int id, const int* v, const float*) {
            for (int j = 0; j < k; ++j)
                (*values)[i * k + j] = v[j];
            if (ids)
                (*ids)[i] = id;
        },
        ids ? nullptr : values->GetData());
}

bool PZFBlock::ReadData(int* values, int count, int k, int* ids)
{
    const ItemLayout layout{k, 0, ids != nullptr, k <= 8 ? LineForm::kScan : LineForm::kIntWords,
                            "No nodes in block. Cannot read block"};
    if (!values || k <= 0)
        return Error("Nothing to read into");
    return ReadItems(
        count, layout,
        [&](int i, int id, const int* v, const float*) {
            for (int j = 0; j < k; ++j)
                values[(long long)i * k + j] = v[j];
            if (ids)
                ids[i] = id;
        },
        ids ? nullptr : values);
}

bool PZFBlock::ReadData(PZFloatArray* values, int count, int d, PZIntArray* ids)
{
    const ItemLayout layout{0, d, ids != nullptr, d <= 3 ? LineForm::kScan : LineForm::kFloatWords,
                            "No nodes in block. Cannot read block"};
    if (!values || d <= 0)
        return Error("Nothing to read into");
    if ((long long)d * count > INT_MAX || !SizeArray(values, d * count) || !SizeArray(ids, count))
        return SetAllocationError(PZ_LOCATION);
    return ReadItems(
        count, layout,
        [&](int i, int id, const int*, const float* f) {
            for (int j = 0; j < d; ++j)
                (*values)[i * d + j] = f[j];
            if (ids)
                (*ids)[i] = id;
        },
        ids ? nullptr : values->GetData());
}

bool PZFBlock::ReadData(float* table, int width, int height, int* ids)
{
    const ItemLayout layout{0, width, ids != nullptr, width <= 3 ? LineForm::kScan : LineForm::kFloatWords,
                            "No nodes in block. Cannot read block"};
    if (!table || width <= 0)
        return Error("Nothing to read into");
    return ReadItems(
        height, layout,
        [&](int i, int id, const int*, const float* f) {
            for (int j = 0; j < width; ++j)
                table[(long long)i * width + j] = f[j];
            if (ids)
                ids[i] = id;
        },
        ids ? nullptr : table);
}

bool PZFBlock::Read3DData(PZVectorArray* first, PZVectorArray* second, int count, PZIntArray* ids)
{
    const ItemLayout layout{0, second ? 6 : 3, ids != nullptr, LineForm::kScan,
                            "No nodes in block. Cannot read block"};
    if (!first)
        return Error("Nothing to read into");
    if (!SizeArray(first, count) || !SizeArray(second, count) || !SizeArray(ids, count))
        return false;
    return ReadItems(
        count, layout,
        [&](int i, int id, const int*, const float* f) {
            (*first)[i].Set(f[0], f[1], f[2]);
            if (second)
                (*second)[i].Set(f[3], f[4], f[5]);
            if (ids)
                (*ids)[i] = id;
        },
        ids || second ? nullptr : first->GetData());
}

bool PZFBlock::Read1DData(PZVectorArray* vectors, PZFloatArray* values, int count, PZIntArray* ids)
{
    const ItemLayout layout{0, 4, ids != nullptr, LineForm::kScan, "No nodes in block. Cannot read block"};
    if (!vectors || !values)
        return Error("Nothing to read into");
    if (!SizeArray(vectors, count) || !SizeArray(values, count) || !SizeArray(ids, count))
        return false;
    return ReadItems(count, layout, [&](int i, int id, const int*, const float* f) {
        (*vectors)[i].Set(f[0], f[1], f[2]);
        (*values)[i] = f[3];
        if (ids)
            (*ids)[i] = id;
    });
}

// ---------------------------------------------------------------------------------------------
// Errors

bool PZFBlock::Error(const PZString& message)
{
    return SetError(PZ_LOCATION, PZ_ERROR_PZF, "%s\nBlock Type: %s. ID: %d", ~message, GetTypeName(), m_id);
}

bool PZFBlock::FileError(const PZString& message)
{
    if (m_parser && m_parser->HasError())
    {
        PZError parserError;
        m_parser->GetError(parserError, true);
        return SetError(PZ_LOCATION, PZ_ERROR_PZF, "%s\nBlock Type: %s. ID: %d\n%s", ~message, GetTypeName(),
                        m_id, ~parserError.GetText());
    }
    return Error(message);
}

// ---------------------------------------------------------------------------------------------
// Step blocks

int PZFStepBlockBase::FindStepIndex(int stepNumber)
{
    const int count = GetNumSteps();
    if (count <= 0 || GetStepNumberAt(count - 1) < stepNumber)
        return -1;
    if (stepNumber > 0 && stepNumber <= count && GetStepNumberAt(stepNumber - 1) == stepNumber)
        return stepNumber - 1;
    for (int i = 0; i < count; ++i)
        if (GetStepNumberAt(i) == stepNumber)
            return i;
    return -1;
}

void* PZFStepBlockBase::FindStep(int stepNumber)
{
    const int index = FindStepIndex(stepNumber);
    return index < 0 ? nullptr : GetStepAt(index);
}

int PZFStepBlockBase::GetStepInsertIndex(int stepNumber)
{
    const int count = GetNumSteps();
    if (count <= 0)
        return 0;
    if (GetStepNumberAt(count - 1) < stepNumber)
        return count;
    for (int i = 0; i < count; ++i)
        if (GetStepNumberAt(i) > stepNumber)
            return i;
    return count;
}

int PZFStepBlockBase::GetLastStepNumber()
{
    const int count = GetNumSteps();
    return count > 0 ? GetStepNumberAt(count - 1) : -1;
}

void PZFStepBlockBase::GetStepNumbers(PZIntArray* numbers)
{
    if (!numbers)
        return;
    const int count = GetNumSteps();
    for (int i = 0; i < count; ++i)
        numbers->AddGrow(GetStepNumberAt(i));
}
