// Set definitions and user-case blocks of the user-data store (PZYarroModFile.h).
#include "postprocessor/access/PZYarroModFile.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroModShared.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/access/YarroComponentRanges.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace yarro_mod;

#define MOD_FAIL(code, position, ...) (SetError(PZ_LOCATION, code, __VA_ARGS__), (void)(position))

// ---------------------------------------------------------------------------------------------
// Set definitions

int PZYarroModFile::ReadSetDefinition(const PZYarroBlockHeader* header)
{
    if (!header)
        return -9;
    if (!m_pair.IsOpen())
        return -6;
    if (!m_pair.IsReadable())
        return -1;
    const int64_t position = m_pair.Tell();
    const int64_t payload = header->payloadSize;
    char texts[2 * kTextBytes];
    int32_t head[3];
    if (payload < 172 || m_pair.ReadBytes(texts, 2 * kTextBytes) != 2 * kTextBytes || m_pair.ReadInts(head, 3) != 3)
        return -1;
    const int32_t setNumber = head[0], modelNumber = head[1], partCount = head[2];
    // Part count, item counts and the payload size must tell one story before anything is kept.
    if (partCount < 0 || 172 + 8 * int64_t(partCount) > payload)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position, "%s, position %lld: set definition with %d parts in %lld bytes",
                 ~m_pair.GetModPath(), (long long)position, partCount, (long long)payload);
        return -1;
    }
    PZIntArray parts;
    if (!SizeArray(parts, 2 * partCount))
        return -7;
    if (partCount > 0 && m_pair.ReadInts(parts.GetData(), 2 * partCount) != 2 * partCount)
        return -1;
    int64_t items = 0;
    for (int p = 0; p < partCount; ++p)
        items += parts[2 * p + 1] < 0 ? INT_MAX : parts[2 * p + 1];
    if (items != header->count || 172 + 8 * int64_t(partCount) + 4 * items != payload)
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position, "%s, position %lld: set definition counts do not add up",
                 ~m_pair.GetModPath(), (long long)position);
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
    if (items > 0 && m_pair.ReadInts(indices.GetData(), int(items)) != int(items))
        return -1;
    // A set of elements the model lacks (an index overwritten, or a pair of other results) is
    // told and left out: used, it would hold other elements or none.
    if (const PZString misfit = SetMisfit(parts, indices); !misfit.IsEmpty())
    {
        MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, position, "%s",
                 ~m_pair.DamageText(position - 8 - 16,
                                    PZString::FromFormat("set definition \"%s\": ", ~FromTextField(texts, true)) +
                                        misfit + "; the set is left out"));
        return -1;
    }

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
    m_readSetIDs.insert(setID);
    return 1;
}

bool PZYarroModFile::IsStoredKind(const PZDataSet* set) const
{
    if (!set || !m_manager || set->GetNumItems() < 1)
        return false;
    int modelNumber = 0, setNumber = 0;
    UnpackSetID(set->GetID(), &modelNumber, &setNumber);
    const PZYarroModel* model = m_manager->GetModel(modelNumber);
    return model && !model->FindSet(setNumber);  // sets of the database itself are not stored
}

std::map<int, std::string> PZYarroModFile::StoredSetsFingerprint(const std::set<int>* only) const
{
    std::map<int, std::string> sets;
    if (const PZDataSetManager* manager = m_manager ? GetDatabaseSets() : nullptr)
        for (int i = 0; i < manager->GetNumSets(); ++i)
        {
            const PZDataSet* set = manager->GetSet(i);
            if (!IsStoredKind(set) || (only && only->count(set->GetID()) == 0))
                continue;
            std::string bytes;
            const auto put = [&bytes](const void* data, size_t size) {
                bytes.append(static_cast<const char*>(data), size);
            };
            PZString name, description;
            set->GetName(name);
            set->GetDescription(description);
            const int n = set->GetNumItems();
            bytes += std::string(~name) + '\0' + std::string(~description) + '\0';
            put(&n, sizeof n);
            for (int k = 0; k < n; ++k)
            {
                const int item[2] = {set->GetItem(k)->partID, set->GetItem(k)->itemIndex};
                put(item, sizeof item);
            }
            sets.emplace(set->GetID(), std::move(bytes));
        }
    return sets;
}

bool PZYarroModFile::HasUnstoredSetChanges() const { return StoredSetsFingerprint() != m_storedSets; }

int PZYarroModFile::WriteSetDefinition(const PZDataSet* set, int32_t id, int64_t offset, int storedSetID)
{
    if (!set)
        return -9;
    if (!m_manager)
        return 0;
    if (!IsStoredKind(set))
        return 0;
    int modelNumber = 0, setNumber = 0;
    UnpackSetID(storedSetID >= 0 ? storedSetID : set->GetID(), &modelNumber, &setNumber);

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
    if (!m_pair.Seek(offset) || m_pair.WriteBlockStart(kModSetBlock, id) != 1 ||
        m_pair.WriteBaseHeader(16, int32_t(172 + 8 * parts + 4 * n), n, 0) != 1 ||
        m_pair.WriteBytes(texts, 2 * kTextBytes) != 2 * kTextBytes || m_pair.WriteInts(head, 3) != 3)
        return -3;
    for (int p = 0; p < parts; ++p)
    {
        const int32_t pair[2] = {partIDs[p], counts[p]};
        if (m_pair.WriteInts(pair, 2) != 2)
            return -3;
    }
    for (int p = 0; p < parts; ++p)
        for (int i = 0; i < n; ++i)
            if (set->GetItem(i)->partID == partIDs[p])
            {
                const int32_t index = set->GetItem(i)->itemIndex;
                if (m_pair.WriteInts(&index, 1) != 1)
                    return -3;
            }
    return 1;
}

int64_t PZYarroModFile::SetBlockBytes(const PZDataSet* set)
{
    std::set<int> parts;
    for (int i = 0; i < set->GetNumItems(); ++i)
        parts.insert(set->GetItem(i)->partID);
    return 8 + 16 + 172 + 8LL * int64_t(parts.size()) + 4LL * set->GetNumItems();
}

int PZYarroModFile::SaveSetDefinitions()
{
    if (!m_manager)
        return 0;
    PZDataSetManager* sets = GetDatabaseSets();
    if (!sets)
        return 0;
    // The sets as the pair holds them: nothing to write (a full disk or a file-size limit then
    // costs nothing, and the pair does not grow with sessions that change no set).
    if (!HasUnstoredSetChanges())
        return 1;
    int result = m_pair.OpenForUpdate();
    if (result == -2 && errno == ENOENT)
    {
        if (m_pair.Create() != 1)
            return -3;
        result = m_pair.OpenForUpdate();
    }
    if (result == -2)
        m_pair.NoteWriteFailure(m_pair.GetModPath(), errno);
    if (result != 1)
        return -6;
    // A pair that can take no new block keeps the definitions it has.
    PZYarroBlockHeader* raw = nullptr;
    PZYarroModIndexEntries entries;
    if (m_pair.CheckHeader() != 1 || m_pair.EndsInsideLastBlock(m_pair.SeekEnd(), false) ||
        m_pair.ReadIndexBlock(&raw) != 1)
    {
        delete raw;
        m_pair.Close();
        return -1;
    }
    std::unique_ptr<PZYarroBlockHeader> index(raw);
    int32_t id = 0;
    if (m_pair.TakeFileUnits() != 1)
    {
        m_pair.Close();
        return -3;
    }
    if (m_pair.GetFileUnitsFrom() != INT32_MAX)
        index->extra = m_pair.GetFileUnitsFrom();  // the index block's header is written again with the mark
    if (m_pair.ReadIndexEntries(entries, index->count) != 1 || m_pair.GetNextFreeID(&id) != 1)
    {
        m_pair.Close();
        return -1;
    }
    // The pair as it is now, another session's saves included: this session replaces the sets
    // it read or stored and has changed or deleted since, and adds its new ones; every other set
    // entry stays (one that cannot be read tells no one anything and goes).
    const std::map<int, std::string> current = StoredSetsFingerprint();
    std::map<int, int> storedIDs = m_storedSetIDs;
    const auto storedID = [&storedIDs](int id) {
        const auto found = storedIDs.find(id);
        return found == storedIDs.end() ? id : found->second;
    };
    std::set<int> replaced;
    for (const auto& [setID, bytes] : m_storedSets)
        if (const auto now = current.find(setID); now == current.end() || now->second != bytes)
            replaced.insert(storedID(setID));
    std::vector<const PZDataSet*> stored;
    for (int i = 0; i < sets->GetNumSets(); ++i)
        if (const PZDataSet* set = sets->GetSet(i); IsStoredKind(set))
        {
            const auto known = m_storedSets.find(set->GetID());
            if (known == m_storedSets.end() || known->second != current.at(set->GetID()))
                stored.push_back(set);
        }
    PZYarroModIndexEntries counted, old;
    std::set<int> taken;  // the set IDs of the set entries kept
    std::unique_ptr<PZYarroBlockHeader> block;
    PZString what;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const PZYarroModIndexEntry& entry = entries[i];
        int32_t numbers[2] = {-1, -1};  // set number, model number
        const bool set = entry.type == kModSetBlock;
        const bool readable = set && m_pair.ReadIndexedBlock(entry, block, what) == 1 &&
                              m_pair.Seek(entry.offset + 8 + 16 + 2 * kTextBytes) && m_pair.ReadInts(numbers, 2) == 2;
        const int setID = readable ? PackSetID(numbers[1], numbers[0]) : -1;
        const bool keep = !set || (readable && replaced.count(setID) == 0);
        if (keep && set)
            taken.insert(setID);
        if (!(keep ? counted : old).AddGrow(entry))
        {
            m_pair.Close();
            return -7;
        }
    }
    ClearError();
    // A new set of this session whose number another session gave its own set meanwhile takes
    // a number free in the pair, among the model's own sets and among this session's sets.
    std::set<int> used = taken;
    for (const auto& [setID, bytes] : current)
        used.insert(storedID(setID));
    for (const PZDataSet* set : stored)
    {
        const int id = set->GetID();
        if (m_storedSets.count(id) > 0 || taken.count(storedID(id)) == 0)
            continue;
        int modelNumber = 0, setNumber = 0;
        UnpackSetID(id, &modelNumber, &setNumber);
        const PZYarroModel* model = m_manager->GetModel(modelNumber);
        // The next number up that is free (the numbers wrap round to 1).
        int free = -1;
        for (int k = 0; k < 0xFFFF && free < 0; ++k)
        {
            const int number = (setNumber + k) % 0xFFFF + 1;
            if (used.count(PackSetID(modelNumber, number)) == 0 && !(model && model->FindSet(number)))
                free = number;
        }
        if (free < 0)
        {
            m_pair.Close();
            return -10;
        }
        storedIDs[id] = PackSetID(modelNumber, free);
        used.insert(PackSetID(modelNumber, free));
    }
    int64_t need = 0;
    for (const PZDataSet* set : stored)
        need += SetBlockBytes(set);
    if (m_pair.GetVersion() <= 2 && int64_t(counted.GetCount() + stored.size()) * 12 + 12 >= m_pair.GetIndexCapacity())
    {
        m_pair.Close();
        return -10;
    }
    // The new blocks go where no counted block is, so that the pair as it is stays whole until
    // the index names them: into dead space of replaced blocks when one gap takes them all, else
    // at the end.
    const int64_t length = m_pair.SeekEnd();
    int64_t place = length;
    std::vector<std::pair<int64_t, int64_t>> live;
    if (m_pair.GetLiveRanges(entries, live))
    {
        int64_t end = 0;
        for (size_t i = 0; i < live.size(); ++i)
        {
            if (end > 0 && live[i].first - end >= need && need > 0)
            {
                place = end;
                break;
            }
            end = std::max(end, live[i].second);
        }
    }
    int64_t at = place;
    for (const PZDataSet* set : stored)
    {
        result = WriteSetDefinition(set, id, at, storedID(set->GetID()));
        if (result == 1 && !counted.AddGrow(PZYarroModIndexEntry{id, kModSetBlock, at}))
            result = -7;
        if (result != 1)
            break;
        at += SetBlockBytes(set);
        ++id;
    }
    if (result == 1 && m_pair.IsOpen() && !m_pair.Flush())
    {
        m_pair.NoteWriteFailure(m_pair.GetModPath(), errno);
        result = -3;
    }
    bool changed = false;
    if (result == 1)
        result = m_pair.ReplaceIndex(*index, counted, old, &changed);
    if (result != 1)
    {
        // The pair as it was: blocks appended for nothing are cut off again.
        if (!changed && place == length)
            return m_pair.CutBackFailedAppend(result == 0 ? -3 : result, place);
        m_pair.Close();
        return result == 0 ? -3 : result;
    }
    if (!m_pair.Close())
        return -3;
    m_storedSets = current;
    m_storedSetIDs = storedIDs;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// User cases

int PZYarroModFile::CheckCaseHeader(const PZYarroBlock1002Header& header, int64_t offset)
{
    const int64_t capacity = m_pair.GetCaseBlockCapacity();
    if (header.blockType == kModCaseBlock && header.payloadSize == capacity && header.termCount >= 0 &&
        header.valueCount >= 0 && 16LL * header.termCount + 4LL * header.valueCount + 4 <= capacity)
        return 1;
    MOD_FAIL(PZ_ERROR_INCONSISTENT_DATA, offset, "%s, position %lld: user case with %d terms and %d values in %d bytes",
             ~m_pair.GetModPath(), (long long)offset, header.termCount, header.valueCount, header.payloadSize);
    return -1;
}

int64_t PZYarroModFile::LoadCase(int caseNumber, int modelID, PZYarroModIndexEntries& entries, int32_t* id,
                                 PZYarroBlock1002Header* out)
{
    m_caseNumberTaken = false;
    if (m_pair.CheckHeader() != 1 || m_pair.ReadAllEntries(entries) != 1)
        return -1;
    const auto known = m_caseBlocks.find({modelID, caseNumber});
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type != kModCaseBlock || (known != m_caseBlocks.end() && entry.id != known->second) ||
            !m_pair.Seek(entry.offset))
            continue;
        std::unique_ptr<PZYarroBlockHeader> header(m_pair.ReadBlockHeader());
        if (!header || header->blockType != kModCaseBlock || header->blockID != entry.id)
            continue;
        const auto* found = static_cast<const PZYarroBlock1002Header*>(header.get());
        if (found->caseNumber != StoredCaseNumber(modelID, caseNumber) || found->modelID != modelID ||
            CheckCaseHeader(*found, entry.offset) != 1)
            continue;
        // Once this session's cases are listed, a case it neither listed nor wrote is another
        // session's, whatever its number.
        if (known == m_caseBlocks.end() && m_casesListed)
        {
            m_caseNumberTaken = true;
            continue;
        }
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
    m_casesListed = true;
    int result = m_pair.OpenForRead();
    if (result != 1)
        return result;
    result = m_pair.CheckHeader();
    if (result == 1)
        result = m_pair.ReadAllEntries(entries);
    const int n = entries.GetCount();
    if (result == 1 &&
        (!modelIDs.Alloc(n > 0 ? n : 1) || !caseNumbers.Alloc(n > 0 ? n : 1) || !offsets.Alloc(n > 0 ? n : 1)))
        result = -7;
    // Every block the index names is checked here, once per open: a damaged case block is told
    // and its case not listed; a damaged value block is told under the case that lists it.
    std::map<int32_t, PZString> owners;  // value block ID -> the case listing it
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (int i = 0; result == 1 && i < n; ++i)
    {
        if (progress && n > 0)
            progress->SetProgress(int(50LL * i / n));
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type != kModCaseBlock)
            continue;
        if (m_pair.ReadIndexedBlock(entry, header, what) != 1)
        {
            const PZString label = header ? CaseLabel(static_cast<const PZYarroBlock1002Header&>(*header))
                                          : PZString::FromFormat("user case (block %d)", entry.id);
            m_pair.ReportDamage(m_pair.DamageText(entry.offset, label + ": " + what + "; the case is left out"));
            continue;
        }
        const auto& h = static_cast<const PZYarroBlock1002Header&>(*header);
        // A word of the header overwritten: the case is told, not offered, and not written into
        // (its number is still taken, so that no new case lands in its block).
        if (const PZString misfit = CaseMisfit(h); !misfit.IsEmpty())
        {
            m_pair.ReportDamage(
                m_pair.DamageText(entry.offset, CaseLabel(h) + ": " + misfit + "; the case is left out"));
            continue;
        }
        if (h.derivationKind != PZYarroResultCase::kUserScale)
        {
            PZIntArray values;
            bool records = false;
            if (ReadCaseValueList(h, entry.offset, values, &records) != 1)
            {
                m_pair.ReportDamage(m_pair.DamageText(entry.offset, CaseLabel(h) +
                                                                        ": its list of values cannot be read; the "
                                                                        "case is left out"));
                continue;
            }
            for (int v = 0; v < values.GetCount(); v += records ? 5 : 1)
                owners.emplace(values[v], CaseLabel(h));
        }
        modelIDs.AddGrow(h.modelID);
        caseNumbers.AddGrow(h.caseNumber);
        offsets.AddGrow(entry.offset);
        m_caseBlocks.emplace(std::make_pair(h.modelID, h.caseNumber), entry.id);
    }
    for (int i = 0; result == 1 && i < n; ++i)
    {
        if (progress && n > 0)
            progress->SetProgress(50 + int(50LL * i / n));
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type == kModIndexBlock || entry.type == kModSetBlock || entry.type == kModCaseBlock ||
            m_pair.ReadIndexedBlock(entry, header, what) == 1)
            continue;
        const auto owner = owners.find(entry.id);
        const PZString label = owner != owners.end()
                                   ? BlockKindName(entry.type) + " of " + owner->second
                                   : BlockKindName(entry.type) + PZString::FromFormat(" (block %d)", entry.id);
        m_pair.ReportDamage(m_pair.DamageText(entry.offset, label + ": " + what));
    }
    m_pair.Close();
    return result;
}

int PZYarroModFile::ReadCaseValueList(const PZYarroBlock1002Header& header, int64_t offset, PZIntArray& values,
                                      bool* records)
{
    *records = false;
    values.SetCount(0);
    const int64_t capacity = m_pair.GetCaseBlockCapacity();
    if (!m_pair.Seek(offset + kCaseDataOffset + 16LL * header.termCount))
        return -1;
    if (header.valueCount == 0)
        return 1;
    int32_t first = 0;
    if (m_pair.ReadInts(&first, 1) != 1)
        return -1;
    if (first == kRecordMarker)
    {
        *records = true;
        if (16LL * header.termCount + 4 + 20LL * header.valueCount > capacity)
            return -1;
        if (!SizeArray(values, 5 * header.valueCount))
            return -7;
        return m_pair.ReadInts(values.GetData(), values.GetCount()) == values.GetCount() ? 1 : -1;
    }
    if (!SizeArray(values, header.valueCount))
        return -7;
    values[0] = first;
    const int rest = header.valueCount - 1;
    return (rest == 0 || m_pair.ReadInts(values.GetPtr(1), rest) == rest) ? 1 : -1;
}

PZYarroResultCase* PZYarroModFile::ReadUserCase(int64_t offset, const PZYarroModIndexEntries& entries)
{
    if (offset < 0)
        return nullptr;
    const bool opened = !m_pair.IsOpen();
    if (opened && (m_pair.OpenForRead() != 1 || m_pair.CheckHeader() != 1))
    {
        m_pair.Close();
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

    // The block as its index entry names it (an offset the index does not hold is read as it is).
    PZYarroModIndexEntry entry{-1, kModCaseBlock, offset};
    for (int i = 0; i < entries.GetCount() && entry.id < 0; ++i)
        if (entries[i].offset == offset && entries[i].type == kModCaseBlock)
            entry.id = entries[i].id;
    if (entry.id < 0 && (!m_pair.Seek(offset) || m_pair.ReadBlockStart(nullptr, &entry.id) != 1))
        return nullptr;
    std::unique_ptr<PZYarroBlockHeader> raw;
    PZString what;
    if (m_pair.ReadIndexedBlock(entry, raw, what) != 1)
    {
        const PZString label = raw ? CaseLabel(static_cast<const PZYarroBlock1002Header&>(*raw))
                                   : PZString::FromFormat("user case (block %d)", entry.id);
        m_pair.ReportDamage(m_pair.DamageText(offset, label + ": " + what + "; the case is left out"));
        return nullptr;
    }
    const auto& header = static_cast<const PZYarroBlock1002Header&>(*raw);
    if (!m_pair.Seek(offset + kCaseDataOffset))
        return nullptr;
    const int64_t capacity = m_pair.GetCaseBlockCapacity();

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
    if (header.termCount > 0 && m_pair.ReadInts(terms.GetData(), terms.GetCount()) != terms.GetCount())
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
            if (m_pair.ReadInts(triple, 3) != 3 || !IsValidPair(triple[0], triple[1]) ||
                !IsComponentOfAttribute(triple[1], triple[2]))
                break;
            rc->SetAvailable(triple[0], triple[1], triple[2], true);
        }
        return rc.release();
    }

    PZIntArray values;
    bool records = false;
    if (ReadCaseValueList(header, offset, values, &records) != 1)
    {
        m_pair.ReportDamage(m_pair.DamageText(offset, CaseLabel(header) +
                                                          ": its list of values cannot be read; the case is "
                                                          "left out"));
        return nullptr;
    }
    std::unique_ptr<PZYarroBlockHeader> block;
    if (records)
    {
        // A record whose block is damaged is told, and its result not offered.
        for (int r = 0; r < header.valueCount; ++r)
        {
            const int32_t* record = values.GetPtr(5 * r);
            if (m_pair.FindEntry(entries, record[0]) &&
                !IsValueBlockWhole(entries, record[0], header, record[1], record[2], block))
                continue;
            rc->SetAvailable(record[1], record[2], record[3], true);
        }
        rc->SetExtendable(false);
        return rc.release();
    }
    // An optional list of (position, attribute) pairs after the plain list.
    PZIntArray pairs;
    int32_t marker = 0, pairCount = 0;
    const int64_t used = 16LL * header.termCount + 4LL * header.valueCount;
    if (m_pair.Seek(offset + kCaseDataOffset + used) && m_pair.ReadInts(&marker, 1) == 1 && marker == kPairMarker &&
        m_pair.ReadInts(&pairCount, 1) == 1 && pairCount > 0 && used + 8 + 8LL * pairCount <= capacity &&
        SizeArray(pairs, 2 * pairCount))
    {
        if (m_pair.ReadInts(pairs.GetData(), pairs.GetCount()) != pairs.GetCount())
            pairs.Free();
    }
    int lastPosition = -1;
    for (int v = 0; v < values.GetCount(); ++v)
    {
        // IDs without an entry are passed over; a damaged block is told and its result not offered.
        const PZYarroModIndexEntry* valueEntry = m_pair.FindEntry(entries, values[v]);
        const bool scanIndex = valueEntry && valueEntry->type == kModScanIndexBlock;
        if (!IsValueBlockWhole(entries, values[v], header, scanIndex ? lastPosition : -1, scanIndex ? 10 : -1, block))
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
            if (block->blockType == kModElementValueBlock)
                if (const PZYarroModIndexEntry* valueEntry = m_pair.FindEntry(entries, values[v]))
                    TellEarlierLayerOrder(*valueEntry, static_cast<const PZYarroBlock1003Header&>(*block), header);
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
        // The pairs name results whose values were stored: one whose block is damaged is not
        // offered (the scan index and the user vectors are parts of attributes 10 and 14 only).
        for (const ResultDamage& damage : m_resultDamage)
            if (damage.modelID == header.modelID && damage.caseNumber == header.caseNumber &&
                IsValidPair(damage.position, damage.attribute) && damage.attribute != 10 && damage.attribute != 14)
                rc->SetAttributeAvailable(damage.position, damage.attribute, false);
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
    header.payloadSize = m_pair.GetCaseBlockCapacity();
    header.caseNumber = StoredCaseNumber(modelID, rc->GetCaseNumber());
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
        if (!words.AddGrow(StoredCaseNumber(modelID, rc->GetSourceCase(t))) || !words.AddGrow(f) || !words.AddGrow(p) ||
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
    if (!m_pair.Seek(offset) || m_pair.WriteBlockStart(kModCaseBlock, id) != 1 || header.Write(&m_pair) != 1 ||
        (words.GetCount() > 0 && m_pair.WriteInts(words.GetData(), words.GetCount()) != words.GetCount()) ||
        m_pair.WriteFiller(header.payloadSize - 4LL * words.GetCount()) != 1)
        return -3;
    return 1;
}

int PZYarroModFile::WriteUserCase(int modelID, const PZYarroResultCase* rc)
{
    if (!rc)
        return -9;
    if (m_pair.OpenOrCreateForUpdate() != 1)
        return -6;
    int result = 0;
    if (FindCaseBlock(rc->GetCaseNumber(), modelID) < 0)
    {
        if (m_caseNumberTaken && !RenumberNewCase(modelID, rc->GetCaseNumber()))
        {
            m_pair.Close();
            return -6;
        }
        int32_t id = 0;
        int64_t offset = 0;
        if (const int units = m_pair.TakeFileUnits(); units != 1)
        {
            m_pair.Close();
            return units;
        }
        // The block first, then its entry: a stop in between leaves only unindexed bytes.
        result =
            m_pair.GetNewBlockPlace(&id, &offset, 8 + kCaseHeaderSize + int64_t(m_pair.GetCaseBlockCapacity())) == 1
                ? 1
                : -1;
        if (result == 1)
            result = WriteUserCaseBlock(rc, modelID, id, offset);
        if (result == 1)
            result = m_pair.AppendIndexEntry(kModCaseBlock, id, offset);
        result = m_pair.CutBackFailedAppend(result, offset);
        if (result == 1)
            m_caseBlocks[{modelID, rc->GetCaseNumber()}] = id;
    }
    m_pair.Close();
    return result;
}

namespace
{
// Case numbers beyond what a result key holds are no numbers a session gives.
constexpr int kLargestCaseNumber = 131071;
}  // namespace

int PZYarroModFile::StoredCaseNumber(int modelID, int caseNumber) const
{
    const auto found = m_storedCaseNumbers.find({modelID, caseNumber});
    return found == m_storedCaseNumbers.end() ? caseNumber : found->second;
}

std::set<std::pair<int, int>> PZYarroModFile::CaseNumbersInPair()
{
    std::set<std::pair<int, int>> numbers;
    PZYarroModIndexEntries entries;
    if (m_pair.CheckHeader() == 1 && m_pair.ReadAllEntries(entries) == 1)
        for (int i = 0; i < entries.GetCount(); ++i)
        {
            int32_t fields[2] = {-1, -1};  // case number, model ID
            if (entries[i].type == kModCaseBlock && m_pair.Seek(entries[i].offset + 16) &&
                m_pair.ReadInts(fields, 2) == 2)
                numbers.emplace(fields[1], fields[0]);
        }
    ClearError();
    return numbers;
}

bool PZYarroModFile::RenumberNewCase(int modelID, int caseNumber)
{
    const std::set<std::pair<int, int>> used = CaseNumbersInPair();
    // The number the case took in the pair for another model, when this model has it free.
    int number = -1;
    for (const auto& [key, stored] : m_storedCaseNumbers)
        if (key.second == caseNumber && used.count({modelID, stored}) == 0)
            number = stored;
    if (number < 0)
    {
        int largest = caseNumber;
        for (const auto& [model, n] : used)
            if (n < kLargestCaseNumber)
                largest = std::max(largest, n);
        number = largest + 1;
    }
    if (number >= kLargestCaseNumber)
    {
        m_pair.KeepWriteFailure(PZString::FromFormat(
            "%s cannot be written: case number %d of model %d was given to a case of another session on "
            "these results, and no free number is left",
            ~m_pair.GetModPath(), caseNumber, modelID));
        SetError(PZ_LOCATION, PZ_ERROR_FILE_WRITE, "%s", ~m_pair.GetWriteFailure());
        return false;
    }
    m_storedCaseNumbers[{modelID, caseNumber}] = number;
    return true;
}

int PZYarroModFile::GetFirstUnusedCaseNumber(int from)
{
    if (m_pair.OpenForRead() != 1)
        return from;
    int next = from;
    for (const auto& [model, number] : CaseNumbersInPair())
        if (number >= next && number < kLargestCaseNumber)
            next = number + 1;
    m_pair.Close();
    return next;
}

int PZYarroModFile::FindCaseHeader(int32_t caseID, int64_t* offset, PZYarroBlock1002Header* header)
{
    PZYarroModIndexEntries entries;
    if (m_pair.CheckHeader() != 1 || m_pair.ReadAllEntries(entries) != 1)
        return -8;
    *offset = m_pair.FindBlockOffset(entries, caseID);
    if (*offset < 0 || !m_pair.Seek(*offset))
        return -8;
    std::unique_ptr<PZYarroBlockHeader> raw(m_pair.ReadBlockHeader());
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
    if (16LL * header.termCount + 4LL * header.valueCount + 4 >= m_pair.GetCaseBlockCapacity())
        return -10;
    const int64_t list = offset + kCaseDataOffset + 16LL * header.termCount;
    int32_t first = 0;
    // One case keeps one form of list: plain IDs are never added after records.
    if (header.valueCount > 0 && (!m_pair.Seek(list) || m_pair.ReadInts(&first, 1) != 1 || first == kRecordMarker))
        return -8;
    if (!m_pair.Seek(list + 4LL * header.valueCount) || m_pair.WriteInts(&valueID, 1) != 1)
        return -3;
    ++header.valueCount;
    return m_pair.WriteHeaderAt(offset + 8, &header);
}

int PZYarroModFile::AppendCaseValueRecord(int32_t caseID, int32_t valueID, int position, int attribute, int component,
                                          int sourceCase)
{
    int64_t offset = 0;
    PZYarroBlock1002Header header;
    if (FindCaseHeader(caseID, &offset, &header) != 1)
        return -8;
    const int64_t used = 16LL * header.termCount + (header.valueCount > 0 ? 4 : 0) + 20LL * header.valueCount;
    if (used + 20 >= m_pair.GetCaseBlockCapacity())
        return -10;
    const int64_t list = offset + kCaseDataOffset + 16LL * header.termCount;
    int32_t first = 0;
    if (header.valueCount > 0 && (!m_pair.Seek(list) || m_pair.ReadInts(&first, 1) != 1 || first != kRecordMarker))
        return -8;
    const int32_t record[5] = {valueID, position, attribute, component, sourceCase};
    if (!m_pair.Seek(offset + kCaseDataOffset + used) ||
        (header.valueCount == 0 && m_pair.WriteInts(&kRecordMarker, 1) != 1) || m_pair.WriteInts(record, 5) != 5)
        return -3;
    ++header.valueCount;
    return m_pair.WriteHeaderAt(offset + 8, &header);
}

int PZYarroModFile::AppendComponentList(int modelID, const PZYarroResultCase* rc, const PZIntArray& pairs)
{
    if (!rc)
        return -9;
    if (m_pair.OpenForUpdate() != 1)
        return -6;
    int result = m_pair.CheckHeader();
    PZYarroModIndexEntries entries;
    PZYarroBlock1002Header header;
    const int64_t offset = result == 1 ? LoadCase(rc->GetCaseNumber(), modelID, entries, nullptr, &header) : -1;
    if (result == 1 && offset < 0)
        result = -8;
    const int n = pairs.GetCount() / 2;
    if (result == 1 && header.GetUsedDataSize() + 8LL * n + 8 >= m_pair.GetCaseBlockCapacity())
        result = -10;
    // Pairs follow a plain list only: after records they would overwrite them.
    int32_t first = 0;
    if (result == 1 && header.valueCount > 0 &&
        (!m_pair.Seek(offset + kCaseDataOffset + 16LL * header.termCount) || m_pair.ReadInts(&first, 1) != 1 ||
         first == kRecordMarker))
        result = -8;
    if (result == 1)
    {
        const int32_t head[2] = {kPairMarker, n};
        if (!m_pair.Seek(offset + kCaseDataOffset + header.GetUsedDataSize()) || m_pair.WriteInts(head, 2) != 2 ||
            (n > 0 && m_pair.WriteInts(pairs.GetData(), 2 * n) != 2 * n))
            result = -3;
    }
    m_pair.Close();
    return result;
}

int PZYarroModFile::DeleteUserCase(int modelID, int caseNumber)
{
    // Once the cases are listed, a case this session neither listed nor stored is none of its
    // own (another session's of that number, or one whose write never took place): not looked
    // for under the writer's lock.
    if (m_casesListed && m_caseBlocks.count({modelID, caseNumber}) == 0)
        return -8;
    // Held for update from the start, so that nothing changes between reading and removing.
    const int opened = m_pair.OpenForUpdate();
    if (opened != 1)
        return opened == -6 ? -6 : -2;
    if (m_pair.CheckHeader() != 1)
    {
        m_pair.Close();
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
        result = m_pair.ReadIndexBlock(&raw);
        std::unique_ptr<PZYarroBlockHeader> index(raw);
        if (result == 1)
            result = m_pair.RemoveMatching(*index, &drop);
    }
    if (result == 1)
    {
        m_caseBlocks.erase({modelID, caseNumber});
        m_storedCaseNumbers.erase({modelID, caseNumber});
    }
    m_pair.Close();
    return result;
}
