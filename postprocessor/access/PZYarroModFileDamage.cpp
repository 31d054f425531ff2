// Damage in the user-data store (PZYarroModFile.h): what every block the index names must be
// to be read, and how the damage found is told (once per open, through the program's error
// output) and kept against the results of stored cases for the loader's report.
#include "postprocessor/access/PZYarroModFile.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "API/files/PZOPath.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroModShared.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace yarro_mod;

PZString yarro_mod::CaseLabel(const PZYarroBlock1002Header& header)
{
    const PZString name = FromTextField(header.name, true);
    if (name.IsEmpty())
        return PZString::FromFormat("user case %d of model %d", header.caseNumber, header.modelID);
    return PZString::FromFormat("user case \"%s\" (case %d, model %d)", ~name, header.caseNumber, header.modelID);
}

PZString yarro_mod::BlockKindName(int32_t type)
{
    switch (type)
    {
        case kModSetBlock: return "set definition";
        case kModCaseBlock: return "user case";
        case kModElementValueBlock: return "element values";
        case kModItemValueBlock: return "item values";
        case kModScanIndexBlock: return "scan index";
        case kModUserVectorBlock: return "user vectors";
        default: return PZString::FromFormat("block of type %d", type);
    }
}

const PZYarroModIndexEntry* PZYarroModFile::FindEntry(const PZYarroModIndexEntries& entries, int32_t id)
{
    for (int i = 0; i < entries.GetCount(); ++i)
        if (entries[i].id == id)
            return &entries[i];
    return nullptr;
}

int PZYarroModFile::ReadIndexedBlock(const PZYarroModIndexEntry& entry, std::unique_ptr<PZYarroBlockHeader>& header,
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

PZString PZYarroModFile::CheckBlockSizes(const PZYarroBlockHeader& header, int64_t offset)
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

PZString PZYarroModFile::DamageText(int64_t position, const PZString& what) const
{
    return PZString::FromFormat("%s, position %lld: %s", ~m_modPath, (long long)position, ~what);
}

void PZYarroModFile::ReportDamage(const PZString& text)
{
    if (m_toldDamage.insert(~text).second)
        ShowErrorMessage(text);
}

void PZYarroModFile::NoteResultDamage(int modelID, int caseNumber, int position, int attribute, const PZString& text)
{
    for (const ResultDamage& known : m_resultDamage)
        if (known.modelID == modelID && known.caseNumber == caseNumber && known.position == position &&
            known.attribute == attribute)
            return;
    m_resultDamage.push_back({modelID, caseNumber, position, attribute, text});
}

PZString PZYarroModFile::GetResultDamage(int modelID, int caseNumber, int position, int attribute) const
{
    for (const ResultDamage& known : m_resultDamage)
        if (known.modelID == modelID && known.caseNumber == caseNumber && known.position == position &&
            known.attribute == attribute)
            return known.text;
    return PZString();
}

PZString PZYarroModFile::CaseMisfit(const PZYarroBlock1002Header& header) const
{
    if (m_manager && !m_manager->GetModel(header.modelID))
        return PZString::FromFormat("it names model %d, which %s does not have", header.modelID,
                                    ~PZGetFileName(m_manager->GetDatabaseName(), true));
    constexpr int kUserRun = 9999;  // the run of every user case
    if (header.runNumber != kUserRun)
        return PZString::FromFormat("its run number is %d, where every user case has %d", header.runNumber, kUserRun);
    if (header.derivationKind < PZYarroResultCase::kUserScale ||
        header.derivationKind > PZYarroResultCase::kUserSRSSCombination)
        return PZString::FromFormat("its kind of derivation is %d, which no user case has", header.derivationKind);
    return PZString();
}

PZString PZYarroModFile::SetMisfit(const PZIntArray& parts, const PZIntArray& indices) const
{
    if (!m_manager)
        return PZString();
    int item = 0;
    for (int p = 0; p + 1 < parts.GetCount(); p += 2)
    {
        const PZYarroModel* model = m_manager->GetModel(parts[p]);
        if (!model)
            return PZString::FromFormat("it names elements of model %d, which %s does not have", parts[p],
                                        ~PZGetFileName(m_manager->GetDatabaseName(), true));
        const int elements = model->GetElementCount();
        for (int k = 0; k < parts[p + 1] && item < indices.GetCount(); ++k, ++item)
            if (indices[item] < 0 || (elements > 0 && indices[item] >= elements))
                return PZString::FromFormat("it names element index %d of model %d, which has %d elements",
                                            indices[item], parts[p], elements);
    }
    return PZString();
}

PZString PZYarroModFile::CheckSlotTable(const PZYarroModIndexEntry& entry, const PZYarroBlock1003Header& header)
{
    const int64_t width = m_version >= 4 ? 8 : 4;
    const int64_t tableStart = entry.offset + 8 + 32, tableEnd = tableStart + width * header.slotCount;
    const int64_t blockEnd = entry.offset + 8 + 32 + int64_t(header.payloadSize);
    std::vector<int64_t> offsets(4096);
    for (int first = 0; first < header.slotCount; first += int(offsets.size()))
    {
        const int n = std::min(int(offsets.size()), header.slotCount - first);
        if (!Seek(tableStart + width * first) || ReadOffsets(offsets.data(), n) != n)
            return "its table of slots cannot be read";
        for (int i = 0; i < n; ++i)
            if (offsets[size_t(i)] != -1 && (offsets[size_t(i)] < tableEnd || offsets[size_t(i)] + 44 > blockEnd))
                return PZString::FromFormat(
                    "slot %d points to position %lld, outside the block's sub-blocks (%lld to %lld)", first + i,
                    (long long)offsets[size_t(i)], (long long)tableEnd, (long long)blockEnd);
    }
    return PZString();
}

void PZYarroModFile::TellEarlierLayerOrder(const PZYarroModIndexEntry& entry, const PZYarroBlock1003Header& header,
                                           const PZYarroBlock1002Header& owner)
{
    if (entry.id >= m_fileUnitsFrom)
        return;
    const int64_t width = m_version >= 4 ? 8 : 4;
    const int64_t tableStart = entry.offset + 8 + 32;
    std::vector<int64_t> offsets(4096);
    bool layered = false;
    for (int first = 0; first < header.slotCount && !layered; first += int(offsets.size()))
    {
        const int n = std::min(int(offsets.size()), header.slotCount - first);
        if (!Seek(tableStart + width * first) || ReadOffsets(offsets.data(), n) != n)
            return;
        for (int i = 0; i < n && !layered; ++i)
        {
            int32_t fields[5];  // header size, payload size, slot, point groups, surfaces
            layered = offsets[size_t(i)] >= 0 && Seek(offsets[size_t(i)]) && ReadInts(fields, 5) == 5 && fields[4] > 1;
        }
    }
    if (layered)
        ReportDamage(DamageText(entry.offset,
                                BlockKindName(entry.type) + " of " + CaseLabel(owner) +
                                    ": layered shells stored by an earlier build; their surfaces are read from the "
                                    "top down, as the builds before this pair's mark stored them (a build that "
                                    "stored them from the bottom up without the mark shows them turned)"));
}

bool PZYarroModFile::IsValueBlockWhole(const PZYarroModIndexEntries& entries, int32_t id,
                                       const PZYarroBlock1002Header& owner, int position, int attribute,
                                       std::unique_ptr<PZYarroBlockHeader>& header)
{
    header.reset();
    const PZYarroModIndexEntry* entry = FindEntry(entries, id);
    if (!entry)
        return false;  // not indexed: passed over, as the block cannot be found
    PZString what;
    if (ReadIndexedBlock(*entry, header, what) == 1)
    {
        if (header->blockType != kModElementValueBlock)
            return true;
        what = CheckSlotTable(*entry, static_cast<const PZYarroBlock1003Header&>(*header));
        if (what.IsEmpty())
            return true;
    }
    // The result the block held, from its header when that was read, else from the caller.
    if (header && (header->blockType == kModElementValueBlock || header->blockType == kModItemValueBlock))
    {
        const bool element = header->blockType == kModElementValueBlock;
        position = element ? static_cast<const PZYarroBlock1003Header&>(*header).position
                           : static_cast<const PZYarroBlock1004Header&>(*header).position;
        attribute = element ? static_cast<const PZYarroBlock1003Header&>(*header).attribute
                            : static_cast<const PZYarroBlock1004Header&>(*header).attribute;
    }
    else if (entry->type == kModUserVectorBlock)
        position = 3, attribute = 14;
    const PZString text =
        DamageText(entry->offset, BlockKindName(entry->type) + " of " + CaseLabel(owner) + ": " + what);
    ReportDamage(text);
    if (IsValidPair(position, attribute))
        NoteResultDamage(owner.modelID, owner.caseNumber, position, attribute, text);
    header.reset();
    return false;
}

int PZYarroModFile::NoteValueReadFailure(int result, int64_t offset, const PZYarroResultCase* rc, int modelID,
                                         int position, int attribute)
{
    if (result == 1 || result == 0 || result == -6 || result == -7 || !rc)
        return result;
    // The readers tell damage in their own messages, which name the file and the position; -8
    // without one is a block of another kind or position, not there for the request.
    const PZError* error = GetErrorRecord();
    PZString text = error && error->IsError() ? error->GetMessage() : PZString();
    if (text.IsEmpty() || std::strncmp(~text, ~m_modPath, size_t(m_modPath.GetLength())) != 0)
    {
        if (result == -8)
            return result;
        text = DamageText(offset, PZString::FromFormat("the values of user case %d of model %d cannot be read",
                                                       rc->GetCaseNumber(), modelID));
    }
    ReportDamage(text);
    NoteResultDamage(modelID, rc->GetCaseNumber(), position, attribute, text);
    return result;
}

int PZYarroModFile::Distrust(const PZString& text)
{
    if (m_distrust.IsEmpty())
    {
        m_distrust = text;
        ReportDamage(text + "; nothing is written into the pair");
    }
    return -1;
}

int PZYarroModFile::CheckIndexTrust(const PZYarroBlockHeader& index)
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
    ClearError();
    if (whole == 0)
        return 1;
    return Distrust(
        PZString::FromFormat("%s, position 24: the index counts %d entries, and %d entries after them name "
                             "whole cases at the end of the file (the count was overwritten, or an "
                             "earlier build removed them); the pair is read as counted",
                             ~m_modPath, index.count, whole));
}
