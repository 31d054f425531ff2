#include "postprocessor/commands/AppAccess.h"

#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/core/PZOArray.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/shell/PZYarroCmdLine.h"
#include "API/view/PZOView.h"

namespace {

// Values above this mean "no value" in the camera and range commands.
constexpr float kUndefinedLimit = 2.99e38f;

// Renews the active document's manager through the link and hands the new one to the document's
// command session. The document does that itself; a link that only hands out a manager (batch
// and test links) leaves it to this, and a session left on the old manager would work on a
// deleted one.
PZYarroDatabaseManager* RenewActiveManager(PZYarroShellLink& link)
{
    PZYarroDatabaseManager* manager = link.RenewDatabaseManager();
    if (CommandSession* session = link.GetCommandSession())
        session->SetDatabaseManager(manager);
    return manager;
}

}  // namespace

bool HasMainWindow()
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->HasMainWindow();
}

PZYarroDisplayState* GetDisplayState()
{
    const CommandSession* session = GetCommandSession();
    PZYarroDatabaseManager* manager = session ? session->GetDatabaseManager() : nullptr;
    return manager ? &manager->GetDisplayState() : nullptr;
}

PZYarroViewAttributes* GetActiveViewAttributes()
{
    PZYarroDisplayState* state = GetDisplayState();
    return state ? state->GetActiveRecord() : nullptr;
}

CommandSession* GetCommandSession()
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->GetCommandSession() : nullptr;
}

PZView* GetView(int n)
{
    PZYarroShellLink* link = GetShellLink();
    return (link && n >= 0 && n <= 3) ? link->GetViewportView(n) : nullptr;
}

PZDatabase* GetFirstDatabase() { return GetApplicationServices().GetFirstDatabase(); }

PZDataSetManager* GetFirstSetManager()
{
    PZDatabase* database = GetFirstDatabase();
    return database ? database->GetSetManager() : nullptr;
}

PZView* GetActiveView()
{
    const PZViewManager* views = PZAPIGetViewManager();
    return views ? views->GetActiveView() : nullptr;
}

PZFrameSet* GetActiveFrameSet()
{
    const PZView* view = GetActiveView();
    return view ? view->GetCurrentFrameSet() : nullptr;
}

PZPlot* GetActivePlot()
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->GetViewportPlot(0) : nullptr;
}

static PZYarroCmdLine* CommandLineInfo()
{
    PZYarroShellLink* link = GetShellLink();
    return link ? link->GetCommandLineInfo() : nullptr;
}

bool IsDebugMode()
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->IsDebugMode();
}

bool IsSoftwareRendering()
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->IsSoftwareRendering();
}

void GetDefaultEye(float* x, float* y, float* z, float* up)
{
    static const PZYarroCmdLine defaults;
    const PZYarroCmdLine* info = CommandLineInfo();
    if (!info)
        info = &defaults;
    if (x)
        *x = info->eyeX;
    if (y)
        *y = info->eyeY;
    if (z)
        *z = info->eyeZ;
    if (up)
        for (int i = 0; i < 3; ++i)
            up[i] = info->upVector[i];
}

void SetDefaultEye(float x, float y, float z, float upX, float upY, float upZ)
{
    PZYarroCmdLine* info = CommandLineInfo();
    if (!info)
        return;
    // NaN compares false against the limit: the component is not stored either.
    if (x <= kUndefinedLimit)
        info->eyeX = x;
    if (y <= kUndefinedLimit)
        info->eyeY = y;
    if (z <= kUndefinedLimit)
        info->eyeZ = z;
    if (upX <= kUndefinedLimit && upY <= kUndefinedLimit && upZ <= kUndefinedLimit)
    {
        info->upVector[0] = upX;
        info->upVector[1] = upY;
        info->upVector[2] = upZ;
    }
}

PZString GetModelSetName(const PZYarroSet& set) { return set.GetName(); }

void RegisterViewportPlots()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->RegisterViewportPlots();
}

void RefreshDatabaseWindowAndViews()
{
    if (PZYarroShellLink* link = GetShellLink())
    {
        link->RefreshDatabaseWindow();
        link->UpdateAllViews();
    }
}

// The display state's flags and layout.
void ApplyDockBarVisibility()
{
    PZYarroShellLink* link = GetShellLink();
    const PZYarroDisplayState* state = GetDisplayState();
    if (link && state)
        link->ShowDockBars(state->databaseWindowShown, state->commandWindowShown);
}

void ApplyViewportLayout()
{
    PZYarroShellLink* link = GetShellLink();
    const PZYarroDisplayState* state = GetDisplayState();
    if (link && link->HasMainWindow() && state)
        link->SetViewportLayout(state->layout);
}

void SyncLinkedViews(PZView* view)
{
    const PZYarroDisplayState* state = GetDisplayState();
    PZViewManager* views = PZAPIGetViewManager();
    if (view && state && views && state->synchronisedNavigation)
        views->RedrawLinkedViews(view);
}

void RefreshSetList()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->RefreshSetList();
}

void RedrawActiveViewport()
{
    PZYarroShellLink* link = GetShellLink();
    if (link && link->HasMainWindow() && link->IsRedrawOn())
        link->InvalidateViewport(0);
}

void RedrawAllViewports()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow() || !link->IsRedrawOn())
        return;
    for (int position = 0; position < 4; ++position)
        if (link->HasViewport(position))
            link->InvalidateViewport(position);
}

void RefreshActiveViewport()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->RefreshViewport(0);
}

bool ShowSet(int setId)
{
    PZIntArray ids;
    ids.AddGrow(setId);
    return ShowSets(ids);
}

bool ShowSets(const PZIntArray& setIds)
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->DisplaySets(0, setIds);
}

bool OpenModelListing(const PZString& kind)
{
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow())
        return false;
    link->ShowModelListing(kind.ToTrimmed().ToUpper());
    return true;
}

bool OpenTabulatedResultCase(int modelId, int caseId)
{
    PZYarroShellLink* link = GetShellLink();
    if (!link || !link->HasMainWindow())
        return false;
    link->ShowTabulatedResultCase(modelId, caseId);
    return true;
}

bool PrintActiveViewport()
{
    PZYarroShellLink* link = GetShellLink();
    return link && link->HasViewport(0) && link->PrintViewport(0);
}

void CloseMainWindow()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->PostClose();
}

bool RenewDatabaseManagerAndRefresh()
{
    PZYarroShellLink* link = GetShellLink();
    if (!link)
        return false;
    link->CloseModelessDialogs();
    if (!RenewActiveManager(*link))
        return false;
    RefreshDatabaseWindowAndViews();
    ApplyDockBarVisibility();
    return true;
}

void ApplyActiveGraphSettings()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->ApplyGraphSettings(0);
}

void RemoveGraphItems(const PZIntArray& indices)
{
    if (PZYarroShellLink* link = GetShellLink())
        link->RemoveGraphItems(indices);
}

void RefreshGraphConstructionDialog()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->RefreshGraphConstructionDialog();
}

// The camera forwarders act on the active viewport's window and are false when there is none.
// With synchronised navigation on, the other views take the changed camera afterwards.
static PZYarroShellLink* ActiveViewportLink()
{
    PZYarroShellLink* link = GetShellLink();
    return (link && link->HasViewport(0)) ? link : nullptr;
}

static bool Synchronise(PZYarroShellLink* link)
{
    SyncLinkedViews(link->GetViewportView(0));
    return true;
}

bool EyeRotate(int axis, float angle)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->RotateEye(0, axis, angle);
    return Synchronise(link);
}

bool EyeRotateTo(float a, float b, float c)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->RotateEyeTo(0, a, b, c);
    return Synchronise(link);
}

bool EyeIsometric(bool x, bool y, bool z)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->IsometricView(0, x, y, z);
    return Synchronise(link);
}

bool EyePan(float dx, float dy)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->PanEye(0, dx, dy);
    return Synchronise(link);
}

bool EyePanToCenter(bool redraw)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->PanToCenter(0);
    // Without redraw the caller moves the camera on and redraws (and synchronises) itself.
    if (!redraw)
        return true;
    link->InvalidateViewport(0);
    return Synchronise(link);
}

bool EyeZoomIn(float factor)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->ZoomIn(0, factor < 1.0f ? 1.0f : factor);
    return Synchronise(link);
}

bool EyeZoomOut(float factor)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->ZoomOut(0, factor < 1.0f ? 1.0f : factor);
    return Synchronise(link);
}

bool EyeZoomTo(float factor)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->ZoomTo(0, factor <= 0.0f ? 0.0001f : factor);
    return Synchronise(link);
}

bool EyeFrame()
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->FrameModel(0);
    return Synchronise(link);
}

bool EyeResetToDefault(bool keepZoom)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->ResetToDefaultViewpoint(0, keepZoom);
    return Synchronise(link);
}

bool EyeStoreDefault(const float* direction)
{
    PZYarroShellLink* link = ActiveViewportLink();
    if (!link)
        return false;
    link->StoreDefaultEye(0, direction);
    return true;
}

StatusTextScope::StatusTextScope(const PZString& text)
{
    if (PZYarroShellLink* link = GetShellLink())
        link->PushStatusText(text);
}

StatusTextScope::~StatusTextScope()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->PopStatusText();
}

WaitCursorScope::WaitCursorScope()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->SetWaitCursor(true);
}

WaitCursorScope::~WaitCursorScope()
{
    if (PZYarroShellLink* link = GetShellLink())
        link->SetWaitCursor(false);
}

int CompleteCommandLineToken(const PZString& text, PZString& completion)
{
    CommandSession* session = GetCommandSession();
    return session ? session->CompleteToken(text, completion) : -1;
}

bool OpenResultFiles(const PZStringArray& files, int kind)
{
    PZYarroShellLink* link = GetShellLink();
    PZYarroDatabaseManager* manager = link ? RenewActiveManager(*link) : nullptr;
    if (!manager)
        return false;
    link->CloseModelessDialogs();
    const bool opened = manager->Open(files, kind);
    if (opened)
    {
        manager->ScanModFile();
        manager->ComputeNextUserNumbers();
        PZYarroDisplayState& state = manager->GetDisplayState();
        state.FillModelList();
        state.FillElementSetList();
        state.databaseWindowShown = true;
        link->RegisterViewportPlots();
        link->OpenDatabaseWindowBar(0);
    }
    RefreshDatabaseWindowAndViews();
    ApplyDockBarVisibility();
    RefreshActiveViewport();
    return opened;
}
