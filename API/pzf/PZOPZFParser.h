// PZFParser: reads and writes PZF files, the library's own model-and-result format, in its
// ASCII form (keyword blocks of text lines) and its binary form (framed 32-bit blocks whose data
// sections may be bzip2-compressed).
//
// Reading is two-staged: ParseFile frames every block, creates its block object (through the
// factory table, type -> constructor) and lets it record its position and counts in the block
// database; a caller then reads the values of the blocks it needs with their ReadBlock. Writing
// goes through CreateOutputFile (or AppendFile), the blocks' WriteBlock and CloseOutputFile.
// Every size, count and offset read from the file is checked against the file before it is
// used to skip, allocate or index; a damaged file gives an error naming the position.
//
// Cost at scale: the first pass reads block headers and ASCII lines but skips binary data
// sections, so opening a large binary file costs little. A compressed data section is
// decompressed into the data-block buffer (its decompressed size in memory once); an
// uncompressed one is read from the file as the block asks for its values, within the section's
// bounds, so a block's records go straight into its own arrays without a copy of the section. The block database finds blocks by type and ID in O(1) and sorts a type's
// blocks once when they are addressed by position. An output file is written as a temporary
// file beside the target and renamed over it by CloseOutputFile; an append is cut back to the
// old length when it fails or is given up.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOVector.h"
#include "API/files/PZOFile.h"
#include "API/files/PZOSafeWrite.h"
#include "API/pzf/PZOPZFBlockTypes.h"
#include "platform/fileio/FileStamp.h"

#include <cstdint>
#include <cstdio>

class PZFBlock;
class PZFParser;
class PZFBlockDB;
class PZProgress;
class PZTrovikAPIInstance;

// Creates the block object of one type; the factory table holds one per type index (null:
// the type has no block class).
using PZFBlockFactory = PZFBlock* (*)(PZFParser* parser, int typeIndex, int id);

class PZFParser : public PZObject, public PZErrorBase
{
public:
    // Longest ASCII line (without its line break); a longer line is an error.
    static constexpr int kMaxLineLength = 8191;
    // Data sections up to this many value bytes are stored uncompressed in compressed files.
    static constexpr int kCompressionThreshold = 4096;

    PZFParser(PZTrovikAPIInstance* instance, const PZString& fileName);
    ~PZFParser() override;
    PZFParser(const PZFParser&) = delete;
    PZFParser& operator=(const PZFParser&) = delete;

    // ---- overridable by file variants ----
    virtual void Reset();
    virtual bool IsPZFFile(const PZString& fileName, bool* lumenFile);
    virtual bool IsLumenFile() { return false; }
    virtual bool IsEndOfBlockMarker(int value) { return value == PZF_END_OF_BLOCK; }
    virtual bool CreateOutputFile(bool binary, bool compressed);
    virtual bool AppendFile(const PZString& fileName);
    virtual bool CloseOutputFile();
    virtual bool WriteFileHeader();
    virtual PZString ReadLine();
    virtual void WriteLine(const PZString& text);
    // length bytes of text and a line end.
    void WriteLine(const char* text, int length);
    virtual void WriteLineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual bool Write(const void* bytes, int length);
    virtual bool Write(const PZVector& vector);
    virtual bool Write(int value);
    virtual bool Write(float value);
    virtual void WriteText(const PZString& text);
    virtual void WriteTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void UngetLine() { m_unget = true; }
    virtual void ClearUngetLine() { m_unget = false; }
    virtual bool GetPosition(PZFilePosition* position);
    virtual int SetPosition(PZFilePosition position);
    virtual float ReadOneFloat(bool* endOfFile);
    virtual int32_t ReadOneInt(bool* endOfFile);
    virtual bool ReadOneVector(PZVector* vector);
    virtual bool ReadC80(char buffer[80]);
    virtual PZString ReadC80AsString(bool* endOfFile);
    virtual bool ReadBytes(void* destination, int length);
    // count 4-byte values in one read, in this machine's byte order.
    bool ReadWords(void* destination, int64_t count);
    // The unread rest of an open decompressed section of 4-byte values, handed over when it is
    // exactly bytes long: moved to the buffer's start, in this machine's byte order, owned by
    // the caller (a PZMalloc block). A section read from the file (stored, not compressed) in
    // this machine's byte order comes as the file's pages mapped (MapFileBlock,
    // platform/fileio/FileBlocks.h, which holds them against another program rewriting the
    // file) when fileBytesKept says the caller never rewrites the values in place. Null otherwise (also when the file cannot be mapped), or when
    // the rest differs from bytes: the caller reads the values as usual.
    void* TakeDataBlockRest(int64_t bytes, bool fileBytesKept = false);
    virtual bool SkipBytes(int64_t count);
    virtual bool WriteC80(const PZString& text);
    virtual bool WriteEndOfBlockMarker() { return Write(int(PZF_END_OF_BLOCK)); }
    virtual bool CheckFileHeader();
    virtual bool SkipAppendedFileHeader(int word);
    virtual bool SkipFileHeader();

    // ---- names ----
    void SetFileName(const PZString& name) { m_fileName = name; }
    void SetOutputFileName(const PZString& name) { m_outputFileName = name; }
    const PZString& GetFileName() const { return m_fileName; }
    const PZString& GetOutputFileName() const { return m_outputFileName; }

    // ---- reading passes ----
    bool ParseFile(PZProgress* progress);
    bool ReadFile(PZProgress* progress);
    bool CheckAllReferences(PZProgress* progress);
    void SetFastParse(bool fastParse) { m_fastParse = fastParse; }
    bool GetFastParse() const { return m_fastParse; }
    bool FindNextBlock(int* typeIndex, int* id, bool* endOfFile);
    bool GetBlockTypeAndID(const PZString& line, int* typeIndex, int* id);
    bool CheckBlockIDs();
    bool DumpContents(bool readData);

    // ---- blocks ----
    PZFBlock* CreateBlock(int typeIndex, int id);
    bool AddBlock(PZFBlock* block);
    PZFBlock* FindBlock(int typeIndex, int id) const;
    PZFBlock* GetBlockByIndex(int typeIndex, int index) const;
    int FindBlockIndex(int typeIndex, int id) const;
    int GetNumBlocks(int typeIndex) const;
    int GetTotalNumBlocks() const;
    int GetNextFreeBlockID(int typeIndex) const;
    PZFBlock* GetBlockAt(int n) const;
    PZFBlockDB* GetBlockDB() const { return m_blockDB; }
    // The factory of a type index (null outside the table or for a type without a class).
    static PZFBlockFactory GetBlockFactory(int typeIndex);

    // ---- messages ----
    void Warning(const PZString& message, const PZString& caption = PZString());
    void Info(const PZString& message, const PZString& caption = PZString());
    PZString GetPositionText();

    // ---- state ----
    int GetVersion() const { return m_version; }
    bool IsASCII() const { return !m_binary; }
    bool IsBinary() const { return m_binary; }
    bool IsCompressed() const { return m_compressed; }
    bool IsByteSwapped() const { return m_byteSwap; }
    bool IsParsed() const { return m_parsed; }
    int GetLineNumber() const { return m_lineNumber; }
    // Blocks that return to a recorded position put the line count back with it.
    void SetLineNumber(int lineNumber) { m_lineNumber = lineNumber; }
    const PZString& GetCurrentLine() const { return m_currentLine; }
    bool IsBinaryFile(FILE* stream);
    // Length of the input file when it was opened (0 without one).
    int64_t GetInputLength() const { return m_inputLength; }
    // True when another program wrote to the open input file, cut or emptied it since it was
    // opened: what is read from it now is not what the first pass found.
    bool IsInputChanged() const;
    // True when count more bytes lie between the input position and the end of the file.
    bool FitsInInput(int64_t count);

    // ---- header extension and data-block buffer ----
    bool WriteHeaderExtension();
    bool ReadHeaderExtension();
    // Opens one data section (dataSectionSize bytes from the input position) for reading:
    // a compressed one is decompressed into the buffer, an uncompressed one is read from the
    // file on demand (reads stop at its end). expectedBytes >= 0: the values must take exactly
    // that many bytes once decompressed; checked before anything of that size is allocated.
    // While a section is open the input position reads as the section's end, as if the whole
    // section had been taken in at once; FinishReadDataBlock moves there.
    bool StartReadDataBlock(int dataSectionSize, int64_t expectedBytes = -1);
    void FinishReadDataBlock();
    int GetDataBlockSize() const { return m_bufferMode == kReadFromFile ? m_sectionBytes : m_buffer.GetCount(); }
    // Bytes of the open section not read yet (0 when none is open).
    int GetDataBlockRemaining() const { return m_bufferActive ? GetDataBlockSize() - m_bufferPosition : 0; }
    bool StartWriteDataBlock(int valueBytes);
    bool FinishWriteDataBlock(int* dataSectionSize);
    bool WriteDataBlock();

protected:
    bool OpenInput();
    void CloseInput();
    // Closes the output; keep: rename the temporary over the target (or keep the append).
    bool FinishOutput(bool keep);
    bool ParseBlocks(PZProgress* progress);
    bool ReadBlocks(PZProgress* progress);
    bool FindNextBinaryBlock(int* typeIndex, int* id, bool* endOfFile);
    bool FindNextASCIIBlock(int* typeIndex, int* id, bool* endOfFile);
    bool SkipUnknownBinaryBlock(int code);
    bool OpenForReading();
    bool PushHeaderError();
    // Raw reads and writes of the input/output or the active buffer.
    enum class ReadResult { kOk, kEnd, kFailed };
    ReadResult ReadRaw(void* destination, int length);
    bool ReadLargeSection(void* destination, int length);
    // One 4-byte value, swapped when needed; false at the end (flag set) or on an error.
    bool ReadValue(void* value, bool* endOfFile, const char* what);
    // The first block of the file; error 1204 when there is none.
    bool FindFirstBlock(int* typeIndex, int* id, bool* endOfFile);
    bool WriteRaw(const void* bytes, int length);
    // length bytes (at most a longest line and its line end) as the current line.
    void SetCurrentLine(const char* text, int length);
    void SendMessage(int kind, const PZString& message, const PZString& caption, const char* defaultCaption);

    PZTrovikAPIInstance* m_instance = nullptr;
    PZString m_fileName;
    PZString m_outputFileName;
    FILE* m_input = nullptr;
    FILE* m_output = nullptr;
    bool m_binary = false;
    bool m_byteSwap = false;
    PZFBlockDB* m_blockDB = nullptr;
    PZString m_currentLine;
    int32_t m_lineNumber = 0;
    bool m_unget = false;
    bool m_parsed = false;
    int32_t m_version = 1;
    bool m_fastParse = true;
    // Data-block modes: writing into the buffer, reading from it, reading the open section
    // straight from the input file.
    static constexpr uint8_t kWriteBuffer = 0;
    static constexpr uint8_t kReadBuffer = 1;
    static constexpr uint8_t kReadFromFile = 2;
    PZUbyteArray m_buffer;
    bool m_bufferActive = false;
    int32_t m_bufferPosition = 0;
    int32_t m_uncompressedSize = -1;
    uint8_t m_bufferMode = 255;
    int32_t m_sectionBytes = 0;          // kReadFromFile: the section's value bytes
    PZFilePosition m_sectionEnd = 0;     // kReadFromFile: the input position after the section
    bool m_compressed = false;

    int64_t m_inputLength = 0;
    hesko::fileio::FileStamp m_inputStamp;  // the input file as it was opened
    // Output bookkeeping: the temporary written in place of the target, or for an append the
    // length the file had before; a write that failed keeps the target as it was.
    PZReplaceFile m_outputReplacement;   // a new output file until it is complete
    int64_t m_appendLength = -1;
    bool m_outputFailed = false;
    int m_outputErrno = 0;  // the system's reason of the first failed write, 0 if none
    void NoteOutputFailure();
};
