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
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    const int64_t tableStart = entry.offset + 8 + 32, tableEnd = tableStart + width * header.slotCount;
    const int64_t blockEnd = entry.offset + 8 + 32 + int64_t(header.payloadSize);
    std::vector<int64_t> offsets(4096);
    for (int first = 0; first < header.slotCount; first += int(offsets.size()))
    {
        const int n = std::min(int(offsets.size()), header.slotCount - first);
        if (!m_pair.Seek(tableStart + width * first) || m_pair.ReadOffsets(offsets.data(), n) != n)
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
    if (entry.id >= m_pair.GetFileUnitsFrom())
        return;
    const int64_t width = m_pair.GetVersion() >= 4 ? 8 : 4;
    const int64_t tableStart = entry.offset + 8 + 32;
    std::vector<int64_t> offsets(4096);
    bool layered = false;
    for (int first = 0; first < header.slotCount && !layered; first += int(offsets.size()))
    {
        const int n = std::min(int(offsets.size()), header.slotCount - first);
        if (!m_pair.Seek(tableStart + width * first) || m_pair.ReadOffsets(offsets.data(), n) != n)
            return;
        for (int i = 0; i < n && !layered; ++i)
        {
            int32_t fields[5];  // header size, payload size, slot, point groups, surfaces
            layered = offsets[size_t(i)] >= 0 && m_pair.Seek(offsets[size_t(i)]) && m_pair.ReadInts(fields, 5) == 5 &&
                      fields[4] > 1;
        }
    }
    if (layered)
        m_pair.ReportDamage(m_pair.DamageText(
            entry.offset, BlockKindName(entry.type) + " of " + CaseLabel(owner) +
                              ": layered shells stored by an earlier build; their surfaces are read from the "
                              "top down, as the builds before this pair's mark stored them (a build that "
                              "stored them from the bottom up without the mark shows them turned)"));
}

bool PZYarroModFile::IsValueBlockWhole(const PZYarroModIndexEntries& entries, int32_t id,
                                       const PZYarroBlock1002Header& owner, int position, int attribute,
                                       std::unique_ptr<PZYarroBlockHeader>& header)
{
    header.reset();
    const PZYarroModIndexEntry* entry = m_pair.FindEntry(entries, id);
    if (!entry)
        return false;  // not indexed: passed over, as the block cannot be found
    PZString what;
    if (m_pair.ReadIndexedBlock(*entry, header, what) == 1)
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
        m_pair.DamageText(entry->offset, BlockKindName(entry->type) + " of " + CaseLabel(owner) + ": " + what);
    m_pair.ReportDamage(text);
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
    if (text.IsEmpty() || std::strncmp(~text, ~m_pair.GetModPath(), size_t(m_pair.GetModPath().GetLength())) != 0)
    {
        if (result == -8)
            return result;
        text = m_pair.DamageText(offset, PZString::FromFormat("the values of user case %d of model %d cannot be read",
                                                              rc->GetCaseNumber(), modelID));
    }
    m_pair.ReportDamage(text);
    NoteResultDamage(modelID, rc->GetCaseNumber(), position, attribute, text);
    return result;
}
