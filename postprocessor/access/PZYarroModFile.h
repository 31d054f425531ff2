// The store of what the user derives from one opened results database (user sets, user result
// cases and their values), kept in the pair of files beside the database (YarroModPair.h: its
// format, the writer's lock and how damage is told). The store holds one pair and adds the
// operations on what the pair holds: set definitions, user-case blocks and their value blocks.
//
// The store keeps no cache: every operation opens the data file, finds what it needs through
// the index and closes it again. The streaming element writes and reads keep the file open and
// hold one 64-bit offset per element.
//
// Each session keeps the cases and sets it made and sees the others' at its next open: a new
// case takes a number no case of the pair has, a number another session took meanwhile fails
// the write with that reason, and a save of the sets replaces only the sets this session read or
// stored and changed (one another session stored under the same number meanwhile is kept, and
// this session's set takes a free number).
//
// The user sets are stored only when they changed, and a save is whole or not at all: the new
// set blocks are written first (into dead space of replaced blocks when it is large enough, else
// at the end), the index then names them in one step, and dead space left at the end is cut
// off, so that the pair does not grow with sessions that store the same sets again.
//
// A refused pair is never touched again by the store; the database opens without its stored
// sets and cases. A pair whose head or index cannot be trusted is told at the open and never
// written into. Every block the index names is checked at the open, and each one that cannot be
// read is told once per open, naming the case it belongs to; what is whole is still used. A case
// whose own block is damaged is not offered; one whose value block is damaged is offered without
// that result, and GetResultDamage gives the loader the reason to report.
//
// Return codes, as the pair's (YarroModPair.h): 1 done; 0 nothing done; -1 wrong structure or
// short read; -2 cannot open; -3 cannot create or short write; -4 wrong magic; -5 newer version;
// -6 not open or locked; -7 out of memory; -8 not found or wrong type; -9 bad argument; -10 no
// room.
#pragma once

#include "postprocessor/access/YarroModPair.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class PZDataSet;
class PZDataSetManager;
class PZProgress;
class PZVectorArray;
struct PZVector;
class PZYarroCombinationValues;
class PZYarroModelList;
class PZYarroElementValues;
class PZYarroResultCase;

class PZYarroModFile : public PZErrorBase
{
public:
    static constexpr int32_t kMagic = YarroModPair::kMagic;
    static constexpr int32_t kIndexMagic = YarroModPair::kIndexMagic;
    // See YarroModPair::kCurrentVersion. Value blocks before the pair's mark hold the surfaces of
    // the layered split from the top down (IsOfEarlierLayerOrder): the readers of the database
    // layer turn them, since only they know the elements' types.
    static constexpr int32_t kCurrentVersion = YarroModPair::kCurrentVersion;
    static constexpr int32_t kWrittenVersion = YarroModPair::kWrittenVersion;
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
    int Create() { return m_pair.Create(); }
    // See YarroModPair: why the pair is not used, the first write refused, why it is not written.
    const PZString& GetRefusal() const { return m_pair.GetRefusal(); }
    const PZString& GetWriteFailure() const { return m_pair.GetWriteFailure(); }
    void ClearWriteFailure() { m_pair.ClearWriteFailure(); }
    const PZString& GetDistrust() const { return m_pair.GetDistrust(); }
    // True when the user sets differ from those the pair held at the open (or since the last
    // save that stored them all): a save that fails then loses the user's work.
    bool HasUnstoredSetChanges() const;
    // False when the handle was open for writing and closing it failed (its last bytes lost).
    bool Close() { return m_pair.Close(); }
    // Reads magic and version at offset 0 and keeps the version.
    int CheckHeader() { return m_pair.CheckHeader(); }
    // The names of the pair for a database file (YarroModPair::BuildPaths).
    static void BuildPaths(const PZString& databaseName, PZString& modPath, PZString& indexPath)
    {
        YarroModPair::BuildPaths(databaseName, modPath, indexPath);
    }
    void SetPaths(const PZString& modPath, const PZString& indexPath) { m_pair.SetPaths(modPath, indexPath); }
    const PZString& GetModPath() const { return m_pair.GetModPath(); }
    const PZString& GetIndexPath() const { return m_pair.GetIndexPath(); }
    int GetVersion() const { return m_pair.GetVersion(); }
    bool IsOpen() const { return m_pair.IsOpen(); }

    // Opening modes; each first closes the handle. 1, -2 when the file cannot be opened, -6 when
    // another process holds a conflicting lock.
    int OpenForRead() { return m_pair.OpenForRead(); }
    int OpenForUpdate() { return m_pair.OpenForUpdate(); }

    // --- index and blocks, on the pair as it is open (YarroModPair) ---
    int ReadBlockStart(int32_t* type, int32_t* id) { return m_pair.ReadBlockStart(type, id); }
    // Null at the end of the blocks or for a bad header; the caller deletes it.
    PZYarroBlockHeader* ReadBlockHeader() { return m_pair.ReadBlockHeader(); }
    int WriteBlockStart(int32_t type, int32_t id) { return m_pair.WriteBlockStart(type, id); }
    int WriteBaseHeader(int32_t headerSize, int32_t payloadSize, int32_t count, int32_t extra)
    {
        return m_pair.WriteBaseHeader(headerSize, payloadSize, count, extra);
    }
    int WriteHeaderAt(int64_t offset, PZYarroBlockHeader* header) { return m_pair.WriteHeaderAt(offset, header); }
    int WriteFiller(int64_t bytes) { return m_pair.WriteFiller(bytes); }
    static int GetHeaderSize(int32_t type) { return YarroModPair::GetHeaderSize(type); }
    int GetIndexCapacity() const { return m_pair.GetIndexCapacity(); }
    int GetCaseBlockCapacity() const { return m_pair.GetCaseBlockCapacity(); }
    int ReadIndexEntries(PZYarroModIndexEntries& entries, int n) { return m_pair.ReadIndexEntries(entries, n); }
    int WriteIndexEntries(const PZYarroModIndexEntries& entries, int n) { return m_pair.WriteIndexEntries(entries, n); }
    int AppendIndexEntry(int32_t type, int32_t id, int64_t offset) { return m_pair.AppendIndexEntry(type, id, offset); }
    int GetNextFreeID(int32_t* id) { return m_pair.GetNextFreeID(id); }
    int GetNewBlockPlace(int32_t* id, int64_t* offset) { return m_pair.GetNewBlockPlace(id, offset); }
    int64_t FindBlockOffset(const PZYarroModIndexEntries& entries, int32_t id) const
    {
        return m_pair.FindBlockOffset(entries, id);
    }
    int RemoveSetDefinitionEntries() { return m_pair.RemoveSetDefinitionEntries(); }
    int RemoveIndexEntries(const PZIntArray& sortedIDs) { return m_pair.RemoveIndexEntries(sortedIDs); }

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
    // Without a pair of its own names, a pair under the earlier names whose contents fit the
    // database is this file's: it is copied to the own names (read in place when that fails);
    // one that does not fit is told and left alone.
    void TakeOnEarlierPair(const PZString& databaseName);
    // Why the pair under the current names is not this database's (a set naming items it lacks,
    // a case of a model or source it lacks, values for other element or node counts, nothing
    // stored: *empty); empty when all of it fits.
    PZString EarlierPairMisfit(bool* empty);
    // The byte size of a set's block as WriteSetDefinition writes it.
    static int64_t SetBlockBytes(const PZDataSet* set);
    // A set of the kind the pair stores: a user set with items, not one of the database's own.
    bool IsStoredKind(const PZDataSet* set) const;
    // The user sets the pair stores, by set ID: each one's name, description and items as bytes;
    // with a list, only the sets of those IDs.
    std::map<int, std::string> StoredSetsFingerprint(const std::set<int>* only = nullptr) const;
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

    PZYarroModelList* m_manager = nullptr;
    YarroModPair m_pair{*this};  // errors go to this store's record
    int64_t m_streamHeader = -1;
    int32_t m_streamPayload = -1;
    int32_t m_slotCount = 0;
    int64_t* m_slotTable = nullptr;
    // The 1003 block of a streaming read: its payload end bounds every sub-block read.
    int64_t m_streamBlockEnd = -1;
    int64_t m_streamTableEnd = -1;
    int64_t m_streamPosition = -1;   // end of the streaming handle's file
    bool m_streamBroken = false;     // a slot failed half-way: later slots would land at wrong offsets
    std::vector<float> m_readCycle;  // UnitCycle of the element block being read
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
    // Damage kept against results of stored cases (the pair tells each text once per open).
    struct ResultDamage
    {
        int modelID, caseNumber, position, attribute;
        PZString text;
    };
    std::vector<ResultDamage> m_resultDamage;
};
