#include "access/YarroModFile.h"

#include "access/ApplicationServices.h"
#include "access/ResultKeys.h"
#include "access/YarroSet.h"
#include "core/PZOProgress.h"
#include "core/PZOVector.h"
#include "data/PZODataMetaData.h"
#include "data/PZODataSets.h"
#include "data/PZODatabase.h"
#include "files/PZOPath.h"
#include "files/PZOSafeWrite.h"
#include "results/YarroComponentRanges.h"
#include "results/YarroDatabaseManager.h"
#include "results/YarroModel.h"
#include "results/YarroResultCase.h"

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned char kFiller[4] = {0x3A, 0x6F, 0x29, 0x00};
constexpr int kIndexBlockOffset = 8;
constexpr int kIndexHeaderOffset = 16;   // the index block's base header
constexpr int kIndexEntriesOffset = 32;  // versions 1 and 2: entries inside the data file
constexpr int kCaseHeaderSize = 120;
constexpr int kCaseDataOffset = 8 + kCaseHeaderSize;   // from the case block's start

// 4-byte items are stored little-endian; on a big-endian machine they are turned around.
void SwapWords(void* data, size_t words)
{
    if constexpr (std::endian::native == std::endian::little)
        return;
    auto* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i < words; ++i, bytes += 4)
    {
        std::swap(bytes[0], bytes[3]);
        std::swap(bytes[1], bytes[2]);
    }
}

// n items of size bytes each (a multiple of 4) read or written as little-endian words.
int GetWords(FILE* file, void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    const size_t got = std::fread(data, size, size_t(n), file);
    SwapWords(data, got * size / 4);
    return int(got);
}

int PutWords(FILE* file, const void* data, size_t size, int n)
{
    if (!file || !data || n <= 0)
        return 0;
    if constexpr (std::endian::native == std::endian::little)
        return int(std::fwrite(data, size, size_t(n), file));
    int done = 0;
    unsigned char word[4];
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size_t(n) * size / 4; ++i)
    {
        std::memcpy(word, bytes + 4 * i, 4);
        SwapWords(word, 1);
        if (std::fwrite(word, 4, 1, file) != 1)
            break;
        done = int((i + 1) * 4 / size);
    }
    return done;
}

// The length of the file behind an open stream; -1 when it cannot be had.
int64_t StreamLength(FILE* file)
{
    struct stat info;
    return (file && fstat(fileno(file), &info) == 0) ? int64_t(info.st_size) : -1;
}

// An 80-byte text field: the UTF-8 text cut without splitting a character, zeros after it.
void ToTextField(const PZString& text, char* field)
{
    PZYarroBlock1002Header cut;
    cut.SetName(~text);
    std::memcpy(field, cut.name, PZYarroModFile::kTextBytes);
}

PZString FromTextField(const char* field, bool trim)
{
    char text[PZYarroModFile::kTextBytes + 1];
    std::memcpy(text, field, PZYarroModFile::kTextBytes);
    text[PZYarroModFile::kTextBytes] = 0;
    PZString result(text);
    if (trim)
        result.Trim();
    return result;
}

// Sizes an array to n items in use; n = 0 frees it.
template <class Array>
bool SizeArray(Array& array, int n)
{
    if (n <= 0)
    {
        array.Free();
        return true;
    }
    return array.GetCapacity() >= n ? (array.SetCount(n), true) : array.Resize(n, -1, true);
}

bool IsValidPair(int position, int attribute)
{
    return position >= 0 && position < kYarroPositionCount && attribute >= 0 && attribute < kYarroAttributeCount;
}
}

#define MOD_FAIL(code, position, ...) (SetError(PZ_LOCATION, code, __VA_ARGS__), (void)(position))

PZYarroModFile::PZYarroModFile() = default;

PZYarroModFile::~PZYarroModFile()
{
    if (m_second)
        std::fclose(m_second);
    delete[] m_slotTable;
    Close();
}

// ---------------------------------------------------------------------------------------------
// Paths

void PZYarroModFile::BuildPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath)
{
    PZString folder = PZGetFullFolderPath(databaseName);
    // Links resolved, so that two names of one folder give one pair.
    if (char* real = realpath(~folder, nullptr))
    {
        folder = real;
        std::free(real);
    }
    const PZString fileName = PZGetFileName(databaseName, true);
    const char* name = ~fileName;
    const char* digits = name;
    while (*digits && (*digits < '0' || *digits > '9'))
        ++digits;
    PZString word = GetProgramName();
    if (*digits && (digits == name || (digits[-1] != '-' && digits[-1] != '+')))
    {
        const char* end = digits;
        while (*end >= '0' && *end <= '9')
            ++end;
        word += PZString(std::string(digits, end).c_str());
    }
    else
    {
        // Without a digit run every such database of the folder would share one pair and mix
        // their cases: the pair is named after the whole file name instead.
        word += "-";
        word += fileName;
    }
    const bool separator = !folder.IsEmpty() && (~folder)[folder.GetLength() - 1] == '/';
    const PZString base = separator ? folder + word : folder + "/" + word;
    modPath = base + ".mod";
    indexPath = base + ".idx";
}

void PZYarroModFile::SetPaths(const PZString& modPath, const PZString& indexPath)
{
    m_modPath = modPath;
    m_indexPath = indexPath;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

int PZYarroModFile::OpenMod(const char* mode, bool exclusive)
{
    Close();
    FILE* file = std::fopen(~m_modPath, mode);
    if (!file)
        return -2;
    // One writer at a time, across processes; a lock held elsewhere is reported at once.
    if (flock(fileno(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    {
        std::fclose(file);
        SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "%s is in use by another program", ~m_modPath);
        return -6;
    }
    m_mod = file;
    m_readable = mode[0] == 'r';
    m_writable = exclusive;
    m_lastWasRead = true;
    m_length = -1;
    m_position = 0;
    return 1;
}

int PZYarroModFile::OpenForRead() { return OpenMod("rb", false); }

int PZYarroModFile::OpenForUpdate() { return OpenMod("r+b", true); }

int PZYarroModFile::OpenOrCreateForUpdate()
{
    int result = OpenForUpdate();
    if (result == -2 && errno == ENOENT)
    {
        if (Create() != 1)
            return -3;
        result = OpenForUpdate();
    }
    return result == 1 ? 1 : -6;
}

void PZYarroModFile::Close()
{
    if (m_mod)
    {
        if (std::fclose(m_mod) != 0 && m_writable)
            SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s: closing failed", ~m_modPath);
    }
    m_mod = nullptr;
    m_readable = m_writable = false;
    m_length = -1;
    m_position = -1;
}

int PZYarroModFile::Create()
{
    // O_EXCL: a pair another program created meanwhile is taken as it is, never truncated.
    const int fd = open(~m_modPath, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return errno == EEXIST ? 1 : -3;
    Close();
    flock(fd, LOCK_EX);   // readers see the file only once it is whole
    FILE* file = fdopen(fd, "wb");
    if (!file)
    {
        close(fd);
        unlink(~m_modPath);
        return -3;
    }
    // The index file first: a data file of version 4 is never there without its index.
    PZReplaceFile index(m_indexPath);
    FILE* indexStream = index.Open();
    const int32_t indexHead[2] = {kIndexMagic, kCurrentVersion};
    bool ok = indexStream && PutWords(indexStream, indexHead, 4, 2) == 2 && index.Commit();
    m_mod = file;
    m_writable = true;
    m_readable = false;
    m_lastWasRead = false;
    m_version = kCurrentVersion;
    const int32_t head[2] = {kMagic, kCurrentVersion};
    ok = ok && WriteInts(head, 2) == 2 && WriteBlockStart(kModIndexBlock, 0) == 1 &&
         WriteBaseHeader(16, GetIndexCapacity(), 0, 0) == 1 && WriteFiller(GetIndexCapacity()) == 1;
    ok = std::fflush(file) == 0 && ok;
    if (!ok)
        unlink(~m_modPath);
    Close();
    return ok ? 1 : -3;
}

int PZYarroModFile::CheckHeader()
{
    int32_t head[2];
    if (!Seek(0) || ReadInts(head, 2) != 2 || head[0] != kMagic)
    {
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 0, "%s, position 0: not a user-data file (wrong magic)",
                 ~m_modPath);
        return -4;
    }
    if (head[1] < 1 || head[1] > kCurrentVersion)
    {
        MOD_FAIL(PZ_ERROR_UNSUPPORTED_FILE_FORMAT, 4, "%s, position 4: version %d is not supported", ~m_modPath,
                 head[1]);
        return -5;
    }
    m_version = head[1];
    return 1;
}

int PZYarroModFile::Open(PZYarroDatabaseManager* manager)
{
    if (!manager)
        return -9;
    m_manager = manager;
    BuildPaths(manager->GetDatabaseName(), m_modPath, m_indexPath);
    return Scan();
}

int PZYarroModFile::Scan()
{
    if (!m_manager)
        return 0;
    int result = OpenForRead();
    if (result != 1)
        return result;
    result = CheckHeader();
    if (result != 1)
    {
        Close();
        return result;
    }
    Seek(kIndexBlockOffset);
    // The index block comes first; any other block before it is passed by its payload size.
    for (;;)
    {
        std::unique_ptr<PZYarroBlockHeader> header(ReadBlockHeader());
        if (!header)
        {
            result = HasError() ? -1 : 1;
            break;
        }
        if (header->blockType != kModIndexBlock)
        {
            Skip(header->payloadSize);
            continue;
        }
        PZYarroModIndexEntries entries;
        result = ReadIndexEntries(entries, header->count);
        for (int i = 0; result == 1 && i < entries.GetCount(); ++i)
        {
            if (entries[i].type != kModSetBlock || !Seek(entries[i].offset))
                continue;
            std::unique_ptr<PZYarroBlockHeader> set(ReadBlockHeader());
            if (set && set->blockType == kModSetBlock && set->blockID == entries[i].id)
                ReadSetDefinition(set.get());
        }
        break;
    }
    Close();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Typed input and output

bool PZYarroModFile::Ready(bool forWrite)
{
    if (!m_mod || (forWrite ? !m_writable : !m_readable))
        return false;
    // Between reading and writing the C library asks for a positioning call.
    if (forWrite == m_lastWasRead)
    {
        fseeko(m_mod, 0, SEEK_CUR);
        m_lastWasRead = !forWrite;
    }
    if (forWrite)
        m_length = -1;
    return true;
}

int PZYarroModFile::ReadInts(int32_t* values, int n) { return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0; }

int PZYarroModFile::ReadFloats(float* values, int n) { return Ready(false) ? Moved(GetWords(m_mod, values, 4, n), n, 4) : 0; }

int PZYarroModFile::ReadVectors(PZVector* vectors, int n)
{
    static_assert(sizeof(PZVector) == 12, "vectors are three floats");
    return Ready(false) ? Moved(GetWords(m_mod, vectors, 12, n), n, 12) : 0;
}

int PZYarroModFile::ReadBytes(void* bytes, int n)
{
    return (Ready(false) && bytes && n > 0) ? Moved(int(std::fread(bytes, 1, size_t(n), m_mod)), n, 1) : 0;
}

int PZYarroModFile::ReadOffsets(int64_t* offsets, int n)
{
    if (!Ready(false) || !offsets || n <= 0)
        return 0;
    if (m_version == 4)
    {
        const int got = Moved(int(std::fread(offsets, 8, size_t(n), m_mod)), n, 8);
        if constexpr (std::endian::native != std::endian::little)
            for (int i = 0; i < got; ++i)
                offsets[i] = int64_t(__builtin_bswap64(uint64_t(offsets[i])));
        return got;
    }
    // Four-byte offsets read in place from the back, sign-extended.
    auto* narrow = reinterpret_cast<int32_t*>(offsets);
    const int got = Moved(GetWords(m_mod, narrow, 4, n), n, 4);
    for (int i = got - 1; i >= 0; --i)
        offsets[i] = narrow[i];
    return got;
}

int PZYarroModFile::WriteInts(const int32_t* values, int n)
{
    return Ready(true) ? Moved(PutWords(m_mod, values, 4, n), n, 4) : 0;
}

int PZYarroModFile::WriteFloats(const float* values, int n)
{
    return Ready(true) ? Moved(PutWords(m_mod, values, 4, n), n, 4) : 0;
}

int PZYarroModFile::WriteVectors(const PZVector* vectors, int n)
{
    return Ready(true) ? Moved(PutWords(m_mod, vectors, 12, n), n, 12) : 0;
}

int PZYarroModFile::WriteBytes(const void* bytes, int n)
{
    return (Ready(true) && bytes && n > 0) ? Moved(int(std::fwrite(bytes, 1, size_t(n), m_mod)), n, 1) : 0;
}

int PZYarroModFile::WriteOffsets(const int64_t* offsets, int n)
{
    if (!Ready(true) || !offsets || n <= 0)
        return 0;
    int done = 0;
    for (; done < n; ++done)
    {
        if (m_version == 4)
        {
            uint64_t value = uint64_t(offsets[done]);
            if constexpr (std::endian::native != std::endian::little)
                value = __builtin_bswap64(value);
            if (std::fwrite(&value, 8, 1, m_mod) != 1)
                break;
        }
        else
        {
            const int32_t value = int32_t(offsets[done]);
            if (PutWords(m_mod, &value, 4, 1) != 1)
                break;
        }
    }
    return Moved(done, n, m_version == 4 ? 8 : 4);
}

int PZYarroModFile::WriteIntsStreamed(const int32_t* values, int n) { return PutWords(m_second, values, 4, n); }

bool PZYarroModFile::PutFloatsStreamed(const float* values, int n) { return PutWords(m_second, values, 4, n) == n; }

bool PZYarroModFile::PutVectorsStreamed(const PZVector* vectors, int n)
{
    return PutWords(m_second, vectors, 12, n) == n;
}

int PZYarroModFile::Moved(int done, int wanted, int itemSize)
{
    m_position = (m_position >= 0 && done == wanted) ? m_position + int64_t(done) * itemSize : -1;
    return done;
}

bool PZYarroModFile::Seek(int64_t position)
{
    if (!m_mod || position < 0)
        return false;
    // Every fseeko costs a system call, even inside the buffer: a position already reached, or
    // a short way ahead while reading, is reached without one.
    if (position == m_position)
        return true;
    if (m_readable && m_lastWasRead && m_position >= 0 && position > m_position && position - m_position <= 4096)
    {
        char skipped[4096];
        const int n = int(position - m_position);
        return ReadBytes(skipped, n) == n;
    }
    if (fseeko(m_mod, off_t(position), SEEK_SET) != 0)
    {
        m_position = -1;
        return false;
    }
    m_position = position;
    m_lastWasRead = m_readable;   // any direction may follow a positioning call
    return true;
}

bool PZYarroModFile::Skip(int64_t bytes)
{
    if (!m_mod || bytes < 0)
        return false;
    if (m_position >= 0)
        return Seek(m_position + bytes);
    if (fseeko(m_mod, off_t(bytes), SEEK_CUR) != 0)
        return false;
    m_position = int64_t(ftello(m_mod));
    m_lastWasRead = m_readable;
    return true;
}

int64_t PZYarroModFile::SeekEnd()
{
    if (!m_mod || fseeko(m_mod, 0, SEEK_END) != 0)
    {
        m_position = -1;
        return -1;
    }
    m_lastWasRead = m_readable;
    m_position = int64_t(ftello(m_mod));
    return m_position;
}

int64_t PZYarroModFile::Tell() { return m_mod ? int64_t(ftello(m_mod)) : -1; }

int64_t PZYarroModFile::GetLength()
{
    if (!m_mod)
        return -1;
    if (m_length < 0)
    {
        if (m_writable)
            std::fflush(m_mod);
        m_length = StreamLength(m_mod);
    }
    return m_length;
}

// ---------------------------------------------------------------------------------------------
// Blocks and the index

int PZYarroModFile::GetHeaderSize(int32_t type)
{
    switch (type)
    {
    case kModCaseBlock:
        return 120;
    case kModElementValueBlock:
    case kModItemValueBlock:
        return 32;
    case kModUserVectorBlock:
        return 8;
    case kModElementSubBlock:
        return 44;
    default:
        return 16;
    }
}

int PZYarroModFile::GetIndexCapacity() const { return m_version == 1 ? 10000 : m_version == 2 ? 6000000 : 1024; }

int PZYarroModFile::GetCaseBlockCapacity() const { return m_version == 1 ? 10000 : 100000; }

int PZYarroModFile::ReadBlockStart(int32_t* type, int32_t* id)
{
    int32_t start[2];
    if (!m_readable || ReadInts(start, 2) != 2)
        return -1;
    if (type)
        *type = start[0];
    if (id)
        *id = start[1];
    return 1;
}

PZYarroBlockHeader* PZYarroModFile::ReadBlockHeader()
{
    ClearError();
    const int64_t position = Tell();
    int32_t type = 0, id = 0;
    if (ReadBlockStart(&type, &id) != 1)
    {
        // Ending exactly at a block boundary is the end of the blocks; anything else is cut.
        if (position >= 0 && position != GetLength())
            MOD_FAIL(PZ_ERROR_FILE_READ, position, "%s, position %lld: the file ends inside a block", ~m_modPath,
                     (long long)position);
        return nullptr;
    }
    if (type < 1000)
        return nullptr;
    std::unique_ptr<PZYarroBlockHeader> header;
    switch (type)
    {
    case kModCaseBlock:
        header = std::make_unique<PZYarroBlock1002Header>();
        break;
    case kModElementValueBlock:
        header = std::make_unique<PZYarroBlock1003Header>();
        break;
    case kModItemValueBlock:
        header = std::make_unique<PZYarroBlock1004Header>();
        break;
    case kModScanIndexBlock:
        header = std::make_unique<PZYarroBlock1005Header>();
        break;
    case kModUserVectorBlock:
        header = std::make_unique<PZYarroBlock1006Header>();
        break;
    default:
        header = std::make_unique<PZYarroBlockHeader>();
        break;
    }
    header->blockType = type;
    header->blockID = id;
    if (header->Read(this) != 1)
    {
        MOD_FAIL(PZ_ERROR_FILE_READ, position, "%s, position %lld: block %d is cut short", ~m_modPath,
                 (long long)position, type);
        return nullptr;
    }
    const int expected = GetHeaderSize(type);
    if (header->headerSize != expected || header->payloadSize < 0 ||
        position + 8 + expected + int64_t(header->payloadSize) > GetLength())
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position,
                 "%s, position %lld: block %d has header size %d and payload size %d, which do not fit the "
                 "file",
                 ~m_modPath, (long long)position, type, header->headerSize, header->payloadSize);
        return nullptr;
    }
    return header.release();
}

int PZYarroModFile::WriteBlockStart(int32_t type, int32_t id)
{
    const int32_t start[2] = {type, id};
    return WriteInts(start, 2) == 2 ? 1 : -3;
}

int PZYarroModFile::WriteBaseHeader(int32_t headerSize, int32_t payloadSize, int32_t count, int32_t extra)
{
    const int32_t fields[4] = {headerSize, payloadSize, count, extra};
    return WriteInts(fields, 4) == 4 ? 1 : -3;
}

int PZYarroModFile::WriteHeaderAt(int64_t offset, PZYarroBlockHeader* header)
{
    if (!header)
        return -9;
    if (!Seek(offset))
        return -3;
    return header->Write(this);
}

int PZYarroModFile::WriteFiller(int64_t bytes)
{
    if (bytes < 0)
        return -9;
    unsigned char chunk[4096];
    for (size_t i = 0; i < sizeof chunk; ++i)
        chunk[i] = kFiller[i % 4];
    // The pattern restarts with every call, so chunks keep it in step (4096 is a multiple of 4).
    while (bytes > 0)
    {
        const int n = int(bytes < int64_t(sizeof chunk) ? bytes : int64_t(sizeof chunk));
        if (WriteBytes(chunk, n) != n)
            return -3;
        bytes -= n;
    }
    return 1;
}

// The index block at offset 8, checked: its payload is the version's capacity and its count
// fits the capacity (versions 1 and 2).
int PZYarroModFile::ReadIndexBlock(PZYarroBlockHeader** out)
{
    if (!Seek(kIndexBlockOffset))
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(ReadBlockHeader());
    if (!header || header->blockType != kModIndexBlock || header->blockID != 0)
    {
        if (!HasError())
            MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s, position 8: the first block is not the index", ~m_modPath);
        return -1;
    }
    const bool inFile = m_version <= 2;
    if (header->payloadSize != GetIndexCapacity() || header->count < 0 ||
        (inFile && int64_t(header->count) * 12 > GetIndexCapacity()))
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s, position 8: index of %d entries in %d bytes", ~m_modPath,
                 header->count, header->payloadSize);
        return -1;
    }
    *out = header.release();
    return 1;
}

int PZYarroModFile::ReadIndexEntries(PZYarroModIndexEntries& entries, int n)
{
    if (n <= 0)
    {
        entries.Free();
        return n == 0 ? 1 : -1;
    }
    if (m_version <= 2)
    {
        if (int64_t(n) * 12 > GetIndexCapacity())
            return -1;
        if (!SizeArray(entries, n))
            return -7;
        for (int i = 0; i < n; ++i)
        {
            int32_t entry[3];
            if (ReadInts(entry, 3) != 3)
                return -1;
            entries[i] = {entry[1], entry[0], entry[2]};
        }
        return 1;
    }
    FILE* index = std::fopen(~m_indexPath, "rb");
    if (!index)
        return -2;
    int32_t head[2];
    int result = 1;
    const int entrySize = m_version == 3 ? 12 : 16;
    if (GetWords(index, head, 4, 2) != 2)
        result = -1;
    else if (head[0] != kIndexMagic)
        result = -4;
    else if (head[1] > kCurrentVersion)
        result = -5;
    else if (8 + int64_t(n) * entrySize > StreamLength(index))
        result = -1;   // the count claims more entries than the index file holds
    else if (!SizeArray(entries, n))
        result = -7;
    for (int i = 0; result == 1 && i < n; ++i)
    {
        int32_t entry[2];
        int64_t offset = 0;
        if (GetWords(index, entry, 4, 2) != 2)
            result = -1;
        else if (m_version == 3)
        {
            int32_t narrow;
            result = GetWords(index, &narrow, 4, 1) == 1 ? 1 : -1;
            offset = narrow;
        }
        else
            result = GetWords(index, &offset, 8, 1) == 1 ? 1 : -1;   // two words, low first
        if constexpr (std::endian::native != std::endian::little)
            offset = (offset << 32) | (uint64_t(offset) >> 32);
        entries[i] = {entry[1], entry[0], offset};
    }
    std::fclose(index);
    if (result != 1)
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s: the index file does not hold the %d entries counted (code %d)",
                 ~m_indexPath, n, result);
    return result;
}

int PZYarroModFile::ReadAllEntries(PZYarroModIndexEntries& entries)
{
    PZYarroBlockHeader* raw = nullptr;
    const int result = ReadIndexBlock(&raw);
    if (result != 1)
        return result;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    return ReadIndexEntries(entries, header->count);
}

namespace
{
// One entry as stored: type, ID, offset of 4 bytes (versions 1 to 3) or 8.
int PutEntry(FILE* file, const PZYarroModIndexEntry& entry, bool wide)
{
    const int32_t head[2] = {entry.type, entry.id};
    if (PutWords(file, head, 4, 2) != 2)
        return -3;
    if (wide)
    {
        int64_t offset = entry.offset;
        if constexpr (std::endian::native != std::endian::little)
            offset = (offset << 32) | (uint64_t(offset) >> 32);
        return PutWords(file, &offset, 8, 1) == 1 ? 1 : -3;
    }
    const int32_t offset = int32_t(entry.offset);
    return PutWords(file, &offset, 4, 1) == 1 ? 1 : -3;
}
}

int PZYarroModFile::WriteIndexEntries(const PZYarroModIndexEntries& entries, int n)
{
    if (n <= 0)
        return 1;
    if (m_version <= 2)
    {
        if (!Seek(kIndexEntriesOffset))
            return -3;
        for (int i = 0; i < n; ++i)
        {
            const int32_t entry[3] = {entries[i].type, entries[i].id, int32_t(entries[i].offset)};
            if (WriteInts(entry, 3) != 3)
                return -3;
        }
        return 1;
    }
    FILE* index = std::fopen(~m_indexPath, "r+b");
    if (!index)
        return -2;
    int result = fseeko(index, 8, SEEK_SET) == 0 ? 1 : -3;
    for (int i = 0; result == 1 && i < n; ++i)
        result = PutEntry(index, entries[i], m_version == 4);
    if (std::fclose(index) != 0)
        result = -3;
    return result;
}

int PZYarroModFile::RewriteIndexHeader(const PZYarroBlockHeader& index, int32_t count)
{
    if (!Seek(kIndexHeaderOffset))
        return -3;
    return WriteBaseHeader(16, index.payloadSize, count, index.extra);
}

int PZYarroModFile::AppendIndexEntry(int32_t type, int32_t id, int64_t offset)
{
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    const int32_t count = header->count;
    if (count == INT32_MAX)
        return -10;
    const PZYarroModIndexEntry entry{id, type, offset};
    if (m_version >= 3)
    {
        FILE* index = std::fopen(~m_indexPath, "r+b");
        if (!index)
            return -2;
        const int entrySize = m_version == 3 ? 12 : 16;
        const int64_t place = 8 + int64_t(count) * entrySize;
        int32_t head[2];
        if (GetWords(index, head, 4, 2) != 2 || head[0] != kIndexMagic || head[1] > kCurrentVersion ||
            StreamLength(index) < place)
            result = -1;   // an index file that does not match is not written
        else if (fseeko(index, off_t(place), SEEK_SET) != 0)
            result = -3;
        else
            result = PutEntry(index, entry, m_version == 4);
        if (std::fclose(index) != 0 && result == 1)
            result = -3;
        if (result != 1)
            return result;
    }
    else
    {
        if (int64_t(count) * 12 + 12 >= GetIndexCapacity())
            return -10;
        const int32_t stored[3] = {type, id, int32_t(offset)};
        if (!Seek(kIndexEntriesOffset + int64_t(count) * 12) || WriteInts(stored, 3) != 3)
            return -3;
    }
    // Counted last: until then the entry is invisible and the pair stays as it was.
    return RewriteIndexHeader(*header, count + 1);
}

int PZYarroModFile::GetNextFreeID(int32_t* id)
{
    if (!id)
        return -9;
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroModIndexEntries entries;
    result = ReadAllEntries(entries);
    if (result != 1)
        return result;
    int32_t largest = 0;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id > largest)
            largest = entries[i].id;
    if (largest == INT32_MAX)
        return -1;
    *id = largest + 1;
    return 1;
}

int PZYarroModFile::GetNewBlockPlace(int32_t* id, int64_t* offset)
{
    const int result = GetNextFreeID(id);
    if (result != 1)
        return result;
    *offset = SeekEnd();
    return *offset >= 8 ? 1 : -1;
}

int64_t PZYarroModFile::FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return entries[i].offset;
    return -1;
}

int PZYarroModFile::RemoveSetDefinitionEntries()
{
    int result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    return RemoveMatching(*header, nullptr);
}

int PZYarroModFile::RemoveIndexEntries(const PZIntArray& sortedIDs)
{
    int result = OpenForUpdate();
    if (result != 1)
        return result;
    result = CheckHeader();
    if (result != 1)
        return result;
    PZYarroBlockHeader* raw = nullptr;
    if (ReadIndexBlock(&raw) != 1)
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    result = RemoveMatching(*header, &sortedIDs);
    Close();
    return result;
}

// The kept entries always have a copy that the count covers, whenever the program stops:
// versions 3 and 4 replace the index file (kept entries first, dropped ones after) before the
// count is lowered; versions 1 and 2 move the kept entries forward, lower the count, and only
// then fill the rest of the index.
int PZYarroModFile::RemoveMatching(const PZYarroBlockHeader& index, const PZIntArray* sortedIDs)
{
    if (index.count == 0)
        return 1;
    PZYarroModIndexEntries entries;
    int result = ReadIndexEntries(entries, index.count);
    if (result != 1)
        return result;
    PZYarroModIndexEntries ordered;
    if (!SizeArray(ordered, entries.GetCount()))
        return -7;
    int kept = 0;
    int dropped = entries.GetCount();
    for (int i = entries.GetCount() - 1; i >= 0; --i)
    {
        const bool drop = sortedIDs ? sortedIDs->FindSorted(entries[i].id) >= 0 : entries[i].type == kModSetBlock;
        if (drop)
            ordered[--dropped] = entries[i];
    }
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const bool drop = sortedIDs ? sortedIDs->FindSorted(entries[i].id) >= 0 : entries[i].type == kModSetBlock;
        if (!drop)
            ordered[kept++] = entries[i];
    }
    if (kept == entries.GetCount())
        return 1;
    if (m_version >= 3)
    {
        int32_t indexVersion = kCurrentVersion;
        if (FILE* old = std::fopen(~m_indexPath, "rb"))
        {
            int32_t head[2];
            if (GetWords(old, head, 4, 2) == 2)
                indexVersion = head[1];
            std::fclose(old);
        }
        PZReplaceFile replacement(m_indexPath);
        FILE* stream = replacement.Open();
        const int32_t head[2] = {kIndexMagic, indexVersion};
        bool ok = stream && PutWords(stream, head, 4, 2) == 2;
        for (int i = 0; ok && i < ordered.GetCount(); ++i)
            ok = PutEntry(stream, ordered[i], m_version == 4) == 1;
        if (!ok || !replacement.Commit())
            return -3;
        AfterIndexFileReplaced();
        return RewriteIndexHeader(index, kept);
    }
    result = WriteIndexEntries(ordered, kept);
    if (result == 1)
        result = RewriteIndexHeader(index, kept);
    if (result == 1 && (!Seek(kIndexEntriesOffset + int64_t(kept) * 12) ||
                        WriteFiller(GetIndexCapacity() - int64_t(kept) * 12) != 1))
        result = -3;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Set definitions

int PZYarroModFile::ReadSetDefinition(const PZYarroBlockHeader* header)
{
    if (!header)
        return -9;
    if (!m_mod)
        return -6;
    if (!m_readable)
        return -1;
    const int64_t position = Tell();
    const int64_t payload = header->payloadSize;
    char texts[2 * kTextBytes];
    int32_t head[3];
    if (payload < 172 || ReadBytes(texts, 2 * kTextBytes) != 2 * kTextBytes || ReadInts(head, 3) != 3)
        return -1;
    const int32_t setNumber = head[0], modelNumber = head[1], partCount = head[2];
    // Part count, item counts and the payload size must tell one story before anything is kept.
    if (partCount < 0 || 172 + 8 * int64_t(partCount) > payload)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position, "%s, position %lld: set definition with %d parts in %lld bytes",
                 ~m_modPath, (long long)position, partCount, (long long)payload);
        return -1;
    }
    PZIntArray parts;
    if (!SizeArray(parts, 2 * partCount))
        return -7;
    if (partCount > 0 && ReadInts(parts.GetData(), 2 * partCount) != 2 * partCount)
        return -1;
    int64_t items = 0;
    for (int p = 0; p < partCount; ++p)
        items += parts[2 * p + 1] < 0 ? INT_MAX : parts[2 * p + 1];
    if (items != header->count || 172 + 8 * int64_t(partCount) + 4 * items != payload)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position, "%s, position %lld: set definition counts do not add up",
                 ~m_modPath, (long long)position);
        return -1;
    }
    PZDataSetManager* sets = GetDatabaseSets();
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    if (!m_manager || !sets || !database || !database->GetMetaData())
        return 0;
    const int setID = PackSetID(modelNumber, setNumber);
    if (sets->GetSetByID(setID))
        return 0;
    PZIntArray indices;
    if (!SizeArray(indices, int(items)))
        return -7;
    if (items > 0 && ReadInts(indices.GetData(), int(items)) != int(items))
        return -1;

    auto set = std::make_unique<PZDataSet>();
    set->RemoveAllItems();
    set->SetID(setID);
    set->SetItemType(PZDataSet::kElements);
    if (!set->SetNumItems(int(items)))
        return -7;
    int item = 0;
    for (int p = 0; p < partCount; ++p)
        for (int k = 0; k < parts[2 * p + 1]; ++k, ++item)
        {
            PZPartItemKey key;
            key.SetPart(parts[2 * p], parts[2 * p]);
            key.itemIndex = indices[item];
            set->SetItemAt(item, key);
        }
    set->Sort();
    auto info = std::make_unique<PZDataSetInfo>();
    info->m_iID = setID;
    info->SetName(FromTextField(texts, true));
    info->SetDescription(FromTextField(texts + kTextBytes, true));
    if (sets->AddSet(set.get()) < 0)
        return -7;
    set.release();
    database->GetMetaData()->m_apSetInfo.Add(info.release());
    return 1;
}

int PZYarroModFile::WriteSetDefinition(const PZDataSet* set, int32_t id, int64_t offset)
{
    if (!set)
        return -9;
    if (!m_manager)
        return 0;
    int modelNumber = 0, setNumber = 0;
    UnpackSetID(set->GetID(), &modelNumber, &setNumber);
    const PZYarroModel* model = m_manager->GetModel(modelNumber);
    if (!model || model->FindSet(setNumber))
        return 0;   // sets of the database itself are not stored

    // Parts in order of first appearance, with their item counts.
    PZIntArray partIDs, counts;
    const int n = set->GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        const int part = set->GetItem(i)->partID;
        const int at = partIDs.Find(part);
        if (at >= 0)
            ++counts[at];
        else if (!partIDs.AddGrow(part) || !counts.AddGrow(1))
            return -7;
    }
    const int parts = partIDs.GetCount();
    if (172 + 8LL * parts + 4LL * n > INT32_MAX)
        return -10;
    PZString name, description;
    set->GetName(name);
    set->GetDescription(description);
    char texts[2 * kTextBytes];
    ToTextField(name, texts);
    ToTextField(description, texts + kTextBytes);
    const int32_t head[3] = {setNumber, modelNumber, parts};
    if (!Seek(offset) || WriteBlockStart(kModSetBlock, id) != 1 ||
        WriteBaseHeader(16, int32_t(172 + 8 * parts + 4 * n), n, 0) != 1 ||
        WriteBytes(texts, 2 * kTextBytes) != 2 * kTextBytes || WriteInts(head, 3) != 3)
        return -3;
    for (int p = 0; p < parts; ++p)
    {
        const int32_t pair[2] = {partIDs[p], counts[p]};
        if (WriteInts(pair, 2) != 2)
            return -3;
    }
    for (int p = 0; p < parts; ++p)
        for (int i = 0; i < n; ++i)
            if (set->GetItem(i)->partID == partIDs[p])
            {
                const int32_t index = set->GetItem(i)->itemIndex;
                if (WriteInts(&index, 1) != 1)
                    return -3;
            }
    return 1;
}

int PZYarroModFile::SaveSetDefinitions()
{
    if (!m_manager)
        return 0;
    int result = OpenForUpdate();
    if (result == -2 && errno == ENOENT)
    {
        if (Create() != 1)
            return -3;
        result = OpenForUpdate();
    }
    if (result != 1)
        return -6;
    PZDataSetManager* sets = GetDatabaseSets();
    if (!sets)
    {
        Close();
        return 0;
    }
    // Stale definitions that cannot be removed would win over new ones on the next load.
    result = RemoveSetDefinitionEntries();
    for (int i = 0; result == 1 && i < sets->GetNumSets(); ++i)
    {
        const PZDataSet* set = sets->GetSet(i);
        if (!set || set->GetNumItems() < 1)
            continue;
        int32_t id = 0;
        int64_t offset = 0;
        int step = GetNewBlockPlace(&id, &offset);
        if (step == 1)
        {
            step = WriteSetDefinition(set, id, offset);
            if (step == 0)
                continue;
            if (step == 1)
                step = AppendIndexEntry(kModSetBlock, id, offset);
        }
        result = step;
    }
    Close();
    return result;
}

// ---------------------------------------------------------------------------------------------
// User cases

int PZYarroModFile::CheckCaseHeader(const PZYarroBlock1002Header& header, int64_t offset)
{
    const int64_t capacity = GetCaseBlockCapacity();
    if (header.blockType == kModCaseBlock && header.payloadSize == capacity && header.termCount >= 0 &&
        header.valueCount >= 0 && 16LL * header.termCount + 4LL * header.valueCount + 4 <= capacity)
        return 1;
    MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, offset, "%s, position %lld: user case with %d terms and %d values in %d bytes",
             ~m_modPath, (long long)offset, header.termCount, header.valueCount, header.payloadSize);
    return -1;
}

int64_t PZYarroModFile::LoadCase(int caseNumber, int modelID, PZYarroModIndexEntries& entries, int32_t* id,
                                 PZYarroBlock1002Header* out)
{
    if (CheckHeader() != 1 || ReadAllEntries(entries) != 1)
        return -1;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type != kModCaseBlock || !Seek(entry.offset))
            continue;
        std::unique_ptr<PZYarroBlockHeader> header(ReadBlockHeader());
        if (!header || header->blockType != kModCaseBlock || header->blockID != entry.id)
            continue;
        const auto* found = static_cast<const PZYarroBlock1002Header*>(header.get());
        if (found->caseNumber != caseNumber || found->modelID != modelID || CheckCaseHeader(*found, entry.offset) != 1)
            continue;
        if (id)
            *id = entry.id;
        if (out)
            *out = *found;
        return entry.offset;
    }
    return -1;
}

int64_t PZYarroModFile::FindCaseBlock(int caseNumber, int modelID, int32_t* id)
{
    PZYarroModIndexEntries entries;
    return LoadCase(caseNumber, modelID, entries, id, nullptr);
}

int PZYarroModFile::ListUserCases(PZIntArray& modelIDs, PZIntArray& caseNumbers, PZTypedArray<int64_t>& offsets,
                                  PZYarroModIndexEntries& entries, PZProgress* progress)
{
    int result = OpenForRead();
    if (result != 1)
        return result;
    result = CheckHeader();
    if (result == 1)
        result = ReadAllEntries(entries);
    const int n = entries.GetCount();
    if (result == 1 && (!modelIDs.Alloc(n > 0 ? n : 1) || !caseNumbers.Alloc(n > 0 ? n : 1) ||
                        !offsets.Alloc(n > 0 ? n : 1)))
        result = -7;
    for (int i = 0; result == 1 && i < n; ++i)
    {
        if (progress && n > 0)
            progress->SetProgress(int(100LL * i / n));
        int32_t type = 0, id = 0, fields[2];
        if (entries[i].type != kModCaseBlock || !Seek(entries[i].offset) || ReadBlockStart(&type, &id) != 1 ||
            type != kModCaseBlock || id != entries[i].id || !Skip(8) || ReadInts(fields, 2) != 2)
            continue;
        modelIDs.AddGrow(fields[1]);
        caseNumbers.AddGrow(fields[0]);
        offsets.AddGrow(entries[i].offset);
    }
    Close();
    return result;
}

int PZYarroModFile::ReadCaseValueList(const PZYarroBlock1002Header& header, int64_t offset, PZIntArray& values,
                                      bool* records)
{
    *records = false;
    values.SetCount(0);
    const int64_t capacity = GetCaseBlockCapacity();
    if (!Seek(offset + kCaseDataOffset + 16LL * header.termCount))
        return -1;
    if (header.valueCount == 0)
        return 1;
    int32_t first = 0;
    if (ReadInts(&first, 1) != 1)
        return -1;
    if (first == kRecordMarker)
    {
        *records = true;
        if (16LL * header.termCount + 4 + 20LL * header.valueCount > capacity)
            return -1;
        if (!SizeArray(values, 5 * header.valueCount))
            return -7;
        return ReadInts(values.GetData(), values.GetCount()) == values.GetCount() ? 1 : -1;
    }
    if (!SizeArray(values, header.valueCount))
        return -7;
    values[0] = first;
    const int rest = header.valueCount - 1;
    return (rest == 0 || ReadInts(values.GetPtr(1), rest) == rest) ? 1 : -1;
}

PZYarroResultCase* PZYarroModFile::ReadUserCase(int64_t offset, const PZYarroModIndexEntries& entries)
{
    if (offset < 0)
        return nullptr;
    const bool opened = !m_mod;
    if (opened && (OpenForRead() != 1 || CheckHeader() != 1))
    {
        Close();
        return nullptr;
    }
    struct Closer
    {
        PZYarroModFile* store;
        bool active;
        ~Closer()
        {
            if (active)
                store->Close();
        }
    } closer{this, opened};

    if (!Seek(offset))
        return nullptr;
    std::unique_ptr<PZYarroBlockHeader> raw(ReadBlockHeader());
    if (!raw || raw->blockType != kModCaseBlock)
        return nullptr;
    const auto& header = static_cast<const PZYarroBlock1002Header&>(*raw);
    if (CheckCaseHeader(header, offset) != 1)
        return nullptr;
    const int64_t capacity = GetCaseBlockCapacity();

    auto rc = std::make_unique<PZYarroResultCase>();
    rc->SetID(header.caseNumber);
    rc->SetCaseNumber(header.caseNumber);
    rc->SetModelId(header.modelID);
    rc->SetRunNumber(header.runNumber);
    rc->SetKind(header.analysisType);
    rc->SetComplex(header.referenceFlag == 1);
    rc->SetDerivationKind(header.derivationKind);
    rc->SetUserText(FromTextField(header.name, false));
    rc->AddReferenceLevel(header.caseNumber, header.caseNumber, FLT_MAX);
    if (!rc->SetSourceCount(header.termCount))
        return nullptr;
    PZIntArray terms;
    if (!SizeArray(terms, 4 * header.termCount))
        return nullptr;
    if (header.termCount > 0 && ReadInts(terms.GetData(), terms.GetCount()) != terms.GetCount())
        return nullptr;
    for (int t = 0; t < header.termCount; ++t)
    {
        float factor, phase;
        std::memcpy(&factor, &terms[4 * t + 1], 4);
        std::memcpy(&phase, &terms[4 * t + 2], 4);
        rc->AddSource(terms[4 * t], factor, phase, terms[4 * t + 3]);
    }

    if (header.derivationKind == PZYarroResultCase::kUserScale)
    {
        // Availability triples up to the first that names no result (the -1 ends the list).
        for (int64_t used = 16LL * header.termCount; used + 12 <= capacity; used += 12)
        {
            int32_t triple[3];
            if (ReadInts(triple, 3) != 3 || !IsValidPair(triple[0], triple[1]) ||
                !IsComponentOfAttribute(triple[1], triple[2]))
                break;
            rc->SetAvailable(triple[0], triple[1], triple[2], true);
        }
        return rc.release();
    }

    PZIntArray values;
    bool records = false;
    if (ReadCaseValueList(header, offset, values, &records) != 1)
        return nullptr;
    if (records)
    {
        for (int r = 0; r < header.valueCount; ++r)
            rc->SetAvailable(values[5 * r + 1], values[5 * r + 2], values[5 * r + 3], true);
        rc->SetExtendable(false);
        return rc.release();
    }
    // An optional list of (position, attribute) pairs after the plain list.
    PZIntArray pairs;
    int32_t marker = 0, pairCount = 0;
    const int64_t used = 16LL * header.termCount + 4LL * header.valueCount;
    if (Seek(offset + kCaseDataOffset + used) && ReadInts(&marker, 1) == 1 && marker == kPairMarker &&
        ReadInts(&pairCount, 1) == 1 && pairCount > 0 && used + 8 + 8LL * pairCount <= capacity &&
        SizeArray(pairs, 2 * pairCount))
    {
        if (ReadInts(pairs.GetData(), pairs.GetCount()) != pairs.GetCount())
            pairs.Free();
    }
    int lastPosition = -1;
    for (int v = 0; v < values.GetCount(); ++v)
    {
        const int64_t at = FindBlockOffset(entries, values[v]);
        if (at < 0 || !Seek(at))
            continue;
        std::unique_ptr<PZYarroBlockHeader> block(ReadBlockHeader());
        if (!block || block->blockID != values[v])
            continue;
        if (block->blockType == kModElementValueBlock || block->blockType == kModItemValueBlock)
        {
            // 1003 and 1004 share the leading fields.
            int position, attribute, component, evaluation;
            if (block->blockType == kModElementValueBlock)
            {
                const auto& h = static_cast<const PZYarroBlock1003Header&>(*block);
                position = h.position, attribute = h.attribute, component = h.defaultComponent,
                evaluation = h.evaluationKind;
            }
            else
            {
                const auto& h = static_cast<const PZYarroBlock1004Header&>(*block);
                position = h.position, attribute = h.attribute, component = h.defaultComponent,
                evaluation = h.evaluationKind;
            }
            if (!IsValidPair(position, attribute))
                continue;
            rc->SetAttributeAvailable(position, attribute, true);
            rc->SetEvaluationKind(position, attribute, evaluation);
            rc->SetDefaultComponent(position, attribute, component);
            lastPosition = position;
        }
        else if (block->blockType == kModScanIndexBlock && lastPosition >= 0)
            rc->SetAvailable(lastPosition, 10, 60, true);
        else if (block->blockType == kModUserVectorBlock)
            for (int c = 85; c <= 88; ++c)
                rc->SetAvailable(3, 14, c, true);
    }
    if (pairs.GetCount() > 0)
    {
        for (int p = 0; p + 1 < pairs.GetCount(); p += 2)
            if (IsValidPair(pairs[p], pairs[p + 1]))
                rc->SetAttributeAvailable(pairs[p], pairs[p + 1], true);
        rc->SetExtendable(false);
    }
    return rc.release();
}

int PZYarroModFile::WriteUserCaseBlock(const PZYarroResultCase* rc, int modelID, int32_t id, int64_t offset)
{
    if (!rc)
        return -9;
    PZYarroBlock1002Header header;
    header.blockType = kModCaseBlock;
    header.blockID = id;
    header.headerSize = kCaseHeaderSize;
    header.payloadSize = GetCaseBlockCapacity();
    header.caseNumber = rc->GetCaseNumber();
    header.modelID = modelID;
    header.runNumber = rc->GetRunNumber();
    header.analysisType = rc->GetKind();
    header.referenceFlag = rc->IsComplex() ? 1 : 0;
    header.derivationKind = rc->GetDerivationKind();
    header.SetName(~rc->GetUserText());
    header.termCount = rc->GetSourceCount();
    header.valueCount = 0;

    PZIntArray words;
    for (int t = 0; t < header.termCount; ++t)
    {
        const float factor = rc->GetSourceFactor(t), phase = rc->GetSourcePhase(t);
        int32_t f, p;
        std::memcpy(&f, &factor, 4);
        std::memcpy(&p, &phase, 4);
        if (!words.AddGrow(rc->GetSourceCase(t)) || !words.AddGrow(f) || !words.AddGrow(p) ||
            !words.AddGrow(rc->GetSourceCriterion(t)))
            return -7;
    }
    if (header.derivationKind == PZYarroResultCase::kUserScale)
    {
        for (int position = 0; position < kYarroPositionCount; ++position)
            for (int attribute = 0; attribute < kYarroAttributeCount; ++attribute)
                for (int component = 0; component < kYarroComponentCount; ++component)
                    if (rc->HasComponent(position, attribute, component) &&
                        (!words.AddGrow(position) || !words.AddGrow(attribute) || !words.AddGrow(component)))
                        return -7;
        if (!words.AddGrow(-1))
            return -7;
    }
    // A list that would not leave room for the value-list word does not fit the block.
    if (4LL * words.GetCount() + 4 > header.payloadSize)
        return -10;
    if (!Seek(offset) || WriteBlockStart(kModCaseBlock, id) != 1 || header.Write(this) != 1 ||
        (words.GetCount() > 0 && WriteInts(words.GetData(), words.GetCount()) != words.GetCount()) ||
        WriteFiller(header.payloadSize - 4LL * words.GetCount()) != 1)
        return -3;
    return 1;
}

int PZYarroModFile::WriteUserCase(int modelID, const PZYarroResultCase* rc)
{
    if (!rc)
        return -9;
    if (OpenOrCreateForUpdate() != 1)
        return -6;
    int result = 0;
    if (FindCaseBlock(rc->GetCaseNumber(), modelID) < 0)
    {
        int32_t id = 0;
        int64_t offset = 0;
        // The block first, then its entry: a stop in between leaves only unindexed bytes.
        result = GetNewBlockPlace(&id, &offset) == 1 ? 1 : -1;
        if (result == 1)
            result = WriteUserCaseBlock(rc, modelID, id, offset);
        if (result == 1)
            result = AppendIndexEntry(kModCaseBlock, id, offset);
    }
    Close();
    return result;
}

int PZYarroModFile::FindCaseHeader(int32_t caseID, int64_t* offset, PZYarroBlock1002Header* header)
{
    PZYarroModIndexEntries entries;
    if (CheckHeader() != 1 || ReadAllEntries(entries) != 1)
        return -8;
    *offset = FindBlockOffset(entries, caseID);
    if (*offset < 0 || !Seek(*offset))
        return -8;
    std::unique_ptr<PZYarroBlockHeader> raw(ReadBlockHeader());
    if (!raw || raw->blockType != kModCaseBlock || raw->blockID != caseID)
        return -8;
    *header = static_cast<const PZYarroBlock1002Header&>(*raw);
    return CheckCaseHeader(*header, *offset) == 1 ? 1 : -8;
}

int PZYarroModFile::ListValueBlock(int32_t caseID, int32_t valueID, const int32_t* record)
{
    return record ? AppendCaseValueRecord(caseID, valueID, record[0], record[1], record[2], record[3])
                  : AppendCaseValueID(caseID, valueID);
}

int PZYarroModFile::AppendCaseValueID(int32_t caseID, int32_t valueID)
{
    int64_t offset = 0;
    PZYarroBlock1002Header header;
    if (FindCaseHeader(caseID, &offset, &header) != 1)
        return -8;
    if (16LL * header.termCount + 4LL * header.valueCount + 4 >= GetCaseBlockCapacity())
        return -10;
    const int64_t list = offset + kCaseDataOffset + 16LL * header.termCount;
    int32_t first = 0;
    // One case keeps one form of list: plain IDs are never added after records.
    if (header.valueCount > 0 && (!Seek(list) || ReadInts(&first, 1) != 1 || first == kRecordMarker))
        return -8;
    if (!Seek(list + 4LL * header.valueCount) || WriteInts(&valueID, 1) != 1)
        return -3;
    ++header.valueCount;
    return WriteHeaderAt(offset + 8, &header);
}

int PZYarroModFile::AppendCaseValueRecord(int32_t caseID, int32_t valueID, int position, int attribute,
                                          int component, int sourceCase)
{
    int64_t offset = 0;
    PZYarroBlock1002Header header;
    if (FindCaseHeader(caseID, &offset, &header) != 1)
        return -8;
    const int64_t used = 16LL * header.termCount + (header.valueCount > 0 ? 4 : 0) + 20LL * header.valueCount;
    if (used + 20 >= GetCaseBlockCapacity())
        return -10;
    const int64_t list = offset + kCaseDataOffset + 16LL * header.termCount;
    int32_t first = 0;
    if (header.valueCount > 0 && (!Seek(list) || ReadInts(&first, 1) != 1 || first != kRecordMarker))
        return -8;
    const int32_t record[5] = {valueID, position, attribute, component, sourceCase};
    if (!Seek(offset + kCaseDataOffset + used) ||
        (header.valueCount == 0 && WriteInts(&kRecordMarker, 1) != 1) || WriteInts(record, 5) != 5)
        return -3;
    ++header.valueCount;
    return WriteHeaderAt(offset + 8, &header);
}

int PZYarroModFile::AppendComponentList(int modelID, const PZYarroResultCase* rc, const PZIntArray& pairs)
{
    if (!rc)
        return -9;
    if (OpenForUpdate() != 1)
        return -6;
    int result = CheckHeader();
    PZYarroModIndexEntries entries;
    PZYarroBlock1002Header header;
    const int64_t offset =
        result == 1 ? LoadCase(rc->GetCaseNumber(), modelID, entries, nullptr, &header) : -1;
    if (result == 1 && offset < 0)
        result = -8;
    const int n = pairs.GetCount() / 2;
    if (result == 1 && header.GetUsedDataSize() + 8LL * n + 8 >= GetCaseBlockCapacity())
        result = -10;
    // Pairs follow a plain list only: after records they would overwrite them.
    int32_t first = 0;
    if (result == 1 && header.valueCount > 0 &&
        (!Seek(offset + kCaseDataOffset + 16LL * header.termCount) || ReadInts(&first, 1) != 1 ||
         first == kRecordMarker))
        result = -8;
    if (result == 1)
    {
        const int32_t head[2] = {kPairMarker, n};
        if (!Seek(offset + kCaseDataOffset + header.GetUsedDataSize()) || WriteInts(head, 2) != 2 ||
            (n > 0 && WriteInts(pairs.GetData(), 2 * n) != 2 * n))
            result = -3;
    }
    Close();
    return result;
}

int PZYarroModFile::DeleteUserCase(int modelID, int caseNumber)
{
    // Held for update from the start, so that nothing changes between reading and removing.
    const int opened = OpenForUpdate();
    if (opened != 1)
        return opened == -6 ? -6 : -2;
    if (CheckHeader() != 1)
    {
        Close();
        return -4;
    }
    PZYarroModIndexEntries entries;
    PZYarroBlock1002Header header;
    int32_t id = 0;
    const int64_t offset = LoadCase(caseNumber, modelID, entries, &id, &header);
    int result = offset < 0 ? -8 : 1;
    PZIntArray drop;
    if (result == 1 && !drop.AddGrow(id))
        result = -7;
    if (result == 1 && header.derivationKind != PZYarroResultCase::kUserScale)
    {
        PZIntArray values;
        bool records = false;
        result = ReadCaseValueList(header, offset, values, &records);
        const int step = records ? 5 : 1;
        for (int i = 0; result == 1 && i < values.GetCount(); i += step)
            if (!drop.AddGrow(values[i]))
                result = -7;
    }
    if (result == 1)
    {
        drop.Sort(false);
        PZYarroBlockHeader* raw = nullptr;
        result = ReadIndexBlock(&raw);
        std::unique_ptr<PZYarroBlockHeader> index(raw);
        if (result == 1)
            result = RemoveMatching(*index, &drop);
    }
    Close();
    return result;
}
