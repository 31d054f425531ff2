// The display state of an open database: the four viewports' attribute records, the order in
// which the viewports were last activated (position 0 is the active viewport), the lists the
// database window shows and the selection commands match names against, and a few settings
// shared by every viewport. Its apply operations push a record into the library: part
// attributes of the view's frame set, view settings, lights, fonts, the frame generator's
// result IDs, legends (PZYarroDisplayStateLegends.cpp) and the information box (PZYarroDisplayStateInfoBox.cpp).
//
// The database manager owns it; it never owns library objects and looks them up anew on every
// call (views by their ID, which is also the record's number). It holds the database it shows
// from its construction, as the interface of what its fill and apply operations read
// (YarroDisplayedDatabase.h, which the manager implements), never the manager's class; a state
// built without one (settings defaults, tests of the records) fills and applies nothing. It
// installs the label pass's query of the postprocessor's case (does viewport n show result
// values) while it lives.
// Cost: four records and the lists. Apart from regeneration, applying touches each part
// attribute record once and each part of each frame once (result labels, legends of item
// colours), never each element, except the thickness legend, which reads one value per
// element node of every shown part.
#pragma once

#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/core/PZOTemplateArray.h"
#include "postprocessor/model/ElementSetList.h"
#include "postprocessor/model/ModelList.h"
#include "postprocessor/database/ResultAttributeTree.h"
#include "postprocessor/database/ResultCaseList.h"

#include <climits>
#include <vector>

class PZFrameSet;
class PZView;
class YarroDisplayedDatabase;
class PZYarroResultCase;

class PZYarroDisplayState;
struct PZYarroEvaluationSettings;

// The display state as its owner and the collaborators reach it from outside the class.
struct PZYarroDisplayStateDeleter
{
    void operator()(PZYarroDisplayState* state) const;
};
// The state of the given database (the manager that owns it).
PZYarroDisplayState* CreateYarroDisplayState(YarroDisplayedDatabase* database);
// Tells the display state which files were opened: its single-file flag follows the kind.
void NoteOpenedFiles(PZYarroDisplayState& state, int kind, int fileCount);
// The record of a viewport 1..4 in the display state; null outside.
PZYarroViewAttributes* GetViewportRecord(PZYarroDisplayState& state, int viewport);
bool ReadsBeamExpansions(const PZYarroViewAttributes* record);
// What the animation setups change in a viewport's record and view (defined with the display
// state): the record's animation description (kind 0 and zeros reset it), its note that no frame
// of a case animation has a frequency, the record's current case and key, and the view settings.
void SetViewportAnimation(PZYarroViewAttributes* record, int kind, int count, float firstAngle, float lastAngle);
void SetViewportNoFrequency(PZYarroViewAttributes* record, bool noFrequency);
int GetViewportResultKey(const PZYarroViewAttributes* record);
// The evaluation settings of the active viewport's record; null when there is none.
const PZYarroEvaluationSettings* GetActiveViewportEvaluation(PZYarroDisplayState& state);
// The result-case ID the active viewport's record shows; -1 when none.
int GetActiveViewportCaseId(PZYarroDisplayState& state);
bool ApplyViewportViewSettings(PZYarroDisplayState& state, PZView* view);

class PZYarroDisplayState
{
public:
    // The value that stands for no result-case index and no result key.
    static constexpr int kNone = INT_MAX;

    explicit PZYarroDisplayState(YarroDisplayedDatabase* database = nullptr);
    ~PZYarroDisplayState();
    PZYarroDisplayState(const PZYarroDisplayState&) = delete;
    PZYarroDisplayState& operator=(const PZYarroDisplayState&) = delete;

    // --- records and the viewport order ---
    // The record of viewport 1..4; null outside.
    PZYarroViewAttributes* GetRecord(int viewport);
    PZYarroViewAttributes* GetViewAttributes(int viewport) { return GetRecord(viewport); }
    // The viewport number at a position of the order (0: active); -1 outside 0..3.
    int GetViewportRecord(int position) const;
    PZYarroViewAttributes* GetActiveRecord() { return GetRecord(GetViewportRecord(0)); }
    // Moves the number to the front, the entries before it one place back; a number not in the
    // order replaces the front entry.
    void MakeViewportActive(int viewport);
    // The arrangement the main window shows: the layout and the viewport order, the active
    // viewport at its front. A state that replaces another takes it over, so that the panes and
    // the framed active pane still show the viewports this state names.
    struct ViewportArrangement
    {
        int layout = 0;
        int order[4] = {1, 2, 3, 4};
    };
    ViewportArrangement GetViewportArrangement() const;
    void SetViewportArrangement(const ViewportArrangement& arrangement);

    // Off: every apply operation returns true at once. Switching on runs one result selection.
    void SetAutoApply(bool on);
    bool IsAutoApply() const { return m_autoApply; }

    // --- lists ---
    ModelList& GetModelList() { return m_models; }
    ResultCaseList& GetResultCaseList() { return m_resultCases; }
    ElementSetList& GetElementSetList() { return m_sets; }
    ResultAttributeTree& GetResultAttributeTree() { return m_attributes; }
    // The models of the database in their order: the first as the root, every other one under
    // its parent (kind 1 when it has sub-models); false without a database.
    bool FillModelList();
    // The result cases of the model of the active view's frame set.
    bool FillResultCaseList();
    // The attributes of the active record's occurrence, for each first-level model.
    bool FillResultAttributeTree();
    bool FillAttributeTreeFor(ResultAttributeTree& tree, int resultCaseIndex);
    // The sets of the active view's database that belong to the viewport's model or one of its
    // first-level models: "%d: %s" names, kind 1 for sets not read for their model.
    bool FillElementSetList();
    // The active record's result case of each first-level model of the active model.
    bool RefreshCurrentCaseRecords();
    const std::vector<PZYarroResultCase*>& GetCurrentCaseRecords() const { return m_currentCaseRecords; }

    // --- apply operations (null view: the active view) ---
    bool ApplyViewSettings(PZView* view);
    bool ApplyAllViewSettings();
    // Every call pushes all settings; force pushes them even while the automatic application
    // is suspended (a reader that needs the parts as the record says, whatever is under way).
    bool ApplyPartAttributes(PZView* view, bool force = false);
    bool ApplyScaling(bool regenerate);
    // Legends and contour levels, then ApplyScaling (PZYarroDisplayStateLegends.cpp).
    bool ApplyResultDisplay();
    // The result IDs of the frame generator for the active record, regeneration and the
    // automatic changes of a new selection; case and key may be kNone, the key -1 (no result).
    bool ApplyResultSelection(int caseIndex, int key, bool force);
    // Prepares the active viewport after a model was selected.
    bool ResetForModel(bool clearSet);
    // The information box and the decorations of a view (PZYarroDisplayStateInfoBox.cpp).
    bool UpdateInfoBox(PZView* view);
    // The legend steps of ApplyResultDisplay that set operations call on their own.
    bool BuildThicknessLegend(PZFrameSet* frameSet);
    bool BuildMaterialLegend();

    // The per-node SCANINDEX label texts of every part's FEM model.
    void UpdateResultLabels(PZFrameSet* frameSet, const PZYarroLabelSettings& labelSettings, bool force);
    // Releases the glyphs of the view's ten fonts so they are built again at their new sizes;
    // nothing without a current context.
    bool ReleaseViewFonts(PZView* view);

    // --- queries ---
    int GetActiveModelId() const;
    // The result-case ID of the active record's run, case and occurrence; -1 when none.
    int GetActiveResultCase();
    // The case of the result key, or the active case when the key is -1 (no result shown).
    int ShownCase(int resultKey);
    // The active record's result is the SCANINDEX component (60).
    bool IsScanIndexResult();
    // Whether viewport n shows result values (results and values on): the label pass asks.
    bool AreResultValuesShown(int viewport);

    // --- the same operations handed the database they act on ---
    // A state acts only on the database it was built for: handed another one (or none while it
    // holds one), the operation does nothing and reports failure (false, model -1), so that no
    // list or view is filled from a database the state's records do not describe.
    bool FillModelList(const YarroDisplayedDatabase* database);
    bool FillResultCaseList(const YarroDisplayedDatabase* database);
    bool FillResultAttributeTree(const YarroDisplayedDatabase* database);
    bool FillAttributeTreeFor(ResultAttributeTree& tree, int resultCaseIndex, const YarroDisplayedDatabase* database);
    bool FillElementSetList(const YarroDisplayedDatabase* database);
    bool RefreshCurrentCaseRecords(const YarroDisplayedDatabase* database);
    bool ApplyViewSettings(YarroDisplayedDatabase* database, PZView* view);
    bool ApplyAllViewSettings(YarroDisplayedDatabase* database);
    bool ApplyPartAttributes(YarroDisplayedDatabase* database, PZView* view, bool force = false);
    bool ApplyScaling(YarroDisplayedDatabase* database, bool regenerate);
    bool ApplyResultDisplay(YarroDisplayedDatabase* database);
    bool ApplyResultSelection(YarroDisplayedDatabase* database, int caseIndex, int key, bool force);
    bool ResetForModel(YarroDisplayedDatabase* database, bool clearSet);
    bool UpdateInfoBox(YarroDisplayedDatabase* database, PZView* view);
    bool BuildMaterialLegend(YarroDisplayedDatabase* database);
    int GetActiveModelId(const YarroDisplayedDatabase* database) const;

    // Kind 0 or 1: one file given; kind 2: false; others leave it.
    bool IsSingleFile() const { return rescaleOnOpen; }
    void SetSingleFile(bool single) { rescaleOnOpen = single; }

    // --- settings shared by the viewports ---
    bool databaseWindowShown = false;
    bool commandWindowShown = true;
    int significantDigits = 6;
    // Set when a database is opened; copied into a record's automatic deformation scale when a
    // model is selected.
    bool rescaleOnOpen = false;
    int layout = 0;   // 0 one viewport, 1 two above each other, 2 two side by side, 3 four
    bool valuesAutoEnabled = false;
    bool synchronisedNavigation = false;
    int rubberbandMode = 0;   // 0 enclosed, 1 enclosed or touched, 2 outside, 3 outside or touched

private:
    // The view, its record and its current frame set (null view: the active view); false
    // when one is missing.
    bool Resolve(PZView*& view, PZYarroViewAttributes*& record, PZFrameSet*& frameSet);
    bool Shows(const YarroDisplayedDatabase* database) const { return database == m_database; }
    YarroDisplayedDatabase* m_database = nullptr;
    bool m_autoApply = true;
    PZYarroViewAttributes m_records[4];
    int m_order[4] = {1, 2, 3, 4};
    ModelList m_models;
    ResultCaseList m_resultCases;
    ResultAttributeTree m_attributes;
    ElementSetList m_sets;
    std::vector<PZYarroResultCase*> m_currentCaseRecords;
};

// The active viewport's model and the selected case exist, the case has displacements, and it is
// real or evaluated by phase, real part or imaginary part (the record's evaluation settings).
bool CanDeform(const PZYarroViewAttributes& record, const YarroDisplayedDatabase* manager);

// The number format of legends, labels and the info box: "%." digits "g".
PZString MakeNumberFormat(int significantDigits);
