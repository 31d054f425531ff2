// The one seam between the command language and the application shell. Commands, dialogs and
// the results reader never hold pointers to the application's objects: they ask the registered
// link, which answers for the application (command-line record, database-manager renewal,
// settings reset), the active document (database manager, command session, view update), the
// main window (message window, redraw switch, viewport windows by order position, layout, dock
// bars, modeless dialogs, listings, file dialogs, posted close), the viewport windows (library
// view, plot, refresh, camera operations), the status text and wait cursor, and the database
// window with its result views.
//
// The link is the application services of the results access grown by what the commands need,
// so registering it installs it there too. Every operation here answers as if the link it
// stands for were missing (null, false, "" or nothing done); the shell overrides what exists.
// The message output follows the message rules: information lines only while the message output
// switch is on and when forced or in "debug" mode; error lines always. Without a message window
// (batch runs, start-up before the main frame) errors go to standard error and information lines
// to standard output; with one, the window's own mirror writes them, so no line appears twice.
#pragma once

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "API/core/PZOString.h"

class CommandSession;
class PZIntArray;
class PZPlot;
class PZReporterClientInterfaceBase;
class PZYarroDatabaseManager;
class PersistentSettings;
class PZStringArray;
class PZView;
struct PZYarroCmdLine;
struct PZYarroGraphItem;

// The views a selection comes from (UpdateAllViewsFrom).
enum : int
{
    kPZResultCaseViewSender = 1,
    kPZResultTreeViewSender = 2,
};

// Kinds of a message window line.
enum class PZYarroMessageKind { Command, Info, Error };

class PZYarroShellLink : public PZYarroApplicationServices
{
public:
    PZYarroShellLink() = default;
    ~PZYarroShellLink() override = default;

    // --- application ---
    // The record of the program's command line; null without one.
    virtual PZYarroCmdLine* GetCommandLineInfo() { return nullptr; }
    // A new database manager for the active document (the old one is closed); null on failure.
    virtual PZYarroDatabaseManager* RenewDatabaseManager() { return nullptr; }
    // Resets the persistent settings to their defaults.
    virtual bool ResetPersistentSettings() { return false; }
    // The program's persistent settings store; null without one.
    virtual PersistentSettings* GetPersistentSettings() { return nullptr; }
    // From the command-line record: off without one.
    bool IsDebugMode() override;
    bool IsSoftwareRendering() override;
    // Through the command session of the active document; nothing without one.
    void RunResultSelect(const PZString& position, const PZString& attribute, const PZString& component) override;

    // --- document ---
    virtual CommandSession* GetCommandSession() { return nullptr; }
    virtual void UpdateAllViews() {}
    // After a case (sender 1) or a result (sender 2) was selected: the database window's view
    // that made it shows the selection, and every other view updates.
    virtual void UpdateAllViewsFrom(int /*sender*/) { UpdateAllViews(); }
    virtual void RegisterViewportPlots() {}

    // --- main window ---
    virtual bool HasMainWindow() { return false; }
    // True once the command and message window exists.
    virtual bool HasMessageWindow() { return false; }
    virtual void AppendMessageLine(const PZString& /*text*/, PZYarroMessageKind /*kind*/) {}
    // The main window's message-output switch: on from its construction.
    virtual bool IsMessageOutputOn() { return true; }
    virtual void SetMessageOutput(bool /*on*/) {}
    // The main window's redraw switch.
    virtual bool IsRedrawOn() { return true; }
    // Suspends (false) or resumes the viewports' redrawing, for a batch of commands.
    virtual void SetRedraw(bool /*on*/) {}
    virtual void SetViewportLayout(int /*layout*/) {}
    virtual void CloseModelessDialogs() {}
    // Shows or hides the database window and the command and message window.
    virtual void ShowDockBars(bool /*databaseWindow*/, bool /*commandWindow*/) {}
    virtual bool ShowModelListing(const PZString& /*kind*/) { return false; }
    virtual bool ShowTabulatedResultCase(int /*modelId*/, int /*caseId*/) { return false; }
    // The result listing of the active viewport's shown result (node coordinates, every component
    // of the attribute, every result case as asked), shown in the modeless listing window.
    virtual bool ShowResultListing(bool /*coordinates*/, bool /*components*/, bool /*resultCases*/) { return false; }
    // Posts the close of the main window: it happens after the running command returns.
    virtual void PostClose() {}
    virtual void SetFocusToViewport(int /*position*/) {}
    // The command window takes the keyboard focus.
    virtual void FocusCommandWindow() {}
    // A message box; the built-in form writes the title and the text to the message output.
    virtual void ShowMessageBox(const PZString& text, const PZString& title);
    void ShowMessageBox(const PZString& text) override { ShowMessageBox(text, PZString()); }
    // The platform's file dialogs; "" when cancelled or without a main window.
    virtual PZString AskOpenFileName(const PZString& /*title*/, const PZString& /*filter*/,
                                      const PZString& /*folder*/) { return PZString(""); }
    virtual PZString AskSaveFileName(const PZString& /*title*/, const PZString& /*filter*/,
                                      const PZString& /*folder*/) { return PZString(""); }
    // The size of the area the viewports share; false without a main window.
    virtual bool GetVisibleViewsSize(int& /*width*/, int& /*height*/) { return false; }
    // The report builder's link of the main window; null without one.
    virtual PZReporterClientInterfaceBase* GetReporterInterface() { return nullptr; }
    // The open graph-construction dialog, when there is one.
    virtual void RemoveGraphItems(const PZIntArray& /*indices*/) {}
    virtual void RefreshGraphConstructionDialog() {}

    // --- viewport windows, by viewport-order position 0 to 3 (0 is the active viewport) ---
    virtual bool HasViewport(int /*position*/) { return false; }
    virtual PZView* GetViewportView(int /*position*/) { return nullptr; }
    virtual PZPlot* GetViewportPlot(int /*position*/) { return nullptr; }
    // The library view in a pane of the viewport area as the current layout shows it: 0 top
    // left, 1 top right, 2 bottom left, 3 bottom right (two stacked: 0 upper, 3 lower; two side
    // by side: 0 left, 3 right); null when none.
    virtual PZView* GetPaneView(int /*pane*/) { return nullptr; }
    // Invalidates the viewport window (it repaints with its background erased).
    virtual void InvalidateViewport(int /*position*/) {}
    virtual void RefreshViewport(int /*position*/) {}
    virtual void ApplyGraphSettings(int /*position*/) {}
    // The nodes whose IDs the viewport window writes beside them while its graph shows an
    // occurrence curve of them.
    virtual void ClearOccurrenceNodes(int /*position*/) {}
    virtual void AddOccurrenceNode(int /*position*/, const PZYarroGraphItem& /*item*/) {}
    virtual bool DisplaySets(int /*position*/, const PZIntArray& /*setIds*/) { return false; }
    // No sets shown in the viewport of a model that is being left: as DisplaySets with -1, but
    // its result is not loaded again (the next model's selection does that).
    virtual bool LeaveSetDisplay(int position);
    // The viewport window's annotations and pick labels drawn over its case's frames (on) or not.
    virtual void EnableOverlayCallback(int /*position*/, bool /*on*/) {}
    virtual bool PrintViewport(int /*position*/) { return false; }
    // Camera operations of the viewport window (axis and angle as the views take them).
    virtual void RotateEye(int /*position*/, int /*axis*/, float /*angle*/) {}
    virtual void RotateEyeTo(int /*position*/, float /*a*/, float /*b*/, float /*c*/) {}
    virtual void IsometricView(int /*position*/, bool /*x*/, bool /*y*/, bool /*z*/) {}
    virtual void PanEye(int /*position*/, float /*dx*/, float /*dy*/) {}
    virtual void PanToCenter(int /*position*/) {}
    virtual void ZoomIn(int /*position*/, float /*factor*/) {}
    virtual void ZoomOut(int /*position*/, float /*factor*/) {}
    virtual void ZoomTo(int /*position*/, float /*factor*/) {}
    virtual void FrameModel(int /*position*/) {}
    virtual void ResetToDefaultViewpoint(int /*position*/, bool /*keepZoom*/) {}
    // direction null: the current camera's direction.
    virtual void StoreDefaultEye(int /*position*/, const float* /*direction*/) {}

    // --- saving animations ---
    // The compression of an AVI film, asked with the main window as owner: 0 uncompressed frames,
    // 1 Motion-JPEG, -1 cancelled. Without a main window (batch) frames are uncompressed.
    virtual int AskAviCompression() { return 0; }
    // A modal Yes/No question owned by the main window; No without one (batch).
    virtual bool AskYesNo(const PZString& /*text*/) { return false; }

    // --- standard dialogs of the dialogs, owned by the active window; batch runs answer with the
    // default. Texts are plain text, never markup. ---
    // A message box: buttons kPZBoxOK or kPZBoxYesNo, icon kPZIcon...; the button pressed
    // (kPZAnswerOK, kPZAnswerYes, kPZAnswerNo). Batch: the text goes to the message output and
    // the box answers its default (OK, or Yes for a Yes/No box).
    virtual int AskMessageBox(const PZString& text, const PZString& caption, int buttons, int icon);
    // The colour chooser starting at rgb; true with rgb changed on OK. Batch: false.
    virtual bool AskColour(unsigned char* /*rgb*/) { return false; }
    // The file chooser: filter in the "Name|*.a|Name|*.b||" form, filterIndex 1-based (the entry
    // shown first, and on OK the one chosen), mustExist for opening; saving never asks about
    // overwriting. The chosen path, "" when cancelled. Batch: "".
    virtual PZString AskFileName(bool /*save*/, const PZString& /*title*/, const PZString& /*filter*/,
                                 const PZString& /*initialName*/, int& /*filterIndex*/, bool /*mustExist*/)
    {
        return PZString("");
    }

    // --- status text and wait cursor ---
    virtual void PushStatusText(const PZString& /*text*/) {}
    virtual void PopStatusText() {}
    virtual void SetWaitCursor(bool /*on*/) {}

    // --- database window and result views ---
    virtual void RefreshDatabaseWindow() {}
    virtual void RefreshSetList() {}
    // Opens bar n of the database window (0: models).
    virtual void OpenDatabaseWindowBar(int /*bar*/) {}
    // "result select" has shown its result in the active viewport (the selections themselves are
    // PZDatabaseSelection's, which refreshes these windows): a result of a complex case brings up
    // the complex evaluation window, except while a "set" command runs (a set change selects the
    // shown result again, and must not open windows).
    virtual void ResultSelected() {}
    // The packed result key of the result selected in the document's result tree; -1 when none.
    virtual int GetSelectedResultKey() { return -1; }

    // --- message output (the rules above) ---
    void ShowErrorMessage(const PZString& text) override;
    void ShowInfoMessage(const PZString& text, bool force) override;
};

// Buttons, icons and answers of PZYarroShellLink::AskMessageBox.
enum : int
{
    kPZBoxOK = 0,
    kPZBoxYesNo = 1,
};
enum : int
{
    kPZIconNone = 0,
    kPZIconInformation = 1,
    kPZIconWarning = 2,
    kPZIconError = 3,
    kPZIconQuestion = 4,
};
enum : int
{
    kPZAnswerOK = 1,
    kPZAnswerYes = 6,
    kPZAnswerNo = 7,
};

// The registered link, or null.
PZYarroShellLink* GetShellLink();
// Registers the link (null: none) and installs it as the application services; the caller keeps
// ownership and registers null before the link dies. Returns the link registered before.
PZYarroShellLink* RegisterShellLink(PZYarroShellLink* link);
