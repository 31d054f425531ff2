// The pair of files beside a results database that holds what the user derives from it (the
// ".mod" data file of typed blocks and its ".idx" index), as one object: its names, holding and
// locking it, opening, creating and scanning it, typed reads and writes, block starts and
// headers, and the index with its dead space. The user-data store (PZYarroModFile.h) keeps the
// operations on sets, cases and values and works through one pair. Both files are read and
// written field by field with C streams and 64-bit positions, little-endian whatever the
// machine.
//
// The pair keeps no cache: every operation of the store opens the data file, finds what it needs
// through the index and closes it again, so one lookup costs reading the whole index (16 bytes
// an entry in memory, 12 or 16 on disk). Files from outside are checked before use: every count
// and offset is compared with what its block and the file really hold, a bad file gives an error
// code and a message (file, position, what), and a file that was refused is never written.
//
// The pair is updated in place (a block is appended, then indexed, then counted), in an order
// that leaves it readable at every step, so that readers take no lock and never wait. Every
// session on the results shares the pair: a writing operation takes the writer's lock (a write
// lock on its open data file; a write of another session is waited for, up to 10 s, then -6
// with the reason), reads the index again under it, appends and publishes.
//
// A new block goes into dead space of replaced or deleted blocks when a stretch of it is large
// enough (GetNewBlockPlace with the block's size), else at the end; dead space left at the end
// when entries are dropped is cut off, so that the pair does not grow with sessions.
//
// The pair is the program's own side file in a folder that may come from someone else (a
// shared folder, an unpacked archive): a symbolic link under either name is refused by the
// open itself (never followed), so are a FIFO, device or folder (never waited on), and a new
// pair is made with exclusive creates, never through what is under the names. A refused pair is
// never touched again (GetRefusal names the file and why). A pair cut short while it was made
// (the program stopped half-way) holds nothing of the user's: IsHalfMade recognises it and
// RemakeHalfMadePair makes it again.
//
// A pair whose head or index cannot be trusted (the index block's type, count or capacity, the
// two files' versions, an index file shorter than its count, entries after the count naming the
// blocks at the end of the data file, a data file emptied beside an index of entries) is told at
// the open and never written into, so that the user's blocks are still there when the word is
// put back; the whole entries of a cut index are still read.
//
// A pair damaged afterwards (cut short by a full disk or another program, bytes overwritten) is
// told block by block, never silently passed over: ReadIndexedBlock checks the block an entry
// names against the entry and the file, and each one that cannot be read is shown once per open
// ("<data file>, position N: <what>", ReportDamage); what is whole is still used.
//
// Errors are kept in the error record given at construction (the store's own), so that callers
// read one record whichever part of the store failed.
//
// Return codes: 1 done; 0 nothing done; -1 wrong structure or short read; -2 cannot open;
// -3 cannot create or short write; -4 wrong magic; -5 newer version; -6 not open or locked;
// -7 out of memory; -8 not found or wrong type; -9 bad argument; -10 no room.
#pragma once

#include "postprocessor/access/YarroModBlocks.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOString.h"
#include "platform/fileio/FilesInUse.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct PZVector;

// One index entry in memory; a fresh entry is (ID -1, type 0, offset 0).
struct PZYarroModIndexEntry
{
    int32_t id = -1;
    int32_t type = 0;
    int64_t offset = 0;
};

class PZYarroModIndexEntries : public PZTypedArray<PZYarroModIndexEntry>
{};

class YarroModPair
{
public:
    static constexpr int32_t kMagic = 0x6DEDA665;
    static constexpr int32_t kIndexMagic = 200276;
    // The pairs this program writes are of version 4, which every reader of the format opens.
    // Value blocks from the block ID in the index block's extra word on (a word a reader of
    // version 4 keeps and never looks at; 0 in the pairs of earlier builds) hold user-case
    // values in the file's units (as the database holds its own), converted when read as the
    // database's values are, and list the surfaces of layered shells from the bottom up; a pair
    // this program makes marks all its blocks so, and a pair of an earlier build is marked from
    // the first block this program writes into it (TakeFileUnits). The blocks before the mark
    // keep the units of the session that made them and are read as they are (as are the value
    // blocks of every pair of versions 1 to 3), and hold the surfaces of the layered split from
    // the top down, as the builds that wrote them read them. Version 5 is how the build before
    // this one marked a pair (its extra word naming the first marked block, 0 all): it is read,
    // and written as version 4 with its mark from its first write on.
    static constexpr int32_t kCurrentVersion = 5;
    static constexpr int32_t kWrittenVersion = 4;

    // Errors go to errors, which outlives the pair.
    explicit YarroModPair(PZErrorBase& errors);
    YarroModPair(const YarroModPair&) = delete;
    YarroModPair& operator=(const YarroModPair&) = delete;
    ~YarroModPair();

    // --- names ---
    // The names of the pair for a database file: the absolute folder (links resolved), '/', the
    // program word, '-' and the whole file name, then ".mod" and ".idx", so that each database
    // of a folder keeps its own pair. A family database "R<run>.HIN" without such a pair keeps
    // using the pair of the family's naming, "Yarro<run>.mod" and ".idx", when that is there.
    static void BuildPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath);
    // The names earlier builds gave the pair: the program word and the first run of digits of
    // the file name ("Yarro12.mod"; "Yarro.mod" without digits, shared by such files of a folder).
    static void BuildEarlierPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath);
    // Takes the names and holds them (no listing or picture a user names may take their place).
    void SetPaths(const PZString& modPath, const PZString& indexPath);
    const PZString& GetModPath() const { return m_modPath; }
    const PZString& GetIndexPath() const { return m_indexPath; }
    // Something (of any kind, links not followed) is under the name.
    static bool IsNameTaken(const PZString& path);
    // Copies the pair under the earlier names to this pair's names, the index first; false (and
    // nothing left under the names) when that fails.
    bool CopyIn(const PZString& earlierMod, const PZString& earlierIndex);

    // --- why the pair is not used or written ---
    // Why the pair is not used, naming the file (a link, FIFO or folder under one of its
    // names); empty while it is used.
    const PZString& GetRefusal() const { return m_refusal; }
    // Keeps the refusal of path for the reason code (errno); -6.
    int Refuse(const PZString& path, int code);
    // A link, FIFO, device or folder under either name is refused: -6; else 1.
    int CheckPairNames();
    // The first write the system refused since the last clear, as "<file> cannot be written:
    // <reason>"; empty when none was.
    const PZString& GetWriteFailure() const { return m_writeFailure; }
    void ClearWriteFailure() { m_writeFailure = ""; }
    // Keeps text as the write failure unless one is kept already.
    void KeepWriteFailure(const PZString& text);
    // Keeps "<path> cannot be written: <reason of code>" unless a failure is kept already.
    void NoteWriteFailure(const PZString& path, int code);
    // Why nothing is written into the pair (its head or index cannot be trusted); empty when
    // it may be written.
    const PZString& GetDistrust() const { return m_distrust; }
    // Keeps why the pair is not to be written, tells it once; -1.
    int Distrust(const PZString& text);
    // Keeps it without telling it (the caller tells it).
    void KeepDistrust(const PZString& text) { m_distrust = text; }
    // Forgets the refusal and the distrust, as a new open of the pair does.
    void ClearRefusal();

    // --- opening and closing ---
    // Each first closes the handle. 1, -2 when the file cannot be opened, -6 when another
    // process holds the writer's lock (OpenForUpdate takes it), the pair is refused or
    // distrusted (for update) or streamed.
    int OpenForRead();
    int OpenForUpdate();
    // OpenForUpdate, creating the pair when there is none: 1, -3 or -6.
    int OpenOrCreateForUpdate();
    // False when the handle was open for writing and closing it failed (its last bytes lost).
    bool Close();
    bool IsOpen() const { return m_mod != nullptr; }
    bool IsReadable() const { return m_readable; }
    int GetVersion() const { return m_version; }
    // A new empty pair (an existing data file is left alone and counts as created): 1, or -3.
    int Create();
    // On the open data file: the pair was cut short while it was made (see above).
    bool IsHalfMade();
    // Removes a half-made pair, under the data file's exclusive lock, and makes it again.
    int RemakeHalfMadePair();
    // Reads magic and version at offset 0 and keeps the version: 1, -4 or -5.
    int CheckHeader();
    // Flushes the open handle: false when its bytes could not be written (true without one).
    bool Flush();
    // Cuts the open data file to length bytes.
    bool Truncate(int64_t length);

    // --- the streaming handle of an element value write ---
    // The open handle (with the writer's lock) becomes the streaming handle: the pair counts as
    // closed and cannot be opened until EndStreaming gives the handle back, open for update.
    void BeginStreaming();
    void EndStreaming();
    bool IsStreaming() const { return m_second != nullptr; }
    int WriteIntsStreamed(const int32_t* values, int n);
    bool PutFloatsStreamed(const float* values, int n);
    bool PutVectorsStreamed(const PZVector* vectors, int n);

    // --- typed input and output on the open handle: the number of items moved ---
    int ReadInts(int32_t* values, int n);
    int ReadFloats(float* values, int n);
    int ReadBytes(void* bytes, int n);
    int ReadVectors(PZVector* vectors, int n);
    // 8 bytes in version 4, else 4 (sign-extended).
    int ReadOffsets(int64_t* offsets, int n);
    int WriteInts(const int32_t* values, int n);
    int WriteFloats(const float* values, int n);
    int WriteBytes(const void* bytes, int n);
    int WriteVectors(const PZVector* vectors, int n);
    int WriteOffsets(const int64_t* offsets, int n);
    bool Seek(int64_t position);
    bool Skip(int64_t bytes);
    int64_t SeekEnd();
    int64_t Tell();
    // The data file's length; -1 without a file.
    int64_t GetLength();

    // --- block starts and headers ---
    int ReadBlockStart(int32_t* type, int32_t* id);
    // The header of the block at the current position, its fields checked against the file;
    // null at the end of the blocks or for a bad header (then the error says why). The caller
    // deletes it.
    PZYarroBlockHeader* ReadBlockHeader();
    int WriteBlockStart(int32_t type, int32_t id);
    int WriteBaseHeader(int32_t headerSize, int32_t payloadSize, int32_t count, int32_t extra);
    int WriteHeaderAt(int64_t offset, PZYarroBlockHeader* header);
    int WriteFiller(int64_t bytes);
    static int GetHeaderSize(int32_t type);
    int GetIndexCapacity() const;
    int GetCaseBlockCapacity() const;

    // --- the index ---
    // The index block at offset 8, checked: its payload is the version's capacity and its count
    // fits the capacity (versions 1 and 2). Takes the units mark from its extra word.
    int ReadIndexBlock(PZYarroBlockHeader** header);
    // The checks of the head and the index made at the open (see above); 1 when trusted.
    int CheckIndexTrust(const PZYarroBlockHeader& index);
    int ReadIndexEntries(PZYarroModIndexEntries& entries, int n);
    // The index block and all its entries.
    int ReadAllEntries(PZYarroModIndexEntries& entries);
    int WriteIndexEntries(const PZYarroModIndexEntries& entries, int n);
    int RewriteIndexHeader(const PZYarroBlockHeader& index, int32_t count);
    int AppendIndexEntry(int32_t type, int32_t id, int64_t offset);
    int GetNextFreeID(int32_t* id);
    int GetNewBlockPlace(int32_t* id, int64_t* offset);
    // The same for a block of the given size: the start of the first stretch of dead space
    // (between the blocks the index names) that takes it, else the end.
    int GetNewBlockPlace(int32_t* id, int64_t* offset, int64_t bytes);
    // After a block appended at place: when its write or its index entry failed (result != 1),
    // the data file is cut back to place and closed, so failed tries leave no bytes behind and
    // the file does not grow with each. Returns result.
    int CutBackFailedAppend(int result, int64_t place);
    // The file (of that length) ends inside the block the index places last: the file was cut
    // short, and a block appended now would be read as the missing end of that block. Keeps the
    // write failure, and tells it once per open when asked.
    bool EndsInsideLastBlock(int64_t length, bool tell);
    int64_t FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const;
    // The first entry with the ID; null when none has it.
    static const PZYarroModIndexEntry* FindEntry(const PZYarroModIndexEntries& entries, int32_t id);
    int RemoveSetDefinitionEntries();
    int RemoveIndexEntries(const PZIntArray& sortedIDs);
    // Drops the entries whose ID is in the list (set definitions without a list).
    int RemoveMatching(const PZYarroBlockHeader& index, const PZIntArray* sortedIDs);
    // Replaces the index by the counted entries; trailing entries are kept after them until
    // the count is lowered (whatever count a stopped program leaves, it reads whole entries) and
    // then dropped.
    // changed: the pair's index was touched (a failure after it leaves blocks it may name).
    int ReplaceIndex(const PZYarroBlockHeader& index, const PZYarroModIndexEntries& counted,
                     const PZYarroModIndexEntries& trailing, bool* changed);
    // The byte ranges [start, end) of the blocks the entries name, the head and the index block
    // included, sorted by start; false when a named block cannot be read whole (then no space is
    // taken to be dead).
    bool GetLiveRanges(const PZYarroModIndexEntries& entries, std::vector<std::pair<int64_t, int64_t>>& ranges);
    // Called between replacing the index file and lowering the count when entries are removed.
    void SetAfterIndexFileReplaced(std::function<void()> hook) { m_afterIndexFileReplaced = std::move(hook); }

    // --- the units mark (see kCurrentVersion) ---
    // The first block ID of values in the file's units; INT32_MAX when none is.
    int32_t GetFileUnitsFrom() const { return m_fileUnitsFrom; }
    // Before this program's first write into a pair: an unmarked pair of version 4 is marked
    // from its next block on, and one of version 5 takes version 4 with its mark.
    int TakeFileUnits();

    // --- damage ---
    // The header of the block an entry names, checked against the entry (type, ID), the file
    // (the whole block inside it) and what its type allows (sizes of case blocks, value tables,
    // counts against payloads): 1 whole; -1 damaged, with what says why (the header is kept when
    // its fields were read, so that a block cut short still tells which result it held).
    int ReadIndexedBlock(const PZYarroModIndexEntry& entry, std::unique_ptr<PZYarroBlockHeader>& header,
                         PZString& what);
    // "<data file>, position N: <what>", the form of every damage message.
    PZString DamageText(int64_t position, const PZString& what) const;
    // Shows the text through the program's error output, once per open (ForgetToldDamage).
    void ReportDamage(const PZString& text);
    void ForgetToldDamage() { m_toldDamage.clear(); }

private:
    int OpenMod(const char* mode, bool exclusive);
    // Opens the index file as OpenRegularFile does, links refused; null when it cannot be had
    // (a refusal is kept).
    FILE* OpenIndex(const char* mode);
    int CreateIndexFile();
    // Puts bytes in place as the index file by renaming a new file over its name (whatever is
    // under the name is replaced, never followed); the old file's permissions kept.
    int ReplaceIndexFile(const std::string& bytes);
    // An index file of version 5 takes version 4 (its entries are alike); 1 done or not needed.
    int LowerIndexFileVersion();
    bool Ready(bool forWrite);
    // Keeps the tracked position: done items of itemSize bytes moved; unknown after a short move.
    int Moved(int done, int wanted, int itemSize);
    // Moved for a write: a short one keeps the system's reason as the write failure.
    int Wrote(int done, int wanted, int itemSize);
    // What the block's type allows its sizes to be; empty when they fit.
    PZString CheckBlockSizes(const PZYarroBlockHeader& header, int64_t offset);
    // Cuts the data file after the last block the entries name (dead space at the end).
    void CutDeadEnd(const PZYarroModIndexEntries& entries);

    PZErrorBase& m_errors;
    PZString m_modPath;
    PZString m_indexPath;
    hesko::fileio::FilesInUse m_inUse;  // the pair, while this object has it
    FILE* m_mod = nullptr;
    bool m_lastWasRead = true;
    bool m_writable = false;
    bool m_readable = false;
    int32_t m_version = kWrittenVersion;
    FILE* m_second = nullptr;       // the streaming handle
    int64_t m_length = -1;          // cached length of the open data file; -1 when stale
    int64_t m_deadSpacePlace = -1;  // the last place GetNewBlockPlace gave inside dead space
    int64_t m_position = -1;        // position of the open data file as the pair moved it; -1 unknown
    char* m_ioBuffer = nullptr;     // the data file's stream buffer, kept for the pair's life
    PZString m_refusal;
    PZString m_distrust;
    PZString m_writeFailure;
    int32_t m_fileUnitsFrom = INT32_MAX;  // first block ID of values in the file's units
    std::set<std::string> m_toldDamage;   // damage shown since the open, each text once
    std::function<void()> m_afterIndexFileReplaced;
};
