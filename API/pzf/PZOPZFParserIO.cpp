// PZFParser's primitives: lines, typed values, 80-character fields, positions, the data-block
// buffer with its compression, and the output file.
#include "API/pzf/PZOPZFParser.h"

#include "API/core/PZOCNumberScope.h"
#include "platform/fileio/FileBlocks.h"
#include "API/core/PZOParallel.h"
#include "API/files/PZOCompression.h"
#include "API/files/PZOSafeWrite.h"
#include "API/pzf/PZOPZFText.h"
#include "platform/fileio/LogFile.h"
#include "platform/fileio/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kFieldSize = 80;

bool IsCommentStart(char c) { return c == '!' || c == '#' || c == ';'; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines

PZString PZFParser::ReadLine()
{
    if (m_unget)
    {
        m_unget = false;
        return m_currentLine;
    }
    SetCurrentLine("", 0);
    if (!m_input)
        return m_currentLine;
    char line[kMaxLineLength + 3];
    for (;;)
    {
        // One line, byte by byte up to its line feed: a zero byte or an overlong line is an
        // error, never silently cut or split into two lines.
        int length = 0;
        int c = 0;
        bool tooLong = false;
        bool zeroByte = false;
        while ((c = getc_unlocked(m_input)) != EOF)
        {
            if (c == 0)
                zeroByte = true;
            if (length < kMaxLineLength + 2)
                line[length++] = static_cast<char>(c);
            else
                tooLong = true;
            if (c == '\n')
                break;
        }
        if (length == 0)
        {
            if (std::ferror(m_input))
                SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading line %d", m_lineNumber + 1);
            return m_currentLine;
        }
        ++m_lineNumber;
        int content = length;
        if (content > 0 && line[content - 1] == '\n')
            --content;
        if (content > 0 && line[content - 1] == '\r')
            --content;
        if (tooLong || content > kMaxLineLength)
        {
            SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Line %d is longer than %d characters",
                     m_lineNumber, kMaxLineLength);
            return m_currentLine;
        }
        if (zeroByte)
        {
            SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Line %d holds a zero byte", m_lineNumber);
            return m_currentLine;
        }
        line[length] = 0;
        if (!PZFIsBlankLine(line) && !IsCommentStart(line[0]))
        {
            SetCurrentLine(line, length);
            return m_currentLine;
        }
    }
}

void PZFParser::SetCurrentLine(const char* text, int length)
{
    // The current line keeps one buffer of the longest line between lines, so reading a line
    // allocates nothing for it.
    if (m_currentLine.GetBufferSize() < kMaxLineLength + 3 && !m_currentLine.SetBufferSize(kMaxLineLength + 3))
    {
        m_currentLine.Assign(text, length);
        return;
    }
    if (length > 0)
        std::memcpy(m_currentLine.GetBuffer(), text, size_t(length));
    m_currentLine.Truncate(length);
}

void PZFParser::WriteLine(const PZString& text)
{
    WriteLine(~text, text.GetLength());
}

void PZFParser::WriteLine(const char* text, int length)
{
    if (!m_output)
        return;
    // The text and its line end in one piece: a line costs one buffered write.
    if (length >= 0 && (length == 0 || std::fwrite(text, 1, size_t(length), m_output) == size_t(length)) &&
        std::fputc('\n', m_output) != EOF)
        return;
    NoteOutputFailure();
    SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing to %s", ~m_outputFileName);
}

void PZFParser::NoteOutputFailure()
{
    if (!m_outputFailed || m_outputErrno == 0)
        m_outputErrno = errno;
    m_outputFailed = true;
}

void PZFParser::WriteLineF(const char* format, ...)
{
    // Printed into a local buffer (numbers in the C notation) and written with its line end;
    // only a line longer than the buffer goes through a string.
    char line[512];
    va_list args;
    va_start(args, format);
    int length = -1;
    {
        PZCNumberScope cNumbers;
        va_list copy;
        va_copy(copy, args);
        length = std::vsnprintf(line, sizeof line, format, copy);
        va_end(copy);
    }
    if (length >= 0 && size_t(length) < sizeof line)
        WriteLine(line, length);
    else
        WriteLine(PZString::FromFormatV(format, args));
    va_end(args);
}

void PZFParser::WriteText(const PZString& text)
{
    if (!m_output)
        return;
    const int length = text.GetLength();
    if (length > 0 && std::fwrite(~text, 1, size_t(length), m_output) != size_t(length))
    {
        NoteOutputFailure();
        SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing to %s", ~m_outputFileName);
    }
}

void PZFParser::WriteTextF(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    WriteText(text);
}

// ---------------------------------------------------------------------------------------------
// Positions

bool PZFParser::GetPosition(PZFilePosition* position)
{
    if (m_input && position && m_bufferActive && m_bufferMode == kReadFromFile)
    {
        *position = m_sectionEnd;
        return true;
    }
    return m_input && position && PZGetStreamPosition(m_input, *position);
}

int PZFParser::SetPosition(PZFilePosition position)
{
    if (!m_binary)
        ClearUngetLine();
    if (m_bufferActive && m_bufferMode == kReadFromFile)
    {
        // Moving elsewhere leaves the section open on the file.
        m_bufferActive = false;
        m_bufferMode = 255;
        m_sectionBytes = 0;
    }
    if (!m_input || position < 0 || position > m_inputLength || !PZSetStreamPosition(m_input, position))
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, "Cannot move to position %lld", (long long)position);
        return -1;
    }
    return 0;
}

bool PZFParser::FitsInInput(int64_t count)
{
    PZFilePosition position = 0;
    return count >= 0 && GetPosition(&position) && count <= m_inputLength - position;
}

// ---------------------------------------------------------------------------------------------
// Binary reads

namespace
{
// A data section read straight into its array spends most of its time copying out of the page
// cache and first touching the array's fresh pages, both in the kernel on the reading thread.
// Sections this large are read in slices side by side (positioned reads of the same file), so
// that both costs spread over the library's threads.
constexpr int kSliceBytes = 2 << 20;
constexpr int kSlicedReadBytes = 4 * kSliceBytes;

// length bytes of the file under fd from at on into destination, in slices on several threads;
// false when a slice came short or failed (the destination then holds some of it).
bool ReadInSlices(int fd, int64_t at, char* destination, int length)
{
    std::atomic<bool> whole{true};
    const bool ran = PZParallelChunks(
        length, kSliceBytes,
        [&](int, int begin, int end) {
            for (int done = begin; done < end && whole.load(std::memory_order_relaxed);)
            {
                const ssize_t got = pread(fd, destination + done, size_t(end - done), off_t(at + done));
                if (got > 0)
                    done += int(got);
                else if (got < 0 && errno == EINTR)
                    continue;
                else
                    whole.store(false, std::memory_order_relaxed);
            }
            return whole.load(std::memory_order_relaxed);
        },
        length / 256);
    return ran && whole.load();
}
}  // namespace

// The stream's next length bytes read in slices, and the stream moved past them. False when
// they could not be (a stream without a position, a short slice): the stream is where it was,
// and the caller reads them as usual.
bool PZFParser::ReadLargeSection(void* destination, int length)
{
    const off_t at = ftello(m_input);
    if (at < 0 || !ReadInSlices(fileno(m_input), at, static_cast<char*>(destination), length))
        return false;
    return fseeko(m_input, at + off_t(length), SEEK_SET) == 0;
}

PZFParser::ReadResult PZFParser::ReadRaw(void* destination, int length)
{
    if (length <= 0)
        return ReadResult::kOk;
    if (m_bufferActive)
    {
        if (m_bufferMode == kWriteBuffer || (int64_t)m_bufferPosition + length > GetDataBlockSize())
        {
            SetError(PZ_LOCATION, PZ_ERROR_FILE_READ,
                     "Read past the end of the data section: %d bytes at position %d of %d",
                     length, m_bufferPosition, GetDataBlockSize());
            return ReadResult::kFailed;
        }
        if (m_bufferMode == kReadBuffer)
            std::memcpy(destination, m_buffer.GetData() + m_bufferPosition, size_t(length));
        else if (!(length >= kSlicedReadBytes && ReadLargeSection(destination, length)) &&
                 fread_unlocked(destination, 1, size_t(length), m_input) != size_t(length))
            return ReadResult::kFailed;   // the file changed under us: the caller names the read
        m_bufferPosition += length;
        return ReadResult::kOk;
    }
    if (!m_input)
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, "No input file");
        return ReadResult::kFailed;
    }
    const size_t got = std::fread(destination, 1, size_t(length), m_input);
    if (got == size_t(length))
        return ReadResult::kOk;
    // A clean end (nothing read at the end of the file) is how the block finder stops; a value
    // cut in two by the end of the file is damage.
    if (got == 0 && std::feof(m_input))
        return ReadResult::kEnd;
    return ReadResult::kFailed;
}

bool PZFParser::ReadValue(void* value, bool* endOfFile, const char* what)
{
    if (endOfFile)
        *endOfFile = false;
    const ReadResult result = ReadRaw(value, 4);
    if (result == ReadResult::kOk)
    {
        if (m_byteSwap)
            PZSwapBytes(value, 4, 1);
        return true;
    }
    if (result == ReadResult::kEnd && endOfFile)
        *endOfFile = true;
    else
        SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading %s. %s", what, ~GetPositionText());
    return false;
}

int32_t PZFParser::ReadOneInt(bool* endOfFile)
{
    int32_t value = 0;
    return ReadValue(&value, endOfFile, "an integer") ? value : 0;
}

float PZFParser::ReadOneFloat(bool* endOfFile)
{
    float value = 0.0f;
    return ReadValue(&value, endOfFile, "a float") ? value : 0.0f;
}

bool PZFParser::ReadOneVector(PZVector* vector)
{
    float xyz[3];
    if (!vector || ReadRaw(xyz, 12) != ReadResult::kOk)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading a vector. %s", ~GetPositionText());
    if (m_byteSwap)
        PZSwapBytes(xyz, 4, 3);
    vector->Set(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool PZFParser::ReadC80(char buffer[80])
{
    if (!buffer || ReadRaw(buffer, kFieldSize) != ReadResult::kOk)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading a text field. %s",
                        ~GetPositionText());
    return true;
}

PZString PZFParser::ReadC80AsString(bool* endOfFile)
{
    char field[kFieldSize + 1] = {};
    if (endOfFile)
        *endOfFile = false;
    const ReadResult result = ReadRaw(field, kFieldSize);
    if (result == ReadResult::kOk)
        return PZString(field);
    if (result == ReadResult::kEnd && endOfFile)
        *endOfFile = true;
    else
        SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading a text field. %s", ~GetPositionText());
    return PZString("");
}

bool PZFParser::ReadBytes(void* destination, int length)
{
    if (!destination || length < 0)
        return false;
    if (ReadRaw(destination, length) != ReadResult::kOk)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading %d bytes. %s", length,
                        ~GetPositionText());
    return true;
}

bool PZFParser::ReadWords(void* destination, int64_t count)
{
    if (!destination || count < 0 || count > INT_MAX / 4)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Cannot read %lld values. %s", (long long)count,
                        ~GetPositionText());
    if (ReadRaw(destination, int(4 * count)) != ReadResult::kOk)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading %lld values. %s", (long long)count,
                        ~GetPositionText());
    if (m_byteSwap)
        PZSwapBytes(destination, 4, int(count));
    return true;
}

namespace
{
// Below this a section is read: a mapping of its own costs more than the copy it saves.
constexpr int64_t kMappedSectionBytes = int64_t(1) << 20;
}  // namespace

void* PZFParser::TakeDataBlockRest(int64_t bytes, bool fileBytesKept)
{
    if (m_bufferActive && m_bufferMode == kReadFromFile)
    {
        // The section's bytes are the array's as they stand (values in this machine's byte
        // order, nothing rewritten): the array is the file's pages, mapped, not a copy of them
        // in fresh memory.
        if (!fileBytesKept || m_byteSwap || bytes < kMappedSectionBytes || bytes % 4 != 0 ||
            bytes != GetDataBlockRemaining() || !m_input)
            return nullptr;
        const off_t at = ftello(m_input);
        // Values a mapping places on their own alignment only.
        if (at < 0 || at % 4 != 0)
            return nullptr;
        void* data = hesko::fileio::MapFileBlock(fileno(m_input), int64_t(at), size_t(bytes));
        if (!data)
            return nullptr;
        if (fseeko(m_input, at + off_t(bytes), SEEK_SET) != 0)
        {
            PZFree(data);
            return nullptr;
        }
        m_bufferPosition += int(bytes);
        return data;
    }
    if (!m_bufferActive || m_bufferMode != kReadBuffer || bytes <= 0 || bytes % 4 != 0 ||
        bytes != GetDataBlockRemaining())
        return nullptr;
    PZubyte* data = m_buffer.GetData();
    if (m_bufferPosition > 0)
        std::memmove(data, data + m_bufferPosition, size_t(bytes));
    if (m_byteSwap)
        PZSwapBytes(data, 4, int(bytes / 4));
    m_buffer.DetachDataPtr();
    m_bufferPosition = 0;
    return data;
}

bool PZFParser::SkipBytes(int64_t count)
{
    if (count <= 0)
        return true;
    if (m_bufferActive)
    {
        if ((int64_t)m_bufferPosition + count > GetDataBlockSize())
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ,
                            "Skip past the end of the data section: %lld bytes at position %d of %d",
                            (long long)count, m_bufferPosition, GetDataBlockSize());
        if (m_bufferMode == kReadFromFile && !PZSkipStream(m_input, count))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, "Cannot skip %lld bytes. %s",
                            (long long)count, ~GetPositionText());
        m_bufferPosition += int32_t(count);
        return true;
    }
    if (!FitsInInput(count))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Skip of %lld bytes past the end of the file. %s",
                        (long long)count, ~GetPositionText());
    if (!PZSkipStream(m_input, count))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, "Cannot skip %lld bytes. %s",
                        (long long)count, ~GetPositionText());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Binary writes

bool PZFParser::WriteRaw(const void* bytes, int length)
{
    if (length < 0 || (!bytes && length > 0))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Nothing to write");
    if (length == 0)
        return true;
    if (m_bufferActive && m_bufferMode == kWriteBuffer)
    {
        // Writing past the announced size grows the section instead of writing beyond it.
        const int64_t end = (int64_t)m_bufferPosition + length;
        if (end > INT_MAX)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Data section too large");
        if (end > m_buffer.GetCount())
        {
            // The capacity grows geometrically (writing within it never reallocates), the count
            // marks what was written.
            const int64_t doubled = 2 * (int64_t)m_buffer.GetCapacity();
            const int64_t capacity = end > doubled ? end : (doubled > INT_MAX ? INT_MAX : doubled);
            if (end > m_buffer.GetCapacity() && !m_buffer.Resize(int(capacity), -1, false))
                return SetAllocationError(PZ_LOCATION);
            m_buffer.SetCount(int(end));
        }
        std::memcpy(m_buffer.GetData() + m_bufferPosition, bytes, size_t(length));
        m_bufferPosition = int32_t(end);
        return true;
    }
    if (!m_output)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "No output file");
    if (std::fwrite(bytes, 1, size_t(length), m_output) != size_t(length))
    {
        NoteOutputFailure();
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing to %s", ~m_outputFileName);
    }
    return true;
}

bool PZFParser::Write(const void* bytes, int length) { return WriteRaw(bytes, length); }

bool PZFParser::Write(int value)
{
    const int32_t word = value;
    return WriteRaw(&word, 4);
}

bool PZFParser::Write(float value) { return WriteRaw(&value, 4); }

bool PZFParser::Write(const PZVector& vector)
{
    return Write(vector.x) && Write(vector.y) && Write(vector.z);
}

bool PZFParser::WriteC80(const PZString& text)
{
    char field[kFieldSize] = {};
    const int length = text.GetLength() < kFieldSize ? text.GetLength() : kFieldSize;
    if (length > 0)
        std::memcpy(field, ~text, size_t(length));
    return WriteRaw(field, kFieldSize);
}

// ---------------------------------------------------------------------------------------------
// Data-block buffer

bool PZFParser::StartReadDataBlock(int dataSectionSize, int64_t expectedBytes)
{
    if (!m_binary || dataSectionSize <= 0)
        return true;
    // A section still open on the file is left at its end, where one read whole leaves it.
    if (m_bufferActive && m_bufferMode == kReadFromFile && m_input)
        PZSetStreamPosition(m_input, m_sectionEnd);
    m_bufferActive = false;
    m_bufferMode = 255;
    m_bufferPosition = 0;
    const char* const readError = "Error reading data section of a block into memory";
    if (!FitsInInput(dataSectionSize))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. Section of %d bytes past the end of the file. %s",
                        readError, dataSectionSize, ~GetPositionText());
    int valueBytes = dataSectionSize;
    int32_t word = -1;
    if (m_compressed)
    {
        if (dataSectionSize < 4)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. Section of %d bytes has no size word. %s",
                            readError, dataSectionSize, ~GetPositionText());
        word = ReadOneInt(nullptr);
        if (HasError())
            return false;
        valueBytes = dataSectionSize - 4;
        if (word < -1 || (int64_t)word > PZ_MAX_DECOMPRESSED_SIZE)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. Illegal uncompressed size %d. %s",
                            readError, word, ~GetPositionText());
    }
    const int64_t uncompressed = word >= 0 ? word : valueBytes;
    if (expectedBytes >= 0 && uncompressed != expectedBytes)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ,
                        "%s. The section holds %lld value bytes, the block needs %lld. %s", readError,
                        (long long)uncompressed, (long long)expectedBytes, ~GetPositionText());
    if (word < 0)
    {
        // Stored values are read from the file as the block asks for them: no copy of the
        // section, and a block's records can go straight into its arrays.
        PZFilePosition position = 0;
        if (!GetPosition(&position))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. %s", readError, ~GetPositionText());
        m_buffer.Free();
        m_sectionBytes = valueBytes;
        m_sectionEnd = position + valueBytes;
        m_bufferActive = true;
        m_bufferMode = kReadFromFile;
        m_bufferPosition = 0;
        return true;
    }
    PZUbyteArray packed;
    if (!packed.Alloc(valueBytes, -1, true))
        return SetAllocationError(PZ_LOCATION);
    if (valueBytes > 0 && std::fread(packed.GetData(), 1, size_t(valueBytes), m_input) != size_t(valueBytes))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. %s", readError, ~GetPositionText());
    if (!PZDecompressByteArray(packed, m_buffer, word))
    {
        m_buffer.Free();
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s. The compressed values are damaged. %s",
                        readError, ~GetPositionText());
    }
    m_bufferActive = true;
    m_bufferMode = kReadBuffer;
    m_bufferPosition = 0;
    return true;
}

void PZFParser::FinishReadDataBlock()
{
    if (!m_binary)
        return;
    // A section read from the file leaves the input after it, as a section read whole would.
    if (m_bufferActive && m_bufferMode == kReadFromFile && m_input)
        PZSetStreamPosition(m_input, m_sectionEnd);
    m_sectionBytes = 0;
    m_bufferActive = false;
    m_buffer.Free();
    m_bufferPosition = 0;
    m_bufferMode = 255;
}

bool PZFParser::StartWriteDataBlock(int valueBytes)
{
    if (!m_binary)
        return true;
    m_buffer.Free();
    if (valueBytes > 0 && !m_buffer.Alloc(valueBytes, -1, false))
        return SetAllocationError(PZ_LOCATION);
    m_buffer.SetCount(0);
    m_bufferActive = true;
    m_bufferMode = kWriteBuffer;
    m_bufferPosition = 0;
    m_uncompressedSize = -1;
    return true;
}

bool PZFParser::FinishWriteDataBlock(int* dataSectionSize)
{
    if (!m_binary)
    {
        if (dataSectionSize)
            *dataSectionSize = 0;
        return true;
    }
    m_bufferActive = false;
    // The section is what was written, never bytes that were announced but not written.
    const int written = m_bufferPosition;
    m_buffer.SetCount(written);
    m_bufferPosition = 0;
    m_uncompressedSize = -1;
    int size = written;
    if (m_compressed)
    {
        size = written + 4;
        if (written > kCompressionThreshold)
        {
            PZUbyteArray packed;
            if (!PZCompressByteArray(m_buffer, packed))
            {
                m_buffer.Free();
                m_bufferMode = 255;
                return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Compression of a data section failed");
            }
            m_uncompressedSize = written;
            m_buffer = std::move(packed);
            size = m_buffer.GetCount() + 4;
        }
    }
    if (dataSectionSize)
        *dataSectionSize = size;
    return true;
}

bool PZFParser::WriteDataBlock()
{
    if (!m_binary)
        return true;
    bool ok = true;
    if (m_compressed)
        ok = Write(int(m_uncompressedSize));
    if (ok && m_buffer.GetCount() > 0)
        ok = WriteRaw(m_buffer.GetData(), m_buffer.GetCount());
    m_buffer.Free();
    m_bufferMode = 255;
    m_bufferActive = false;
    m_uncompressedSize = -1;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Output file

bool PZFParser::CreateOutputFile(bool binary, bool compressed)
{
    if (m_outputFileName.IsEmpty())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "No output file name");
    FinishOutput(false);
    m_binary = binary;
    m_compressed = binary && compressed;
    m_version = m_compressed ? 2 : 1;
    m_output = m_outputReplacement.Open(m_outputFileName);
    if (!m_output)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_CREATION, "Error creating PZF file: %s (mode: %s)",
                        ~m_outputFileName, binary ? "wb" : "w");
    m_appendLength = -1;
    m_outputFailed = false;
    m_outputErrno = 0;
    if (WriteFileHeader() && !HasError())
        return true;
    // A file whose header could not be written is given up, so no later close keeps it.
    FinishOutput(false);
    return false;
}

bool PZFParser::WriteFileHeader()
{
    if (m_binary)
    {
        Write(int(PZF_MAGIC_1));
        Write(int(PZF_MAGIC_2));
        Write(int(PZF_MAGIC_3));
        if (m_compressed)
        {
            Write(2);
            WriteHeaderExtension();
        }
        else
        {
            Write(1);
        }
    }
    else
    {
        WriteLineF("*PZF-%d.00", 1);
        WriteLine("");
    }
    return !HasError();
}

bool PZFParser::WriteHeaderExtension()
{
    Write(4);
    Write(m_compressed ? 1 : 0);
    return !HasError();
}

bool PZFParser::ReadHeaderExtension()
{
    if (m_version <= 1)
        return true;
    const int32_t length = ReadOneInt(nullptr);
    const int32_t compressed = ReadOneInt(nullptr);
    if (HasError())
        return false;
    if (length < 4 || length > PZF_MAX_HEADER_SIZE)
        return SetError(PZ_LOCATION, PZ_ERROR_PZF_HEADER, "Illegal header extension length %d", length);
    m_compressed = compressed != 0;
    return SkipBytes(length - 4);
}

bool PZFParser::AppendFile(const PZString& fileName)
{
    if (fileName.IsEmpty())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_FOUND, "PZF Parser: No file specified.");
    FinishOutput(false);
    CloseInput();
    m_input = PZOpenStream(fileName, PZ_FILE_READ);
    m_lineNumber = 0;
    if (!m_input)
    {
        // Only a regular file takes blocks at its end: a folder, FIFO or device is refused with why.
        const int code = errno;
        if (code == ENOENT)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Append: File not found: %s", ~fileName);
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Append: %s %s", ~fileName,
                        hesko::fileio::OpenFailureText(code).c_str());
    }
    m_inputLength = PZGetStreamLength(m_input);
    if (!CheckFileHeader())
    {
        PushError(PZ_LOCATION, "PZF File : \"%s\"has an error in the header.", ~fileName);
        CloseInput();
        return false;
    }
    // A text file whose last line has no line end would run into the first appended line.
    bool needsLineEnd = false;
    if (!m_binary && m_inputLength > 0 && PZSetStreamPosition(m_input, m_inputLength - 1))
        needsLineEnd = std::fgetc(m_input) != '\n';
    CloseInput();
    // Opened as a log is (links followed, never waiting on a FIFO), and taken only when it is still
    // the regular file that was just read: what the name holds could have changed since.
    const int fd = hesko::fileio::OpenLogFile(~fileName, false);
    struct stat status{};
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !(m_output = fdopen(fd, "ab"))))
        close(fd);
    if (!m_output)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Append: cannot open %s for writing", ~fileName);
    if (!PZSeekStreamToEnd(m_output) || !PZGetStreamPosition(m_output, m_appendLength))
    {
        std::fclose(m_output);
        m_output = nullptr;
        m_appendLength = -1;
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Append: cannot find the end of %s", ~fileName);
    }
    m_outputFileName = fileName;
    m_outputFailed = false;
    m_outputErrno = 0;
    if (needsLineEnd)
        WriteText("\n");
    return !m_outputFailed;
}

bool PZFParser::CloseOutputFile()
{
    if (!m_output)
        return false;
    const bool failedBefore = m_outputFailed;
    const int reasonBefore = m_outputErrno;
    errno = 0;
    if (FinishOutput(true))
        return true;
    // The reason of the first write that failed, else the one of the flush, close or rename.
    const int reason = failedBefore && reasonBefore != 0 ? reasonBefore : errno;
    if (reason == 0)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing %s; the file was left as it was",
                        ~m_outputFileName);
    return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing %s: %s; the file was left as it was",
                    ~m_outputFileName, std::strerror(reason));
}

bool PZFParser::FinishOutput(bool keep)
{
    if (!m_output)
        return true;
    FILE* stream = m_output;
    m_output = nullptr;
    const bool ok = keep && !m_outputFailed;
    bool done;
    if (m_appendLength >= 0)
    {
        // A failed append is cut back through the file it was written to, not by its name.
        const bool good = ok && std::fflush(stream) == 0 && !std::ferror(stream);
        const int fd = dup(fileno(stream));
        done = std::fclose(stream) == 0 && good;
        if (!done)
        {
            if (fd >= 0)
            {
                if (ftruncate(fd, static_cast<off_t>(m_appendLength)) != 0) {}   // nothing more to do
            }
            else
                PZTruncateAppended(nullptr, m_outputFileName, m_appendLength);
        }
        if (fd >= 0)
            close(fd);
    }
    else
    {
        done = ok && m_outputReplacement.Commit();
        m_outputReplacement.Discard();
    }
    m_appendLength = -1;
    m_outputFailed = false;
    m_outputErrno = 0;
    return done;
}
