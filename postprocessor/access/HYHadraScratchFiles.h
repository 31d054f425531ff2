// The interface files behind a scratch results database: recognising a file's kind and format by
// its extension, the four file slots (the scratch database, the structure's first file, the
// wave-results file, the loads file) with their units and formats, and the names of the files of
// every superelement of the hierarchy. Generated names are spelt in upper case; on disk they are
// found without case, so files written by tools that lower-case names are still read.
// Also the case offsets between the structure's and the wave cases, and the guarded walk that loads
// the superelement hierarchy.
// Cost: one folder listing per generated name that is not found as spelt; the tree walk keeps one
// set entry per superelement and recurses at most kHYMaxSuperelementDepth levels.
#pragma once

#include "API/core/PZOString.h"

#include <functional>
#include <vector>

enum HYInterfaceFileKind : int
{
    kHYFileInput = 1,      // input interface file (".FEM")
    kHYFileLoads = 2,      // loads interface file beside an input file
    kHYFileResults = 3,    // results interface file (".HIF", ".HIU")
    kHYFileDatabase = 4,   // results database (".HIN")
    kHYFileUnknown = 5,
};

enum HYScratchSlot : int
{
    kHYSlotScratch = 0,
    kHYSlotFirst = 1,
    kHYSlotWave = 2,
    kHYSlotLoads = 3,
    kHYNumScratchSlots = 4,
};

struct HYScratchFile
{
    PZString name;
    int unit = 19;
    PZString format = "FORMATTED";
};

class HYHadraScratchFiles
{
public:
    // resultsUnit holds the scratch database; a first file that is itself a results database is
    // opened on firstFurtherUnit.
    HYHadraScratchFiles(int resultsUnit = 1, int firstFurtherUnit = 2);

    // Kind 1, 3, 4 or 5 by the trimmed extension compared without case; the format is written
    // when asked for ("FORMATTED", "UNFORMATTED", "VENDAL" or "UNKNOWN").
    static int GetInterfaceFileKind(const PZString& name, PZString* format = nullptr);
    // "FORMATTED" <-> "UNFORMATTED"; any other format is returned unchanged.
    static PZString GetOtherSequentialFormat(const PZString& format);
    // The path as spelt when it exists; else the entry of its folder whose name equals it without
    // case; else the path unchanged (opening it then fails as it would have).
    static PZString FindFileNoCase(const PZString& path);

    // Keeps the first file and takes its kind, format, unit and the model name prefix from it.
    void DetermineFirstFileKind(const PZString& name);
    // Keeps the wave-results file and its format (its kind is not needed).
    void DetermineSecondFileKind(const PZString& name);
    bool HasSecondFile() const { return !m_slots[kHYSlotWave].name.IsEmpty(); }

    // The file of superelement index of type type for a kind (2 for the loads file): in the first
    // file's folder, a letter by kind, the type, "H<index>" for results files above index 1 and
    // the extension by kind and format; "" for a kind outside 1 to 5.
    PZString MakeSuperelementFileName(int kind, const PZString& format, int index,
                                      int type) const;

    // Null for a slot outside 0 to 3.
    const HYScratchFile* GetSlot(int slot) const;
    HYScratchFile* GetSlot(int slot);
    // The loads file is the only one whose format is corrected when it does not fit the file.
    void SwitchLoadsFormat();

    // For an input interface file: the number between the last "T" and the last "." of its file
    // name ("T12.FEM" gives 12); 0 when there is none or it does not fit an int.
    int GetFirstFileNumber() const;

    int GetFirstFileKind() const { return m_firstFileKind; }
    const PZString& GetModelNamePrefix() const { return m_modelNamePrefix; }

private:
    HYScratchFile m_slots[kHYNumScratchSlots];
    int m_firstFurtherUnit;
    int m_firstFileKind = kHYFileInput;
    PZString m_modelNamePrefix = "R";
};

// How the structure's case numbers relate to the wave cases of the scratch database: the wave
// cases are the last ones of the structure's results, so structure case k is wave case k minus the
// offset. An offset below 0 means none was found.
struct HYScratchCaseOffsets
{
    int resultsCaseOffset = -1;
    int resultsOffsetModel = -1;
    int inputCaseOffset = -1;
    int inputOffsetModel = -1;

    // The offset of a structure with structureCases cases against waveCases wave cases, counted
    // in model; nothing is set when the structure has fewer cases than the wave file.
    void SetResultsOffset(int structureCases, int waveCases, int model);
    void SetInputOffset(int structureCases, int waveCases, int model);

    int ToScratchCase(int caseNumber) const;
    int FromScratchCase(int waveCase) const;
    // The model the wave cases were counted in once an offset is known, else model.
    int GetReferenceModel(int model) const;
};

// One superelement of the hierarchy as its parent's HIERARCH record names it.
struct HYSuperelementRef
{
    int index = 0;   // hierarchy index (model id)
    int type = 0;    // superelement type, the number in its file names
    int level = 0;
};

// Loads one superelement and lists its children; false when it cannot be loaded.
using HYSuperelementLoader =
    std::function<bool(const HYSuperelementRef& superelement, std::vector<HYSuperelementRef>& children)>;

// Deeper than any real hierarchy; a file that nests further is cut off there.
constexpr int kHYMaxSuperelementDepth = 64;

// Loads root and then, depth first, every child; a child's failure is ignored, the root's is the
// result. The hierarchy comes from a file and may repeat or loop: a superelement met a second
// time is not loaded again, and nothing below maxDepth levels is loaded.
bool HYLoadSuperelementTree(const HYSuperelementRef& root, const HYSuperelementLoader& load,
                            int maxDepth = kHYMaxSuperelementDepth);
