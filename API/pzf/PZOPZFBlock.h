// The base of every PZF block type (PZFBlock) and of the step-wise types (PZFStepBlockBase).
//
// A block records where it stands in the input (ParseBlock, first pass), reads its values on
// demand (ReadBlock), drops them again (FreeBlock) and writes itself (WriteBlock). The base
// gives the framing helpers every type shares: positions, header skipping and checks, the
// ReadData family that reads items (an optional ID and a fixed number of ints or floats) from
// ASCII lines or the binary data section, ID lists, and the errors that name block type and ID.
// Blocks are reference counted; the block database holds one reference.
// Cost: reading is linear in the items; in binary files the item count is checked against the
// bytes of the data section before anything is read; ID lists refuse to expand ranges beyond
// the int-list limit (PZSetIntListRangeLimit).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/files/PZOFile.h"
#include "API/pzf/PZOPZFBlockTypes.h"

class PZFParser;

class PZFBlock : public PZRefCountClass, public PZErrorBase
{
public:
    PZFBlock(PZFParser* parser, int id);
    ~PZFBlock() override;
    PZFBlock(const PZFBlock&) = delete;
    PZFBlock& operator=(const PZFBlock&) = delete;

    virtual PZString GetDumpText();
    virtual bool CheckReferences() { return true; }
    virtual bool ParseBlock() = 0;
    virtual bool ReadBlock() = 0;
    virtual bool WriteBlock() = 0;
    virtual int GetNumItems() = 0;
    virtual void FreeBlock() = 0;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    int GetType() const { return m_type; }
    const char* GetTypeName() const { return PZFGetBlockKeyword(m_type); }
    PZFParser* GetParser() const { return m_parser; }
    void SetParser(PZFParser* parser) { m_parser = parser; }
    PZFilePosition GetFilePosition() const { return m_filePosition; }
    void SetFilePosition(PZFilePosition position) { m_filePosition = position; }
    int GetDataSectionSize() const { return m_dataSectionSize; }
    bool IsParsed() const { return m_parsed; }
    bool IsRead() const { return m_read; }

    // Takes the other block's position and parses this block there again.
    bool Reparse(const PZFBlock& other);

    // ---- helpers of the block types ----
    bool SaveFilePosition();
    bool RestoreFilePosition();
    bool SkipHeader();
    bool SkipDataAndCheckEnd(int dataSectionSize);
    bool CheckHeaderSize(int size, int minimum);
    // Binary parsing: the header size (checked against minimum) and the data size that open
    // a block header.
    bool ReadHeaderStart(int minimum, int* headerSize, int* dataSize);
    // Binary, at the start of a data section of dataSectionSize bytes: the value bytes it holds
    // (compressed files: the size word that opens the section), the input position unchanged;
    // -1 when it cannot be told. Bounds counts read from a header before anything is created.
    int64_t PeekValueBytes(int dataSectionSize);
    bool WriteBlockHeader();
    bool WriteBlockEnd();
    // Binary writing, once the data section's values went in after StartWriteDataBlock: closes
    // the section, lets writeHeader(dataSize) write the block header, then writes the section
    // and the block end. Any failure: "Error writing data block to file".
    template <class WriteHeader>
    bool WriteBinaryFrame(WriteHeader writeHeader);
    static PZString GetQuotedText(const PZString& line);
    // The integer after the first '#'; -1 when there is none.
    static int GetReferencedID(const PZString& text);

    bool ReadIDList(PZIntArray* ids);
    // The number of integers the words of a line stand for (a range a-b counts b - a + 1);
    // -1 for a word that is neither.
    static int CountIDs(const PZString& line);
    bool WriteIDList(const PZIntArray* ids);
    bool ReadCommaSeparatedData(int* destination, int expectedCount);

    // count 3-float vectors (sized here), with IDs when ids is given.
    bool ReadData(PZVectorArray* vectors, int count, PZIntArray* ids);
    // count items of k ints into values (sized to k * count).
    bool ReadData(PZIntArray* values, int count, int k, PZIntArray* ids);
    // count items of k ints into a caller array of k * count (ids: count entries or null).
    bool ReadData(int* values, int count, int k, int* ids);
    // count items of d floats (sized to d * count).
    bool ReadData(PZFloatArray* values, int count, int d, PZIntArray* ids);
    // height items of width floats into a caller table of width * height.
    bool ReadData(float* table, int width, int height, int* ids);
    // count items of one vector, or two when second is given.
    bool Read3DData(PZVectorArray* first, PZVectorArray* second, int count, PZIntArray* ids);
    // count items of one vector and one float.
    bool Read1DData(PZVectorArray* vectors, PZFloatArray* values, int count, PZIntArray* ids);

    bool Error(const PZString& message);
    bool FileError(const PZString& message);

protected:
    // The first pass's frame: the block's position is recorded, then parse(ascii) drops what an
    // earlier pass found and parses the block in the file's form; the block counts as parsed
    // only when that succeeds. False without a parser.
    template <class Parse> bool ParseFramed(Parse parse);
    bool ParserIsASCII() const;

    // Hands each line of the block to take, up to the next '*' line (given back) or the end of
    // the file; take answers false to stop early. False when this block or the line reader
    // recorded an error.
    template <class Take>
    bool ReadBlockLines(Take take);

    // How an item's ASCII line is read: every value required (whitespace separated), or words
    // separated also by commas where missing values take defaults.
    enum class LineForm { kScan, kIntWords, kFloatWords };
    struct ItemLayout
    {
        int numInts;
        int numFloats;
        bool withIDs;
        LineForm form;
        const char* emptyText;
    };
    // Reads count items; store(i, id, ints, floats) keeps each one. direct: where the records
    // land as they are (no IDs, the caller's array laid out like them); binary sections then
    // skip store and fill it in one read.
    template <class Store>
    bool ReadItems(int count, const ItemLayout& layout, Store store, void* direct = nullptr);
    // Binary items known to lie within the open section: read a piece of records at a time.
    template <class Store>
    bool ReadBinaryItems(int count, const ItemLayout& layout, Store store, void* direct);
    bool ReadItemLine(const ItemLayout& layout, int* id, int* ints, float* floats);
    bool CheckItemsFit(int count, const ItemLayout& layout);
    // Binary records without IDs: when the open section was decompressed into the parser's
    // buffer and its rest is exactly count elements of the array, that buffer becomes the
    // array (no copy, no second array of the section's size). False: read them as usual.
    // fileBytesKept: the caller keeps the values as they stand (never rewrites them in place),
    // so an uncompressed section may be mapped from the file instead.
    template <class T> bool AdoptSection(PZTypedArray<T>* array, int count, bool fileBytesKept = false);
    void* TakeSectionRest(int64_t bytes, bool fileBytesKept);
    bool SizeArray(PZArray* array, int count);
    // The parser's error moved into this block (false), or true when it holds none.
    bool TakeParserError();
    // Line access for ReadBlockLines (the parser is only declared here).
    PZString ReadParserLine();
    void UngetParserLine();
    bool ParserLinesEnded();
    // Section access for WriteBinaryFrame.
    bool FinishWriteSection(int* dataSize);
    bool WriteSectionAndBlockEnd();

    int32_t m_id;
    bool m_parsed = false;
    bool m_read = false;
    int32_t m_type = PZF_UNKNOWN;
    PZFParser* m_parser;
    PZFilePosition m_filePosition = 0;
    int32_t m_lineNumber = 0;   // ASCII: lines read before the recorded position
    int32_t m_dataSectionSize = -1;
};

template <class T> bool PZFBlock::AdoptSection(PZTypedArray<T>* array, int count, bool fileBytesKept)
{
    static_assert(sizeof(T) % 4 == 0, "records of 4-byte values");
    void* data = count > 0 ? TakeSectionRest((int64_t)count * (int64_t)sizeof(T), fileBytesKept) : nullptr;
    if (!data)
        return false;
    array->SetDataPtr(static_cast<T*>(data), count);
    return true;
}

template <class WriteHeader>
bool PZFBlock::WriteBinaryFrame(WriteHeader writeHeader)
{
    int dataSize = 0;
    if (!FinishWriteSection(&dataSize))
        return FileError("Error writing data block to file");
    writeHeader(dataSize);
    if (!WriteSectionAndBlockEnd())
        return FileError("Error writing data block to file");
    return true;
}

template <class Parse> bool PZFBlock::ParseFramed(Parse parse)
{
    if (!m_parser || !SaveFilePosition())
        return false;
    if (!parse(ParserIsASCII()))
        return false;
    m_parsed = true;
    return true;
}

template <class Take>
bool PZFBlock::ReadBlockLines(Take take)
{
    for (;;)
    {
        const PZString line = ReadParserLine();
        if (line.IsEmpty())
            return ParserLinesEnded();
        if ((~line)[0] == '*')
        {
            UngetParserLine();
            return !HasError();
        }
        if (!take(line))
            return !HasError();
    }
}

// Blocks whose content is a list of steps sorted by ascending step number; each step record
// begins with its int32 step number. A step stays in effect from the state whose zero-based
// index is its number minus 1 up to the next step.
class PZFStepBlockBase : public PZFBlock
{
public:
    using PZFBlock::PZFBlock;

    virtual int GetNumSteps() = 0;
    virtual int GetStepNumberAt(int position) = 0;
    virtual void* GetStepAt(int position) = 0;

    int FindStepIndex(int stepNumber);
    void* FindStep(int stepNumber);
    int GetStepInsertIndex(int stepNumber);
    int GetLastStepNumber();
    void GetStepNumbers(PZIntArray* numbers);
};
