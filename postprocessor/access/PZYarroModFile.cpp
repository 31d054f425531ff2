#include "postprocessor/access/PZYarroModFile.h"

#include "postprocessor/access/YarroModShared.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/files/PZOPath.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include <sys/stat.h>

using namespace yarro_mod;

PZYarroModFile::PZYarroModFile()
{
    m_pair.SetAfterIndexFileReplaced([this] { AfterIndexFileReplaced(); });
}

PZYarroModFile::~PZYarroModFile() { delete[] m_slotTable; }

// ---------------------------------------------------------------------------------------------
// A pair under the names of earlier builds

PZString PZYarroModFile::EarlierPairMisfit(bool* empty)
{
    *empty = false;
    if (m_pair.OpenForRead() != 1)
        return "it cannot be read";
    PZYarroModIndexEntries entries;
    PZString why;
    if (m_pair.CheckHeader() != 1 || m_pair.ReadAllEntries(entries) != 1)
        why = "it cannot be read";
    else if (entries.GetCount() == 0)
        *empty = true;
    const std::set<std::pair<int, int>> cases = CaseNumbersInPair();
    std::map<int32_t, int> owners;  // value block ID -> the model of the case listing it
    std::unique_ptr<PZYarroBlockHeader> header;
    PZString what;
    for (int i = 0; why.IsEmpty() && i < entries.GetCount(); ++i)
    {
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type != kModCaseBlock && entry.type != kModSetBlock)
            continue;
        if (m_pair.ReadIndexedBlock(entry, header, what) != 1)
        {
            why = m_pair.DamageText(entry.offset, what);
            break;
        }
        if (entry.type == kModSetBlock)
        {
            // Name, description, set and model numbers, the parts and their element indices.
            int32_t head[3];
            PZIntArray parts, indices;
            if (!m_pair.Seek(entry.offset + 8 + 16 + 2 * kTextBytes) || m_pair.ReadInts(head, 3) != 3 || head[2] < 0 ||
                int64_t(head[2]) * 8 + 172 > header->payloadSize || !SizeArray(parts, 2 * head[2]) ||
                (head[2] > 0 && m_pair.ReadInts(parts.GetData(), 2 * head[2]) != 2 * head[2]) || header->count < 0 ||
                172 + 8LL * head[2] + 4LL * header->count > header->payloadSize || !SizeArray(indices, header->count) ||
                (header->count > 0 && m_pair.ReadInts(indices.GetData(), header->count) != header->count))
                why = m_pair.DamageText(entry.offset, "a set definition cannot be read");
            else if (const PZString misfit = SetMisfit(parts, indices); !misfit.IsEmpty())
                why = "a set: " + misfit;
            continue;
        }
        const auto& h = static_cast<const PZYarroBlock1002Header&>(*header);
        if (const PZString misfit = CaseMisfit(h); !misfit.IsEmpty())
        {
            why = CaseLabel(h) + ": " + misfit;
            break;
        }
        // Each source a case of the model, of the database or of the pair.
        const PZYarroModel* model = m_manager->GetModel(h.modelID);
        PZIntArray terms;
        if (!SizeArray(terms, 4 * h.termCount) || !m_pair.Seek(entry.offset + kCaseDataOffset) ||
            (h.termCount > 0 && m_pair.ReadInts(terms.GetData(), terms.GetCount()) != terms.GetCount()))
        {
            why = m_pair.DamageText(entry.offset, CaseLabel(h) + ": its terms cannot be read");
            break;
        }
        for (int t = 0; why.IsEmpty() && t < h.termCount; ++t)
            if (!model->FindResultCase(terms[4 * t]) && cases.count({h.modelID, terms[4 * t]}) == 0)
                why = CaseLabel(h) + PZString::FromFormat(" is made of case %d, which model %d does not have",
                                                          terms[4 * t], h.modelID);
        PZIntArray values;
        bool records = false;
        if (h.derivationKind != PZYarroResultCase::kUserScale &&
            ReadCaseValueList(h, entry.offset, values, &records) == 1)
            for (int v = 0; v < values.GetCount(); v += records ? 5 : 1)
                owners.emplace(values[v], h.modelID);
    }
    // The values fit the model's elements and nodes.
    for (const auto& [id, modelID] : owners)
    {
        const PZYarroModIndexEntry* entry = m_pair.FindEntry(entries, id);
        const PZYarroModel* model = m_manager->GetModel(modelID);
        if (!why.IsEmpty() || !entry || !model || m_pair.ReadIndexedBlock(*entry, header, what) != 1)
            continue;
        const int elements = model->GetElementCount(), nodes = model->GetNodeCount();
        if (header->blockType == kModElementValueBlock && elements > 0 &&
            static_cast<const PZYarroBlock1003Header&>(*header).slotCount != elements)
            why = PZString::FromFormat("element values of model %d are for %d elements, where it has %d", modelID,
                                       static_cast<const PZYarroBlock1003Header&>(*header).slotCount, elements);
        else if (header->blockType == kModItemValueBlock && nodes > 0 &&
                 static_cast<const PZYarroBlock1004Header&>(*header).position == 3 &&
                 static_cast<const PZYarroBlock1004Header&>(*header).storageCode == 1 &&
                 static_cast<const PZYarroBlock1004Header&>(*header).valueCount % nodes != 0)
            why = PZString::FromFormat(
                "node values of model %d are %d, which are no whole number per node of "
                "its %d",
                modelID, static_cast<const PZYarroBlock1004Header&>(*header).valueCount, nodes);
    }
    m_pair.Close();
    ClearError();
    return why;
}

void PZYarroModFile::TakeOnEarlierPair(const PZString& databaseName)
{
    if (YarroModPair::IsNameTaken(m_pair.GetModPath()))
        return;
    PZString earlierMod, earlierIndex;
    YarroModPair::BuildEarlierPaths(databaseName, earlierMod, earlierIndex);
    struct stat status
    {};
    if (std::strcmp(~earlierMod, ~m_pair.GetModPath()) == 0 || lstat(~earlierMod, &status) != 0 ||
        !S_ISREG(status.st_mode))
        return;
    const PZString ownMod = m_pair.GetModPath(), ownIndex = m_pair.GetIndexPath();
    m_pair.SetPaths(earlierMod, earlierIndex);
    // Every results file of a folder may have left its sets there (and every PZF model has ID
    // 0): taken only when all it holds fits this file's models, elements, nodes and cases.
    bool empty = false;
    const PZString misfit = EarlierPairMisfit(&empty);
    m_pair.SetPaths(ownMod, ownIndex);
    if (empty)
        return;  // nothing to take, nothing to tell
    if (!misfit.IsEmpty())
    {
        m_pair.ReportDamage(
            PZString::FromFormat("%s holds user sets and cases of an earlier build that do not fit %s (%s); "
                                 "nothing of it is taken, and this file's are kept in %s",
                                 ~earlierMod, ~PZGetFileName(databaseName, true), ~misfit, ~m_pair.GetModPath()));
        return;
    }
    // This file's from now on under its own names: a copy, so that other results files of the
    // folder that shared the earlier name keep theirs.
    if (!m_pair.CopyIn(earlierMod, earlierIndex))
    {
        // Read where it is (a folder that takes no new file takes no new case either).
        m_pair.SetPaths(earlierMod, earlierIndex);
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and scanning

int PZYarroModFile::Open(PZYarroModelList* manager)
{
    if (!manager)
        return -9;
    m_manager = manager;
    PZString modPath, indexPath;
    BuildPaths(manager->GetDatabaseName(), modPath, indexPath);
    m_pair.Close();
    m_pair.SetPaths(modPath, indexPath);
    m_pair.ClearRefusal();
    m_readSetIDs.clear();
    m_storedSetIDs.clear();
    m_caseBlocks.clear();
    m_storedCaseNumbers.clear();
    m_casesListed = false;
    TakeOnEarlierPair(manager->GetDatabaseName());
    m_pair.ForgetToldDamage();
    m_resultDamage.clear();
    ClearError();
    const int names = m_pair.CheckPairNames();
    const int result = names == 1 ? Scan() : names;
    // A pair that is there but cannot be read at all is told (a missing one is no fault, and a
    // refused or locked one is told by its own message).
    const PZError* error = GetErrorRecord();
    if ((result == -1 || result == -2 || result == -4 || result == -5) && error && error->IsError())
        m_pair.ReportDamage(error->GetMessage() + "; its stored sets and cases are not read" +
                            (m_pair.GetDistrust().IsEmpty() ? "" : ", and nothing is written into it"));
    // What the pair holds: the sets registered from it (sets the program had before are not
    // in the pair until a save stores them).
    m_storedSets = StoredSetsFingerprint(&m_readSetIDs);
    return result;
}

int PZYarroModFile::Scan()
{
    if (!m_manager)
        return 0;
    int result = m_pair.OpenForRead();
    if (result == 1 && m_pair.IsHalfMade())
    {
        m_pair.Close();
        result = m_pair.RemakeHalfMadePair();
        if (result == 1)
            result = m_pair.OpenForRead();
    }
    if (result != 1)
        return result;
    result = m_pair.CheckHeader();
    if (result != 1)
    {
        // Every writer checks the head too: a file that is not a pair this program can read is
        // never written.
        m_pair.Close();
        return result;
    }
    // The index block comes first, whole; a head that does not hold it tells nothing the pair
    // could be written by.
    PZYarroBlockHeader* raw = nullptr;
    if (m_pair.ReadIndexBlock(&raw) != 1)
    {
        // Told by the open, with what it means.
        const PZError* error = GetErrorRecord();
        m_pair.KeepDistrust(
            error && error->IsError()
                ? error->GetMessage()
                : PZString::FromFormat("%s, position 8: the index block cannot be read", ~m_pair.GetModPath()));
        m_pair.Close();
        return -1;
    }
    std::unique_ptr<PZYarroBlockHeader> header(raw);
    m_pair.CheckIndexTrust(*header);
    PZYarroModIndexEntries entries;
    result = m_pair.ReadIndexEntries(entries, header->count);
    for (int i = 0; result == 1 && i < entries.GetCount(); ++i)
    {
        const PZYarroModIndexEntry& entry = entries[i];
        if (entry.type != kModSetBlock)
            continue;
        // A damaged set is told and left out; the others are still registered.
        const PZString label = PZString::FromFormat("set definition (block %d)", entry.id);
        std::unique_ptr<PZYarroBlockHeader> set;
        PZString what;
        if (m_pair.ReadIndexedBlock(entry, set, what) != 1)
        {
            m_pair.ReportDamage(m_pair.DamageText(entry.offset, label + ": " + what));
            continue;
        }
        ClearError();
        if (!m_pair.Seek(entry.offset + 8 + m_pair.GetHeaderSize(kModSetBlock)) || ReadSetDefinition(set.get()) == -1)
        {
            const PZError* error = GetErrorRecord();
            m_pair.ReportDamage(error && error->IsError()
                                    ? error->GetMessage()
                                    : m_pair.DamageText(entry.offset, label + ": its items cannot be read"));
        }
    }
    m_pair.Close();
    return result;
}