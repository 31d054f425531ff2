#include "API/files/PZOASCIIFile.h"

#include "API/core/PZOCNumberScope.h"
#include "API/core/PZOStringArray.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kChunk = 1023;

} // namespace

PZASCIIFile::PZASCIIFile(const PZString& name, int flags) : PZFile(name, flags | PZ_FILE_TEXT) {}

void PZASCIIFile::FoldLineEnd(char* buffer, bool& complete)
{
    if (!TextMode())
        return;
    const size_t length = std::strlen(buffer);
    if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n')
    {
        buffer[length - 2] = '\n';
        buffer[length - 1] = 0;
    }
    else if (length >= 1 && buffer[length - 1] == '\r' && !complete)
    {
        // The buffer filled up right after a CR: its LF, if any, is the next byte.
        const int next = getc(m_stream);
        if (next == '\n')
        {
            buffer[length - 1] = '\n';
            complete = true;
        }
        else if (next != EOF)
            ungetc(next, m_stream);
    }
}

PZASCIIFile::ReadStatus PZASCIIFile::ReadPart(char* buffer, int n, bool& complete)
{
    buffer[n] = 1;   // marker: still there when the line ended before n characters
    complete = false;
    if (!fgets(buffer, n + 1, m_stream))
    {
        if (ferror(m_stream))
            return ReadStatus::Failed;
        complete = true;
        return ReadStatus::End;
    }
    complete = buffer[n] == 1 || (n > 0 && buffer[n - 1] == '\n');
    FoldLineEnd(buffer, complete);
    return ReadStatus::Ok;
}

PZASCIIFile::ReadStatus PZASCIIFile::SkipRest()
{
    char buffer[kChunk + 1];
    for (;;)
    {
        bool complete = false;
        const ReadStatus status = ReadPart(buffer, kChunk, complete);
        if (status != ReadStatus::Ok)
            return status;
        if (complete)
            return ReadStatus::Ok;
    }
}

bool PZASCIIFile::ReadPartialLine(char* buffer, int n, bool& complete)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    const ReadStatus status = ReadPart(buffer, n, complete);
    if (status == ReadStatus::Failed)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return status == ReadStatus::Ok;
}

bool PZASCIIFile::SkipToNextLine()
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    const ReadStatus status = SkipRest();
    if (status == ReadStatus::Failed)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return status == ReadStatus::Ok;
}

bool PZASCIIFile::ReadLine(char* buffer, int n)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    bool complete = false;
    ReadStatus status = ReadPart(buffer, n, complete);
    if (status == ReadStatus::Ok && !complete)
    {
        if (SkipRest() == ReadStatus::Failed)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    }
    if (status == ReadStatus::Failed)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return status == ReadStatus::Ok;
}

bool PZASCIIFile::ReadText(PZString& text, int maxChars, bool skipRest)
{
    text = "";
    const int limit = maxChars < 0 ? INT_MAX : maxChars;
    int counted = 0;
    bool complete = false;
    char buffer[kChunk + 1];
    while (!complete)
    {
        const int chunk = limit - counted < kChunk ? limit - counted : kChunk;
        if (chunk <= 0)
            break;
        const ReadStatus status = ReadPart(buffer, chunk, complete);
        if (status == ReadStatus::Failed)
            return false;
        if (status == ReadStatus::End)
            break;
        text += buffer;
        counted += chunk;   // the chunk size: a short last piece still counts as read
    }
    if (skipRest && !complete && SkipRest() == ReadStatus::Failed)
        return false;
    return counted > 0;
}

bool PZASCIIFile::ReadLine(PZString& line, int maxChars)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (!ReadText(line, maxChars, true))
    {
        if (ferror(m_stream))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
        return false;
    }
    return true;
}

bool PZASCIIFile::ReadString(PZString& text, int maxChars)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (!ReadText(text, maxChars, false))
    {
        if (ferror(m_stream))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
        return false;
    }
    return true;
}

bool PZASCIIFile::ReadString(char* buffer, int size)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (!buffer || size < 1)
        return false;
    if (!fgets(buffer, size, m_stream))
    {
        if (ferror(m_stream))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
        return false;
    }
    const size_t length = std::strlen(buffer);
    bool complete = static_cast<int>(length) < size - 1 || (length > 0 && buffer[length - 1] == '\n');
    FoldLineEnd(buffer, complete);
    return true;
}

bool PZASCIIFile::ReadLines(PZStringArray& lines, int count)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (count != -1 && count < 1)
        return true;
    PZString line;
    for (int read = 0; count == -1 || read < count; ++read)
    {
        if (!ReadText(line, -1, true))
        {
            if (ferror(m_stream))
                return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
            return true;   // end of file
        }
        if (!lines.AddGrow(line))
            return PZ_ALLOC_ERROR();
    }
    return true;
}

bool PZASCIIFile::ScanString(PZString& word)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    int c;
    while ((c = getc(m_stream)) != EOF && std::isspace(c))
        ;
    if (c == EOF)
    {
        if (ferror(m_stream))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
        return false;
    }
    PZString text;
    char piece[256];
    int used = 0;
    do
    {
        piece[used++] = static_cast<char>(c);
        if (used == sizeof(piece) - 1)
        {
            piece[used] = 0;
            text += piece;
            used = 0;
        }
    } while ((c = getc(m_stream)) != EOF && !std::isspace(c));
    if (c != EOF)
        ungetc(c, m_stream);
    piece[used] = 0;
    text += piece;
    word = text;
    return true;
}

bool PZASCIIFile::ScanFloat(float& value)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    int got;
    {
        PZCNumberScope cNumbers;
        got = fscanf(m_stream, "%g", &value);
    }
    if (got == EOF && ferror(m_stream))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return got == 1;
}

bool PZASCIIFile::ScanInt(int& value)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    int got;
    {
        PZCNumberScope cNumbers;
        got = fscanf(m_stream, "%d", &value);
    }
    if (got == EOF && ferror(m_stream))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return got == 1;
}

bool PZASCIIFile::WriteBytes(const char* text, size_t length, bool newLine)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if ((length > 0 && fwrite(text, 1, length, m_stream) != length) ||
        (newLine && putc('\n', m_stream) == EOF))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, PZString());
    return true;
}

bool PZASCIIFile::WriteString(const PZString& text)
{
    return WriteBytes(~text, std::strlen(~text), false);
}

bool PZASCIIFile::WriteLine(const PZString& text)
{
    return WriteBytes(~text, std::strlen(~text), true);
}

bool PZASCIIFile::WriteForm(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    return WriteString(text);
}

bool PZASCIIFile::WriteFormLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    return WriteLine(text);
}

// --- line-end conversion ------------------------------------------------------------------------

namespace {

// A line ends with LF, CR LF or a lone CR; the text is in form when every line end already is
// the wanted one.
bool IsInForm(const char* data, size_t size, bool toCRLF)
{
    for (size_t i = 0; i < size; ++i)
    {
        const bool crBefore = i > 0 && data[i - 1] == '\r';
        const bool lfAfter = i + 1 < size && data[i + 1] == '\n';
        if (data[i] == '\r' && (!toCRLF || !lfAfter))
            return false;
        if (data[i] == '\n' && toCRLF && !crBefore)
            return false;
    }
    return true;
}

// The text with every line end made LF or CR LF.
std::string Converted(const char* data, size_t size, bool toCRLF)
{
    const char* const lineEnd = toCRLF ? "\r\n" : "\n";
    std::string out;
    out.reserve(toCRLF ? size + size / 8 : size);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;   // the LF that follows ends the line
        if (data[i] == '\r' || data[i] == '\n')
            out += lineEnd;
        else
            out += data[i];
    }
    return out;
}

constexpr size_t kWritePiece = size_t(1) << 30;   // PZFile::Write counts in int

// Writes the converted text to a temporary file beside target, then puts it in target's place
// with target's permissions. The original stays as it was on any failure.
bool ReplaceWithConverted(const char* target, const char* data, size_t size, bool toCRLF)
{
    const std::string text = Converted(data, size, toCRLF);
    PZFile file;
    if (!file.OpenReplacing(PZString(target), PZ_FILE_WRITE))
        return false;
    bool written = true;
    for (size_t at = 0; written && at < text.size(); at += kWritePiece)
    {
        const size_t piece = std::min(kWritePiece, text.size() - at);
        written = file.Write(text.data() + at, 1, static_cast<int>(piece)) > 0;
    }
    return file.Close() && written;
}

bool ConvertLineEnds(const PZString& name, bool toCRLF, PZString* errorText)
{
    PZString failure;
    PZASCIIFile file;
    char* data = nullptr;
    bool ok = false;

    if (!file.Open(name, PZ_FILE_READ))
    {
        // the file's own error text tells why
    }
    else if (file.CheckBinary())
        failure.Format("The file '%s' is not an ASCII file.", ~name);
    else
    {
        const int64_t size = PZGetStreamLength(file.GetFileHandle());
        if (size == 0)
            ok = true;
        else if (size < 0 || static_cast<uint64_t>(size) >= SIZE_MAX ||
                 !(data = static_cast<char*>(malloc(static_cast<size_t>(size) + 1))))
            failure.Format("Couldn't allocate memory to read the file '%s' into.", ~name);
        else if (fread(data, 1, static_cast<size_t>(size), file.GetFileHandle()) !=
                 static_cast<size_t>(size))
            failure.Format("Error reading '%s'.", ~name);
        else
        {
            file.Close();
            if (IsInForm(data, static_cast<size_t>(size), toCRLF))
                ok = true;
            else
            {
                // Replace the file the name leads to, not a link on the way.
                char* real = realpath(~name, nullptr);
                ok = ReplaceWithConverted(real ? real : ~name, data, static_cast<size_t>(size),
                                          toCRLF);
                free(real);
                if (!ok)
                    failure.Format("Error writing '%s'.", ~name);
            }
        }
    }
    free(data);
    if (!ok && errorText)
    {
        *errorText = "";
        if (file.HasError() && file.GetErrorRecord())
            *errorText = file.GetErrorRecord()->GetText();
        if (!failure.IsEmpty())
            *errorText = failure;
    }
    file.Close();
    return ok;
}

} // namespace

bool PZConvertFileToLF(const PZString& name, PZString* errorText)
{
    return ConvertLineEnds(name, false, errorText);
}

bool PZConvertFileToCRLF(const PZString& name, PZString* errorText)
{
    return ConvertLineEnds(name, true, errorText);
}
