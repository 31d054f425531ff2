// The commands whose first word is display, displaysettings, displayinfo, label and eye. Each
// method runs in the command frame, changes the active viewport's attribute record or the
// display state, has the display state push the change into the library, redraws, journals and
// reports; it returns 0 or 1. Part numbers count from 1; 0 is an open end.
//
// The commands live in six groups, one a source file, each a command group of its own bound to
// the same session: display style, display settings, display info, labels, viewport copy and
// the camera ("eye"). This class keeps the one entry the command table, the dispatcher and the
// dialogs call, and hands every member to its group (DisplayCommands.cpp).
#pragma once

#include "postprocessor/commands/CommandGroup.h"
#include "postprocessor/commands/DisplayInfoCommands.h"
#include "postprocessor/commands/DisplaySettingsCommands.h"
#include "postprocessor/commands/DisplayStyleCommands.h"
#include "postprocessor/commands/CameraCommands.h"
#include "postprocessor/commands/LabelCommands.h"
#include "postprocessor/commands/ViewportCopyCommands.h"
#include "API/core/PZOColor.h"
#include "API/core/PZOString.h"

#include <cstdint>
#include <optional>

class PZNavigationHandler;
struct PZVector;

class DisplayCommands : public CommandGroup
{
public:
    // Binds this group and every group it hands to.
    void Bind(CommandSession* session) override;

    // --- how the active viewport draws its parts (DisplayStyleCommands) ---
    int DisplayModel(bool on, int first, int last);
    int ToggleDisplayModel();
    int DisplayResults(bool on);
    int ToggleDisplayResults();
    int DisplayPerspective(bool on);
    int ToggleDisplayPerspective();
    int DisplaySurfaces(int first, int last);
    int DisplayLines(int first, int last);
    int DisplayPoints(int first, int last);
    int DisplayOutline(int first, int last);
    int DisplayHidden(int first, int last);
    int DisplayMesh(bool on, int first, int last);
    int ToggleDisplayMesh();
    int DisplaySmooth(bool on, int first, int last);
    int ToggleDisplaySmooth();
    int DisplayOutlineMesh(bool on, int first, int last);
    int ToggleDisplayOutlineMesh();
    int DisplayExpanded(bool on, int first, int last);
    int ToggleDisplayExpanded();
    int DisplayTransparent(bool on, int first, int last);
    int ToggleDisplayTransparent();
    int DisplayAlpha(int alpha, int first, int last);
    int DisplayColor(int red, int green, int blue, int first, int last);
    int DisplayElementColors(bool on);
    int ToggleDisplayElementColors();
    int DisplayShellThickness(bool on);
    int ToggleDisplayShellThickness();
    int DisplayMaterials(bool on);
    int ToggleDisplayMaterials();
    int DisplayShrunken(bool on);
    int ToggleDisplayShrunken();
    int DisplayLabelLift(float factor);
    int DisplayMeshColor(uint8_t red, uint8_t green, uint8_t blue);
    // Layout 0 one viewport, 1 two above each other, 2 two side by side, 3 four.
    int DisplayViewports(int layout);
    int DisplaySetViewport(int viewport);
    // What "display setviewport" does to the viewports, without its journal line and message: for
    // commands that switch the active viewport for a moment (a picture of every viewport).
    // False without a database manager.
    bool ActivateViewport(int viewport);
    // lighting: -1 toggles, 0 off, 1 on.
    int DisplayLighting(int lighting = -1);
    int DisplayLights(const int values[6]);

    // --- view-wide settings of the active viewport (DisplaySettingsCommands) ---
    int DisplaySettingsNumDigits(int digits);
    // factor is the share of the element kept: 0.8 draws elements at 80 %.
    int DisplaySettingsShrinkFactor(float factor);
    int DisplaySettingsScaleEccentricity(float factor);
    int DisplaySettingsBgColor(bool topBottom);
    int DisplaySettingsTopColor(const PZColorByte& color);
    int DisplaySettingsBottomColor(const PZColorByte& color);
    int DisplaySettingsWireframeColor(const PZColorByte& color);
    int DisplaySettingsBeamWidth(int pixels);
    // on: -1 toggles, 0 off, 1 on.
    int DisplaySettingsBlackText(int on = -1);
    int DisplaySettingsFontSize(int size);
    int DisplaySettingsReadBeamExpansion(int on = -1);

    // --- information box and view decorations (DisplayInfoCommands); on: -1 toggles ---
    // A blank text keeps the stored one.
    int DisplayInfoText(bool on, const PZString& text);
    int DisplayInfoName(int on = -1);
    int DisplayInfoCreationDate(int on = -1);
    int DisplayInfoDateTime(int on = -1);
    int DisplayInfoDisplayType(int on = -1);
    int DisplayInfoResultCase(int on = -1);
    int DisplayInfoAttribute(int on = -1);
    int DisplayInfoViewportNumber(int on = -1);
    int DisplayInfoLengthAndForceUnits(int on = -1);
    int DisplayInfoInfoBox(int on = -1);
    int DisplayInfoLegend(int on = -1);
    int DisplayInfoSuperelementLegend(int on = -1);
    int DisplayInfoModelAxes(int on = -1);
    int DisplayInfoNavigationCube(int on = -1);
    int DisplayInfoOriginAxes(int on = -1);
    // The switch of a displayinfo command id (51 to 64).
    int DisplayInfoSwitch(int id, int on);

    // --- labels (LabelCommands); on: -1 toggles ---
    int LabelNodes(int on = -1);
    int LabelElements(int on = -1);
    int LabelMaterials(int on = -1);
    int LabelBackgroundBox(int on = -1);
    // maximum: the most labels drawn; below 0 keeps the stored one.
    int LabelFilter(int on = -1, int maximum = -1);
    // Also "displaysettings coordsyst"; the axes given switch, the others keep theirs.
    int DisplaySettingsCoordSyst(bool x, bool y, bool z, bool on);
    int LabelMarkerSize(int size);
    // Show flags 0, 1 or 255 (the parser's "*"); style 0 "a", 1 "p", 2 "n".
    int LabelScanIndexFormat(uint8_t showRun, const PZString& runPrefix, uint8_t showCase,
                             const PZString& casePrefix, int occurrenceStyle, const PZString& occurrencePrefix,
                             uint8_t showPhase, const PZString& phasePrefix);
    // "on" switches on, blank toggles, any other word switches off.
    int LabelResAndScanIndex(const PZString& word);

    // --- viewport attribute copy (ViewportCopyCommands); viewports 1 to 4 ---
    int DisplayCopyAttributes(int source, int destination, bool copyModelAndSet);
    int DisplayCopyAll(int source, int destination);

    // --- the camera of the active viewport (CameraCommands); angles in degrees, pans in
    // window pixels; an absent value takes the command's default ---
    int EyeSetView(const PZVector& eye, const PZVector& reference, const PZVector& up, const PZVector& rotation,
                   float zoom);
    int EyeRotLeft(std::optional<float> degrees = {});
    int EyeRotRight(std::optional<float> degrees = {});
    int EyeRotUp(std::optional<float> degrees = {});
    int EyeRotDown(std::optional<float> degrees = {});
    int EyeSpinLeft(std::optional<float> degrees = {});
    int EyeSpinRight(std::optional<float> degrees = {});
    int EyeRotTo(std::optional<float> a = {}, std::optional<float> b = {}, std::optional<float> c = {});
    // true: the eye lies on the positive side of that axis.
    int EyeIsometric(bool x, bool y, bool z);
    int EyeRotDefault();
    int EyePanLeft(std::optional<int> pixels = {});
    int EyePanRight(std::optional<int> pixels = {});
    int EyePanUp(std::optional<int> pixels = {});
    int EyePanDown(std::optional<int> pixels = {});
    int EyePanTo(std::optional<int> x = {}, std::optional<int> y = {});
    int EyePanDefault();
    int EyeZoomIn(std::optional<float> factor = {});
    int EyeZoomOut(std::optional<float> factor = {});
    int EyeZoomTo(std::optional<float> zoom = {});
    int EyeZoomDefault();
    int EyeFrame();
    // Absent: the current camera's direction.
    int EyeStoreDefault(const PZVector* direction = nullptr);
    // Absent toggles.
    int EyeSyncNav(std::optional<bool> on = {});
    // Journals the handler's camera as an "eye setview" line (after a mouse navigation); 1 for
    // null, silently.
    int JournalCurrentView(const PZNavigationHandler* navigation);

    DisplayStyleCommands style;
    DisplaySettingsCommands settings;
    DisplayInfoCommands info;
    LabelCommands labels;
    ViewportCopyCommands viewportCopy;
    CameraCommands camera;
};
