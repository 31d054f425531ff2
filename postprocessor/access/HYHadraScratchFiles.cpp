#include "postprocessor/access/HYHadraScratchFiles.h"

#include "API/files/PZOPath.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <unordered_set>

namespace
{
struct ExtensionRow
{
    const char* extension;
    int kind;
    const char* format;
};

const ExtensionRow kExtensions[] = {
    {".HIF", kHYFileResults, "FORMATTED"},
    {".HIU", kHYFileResults, "UNFORMATTED"},
    {".FEM", kHYFileInput, "FORMATTED"},
    {".HIN", kHYFileDatabase, "VENDAL"},
};

struct FormatExtensionRow
{
    const char* format;
    const char* extension;
};

const FormatExtensionRow kFormatExtensions[] = {
    {"FORMATTED", ".HIF"},
    {"UNFORMATTED", ".HIU"},
    {"VENDAL", ".HIN"},
};

const char* ExtensionByFormat(const PZString& format)
{
    for (const FormatExtensionRow& row : kFormatExtensions)
        if (format == row.format)
            return row.extension;
    return "";
}

// Letter and extension of a superelement file by kind; a null extension takes it by format.
struct KindNameRow
{
    int kind;
    const char* letter;
    const char* extension;
};

const KindNameRow kKindNames[] = {
    {kHYFileInput, "T", ".FEM"},
    {kHYFileLoads, "L", ".FEM"},
    {kHYFileResults, "R", nullptr},
    {kHYFileDatabase, "R", ".HIN"},
    {kHYFileUnknown, "G", nullptr},
};
}   // namespace

HYHadraScratchFiles::HYHadraScratchFiles(int resultsUnit, int firstFurtherUnit)
    : m_firstFurtherUnit(firstFurtherUnit)
{
    m_slots[kHYSlotScratch].unit = resultsUnit;
    m_slots[kHYSlotScratch].format = "VENDAL";
}

int HYHadraScratchFiles::GetInterfaceFileKind(const PZString& name, PZString* format)
{
    PZString extension = PZGetFileExtension(name);
    extension.Trim();
    extension.MakeUpper();
    int kind = kHYFileUnknown;
    const char* kindFormat = "UNKNOWN";
    for (const ExtensionRow& row : kExtensions)
    {
        if (extension == row.extension)
        {
            kind = row.kind;
            kindFormat = row.format;
            break;
        }
    }
    if (format)
        *format = kindFormat;
    return kind;
}

PZString HYHadraScratchFiles::GetOtherSequentialFormat(const PZString& format)
{
    if (format == "FORMATTED")
        return "UNFORMATTED";
    if (format == "UNFORMATTED")
        return "FORMATTED";
    return format;
}

PZString HYHadraScratchFiles::FindFileNoCase(const PZString& path)
{
    if (path.IsEmpty() || PZCheckFileAccess(path, 3))
        return path;
    const PZString folder = PZGetFilePath(path, true);
    const PZString name = PZGetFileName(path, true);
    PZFindHandle listing(opendir(folder.IsEmpty() ? "." : ~folder));
    if (!listing.Get())
        return path;
    while (const dirent* entry = readdir(listing.Get()))
    {
        const PZString candidate(entry->d_name);
        if (candidate.CompareNoCase(name) == 0)
            return folder + candidate;
    }
    return path;
}

void HYHadraScratchFiles::DetermineFirstFileKind(const PZString& name)
{
    HYScratchFile& first = m_slots[kHYSlotFirst];
    first.name = name;
    m_firstFileKind = GetInterfaceFileKind(name, &first.format);
    if (m_firstFileKind == kHYFileDatabase)
        first.unit = m_firstFurtherUnit;
    if (m_firstFileKind == kHYFileInput)
        m_modelNamePrefix = "T";
}

void HYHadraScratchFiles::DetermineSecondFileKind(const PZString& name)
{
    HYScratchFile& wave = m_slots[kHYSlotWave];
    wave.name = name;
    GetInterfaceFileKind(name, &wave.format);
}

PZString HYHadraScratchFiles::MakeSuperelementFileName(int kind, const PZString& format,
                                                       int index, int type) const
{
    for (const KindNameRow& row : kKindNames)
    {
        if (row.kind != kind)
            continue;
        // The folder keeps its separators, read as '/' so names given in Windows form open.
        PZString fileName = PZGetFilePath(m_slots[kHYSlotFirst].name, true);
        fileName.Replace('\\', '/');
        fileName += row.letter;
        fileName += type;
        if (index > 1 && (kind == kHYFileResults || kind == kHYFileDatabase))
            fileName += PZString::FromFormat("H%d", index);
        fileName += row.extension ? row.extension : ExtensionByFormat(format);
        return fileName;
    }
    return PZString("");
}

const HYScratchFile* HYHadraScratchFiles::GetSlot(int slot) const
{
    return slot >= 0 && slot < kHYNumScratchSlots ? &m_slots[slot] : nullptr;
}

HYScratchFile* HYHadraScratchFiles::GetSlot(int slot)
{
    return slot >= 0 && slot < kHYNumScratchSlots ? &m_slots[slot] : nullptr;
}

void HYHadraScratchFiles::SwitchLoadsFormat()
{
    HYScratchFile& loads = m_slots[kHYSlotLoads];
    loads.format = GetOtherSequentialFormat(loads.format);
}

int HYHadraScratchFiles::GetFirstFileNumber() const
{
    // Only the file-name part counts, so a "T" in a folder name is never taken for the number.
    const PZString name = PZGetFileName(m_slots[kHYSlotFirst].name, true).ToUpper();
    const char* letter = std::strrchr(~name, 'T');
    const char* dot = std::strrchr(~name, '.');
    if (!letter || !dot || dot <= letter + 1)
        return 0;
    long long number = 0;
    for (const char* digit = letter + 1; digit < dot; ++digit)
    {
        if (*digit < '0' || *digit > '9')
            return 0;
        number = number * 10 + (*digit - '0');
        if (number > INT_MAX)
            return 0;
    }
    return static_cast<int>(number);
}

namespace
{
void SetOffset(int structureCases, int waveCases, int model, int& offset, int& offsetModel)
{
    if (structureCases >= waveCases)
        offset = structureCases - waveCases;
    offsetModel = model;
}
}   // namespace

void HYScratchCaseOffsets::SetResultsOffset(int structureCases, int waveCases, int model)
{
    SetOffset(structureCases, waveCases, model, resultsCaseOffset, resultsOffsetModel);
}

void HYScratchCaseOffsets::SetInputOffset(int structureCases, int waveCases, int model)
{
    SetOffset(structureCases, waveCases, model, inputCaseOffset, inputOffsetModel);
}

int HYScratchCaseOffsets::ToScratchCase(int caseNumber) const
{
    int scratchCase = caseNumber;
    if (resultsCaseOffset > 0)
        scratchCase -= resultsCaseOffset;
    if (inputCaseOffset > 0)
        scratchCase -= inputCaseOffset;
    return scratchCase;
}

int HYScratchCaseOffsets::FromScratchCase(int waveCase) const
{
    return resultsCaseOffset > 0 ? waveCase + resultsCaseOffset : waveCase;
}

int HYScratchCaseOffsets::GetReferenceModel(int model) const
{
    return resultsCaseOffset >= 0 ? resultsOffsetModel : model;
}

namespace
{
bool LoadTreeFrom(const HYSuperelementRef& superelement, const HYSuperelementLoader& load,
                  int depthLeft, std::unordered_set<int>& visited)
{
    if (!visited.insert(superelement.index).second)
        return false;
    std::vector<HYSuperelementRef> children;
    if (!load(superelement, children))
        return false;
    if (depthLeft > 1)
        for (const HYSuperelementRef& child : children)
            LoadTreeFrom(child, load, depthLeft - 1, visited);
    return true;
}
}   // namespace

bool HYLoadSuperelementTree(const HYSuperelementRef& root, const HYSuperelementLoader& load,
                            int maxDepth)
{
    std::unordered_set<int> visited;
    return maxDepth > 0 && LoadTreeFrom(root, load, maxDepth, visited);
}
