// A structure's interface files, and optionally a wave-results file, loaded through the
// interface-file library into one scratch database and read as a results database. The
// structure's superelements are read as the family access reads them; a wave-results file adds
// a sea-surface model (9999) whose cases carry the surface elevations, and turns the rigid-body
// motion of the structure into node displacements. A structure of one superelement with a sea
// surface gets an added top level (9998) above both.
// Loading (HYHadraScratchAccessLoading.cpp): each superelement's file is opened, merged into the scratch
// database and filed under its hierarchy index, then its children are loaded the same way.
// Cost: loading copies every record of every file once; a displacement read is linear in the
// model's nodes; a sea-surface read is linear in its entries.
#pragma once

#include "postprocessor/access/HYHadraScratchFiles.h"
#include "postprocessor/access/PZYarroHiftoolAccess.h"

#include <vector>

class PZFloatArray;
class PZIntArray;

class HYHadraScratchAccess : public PZYarroHiftoolAccess
{
public:
    static constexpr int kSeaSurfaceModel = 9999;
    static constexpr int kTopLevelModel = 9998;
    static constexpr int kWaveCaseKind = 12;
    static constexpr int kInputLoadCaseKind = 13;
    // The data state whose FEM model gives the structure's node coordinates.
    static constexpr int kCoordinatesState = 2000006;

    HYHadraScratchAccess();
    ~HYHadraScratchAccess() override;

    // The first entry is the structure's first file, the optional second the wave-results file.
    bool Open(const PZStringArray& files) override;

    int GetNumModels() override;
    bool ReadModel(PZYarroModel& model) override;
    int GetNumResultCases(int modelID) override;
    PZYarroResultCase* ReadResultCase(int modelID, int caseNumber) override;
    bool GetAvailableResults(PZYarroModel& model, PZYarroResultCase& resultCase) override;
    bool ReadDisplacements(PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                           PZFloatArray& values, const PZMatrix4* transformation,
                           const PZIntArray* nodeFilter) override;
    bool ReadNodalResults(int attribute, PZYarroModelList* manager, PZYarroResultCase* resultCase, float scale,
                          PZFloatArray& values, const PZMatrix4* transformation,
                          const PZIntArray* nodeFilter) override;
    PZYarroLoadCombination* ReadLoadCombination(int modelID, int caseNumber) override;

    bool HasSeaSurface() const { return m_seaSurfaceModel > 0; }
    const HYHadraScratchFiles& GetFiles() const { return m_files; }
    const HYScratchCaseOffsets& GetCaseOffsets() const { return m_offsets; }

    // WDRESREF records of the sea-surface model; 0 when it cannot be selected.
    int CountWaveCases();
    // Input interface files only: the load cases of the loads file (BSELL records, at most the
    // first key), else the first load case key of the model's surface loads, else 0.
    int CountInputLoadCases(int modelID);
    // The BSELL record (load case, superelement) as terms (load case, factor, phase 0); the lone
    // term (load case, 1, 0) when there is no such record.
    PZYarroLoadCombination* ReadBasicLoadCombination(int loadCase, int superelement);

    // --- loading (HYHadraScratchAccessLoading.cpp) ---
    bool OpenScratchDatabase();
    // Makes a slot's file the library's current one; the loads file is retried once in its
    // other format.
    bool SelectInterfaceFile(int slot);
    // switchFormat first swaps the loads file's format; a loads file that does not open in its
    // format is retried once in the other one, which is then kept.
    bool OpenInterfaceFile(const PZString& name, int slot, bool switchFormat = false);
    bool CloseInterfaceFile(int slot);
    // Loads the superelement and, depth first, its children: each superelement once, within a
    // depth bound, whatever the hierarchy records say.
    bool LoadSuperelementTree(int index, int type, int level);
    // Loads one superelement's files and lists its children as its hierarchy record names them.
    bool LoadSuperelement(const HYSuperelementRef& superelement, std::vector<HYSuperelementRef>& children);
    bool LoadWaveResultsFile(int modelID);
    // The number in the first file's name for the first-level model 1 of an input interface
    // file; -1 when that does not apply.
    int GetInputFileNumber(int modelID, int level) const;
    void ComputeResultsCaseOffset();
    void ComputeInputCaseOffset();

private:
    bool IsInputFile() const { return m_files.GetFirstFileKind() == kHYFileInput; }
    // Merges the selected file with a mode; false with the status of a failed merge.
    bool Merge(int mode);
    // Files what was merged under an index (through the scratch database) and clears the
    // selection.
    bool FileUnder(int index);
    bool ReadChildren(int index, std::vector<HYSuperelementRef>& children);
    int FirstSuperelement();

    PZYarroResultCase* ReadWaveCase(int caseNumber);
    PZYarroResultCase* ReadInputLoadCase(int modelID, int caseNumber);
    void SetLoadName(PZYarroResultCase& resultCase);

    // Sizes values to the nodes of the case's model, zeroed; nodes outside the filter undefined.
    bool PrepareNodeValues(int nodeCount, int parts, PZFloatArray& values, const PZIntArray* nodeFilter);
    bool ReadSeaSurface(const PZYarroResultCase& resultCase, float scale, PZFloatArray& values,
                        const PZIntArray* nodeFilter);
    bool ReadRigidBodyMotion(int attribute, const PZYarroResultCase& resultCase, float scale, PZFloatArray& values,
                             const PZMatrix4* transformation, const PZIntArray* nodeFilter);

    HYHadraScratchFiles m_files;
    HYScratchCaseOffsets m_offsets;
    int m_seaSurfaceModel = -1;
    bool m_hasWaveCases = false;
    bool m_singleModel = false;
    bool m_topLevelPending = false;
    // What this object opened, closed at its end (units are process-wide).
    bool m_ownMessageFiles = false;
    bool m_scratchOpen = false;
    bool m_slotOpen[kHYNumScratchSlots] = {false, false, false, false};
};
