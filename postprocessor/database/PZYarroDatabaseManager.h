// The manager of the one results database a document has open: the reader, the MOD store of
// user cases and sets, the display state of the four viewports, the key tables that name what
// is loaded into the visualisation library, the next user set number, the beam
// section names and the extra-model transformation; opening a database and the MOD scan are its
// own work.
//
// It hands the rest to collaborators of this layer, each holding the state only its work uses,
// and forwards its public members to them (PZYarroDatabaseManager.cpp): the result loader
// (YarroResultLoader.h: the result loaders and value readers), the viewports' set scope
// (YarroViewportSets.h), the user case store (YarroUserCaseStore.h: user combinations, scans and
// the other user-derived cases), the static geometry (YarroStaticGeometry.h: the static result
// state's FEM models of the first-level models and their element axes), the scan readers (YarroScanIndexTexts.h: what a stored scan
// gives back) and the model tree (YarroModelTree.h: the superelement tree as model records with
// the id index and the queries over the tree by model id). Model selection
// (PZYarroDatabaseManagerModelSelection.cpp), the case texts of the active view (PZYarroDatabaseManagerCaseTexts.cpp) and the
// result of the active viewport (its entry, the end of an animation, the selection handed to the
// display state, a node's value) are its own work. No collaborator holds the manager: the tree
// needs nothing of it; the loader, the store and the scan readers are handed the parts of the
// open database they read (YarroDatabaseParts.h: besides the tree, reader and MOD store, the key
// tables and the set scope), the loader the scan readers, the static geometry the beam section
// names it extends and the store the static geometry's one step it needs.
//
// The readers fill and read its model list through the list interface of their own layer
// (PZYarroModelList); the manager hands itself to them. The display state of its viewports is
// defined beside it, in this layer, and reads the database it shows through the interface of
// what it reads (YarroDisplayedDatabase), which the manager implements in the same way.
//
// Memory: key tables two ints and a hash entry per pair; the collaborators as their headers say
// (the model tree holds the models and their index, one int per model id up to a few times the
// model count). Each forward is one call through a pointer.
#pragma once

#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/PZYarroModelList.h"
#include "postprocessor/access/PlotFileData.h"
#include "postprocessor/access/YarroLibraryIds.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "postprocessor/database/YarroViewportSets.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"

#include <memory>
#include <utility>
#include <vector>

class PZDataFEMElements;
class PZDataPartElementResult;
class PZDataFEMModel;
class PZDataState;
class PZDatabaseMetaData;
class PZFloatArray;
class PZFrameSet;
class PZIDNameArray;
class PZNodes;
class PZVectorArray;
struct PZYarroEvaluationSettings;
class PZYarroViewAttributes;
class PZProgress;
class PZStringArray;
class PZYarroCombinationValues;
class PZYarroDatabaseManager;
class PZYarroDisplayState;
class PZYarroKeyTable;
class PZYarroModFile;
class PZYarroModel;
class PZYarroResultCase;
class YarroResultLoader;
class YarroUserCaseStore;
class YarroScanIndexTexts;
class YarroStaticGeometry;
class YarroModelTree;

class PZYarroDatabaseManager : public PZYarroModelList, public YarroDisplayedDatabase
{
public:
    // The six key tables, in field order (YarroDatabaseParts.h).
    using KeyTable = YarroKeyTables::KeyTable;
    using enum YarroKeyTables::KeyTable;

    PZYarroDatabaseManager();
    PZYarroDatabaseManager(const PZYarroDatabaseManager&) = delete;
    PZYarroDatabaseManager& operator=(const PZYarroDatabaseManager&) = delete;
    // Writes the set definitions to the MOD store, frees models, reader and records, and
    // removes the library's frame sets and databases.
    ~PZYarroDatabaseManager() override;

    // --- opening ---
    // Opens the database files of the kind through a new reader (the factory, when set, makes
    // the reader: tests give doubles). False at the first failing step; partial data stays
    // until the next Open or the destructor.
    bool Open(const PZStringArray& files, int kind);
    // The access factory the next readers get (null: the reader's own table).
    void SetAccessFactory(PZYarroAccessFactory factory) { m_accessFactory = std::move(factory); }
    // Attaches a new MOD store and loads the user cases stored for this database.
    bool ScanModFile();
    // Writes the user sets to the MOD store now and lets the store go, as closing the database
    // does; what could not be stored, naming the file and the reason, or "" when all was. For
    // an end whose caller reports the failure itself (a batch run's exit). A failure told in a
    // box when an earlier database of the session closed is given again, so the run fails too.
    PZString CloseUserDataStore();
    // The same for a database the user closes: a failure is told in a box. Gives the first
    // failure told so in this session ("" when none), for the manager that follows.
    const PZString& CloseUserDataStoreTellingTheUser();
    // A failure an earlier manager of the session told, which this one gives again at its end.
    void TakeOnEarlierStoreFailure(const PZString& failure);
    // Next user case number (the user case store's): the largest case ID + 100; next set
    // number: the largest model or library set number + 100.
    void ComputeNextUserNumbers();
    PZYarroReader* GetReader() const override { return m_reader.get(); }
    PZYarroModFile* GetModFile() const { return m_modFile.get(); }

    // The path of the open results database (Open sets it); "" when none is open.
    const PZString& GetDatabaseName() const override { return m_databaseName; }
    // Whether the library's databases and frame sets are this manager's (a database was opened).
    bool OwnsLibraryData() const { return m_ownsLibraryData; }
    // Why the last Open failed, for the user: what was wrong and where; "" when not known.
    const PZString& GetOpenFailure() const { return m_openFailure; }
    // The name used without a reader (tests and the MOD store's own tests).
    void SetDatabaseName(const PZString& name) { m_databaseName = name; }

    PZYarroDisplayState& GetDisplayState() const override { return *m_displayState; }
    // The parts of the open database as its collaborators are handed them.
    const YarroDatabaseParts& GetDatabaseParts() const { return m_parts; }
    // The result loader, for the node value readers of listings, labels and graphs.
    const YarroResultLoader& GetLoader() const;
    PlotFileData* GetPlotFileData() const { return m_plotFileData.get(); }

    // The user case store numbers the cases it builds.
    int GetNextUserCaseNumber() const;
    void SetNextUserCaseNumber(int n);
    int GetNextUserSetNumber() const { return m_nextUserSetNumber; }
    void SetNextUserSetNumber(int n) { m_nextUserSetNumber = n; }
    // The number the first new set got after the database was opened: the sets numbered below
    // it were there before, among them the user sets kept from an earlier session.
    int GetFirstSessionSetNumber() const { return m_firstSessionSetNumber; }

    const PZMatrix4& GetExtraModelTransformation() const { return m_extraModelTransformation; }
    // Copies the matrix and applies it to the extra models at once.
    void SetExtraModelTransformation(const PZMatrix4& matrix);
    float GetPrincipalVectorLengthFactor() const override { return m_principalVectorLengthFactor; }

    // --- key tables ---
    PZYarroKeyTable& GetKeyTable(KeyTable table) const { return m_keyTables.Get(table); }
    int FindResultId(int resultKey, int viewportId) const override;
    int FindVectorResultId(int resultKey, int viewportId) const override;  // component replaced by 93
    int FindDisplacementResultId(int caseId, int viewportId) const override;
    int FindTransformationResultId(int caseId, int viewportId) const override;
    int GetViewCaseModelId(int viewCaseKey) const override;

    // --- viewports and names ---
    // Set scope of viewports 1..4: 0 none, 1 current set, 2 its complement (YarroViewportSets).
    void SetViewportSetScope(int viewport, int code);
    int GetViewportSetScope(int viewport) const override;
    PZString GetViewportSetScopeText(int viewport) const override;
    // The reader's name for the generic attribute 15 when not blank, else the result-name table.
    PZString GetAttributeName(int attribute) const override;
    PZString GetComponentName(int attribute, int component) const override;
    // The library FEM model of the model in the static result state; null if none.
    PZDataFEMModel* GetResultFEMModel(int modelId) const;
    const float* GetModelShellThicknessValues(int modelId) const;
    // In the current view case of the viewport, the result-point list of the first part
    // attribute that has one; null when the view, its case or every list is missing.
    const PZIntArray* GetResultPointFilter(int viewportId) const override;
    // Case texts of the model shown in the active view.
    PZString GetRunText(int caseId) const override;
    PZString GetCaseText(int caseId) const override;
    PZString GetOccurrenceText(int caseId) const override;

    // --- the model list ---
    // Takes the model (false when the list cannot grow: the model stays the caller's). The id
    // index is not updated until RebuildModelIndex.
    bool AddModel(PZYarroModel* model) override;
    // Frees every model and empties the index.
    void RemoveAllModels();
    int GetModelCount() const override;
    // Rebuilds the id index (the last model of an id wins). False only when memory runs out.
    bool RebuildModelIndex();
    // Adds the node and element counts of every first-level model to each of its ancestors
    // (64-bit sums clamped to the int range; walks bounded by the model count).
    void RollUpCounts();

    // Position of the model with the id, -1 when none.
    int GetModelIndex(int id) const;
    PZYarroModel* GetModel(int id) const override;
    PZYarroModel* GetModelAt(int position) const override;

    // --- queries over the tree ---
    // Whether b is an ancestor of a: false when a equals b or a is unknown; the walk up the
    // parent chain stops at an unknown id.
    bool IsAncestor(int a, int b) const;
    // Appends m when it is a first-level model, else every first-level model below m in model
    // order. False when m is unknown or out is missing.
    bool GetFirstLevelModels(int m, PZIntArray* out) const override;
    // Appends every model below m (nothing for a first-level m). False when m is unknown.
    bool GetDescendantModels(int m, PZIntArray* out) const;
    bool GetElementTypes(int m, PZIntArray* out) const;
    bool GetMaterials(int m, PZIDNameArray* out) const override;
    // The beam cross-section names of every model read so far, each once, in the order they
    // were first met; an element's third property is its section's position in this list.
    int GetNumBeamSections() const { return m_beamSectionNames.GetCount(); }
    const PZStringArray& GetBeamSectionNames() const { return m_beamSectionNames; }
    int GetMaxLayerCount(int m) const;
    bool HasBeamElements(int m) const;
    bool HasTrussElements(int m) const;
    bool HasShellElements(int m) const override;
    bool HasMembraneElements(int m) const;
    bool HasSecondOrderMembranes(int m) const;
    bool HasSecondOrderShells(int m) const;
    bool HasShellsOutsideCurvedSet(int m) const;
    bool HasCurvedSetShells(int m) const;
    bool HasLayeredShellElements(int m) const override;
    bool HasSolidElements(int m) const override;
    // Exact comparison of trimmed, upper-cased names; -1 when none.
    int FindModelIdByName(const PZString& name, bool firstLevelOnly) const;
    bool GetModelNames(PZStringArray* out, int level) const;
    // The case with the ID from the first first-level model below m that has it; null if none.
    PZYarroResultCase* GetResultCase(int m, int caseId) const override;
    // The ID of the first case below m whose user text equals the name; -1 none, 0 unknown m.
    int FindCaseNumberByName(int m, const PZString& name) const;
    bool HasCombinationWithComplexSource(int m, int caseId) const;
    bool HasCaseTransformation(int m, int caseId) const override;
    // Deletes every derived case with that user text from its model and the MOD store: the
    // number deleted; -3 when the store ran out of memory, -2 for a store error (the case
    // stays), -1 without a MOD store.
    int DeleteUserCase(const PZString& name);

    // Members of a set as 0-based indices of the model, sorted: the model's own set, else the
    // library set of (model, set), else the first ancestor's library set (its items of this
    // model). The count; 0 when no set is found.
    int GetSetElementIndices(int model, int setId, PZIntArray* out) const;
    int GetSetNodeIndices(int model, int setId, PZIntArray* out) const;
    // Whether node averaging is allowed at the node: the elements meeting there for the case
    // (read from the MOD store or the database) all have values, equal layer counts and
    // materials, compatible thicknesses and axes. False when the case, the model, its FEM model
    // in the state or the read is missing, and for R-STRESS without shell thicknesses.
    bool CanAverageAtNode(int node, int stateId, int modelId, PZYarroResultCase* resultCase, int attribute,
                          int component, const PZYarroEvaluationSettings& settings) const;

    // --- user-derived cases (one case per first-level model under the model, values in the MOD
    // store); phases in radians. Combination type 1 sums, 2 is SRSS. ---
    bool CreateUserCombination(int modelId, const PZString& name, int position, int attribute, int component,
                               int evaluationKind, float phase, const PZIntArray& caseIds, const PZFloatArray& factors,
                               bool extendExisting, int combinationType);
    bool CreateUserCombinationForAllResults(int modelId, const PZString& name, float phase, const PZIntArray& caseIds,
                                            const PZFloatArray& factors, int combinationType);
    bool CreateUserScan(int modelId, const PZString& name, int position, int attribute, int component,
                        int evaluationKind, const PZIntArray& caseIds, const PZFloatArray& factors,
                        const PZFloatArray& phases, const PZIntArray& criteria, bool extendExisting);
    // why (may be null) receives the reason of a refusal the user can act on.
    bool CreateScaledCase(int modelId, const PZString& name, int caseId, float factor, PZString* why = nullptr);
    // One (x, y, z) vector per set; a node in several sets takes the later set's vector.
    bool CreateUserVector(int modelId, const PZString& name, const PZIntArray& setIds, const PZVectorArray& vectors);
    // casesPerBand[i] consecutive case IDs form band i, each with its factor.
    bool CreateOverallVelocity(int modelId, const PZString& name, int tipVortexCaseId, const PZIntArray& caseIds,
                               const PZIntArray& casesPerBand, const PZFloatArray& bandFactors);
    // The computations behind them, for one first-level model and its case.
    bool ComputeUserCombination(PZYarroModel* model, PZYarroResultCase* resultCase, int position, int attribute,
                                int combinationType, PZProgress* progress);
    bool ComputeUserScan(PZYarroModel* model, PZYarroResultCase* resultCase, int position, int attribute,
                         PZProgress* progress);
    bool CreateNormedCase(int modelId, const PZString& name, int attribute, const PZIntArray& xCaseIds,
                          const PZIntArray& yCaseIds, const PZIntArray& zCaseIds);
    bool CreateTipVortexSum(int modelId, const PZString& name, int attribute, int normedCaseId, int tipVortexCaseId);

    // --- the static result state (its geometry, built by YarroStaticGeometry.h) ---
    // Builds the FEM models of the first-level models the state does not hold yet (nodes,
    // elements, part, geometry, transformations, thickness, axes, records), then merges the
    // materials. A model whose reader lists fail the checks is cleaned up; those built stay.
    bool BuildStaticStateModels(int viewModelId, const PZIntArray& firstLevelIds, const PZYarroViewAttributes* record,
                                PZProgress* progress);
    // Element values are read through the first-level model's elements in the static result
    // state, which model selection builds for the models a viewport shows. A model that no
    // viewport has shown yet gets them here, as its selection would build them (the active
    // viewport's record deciding on beam expansions); false when they cannot be built.
    bool EnsureStaticStateModel(int modelId);
    bool BuildModelTransformations(int firstLevelId, PZDataFEMModel* femModel, PZDatabaseMetaData* metaData);
    bool ApplyElementAxisRotation(int viewport, int viewModelId, const PZYarroEvaluationSettings& settings);
    // From model f to its ancestor t: f's transformation times those of the ancestors below t
    // (row vectors, translation in row 4); the identity when t is not a proper ancestor; the
    // rigid inverse when asked.
    PZMatrix4 GetModelToModelMatrix(int from, int to, bool invert) const;

    // --- model selection ---
    // Shows the model in the active view: builds the static state and a view case.
    bool SelectModel(int modelId);
    // The library state with the ID (0..2000006), made with its record when missing.
    PZDataState* GetResultState(int stateId);
    void ApplyExtraModelTransformation();

    // --- the result of the active viewport ---
    // Loads the case's result with the key (case -1: the key's case) for the active viewport.
    bool LoadViewResult(int caseId, int resultKey, const PZYarroEvaluationSettings& settings) override;
    // Hands the selection to the display state; 2147483647 keeps the current case or key, key -1
    // selects no result, force regenerates even when nothing changed.
    bool SelectResult(int caseId, int resultKey, bool force);
    // Runs "result select" again with the names of the active viewport's shown result, through
    // the application services (the command session); nothing without one.
    void ReselectCurrentResult();
    // The elements (nodes) of the model a viewport's sets leave: 0 no restriction, 1 the list
    // holds what the current sets show, 2 their complement.
    int GetViewportSetElements(int viewId, int modelId, PZIntArray* out) const;
    int GetViewportSetNodes(int viewId, int modelId, PZIntArray* out) const;
    // The scope a reader is given for a model in the viewport: null when its sets leave every
    // element (node), else the list, filled here, of those inside; the first non-zero code is
    // kept as the viewport's set scope.
    const PZIntArray* GetViewportSetScopeList(int viewport, int modelId, bool nodes, PZIntArray& list);

    // --- result value readers (one case, one attribute and component, one first-level model) ---
    // The arguments and outputs of the readers and loaders (YarroResultArguments.h).
    using ResultRead = YarroResultRead;
    using ResultOutput = YarroResultOutput;
    using ResultLoad = YarroResultLoad;
    // The element loop: per element node (ReadElementValues, ReadNodalAveragedValues), per
    // element (ReadElementAverageValues) or per result point (ReadResultPointValues). Elements
    // out of scope, of a type without the result or whose read fails are undefined (3.4028235e38)
    // with empty vectors. False when the case, model, FEM model, elements or output is missing,
    // the MOD store refuses the read, or R-STRESS has no thicknesses.
    bool ReadElementValues(const ResultRead& read, const ResultOutput& out);
    bool ReadElementAverageValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalAveragedValues(const ResultRead& read, const ResultOutput& out);
    bool ReadResultPointValues(const ResultRead& read, const ResultOutput& out);
    // MISC SCANINDEX at a result-point position: one text per source of each element's scan into
    // out.texts (100 per element); false without a stored scan of the case at the position.
    bool ReadResultPointScanIndexTexts(const ResultRead& read, const ResultOutput& out);
    // Surface loads per element node (database cases only).
    bool ReadSurfaceLoadValues(const ResultRead& read, const ResultOutput& out);
    // MISC values of a stored scan per element node (position 2 or 3) or per element (4), with
    // the SCANINDEX texts; stored-value cases only.
    bool ReadElementMiscValues(const ResultRead& read, const ResultOutput& out);
    bool ReadElementAverageMiscValues(const ResultRead& read, const ResultOutput& out);
    // Per node: DISPLACEMENT, VELOCITY, ACCELERATION, REACTION-FORCE (value and vector).
    bool ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out);
    // USER-VECTOR from the MOD store.
    bool ReadUserVectorValues(const ResultRead& read, const ResultOutput& out);
    // Per node, by the nodal attribute of the read: DISPLACEMENT, VELOCITY, ACCELERATION,
    // REACTION-FORCE, USER-VECTOR or GENERIC; false for any other attribute.
    bool ReadNodalValues(const ResultRead& read, const ResultOutput& out);
    // One SCANINDEX text per node (stored-value cases only) into out.texts.
    bool ReadNodalScanIndexTexts(const ResultRead& read, const ResultOutput& out);
    // The reader's general values (database cases only), undefined where it gives none.
    bool ReadGenericValues(const ResultRead& read, const ResultOutput& out);
    // One displacement vector per node into out.vectors; zero vectors for a case without them.
    bool ReadDisplacementValues(const ResultRead& read, const ResultOutput& out);
    // Single values (static result state, factor 1): a node's value (strains and stresses from
    // the mean raw tensor of its elements, or of its first element only), an element's average;
    // 3.4028235e38 when there is none.
    float GetNodeValue(int node, int viewModelId, int modelId, int resultKey,
                       const PZYarroEvaluationSettings& settings, bool averageOverAll);
    float GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                          const PZYarroEvaluationSettings& settings);
    // A beam's G-FORCE component at its nodes (out sized to the node count).
    bool ReadBeamForceValues(int element, int modelId, int resultKey, const PZYarroEvaluationSettings& settings,
                             PZFloatArray& out);
    // Whether the element loop reads all elements in one pass (else element by element); on by
    // default, tests compare the two.
    void SetBatchElementReads(bool on);

    // --- result loaders: one key of one case into the FEM model of a first-level model ---
    // By attribute and position, as LoadResult picks them. True when the case lacks the result
    // (nothing is made); false when a model, case, identifier, FEM model or result is missing or
    // the reader fails (the result's values are then undefined and its vectors empty).
    bool LoadResultPointResult(const ResultLoad& load);
    bool LoadElementResult(const ResultLoad& load);
    bool LoadNodalAveragedResult(const ResultLoad& load);
    bool LoadElementAverageResult(const ResultLoad& load);
    bool LoadNodalVectorResult(const ResultLoad& load);
    bool LoadElementMiscResult(const ResultLoad& load);
    bool LoadNodalScanIndexResult(const ResultLoad& load);
    bool LoadElementAverageMiscResult(const ResultLoad& load);
    bool LoadSurfaceLoadResult(const ResultLoad& load);
    bool LoadGenericResult(const ResultLoad& load);
    // The loader of (attribute, position), null when none.
    using ResultLoader = bool (PZYarroDatabaseManager::*)(const ResultLoad&);
    ResultLoader GetResultLoader(int attribute, int position, int caseId, int modelId) const;
    // The case's displacement vectors (key table 3) and transformation (key table 6); the key of
    // the load is ignored, its case given apart.
    bool LoadDisplacementVectors(const ResultLoad& load, int caseId);
    // The case's displacement vectors with their displaced nodes under the identifier.
    bool ReadCaseDisplacements(const ResultLoad& load, PZYarroResultCase& resultCase, PZDataFEMModel& femModel, int id);
    bool LoadCaseTransformation(const ResultLoad& load, int caseId);

    // The dispatcher: the key's loader for every first-level model in F (case filter c >= 0 also
    // loads that case's displacements and transformation). False when the key's case differs
    // from c, or when a loader failed: each failure shows one error line naming the model and
    // the result, and the other models are still loaded. A case lacking the result is no failure.
    bool LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter, int resultKey,
                    int viewport, const PZYarroEvaluationSettings& settings, int referenceKey, float factor);
    // Returns the viewport's frame set to the static result state (stops its animation).
    bool EndAnimation(int viewport);

    // --- animation frame states (one library state per frame, key table 5) ---
    // Frame states 0..n-1 of the viewport, emptied of results, each FEM model sharing the static
    // state's geometry, view-model transformation, thickness and axes. n below 2 is refused.
    bool CreateAnimationStates(int viewport, int count, PZIntArray* stateIds);
    // A phase sweep of the shown complex result over the angles (radians).
    bool SetupFrequencyAnimation(int viewport, const PZFloatArray& angles, const PZYarroEvaluationSettings& settings);
    // One frame per result case, in the given order, under the shown result's identifiers.
    bool SetupCaseAnimation(int viewport, const PZIntArray& caseIds, const PZYarroEvaluationSettings& settings);
    // The shown result scaled by the sine of wt over the steps of a cycle.
    bool SetupModeShapeAnimation(int viewport, int steps, const PZYarroEvaluationSettings& settings);
    // The scale factors of a mode-shape animation of n steps (the angle accumulates in float).
    static std::vector<float> GetModeShapeFactors(int steps);

private:
    // The frame-set path of an animation setup: view, its view case, shown model, its
    // first-level models and the viewport record; false when any is missing.
    struct AnimationTarget;
    bool GetAnimationTarget(int viewport, AnimationTarget& target);
    // Frame list to the frame generator, animation frames, description, result re-applied.
    bool FinishAnimationSetup(AnimationTarget& target, const PZIntArray& stateIds, int kind, float firstAngle,
                              float lastAngle);
    // Writes the library's set definitions to the MOD store; the text of what could not be
    // stored (index full, a write the system refused), "" when all was.
    PZString SaveSetDefinitions();
    // SaveSetDefinitions with its failure in a box: the user is closing the database. The first
    // failure is kept for the end of the session (CloseUserDataStore).
    void SaveSetDefinitionsOnClose();

    PZYarroAccessFactory m_accessFactory;
    std::unique_ptr<PZYarroReader> m_reader;
    PZStringArray m_beamSectionNames;
    PZString m_databaseName;
    PZString m_openFailure;
    std::unique_ptr<PZYarroDisplayState, PZYarroDisplayStateDeleter> m_displayState;
    std::unique_ptr<PZYarroModFile> m_modFile;
    PZString m_earlierStoreFailure;
    YarroKeyTables m_keyTables;
    int m_nextUserSetNumber = 0;
    int m_firstSessionSetNumber = 0;
    YarroViewportSets m_viewportSets;
    std::unique_ptr<PlotFileData, PlotFileDataDeleter> m_plotFileData;
    PZMatrix4 m_extraModelTransformation;
    float m_principalVectorLengthFactor = 0.02f;
    // Set by Open: from then on the library's databases and frame sets are this manager's.
    bool m_ownsLibraryData = false;
    // The collaborators the manager hands its work to (made last, so they go first); each holds
    // the state only its work uses and is handed the parts it reads, the tree first.
    std::unique_ptr<YarroModelTree> m_modelTree;
    YarroDatabaseParts m_parts;
    std::unique_ptr<YarroStaticGeometry> m_staticGeometry;
    std::unique_ptr<YarroScanIndexTexts> m_scanIndexTexts;
    std::unique_ptr<YarroResultLoader> m_resultLoader;
    std::unique_ptr<YarroUserCaseStore> m_userCaseStore;
};
