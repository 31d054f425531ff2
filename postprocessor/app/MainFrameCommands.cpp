#include "postprocessor/app/MainFrameCommands.h"

#include "postprocessor/app/App.h"
#include "postprocessor/app/Doc.h"
#include "postprocessor/app/MainFrame.h"
#include "postprocessor/app/View.h"
#include "postprocessor/app/ViewInteraction.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/ProgramTexts.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/files/PZOPath.h"
#include "platform/process/Spawn.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/display/PZOFrameSetManager.h"
#include "postprocessor/dialogs/PZEvaluationDialog.h"
#include "postprocessor/dialogs/PZSurfaceAndLayerDialog.h"
#include "postprocessor/shell/HYView.h"
#include "postprocessor/widgets/PZDatabaseWindow.h"
#include "postprocessor/widgets/PZResultTreeView.h"
#include "postprocessor/widgets/PZToolbox.h"
#include "postprocessor/database/ResultCaseList.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/FileCommands.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/dialogs/HYSetDialogs.h"
#include "postprocessor/dialogs/HYUnitsDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace
{

using Dialog = MainFrame::Dialog;

CommandSession* Session(const MainFrame& frame)
{
    Doc* document = frame.GetDocument();
    return document ? document->GetCommandSession() : nullptr;
}

// Commands for "the active viewport" go to the view at position 0 of the viewport order, as the
// routing of a focused pane would deliver them.
View* Active(const MainFrame& frame) { return frame.GetViewForViewport(0); }

PZYarroViewAttributes* ActiveRecord(const MainFrame& frame)
{
    View* view = Active(frame);
    return view ? view->GetViewAttributes() : nullptr;
}

PZYarroDisplayState* State(const MainFrame& frame)
{
    View* view = Active(frame);
    return view ? view->GetDisplayState() : nullptr;
}

// --- enable rules ---

bool LibraryViewHasFrameSet(const MainFrame&)
{
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetActiveView() : nullptr;
    return view && view->GetCurrentFrameSet();
}

bool ActiveHasCase(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetLibraryView() && view->GetLibraryView()->GetCurrentFrameSet();
}

bool ViewportHasCase(const MainFrame& frame, int number)
{
    if (number < 0)
        return LibraryViewHasFrameSet(frame);
    View* view = frame.GetViewWithNumber(number);
    return view && view->GetLibraryView() && view->GetLibraryView()->GetCurrentFrameSet();
}

bool Navigable(const MainFrame& frame) { return ActiveRecord(frame) && ActiveHasCase(frame); }

bool AnimationHasFrames(const MainFrame& frame)
{
    View* view = Active(frame);
    if (!view || !view->GetDatabaseManager() || !view->GetLibraryView())
        return false;
    PZFrameSet* frames = view->GetLibraryView()->GetCurrentFrameSet();
    return frames && frames->GetNumFrames() > 1;
}

bool HasResult(const MainFrame& frame)
{
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    return record && record->resultKey != -1;
}

bool HasFieldResult(const MainFrame& frame)
{
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (!record || record->resultKey == -1)
        return false;
    // Position codes above 1 are elements, nodes and element averages.
    int caseNumber = 0, position = 0, attribute = 0, component = 0;
    UnpackResultKey(record->resultKey, &caseNumber, &position, &attribute, &component);
    return position > 1;
}

bool HasEditableSet(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetInteraction().HasEditableSet(true);
}

bool HasDisplayState(const MainFrame& frame) { return State(frame) != nullptr; }

// Scan, Combine and Scale complex work on the cases of the first-level models under the
// viewport's model: with none (or, for scaling, none complex) there is nothing to pick from.
bool FirstLevelCasesShown(const MainFrame& frame, bool complexOnly)
{
    View* view = Active(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    PZYarroDatabaseManager* manager = view ? view->GetDatabaseManager() : nullptr;
    PZIntArray models;
    if (!record || !manager || !ActiveHasCase(frame) || !manager->GetFirstLevelModels(record->modelId, &models))
        return false;
    for (int i = 0; i < models.GetCount(); ++i)
        if (const PZYarroModel* model = manager->GetModel(models[i]))
            for (int c = 0; c < model->GetResultCaseCount(); ++c)
                // A deleted case keeps its slot and gives no record.
                if (const PZYarroResultCase* resultCase = model->GetResultCase(c);
                    resultCase && (!complexOnly || resultCase->IsComplex()))
                    return true;
    return false;
}

bool ModelsHaveCases(const MainFrame& frame) { return FirstLevelCasesShown(frame, false); }
bool ModelsHaveComplexCases(const MainFrame& frame) { return FirstLevelCasesShown(frame, true); }

bool SurfaceAndLayer(const MainFrame& frame) { return IsSurfaceAndLayerAvailable(frame.GetDatabaseManager()); }
bool ComplexResult(const MainFrame& frame) { return IsComplexResultShown(frame.GetDatabaseManager()); }
bool Always(const MainFrame&) { return true; }

// A dialog item is enabled only when its window has a maker, and then by its own rule.
template <Dialog D, bool (*Rule)(const MainFrame&)>
bool DialogEnabled(const MainFrame& frame)
{
    return MainFrame::DialogFactory(D) != nullptr && Rule(frame);
}

template <Dialog D>
void OpenDialog(MainFrame& frame)
{
    frame.OpenDialog(D);
}

void OpenEvaluation(MainFrame& frame) { frame.ShowEvaluationDialog(); }

// --- command-group handlers ---

template <int Layout>
void Layout_(MainFrame& frame)
{
    if (CommandSession* session = Session(frame))
        session->display.style.DisplayViewports(Layout);
}

template <int A, int B, int C>
void EyeRotTo(MainFrame& frame)
{
    if (CommandSession* session = Session(frame))
        session->display.camera.EyeRotTo(float(A), float(B), float(C));
}

template <bool X, bool Y, bool Z>
void EyeIsometric(MainFrame& frame)
{
    if (CommandSession* session = Session(frame))
        session->display.camera.EyeIsometric(X, Y, Z);
}

// One session call with no arguments.
#define SESSION_CALL(name, call)                                                                   \
    void name(MainFrame& frame)                                                                    \
    {                                                                                              \
        if (CommandSession* session = Session(frame))                                              \
            session->call;                                                                         \
    }

SESSION_CALL(EyeRotDefault, display.camera.EyeRotDefault())
SESSION_CALL(EyeStoreDefault, display.camera.EyeStoreDefault())
SESSION_CALL(EyeSyncNav, display.camera.EyeSyncNav())
SESSION_CALL(EyeZoomIn, display.camera.EyeZoomIn())
SESSION_CALL(EyeZoomOut, display.camera.EyeZoomOut())
SESSION_CALL(Lighting, display.style.DisplayLighting())
SESSION_CALL(BlackText, display.settings.DisplaySettingsBlackText())
SESSION_CALL(ReadBeamExpansion, display.settings.DisplaySettingsReadBeamExpansion())
SESSION_CALL(AnimationStart, animation.AnimationStart())
SESSION_CALL(AnimationBackward, animation.AnimationBackward())
SESSION_CALL(AnimationStop, animation.AnimationStop())
SESSION_CALL(AnimationPause, animation.AnimationPause())
SESSION_CALL(AnimationStep, animation.AnimationStep())
SESSION_CALL(AnimationStepBackward, animation.AnimationStepBackward())
SESSION_CALL(AnimationEnd, animation.AnimationEnd())
SESSION_CALL(LogStop, file.LogStop())
SESSION_CALL(Exit, file.Exit())
SESSION_CALL(ToggleModel, display.style.ToggleDisplayModel())
SESSION_CALL(EyeFrame, display.camera.EyeFrame())
SESSION_CALL(Perspective, display.style.ToggleDisplayPerspective())
SESSION_CALL(Surfaces, display.style.DisplaySurfaces(0, 0))
SESSION_CALL(Lines, display.style.DisplayLines(0, 0))
SESSION_CALL(Points, display.style.DisplayPoints(0, 0))
SESSION_CALL(Outline, display.style.DisplayOutline(0, 0))
SESSION_CALL(Hidden, display.style.DisplayHidden(0, 0))
SESSION_CALL(Mesh, display.style.ToggleDisplayMesh())
SESSION_CALL(ElementColors, display.style.ToggleDisplayElementColors())
SESSION_CALL(ShellThickness, display.style.ToggleDisplayShellThickness())
SESSION_CALL(Materials, display.style.ToggleDisplayMaterials())
SESSION_CALL(Shrunken, display.style.ToggleDisplayShrunken())
SESSION_CALL(Peaks, result.ResultPeaks(nullptr))
SESSION_CALL(Values, result.ResultValues(nullptr))
SESSION_CALL(Vectors, result.ResultVectors(nullptr, 0, 0))
SESSION_CALL(StartLabelNodes, result.ResultStartLabelNodes())
SESSION_CALL(StartLabelElements, result.ResultStartLabelElements())
SESSION_CALL(ClearLabels, result.ResultClearLabels())
SESSION_CALL(ResultInLabels, result.ResultShowResultInLabel(PZString()))
SESSION_CALL(ListModel, model.ModelList(PZString()))
SESSION_CALL(SetNew, set.SetNew())
SESSION_CALL(SetClear, set.SetClear())
SESSION_CALL(ShowWorkingSet, set.SetShow(false, false))
SESSION_CALL(ShowComplement, set.SetShow(true, false))
SESSION_CALL(ShowBoth, set.SetShow(false, true))
// The command's toggle value; a fixed "on" could never switch the complement mesh off again.
SESSION_CALL(ComplementMesh, set.SetShowComplementMesh(-1))
SESSION_CALL(SetCancel, set.SetSelect(PZString("NONE")))
#undef SESSION_CALL

template <int Pixels>
void BeamWidth(MainFrame& frame)
{
    if (CommandSession* session = Session(frame))
        session->display.settings.DisplaySettingsBeamWidth(Pixels);
}

template <int Pixels>
bool BeamWidthChecked(const MainFrame& frame)
{
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    return record && record->beamWidth == Pixels;
}

bool ViewportMinusOneHasCase(const MainFrame& frame) { return ViewportHasCase(frame, -1); }

void Results(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (session && record)
        session->display.style.DisplayResults(!record->showResults);
}

// Copy from viewport Source into the active viewport; not from the active viewport itself.
template <int Source, bool All>
void CopyFromViewport(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    View* view = Active(frame);
    if (!session || !view)
        return;
    const int destination = view->GetViewportNumber();
    if (All)
        session->display.viewportCopy.DisplayCopyAll(Source, destination);
    else
        session->display.viewportCopy.DisplayCopyAttributes(Source, destination, false);
}

template <int Source>
bool CopyFromViewportEnabled(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetViewportNumber() != Source && ViewportHasCase(frame, Source);
}

// The reload flag is a setting of the record, changed without a command and without a journal line.
void ReloadOnSetChange(MainFrame& frame)
{
    View* view = Active(frame);
    PZYarroViewAttributes* record = ActiveRecord(frame);
    if (view && view->GetDatabaseManager() && record)
        record->reloadOnSetChange = !record->reloadOnSetChange;
}

bool ReloadOnSetChangeEnabled(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetDatabaseManager() && HasResult(frame);
}

// The proposal carries the database's folder and the digits of its file name over into the
// journal's name; without a database it is the program's name.
void StartLogging(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    if (!session)
        return;
    PZString proposal = GetProgramName() + ".jnl";
    Doc* document = frame.GetDocument();
    if (PZYarroDatabaseManager* manager = document ? document->GetDatabaseManager() : nullptr)
        proposal = MakeJournalFileName(manager->GetDatabaseName(), "jnl");
    PZString name = AskSaveFileName("Select filename for command logging", "Yarro Journal Files (*.jnl)|*.jnl||",
                                    proposal);
    if (name.IsEmpty())
        return;
    PZSetFileExtension(name, "jnl", true);
    if (session->file.LogStart(name) != 0)
        if (PZYarroShellLink* link = GetShellLink())
            link->AskMessageBox("Couldn't create log file.", "Logging error", kPZBoxOK, kPZIconError);
}

// Show contours acts on the record directly and journals nothing: the display state puts the
// viewport's result display on again and the view is drawn anew.
void Contours(MainFrame& frame)
{
    View* view = Active(frame);
    PZYarroViewAttributes* record = ActiveRecord(frame);
    PZYarroDatabaseManager* manager = view ? view->GetDatabaseManager() : nullptr;
    PZYarroDisplayState* state = State(frame);
    if (!record || !manager || !state)
        return;
    record->SetContours(!record->GetContours(-1), 0, -1);
    state->ApplyResultDisplay();
    view->update();
}

void Deformed(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (session && record)
        session->model.ModelDeformed(!record->GetDeformed(-1), 0, 0);
}

void UndeformedWireframe(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (session && record)
        session->model.ModelAddUndeformedWireframe(!record->undeformedWireframe);
}

void Expanded(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (session && record)
        session->display.style.DisplayExpanded(!record->GetExpanded(-1), 0, 0);
}

bool CanDeform(const MainFrame& frame)
{
    View* view = Active(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    return record && ::CanDeform(*record, view->GetDatabaseManager());
}

void ZoomBox(MainFrame& frame)
{
    if (View* view = Active(frame))
        view->GetInteraction().mouseMode = 1;
}

bool ZoomBoxChecked(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetInteraction().mouseMode == 1;
}

template <int Kind, int Operation>
void SetOperation(MainFrame& frame)
{
    if (View* view = Active(frame))
        view->GetInteraction().RunSetOperation(Kind, Operation, Kind != kSetOperandShownElements);
}

template <int Side, int Operation>
void LineSelection(MainFrame& frame)
{
    if (View* view = Active(frame))
        view->GetInteraction().RequestLineSelection(Side, Operation);
}

template <int Operation>
void Polygon(MainFrame& frame)
{
    if (View* view = Active(frame))
    {
        ViewInteraction& interaction = view->GetInteraction();
        interaction.selectionOperation = Operation;
        if (interaction.mouseMode != 4)
            interaction.SetMouseMode(4);
    }
}

// Pick to add shows the elements outside the set so they can be picked; pick to remove shows the
// working set. The same item again leaves the mode and the display as it is.
template <int Mode>
void PickMode(MainFrame& frame)
{
    View* view = Active(frame);
    if (!view)
        return;
    ViewInteraction& interaction = view->GetInteraction();
    interaction.SetMouseMode(Mode);
    if (interaction.mouseMode == Mode)
        if (CommandSession* session = Session(frame))
            session->set.SetShow(Mode == 2, false);
}

template <int Mode>
bool PickModeChecked(const MainFrame& frame)
{
    View* view = Active(frame);
    return view && view->GetInteraction().mouseMode == Mode;
}

// Bit 0 of the rubberband mode is "touched", bit 1 "outside".
template <int Bit>
void FlipRubberband(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroDisplayState* state = State(frame);
    if (!session || !state)
        return;
    const int flipped = state->rubberbandMode ^ (1 << Bit);
    session->set.SetRubberbandSelectionMode((flipped & 2) != 0, (flipped & 1) != 0);
}

template <int Bit>
bool RubberbandChecked(const MainFrame& frame)
{
    const PZYarroDisplayState* state = State(frame);
    return state && (state->rubberbandMode & (1 << Bit)) != 0;
}

// --- check rules ---

bool ComplementMeshChecked(const MainFrame& frame)
{
    View* view = Active(frame);
    PZFrameSet* frames = view && view->GetLibraryView() ? view->GetLibraryView()->GetCurrentFrameSet() : nullptr;
    return frames && frames->GetAttributes().m_showComplementMesh;
}

bool SyncNavChecked(const MainFrame& frame)
{
    const PZYarroDisplayState* state = State(frame);
    return state && state->synchronisedNavigation;
}

#define RECORD_CHECK(name, expression)                                                             \
    bool name(const MainFrame& frame)                                                              \
    {                                                                                              \
        const PZYarroViewAttributes* record = ActiveRecord(frame);                                 \
        return record && (expression);                                                             \
    }

RECORD_CHECK(LightingChecked, record->lighting)
RECORD_CHECK(BlackTextChecked, record->GetBlackText())
RECORD_CHECK(ReadBeamExpansionChecked, record->loadElementExpansions)
RECORD_CHECK(ResultsChecked, record->showResults)
RECORD_CHECK(PerspectiveChecked, record->perspective)
RECORD_CHECK(SurfacesChecked, record->GetDrawStyle(-1) == 0)
RECORD_CHECK(LinesChecked, record->GetDrawStyle(-1) == 1)
RECORD_CHECK(PointsChecked, record->GetDrawStyle(-1) == 2)
RECORD_CHECK(OutlineChecked, record->GetDrawStyle(-1) == 3)
RECORD_CHECK(HiddenChecked, record->GetDrawStyle(-1) == 4)
RECORD_CHECK(ElementColorsChecked, record->showElementTypes)
RECORD_CHECK(ShellThicknessChecked, record->showThickness)
RECORD_CHECK(MaterialsChecked, record->showMaterials)
RECORD_CHECK(ShrunkenChecked, record->shrunkenMesh)
RECORD_CHECK(PeaksChecked, record->showPeaks)
RECORD_CHECK(ReloadOnSetChangeChecked, record->reloadOnSetChange)
// A flag of every part marks its item only while the record has parts: "every part has it" holds
// for a record without any (nothing shown yet), which has chosen nothing.
#define RECORD_PARTS_CHECK(name, getter) RECORD_CHECK(name, record->GetPartCount() > 0 && record->getter(-1))
RECORD_PARTS_CHECK(ModelChecked, GetModel)
RECORD_PARTS_CHECK(MeshChecked, GetMesh)
RECORD_PARTS_CHECK(ContoursChecked, GetContours)
RECORD_PARTS_CHECK(VectorsChecked, GetVectors)
RECORD_PARTS_CHECK(DeformedChecked, GetDeformed)
RECORD_CHECK(UndeformedWireframeChecked, record->undeformedWireframe)
RECORD_PARTS_CHECK(ExpandedChecked, GetExpanded)
RECORD_CHECK(ResultInLabelsChecked, record->resultValuesInPickLabels)
RECORD_CHECK(ValuesChecked, record->showValues)
#undef RECORD_PARTS_CHECK
#undef RECORD_CHECK

void OpenFile(MainFrame& frame)
{
    if (Doc* document = frame.GetDocument())
        document->OnFileOpen(&frame);
}

void About(MainFrame&)
{
    if (App* app = App::GetInstance())
        app->ShowAbout();
}

void MaxFps(MainFrame& frame) { frame.OnMaxFps(); }
void SaveAnimation(MainFrame& frame) { frame.OnSaveAnimation(); }
void FrequencyAnimation(MainFrame& frame) { frame.OnFrequencyAnimation(); }
void CaseAnimation(MainFrame& frame) { frame.OnCaseAnimation(); }
void ModeShapeAnimation(MainFrame& frame) { frame.OnModeShapeAnimation(); }
void CombinedExport(MainFrame& frame) { frame.OnCombinedExport(); }
void CopyVisibleViews(MainFrame& frame) { frame.OnCopyVisibleViews(); }
void CopyView(MainFrame& frame) { frame.OnCopyView(); }
void Print(MainFrame& frame) { frame.OnFilePrint(); }
void PrintPreview(MainFrame& frame) { frame.OnFilePrintPreview(); }
void PrintSetup(MainFrame& frame) { frame.OnPrintSetup(); }
void Customize(MainFrame& frame) { frame.OnCustomize(); }

bool HasAnyFrameSet(const MainFrame&)
{
    PZFrameSetManager* frameSets = PZAPIGetFrameSetManager();
    return frameSets && frameSets->GetNumFrameSets() > 0;
}

#define RECORD_CHECK_FN(name, expression)                                                          \
    bool name(const MainFrame& frame)                                                              \
    {                                                                                              \
        const PZYarroViewAttributes* record = ActiveRecord(frame);                                 \
        return record && (expression);                                                             \
    }

// Entry Index of the application's recent-file list, opened by the open command.
template <int Index>
void OpenRecent(MainFrame&)
{
    if (App* app = App::GetInstance())
        app->OpenRecentFile(Index);
}

template <int Index>
bool RecentExists(const MainFrame&)
{
    const App* app = App::GetInstance();
    return app && app->GetRecentFileList() && Index < app->GetRecentFileList()->GetCount();
}

template <int... Index>
void AddRecentFiles(std::vector<MenuCommand>& rows, std::vector<MenuCommand>::iterator before,
                    std::integer_sequence<int, Index...>)
{
    rows.insert(before, {MenuCommand{57616 + Index, "&File", "Recent File", nullptr, &OpenRecent<Index>,
                                     &RecentExists<Index>, nullptr}...});
}
void Capture(MainFrame& frame) { frame.OnCaptureSituation(); }
void QuickCapture(MainFrame& frame) { frame.OnQuickCaptureSituation(); }

// The viewport's current result is loaded.
bool ResultLoaded(const MainFrame& frame)
{
    View* view = Active(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    PZYarroDatabaseManager* manager = view ? view->GetDatabaseManager() : nullptr;
    return LibraryViewHasFrameSet(frame) && manager && record &&
           manager->FindResultId(record->resultKey, view->GetViewportNumber()) != -1;
}

// The listing goes to the listing window the link's shell provides.
void ListResults(MainFrame& frame)
{
    if (CommandSession* session = Session(frame))
        session->result.ResultList(false, false, false);
}

// The item's principal vector on when it is off, off when it is on.
template <int P>
bool PStressChecked(const MainFrame& frame)
{
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (!record)
        return false;
    return P == 1 ? record->labels.principalP1 : P == 2 ? record->labels.principalP2 : record->labels.principalP3;
}

template <int P>
void PStress(MainFrame& frame)
{
    if (CommandSession* session = Session(frame); session && ActiveRecord(frame))
        session->result.ResultPStressVectors(P == 1, P == 2, P == 3, !PStressChecked<P>(frame));
}

// Show graph keeps the placement and flips whether the graph shows.
void GraphShowToggle(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    if (!session || !record)
        return;
    if (record->graph.show)
    {
        const bool hidden = false;
        session->graph.GraphShow(nullptr, &hidden);
    }
    else
    {
        const bool entire = !record->graph.upperRight;
        session->graph.GraphShow(&entire, nullptr);
    }
}

template <bool Entire>
void GraphPlace(MainFrame& frame)
{
    const bool entire = Entire;
    if (CommandSession* session = Session(frame))
        session->graph.GraphShow(&entire, nullptr);
}

RECORD_CHECK_FN(GraphShownChecked, record->graph.show)
RECORD_CHECK_FN(GraphUpperRightChecked, record->graph.upperRight)
RECORD_CHECK_FN(GraphEntireChecked, !record->graph.upperRight)

void MeshColour(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    PZYarroShellLink* link = GetShellLink();
    unsigned char rgb[3] = {0, 0, 0};
    if (session && link && link->AskColour(rgb))
        session->display.style.DisplayMeshColor(rgb[0], rgb[1], rgb[2]);
}

// One toolbox per viewport: an open one is brought to the front.
void DrawToolbox(MainFrame& frame)
{
    View* view = Active(frame);
    if (!view)
        return;
    ViewInteraction& interaction = view->GetInteraction();
    if (PZToolbox* toolbox = interaction.GetToolbox())
    {
        toolbox->show();
        toolbox->raise();
        toolbox->activateWindow();
        return;
    }
    interaction.SetToolbox(new PZToolbox(interaction, &frame));
}

// The set's record in the first database: its name and description.
PZDataSetInfo* SetInfo(int setId)
{
    PZDatabase* database = GetFirstDatabase();
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    return metaData && GetFirstSetManager() ? metaData->m_apSetInfo.GetByID(setId) : nullptr;
}

bool SetNameEnabled(const MainFrame& frame) { return GetFirstSetManager() && HasEditableSet(frame); }

void SetName(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    PZDataSetInfo* info = record ? SetInfo(record->setIndex) : nullptr;
    if (!session || !info)
        return;
    PZSetNameDialog dialog(&frame);
    dialog.m_name = info->GetName();
    dialog.m_description = info->m_sDescription;
    if (dialog.DoModal() == 1)
        session->set.SetName(dialog.m_name, dialog.m_description, true);
}

// The set chosen in the database window's set list, when the program made it.
int SelectedUserSet(const MainFrame& frame)
{
    const PZDatabaseWindow* window = frame.GetDatabaseContent();
    PZYarroDisplayState* state = State(frame);
    const int setId = window ? window->GetSelectedSetID() : -1;
    const ElementSetListEntry* entry = state && setId != -1 ? state->GetElementSetList().Find(setId) : nullptr;
    return entry && entry->kind == 1 ? setId : -1;
}

bool SetDeleteEnabled(const MainFrame& frame) { return GetFirstSetManager() && SelectedUserSet(frame) != -1; }

void SetDelete(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    const int setId = SelectedUserSet(frame);
    if (session && setId != -1)
        session->set.DeleteSet(setId);
}

void ResetSettings(MainFrame& frame)
{
    CommandSession* session = Session(frame);
    if (!session)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        &frame, QStringLiteral("Warning"),
        QStringLiteral("If you continue, the persistent settings stored in the registry\n"
                       "will be reset to the default values and the changes will be reflected\n"
                       "in the currently running instance of the application."),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        session->file.ResetSettings();
}

void UnitConversionDialog(MainFrame& frame) { RunUnitConversionDialog(&frame); }

// The status program lies beside the program and is started without a shell, with the one
// argument the status program expects.
void StatusList(MainFrame& frame)
{
    const QString caption = QStringLiteral("Error viewing status list");
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty())
    {
        QMessageBox::critical(&frame, caption, QStringLiteral("Error getting path to executable"));
        return;
    }
    const QByteArray path = (QFileInfo(program).absolutePath() + QStringLiteral("/status")).toLocal8Bit();
    const char* parameters = "/PROGRAM=YARRO";
    if (access(path.constData(), X_OK) != 0)
    {
        QMessageBox::critical(&frame, caption,
                              QStringLiteral("Status program executable not found\n\nTried %1").arg(QString::fromLocal8Bit(path)));
        return;
    }
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(parameters), nullptr};
    pid_t child = 0;
    if (hesko::process::SpawnProgram(&child, path.constData(), argv) != 0)
    {
        QMessageBox::critical(&frame, caption,
                              QStringLiteral("Error executing status program\n\nTried %1 %2")
                                  .arg(QString::fromLocal8Bit(path), QString::fromLatin1(parameters)));
        return;
    }
    // The status program runs on its own; its end is collected so it leaves no zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

bool ModeShapeEnabled(const MainFrame& frame) { return HasResult(frame) && ActiveHasCase(frame); }

// A case animation needs a current result case that occurs more than once.
bool CaseHasOccurrences(const MainFrame& frame)
{
    View* view = Active(frame);
    PZYarroDisplayState* state = State(frame);
    const PZYarroViewAttributes* record = ActiveRecord(frame);
    return view && view->GetDatabaseManager() && state && record && ActiveHasCase(frame) &&
           state->GetResultCaseList().GetNumOccurrences(record->runIndex, record->caseIndex) > 1;
}
#undef RECORD_CHECK_FN

constexpr const char* kFile = "&File";
constexpr const char* kEdit = "&Edit";
constexpr const char* kLayout = "&Window";
constexpr const char* kDisplay = "&Display";
constexpr const char* kEye = "&Display/&Eye";
constexpr const char* kBeamWidth = "&Display/Beam &width";
constexpr const char* kCopyAttributes = "&Display/Copy visual &attributes";
constexpr const char* kCopyAll = "&Display/Copy &all";
constexpr const char* kModel = "&Model";
constexpr const char* kResults = "&Results";
constexpr const char* kGraph = "&Graph";
constexpr const char* kPStress = "&Results/P-stress vec&tors";
constexpr const char* kSet = "&Set";
constexpr const char* kUnion = "&Set/&Union with";
constexpr const char* kSubtract = "&Set/Su&btract by";
constexpr const char* kIntersect = "&Set/&Intersect with";
constexpr const char* kAnimation = "&Animation";
constexpr const char* kHelp = "&Help";

const MenuCommand Row(int id, const char* menu, const char* text, const char* key, void (*run)(MainFrame&),
                      bool (*enabled)(const MainFrame&) = nullptr, bool (*checked)(const MainFrame&) = nullptr)
{
    return MenuCommand{id, menu, text, key, run, enabled, checked};
}

// A line between groups of a menu.
MenuCommand Separator(const char* menu) { return MenuCommand{0, menu, nullptr, nullptr, nullptr, nullptr, nullptr}; }

template <Dialog D, bool (*Rule)(const MainFrame&) = Always>
MenuCommand DialogRow(int id, const char* menu, const char* text, const char* key = nullptr)
{
    return MenuCommand{id, menu, text, key, &OpenDialog<D>, &DialogEnabled<D, Rule>, nullptr};
}

// Surface loads can be neither scanned nor combined: with one selected in the result tree the
// item says so instead of opening its window. Without the tree nothing happens.
template <Dialog D>
void OpenUnlessSurfaceLoad(MainFrame& frame)
{
    View* view = Active(frame);
    Doc* document = view ? view->GetDocument() : nullptr;
    const PZResultTreeView* tree = document ? document->GetResultTreeView() : nullptr;
    if (!tree)
        return;
    const int key = tree->GetSelectedKey();
    int caseNumber = 0, position = 0, attribute = -1, component = 0;
    if (key != -1)
        UnpackResultKey(key, &caseNumber, &position, &attribute, &component);
    if (attribute == 12)
    {
        QMessageBox::information(&frame, QStringLiteral("Information"),
                                 D == Dialog::Scan ? QStringLiteral("Scan of surface load not supported")
                                                   : QStringLiteral("Combine of surface load not supported"));
        return;
    }
    frame.OpenDialog(D);
}

// Single elements and element ranges: the element set operation dialog issues its commands itself.
template <int Operation>
void ElementsOperation(MainFrame& frame)
{
    HYElementSetOperationDialog dialog(&frame);
    dialog.SetOperation(Operation);
    dialog.DoModal(frame.GetDatabaseManager());
}

// The nine operands of the set operation submenus, in menu order, with each operation's ids.
template <int Kind>
void AddSetOperations(std::vector<MenuCommand>& rows, const char* text, int unionId, int subtractId, int intersectId)
{
    rows.push_back(Row(unionId, kUnion, text, nullptr, &SetOperation<Kind, 0>, &HasEditableSet));
    rows.push_back(Row(subtractId, kSubtract, text, nullptr, &SetOperation<Kind, 2>, &HasEditableSet));
    rows.push_back(Row(intersectId, kIntersect, text, nullptr, &SetOperation<Kind, 1>, &HasEditableSet));
}

template <int Side>
void AddLineSelections(std::vector<MenuCommand>& rows, const char* text, int unionId, int subtractId, int intersectId)
{
    rows.push_back(Row(unionId, kUnion, text, nullptr, &LineSelection<Side, 0>, &HasEditableSet));
    rows.push_back(Row(subtractId, kSubtract, text, nullptr, &LineSelection<Side, 2>, &HasEditableSet));
    rows.push_back(Row(intersectId, kIntersect, text, nullptr, &LineSelection<Side, 1>, &HasEditableSet));
}

// The File menu, with its separators and the recent files.
void AddFileMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(57601, kFile, "&Open...", "Ctrl+O", &OpenFile),
        DialogRow<Dialog::SaveImage>(32966, kFile, "P&lot...", "Ctrl+S"),
        DialogRow<Dialog::PZFxExport, ActiveHasCase>(33286, kFile, "&Export to PZFx...", "Ctrl+E"),
        Row(33289, kFile, "Combined export", nullptr, &CombinedExport, &ActiveHasCase),
        Row(33292, kFile, "Capture situation", "F4", &Capture, &ActiveHasCase),
        Row(33296, kFile, "Quick Capture situation", "F5", &QuickCapture, &ActiveHasCase),
        Separator(kFile),
        Row(32982, kFile, "Start &logging commands...", "Ctrl+L", &StartLogging),
        Row(32983, kFile, "S&top logging commands", "Ctrl+N", &LogStop),
        Separator(kFile),
        Row(57607, kFile, "&Print...", "Ctrl+P", &Print),
        Row(57609, kFile, "Print pre&view", nullptr, &PrintPreview),
        Row(57606, kFile, "Print &setup...", nullptr, &PrintSetup),
        Separator(kFile),
        Row(33251, kFile, "Copy &visible views to clipboard...", nullptr, &CopyVisibleViews, &HasAnyFrameSet),
        Separator(kFile),
        Row(32845, kFile, "Status list...", nullptr, &StatusList),
        Row(33239, kFile, "Reset settin&gs", nullptr, &ResetSettings),
        Separator(kFile),
        Row(57665, kFile, "E&xit", "Alt+F4", &Exit)
    });
    // The recent files go between the last two lines before Exit.
    const auto exit = std::find_if(rows.begin(), rows.end(), [](const MenuCommand& row) { return row.id == 57665; });
    AddRecentFiles(rows, exit - 1, std::make_integer_sequence<int, 16>());
}

// The Edit menu.
void AddEditMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33198, kEdit, "&Copy view to clipboard...", "Ctrl+C", &CopyView, &LibraryViewHasFrameSet)
    });
}

// The Window menu: the viewport layouts and the two bars.
void AddWindowMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(32968, kLayout, "&One", "Ctrl+1", &Layout_<0>),
        Row(32999, kLayout, "Two &vertical", "Ctrl+2", &Layout_<2>),
        Row(33001, kLayout, "Two &horizontal", "Ctrl+3", &Layout_<1>),
        Row(32980, kLayout, "&Four", "Ctrl+4", &Layout_<3>),
        // The two bars' toggles are the docks' own actions (run null); the frame adds them.
        Row(32960, kLayout, "&Command and message window", nullptr, nullptr),
        Row(32771, kLayout, "&Database", nullptr, nullptr)
    });
}

// The Display menu's own items.
void AddDisplayMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(32977, kDisplay, "&Model", "Ctrl+M", &ToggleModel, &LibraryViewHasFrameSet, &ModelChecked),
        Row(32978, kDisplay, "&Results", "Ctrl+R", &Results, &HasResult, &ResultsChecked),
        Row(32893, kDisplay, "&Zoom", "Ctrl+Z", &ZoomBox, &LibraryViewHasFrameSet, &ZoomBoxChecked),
        Row(32924, kDisplay, "&Frame", "Ctrl+F", &EyeFrame, &LibraryViewHasFrameSet),
        DialogRow<Dialog::Viewbox>(32892, kDisplay, "&Viewbox..."),
        Row(32943, kDisplay, "&Perspective view", nullptr, &Perspective, &LibraryViewHasFrameSet, &PerspectiveChecked),
        Row(32993, kDisplay, "Show as &surface", "Ctrl+Alt+S", &Surfaces, &LibraryViewHasFrameSet, &SurfacesChecked),
        Row(32994, kDisplay, "Show as &lines", "Ctrl+Alt+L", &Lines, &LibraryViewHasFrameSet, &LinesChecked),
        Row(32997, kDisplay, "Show as &points", "Ctrl+Alt+P", &Points, &LibraryViewHasFrameSet, &PointsChecked),
        Row(32942, kDisplay, "Show as &outline", "Ctrl+Alt+O", &Outline, &LibraryViewHasFrameSet, &OutlineChecked),
        Row(32965, kDisplay, "Show as &hidden lines", "Ctrl+Alt+H", &Hidden, &LibraryViewHasFrameSet, &HiddenChecked),
        Row(32950, kDisplay, "Show m&esh", "Ctrl+Alt+M", &Mesh, &LibraryViewHasFrameSet, &MeshChecked),
        Row(32945, kDisplay, "Use element type &colors", nullptr, &ElementColors, &LibraryViewHasFrameSet,
            &ElementColorsChecked),
        Row(33208, kDisplay, "Show plate &thickness", nullptr, &ShellThickness, &LibraryViewHasFrameSet,
            &ShellThicknessChecked),
        Row(33241, kDisplay, "Show mater&ials", nullptr, &Materials, &LibraryViewHasFrameSet, &MaterialsChecked),
        Row(32972, kDisplay, "Shr&unken mesh", nullptr, &Shrunken, &LibraryViewHasFrameSet, &ShrunkenChecked),
        Row(32971, kDisplay, "Mesh c&olor...", nullptr, &MeshColour, &LibraryViewHasFrameSet),
        Row(32979, kDisplay, "Draw tool&box...", nullptr, &DrawToolbox, &LibraryViewHasFrameSet),
        Row(33144, kDisplay, "Li&ghting", nullptr, &Lighting, &LibraryViewHasFrameSet, &LightingChecked),
        Row(33207, kDisplay, "Bl&ack && White Mode", nullptr, &BlackText, &ViewportMinusOneHasCase,
            &BlackTextChecked),
        Row(33213, kDisplay, "Read beam e&xpansion", nullptr, &ReadBeamExpansion, nullptr, &ReadBeamExpansionChecked),
        DialogRow<Dialog::DisplayInformation, LibraryViewHasFrameSet>(32917, kDisplay, "&Information..."),
        DialogRow<Dialog::DisplaySettings, LibraryViewHasFrameSet>(32891, kDisplay, "Se&ttings..."),
        DialogRow<Dialog::Labeling, Navigable>(33140, kDisplay, "La&beling..."),
        DialogRow<Dialog::PartAttributes, LibraryViewHasFrameSet>(33148, kDisplay, "Part attributes...")
    });
}

// The Display menu's two copy submenus: visual attributes only, and all.
void AddCopyFromViewportMenus(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33243, kCopyAttributes, "From viewport &1", nullptr, &CopyFromViewport<1, false>,
            &CopyFromViewportEnabled<1>),
        Row(33244, kCopyAttributes, "From viewport &2", nullptr, &CopyFromViewport<2, false>,
            &CopyFromViewportEnabled<2>),
        Row(33245, kCopyAttributes, "From viewport &3", nullptr, &CopyFromViewport<3, false>,
            &CopyFromViewportEnabled<3>),
        Row(33242, kCopyAttributes, "From viewport &4", nullptr, &CopyFromViewport<4, false>,
            &CopyFromViewportEnabled<4>),
        Row(33246, kCopyAll, "From viewport &1", nullptr, &CopyFromViewport<1, true>, &CopyFromViewportEnabled<1>),
        Row(33248, kCopyAll, "From viewport &2", nullptr, &CopyFromViewport<2, true>, &CopyFromViewportEnabled<2>),
        Row(33247, kCopyAll, "From viewport &3", nullptr, &CopyFromViewport<3, true>, &CopyFromViewportEnabled<3>),
        Row(33250, kCopyAll, "From viewport &4", nullptr, &CopyFromViewport<4, true>, &CopyFromViewportEnabled<4>)
    });
}

// The Display menu's Eye submenu, and the two zoom commands of the tool bar and keys.
void AddEyeMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33172, kEye, "+ X-Axis", nullptr, &EyeRotTo<90, 90, 0>, &LibraryViewHasFrameSet),
        Row(33173, kEye, " - X-Axis", nullptr, &EyeRotTo<0, -90, -90>, &LibraryViewHasFrameSet),
        Row(33174, kEye, "+ Y-Axis", nullptr, &EyeRotTo<-90, 0, 180>, &LibraryViewHasFrameSet),
        Row(33175, kEye, " - Y-Axis", nullptr, &EyeRotTo<90, 0, 0>, &LibraryViewHasFrameSet),
        Row(33177, kEye, "+ Z-Axis", nullptr, &EyeRotTo<0, 0, 0>, &LibraryViewHasFrameSet),
        Row(33178, kEye, " - Z-Axis", nullptr, &EyeRotTo<180, 0, -90>, &LibraryViewHasFrameSet),
        Row(33181, kEye, "+X +Y +Z", nullptr, &EyeIsometric<true, true, true>, &LibraryViewHasFrameSet),
        Row(33159, kEye, "+X +Y  -Z", nullptr, &EyeIsometric<true, true, false>, &LibraryViewHasFrameSet),
        Row(33160, kEye, " -X +Y  -Z", nullptr, &EyeIsometric<false, true, false>, &LibraryViewHasFrameSet),
        Row(33161, kEye, " -X +Y +Z", nullptr, &EyeIsometric<false, true, true>, &LibraryViewHasFrameSet),
        Row(33171, kEye, "+X  -Y +Z", nullptr, &EyeIsometric<true, false, true>, &LibraryViewHasFrameSet),
        Row(33163, kEye, "+X  -Y  -Z", nullptr, &EyeIsometric<true, false, false>, &LibraryViewHasFrameSet),
        Row(33184, kEye, " -X  -Y  -Z", nullptr, &EyeIsometric<false, false, false>, &LibraryViewHasFrameSet),
        Row(33162, kEye, " -X  -Y +Z", nullptr, &EyeIsometric<false, false, true>, &LibraryViewHasFrameSet),
        Row(33169, kEye, "&Default", nullptr, &EyeRotDefault, &LibraryViewHasFrameSet),
        Row(33170, kEye, "&Store current as default", nullptr, &EyeStoreDefault, &LibraryViewHasFrameSet),
        Row(33240, kEye, "S&ynchronous navigation", nullptr, &EyeSyncNav, &HasDisplayState, &SyncNavChecked),
        Row(33130, nullptr, "Zoom in", nullptr, &EyeZoomIn, &Navigable),
        Row(33131, nullptr, "Zoom out", nullptr, &EyeZoomOut, &Navigable)
    });
}

// The Display menu's beam width submenu.
void AddBeamWidthMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33214, kBeamWidth, "&1", nullptr, &BeamWidth<1>, &ViewportMinusOneHasCase, &BeamWidthChecked<1>),
        Row(33215, kBeamWidth, "&2", nullptr, &BeamWidth<2>, &ViewportMinusOneHasCase, &BeamWidthChecked<2>),
        Row(33216, kBeamWidth, "&3", nullptr, &BeamWidth<3>, &ViewportMinusOneHasCase, &BeamWidthChecked<3>),
        Row(33217, kBeamWidth, "&4", nullptr, &BeamWidth<4>, &ViewportMinusOneHasCase, &BeamWidthChecked<4>),
        Row(33218, kBeamWidth, "&5", nullptr, &BeamWidth<5>, &ViewportMinusOneHasCase, &BeamWidthChecked<5>),
        Row(33219, kBeamWidth, "&6", nullptr, &BeamWidth<6>, &ViewportMinusOneHasCase, &BeamWidthChecked<6>),
        Row(33220, kBeamWidth, "&7", nullptr, &BeamWidth<7>, &ViewportMinusOneHasCase, &BeamWidthChecked<7>),
        Row(33221, kBeamWidth, "&8", nullptr, &BeamWidth<8>, &ViewportMinusOneHasCase, &BeamWidthChecked<8>),
        Row(33222, kBeamWidth, "&9", nullptr, &BeamWidth<9>, &ViewportMinusOneHasCase, &BeamWidthChecked<9>),
        Row(33223, kBeamWidth, "1&0", nullptr, &BeamWidth<10>, &ViewportMinusOneHasCase, &BeamWidthChecked<10>)
    });
}

// The Model menu.
void AddModelMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(32951, kModel, "&Deformed", "Ctrl+Alt+D", &Deformed, &CanDeform, &DeformedChecked),
        Row(32973, kModel, "Add &undeformed wireframe", nullptr, &UndeformedWireframe, &CanDeform,
            &UndeformedWireframeChecked),
        Row(33233, kModel, "E&xpanded beams", nullptr, &Expanded, &ViewportMinusOneHasCase, &ExpandedChecked),
        Row(32909, kModel, "&List model data...", nullptr, &ListModel, &ViewportMinusOneHasCase),
        DialogRow<Dialog::CuttingPlanes>(32899, kModel, "&View section..."),
        Row(33288, kModel, "&Unit conversion...", nullptr, &UnitConversionDialog),
        DialogRow<Dialog::ScaleDeformations, LibraryViewHasFrameSet>(33063, kModel, "Deformation &scaling...")
    });
}

// The Results menu, with its P-stress submenu.
void AddResultsMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(32911, kResults, "Show &peaks", nullptr, &Peaks, &HasFieldResult, &PeaksChecked),
        Row(32912, kResults, "Show &values", nullptr, &Values, &HasResult, &ValuesChecked),
        Row(32953, kResults, "Show c&ontours", nullptr, &Contours, &HasFieldResult, &ContoursChecked),
        Row(32914, kResults, "Show vec&tors", nullptr, &Vectors, &HasResult, &VectorsChecked),
        Row(33290, kResults, "Reload result when set changes", nullptr, &ReloadOnSetChange,
            &ReloadOnSetChangeEnabled, &ReloadOnSetChangeChecked),
        Row(33209, kResults, "Show values for the following nodes", nullptr, &StartLabelNodes),
        Row(33210, kResults, "Show values for the following elements", nullptr, &StartLabelElements),
        Row(33211, kResults, "Clear selected elements/nodes", nullptr, &ClearLabels),
        Row(33212, kResults, "Show result values in labels", nullptr, &ResultInLabels, nullptr,
            &ResultInLabelsChecked),
        Row(33225, kPStress, "P&1", nullptr, &PStress<1>, &ViewportMinusOneHasCase, &PStressChecked<1>),
        Row(33226, kPStress, "P&2", nullptr, &PStress<2>, &ViewportMinusOneHasCase, &PStressChecked<2>),
        Row(33227, kPStress, "P&3", nullptr, &PStress<3>, &ViewportMinusOneHasCase, &PStressChecked<3>),
        Row(32907, kResults, "&List results...", nullptr, &ListResults, &ResultLoaded),
        DialogRow<Dialog::ResultSettings, LibraryViewHasFrameSet>(33061, kResults, "Se&ttings..."),
        Row(32864, kResults, "&Scan...", nullptr, &OpenUnlessSurfaceLoad<Dialog::Scan>,
            &DialogEnabled<Dialog::Scan, ModelsHaveCases>),
        Row(32863, kResults, "&Combine...", nullptr, &OpenUnlessSurfaceLoad<Dialog::ResultCombination>,
            &DialogEnabled<Dialog::ResultCombination, ModelsHaveCases>),
        DialogRow<Dialog::ScaleResult, ModelsHaveComplexCases>(32906, kResults, "Sc&ale complex result case..."),
        Row(32902, kResults, "Complex &evaluation...", nullptr, &OpenEvaluation,
            &DialogEnabled<Dialog::Evaluation, ComplexResult>),
        DialogRow<Dialog::SurfaceAndLayer, SurfaceAndLayer>(33049, kResults, "Shell s&urface and layer..."),
        DialogRow<Dialog::PzfPlot, LibraryViewHasFrameSet>(33206, kResults, "PZF-Plot...")
    });
}

// The Graph menu.
void AddGraphMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33046, kGraph, "&Show graph", nullptr, &GraphShowToggle, &LibraryViewHasFrameSet, &GraphShownChecked),
        Row(33047, kGraph, "&Upper right quadrant", nullptr, &GraphPlace<false>, &LibraryViewHasFrameSet,
            &GraphUpperRightChecked),
        Row(33048, kGraph, "&Entire viewport", nullptr, &GraphPlace<true>, &LibraryViewHasFrameSet, &GraphEntireChecked),
        DialogRow<Dialog::GraphOptions, LibraryViewHasFrameSet>(32958, kGraph, "&Options..."),
        DialogRow<Dialog::GraphConstruction, LibraryViewHasFrameSet>(32955, kGraph, "&Generate graph...")
    });
}

// The Set menu's own items; its operation submenus come from AddSetOperationMenus.
void AddSetMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(32959, kSet, "&New", nullptr, &SetNew, &LibraryViewHasFrameSet),
        Row(32824, kSet, "N&ame...", nullptr, &SetName, &SetNameEnabled),
        Row(32987, kSet, "&Delete", nullptr, &SetDelete, &SetDeleteEnabled),
        Row(33274, kSet, "C&lear", nullptr, &SetClear, &HasEditableSet),
        Row(33252, kSet, "Pick to &add", nullptr, &PickMode<2>, &HasEditableSet, &PickModeChecked<2>),
        Row(33253, kSet, "Pick to &remove", nullptr, &PickMode<3>, &HasEditableSet, &PickModeChecked<3>),
        Row(33275, kSet, "Select outside/opposite", nullptr, &FlipRubberband<1>, nullptr, &RubberbandChecked<1>),
        Row(33277, kSet, "Include touched by", nullptr, &FlipRubberband<0>, nullptr, &RubberbandChecked<0>),
        Row(32884, kSet, "Show &working set", nullptr, &ShowWorkingSet, &LibraryViewHasFrameSet),
        Row(32885, kSet, "Show &complement", nullptr, &ShowComplement, &LibraryViewHasFrameSet),
        Row(32887, kSet, "Show &both", nullptr, &ShowBoth, &LibraryViewHasFrameSet),
        Row(33259, kSet, "Show rest of model as wire-frame", nullptr, &ComplementMesh, &LibraryViewHasFrameSet,
            &ComplementMeshChecked),
        Row(32825, kSet, "C&ancel", nullptr, &SetCancel, &LibraryViewHasFrameSet)
    });
}

// The Animation menu.
void AddAnimationMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(33094, kAnimation, "&Frequency animation...", nullptr, &FrequencyAnimation, &ComplexResult),
        Row(33098, kAnimation, "&Result case animation...", nullptr, &CaseAnimation, &CaseHasOccurrences),
        Row(33129, kAnimation, "&Mode shape animation...", nullptr, &ModeShapeAnimation, &ModeShapeEnabled),
        Row(33095, kAnimation, "&Play", nullptr, &AnimationStart, &AnimationHasFrames),
        Row(33127, kAnimation, "Play &backward", nullptr, &AnimationBackward, &AnimationHasFrames),
        Row(33096, kAnimation, "&Stop", nullptr, &AnimationStop, &AnimationHasFrames),
        Row(33125, kAnimation, "P&ause", nullptr, &AnimationPause, &AnimationHasFrames),
        Row(33123, kAnimation, "S&tep", nullptr, &AnimationStep, &AnimationHasFrames),
        Row(33126, kAnimation, "Step back&ward", nullptr, &AnimationStepBackward, &AnimationHasFrames),
        Row(33097, kAnimation, "&End", nullptr, &AnimationEnd, &AnimationHasFrames),
        Row(33237, kAnimation, "Ma&x FPS...", nullptr, &MaxFps, &AnimationHasFrames),
        Row(33204, kAnimation, "Save animation...", nullptr, &SaveAnimation, &AnimationHasFrames)
    });
}

// The Help menu, and the tool bars' customisation.
void AddHelpMenu(std::vector<MenuCommand>& rows)
{
    rows.insert(rows.end(), {
        Row(57664, kHelp, "&About Yarro...", nullptr, &About),
        // The tool bars' context menu offers it.
        Row(200, nullptr, "Customize...", nullptr, &Customize)
    });
}

// The Set menu's union, subtract and intersect submenus and the items that combine the elements
// shown with an existing set; the polygon items close each submenu.
void AddSetOperationMenus(std::vector<MenuCommand>& rows)
{
    AddSetOperations<kSetOperandExistingSets>(rows, "&Existing set...", 32889, 32928, 32935);
    AddSetOperations<kSetOperandElementTypes>(rows, "Element &type...", 32867, 32929, 32936);
    AddSetOperations<kSetOperandMaterials>(rows, "&Material type...", 32984, 32985, 32986);
    rows.push_back(Row(33234, kUnion, "Eleme&nts...", nullptr, &ElementsOperation<0>, &HasEditableSet));
    rows.push_back(Row(33235, kSubtract, "Eleme&nts...", nullptr, &ElementsOperation<2>, &HasEditableSet));
    rows.push_back(Row(33236, kIntersect, "Eleme&nts...", nullptr, &ElementsOperation<1>, &HasEditableSet));
    AddSetOperations<kSetOperandBeamSections>(rows, "Beam &cross sections...", 33254, 33255, 33256);
    AddSetOperations<kSetOperandModels>(rows, "M&odel...", 33257, 33258, 33260);
    AddSetOperations<kSetOperandShellThickness>(rows, "S&hell thickness...", 33264, 33265, 33266);
    AddSetOperations<kSetOperandCoordinates>(rows, "Coo&rdinate ranges...", 33267, 33268, 33269);
    AddSetOperations<kSetOperandResultValues>(rows, "Result &values...", 33271, 33272, 33273);
    AddLineSelections<0>(rows, "To&p", 32868, 32930, 32937);
    AddLineSelections<1>(rows, "Botto&m", 32869, 32931, 32938);
    AddLineSelections<3>(rows, "R&ight", 32925, 32932, 32939);
    AddLineSelections<2>(rows, "Le&ft", 32926, 32933, 32940);
    AddLineSelections<4>(rows, "R&ubberband", 32974, 32975, 32976);
    rows.push_back(Row(33261, kSet, "Add elements shown to existing set...", nullptr,
                       &SetOperation<kSetOperandShownElements, 0>, &LibraryViewHasFrameSet));
    rows.push_back(Row(33262, kSet, "Subtract elements shown from existing set...", nullptr,
                       &SetOperation<kSetOperandShownElements, 2>, &LibraryViewHasFrameSet));
    rows.push_back(Row(33263, kSet, "Intersect elements shown with existing set...", nullptr,
                       &SetOperation<kSetOperandShownElements, 1>, &LibraryViewHasFrameSet));
    rows.push_back(Row(33278, kUnion, "Pol&ygon", nullptr, &Polygon<0>, &HasEditableSet));
    rows.push_back(Row(33279, kSubtract, "Pol&ygon", nullptr, &Polygon<2>, &HasEditableSet));
    rows.push_back(Row(33280, kIntersect, "Pol&ygon", nullptr, &Polygon<1>, &HasEditableSet));
}

std::vector<MenuCommand> MakeTable()
{
    std::vector<MenuCommand> rows;
    AddFileMenu(rows);
    AddEditMenu(rows);
    AddWindowMenu(rows);
    AddDisplayMenu(rows);
    AddCopyFromViewportMenus(rows);
    AddEyeMenu(rows);
    AddBeamWidthMenu(rows);
    AddModelMenu(rows);
    AddResultsMenu(rows);
    AddGraphMenu(rows);
    AddSetMenu(rows);
    AddAnimationMenu(rows);
    AddHelpMenu(rows);
    AddSetOperationMenus(rows);
    return rows;
}

} // namespace

const std::vector<MenuCommand>& MenuCommandTable()
{
    static const std::vector<MenuCommand> table = MakeTable();
    return table;
}

const std::vector<int>& DefaultToolBarCommands()
{
    static const std::vector<int> buttons = {
        57601, 32966, 57607, 0, 33198, 0, 32993, 32942, 0, 32950, 32972, 32951, 33233, 0, 32943, 32893, 33130,
        33131, 32924, 33173, 33172, 33175, 33177, 33181, 33169, 33170, 0, 33061, 32953, 32912, 32914, 33207, 0,
        32864, 32863, 0, 32884, 32885, 32887, 0, 33127, 33126, 33125, 33096, 33123, 33095, 33097, 0, 32960, 32771,
    };
    return buttons;
}
