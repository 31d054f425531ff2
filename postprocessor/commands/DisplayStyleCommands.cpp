#include "postprocessor/commands/DisplayStyleCommands.h"

#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/commands/PZCommandIDs.h"
#include "postprocessor/commands/AppAccess.h"
#include "postprocessor/commands/CommandSession.h"
#include "postprocessor/commands/Dispatcher.h"
#include "postprocessor/commands/MemberBranch.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZOViewManager.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/view/PZOView.h"

#include <array>
#include <climits>
#include <string>

namespace {

// The manager's record of the library's active view (record n belongs to view ID n).
bool ActiveViewRecord(PZYarroDatabaseManager* manager, PZYarroViewAttributes*& record)
{
    const PZView* view = GetActiveView();
    record = manager && view ? manager->GetDisplayState().GetRecord(view->GetViewID()) : nullptr;
    return record != nullptr;
}

using PartSetter = void (PZYarroViewAttributes::*)(bool, int, int);
using PartGetter = bool (PZYarroViewAttributes::*)(int) const;

struct PartFlagFamily
{
    int id;
    PartSetter set;
    PartGetter get;
    const char* setMessage;
    const char* toggleMessage;
};

const PartFlagFamily kPartFlags[] = {
    {CMD_DISPLAY_MODEL, &PZYarroViewAttributes::SetModel, &PZYarroViewAttributes::GetModel,
     "Display of model turned %s.", "Display of model toggled."},
    {CMD_DISPLAY_MESH, &PZYarroViewAttributes::SetMesh, &PZYarroViewAttributes::GetMesh,
     "Display of mesh turned %s.", "Display of mesh toggled."},
    {CMD_DISPLAY_OUTLINEMESH, &PZYarroViewAttributes::SetOutlineMesh, &PZYarroViewAttributes::GetOutlineMesh,
     "Display of outline mesh turned %s.", "Outline mesh toggled."},
    {CMD_DISPLAY_EXPANDED, &PZYarroViewAttributes::SetExpanded, &PZYarroViewAttributes::GetExpanded,
     "Display of expanded crossections turned %s.", "Expanded crossections toggled."},
    {CMD_DISPLAY_SMOOTH, &PZYarroViewAttributes::SetSmoothShading, &PZYarroViewAttributes::GetSmoothShading,
     "Smooth shading turned %s.", "Smooth shading toggled."},
    {CMD_DISPLAY_TRANSPARENT, &PZYarroViewAttributes::SetTransparency, &PZYarroViewAttributes::GetTransparency,
     "Transparency turned %s.", "Transparency toggled."},
};
enum PartFamily { kModel, kMesh, kOutlineMesh, kExpanded, kSmooth, kTransparent };

enum class Update { PartAttributes, ViewSettings, ResultDisplay, ResultSelection };

struct ViewportFlagFamily
{
    int id;
    bool PZYarroViewAttributes::*flag;
    Update update;
    const char* setMessage;
    const char* toggleMessage;
};

const ViewportFlagFamily kViewportFlags[] = {
    {CMD_DISPLAY_RESULTS, &PZYarroViewAttributes::showResults, Update::ResultDisplay,
     "Display of results turned %s.", "Display of results toggled."},
    {CMD_DISPLAY_PERSPECTIVE, &PZYarroViewAttributes::perspective, Update::ViewSettings, nullptr, nullptr},
    {CMD_DISPLAY_ELEMENTCOLORS, &PZYarroViewAttributes::showElementTypes, Update::ResultSelection,
     "Display of element colors turned %s.", "Display of element colors toggled."},
    {CMD_DISPLAY_SHELLTHICKNESS, &PZYarroViewAttributes::showThickness, Update::ResultSelection,
     "Display of shell thickness turned %s.", "Display of shell thickness toggled."},
    {CMD_DISPLAY_MATERIALS, &PZYarroViewAttributes::showMaterials, Update::ResultSelection,
     "Display of materials turned %s.", "Display of materials toggled."},
    {CMD_DISPLAY_SHRUNKEN, &PZYarroViewAttributes::shrunkenMesh, Update::PartAttributes,
     "Display of shrunken mesh turned %s.", "Display of shrunken mesh toggled."},
};
enum ViewportFamily { kResults, kPerspective, kElementColors, kShellThickness, kMaterials, kShrunken };

void RunUpdate(PZYarroDatabaseManager* manager, Update update)
{
    PZYarroDisplayState& state = manager->GetDisplayState();
    switch (update)
    {
        case Update::PartAttributes: state.ApplyPartAttributes(nullptr); break;
        case Update::ViewSettings: state.ApplyViewSettings(nullptr); break;
        case Update::ResultDisplay: state.ApplyResultDisplay(); break;
        // INT_MAX for case and key keeps the viewport's own.
        case Update::ResultSelection: manager->SelectResult(INT_MAX, INT_MAX, false); break;
    }
}

}  // namespace

// --- per-part flags ---

int DisplayStyleCommands::SetPartFlag(int family, int on, int first, int last)
{
    const PartFlagFamily& f = kPartFlags[family];
    CurrentCommandScope scope(m_session, f.id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    // A toggle asks the viewport as a whole, so a partly hidden model becomes wholly shown.
    const bool toggle = on < 0;
    if (toggle)
        (record->*f.set)(!(record->*f.get)(-1), -1, -1);
    else
        (record->*f.set)(on != 0, first - 1, last - 1);
    RunUpdate(manager, Update::PartAttributes);
    RedrawActiveViewport();
    if (toggle)
    {
        LogCommand();
        return ReportCommandInfo(PZString(f.toggleMessage));
    }
    if (first == 0 && last == 0)
        LogCommand(OnOffCapitals(on));
    else
        LogCommand("%s %d %d", OnOffCapitals(on), first, last);
    return ReportCommandInfo(f.setMessage, OnOffCapitals(on));
}

int DisplayStyleCommands::DisplayModel(bool on, int first, int last) { return SetPartFlag(kModel, on, first, last); }
int DisplayStyleCommands::ToggleDisplayModel() { return SetPartFlag(kModel, -1, 0, 0); }
int DisplayStyleCommands::DisplayMesh(bool on, int first, int last) { return SetPartFlag(kMesh, on, first, last); }
int DisplayStyleCommands::ToggleDisplayMesh() { return SetPartFlag(kMesh, -1, 0, 0); }
int DisplayStyleCommands::DisplayOutlineMesh(bool on, int first, int last) { return SetPartFlag(kOutlineMesh, on, first, last); }
int DisplayStyleCommands::ToggleDisplayOutlineMesh() { return SetPartFlag(kOutlineMesh, -1, 0, 0); }
int DisplayStyleCommands::DisplayExpanded(bool on, int first, int last) { return SetPartFlag(kExpanded, on, first, last); }
int DisplayStyleCommands::ToggleDisplayExpanded() { return SetPartFlag(kExpanded, -1, 0, 0); }
int DisplayStyleCommands::DisplaySmooth(bool on, int first, int last) { return SetPartFlag(kSmooth, on, first, last); }
int DisplayStyleCommands::ToggleDisplaySmooth() { return SetPartFlag(kSmooth, -1, 0, 0); }
int DisplayStyleCommands::DisplayTransparent(bool on, int first, int last) { return SetPartFlag(kTransparent, on, first, last); }
int DisplayStyleCommands::ToggleDisplayTransparent() { return SetPartFlag(kTransparent, -1, 0, 0); }

// --- viewport flags ---

int DisplayStyleCommands::SetViewportFlag(int family, int on)
{
    const ViewportFlagFamily& f = kViewportFlags[family];
    CurrentCommandScope scope(m_session, f.id);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    const bool toggle = on < 0;
    const bool value = toggle ? !(record->*f.flag) : on != 0;
    record->*f.flag = value;
    // The three item colourings exclude each other: switching one on switches the others off.
    if (value && f.update == Update::ResultSelection)
    {
        for (int other : {kElementColors, kShellThickness, kMaterials})
        {
            if (other != family)
                record->*kViewportFlags[other].flag = false;
        }
    }
    RunUpdate(manager, f.update);
    RedrawActiveViewport();
    if (toggle)
        LogCommand();
    else
        LogCommand(OnOffCapitals(value));
    if (family == kPerspective)
        return ReportCommandInfo(PZString(value ? "Perspective view set." : "Orthographic view set."));
    return toggle ? ReportCommandInfo(PZString(f.toggleMessage))
                  : ReportCommandInfo(f.setMessage, OnOffCapitals(value));
}

int DisplayStyleCommands::DisplayResults(bool on) { return SetViewportFlag(kResults, on); }
int DisplayStyleCommands::ToggleDisplayResults() { return SetViewportFlag(kResults, -1); }
int DisplayStyleCommands::DisplayPerspective(bool on) { return SetViewportFlag(kPerspective, on); }
int DisplayStyleCommands::ToggleDisplayPerspective() { return SetViewportFlag(kPerspective, -1); }
int DisplayStyleCommands::DisplayElementColors(bool on) { return SetViewportFlag(kElementColors, on); }
int DisplayStyleCommands::ToggleDisplayElementColors() { return SetViewportFlag(kElementColors, -1); }
int DisplayStyleCommands::DisplayShellThickness(bool on) { return SetViewportFlag(kShellThickness, on); }
int DisplayStyleCommands::ToggleDisplayShellThickness() { return SetViewportFlag(kShellThickness, -1); }
int DisplayStyleCommands::DisplayMaterials(bool on) { return SetViewportFlag(kMaterials, on); }
int DisplayStyleCommands::ToggleDisplayMaterials() { return SetViewportFlag(kMaterials, -1); }
int DisplayStyleCommands::DisplayShrunken(bool on) { return SetViewportFlag(kShrunken, on); }
int DisplayStyleCommands::ToggleDisplayShrunken() { return SetViewportFlag(kShrunken, -1); }

// --- draw styles ---

int DisplayStyleCommands::SetDrawStyle(int style, int first, int last)
{
    static const int kIds[] = {CMD_DISPLAY_SURFACES, CMD_DISPLAY_LINES, CMD_DISPLAY_POINTS, CMD_DISPLAY_OUTLINE,
                               CMD_DISPLAY_HIDDEN};
    static const char* const kMessages[] = {"Model displayed as surfaces.", "Model displayed as lines.",
                                            "Model displayed as points.", "Model displayed as outline.",
                                            "Model displayed as hidden lines."};
    CurrentCommandScope scope(m_session, kIds[style]);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    record->SetDrawStyle(style, first - 1, last - 1);
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    // The information box names the style.
    manager->GetDisplayState().UpdateInfoBox(nullptr);
    RedrawActiveViewport();
    if (first == 0 && last == 0)
        LogCommand();
    else
        LogCommand(first, last);
    return ReportCommandInfo(PZString(kMessages[style]));
}

int DisplayStyleCommands::DisplaySurfaces(int first, int last) { return SetDrawStyle(0, first, last); }
int DisplayStyleCommands::DisplayLines(int first, int last) { return SetDrawStyle(1, first, last); }
int DisplayStyleCommands::DisplayPoints(int first, int last) { return SetDrawStyle(2, first, last); }
int DisplayStyleCommands::DisplayOutline(int first, int last) { return SetDrawStyle(3, first, last); }
int DisplayStyleCommands::DisplayHidden(int first, int last) { return SetDrawStyle(4, first, last); }

// --- alpha and colour ---

int DisplayStyleCommands::DisplayAlpha(int alpha, int first, int last)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_ALPHA);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    // A value outside a byte is refused, not wrapped into another transparency.
    if (!CheckIntRange(1, alpha, 0, 255))
        return 1;
    const int value = alpha;
    record->SetAlpha(static_cast<uint8_t>(value), first - 1, last - 1);
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    if (first == 0 && last == 0)
        LogCommand(alpha);
    else
        LogCommand(alpha, first, last);
    return ReportCommandInfo("Alpha factor set to %d.", value);
}

int DisplayStyleCommands::DisplayColor(int red, int green, int blue, int first, int last)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_COLOR);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = GetActiveFrameSet();
    if (!ActiveViewRecord(manager, record) || !frameSet)
        return ReportInternalError();
    // Pure black is stored as 0 0 1: black stands for "no colour given" in the part colours.
    const int storedBlue = red == 0 && green == 0 && blue == 0 ? 1 : blue;
    record->SetColor(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(storedBlue),
                     first - 1, last - 1);
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    if (PZFrameGenerator* generator = frameSet->GetFrameGenerator())
        generator->GenerateDisplayModel(nullptr, -1, false, false);
    RedrawActiveViewport();
    if (first == 0 && last == 0)
        LogCommand(red, green, blue);
    else
        LogCommand("%d %d %d %d %d", red, green, blue, first, last);
    return ReportCommandInfo("Color set to (red = %d, green = %d, blue = %d).", red, green, blue);
}

// --- label lift and mesh colour ---

int DisplayStyleCommands::DisplayLabelLift(float factor)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_LABELLIFT);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    record->labelLift = factor;
    manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    const double shown = factor;
    LogCommand(JournalFloat(factor));
    return ReportCommandInfo("Label lift factor set to %g", shown);
}

int DisplayStyleCommands::DisplayMeshColor(uint8_t red, uint8_t green, uint8_t blue)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_MESHCOLOR);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveViewRecord(manager, record))
        return ReportInternalError();
    record->meshColor = PZColorByte(red, green, blue);
    manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    LogCommand(int(red), int(green), int(blue));
    return ReportCommandInfo("Mesh color set to (%d %d %d).", int(red), int(green), int(blue));
}

// --- viewports ---

int DisplayStyleCommands::DisplayViewports(int layout)
{
    static const char* const kJournal[] = {"1", "2H", "2V", "4"};
    static const char* const kNames[] = {"one", "two horizontal", "two vertical", "four"};
    CurrentCommandScope scope(m_session, CMD_DISPLAY_VIEWPORTS);
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return ReportInternalError();
    PZYarroDisplayState& state = manager->GetDisplayState();
    state.layout = layout;
    ApplyViewportLayout();
    state.UpdateInfoBox(nullptr);
    const bool known = layout >= 0 && layout <= 3;
    // No redraw: the main window redraws the viewports it now shows.
    LogCommand(known ? kJournal[layout] : "");
    return ReportCommandInfo("Viewport visibility changed to %s.", known ? kNames[layout] : "");
}

bool DisplayStyleCommands::ActivateViewport(int viewport)
{
    PZYarroDatabaseManager* manager = Manager();
    if (!manager)
        return false;
    PZYarroDisplayState& state = manager->GetDisplayState();
    const int previous = state.GetViewportRecord(0);
    // The viewport order and the library's active view both name the active viewport: keep them
    // equal.
    state.MakeViewportActive(viewport);
    if (PZViewManager* views = PZAPIGetViewManager())
        views->SetActiveViewByID(viewport, true);
    PZYarroShellLink* link = GetShellLink();
    if (link && link->HasMainWindow())
    {
        if (previous != viewport)
            link->SetFocusToViewport(0);
        link->FocusCommandWindow();
    }
    return true;
}

int DisplayStyleCommands::DisplaySetViewport(int viewport)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_SETVIEWPORT);
    if (!ActivateViewport(viewport))
        return ReportInternalError();
    LogCommand(viewport);
    return ReportCommandInfo("Viewport %d set active.", viewport);
}

// --- lighting ---

int DisplayStyleCommands::DisplayLighting(int lighting)
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_LIGHTING);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    record->lighting = lighting < 0 ? !record->lighting : lighting != 0;
    manager->GetDisplayState().ApplyPartAttributes(nullptr);
    RedrawActiveViewport();
    const char* word = record->lighting ? "on" : "off";
    if (lighting < 0)
        LogCommand();
    else
        LogCommand(word);
    return ReportCommandInfo("Lighting turned %s.", word);
}

int DisplayStyleCommands::DisplayLights(const int values[6])
{
    CurrentCommandScope scope(m_session, CMD_DISPLAY_LIGHTS);
    PZYarroDatabaseManager* manager = Manager();
    PZYarroViewAttributes* record = nullptr;
    if (!ActiveRecord(manager, record))
        return ReportInternalError();
    for (int i = 0; i < 6; ++i)
        record->SetLight(i + 1, values[i] > 0);
    manager->GetDisplayState().ApplyViewSettings(nullptr);
    RedrawActiveViewport();
    LogCommand("%d %d %d %d %d %d", values[0], values[1], values[2], values[3], values[4], values[5]);
    return ReportCommandInfo("Light source status set to: %d %d %d %d %d %d", values[0], values[1], values[2],
                             values[3], values[4], values[5]);
}

// --- dispatcher branches ---

namespace {

bool MeshColorBranch(CommandLineReader& reader, CommandCall& call)
{
    PZColorByte color;
    if (!reader.ReadRequiredColor(color))
        return false;
    call.method = "DisplayCommands::DisplayMeshColor";
    call.Arg(int(color.red));
    call.Arg(int(color.green));
    call.Arg(int(color.blue));
    call.run = [color](CommandSession& session) {
        return session.display.style.DisplayMeshColor(color.red, color.green, color.blue);
    };
    return true;
}

// The viewport layout: "2h" 1, "2v" 2, "4" 3, any other word or none 0 (one viewport).
struct Layout
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& layout)
    {
        const PZString word = reader.ReadKeyword();
        layout = word == "2H" ? 1 : word == "2V" ? 2 : word == "4" ? 3 : 0;
        return true;
    }
    static void Show(CommandCall& call, int layout) { call.Arg(layout); }
};

// A viewport number 1 to 4; missing, no number or outside that range is 1.
struct Viewport
{
    using Value = int;
    static bool Read(CommandLineReader& reader, int& viewport)
    {
        if (!reader.ReadOptionalInt(viewport) || viewport < 1 || viewport > 4)
            viewport = 1;
        return !reader.OptionalRefused();
    }
    static void Show(CommandCall& call, int viewport) { call.Arg(viewport); }
};

bool LightsBranch(CommandLineReader& reader, CommandCall& call)
{
    std::array<int, 6> values{};
    for (int& value : values)
    {
        // Missing, unreadable and out-of-range values count as off.
        if (!reader.ReadOptionalInt(value) || value < 0 || value > 1)
            value = 0;
        if (reader.OptionalRefused())
            return false;
    }
    call.method = "DisplayCommands::DisplayLights";
    for (int value : values)
        call.Arg(value);
    call.run = [values](CommandSession& session) { return session.display.style.DisplayLights(values.data()); };
    return true;
}

}  // namespace

void RegisterDisplayStyleCommandBranches()
{
    using S = DisplayStyleCommands;
    using namespace param;
    using Part = OptionalInt<0>;  // a part number; missing or no number is 0, an open end
    InstallCommandBranch(CMD_DISPLAY_MODEL,
                         SwitchOrToggleBranch<"DisplayCommands::DisplayModel", "DisplayCommands::ToggleDisplayModel",
                                              &S::DisplayModel, &S::ToggleDisplayModel, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_MESH,
                         SwitchOrToggleBranch<"DisplayCommands::DisplayMesh", "DisplayCommands::ToggleDisplayMesh",
                                              &S::DisplayMesh, &S::ToggleDisplayMesh, Part, Part>);
    InstallCommandBranch(
        CMD_DISPLAY_OUTLINEMESH,
        SwitchOrToggleBranch<"DisplayCommands::DisplayOutlineMesh", "DisplayCommands::ToggleDisplayOutlineMesh",
                             &S::DisplayOutlineMesh, &S::ToggleDisplayOutlineMesh, Part, Part>);
    InstallCommandBranch(
        CMD_DISPLAY_EXPANDED,
        SwitchOrToggleBranch<"DisplayCommands::DisplayExpanded", "DisplayCommands::ToggleDisplayExpanded",
                             &S::DisplayExpanded, &S::ToggleDisplayExpanded, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_SMOOTH,
                         SwitchOrToggleBranch<"DisplayCommands::DisplaySmooth", "DisplayCommands::ToggleDisplaySmooth",
                                              &S::DisplaySmooth, &S::ToggleDisplaySmooth, Part, Part>);
    InstallCommandBranch(
        CMD_DISPLAY_TRANSPARENT,
        SwitchOrToggleBranch<"DisplayCommands::DisplayTransparent", "DisplayCommands::ToggleDisplayTransparent",
                             &S::DisplayTransparent, &S::ToggleDisplayTransparent, Part, Part>);
    InstallCommandBranch(
        CMD_DISPLAY_RESULTS,
        SwitchOrToggleBranch<"DisplayCommands::DisplayResults", "DisplayCommands::ToggleDisplayResults",
                             &S::DisplayResults, &S::ToggleDisplayResults>);
    InstallCommandBranch(
        CMD_DISPLAY_PERSPECTIVE,
        SwitchOrToggleBranch<"DisplayCommands::DisplayPerspective", "DisplayCommands::ToggleDisplayPerspective",
                             &S::DisplayPerspective, &S::ToggleDisplayPerspective>);
    InstallCommandBranch(
        CMD_DISPLAY_ELEMENTCOLORS,
        SwitchOrToggleBranch<"DisplayCommands::DisplayElementColors", "DisplayCommands::ToggleDisplayElementColors",
                             &S::DisplayElementColors, &S::ToggleDisplayElementColors>);
    InstallCommandBranch(
        CMD_DISPLAY_SHELLTHICKNESS,
        SwitchOrToggleBranch<"DisplayCommands::DisplayShellThickness", "DisplayCommands::ToggleDisplayShellThickness",
                             &S::DisplayShellThickness, &S::ToggleDisplayShellThickness>);
    InstallCommandBranch(
        CMD_DISPLAY_MATERIALS,
        SwitchOrToggleBranch<"DisplayCommands::DisplayMaterials", "DisplayCommands::ToggleDisplayMaterials",
                             &S::DisplayMaterials, &S::ToggleDisplayMaterials>);
    InstallCommandBranch(
        CMD_DISPLAY_SHRUNKEN,
        SwitchOrToggleBranch<"DisplayCommands::DisplayShrunken", "DisplayCommands::ToggleDisplayShrunken",
                             &S::DisplayShrunken, &S::ToggleDisplayShrunken>);
    InstallCommandBranch(CMD_DISPLAY_SURFACES,
                         MemberBranch<"DisplayCommands::DisplaySurfaces", &S::DisplaySurfaces, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_LINES,
                         MemberBranch<"DisplayCommands::DisplayLines", &S::DisplayLines, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_POINTS,
                         MemberBranch<"DisplayCommands::DisplayPoints", &S::DisplayPoints, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_OUTLINE,
                         MemberBranch<"DisplayCommands::DisplayOutline", &S::DisplayOutline, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_HIDDEN,
                         MemberBranch<"DisplayCommands::DisplayHidden", &S::DisplayHidden, Part, Part>);
    InstallCommandBranch(
        CMD_DISPLAY_ALPHA,
        MemberBranch<"DisplayCommands::DisplayAlpha", &S::DisplayAlpha, RequiredInt<0, 255>, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_COLOR,
                         MemberBranch<"DisplayCommands::DisplayColor", &S::DisplayColor, RequiredInt<0, 255>,
                                      RequiredInt<0, 255>, RequiredInt<0, 255>, Part, Part>);
    InstallCommandBranch(CMD_DISPLAY_LABELLIFT,
                         MemberBranch<"DisplayCommands::DisplayLabelLift", &S::DisplayLabelLift, RequiredFloat>);
    InstallCommandBranch(CMD_DISPLAY_MESHCOLOR, MeshColorBranch);
    InstallCommandBranch(CMD_DISPLAY_VIEWPORTS,
                         MemberBranch<"DisplayCommands::DisplayViewports", &S::DisplayViewports, Layout>);
    InstallCommandBranch(CMD_DISPLAY_SETVIEWPORT,
                         MemberBranch<"DisplayCommands::DisplaySetViewport", &S::DisplaySetViewport, Viewport>);
    InstallCommandBranch(CMD_DISPLAY_LIGHTING,
                         MemberBranch<"DisplayCommands::DisplayLighting", &S::DisplayLighting, Flag>);
    InstallCommandBranch(CMD_DISPLAY_LIGHTS, LightsBranch);
}
