// The blocks and the index of the user-data pair (YarroModPair.h): block starts and headers,
// the index entries with the dead space between the blocks they name, the checks of the blocks
// the index names and how their damage is told, and the units mark.
#include "postprocessor/access/YarroModPair.h"

#include "postprocessor/access/YarroModPairWords.h"
#include "postprocessor/access/YarroModShared.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/files/PZOSafeWrite.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

using namespace yarro_mod;

#define MOD_FAIL(code, position, ...) (m_errors.SetError(PZ_LOCATION, code, __VA_ARGS__), (void)(position))

// ---------------------------------------------------------------------------------------------
// Blocks and the index

int YarroModPair::GetHeaderSize(int32_t type)
{
    switch (type)
    {
        case kModCaseBlock: return 120;
        case kModElementValueBlock:
        case kModItemValueBlock: return 32;
        case kModUserVectorBlock: return 8;
        case kModElementSubBlock: return 44;
        default: return 16;
    }
}

int YarroModPair::GetIndexCapacity() const { return m_version == 1 ? 10000 : m_version == 2 ? 6000000 : 1024; }

int YarroModPair::GetCaseBlockCapacity() const { return m_version == 1 ? 10000 : 100000; }

int YarroModPair::ReadBlockStart(int32_t* type, int32_t* id)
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

PZYarroBlockHeader* YarroModPair::ReadBlockHeader()
{
    m_errors.ClearError();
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
    std::unique_ptr<PZYarroBlockHeader> header = MakeBlockHeader(type, id);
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

int YarroModPair::WriteBlockStart(int32_t type, int32_t id)
{
    const int32_t start[2] = {type, id};
    return WriteInts(start, 2) == 2 ? 1 : -3;
}

int YarroModPair::WriteBaseHeader(int32_t headerSize, int32_t payloadSize, int32_t count, int32_t extra)
{
    const int32_t fields[4] = {headerSize, payloadSize, count, extra};
    return WriteInts(fields, 4) == 4 ? 1 : -3;
}

int YarroModPair::WriteHeaderAt(int64_t offset, PZYarroBlockHeader* header)
{
    if (!header)
        return -9;
    if (!Seek(offset))
        return -3;
    return header->Write(this);
}

int YarroModPair::WriteFiller(int64_t bytes)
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
int YarroModPair::ReadIndexBlock(PZYarroBlockHeader** out)
{
    if (!Seek(kIndexBlockOffset))
        return -1;
    std::unique_ptr<PZYarroBlockHeader> header(ReadBlockHeader());
    if (!header || header->blockType != kModIndexBlock || header->blockID != 0)
    {
        if (!m_errors.HasError())
            MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, 8, "%s, position 8: the first block is not the index", ~m_modPath);
        return -1;
    }
    const bool inFile = m_version <= 2;
    m_fileUnitsFrom = m_version >= 5                        ? std::max(header->extra, 0)
                      : m_version == 4 && header->extra > 0 ? header->extra
                                                            : INT32_MAX;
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

int YarroModPair::ReadIndexEntries(PZYarroModIndexEntries& entries, int n)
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
    FILE* index = OpenIndex("rb");
    if (!index)
    {
        const int code = errno;
        MOD_FAIL(PZ_ERROR_FILE_OPEN, 0, "%s, the index of %d entries, cannot be opened: %s", ~m_indexPath, n,
                 std::strerror(code));
        return -2;
    }
    int32_t head[2];
    int result = 1;
    const int entrySize = m_version == 3 ? 12 : 16;
    if (GetWords(index, head, 4, 2) != 2)
        result = -1;
    else if (head[0] != kIndexMagic)
        result = -4;
    else if (head[1] > kCurrentVersion)
        result = -5;
    else if ((head[1] == 3) != (m_version == 3) && head[1] >= 3)
    {
        // The offsets' width follows the data file's version (4 bytes in version 3, else 8):
        // an index file of the other width means one of the two words was overwritten, and every
        // entry would be read wrong. (Versions 4 and 5 share the width: a pair of version 4 whose
        // data file took version 5 keeps its index file of version 4.)
        m_distrust = PZString::FromFormat("%s, position 4: version %d, where its index file %s has version %d",
                                          ~m_modPath, m_version, ~m_indexPath, head[1]);
        std::fclose(index);
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_INCONSISTENT_DATA, "%s", ~m_distrust);
        return -1;
    }
    else if (const int64_t length = StreamLength(index); 8 + int64_t(n) * entrySize > length)
    {
        // The count claims more entries than the index file holds. A file cut inside its
        // entries or by its last one (a full disk) still holds the others whole: they are read.
        // Any other shortfall is a count that was overwritten. Either way the pair is not written
        // into (an entry appended now would follow a cut one).
        const int64_t whole = length > 8 ? (length - 8) / entrySize : 0;
        const bool cut = length >= 8 && ((length - 8) % entrySize != 0 || n - whole <= 1);
        Distrust(PZString::FromFormat("%s: the index file holds %lld whole entries of the %d counted%s", ~m_indexPath,
                                      (long long)whole, n, cut ? "; the whole ones are read" : ""));
        if (cut)
            n = int(whole);
        else
            result = -1;
    }
    if (result == 1 && !SizeArray(entries, n))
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
            result = GetWords(index, &offset, 8, 1) == 1 ? 1 : -1;  // two words, low first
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

int YarroModPair::LowerIndexFileVersion()
{
    FILE* index = OpenIndex("r+b");
    if (!index)
        return -2;
    int32_t head[2] = {0, 0};
    bool ok = GetWords(index, head, 4, 2) == 2;
    if (ok && head[0] == kIndexMagic && head[1] == 5)
    {
        const int32_t version = kWrittenVersion;
        ok = fseeko(index, 4, SEEK_SET) == 0 && PutWords(index, &version, 4, 1) == 1;
    }
    if (std::fclose(index) != 0)
        ok = false;
    return ok ? 1 : -3;
}

int YarroModPair::ReadAllEntries(PZYarroModIndexEntries& entries)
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
}  // namespace

int YarroModPair::WriteIndexEntries(const PZYarroModIndexEntries& entries, int n)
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
    FILE* index = OpenIndex("r+b");
    if (!index)
        return -2;
    int result = fseeko(index, 8, SEEK_SET) == 0 ? 1 : -3;
    for (int i = 0; result == 1 && i < n; ++i)
        result = PutEntry(index, entries[i], m_version >= 4);
    if (result != 1)
        NoteWriteFailure(m_indexPath, errno);
    if (std::fclose(index) != 0)
    {
        NoteWriteFailure(m_indexPath, errno);
        result = -3;
    }
    return result;
}

int YarroModPair::RewriteIndexHeader(const PZYarroBlockHeader& index, int32_t count)
{
    if (!Seek(kIndexHeaderOffset))
        return -3;
    return WriteBaseHeader(16, index.payloadSize, count, index.extra);
}

int YarroModPair::AppendIndexEntry(int32_t type, int32_t id, int64_t offset)
{
    // The block reaches the file before an entry names it; a write that fails only now, as the
    // stream's buffer goes out, is the block's failure.
    if (m_mod && std::fflush(m_mod) != 0)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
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
        FILE* index = OpenIndex("r+b");
        if (!index)
            return -2;
        const int entrySize = m_version == 3 ? 12 : 16;
        const int64_t place = 8 + int64_t(count) * entrySize;
        int32_t head[2];
        if (GetWords(index, head, 4, 2) != 2 || head[0] != kIndexMagic || head[1] > kCurrentVersion ||
            StreamLength(index) < place)
            result = -1;  // an index file that does not match is not written
        else if (fseeko(index, off_t(place), SEEK_SET) != 0)
            result = -3;
        else if ((result = PutEntry(index, entry, m_version >= 4)) != 1)
            NoteWriteFailure(m_indexPath, errno);
        if (std::fclose(index) != 0 && result == 1)
        {
            NoteWriteFailure(m_indexPath, errno);
            result = -3;
        }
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

int YarroModPair::GetNextFreeID(int32_t* id)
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

int YarroModPair::GetNewBlockPlace(int32_t* id, int64_t* offset)
{
    const int result = GetNextFreeID(id);
    if (result != 1)
        return result;
    *offset = SeekEnd();
    if (*offset < 8)
        return -1;
    return EndsInsideLastBlock(*offset, true) ? -1 : 1;
}

int YarroModPair::GetNewBlockPlace(int32_t* id, int64_t* offset, int64_t bytes)
{
    m_deadSpacePlace = -1;
    const int result = GetNewBlockPlace(id, offset);
    if (result != 1 || bytes <= 0)
        return result;
    // Under the writer's lock the index is this moment's: space no entry names is dead (blocks
    // of deleted cases, replaced sets) and is taken again, so that the pair does not grow with
    // sessions that delete a case and make one.
    PZYarroModIndexEntries entries;
    std::vector<std::pair<int64_t, int64_t>> live;
    if (ReadAllEntries(entries) != 1 || !GetLiveRanges(entries, live))
    {
        m_errors.ClearError();
        return 1;
    }
    int64_t end = 0;
    for (const auto& range : live)
    {
        if (end > 0 && range.first - end >= bytes)
        {
            *offset = end;
            m_deadSpacePlace = end;
            return 1;
        }
        end = std::max(end, range.second);
    }
    return 1;
}

bool YarroModPair::EndsInsideLastBlock(int64_t length, bool tell)
{
    PZYarroModIndexEntries entries;
    if (ReadAllEntries(entries) != 1)
        return false;
    // The block that starts last inside the file (an entry pointing past the end is not met by
    // what is appended: the block there would have to start with its type and ID).
    const PZYarroModIndexEntry* last = nullptr;
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].offset < length && (!last || entries[i].offset > last->offset))
            last = &entries[i];
    if (!last)
        return false;
    int64_t end = last->offset + 8;
    int32_t type = 0, id = 0;
    if (end <= length && Seek(last->offset) && ReadBlockStart(&type, &id) == 1 && type == last->type && id == last->id)
    {
        std::unique_ptr<PZYarroBlockHeader> header = MakeBlockHeader(type, id);
        // A header the file ends inside of counts as cut; one of another size tells nothing.
        end = header->Read(this) == 1 ? (header->headerSize == GetHeaderSize(type)
                                             ? last->offset + 8 + header->headerSize + int64_t(header->payloadSize)
                                             : 0)
                                      : length + 1;
    }
    if (end <= length)
        return false;
    // A block put after it would be read as the missing end of that block.
    const PZString refusal = PZString::FromFormat(
        "%s cannot be written: it ends inside its last block (position "
        "%lld, which ends at %lld, the file at %lld)",
        ~m_modPath, (long long)last->offset, (long long)end, (long long)length);
    if (m_writeFailure.IsEmpty())
        m_writeFailure = refusal;
    m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~refusal);
    if (tell)
        ReportDamage(refusal);
    return true;
}

int YarroModPair::CutBackFailedAppend(int result, int64_t place)
{
    if (result == 1 || !m_mod || place < 8)
        return result;
    // A block put into dead space is no append: the blocks after it stay, and what was written
    // there is dead space again.
    if (place == m_deadSpacePlace)
    {
        Close();
        return result;
    }
    FILE* stream = m_mod;
    m_mod = nullptr;
    if (!PZTruncateAppended(stream, m_modPath, place))
        m_errors.SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s: a failed append could not be cut back to %lld bytes",
                          ~m_modPath, (long long)place);
    Close();
    return result;
}

int64_t YarroModPair::FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return entries[i].offset;
    return -1;
}

int YarroModPair::RemoveSetDefinitionEntries()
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

int YarroModPair::RemoveIndexEntries(const PZIntArray& sortedIDs)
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
int YarroModPair::RemoveMatching(const PZYarroBlockHeader& index, const PZIntArray* sortedIDs)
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
    PZYarroModIndexEntries counted, trailing;
    if (!SizeArray(counted, kept) || !SizeArray(trailing, entries.GetCount() - kept))
        return -7;
    for (int i = 0; i < entries.GetCount(); ++i)
        (i < kept ? counted[i] : trailing[i - kept]) = ordered[i];
    bool changed = false;
    return ReplaceIndex(index, counted, trailing, &changed);
}

int YarroModPair::ReplaceIndex(const PZYarroBlockHeader& index, const PZYarroModIndexEntries& counted,
                               const PZYarroModIndexEntries& trailing, bool* changed)
{
    *changed = false;
    if (!m_distrust.IsEmpty())
        return -1;
    const int kept = counted.GetCount();
    if (m_version <= 2)
    {
        if (int64_t(kept) * 12 + 12 >= GetIndexCapacity())
            return -10;
        *changed = true;
        int result = WriteIndexEntries(counted, kept);
        if (result == 1)
            result = RewriteIndexHeader(index, kept);
        if (result == 1 && (!Seek(kIndexEntriesOffset + int64_t(kept) * 12) ||
                            WriteFiller(GetIndexCapacity() - int64_t(kept) * 12) != 1))
            result = -3;
        if (result == 1)
            CutDeadEnd(counted);
        return result;
    }
    int32_t indexVersion = kCurrentVersion;
    if (FILE* old = OpenIndex("rb"))
    {
        int32_t head[2];
        if (GetWords(old, head, 4, 2) == 2)
            indexVersion = head[1];
        std::fclose(old);
    }
    const auto bytesOf = [&](bool withTrailing, std::string& bytes) {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&buffer, &size);
        const int32_t head[2] = {kIndexMagic, indexVersion};
        bool ok = stream && PutWords(stream, head, 4, 2) == 2;
        for (int i = 0; ok && i < kept; ++i)
            ok = PutEntry(stream, counted[i], m_version >= 4) == 1;
        for (int i = 0; ok && withTrailing && i < trailing.GetCount(); ++i)
            ok = PutEntry(stream, trailing[i], m_version >= 4) == 1;
        if (stream && std::fclose(stream) != 0)
            ok = false;
        bytes = ok ? std::string(buffer, size) : std::string();
        std::free(buffer);
        return ok;
    };
    std::string bytes;
    if (!bytesOf(true, bytes) || ReplaceIndexFile(bytes) != 1)
        return -3;
    *changed = true;
    if (m_afterIndexFileReplaced)
        m_afterIndexFileReplaced();
    if (RewriteIndexHeader(index, kept) != 1 || std::fflush(m_mod) != 0)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    // The count covers the counted entries alone now: the dead space at the end goes, then the
    // trailing entries, so that entries after the count are never this program's own (see
    // CheckIndexTrust). Should this fail, they stay unread.
    CutDeadEnd(counted);
    if (trailing.GetCount() > 0 && bytesOf(false, bytes))
        ReplaceIndexFile(bytes);
    return 1;
}

bool YarroModPair::GetLiveRanges(const PZYarroModIndexEntries& entries,
                                 std::vector<std::pair<int64_t, int64_t>>& ranges)
{
    ranges.clear();
    ranges.emplace_back(0, kIndexBlockOffset);
    ranges.emplace_back(kIndexBlockOffset, kIndexEntriesOffset + GetIndexCapacity());
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        if (ReadIndexedBlock(entries[i], header, what) != 1)
            return false;
        ranges.emplace_back(entries[i].offset,
                            entries[i].offset + 8 + header->headerSize + int64_t(header->payloadSize));
    }
    std::sort(ranges.begin(), ranges.end());
    return true;
}

void YarroModPair::CutDeadEnd(const PZYarroModIndexEntries& entries)
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    if (!m_mod || !m_writable || !GetLiveRanges(entries, ranges))
        return;
    int64_t end = 0;
    for (const auto& range : ranges)
        end = std::max(end, range.second);
    const int64_t length = GetLength();
    if (end >= length || std::fflush(m_mod) != 0)
        return;
    if (ftruncate(fileno(m_mod), off_t(end)) == 0)
    {
        m_length = -1;
        m_position = -1;
        fseeko(m_mod, 0, SEEK_SET);
        m_position = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Damage

const PZYarroModIndexEntry* YarroModPair::FindEntry(const PZYarroModIndexEntries& entries, int32_t id)
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return &entries[i];
    return nullptr;
}

int YarroModPair::ReadIndexedBlock(const PZYarroModIndexEntry& entry, std::unique_ptr<PZYarroBlockHeader>& header,
                                   PZString& what)
{
    header.reset();
    what = "";
    const int64_t length = GetLength();
    if (entry.offset < 8)
    {
        what = "the index points into the file's head";
        return -1;
    }
    if (entry.offset + 8 > length)
    {
        what = PZString::FromFormat("the index points past the end of the file (%lld bytes)", (long long)length);
        return -1;
    }
    int32_t type = 0, id = 0;
    if (!Seek(entry.offset) || ReadBlockStart(&type, &id) != 1)
    {
        what = "the block cannot be read";
        return -1;
    }
    if (type != entry.type || id != entry.id)
    {
        what = PZString::FromFormat("the block there has type %d and ID %d, where the index names type %d and ID %d",
                                    type, id, entry.type, entry.id);
        return -1;
    }
    header = MakeBlockHeader(type, id);
    if (header->Read(this) != 1)
    {
        header.reset();
        what = "the file ends inside the block's header";
        return -1;
    }
    const int expected = GetHeaderSize(type);
    if (header->headerSize != expected || header->payloadSize < 0)
    {
        what = PZString::FromFormat("header size %d and payload size %d, where the type has a header of %d bytes",
                                    header->headerSize, header->payloadSize, expected);
        header.reset();  // fields read at the wrong size tell nothing
        return -1;
    }
    const int64_t end = entry.offset + 8 + expected + int64_t(header->payloadSize);
    if (end > length)
    {
        what = PZString::FromFormat("the block is cut short: it ends at %lld, the file at %lld", (long long)end,
                                    (long long)length);
        return -1;
    }
    what = CheckBlockSizes(*header, entry.offset);
    return what.IsEmpty() ? 1 : -1;
}

PZString YarroModPair::CheckBlockSizes(const PZYarroBlockHeader& header, int64_t offset)
{
    const int64_t payload = header.payloadSize;
    const int64_t payloadStart = offset + 8 + GetHeaderSize(header.blockType);
    switch (header.blockType)
    {
        case kModSetBlock:
            if (payload < 172 || header.count < 0)
                return PZString::FromFormat("a set definition of %lld bytes for %d items", (long long)payload,
                                            header.count);
            break;
        case kModCaseBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1002Header&>(header);
            const int64_t capacity = GetCaseBlockCapacity();
            if (payload != capacity || h.termCount < 0 || h.valueCount < 0 ||
                16LL * h.termCount + 4LL * h.valueCount + 4 > capacity)
                return PZString::FromFormat("%d terms and %d values in a case block of %lld bytes", h.termCount,
                                            h.valueCount, (long long)payload);
            break;
        }
        case kModElementValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1003Header&>(header);
            const int64_t width = m_version >= 4 ? 8 : 4;
            if (h.subBlockType != kModElementSubBlock || h.slotCount < 0 || width * h.slotCount > payload)
                return PZString::FromFormat("a table of %d slots (of sub-blocks of type %d) in %lld bytes", h.slotCount,
                                            h.subBlockType, (long long)payload);
            break;
        }
        case kModItemValueBlock:
        {
            const auto& h = static_cast<const PZYarroBlock1004Header&>(header);
            if (h.valueCount < 0 || 4LL * h.valueCount != payload)
                return PZString::FromFormat("%d values in %lld bytes", h.valueCount, (long long)payload);
            break;
        }
        case kModScanIndexBlock:
        {
            // The integer count first, then (when the payload has room for it) the float count.
            const int64_t words = payload / 4;
            int32_t integers = -1, floats = 0;
            if (payload % 4 != 0 || words < 2 || !Seek(payloadStart) || ReadInts(&integers, 1) != 1 || integers < 0 ||
                2 + int64_t(integers) > words)
                return PZString::FromFormat("%d scan indices in %lld bytes", integers, (long long)payload);
            if (int64_t(integers) + 1 < words &&
                (!Seek(payloadStart + 4 + 4LL * integers) || ReadInts(&floats, 1) != 1 || floats < 0 ||
                 2 + int64_t(integers) + floats > words))
                return PZString::FromFormat("%d scan indices and %d phases in %lld bytes", integers, floats,
                                            (long long)payload);
            break;
        }
        case kModUserVectorBlock:
        {
            int32_t n = -1;
            if (payload < 4 || !Seek(payloadStart) || ReadInts(&n, 1) != 1 || n < 0 || 4 + 12LL * n > payload)
                return PZString::FromFormat("%d vectors in %lld bytes", n, (long long)payload);
            break;
        }
        default: break;
    }
    return PZString();
}

PZString YarroModPair::DamageText(int64_t position, const PZString& what) const
{
    return PZString::FromFormat("%s, position %lld: %s", ~m_modPath, (long long)position, ~what);
}

void YarroModPair::ReportDamage(const PZString& text)
{
    if (m_toldDamage.insert(~text).second)
        ShowErrorMessage(text);
}

int YarroModPair::Distrust(const PZString& text)
{
    if (m_distrust.IsEmpty())
    {
        m_distrust = text;
        ReportDamage(text + "; nothing is written into the pair");
    }
    return -1;
}

int YarroModPair::CheckIndexTrust(const PZYarroBlockHeader& index)
{
    if (m_version <= 2)
        return 1;
    FILE* file = OpenIndex("rb");
    if (!file)
        return 1;  // told by the read of the entries
    int32_t head[2] = {0, 0};
    const bool headRead = std::fread(head, 4, 2, file) == 2;
    fseeko(file, 0, SEEK_END);
    const int64_t length = ftello(file);
    fseeko(file, 8, SEEK_SET);
    const int width = m_version == 3 ? 12 : 16;
    // The offsets' width follows the data file's version: another version in the index file
    // means one of the two words was overwritten, and every entry would be read wrong.
    if (headRead && head[0] == kIndexMagic && (head[1] == 3) != (m_version == 3) && head[1] >= 3 &&
        head[1] <= kCurrentVersion)
    {
        std::fclose(file);
        return -1;  // refused by the read of the entries
    }
    const int64_t held = length > 8 ? (length - 8) / width : 0;
    // Entries after the count are what an index that shrank left; this program drops them once
    // the count is lowered. When they name whole cases after every counted block, the count is
    // what was lost (overwritten): the pair is read as counted and never written. (Sets are
    // replaced at every save that changes them, so an earlier build leaves their old entries
    // there: they tell nothing.)
    int64_t lastCounted = 8;
    std::vector<PZYarroModIndexEntry> beyond;
    for (int64_t i = 0; i < held && headRead; ++i)
    {
        int32_t words[2];
        int64_t offset = 0;
        int32_t narrow = 0;
        if (std::fread(words, 4, 2, file) != 2 ||
            (width == 12 ? std::fread(&narrow, 4, 1, file) != 1 : std::fread(&offset, 8, 1, file) != 1))
            break;
        if (width == 12)
            offset = narrow;
        if (i < index.count)
            lastCounted = std::max(lastCounted, offset);
        else if (words[0] == kModCaseBlock && beyond.size() < 4096)
            beyond.push_back({words[1], words[0], offset});
    }
    std::fclose(file);
    int whole = 0;
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (const PZYarroModIndexEntry& entry : beyond)
        if (entry.offset > lastCounted && ReadIndexedBlock(entry, header, what) == 1)
            ++whole;
    m_errors.ClearError();
    if (whole == 0)
        return 1;
    return Distrust(
        PZString::FromFormat("%s, position 24: the index counts %d entries, and %d entries after them name "
                             "whole cases at the end of the file (the count was overwritten, or an "
                             "earlier build removed them); the pair is read as counted",
                             ~m_modPath, index.count, whole));
}

// ---------------------------------------------------------------------------------------------
// The units mark

int YarroModPair::TakeFileUnits()
{
    constexpr int64_t kExtraOffset = 28, kVersionOffset = 4;
    if (m_version == 4 && m_fileUnitsFrom != INT32_MAX)
        return 1;
    if (m_version != 4 && m_version != 5)
        return 1;
    int32_t first = std::max(m_fileUnitsFrom, 1);
    if (m_version == 4 && GetNextFreeID(&first) != 1)
        return -1;
    // The mark first: a reader of version 4 does not look at it, and the build before this one
    // reads the word of version 5 alike (from 1 is from 0: IDs start at 1). Then the index
    // file's version and the data file's: a stop in between leaves a pair read as before.
    bool ok = Seek(kExtraOffset) && WriteInts(&first, 1) == 1 && std::fflush(m_mod) == 0;
    if (ok && m_version == 5)
    {
        ok = LowerIndexFileVersion() == 1;
        const int32_t version = kWrittenVersion;
        ok = ok && Seek(kVersionOffset) && WriteInts(&version, 1) == 1 && std::fflush(m_mod) == 0;
    }
    if (!ok)
    {
        NoteWriteFailure(m_modPath, errno);
        return -3;
    }
    m_version = kWrittenVersion;
    m_fileUnitsFrom = first;
    return 1;
}
