// The file commands that open results and command files, switch the journal, end the program
// and reset the settings: the "open" family, "source", "log", "exit", "resetsettings", and
// OpenByExtension, through which the application opens a file by its extension. Each method
// runs in the command frame (its own command id, its journal line on success, messages with its
// token) and returns 0 or 1.
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "API/core/PZOString.h"
#include "API/core/PZOColor.h"

class CommandSession;
class PZRGBImage;
class PZView;
class PZYarroDisplayState;
class PZYarroViewAttributes;

class FileCommands : public CommandGroup
{
public:
    // id 1 to 6 ("open hin" ... "open jnl"); a null or blank secondary means none.
    int Open(int id, const PZString& primary, const PZString* secondary = nullptr);
    int OpenByExtension(const PZString& primary, const PZString* secondary = nullptr);
    int Source(const PZString& fileName);
    int LogStart(const PZString& fileName);
    int LogStop();
    int Exit();
    // The end of a batch run: the results database's user sets are stored now, so that one
    // that cannot be stored fails the run (1) with the file and the reason; 0 when all was.
    int EndBatchRun();
    int ResetSettings();

    // --- images and printing (FileCommandsImage.cpp); mode 0 as shown, 1 white background, 2 black
    // and white, 3 cancelled; a width or height of 0 or less is not given ---
    // Alignments 0 centre, 1 left, 2 right.
    int Plot(const PZString& type, const PZString& file, int width, int height, int mode, const PZString& header,
             int headerAlignment, const PZString& footer, int footerAlignment);
    int PlotAll(const PZString& type, const PZString& file, int width, int height, int mode);
    int Print(int mode);
    // The visible viewports joined as the screen shows them, gap pixels apart; false with the
    // error text filled.
    bool PlotView(PZRGBImage& target, int width, int height, int mode, int gap, PZString* errorText = nullptr);
    // One view drawn off screen; 0, or 1 with the error text filled when one is known. The
    // viewport order is the same afterwards.
    int RenderViewToImage(PZView* view, PZRGBImage& target, int width, int height, int mode,
                          PZString* errorText = nullptr);
    // --- exports (FileCommandsExport.cpp) ---
    // "exportcommandlist": the command table as a text file; 1 when it cannot be written.
    int ExportCommandList(const PZString& fileName);
    // "exportpzfx": the active view's current frame set as a case of a PZFx file (".pzfx" added
    // to a name without extension); 1 when nothing could be written.
    int ExportPZFx(const PZString& fileName, const PZString& caseName, const PZString& description, bool append,
                   bool startAnimation, bool previewImage, int previewWidth, int previewHeight);
    // "exportcombined global" / "sub": the active view's model in one colour and draw style (0
    // surface, 1 wireframe) as a new file's "Global model" or an existing file's "Sub Model".
    int ExportCombinedGlobal(const PZString& fileName, const PZColorByte& color, int drawStyle, bool launchViewer);
    int ExportCombinedSub(const PZString& fileName, const PZColorByte& color, int drawStyle, bool launchViewer);
    int ExportCombined(const PZString& fileName, const PZString& caseName, const PZColorByte& color, int drawStyle,
                       bool appendAsSubmodel);
};

// The display settings a drawing mode (1 white background, 2 black and white) changes in the
// viewport of the record, changed back when the scope ends. The commands run nested when a
// command is running; from a menu item they are journalled, the changes and their undoing alike.
class DrawingModeScope
{
public:
    DrawingModeScope(CommandSession* session, const PZYarroViewAttributes* record, int mode);
    ~DrawingModeScope();
    DrawingModeScope(const DrawingModeScope&) = delete;
    DrawingModeScope& operator=(const DrawingModeScope&) = delete;

private:
    CommandSession* m_session;
    bool m_white = false;
    bool m_toggled = false;
    bool m_gradient = false;
    PZColorByte m_top, m_bottom, m_graph;
};

// Installs the dispatcher branches of the file commands (called once by the dispatcher).
void RegisterFileCommandBranches();
void RegisterImageOutputBranches();
// The pixel size of one image holding the visible viewports as the current layout arranges
// them in the display state given, gap pixels apart (what the save-image dialog offers); false
// without a display state.
bool GetVisibleViewsImageSize(const PZYarroDisplayState* state, int gap, int& width, int& height);

// The open kind for a secondary file of the open command with that id: true when it is accepted
// (a global response file with its run-number pattern, or for "open pzf" a model file).
bool AcceptsSecondaryFile(int id, const PZString& secondary);
