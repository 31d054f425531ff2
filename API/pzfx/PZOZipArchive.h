// Zip archives of the PZFx container: PZZipArchive, one archive on a file or in memory, and
// PZZipMemFile, the bytes of an archive held in memory.
//
// Entry names are relative paths shown with '\' ('/' in a looked-up name is read as '\'); the
// zip kit (platform/zipkit, over libzip) stores them with '/' and compares without ASCII letter
// case. Every failure is an error in the archive's holder (overwriting), never an exception; a
// failure inside the zip kit closes the archive without writing (the old file stays whole) and
// reads "Error returned from file access library : " and the kit's text.
// Entries are untrusted: a declared size above PZGetZipEntrySizeLimit (1 GiB by default) or
// beyond what the compressed data can yield is refused before reading, buffers grow with the
// data, and a CRC, authentication or size mismatch is an error naming the entry. No entry name
// becomes a path here: code that writes entries to disk first passes IsSafeEntryName.
// Binary entries are little-endian without header; strings UTF-8 with a closing zero; XML
// documents as printed with tab indentation; images JPEG, or ".raw" (width, height, RGB bytes).
// Cost: lookups are one hash probe; adding an entry copies it once into the kit's spool file;
// reading holds at most about twice the entry.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"

#include "platform/zipkit/ZipKit.h"

#include <cstdint>

class PZRGBImage;
class PZXmlDocument;

// The largest entry (uncompressed bytes) any archive reads; a library setting.
int64_t PZGetZipEntrySizeLimit();
void PZSetZipEntrySizeLimit(int64_t bytes);

class PZZipMemFile : public PZRefCountClass
{
public:
    PZZipMemFile();
    ~PZZipMemFile() override;
    PZZipMemFile(const PZZipMemFile&) = delete;
    PZZipMemFile& operator=(const PZZipMemFile&) = delete;

    // The whole content, copied into the array.
    bool GetData(PZUbyteArray* bytes) const;
    // Writes the bytes at position 0; the content grows when needed and keeps a longer tail.
    bool SetData(const PZUbyteArray& bytes);
    // The caller's buffer becomes the content: fixed in size, never freed by the memory file.
    void Attach(PZubyte* buffer, int size);
    // Through a temporary file beside the target; false when the disk file fails.
    bool SaveToFile(const PZString& path) const;
    // The file's bytes become the content, owned by the memory file; false when reading fails
    // or the name is no regular file (a device or FIFO; the content is then unchanged).
    bool LoadFromFile(const PZString& path);

    int64_t GetLength() const { return int64_t(m_memory.Length()); }
    bool IsAttached() const { return m_memory.IsAttached(); }
    hesko::zipkit::Memory& GetKitMemory() { return m_memory; }

private:
    hesko::zipkit::Memory m_memory;
};

class PZZipArchive : public PZObject, public PZErrorBase
{
public:
    PZZipArchive();
    ~PZZipArchive() override;
    PZZipArchive(const PZZipArchive&) = delete;
    PZZipArchive& operator=(const PZZipArchive&) = delete;

    // mode 0: an existing archive for reading and changing; 1: read-only; 2: a new archive (an
    // existing file is replaced when Close succeeds).
    virtual bool Open(PZZipMemFile* memory, int mode);
    virtual bool Open(const PZString& fileName, int mode);
    // Writes a changed archive. False (1106; 1105 when an attached buffer is too small) when
    // that fails: the archive is closed anyway and the old file or buffer stays whole.
    virtual bool Close();
    bool Reopen();
    bool IsClosed() const { return !m_kit.IsOpen(); }
    bool IsReadOnly() const { return m_readOnly; }
    PZString GetFileName() const { return m_fileName; }
    PZZipMemFile* GetMemFile() const { return m_memFile; }

    // Reads use the password; entries added afterwards are encrypted (AES-256). An empty
    // password means none.
    bool SetPassword(const PZString& password);
    bool IsEncrypted();
    // True when every entry is readable as far as its encryption goes: none or WinZip AES, the
    // only methods read. Otherwise error 1105 naming the first other method ("ZipCrypto"),
    // false: no password can open such an entry, so none should be asked for.
    bool CheckEncryptionReadable();
    void SetCompressionSettings(int level, int smartness, int writeBufferSize, int fourthSetting);
    static char GetPathSeparator() { return '\\'; }

    int GetNumEntries() const { return m_kit.IsOpen() ? m_kit.Count() : 0; }
    PZString GetEntryName(int index) const;
    bool GetEntryInfo(int index, hesko::zipkit::EntryInfo& info);
    int FindFile(const PZString& name);
    void BuildFileHashTable();
    int FindFileHash(const PZString& name);
    bool GetEntryFolder(int index, PZString& folder) const;
    bool FindFiles(const PZString& folder, bool recursive, PZStringArray* names);
    bool FindFolders(const PZString& folder, bool recursive, PZStringArray* folders);
    int GetNextFolderNumber(const PZString& parentFolder, const PZString& stem);
    bool Delete(const PZString& name);
    bool Rename(const PZString& name, const PZString& newName);
    bool WriteFile(const PZString& entryName, const PZString& path);
    static bool IsSafeEntryName(const PZString& name);

    // The uncompressed size the directory declares for the entry (a read yields exactly that
    // many bytes or fails); -1 when there is no such entry.
    int64_t GetEntrySize(const PZString& name);

    // --- typed entries ---
    // A new buffer (free with std::free) of the entry's bytes; null for a missing or empty one.
    PZubyte* ReadDataRaw(const PZString& name, int* size);
    bool WriteDataRaw(const PZString& name, const void* data, int size, bool replace);
    bool ReadIntData(const PZString& name, PZIntArray* values);
    bool ReadFloatData(const PZString& name, PZFloatArray* values);
    bool ReadVector(const PZString& name, PZVectorArray* values);
    bool ReadVector(const PZString& name, PZVectorDArray* values);
    bool ReadData(const PZString& name, PZUbyteArray* values);
    bool WriteDataInt(const PZString& name, const PZIntArray& values);
    bool WriteDataFloat(const PZString& name, const PZFloatArray& values);
    bool WriteDataVector(const PZString& name, const PZVectorArray& values);
    bool WriteDataVectorD(const PZString& name, const PZVectorDArray& values);
    bool WriteData(const PZString& name, const PZUbyteArray& values);
    bool ReadDataString(const PZString& name, PZString* text);
    bool WriteDataString(const PZString& name, const PZString& text);
    bool ReadXmlFile(const PZString& name, PZXmlDocument* document);
    bool WriteXmlFile(const PZString& name, PZXmlDocument* document, bool overwrite);
    bool ReadImage(const PZString& name, PZRGBImage* image);
    bool WriteImage(const PZString& name, PZRGBImage* image);

    // --- memory archives ---
    bool ExtractFile(int index, PZZipMemFile* memory);
    bool AddMemFile(PZZipMemFile* memory, const PZString& name);

protected:
    // Opens the archive of fileName through the file at workPath (a subclass builds a written
    // archive in a temporary file and renames it over the target at its close).
    bool OpenFileAt(const PZString& fileName, const PZString& workPath, int mode);
    // Records a failure of the zip kit (which has closed the archive); false.
    bool KitError(const PZString& location, int code, const char* prefix = "Error returned from file access library : ");
    // Looks a name up; failed is set when the lookup itself recorded an error.
    int Lookup(const PZString& name, bool& failed);
    // The entry's bytes; false only when this call recorded an error. An entry declaring more
    // than limit bytes (at most the entry size limit) is refused unread.
    bool ReadEntry(const PZString& name, PZubyte** data, int* size, int64_t limit = -1);
    bool CheckWritable(const PZString& location, const PZString& name);
    // True when the archive's file on disk is no longer the one opened (another size, time or
    // file, or gone): what a failed read then tells, with the file's name and what to do.
    bool ChangedOnDisk() const;
    bool TellChangedOnDisk(const PZString& location, const PZString& name);
    bool AddBytes(const PZString& location, const PZString& name, const void* data, int size);
    template <class Array>
    bool ReadArray(const PZString& name, Array* values, int itemSize, const char* nullMessage);
    template <class Array>
    bool WriteArray(const PZString& name, const Array& values, int itemSize, const char* failMessage);

    PZString m_fileName;
    PZString m_workPath;                 // the file the kit works on; normally the file name
    PZZipMemFile* m_memFile = nullptr;   // not owned
    bool m_readOnly = false;
    hesko::zipkit::Archive m_kit;
    int m_compressionLevel = -1;
    int m_smartness = 7;
    int m_fourthSetting = 65536;
    int m_writeBufferSize = 65536;
    PZIntArray m_nameHashes;    // ascending hashes of the folded entry names
    PZIntArray m_hashEntries;   // the entry of each hash
    // The file as it was opened for reading (mode 0 or 1); not known for memory archives.
    struct DiskIdentity
    {
        bool known = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    } m_opened;
};
