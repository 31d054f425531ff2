// Loading the interface files into the scratch database: opening, selecting and closing the
// files of the four slots, merging each superelement's files, the wave-results file, and the
// case offsets between the structure's and the wave cases.
#include "postprocessor/access/HYHadraScratchAccess.h"

#include "postprocessor/access/PZYarroHiftoolAccessModels.h"

#include "API/core/PZOArray.h"

namespace
{

// Merge modes of the library.
constexpr int kMergeSuperelement = 0;
constexpr int kMergeWaveResults = 10;
constexpr int kMergeListed = 11;
constexpr int kMergeLoads = 12;
// The status of a merge mode the file does not take.
constexpr int kModeNotTaken = 7302;
constexpr int kTopLevel = 0;

}  // namespace

bool HYHadraScratchAccess::OpenScratchDatabase()
{
    PZString answer;
    m_scratchOpen = OpenScratchFile(m_files.GetSlot(kHYSlotScratch)->unit, answer);
    return m_scratchOpen;
}

bool HYHadraScratchAccess::SelectInterfaceFile(int slot)
{
    HYScratchFile* file = m_files.GetSlot(slot);
    if (!file)
        return false;
    const HYScratchFile& scratch = *m_files.GetSlot(kHYSlotScratch);
    // Another file becomes current: the model selected last belongs to the one before.
    m_selectedModel = -1;
    if (SelectResults(file->unit, ~file->format, scratch.unit, ~scratch.format, m_status))
        return true;
    if (slot != kHYSlotLoads)
        return false;
    m_files.SwitchLoadsFormat();
    return SelectResults(file->unit, ~file->format, scratch.unit, ~scratch.format, m_status);
}

bool HYHadraScratchAccess::OpenInterfaceFile(const PZString& name, int slot, bool switchFormat)
{
    HYScratchFile* file = m_files.GetSlot(slot);
    if (!file || slot == kHYSlotScratch || m_slotOpen[slot])
        return false;
    const PZString path = HYHadraScratchFiles::FindFileNoCase(name);
    m_selectedModel = -1;
    if (file->format == "VENDAL")
    {
        PZString answer;
        m_slotOpen[slot] = OpenResultsFile(file->unit, path, answer);
        return m_slotOpen[slot];
    }
    if (slot == kHYSlotLoads && switchFormat)
        m_files.SwitchLoadsFormat();
    m_slotOpen[slot] = OpenSequentialFile(file->unit, path, ~file->format, m_status);
    if (!m_slotOpen[slot] && slot == kHYSlotLoads)
    {
        m_files.SwitchLoadsFormat();
        m_slotOpen[slot] = OpenSequentialFile(file->unit, path, ~file->format, m_status);
        if (!m_slotOpen[slot])
            m_files.SwitchLoadsFormat();
    }
    return m_slotOpen[slot];
}

bool HYHadraScratchAccess::CloseInterfaceFile(int slot)
{
    HYScratchFile* file = m_files.GetSlot(slot);
    if (!file || slot == kHYSlotScratch)
        return false;
    if (file->format == "VENDAL" || !m_slotOpen[slot])
        return true;
    m_selectedModel = -1;
    m_slotOpen[slot] = false;
    return CloseSequentialFile(file->unit, m_status);
}

bool HYHadraScratchAccess::Merge(int mode) { return MarkResults(mode, m_status); }

bool HYHadraScratchAccess::FileUnder(int index)
{
    if (!SelectInterfaceFile(kHYSlotScratch) || !PickSelection(index, m_status))
        return false;
    m_selectedModel = -1;
    return ResetSelection(m_status);
}

bool HYHadraScratchAccess::LoadSuperelementTree(int index, int type, int level)
{
    HYSuperelementRef root;
    root.index = index;
    root.type = type;
    root.level = level;
    return HYLoadSuperelementTree(
        root, [this](const HYSuperelementRef& superelement, std::vector<HYSuperelementRef>& children) {
            return LoadSuperelement(superelement, children);
        });
}

int HYHadraScratchAccess::GetInputFileNumber(int modelID, int level) const
{
    if (!IsInputFile() || modelID != 1 || level != 1)
        return -1;
    return m_files.GetFirstFileNumber();
}

bool HYHadraScratchAccess::LoadSuperelement(const HYSuperelementRef& superelement,
                                            std::vector<HYSuperelementRef>& children)
{
    const int kind = m_files.GetFirstFileKind();
    const HYScratchFile& first = *m_files.GetSlot(kHYSlotFirst);
    const int index = superelement.index;
    const PZString name =
        index == 1 ? first.name : m_files.MakeSuperelementFileName(kind, first.format, index, superelement.type);
    if (!OpenInterfaceFile(name, kHYSlotFirst))
    {
        // A superelement below the first level may have no file of its own.
        if (index == 1 || superelement.level == 1)
            return false;
        return ReadChildren(index, children);
    }

    if (!SelectInterfaceFile(kHYSlotFirst) || (kind == kHYFileDatabase && !SelectModel(kTopLevel)))
    {
        CloseInterfaceFile(kHYSlotFirst);
        return false;
    }
    // A first file that holds wave results takes their mode.
    if (!Merge(kMergeSuperelement) && !(index == 1 && m_status == kModeNotTaken && Merge(kMergeWaveResults)))
    {
        CloseInterfaceFile(kHYSlotFirst);
        return false;
    }
    if (!CloseInterfaceFile(kHYSlotFirst))
        return false;

    if (kind == kHYFileInput && superelement.level <= 1)
    {
        const int number = GetInputFileNumber(index, 1);
        const PZString loadsName = m_files.MakeSuperelementFileName(kHYFileLoads, first.format, index,
                                                                    number >= 1 ? number : superelement.type);
        // A missing loads file is skipped.
        if (OpenInterfaceFile(loadsName, kHYSlotLoads))
        {
            if (!SelectInterfaceFile(kHYSlotLoads) || !Merge(kMergeLoads))
            {
                if (!CloseInterfaceFile(kHYSlotLoads) || !OpenInterfaceFile(loadsName, kHYSlotLoads, true) ||
                    !SelectInterfaceFile(kHYSlotLoads) || !Merge(kMergeLoads))
                {
                    CloseInterfaceFile(kHYSlotLoads);
                    return false;
                }
            }
            if (!CloseInterfaceFile(kHYSlotLoads))
                return false;
        }
    }

    if (!FileUnder(index))
        return false;

    if (kind == kHYFileDatabase)
    {
        PZIntArray listed;
        if (!SelectInterfaceFile(kHYSlotFirst) || !GetSuperelementList(index, listed, m_status))
            return false;
        for (int i = 0; i < listed.GetCount(); ++i)
        {
            const int s = listed[i];
            if (!SelectModel(s))
                return false;
            // A listed superelement the library will not merge is left out.
            Merge(kMergeListed);
            if (!FileUnder(s) || !SelectInterfaceFile(kHYSlotFirst))
                return false;
        }
        return true;
    }
    return ReadChildren(index, children);
}

bool HYHadraScratchAccess::ReadChildren(int index, std::vector<HYSuperelementRef>& children)
{
    const int kind = m_files.GetFirstFileKind();
    if (kind == kHYFileDatabase)
        return true;
    if (!SelectInterfaceFile(kHYSlotScratch) || !SelectModel(kTopLevel))
        return false;
    HiftoolRecord record;
    if (!ReadRecord("HIERARCH", &index, 1, record, m_status))
        return ResetSelection(m_status) && (kind == kHYFileInput || kind == kHYFileResults) && index == 1;
    // The count is checked against the words the record holds.
    const int count = HiftoolHierarchyChildren(record);
    bool all = count >= 0;
    HiftoolRecord child;
    for (int c = 0; c < count; ++c)
    {
        HYSuperelementRef ref;
        ref.index = record.IntWord(9 + c);
        if (!ReadRecord("HIERARCH", &ref.index, 1, child, m_status) || !child.Holds(5))
        {
            all = false;
            continue;
        }
        ref.type = child.IntWord(3);
        ref.level = child.IntWord(5);
        children.push_back(ref);
    }
    return ResetSelection(m_status) && all;
}

bool HYHadraScratchAccess::LoadWaveResultsFile(int modelID)
{
    if (!OpenInterfaceFile(m_files.GetSlot(kHYSlotWave)->name, kHYSlotWave))
        return false;
    if (!SelectInterfaceFile(kHYSlotWave) || !Merge(kMergeWaveResults))
    {
        CloseInterfaceFile(kHYSlotWave);
        return false;
    }
    return CloseInterfaceFile(kHYSlotWave) && FileUnder(modelID);
}

int HYHadraScratchAccess::FirstSuperelement()
{
    PZIntArray listed;
    if (!SelectModel(kTopLevel) || !GetSuperelementList(1, listed, m_status) || listed.GetCount() < 1)
        return -1;
    return listed[0];
}

void HYHadraScratchAccess::ComputeResultsCaseOffset()
{
    const int waveCases = CountWaveCases();
    const int model = FirstSuperelement();
    if (model < 0 || !SelectModel(model))
        return;
    m_offsets.SetResultsOffset(CountRecords("RDRESREF", &model, 1, m_status), waveCases, model);
}

void HYHadraScratchAccess::ComputeInputCaseOffset()
{
    const int waveCases = CountWaveCases();
    const int model = FirstSuperelement();
    if (model < 0 || !SelectModel(model))
        return;
    m_offsets.SetInputOffset(CountInputLoadCases(model), waveCases, model);
}
