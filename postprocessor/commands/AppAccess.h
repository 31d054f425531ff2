// The application's objects as commands, dialogs and views reach them: free accessors that walk
// from the registered shell link to the active document, its database manager, display state and
// command session, and to the viewport windows; forwarders that hand one call to the main
// window, the database window or the active viewport. Each accessor returns null and each
// forwarder does nothing when a link of its chain is missing, so commands may run before the
// main window exists, after it is gone, and in batch runs. The message output
// (ShowErrorMessage, ShowInfoMessage) is in access/PZYarroApplicationServices.h, under the results
// access that reports through it too. GUI thread only.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/commands/PZYarroShellLink.h"
#include "API/core/PZOString.h"

class CommandSession;
class PZDataSetManager;
class PZFrameSet;
class PZIntArray;
class PZPlot;
class PZStringArray;
class PZView;
class PZYarroDisplayState;
class PZYarroSet;
class PZYarroViewAttributes;

// --- accessors ---
bool HasMainWindow();
// The active document's display state through the shell link's command session, and its record
// of the active viewport: for callers with no session, document or manager of their own (a
// command group asks its session, a dialog its manager source, a view its document).
PZYarroDisplayState* GetDisplayState();
PZYarroViewAttributes* GetActiveViewAttributes();
CommandSession* GetCommandSession();
// The library view of the viewport at viewport-order position n, 0 to 3 (0: the active one).
PZView* GetView(int n);
PZDatabase* GetFirstDatabase();
// The set manager of the first database: where the element sets live.
PZDataSetManager* GetFirstSetManager();
// The current view of the library's view manager, and its current frame set.
PZView* GetActiveView();
PZFrameSet* GetActiveFrameSet();
// The plot of the active viewport's window.
PZPlot* GetActivePlot();
bool IsDebugMode();
bool IsSoftwareRendering();
// Copies the command line's default eye direction and up vector into the outputs given
// (defaults (0.5, -1, 0.5) and (0, 0, 1) without a command-line record).
void GetDefaultEye(float* x, float* y, float* z, float* up);
// Stores each component not above 2.99e38; the up vector only when all three are not.
void SetDefaultEye(float x, float y, float z, float upX, float upY, float upZ);
// A copy of the set's name.
PZString GetModelSetName(const PZYarroSet& set);

// --- forwarders ---
// The opening step of the "open" commands: renews the database manager, opens the files with
// the kind, and on success lets it scan its MOD file and the display state fill its lists;
// then refreshes the database window, the dock bars and the active viewport. The open's result.
bool OpenResultFiles(const PZStringArray& files, int kind);
void RegisterViewportPlots();
void RefreshDatabaseWindowAndViews();
void ApplyDockBarVisibility();
void RefreshSetList();
void RedrawActiveViewport();
void RedrawAllViewports();
void ApplyViewportLayout();
void RefreshActiveViewport();
// With synchronised navigation on, the other views take the view's camera.
void SyncLinkedViews(PZView* view);
bool ShowSet(int setId);
bool ShowSets(const PZIntArray& setIds);
bool OpenModelListing(const PZString& kind);
bool OpenTabulatedResultCase(int modelId, int caseId);
bool PrintActiveViewport();
void CloseMainWindow();
// Closes the modeless dialogs, renews the database manager and, with a new one, refreshes the
// database window, the views and the dock bars.
bool RenewDatabaseManagerAndRefresh();
void ApplyActiveGraphSettings();
void RemoveGraphItems(const PZIntArray& indices);
void RefreshGraphConstructionDialog();
// The active document's command session completes the text; -1 without a session.
int CompleteCommandLineToken(const PZString& text, PZString& completion);

// --- camera forwarders of the "eye" commands, on the active viewport's window: false when
// there is none. Zoom factors below 1 count as 1; an absolute zoom of 0 or less is 0.0001. With
// synchronised navigation on, the other views take the new camera (not after a centring
// without redraw, which its caller completes). ---
bool EyeRotate(int axis, float angle);
bool EyeRotateTo(float a, float b, float c);
bool EyeIsometric(bool x, bool y, bool z);
bool EyePan(float dx, float dy);
bool EyePanToCenter(bool redraw);
bool EyeZoomIn(float factor);
bool EyeZoomOut(float factor);
bool EyeZoomTo(float factor);
bool EyeFrame();
bool EyeResetToDefault(bool keepZoom);
// direction null: the current camera's direction.
bool EyeStoreDefault(const float* direction);

// --- status text and wait cursor for the span of one scope ---
class StatusTextScope
{
public:
    explicit StatusTextScope(const PZString& text);
    ~StatusTextScope();
    StatusTextScope(const StatusTextScope&) = delete;
    StatusTextScope& operator=(const StatusTextScope&) = delete;
};

class WaitCursorScope
{
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};
