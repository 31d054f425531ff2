// The frame generator: what a frame set shows (database, states, FEM models, sets, results,
// item colours, animation) and the run that turns these settings into frames and parts.
// A run loads each state, brings one frame per state up to date (parts kept, reused from an
// earlier frame of the same geometry, or rebuilt), gives the parts their results, legends and
// item colours and adds interstate or mode-shape frames.
// Cost at scale: an unchanged rerun touches each part once (keys, stamps, boxes, results) and
// builds no face set; parts of later states share the nodes and face sets of the first state
// that showed the same geometry part, found through one hash map per run (O(states x parts)).
// The settings are a few small arrays.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOValueTypes.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>

class PZColorLegend;
class PZDataFEMElements;
class PZDataFEMPart;
class PZDataState;
class PZFrame;
class PZFrameSet;
class PZDatabase;
struct PZDataStateRequest;
class PZPart;
class PZProgress;
class PZPropertyGroupAPI;
struct PZDisplayPartKey;
struct PZPartKey;

class PZFrameGenerator : public PZObject, public PZErrorBase
{
public:
    PZFrameGenerator();
    ~PZFrameGenerator() override = default;
    PZFrameGenerator(const PZFrameGenerator&) = delete;
    PZFrameGenerator& operator=(const PZFrameGenerator&) = delete;

    PZFrameSet* GetFrameSet() const { return m_frameSet; }
    void SetFrameSet(PZFrameSet* frameSet) { m_frameSet = frameSet; }
    // Every setting back to its default, the last-run record emptied.
    void Reset();

    int GetDatabaseID() const { return m_databaseID; }
    // A new ID resets everything and empties the frame set; false when the ID is the same.
    bool SetDatabaseID(int id);
    // The database of that ID in the frame set's data manager, or null.
    PZDatabase* GetDatabase() const;

    // ID lists: setters return false only after an allocation failure (code 1002). Set one: a
    // negative ID empties the list. Add one appends an ID not yet listed. Remove one removes
    // every occurrence and tells whether there was one.
    const PZIntArray& GetStateIDs() const { return m_stateIDs; }
    bool GetStateIDs(PZIntArray& out) const { return out.SetValues(m_stateIDs); }
    bool SetStateIDs(const PZIntArray& ids);
    bool SetStateID(int id);
    bool AddStateID(int id, bool* added = nullptr);
    bool RemoveStateID(int id);
    const PZIntArray& GetFEMModelIDs() const { return m_femModelIDs; }
    bool GetFEMModelIDs(PZIntArray& out) const { return out.SetValues(m_femModelIDs); }
    bool SetFEMModelIDs(const PZIntArray& ids);
    bool SetFEMModelID(int id);
    bool AddFEMModelID(int id, bool* added = nullptr);
    bool RemoveFEMModelID(int id);
    const PZIntArray& GetVisibleSetIDs() const { return m_visibleSetIDs; }
    bool GetVisibleSetIDs(PZIntArray& out) const { return out.SetValues(m_visibleSetIDs); }
    bool SetVisibleSetIDs(const PZIntArray& ids);
    bool SetVisibleSetID(int id);
    bool AddVisibleSetID(int id, bool* added = nullptr);
    bool RemoveVisibleSetID(int id);
    const PZIntPairArray& GetVectorResultIDs() const { return m_vectorResultIDs; }
    bool GetVectorResultIDs(PZIntPairArray& out) const;
    bool SetVectorResultIDs(const PZIntPairArray& ids);
    bool SetVectorResultID(const PZIntPair& id);
    bool AddVectorResultID(const PZIntPair& id, bool* added = nullptr);
    bool RemoveVectorResultID(const PZIntPair& id);
    const PZIntPairArray& GetElementResultIDs() const { return m_elementResultIDs; }
    bool GetElementResultIDs(PZIntPairArray& out) const;
    bool SetElementResultIDs(const PZIntPairArray& ids);
    bool SetElementResultID(const PZIntPair& id);
    bool AddElementResultID(const PZIntPair& id, bool* added = nullptr);
    bool RemoveElementResultID(const PZIntPair& id);
    const PZIntArray& GetTransformationResultIDs() const { return m_transformationResultIDs; }
    bool GetTransformationResultIDs(PZIntArray& out) const { return out.SetValues(m_transformationResultIDs); }
    bool SetTransformationResultIDs(const PZIntArray& ids);
    bool SetTransformationResultID(int id);
    bool AddTransformationResultID(int id, bool* added = nullptr);
    bool RemoveTransformationResultID(int id);
    // Same FEM model IDs in the same order.
    bool HasSameFEMModelIDs(const PZFrameGenerator& other) const;

    // Single settings: plain fields; the next run's rebuild test sees a change.
    const PZIntPair& GetFringeResultID() const { return m_fringeResultID; }
    void SetFringeResultID(const PZIntPair& id) { m_fringeResultID = id; }
    const PZIntPair& GetContourResultID() const { return m_contourResultID; }
    void SetContourResultID(const PZIntPair& id) { m_contourResultID = id; }
    int GetDisplacementResultID() const { return m_displacementResultID; }
    void SetDisplacementResultID(int id) { m_displacementResultID = id; }
    int GetVisibilityResultID() const { return m_visibilityResultID; }
    void SetVisibilityResultID(int id) { m_visibilityResultID = id; }
    // 0 sets, 1 user property (the source ID is its index), 2 none.
    int GetItemColorSource() const { return m_itemColorSource; }
    void SetItemColorSource(int source) { m_itemColorSource = source; }
    int GetItemColorSourceID() const { return m_itemColorSourceID; }
    void SetItemColorSourceID(int id) { m_itemColorSourceID = id; }
    int GetNumModeShapeFrames() const { return m_numModeShapeFrames; }
    void SetNumModeShapeFrames(int n) { m_numModeShapeFrames = n; }
    bool GetModeShapeBounce() const { return m_modeShapeBounce; }
    void SetModeShapeBounce(bool on) { m_modeShapeBounce = on; }
    bool GetModeShapeOnlyPositive() const { return m_modeShapeOnlyPositive; }
    void SetModeShapeOnlyPositive(bool on) { m_modeShapeOnlyPositive = on; }
    // 0 none, 1 cos(angle), 2 abs(cos(angle)).
    int GetModeShapeScalarInterpolation() const { return m_modeShapeScalarInterpolation; }
    void SetModeShapeScalarInterpolation(int mode) { m_modeShapeScalarInterpolation = mode; }
    int GetNumInterstateFrames() const { return m_numInterstateFrames; }
    void SetNumInterstateFrames(int n) { m_numInterstateFrames = n; }
    bool GetRemoveInnerSurfaces() const { return m_removeInnerSurfaces; }
    void SetRemoveInnerSurfaces(bool on) { m_removeInnerSurfaces = on; }
    // One normal per face (12019) when normals of generated node sets are computed.
    bool GetSameNormalPerFace() const { return m_sameNormalPerFace; }
    void SetSameNormalPerFace(bool on) { m_sameNormalPerFace = on; }
    // 0 whole model, 1 only the visible sets, 2 only the elements outside them; other values
    // are ignored.
    void SetSetMode(int mode);
    int GetSetMode() const;
    PZubyte GetSetFilterMask() const { return m_setFilterMask; }
    PZubyte GetSetFilterValue() const { return m_setFilterValue; }

    // Copies what a case shows (not the database, animation settings or last-run record).
    void CopySettings(const PZFrameGenerator& other);
    // Class 114 with the frame set's ID as context.
    bool GetPropertyGroup(PZPropertyGroupAPI& group) const;
    bool ApplyPropertyGroup(const PZPropertyGroupAPI& group);

    // ---- generation ----
    // State ID -1 builds every state; a listed ID only that state's frame. True and nothing
    // done for an unlisted ID.
    bool GenerateDisplayModel(PZProgress* progress, int stateID = -1, bool resetFrames = false,
                              bool forceReload = false);
    // The same without information lines and without telling the views.
    bool GenerateDisplayModelQuiet(PZProgress* progress, int stateID = -1, bool resetFrames = false,
                                   bool forceReload = false);
    bool IsQuiet() const { return m_quiet; }
    // Wall time spent inside GenerateDisplayModel since the generator was made, every run
    // whole: a caller that regenerates as part of a larger command (a result selection) tells
    // its own share from the generator's.
    double GetGenerationSeconds() const { return std::chrono::duration<double>(m_generationTime).count(); }
    bool VerifyLoadReferencedData();
    // Drops every ID the database's metadata does not list.
    bool ValidateIDs();
    // Frames a run makes: N mode-shape frames, else S + K (S - 1) with K interstate frames;
    // counted in 64 bits (a run above PZGetMaxAnimationFrames is refused), answered up to INT_MAX.
    static long long CountFramesOfRun(int states, int interstateFrames, int modeShapeFrames);
    int GetNumFramesOfRun() const;
    // -1 when the index would not fit an int.
    int GetStateFrameIndex(int statePosition) const;

    bool UpdateFrame(PZFrame& frame, int statePosition, PZDataState& state, bool newFrame, bool settingsChanged,
                     bool removeInnerSurfaces, bool& selectionInvalid, bool& displacementsChanged, PZProgress* progress);
    bool UpdatePart(PZFrame& frame, PZDataState& state, int statePosition, int partIndex, bool settingsChanged,
                    bool removeInnerSurfaces, bool newFrame, float normalEdgeThreshold, bool& partChanged,
                    bool& selectionInvalid, bool& displacementsChanged);
    // The first part of an earlier frame showing the same geometry part, or null.
    PZPart* FindReusablePart(const PZDisplayPartKey& key, int statePosition) const;
    bool GetVisibleSetElementFlags(PZUbyteArray& flags, const PZDisplayPartKey& key,
                                   const PZDataFEMElements* elements);

    // Brings the part's levels of detail in line with its data part's: unchanged levels (same
    // node sets and face sets, by identity) keep their objects; otherwise every level is made
    // anew with its own display nodes and normals. False after an allocation failure (the
    // levels made so far stay).
    bool UpdateLODParts(PZPart& part, float creaseAngle);

    // ---- part results, legends and item colours ----
    bool UpdatePartResults(PZPart& part, PZDataState& state, bool needUpdate, bool& displacementsChanged);
    bool UpdatePartFringes(PZPart& part, PZDataState& state, const PZPartKey& key, bool needUpdate);
    bool UpdatePartVectorResults(PZPart& part, PZDataState& state, const PZPartKey& key, bool needUpdate);
    bool UpdatePartDisplacements(PZPart& part, PZDataState& state, const PZPartKey& key, bool needUpdate,
                                 bool& displacementsChanged);
    bool UpdatePartElementResults(PZPart& part, PZDataState& state, const PZPartKey& key);
    void UpdatePartTransformation(PZPart& part, PZDataState& state, const PZPartKey& key);
    void UpdatePartVisibility(PZPart& part, PZDataState& state, const PZPartKey& key);
    bool UpdateResultSettings();
    bool UpdateScalarAndItemColorLegends();
    bool SetupSetColorLegend(PZColorLegend& legend, bool isNew);
    bool UpdateItemColors(PZDatabase& database, PZProgress* progress);
    bool UpdatePartItemColors(PZPart& part, PZColorLegend* legend, PZDatabase& database);

    // ---- interstate and mode-shape frames ----
    bool EnsureAllFramesHaveSameNumParts();
    bool CreateInterpolatedFrames(PZProgress* progress);
    bool CreateModeShapeFrames(PZProgress* progress);
    float GetModeShapeScaleFactor(int frameIndex) const;

private:
    // The five request lists of a run; forced adds the items' results whatever the metadata says.
    struct ResultLists
    {
        PZIntPairArray scalars;
        PZIntPairArray vectors;
        PZIntArray displacements;
        PZIntArray visibility;
        PZIntPairArray elements;
    };
    bool BuildResultLists(ResultLists& lists, bool forced) const;
    PZDataStateRequest MakeRequest(const ResultLists& lists) const;
    bool SettingsChanged(PZDatabase& database, bool removeInnerSurfaces) const;
    bool EffectiveRemoveInnerSurfaces() const;
    bool IsFringeFilterOn() const;
    // The legend description's prefix: how the run uses the scalar result.
    const char* DescriptionPrefix(const PZIntPair& id) const;
    int NumDatabaseSets(PZDatabase& database) const;
    // The failure path of a run: the frames kept, the error pushed; always false.
    bool FailRun(bool readError, PZProgress* progress);
    bool CreateFramesBetweenStates(PZProgress* progress, int statesShare);
    void RememberRunSettings(PZDatabase& database, bool removeInner);
    void AnnounceDisplayModel(bool selectionInvalid);
    // One state of a run: load it, then bring its frame up to date.
    struct RunContext;
    enum class StateOutcome
    {
        Done,
        Aborted,
        ReadError,
        Failed
    };
    StateOutcome GenerateState(RunContext& run, int position);
    PZFrame* StateFrame(int frameIndex, int stateID, bool& isNew);
    bool CheckDataPartFaceSet(const PZPart& part, const PZDataFEMPart& data);
    bool UpdatePartNodes(PZPart& part, PZDataFEMPart* data, const PZPart* reused);
    bool UpdatePartFaceSet(PZPart& part, PZDataFEMPart* data, const PZPart* reused, const PZDisplayPartKey& key,
                           bool build, bool removeInnerSurfaces, float normalEdgeThreshold);
    bool BuildFaceSet(PZPart& part, PZDataFEMPart& data, const PZDisplayPartKey& key, bool removeInnerSurfaces,
                      float normalEdgeThreshold);
    void Info(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void Debug(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Adds the parts of frames below frameEnd not yet indexed to the reuse map.
    void IndexFramesBefore(int frameEnd) const;
    void ForgetReusableParts();
    bool AllocFailed(const char* location);

    bool m_sameNormalPerFace = false;
    PZFrameSet* m_frameSet = nullptr;
    int m_databaseID = -1;
    PZIntArray m_stateIDs;
    PZIntArray m_femModelIDs;
    PZIntArray m_visibleSetIDs;
    int m_itemColorSource = 2;
    int m_itemColorSourceID = -1;
    PZIntPair m_fringeResultID{-1, -1};
    PZIntPair m_contourResultID{-1, -1};
    int m_displacementResultID = -1;
    PZIntPairArray m_vectorResultIDs;
    PZIntPairArray m_elementResultIDs;
    int m_visibilityResultID = -1;
    PZIntArray m_transformationResultIDs;
    int m_numModeShapeFrames = 0;
    bool m_modeShapeBounce = true;
    bool m_modeShapeOnlyPositive = false;
    int m_numInterstateFrames = 0;
    int m_modeShapeScalarInterpolation = 0;
    PZubyte m_setFilterMask = 0;
    PZubyte m_setFilterValue = 0;
    bool m_removeInnerSurfaces = true;

    // What the next run's rebuild test compares against.
    struct LastRun
    {
        PZubyte mask = 0;
        PZubyte value = 0;
        int visibilityResultID = -1;
        PZIntArray stateIDs;
        PZIntArray visibleSetIDs;
        int numSets = -1;
        bool removeInnerSurfaces = true;
        bool complementMesh = false;
    } m_last;
    bool m_quiet = false;
    bool m_partReuse = true;
    std::chrono::steady_clock::duration m_generationTime{};
    int m_generationDepth = 0;  // a run started inside a run is not counted twice

    // Parts by (geometry ID, part ID): the first part of the earliest frame indexed so far in
    // this run. Frames are indexed in order as later states ask, so the first match wins.
    mutable std::unordered_map<std::uint64_t, PZPart*> m_reusable;
    mutable int m_indexedFrames = 0;
    // The scalar, vector and element request lists with the items' results forced in (legends
    // and result settings of the run).
    ResultLists m_forced;
};
