#include "API/pzfx/PZOZipArchive.h"

#include "API/core/PZOUtils.h"
#include "API/files/PZOPath.h"
#include "API/files/PZOSafeWrite.h"
#include "API/files/PZOXml.h"
#include "platform/fileio/RegularFile.h"
#include "API/image/PZOImage.h"
#include "API/image/PZOJpegIO.h"
#include "platform/zipkit/EncryptionMethods.h"

#include <algorithm>
#include <string_view>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include <sys/stat.h>

namespace {

int64_t g_entrySizeLimit = int64_t(1) << 30;
// Bounds that fit the entries' use, far below the size limit of data entries: an XML document of
// the archive's structure (a block's description, a case's properties) and a text shown whole in
// a panel (a case description) are a small part of a file; a few hundred bytes of deflated
// repetition would otherwise inflate to the full size limit in memory.
constexpr int64_t kXmlEntryLimit = int64_t(64) << 20;
constexpr int64_t kTextEntryLimit = int64_t(16) << 20;

std::string ToKit(const PZString& text)
{
    return std::string(~text, size_t(text.GetLength()));
}

PZString FromKit(const std::string& text)
{
    PZString result;
    result.Assign(text.data(), int(text.size()));
    return result;
}

PZString WithBackslashes(const PZString& name)
{
    PZString copy = name;
    copy.Replace('/', '\\');
    return copy;
}

struct FreeDeleter
{
    void operator()(void* block) const { std::free(block); }
};
using CBuffer = std::unique_ptr<PZubyte, FreeDeleter>;

// Items of itemBytes bytes each turned around in place (big-endian hosts only).
void SwapItems(PZubyte* bytes, size_t count, int itemBytes)
{
    for (size_t i = 0; i < count; ++i)
        std::reverse(bytes + i * size_t(itemBytes), bytes + (i + 1) * size_t(itemBytes));
}

int Depth(const PZString& folder)
{
    return folder.CountChar('\\');
}

// The entry's folder lies in the given folder: whole components only, so Case001 takes nothing
// of Case0010. A folder given with a trailing '\' matches only what lies below it.
bool InFolder(const PZString& entryFolder, const PZString& folder)
{
    const int length = folder.GetLength();
    if (entryFolder.GetLength() < length || entryFolder.Compare(folder, length) != 0)
        return false;
    return entryFolder.GetLength() == length || (~folder)[length - 1] == '\\' ||
           (~entryFolder)[length] == '\\';
}

} // namespace

int64_t PZGetZipEntrySizeLimit()
{
    return g_entrySizeLimit;
}

void PZSetZipEntrySizeLimit(int64_t bytes)
{
    // Entry sizes travel as int through the typed reads.
    g_entrySizeLimit = std::clamp<int64_t>(bytes, 0, INT_MAX);
}

// =============================================================================================
// PZZipMemFile

PZZipMemFile::PZZipMemFile()
{
    SetClassName("PZZipMemFile");
}

PZZipMemFile::~PZZipMemFile() = default;

bool PZZipMemFile::GetData(PZUbyteArray* bytes) const
{
    if (!bytes)
        return false;
    const uint64_t length = m_memory.Length();
    if (length > uint64_t(INT_MAX) || !bytes->Resize(int(length), -1, true))
        return false;
    if (length > 0)
        std::memcpy(bytes->GetData(), m_memory.Data(), size_t(length));
    return true;
}

bool PZZipMemFile::SetData(const PZUbyteArray& bytes)
{
    return m_memory.WriteAtStart(bytes.GetData(), uint64_t(std::max(bytes.GetCount(), 0)));
}

void PZZipMemFile::Attach(PZubyte* buffer, int size)
{
    m_memory.Attach(buffer, size > 0 ? uint64_t(size) : 0);
}

bool PZZipMemFile::SaveToFile(const PZString& path) const
{
    PZReplaceFile file(path);
    FILE* stream = file.Open();
    if (!stream)
        return false;
    const size_t length = size_t(m_memory.Length());
    if (length > 0 && std::fwrite(m_memory.Data(), 1, length, stream) != length)
        return false;
    return file.Commit();
}

bool PZZipMemFile::LoadFromFile(const PZString& path)
{
    // Only a regular file, read up to the size it has when opened: a device (/dev/zero) would
    // never end and a FIFO would block. A file that shrinks meanwhile gives what it still holds.
    FILE* file = hesko::fileio::OpenRegularFile(~path, "rb");
    if (!file)
        return false;
    const int64_t size = hesko::fileio::StreamSize(file);
    if (size < 0 || uint64_t(size) > SIZE_MAX - 1)
    {
        std::fclose(file);
        return false;
    }
    PZubyte* buffer = static_cast<PZubyte*>(std::malloc(size_t(size) + 1));
    size_t length = 0;
    bool ok = buffer != nullptr;
    if (ok)
    {
        length = std::fread(buffer, 1, size_t(size), file);
        ok = !std::ferror(file);
    }
    std::fclose(file);
    if (!ok || !m_memory.Adopt(buffer, length))
    {
        std::free(buffer);
        return false;
    }
    return true;
}

// =============================================================================================
// PZZipArchive: opening and closing

PZZipArchive::PZZipArchive() : PZErrorBase(true)
{
    SetClassName("PZZipArchive");
}

PZZipArchive::~PZZipArchive()
{
    PZZipArchive::Close();
}

bool PZZipArchive::KitError(const PZString& location, int code, const char* prefix)
{
    return SetError(location, code, "%s%s", prefix, m_kit.LastError().c_str());
}

bool PZZipArchive::Open(const PZString& fileName, int mode)
{
    return OpenFileAt(fileName, fileName, mode);
}

bool PZZipArchive::OpenFileAt(const PZString& fileName, const PZString& workPath, int mode)
{
    if (m_kit.IsOpen())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "The archive is open, close it before opening.");
    if (fileName.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "%s", "");
    m_fileName = fileName;
    m_workPath = workPath;
    m_memFile = nullptr;
    if ((mode == 0 || mode == 1) && !PZCheckFileAccess(workPath, 3))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_FOUND, "File name '%s'", ~fileName);
    if (mode < 0 || mode > 2)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "File still closed after opening it.");
    m_nameHashes.Free();
    m_hashEntries.Free();
    m_opened = DiskIdentity();
    if (!m_kit.OpenFile(ToKit(workPath), hesko::zipkit::Archive::Mode(mode)))
        return KitError(PZ_LOCATION, mode == 2 ? PZ_ERROR_FILE_CREATION : PZ_ERROR_FILE_READ);
    m_readOnly = mode == 1;
    struct stat status;
    if (mode != 2 && stat(~workPath, &status) == 0)
        m_opened = DiskIdentity{true,
                                uint64_t(status.st_dev),
                                uint64_t(status.st_ino),
                                int64_t(status.st_size),
                                int64_t(status.st_mtim.tv_sec),
                                int64_t(status.st_mtim.tv_nsec)};
    return true;
}

bool PZZipArchive::ChangedOnDisk() const
{
    if (!m_opened.known || m_memFile)
        return false;
    struct stat status;
    if (stat(~m_workPath, &status) != 0)
        return true;
    return uint64_t(status.st_dev) != m_opened.device || uint64_t(status.st_ino) != m_opened.inode ||
           int64_t(status.st_size) != m_opened.size || int64_t(status.st_mtim.tv_sec) != m_opened.modifiedSeconds ||
           int64_t(status.st_mtim.tv_nsec) != m_opened.modifiedNanoseconds;
}

bool PZZipArchive::TellChangedOnDisk(const PZString& location, const PZString& name)
{
    // The entries were found through the directory read at the open; a file cut or written
    // over since then breaks them all alike, which is not damage of the one entry read.
    if (!ChangedOnDisk())
        return false;
    SetError(location, PZ_ERROR_FILE_READ,
             "The file '%s' was changed or cut short since it was opened, so '%s' cannot be read from it: open "
             "the file again",
             ~m_fileName, ~WithBackslashes(name));
    return true;
}

bool PZZipArchive::Open(PZZipMemFile* memory, int mode)
{
    if (m_kit.IsOpen())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "The archive is open, close it before opening.");
    if (!memory)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "PZZipMemFile pointer is NULL");
    m_fileName = PZString("");
    m_workPath = PZString("");
    m_memFile = memory;
    if (mode < 0 || mode > 2)
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "File still closed after opening it.");
    m_nameHashes.Free();
    m_hashEntries.Free();
    if (!m_kit.OpenMemory(memory->GetKitMemory(), hesko::zipkit::Archive::Mode(mode)))
        return KitError(PZ_LOCATION, mode == 2 ? PZ_ERROR_FILE_CREATION : PZ_ERROR_FILE_READ);
    m_readOnly = mode == 1;
    return true;
}

bool PZZipArchive::Close()
{
    if (!m_kit.IsOpen())
        return true;
    if (m_kit.Close())
        return true;
    const int code = m_memFile && m_memFile->IsAttached() ? PZ_ERROR_FILE_READ : PZ_ERROR_FILE_WRITE;
    return SetError(PZ_LOCATION, code, "Could not write archive '%s': %s",
                    m_memFile ? "(memory)" : ~m_fileName, m_kit.LastError().c_str());
}

bool PZZipArchive::Reopen()
{
    const int mode = m_readOnly ? 1 : 0;
    return m_memFile ? PZZipArchive::Open(m_memFile, mode) : OpenFileAt(m_fileName, m_workPath, mode);
}

bool PZZipArchive::SetPassword(const PZString& password)
{
    if (!m_kit.IsOpen())
        return SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "File is closed");
    if (m_kit.HasOpenEntry())
        return SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "Failed to set archive encryption method");
    if (!m_kit.SetPassword(ToKit(password)))
        return m_kit.IsOpen() ? SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "Failed to set password on file")
                              : KitError(PZ_LOCATION, PZ_ERROR_GENERAL);
    return true;
}

bool PZZipArchive::IsEncrypted()
{
    hesko::zipkit::EntryInfo info;
    for (int i = 0; i < GetNumEntries(); ++i)
        if (m_kit.GetInfo(i, info) && info.encryption != 0)
            return true;
    return false;
}

bool PZZipArchive::CheckEncryptionReadable()
{
    hesko::zipkit::EntryInfo info;
    for (int i = 0; i < GetNumEntries(); ++i)
        if (m_kit.GetInfo(i, info) && !hesko::zipkit::IsReadableEncryption(info.encryption))
        {
            // (The file is named by the caller: a writer works on a copy of it.)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ,
                            "The archive is encrypted with %s; only WinZip AES encryption is read.",
                            hesko::zipkit::EncryptionMethodName(info.encryption).c_str());
        }
    return true;
}

void PZZipArchive::SetCompressionSettings(int level, int smartness, int writeBufferSize, int fourthSetting)
{
    m_compressionLevel = level;
    m_smartness = smartness;
    m_writeBufferSize = writeBufferSize;
    m_fourthSetting = fourthSetting;
}

// =============================================================================================
// Entries and folders

PZString PZZipArchive::GetEntryName(int index) const
{
    if (index < 0 || index >= GetNumEntries())
        return PZString("");
    return FromKit(m_kit.Name(index));
}

bool PZZipArchive::GetEntryInfo(int index, hesko::zipkit::EntryInfo& info)
{
    if (index < 0 || index >= GetNumEntries())
        return false;
    if (m_kit.GetInfo(index, info))
        return true;
    return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
}

int PZZipArchive::Lookup(const PZString& name, bool& failed)
{
    failed = false;
    const PZString copy = WithBackslashes(name);
    if (m_readOnly && m_nameHashes.GetCount() > 0 && m_kit.IsOpen())
        return FindFileHash(copy);
    if (!m_kit.IsOpen())
    {
        failed = true;
        SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Archive is not open.");
        return -1;
    }
    if (copy.IsBlank())
    {
        failed = true;
        SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "No such file name: '%s'", ~copy);
        return -1;
    }
    return m_kit.Find(ToKit(copy));
}

int PZZipArchive::FindFile(const PZString& name)
{
    bool failed;
    return Lookup(name, failed);
}

void PZZipArchive::BuildFileHashTable()
{
    m_nameHashes.Free();
    m_hashEntries.Free();
    const int count = GetNumEntries();
    if (count == 0)
        return;
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const std::string folded = hesko::zipkit::Archive::FoldName(m_kit.Name(i));
        pairs.emplace_back(int(PZHashBytes(folded.data(), int(folded.size()))), i);
    }
    std::sort(pairs.begin(), pairs.end());
    // Two names of one hash: no index at all (lookups then use the kit's own).
    for (size_t i = 1; i < pairs.size(); ++i)
        if (pairs[i].first == pairs[i - 1].first)
            return;
    if (!m_nameHashes.Alloc(count, -1, true) || !m_hashEntries.Alloc(count, -1, true))
    {
        m_nameHashes.Free();
        m_hashEntries.Free();
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        m_nameHashes[i] = pairs[size_t(i)].first;
        m_hashEntries[i] = pairs[size_t(i)].second;
    }
}

int PZZipArchive::FindFileHash(const PZString& name)
{
    const int count = m_nameHashes.GetCount();
    if (count == 0)
        return -1;
    const std::string folded = hesko::zipkit::Archive::FoldName(ToKit(name));
    const int hash = int(PZHashBytes(folded.data(), int(folded.size())));
    const int* first = m_nameHashes.GetData();
    const int* found = std::lower_bound(first, first + count, hash);
    if (found == first + count || *found != hash)
    {
        SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "File '%s' not found in hash table.", ~name);
        return -1;
    }
    // Equal hashes of different names are a collision, not a match.
    const int entry = m_hashEntries[int(found - first)];
    if (entry >= GetNumEntries() || hesko::zipkit::Archive::FoldName(m_kit.Name(entry)) != folded)
        return -1;
    return entry;
}

bool PZZipArchive::GetEntryFolder(int index, PZString& folder) const
{
    if (index < 0 || index >= GetNumEntries())
        return false;
    const std::string& name = m_kit.Name(index);
    std::string drive, rest = name;
    if (rest.size() >= 2 && rest[1] == ':')
    {
        drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    const size_t slash = rest.find_last_of('\\');
    std::string directory = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    const size_t start = directory.find_first_not_of('\\');
    directory = start == std::string::npos ? std::string() : directory.substr(start);
    while (!directory.empty() && directory.back() == '\\')
        directory.pop_back();
    std::string result = drive;
    if (!drive.empty() && !directory.empty())
        result += '\\';
    result += directory;
    folder = FromKit(result);
    return true;
}

bool PZZipArchive::FindFiles(const PZString& folderName, bool recursive, PZStringArray* names)
{
    if (!names)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Array with filenames is NULL");
    const PZString folder = WithBackslashes(folderName);
    PZString entryFolder;
    for (int i = 0; i < GetNumEntries(); ++i)
    {
        GetEntryFolder(i, entryFolder);
        if (!folder.IsEmpty())
        {
            if (!InFolder(entryFolder, folder) || (!recursive && Depth(entryFolder) != Depth(folder)))
                continue;
        }
        else if (!recursive && Depth(entryFolder) != 0)
            continue;
        if (!names->AddGrow(GetEntryName(i)))
            return SetAllocationError(PZ_LOCATION);
    }
    return true;
}

bool PZZipArchive::FindFolders(const PZString& folderName, bool recursive, PZStringArray* folders)
{
    if (!folders)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "Array of sub folder names is NULL");
    const PZString folder = WithBackslashes(folderName);
    PZString entryFolder;
    for (int i = 0; i < GetNumEntries(); ++i)
    {
        GetEntryFolder(i, entryFolder);
        if (entryFolder.IsEmpty())
            continue;
        if (!folder.IsEmpty())
        {
            if (!InFolder(entryFolder, folder) || entryFolder.GetLength() == folder.GetLength() ||
                (!recursive && Depth(entryFolder) != Depth(folder) + 1))
                continue;
        }
        else if (!recursive && Depth(entryFolder) != 0)
            continue;
        if (!folders->AddGrow(entryFolder))
            return SetAllocationError(PZ_LOCATION);
    }
    folders->Sort();
    int kept = 0;
    for (int i = 0; i < folders->GetCount(); ++i)
        if (kept == 0 || (*folders)[i].Compare((*folders)[kept - 1]) != 0)
            (*folders)[kept++] = (*folders)[i];
    folders->Remove(kept);
    return true;
}

int PZZipArchive::GetNextFolderNumber(const PZString& parentFolder, const PZString& stem)
{
    PZStringArray folders;
    FindFolders(parentFolder, false, &folders);
    long long largest = 0;
    for (int i = 0; i < folders.GetCount(); ++i)
    {
        const std::string path = ToKit(folders[i]);
        const size_t slash = path.find_last_of('\\');
        const std::string component = slash == std::string::npos ? path : path.substr(slash + 1);
        size_t digit = component.find_first_of("0123456789");
        if (digit == std::string::npos)
            continue;
        size_t start = digit;
        if (start > 0 && (component[start - 1] == '+' || component[start - 1] == '-'))
            --start;
        if (component.compare(0, start, ~stem) != 0 || size_t(stem.GetLength()) != start)
            continue;
        // Bounded: a number too large for a folder count is passed over.
        errno = 0;
        const long long number = std::strtoll(component.c_str() + start, nullptr, 10);
        if (errno == 0 && number < INT_MAX)
            largest = std::max(largest, number);
    }
    return int(largest + 1);
}

bool PZZipArchive::Delete(const PZString& name)
{
    bool failed;
    const int index = Lookup(name, failed);
    if (failed)
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Unable to delete file '%s' in archive", ~name);
    if (index < 0)
        return false;
    if (!m_kit.Delete(index))
        return m_kit.IsOpen() ? SetError(PZ_LOCATION, PZ_ERROR_PZFX_READ_ONLY, "%s", m_kit.LastError().c_str())
                              : KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    return true;
}

bool PZZipArchive::Rename(const PZString& name, const PZString& newName)
{
    bool failed;
    const int index = Lookup(name, failed);
    if (failed)
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Unable to rename file '%s' in archive", ~name);
    if (index < 0)
        return false;
    if (!m_kit.Rename(index, ToKit(WithBackslashes(newName))))
        return m_kit.IsOpen() ? SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Unable to rename file '%s' in archive: %s",
                                         ~name, m_kit.LastError().c_str())
                              : KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    return true;
}

bool PZZipArchive::CheckWritable(const PZString& location, const PZString& name)
{
    if (!m_kit.IsOpen())
        return SetError(location, PZ_ERROR_FILE_OPEN, "Archive is not open.");
    if (m_readOnly)
        return SetError(location, PZ_ERROR_PZFX_READ_ONLY, "%s", "");
    if (name.IsBlank())
        return SetError(location, PZ_ERROR_NO_FILENAME, "%s", "");
    return true;
}

bool PZZipArchive::WriteFile(const PZString& entryName, const PZString& path)
{
    if (!CheckWritable(PZ_LOCATION, entryName))
        return false;
    if (!PZCheckFileAccess(path, 3))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_NOT_FOUND, "Input file '%s' not found", ~path);
    if (m_kit.AddFile(ToKit(WithBackslashes(entryName)), ToKit(path), m_compressionLevel))
        return true;
    if (!m_kit.IsOpen())
        return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not add file '%s' to archive: %s", ~path,
                    m_kit.LastError().c_str());
}

bool PZZipArchive::IsSafeEntryName(const PZString& name)
{
    // A NUL inside the name shows as a shorter length than the text holds.
    return hesko::zipkit::IsSafeEntryName(ToKit(name));
}

// =============================================================================================
// Typed entries

bool PZZipArchive::ReadEntry(const PZString& name, PZubyte** data, int* size, int64_t limit)
{
    limit = limit < 0 ? g_entrySizeLimit : std::min(limit, g_entrySizeLimit);
    *data = nullptr;
    *size = 0;
    bool failed;
    const int index = Lookup(name, failed);
    if (index < 0)
    {
        if (TellChangedOnDisk(PZ_LOCATION, name))
            return false;
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Unable to read raw data from '%s', file not found.", ~name);
    }
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    if (!m_kit.Read(index, uint64_t(limit), &bytes, &length))
    {
        if (TellChangedOnDisk(PZ_LOCATION, name))
            return false;
        return m_kit.IsOpen() ? SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", m_kit.LastError().c_str())
                              : KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    }
    *data = bytes;
    *size = int(length);
    return true;
}

int64_t PZZipArchive::GetEntrySize(const PZString& name)
{
    bool failed;
    const int index = Lookup(name, failed);
    hesko::zipkit::EntryInfo info;
    if (index < 0 || !m_kit.GetInfo(index, info))
        return -1;
    return info.size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(info.size);
}

PZubyte* PZZipArchive::ReadDataRaw(const PZString& name, int* size)
{
    PZubyte* data = nullptr;
    int length = 0;
    ReadEntry(name, &data, &length);
    if (size)
        *size = length;
    return data;
}

bool PZZipArchive::AddBytes(const PZString& location, const PZString& name, const void* data, int size)
{
    if (m_kit.AddBytes(ToKit(WithBackslashes(name)), data, size > 0 ? size_t(size) : 0, m_compressionLevel))
        return true;
    if (!m_kit.IsOpen())
        return KitError(location, PZ_ERROR_FILE_READ);
    return SetError(location, PZ_ERROR_FILE_WRITE, "Could not add file '%s' to archive: %s", ~name,
                    m_kit.LastError().c_str());
}

bool PZZipArchive::WriteDataRaw(const PZString& name, const void* data, int size, bool replace)
{
    if (!CheckWritable(PZ_LOCATION, name))
        return false;
    if (replace)
    {
        const int index = m_kit.Find(ToKit(WithBackslashes(name)));
        if (index >= 0 && !m_kit.Delete(index))
            return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    }
    return AddBytes(PZ_LOCATION, name, data && size > 0 ? data : nullptr, data ? size : 0);
}

template <class Array>
bool PZZipArchive::ReadArray(const PZString& name, Array* values, int itemSize, const char* nullMessage)
{
    if (!values)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "%s", nullMessage);
    PZubyte* raw = nullptr;
    int size = 0;
    if (!ReadEntry(name, &raw, &size))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", "");
    CBuffer data(raw);
    if (size == 0)
    {
        values->Free();
        return true;
    }
    const int count = size / itemSize;
    const int unit = itemSize == 24 ? 8 : itemSize == 1 ? 1 : 4;
    if (PZIsBigEndian() && unit > 1)
        SwapItems(data.get(), size_t(count) * size_t(itemSize / unit), unit);
    values->Free();
    if (count == 0)
        return true;
    // The entry's buffer comes from the C heap as the arrays' own do: the array takes it over
    // instead of copying it (a leftover partial item at its end is simply never used).
    values->SetDataPtr(reinterpret_cast<typename Array::ValueType*>(data.release()), count);
    return true;
}

template <class Array>
bool PZZipArchive::WriteArray(const PZString& name, const Array& values, int itemSize, const char* failMessage)
{
    const size_t bytes = size_t(std::max(values.GetCount(), 0)) * size_t(itemSize);
    if (bytes > size_t(INT_MAX))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", failMessage);
    const void* source = values.GetData();
    std::vector<PZubyte> swapped;
    if (PZIsBigEndian() && itemSize > 1)
    {
        const int unit = itemSize == 24 ? 8 : 4;
        swapped.assign(static_cast<const PZubyte*>(source), static_cast<const PZubyte*>(source) + bytes);
        SwapItems(swapped.data(), bytes / size_t(unit), unit);
        source = swapped.data();
    }
    if (!WriteDataRaw(name, source, int(bytes), false))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", failMessage);
    return true;
}

bool PZZipArchive::ReadIntData(const PZString& name, PZIntArray* values)
{
    return ReadArray(name, values, 4, "Pointer to destination array is NULL");
}

bool PZZipArchive::ReadFloatData(const PZString& name, PZFloatArray* values)
{
    return ReadArray(name, values, 4, "Pointer to destination float array is NULL");
}

bool PZZipArchive::ReadVector(const PZString& name, PZVectorArray* values)
{
    return ReadArray(name, values, 12, "Pointer to destination array is NULL");
}

bool PZZipArchive::ReadVector(const PZString& name, PZVectorDArray* values)
{
    return ReadArray(name, values, 24, "Pointer to destination array is NULL");
}

bool PZZipArchive::ReadData(const PZString& name, PZUbyteArray* values)
{
    return ReadArray(name, values, 1, "Pointer to destination unsigned byte array is NULL");
}

bool PZZipArchive::WriteDataInt(const PZString& name, const PZIntArray& values)
{
    return WriteArray(name, values, 4, "Could not write integer data.");
}

bool PZZipArchive::WriteDataFloat(const PZString& name, const PZFloatArray& values)
{
    return WriteArray(name, values, 4, "Could not write float data.");
}

bool PZZipArchive::WriteDataVector(const PZString& name, const PZVectorArray& values)
{
    return WriteArray(name, values, 12, "Could not write float vector data.");
}

bool PZZipArchive::WriteDataVectorD(const PZString& name, const PZVectorDArray& values)
{
    return WriteArray(name, values, 24, "Could not write double vector data.");
}

bool PZZipArchive::WriteData(const PZString& name, const PZUbyteArray& values)
{
    return WriteArray(name, values, 1, "Could not write usigned byte data.");
}

bool PZZipArchive::ReadDataString(const PZString& name, PZString* text)
{
    if (!text)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Pointer to destination string is NULL");
    PZubyte* raw = nullptr;
    int size = 0;
    ReadEntry(name, &raw, &size, kTextEntryLimit);
    CBuffer data(raw);
    if (!data || size == 0)
        return PushError(PZ_LOCATION, PZ_ERROR_PZFX_EXTRACT, "%s", "");
    // Without a closing zero the text simply ends with the entry (nothing is cut off).
    *text = PZStringFromUTF8(reinterpret_cast<const char*>(data.get()), size);
    return true;
}

bool PZZipArchive::WriteDataString(const PZString& name, const PZString& text)
{
    int size = 0;
    std::unique_ptr<char[]> utf8(PZStringToUTF8(text, size));
    if (utf8)
    {
        if (!WriteDataRaw(name, utf8.get(), size, false))
            return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write string.");
        return true;
    }
    const char zero = 0;
    if (WriteDataRaw(name, &zero, 1, false))
        return PushError(PZ_LOCATION, PZ_ERROR_GENERAL, "Conversion of input string '%s' to UTF8 failed.", ~text);
    return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write empty replacement string.");
}

bool PZZipArchive::ReadXmlFile(const PZString& name, PZXmlDocument* document)
{
    if (!document)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Destination Xml Document is NULL");
    const PZString copy = WithBackslashes(name);
    PZubyte* raw = nullptr;
    int size = 0;
    ReadEntry(copy, &raw, &size, kXmlEntryLimit);
    CBuffer data(raw);
    if (!data || size == 0)
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Could not read Xml file");
    // No document of the format declares a document type: one that does is refused, since its
    // entities would be left unexpanded by the parser and the document read as something else
    // (an entity bomb's document would seem to list nothing).
    const std::string_view text(reinterpret_cast<const char*>(data.get()), size_t(size));
    if (text.find("<!DOCTYPE") != std::string_view::npos || text.find("<!ENTITY") != std::string_view::npos)
        return SetError(
            PZ_LOCATION, PZ_ERROR_FILE_READ,
            "'%s' is refused: it declares a document type or entities, which no document of a PZFx file has", ~copy);
    // The XML layer's guarded parse (nesting depth, padding, wrapper elements), as for files.
    if (!document->ParseMemory(reinterpret_cast<const char*>(data.get()), size_t(size)))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "TinyXML error code %d for file '%s': %s",
                        document->ErrorId(), ~copy, document->ErrorDesc() ? document->ErrorDesc() : "");
    return true;
}

bool PZZipArchive::WriteXmlFile(const PZString& name, PZXmlDocument* document, bool overwrite)
{
    if (!m_kit.IsOpen())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_OPEN, "Cannot write Xml file '%s', archive is not open.", ~name);
    if (m_readOnly)
        return SetError(PZ_LOCATION, PZ_ERROR_PZFX_READ_ONLY, "%s", "");
    if (name.IsBlank())
        return SetError(PZ_LOCATION, PZ_ERROR_NO_FILENAME, "%s", "");
    if (!document)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Xml document is NULL");
    const int index = m_kit.Find(ToKit(WithBackslashes(name)));
    if (index >= 0)
    {
        if (!overwrite)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_CREATION,
                            "Xml file '%s' exists in archive, and overwrite flag is not set", ~name);
        if (!m_kit.Delete(index))
            return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\n");
    document->Accept(&printer);
    if (printer.Size() > size_t(INT_MAX))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write Xml file '%s' to archive", ~name);
    if (!AddBytes(PZ_LOCATION, name, printer.CStr(), int(printer.Size())))
    {
        if (!m_kit.IsOpen())
            return false;
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not write Xml file '%s' to archive", ~name);
    }
    return true;
}

bool PZZipArchive::ReadImage(const PZString& name, PZRGBImage* image)
{
    if (!image)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Destination image is NULL");
    PZubyte* raw = nullptr;
    int size = 0;
    ReadEntry(name, &raw, &size);
    CBuffer data(raw);
    if (!data || size == 0)
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error reading JPEG image from archive");
    if (PZGetFileExtension(name).CompareNoCase(".raw") == 0)
    {
        auto read32 = [&](int at) {
            return int32_t(uint32_t(data.get()[at]) | uint32_t(data.get()[at + 1]) << 8 |
                           uint32_t(data.get()[at + 2]) << 16 | uint32_t(data.get()[at + 3]) << 24);
        };
        if (size < 8)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Raw image '%s' has no size header", ~name);
        const int width = read32(0), height = read32(4);
        if (width <= 0 || height <= 0 || 8 + int64_t(width) * height * 3 > int64_t(size))
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ,
                            "Raw image '%s': %d x %d pixels do not fit into its %d bytes", ~name, width, height, size);
        if (!image->CopyFromRGB(data.get() + 8, width, height))
            return SetErrorFrom(PZ_LOCATION, image, PZ_ERROR_ALLOCATION, "Raw image '%s' cannot be held", ~name);
        return true;
    }
    if (!PZJpegReadMemory(image, data.get(), size_t(size)))
        return SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "Error decoding JPEG image '%s'", ~name);
    return true;
}

bool PZZipArchive::WriteImage(const PZString& name, PZRGBImage* image)
{
    if (!image)
        return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS, "Source image is NULL");
    CBuffer buffer;
    size_t size = 0;
    if (PZGetFileExtension(name).CompareNoCase(".raw") == 0)
    {
        // The raw form holds R, G, B bytes only: images with alpha give up their fourth byte
        // rather than shift every following pixel.
        const PZIntPair dimensions = image->GetSize();
        const int stride = image->GetBytesPerPixel();
        if (stride != 3 && stride != 4)
            return SetError(PZ_LOCATION, PZ_ERROR_ILLEGAL_PARAMETERS,
                            "Image '%s' has %d bytes per pixel; the raw form takes 3 or 4", ~name, stride);
        const int64_t count = int64_t(dimensions.first) * dimensions.second;
        const int64_t pixels = count * 3;
        if (8 + pixels > INT_MAX)
            return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing snapshot image to PZFx");
        size = size_t(8 + pixels);
        buffer.reset(static_cast<PZubyte*>(std::malloc(size)));
        if (!buffer)
            return SetAllocationError(PZ_LOCATION);
        const int32_t header[2] = {dimensions.first, dimensions.second};
        for (int i = 0; i < 8; ++i)
            buffer.get()[i] = PZubyte(uint32_t(header[i / 4]) >> (8 * (i % 4)));
        const PZubyte* from = image->GetData();
        PZubyte* to = buffer.get() + 8;
        if (pixels > 0 && stride == 3)
            std::memcpy(to, from, size_t(pixels));
        else
            for (int64_t p = 0; p < count; ++p, from += stride, to += 3)
                std::memcpy(to, from, 3);
    }
    else
    {
        buffer.reset(PZJpegWriteMemory(image, &size));
        if (!buffer || size > size_t(INT_MAX))
            return SetError(PZ_LOCATION, PZ_ERROR_GENERAL, "Error encoding JPEG image");
    }
    if (!WriteDataRaw(name, buffer.get(), int(size), true))
        return PushError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Error writing snapshot image to PZFx");
    return true;
}

// =============================================================================================
// Memory archives

bool PZZipArchive::ExtractFile(int index, PZZipMemFile* memory)
{
    if (!memory)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "PZZipMemFile pointer is NULL");
    if (index < 0 || index >= GetNumEntries())
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "No entry %d in archive", index);
    uint8_t* bytes = nullptr;
    uint64_t length = 0;
    if (!m_kit.Read(index, uint64_t(g_entrySizeLimit), &bytes, &length))
        return m_kit.IsOpen() ? SetError(PZ_LOCATION, PZ_ERROR_FILE_READ, "%s", m_kit.LastError().c_str())
                              : KitError(PZ_LOCATION, PZ_ERROR_FILE_READ, "Error returned from ZipArchive : ");
    if (!memory->GetKitMemory().Adopt(bytes, length))
    {
        std::free(bytes);
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "The memory file is in use by an open archive");
    }
    return true;
}

bool PZZipArchive::AddMemFile(PZZipMemFile* memory, const PZString& name)
{
    if (!memory)
        return SetError(PZ_LOCATION, PZ_ERROR_NO_DATA, "PZZipMemFile pointer is NULL");
    if (!CheckWritable(PZ_LOCATION, name))
        return false;
    const hesko::zipkit::Memory& bytes = memory->GetKitMemory();
    if (bytes.Length() > uint64_t(INT_MAX))
        return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not add file '%s' to archive", ~name);
    // The defaults, not this archive's settings.
    if (m_kit.AddBytes(ToKit(WithBackslashes(name)), bytes.Data(), size_t(bytes.Length()), -1))
        return true;
    if (!m_kit.IsOpen())
        return KitError(PZ_LOCATION, PZ_ERROR_FILE_READ);
    return SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "Could not add file '%s' to archive: %s", ~name,
                    m_kit.LastError().c_str());
}
