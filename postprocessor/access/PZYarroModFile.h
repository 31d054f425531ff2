// The store of what the user derives from one opened results database (user sets, user result
// cases and their values), kept in a pair of files beside the database: the ".mod" data file of
// typed blocks and its ".idx" index. Both files are read and written field by field with C
// streams and 64-bit positions, little-endian whatever the machine.
//
// The store keeps no cache: every operation opens the data file, finds what it needs through
// the index and closes it again, so one lookup costs reading the whole index (16 bytes an entry
// in memory, 12 or 16 on disk). The streaming element writes and reads keep the file open and
// hold one 64-bit offset per element. Files from outside are checked before use: every count
// and offset is compared with what its block and the file really hold, a bad file gives an
// error code and a message (file, position, what), and a file that was refused is never written.
//
// The pair is updated in place (a block is appended, then indexed, then counted), in an order
// that leaves it readable at every step, so that readers take no lock and never wait. Every
// session on the results shares the pair: a writing operation takes the writer's lock (a write
// lock on its open data file; a write of another session is waited for, up to 10 s, then -6
// with the reason), reads the index again under it, appends and publishes. Each session keeps
// the cases and sets it made and sees the others' at its next open: a new case takes a number
// no case of the pair has, a number another session took meanwhile fails the write with that
// reason, and a save of the sets replaces only the sets this session read or stored and
// changed (one another session stored under the same number meanwhile is kept, and this
// session's set takes a free number).
//
// The user sets are stored only when they changed, and a save is whole or not at all: the new
// set blocks are written first (into dead space of replaced blocks when it is large enough, else
// at the end), the index then names them in one step, and dead space left at the end is cut
// off, so that the pair does not grow with sessions that store the same sets again.
//
// The pair is the program's own side file in a folder that may come from someone else (a
// shared folder, an unpacked archive): a symbolic link under either name is refused by the
// open itself (never followed), so are a FIFO, device or folder (never waited on), and a new
// pair is made with exclusive creates, never through what is under the names. A refused pair is
// never touched again by the store (GetRefusal names the file and why); the database opens
// without its stored sets and cases. A pair cut short while it was made (the program stopped
// half-way) holds nothing of the user's: Scan recognises it and makes it again.
//
// A pair whose head or index cannot be trusted (the index block's type, count or capacity, the
// two files' versions, an index file shorter than its count, entries after the count naming the
// blocks at the end of the data file, a data file emptied beside an index of entries) is told at
// the open and never written into, so that the user's blocks are still there when the word is
// put back; the whole entries of a cut index are still read.
//
// A pair damaged afterwards (cut short by a full disk or another program, bytes overwritten) is
// told block by block, never silently passed over: every block the index names is checked at the
// open against its entry and the file, and each one that cannot be read is shown once per open
// ("<data file>, position N: <what>", naming the case it belongs to); what is whole is still used.
// A case whose own block is damaged is not offered; one whose value block is damaged is offered
// without that result, and GetResultDamage gives the loader the reason to report.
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
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

class PZDataSet;
class PZDataSetManager;
class PZProgress;
class PZVectorArray;
struct PZVector;
class PZYarroCombinationValues;
class PZYarroModelList;
class PZYarroElementValues;
class PZYarroResultCase;

// One index entry in memory; a fresh entry is (ID -1, type 0, offset 0).
struct PZYarroModIndexEntry
{
    int32_t id = -1;
    int32_t type = 0;
    int64_t offset = 0;
};

class PZYarroModIndexEntries : public PZTypedArray<PZYarroModIndexEntry>
{
};

class PZYarroModFile : public PZErrorBase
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
    // the first block this program writes into it. The blocks before the mark keep the units of
    // the session that made them and are read as they are (as are the value blocks of every
    // pair of versions 1 to 3), and hold the surfaces of the layered split from the top down, as
    // the builds that wrote them read them (IsOfEarlierLayerOrder): the readers of the database
    // layer turn them, since only they know the elements' types. Version 5 is how the build
    // before this one marked a pair (its extra word naming the first marked block, 0 all): it is
    // read, and written as version 4 with its mark from its first write on.
    static constexpr int32_t kCurrentVersion = 5;
    static constexpr int32_t kWrittenVersion = 4;
    static constexpr int32_t kRecordMarker = 25082003;
    static constexpr int32_t kPairMarker = 10001;
    static constexpr int kTextBytes = 80;

    PZYarroModFile();
    PZYarroModFile(const PZYarroModFile&) = delete;
    PZYarroModFile& operator=(const PZYarroModFile&) = delete;
    ~PZYarroModFile() override;

    // --- lifecycle and files ---
    // Keeps the manager, builds both paths from its database name, then scans.
    int Open(PZYarroModelList* manager);
    // Registers every stored set definition with the library's set manager.
    int Scan();
    // A new empty pair (an existing data file is left alone and counts as created).
    int Create();
    // Why the pair is not used, naming the file (a link, FIFO or folder under one of its
    // names); empty while it is used.
    const PZString& GetRefusal() const { return m_refusal; }
    // The first write the system refused since the last clear, as "<file> cannot be written:
    // <reason>"; empty when none was.
    const PZString& GetWriteFailure() const { return m_writeFailure; }
    void ClearWriteFailure() { m_writeFailure = ""; }
    // Why nothing is written into the pair (its head or index cannot be trusted); empty when
    // it may be written.
    const PZString& GetDistrust() const { return m_distrust; }
    // True when the user sets differ from those the pair held at the open (or since the last
    // save that stored them all): a save that fails then loses the user's work.
    bool HasUnstoredSetChanges() const;
    // False when the handle was open for writing and closing it failed (its last bytes lost).
    bool Close();
    // Reads magic and version at offset 0 and keeps the version.
    int CheckHeader();
    // The names of the pair for a database file: the absolute folder (links resolved), '/', the
    // program word, '-' and the whole file name, then ".mod" and ".idx", so that each database
    // of a folder keeps its own pair. A family database "R<run>.HIN" without such a pair keeps
    // using the pair of the family's naming, "Yarro<run>.mod" and ".idx", when that is there.
    static void BuildPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath);
    void SetPaths(const PZString& modPath, const PZString& indexPath);
    // The names earlier builds gave the pair: the program word and the first run of digits of
    // the file name ("Yarro12.mod"; "Yarro.mod" without digits, shared by such files of a folder).
    static void BuildEarlierPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath);
    const PZString& GetModPath() const { return m_modPath; }
    const PZString& GetIndexPath() const { return m_indexPath; }
    int GetVersion() const { return m_version; }
    bool IsOpen() const { return m_mod != nullptr; }

    // Opening modes; each first closes the handle. 1, -2 when the file cannot be opened, -6 when
    // another process holds a conflicting lock.
    int OpenForRead();
    int OpenForUpdate();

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
    // The same through the streaming handle of an element value write.
    int WriteIntsStreamed(const int32_t* values, int n);
    bool Seek(int64_t position);
    bool Skip(int64_t bytes);
    int64_t SeekEnd();
    int64_t Tell();
    // The data file's length; -1 without a file.
    int64_t GetLength();

    // --- index and blocks ---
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
    int ReadIndexEntries(PZYarroModIndexEntries& entries, int n);
    int WriteIndexEntries(const PZYarroModIndexEntries& entries, int n);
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
    int64_t FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const;
    // The first entry with the ID; null when none has it.
    static const PZYarroModIndexEntry* FindEntry(const PZYarroModIndexEntries& entries, int32_t id);
    // The header of the block an entry names, checked against the entry (type, ID), the file
    // (the whole block inside it) and what its type allows (sizes of case blocks, value tables,
    // counts against payloads): 1 whole; -1 damaged, with what says why (the header is kept when
    // its fields were read, so that a block cut short still tells which result it held).
    int ReadIndexedBlock(const PZYarroModIndexEntry& entry, std::unique_ptr<PZYarroBlockHeader>& header,
                         PZString& what);
    int RemoveSetDefinitionEntries();
    int RemoveIndexEntries(const PZIntArray& sortedIDs);
    // The byte ranges [start, end) of the blocks the entries name, the head and the index block
    // included, sorted by start; false when a named block cannot be read whole (then no space is
    // taken to be dead).
    bool GetLiveRanges(const PZYarroModIndexEntries& entries, std::vector<std::pair<int64_t, int64_t>>& ranges);

    // --- damage found in the pair ---
    // Why a result (position, attribute) of a stored case cannot be read (its value block is
    // damaged), as shown when it was found; empty when nothing is known against it.
    PZString GetResultDamage(int modelID, int caseNumber, int position, int attribute) const;

    // --- set definitions ---
    int ReadSetDefinition(const PZYarroBlockHeader* header);
    // storedSetID: the set's ID in the pair when it differs from its ID in the session.
    int WriteSetDefinition(const PZDataSet* set, int32_t id, int64_t offset, int storedSetID = -1);
    int SaveSetDefinitions();

    // --- user cases ---
    int ListUserCases(PZIntArray& modelIDs, PZIntArray& caseNumbers, PZTypedArray<int64_t>& offsets,
                      PZYarroModIndexEntries& entries, PZProgress* progress);
    PZYarroResultCase* ReadUserCase(int64_t offset, const PZYarroModIndexEntries& entries);
    int WriteUserCaseBlock(const PZYarroResultCase* resultCase, int modelID, int32_t id, int64_t offset);
    int WriteUserCase(int modelID, const PZYarroResultCase* resultCase);
    int64_t FindCaseBlock(int caseNumber, int modelID, int32_t* id = nullptr);
    // The first case number from on that no case of the pair has (of any model, whichever
    // session stored it): the number a new case of this session takes.
    int GetFirstUnusedCaseNumber(int from);
    int AppendCaseValueID(int32_t caseID, int32_t valueID);
    int AppendCaseValueRecord(int32_t caseID, int32_t valueID, int position, int attribute, int component,
                              int sourceCase);
    int AppendComponentList(int modelID, const PZYarroResultCase* resultCase, const PZIntArray& pairs);
    int DeleteUserCase(int modelID, int caseNumber);

    // --- value blocks ---
    int FindValueBlock(const PZYarroResultCase* resultCase, int position, int attribute, int modelID,
                       int64_t* offset);
    bool MatchValueBlock(const PZYarroModIndexEntries& entries, int32_t id, int position, int attribute,
                         int64_t* offset);
    int FindValueRecordBlock(const PZYarroResultCase* resultCase, int position, int attribute, int component,
                             int sourceCase, int modelID, int64_t* offset);
    // Whether the case's value block of (position, attribute; 60 its scan index) was stored
    // before the pair's mark (see kCurrentVersion), by builds whose layered-shell values
    // list the surfaces of the interface file's layered split from the top down; false when the
    // case has no such block.
    bool IsOfEarlierLayerOrder(const PZYarroResultCase* resultCase, int position, int attribute, int modelID);

    int WriteNodalValues(int attribute, int modelID, const PZYarroResultCase* resultCase, const PZFloatArray& values);
    int WriteRecordValues(int position, int attribute, int component, int sourceCase, int modelID,
                          const PZYarroResultCase* resultCase, const float* values, int count);
    int WriteScanIndex(int position, int attribute, int modelID, const PZYarroResultCase* resultCase,
                       const PZIntArray& integers, const PZFloatArray& floats);
    // The entries of a scan index made piece by piece instead of held whole: Next fills the next
    // entries (at most room) of both arrays, in order, and returns their number (0 at the end);
    // Rewind starts again at the first entry.
    class ScanIndexPieces
    {
    public:
        virtual ~ScanIndexPieces() = default;
        virtual long long EntryCount() const = 0;
        virtual void Rewind() = 0;
        virtual int Next(int32_t* integers, float* floats, int room) = 0;
    };
    // WriteScanIndex of the pieces' entries, both arrays of EntryCount entries (the same bytes as
    // the arrays would give), one piece held at a time; -9 when the pieces give another number of
    // entries than they count.
    int WriteScanIndex(int position, int attribute, int modelID, const PZYarroResultCase* resultCase,
                       ScanIndexPieces& pieces);
    int WriteUserVectors(int modelID, const PZYarroResultCase* resultCase, const PZVectorArray& vectors);
    int BeginWriteElementSlots(int position, int attribute, int modelID, const PZYarroResultCase* resultCase,
                               int elementCount);
    int WriteElementSlot(int slot, const PZYarroCombinationValues& element);
    int EndWriteElementSlots();

    int ReadNodalValues(int attribute, int modelID, const PZYarroResultCase* resultCase, float factor,
                        PZFloatArray& values, const PZIntArray* nodeFilter, int nodeCount);
    int ReadRecordValues(int position, int attribute, int component, int sourceCase, int modelID,
                         const PZYarroResultCase* resultCase, float factor, PZFloatArray& values);
    int ReadScanIndex(int position, int* attribute, int modelID, const PZYarroResultCase* resultCase,
                      PZIntArray& integers, PZFloatArray& floats);
    int ReadUserVectors(int modelID, const PZYarroResultCase* resultCase, PZVectorArray& vectors, float factor,
                        const PZIntArray* nodeFilter, int expectedCount);
    int ReadElementSlots(int position, int attribute, const PZYarroResultCase* resultCase, int modelID, int slot,
                         float factor, PZYarroElementValues& data, const PZIntArray* slotFilter);
    // The slots first .. first + count - 1 (those the block has) into a block of their own, slot
    // first + i at entry i: ReadElementSlots of a slice of the elements, reading their table
    // entries and records only.
    int ReadElementSlotRange(int position, int attribute, const PZYarroResultCase* resultCase, int modelID, int first,
                             int count, float factor, PZYarroElementValues& data);
    int ReadElementSlot(int position, int attribute, int modelID, const PZYarroResultCase* resultCase, int slot,
                        float factor, PZYarroCombinationValues& element);
    int BeginReadElementSlots(int position, int attribute, int modelID, const PZYarroResultCase* resultCase,
                              int slotCount);
    int ReadStreamedElementSlot(int slot, float factor, PZYarroElementValues& data);
    int ReadStreamedElementSlot(int slot, float factor, PZYarroCombinationValues& element);
    int EndReadElementSlots();

protected:
    // Called between replacing the index file and lowering the count when entries are removed;
    // tests stop the program there.
    virtual void AfterIndexFileReplaced() {}

private:
    int OpenMod(const char* mode, bool exclusive);
    // Without a pair of its own names, a pair under the earlier names whose contents fit the
    // database is this file's: it is copied to the own names (read in place when that fails);
    // one that does not fit is told and left alone.
    void TakeOnEarlierPair(const PZString& databaseName);
    // Why the pair under the current names is not this database's (a set naming items it lacks,
    // a case of a model or source it lacks, values for other element or node counts, nothing
    // stored: *empty); empty when all of it fits.
    PZString EarlierPairMisfit(bool* empty);
    // Keeps why the pair is not to be written, tells it once; -1.
    int Distrust(const PZString& text);
    // The checks of the head and the index made at the open (see above); 1 when trusted.
    int CheckIndexTrust(const PZYarroBlockHeader& index);
    // Replaces the index by the counted entries; trailing entries are kept after them until
    // the count is lowered (whatever count a stopped program leaves, it reads whole entries) and
    // then dropped.
    // changed: the pair's index was touched (a failure after it leaves blocks it may name).
    int ReplaceIndex(const PZYarroBlockHeader& index, const PZYarroModIndexEntries& counted,
                     const PZYarroModIndexEntries& trailing, bool* changed);
    // Cuts the data file after the last block the entries name (dead space at the end).
    void CutDeadEnd(const PZYarroModIndexEntries& entries);
    // The byte size of a set's block as WriteSetDefinition writes it.
    static int64_t SetBlockBytes(const PZDataSet* set);
    // Opens the index file as OpenRegularFile does, links refused; null when it cannot be had
    // (a refusal is kept).
    FILE* OpenIndex(const char* mode);
    // Keeps the refusal of path for the reason code (errno); -6.
    int Refuse(const PZString& path, int code);
    // A link, FIFO, device or folder under either name is refused: -6; else 1.
    int CheckPairNames();
    int CreateIndexFile();
    // Puts bytes in place as the index file by renaming a new file over its name (whatever is
    // under the name is replaced, never followed); the old file's permissions kept.
    int ReplaceIndexFile(const std::string& bytes);
    // On the open data file: the pair was cut short while it was made (see above).
    bool IsHalfMade();
    // Removes a half-made pair, under the data file's exclusive lock, and makes it again.
    int RemakeHalfMadePair();
    int OpenOrCreateForUpdate();
    bool Ready(bool forWrite);
    // Keeps the tracked position: done items of itemSize bytes moved; unknown after a short move.
    int Moved(int done, int wanted, int itemSize);
    // Moved for a write: a short one keeps the system's reason as the write failure.
    int Wrote(int done, int wanted, int itemSize);
    // A set of the kind the pair stores: a user set with items, not one of the database's own.
    bool IsStoredKind(const PZDataSet* set) const;
    // The user sets the pair stores, by set ID: each one's name, description and items as bytes;
    // with a list, only the sets of those IDs.
    std::map<int, std::string> StoredSetsFingerprint(const std::set<int>* only = nullptr) const;
    // Keeps "<path> cannot be written: <reason of code>" unless a failure is kept already.
    void NoteWriteFailure(const PZString& path, int code);
    // What the block's type allows its sizes to be; empty when they fit.
    PZString CheckBlockSizes(const PZYarroBlockHeader& header, int64_t offset);
    // "<data file>, position N: <what>", the form of every damage message.
    PZString DamageText(int64_t position, const PZString& what) const;
    // Shows the text through the program's error output, once per open.
    void ReportDamage(const PZString& text);
    // Keeps text as the reason the result (position, attribute) of a stored case cannot be read.
    void NoteResultDamage(int modelID, int caseNumber, int position, int attribute, const PZString& text);
    // After a value block at offset was found for a result of the case: a read that failed on
    // what the file holds is told once and kept for the loader. Returns result.
    int NoteValueReadFailure(int result, int64_t offset, const PZYarroResultCase* resultCase, int modelID, int position,
                             int attribute);
    // What in a whole case block does not fit the database (a model it lacks, a run number or
    // derivation kind no user case has): a word overwritten; empty when it fits.
    PZString CaseMisfit(const PZYarroBlock1002Header& header) const;
    // The items of a set (part IDs and element indices, part by part) that the database does
    // not have; empty when it has them all.
    PZString SetMisfit(const PZIntArray& parts, const PZIntArray& indices) const;
    // The slot table of a whole 1003 block: every offset -1 or a sub-block inside the block;
    // empty when it is so.
    PZString CheckSlotTable(const PZYarroModIndexEntry& entry, const PZYarroBlock1003Header& header);
    // A whole 1003 block from before the pair's mark (see kCurrentVersion) that holds layered
    // shells (an element of more than one surface) is told once: its surfaces are read from the
    // top down, so values a build stored from the bottom up without the mark show turned.
    void TellEarlierLayerOrder(const PZYarroModIndexEntry& entry, const PZYarroBlock1003Header& header,
                               const PZYarroBlock1002Header& owner);
    // The value blocks a whole case block lists are checked; a damaged one is told and kept
    // against the case, and its result is not offered.
    bool IsValueBlockWhole(const PZYarroModIndexEntries& entries, int32_t id, const PZYarroBlock1002Header& owner,
                           int position, int attribute, std::unique_ptr<PZYarroBlockHeader>& header);
    // The file (of that length) ends inside the block the index places last: the file was cut
    // short, and a block appended now would be read as the missing end of that block. Keeps the
    // write failure, and tells it once per open when asked.
    bool EndsInsideLastBlock(int64_t length, bool tell);
    int ReadIndexBlock(PZYarroBlockHeader** header);
    int ReadAllEntries(PZYarroModIndexEntries& entries);
    int RewriteIndexHeader(const PZYarroBlockHeader& index, int32_t count);
    // Drops the entries whose ID is in the list (set definitions without a list).
    int RemoveMatching(const PZYarroBlockHeader& index, const PZIntArray* sortedIDs);
    // The case block of (case number, model): offset (-1 none), its ID and header.
    int64_t LoadCase(int caseNumber, int modelID, PZYarroModIndexEntries& entries, int32_t* id,
                     PZYarroBlock1002Header* header);
    int FindCaseHeader(int32_t caseID, int64_t* offset, PZYarroBlock1002Header* header);
    int CheckCaseHeader(const PZYarroBlock1002Header& header, int64_t offset);
    // bytes: the value block's size when it is known before it is written (a place in dead
    // space may take it), else -1.
    int PrepareValueBlock(int modelID, const PZYarroResultCase* resultCase, bool create, int32_t* valueID,
                          int64_t* place, int32_t* caseID, int64_t bytes = -1);
    int ListValueBlock(int32_t caseID, int32_t valueID, const int32_t* record);
    // Writes at place a value block's start (type, ID) and its header; the payload follows.
    bool StartValueBlock(int64_t place, int32_t type, int32_t valueID, PZYarroBlockHeader& header);
    // After a value block was written (written false: a write failed): its index entry, then its
    // place in the case's list (with the record, if any), each only after the step before
    // succeeded; a failed append is cut back. Returns 1 or the first failure.
    int EnterValueBlock(bool written, int32_t type, int32_t valueID, int64_t place, int32_t caseID,
                        const int32_t* record);
    int ReadCaseValueList(const PZYarroBlock1002Header& header, int64_t offset, PZIntArray& ids, bool* records);
    int LoadCaseValueList(const PZYarroResultCase* resultCase, int modelID, PZYarroModIndexEntries& entries,
                          PZIntArray& list, bool* records);
    int OpenValueBlock(int64_t offset, int32_t type, PZYarroBlockHeader** header);
    int ReadItemValueBlock(int64_t offset, PZFloatArray& values, int32_t* blockID);
    int LocateElementBlock(int position, int attribute, int modelID, const PZYarroResultCase* resultCase,
                           PZYarroBlock1003Header* header, int64_t* tableStart);
    // The sub-block at offset, checked against the block and the element (slot) it is read for.
    int ReadSub2003(int64_t offset, PZYarroBlock2003Header& sub, int slot);
    int ReadSlotInto(int64_t offset, int slot, PZYarroCombinationValues& element);
    // table[s] is the table entry of slot slotBase + s.
    int ReadSlotsInto(const int64_t* table, int slotCount, int only, const PZIntArray* filter,
                      PZYarroElementValues& data, int slotBase = 0);
    void ResetStreaming();
    // One conversion factor per value of the repeating component pattern of the values of
    // block blockID (all components of the attribute, or the one component given; two values
    // each for complex cases); empty when its values are read as they are.
    std::vector<float> UnitCycle(int32_t blockID, int attribute, int component, const PZYarroResultCase* rc) const;
    // To the file's units (toFile) or to the session's; undefined values kept.
    static void ApplyUnits(const std::vector<float>& cycle, float* values, int64_t count, bool toFile);
    // Before this program's first write into a pair: an unmarked pair of version 4 is marked
    // from its next block on, and one of version 5 takes version 4 with its mark (see above).
    int TakeFileUnits();
    // An index file of version 5 takes version 4 (its entries are alike); 1 done or not needed.
    int LowerIndexFileVersion();
    bool PutFloatsStreamed(const float* values, int n);
    bool PutVectorsStreamed(const PZVector* vectors, int n);

    PZString m_modPath;
    PZYarroModelList* m_manager = nullptr;
    PZString m_indexPath;
    hesko::fileio::FilesInUse m_inUse;  // the pair, while this store has it
    FILE* m_mod = nullptr;
    bool m_lastWasRead = true;
    bool m_writable = false;
    bool m_readable = false;
    int32_t m_version = kWrittenVersion;
    FILE* m_second = nullptr;
    int64_t m_streamHeader = -1;
    int32_t m_streamPayload = -1;
    int32_t m_slotCount = 0;
    int64_t* m_slotTable = nullptr;
    // The 1003 block of a streaming read: its payload end bounds every sub-block read.
    int64_t m_streamBlockEnd = -1;
    int64_t m_streamTableEnd = -1;
    int64_t m_streamPosition = -1;   // end of the streaming handle's file
    bool m_streamBroken = false;     // a slot failed half-way: later slots would land at wrong offsets
    int64_t m_length = -1;   // cached length of the open data file; -1 when stale
    int64_t m_deadSpacePlace = -1;  // the last place GetNewBlockPlace gave inside dead space
    int64_t m_position = -1;   // position of the open data file as the store moved it; -1 unknown
    char* m_ioBuffer = nullptr;   // the data file's stream buffer, kept for the store's life
    PZString m_refusal;
    PZString m_distrust;
    PZString m_writeFailure;
    int32_t m_fileUnitsFrom = INT32_MAX;      // first block ID of values in the file's units
    std::vector<float> m_readCycle;           // UnitCycle of the element block being read
    std::vector<float> m_writeCycle;          // and of the one being streamed
    std::map<int, std::string> m_storedSets;  // StoredSetsFingerprint of the sets as the pair holds them
    std::map<int, int> m_storedSetIDs;        // a set's ID in the pair where it is not its own
    std::set<int> m_readSetIDs;               // the sets the open registered from the pair
    // The case blocks this store listed or wrote, by (model, case number): only they are this
    // session's cases once the cases were listed; a block of another number's owner is another
    // session's (m_caseNumberTaken tells the last lookup met one).
    std::map<std::pair<int, int>, int32_t> m_caseBlocks;
    bool m_casesListed = false;
    bool m_caseNumberTaken = false;
    // A new case whose number another session gave its own case meanwhile is stored under a
    // number free in the pair (the same for each model where it can be): its number in the
    // pair by (model, number in the session), where the two differ.
    std::map<std::pair<int, int>, int> m_storedCaseNumbers;
    int StoredCaseNumber(int modelID, int caseNumber) const;
    // On the open file: the (model, case number) of every case block the index names.
    std::set<std::pair<int, int>> CaseNumbersInPair();
    // Gives the new case (model, number) a number of its own in the pair; false when none is
    // left (then the write failure says so).
    bool RenumberNewCase(int modelID, int caseNumber);
    // Damage shown since the open (each text once) and kept against results of stored cases.
    struct ResultDamage
    {
        int modelID, caseNumber, position, attribute;
        PZString text;
    };
    std::set<std::string> m_toldDamage;
    std::vector<ResultDamage> m_resultDamage;
};
