#include "API/files/PZOFile.h"

#include "API/core/PZOCpuFeatures.h"
#include "API/files/PZOSafeWrite.h"

#include "API/files/PZOPath.h"
#include "platform/fileio/RegularFile.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBinaryTestSize = 1024;
// Swapped reads go through the cache in pieces of this size.
constexpr int kSwapPieceBytes = 256 * 1024;

// The mode the C library is given: the letters of PZGetOpenMode without "t" (streams here are
// byte-exact; the text readers fold CR LF themselves) and without the code-set suffix (text is
// UTF-8), plus "e" so that started programs do not inherit the descriptor.
PZString CModeFor(const PZString& mode)
{
    PZString c;
    for (const char* p = ~mode; *p && *p != ','; ++p)
        if (*p != 't')
            c += *p;
    c += 'e';
    return c;
}

bool IsFolderStream(FILE* stream)
{
    struct stat st;
    return fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode);
}

template <int N>
void SwapItems(unsigned char* p, int count)
{
    for (int i = 0; i < count; ++i, p += N)
    {
        if constexpr (N == 2)
        {
            uint16_t v;
            std::memcpy(&v, p, 2);
            v = __builtin_bswap16(v);
            std::memcpy(p, &v, 2);
        }
        else if constexpr (N == 4)
        {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p, &v, 4);
        }
        else if constexpr (N == 8)
        {
            uint64_t v;
            std::memcpy(&v, p, 8);
            v = __builtin_bswap64(v);
            std::memcpy(p, &v, 8);
        }
    }
}

#if defined(__x86_64__)
// Item sizes 2, 4, 8 and 16 never cross a 16-byte lane, so one byte shuffle per 32 bytes swaps
// them. Returns the number of whole items done; the caller swaps the rest.
__attribute__((target("avx2"))) int SwapItemsAvx2(unsigned char* p, int itemSize, int count)
{
    alignas(32) unsigned char order[32];
    for (int i = 0; i < 32; ++i)
        order[i] = static_cast<unsigned char>((i & 15) - (i & 15) % itemSize + itemSize - 1 -
                                              (i & 15) % itemSize);
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(itemSize);
    size_t done = 0;
    for (; done + 32 <= bytes; done += 32)
    {
        __m256i* at = reinterpret_cast<__m256i*>(p + done);
        _mm256_storeu_si256(at, _mm256_shuffle_epi8(_mm256_loadu_si256(at), shuffle));
    }
    return static_cast<int>(done / static_cast<size_t>(itemSize));
}

#endif

} // namespace

bool PZIsValidOpenFlags(int flags)
{
    return (flags & (PZ_FILE_READ | PZ_FILE_WRITE | PZ_FILE_APPEND)) != 0 && (flags & ~127) == 0;
}

PZString PZGetOpenMode(int flags, bool* retry)
{
    const bool read = flags & PZ_FILE_READ, write = flags & PZ_FILE_WRITE;
    const bool create = flags & PZ_FILE_CREATE, openOrCreate = flags & PZ_FILE_OPEN_OR_CREATE;
    bool again = false;
    PZString mode("");
    if (flags & PZ_FILE_APPEND)
        mode = read ? "a+" : "a";
    else if (read)
    {
        if (!write)
            mode = "r";
        else if (!create)
            mode = "r+";
        else if (openOrCreate)
        {
            mode = "r+";
            again = true;
        }
        else
            mode = "w+";
    }
    else if (write)
    {
        if (openOrCreate)
        {
            mode = "r+";
            again = true;
        }
        else
            mode = "w";
    }
    if (!mode.IsEmpty())
    {
        mode += (flags & PZ_FILE_TEXT) ? 't' : 'b';
        if (flags & PZ_FILE_UNICODE)
            mode += ",ccs=UNICODE";
    }
    if (retry)
        *retry = again;
    return mode;
}

FILE* PZOpenStream(const PZString& name, int flags)
{
    bool retry = false;
    const PZString mode = PZGetOpenMode(flags, &retry);
    if (mode.IsEmpty() || name.IsEmpty())
    {
        errno = EINVAL;
        return nullptr;
    }
    const PZString cMode = CModeFor(mode);
    // What is opened to be read must be a regular file: a FIFO or device would block or never end.
    const bool reading = (~cMode)[0] == 'r';
    FILE* stream = reading ? hesko::fileio::OpenRegularFile(~name, ~cMode) : fopen(~name, ~cMode);
    if (!stream && retry && errno == ENOENT)
    {
        // Create the missing file for update. O_CREAT without O_TRUNC: should the file appear
        // in the meantime, its bytes are kept.
        const int fd = open(~name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            stream = fdopen(fd, ~cMode);
            if (!stream)
            {
                const int saved = errno;
                close(fd);
                errno = saved;
            }
        }
    }
    // A folder opened to be read was refused already.
    if (stream && !reading && IsFolderStream(stream))
    {
        fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
}

void PZSwapBytes(void* buffer, int itemSize, int count)
{
    if (!buffer || itemSize < 2 || itemSize > 32 || count <= 0)
        return;
    unsigned char* p = static_cast<unsigned char*>(buffer);
#if defined(__x86_64__)
    if ((itemSize == 2 || itemSize == 4 || itemSize == 8 || itemSize == 16) && PZCpuHasAvx2())
    {
        const int done = SwapItemsAvx2(p, itemSize, count);
        p += static_cast<size_t>(done) * static_cast<size_t>(itemSize);
        count -= done;
    }
#endif
    switch (itemSize)
    {
    case 2: SwapItems<2>(p, count); return;
    case 4: SwapItems<4>(p, count); return;
    case 8: SwapItems<8>(p, count); return;
    default: break;
    }
    for (int i = 0; i < count; ++i, p += itemSize)
        for (int a = 0, b = itemSize - 1; a < b; ++a, --b)
        {
            const unsigned char t = p[a];
            p[a] = p[b];
            p[b] = t;
        }
}

bool PZNeedsByteSwap(FILE* stream, int32_t low, int32_t high)
{
    if (!stream)
        return false;
    int32_t value = 0;
    rewind(stream);
    const size_t got = fread(&value, 4, 1, stream);
    rewind(stream);
    if (got != 1)
        return false;
    PZSwapBytes(&value, 4, 1);
    return value >= low && value <= high;
}

bool PZIsBinaryData(const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = p[i];
        if (c == 255 || (c < 32 && c != 9 && c != 10 && c != 13))
            return true;
    }
    return false;
}

bool PZIsBinaryStream(FILE* stream)
{
    if (!stream)
        return false;
    unsigned char buffer[kBinaryTestSize];
    rewind(stream);
    const size_t got = fread(buffer, 1, sizeof(buffer), stream);
    rewind(stream);
    return PZIsBinaryData(buffer, got);
}

int64_t PZGetFileSize(const PZString& name)
{
    FILE* stream = PZOpenStream(name, PZ_FILE_READ);
    if (!stream)
        return 0;
    const int64_t length = PZGetStreamLength(stream);
    fclose(stream);
    return length;
}

int64_t PZGetStreamLength(FILE* stream)
{
    if (!stream)
        return 0;
    const int fd = fileno(stream);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_size);
}

int64_t PZGetFileTime(const PZString& name)
{
    struct stat st;
    if (name.IsEmpty() || stat(~name, &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtime);
}

bool PZGetStreamPosition(FILE* stream, PZFilePosition& position)
{
    if (!stream)
        return false;
    const off_t at = ftello(stream);
    if (at < 0)
        return false;
    position = static_cast<PZFilePosition>(at);
    return true;
}

bool PZSetStreamPosition(FILE* stream, PZFilePosition position)
{
    return stream && fseeko(stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool PZSkipStream(FILE* stream, int64_t offset)
{
    return stream && fseeko(stream, static_cast<off_t>(offset), SEEK_CUR) == 0;
}

bool PZRewindStream(FILE* stream)
{
    return PZSetStreamPosition(stream, 0);
}

bool PZSeekStreamToEnd(FILE* stream)
{
    // Seeking relative to the end flushes pending writes first, so the position is the true
    // end; the descriptor's length alone would miss bytes still in the stream's buffer.
    return stream && fseeko(stream, 0, SEEK_END) == 0;
}

// ----------------------------------------------------------------------------------------------

PZFile::PZFile(const PZString& name, int flags) : PZErrorBase(true)
{
    PZFile::Reset();
    m_fileName = name;
    m_openFlags = flags;
}

PZFile::~PZFile()
{
    PZFile::Close();
}

bool PZFile::SetOpenFlags(int flags)
{
    m_openFlags = flags;
    return true;
}

void PZFile::SetFileName(const PZString& name) { m_fileName = name; }

bool PZFile::Open(const PZString& name, int flags)
{
    // A failure of the previous file reaches only a caller that closes it itself.
    Close();
    ClearError();
    if (name.IsEmpty())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE, "Empty file name specified");
    FILE* stream = PZOpenStream(name, flags);
    if (!stream)
    {
        const bool read = flags & PZ_FILE_READ, write = flags & PZ_FILE_WRITE;
        const char* suffix = read && write ? " for reading and writing"
                             : read        ? " for reading"
                             : write       ? " for writing"
                                           : "";
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Error opening file %s%s", ~name, suffix);
    }
    m_stream = stream;
    const PZString openedName = name;   // name may be m_fileName itself
    m_fileName = openedName;
    m_openFlags = flags;
    PZGetFullPathName(m_fileName, m_fullPath);
    return true;
}

bool PZFile::Open()
{
    const PZString name = m_fileName;
    return Open(name, m_openFlags);
}

bool PZFile::Close()
{
    // A write error may have happened in an earlier buffered write, or happen only now while the
    // buffer is flushed: either way the file lacks bytes its writer was told were written.
    bool whole = true;
    if (m_replacement)
    {
        // A replacement must be on the disk before it takes the old file's place.
        whole = m_replacement->Commit(true);
        m_replacement.reset();
    }
    else if (m_stream)
    {
        const bool writing = m_openFlags & (PZ_FILE_WRITE | PZ_FILE_APPEND);
        whole = !(writing && ferror(m_stream));
        whole = fclose(m_stream) == 0 && whole;
    }
    m_stream = nullptr;
    m_fullPath = PZString();
    ClearError();
    if (!whole)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing file %s", ~m_fileName);
    return true;
}

bool PZFile::OpenReplacing(const PZString& name, int flags)
{
    Close();
    ClearError();
    if (name.IsEmpty())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE, "Empty file name specified");
    if (!(flags & PZ_FILE_WRITE) || (flags & (PZ_FILE_READ | PZ_FILE_APPEND)))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Error opening file %s for writing",
                        ~name);
    auto replacement = std::make_unique<PZReplaceFile>(name);
    FILE* stream = replacement->Open();
    if (!stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Error opening file %s for writing",
                        ~name);
    m_replacement = std::move(replacement);
    m_stream = stream;
    m_fileName = name;
    m_openFlags = flags;
    PZGetFullPathName(name, m_fullPath);
    return true;
}

int PZFile::Read(void* buffer, int itemSize, int count)
{
    if (!m_stream)
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
        return 0;
    }
    if (itemSize <= 0 || count <= 0)
        return 0;
    const size_t got = fread(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count),
                             m_stream);
    if (got < static_cast<size_t>(count) && ferror(m_stream))
        SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
    return static_cast<int>(got);
}

int PZFile::Write(const void* buffer, int itemSize, int count)
{
    if (!m_stream)
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
        return 0;
    }
    if (itemSize <= 0 || count <= 0)
        return 0;
    const size_t put = fwrite(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count),
                              m_stream);
    if (put < static_cast<size_t>(count))
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, PZString());
        return 0;
    }
    return count;
}

bool PZFile::CheckBinary()
{
    // A separate stream on the name: the object's own stream and position stay untouched.
    FILE* probe = PZOpenStream(m_fileName, PZ_FILE_READ);
    if (!probe)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading from file %s", ~m_fileName);
    unsigned char buffer[kBinaryTestSize];
    const size_t got = fread(buffer, 1, sizeof(buffer), probe);
    fclose(probe);
    return PZIsBinaryData(buffer, got);
}

FILE* PZFile::GetFileHandle() { return m_stream; }

FILE* PZFile::DetachHandle()
{
    if (m_replacement)
        return nullptr;
    FILE* stream = m_stream;
    Reset();
    return stream;
}

void PZFile::Reset()
{
    m_stream = nullptr;
    m_replacement.reset();
    m_fileName = PZString();
    m_fullPath = PZString();
    m_openFlags = 0;
    ClearError();
}

bool PZFile::Flush()
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (fflush(m_stream) != 0)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_IO, PZString());
    return true;
}

bool PZFile::GetPosition(PZFilePosition& position)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (!PZGetStreamPosition(m_stream, position))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, PZString());
    return true;
}

bool PZFile::SetPosition(PZFilePosition position)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (!PZSetStreamPosition(m_stream, position))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, PZString());
    return true;
}

bool PZFile::GetEof()
{
    if (!m_stream)
    {
        SetError(PZ_LOCATION, PZ_ERROR_FILE_POSITION, PZString());
        return true;
    }
    return feof(m_stream) != 0;
}

bool PZFile::Rewind() { return PZRewindStream(m_stream); }

bool PZFile::SeekToEnd() { return PZSeekStreamToEnd(m_stream); }

bool PZFile::Skip(int64_t offset) { return PZSkipStream(m_stream, offset); }

int64_t PZFile::GetFileSize() const { return PZGetFileSize(m_fileName); }

// ----------------------------------------------------------------------------------------------

PZBinaryFile::PZBinaryFile(const PZString& name, int flags, bool byteSwap)
    : PZFile(name, flags), m_byteSwap(byteSwap)
{
}

int PZBinaryFile::Read(void* buffer, int itemSize, int count)
{
    if (!m_byteSwap || itemSize < 2 || itemSize > 32)
        return PZFile::Read(buffer, itemSize, count);
    // Read and swap piece by piece, so each piece is swapped while it is still in the cache.
    const int pieceItems = kSwapPieceBytes / itemSize;
    unsigned char* p = static_cast<unsigned char*>(buffer);
    int total = 0;
    while (total < count)
    {
        const int want = count - total < pieceItems ? count - total : pieceItems;
        const int got = PZFile::Read(p + static_cast<size_t>(total) * itemSize, itemSize, want);
        if (got < want && ferror(m_stream))
        {
            // A failed read hands back raw bytes: undo the swapping of the earlier pieces.
            PZSwapBytes(buffer, itemSize, total);
            return total + got;
        }
        PZSwapBytes(p + static_cast<size_t>(total) * itemSize, itemSize, got);
        total += got;
        if (got < want)
            break;
    }
    return total;
}

void PZBinaryFile::Reset()
{
    PZFile::Reset();
    m_byteSwap = false;
}

bool PZBinaryFile::ReadValue(void* value)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    if (fread(value, 4, 1, m_stream) != 1)
    {
        if (ferror(m_stream))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, PZString());
        return false;
    }
    if (m_byteSwap)
        PZSwapBytes(value, 4, 1);
    return true;
}

bool PZBinaryFile::WriteValue(const void* value)
{
    if (!m_stream)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_OPEN, PZString());
    unsigned char bytes[4];
    std::memcpy(bytes, value, 4);
    if (m_byteSwap)
        PZSwapBytes(bytes, 4, 1);
    if (fwrite(bytes, 4, 1, m_stream) != 1)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, PZString());
    return true;
}

bool PZBinaryFile::ReadVal(int32_t& value) { return ReadValue(&value); }
bool PZBinaryFile::ReadVal(float& value) { return ReadValue(&value); }
bool PZBinaryFile::WriteVal(int32_t value) { return WriteValue(&value); }
bool PZBinaryFile::WriteVal(float value) { return WriteValue(&value); }
